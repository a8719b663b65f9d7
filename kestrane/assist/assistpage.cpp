// The page base class, its shared commands and the dialog's page list.
#include "kestrane/assist/assistpage.h"

#include <algorithm>
#include <cstdio>

#include "kestrane/assist/assistant.h"
#include "kestrane/assist/assistdlg.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/res/kestrane_assist_ids.h"
#include "kestrane/shell/exceptions.h"
#include "kestrane/shell/messages.h"
#include "platform/user/controls/commctrl.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace {

constexpr int kHeadingRoom = 200;
constexpr int kNameRoom = 80;
constexpr UINT kCodeClicked = 0, kCodeSelChange = 1, kCodeDoubleClick = 2;

AAssistantPage *PageOf(HWND window) {
    return dynamic_cast<AAssistantPage *>(reinterpret_cast<BaseDialog *>(GetWindowLongPtrA(window, GWL_USERDATA)));
}

int32_t ChosenCount(HWND chosen) { return chosen ? int32_t(SendMessageA(chosen, LVM_GETITEMCOUNT, 0, 0)) : 0; }

void SelectChosen(HWND chosen, int32_t index, bool select) {
    LVITEMA item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = select ? LVIS_SELECTED | LVIS_FOCUSED : 0;
    SendMessageA(chosen, LVM_SETITEMSTATE, WPARAM(index), LPARAM(&item));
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
    if (HWND chosen = Control(IDC_PAGE_CHOSEN)) {
        RECT client{};
        GetClientRect(chosen, &client);
        LVCOLUMNA column{};
        column.mask = LVCF_WIDTH;
        column.cx = client.right - client.left;
        SendMessageA(chosen, LVM_INSERTCOLUMNA, 0, LPARAM(&column));
    }
    if (HWND heading = Control(IDC_PAGE_HEADING)) {
        char text[kHeadingRoom + 1] = "";
        GetWindowTextA(heading, text, sizeof text);
        headingFormat = text;
    }
    AJoin *join = owner ? owner->join : nullptr;
    if (HWND tables = Control(IDC_PAGE_TABLES)) {
        const int32_t count = join ? JoinGetTableCount(join) : 0;
        const int32_t main = owner && owner->controller ? owner->controller->ChooseMainTable(false) : 1;
        for (int32_t t = 1; t <= count; ++t) {
            const char *name = JoinGetTableName(join, TableID(t));
            const LRESULT item = SendMessageA(tables, CB_ADDSTRING, 0, LPARAM(name ? name : ""));
            if (item == CB_ERR)
                continue;
            SendMessageA(tables, CB_SETITEMDATA, WPARAM(item), LPARAM(uint32_t(t) << 16));
            if (t == main)
                SendMessageA(tables, CB_SETCURSEL, WPARAM(item), 0);
        }
        RefillFieldList();
    }
    if (HWND list = Control(IDC_PAGE_FIELDS)) {
        if (MultipleSelection(list))
            SendMessageA(list, LB_SETSEL, TRUE, 0);
        else
            SendMessageA(list, LB_SETCURSEL, 0, 0);
        UpdatePageButtons();
    }
    if (Control(IDC_PAGE_CHOSEN))
        EnableButton(IDC_PAGE_REMOVE, CanRemove());
    return TRUE;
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
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    AJoin *join = owner ? owner->join : nullptr;
    const int32_t count = join ? JoinGetFieldCount(join, table) : 0;
    for (int32_t f = 1; f <= count; ++f) {
        const FieldID id = MakeFieldID(table, uint16_t(f));
        char name[kNameRoom] = "";
        if (JoinFieldDisplayName(join, id, name, sizeof name, 0) < 0)
            continue;
        const LRESULT item = SendMessageA(list, LB_ADDSTRING, 0, LPARAM(name));
        if (item >= 0)
            SendMessageA(list, LB_SETITEMDATA, WPARAM(item), LPARAM(id));
    }
    UpdatePageButtons();
}

AFieldIDArray AAssistantPage::ChosenFields() const {
    AFieldIDArray fields;
    HWND chosen = Control(IDC_PAGE_CHOSEN);
    const int32_t count = ChosenCount(chosen);
    for (int32_t i = 0; i < count; ++i) {
        LVITEMA item{};
        item.mask = LVIF_PARAM;
        item.iItem = i;
        if (SendMessageA(chosen, LVM_GETITEMA, 0, LPARAM(&item)))
            fields.Add(FieldID(item.lParam));
    }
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

bool AAssistantPage::CanRemove() { return ChosenCount(Control(IDC_PAGE_CHOSEN)) > 0; }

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
}

void AAssistantPage::AddChosen() {
    HWND list = Control(IDC_PAGE_FIELDS);
    HWND chosen = Control(IDC_PAGE_CHOSEN);
    if (!list || !chosen)
        return;
    const std::vector<int32_t> selected = SelectedFields(list);
    const bool shortLists =
        (kind >= 7 && kind <= 9) && owner && owner->controller && owner->controller->UsesShortFieldLists();
    const int32_t limit = shortLists ? kShortChosenFieldLimit : kChosenFieldLimit;
    if (ChosenCount(chosen) + std::max<int32_t>(int32_t(selected.size()), 1) > limit) {
        ShowMessageById(IDS_TOO_MANY_FIELDS, MB_ICONSTOP, limit);
        return;
    }
    const bool multiple = MultipleSelection(list);
    SendMessageA(chosen, WM_SETREDRAW, FALSE, 0);
    for (int32_t i = ChosenCount(chosen); i-- > 0;)
        SelectChosen(chosen, i, false);
    int32_t lastAdded = -1;
    for (int32_t entry : selected) {
        const FieldID id = FieldID(SendMessageA(list, LB_GETITEMDATA, WPARAM(entry), 0));
        char name[kNameRoom] = "";
        JoinFieldDisplayName(owner ? owner->join : nullptr, id, name, sizeof name, 0);
        LVITEMA item{};
        item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
        item.iItem = ChosenCount(chosen);
        item.pszText = name;
        item.iImage = 0;
        item.lParam = LPARAM(id);
        const LRESULT at = SendMessageA(chosen, LVM_INSERTITEMA, 0, LPARAM(&item));
        if (at < 0)
            continue;
        SelectChosen(chosen, int32_t(at), true);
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
    HWND chosen = Control(IDC_PAGE_CHOSEN);
    if (!chosen)
        return;
    std::vector<int32_t> selected;
    for (LRESULT i = SendMessageA(chosen, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED); i >= 0;
         i = SendMessageA(chosen, LVM_GETNEXTITEM, WPARAM(i), LVNI_SELECTED))
        selected.push_back(int32_t(i));
    if (selected.empty())
        return;
    SendMessageA(chosen, WM_SETREDRAW, FALSE, 0);
    for (size_t k = selected.size(); k-- > 0;)
        SendMessageA(chosen, LVM_DELETEITEM, WPARAM(selected[k]), 0);
    const int32_t count = ChosenCount(chosen);
    const int32_t at = selected.back() - int32_t(selected.size()) + 1;
    if (count > 0)
        SelectChosen(chosen, at < count ? at : count - 1, true);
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
    if (message == WM_NOTIFY) {
        const auto *header = reinterpret_cast<const NMHDR *>(lParam);
        if (busy || !header || header->idFrom != UINT_PTR(IDC_PAGE_CHOSEN))
            return busy ? 1 : 0;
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
    else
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
