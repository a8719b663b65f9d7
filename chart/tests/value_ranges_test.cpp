// Series value ranges (per-category extremes, stacked ranges) and the axis
// positions of anchored elements.
#include <gtest/gtest.h>

#include "chart/data/data_sheet.h"
#include "chart/layout/axis_position.h"
#include "chart/layout/series_records.h"
#include "chart/layout/value_ranges.h"
#include "chart/tests/engine_fixture.h"

namespace {

class ValueRanges : public charttest::CurrentOwnDataChart {
  protected:
    // Series s with values by category (NaN: an empty cell).
    void Values(int32_t s, std::initializer_list<double> values) {
        uint32_t p = 1;
        for (double v : values) {
            if (v == v)
                chSheetSetCellNumber(chart->data_sheet, uint32_t(s) + 1, p, v);
            ++p;
        }
        chSeriesAt(chart, s)->has_data = 1;
    }
};

constexpr double kEmpty = __builtin_nan("");

} // namespace

TEST_F(ValueRanges, CategoryExtremes) {
    Values(0, {-4.0, 2.0, kEmpty});
    Values(1, {-1.0, 7.0, kEmpty});
    Values(2, {100.0, 100.0, 100.0});
    chSeriesAt(chart, 2)->flags |= CHT_SERIES_HIDDEN; // never read
    double low[3], high[3];
    chCategoryExtremes(chart, 3, low, high);
    EXPECT_EQ(high[0], 0.0); // all negative: the high stays 0
    EXPECT_EQ(low[0], -4.0);
    EXPECT_EQ(high[1], 7.0);
    EXPECT_EQ(low[1], 2.0);
    EXPECT_EQ(low[2], CHT_NO_LOW);
    chart->variant = CHT_STACKED_STYLE;
    chCategoryExtremes(chart, 2, low, high);
    EXPECT_EQ(low[0], -5.0);
    EXPECT_EQ(high[1], 9.0);
}

TEST_F(ValueRanges, StackedRanges) {
    Values(0, {3.0, 1.0});
    Values(1, {-2.0, 1.0});
    Values(2, {5.0, 1.0});
    chart->style_flags = 0x40; // stacked bars
    ChtRangeScan scan;
    chBuildRangeScan(chart, &scan);
    double high = 0, low = 0;
    ASSERT_EQ(chStackedRange(&scan, 1, 8, true, &high, &low), 1);
    EXPECT_EQ(high, 8.0);
    EXPECT_EQ(low, -2.0);
    chCloseRangeScan(&scan);

    // Every category: the second (1 + 1 + 1) stays inside the first.
    chBuildRangeScan(chart, &scan);
    ASSERT_EQ(chStackedRange(&scan, 1, 8, false, &high, &low), 1);
    EXPECT_EQ(high, 8.0);
    EXPECT_EQ(low, -2.0);
    EXPECT_EQ(scan.series[0].uses, 2); // one use per value read
    chCloseRangeScan(&scan);

    // Axis mode 1 counts neither negatives nor zeros; another axis finds nothing.
    chBuildRangeScan(chart, &scan);
    EXPECT_EQ(chStackedRange(&scan, 2, 8, false, &high, &low), 0);
    scan.axes[1].mode = 1;
    ASSERT_EQ(chStackedRange(&scan, 1, 8, true, &high, &low), 1);
    EXPECT_EQ(high, 8.0);
    EXPECT_EQ(low, 3.0);
    chCloseRangeScan(&scan);
}

TEST_F(ValueRanges, AnchoredPositions) {
    ChtAxisScale &y = chart->axes[1].scale;
    chart->y_axis_choice = 1;
    y.scale_minimum = -10.0;
    y.scale_maximum = 30.0;
    ChtAxisAnchor a = {0, 0, 10.0, 0};
    EXPECT_EQ(chAxisPosition(chart, &a), 16383);
    a.value = -20.0;
    EXPECT_EQ(chAxisPosition(chart, &a), 0);
    a.value = 31.0;
    EXPECT_EQ(chAxisPosition(chart, &a), 32767);
    y.scale_kind = 0x04; // log: 10 .. 10000
    y.scale_minimum = 1.0;
    y.scale_maximum = 4.0;
    a.value = 100.0;
    EXPECT_EQ(chAxisPosition(chart, &a), 10922);
    // Categories: 1 at the inset, n at the far inset.
    chart->category_count = 5;
    chart->category_margin = 1000;
    a.selector = 1;
    const struct {
        double v;
        int32_t pos;
    } cats[] = {{0.5, 0}, {1.0, 1000}, {5.0, 31767}, {3.0, 16383}, {6.0, 32767}};
    for (const auto &c : cats) {
        a.value = c.v;
        EXPECT_EQ(chAxisPosition(chart, &a), c.pos) << c.v;
    }
    a.selector = 2;
    a.options = CHT_ANCHOR_HIGH_END;
    EXPECT_EQ(chAxisPosition(chart, &a), 32767);
    EXPECT_EQ(chCentreSpan(100, 50, 20), 115);
    EXPECT_EQ(chCentreSpan(100, 20, 50), 85);
    EXPECT_EQ(chCentreSpan(10, 20, 50), 0);
}

TEST_F(ValueRanges, PlotTableCursorsRestartAndCount) {
    Values(0, {1.0, 2.0});
    ChtSeriesPlotTable table = {};
    table.items[0] = 1;
    chRestartAllRangeCursors(&table, true);
    EXPECT_TRUE(table.open[0]);
    EXPECT_FALSE(table.open[5]); // no data item: no cursor
    uint32_t kind = 0;
    ASSERT_EQ(get_next_cell(&table.cursors[0], &kind, CHT_CURSOR_FLAG_VALUE | CHT_CURSOR_FLAG_DIRECT), 1);
    EXPECT_EQ(table.cursors[0].value, 1.0);
    for (int i = 0; i < 40; ++i)
        EXPECT_TRUE(chCountPoint(&table, 0));
    EXPECT_FALSE(chCountPoint(&table, 0)); // 40 counted
    chRestartRangeCursor(&table, 0, true); // from the first point again
    EXPECT_EQ(table.points[0], 0);
    ASSERT_EQ(get_next_cell(&table.cursors[0], &kind, CHT_CURSOR_FLAG_VALUE | CHT_CURSOR_FLAG_DIRECT), 1);
    EXPECT_EQ(table.cursors[0].value, 1.0);
    EXPECT_FALSE(chCountPoint(&table, 31));
    chCloseRangeCursors(&table);
    EXPECT_FALSE(table.open[0]);
}
