// The table of numbers a chart shows: the data table under the plot of an
// axis chart, or the whole chart of a number grid (chart kind 11). Both
// read their settings from a grid block (the kept body of the grid record:
// the data table's block 0, the number grid's block 1) and measure their
// texts into a table layout: series and points counted, header texts and
// every value measured, each value split at its "." so that a column's
// values line up on it, and the totals summed. The number grid's place in
// the plot is laid out here; the drawing is chart/draw/data_table.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chart/core/instance.h"

constexpr int32_t CHT_TABLE_SERIES_LIMIT = 30;
// The chart's table flags: the text size of the data table's, or of the
// number grid's, texts was given by the user (not fitted to the cells).
constexpr uint8_t CHT_TABLE_SIZE_SET_TABLE = 0x20;
constexpr uint8_t CHT_TABLE_SIZE_SET_GRID = 0x40;
constexpr int32_t CHT_TABLE_RESET_SIZE = 80;    // a text size after a reset
constexpr int32_t CHT_TABLE_RESET_SIZE10 = 800; // the same, times 10

// The grid block's fields (offsets in the kept grid record body).
constexpr uint32_t CHT_GRID_FLAGS = 2, CHT_GRID_SECOND = 4, CHT_GRID_RECT = 30;
constexpr uint32_t CHT_GRID_OUTLINE = 6, CHT_GRID_FILL = 8, CHT_GRID_ROW_HEADERS = 10, CHT_GRID_COLUMN_HEADERS = 12,
                   CHT_GRID_FIRST_VERTICAL = 16, CHT_GRID_FIRST_HORIZONTAL = 18, CHT_GRID_INTERIOR_VERTICALS = 20,
                   CHT_GRID_INTERIOR_HORIZONTALS = 22, CHT_GRID_ROW_TOTALS = 24, CHT_GRID_COLUMN_TOTALS = 26;
// Bits of the flags word.
constexpr uint16_t CHT_GF_OUTLINE = 0x8000, CHT_GF_ROW_HEADERS = 0x4000, CHT_GF_COLUMN_HEADERS = 0x2000,
                   CHT_GF_FIRST_HORIZONTAL = 0x0800, CHT_GF_INTERIOR_HORIZONTALS = 0x0400,
                   CHT_GF_FIRST_VERTICAL = 0x0200, CHT_GF_INTERIOR_VERTICALS = 0x0100, CHT_GF_COLUMN_TOTALS = 0x0080,
                   CHT_GF_ROW_TOTALS = 0x0040;
// Bits of the second word: the gridlines' areas (header, data) in the low
// byte, the box's shape, the arrangement.
constexpr uint16_t CHT_GS_FIRST_HORIZONTAL_AREAS = 0x03, CHT_GS_FIRST_VERTICAL_AREAS = 0x0C,
                   CHT_GS_INTERIOR_HORIZONTALS_AREAS = 0x30, CHT_GS_INTERIOR_VERTICALS_AREAS = 0xC0;
constexpr uint16_t CHT_GS_CORNER_OUT = 0x0400, CHT_GS_BOX_HEADER_ROW = 0x1000, CHT_GS_BOX_HEADER_COLUMN = 0x2000,
                   CHT_GS_SERIES_IN_ROWS = 0x4000;

// The measurements of one table. Per-cell arrays hold series x points
// entries, series-major (series j, point k at j * points + k); widths and
// heights are device units of the drawing context at the last measuring.
struct ChtTableLayout {
    int32_t series_count; // the table's series (in use, with data, not hidden in the table)
    int32_t point_count;
    int32_t series[CHT_TABLE_SERIES_LIMIT]; // their series numbers, in series order
    int32_t total_height, total_width;      // of the number grid's rows and columns
    int32_t name_height, label_height;      // "X" in the series-name and category-label styles
    int32_t *label_widths;                  // per point
    int32_t label_max;
    int32_t name_widths[CHT_TABLE_SERIES_LIMIT];
    int32_t name_max;
    int32_t text_heights[CHT_TABLE_SERIES_LIMIT]; // "X" in each series' table text style
    int32_t text_max;
    int32_t *length, *decimal, *left, *right, *full; // per cell; all 0 for a missing value
    int32_t series_left[CHT_TABLE_SERIES_LIMIT], series_right[CHT_TABLE_SERIES_LIMIT];
    int32_t *point_left, *point_right;
    double *series_sums, *point_sums; // present when those totals are wanted
    double grand_total;
    int32_t *row_heights, *column_widths; // made by the number grid's layout
    int32_t row_count, column_count;
};

// The module-wide table state: the current table text size times 10 and
// the measured flag (set when a layout record is rebuilt, cleared once the
// text size has been fitted to the cells).
struct ChtTableState {
    int32_t size10 = CHT_TABLE_RESET_SIZE10;
    bool measured = false;
};
ChtTableState &chTableState();

// The grid block the chart's table uses (the number grid's on a number
// grid, else the data table's); null without memory.
uint8_t *chTableGrid(ChtInstance *chart);
uint16_t chTableFlags(ChtInstance *chart);
uint16_t chTableSecond(ChtInstance *chart);
// A style id of the grid block at one of the offsets above.
uint16_t chTableStyle(ChtInstance *chart, uint32_t offset);
bool chTableSeriesInRows(ChtInstance *chart);
// Whether the chart shows a data table under its plot (not a number grid).
bool chDataTableShown(const ChtInstance *chart);
// The table text size was set by hand (the chart's table flags).
bool chTableSizeFixed(const ChtInstance *chart);

// The chart's current layout record (null before a build).
ChtTableLayout *chTableLayoutOf(ChtInstance *chart);
// Sets a text size in the header and totals styles and in every table
// series' table text style.
void chSetTableTextSize(ChtInstance *chart, int32_t size);
// Makes the record (or empties an existing one), counts the series and
// points and allocates the arrays; CHT_ERR_NO_MEMORY when any block fails.
int32_t chAllocTableLayout(ChtInstance *chart, ChtTableLayout **record, bool series_sums, bool point_sums);
// Measures the header texts and every value; with reset (and sizes fitted
// automatically) the series' table text sizes start again at 80 first.
int32_t chMeasureTable(ChtInstance *chart, ChtTableLayout *record, bool reset);
// Makes or refreshes the layout record of the chart's table and measures
// it; sets the measured flag when there are points.
int32_t chBuildTableLayout(ChtInstance *chart);
void chFreeTableLayouts(ChtInstance *chart);

// The number grid in the plot: rebuilt, its rows' total height centred
// vertically in the plot (the full width kept); the result is the inner plot
// area and the grid block's rectangle. 0 or an error.
int32_t chLayoutNumberGrid(ChtInstance *chart);
// The number grid's row heights and column widths, within the available
// device height or width; their total (at most the available room).
int32_t chGridRowHeights(ChtInstance *chart, int32_t available);
int32_t chGridColumnWidths(ChtInstance *chart, int32_t available);

// The texts of the table: a series' name, a category label (point k), a
// value under the series' number format, a total under the totals' format
// (column: 1 the column totals, 0 the row totals).
void chTableSeriesName(ChtInstance *chart, int32_t series, char *out, uint32_t size);
// The first count category labels (read through a cursor on the category
// item; empty past its end).
std::vector<std::string> chTableCategoryLabels(ChtInstance *chart, int32_t count);
void chTableValueText(ChtInstance *chart, int32_t series, double value, char *out, uint32_t size);
void chTableTotalText(ChtInstance *chart, bool column, double value, char *out, uint32_t size);
