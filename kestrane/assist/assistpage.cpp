// The page base class, its shared commands and the dialog's page list.
#include "kestrane/assist/assistpage.h"

#include <algorithm>
#include <cstdio>

#include "kestrane/assist/assistant.h"
#include "kestrane/assist/assistdlg.h"
#include "kestrane/chrome/owner_draw.h"
#include "kestrane/dialogs/field_lists.h"
#include "kestrane/dialogs/list_items.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/res/kestrane_assist_ids.h"
#include "kestrane/shell/exceptions.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "platform/base/lstr.h"
#include "platform/user/controls/commctrl.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace {

constexpr int kHeadingRoom = 200;
constexpr int kNameRoom = 80;
constexpr UINT kCodeClicked = 0, kCodeSelChange = 1, kCodeDoubleClick = 2;
constexpr int kSecondFieldsId = 125, kChoiceComboId = 1013;
constexpr int kChoiceRoom = 256;
constexpr const char *kMultiLineEditClass = "MLE";

// The texts of the grouping choices of a field type, in their order: the
// common first choice, then the type's options (none for a type that
// cannot be grouped).
std::vector<int32_t> GroupingChoices(uint16_t type) {
    auto run = [](int32_t first, int32_t count) {
        std::vector<int32_t> ids{IDS_GROUPING_NONE};
        for (int32_t i = 0; i < count; ++i)
            ids.push_back(first + i);
        return ids;
    };
    switch (type) {
    case kFieldNumber:
        return run(IDS_GROUPING_NUMBER, 11);
    case kFieldText:
        return run(IDS_GROUPING_TEXT, 5);
    case kFieldDate:
        return run(IDS_GROUPING_DATE, 5);
    case kFieldTime:
        return run(IDS_GROUPING_TIME, 2);
    default:
        return {};
    }
}

AAssistantPage *PageOf(HWND window) {
    return dynamic_cast<AAssistantPage *>(reinterpret_cast<BaseDialog *>(GetWindowLongPtrA(window, GWL_USERDATA)));
}

// Whether 102 allows several marked entries.
bool MultipleSelection(HWND list) { return SendMessageA(list, LB_GETSELCOUNT, 0, 0) != LB_ERR; }

// The entries of 102 that Add takes: the marked ones, or the current one.
std::vector<int32_t> SelectedFields(HWND list) {
    std::vector<int32_t> out;
    if (!list)
        return out;
    if (MultipleSelection(list)) {
        const int32_t count = int32_t(SendMessageA(list, LB_GETCOUNT, 0, 0));
        for (int32_t i = 0; i < count; ++i)
            if (SendMessageA(list, LB_GETSEL, WPARAM(i), 0) > 0)
                out.push_back(i);
    } else {
        const LRESULT sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
        if (sel != LB_ERR)
            out.push_back(int32_t(sel));
    }
    return out;
}

} // namespace

AAssistantPage::AAssistantPage(AAssistantDialog *owner_, int32_t kind_, uint16_t templateId)
    : ASubDialog(templateId, AssistantPageProc, BaseDialog::GetHwnd(owner_)), owner(owner_), kind(kind_) {
    helpId = uint32_t(LookupKind());
    helpContext = uint32_t(LookupKind());
}

HWND AAssistantPage::Control(int id) const { return window ? GetDlgItem(window, id) : HWND(); }

BOOL AAssistantPage::OnInitDialog() {
    busy = 0;
    if (HWND list = Control(IDC_PAGE_FIELDS))
        fieldList.SubclassWindow(list);
    if (HWND list = Control(kSecondFieldsId))
        secondFieldList.SubclassWindow(list);
    // The chosen fields get their column; their icon combo is their buddy.
    if (HWND chosen = Control(IDC_PAGE_CHOSEN)) {
        chosenFields.AttachWindow(chosen);
        if (HWND combo = Control(kChoiceComboId)) {
            choiceCombo.SubclassWindow(combo);
            PairIconControls(&chosenFields, &choiceCombo);
        }
    }
    if (HWND heading = Control(IDC_PAGE_HEADING)) {
        char text[kHeadingRoom + 1] = "";
        GetWindowTextA(heading, text, sizeof text);
        headingFormat = text;
    }
    AJoin *join = owner ? owner->join : nullptr;
    if (HWND tables = Control(IDC_PAGE_TABLES)) {
        const int32_t main = owner && owner->controller ? owner->controller->ChooseMainTable(false) : 1;
        FillTableList(join, tables, 0);
        SelectListItemByData(tables, uint32_t(main) << 16);
        RefillFieldList();
    }
    if (HWND list = Control(IDC_PAGE_FIELDS)) {
        if (MultipleSelection(list)) {
            SendMessageA(list, LB_SETSEL, TRUE, 0);
            SendMessageA(list, LB_SETCARETINDEX, 0, 0);
        } else
            SendMessageA(list, LB_SETCURSEL, 0, 0);
        UpdatePageButtons();
    }
    if (Control(IDC_PAGE_GROUPING))
        RefillGroupingChoices();
    if (Control(IDC_PAGE_CHOSEN))
        EnableButton(IDC_PAGE_REMOVE, CanRemove());
    // A multi-line text entry keeps Enter for a new line.
    if (HWND text = Control(IDC_PAGE_TEXT)) {
        char className[16] = "";
        GetClassNameA(text, className, sizeof className);
        if (lstrcmpiA(className, kMultiLineEditClass) == 0)
            SetWindowLongA(text, GWL_STYLE, GetWindowLongA(text, GWL_STYLE) | ES_WANTRETURN);
    }
    return TRUE;
}

void AAssistantPage::RefillGroupingChoices() {
    HWND combo = Control(IDC_PAGE_GROUPING);
    if (!combo)
        return;
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    HWND list = Control(IDC_PAGE_FIELDS);
    const LRESULT current = list ? SendMessageA(list, LB_GETCURSEL, 0, 0) : LB_ERR;
    if (current == LB_ERR)
        return;
    const FieldID field = FieldID(SendMessageA(list, LB_GETITEMDATA, WPARAM(current), 0));
    const std::vector<int32_t> choices = GroupingChoices(JoinGetFieldType(owner ? owner->join : nullptr, field));
    for (int32_t id : choices) {
        char text[kChoiceRoom] = "";
        LoadResString(id, text, sizeof text);
        SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(text));
    }
    if (!choices.empty())
        SendMessageA(combo, CB_SETCURSEL, 0, 0);
}

void AAssistantPage::FillCalculationKinds() {
    HWND combo = Control(IDC_PAGE_CALC_KIND);
    if (!combo)
        return;
    for (int32_t id = IDS_CALC_KIND_FIRST; id <= IDS_CALC_KIND_LAST; ++id) {
        char text[kChoiceRoom] = "";
        LoadResString(id, text, sizeof text);
        const LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(text));
        if (at >= 0)
            SendMessageA(combo, CB_SETITEMDATA, WPARAM(at), LPARAM(id));
    }
    SelectListItemByData(combo, uint32_t(IDS_CALC_KIND_DEFAULT));
}

void AAssistantPage::RefillFieldList() {
    HWND list = Control(IDC_PAGE_FIELDS);
    if (!list)
        return;
    TableID table = 1;
    if (HWND tables = Control(IDC_PAGE_TABLES)) {
        const LRESULT sel = SendMessageA(tables, CB_GETCURSEL, 0, 0);
        if (sel != CB_ERR)
            table = TableID(uint32_t(SendMessageA(tables, CB_GETITEMDATA, WPARAM(sel), 0)) >> 16);
    }
    FillJoinFieldList(owner ? owner->join : nullptr, table, window, IDC_PAGE_FIELDS, uint32_t(FieldFilter()));
    UpdatePageButtons();
}

AFieldIDArray AAssistantPage::ChosenFields() const {
    AFieldIDArray fields;
    if (!chosenFields.GetSafeHwnd())
        return fields;
    const int count = chosenFields.GetItemCount();
    for (int i = 0; i < count; ++i)
        if (const int32_t data = chosenFields.GetItemData(i); data != -1)
            fields.Add(FieldID(data));
    return fields;
}

AButtonText *AAssistantPage::GetSlotButton(int id) {
    if (id < kFirstSlotId || id > kLastSlotId)
        return nullptr;
    std::unique_ptr<AButtonText> &slot = slots_[id - kFirstSlotId];
    if (!slot) {
        HWND control = Control(id);
        if (!control)
            return nullptr;
        auto button = std::make_unique<AButtonText>();
        if (!button->SubclassWindow(control))
            return nullptr;
        slot = std::move(button);
    }
    return slot.get();
}

int AAssistantPage::FindCheckedSlot(int first, int last) const {
    for (int id = std::max(first, kFirstSlotId); id <= std::min(last, kLastSlotId); ++id)
        if (const AButtonText *slot = slots_[id - kFirstSlotId].get(); slot && slot->IsSelected())
            return id;
    return 0;
}

std::unique_ptr<APartAssistant> AAssistantPage::CreatePartAssistant(AAssistant *, const RECT &) { return nullptr; }

bool AAssistantPage::CanRemove() { return chosenFields.GetSafeHwnd() && chosenFields.GetItemCount() > 0; }

void AAssistantPage::EnableButton(int id, bool enable) {
    HWND button = Control(id);
    if (!button)
        return;
    if (!enable && GetFocus() == button)
        SendMessageA(window, WM_NEXTDLGCTL, 0, 0);
    EnableWindow(button, enable);
}

void AAssistantPage::UpdatePageButtons() {
    HWND list = Control(IDC_PAGE_FIELDS);
    bool selection = false;
    if (list) {
        if (MultipleSelection(list))
            selection = SendMessageA(list, LB_GETSELCOUNT, 0, 0) > 0;
        else
            selection = SendMessageA(list, LB_GETCURSEL, 0, 0) != LB_ERR;
    }
    EnableButton(IDC_PAGE_ADD, CanAdd() && selection);
    RefillGroupingChoices();
}

void AAssistantPage::AddChosen() {
    HWND list = Control(IDC_PAGE_FIELDS);
    HWND chosen = chosenFields.GetSafeHwnd();
    if (!list || !chosen)
        return;
    const std::vector<int32_t> selected = SelectedFields(list);
    const bool shortLists =
        (kind >= 7 && kind <= 9) && owner && owner->controller && owner->controller->UsesShortFieldLists();
    const int32_t limit = shortLists ? kShortChosenFieldLimit : kChosenFieldLimit;
    if (chosenFields.GetItemCount() + std::max<int32_t>(int32_t(selected.size()), 1) > limit) {
        ShowMessageById(IDS_TOO_MANY_FIELDS, MB_ICONSTOP, limit);
        return;
    }
    const bool multiple = MultipleSelection(list);
    // Fields added take the calculation kind chosen in 204 as their icon;
    // without it the short-list pages show each field's type icon (the
    // icon list then offers the type's choices in 1013 when the field is
    // selected), the others none.
    HWND kinds = Control(IDC_PAGE_CALC_KIND);
    const int chosenKind = kinds ? std::max(0, int(SendMessageA(kinds, CB_GETCURSEL, 0, 0))) : 0;
    const bool typed = kind >= 7 && kind <= 9;
    // On those pages the grouping chosen in 127 goes with the field added
    // (its typed icon, counted from the type's first).
    HWND grouping = typed ? Control(IDC_PAGE_GROUPING) : HWND();
    const LRESULT groupingChosen = grouping ? SendMessageA(grouping, CB_GETCURSEL, 0, 0) : CB_ERR;
    const int groupingIcon = groupingChosen == CB_ERR ? 0 : int(groupingChosen);
    SendMessageA(chosen, WM_SETREDRAW, FALSE, 0);
    chosenFields.ClearSelection();
    int32_t lastAdded = -1;
    for (int32_t entry : selected) {
        const FieldID id = FieldID(SendMessageA(list, LB_GETITEMDATA, WPARAM(entry), 0));
        char name[kNameRoom] = "";
        JoinFieldDisplayName(owner ? owner->join : nullptr, id, name, sizeof name, 0);
        if (typed)
            chosenFields.EnableTypedIcons();
        const int icon =
            kinds   ? chosenKind
            : typed ? chosenFields.GetTypeIconOffset(JoinGetFieldType(owner ? owner->join : nullptr, id)) + groupingIcon
                    : 0;
        const int at = chosenFields.AppendItem(name, icon, id);
        if (at < 0)
            continue;
        chosenFields.SelectItem(at);
        if (multiple)
            SendMessageA(list, LB_SETSEL, FALSE, LPARAM(entry));
        else
            SendMessageA(list, LB_SETCURSEL, WPARAM(-1), 0);
        lastAdded = entry;
    }
    SendMessageA(chosen, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(chosen, nullptr, TRUE);
    // The entry after the last one added is offered next.
    const int32_t count = int32_t(SendMessageA(list, LB_GETCOUNT, 0, 0));
    const int32_t next = lastAdded + 1 < count ? lastAdded + 1 : 0;
    if (count > 0) {
        if (multiple && SendMessageA(list, LB_GETSELCOUNT, 0, 0) == 0) {
            SendMessageA(list, LB_SETSEL, TRUE, LPARAM(next));
            SendMessageA(list, LB_SETCARETINDEX, WPARAM(next), 0);
        } else if (!multiple) {
            SendMessageA(list, LB_SETCURSEL, WPARAM(next), 0);
        }
    }
    UpdatePageButtons();
    EnableButton(IDC_PAGE_REMOVE, CanRemove());
}

void AAssistantPage::RemoveChosen() {
    HWND chosen = chosenFields.GetSafeHwnd();
    if (!chosen)
        return;
    FwDWordArray selected;
    chosenFields.GetSelectedItems(selected);
    if (selected.GetSize() == 0)
        return;
    SendMessageA(chosen, WM_SETREDRAW, FALSE, 0);
    chosenFields.DeleteSelected();
    const int count = chosenFields.GetItemCount();
    // The entry now where the last removed one was, else the last.
    const int at = int(selected.GetAt(selected.GetSize() - 1)) - selected.GetSize() + 1;
    if (count > 0)
        chosenFields.SelectItem(at < count ? at : count - 1);
    else if (owner)
        owner->UpdateButtons();
    SendMessageA(chosen, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(chosen, nullptr, TRUE);
    EnableButton(IDC_PAGE_REMOVE, CanRemove());
    UpdatePageButtons();
}

int AAssistantPage::PageMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR *result) {
    *result = 0;
    if (message == WM_SHOWWINDOW) {
        if (wParam && owner && Control(IDC_PAGE_HEADING)) {
            char text[kHeadingRoom + 16] = "";
            std::snprintf(text, sizeof text, headingFormat.c_str(), owner->CurrentStepIndex() + 1);
            SetWindowTextA(Control(IDC_PAGE_HEADING), text);
        }
        return 0;
    }
    if (message == WM_DRAWITEM || message == WM_MEASUREITEM) {
        // The chosen fields and the field lists are drawn by the shared
        // painters.
        if (wParam == WPARAM(IDC_PAGE_CHOSEN)) {
            if (message == WM_DRAWITEM)
                DrawOwnerDrawItem102(window, reinterpret_cast<DRAWITEMSTRUCT *>(lParam));
            else
                MeasureOwnerDrawItemMin18(window, reinterpret_cast<MEASUREITEMSTRUCT *>(lParam));
        } else if (wParam == WPARAM(IDC_PAGE_FIELDS) || wParam == WPARAM(kSecondFieldsId)) {
            if (message == WM_DRAWITEM)
                DrawOwnerDrawItem(window, reinterpret_cast<DRAWITEMSTRUCT *>(lParam));
            else
                MeasureOwnerDrawItem(window, reinterpret_cast<MEASUREITEMSTRUCT *>(lParam));
        } else {
            return 0;
        }
        *result = 1;
        return 1;
    }
    if (message == WM_NOTIFY) {
        const auto *header = reinterpret_cast<const NMHDR *>(lParam);
        if (busy || !header || header->idFrom != UINT_PTR(IDC_PAGE_CHOSEN))
            return busy ? 1 : 0;
        // The icon list keeps its buddy in step first.
        LRESULT taken = 0;
        chosenFields.WindowProc(message, wParam, lParam, &taken);
        if (header->code == NM_DBLCLK && CanRemove())
            RemoveChosen();
        else if (header->code == LVN_ITEMCHANGED)
            EnableButton(IDC_PAGE_REMOVE, CanRemove());
        else
            return 0;
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    if (busy)
        return 1;
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    bool handled = true;
    if (id == IDC_PAGE_FIELDS && code == kCodeSelChange)
        UpdatePageButtons();
    else if (id == IDC_PAGE_FIELDS && code == kCodeDoubleClick) {
        if (IsWindowEnabled(Control(IDC_PAGE_ADD)))
            AddChosen();
    } else if (id == IDC_PAGE_ADD && code == kCodeClicked)
        AddChosen();
    else if (id == IDC_PAGE_REMOVE && code == kCodeClicked)
        RemoveChosen();
    else if (id == IDC_PAGE_TABLES && code == kCodeSelChange)
        RefillFieldList();
    else if (id == IDC_PAGE_GROUPING && code == kCodeSelChange) {
        // The chosen field at the choice's position becomes the selected one.
        const int at = int(SendMessageA(Control(IDC_PAGE_GROUPING), CB_GETCURSEL, 0, 0));
        if (chosenFields.GetSafeHwnd() && at >= 0 && at < chosenFields.GetItemCount())
            chosenFields.SelectItem(at);
    } else if (id == kChoiceComboId && code == kCodeSelChange) {
        LRESULT taken = 0;
        choiceCombo.WindowProc(message, wParam, lParam, &taken);
    } else
        handled = false;
    if (!handled)
        return 0;
    if (owner)
        owner->OnControlNotify(id, int(code));
    return 1;
}

INT_PTR CALLBACK AssistantPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_INITDIALOG)
        if (AAssistantPage *page = PageOf(window)) {
            INT_PTR result = 0;
            if (page->PageMessage(message, wParam, lParam, &result))
                return result ? result : 1;
        }
    return SubDialogProc(window, message, wParam, lParam);
}

AAssistantPage *AAssistantPageArray::GetAt(int32_t i) const {
    return i >= 0 && i < GetSize() ? pages_[size_t(i)].get() : nullptr;
}

void AAssistantPageArray::InsertAt(int32_t i, std::unique_ptr<AAssistantPage> page) {
    i = std::max(0, std::min(i, GetSize()));
    pages_.insert(pages_.begin() + i, std::move(page));
}

void AAssistantPageArray::Move(int32_t from, int32_t to) {
    if (from < 0 || from >= GetSize() || to < 0 || to >= GetSize() || from == to)
        return;
    std::unique_ptr<AAssistantPage> page = std::move(pages_[size_t(from)]);
    pages_.erase(pages_.begin() + from);
    pages_.insert(pages_.begin() + to, std::move(page));
}

void AAssistantPageArray::DeleteAll() {
    while (!pages_.empty())
        pages_.pop_back();
}

int32_t AAssistantPageArray::FindPageIndexOfKind(int32_t kind, int32_t start) const {
    const int32_t n = GetSize();
    if (n == 0)
        return -1;
    auto same = [](int32_t a, int32_t b) {
        auto norm = [](int32_t k) { return k == kPageFieldsAlias ? kPageFields : k; };
        return norm(a) == norm(b);
    };
    start = start < 0 || start >= n ? 0 : start;
    for (int32_t k = 0; k < n; ++k) {
        const int32_t i = (start + k) % n;
        if (pages_[size_t(i)] && same(pages_[size_t(i)]->kind, kind))
            return i;
    }
    return -1;
}

AAssistantPage *AAssistantPageArray::FindPageOfKind(int32_t kind, int32_t start) const {
    return GetAt(FindPageIndexOfKind(kind, start));
}

AAssistantPage *AAssistantPageArray::GetPageOfKind(int32_t kind, int32_t start) const {
    AAssistantPage *page = FindPageOfKind(kind, start);
    if (!page)
        ThrowBoundaryException();
    return page;
}
