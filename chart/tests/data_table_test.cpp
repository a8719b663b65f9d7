// The table's layout and drawing on a memory DC: rows, columns and cells
// by arrangement, headers and totals (number grid and data table), columns
// following the categories, values placed on their "." or cut or starred,
// the measurements and sums (missing values, series hidden in the table),
// the "." of a column's values in line, narrow cells, a table without
// points, one part drawn alone, the host's abort.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "chart/draw/axis_geometry.h"
#include "chart/draw/data_table.h"
#include "chart/draw/element_walk.h"
#include "chart/draw/series_points.h"
#include "chart/draw/text_boxes.h"
#include "chart/layout/data_table.h"
#include "chart/layout/layout_pass.h"
#include "chart/layout/series_records.h"
#include "chart/store/record_io.h"
#include "chart/store/stored_objects.h"
#include "chart/tests/drawing_fixture.h"
#include "platform/testkit/dc_journal.h"
#include "zglo11/zglo11_elements.h"

namespace {

constexpr double M = CHT_MISSING_VALUE;
constexpr uint8_t kHidden = 0x40, kHiddenInTable = 0x80;
constexpr int32_t kUnits = 32767;

int g_polls = 0;
int32_t StopAtOnce(uintptr_t) { return ++g_polls; }

class DataTable : public charttest::ChartOnMemoryDc {
  protected:
    void SetUp() override {
        ChartOnMemoryDc::SetUp();
        WGLSSetResolution(context, 0, 96);
        // A frame of 32767 device units: layout units are device units.
        chart->element_list.frame = {0, 0, kUnits, kUnits};
        chart->data_rect = {100, 200, 600, 480};
        chart->kind = CHT_KIND_NUMBER_GRID;
        ASSERT_EQ(chGiveGridsTheirStyles(chart), 0);
        // Series 0 shown, 1 hidden (still in the table), 2 hidden in the table.
        Series(0, {1.5, M, 3}, 0);
        Series(1, {10.25, 2, 4}, kHidden);
        Series(2, {100, 7, 8}, kHiddenInTable);
        g_polls = 0;
    }
    void TearDown() override {
        chart->abort_check = nullptr;
        if (chWalkState().mode)
            chWalkEnd();
        ChartOnMemoryDc::TearDown();
    }
    void Series(int32_t s, const std::vector<double> &values, uint8_t flags) {
        for (size_t p = 0; p < values.size(); ++p)
            if (values[p] != M)
                chSheetSetCellNumber(chart->data_sheet, uint32_t(s) + 1, uint32_t(p) + 1, values[p]);
        ChtSeriesRecord *r = chSeriesAt(chart, s);
        r->has_data = 1;
        r->plot_kind = CHT_PLOT_BAR;
        r->flags = flags;
        chart->category_count = std::max<int32_t>(chart->category_count, int32_t(values.size()));
    }
    void Words(uint16_t flags, uint16_t second) {
        uint8_t *grid = chTableGrid(chart);
        chPut16(grid + CHT_GRID_FLAGS, flags);
        chPut16(grid + CHT_GRID_SECOND, second);
    }
    ChtTableLayout *Build() {
        EXPECT_EQ(chBuildTableLayout(chart), 0);
        return chTableLayoutOf(chart);
    }
    int32_t Draw(int32_t whole = 1, uint8_t kind = 0) {
        chPlaceAxisEnds(chart);
        chWalkBegin(CHT_WALK_PAINT);
        chWalkState().clip = {-100000, -100000, 100000, 100000};
        const int32_t rc = chDrawTable(chart, whole, kind);
        chWalkEnd();
        return rc;
    }
};

// Rows, columns, cells and the header column, from the number grid's inner
// plot area of 600 x 480 at (100, 200), or a data table of 800 x 300 at
// (0, 700) under a data area of 600 units from x = 100: two series in the
// table (the third is hidden in it) over three points.
TEST_F(DataTable, RowsColumnsAndCells) {
    const uint16_t headers = CHT_GF_ROW_HEADERS | CHT_GF_COLUMN_HEADERS;
    const uint16_t totals = CHT_GF_ROW_TOTALS | CHT_GF_COLUMN_TOTALS;
    const struct {
        const char *what;
        uint8_t kind;
        uint16_t flags, second;
        int32_t rows, columns, cell_w, cell_h, header_w;
        int32_t row, column;
        ChtRect32 cell;
    } cases[] = {
        {"grid, series in rows",
         CHT_KIND_NUMBER_GRID,
         headers,
         CHT_GS_SERIES_IN_ROWS,
         3,
         4,
         150,
         160,
         150,
         1,
         0,
         {250, 360, 400, 520}},
        {"grid, series in columns, totals",
         CHT_KIND_NUMBER_GRID,
         headers | totals,
         0,
         5,
         4,
         150,
         96,
         150,
         2,
         -1,
         {100, 392, 250, 488}},
        {"grid without headers",
         CHT_KIND_NUMBER_GRID,
         CHT_GF_COLUMN_TOTALS,
         CHT_GS_SERIES_IN_ROWS,
         3,
         3,
         200,
         160,
         0,
         2,
         2,
         {500, 520, 700, 680}},
        // Under a bar chart: the columns span the data area, the header
        // column reaches from the table's left to it; no row totals.
        {"data table",
         1,
         CHT_GF_ROW_HEADERS | totals,
         CHT_GS_SERIES_IN_ROWS,
         3,
         4,
         200,
         100,
         100,
         1,
         1,
         {300, 800, 500, 900}},
        {"data table without headers", 1, 0, CHT_GS_SERIES_IN_ROWS, 2, 3, 200, 150, 0, 0, 0, {100, 700, 300, 850}},
    };
    chart->table_rect = {0, 700, 800, 300};
    chart->table_flags = CHT_TABLE_UNDER_PLOT;
    chPlaceAxisEnds(chart);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        chart->kind = c.kind;
        Words(c.flags, c.second);
        ASSERT_NE(Build(), nullptr);
        ChtTableGeometry g;
        ASSERT_TRUE(chTableGeometry(chart, &g));
        EXPECT_FALSE(g.aligned);
        EXPECT_EQ(g.rows, c.rows);
        EXPECT_EQ(g.columns, c.columns);
        EXPECT_EQ(g.cell_width, c.cell_w);
        EXPECT_EQ(g.cell_height, c.cell_h);
        EXPECT_EQ(g.header_width, c.header_w);
        const ChtRect32 cell = chTableCell(g, c.row, c.column);
        EXPECT_EQ(cell.left, c.cell.left);
        EXPECT_EQ(cell.top, c.cell.top);
        EXPECT_EQ(cell.right, c.cell.right);
        EXPECT_EQ(cell.bottom, c.cell.bottom);
    }
}

// Under a flat bar chart the data table's columns follow the categories:
// each ends halfway to its neighbour, the outer ones at the data area.
TEST_F(DataTable, ColumnsFollowTheCategoriesUnderABarChart) {
    chart->kind = 1;
    chart->table_rect = {0, 700, 800, 300};
    chart->table_flags = CHT_TABLE_UNDER_PLOT;
    chart->axis_shown[0] = 1;
    chart->axis_shown[1] = CHT_PLOT_BAR;
    chart->axes[1].byte_16 = 16;
    chart->category_count = 3;
    chart->first_category_pos = kUnits / 6; // half a category's slot
    Words(CHT_GF_ROW_HEADERS, CHT_GS_SERIES_IN_ROWS);
    ASSERT_NE(Build(), nullptr);
    chPlaceAxisEnds(chart);
    ChtTableGeometry g;
    ASSERT_TRUE(chTableGeometry(chart, &g));
    ASSERT_TRUE(g.aligned);
    int32_t at[3];
    for (int32_t k = 0; k < 3; ++k)
        at[k] = chCategoryCoordinate(chart, k);
    ASSERT_LT(at[0], at[1]);
    const ChtRect32 first = chTableCell(g, 0, 0), middle = chTableCell(g, 0, 1), last = chTableCell(g, 0, 2);
    EXPECT_EQ(first.left, 100);
    EXPECT_EQ(first.right, (at[0] + at[1]) / 2);
    EXPECT_EQ(middle.left, first.right);
    EXPECT_EQ(middle.right, (at[1] + at[2]) / 2);
    EXPECT_EQ(last.left, middle.right);
    EXPECT_EQ(last.right, 700);
    // A second value axis in use leaves the uniform columns.
    chart->axis_shown[2] = CHT_PLOT_LINE;
    ASSERT_TRUE(chTableGeometry(chart, &g));
    EXPECT_FALSE(g.aligned);
}

// Where a value starts in a cell 100 (or 60, 30) wide: its column's block
// (widest left + widest right part) centred with 4 units a side, the value
// placed so that its "." stands where the block's does; a block too wide
// shifts the value when it still fits, else cuts it, stars it, or centres
// a value that alone would fit.
TEST_F(DataTable, ValuesPlacedOnTheirPoint) {
    const struct {
        const char *what;
        int32_t right, widest_left, block, left, width;
        int32_t how, start;
    } cases[] = {
        {"fits", 100, 30, 50, 10, 25, 0, 45},  {"block too wide, value fits", 60, 40, 60, 10, 20, 0, 30},
        {"cut", 30, 40, 60, 21, 40, 1, 4},     {"stars", 30, 40, 60, 25, 40, 2, 0},
        {"centred", 60, 70, 80, 5, 10, 0, 25},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        int32_t start = -1;
        EXPECT_EQ(chPlaceTableValue({0, 0, c.right, 20}, c.widest_left, c.block, c.left, c.width, &start), c.how);
        if (c.how == 0) {
            EXPECT_EQ(start, c.start);
        }
    }
}

// Measured values split at their "."; a missing value leaves its cell 0 and
// out of the sums; a hidden series counts, one hidden in the table does
// not; both totals give the grand total of the series sums.
TEST_F(DataTable, MeasuresAndSums) {
    Words(CHT_GF_ROW_TOTALS | CHT_GF_COLUMN_TOTALS, CHT_GS_SERIES_IN_ROWS);
    ChtTableLayout *r = Build();
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->series_count, 2);
    EXPECT_EQ(r->series[0], 0);
    EXPECT_EQ(r->series[1], 1);
    ASSERT_EQ(r->point_count, 3);
    ASSERT_NE(r->series_sums, nullptr);
    ASSERT_NE(r->point_sums, nullptr);
    EXPECT_DOUBLE_EQ(r->series_sums[0], 4.5);
    EXPECT_DOUBLE_EQ(r->series_sums[1], 16.25);
    EXPECT_DOUBLE_EQ(r->point_sums[0], 11.75);
    EXPECT_DOUBLE_EQ(r->point_sums[1], 2);
    EXPECT_DOUBLE_EQ(r->point_sums[2], 7);
    EXPECT_DOUBLE_EQ(r->grand_total, 20.75);
    const uint16_t style = chSeriesAt(chart, 0)->styles.text;
    EXPECT_EQ(r->left[0], chTextWidth("1", style));
    EXPECT_EQ(r->right[0], chTextWidth(".5", style));
    EXPECT_EQ(r->full[0], chTextWidth("1.5", style));
    EXPECT_EQ(r->decimal[0], 1);
    EXPECT_EQ(r->length[0], 3);
    EXPECT_EQ(r->full[1] + r->left[1] + r->right[1] + r->length[1], 0); // missing
    EXPECT_EQ(r->left[2], chTextWidth("3", style));
    EXPECT_EQ(r->right[2], 0);
    EXPECT_EQ(r->point_left[0], std::max(r->left[0], r->left[3]));
    EXPECT_EQ(r->series_right[1], std::max({r->right[3], r->right[4], r->right[5]}));
    // Without totals no sums are kept.
    Words(0, CHT_GS_SERIES_IN_ROWS);
    r = Build();
    EXPECT_EQ(r->series_sums, nullptr);
    EXPECT_EQ(r->point_sums, nullptr);
}

// A column of 1.5, 10.25 and 100 (one series in a column): drawn with
// their "." one above the other, 100 ending where the others' "." stands;
// the category labels head the rows; the measured flag is cleared by the
// text size fitted to the cells, every table text then of that size.
TEST_F(DataTable, AColumnsValuesLineUpOnTheirPoint) {
    for (int32_t s : {1, 2})
        chSeriesAt(chart, s)->has_data = 0;
    chSheetClearSeriesCells(chart->data_sheet, 1);
    Series(0, {1.5, 10.25, 100}, 0);
    for (uint32_t p = 1; p <= 3; ++p)
        chSheetSetCellText(chart->data_sheet, CHT_ITEM_CATEGORIES, p, ("P" + std::to_string(p)).c_str(), 1);
    Words(CHT_GF_ROW_HEADERS | CHT_GF_COLUMN_HEADERS, 0);
    ASSERT_NE(Build(), nullptr);
    ASSERT_TRUE(chTableState().measured);
    testkit::DcJournal journal;
    ASSERT_EQ(Draw(), 0);
    EXPECT_FALSE(chTableState().measured);
    const uint16_t style = chSeriesAt(chart, 0)->styles.text;
    std::vector<int32_t> points;
    std::vector<std::string> labels;
    for (const KstJournalEntry &e : journal.Entries(dc)) {
        if (e.text == "1.5" || e.text == "10.25" || e.text == "100") {
            const std::string left = e.text.substr(0, e.text.find('.'));
            points.push_back(e.points[0].x + chTextWidth(left.c_str(), style));
        } else if (e.text.size() == 2 && e.text[0] == 'P') {
            labels.push_back(e.text);
        }
    }
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0], points[1]);
    EXPECT_EQ(points[1], points[2]);
    EXPECT_EQ(labels, (std::vector<std::string>{"P1", "P2", "P3"}));
    uintptr_t size = 0, header = 0;
    WSMSElemQuery(pool, style, 1, &size);
    WSMSElemQuery(pool, chTableStyle(chart, CHT_GRID_ROW_HEADERS), 1, &header);
    EXPECT_EQ(header, size);
    EXPECT_EQ(int32_t(size) * 10, chTableState().size10);
}

// Cells narrower than 8 units show no labels and no numbers; a table
// without points draws no text and no gridline; one part (the values)
// drawn alone, and marked by handles while the selection is drawn again;
// the host's abort stops after the first series.
TEST_F(DataTable, NarrowCellsNoPointsOnePartAndTheAbort) {
    Words(CHT_GF_ROW_HEADERS | CHT_GF_COLUMN_HEADERS | CHT_GF_FIRST_VERTICAL | CHT_GF_INTERIOR_VERTICALS, 0xFF);
    const auto texts = [&](const testkit::DcJournal &journal) {
        size_t n = 0;
        for (const KstJournalEntry &e : journal.Entries(dc))
            n += e.kind == KstJournalKind::Text;
        return n;
    };
    {
        chart->data_rect = {100, 200, 24, 480}; // columns of 6 units
        ASSERT_NE(Build(), nullptr);
        testkit::DcJournal journal;
        ASSERT_EQ(Draw(), 0);
        for (const KstJournalEntry &e : journal.Entries(dc)) {
            if (e.kind == KstJournalKind::Text) {
                EXPECT_TRUE(e.text.empty() || e.text.find_first_of("0123456789") == std::string::npos) << e.text;
            }
        }
        chart->data_rect = {100, 200, 600, 480};
    }
    {
        testkit::DcJournal journal;
        ASSERT_NE(Build(), nullptr);
        ASSERT_EQ(Draw(0, CHT_KIND_TABLE_DATA), 0);
        EXPECT_EQ(texts(journal), 5u); // 1.5, 3 (one missing), 10.25, 2, 4
        EXPECT_EQ(journal.Count(KstJournalKind::Line), 0u);
    }
    {
        // The selection drawn again: handles mark the values instead.
        chart->element_list.redraw_busy = 1;
        testkit::DcJournal journal;
        ASSERT_NE(Build(), nullptr);
        ASSERT_EQ(Draw(0, CHT_KIND_TABLE_DATA), 0);
        chart->element_list.redraw_busy = 0;
        EXPECT_EQ(texts(journal), 0u);
        EXPECT_EQ(journal.Count(KstJournalKind::InvertRect), 5u * 4u); // four corners of each value
    }
    {
        chart->abort_check = &StopAtOnce;
        testkit::DcJournal journal;
        ASSERT_NE(Build(), nullptr);
        EXPECT_EQ(Draw(), CHT_ERR_STOPPED);
        EXPECT_EQ(g_polls, 1);
        chart->abort_check = nullptr;
    }
    {
        chart->category_count = 0;
        testkit::DcJournal journal;
        ASSERT_NE(Build(), nullptr);
        ASSERT_EQ(Draw(), 0);
        EXPECT_EQ(texts(journal), 0u);
        EXPECT_EQ(journal.Count(KstJournalKind::Line), 0u);
    }
}

} // namespace
