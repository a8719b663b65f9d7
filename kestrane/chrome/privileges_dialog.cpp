// The privileges dialog and its entry editor (see privileges_dialog.h).
#include "kestrane/chrome/privileges_dialog.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/chrome/hooks.h"
#include "kestrane/chrome/list_ctrl.h"
#include "kestrane/chrome/owner_draw.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dialogs/field_lists.h"
#include "kestrane/dialogs/hooks.h"
#include "kestrane/dialogs/list_items.h"
#include "kestrane/dialogs/modal_state.h"
#include "kestrane/dialogs/preferences.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/winmgr/helpers.h"
#include "platform/base/lstr.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace {

APrivilegesDialog *g_privilegesDialog = nullptr;
APrivilegeEditor *g_privilegeEditor = nullptr;
// Set while the dialog's OK runs: commands to the dialog are ignored.
uint32_t g_privilegesBusy = 0;

constexpr int kNewEntryFormat = 767, kTablesTab = 760, kViewsTab = 761, kRightsTab = 762;
constexpr int kDefaultEntryNames = 33635; // four names in a row
constexpr int kHiddenTableList = 8769;
constexpr int kNameChars = 80, kPasswordChars = 16;
constexpr UINT kSelectionChanged = 1, kDoubleClick = 2, kNameEditedNotice = 5;

AJoin *PrivilegesJoin() { return static_cast<AJoin *>(AppState().currentJoin); }

std::string ItemText(HWND window, int id) {
    char text[kNameChars + 1] = {};
    GetDlgItemTextA(window, id, text, sizeof text);
    return text;
}

// Closes the drop-down of the combo box when it is open.
void CloseDropDown(HWND combo) {
    if (SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0))
        SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
}

void EnableItem(HWND window, int id, bool on) { EnableWindow(GetDlgItem(window, id), on ? TRUE : FALSE); }

bool IsChecked(HWND window, int id) { return IsDlgButtonChecked(window, id) == BST_CHECKED; }

void SetCheck(HWND window, int id, bool on) { CheckDlgButton(window, id, on ? BST_CHECKED : BST_UNCHECKED); }

void SetFlag(PrivilegeEntry *e, uint32_t flag, bool on) { e->flags = on ? e->flags | flag : e->flags & ~flag; }

// The default entries a document without a privilege set starts from.
void MakeDefaultSet(PrivilegeSet *set, AJoin *join) {
    InitPrivilegeSet(set, join);
    std::string names[4];
    const char *texts[4];
    for (int i = 0; i < 4; ++i) {
        names[i] = LoadTextString(kDefaultEntryNames + i);
        texts[i] = names[i].c_str();
    }
    AddDefaultPrivilegeEntries(set, texts);
}

bool InNames(const std::vector<std::string> &names, const char *name) {
    for (const std::string &n : names)
        if (lstrcmpiA(n.c_str(), name) == 0)
            return true;
    return false;
}

void RemoveName(std::vector<std::string> *names, const char *name) {
    names->erase(std::remove_if(names->begin(), names->end(),
                                [name](const std::string &n) { return lstrcmpiA(n.c_str(), name) == 0; }),
                 names->end());
}

// The check states that changed since the list was filled go into the
// names the entry may not use.
void StoreCheckList(ACheckList *checks, std::vector<std::string> *restricted) {
    if (!checks)
        return;
    for (int i = 0; i < checks->GetItemCount(); ++i) {
        if (checks->IsChecked(i) == checks->WasChecked(i))
            continue;
        const FwString name = checks->GetItemText(i, 0);
        if (checks->IsChecked(i))
            RemoveName(restricted, name.c_str());
        else if (!InNames(*restricted, name.c_str()))
            restricted->emplace_back(name.c_str());
    }
}

// The confirmation a new password gets: the user types it again.
bool ConfirmPrivilegePassword(const char *text) {
    auto confirm = DialogHooksTable().confirmTablePassword;
    return !confirm || confirm(text) == 1;
}

APrivilegePage *PageOfWindow(HWND window) {
    if (!g_privilegeEditor)
        return nullptr;
    for (int i = 0; i < kPrivilegePageCount; ++i)
        if (g_privilegeEditor->pageWindows[i] == window)
            return g_privilegeEditor->pages[i];
    return nullptr;
}

INT_PTR CALLBACK PrivilegePageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    APrivilegePage *page = message == WM_INITDIALOG ? nullptr : PageOfWindow(window);
    switch (message) {
    case WM_NOTIFY:
        if (page && page->checks) {
            const auto *header = reinterpret_cast<const NMHDR *>(lParam);
            if (header && int(header->idFrom) == page->listId) {
                LRESULT result = 0;
                page->checks->WindowProc(message, wParam, lParam, &result);
                return 1;
            }
        }
        break;
    case WM_MEASUREITEM:
        MeasureOwnerDrawItemMin18(window, reinterpret_cast<MEASUREITEMSTRUCT *>(lParam));
        return 1;
    case WM_DRAWITEM:
        DrawOwnerDrawItem102(window, reinterpret_cast<DRAWITEMSTRUCT *>(lParam));
        return 1;
    case WM_COMMAND:
        if (LOWORD(wParam) == kPrivDesign && HIWORD(wParam) == BN_CLICKED) {
            const bool design = IsChecked(window, kPrivDesign);
            EnableItem(window, kPrivOwner, design);
            if (!design)
                SetCheck(window, kPrivOwner, false);
            return 1;
        }
        break;
    case WM_DESTROY:
        if (page && page->checks)
            page->checks->UnsubclassWindow();
        break;
    default:
        break;
    }
    return SubDialogProc(window, message, wParam, lParam);
}

INT_PTR CALLBACK PrivilegeEditorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    APrivilegeEditor *editor = message == WM_INITDIALOG ? nullptr : g_privilegeEditor;
    if (editor && editor->window != window)
        editor = nullptr;
    switch (message) {
    case WM_COMMAND:
        if (!editor)
            break;
        switch (LOWORD(wParam)) {
        case kPrivName:
            if (HIWORD(wParam) == kSelectionChanged)
                editor->EntryChosen();
            else if (HIWORD(wParam) == kNameEditedNotice)
                editor->NameEdited();
            return 1;
        case kPrivTabBox:
            if (HIWORD(wParam) == kSelectionChanged)
                editor->SelectPage();
            return 1;
        case kPrivPreferences:
            if (HIWORD(wParam) == 0)
                SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_PREFERENCES, 0);
            return 1;
        default:
            break;
        }
        break;
    case WM_DESTROY:
        if (editor)
            for (int i = 0; i < kPrivilegePageCount; ++i) {
                if (editor->pageWindows[i] && IsWindow(editor->pageWindows[i]))
                    DestroyWindow(editor->pageWindows[i]);
                delete editor->pages[i];
                editor->pages[i] = nullptr;
                editor->pageWindows[i] = HWND();
            }
        break;
    default:
        break;
    }
    return DefaultDialogProc(window, message, wParam, lParam);
}

INT_PTR CALLBACK PrivilegesDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    APrivilegesDialog *dialog = message == WM_INITDIALOG ? nullptr : g_privilegesDialog;
    if (dialog && dialog->window != window)
        dialog = nullptr;
    if (message == WM_COMMAND && dialog) {
        if (g_privilegesBusy)
            return 1;
        HWND list = GetDlgItem(window, kPrivList);
        const int selected = int(SendMessageA(list, LB_GETSELCOUNT, 0, 0));
        int current = -1;
        if (selected == 1)
            SendMessageA(list, LB_GETSELITEMS, 1, LPARAM(&current));
        const int32_t entry = current >= 0 ? int32_t(SendMessageA(list, LB_GETITEMDATA, WPARAM(current), 0)) : -1;
        switch (LOWORD(wParam)) {
        case kPrivList:
            if (HIWORD(wParam) == kSelectionChanged)
                dialog->UpdateButtons();
            else if (HIWORD(wParam) == kDoubleClick && entry >= 0)
                dialog->EditEntry(kPrivModify, entry);
            return 1;
        case kPrivModify:
            if (entry >= 0)
                dialog->EditEntry(kPrivModify, entry);
            return 1;
        case kPrivNew:
        case kPrivCopy:
            if (LOWORD(wParam) == kPrivNew || entry >= 0)
                dialog->EditEntry(LOWORD(wParam), entry);
            return 1;
        case kPrivDelete: {
            if (selected <= 0 || ShowMessageById(kMsgDeleteEntries, MB_YESNO | MB_ICONQUESTION) != IDYES)
                return 1;
            std::vector<int> items(size_t(selected), -1);
            SendMessageA(list, LB_GETSELITEMS, WPARAM(selected), LPARAM(items.data()));
            std::vector<int32_t> data;
            for (int item : items)
                data.push_back(int32_t(SendMessageA(list, LB_GETITEMDATA, WPARAM(item), 0)));
            // From the top: each removal moves the later entries up by one.
            for (size_t i = 0; i < data.size(); ++i) {
                RemovePrivilegeEntry(dialog->working, data[i]);
                for (size_t k = i + 1; k < data.size(); ++k)
                    if (data[k] > data[i])
                        --data[k];
            }
            dialog->RefillList();
            SetFocus(list);
            dialog->UpdateButtons();
            return 1;
        }
        default:
            break;
        }
    }
    return HelpDialogProc(window, message, wParam, lParam);
}

} // namespace

// ---- the privileges dialog

APrivilegesDialog::APrivilegesDialog(HWND parentWindow)
    : AModalDialog(kPrivilegesTemplate, PrivilegesDialogProc, parentWindow) {}

APrivilegesDialog::~APrivilegesDialog() {
    ClearPrivilegeSet(working, 1);
    ClearPrivilegeSet(backup, 1);
}

BOOL APrivilegesDialog::OnInitDialog() {
    AJoin *join = PrivilegesJoin();
    working = new PrivilegeSet;
    if (PrivilegeSet *stored = JoinPrivilegeSet(join, false))
        CopyPrivilegeSet(working, *stored);
    else
        MakeDefaultSet(working, join);
    if (HWND frame = AppState().mainFrame)
        CenterWindow(window, frame);
    RefillList();
    UpdateButtons();
    return TRUE;
}

void APrivilegesDialog::RefillList() {
    HWND list = GetDlgItem(window, kPrivList);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (size_t i = 0; working && i < working->entries.size(); ++i) {
        const LRESULT item = SendMessageA(list, LB_ADDSTRING, 0, LPARAM(working->entries[i]->name.c_str()));
        if (item >= 0)
            SendMessageA(list, LB_SETITEMDATA, WPARAM(item), LPARAM(i));
    }
}

void APrivilegesDialog::UpdateButtons() {
    const int selected = int(SendMessageA(GetDlgItem(window, kPrivList), LB_GETSELCOUNT, 0, 0));
    if (selected < 0)
        return;
    EnableItem(window, kPrivModify, selected == 1);
    EnableItem(window, kPrivCopy, selected == 1);
    EnableItem(window, kPrivDelete, selected >= 1);
}

void APrivilegesDialog::EditEntry(int command, int32_t entry) {
    backup = new PrivilegeSet;
    CopyPrivilegeSet(backup, *working);
    int32_t index = entry;
    if (command == kPrivNew) {
        // The number after the count, or the first free one after it.
        const std::string format = LoadTextString(kNewEntryFormat);
        index = -1;
        for (size_t n = working->entries.size() + 1; index < 0 && n < working->entries.size() + 1000; ++n) {
            char name[kNameChars + 1] = {};
            wsprintfA(name, format.c_str(), int(n));
            index = AddPrivilegeEntry(working, name);
        }
    } else if (command == kPrivCopy) {
        const std::string format = LoadTextString(IDS_VIEW_COPY_NAME);
        PrivilegeEntry *copy = DuplicatePrivilegeEntry(*working->entries[size_t(entry)], format.c_str());
        index = copy ? int32_t(working->entries.size()) : -1;
        if (copy)
            working->entries.push_back(copy);
    }
    if (index < 0) {
        ClearPrivilegeSet(backup, 1);
        backup = nullptr;
        return;
    }
    const uint16_t result = RunPrivilegeSubDialog(working, index);
    if (result == IDCANCEL) {
        ClearPrivilegeSet(working, 1);
        working = backup;
    } else {
        ClearPrivilegeSet(backup, 1);
    }
    backup = nullptr;
    RefillList();
    HWND list = GetDlgItem(window, kPrivList);
    const int32_t item = FindListItemByData(list, uint32_t(index));
    if (command == kPrivModify && item >= 0) {
        SendMessageA(list, LB_SETSEL, TRUE, LPARAM(item));
        SetFocus(list);
    }
    UpdateButtons();
}

void APrivilegesDialog::OnOK() {
    g_privilegesBusy = 1;
    AJoin *join = PrivilegesJoin();
    JoinDocumentPart *document = JoinDocument(join);
    PrivilegeSet *stored = JoinPrivilegeSet(join, false);
    bool changed = false;
    if (stored) {
        changed = !PrivilegeSetsEqual(*working, *stored);
    } else {
        PrivilegeSet defaults;
        MakeDefaultSet(&defaults, join);
        changed = !working->entries.empty() && !PrivilegeSetsEqual(*working, defaults);
        ClearPrivilegeSet(&defaults, 0);
    }
    if (changed) {
        const int32_t withoutPassword = CountEntriesWithoutPassword(*working);
        if (withoutPassword > 0) {
            const int answer =
                ShowMessageById(kMsgEntriesWithoutPassword,
                                MB_YESNOCANCEL | MB_ICONQUESTION | (withoutPassword == 1 ? UINT(MB_DEFBUTTON2) : 0u));
            if (answer == IDCANCEL) {
                g_privilegesBusy = 0;
                return;
            }
            if (answer == IDYES) {
                backup = new PrivilegeSet;
                CopyPrivilegeSet(backup, *working);
                RemoveEntriesWithoutPassword(working);
            }
        }
        int32_t refused = 0;
        if (!working->entries.empty()) {
            if (!AnyEntryHasFlag2(*working))
                refused = kMsgNoDesignEntry;
            else if (!AnyEntryHasFlag4(*working))
                refused = kMsgNoOwnerEntry;
        }
        if (refused) {
            ShowMessageById(refused, MB_OK | MB_ICONSTOP);
            if (backup) {
                ClearPrivilegeSet(working, 1);
                working = backup;
                backup = nullptr;
            }
            g_privilegesBusy = 0;
            return;
        }
        ClearPrivilegeSet(backup, 1);
        backup = nullptr;
    }
    if (stored && changed) {
        if (stored->user) {
            delete working->user;
            working->user = new PrivilegeEntry;
            CopyPrivilegeEntry(working->user, *stored->user);
        }
        document->privileges = working->entries.empty() ? nullptr : working;
        if (!document->privileges)
            ClearPrivilegeSet(working, 1);
        ClearPrivilegeSet(stored, 1);
    } else if (!stored && changed && !working->entries.empty() && document) {
        working->join = join;
        document->privileges = working;
    } else {
        ClearPrivilegeSet(working, 1);
    }
    working = nullptr;
    if (changed) {
        GetApplication()->RequestCommandStateUpdate();
        join->changed = 1;
        GetApplication()->RequestIconStateUpdate();
        if (document->privileges) {
            UpdatePrivilegeSetFlags(document->privileges);
            document->privileges->flags |= kPrivilegeSetStored;
        }
    }
    g_privilegesBusy = 0;
    EndDialog(IDOK);
}

void APrivilegesDialog::OnCancel() {
    ClearPrivilegeSet(working, 1);
    working = nullptr;
    AModalDialog::OnCancel();
}

// ---- the entry editor

APrivilegeEditor::APrivilegeEditor(PrivilegeSet *editedSet, int32_t index, HWND owner)
    : ASuperDialog(kPrivilegeEditorTemplate, PrivilegeEditorProc, owner), set(editedSet), shown(index) {}

APrivilegeEditor::~APrivilegeEditor() {
    for (APrivilegePage *&page : pages) {
        delete page;
        page = nullptr;
    }
}

BOOL APrivilegeEditor::OnInitDialog() {
    if (!set || shown < 0 || size_t(shown) >= set->entries.size()) {
        EndDialog(0);
        return TRUE;
    }
    HWND combo = GetDlgItem(window, kPrivName);
    for (size_t i = 0; i < set->entries.size(); ++i)
        AddListEntry(combo, set->entries[i]->name.c_str(), uint32_t(i));
    if (HWND frame = AppState().mainFrame)
        CenterWindow(window, frame);
    static const struct {
        uint16_t templateId;
        int listId, tab;
    } kPages[kPrivilegePageCount] = {{kPrivilegeTablesPage, kPrivTableList, kTablesTab},
                                     {kPrivilegeViewsPage, kPrivViewList, kViewsTab},
                                     {kPrivilegeRightsPage, 0, kRightsTab}};
    HWND tabs = GetDlgItem(window, kPrivTabBox);
    for (int i = 0; i < kPrivilegePageCount; ++i) {
        auto *page = new APrivilegePage(kPages[i].templateId, kPages[i].listId, window);
        pages[i] = page;
        if (!page->CreateModeless(kPages[i].templateId, PrivilegePageProc, window))
            continue;
        pageWindows[i] = page->window;
        const std::string text = LoadTextString(kPages[i].tab);
        SendMessageA(tabs, LB_INSERTSTRING, WPARAM(i), LPARAM(text.c_str()));
    }
    ShowEntry(shown);
    for (HWND page : pageWindows)
        if (page)
            PlacePageInFrame(window, page, kPrivPageFrame);
    currentPage = 0;
    SendMessageA(tabs, LB_SETCURSEL, 0, 0);
    if (pageWindows[0])
        ShowWindow(pageWindows[0], SW_SHOW);
    HWND frame = AppState().mainFrame;
    if (frame && GetPropA(frame, kPrefsActiveProperty) && GetDlgItem(window, kPrivPreferences)) {
        EnableItem(window, kPrivPreferences, false);
        ShowWindow(GetDlgItem(window, kPrivPreferences), SW_HIDE);
    }
    return TRUE;
}

void APrivilegeEditor::ShowEntry(int32_t index) {
    if (index < 0 || size_t(index) >= set->entries.size())
        return;
    shown = index;
    const PrivilegeEntry *e = set->entries[size_t(index)];
    HWND combo = GetDlgItem(window, kPrivName);
    const int32_t item = FindListItemByData(combo, uint32_t(index));
    SendMessageA(combo, CB_SETCURSEL, WPARAM(item >= 0 ? item : -1), 0);
    SetWindowTextA(combo, e->name.c_str());
    SetDlgItemTextA(window, kPrivPassword, GetPasswordPlaceholder(*e).c_str());
    SendDlgItemMessageA(window, kPrivPassword, EM_LIMITTEXT, kPasswordChars, 0);
    // Tables: the join's names through a list box made for the purpose.
    if (APrivilegePage *tables = pages[0]; tables && tables->checks) {
        tables->checks->DeleteAllItems();
        HWND hidden = CreateWindowExA(0, "LISTBOX", "", WS_CHILD, 0, 0, 10, 10, tables->window,
                                      HMENU(uintptr_t(kHiddenTableList)), AppState().programInstance, nullptr);
        FillTableList(static_cast<AJoin *>(set->join ? set->join : PrivilegesJoin()), hidden, kTableListRestrictedToo);
        const int count = int(SendMessageA(hidden, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char name[kNameChars + 1] = {};
            if (SendMessageA(hidden, LB_GETTEXTLEN, WPARAM(i), 0) > kNameChars)
                continue;
            SendMessageA(hidden, LB_GETTEXT, WPARAM(i), LPARAM(name));
            tables->checks->AddItem(name, !InNames(e->restrictedTables, name));
        }
        ::DestroyWindow(hidden);
        SetCheck(tables->window, kPrivEditRecords, e->flags & kPrivilegeFlag10);
    }
    // Views: every view that is not hidden.
    if (APrivilegePage *views = pages[1]; views && views->checks) {
        views->checks->DeleteAllItems();
        const ChromeHooks &hooks = ChromeHooksTable();
        const int count = hooks.viewCount && hooks.viewInfo ? hooks.viewCount() : 0;
        for (int i = 0; i < count; ++i) {
            std::string name;
            bool hidden = false;
            if (hooks.viewInfo(i, &name, &hidden) && !hidden)
                views->checks->AddItem(name.c_str(), !InNames(e->restrictedViews, name.c_str()));
        }
    }
    if (APrivilegePage *rights = pages[2]; rights && rights->window) {
        const bool design = e->flags & kPrivilegeDesign;
        SetCheck(rights->window, kPrivDesign, design);
        SetCheck(rights->window, kPrivOwner, design && (e->flags & kPrivilegeOwner));
        EnableItem(rights->window, kPrivOwner, design);
    }
    CloseDropDown(combo);
    EnableItem(window, IDOK, !ItemText(window, kPrivName).empty());
}

bool APrivilegeEditor::StoreEntry() {
    if (shown < 0 || size_t(shown) >= set->entries.size())
        return false;
    PrivilegeEntry *e = set->entries[size_t(shown)];
    if (APrivilegePage *tables = pages[0]) {
        StoreCheckList(tables->checks, &e->restrictedTables);
        if (tables->window)
            SetFlag(e, kPrivilegeFlag10, IsChecked(tables->window, kPrivEditRecords));
    }
    if (APrivilegePage *views = pages[1])
        StoreCheckList(views->checks, &e->restrictedViews);
    if (APrivilegePage *rights = pages[2]; rights && rights->window) {
        const bool design = IsChecked(rights->window, kPrivDesign);
        SetFlag(e, kPrivilegeDesign, design);
        SetFlag(e, kPrivilegeOwner, design && IsChecked(rights->window, kPrivOwner));
    }
    // The typed name, unless another entry's name is chosen in the list.
    HWND combo = GetDlgItem(window, kPrivName);
    const LRESULT item = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    std::string name = e->name;
    if (item < 0 || SendMessageA(combo, CB_GETITEMDATA, WPARAM(item), 0) == LRESULT(shown))
        name = ItemText(window, kPrivName);
    if (name.empty()) {
        ShowMessageById(kMsgEmptyName, MB_OK | MB_ICONSTOP);
        return false;
    }
    if (!IsPrivilegeNameUnique(*set, name.c_str(), shown)) {
        ShowMessageById(kMsgNameInUse, MB_OK | MB_ICONSTOP);
        return false;
    }
    e->name = name;
    char text[kNameChars + 1] = {};
    GetDlgItemTextA(window, kPrivPassword, text, sizeof text);
    const size_t length = std::strlen(text);
    const bool placeholder = length > 0 && std::strspn(text, "?") == length;
    bool stored = true;
    if (!placeholder && !IsPrivilegePasswordUnique(*set, text, shown)) {
        ShowMessageById(kMsgPasswordInUse, MB_OK | MB_ICONSTOP);
        stored = false;
    } else if (SetPrivilegePassword(e, text) != 0) {
        stored = false;
    }
    std::memset(text, 0, sizeof text);
    if (stored)
        SetDlgItemTextA(window, kPrivPassword, GetPasswordPlaceholder(*e).c_str());
    return stored;
}

void APrivilegeEditor::EntryChosen() {
    HWND combo = GetDlgItem(window, kPrivName);
    const LRESULT item = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    const bool named = !ItemText(window, kPrivName).empty();
    if (!named)
        ShowMessageById(kMsgEmptyName, MB_OK | MB_ICONSTOP);
    if (item < 0)
        return;
    const auto chosen = int32_t(SendMessageA(combo, CB_GETITEMDATA, WPARAM(item), 0));
    if (named && StoreEntry()) {
        SendMessageA(combo, CB_RESETCONTENT, 0, 0);
        for (size_t i = 0; i < set->entries.size(); ++i)
            AddListEntry(combo, set->entries[i]->name.c_str(), uint32_t(i));
        ShowEntry(chosen);
        return;
    }
    const int32_t back = FindListItemByData(combo, uint32_t(shown));
    SendMessageA(combo, CB_SETCURSEL, WPARAM(back >= 0 ? back : -1), 0);
    SetWindowTextA(combo, set->entries[size_t(shown)]->name.c_str());
}

void APrivilegeEditor::NameEdited() {
    CloseDropDown(GetDlgItem(window, kPrivName));
    EnableItem(window, IDOK, !ItemText(window, kPrivName).empty());
}

void APrivilegeEditor::SelectPage() {
    HWND tabs = GetDlgItem(window, kPrivTabBox);
    const int selected = int(SendMessageA(tabs, LB_GETCURSEL, 0, 0));
    if (selected == currentPage || selected < 0 || selected >= kPrivilegePageCount)
        return;
    if (HWND current = pageWindows[currentPage])
        ShowWindow(current, SW_HIDE);
    currentPage = selected;
    if (HWND page = pageWindows[selected])
        ShowWindow(page, SW_SHOW);
    SetFocus(tabs);
}

void APrivilegeEditor::OnOK() {
    if (!StoreEntry()) {
        SetFocus(GetDlgItem(window, kPrivPassword));
        return;
    }
    HWND combo = GetDlgItem(window, kPrivName);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (size_t i = 0; i < set->entries.size(); ++i)
        AddListEntry(combo, set->entries[i]->name.c_str(), uint32_t(i));
    EndDialog(IDOK);
}

void APrivilegeEditor::OnCancel() { EndDialog(IDCANCEL); }

// ---- the pages

APrivilegePage::APrivilegePage(uint16_t templateId, int list, HWND parentWindow)
    : ASubDialog(templateId, PrivilegePageProc, parentWindow), listId(list) {}

APrivilegePage::~APrivilegePage() { delete checks; }

BOOL APrivilegePage::OnInitDialog() {
    if (listId) {
        checks = new ACheckList;
        if (!checks->AttachWindow(GetDlgItem(window, listId))) {
            delete checks;
            checks = nullptr;
        }
    }
    return TRUE;
}

// ---- running

APrivilegesDialog *CurrentPrivilegesDialog() { return g_privilegesDialog; }
APrivilegeEditor *CurrentPrivilegeEditor() { return g_privilegeEditor; }

uint16_t RunPrivilegeSubDialog(PrivilegeSet *set, int32_t index) {
    APrivilegeEditor *outer = g_privilegeEditor;
    auto *editor = new APrivilegeEditor(set, index, GetActiveWindow());
    g_privilegeEditor = editor;
    const auto result = uint16_t(editor->DoModal());
    g_privilegeEditor = outer;
    delete editor;
    return result;
}

uint16_t RunPrivilegesDialog(HWND frame) {
    if (!frame || GetPropA(frame, kPrivsActiveProperty) || !JoinDocument(PrivilegesJoin()))
        return 0;
    SetPropA(frame, kPrivsActiveProperty, HANDLE::FromValue(1));
    SetPrivilegeConfirmHook(ConfirmPrivilegePassword);
    auto *dialog = new APrivilegesDialog(frame);
    g_privilegesDialog = dialog;
    const auto result = uint16_t(dialog->DoModal());
    g_privilegesDialog = nullptr;
    delete dialog;
    SetPrivilegeConfirmHook(nullptr);
    RemovePropA(frame, kPrivsActiveProperty);
    return result;
}

bool PrivilegesCommandEnabled() {
    JoinDocumentPart *document = JoinDocument(PrivilegesJoin());
    if (!document || !AppState().currentDocumentData)
        return false;
    const PrivilegeSet *set = document->privileges;
    return !set || !set->user || (set->user->flags & kPrivilegeOwner);
}

void RegisterPrivilegesCommand() {
    // The handler checks the right again: a command can arrive without its
    // menu entry (a key, a macro, another window's message).
    RegisterCommand(IDM_PRIVILEGES, CommandEntry{[](UINT, LPARAM) {
                                                     if (PrivilegesCommandEnabled())
                                                         RunPrivilegesDialog(AppState().mainFrame);
                                                 },
                                                 [](UINT) { return PrivilegesCommandEnabled(); }, nullptr});
}
