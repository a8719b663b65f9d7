// The find assistant's kind page (see find_kind_page.h).
#include "kestrane/query/find_kind_page.h"

#include <array>
#include <cstring>

#include "kestrane/dbcore/query_items.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/perform_find.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/query/owned_page.h"
#include "kestrane/query/page_list_sheet.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace {

constexpr uint16_t kKindTemplate = 31009;
constexpr int32_t kKindTitle = 40014, kKindCaption = 40015;
constexpr LONG kTabStopStyle = 0x10000;

struct FindKindRow {
    int32_t name, description;
};
// In list order; the position is the kind number the sheet receives.
constexpr std::array<FindKindRow, kFindKindCount> kFindKindTable{
    {{40033, 40034}, {40035, 40036}, {40037, 40038}, {40039, 40040}, {40043, 40044}}};

// One guard per radio button, for the whole process.
bool gNewFindBusy = false, gNamedFindBusy = false;

AJoin *KindPageJoin() { return static_cast<AJoin *>(AppState().currentJoin); }

bool MadeByAssistant(const StoredFind *f) { return f && f->kindWord == kAssistantFindOrigin; }

// The kind-list position of a stored item's tag, -1 for an item the list
// has no row for.
int32_t KindOfItemTag(uint16_t tag) {
    if (tag <= kQueryFindCount)
        return int32_t(tag);
    return tag == kQueryFindConditions ? 4 : -1;
}

} // namespace

FindKindPage::FindKindPage(APageListSheet *ownerSheet, bool editMode, bool newOnly, uint16_t findNumber)
    : AQueryPage(kKindTemplate, FindKindPageProc, ownerSheet, kKindTitle, kKindCaption), editMode_(editMode),
      newOnly_(newOnly), findNumber_(findNumber) {
    if (!window)
        return;
    HWND kinds = GetDlgItem(window, kKindList);
    for (size_t i = 0; i < kFindKindTable.size(); ++i) {
        const LRESULT at = SendMessageA(kinds, LB_ADDSTRING, 0, LPARAM(LoadTextString(kFindKindTable[i].name).c_str()));
        SendMessageA(kinds, LB_SETITEMDATA, WPARAM(at), LPARAM(i));
        descriptions_[i] = LoadTextString(kFindKindTable[i].description);
    }
    HWND description = GetDlgItem(window, kKindDescription);
    SetWindowLongA(description, GWL_STYLE, GetWindowLongA(description, GWL_STYLE) & ~kTabStopStyle);
    // The window was made while the base was being built: its set-up runs here.
    Init();
}

FindKindPage::~FindKindPage() = default;

void FindKindPage::Init() {
    AJoin *join = KindPageJoin();
    const StoredFind *edited = editMode_ ? JoinStoredFind(join, findNumber_) : nullptr;
    HWND named = GetDlgItem(window, kKindNamedList);
    SendMessageA(named, LB_RESETCONTENT, 0, 0);
    if (const FindSortState *state = CurrentFindState()) {
        const uint16_t n = state->findBeingEdited;
        const StoredFind *current = n != kNoFind && n != kCurrentFind ? JoinStoredFind(join, n) : nullptr;
        if (current && !current->name[0] && MadeByAssistant(current))
            SendMessageA(named, LB_ADDSTRING, 0, LPARAM(LoadTextString(kCurrentFindNameString).c_str()));
    }
    for (uint16_t n = 1; n <= JoinFindCount(join); ++n) {
        const StoredFind *f = JoinStoredFind(join, n);
        if (f && f->useCount != 0 && f->name[0] && MadeByAssistant(f))
            SendMessageA(named, LB_ADDSTRING, 0, LPARAM(f->name));
    }
    int32_t position = 0;
    if (edited) {
        position = -1;
        const int32_t count = int32_t(SendMessageA(named, LB_GETCOUNT, 0, 0));
        for (int32_t i = 0; i < count; ++i)
            if (GetItemText(named, i) == edited->name)
                position = i; // the last equal item counts
    }
    if (SendMessageA(named, LB_SETCURSEL, WPARAM(position), 0) == LB_ERR)
        EnableWindow(GetDlgItem(window, kKindNamedFind), FALSE);
    CheckDlgButton(window, kKindNewFind, BST_CHECKED);
    CheckDlgButton(window, kKindNamedFind, BST_UNCHECKED);
    if (!editMode_)
        SendMessageA(named, LB_SETCURSEL, WPARAM(-1), 0);
    EnableWindow(named, FALSE);
    SetFocus(GetDlgItem(window, kKindList));
    if (editMode_) {
        // The edited find's name stays selected; neither radio may change.
        CheckDlgButton(window, kKindNewFind, BST_UNCHECKED);
        EnableWindow(GetDlgItem(window, kKindNewFind), FALSE);
        CheckDlgButton(window, kKindNamedFind, BST_CHECKED);
        EnableWindow(GetDlgItem(window, kKindNamedFind), FALSE);
    } else if (newOnly_) {
        CheckDlgButton(window, kKindNewFind, BST_CHECKED);
        EnableWindow(GetDlgItem(window, kKindNewFind), FALSE);
        CheckDlgButton(window, kKindNamedFind, BST_UNCHECKED);
        EnableWindow(GetDlgItem(window, kKindNamedFind), FALSE);
    }
}

const char *FindKindPage::GetChosenNamedFind() {
    static std::string chosen;
    if (IsDlgButtonChecked(window, kKindNamedFind) != BST_CHECKED)
        return nullptr;
    HWND named = GetDlgItem(window, kKindNamedList);
    const LRESULT at = SendMessageA(named, LB_GETCURSEL, 0, 0);
    if (at < 0)
        return nullptr;
    chosen = GetItemText(named, int32_t(at));
    return chosen.c_str();
}

int32_t FindKindPage::SelectStoredFindOnKindPage(const char *name) {
    HWND named = GetDlgItem(window, kKindNamedList);
    SendMessageA(named, LB_SELECTSTRING, WPARAM(-1), LPARAM(name));
    CheckDlgButton(window, kKindNewFind, BST_UNCHECKED);
    CheckDlgButton(window, kKindNamedFind, BST_CHECKED);
    EnableWindow(named, TRUE);
    AJoin *join = KindPageJoin();
    const uint16_t n = FindLookupByName(join, name);
    const StoredFind *f = JoinStoredFind(join, n);
    if (!f)
        return 0;
    if (!f->queryItem && !(buildQueryItem && buildQueryItem(n) && f->queryItem))
        return 0;
    HWND kinds = GetDlgItem(window, kKindList);
    const int32_t kind = KindOfItemTag(f->queryItem->Tag());
    kindless_ = kind < 0;
    EnableWindow(kinds, kindless_ ? FALSE : TRUE);
    if (kindless_) {
        SendMessageA(kinds, LB_SETCURSEL, WPARAM(-1), 0);
        SetDlgItemTextA(window, kKindDescription, "");
        return 1;
    }
    SendMessageA(kinds, LB_SETCURSEL, WPARAM(FindItemByData(kinds, LPARAM(kind))), 0);
    ShowKind();
    return 1;
}

void FindKindPage::LockNamedFindChoice() {
    CheckDlgButton(window, kKindNamedFind, BST_CHECKED);
    EnableWindow(GetDlgItem(window, kKindNamedFind), FALSE);
    EnableWindow(GetDlgItem(window, kKindNamedList), FALSE);
}

int32_t FindKindPage::SelectedKind() const {
    HWND kinds = GetDlgItem(window, kKindList);
    const LRESULT at = SendMessageA(kinds, LB_GETCURSEL, 0, 0);
    return at < 0 ? -1 : int32_t(SendMessageA(kinds, LB_GETITEMDATA, WPARAM(at), 0));
}

void FindKindPage::ShowKind() {
    const int32_t kind = SelectedKind();
    if (kind < 0 || kind >= kFindKindCount)
        return;
    SetDlgItemTextA(window, kKindDescription, descriptions_[size_t(kind)].c_str());
    if (setFindKind)
        setFindKind(kind);
    SetFocus(GetDlgItem(window, kKindList));
}

void FindKindPage::OnShow() {
    if (kindless_ || SelectedKind() >= 0)
        return;
    SendDlgItemMessageA(window, kKindList, LB_SETCURSEL, 0, 0);
    ShowKind();
}

void FindKindPage::OnNewFindClicked() {
    if (gNewFindBusy)
        return;
    gNewFindBusy = true;
    HWND named = GetDlgItem(window, kKindNamedList);
    SendMessageA(named, LB_SETCURSEL, WPARAM(-1), 0);
    EnableWindow(named, FALSE);
    CheckDlgButton(window, kKindNewFind, BST_CHECKED);
    CheckDlgButton(window, kKindNamedFind, BST_UNCHECKED);
    kindless_ = false;
    EnableWindow(GetDlgItem(window, kKindList), TRUE);
    if (resetSheet)
        resetSheet();
    SendDlgItemMessageA(window, kKindList, LB_SETCURSEL, 0, 0);
    ShowKind();
    SetFocus(GetDlgItem(window, kKindNewFind));
    gNewFindBusy = false;
}

void FindKindPage::OnNamedFindClicked() {
    if (gNamedFindBusy)
        return;
    gNamedFindBusy = true;
    HWND named = GetDlgItem(window, kKindNamedList);
    SendMessageA(named, LB_SETCURSEL, 0, 0);
    EnableWindow(named, TRUE);
    CheckDlgButton(window, kKindNewFind, BST_UNCHECKED);
    CheckDlgButton(window, kKindNamedFind, BST_CHECKED);
    OnNamedFindChosen();
    SetFocus(GetDlgItem(window, kKindNamedFind));
    gNamedFindBusy = false;
}

void FindKindPage::OnNamedFindChosen() {
    HWND named = GetDlgItem(window, kKindNamedList);
    const LRESULT at = SendMessageA(named, LB_GETCURSEL, 0, 0);
    if (at >= 0 && loadNamed)
        loadNamed(GetItemText(named, int32_t(at)));
}

INT_PTR CALLBACK FindKindPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (auto *page = BoundPageOf<FindKindPage>(window)) {
        if (message == WM_SHOWWINDOW) {
            page->OnShow();
            return 0;
        }
        if (message == WM_COMMAND) {
            const int id = LOWORD(wParam), code = HIWORD(wParam);
            if (id == kKindList && code == LBN_SELCHANGE) {
                page->ShowKind();
                return 1;
            }
            if (id == kKindList && code == LBN_DBLCLK) {
                if (page->owner)
                    page->owner->GoNext();
                return 1;
            }
            if (id == kKindNamedList && code == LBN_SELCHANGE) {
                page->OnNamedFindChosen();
                return 1;
            }
            if (id == kKindNewFind && code == BN_CLICKED) {
                page->OnNewFindClicked();
                return 1;
            }
            if (id == kKindNamedFind && code == BN_CLICKED) {
                page->OnNamedFindClicked();
                return 1;
            }
        }
    }
    return SubDialogProc(window, message, wParam, lParam);
}
