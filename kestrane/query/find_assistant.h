// The find assistant: a sheet of pages in which the user defines a find of
// one of several kinds (conditions page by page, duplicates or one of each
// over chosen fields, the top or lowest records of a field, a list of
// conditions, a formula, an SQL text), its sort and its name, and then
// stores the find in the document's find table and, when asked, performs it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/dbcore/query_items.h"
#include "kestrane/query/condition_items.h"
#include "kestrane/query/find_assistant_commands.h"
#include "kestrane/query/page_list_sheet.h"

class AConditionPage;
class DuplicatesPage;
class FindConditionsPage;
class FindCountPage;
class FindFieldsPage;
class FindFormulaPage;
class FindKindPage;
class FindSortPage;
class FindSqlPage;
class FindSummaryPage;
struct StoredFind;

constexpr uint16_t kFindAssistantTemplate = 31008;

// Controls of the sheet besides the page list's.
enum : int {
    kFindRebuildSql = 558,      // the SQL text made again from the other pages
    kFindRemoveCondition = 559, // the current condition page removed
};

// The kinds of the sheet: the pages after the kind page and the finish.
enum : int32_t {
    kFindKindConditions = 0, // condition pages, sort, name
    kFindKindDuplicates = 1, // duplicates page, sort, name
    kFindKindOneOfEach = 2,  // fields page, sort, name
    kFindKindTopLowest = 3,  // count page, sort, name
    kFindKindList = 4,       // conditions list page, sort, name
    kFindKindAll = 5,        // no further page: the find of all records
    kFindKindFormula = 98,   // formula page, sort, name
    kFindKindSql = 99,       // condition pages, sort, SQL page, name
};

class AFindAssistantSheet : public APageListSheet {
  public:
    // editFind / newOnly: the kind page's two flags; findNumber: a stored
    // find to open (0 none).
    AFindAssistantSheet(HWND parent, bool performAtOnce, const char *findName, bool editFind, bool newOnly,
                        uint16_t findNumber);
    ~AFindAssistantSheet() override;
    BOOL OnInitDialog() override;
    void UpdateButtons() override;
    // The condition pages numbered 1..n, then every entry's text.
    void RefreshPageLabels() override;

    // Rebuilds the pages after the kind page for kind (made on first use).
    void SetFindKind(int32_t kind);
    // Drops the pages of the current find (not the kind page or the SQL
    // page) and sets kind 0.
    void ResetFindAssistant();
    // Fills the pages from the stored find of that name (string 9687: the
    // current view's find, taken as none). A name that names no find, or a
    // find the sheet cannot show, leaves the sheet as it was.
    void OpenStoredFindInAssistant(const std::string &name);
    // The same for find n (0: none).
    void OpenStoredFind(uint16_t n);
    // The text of the current kind: 0 the SQL condition, 1 the description;
    // 3 writes the condition pages into the sink of each (empty text).
    std::string BuildFindConditionText(int32_t textKind);
    // Appends a condition page after the last one.
    AConditionPage *AddConditionPage();
    // Removes condition page i (the first one is made again from the
    // second's saved form when there are more).
    void RemoveConditionPage(int32_t i);
    // Command 559: the current condition page removed.
    void RemoveCurrentConditionPage();
    // Command 558: the SQL text made again from the other pages.
    void RebuildSqlText();
    // Removes from list (a field list, data words field IDs) the fields the
    // page's "and" group already uses on the pages before it.
    void PruneUsedFields(const AConditionPage *page, HWND list) const;
    AConditionPage *LastConditionPage() const;
    // OK: stores (and performs) the find; the sheet ends when it is kept.
    void FinishFindAssistant();

    int32_t Kind() const { return kind_; }
    const std::vector<AConditionPage *> &ConditionPages() const { return conditions_; }
    FindKindPage *kindPage() const { return kindPage_.get(); }
    FindSortPage *sortPage() const { return sortPage_.get(); }
    FindSummaryPage *namePage() const { return namePage_.get(); }
    DuplicatesPage *duplicatesPage() const { return duplicatesPage_.get(); }
    FindFieldsPage *fieldsPage() const { return fieldsPage_.get(); }
    FindCountPage *countPage() const { return countPage_.get(); }
    FindConditionsPage *listPage() const { return listPage_.get(); }
    FindFormulaPage *formulaPage() const { return formulaPage_.get(); }
    FindSqlPage *sqlPage() const { return sqlPage_.get(); }
    bool Busy() const { return busy_; }

  private:
    void AddConditionPages();
    void DeleteConditionPages();
    template <class Page> Page *Ensure(std::unique_ptr<Page> &page);
    bool SqlTextOwn() const;
    bool FillFindFromConditions(AJoin *join, StoredFind *find);
    bool FillFindFromSql(AJoin *join, StoredFind *find);
    void TakeSortFromPage(StoredFind *find) const;

    bool performAtOnce_;
    std::string findName_;
    std::string openedName_; // the stored find the pages were filled from
    int32_t kind_ = kFindKindConditions;
    std::vector<AConditionPage *> conditions_; // owned
    std::unique_ptr<FindKindPage> kindPage_;
    std::unique_ptr<FindSortPage> sortPage_;
    std::unique_ptr<FindSummaryPage> namePage_;
    std::unique_ptr<DuplicatesPage> duplicatesPage_;
    std::unique_ptr<FindFieldsPage> fieldsPage_;
    std::unique_ptr<FindCountPage> countPage_;
    std::unique_ptr<FindConditionsPage> listPage_;
    std::unique_ptr<FindFormulaPage> formulaPage_;
    std::unique_ptr<FindSqlPage> sqlPage_;
    bool editFind_, newOnly_;
    uint16_t findNumber_;
    bool busy_ = false;

  public:
    uint16_t storedFind = 0; // the find the finish stored (0 none)
};

// Runs the sheet modally over the current document (find mode left first);
// the result of the modal run (1 when a find was kept). madeFind, when
// given, receives the number of the find the sheet stored (0 when none).
int32_t RunFindAssistant(HWND parent, bool performAtOnce, const char *findName, bool editFind, bool newOnly,
                         uint16_t findNumber, uint16_t *madeFind = nullptr);

// Builders of the kinds over chosen fields: the key of the fields in order,
// ascending, the key's table the first field's. Duplicates: every record
// of a repeated value (or all but the first of each, allButFirst); one of
// each: the first record of each value. False when no key can be made.
bool FillFindFromKey(AJoin *join, StoredFind *find, const std::vector<FieldID> &fields, bool allButFirst);
bool FillFindFromDistinctKey(AJoin *join, StoredFind *find, const std::vector<FieldID> &fields);

INT_PTR CALLBACK FindAssistantDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
