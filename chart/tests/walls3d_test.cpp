// The 3D box's own drawing: which depth rows are labelled, what holds the
// labels back, and the plot's background behind the box.
#include <gtest/gtest.h>

#include <vector>

#include "chart/data/data_sheet.h"
#include "chart/draw/element_walk.h"
#include "chart/draw/walls3d.h"
#include "chart/layout/layout_units.h"
#include "chart/layout/series_records.h"
#include "chart/layout/view3d.h"
#include "chart/store/chart_style_fields.h"
#include "chart/style/text_measure.h"
#include "chart/tests/drawing_fixture.h"
#include "chart/tests/walk_record.h"
#include "platform/testkit/dc_journal.h"

namespace {

using charttest::g_walk_seen;

class Walls3D : public charttest::ChartOnMemoryDc {
  protected:
    void SetUp() override {
        ChartOnMemoryDc::SetUp();
        WGLSSetResolution(context, 0, 96);
        chart->element_list.frame = {0, 0, 400, 300};
        chart->data_rect = {50 * 32767 / 400, 20 * 32767 / 300, 300 * 32767 / 400, 200 * 32767 / 300};
        chart->axis_shown[0] = 1;
        chart->axis_shown[1] = CHT_PLOT_LINE;
        chart->axes[1].scale.scale_maximum = 40;
        chart->axes[1].scale.scale_range = 40;
        chart->kind = CHT_KIND_LINES;
        for (int32_t s = 0; s < 5; ++s) {
            for (uint32_t p = 1; p <= 3; ++p)
                chSheetSetCellNumber(chart->data_sheet, uint32_t(s) + 1, p, 10.0 + s);
            ChtSeriesRecord *r = chSeriesAt(chart, s);
            r->has_data = 1;
            r->plot_kind = CHT_PLOT_LINE;
        }
        chart->category_count = 3;
        chChange3DFlags(chart, CHT_3D_TRUE, true);
        chart->z_axis_flags = 1;
        chart->z_axis_label_step = 1;
        charttest::ResetWalkRecord();
    }
    void TearDown() override {
        if (chWalkState().mode)
            chWalkEnd();
        ChartOnMemoryDc::TearDown();
    }
    // The depth rows labelled.
    std::vector<int16_t> Labelled() {
        EXPECT_EQ(chLayout3DView(chart), 0);
        charttest::ResetWalkRecord();
        EXPECT_EQ(charttest::RecordedPaint(chart, [&] { return chDraw3DDepthLabels(chart); }), 0);
        std::vector<int16_t> rows;
        for (const charttest::SeenElement &s : g_walk_seen)
            if (s.kind == CHT_KIND_DEPTH_LABEL)
                rows.push_back(s.item);
        return rows;
    }
};

} // namespace

// Every step-th row is labelled; hidden rows keep their place in the count.
TEST_F(Walls3D, DepthLabelsFollowTheirStepCountingHiddenRows) {
    EXPECT_EQ(Labelled(), (std::vector<int16_t>{0, 1, 2, 3, 4}));
    chart->z_axis_label_step = 2;
    EXPECT_EQ(Labelled(), (std::vector<int16_t>{0, 2, 4}));
    chSeriesAt(chart, 2)->flags |= CHT_SERIES_HIDDEN;
    EXPECT_EQ(Labelled(), (std::vector<int16_t>{0, 4}));
}

// A step of 0, the labels hidden, the option bit or the data layout's bit,
// stacked bars: no depth labels at all.
TEST_F(Walls3D, DepthLabelsHeldBack) {
    struct Case {
        const char *what;
        void (*set)(ChtInstance *);
    };
    const Case cases[] = {
        {"step 0", [](ChtInstance *c) { c->z_axis_label_step = 0; }},
        {"hidden", [](ChtInstance *c) { c->z_axis_flags = 0; }},
        {"option", [](ChtInstance *c) { c->option_byte2 |= 0x10; }},
        {"layout", [](ChtInstance *c) { c->layout_word |= 0x0008; }},
        {"stacked bars", [](ChtInstance *c) { c->kind = CHT_KIND_STACKED_BARS; }},
    };
    ASSERT_FALSE(Labelled().empty());
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        const ChtInstance saved = *chart;
        k.set(chart);
        EXPECT_TRUE(Labelled().empty());
        chart->z_axis_label_step = saved.z_axis_label_step;
        chart->z_axis_flags = saved.z_axis_flags;
        chart->option_byte2 = saved.option_byte2;
        chart->layout_word = saved.layout_word;
        chart->kind = saved.kind;
    }
}

// A line from a rectangle record's first corner to its second.
TEST_F(Walls3D, ALineFromARectangleRecord) {
    testkit::DcJournal journal;
    chDrawLineRect(0x1000, {10, 20, 70, 5});
    const auto entries = journal.Entries(dc);
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_EQ(entries[0].kind, KstJournalKind::Line);
    ASSERT_EQ(entries[0].points.size(), 2u);
    EXPECT_EQ(entries[0].points[0].x, 10);
    EXPECT_EQ(entries[0].points[0].y, 20);
    EXPECT_EQ(entries[0].points[1].x, 70);
    EXPECT_EQ(entries[0].points[1].y, 5);
}

// The category labels stand off their ticks along the box's front edge by
// the slots' extent, and down by their rise plus a line of "ABC" in the
// measuring style; the depth effect gives no offset down, and a horizontal
// chart's offset down moves over once.
TEST_F(Walls3D, CategoryLabelOffsetsAlongAndDown) {
    ASSERT_EQ(chLayout3DView(chart), 0);
    const Cht3DSettings *v = ch3DView(chart);
    ASSERT_NE(v, nullptr);
    const ChtAxisLayout &x = chart->axes[0].layout;
    const int64_t gap = int64_t(v->gap) + 100, n = chCategorySlotCount(*v);
    const ChtRect32 &frame = chart->element_list.frame;
    const ChtUnitPoint band = chDeviceToUnits(
        {int32_t(v->category_step_x * n * gap / 800), int32_t(v->category_step_y * n * gap / 800)}, frame);
    ChtTextMeasure m = {};
    chMeasureText("ABC", v->depth_label_style, &m);
    ASSERT_GT(m.ascent, 0);
    EXPECT_EQ(x.label_offset[0], band.x);
    EXPECT_EQ(x.label_offset[1], band.y + chDeviceToUnits({0, m.leading + m.ascent}, frame).y);
    // Placing the axis twice on a horizontal chart moves the offset once.
    chart->axes[0].layout.label_offset[0] = 7, chart->axes[0].layout.label_offset[1] = 9;
    ch3DView(chart)->horizontal = true;
    chPlace3DAxisOrigin(chart, 0);
    chPlace3DAxisOrigin(chart, 0);
    EXPECT_EQ(x.label_offset[0], 9);
    EXPECT_EQ(x.label_offset[1], 0);
    // The depth effect: along only.
    chChange3DFlags(chart, CHT_3D_TRUE, false);
    chChange3DFlags(chart, CHT_3D_DEPTH, true);
    ASSERT_TRUE(chIs3DBoxChart(chart));
    ASSERT_EQ(chLayout3DView(chart), 0);
    EXPECT_EQ(x.label_offset[1], 0);
    EXPECT_NE(x.label_offset[0], 0);
}

// The reduction step never changes the labels' style.
TEST_F(Walls3D, TheLabelReductionStepChangesNothing) {
    uint16_t style = chart->axes[0].styles.label_text;
    const uint16_t before = style;
    EXPECT_FALSE(chLabelShrinkStep(chart, &style));
    EXPECT_EQ(style, before);
}
