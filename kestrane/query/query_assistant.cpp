// The query assistant sheet (see query_assistant.h).
#include "kestrane/query/query_assistant.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "kestrane/dbcore/join_servers.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/perform_find.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/query/condition_page.h"
#include "kestrane/query/links_page.h"
#include "kestrane/query/query_tables_page.h"
#include "kestrane/query/query_text_pages.h"
#include "kestrane/query/sql_field_pages.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/hooks.h"
#include "platform/base/atom.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "zvsqry01/connect.h"
#include "zvsqry01/driverinfo.h"
#include "zvsqry01/join.h"
#include "zvsqry01/sql.h"

namespace {

constexpr uint32_t kPassThroughType = 206;
constexpr int32_t kNameRoom = 261;
constexpr uint16_t kQueryWaitCursor = 32514;
constexpr uint16_t kResultFoundSetReplaced = 0x8000; // bit 0x80 of the state's second byte

AQueryAssistantSheet *SheetOf(HWND window) { return dynamic_cast<AQueryAssistantSheet *>(BoundDialogObject(window)); }

// A page's text of kind 0, or null (as the page gives it).
bool PageTextOrNull(ASheetPage *page, std::string *out) {
    auto *text = page ? static_cast<char *>(page->GetText(kPartQueryText)) : nullptr;
    if (!text)
        return false;
    *out = text;
    page->FreeText(text);
    return true;
}

std::unique_ptr<AQueryItem> PageItem(ASheetPage *page, int32_t kind) {
    return std::unique_ptr<AQueryItem>(page ? static_cast<AQueryItem *>(page->GetText(kind)) : nullptr);
}

void ShowControl(HWND dialog, int id, bool on) {
    HWND control = GetDlgItem(dialog, id);
    EnableWindow(control, on ? TRUE : FALSE);
    ShowWindow(control, on ? SW_SHOW : SW_HIDE);
}

const DriverInfo *DriverAt(int32_t index) {
    const AppStateBlock &app = AppState();
    return index >= 0 && index < app.driverCount && app.driverTable ? &app.driverTable[index] : nullptr;
}

class WaitCursorScope {
  public:
    WaitCursorScope() : previous_(SetCursor(LoadCursorA(HINSTANCE(), MAKEINTRESOURCEA(kQueryWaitCursor)))) {}
    ~WaitCursorScope() { SetCursor(previous_); }
    WaitCursorScope(const WaitCursorScope &) = delete;
    WaitCursorScope &operator=(const WaitCursorScope &) = delete;

  private:
    HCURSOR previous_;
};

bool SpreadsheetQueryRunning() { return GlobalFindAtomA("Cellix Query") && GlobalFindAtomA("Cellix SHORTCUTS"); }

} // namespace

QueryAssistantHooks &QueryAssistantServices() {
    static QueryAssistantHooks hooks;
    return hooks;
}

AQueryDefinitionItem::AQueryDefinitionItem(const AQueryDefinitionItem &other) : AQueryItem(other) {
    auto clone = [](const std::unique_ptr<AQueryItem> &item) {
        return std::unique_ptr<AQueryItem>(item ? item->CloneVirtual() : nullptr);
    };
    tables = clone(other.tables);
    links = clone(other.links);
    fields = clone(other.fields);
    sort = clone(other.sort);
    sql = clone(other.sql);
    for (const auto &c : other.conditions)
        conditions.push_back(clone(c));
}

// ---------------------------------------------------------------------------
// The sheet.

AQueryAssistantSheet::AQueryAssistantSheet(HWND parent, ConnectionRecord *connection, uint32_t driverType,
                                           const char *sqlText, const AQueryItem *definition, bool connectLater,
                                           int32_t driverIndex, bool forTable, uint16_t templateId)
    : AQueryAssistantSheet(parent, templateId) {
    connection_ = givenConnection_ = connection;
    driverType_ = driverType;
    hasEditedSql_ = sqlText != nullptr;
    editedSql_ = sqlText ? sqlText : "";
    if (definition)
        definition_.reset(definition->CloneVirtual());
    connectLater_ = connectLater;
    laterDriverIndex_ = driverIndex;
    driverIndex_ = driverIndex;
    forTable_ = forTable;
}

AQueryAssistantSheet::AQueryAssistantSheet(HWND parent, uint16_t templateId)
    : APageListSheet(templateId, QueryAssistantDialogProc, parent), work_(std::make_unique<AWorkJoin>()) {
    work_->owner = this;
    state_.query = work_.get();
    state_.buildQueryText = [this] { return BuildQueryText(); };
    state_.refreshTablesPage = [this] {
        if (tables_)
            tables_->RefillList();
    };
}

AQueryAssistantSheet::~AQueryAssistantSheet() {
    while (PageCount() > 0)
        RemovePage(PageCount() - 1);
    ClearQueryPages();
    if (tables_)
        tables_->DestroyWindow();
    tables_.reset();
    if (result_.query)
        XCloseTable(result_.query); // a result never handed over
    delete static_cast<AQueryItem *>(result_.queryDefinition);
    AJoin *join = work_ ? work_->join : nullptr;
    work_.reset();
    if (join)
        JoinFree(join, 1);
}

BOOL AQueryAssistantSheet::OnInitDialog() {
    APageListSheet::OnInitDialog();
    for (int id : {int(kQueryRevertSql), int(kQueryRemoveCondition)})
        ShowControl(window, id, false);
    tables_ = std::make_unique<AQueryTablesPage>(this, &state_);
    tables_->driverIndex = driverIndex_;
    tables_->connection = connection_;
    tables_->dropConditions = [this](TableID t) { DropConditionsOfTable(t); };
    tables_->takeSqlText = [this](const std::string &text, int32_t driver, ConnectionRecord *connection) {
        SetSource(driver, connection);
        TakeSqlText(text);
    };
    tables_->ensureConnection = [this] { return EnsureConnection(); };
    tables_->replaceChosen = [this] {
        ClearQueryPages();
        RestoreQueryPages();
        UpdateButtons();
    };
    tables_->newDocumentChosen = [this] {
        ClearQueryPages();
        CreateQueryPages();
        SelectPage(0);
        UpdateButtons();
    };
    tables_->sheetUpdate = [this] { UpdateButtons(); };
    AddPage(tables_.get());
    CreateQueryPages();
    SelectPage(0);
    if (!hasEditedSql_ || definition_) {
        ShowControl(window, kQueryStartAgain, false);
        if (forTable_)
            tables_->ChooseReplace();
        UpdateButtons();
        if (!hasEditedSql_ && SpreadsheetQueryRunning())
            PostMessageA(window, kQueryPreselect, 0, 0);
    } else {
        TakeSqlText(editedSql_);
    }
    return 1;
}

void AQueryAssistantSheet::SetSource(int32_t driverIndex, ConnectionRecord *connection) {
    driverIndex_ = driverIndex;
    connection_ = connection;
    if (const DriverInfo *d = DriverAt(driverIndex))
        driverType_ = d->kind;
}

void AQueryAssistantSheet::TakeSqlText(const std::string &text) {
    if (!sql_)
        return;
    AQueryItem item(kQueryText);
    item.flag = 1;
    item.text = text;
    sql_->RestoreFrom(&item);
    SelectPage(PageCount() - 1);
    ShowControl(window, kQueryStartAgain, true);
    UpdateButtons();
}

bool AQueryAssistantSheet::EnsureConnection() {
    if (!connectLater_)
        return true;
    ConnectionRecord *made = OpenConnection(nullptr, laterDriverIndex_);
    if (!made)
        return false;
    connection_ = givenConnection_ = made;
    driverIndex_ = laterDriverIndex_;
    connectLater_ = false;
    return true;
}

int32_t AQueryAssistantSheet::ResultKind() const {
    return hasEditedSql_ && !definition_ ? int32_t(kQueryResultReplaceTables) : resultKind_;
}

void AQueryAssistantSheet::CopyResult(TableOpenSpec *spec) const {
    if (spec)
        *spec = result_;
}

AConditionPage *AQueryAssistantSheet::NewConditionPage(bool first, int32_t number) {
    AConditionPage *page = first ? static_cast<AConditionPage *>(new AFirstConditionPage(this, work_.get(), number))
                                 : new ANextConditionPage(this, work_.get(), number);
    page->addConditionPage = [](AConditionPage *, void *context) {
        static_cast<AQueryAssistantSheet *>(context)->AddConditionPage();
    };
    page->addContext = this;
    return page;
}

void AQueryAssistantSheet::DeletePage(ASheetPage *page) {
    if (!page)
        return;
    const int32_t at = IndexOfPage(page);
    if (at >= 0)
        RemovePage(at);
    page->DestroyWindow();
}

void AQueryAssistantSheet::CreateQueryPages() {
    tables_->ClearTables();
    tables_->EnableReplaceChoice(definition_ != nullptr);
    links_ = std::make_unique<LinksPage>(&state_, this);
    AddPage(links_.get());
    conditions_.push_back(NewConditionPage(true, 1));
    AddPage(conditions_.back());
    AddClosingPages();
    RefreshPageLabels();
}

void AQueryAssistantSheet::AddClosingPages() {
    fields_ = std::make_unique<FieldsPage>(&state_, this);
    AddPage(fields_.get());
    sort_ = std::make_unique<SqlSortPage>(&state_, this);
    AddPage(sort_.get());
    sql_ = std::make_unique<QueryTextPage>(&state_, this);
    AddPage(sql_.get());
}

void AQueryAssistantSheet::RestoreQueryPages() {
    const auto *definition = dynamic_cast<const AQueryDefinitionItem *>(definition_.get());
    tables_->ClearTables();
    if (definition && definition->tables)
        tables_->RestoreFrom(definition->tables.get());
    links_ = std::make_unique<LinksPage>(&state_, this);
    if (tables_->JoinsApply())
        AddPage(links_.get());
    conditions_.push_back(NewConditionPage(true, 1));
    AddPage(conditions_.back());
    const size_t wanted = definition ? definition->conditions.size() : 0;
    while (conditions_.size() < wanted)
        AddConditionPage();
    AddClosingPages();
    if (definition) {
        if (definition->links)
            links_->RestoreFrom(definition->links.get());
        for (size_t i = 0; i < definition->conditions.size() && i < conditions_.size(); ++i)
            if (definition->conditions[i])
                conditions_[i]->SetFromSavedForm(definition->conditions[i].get());
        if (definition->fields)
            fields_->RestoreFrom(definition->fields.get());
        if (definition->sort)
            sort_->RestoreFrom(definition->sort.get());
        if (definition->sql)
            sql_->RestoreFrom(definition->sql.get());
    }
    AConditionPage *last = conditions_.back();
    last->successor = false;
    last->UpdateNewConditionButton();
    RefreshPageLabels();
}

void AQueryAssistantSheet::ClearQueryPages() {
    for (ASheetPage *page : std::initializer_list<ASheetPage *>{links_.get(), fields_.get(), sort_.get(), sql_.get()})
        DeletePage(page);
    for (AConditionPage *page : conditions_) {
        DeletePage(page);
        delete page;
    }
    conditions_.clear();
    links_.reset();
    fields_.reset();
    sort_.reset();
    sql_.reset();
}

AConditionPage *AQueryAssistantSheet::AddConditionPage() {
    AConditionPage *page = NewConditionPage(conditions_.empty(), int32_t(conditions_.size()) + 1);
    ASheetPage *after = conditions_.empty() ? nullptr : conditions_.back();
    conditions_.push_back(page);
    if (after && IndexOfPage(after) >= 0)
        InsertPageAfter(after, page);
    else
        InsertConditionAt(IndexOfPage(fields_.get()), page);
    RefreshPageLabels();
    UpdateButtons();
    return page;
}

void AQueryAssistantSheet::InsertConditionAt(int32_t sheetIndex, AConditionPage *page) {
    if (sheetIndex >= 0)
        InsertPage(sheetIndex, page);
    else
        AddPage(page);
}

void AQueryAssistantSheet::RemoveConditionPage(int32_t i) {
    if (i < 0 || size_t(i) >= conditions_.size())
        return;
    auto drop = [this](size_t k) {
        AConditionPage *page = conditions_[k];
        DeletePage(page);
        delete page;
        conditions_.erase(conditions_.begin() + std::ptrdiff_t(k));
    };
    if (i > 0 || conditions_.size() < 2) {
        drop(size_t(i));
    } else {
        // The second page's condition becomes the first page's.
        std::unique_ptr<AQueryItem> saved = PageItem(conditions_[1], 4);
        const int32_t at = IndexOfPage(conditions_[0]);
        drop(1);
        drop(0);
        AConditionPage *first = NewConditionPage(true, 1);
        if (saved)
            first->SetFromSavedForm(saved.get());
        conditions_.insert(conditions_.begin(), first);
        InsertConditionAt(at, first);
    }
    RefreshPageLabels();
}

void AQueryAssistantSheet::RemoveCurrentConditionPage() {
    if (conditions_.size() < 2)
        return;
    ASheetPage *current = GetPage(CurrentPageIndex());
    const auto it = std::find(conditions_.begin(), conditions_.end(), current);
    if (it == conditions_.end())
        return;
    const auto i = int32_t(it - conditions_.begin());
    RemoveConditionPage(i);
    SelectPage(IndexOfPage(conditions_[size_t(i > 0 ? i - 1 : 0)]));
    AConditionPage *last = conditions_.back();
    last->successor = false;
    last->UpdateNewConditionButton();
    UpdateButtons();
}

void AQueryAssistantSheet::DropConditionsOfTable(TableID table) {
    const int32_t firstAt = conditions_.empty() ? -1 : IndexOfPage(conditions_.front());
    for (size_t i = 0; i < conditions_.size();) {
        HWND list = GetDlgItem(conditions_[i]->window, kConditionField);
        const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
        const LRESULT data = at >= 0 ? SendMessageA(list, LB_GETITEMDATA, WPARAM(at), 0) : 0;
        if (at >= 0 && FieldTable(FieldID(data)) == table) {
            // Removing the last one leaves no page: no first-page rebuild.
            if (i == 0 && conditions_.size() >= 2) {
                RemoveConditionPage(0);
                continue;
            }
            RemoveConditionPage(int32_t(i));
            continue;
        }
        ++i;
    }
    if (conditions_.empty()) {
        AConditionPage *first = NewConditionPage(true, 1);
        conditions_.push_back(first);
        InsertConditionAt(firstAt >= 0 ? firstAt : IndexOfPage(fields_.get()), first);
        RefreshPageLabels();
    }
}

void AQueryAssistantSheet::StartAgain() {
    ShowControl(window, kQueryStartAgain, false);
    hasEditedSql_ = false;
    ClearQueryPages();
    CreateQueryPages();
    SelectPage(0);
    UpdateButtons();
}

void AQueryAssistantSheet::RevertSqlText() {
    if (sql_)
        sql_->Reset();
    UpdateButtons();
}

bool AQueryAssistantSheet::HandEdited() const { return sql_ && sql_->edited; }

std::string AQueryAssistantSheet::BuildQueryText() {
    std::string out = "SELECT " + SheetPageText(fields_.get(), kPartQueryText) + "\r\n";
    out += "FROM " + SheetPageText(tables_.get(), kPartQueryText) + "\r\n";
    std::string w;
    const bool hasJoin = tables_ && tables_->JoinsApply() && PageTextOrNull(links_.get(), &w);
    std::string c;
    for (AConditionPage *page : conditions_)
        c += SheetPageText(page, kPartQueryText);
    if (hasJoin || !c.empty()) {
        out += "WHERE ";
        if (hasJoin)
            out += "(" + w + ")\r\n";
        if (hasJoin && !c.empty())
            out += "AND ";
        if (!c.empty())
            out += (conditions_.size() > 1 ? "(" + c + ")" : c) + "\r\n";
    }
    std::string o;
    if (PageTextOrNull(sort_.get(), &o))
        out += "ORDER BY " + o + "\r\n";
    return out;
}

void AQueryAssistantSheet::UpdateButtons() {
    if (updating_ || !tables_)
        return;
    updating_ = true;
    const bool joins = tables_->JoinsApply();
    const bool handEdited = HandEdited();
    const bool tablesComplete = tables_->IsComplete();
    const bool ok = handEdited || (tablesComplete && (!joins || (links_ && links_->IsComplete())) && fields_ &&
                                   fields_->IsComplete());
    EnableWindow(GetDlgItem(window, IDOK), ok ? TRUE : FALSE);
    if (links_) {
        const bool present = GetPage(1) == links_.get();
        if (joins && !present)
            InsertPage(1, links_.get());
        else if (!joins && present)
            RemovePage(1);
    }
    ASheetPage *current = GetPage(CurrentPageIndex());
    const bool onCondition = std::find(conditions_.begin(), conditions_.end(), current) != conditions_.end();
    ShowControl(window, kQueryRemoveCondition, conditions_.size() >= 2 && onCondition);
    const bool startAgainOn = IsWindowEnabled(GetDlgItem(window, kQueryStartAgain)) != 0;
    ShowControl(window, kQueryRevertSql, current && current == sql_.get() && handEdited && !startAgainOn);
    for (int32_t i = 0; i < PageCount(); ++i) {
        ASheetPage *page = GetPage(i);
        bool on;
        if (handEdited)
            on = page == tables_.get() ? !startAgainOn : page == sql_.get();
        else
            on = page == tables_.get() || tablesComplete;
        if (on)
            EnablePage(i);
        else
            DisablePage(i);
    }
    APageListSheet::UpdateButtons();
    updating_ = false;
}

void AQueryAssistantSheet::RefreshPageLabels() {
    for (size_t i = 0; i < conditions_.size(); ++i)
        conditions_[i]->pageNumber = int32_t(i) + 1;
    APageListSheet::RefreshPageLabels();
}

void AQueryAssistantSheet::OpenQuery() {
    if (!work_->tables.empty())
        SetSource(tables_->driverIndex, tables_->connection);
    std::string text = SheetPageText(sql_.get(), kPartQueryText);
    for (char &c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    if (const DriverInfo *d = DriverAt(driverIndex_); d && d->kind == kStoredQueryDriverType) {
        const int32_t other = FindDriverByType(kPassThroughType);
        if (other < 0)
            return;
        ConnectionRecord *made = OpenConnection(nullptr, other);
        if (!made)
            return;
        driverIndex_ = other;
        driverType_ = kPassThroughType;
        connection_ = givenConnection_ = made;
    }
    TableHandle *handle = nullptr;
    OpenOptions options{};
    int32_t rc;
    {
        WaitCursorScope wait;
        rc = SQLOpen(connection_, driverIndex_, text.c_str(), &handle, &options);
    }
    if (rc != 0) {
        DbErrorRecord record;
        record.code = rc == kSqlOpenSyntax ? kMsgQuerySyntax : rc == kSqlOpenNotAvailable ? kMsgQueryNotAvailable : rc;
        record.join = work_->join;
        record.driverIndex = driverIndex_;
        ReportDbError(&record);
        return;
    }
    if (connection_)
        UseConnection(connection_);
    sqlString_ = text;
    for (const auto &entry : work_->tables) {
        uint32_t words[2] = {};
        if (entry->attached) {
            std::memcpy(words, entry->attached, sizeof words);
            if (words[1] != 0)
                options.word[0] |= 1;
        }
    }
    if (result_.query)
        XCloseTable(result_.query);
    delete static_cast<AQueryItem *>(result_.queryDefinition);
    result_ = TableOpenSpec{};
    result_.driverIndex = driverIndex_;
    std::string name = work_->tables.empty() ? std::string() : std::string(work_->tables.front()->table->name);
    if (name.empty()) {
        char parsed[kNameRoom] = {};
        if (SQLParseFileName(connection_, driverIndex_, text.c_str(), 0, parsed, sizeof parsed) == 0)
            name = parsed;
    }
    if (name.empty())
        name = "sqlasst";
    std::strncpy(result_.name, name.c_str(), sizeof result_.name - 1);
    result_.query = handle;
    result_.connection = connection_;
    result_.openOptions = options;
    result_.sqlText = sqlString_.data();
    auto definition = std::make_unique<AQueryDefinitionItem>();
    definition->tables = PageItem(tables_.get(), kPartStoredItem);
    definition->links = PageItem(links_.get(), kPartStoredItem);
    for (AConditionPage *page : conditions_)
        if (auto item = PageItem(page, 4))
            definition->conditions.push_back(std::move(item));
    definition->fields = PageItem(fields_.get(), kPartStoredItem);
    definition->sort = PageItem(sort_.get(), kPartStoredItem);
    definition->sql = PageItem(sql_.get(), kPartStoredItem);
    result_.queryDefinition = definition.release();
    resultKind_ = tables_->ResultKind();
    EndDialog(0);
}

TableOpenSpec AQueryAssistantSheet::TakeResult() {
    TableOpenSpec out = result_;
    result_.query = nullptr;
    result_.queryDefinition = nullptr;
    return out;
}

INT_PTR CALLBACK QueryAssistantDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    AQueryAssistantSheet *sheet = message == WM_INITDIALOG ? nullptr : SheetOf(window);
    if (sheet && message == kQueryPreselect) {
        sheet->SelectPage(sheet->IndexOfPage(sheet->fieldsPage()));
        HWND available = GetDlgItem(sheet->fieldsPage()->window, kPageChooserAvailable);
        const LRESULT n = SendMessageA(available, LB_GETCOUNT, 0, 0);
        if (n > 0) {
            SendMessageA(available, LB_SELITEMRANGE, TRUE, MAKELPARAM(0, n - 1));
            SendMessageA(sheet->fieldsPage()->window, WM_COMMAND, MAKEWPARAM(kPageChooserAdd, BN_CLICKED), 0);
        }
        SetFocus(GetDlgItem(window, IDOK));
        return 1;
    }
    if (sheet && message == WM_COMMAND) {
        switch (LOWORD(wParam)) {
        case IDOK:
            sheet->OpenQuery();
            return 1;
        case kQueryRevertSql:
            sheet->RevertSqlText();
            return 1;
        case kQueryRemoveCondition:
            sheet->RemoveCurrentConditionPage();
            return 1;
        case kQueryStartAgain:
            sheet->StartAgain();
            return 1;
        default:
            break;
        }
    }
    return PageListSheetProc(window, message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// Command 2010.

int32_t OpenQueryAssistant(HWND parent, ATableDescriptor *table, TableOpenSpec *spec, bool connectLater) {
    TableOpenSpec local{};
    TableOpenSpec *out = spec ? spec : &local;
    const bool given = table != nullptr;
    AJoin *join = static_cast<AJoin *>(AppState().currentJoin);
    if (!table && join) {
        for (TableID t = 1; t <= JoinGetTableCount(join); ++t) {
            ATableDescriptor *d = JoinGetTable(join, t);
            if (!d || d->pseudo)
                continue;
            table = d;
            if (d->sqlText)
                break;
        }
    }
    std::unique_ptr<AQueryAssistantSheet> sheet;
    if (table) {
        const DriverInfo *d = DriverAt(table->driverIndex);
        sheet = std::make_unique<AQueryAssistantSheet>(parent, static_cast<ConnectionRecord *>(table->connection),
                                                       d ? d->kind : 0u, table->sqlText,
                                                       static_cast<const AQueryItem *>(table->queryItem), connectLater,
                                                       table->driverIndex, given, kQueryAssistantTemplate);
    } else {
        sheet = std::make_unique<AQueryAssistantSheet>(
            parent, SpreadsheetQueryRunning() ? kQueryAssistantSpreadsheetTemplate : kQueryAssistantTemplate);
    }
    const auto code = int32_t(sheet->DoModal());
    if (code != 0)
        return code;
    int32_t result = 0;
    *out = sheet->TakeResult();
    const size_t length = sheet->OpenedText().size() + 1;
    auto *copy = static_cast<char *>(std::malloc(length));
    if (!copy) {
        if (out->query)
            XCloseTable(out->query);
        delete static_cast<AQueryItem *>(out->queryDefinition);
        *out = TableOpenSpec{};
        return -1;
    }
    std::memcpy(copy, sheet->OpenedText().c_str(), length);
    out->sqlText = copy;
    if (!given) {
        const QueryAssistantHooks &hooks = QueryAssistantServices();
        const int32_t kind = sheet->ResultKind();
        if (kind == kQueryResultNewDocument) {
            result = hooks.openAsDocument && hooks.openAsDocument(out) ? 0 : 1;
        } else if (kind == kQueryResultReplaceTables && join && table) {
            if (CommitCurrentRecord(1, 2) == 0) {
                result = -1;
            } else {
                result = ReplaceJoinTables(join, table->id, kReplaceDescribed, out, nullptr);
                if (result == 0) {
                    out->query = nullptr;
                    if (FindSortState *state = CurrentFindState())
                        state->flags |= kResultFoundSetReplaced;
                }
                RefreshViewDisplay();
            }
            if (ViewServices().requestCommandStateUpdate)
                ViewServices().requestCommandStateUpdate();
            join->changed = 1;
        }
    }
    if (!spec) {
        if (local.query)
            XCloseTable(local.query);
        delete static_cast<AQueryItem *>(local.queryDefinition);
        std::free(local.sqlText);
    }
    return result;
}
