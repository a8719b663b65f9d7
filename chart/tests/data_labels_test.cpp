// Data labels of series drawn series by series, through the plot entry on a
// memory DC: stacked and clustered bars, areas with gaps, percentages of
// negative values, the order of many labelled series, the host's abort.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "chart/data/data_sheet.h"
#include "chart/draw/axis_geometry.h"
#include "chart/draw/data_labels.h"
#include "chart/draw/element_walk.h"
#include "chart/draw/plot_entry.h"
#include "chart/draw/series_drawers.h"
#include "chart/draw/series_points.h"
#include "chart/layout/series_records.h"
#include "chart/tests/drawing_fixture.h"
#include "platform/testkit/dc_journal.h"

namespace {

struct Seen {
    int16_t item;
    int32_t index;
    ChtRect32 bounds;
};
std::vector<Seen> g_labels;
int g_polls = 0, g_stop_at = 0;

int32_t Record() {
    const ChtObjectRecord *r = chTopElement();
    if (r->kind == CHT_KIND_DATA_LABEL)
        g_labels.push_back({r->item, r->index, r->bounds});
    return 1;
}

int32_t Abort(uintptr_t) { return g_stop_at && ++g_polls >= g_stop_at ? 1 : 0; }

constexpr double M = CHT_MISSING_VALUE;
constexpr uint8_t kValue = 0x02, kPercent = 0x04;

class DataLabels : public charttest::ChartOnMemoryDc {
  protected:
    void SetUp() override {
        ChartOnMemoryDc::SetUp();
        WGLSSetResolution(context, 0, 96);
        // A data area of 300 x 200 units at (50, 20) in a 400 x 300 frame.
        chart->element_list.frame = {0, 0, 400, 300};
        chart->data_rect = {50 * 32767 / 400, 20 * 32767 / 300, 300 * 32767 / 400, 200 * 32767 / 300};
        chart->axis_shown[0] = 1;
        chart->axis_shown[1] = CHT_PLOT_BAR;
        chart->axis_shown[2] = CHT_PLOT_BAR;
        Scale(1, -60, 60);
        Scale(2, -60, 60);
        chInstallSeriesDrawers();
        chInstallDataLabels();
        g_labels.clear();
        g_polls = 0;
        g_stop_at = 0;
    }
    void TearDown() override {
        chart->abort_check = nullptr;
        if (chWalkState().mode)
            chWalkEnd();
        ChartOnMemoryDc::TearDown();
    }
    void Scale(int axis, double lo, double hi) {
        ChtAxisScale &s = chart->axes[axis].scale;
        s.scale_minimum = lo;
        s.scale_maximum = hi;
        s.scale_range = hi - lo;
    }
    void Series(int32_t s, const std::vector<double> &values, uint8_t kind, uint8_t labels = kValue) {
        for (size_t p = 0; p < values.size(); ++p)
            if (values[p] != M)
                chSheetSetCellNumber(chart->data_sheet, uint32_t(s) + 1, uint32_t(p) + 1, values[p]);
        ChtSeriesRecord *r = chSeriesAt(chart, s);
        r->has_data = 1;
        r->plot_kind = kind;
        r->show_labels = labels;
        chart->category_count = std::max<int32_t>(chart->category_count, int32_t(values.size()));
    }
    void Bars(int32_t bars) {
        chart->bar_overlap = 0;
        chart->bar_gap = 50;
        const int32_t w = chart->data_rect.w / chart->category_count;
        chart->bar_width = w * 100 / 150 / bars;
        chart->first_category_pos = int32_t(int64_t(w / 2) * 32767 / chart->data_rect.w);
        chart->bars_across = bars;
    }
    int32_t Draw() {
        chPlaceAxisEnds(chart);
        chWalkBegin(CHT_WALK_PAINT);
        chWalkState().clip = {-100000, -100000, 100000, 100000};
        chWalkState().enter = &Record;
        const int32_t rc = chDrawPlot(chart, CHT_PLOT_ALL_PASSES, 0);
        chWalkEnd();
        return rc;
    }
    std::vector<std::string> Texts(const testkit::DcJournal &journal) { return journal.Texts(); }
};

TEST_F(DataLabels, StackedBarsLabelTheirOwnPartsAndSkipMissingValues) {
    chart->style_flags = CHT_STACK_BARS;
    Series(0, {10, 5}, CHT_PLOT_BAR);
    Series(1, {M, 5}, CHT_PLOT_BAR);
    Series(2, {15, 5}, CHT_PLOT_BAR);
    Bars(1);
    testkit::DcJournal journal;
    ASSERT_EQ(Draw(), 0);
    std::vector<std::pair<int32_t, int16_t>> labelled;
    for (const Seen &s : g_labels)
        labelled.push_back({s.index, s.item});
    // Series 2 first (drawn from the highest series down), then series 0.
    const std::vector<std::pair<int32_t, int16_t>> expected = {{2, 0}, {2, 1}, {1, 1}, {0, 0}, {0, 1}};
    EXPECT_EQ(labelled, expected);
    const std::vector<std::string> texts = Texts(journal);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "15"), texts.end()); // its own part, not the sum 25
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "25"), texts.end());
    // The stack's top label stands above the first segment's.
    EXPECT_LT(g_labels[0].bounds.top, g_labels[3].bounds.top);
}

TEST_F(DataLabels, APercentageOfANegativeValueIsOfItsNegativeTotal) {
    EXPECT_DOUBLE_EQ(chLabelPercent(-10, -50), 20.0);
    EXPECT_DOUBLE_EQ(chLabelPercent(30, 0), 0.0);
    EXPECT_DOUBLE_EQ(chLabelPercent(M, 10), 0.0);
    Series(0, {-10, 20}, CHT_PLOT_BAR, kPercent);
    Series(1, {-40, 20}, CHT_PLOT_BAR, kPercent);
    Bars(2);
    testkit::DcJournal journal;
    ASSERT_EQ(Draw(), 0);
    const std::vector<std::string> texts = Texts(journal);
    for (const char *t : {"20%", "80%", "50%"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
}

TEST_F(DataLabels, AnAreaWithAGapKeepsItsLabelsOnTheirPoints) {
    chart->axis_shown[1] = CHT_PLOT_AREA;
    Series(0, {10, M, 20, 30}, CHT_PLOT_AREA);
    ASSERT_EQ(Draw(), 0);
    ASSERT_EQ(g_labels.size(), 3u);
    const int16_t items[] = {0, 2, 3};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(g_labels[i].item, items[i]);
        const ChtPoint p = chPlotPoint(chart, chCategoryCoordinate(chart, items[i]), 0);
        const int32_t middle = (g_labels[i].bounds.left + g_labels[i].bounds.right) / 2;
        EXPECT_LE(std::abs(middle - p.x), 3) << i; // over its own category
    }
}

TEST_F(DataLabels, ThirtySeriesAreLabelledSecondAxisFirstFromTheHighestDown) {
    for (int32_t s = 0; s < CHT_SERIES_COUNT; ++s) {
        Series(s, {double(s % 7) - 3, M, 1.0 + s, -1.0 * s}, s % 3 == 0 ? CHT_PLOT_LINE : CHT_PLOT_BAR,
               kValue | kPercent | 0x01);
        if (s % 2)
            chSeriesAt(chart, s)->attrs[0] |= CHT_SERIES_SECOND_AXIS;
    }
    Bars(20);
    ASSERT_EQ(Draw(), 0);
    std::vector<int32_t> order;
    for (const Seen &s : g_labels)
        if (order.empty() || order.back() != s.index)
            order.push_back(s.index);
    std::vector<int32_t> expected;
    for (int32_t s = CHT_SERIES_COUNT - 1; s >= 0; s -= 2)
        expected.push_back(s);
    for (int32_t s = CHT_SERIES_COUNT - 2; s >= 0; s -= 2)
        expected.push_back(s);
    EXPECT_EQ(order, expected);
}

TEST_F(DataLabels, TheHostsAbortStopsTheLabelsWith777) {
    Series(0, {10, 20}, CHT_PLOT_BAR);
    Series(1, {10, 20}, CHT_PLOT_BAR);
    Bars(2);
    chart->abort_check = &Abort;
    // The bar drawing polls once per series; the labels' first poll stops.
    g_stop_at = 3;
    EXPECT_EQ(Draw(), 777);
    EXPECT_EQ(g_labels.size(), 2u); // the labels of series 1 only
}

} // namespace
