// The condition pages of the query and find assistants' sheets: one
// condition each (a table, a field, an operator and its operands typed into
// one of five value grids). AFirstConditionPage holds the first condition;
// every ANextConditionPage also says whether its condition joins the ones
// before by AND or by OR. A page with a work join (query context) serves
// the query assistant, one without the find assistant.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kestrane/query/condition_text.h"
#include "kestrane/query/sheet_page.h"
#include "kestrane/query/work_join.h"

// Templates and controls of the condition pages.
enum : int {
    kFirstConditionTemplate = 31010,
    kNextConditionTemplate = 31011,
    kConditionTable = 506,    // combo: table number (find page) or table entry (query page)
    kConditionField = 1000,   // list: field IDs
    kConditionOperator = 528, // list: rows of the operator table
    kConditionFrame = 530,    // where the grids go; hidden
    kConditionChoice = 200,   // combo: the choice grid's editor
    kConditionDescriptionText = 532,
    kConditionNew = 529,       // New condition
    kConditionGridLabel = 562, // its accelerator gives the focus to the grid
    kConditionMiddle = 563,    // width of the range grid's middle column
    kConditionAnd = 515,
    kConditionOr = 516,
    kConditionGridBase = 2000, // + grid kind: the grids' control ids
};

enum : int32_t {
    kConditionTitle = 40016,
    kFirstConditionLabel = 40017,
    kNextConditionLabel = 40018,
};

class AConditionPage : public ASheetPage {
    FW_DECLARE_RUNTIME_CLASS(AConditionPage)
  public:
    // Creates the page's window (hidden) in the sheet. query: the query
    // assistant's work join, null for a find page.
    AConditionPage(uint16_t templateId, DLGPROC procedure, APageListSheet *owner, int32_t titleId, int32_t labelId,
                   AWorkJoin *query, int32_t pageNumber);
    ~AConditionPage() override;

    BOOL OnInitDialog() override;
    bool PreTranslateMessage(MSG *msg) override;
    std::string PageTitle() override;
    std::string PageLabel() override;
    bool IsComplete() override;
    void FreeText(void *text) override;
    int32_t SetFromSavedForm(const AQueryItem *item) override;

    // Makes the grids and fills the table combo on the first showing.
    void Reset();
    void OnShow(bool shown);
    void FillFieldList();
    void FillOperatorList();
    void OnOperatorChosen();
    void ShowConditionDescription();
    void UpdateNewConditionButton();
    // Adds a row behind a filled last row of grid.
    void KeepFreeRow(HWND grid);
    // Tab (forward) or Shift+Tab inside the current grid from cell (column,
    // row); false when it stays (the cell keeps the focus).
    bool Navigate(bool backward, int32_t column, int32_t row);

    // What the builders read: the page's controls and grid.
    ConditionState ReadState(bool first) const;
    // Kinds 0 and 1 as a text block (dallocGFixed), null when none.
    char *BuildText(int32_t kind, bool first) const;
    // The grid of a kind (1, 2, 4, 8, 16), null before the first showing.
    HWND Grid(int32_t kind) const;
    // The page asks the operator list's field for its type.
    uint16_t SelectedFieldType() const;

    AWorkJoin *query;
    uint32_t tableListGeneration = 0;
    HWND currentGrid;
    HWND grids[5];
    int32_t rowHeight = 0;
    int32_t visibleRows = 0;
    HWND choiceCombo;
    bool creating = false;
    int32_t choiceKind = kChoiceMonths;
    bool successor = false;
    int32_t pageNumber;
    uint32_t rememberedMask = 0;
    // The driver questions of the page's table: when set, asked instead of
    // the table's driver (a caller with its own driver, tests).
    ConditionDriver *driver = nullptr;
    // Where kind 3 writes the condition: the find being edited.
    FindConditionSink *findSink = nullptr;
    bool timeEscape = true;
    // Called by New condition: the sheet adds the next page.
    void (*addConditionPage)(AConditionPage *page, void *context) = nullptr;
    void *addContext = nullptr;
    // Called with the field list once it is filled (context addContext):
    // the sheet takes out the fields the page's group already uses.
    void (*pruneFields)(const AConditionPage *page, HWND list, void *context) = nullptr;

  protected:
    HWND CreateValueGrid(int32_t kind);
    void ResetChoiceRows();
    AJoin *FieldJoin() const;
    ATableDescriptor *SelectedTable() const;
    ConditionDriver *DriverOfTable() const;
    bool QueryExtensions() const;

  private:
    mutable std::unique_ptr<ConditionDriver> tableDriver_;
};

class AFirstConditionPage : public AConditionPage {
    FW_DECLARE_RUNTIME_CLASS(AFirstConditionPage)
  public:
    AFirstConditionPage(APageListSheet *owner, AWorkJoin *query, int32_t pageNumber);
    // 0 SQL and 1 description: text blocks; 2 and 4: items; 3: written
    // into the find (findSink), null.
    void *GetText(int32_t kind) override;
};

class ANextConditionPage : public AConditionPage {
    FW_DECLARE_RUNTIME_CLASS(ANextConditionPage)
  public:
    ANextConditionPage(APageListSheet *owner, AWorkJoin *query, int32_t pageNumber);
    // As the first page's, but kinds 0 and 1 always give a text block
    // (empty when nothing is filled).
    void *GetText(int32_t kind) override;
    int32_t SetFromSavedForm(const AQueryItem *item) override;
};

// Selects in a find page's table combo the main table of the document's
// found set; the first entry when the document has none.
void SelectFoundSetTable(AJoin *join, HWND combo);

INT_PTR CALLBACK ConditionPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The driver questions of a table, asked of its driver through the X calls.
std::unique_ptr<ConditionDriver> MakeTableDriver(ATableDescriptor *table);
// The number of condition pages alive in the process.
int32_t LivingConditionPages();
