// The field page and the sort page of the query assistant (see
// sql_field_pages.h).
#include "kestrane/query/sql_field_pages.h"

#include <algorithm>

#include "kestrane/chrome/owner_draw.h"
#include "kestrane/dbcore/query_items.h"
#include "kestrane/query/owned_page.h"
#include "kestrane/query/page_list_sheet.h"
#include "kestrane/query/stored_page_items.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace {

constexpr uint16_t kFieldsTemplate = 31005;
constexpr int32_t kFieldsTitle = 40008, kFieldsCaption = 40009;
constexpr uint32_t kFieldsListOptions = 0x100000; // with the work join's 0x300
constexpr uint16_t kSortTemplate = 31006;
constexpr int32_t kSortTitle = 40010, kSortCaption = 40011;
constexpr uint32_t kSortListOptions = 0x50; // no memo or picture fields; with the work join's 0x300

FieldsPage *FieldsPageOf(HWND window) { return dynamic_cast<FieldsPage *>(BoundDialogObject(window)); }
SqlSortPage *SortPageOf(HWND window) { return dynamic_cast<SqlSortPage *>(BoundDialogObject(window)); }

bool IsSorted(const AWorkFieldEntry &entry) {
    return entry.flags == kSortStateAscending || entry.flags == kSortStateDescending;
}

AWorkTableEntry *SelectedTable(HWND page) {
    HWND combo = GetDlgItem(page, kFieldPageTables);
    const LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (at < 0)
        return nullptr;
    const LRESULT data = SendMessageA(combo, CB_GETITEMDATA, WPARAM(at), 0);
    return data == CB_ERR ? nullptr : reinterpret_cast<AWorkTableEntry *>(data);
}

// The tables of the query in 506, the first one selected.
void FillTables(HWND page, const AWorkJoin &query) {
    HWND combo = GetDlgItem(page, kFieldPageTables);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    FillTableEntries(query, combo);
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
}

void AppendChosen(HWND page, const std::string &text, const AWorkFieldEntry *entry) {
    HWND chosen = GetDlgItem(page, kPageChooserChosen);
    const LRESULT at = SendMessageA(chosen, LB_ADDSTRING, 0, LPARAM(text.c_str()));
    if (at >= 0)
        SendMessageA(chosen, LB_SETITEMDATA, WPARAM(at), LPARAM(entry));
}

// The SQL name of an entry's field; empty when its table no longer has it.
std::string EntrySqlName(const AWorkFieldEntry &entry) {
    const FieldID field = FindWorkField(entry);
    if (field == kFieldNone)
        return {};
    return SqlFieldName(entry.owner->join->join, entry.name, field);
}

// A field of the available list joins the chosen list: a new entry of the
// table selected in 506, the item's text its SQL name and its data the entry.
bool AddFieldEntry(HWND page, const QueryAssistantState *state, uint32_t sortOnly, std::string &text, LPARAM &data,
                   bool byId) {
    AWorkTableEntry *table = SelectedTable(page);
    if (!table || !state || !state->query)
        return false;
    const FieldID field = FieldID(data);
    AWorkFieldEntry *entry = table->AddField(text, sortOnly);
    text = SqlFieldName(state->query->join, entry->name, field);
    data = byId ? LPARAM(entry->id) : LPARAM(entry);
    return true;
}

// Takes the named fields of the available list out when pred says the
// table's entry of that name is chosen.
template <class Pred> void DropChosenFields(HWND available, const AWorkTableEntry &table, Pred chosen) {
    for (const auto &field : table.fields) {
        if (!chosen(*field))
            continue;
        const LRESULT at = SendMessageA(available, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(field->name.c_str()));
        if (at >= 0)
            SendMessageA(available, LB_DELETESTRING, WPARAM(at), 0);
    }
}

// After an add or a removal: the page's stamp moves, the sheet updates its
// buttons, the focus goes to list focus.
void AfterListChange(AListChooserPage &page, QueryAssistantState *state, uint32_t QueryAssistantState::*stamp,
                     int focus) {
    if (state)
        state->Take(state->*stamp);
    if (page.owner)
        page.owner->UpdateButtons();
    SetFocus(GetDlgItem(page.window, focus));
    page.UpdateChooserButtons();
}

// The rows of a stored fields or sort item whose table is in the query and
// has the field: a new entry each (sortOnly) handed to append with its SQL
// name and row; the other rows leave nothing behind.
template <class Append>
void RestoreFieldRows(HWND page, const AWorkJoin &query, const AQueryItem &item, uint32_t sortOnly, Append append) {
    FillTables(page, query);
    HWND combo = GetDlgItem(page, kFieldPageTables);
    const size_t rows = StoredItemRows(item);
    for (size_t i = 0; i < rows; ++i) {
        const LRESULT at = SendMessageA(combo, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(item.texts2[i].c_str()));
        if (at < 0)
            continue; // its table is not in the query
        auto *table = reinterpret_cast<AWorkTableEntry *>(SendMessageA(combo, CB_GETITEMDATA, WPARAM(at), 0));
        AWorkFieldEntry *field = table->AddField(item.texts[i], sortOnly);
        if (const std::string name = EntrySqlName(*field); !name.empty())
            append(name, field, i);
        else
            table->RemoveField(field); // no such field in the table
    }
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
}

} // namespace

FieldsPage::FieldsPage(QueryAssistantState *queryState, APageListSheet *ownerSheet)
    : AQueryListPage(kFieldsTemplate, FieldsPageProc, ownerSheet, kFieldsTitle, kFieldsCaption), state(queryState) {
    moveFlag = 1;
}

void FieldsPage::Refresh(bool shown) {
    if (!shown || !state || !state->query || builtFrom == state->tablesStamp)
        return;
    builtFrom = state->tablesStamp;
    FillTables(window, *state->query);
    SendDlgItemMessageA(window, kPageChooserChosen, LB_RESETCONTENT, 0, 0);
    for (const auto &table : state->query->tables)
        for (const auto &field : table->fields)
            if (field->sortOnly == 0)
                if (const std::string name = EntrySqlName(*field); !name.empty())
                    AppendChosen(window, name, field.get());
    RefillAvailable();
}

void FieldsPage::RefillAvailable() {
    HWND available = GetDlgItem(window, kPageChooserAvailable);
    SendMessageA(available, LB_RESETCONTENT, 0, 0);
    AWorkTableEntry *table = SelectedTable(window);
    if (table && table->table && state && state->query) {
        FillWorkFieldList(state->query->join, table->table->id, available, kFieldsListOptions);
        DropChosenFields(available, *table, [](const AWorkFieldEntry &f) { return f.sortOnly == 0; });
    }
    SendMessageA(available, LB_SETSEL, TRUE, 0);
    UpdateChooserButtons();
}

bool FieldsPage::IsComplete() {
    Refresh(true);
    return SendDlgItemMessageA(window, kPageChooserChosen, LB_GETCOUNT, 0, 0) > 0;
}

void *FieldsPage::ProducePart(int32_t kind) {
    if (kind != kPartQueryText && kind != kPartStoredItem)
        return nullptr;
    if (state && builtFrom != state->tablesStamp)
        Refresh(true);
    HWND chosen = GetDlgItem(window, kPageChooserChosen);
    const int32_t count = int32_t(SendMessageA(chosen, LB_GETCOUNT, 0, 0));
    if (kind == kPartQueryText) {
        if (count <= 0)
            return nullptr;
        ATextBuilder text;
        for (int32_t i = 0; i < count; ++i) {
            if (i > 0)
                text.Append(',');
            text.Append(GetItemText(chosen, i));
        }
        return NewTextBlock(text.Text());
    }
    AQueryItem *item = NewQueryItem(kQueryFields);
    if (!item)
        return nullptr;
    for (int32_t i = 0; i < count; ++i) {
        const auto *entry =
            reinterpret_cast<const AWorkFieldEntry *>(SendMessageA(chosen, LB_GETITEMDATA, WPARAM(i), 0));
        if (!entry || !entry->owner || !entry->owner->table)
            continue;
        item->texts2.push_back(entry->owner->table->name);
        item->texts.push_back(entry->name);
    }
    return item;
}

void FieldsPage::ReleaseText(void *text) { FreeTextBlock(text); }

int32_t FieldsPage::RestoreFrom(const AQueryItem *item) {
    if (!item || item->Tag() != kQueryFields || !state || !state->query)
        return 0;
    RestoreFieldRows(window, *state->query, *item, 0, [this](const std::string &name, AWorkFieldEntry *field, size_t) {
        AppendChosen(window, name, field);
    });
    RefillAvailable();
    return 1;
}

bool FieldsPage::AcceptAdd(std::string &text, LPARAM &data) {
    return AddFieldEntry(window, state, 0, text, data, false);
}

void FieldsPage::AfterAdd() { AfterListChange(*this, state, &QueryAssistantState::fieldsStamp, kPageChooserAvailable); }

bool FieldsPage::AcceptRemove(std::string &text, LPARAM &data) {
    if (auto *entry = reinterpret_cast<AWorkFieldEntry *>(data); entry && entry->owner)
        entry->owner->RemoveField(entry);
    text.clear();
    data = 0;
    return true;
}

void FieldsPage::AfterRemove() {
    RefillAvailable();
    AfterListChange(*this, state, &QueryAssistantState::fieldsStamp, kPageChooserChosen);
}

INT_PTR CALLBACK FieldsPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SHOWWINDOW:
        if (FieldsPage *page = FieldsPageOf(window))
            page->Refresh(wParam != 0);
        return 0;
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
        return HandleOwnerDraw(window, message, lParam) ? 1 : 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == kFieldPageTables && HIWORD(wParam) == CBN_SELCHANGE) {
            if (FieldsPage *page = FieldsPageOf(window))
                page->RefillAvailable();
            return 1;
        }
        break;
    default:
        break;
    }
    return ListChooserDialogProc(window, message, wParam, lParam);
}

SqlSortPage::SqlSortPage(QueryAssistantState *queryState, APageListSheet *ownerSheet)
    : AQueryIconListPage(kSortTemplate, SqlSortPageProc, ownerSheet, kSortTitle, kSortCaption), state(queryState) {
    moveFlag = 1;
    if (!window)
        return;
    if (HWND combo = GetDlgItem(window, kSortPageDirection); combo && direction.SubclassWindow(combo))
        PairIconControls(icons, &direction);
    SetSortDirectionCommands(icons);
}

SqlSortPage::~SqlSortPage() {
    if (direction.GetSafeHwnd())
        direction.UnsubclassWindow();
}

AWorkFieldEntry *SqlSortPage::EntryOf(int item) const {
    return state && state->query ? state->query->FindFieldEntry(uint32_t(icons->GetItemData(item))) : nullptr;
}

void SqlSortPage::WriteDirections() {
    for (int i = 0; i < icons->GetItemCount(); ++i)
        if (AWorkFieldEntry *entry = EntryOf(i))
            entry->flags = icons->GetItemImage(i) != 0 ? kSortStateDescending : kSortStateAscending;
}

void SqlSortPage::Refresh(bool shown) {
    if (!shown) {
        WriteDirections();
        return;
    }
    if (!state || !state->query || (builtFromTables == state->tablesStamp && builtFromFields == state->fieldsStamp))
        return;
    builtFromTables = state->tablesStamp;
    builtFromFields = state->fieldsStamp;
    if (!state->query->tables.empty()) {
        icons->DeleteAllItems();
        for (const auto &table : state->query->tables)
            for (const auto &field : table->fields)
                if (IsSorted(*field))
                    if (const std::string name = EntrySqlName(*field); !name.empty())
                        icons->AppendItem(name.c_str(), field->flags == kSortStateDescending ? 1 : 0, field->id);
    }
    FillTables(window, *state->query);
    RefillAvailable();
}

void SqlSortPage::RefillAvailable() {
    WriteDirections();
    HWND available = GetDlgItem(window, kPageChooserAvailable);
    SendMessageA(available, LB_RESETCONTENT, 0, 0);
    AWorkTableEntry *table = SelectedTable(window);
    if (table && table->table && state && state->query) {
        FillWorkFieldList(state->query->join, table->table->id, available, kSortListOptions);
        DropChosenFields(available, *table, IsSorted);
    }
    SendMessageA(available, LB_SETSEL, TRUE, 0);
    UpdateChooserButtons();
}

void *SqlSortPage::ProducePart(int32_t kind) {
    if (kind != kPartQueryText && kind != kPartStoredItem)
        return nullptr;
    if (state && (builtFromTables != state->tablesStamp || builtFromFields != state->fieldsStamp))
        Refresh(true);
    const int count = icons->GetItemCount();
    if (kind == kPartQueryText) {
        if (count <= 0)
            return nullptr;
        ATextBuilder text;
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                text.Append(',');
            text.Append(std::string(icons->GetItemText(i, 0).c_str()));
            if (icons->GetItemImage(i) != 0)
                text.Append(" DESC");
        }
        return NewTextBlock(text.Text());
    }
    AQueryItem *item = NewQueryItem(kQuerySort);
    if (!item)
        return nullptr;
    for (int i = 0; i < count; ++i) {
        const AWorkFieldEntry *entry = EntryOf(i);
        if (!entry || !entry->owner || !entry->owner->table)
            continue;
        item->texts2.push_back(entry->owner->table->name);
        item->texts.push_back(entry->name);
        item->words.push_back(uint32_t(icons->GetItemImage(i)));
    }
    return item;
}

void SqlSortPage::ReleaseText(void *text) { FreeTextBlock(text); }

int32_t SqlSortPage::RestoreFrom(const AQueryItem *item) {
    if (!item || item->Tag() != kQuerySort || !state || !state->query)
        return 0;
    RestoreFieldRows(window, *state->query, *item, 1,
                     [this, item](const std::string &name, AWorkFieldEntry *field, size_t i) {
                         icons->AppendItem(name.c_str(), item->words[i] != 0 ? 1 : 0, field->id);
                     });
    WriteDirections();
    RefillAvailable();
    return 1;
}

bool SqlSortPage::AcceptAdd(std::string &text, LPARAM &data) {
    return AddFieldEntry(window, state, 1, text, data, true);
}

void SqlSortPage::AfterAdd() { AfterListChange(*this, state, &QueryAssistantState::sortStamp, kPageChooserAvailable); }

bool SqlSortPage::AcceptRemove(std::string &text, LPARAM &data) {
    AWorkFieldEntry *entry = state && state->query ? state->query->FindFieldEntry(uint32_t(data)) : nullptr;
    if (entry && entry->owner) {
        entry->flags = kSortStateNone;
        if (entry->sortOnly)
            entry->owner->RemoveField(entry); // a field of the field page stays there
    }
    text.clear();
    data = 0;
    return true;
}

void SqlSortPage::AfterRemove() {
    RefillAvailable();
    AfterListChange(*this, state, &QueryAssistantState::sortStamp, kPageChooserChosen);
}

void SqlSortPage::SetSelectedDirection(bool descending) {
    for (int i = icons->GetNextSelected(-1); i >= 0; i = icons->GetNextSelected(i)) {
        icons->SetItemImage(i, descending ? 1 : 0);
        if (AWorkFieldEntry *entry = EntryOf(i))
            entry->flags = descending ? kSortStateDescending : kSortStateAscending;
    }
    direction.SyncFromBuddy();
    if (state)
        state->Take(state->sortStamp);
}

INT_PTR CALLBACK SqlSortPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    SqlSortPage *page = SortPageOf(window);
    switch (message) {
    case WM_SHOWWINDOW:
        if (page)
            page->Refresh(wParam != 0);
        return 0;
    case WM_DRAWITEM:
        if (wParam == WPARAM(kPageChooserChosen))
            DrawOwnerDrawItem102(window, reinterpret_cast<DRAWITEMSTRUCT *>(lParam));
        else
            DrawOwnerDrawItem(window, reinterpret_cast<DRAWITEMSTRUCT *>(lParam));
        return 1;
    case WM_MEASUREITEM:
        if (wParam == WPARAM(kPageChooserChosen))
            MeasureOwnerDrawItemMin18(window, reinterpret_cast<MEASUREITEMSTRUCT *>(lParam));
        else
            MeasureOwnerDrawItem(window, reinterpret_cast<MEASUREITEMSTRUCT *>(lParam));
        return 1;
    case WM_COMMAND: {
        if (!page)
            break;
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == kFieldPageTables && code == CBN_SELCHANGE) {
            page->RefillAvailable();
            return 1;
        }
        if (id == kSortPageAscending || id == kSortPageDescending) {
            page->SetSelectedDirection(id == kSortPageDescending);
            return 1;
        }
        if (id == kSortPageDirection) {
            LRESULT ignored = 0;
            if (code == CBN_SELCHANGE)
                page->direction.WindowProc(WM_COMMAND, wParam, lParam, &ignored);
            return 1;
        }
        if (id == kPageChooserAvailable && code == LBN_SETFOCUS) {
            page->icons->ClearSelection();
            page->UpdateChooserButtons();
            return 1;
        }
        break;
    }
    default:
        break;
    }
    return IconChooserDialogProc(window, message, wParam, lParam);
}
