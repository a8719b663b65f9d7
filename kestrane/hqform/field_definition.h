// The field-definition dialog (template 32691): the fields of a table, and
// the join's calculated and variable fields, one row each in a grid (name,
// type, size, options), with the option pages of the current row under it.
// The dialog works on a clone of the join; the caller applies the clone on
// OK and frees it on Cancel.
//
// Two modes: the new-database mode defines the one table of a new database
// and offers the templates of the template list; the existing-database mode
// offers the join's tables and checks every change against the stored
// table (the document's join).
//
// Files: field_definition.cpp (running, opening, the dispatch, the option
// area and its pages, OK), field_rows.cpp (the grid's rows, committing a
// row, the editing handlers).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kestrane/hqform/define_fields.h"
#include "kestrane/hqform/template_list.h"
#include "kestrane/query/data_pages.h"
#include "kestrane/query/formula_page.h"
#include "kestrane/query/option_pages.h"
#include "zvsqry01/driverinfo.h"

constexpr uint16_t kFieldDefinitionTemplate = 32691;
// The join's field order mode bits (kFieldOrderDefined ... kFieldOrderCustom).
constexpr uint16_t kOrderMask = 0x000C;
// FieldDefinitionParams::flags.
constexpr uint16_t kFieldDefNewDatabase = 0x0001;
// The field cell's "no field".
constexpr FieldID kFieldDefNoField = 0xAAAAAAAAu;

// Controls of the template.
enum : int {
    kDefCount = 100,
    kDefTables = 101,
    kDefTablesLabel = 102,
    kDefOrder = 103,
    kDefGrid = 104,
    kDefTypes = 105,
    kDefDataTabs = 106,
    kDefRule = 107,
    kDefDelete = 108,
    kDefInsert = 109,
    kDefPrint = 110,
    kDefPictureTabs = 113,
    kDefVariableTabs = 114,
    kDefMemoTabs = 115,
    kDefCalcTabs = 117,
    kDefTemplates = 124,
    kDefOptionsButton = 125,
    kDefGridPlace = 128,
    kDefTemplatesLabel = 129,
    kDefNameWidth = 150,
    kDefOptionsWidth = 151,
};
// Grid columns.
enum : int32_t { kColName = 0, kColType = 1, kColSize = 2, kColOptions = 3 };
// Type-name ids of the rows.
enum : int32_t {
    kTypeIdNumber = 144,
    kTypeIdText = 145,
    kTypeIdDate = 146,
    kTypeIdTime = 147,
    kTypeIdBoolean = 148,
    kTypeIdMemo = 149,
    kTypeIdCalculated = 150,
    kTypeIdPicture = 151,
    kTypeIdVariable = 152,
};
// Option pages by index.
enum : int32_t {
    kPageDefault = 0,
    kPageValidation = 1,
    kPagePicture = 2,
    kPageVariable = 3,
    kPageFormula = 4,
    kPageSummary = 5,
    kPageMemo = 6,
    kPageCount = 7,
};
// FieldDefinitionState::flags.
enum : uint16_t {
    kDefRepaint = 0x0004,
    kDefEditing = 0x0008,
    kDefRowChanged = 0x0020,
    kDefInitialising = 0x0040, // the same bit as the pages' kStateLoading
    kDefRowMove = 0x0080,
    kDefNoRedraw = 0x0100,
    kDefRowChanging = 0x0200,
    kDefAreaOpen = 0x0400,
};

struct FieldDefinitionParams {
    AJoin *join;            // the clone edited
    FieldID *field;         // in: the field to open at; kept equal to the current row's; out: the last
    TableID table;          // the table to open at
    uint16_t flags;         // kFieldDefNewDatabase
    AJoin *documentJoin;    // the stored tables' join (existing-database mode), else null
    int32_t templateNumber; // 1-based template applied when the dialog opens (0: none)
    char *templateText;     // at least 80 bytes: the template combo box's text on OK (new database)
};
constexpr size_t kTemplateTextRoom = 80;

struct FieldDefinitionState {
    HGLOBAL templateList{};
    ATemplateEntry *templates = nullptr;
    int32_t shownPage = -1;
    HWND grid;
    std::array<HWND, kPageCount> pages{};
    std::string sizePlaceholder;
    int32_t visibleRows = 0;
    int32_t changes = 0;
    int32_t shownTabs = kDefDataTabs;
    int32_t previousRow = -1;
    int32_t currentRow = -1;
    int32_t currentColumn = 0;
    int32_t orderMode = 0;
    int32_t templateIndex = 0xFFFF;
    int32_t tableIndex = -1;
    int32_t rowType = kTypeIdText;
    uint16_t flags = 0;
};

class AFieldDefinitionDialog : public ASuperDialog, public AOptionPageOwner {
  public:
    AFieldDefinitionDialog(HWND parent, FieldDefinitionState *state, FieldDefinitionParams *params);
    ~AFieldDefinitionDialog() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    bool PreTranslateMessage(MSG *msg) override;
    // A command that is no control's of the dialog (the pages' option-changed
    // command 126 among them): 0 when handled.
    int32_t OnOptionPageNotify(WPARAM command, LPARAM control);

    // AOptionPageOwner.
    HWND OwnerWindow() override { return window; }
    FieldOptionState *PageOptionState() override { return &options; }
    HWND FieldGrid() override { return state->grid; }
    uint16_t *StateFlags() override { return &state->flags; }
    int32_t CurrentRowType() override { return state->rowType; }
    std::string DescribeValidation(const ValidationOption *option) override;

    // The dispatch (FieldDefinitionDialogProc).
    INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

    FieldDefinitionState *state;
    FieldDefinitionParams *params;
    FieldOptionState options{};
    // The pages by index (kPageDefault ...).
    std::array<std::unique_ptr<AOwnedSubDialog>, kPageCount> pages;
    AFormulaPageData formulaData{};
    AVariablePageData variableData{};
    AObjectClassData pictureData{};
    // Fields whose kind changed (data, calculated, variable): the ID before
    // and after, for what refers to fields beside the join.
    std::vector<std::pair<FieldID, FieldID>> kindChanges;

    // ---- rows (field_rows.cpp)
    LRESULT Grid(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    int32_t RowCount() const;
    std::string Cell(int32_t column, int32_t row) const;
    uint32_t CellData(int32_t column, int32_t row) const;
    // Writes a cell; the current cell stays where it was.
    void SetCell(int32_t column, int32_t row, const std::string &text);
    void SetCellData(int32_t column, int32_t row, uint32_t value);
    void GoToCell(int32_t column, int32_t row, bool show);
    TableID ShownTable() const { return TableID(options.table > 0 ? options.table : 0); }
    const DriverInfo *ShownDriver() const;
    std::string TypeName(int32_t typeId) const;
    void FillFieldTypeCombo();
    void FillFieldDefinitionList();
    void AppendFieldRow(FieldID field);
    void AppendEmptyRow();
    std::string SizeTextOf(const AFieldEntry *entry) const;
    void ShowFieldCount();
    void ClearOptions();
    void LoadFieldOptionCopies(FieldID field);
    int32_t FindRowById(FieldID field) const;
    int32_t FindRowByName(const char *name) const;
    bool NamesNeedConversion() const;
    bool TableReadOnly(TableID table) const;
    // The row commit.
    int32_t CheckShownOptionPage();
    // The formula page's entry is empty (a calculated row then gets "0").
    bool FormulaPageEmpty() const;
    int32_t CheckDefinitionRowName();
    int32_t CommitDefinitionRow(uint16_t flags);
    // The table holds as many fields as its driver allows (shown).
    bool FieldLimitReached(TableID table);
    int32_t AddDefinitionField(uint16_t flags);
    int32_t ModifyDefinitionField(uint16_t flags);
    int32_t BuildFieldFromRow(AFieldEntry *entry, uint16_t flags);
    // The editing handlers.
    void LoadDefinitionRow();
    void ResetEmptyDefinitionRow(int32_t row);
    void RestoreDefinitionRow();
    int32_t ShowOptionTabs(int32_t control, int32_t tab, UINT pageCode, FieldID field);
    void OnTabSelected(int32_t control);
    void ShowPage(int32_t page);
    void ExpandOptionArea();
    void CollapseOptionArea();
    void OnDefinitionCellChange(int32_t column, int32_t row);
    void OnDefinitionTypeChange();
    void OnDefinitionOrderChange();
    void OnDefinitionTableChange();
    void OnDefinitionTemplateChange();
    void DeleteDefinitionRow();
    void InsertDefinitionRow();
    void OnOptionTextUpdate(uint16_t kind, char *text);
    LRESULT OnAllowTab(WPARAM flags, LPARAM cell);
    void OpenTable(TableID table);

    HWND typeList; // the type combo box (105), the type column's editor
    int32_t clickCount = 0;
    int32_t expandedHeight = 0;
    int32_t collapsedHeight = 0;
};

INT_PTR CALLBACK FieldDefinitionDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the dialog over join (the caller's in both outcomes). The field ID
// the dialog ended at (kFieldDefNoField for none), 0 when cancelled.
// moved (may be null) receives the fields that changed kind (old and new ID).
FieldID RunFieldDefinitionDialogOn(AJoin *join, FieldID *field, TableID table, uint16_t flags, AJoin *documentJoin,
                                   int32_t templateNumber, char *templateText,
                                   std::vector<std::pair<FieldID, FieldID>> *moved = nullptr);
// A join clone leaves the option records of its fields (default value,
// validation, summary) to their owner: copies of source's into clone, field
// by field, for the tables and the calculated fields.
void CopyFieldOptionRecords(AJoin *clone, AJoin *source);

// Applies a clone the dialog accepted to current (every table the driver
// cannot alter is reported and left as it was; the finds follow the fields
// whose kind changed; the fields the dialog made stay marked new). The
// clone is freed. The number of tables not altered.
int32_t ApplyFieldDefinitions(AJoin *current, AJoin *clone, const std::vector<std::pair<FieldID, FieldID>> &moved);
