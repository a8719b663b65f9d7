// The cell record the data-file readers hand on: the range asked for, the
// cell's place and its value, one record per cell.
#pragma once

#include <cstdint>

// A block of cells, 0-based, each pair ordered first <= last.
struct CellRange {
    uint16_t first_column;
    uint16_t last_column;
    uint16_t first_row;
    uint16_t last_row;
    uint16_t first_sheet;
    uint16_t last_sheet;
};
static_assert(sizeof(CellRange) == 12);

constexpr uint16_t CHT_IMPORT_INTEGER = 3;
constexpr uint16_t CHT_IMPORT_NUMBER = 4;
constexpr uint16_t CHT_IMPORT_TEXT = 5;
constexpr uint16_t CHT_IMPORT_END = 0x7FFF;

// One cell as a reader delivers it. The range is all zero when the whole
// file is read; position is the 1-based place of the cell in the range.
struct ImportCell {
    uint16_t column;
    uint16_t row;
    uint16_t sheet;
    CellRange range;
    uint16_t type;
    int32_t position;
    const void *value;
};

// A reader's cell sink: 0 to go on, anything else stops the reading and is
// what the reader answers.
typedef int32_t (*ChtImportCellFn)(void *context, ImportCell *cell);

// The 1-based place of (column, row, sheet) in range, counted row by row
// within a sheet and sheet by sheet; 0 when the cell is outside it.
int32_t chRangePosition(const CellRange &range, uint16_t column, uint16_t row, uint16_t sheet);
// A text cell as the readers hand it on: the range asked for (all zero
// without one) and the cell's place in it (0 without one).
ImportCell chImportTextCell(uint16_t column, uint16_t row, uint16_t sheet, const CellRange *range, const char *text);
// Whether (column, row, sheet) lies in range.
bool chRangeHolds(const CellRange &range, uint16_t column, uint16_t row, uint16_t sheet);
