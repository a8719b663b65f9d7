// The find assistant's summary, fields and duplicates pages (see
// find_pages.h).
#include "kestrane/query/find_pages.h"

#include <vector>

#include "kestrane/dbcore/query_items.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dialogs/field_lists.h"
#include "kestrane/objects/containers.h"
#include "kestrane/query/owned_page.h"
#include "kestrane/query/page_list_sheet.h"
#include "kestrane/query/sql_names.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/heap.h"
#include "kestrane/shell/textutil.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace {

constexpr uint16_t kSummaryTemplate = 31013, kDuplicatesTemplate = 31014, kFieldsTemplate = 31015;
constexpr int32_t kFieldsTitle = 40025, kFieldsCaption = 40026, kFieldsText = 40152;
constexpr int32_t kSummaryTitle = 40021, kSummaryCaption = 40022;
constexpr int32_t kDuplicatesTitle = 40023, kDuplicatesCaption = 40024;
constexpr int32_t kDuplicatesText = 40153, kDuplicatesOptionText = 40154;
constexpr uint32_t kDuplicatesFieldOptions = 0x750;
constexpr uint32_t kJoinLastWithAnd = 1; // the fields are all equal: "A, B and C"

AJoin *CurrentJoin() { return static_cast<AJoin *>(AppState().currentJoin); }

} // namespace

void FillCurrentTableCombo(HWND combo) {
    // The table of the current view (the first table without one).
    TableID table = 1;
    if (const ViewData *view = View())
        if (const auto *root = static_cast<const PanelContainer *>(view->rootContainer); root && root->tableNumber)
            table = root->tableNumber;
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    if (const char *name = JoinGetTableName(CurrentJoin(), table)) {
        const LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(name));
        SendMessageA(combo, CB_SETITEMDATA, WPARAM(at), LPARAM(table));
        SendMessageA(combo, CB_SETCURSEL, WPARAM(at), 0);
    }
    EnableWindow(combo, FALSE);
}

FindSummaryPage::FindSummaryPage(APageListSheet *ownerSheet)
    : AQueryPage(kSummaryTemplate, FindSummaryPageProc, ownerSheet, kSummaryTitle, kSummaryCaption) {
    // The window was made while the base was being built: its set-up runs here.
    if (window)
        SendDlgItemMessageA(window, kSummaryName, EM_LIMITTEXT, kFindNameMax, 0);
}

void *FindSummaryPage::ProducePart(int32_t) {
    return NewTextBlock(GetWindowTextString(GetDlgItem(window, kSummaryDescription)));
}

void FindSummaryPage::SetFindName(const std::string &name) {
    CheckDlgButton(window, kSummaryNamed, BST_CHECKED);
    SetDlgItemTextA(window, kSummaryName, name == LoadTextString(kCurrentFindName) ? "" : name.c_str());
    CheckDlgButton(window, kSummaryNamed, BST_CHECKED); // an empty name unchecks it on the way
}

std::string FindSummaryPage::GetFindName() const {
    if (IsDlgButtonChecked(window, kSummaryNamed) != BST_CHECKED)
        return {};
    return GetWindowTextString(GetDlgItem(window, kSummaryName));
}

void FindSummaryPage::OnShow(bool shown) {
    if (!shown || descriptionKept)
        return;
    const std::string description = describeFind ? describeFind() : std::string();
    SetDlgItemTextA(window, kSummaryDescription, description.c_str());
    SendDlgItemMessageA(window, kSummaryDescription, EM_SETREADONLY, TRUE, 0);
}

void FindSummaryPage::OnNameFull() {
    if (restoring_)
        return;
    refusing_ = true;
    beforeFull_ = GetWindowTextString(GetDlgItem(window, kSummaryName));
}

void FindSummaryPage::OnNameChanged() {
    if (refusing_) {
        // The edit kept only the part that fitted: the name stays as it was.
        refusing_ = false;
        restoring_ = true;
        SetDlgItemTextA(window, kSummaryName, beforeFull_.c_str());
        restoring_ = false;
        MessageBeep(MB_OK);
    }
    const bool named = GetWindowTextLengthA(GetDlgItem(window, kSummaryName)) > 0;
    CheckDlgButton(window, kSummaryNamed, named ? BST_CHECKED : BST_UNCHECKED);
}

AFindChosenFieldsPage::AFindChosenFieldsPage(uint16_t templateId, APageListSheet *ownerSheet, int32_t titleId,
                                             int32_t captionId, uint16_t itemTag)
    : AQueryListPage(templateId, FindChosenFieldsProc, ownerSheet, titleId, captionId), itemTag_(itemTag) {
    moveFlag = 1;
    if (!window)
        return;
    FillCurrentTableCombo(GetDlgItem(window, kDuplicatesTable));
    FillLists();
}

void AFindChosenFieldsPage::FillLists() {
    HWND available = GetDlgItem(window, kPageChooserAvailable);
    SendMessageA(available, LB_RESETCONTENT, 0, 0);
    SendDlgItemMessageA(window, kPageChooserChosen, LB_RESETCONTENT, 0, 0);
    FillFieldsOfComboTable(CurrentJoin(), window, kDuplicatesTable, kPageChooserAvailable, kDuplicatesFieldOptions);
    SendMessageA(available, LB_SETSEL, TRUE, 0);
    UpdateChooserButtons();
}

int32_t AFindChosenFieldsPage::GetChosenFieldCount() const {
    return int32_t(SendDlgItemMessageA(window, kPageChooserChosen, LB_GETCOUNT, 0, 0));
}

FieldID AFindChosenFieldsPage::GetChosenFieldId(int32_t i) const {
    return FieldID(SendDlgItemMessageA(window, kPageChooserChosen, LB_GETITEMDATA, WPARAM(i), 0));
}

void *AFindChosenFieldsPage::ProducePart(int32_t kind) {
    if (kind == kPartDescription) {
        HWND chosen = GetDlgItem(window, kPageChooserChosen);
        std::vector<std::string> texts;
        for (int32_t i = 0; i < GetChosenFieldCount(); ++i)
            texts.push_back(GetItemText(chosen, i));
        std::vector<const char *> pointers;
        for (const std::string &t : texts)
            pointers.push_back(t.c_str());
        char *phrase = JoinWordList(int(pointers.size()), pointers.data(), kJoinLastWithAnd);
        const std::string table = GetWindowTextString(GetDlgItem(window, kDuplicatesTable));
        const std::string text = FormatInserts(LoadTextString(DescriptionFormat()), {table, phrase ? phrase : ""});
        FreeHeapBlock(phrase);
        return NewTextBlock(text);
    }
    if (kind != kPartStoredItem)
        return nullptr;
    AQueryItem *item = NewQueryItem(itemTag_);
    if (!item)
        return nullptr;
    for (int32_t i = 0; i < GetChosenFieldCount(); ++i)
        item->fields.push_back(GetChosenFieldId(i));
    StoreOptions(*item);
    return item;
}

int32_t AFindChosenFieldsPage::RestoreFrom(const AQueryItem *item) {
    if (!item || item->Tag() != itemTag_)
        return 0;
    AJoin *join = CurrentJoin();
    HWND combo = GetDlgItem(window, kDuplicatesTable), available = GetDlgItem(window, kPageChooserAvailable),
         chosen = GetDlgItem(window, kPageChooserChosen);
    for (size_t i = 0; i < item->fields.size(); ++i) {
        const FieldID field = item->fields[i];
        if (i == 0 && SelectTableInCombo(combo, FieldTable(field)))
            FillLists();
        char name[kFieldNameChars + 64] = {};
        if (JoinFieldDisplayName(join, field, name, sizeof name, 0) < 0)
            continue; // a field the join no longer has
        const LRESULT at = SendMessageA(chosen, LB_ADDSTRING, 0, LPARAM(name));
        SendMessageA(chosen, LB_SETITEMDATA, WPARAM(at), LPARAM(field));
        DeleteItemByData(available, LPARAM(field));
    }
    RestoreOptions(*item);
    UpdateChooserButtons();
    return 1;
}

FindFieldsPage::FindFieldsPage(APageListSheet *ownerSheet)
    : AFindChosenFieldsPage(kFieldsTemplate, ownerSheet, kFieldsTitle, kFieldsCaption, kQueryFindFields) {}

int32_t FindFieldsPage::DescriptionFormat() const { return kFieldsText; }

DuplicatesPage::DuplicatesPage(APageListSheet *ownerSheet)
    : AFindChosenFieldsPage(kDuplicatesTemplate, ownerSheet, kDuplicatesTitle, kDuplicatesCaption,
                            kQueryFindDuplicates) {}

int32_t DuplicatesPage::GetDuplicatesOption() const {
    return IsDlgButtonChecked(window, kDuplicatesOption) == BST_CHECKED ? 1 : 0;
}

int32_t DuplicatesPage::DescriptionFormat() const {
    return GetDuplicatesOption() ? kDuplicatesOptionText : kDuplicatesText;
}

void DuplicatesPage::StoreOptions(AQueryItem &item) const { item.flag = uint32_t(GetDuplicatesOption()); }

void DuplicatesPage::RestoreOptions(const AQueryItem &item) {
    CheckDlgButton(window, kDuplicatesOption, item.flag ? BST_CHECKED : BST_UNCHECKED);
}

INT_PTR CALLBACK FindSummaryPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (auto *page = BoundPageOf<FindSummaryPage>(window)) {
        if (message == WM_SHOWWINDOW) {
            page->OnShow(wParam != 0);
            return 0;
        }
        if (message == WM_COMMAND && LOWORD(wParam) == kSummaryName) {
            if (HIWORD(wParam) == EN_MAXTEXT)
                page->OnNameFull();
            else if (HIWORD(wParam) == EN_CHANGE)
                page->OnNameChanged();
            return 1;
        }
    }
    return SubDialogProc(window, message, wParam, lParam);
}

INT_PTR CALLBACK FindChosenFieldsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DRAWITEM || message == WM_MEASUREITEM)
        return HandleOwnerDraw(window, message, lParam) ? 1 : 0;
    if (message == WM_COMMAND && LOWORD(wParam) == kDuplicatesTable && HIWORD(wParam) == CBN_SELCHANGE) {
        if (auto *page = BoundPageOf<AFindChosenFieldsPage>(window))
            page->FillLists();
        return 1;
    }
    return ListChooserDialogProc(window, message, wParam, lParam);
}
