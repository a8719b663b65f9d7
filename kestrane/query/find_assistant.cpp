// The find assistant sheet (see find_assistant.h).
#include "kestrane/query/find_assistant.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>

#include "kestrane/chrome/field_choice.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/find/find_mode.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/viewpages.h"
#include "kestrane/query/condition_page.h"
#include "kestrane/query/find_conditions_page.h"
#include "kestrane/query/find_count_page.h"
#include "kestrane/query/find_formula_page.h"
#include "kestrane/query/find_kind_page.h"
#include "kestrane/query/find_pages.h"
#include "kestrane/query/find_sort_page.h"
#include "kestrane/query/find_store.h"
#include "kestrane/query/query_text_pages.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "kstrexpr/kstrexpr.h"
#include "zvsqry01/find.h"
#include "zvsqry01/sql.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace {

constexpr UINT kAssistantStopStyle = 16;
constexpr LRESULT kNoMouseInput = -2; // the hit-test error code
constexpr uint16_t kWaitCursor = 32514;

AJoin *AssistantJoin() { return static_cast<AJoin *>(AppState().currentJoin); }

AFindAssistantSheet *AssistantOf(HWND window) { return dynamic_cast<AFindAssistantSheet *>(BoundDialogObject(window)); }

// The table a find page's combo 506 holds (table 1 when it holds none).
TableID PageTable(const ASheetPage *page) {
    if (!page || !page->window)
        return 1;
    HWND combo = GetDlgItem(page->window, kDuplicatesTable);
    const LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    const LRESULT data = at >= 0 ? SendMessageA(combo, CB_GETITEMDATA, WPARAM(at), 0) : 0;
    return data > 0 ? TableID(data) : TableID(1);
}

// A page's saved form (a new item, null when the page gives none).
AQueryItem *PageItem(ASheetPage *page) {
    return page ? static_cast<AQueryItem *>(page->GetText(kPartStoredItem)) : nullptr;
}

void SetDescriptionItem(StoredFind *find, AQueryItem *item) {
    if (find->queryItem && find->queryItem != item)
        DeleteQueryItem(find->queryItem);
    find->queryItem = item;
}

// The key of fields in order, ascending; null when one cannot be a key part.
KeyExpression *KeyOfFields(AJoin *join, const std::vector<FieldID> &fields) {
    if (fields.empty())
        return nullptr;
    KeyExpression *key = nullptr;
    if (exprCreateS(&key) != 0)
        return nullptr;
    for (FieldID field : fields) {
        CompiledExpressionRecord *rec = JoinCompileFieldExpression(join, field, 0);
        const bool added =
            rec && exprAddS(rec->code, int32_t(rec->codeLength), rec->resultType, rec->resultSize, 1, &key) == 0;
        if (rec)
            FreeCompiledExpression(rec);
        if (!added) {
            exprDelS(key);
            return nullptr;
        }
    }
    return key;
}

bool FillFromFieldKey(AJoin *join, StoredFind *find, const std::vector<FieldID> &fields, uint16_t kind) {
    if (!join || !find)
        return false;
    KeyExpression *key = KeyOfFields(join, fields);
    if (!key)
        return false;
    if (find->duplicatesKey)
        exprDelS(find->duplicatesKey);
    find->duplicatesKey = key;
    find->duplicatesKind = kind;
    find->mainTable = GetFieldTableId(join, fields[0]);
    find->kindWord = kAssistantFindOrigin;
    return true;
}

std::vector<FieldID> ChosenFields(const AFindChosenFieldsPage *page) {
    std::vector<FieldID> fields;
    for (int32_t i = 0; page && i < page->GetChosenFieldCount(); ++i)
        fields.push_back(page->GetChosenFieldId(i));
    return fields;
}

// The condition pages' find conditions as the rows of a request grid: a
// page that starts a new group starts a new request.
class RequestGridSink : public FindConditionSink {
  public:
    explicit RequestGridSink(FindRequestGrid *grid) : grid_(grid) {}
    void NewRequest() override {
        if (written_)
            grid_->rows.emplace_back(grid_->columnCount);
        written_ = false;
    }
    void SetCondition(FieldID field, const std::string &text) override {
        if (SetRequestCell(grid_, field, uint16_t(grid_->rows.size() - 1), text.c_str()))
            written_ = true;
        if (!table)
            table = FieldTable(field);
    }
    TableID table = 0;

  private:
    FindRequestGrid *grid_;
    bool written_ = false;
};

// A join's table name in SQL text: quoted, as the statement's parser takes
// names with dots only in quotes.
std::string QuotedTableName(const char *name) { return std::string("\"") + (name ? name : "") + "\""; }

// The SQL page's text as a statement over table: the pages make a WHERE
// condition and an ORDER BY clause whose field names carry their table's
// name bare; the names get their quotes and the statement its SELECT. A
// text the user wrote as a whole statement stays as it is.
std::string FindStatementText(AJoin *join, TableID table, const std::string &text) {
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos)
        return {};
    auto startsWith = [&text, start](const char *word) {
        const size_t n = std::strlen(word);
        if (text.size() - start < n)
            return false;
        for (size_t i = 0; i < n; ++i)
            if (std::toupper(static_cast<unsigned char>(text[start + i])) != word[i])
                return false;
        return true;
    };
    if (startsWith("SELECT "))
        return text;
    std::string body = text.substr(start), out;
    bool literal = false;
    for (size_t i = 0; i < body.size();) {
        if (body[i] == '\'')
            literal = !literal;
        bool quoted = false;
        if (!literal && (i == 0 || !(std::isalnum(static_cast<unsigned char>(body[i - 1])) || body[i - 1] == '"' ||
                                     body[i - 1] == '_' || body[i - 1] == '.'))) {
            for (TableID t = 1; t <= JoinGetTableCount(join) && !quoted; ++t) {
                const char *name = JoinGetTableName(join, t);
                const size_t n = name ? std::strlen(name) : 0;
                if (n && body.compare(i, n, name) == 0 && i + n < body.size() && body[i + n] == '.') {
                    out += QuotedTableName(name);
                    i += n;
                    quoted = true;
                }
            }
        }
        if (!quoted)
            out += body[i++];
    }
    std::string statement = "SELECT * FROM " + QuotedTableName(JoinGetTableName(join, table));
    if (!startsWith("ORDER BY "))
        statement += " WHERE";
    return statement + " " + out;
}

// A condition page of the sheet: New condition adds the next page, the
// field list leaves out the fields its group already uses.
void WireConditionPage(AConditionPage *page, AFindAssistantSheet *sheet) {
    page->addConditionPage = [](AConditionPage *, void *context) {
        static_cast<AFindAssistantSheet *>(context)->AddConditionPage();
    };
    page->pruneFields = [](const AConditionPage *p, HWND list, void *context) {
        static_cast<AFindAssistantSheet *>(context)->PruneUsedFields(p, list);
    };
    page->addContext = sheet;
}

} // namespace

bool FillFindFromKey(AJoin *join, StoredFind *find, const std::vector<FieldID> &fields, bool allButFirst) {
    return FillFromFieldKey(join, find, fields, allButFirst ? kDuplicatesAllButFirst : kDuplicatesAll);
}

bool FillFindFromDistinctKey(AJoin *join, StoredFind *find, const std::vector<FieldID> &fields) {
    return FillFromFieldKey(join, find, fields, kDuplicatesFirstOnly);
}

// ---------------------------------------------------------------------------
// The sheet.

AFindAssistantSheet::AFindAssistantSheet(HWND parent, bool performAtOnce, const char *findName, bool editFind,
                                         bool newOnly, uint16_t findNumber)
    : APageListSheet(kFindAssistantTemplate, FindAssistantDialogProc, parent), performAtOnce_(performAtOnce),
      findName_(findName ? findName : ""), editFind_(editFind), newOnly_(newOnly), findNumber_(findNumber) {}

AFindAssistantSheet::~AFindAssistantSheet() {
    while (PageCount() > 0)
        RemovePage(PageCount() - 1);
    DeleteConditionPages();
}

void AFindAssistantSheet::DeleteConditionPages() {
    for (AConditionPage *page : conditions_) {
        page->DestroyWindow();
        delete page;
    }
    conditions_.clear();
}

template <class Page> Page *AFindAssistantSheet::Ensure(std::unique_ptr<Page> &page) {
    if (!page)
        page = std::make_unique<Page>(this);
    return page->window ? page.get() : nullptr;
}

BOOL AFindAssistantSheet::OnInitDialog() {
    APageListSheet::OnInitDialog();
    for (int id : {int(kFindRebuildSql), int(kFindRemoveCondition)}) {
        EnableWindow(GetDlgItem(window, id), FALSE);
        ShowWindow(GetDlgItem(window, id), SW_HIDE);
    }
    kindPage_ = std::make_unique<FindKindPage>(this, editFind_, newOnly_, findNumber_);
    kindPage_->setFindKind = [this](int32_t kind) { SetFindKind(kind); };
    kindPage_->loadNamed = [this](const std::string &name) { OpenStoredFindInAssistant(name); };
    kindPage_->resetSheet = [this] { ResetFindAssistant(); };
    AddPage(kindPage_.get());
    SelectPage(0);
    if (!findName_.empty())
        OpenStoredFindInAssistant(findName_);
    if (findNumber_ && JoinStoredFind(AssistantJoin(), findNumber_)) {
        OpenStoredFind(findNumber_);
        kindPage_->LockNamedFindChoice();
    }
    UpdateButtons();
    return 1;
}

void AFindAssistantSheet::AddConditionPages() {
    if (conditions_.empty()) {
        auto *first = new AFirstConditionPage(this, nullptr, 1);
        WireConditionPage(first, this);
        conditions_.push_back(first);
    }
    for (AConditionPage *page : conditions_)
        AddPage(page);
}

void AFindAssistantSheet::SetFindKind(int32_t kind) {
    kind_ = kind;
    while (PageCount() > 1)
        RemovePage(PageCount() - 1);
    auto add = [this](ASheetPage *page) {
        if (page)
            AddPage(page);
    };
    switch (kind) {
    case kFindKindConditions:
    case kFindKindSql:
        AddConditionPages();
        break;
    case kFindKindDuplicates:
        add(Ensure(duplicatesPage_));
        break;
    case kFindKindOneOfEach:
        add(Ensure(fieldsPage_));
        break;
    case kFindKindTopLowest:
        add(Ensure(countPage_));
        break;
    case kFindKindList:
        add(Ensure(listPage_));
        break;
    case kFindKindFormula:
        add(Ensure(formulaPage_));
        break;
    default:
        break;
    }
    if (kind != kFindKindAll) {
        add(Ensure(sortPage_));
        if (kind == kFindKindSql)
            if (FindSqlPage *sql = Ensure(sqlPage_)) {
                sql->conditionSource = LastConditionPage();
                sql->sortSource = sortPage_.get();
                add(sql);
            }
        if (FindSummaryPage *name = Ensure(namePage_)) {
            name->describeFind = [this] { return BuildFindConditionText(kPartDescription); };
            add(name);
        }
    }
    RefreshPageLabels();
    UpdateButtons();
}

void AFindAssistantSheet::ResetFindAssistant() {
    while (PageCount() > 1)
        RemovePage(PageCount() - 1);
    DeleteConditionPages();
    sortPage_.reset();
    namePage_.reset();
    duplicatesPage_.reset();
    fieldsPage_.reset();
    countPage_.reset();
    listPage_.reset();
    formulaPage_.reset();
    openedName_.clear();
    SetFindKind(kFindKindConditions);
}

void AFindAssistantSheet::OpenStoredFindInAssistant(const std::string &requested) {
    const std::string name = requested == LoadTextString(kCurrentFindNameString) ? std::string() : requested;
    OpenStoredFind(name.empty() ? 0 : FindLookupByName(AssistantJoin(), name.c_str()));
}

void AFindAssistantSheet::OpenStoredFind(uint16_t n) {
    StoredFind *f = JoinStoredFind(AssistantJoin(), n);
    if (!f)
        return;
    if (!f->queryItem) {
        // Duplicates and one-of-each finds describe themselves by their key.
        std::vector<FieldID> fields;
        for (uint32_t part = 0; f->duplicatesKey; ++part) {
            const FieldID field = KeyPartField(f->duplicatesKey, part);
            if (field == kFieldNone)
                break;
            fields.push_back(field);
        }
        if (fields.empty() || f->duplicatesKind == kDuplicatesNone)
            return;
        const bool oneOfEach = f->duplicatesKind == kDuplicatesFirstOnly;
        AQueryItem *item = NewQueryItem(oneOfEach ? kQueryFindFields : kQueryFindDuplicates);
        if (!item)
            return;
        item->fields = fields;
        item->flag = f->duplicatesKind == kDuplicatesAllButFirst ? 1 : 0;
        f->queryItem = item;
    }
    const AQueryItem *item = f->queryItem;
    int32_t kind = -1;
    switch (item->Tag()) {
    case kQueryConditionTexts:
        kind = kFindKindConditions;
        break;
    case kQueryFindDuplicates:
        kind = kFindKindDuplicates;
        break;
    case kQueryFindFields:
        kind = kFindKindOneOfEach;
        break;
    case kQueryFindCount:
        kind = kFindKindTopLowest;
        break;
    case kQueryFindFormula:
        kind = kFindKindFormula;
        break;
    case kQueryFindConditions:
        kind = kFindKindList;
        break;
    case kQueryFindSql:
        kind = kFindKindSql;
        break;
    default:
        return;
    }
    const std::string name = f->name;
    ResetFindAssistant();
    kindPage_->SelectStoredFindOnKindPage(name.c_str());
    SetFindKind(kind);
    openedName_ = name;
    if (kind == kFindKindConditions || kind == kFindKindSql) {
        const auto *list = dynamic_cast<const AConditionListItem *>(item);
        if (list) {
            while (conditions_.size() < list->conditions.size())
                AddConditionPage();
            for (size_t i = 0; i < list->conditions.size(); ++i)
                conditions_[i]->SetFromSavedForm(list->conditions[i].get());
        }
        AConditionPage *last = LastConditionPage();
        last->successor = false;
        last->UpdateNewConditionButton();
        if (kind == kFindKindSql && !item->text.empty() && sqlPage_)
            sqlPage_->RestoreFrom(item);
    } else {
        ASheetPage *page = nullptr;
        switch (kind) {
        case kFindKindDuplicates:
            page = duplicatesPage_.get();
            break;
        case kFindKindOneOfEach:
            page = fieldsPage_.get();
            break;
        case kFindKindTopLowest:
            page = countPage_.get();
            break;
        case kFindKindList:
            page = listPage_.get();
            break;
        default:
            page = formulaPage_.get();
            break;
        }
        if (page)
            page->SetFromSavedForm(item);
    }
    if (sortPage_ && f->sortKey)
        sortPage_->LoadSort(f->sortKey);
    if (namePage_)
        namePage_->SetFindName(name);
    UpdateButtons();
}

AConditionPage *AFindAssistantSheet::AddConditionPage() {
    auto *page = new ANextConditionPage(this, nullptr, int32_t(conditions_.size()) + 1);
    WireConditionPage(page, this);
    ASheetPage *after = conditions_.empty() ? static_cast<ASheetPage *>(kindPage_.get()) : conditions_.back();
    conditions_.push_back(page);
    if (IndexOfPage(after) >= 0)
        InsertPageAfter(after, page);
    if (sqlPage_)
        sqlPage_->conditionSource = page;
    RefreshPageLabels();
    UpdateButtons();
    return page;
}

void AFindAssistantSheet::RemoveConditionPage(int32_t i) {
    if (i < 0 || size_t(i) >= conditions_.size())
        return;
    auto drop = [this](size_t k) {
        AConditionPage *page = conditions_[k];
        const int32_t at = IndexOfPage(page);
        if (at >= 0)
            RemovePage(at);
        page->DestroyWindow();
        delete page;
        conditions_.erase(conditions_.begin() + std::ptrdiff_t(k));
    };
    if (i > 0 || conditions_.size() < 2) {
        drop(size_t(i));
    } else {
        // The second page's condition becomes the first page's.
        std::unique_ptr<AQueryItem> saved(static_cast<AQueryItem *>(conditions_[1]->GetText(4)));
        const int32_t at = IndexOfPage(conditions_[0]);
        drop(1);
        drop(0);
        auto *first = new AFirstConditionPage(this, nullptr, 1);
        WireConditionPage(first, this);
        if (saved)
            first->SetFromSavedForm(saved.get());
        conditions_.insert(conditions_.begin(), first);
        if (at >= 0)
            InsertPage(at, first);
    }
    if (sqlPage_)
        sqlPage_->conditionSource = LastConditionPage();
    RefreshPageLabels();
}

void AFindAssistantSheet::RemoveCurrentConditionPage() {
    if (conditions_.size() < 2)
        return;
    ASheetPage *current = GetPage(CurrentPageIndex());
    const auto it = std::find(conditions_.begin(), conditions_.end(), current);
    if (it == conditions_.end())
        return;
    const auto i = int32_t(it - conditions_.begin());
    RemoveConditionPage(i);
    SelectPage(IndexOfPage(conditions_[size_t(i > 0 ? i - 1 : 0)]));
    AConditionPage *last = LastConditionPage();
    last->successor = false;
    last->UpdateNewConditionButton();
    UpdateButtons();
}

void AFindAssistantSheet::RebuildSqlText() {
    if (!sqlPage_)
        return;
    sqlPage_->conditionSource = LastConditionPage();
    sqlPage_->sortSource = sortPage_.get();
    sqlPage_->Reset();
    UpdateButtons();
}

AConditionPage *AFindAssistantSheet::LastConditionPage() const {
    return conditions_.empty() ? nullptr : conditions_.back();
}

void AFindAssistantSheet::PruneUsedFields(const AConditionPage *page, HWND list) const {
    std::set<LPARAM> used;
    bool passed = false;
    for (const AConditionPage *p : conditions_) {
        const bool startsGroup = !p->window || IsDlgButtonChecked(p->window, kConditionAnd) != BST_CHECKED;
        if (startsGroup) {
            if (passed)
                break;
            used.clear();
        }
        if (p == page) {
            passed = true;
            continue;
        }
        if (!const_cast<AConditionPage *>(p)->IsComplete())
            continue;
        HWND fields = GetDlgItem(p->window, kConditionField);
        const LRESULT at = SendMessageA(fields, LB_GETCURSEL, 0, 0);
        if (at < 0)
            continue;
        const LRESULT data = SendMessageA(fields, LB_GETITEMDATA, WPARAM(at), 0);
        if (FindItemByData(list, data) >= 0)
            used.insert(data);
    }
    for (auto k = int32_t(SendMessageA(list, LB_GETCOUNT, 0, 0)) - 1; k >= 0; --k)
        if (used.count(SendMessageA(list, LB_GETITEMDATA, WPARAM(k), 0)))
            SendMessageA(list, LB_DELETESTRING, WPARAM(k), 0);
}

bool AFindAssistantSheet::SqlTextOwn() const { return kind_ == kFindKindSql && sqlPage_ && sqlPage_->edited; }

void AFindAssistantSheet::UpdateButtons() {
    APageListSheet::UpdateButtons();
    auto complete = [](ASheetPage *page) { return page && page->IsComplete(); };
    auto allConditions = [this] {
        return std::all_of(conditions_.begin(), conditions_.end(), [](AConditionPage *p) { return p->IsComplete(); });
    };
    bool ok = false;
    switch (kind_) {
    case kFindKindConditions:
        ok = !conditions_.empty() && allConditions();
        break;
    case kFindKindDuplicates:
        ok = complete(duplicatesPage_.get());
        break;
    case kFindKindOneOfEach:
        ok = complete(fieldsPage_.get());
        break;
    case kFindKindTopLowest:
        ok = complete(countPage_.get());
        break;
    case kFindKindList:
        ok = complete(listPage_.get());
        break;
    case kFindKindFormula:
        ok = complete(formulaPage_.get());
        break;
    case kFindKindSql:
        ok = SqlTextOwn() ? complete(sqlPage_.get()) : allConditions();
        break;
    case kFindKindAll:
        ok = true;
        break;
    default:
        break;
    }
    EnableWindow(GetDlgItem(window, IDOK), ok ? TRUE : FALSE);
    ASheetPage *current = GetPage(CurrentPageIndex());
    const bool onCondition = std::find(conditions_.begin(), conditions_.end(), current) != conditions_.end();
    const bool remove =
        (kind_ == kFindKindConditions || kind_ == kFindKindSql) && conditions_.size() >= 2 && onCondition;
    EnableWindow(GetDlgItem(window, kFindRemoveCondition), remove ? TRUE : FALSE);
    ShowWindow(GetDlgItem(window, kFindRemoveCondition), remove ? SW_SHOW : SW_HIDE);
    const bool own = SqlTextOwn();
    for (AConditionPage *p : conditions_)
        if (const int32_t at = IndexOfPage(p); at >= 0)
            own ? DisablePage(at) : EnablePage(at);
    if (sortPage_)
        if (const int32_t at = IndexOfPage(sortPage_.get()); at >= 0)
            own ? DisablePage(at) : EnablePage(at);
    EnableWindow(GetDlgItem(window, kFindRebuildSql), own ? TRUE : FALSE);
    ShowWindow(GetDlgItem(window, kFindRebuildSql), own ? SW_SHOW : SW_HIDE);
}

void AFindAssistantSheet::RefreshPageLabels() {
    for (size_t i = 0; i < conditions_.size(); ++i)
        conditions_[i]->pageNumber = int32_t(i) + 1;
    APageListSheet::RefreshPageLabels();
}

std::string AFindAssistantSheet::BuildFindConditionText(int32_t textKind) {
    std::string out;
    auto append = [&out, textKind](const std::string &text) {
        if (text.empty())
            return;
        if (!out.empty())
            out += textKind == kPartDescription ? " " : "";
        out += text;
    };
    switch (kind_) {
    case kFindKindConditions:
        if (textKind == kPartDescription && namePage_ && namePage_->IsDescriptionKept()) {
            append(GetWindowTextString(GetDlgItem(namePage_->window, kSummaryDescription)));
        } else {
            for (AConditionPage *page : conditions_)
                append(SheetPageText(page, textKind));
        }
        if (textKind != kPartQueryText && textKind != kConditionFind)
            append(SheetPageText(sortPage_.get(), textKind));
        break;
    case kFindKindDuplicates:
    case kFindKindOneOfEach:
    case kFindKindTopLowest:
    case kFindKindList:
    case kFindKindFormula: {
        ASheetPage *page = kind_ == kFindKindDuplicates  ? static_cast<ASheetPage *>(duplicatesPage_.get())
                           : kind_ == kFindKindOneOfEach ? static_cast<ASheetPage *>(fieldsPage_.get())
                           : kind_ == kFindKindTopLowest ? static_cast<ASheetPage *>(countPage_.get())
                           : kind_ == kFindKindList      ? static_cast<ASheetPage *>(listPage_.get())
                                                         : static_cast<ASheetPage *>(formulaPage_.get());
        append(SheetPageText(page, textKind));
        append(SheetPageText(sortPage_.get(), kPartDescription));
        break;
    }
    case kFindKindSql:
        append(SheetPageText(sqlPage_.get(), textKind));
        break;
    default:
        break;
    }
    return out;
}

void AFindAssistantSheet::TakeSortFromPage(StoredFind *find) const {
    if (find->sortKey) {
        exprDelS(find->sortKey);
        find->sortKey = nullptr;
    }
    if (!sortPage_ || !sortPage_->window || sortPage_->ChosenSortFieldCount() == 0)
        return;
    std::vector<FieldID> fields;
    std::vector<int32_t> directions;
    FieldID field = kFieldNone;
    bool descending = false;
    for (int i = 0; FieldChooserChosenField(sortPage_->window, i, &field, &descending); ++i) {
        fields.push_back(field);
        directions.push_back(descending ? 0 : 1);
    }
    find->sortKey = CollectChosenFields(fields.data(), int32_t(fields.size()), directions.data(), nullptr, nullptr);
}

bool AFindAssistantSheet::FillFindFromConditions(AJoin *join, StoredFind *find) {
    FindRequestGrid *grid = NewRequestGrid(join, 1);
    if (!grid)
        return false;
    RequestGridSink sink(grid);
    for (AConditionPage *page : conditions_) {
        page->findSink = &sink;
        page->GetText(kConditionFind);
        page->findSink = nullptr;
    }
    find->requestGrid = grid;
    const bool compiled = FindCompileRequests(join, find, 0);
    FreeRequestGrid(find->requestGrid);
    find->requestGrid = nullptr;
    if (!compiled) {
        ShowMessageById(kFindNotMadeMessage, kAssistantStopStyle);
        return false;
    }
    find->mainTable = sink.table ? sink.table : TableID(1);
    find->kindWord = kAssistantFindOrigin;
    auto *item = new AConditionListItem;
    for (AConditionPage *page : conditions_) {
        item->conditions.emplace_back(static_cast<AQueryItem *>(page->GetText(kPartStoredItem)));
        item->texts.push_back(SheetPageText(page, kPartDescription));
    }
    SetDescriptionItem(find, item);
    return true;
}

bool AFindAssistantSheet::FillFindFromSql(AJoin *join, StoredFind *find) {
    std::string text = SheetPageText(sqlPage_.get(), kPartQueryText);
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    uint8_t *block = nullptr;
    const TableID table = PageTable(LastConditionPage());
    text = FindStatementText(join, table, text);
    if (text.empty() || SQLToFnd(join, text.c_str(), uint16_t(table), &block) != 0 || !block) {
        if (block)
            FndFree(block);
        ShowMessageById(kFindNotMadeMessage, kAssistantStopStyle);
        return false;
    }
    if (find->compiledFind)
        FndFree(find->compiledFind);
    find->compiledFind = block;
    find->mainTable = table;
    find->kindWord = kAssistantFindOrigin;
    AQueryItem *item = PageItem(sqlPage_.get());
    if (item) {
        // The conditions the SQL text was made from go with it.
        item->texts.clear();
        for (AConditionPage *page : conditions_)
            item->texts.push_back(SheetPageText(page, kPartDescription));
    }
    SetDescriptionItem(find, item);
    return true;
}

void AFindAssistantSheet::FinishFindAssistant() {
    FindStoreRequest request;
    request.performAtOnce = performAtOnce_;
    request.allRecords = kind_ == kFindKindAll;
    request.keepConditions = kind_ == kFindKindDuplicates || kind_ == kFindKindOneOfEach || kind_ == kFindKindTopLowest;
    request.openedName = openedName_;
    request.name = namePage_ && kind_ != kFindKindAll ? namePage_->GetFindName() : std::string();
    request.build = [this](AJoin *join, StoredFind *find) {
        bool ok = false;
        switch (kind_) {
        case kFindKindConditions:
            ok = FillFindFromConditions(join, find);
            break;
        case kFindKindDuplicates:
            ok = duplicatesPage_ && FillFindFromKey(join, find, ChosenFields(duplicatesPage_.get()),
                                                    duplicatesPage_->GetDuplicatesOption() != 0);
            if (ok)
                SetDescriptionItem(find, PageItem(duplicatesPage_.get()));
            break;
        case kFindKindOneOfEach:
            ok = fieldsPage_ && FillFindFromDistinctKey(join, find, ChosenFields(fieldsPage_.get()));
            if (ok)
                SetDescriptionItem(find, PageItem(fieldsPage_.get()));
            break;
        case kFindKindTopLowest: {
            if (!countPage_)
                break;
            const int32_t choice = countPage_->GetCountChoice();
            ok = FillFindFromTopLowest(join, find, choice, countPage_->GetCountField(),
                                       IsPercentChoice(choice) ? countPage_->GetPercentValue()
                                                               : countPage_->GetCountValue());
            if (ok)
                SetDescriptionItem(find, PageItem(countPage_.get()));
            break;
        }
        case kFindKindList:
            ok = listPage_ && FillFindFromFormula(join, find, listPage_->ConditionText(), PageTable(listPage_.get()));
            if (ok)
                SetDescriptionItem(find, PageItem(listPage_.get()));
            break;
        case kFindKindFormula:
            ok = formulaPage_ && FillFindFromFormula(join, find, SheetPageText(formulaPage_.get(), kPartQueryText), 1);
            if (ok)
                SetDescriptionItem(find, PageItem(formulaPage_.get()));
            break;
        case kFindKindSql:
            ok = sqlPage_ && FillFindFromSql(join, find);
            break;
        default:
            break;
        }
        if (ok)
            TakeSortFromPage(find);
        return ok;
    };
    busy_ = true;
    const FindStoreResult result = StoreAssistantFind(request, &storedFind);
    busy_ = false;
    if (result == kFindStoreNameTaken && namePage_)
        SelectPage(IndexOfPage(namePage_.get()));
    else if (result == kFindStoreClose)
        EndDialog(1);
}

int32_t RunFindAssistant(HWND parent, bool performAtOnce, const char *findName, bool editFind, bool newOnly,
                         uint16_t findNumber, uint16_t *madeFind) {
    EndActiveObjectEdit();
    if (const auto *doc = static_cast<const DocumentData *>(AppState().currentDocumentData))
        if (doc->modeWord & kModeFind)
            SetDocumentViewMode(2, 1);
    AFindAssistantSheet sheet(parent, performAtOnce, findName, editFind, newOnly, findNumber);
    const int32_t result = int32_t(sheet.DoModal());
    if (madeFind)
        *madeFind = result == 1 ? sheet.storedFind : 0;
    return result;
}

int32_t FindAssistantCommand() {
    return RunFindAssistant(AppState().currentViewWindow, true, nullptr, false, false, 0);
}

int32_t EditViewFind() {
    AJoin *join = AssistantJoin();
    const FindSortState *state = CurrentFindState();
    const uint16_t n = state ? state->currentFind : 0;
    const StoredFind *f = n != kCurrentFind ? JoinStoredFind(join, n) : nullptr;
    if (f && f->useCount && f->kindWord != 1) {
        // The assistant works on a copy: the view's find stays as it is
        // until the new one is performed.
        const uint16_t copy = FindDuplicate(join, join, n, false);
        if (!copy)
            return 0;
        FindAddRef(copy);
        RunFindAssistant(AppState().mainFrame, true, nullptr, true, false, copy);
        FindRelease(copy);
        return 2;
    }
    return EditStoredFind(n == kCurrentFind ? 0 : n) ? 1 : 0;
}

void InstallFindAssistant() { RecordViewServices().editViewFind = EditViewFind; }

INT_PTR CALLBACK FindAssistantDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    AFindAssistantSheet *sheet = message == WM_INITDIALOG ? nullptr : AssistantOf(window);
    switch (message) {
    case WM_ACTIVATE:
        if (wParam == 0)
            return 1;
        break;
    case WM_SETCURSOR:
        if (sheet && sheet->Busy()) {
            SetCursor(LoadCursorA(HINSTANCE(), MAKEINTRESOURCEA(kWaitCursor)));
            return 1;
        }
        break;
    case WM_NCHITTEST:
        if (sheet && sheet->Busy()) {
            SetWindowLongA(window, DWL_MSGRESULT, LONG(kNoMouseInput));
            return 1;
        }
        break;
    case WM_COMMAND:
        if (!sheet)
            break;
        switch (LOWORD(wParam)) {
        case IDOK:
            sheet->FinishFindAssistant();
            return 1;
        case kFindRebuildSql:
            sheet->RebuildSqlText();
            return 1;
        case kFindRemoveCondition:
            sheet->RemoveCurrentConditionPage();
            return 1;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return PageListSheetProc(window, message, wParam, lParam);
}
