// The query text page and the find SQL page (see query_text_pages.h).
#include "kestrane/query/query_text_pages.h"

#include "kestrane/dbcore/query_items.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dialogs/field_lists.h"
#include "kestrane/query/owned_page.h"
#include "kestrane/query/page_list_sheet.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace {

constexpr uint16_t kQueryTextTemplate = 31007, kFindSqlTemplate = 31019;
constexpr int32_t kTextTitle = 40012, kQueryTextCaption = 40013, kFindSqlCaption = 40161;
constexpr uint32_t kTextFieldOptions = 0x100000; // with the work join's 0x300
constexpr uint32_t kFindFieldOptions = 0x100300;

// The text of the selected entry of the field list and its data word; ""
// when none is selected.
std::string SelectedField(HWND page, LPARAM *data) {
    HWND list = GetDlgItem(page, kTextPageFields);
    const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (at < 0)
        return {};
    *data = LPARAM(SendMessageA(list, LB_GETITEMDATA, WPARAM(at), 0));
    return GetItemText(list, int32_t(at));
}

} // namespace

bool ASqlTextPage::HandleListCommand(int id, int code) {
    if (id == kTextPageFields && code == LBN_DBLCLK) {
        InsertSelectedField();
        return true;
    }
    if (id == kTextPageTables && code == CBN_SELCHANGE) {
        RefillFields();
        return true;
    }
    return false;
}

void ASqlTextPage::SetSqlText(const std::string &text) {
    writing = true;
    SetDlgItemTextA(window, kTextPageEdit, text.c_str());
    written = text;
    writing = false;
}

std::string ASqlTextPage::SqlText() const { return GetWindowTextString(GetDlgItem(window, kTextPageEdit)); }

void ASqlTextPage::OnTextChanged() {
    // The page's own writing is no edit, even when the edit reports it late.
    if (edited || writing || SqlText() == written)
        return;
    if (ShowMessageById(kMsgTakeOverSqlText, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
        Regenerate();
        return;
    }
    edited = true;
    if (owner)
        owner->UpdateButtons();
}

void ASqlTextPage::InsertName(const std::string &name) {
    SendDlgItemMessageA(window, kTextPageEdit, EM_REPLACESEL, TRUE, LPARAM(name.c_str()));
    SendDlgItemMessageA(window, kTextPageFields, LB_SETCURSEL, WPARAM(-1), 0);
    SetFocus(GetDlgItem(window, kTextPageEdit));
    OnTextChanged(); // an insert is an edit like typing
}

void ASqlTextPage::Reset() {
    Regenerate();
    edited = false;
}

QueryTextPage::QueryTextPage(QueryAssistantState *queryState, APageListSheet *ownerSheet)
    : ASqlTextPage(kQueryTextTemplate, QueryTextPageProc, ownerSheet, kTextTitle, kQueryTextCaption),
      state(queryState) {}

void QueryTextPage::Regenerate() { SetSqlText(state && state->buildQueryText ? state->buildQueryText() : ""); }

void QueryTextPage::OnShow(bool shown) {
    if (!shown || !state)
        return;
    const uint32_t now[5] = {state->tablesStamp, state->linksShownStamp, state->conditionsStamp, state->fieldsStamp,
                             state->sortStamp};
    if (std::equal(std::begin(now), std::end(now), std::begin(builtFrom)))
        return;
    std::copy(std::begin(now), std::end(now), std::begin(builtFrom));
    HWND combo = GetDlgItem(window, kTextPageTables);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    if (state->query)
        FillTableEntries(*state->query, combo);
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    RefillFields();
    HWND edit = GetDlgItem(window, kTextPageEdit);
    SetWindowLongA(edit, GWL_STYLE, GetWindowLongA(edit, GWL_STYLE) | ES_WANTRETURN);
    if (!edited)
        Regenerate();
}

void QueryTextPage::RefillFields() {
    HWND fields = GetDlgItem(window, kTextPageFields);
    SendMessageA(fields, LB_RESETCONTENT, 0, 0);
    HWND combo = GetDlgItem(window, kTextPageTables);
    const LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    const auto *entry =
        at < 0 ? nullptr
               : reinterpret_cast<const AWorkTableEntry *>(SendMessageA(combo, CB_GETITEMDATA, WPARAM(at), 0));
    if (entry && entry->table && state && state->query)
        FillWorkFieldList(state->query->join, entry->table->id, fields, kTextFieldOptions);
}

void QueryTextPage::InsertSelectedField() {
    LPARAM data = 0;
    const std::string name = SelectedField(window, &data);
    if (name.empty() || !state || !state->query)
        return;
    InsertName(SqlFieldName(state->query->join, name, FieldID(data)));
}

void *QueryTextPage::ProducePart(int32_t kind) {
    if (kind != kPartQueryText && kind != kPartStoredItem)
        return nullptr;
    if (kind == kPartQueryText) {
        if (!edited)
            Regenerate();
        return NewTextBlock(SqlText());
    }
    AQueryItem *item = NewQueryItem(kQueryText);
    if (item) {
        item->flag = edited ? 1 : 0;
        item->text = SqlText();
    }
    return item;
}

int32_t QueryTextPage::RestoreFrom(const AQueryItem *item) {
    if (!item || item->Tag() != kQueryText)
        return 0;
    if (item->flag != 0) {
        SetSqlText(item->text);
        edited = true;
    } else {
        Regenerate();
        edited = false;
    }
    if (owner)
        owner->UpdateButtons();
    return 1;
}

FindSqlPage::FindSqlPage(APageListSheet *ownerSheet)
    : ASqlTextPage(kFindSqlTemplate, FindSqlPageProc, ownerSheet, kTextTitle, kFindSqlCaption) {
    // The window was made while the base was being built: its set-up runs here.
    if (!window)
        return;
    HWND combo = GetDlgItem(window, kTextPageTables);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    FillJoinTables(static_cast<AJoin *>(AppState().currentJoin), combo);
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    RefillFields();
}

void FindSqlPage::RefillFields() {
    HWND fields = GetDlgItem(window, kTextPageFields);
    SendMessageA(fields, LB_RESETCONTENT, 0, 0);
    FillFieldsOfComboTable(static_cast<AJoin *>(AppState().currentJoin), window, kTextPageTables, kTextPageFields,
                           kFindFieldOptions);
}

void FindSqlPage::Regenerate() {
    std::string text;
    if (conditionSource) {
        auto *condition = static_cast<char *>(conditionSource->GetText(kPartQueryText));
        if (condition)
            text = std::string(condition) + "\r\n";
        conditionSource->FreeText(condition);
    }
    if (sortSource) {
        auto *sort = static_cast<char *>(sortSource->GetText(kPartQueryText));
        if (sort)
            text += sort;
        sortSource->FreeText(sort);
    }
    SetSqlText(text);
}

void FindSqlPage::InsertSelectedField() {
    LPARAM data = 0;
    const std::string field = SelectedField(window, &data);
    if (field.empty())
        return;
    InsertName(GetWindowTextString(GetDlgItem(window, kTextPageTables)) + "." + field);
}

void *FindSqlPage::ProducePart(int32_t kind) {
    if (kind != kPartQueryText && kind != kPartStoredItem)
        return nullptr;
    if (!edited)
        Regenerate();
    if (kind == kPartQueryText)
        return NewTextBlock(SqlText());
    AQueryItem *item = NewQueryItem(kQueryFindSql);
    if (item) {
        item->flag = 0; // the find assistant puts the conditions' item here
        item->text = edited ? SqlText() : std::string();
    }
    return item;
}

int32_t FindSqlPage::RestoreFrom(const AQueryItem *item) {
    if (!item || item->Tag() != kQueryFindSql)
        return 0;
    SetSqlText(item->text);
    edited = true;
    if (owner)
        owner->UpdateButtons();
    return 1;
}

INT_PTR CALLBACK QueryTextPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto *page = BoundPageOf<QueryTextPage>(window);
    if (page) {
        switch (message) {
        case WM_SHOWWINDOW:
            page->OnShow(wParam != 0);
            return 0;
        case kTextPageEditedMessage:
            page->OnTextChanged();
            return 1;
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
            return HandleOwnerDraw(window, message, lParam) ? 1 : 0;
        case WM_COMMAND: {
            const int id = LOWORD(wParam), code = HIWORD(wParam);
            if (id == kTextPageEdit && code == EN_CHANGE) {
                if (!page->writing)
                    PostMessageA(window, kTextPageEditedMessage, 0, 0);
                return 1;
            }
            // Going to the name saves the query; saving it goes to the name.
            if (id == kTextPageSaveName && code == EN_SETFOCUS) {
                CheckDlgButton(window, kTextPageSave, BST_CHECKED);
                return 1;
            }
            if (id == kTextPageSave && code == BN_CLICKED) {
                if (IsDlgButtonChecked(window, kTextPageSave) == BST_CHECKED)
                    SetFocus(GetDlgItem(window, kTextPageSaveName));
                return 1;
            }
            if (page->HandleListCommand(id, code))
                return 1;
            break;
        }
        default:
            break;
        }
    }
    return SubDialogProc(window, message, wParam, lParam);
}

INT_PTR CALLBACK FindSqlPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto *page = BoundPageOf<FindSqlPage>(window);
    if (page) {
        switch (message) {
        case WM_SHOWWINDOW:
            if (wParam != 0 && !page->edited)
                page->Regenerate();
            return 0;
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
            return HandleOwnerDraw(window, message, lParam) ? 1 : 0;
        case WM_COMMAND: {
            const int id = LOWORD(wParam), code = HIWORD(wParam);
            if (id == kTextPageEdit && code == EN_UPDATE) {
                page->OnTextChanged();
                return 1;
            }
            if (page->HandleListCommand(id, code))
                return 1;
            break;
        }
        default:
            break;
        }
    }
    return SubDialogProc(window, message, wParam, lParam);
}
