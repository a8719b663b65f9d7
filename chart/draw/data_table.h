// The table drawn: the number grid as the plot of a number-grid chart, the
// data table under the plot of an axis chart. Rows and columns of uniform
// cells (a data table aligned to its chart's categories follows their
// places instead), a box, series names (with legend keys in a data table's
// row headers) and category labels as headers, the values lined up on
// their "." characters, row and column totals, gridlines by area, and an
// outline. Every part is an element of the walk (kinds below).
#pragma once

#include <cstdint>

#include "chart/core/element_kinds.h"
#include "chart/core/instance.h"

// The table's cells in device units: the table's rectangle, its rows and
// columns (with the header row and column and the totals), the uniform
// cell size, the header column's width (0 without row headers). In aligned
// mode the data columns follow the categories' places on the X axis.
struct ChtTableGeometry {
    ChtRect32 table;
    ChtRect32 inner; // the inner plot area
    int32_t rows, columns;
    int32_t data_rows, data_columns; // without the header row and column
    int32_t cell_width, cell_height;
    int32_t header_width;
    bool header_row, header_column;
    bool series_in_rows;
    bool aligned;
    int32_t points; // the category count the columns follow in aligned mode
    const ChtInstance *chart;
};

// The geometry of the chart's table from its layout record; false when
// there is nothing to draw past the box (no rows or no columns).
bool chTableGeometry(ChtInstance *chart, ChtTableGeometry *g);
// Row r (0: the header row when shown) and data column c (-1: the header
// column), and the cell where they meet.
void chTableRowSpan(const ChtTableGeometry &g, int32_t row, int32_t *top, int32_t *bottom);
void chTableColumnSpan(const ChtTableGeometry &g, int32_t column, int32_t *left, int32_t *right);
ChtRect32 chTableCell(const ChtTableGeometry &g, int32_t row, int32_t column);
// Whether the chart's data table follows its categories' places.
bool chTableAligned(ChtInstance *chart);

// Where a value text starts in its cell so that the column's values line
// up on their "." (block: the column's widest left part + widest right
// part; left and width: this text's left part and its full width). The
// answer: 0 drawn from *start, 1 drawn cut from the cell's left + 4,
// 2 "*****".
int32_t chPlaceTableValue(const ChtRect32 &cell, int32_t widest_left, int32_t block, int32_t left, int32_t width,
                          int32_t *start);

// The table's rectangle in device units (the number grid's inner plot
// area, or the data table's rectangle under the plot).
void chTableRect(ChtInstance *chart, ChtRect32 *out);
// Draws the table: whole draws every part; else only the parts of `kind`
// (31: the legend keys). 0, 333 without memory, 777 stopped by the host.
int32_t chDrawTable(ChtInstance *chart, int32_t whole, uint8_t kind);
// The element walk's entry: the same.
int32_t chDrawTableEntry(ChtInstance *chart, int32_t whole, uint8_t kind);
// Makes the table the walk's drawer of number grids and of data tables,
// and the selection redraw's drawer of table parts.
void chInstallTableDrawers(void);
