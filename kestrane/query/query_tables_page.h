// The tables page of the query assistant: the tables the query reads (added
// through the open-file dialog, removed again), the choice of what the
// result is for (a new document, or the tables of the current document),
// the FROM list of the query text (outer links written as outer-join
// escapes) and the tables item the query's definition keeps.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "kestrane/query/query_page.h"

struct ATableSource;
struct ConnectionRecord;

constexpr uint16_t kQueryTablesTemplate = 31002;

// Controls of the tables page.
enum : int {
    kTablesList = 1001,
    kTablesAdd = 508,
    kTablesRemove = 509,
    kResultNewDocument = 560,
    kResultReplaceTables = 537,
    kTablesHidden = 531,
    kTablesRuleEnd = 565,
};

// The driver type of a stored query file: choosing one hands its SQL text
// to the sheet instead of adding a table.
constexpr uint32_t kStoredQueryDriverType = 350;

class AQueryTablesPage : public AQueryPage {
  public:
    AQueryTablesPage(APageListSheet *owner, QueryAssistantState *state);

    // The list refreshed when the query's tables changed; then whether it
    // holds a table.
    bool IsComplete() override;
    // Kind 0: the FROM list (null without tables); any other kind: a new
    // tables item.
    void *ProducePart(int32_t kind) override;
    void ReleaseText(void *text) override { FreeTextBlock(text); }
    // Reopens the item's tables into the query; those that fail to open are
    // left out. 1.
    int32_t RestoreFrom(const AQueryItem *item) override;

    void ClearTables();
    // A table is listed and the first one's driver takes the query
    // extensions (the links page applies only then).
    bool JoinsApply() const;
    // 560, 537, or 0 when neither is checked.
    int32_t ResultKind() const;
    void EnableReplaceChoice(bool enable);
    // As a click on 537 / 560.
    void ChooseReplace();
    void ChooseNewDocument();
    // As a click on 508: the open-file dialog over the program's drivers.
    void AddTable();
    // What the open-file dialog gave (a source whose table it opened, the
    // connection the user chose or null): a stored query's SQL text goes
    // to the sheet's SQL page, any other table joins the query. The table
    // the page keeps is taken out of the source.
    void AddChosenSource(ATableSource *source, ConnectionRecord *chosen);
    // Takes an opened table into the query (step after the dialog): its
    // TableID in the work join, 0 when it could not be set up (the handle
    // is closed then).
    TableID AddOpenedTable(const char *path, TableHandle *handle, int32_t driverIndex, ConnectionRecord *connection,
                           const uint32_t *openInfo);
    // As a click on 509: the selected table and the conditions on its fields.
    void RemoveSelectedTable();
    // The list made again from the query's tables, entry 0 selected.
    void RefillList();
    void UpdateTableButtons();
    void Refresh();

    QueryAssistantState *state;
    uint32_t shownGeneration = 0;
    // What the sheet does for the page.
    std::function<void(TableID)> dropConditions;
    std::function<void(const std::string &, int32_t, ConnectionRecord *)> takeSqlText;
    std::function<bool()> ensureConnection;
    std::function<void()> replaceChosen, newDocumentChosen, sheetUpdate;
    // The query's driver and connection, as the added tables left them.
    int32_t driverIndex = -1;
    ConnectionRecord *connection = nullptr;

  private:
    void AfterChange();
};

// The name of a table in a FROM list: its dotted path when its driver takes
// the query extensions, quoted as the driver asks; a server table followed
// by its correlation name.
std::string QualifiedTableName(const ATableDescriptor *table);
// The FROM list of the query's tables: plain tables separated by ",", the
// outer links (kinds 2 and 3) as "{oj a LEFT OUTER JOIN b ON (...) }" with
// their tables only there. Empty without tables.
std::string QueryFromList(const AWorkJoin &query);

INT_PTR CALLBACK QueryTablesPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
