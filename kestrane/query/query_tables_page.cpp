// The tables page of the query assistant (see query_tables_page.h).
#include "kestrane/query/query_tables_page.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "kestrane/datadlg/openfile.h"
#include "kestrane/datadlg/tablesource.h"
#include "kestrane/dbcore/join_open.h"
#include "kestrane/dbcore/join_servers.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dbcore/query_items.h"
#include "kestrane/query/links_page.h"
#include "kestrane/query/page_list_sheet.h"
#include "kestrane/query/sql_names.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/textutil.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "zvsqry01/connect.h"
#include "zvsqry01/driverinfo.h"
#include "zvsqry01/join.h"
#include "zvsqry01/sqlparse.h"
#include "zvsqry01/xapi.h"

namespace {

constexpr int32_t kTablesTitle = 40002, kTablesCaption = 40003;
constexpr uint32_t kAddFirstFlags = 0x403, kAddMoreFlags = 0xC03;
constexpr int32_t kTablePropSqlLength = 20, kTablePropSqlText = 21;
constexpr int32_t kMsgStoredQueryUnreadable = -9824;
constexpr int32_t kServerKindFirst = 256;

AQueryTablesPage *TablesPageOf(HWND window) { return dynamic_cast<AQueryTablesPage *>(BoundDialogObject(window)); }

// A plain FROM entry of a driver without the query extensions: the path in
// the driver's quotes and the table's name as its correlation name.
std::string PlainFromEntry(const ATableDescriptor *table) {
    const std::string q = DriverQuoteText(table);
    std::string out = q.empty() ? std::string(table->path) : EncloseSqlName(table->path, q);
    out += ' ';
    const bool plain = IsPlainSqlName(table->name) && !std::strchr(table->name, '.');
    out += plain || q.empty() ? std::string(table->name) : EncloseSqlName(table->name, q);
    return out;
}

std::string FieldSqlName(AJoin *join, FieldID field) {
    char name[64] = {};
    if (JoinFieldDisplayName(join, field, name, int32_t(sizeof name), kDisplayNameBare) < 0)
        return {};
    return SqlName(JoinGetTable(join, FieldTable(field)), name);
}

// The current join, view and document of the program replaced by the
// query's for the life of the object.
class QueryJoinCurrent {
  public:
    explicit QueryJoinCurrent(const AWorkJoin &query) {
        AppStateBlock &app = AppState();
        join_ = app.currentJoin;
        view_ = app.currentViewData;
        document_ = app.currentDocumentData;
        app.currentJoin = query.join;
        app.currentViewData = query.view;
        app.currentDocumentData = query.document;
    }
    ~QueryJoinCurrent() {
        AppStateBlock &app = AppState();
        app.currentJoin = join_;
        app.currentViewData = view_;
        app.currentDocumentData = document_;
    }
    QueryJoinCurrent(const QueryJoinCurrent &) = delete;
    QueryJoinCurrent &operator=(const QueryJoinCurrent &) = delete;

  private:
    void *join_, *view_, *document_;
};

void RebuildWorkJoin(const AWorkJoin &query) {
    QueryJoinCurrent current(query);
    query.join->rebuildPaths = true;
    RebuildJoinPaths(query.join);
    CompactJoinLinks(query.join);
    JoinBuildPathTable(query.join);
}

// The next table ID of the query's join: the blank slot every join is made
// with while no table uses it, else a new one.
TableID NextQueryTable(const AWorkJoin &query) {
    const ATableDescriptor *first = JoinGetTable(query.join, 1);
    if (first && !first->handle && first->name[0] == 0 &&
        std::none_of(query.tables.begin(), query.tables.end(), [first](const auto &e) { return e->table == first; }))
        return 1;
    return GrowJoinTableArray(query.join);
}

bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

} // namespace

std::string QualifiedTableName(const ATableDescriptor *table) {
    if (!table)
        return {};
    const std::string q = DriverQuoteText(table);
    const std::string n = ServerTablePath(table, table->path);
    std::string text;
    if (IsOracleOrDb2Server(table) && (ContainsClass40Char(n.c_str()) || !IsPlainSqlName(n.c_str())))
        text = QuoteNamePartsStandard(n);
    else if (IsAccessTable(table))
        text = QuoteNamePartsWith(n, q);
    else if (IsPlainSqlName(n.c_str()) || q.empty() || n.compare(0, 1, q, 0, 1) == 0)
        text = n;
    else
        text = EncloseSqlName(n, q);
    if (table->tableKind >= kServerKindFirst) {
        char shortName[MAX_PATH + 1] = {};
        ShortTableName(table->name, shortName, int32_t(sizeof shortName));
        text += ' ';
        text += SqlIsKeyword(shortName) && !q.empty() ? EncloseSqlName(shortName, q) : std::string(shortName);
    }
    return text;
}

std::string QueryFromList(const AWorkJoin &query) {
    if (query.tables.empty())
        return {};
    AJoin *join = query.join;
    const bool qualified = DriverHasProperty1(query.tables.front()->table);
    std::set<TableID> outer;
    const int32_t links = JoinLinkCount(join);
    for (int32_t n = 1; n <= links; ++n) {
        TableID a = 0, b = 0;
        uint16_t kind = 0;
        if (JoinLinkGetInfo(join, n, &a, &b, &kind) == 0 && (kind == 2 || kind == 3)) {
            outer.insert(a);
            outer.insert(b);
        }
    }
    std::string out;
    auto separate = [&out] {
        if (!out.empty())
            out += ',';
    };
    for (const auto &entry : query.tables) {
        if (outer.count(entry->table->id))
            continue;
        separate();
        out += qualified ? QualifiedTableName(entry->table) : PlainFromEntry(entry->table);
    }
    for (int32_t n = 1; n <= links; ++n) {
        TableID a = 0, b = 0;
        uint16_t kind = 0;
        if (JoinLinkGetInfo(join, n, &a, &b, &kind) != 0 || (kind != 2 && kind != 3))
            continue;
        const bool firstKept = kind == 2;
        separate();
        out += " {oj ";
        out += QualifiedTableName(JoinGetTable(join, firstKept ? a : b));
        out += " LEFT OUTER JOIN ";
        out += QualifiedTableName(JoinGetTable(join, firstKept ? b : a));
        out += " ON (";
        bool firstPair = true;
        const int32_t pairs = JoinLinkPairCount(join, n);
        for (int32_t p = 0; p < pairs; ++p) {
            FieldID f1 = kFieldNone, f2 = kFieldNone;
            if (JoinLinkGetFieldPair(join, n, p, &f1, &f2) != 0)
                continue;
            if (!firstPair)
                out += " AND ";
            firstPair = false;
            out += FieldSqlName(join, firstKept ? f1 : f2) + " = " + FieldSqlName(join, firstKept ? f2 : f1);
        }
        out += ") }";
    }
    return out;
}

AQueryTablesPage::AQueryTablesPage(APageListSheet *ownerSheet, QueryAssistantState *queryState)
    : AQueryPage(kQueryTablesTemplate, QueryTablesPageProc, ownerSheet, kTablesTitle, kTablesCaption),
      state(queryState) {
    if (!window)
        return;
    ShowWindow(GetDlgItem(window, kTablesHidden), SW_HIDE);
    CheckDlgButton(window, kResultNewDocument, BST_CHECKED);
    UpdateTableButtons();
}

void AQueryTablesPage::Refresh() {
    if (!state || !state->query || shownGeneration == state->query->tableListGeneration)
        return;
    shownGeneration = state->query->tableListGeneration;
    RefillList();
    UpdateTableButtons();
}

bool AQueryTablesPage::IsComplete() {
    Refresh();
    return state && state->query && !state->query->tables.empty();
}

void *AQueryTablesPage::ProducePart(int32_t kind) {
    if (!state || !state->query)
        return nullptr;
    if (kind == kPartQueryText) {
        const std::string from = QueryFromList(*state->query);
        return from.empty() ? nullptr : NewTextBlock(from);
    }
    AQueryItem *item = NewQueryItem(kQueryTables);
    if (!item)
        return nullptr;
    for (const auto &entry : state->query->tables) {
        const ATableDescriptor *t = entry->table;
        item->texts.emplace_back(t->path);
        item->texts2.emplace_back(t->name);
        item->kinds.push_back(uint16_t(t->tableKind));
        item->words.push_back(uint32_t(t->value1));
        item->words2.push_back(uint32_t(t->value2));
    }
    return item;
}

int32_t AQueryTablesPage::RestoreFrom(const AQueryItem *item) {
    if (!item || item->Tag() != kQueryTables || !state || !state->query)
        return 0;
    AWorkJoin &query = *state->query;
    {
        QueryJoinCurrent current(query);
        const size_t n = item->texts.size();
        for (size_t i = 0; i < n; ++i) {
            if (i >= item->texts2.size() || i >= item->kinds.size())
                break;
            const TableID t = JoinAddTableDefinition(query.join, item->texts[i].c_str(), item->texts2[i].c_str(),
                                                     driverIndex, item->kinds[i], nullptr, 0);
            ATableDescriptor *d = t ? JoinGetTable(query.join, t) : nullptr;
            if (!d)
                continue;
            d->connection = connection;
            d->value1 = i < item->words.size() ? int32_t(item->words[i]) : 0;
            d->value2 = i < item->words2.size() ? int32_t(item->words2[i]) : 0;
            if (JoinOpenTable(query.join, t, 0x8000, nullptr) == 0)
                query.AddTableEntry(d);
        }
    }
    state->Take(state->tablesStamp);
    shownGeneration = 0;
    Refresh();
    return 1;
}

void AQueryTablesPage::ClearTables() {
    if (!state || !state->query)
        return;
    AWorkJoin &query = *state->query;
    while (!query.tables.empty())
        query.RemoveTableEntry(query.tables.back().get());
    RebuildWorkJoin(query);
    state->Take(state->tablesStamp);
    if (window)
        SendDlgItemMessageA(window, kTablesList, LB_RESETCONTENT, 0, 0);
    shownGeneration = query.tableListGeneration;
    UpdateTableButtons();
}

bool AQueryTablesPage::JoinsApply() const {
    return state && state->query && !state->query->tables.empty() &&
           DriverHasProperty1(state->query->tables.front()->table);
}

int32_t AQueryTablesPage::ResultKind() const {
    if (!window)
        return 0;
    if (Checked(window, kResultNewDocument))
        return kResultNewDocument;
    return Checked(window, kResultReplaceTables) ? kResultReplaceTables : 0;
}

void AQueryTablesPage::EnableReplaceChoice(bool enable) {
    if (window)
        EnableWindow(GetDlgItem(window, kResultReplaceTables), enable ? TRUE : FALSE);
}

void AQueryTablesPage::ChooseReplace() {
    if (!window || Checked(window, kResultReplaceTables))
        return;
    CheckDlgButton(window, kResultReplaceTables, BST_CHECKED);
    CheckDlgButton(window, kResultNewDocument, BST_UNCHECKED);
    if (ensureConnection && ensureConnection()) {
        if (replaceChosen)
            replaceChosen();
        return;
    }
    CheckDlgButton(window, kResultNewDocument, BST_CHECKED);
    CheckDlgButton(window, kResultReplaceTables, BST_UNCHECKED);
    SetFocus(GetDlgItem(window, kResultNewDocument));
}

void AQueryTablesPage::ChooseNewDocument() {
    if (!window || Checked(window, kResultNewDocument))
        return;
    CheckDlgButton(window, kResultNewDocument, BST_CHECKED);
    CheckDlgButton(window, kResultReplaceTables, BST_UNCHECKED);
    if (newDocumentChosen)
        newDocumentChosen();
}

TableID AQueryTablesPage::AddOpenedTable(const char *path, TableHandle *handle, int32_t driver,
                                         ConnectionRecord *tableConnection, const uint32_t *openInfo) {
    if (!state || !state->query || !handle)
        return 0;
    AWorkJoin &query = *state->query;
    const TableID t = NextQueryTable(query);
    if (!t || JoinSetupTable(query.join, t, path, handle, driver, tableConnection, 0, 0, openInfo, 0) != 1)
        return 0;
    AWorkTableEntry *entry = QueryAddTableEntry(&query, t);
    if (!entry)
        return 0;
    driverIndex = driver;
    connection = tableConnection;
    state->Take(state->tablesStamp);
    if (window) {
        HWND list = GetDlgItem(window, kTablesList);
        const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, LPARAM(entry->table->name));
        if (at >= 0)
            SendMessageA(list, LB_SETITEMDATA, WPARAM(at), LPARAM(entry));
        if (entry->table->tableKind >= kServerKindFirst)
            RefillList();
    }
    shownGeneration = query.tableListGeneration;
    AfterChange();
    return t;
}

void AQueryTablesPage::AddTable() {
    if (!state || !state->query)
        return;
    ATableSource source{};
    source.driverIndex = -1;
    ConnectionRecord *chosen = nullptr;
    const bool more = !state->query->tables.empty();
    if (more)
        source.connection = connection;
    const AppStateBlock &app = AppState();
    if (RunOpenFileDialog(app.driverCount, app.driverTable, more ? kAddMoreFlags : kAddFirstFlags, &source, &chosen)) {
        AddChosenSource(&source, chosen);
        CloseTableSource(&source);
    }
    if (!window)
        return;
    HWND list = GetDlgItem(window, kTablesList);
    SetFocus(list);
    if (SendMessageA(list, LB_GETCURSEL, 0, 0) < 0)
        SendMessageA(list, LB_SETCURSEL, 0, 0);
    UpdateTableButtons();
    if (sheetUpdate)
        sheetUpdate();
}

void AQueryTablesPage::AddChosenSource(ATableSource *source, ConnectionRecord *chosen) {
    if (!state || !state->query || !source)
        return;
    const AppStateBlock &app = AppState();
    if (!chosen)
        chosen = source->connection;
    const DriverInfo *driver = source->driverIndex >= 0 && source->driverIndex < app.driverCount
                                   ? &app.driverTable[source->driverIndex]
                                   : nullptr;
    if (driver && driver->kind == kStoredQueryDriverType && source->table) {
        int32_t length = 0;
        int32_t rc = XGetTableProperty(source->table, kTablePropSqlLength, &length);
        std::string text;
        if (rc == 0 && length >= 0) {
            std::vector<int32_t> buffer(size_t(length) / 4 + 2, 0);
            rc = XGetTableProperty(source->table, kTablePropSqlText, buffer.data());
            text = reinterpret_cast<const char *>(buffer.data());
        }
        if (rc != 0) {
            DbErrorRecord record;
            record.code = kMsgStoredQueryUnreadable;
            record.join = state->query->join;
            ReportDbError(&record);
        } else {
            driverIndex = source->driverIndex;
            connection = chosen;
            if (takeSqlText)
                takeSqlText(text, source->driverIndex, chosen);
        }
    } else if (source->table) {
        TableHandle *handle = source->table;
        source->table = nullptr;
        AddOpenedTable(source->fullName, handle, source->driverIndex, chosen, source->openInfo.word);
    }
}

void AQueryTablesPage::RemoveSelectedTable() {
    if (!window || !state || !state->query)
        return;
    HWND list = GetDlgItem(window, kTablesList);
    const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (at < 0)
        return;
    auto *entry = reinterpret_cast<AWorkTableEntry *>(SendMessageA(list, LB_GETITEMDATA, WPARAM(at), 0));
    if (!entry)
        return;
    const TableID t = entry->table->id;
    if (dropConditions)
        dropConditions(t);
    QueryRemoveTableEntry(state->query, t);
    RebuildWorkJoin(*state->query);
    SendMessageA(list, LB_DELETESTRING, WPARAM(at), 0);
    state->Take(state->tablesStamp);
    shownGeneration = state->query->tableListGeneration;
    AfterChange();
}

void AQueryTablesPage::AfterChange() {
    UpdateTableButtons();
    if (sheetUpdate)
        sheetUpdate();
}

void AQueryTablesPage::RefillList() {
    if (!window || !state || !state->query)
        return;
    HWND list = GetDlgItem(window, kTablesList);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    FillTableEntries(*state->query, list);
    SendMessageA(list, LB_SETCURSEL, 0, 0);
}

void AQueryTablesPage::UpdateTableButtons() {
    if (!window)
        return;
    HWND list = GetDlgItem(window, kTablesList);
    const bool selected = SendMessageA(list, LB_GETCURSEL, 0, 0) >= 0;
    EnableWindow(GetDlgItem(window, kTablesRemove), selected ? TRUE : FALSE);
    const bool single = state && state->query && !state->query->tables.empty() &&
                        !DriverHasProperty1(state->query->tables.front()->table);
    EnableWindow(GetDlgItem(window, kTablesAdd), single ? FALSE : TRUE);
    if (single)
        SetFocus(GetDlgItem(window, kTablesRemove));
}

INT_PTR CALLBACK QueryTablesPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    AQueryTablesPage *page = message == WM_INITDIALOG ? nullptr : TablesPageOf(window);
    switch (message) {
    case WM_SHOWWINDOW:
        if (page && wParam)
            page->Refresh();
        return 0;
    case WM_COMMAND:
        if (!page)
            break;
        switch (LOWORD(wParam)) {
        case kTablesAdd:
            page->AddTable();
            return 1;
        case kTablesRemove:
            page->RemoveSelectedTable();
            return 1;
        case kResultReplaceTables:
            page->ChooseReplace();
            return 1;
        case kResultNewDocument:
            page->ChooseNewDocument();
            return 1;
        case kTablesList:
            if (HIWORD(wParam) == LBN_SELCHANGE)
                page->UpdateTableButtons();
            return 1;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return SubDialogProc(window, message, wParam, lParam);
}
