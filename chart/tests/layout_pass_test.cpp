// The layout pass: the composition of a new chart's frame objects, manual
// places, the number table under the plot, failures; the axis frame fit.
#include <gtest/gtest.h>

#include "chart/data/data_sheet.h"
#include "chart/layout/axis_frame.h"
#include "chart/layout/layout_pass.h"
#include "chart/layout/layout_units.h"
#include "chart/layout/series_records.h"
#include "chart/tests/engine_fixture.h"

namespace {

ChtPoint32 TextFrame(ChtInstance *, uint32_t area, uint32_t, ChtPoint32) {
    return area == CHT_AREA_TITLE ? ChtPoint32{8000, 2000} : ChtPoint32{6000, 1500};
}
ChtPoint32 Legend(ChtInstance *, ChtPoint32) { return {5000, 10000}; }
int32_t label_calls = 0;
ChtPoint32 Label100(ChtInstance *, const ChtAxisRecord *, int32_t) {
    ++label_calls;
    return {100, 50};
}
int32_t FailTable(ChtInstance *) { return CHT_ERR_NO_MEMORY; }

class LayoutPass : public charttest::EngineParts {
  protected:
    void SetUp() override {
        EngineParts::SetUp();
        ASSERT_EQ(chBuildRuleTable(), 0);
        chart = charttest::MakeOwnDataChart();
        ASSERT_TRUE(chart);
        chart->element_list.frame = {0, 0, 500, 375};
        chart->frame_extent = {CHT_UNITS, CHT_UNITS};
        chart->frame_flags = 0x3E; // title, note, legend, plot, data area
        chart->title_placement = 1;
        chart->note_placement = 6;
        chart->legend_placement = 4;
        chSheetSetCellText(chart->data_sheet, CHT_ITEM_SERIES_NAMES, 0, "Sales", 1);
        chSheetSetCellNumber(chart->data_sheet, 1, 1, 5.0);
        ChtLayoutHooks &h = chLayoutHooks();
        h.size_text_frame = &TextFrame;
        h.size_legend = &Legend;
    }
    void TearDown() override {
        charttest::FreeOwnDataChart(chart);
        chFreeRuleTable();
        EngineParts::TearDown();
    }
    ChtInstance *chart = nullptr;
};

void ExpectRect(const ChtUnitRect &r, ChtUnitRect e, const char *what) {
    EXPECT_EQ(r.x, e.x) << what;
    EXPECT_EQ(r.y, e.y) << what;
    EXPECT_EQ(r.w, e.w) << what;
    EXPECT_EQ(r.h, e.h) << what;
}

} // namespace

TEST_F(LayoutPass, ANewChartIsComposedByRow58) {
    EXPECT_EQ(chLayoutChart(chart, 0), 0);
    EXPECT_EQ(chart->layout_state, 0);
    EXPECT_EQ(chart->layout_flags, 0);
    EXPECT_EQ(chModule().engine.layout_scratch, nullptr);
    // 65, 59, 63 measure; 22 and 4 put title and note at the frame's top
    // and bottom (2 % in); 9 the legend at the right; 36, 39, 54, 50 give
    // the plot what is left; 58 fits the axes; 1, 19, 13 centre note, title
    // and legend on the data area.
    const int32_t gap = 655, lx = 328, ly = 115; // 2 %, the label gaps
    const ChtUnitRect plot = {gap, gap + 2000 + gap, (CHT_UNITS - gap - 5000 - gap) - gap, 0};
    const int32_t plot_h = (CHT_UNITS - gap - 1500 - gap) - plot.y;
    ExpectRect(chart->plot_rect, {plot.x, plot.y, plot.w, plot_h}, "plot");
    const ChtUnitRect data = {plot.x + lx, plot.y, plot.w - lx, plot_h - ly};
    ExpectRect(chart->data_rect, data, "data area");
    const int32_t middle = data.x + data.w / 2;
    ExpectRect(chart->title_rect, {middle - 4000, gap, 8000, 2000}, "title");
    ExpectRect(chart->note_rect, {middle - 3000, CHT_UNITS - gap - 1500, 6000, 1500}, "note");
    ExpectRect(chart->legend_rect, {CHT_UNITS - gap - 5000, data.y + data.h / 2 - 5000, 5000, 10000}, "legend");
    // The value axis stands left of the data area, the categories below.
    EXPECT_EQ(chart->axes[1].layout.label_rect.x, data.x - lx);
    EXPECT_EQ(chart->axes[0].layout.label_rect.y, data.y + data.h + ly);
    EXPECT_EQ(chart->category_count, 1);
    EXPECT_TRUE(chSeriesAt(chart, 0)->has_data);
}

TEST_F(LayoutPass, AZeroFrameKeepsItsGeometry) {
    chart->element_list.frame = {10, 10, 10, 10};
    chart->plot_rect = {1, 2, 3, 4};
    chart->layout_state = 0x40;
    EXPECT_EQ(chLayoutChart(chart, 0), 0);
    ExpectRect(chart->plot_rect, {1, 2, 3, 4}, "plot");
    EXPECT_EQ(chart->layout_state, 0x40);
}

TEST_F(LayoutPass, ManualObjectsKeepTheirCentres) {
    chart->title_placement |= CHT_PLACE_MANUAL;
    chart->title_rect = {10000, 10000, 4000, 1000};
    chart->legend_placement |= CHT_PLACE_MANUAL;
    chart->legend_rect = {30000, 100, 6000, 2000}; // too far right for its new width
    EXPECT_EQ(chLayoutChart(chart, 0), 0);
    ExpectRect(chart->title_rect, {8000, 9500, 8000, 2000}, "title");
    EXPECT_EQ(chart->legend_rect.x, CHT_UNITS - 5000); // held inside the frame
    EXPECT_EQ(chart->legend_rect.y, 0);                // not moved above the top
}

TEST_F(LayoutPass, ATableUnderThePlotTakesAThird) {
    chart->kind = CHT_KIND_PIE; // the plot's own layout leaves the rectangles alone
    chart->plot_rect = {100, 1000, 5000, 3000};
    ASSERT_EQ(chLayoutWithTable(chart), CHT_OK);
    EXPECT_EQ(chart->plot_rect.h, 1850);
    EXPECT_EQ(chart->table_rect.h, 850);
    EXPECT_EQ(chart->table_rect.y, 1000 + 1850 + 300);
    EXPECT_EQ(chart->table_rect.x, 100);
    EXPECT_EQ(chart->table_rect.w, 5000);
}

TEST_F(LayoutPass, AFailedLayoutIsMarkedAndGivesTheScratchBack) {
    chart->table_flags = CHT_TABLE_UNDER_PLOT;
    chLayoutHooks().build_table_text = &FailTable;
    EXPECT_EQ(chLayoutChart(chart, 0), 0);
    EXPECT_EQ(chart->layout_state, CHT_LAYOUT_FAILED);
    EXPECT_EQ(chModule().engine.layout_scratch, nullptr);
    // A later pass that succeeds clears the mark.
    chLayoutHooks().build_table_text = nullptr;
    EXPECT_EQ(chLayoutChart(chart, 0), 0);
    EXPECT_EQ(chart->layout_state, 0);
}

TEST_F(LayoutPass, CategorySpacing) {
    chart->data_rect = {0, 0, 1000, 500};
    chart->category_count = 10;
    chart->bar_gap = 50;
    chart->bar_overlap = 0;
    chCategorySpacing(chart, false, 2, 0);
    EXPECT_EQ(chart->category_width, 100 * 100 / 150);
    EXPECT_EQ(chart->bar_width, chart->category_width / 2);
    EXPECT_EQ(chart->first_category_pos, 50 * CHT_UNITS / 1000);
    EXPECT_EQ(chart->bars_across, 2);
    chart->category_count = 1;
    chCategorySpacing(chart, false, 0, 0);
    EXPECT_EQ(chart->first_category_pos, 16383);
    EXPECT_EQ(chart->bar_width, 0);
    chart->data_rect.w = 0;
    chCategorySpacing(chart, false, 2, 0);
    EXPECT_EQ(chart->first_category_pos, 0);
}

TEST_F(LayoutPass, CrowdedLabelsAreSkippedAndFittedAgain) {
    EXPECT_EQ(chLabelSkip(20, 1000, 100), 2);
    EXPECT_EQ(chLabelSkip(5, 1000, 100), 1);
    chLayoutHooks().label_size = &Label100;
    chart->plot_rect = {0, 0, 1000, 1000};
    chart->category_count = 20;
    chart->axis_shown[0] = 1;
    ChtAxisRecord *sides[4] = {nullptr, nullptr, &chart->axes[0], nullptr};
    ChtAxisMargins margins = {};
    label_calls = 0;
    ASSERT_EQ(chFitAxisFrame(chart, sides, margins), 0);
    EXPECT_EQ(chart->label_skip[0], 2);
    EXPECT_EQ(label_calls, 20 + 10); // every label, then every second one
    EXPECT_EQ(chart->data_rect.w, 1000);
    EXPECT_EQ(chart->data_rect.h, 1000 - 50);
}

TEST_F(LayoutPass, LeftAndRightAxesShareTheWidth) {
    chart->plot_rect = {0, 0, 10000, 8000};
    chart->axis_shown[1] = chart->axis_shown[2] = 1;
    ChtAxisRecord *sides[4] = {&chart->axes[1], &chart->axes[2], nullptr, nullptr};
    ChtAxisMargins margins = {};
    ASSERT_EQ(chFitAxisFrame(chart, sides, margins), 0);
    EXPECT_EQ(chart->axes[1].layout.available_length.x, 5000);
    EXPECT_EQ(chart->axes[2].layout.available_length.x, 5000);
    EXPECT_EQ(chart->axes[1].layout.available_length.y, 8000);
    // Both value axes shown: the second stands on the other side.
    chart->axis_shown[0] = 1;
    ChtAxisSides assigned;
    chAssignAxisSides(chart, &assigned);
    EXPECT_EQ(assigned.side[0], &chart->axes[1]);
    EXPECT_EQ(assigned.side[1], &chart->axes[2]);
    EXPECT_EQ(assigned.side[2], &chart->axes[0]);
    EXPECT_EQ(assigned.side[3], nullptr);
    chReleaseAxisCopies(&assigned);
    // An axis placed on both sides stands on the second through a copy.
    chart->axis_shown[2] = 0;
    chart->axes[1].byte_16 = 48;
    chAssignAxisSides(chart, &assigned);
    ASSERT_NE(assigned.side[1], nullptr);
    EXPECT_NE(assigned.side[1], &chart->axes[1]);
    EXPECT_EQ(assigned.side[1]->byte_16, 32);
    chReleaseAxisCopies(&assigned);
}

namespace {
// Titles 3000 x 400 and captions 1000 x 300 as laid out (a vertical axis's
// turned text already swapped).
ChtPoint32 AxisText(ChtInstance *chart, const ChtAxisRecord *a, int32_t which) {
    const bool vertical = (a->number == 0) != bool(chart->axes[0].attr[0] & 1);
    const ChtPoint32 e = which == 0 ? ChtPoint32{3000, 400} : ChtPoint32{1000, 300};
    return vertical ? ChtPoint32{e.y, e.x} : e;
}
} // namespace

TEST_F(LayoutPass, TheFitLeavesTitlesAndCaptionsToTheirBands) {
    ChtLayoutHooks &h = chLayoutHooks();
    h.label_size = &Label100;
    h.axis_text_size = &AxisText;
    chart->plot_rect = {1000, 1000, 20000, 16000};
    chart->category_count = 4;
    chart->axes[1].scale.major_tick_count = 3;
    chart->axes[0].attr[0] |= 1; // categories along the bottom
    chart->axis_shown[0] = chart->axis_shown[1] = 1;
    for (int i = 0; i < 2; ++i)
        chart->axes[i].layout.text_shown |= CHT_AXIS_LABELS_SHOWN | CHT_AXIS_TITLE_SHOWN | CHT_AXIS_CAPTION_SHOWN;
    ChtAxisRecord *B = &chart->axes[0], *L = &chart->axes[1];
    ChtAxisRecord *sides[4] = {L, nullptr, B, nullptr};
    ChtAxisMargins margins = {};
    margins.title_gap = {200, 100};
    margins.label_gap = {50, 60};
    ASSERT_EQ(chFitAxisFrame(chart, sides, margins), 0);
    const ChtUnitRect &d = chart->data_rect;
    // Bottom: labels 50 + gap 60, then gap 100, title 400, 50, caption 300.
    EXPECT_EQ(d.y, 1000);
    EXPECT_EQ(d.h, 16000 - (50 + 60) - (100 + 400 + 50 + 300));
    // Left: labels 100 + gap 50, then gap 200, title 400, 100, caption 300.
    EXPECT_EQ(d.x, 1000 + (100 + 50) + (200 + 400 + 100 + 300));
    EXPECT_EQ(d.w, 20000 - (d.x - 1000));
    // Outward from the data: labels, title, caption, each beside the last.
    const ChtAxisLayout &b = B->layout, &l = L->layout;
    EXPECT_EQ(b.label_rect.y, d.y + d.h + 60);
    EXPECT_EQ(b.title_rect.y, b.label_rect.y + b.label_rect.h + 100);
    EXPECT_EQ(b.title_rect.h, 400);
    EXPECT_EQ(b.caption_rect.y, b.title_rect.y + 400 + 50);
    EXPECT_EQ(b.caption_rect.y + b.caption_rect.h, chart->plot_rect.y + chart->plot_rect.h);
    EXPECT_EQ(l.label_rect.x + l.label_rect.w + 50, d.x);
    EXPECT_EQ(l.title_rect.x + l.title_rect.w + 200, l.label_rect.x);
    EXPECT_EQ(l.caption_rect.x, chart->plot_rect.x);
    // Along the axis the bands and label areas span the data area.
    EXPECT_EQ(b.title_rect.x, d.x);
    EXPECT_EQ(b.title_rect.w, d.w);
    EXPECT_EQ(l.label_rect.h, d.h);
    EXPECT_EQ(l.title_rect.y, d.y);
    EXPECT_EQ(l.title_rect.h, d.h);
    h.axis_text_size = nullptr;
}
