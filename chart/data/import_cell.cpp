#include "chart/data/import_cell.h"

bool chRangeHolds(const CellRange &range, uint16_t column, uint16_t row, uint16_t sheet) {
    return column >= range.first_column && column <= range.last_column && row >= range.first_row &&
           row <= range.last_row && sheet >= range.first_sheet && sheet <= range.last_sheet;
}

int32_t chRangePosition(const CellRange &range, uint16_t column, uint16_t row, uint16_t sheet) {
    if (!chRangeHolds(range, column, row, sheet))
        return 0;
    const int64_t rows = int64_t(range.last_row) - range.first_row + 1;
    const int64_t columns = int64_t(range.last_column) - range.first_column + 1;
    const int64_t at = int64_t(column - range.first_column) * rows + (row - range.first_row) +
                       int64_t(sheet - range.first_sheet) * columns * rows + 1;
    return at > INT32_MAX ? INT32_MAX : int32_t(at);
}

ImportCell chImportTextCell(uint16_t column, uint16_t row, uint16_t sheet, const CellRange *range, const char *text) {
    return ImportCell{column,
                      row,
                      sheet,
                      range ? *range : CellRange{},
                      CHT_IMPORT_TEXT,
                      range ? chRangePosition(*range, column, row, sheet) : 0,
                      text};
}
