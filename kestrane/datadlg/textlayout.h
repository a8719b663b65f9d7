// Text-file layouts: the options of delimited text (separator and two
// choices) and the field layouts of fixed-length text (name, type, start
// column and width of every field), with the two dialogs that edit them.
//
// A fixed-length layout is the data-access library's array of 45-byte
// entries (AllocFixedLengthFieldInfo); it travels to the text driver in
// the open options, and the import and export specifications copy it.
// The layout dialog edits it as rows of texts in a grid window; the row
// operations below work on those texts, so that the rules hold whether a
// row came from the grid or from a test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "zvsqry01/text.h"
#include "zvsqry01/types.h"

struct DriverInfo;

// What the layout dialog edits. layout/entries: the array and the number
// of entries it holds (never read past). count: on the way in the least
// number of entries an export needs (0 for an import), on the way out the
// number of entries. fileName: the text file whose layout the driver can
// read (imports only).
struct FixedTextOptions {
    uint8_t *layout = nullptr;
    uint32_t entries = 0;
    uint32_t count = 0;
    uint32_t firstChoice = 0; // 1: radio 111 of the pair 110/111
    const char *fileName = nullptr;
    uint32_t option = 0; // check box 113
};
struct DelimitedTextOptions {
    char separator = ',';
    uint32_t firstChoice = 0;
    uint32_t option = 0;
};

// Dialog templates and their controls.
constexpr uint16_t kFixedLayoutDialog = 32675;
constexpr uint16_t kDelimitedOptionsDialog = 32736;
enum : int {
    kLayoutPlaceholder = 101, // where the grid goes
    kLayoutTypeBox = 102,     // the hidden type list
    kLayoutStartBox = 103,    // the start column's width
    kLayoutGrid = 104,
    kTextChoiceFirst = 110,
    kTextChoiceSecond = 111,
    kTextOptionCheck = 113,
    kSeparatorComma = 101,
    kSeparatorSpace = 102,
    kSeparatorTab = 103,
    kSeparatorOther = 104,
    kSeparatorSemicolon = 105,
    kSeparatorEdit = 106,
};
// Columns of the layout grid and their titles.
enum : int32_t { kLayoutName = 0, kLayoutType = 1, kLayoutStart = 2, kLayoutWidth = 3, kLayoutColumns = 4 };
constexpr int32_t kLayoutTitleIds[kLayoutColumns] = {9504, 9505, 9513, 9514};
constexpr int32_t kLayoutSpareRows = 50;
constexpr int32_t kLayoutNameRoom = 32;
// Messages.
enum : int32_t {
    kMsgLayoutNameTwice = 33380,
    kMsgLayoutMissing = 55649, // a type or width (the column's title)
    kMsgLayoutEmpty = 55650,
    kMsgLayoutTooFew = 55699,
    kMsgSeparatorQuote = 32950,
};
// The layout dialog's help context.
constexpr int32_t kLayoutHelpQuery = 1997;
// Widths a shown layout gives memo and number fields.
constexpr int32_t kLayoutMemoWidth = 1024;
constexpr int32_t kLayoutNumberWidth = 13;

// A new layout for count fields (type, width, decimals, name): widths by
// type, starts one after another from 1. Null when count is 0 or memory
// is short. Freed with FreeFixedLayout.
uint8_t *MakeFixedLayoutFromFields(const FieldDescriptor *fields, int32_t count);
// Gives entry i of layout the type of fields[i]; true when any entry's name
// differs from its field's (letter case counting).
bool CopyLayoutTypesAndCompareNames(const FieldDescriptor *fields, int32_t count, uint8_t *layout);
// Frees a layout (null allowed); always 0.
int32_t FreeFixedLayout(uint8_t *layout);
// The widths a layout is shown with (pictures 0, memos 1024, numbers
// without a width 13) and every start after the first at the end of the
// entry before it.
void NormaliseFixedLayout(uint8_t *layout, uint32_t count);

// The fixed-length text driver of the program's driver table, or null.
const DriverInfo *FixedLengthTextDriver();
// Fills a list or combo control with the names of field types 0-5 that the
// driver offers (all of them without a driver); each entry's value is its
// name's string id.
void FillFieldTypeList(HWND control, const DriverInfo *driver);

// One row of the layout grid as texts.
struct LayoutRow {
    std::string name, type, start, width;
};
// The layout's entries as rows (type names through typeName).
std::vector<LayoutRow> LayoutRowsOf(const uint8_t *layout, uint32_t count, std::string (*typeName)(uint32_t type));
// Another row than row with the same name (empty names never clash).
bool LayoutNameUsedElsewhere(const std::vector<LayoutRow> &rows, size_t row);
// A whole number of a cell, or -1 when the cell holds none.
int32_t LayoutCellNumber(const std::string &cell);
// The start shift after a start or width cell of row changed from number
// old: later rows' starts move by the difference (an empty start becomes
// the row's start plus the difference).
void RenumberLayoutStarts(std::vector<LayoutRow> *rows, size_t row, int32_t column, int32_t old);
// Reads the rows into entries: rows without a name are skipped; a start
// below the end of the entry before is raised to it; a width above the
// driver's limit for the type is cut to it. 0 when read; else the message
// (kMsgLayoutMissing with *column the cell's column, kMsgLayoutEmpty,
// kMsgLayoutTooFew with at least needed entries).
int32_t ReadLayoutRows(const std::vector<LayoutRow> &rows, int32_t (*typeOf)(const std::string &name),
                       const DriverInfo *driver, uint32_t needed, std::vector<FixedFieldInfo> *entries,
                       int32_t *column);

// The dialogs: 1 on OK, 0 on Cancel.
int32_t RunFixedLayoutDialog(FixedTextOptions *options, int32_t forImport);
int32_t RunDelimitedOptionsDialog(DelimitedTextOptions *options);
INT_PTR CALLBACK DelimitedOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK FixedLayoutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
