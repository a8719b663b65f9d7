// The query assistant: a sheet of pages on which the user composes an SQL
// query over the tables of one data source (tables, links, conditions,
// fields, sort order and the SQL text itself); OK opens the text through
// the data-access library and hands the result back as the description of
// a table to open, as a new document or in place of the current
// document's tables.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/dbcore/join_open.h"
#include "kestrane/dbcore/query_items.h"
#include "kestrane/query/page_list_sheet.h"
#include "kestrane/query/query_assistant_commands.h"
#include "kestrane/query/query_page.h"

class AConditionPage;
class AQueryTablesPage;
class FieldsPage;
class LinksPage;
class QueryTextPage;
class SqlSortPage;
struct ConnectionRecord;

constexpr uint16_t kQueryAssistantTemplate = 31000;
constexpr uint16_t kQueryAssistantSpreadsheetTemplate = 31022;

// Controls and messages of the sheet besides the page list's.
enum : int {
    kQueryRevertSql = 558,       // the SQL text made from the pages again
    kQueryRemoveCondition = 559, // the current condition page removed
    kQueryStartAgain = 564,      // a hand-written text dropped: start from the pages
};
constexpr UINT kQueryPreselect = 578; // posted to itself: the spreadsheet's preselection

// Result kinds.
enum : int32_t {
    kQueryResultNewDocument = 560,
    kQueryResultReplaceTables = 537,
};

// Error codes of the data-access library and the messages they are shown as.
enum : int32_t {
    kSqlOpenSyntax = -2002,
    kSqlOpenNotAvailable = -7016,
    kMsgQuerySyntax = -9851,
    kMsgQueryNotAvailable = -9823,
};

// The query's definition (tag 13): the pages' saved forms, the condition
// pages' in order.
class AQueryDefinitionItem : public AQueryItem {
  public:
    AQueryDefinitionItem() : AQueryItem(kQueryDefinition) {}
    AQueryDefinitionItem(const AQueryDefinitionItem &other);
    AQueryDefinitionItem &operator=(const AQueryDefinitionItem &) = delete;
    AQueryItem *CloneVirtual() const override { return new AQueryDefinitionItem(*this); }
    std::unique_ptr<AQueryItem> tables, links, fields, sort, sql;
    std::vector<std::unique_ptr<AQueryItem>> conditions;
};

class AQueryAssistantSheet : public APageListSheet {
  public:
    // For a table: its connection, driver, SQL text and saved definition.
    AQueryAssistantSheet(HWND parent, ConnectionRecord *connection, uint32_t driverType, const char *sqlText,
                         const AQueryItem *definition, bool connectLater, int32_t driverIndex, bool forTable,
                         uint16_t templateId);
    AQueryAssistantSheet(HWND parent, uint16_t templateId);
    ~AQueryAssistantSheet() override;

    BOOL OnInitDialog() override;
    void UpdateButtons() override;
    void RefreshPageLabels() override;

    // Connected: the deferred connection made when one is due.
    bool EnsureConnection();
    // 537 for a hand-written SQL text without a definition, else the
    // result kind OK stored.
    int32_t ResultKind() const;
    void CopyResult(TableOpenSpec *spec) const;
    // The result handed over: the sheet no longer closes its table or
    // deletes its definition.
    TableOpenSpec TakeResult();
    const TableOpenSpec &Result() const { return result_; }

    // The SQL text of the pages, line by line.
    std::string BuildQueryText();
    void CreateQueryPages();
    void RestoreQueryPages();
    void ClearQueryPages();
    AConditionPage *AddConditionPage();
    void RemoveConditionPage(int32_t i);
    void RemoveCurrentConditionPage();
    void DropConditionsOfTable(TableID table);
    // Command 564: the hand-written text dropped, the pages made afresh.
    void StartAgain();
    // Command 558: the SQL page's hand edits taken back.
    void RevertSqlText();
    // A hand-written SQL text (a stored query file, the table's own text):
    // shown on the SQL page, which the sheet then opens on.
    void TakeSqlText(const std::string &text);
    // OK: opens the SQL text; the sheet ends with 0 when it opened.
    void OpenQuery();

    AQueryTablesPage *tablesPage() const { return tables_.get(); }
    LinksPage *linksPage() const { return links_.get(); }
    FieldsPage *fieldsPage() const { return fields_.get(); }
    SqlSortPage *sortPage() const { return sort_.get(); }
    QueryTextPage *sqlPage() const { return sql_.get(); }
    const std::vector<AConditionPage *> &ConditionPages() const { return conditions_; }
    AWorkJoin *Query() const { return work_.get(); }
    QueryAssistantState &State() { return state_; }
    int32_t DriverIndex() const { return driverIndex_; }
    ConnectionRecord *Connection() const { return connection_; }
    void SetSource(int32_t driverIndex, ConnectionRecord *connection);
    // The SQL text OK handed to the data-access library last.
    const std::string &OpenedText() const { return sqlString_; }

  private:
    AConditionPage *NewConditionPage(bool first, int32_t number);
    // The fields, sort and SQL pages, made and added in that order.
    void AddClosingPages();
    void DeletePage(ASheetPage *page);
    void InsertConditionAt(int32_t sheetIndex, AConditionPage *page);
    bool HandEdited() const;

    std::unique_ptr<AWorkJoin> work_;
    QueryAssistantState state_;
    uint32_t driverType_ = 0;
    int32_t driverIndex_ = -1;
    ConnectionRecord *connection_ = nullptr, *givenConnection_ = nullptr;
    std::string editedSql_;
    bool hasEditedSql_ = false;
    std::unique_ptr<AQueryItem> definition_;
    TableOpenSpec result_{};
    std::string sqlString_;
    std::unique_ptr<AQueryTablesPage> tables_;
    std::unique_ptr<LinksPage> links_;
    std::vector<AConditionPage *> conditions_; // owned
    std::unique_ptr<FieldsPage> fields_;
    std::unique_ptr<SqlSortPage> sort_;
    std::unique_ptr<QueryTextPage> sql_;
    bool updating_ = false;
    bool connectLater_ = false;
    int32_t laterDriverIndex_ = -1;
    int32_t resultKind_ = 0;
    bool forTable_ = false;
};

INT_PTR CALLBACK QueryAssistantDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
