// Series records: plot kinds and label places, legend order and iteration,
// has-data flags, value ranges summed over any number of categories.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/data/data_sheet.h"
#include "chart/layout/layout_pass.h"
#include "chart/layout/series_records.h"
#include "chart/tests/engine_fixture.h"

namespace {

class SeriesRecords : public charttest::CurrentOwnDataChart {
  protected:
    void Series(int32_t s, uint8_t kind, const char *name) {
        chSetSeriesPlotType(chart, s, kind);
        chSheetSetCellText(chart->data_sheet, CHT_ITEM_SERIES_NAMES + uint32_t(s), 0, name, 1);
    }
    std::vector<int32_t> Visit(uint32_t mode) {
        std::vector<int32_t> seen;
        ChtSeriesIter it;
        if (!chIterBegin(chart, &it, mode))
            return seen;
        const char *text = nullptr;
        int32_t s = -1;
        while (chIterNext(&it, &text, &s))
            seen.push_back(s);
        chIterEnd(&it);
        return seen;
    }
};

} // namespace

TEST_F(SeriesRecords, PlotKindsMoveTheLabelPlace) {
    ChtSeriesRecord *s = chSeriesAt(chart, 3);
    s->label_place = 3;
    chSetSeriesPlotType(chart, 3, CHT_PLOT_BAR); // categories along the bottom: 2 and 3 become 2
    EXPECT_EQ(s->label_place, 2);
    s->label_place = 5;
    chSetSeriesPlotType(chart, 3, CHT_PLOT_BAR);
    EXPECT_EQ(s->label_place, 4);
    chart->axes[0].attr[0] &= uint8_t(~1u);
    chSetSeriesPlotType(chart, 3, CHT_PLOT_BAR);
    EXPECT_EQ(s->label_place, 1);
    chSetSeriesPlotType(chart, 3, CHT_PLOT_AREA);
    EXPECT_EQ(s->label_place, 2);
    chSetSeriesPlotType(chart, 1, CHT_PLOT_HIGH_LOW);
    EXPECT_EQ(chSeriesAt(chart, 1)->label_place, 2);
    EXPECT_EQ(chSeriesPlotKind(chart, s), CHT_PLOT_AREA);
    chart->kind = CHT_KIND_PIE;
    EXPECT_EQ(chSeriesPlotKind(chart, s), 0);
}

TEST_F(SeriesRecords, LegendOrderGroupsAreasBarsLines) {
    Series(0, CHT_PLOT_LINE, "L0");
    Series(1, CHT_PLOT_BAR, "B1");
    Series(2, CHT_PLOT_AREA, "A2");
    Series(3, CHT_PLOT_BAR, "B3");
    Series(4, CHT_PLOT_HIGH_LOW, "H4");
    ASSERT_EQ(chRefreshSeriesHasData(chart), CHT_OK);
    EXPECT_EQ(chCountSeriesData(chart), 5);
    EXPECT_TRUE(chLegendHasText(chart));
    EXPECT_EQ(Visit(0), (std::vector<int32_t>{2, 1, 3, 0, 4}));
    // Stacked bars are listed in reverse.
    chart->style_flags = 0x40;
    EXPECT_EQ(Visit(0), (std::vector<int32_t>{2, 3, 1, 0, 4}));
    // Hidden series are left out unless asked for.
    chSeriesAt(chart, 3)->flags |= CHT_SERIES_HIDDEN;
    EXPECT_EQ(chIterCount(chart, 0), 4);
    EXPECT_EQ(Visit(0), (std::vector<int32_t>{2, 1, 0, 4}));
    EXPECT_EQ(chIterCount(chart, CHT_ITER_HIDDEN), 5);
    // The series' own order when the legend order is off.
    chart->legend_order = 1;
    EXPECT_EQ(Visit(0), (std::vector<int32_t>{0, 1, 2, 4}));
}

TEST_F(SeriesRecords, HasDataNeedsANameOrANumber) {
    chSheetSetCellNumber(chart->data_sheet, 2, 1, CHT_NO_NUMBER);
    chSheetSetCellNumber(chart->data_sheet, 3, 2, 7.0);
    ASSERT_EQ(chRefreshSeriesHasData(chart), CHT_OK);
    EXPECT_FALSE(chSeriesAt(chart, 1)->has_data); // only the missing value
    EXPECT_TRUE(chSeriesAt(chart, 2)->has_data);
    EXPECT_FALSE(chLegendHasText(chart));
}

TEST_F(SeriesRecords, StackedRangesOfManyCategories) {
    // One series of 5,000 categories: every category is summed.
    for (uint32_t p = 1; p <= 5000; ++p)
        chSheetSetCellNumber(chart->data_sheet, 1, p, p == 4321 ? 9000.0 : 1.0);
    chSeriesAt(chart, 0)->has_data = 1;
    chSeriesAt(chart, 0)->value_axis = 1;
    double lo = 0, hi = 0;
    int32_t points = 0;
    ASSERT_TRUE(chStackRange(chart, 1, CHT_PLOT_BAR, true, false, &lo, &hi, &points));
    EXPECT_EQ(points, 5000);
    EXPECT_EQ(hi, 9000.0);
    EXPECT_EQ(lo, 0.0);
    // Stacked 3, -2, 5 in one category: 8 up, -2 down.
    for (int32_t s = 1; s <= 3; ++s) {
        chSeriesAt(chart, s)->has_data = 1;
        chSeriesAt(chart, s)->value_axis = 2;
    }
    chSheetSetCellNumber(chart->data_sheet, 2, 1, 3.0);
    chSheetSetCellNumber(chart->data_sheet, 3, 1, -2.0);
    chSheetSetCellNumber(chart->data_sheet, 4, 1, 5.0);
    ASSERT_TRUE(chStackRange(chart, 2, CHT_PLOT_BAR, true, false, &lo, &hi, &points));
    EXPECT_EQ(hi, 8.0);
    EXPECT_EQ(lo, -2.0);
    ASSERT_TRUE(chStackRange(chart, 2, CHT_PLOT_BAR, false, false, &lo, &hi, &points));
    EXPECT_EQ(hi, 5.0);
    EXPECT_EQ(lo, -2.0);
    // A logarithmic axis ignores values at or below 0.
    ASSERT_TRUE(chStackRange(chart, 2, CHT_PLOT_BAR, false, true, &lo, &hi, &points));
    EXPECT_EQ(lo, 3.0);
    // A hidden series is never read.
    chSeriesAt(chart, 3)->flags |= CHT_SERIES_HIDDEN;
    ASSERT_TRUE(chStackRange(chart, 2, CHT_PLOT_BAR, true, false, &lo, &hi, &points));
    EXPECT_EQ(hi, 3.0);
}

TEST_F(SeriesRecords, EnablingAndDeletingSeries) {
    EXPECT_EQ(chDeleteSeries(chart, 4), CHT_OK); // none there: nothing happens
    ASSERT_EQ(chEnableSeries(chart, 4, true, "Costs"), CHT_OK);
    EXPECT_TRUE(chSeriesExists(chart, 4));
    char text[32];
    EXPECT_EQ(chItemText(chart, CHT_ITEM_SERIES_NAMES + 4, text, sizeof text), 5);
    chSheetSetCellNumber(chart->data_sheet, 5, 1, 2.5);
    ASSERT_EQ(chDeleteSeries(chart, 4), CHT_OK);
    EXPECT_FALSE(chSeriesExists(chart, 4));
    EXPECT_EQ(chItemText(chart, CHT_ITEM_SERIES_NAMES + 4, text, sizeof text), 0);
    ASSERT_EQ(chRefreshSeriesHasData(chart), CHT_OK);
    EXPECT_FALSE(chSeriesAt(chart, 4)->has_data); // its values went too

    ChtNumberFormat f = {};
    f.kind = CHT_NF_NUMBER;
    chSetAxisNumberFormat(chart, 1, f); // fixed with nothing set: not taken
    EXPECT_EQ(chart->axes[1].scale.label_format.decimals, 0);
    f.decimals = 2;
    chSetAxisNumberFormat(chart, 1, f);
    EXPECT_EQ(chart->axes[1].scale.label_format.decimals, 2);
    f.kind = CHT_NF_DATE;
    chSetAxisNumberFormat(chart, 1, f);
    EXPECT_EQ(chart->axes[1].scale.label_format.kind, CHT_NF_NUMBER);
}
