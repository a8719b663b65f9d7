// The 3D box's own drawing: which depth rows are labelled, what holds the
// labels back, and the plot's background behind the box.
#include <gtest/gtest.h>

#include <vector>

#include "chart/data/data_sheet.h"
#include "chart/draw/element_walk.h"
#include "chart/draw/series3d.h"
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

// The walls' clip reaches past the plot only while the marks of the
// selection are drawn on a box with the depth effect.
TEST_F(Walls3D, TheWallsClipWidensOnlyForMarksWithTheDepthEffect) {
    const ChtRect32 clip = {10, 20, 300, 200};
    struct Case {
        bool depth_effect, marking;
        ChtRect32 want;
    };
    const Case cases[] = {
        {true, true, {10, 19, 302, 202}},
        {true, false, clip},
        {false, true, clip},
        {false, false, clip},
    };
    for (const Case &c : cases) {
        chChange3DFlags(chart, CHT_3D_TRUE, !c.depth_effect);
        chChange3DFlags(chart, CHT_3D_DEPTH, c.depth_effect);
        ASSERT_EQ(chLayout3DView(chart), 0);
        ASSERT_EQ(ch3DView(chart)->depth_effect, c.depth_effect);
        chart->element_list.redraw_busy = c.marking ? 1 : 0;
        const ChtRect32 got = ch3DWallClip(chart, clip);
        EXPECT_EQ(got.left, c.want.left) << c.depth_effect << c.marking;
        EXPECT_EQ(got.top, c.want.top) << c.depth_effect << c.marking;
        EXPECT_EQ(got.right, c.want.right) << c.depth_effect << c.marking;
        EXPECT_EQ(got.bottom, c.want.bottom) << c.depth_effect << c.marking;
    }
    chart->element_list.redraw_busy = 0;
}

// A segment's heights are measured from where the value axis crosses its
// base, up to the signed limit of the wall's top: the same column or band
// stands where it would stand measured from the floor. A column reaching
// past the wall's top is held at it; one wholly beyond the wall is not
// drawn; a band through the floor is cut there and its piece below the
// floor skipped.
TEST_F(Walls3D, SegmentsMeasuredFromTheCrossingAndHeldAtTheWall) {
    ASSERT_EQ(chLayout3DView(chart), 0);
    const Cht3DSettings *v = ch3DView(chart);
    ASSERT_NE(v, nullptr);
    const int32_t wall = v->wall_height;
    ASSERT_GT(wall, 40);
    const Cht3DBox box = ch3DBox(chart, *v);
    ChtSeriesRecord *bars = chSeriesAt(chart, 0);
    bars->plot_kind = CHT_PLOT_BAR;
    struct Seg {
        uint8_t kind;
        int32_t end_top, end_band, start_top, start_band, limit;
    };
    // The pieces a segment drew (their bounds, in order).
    const auto drawn = [&](const Seg &s) {
        charttest::ResetWalkRecord();
        EXPECT_EQ(charttest::RecordedPaint(chart,
                                           [&] {
                                               return chDraw3DSegment(chart, box, 0, 0, s.end_top, s.end_band,
                                                                      s.start_top, s.start_band, s.limit, bars,
                                                                      bars->styles.fill, 0, s.kind, false, {}, false);
                                           }),
                  0);
        std::vector<ChtRect32> out;
        for (const charttest::SeenElement &e : g_walk_seen)
            if (e.kind == CHT_KIND_BAR)
                out.push_back(e.bounds);
        return out;
    };
    const auto same = [](const std::vector<ChtRect32> &a, const std::vector<ChtRect32> &b) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].left != b[i].left || a[i].top != b[i].top || a[i].right != b[i].right ||
                a[i].bottom != b[i].bottom)
                return false;
        return true;
    };
    const uint8_t bar = CHT_PLOT_BAR, area = CHT_PLOT_AREA, line = CHT_PLOT_LINE;
    struct Case {
        const char *what;
        Seg seg, like; // drawn as `like` is
        size_t pieces;
    };
    const Case cases[] = {
        {"a column from a crossing halfway up",
         {bar, 10, 10, 10, 10, wall / 2},
         {bar, wall / 2 + 10, 10, wall / 2 + 10, 10, wall},
         1},
        {"a column past the top",
         {bar, wall + 30, wall + 30, wall + 30, wall + 30, wall},
         {bar, wall, wall, wall, wall, wall},
         1},
        {"an area from a crossing halfway up",
         {area, 20, 20, 5, 5, wall / 2},
         {area, wall / 2 + 20, 20, wall / 2 + 5, 5, wall},
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<ChtRect32> got = drawn(c.seg);
        EXPECT_EQ(got.size(), c.pieces);
        EXPECT_TRUE(same(got, drawn(c.like)));
    }
    // A line up through the floor: the piece from where it leaves the floor.
    const std::vector<ChtRect32> cut = drawn({line, 30, 0, -20, 0, wall});
    const std::vector<ChtRect32> whole = drawn({line, 30, 0, 0, 0, wall});
    ASSERT_EQ(cut.size(), 1u);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_GT(cut[0].left, whole[0].left);
    EXPECT_EQ(cut[0].right, whole[0].right);
    // Wholly above the top, or below the floor: nothing.
    EXPECT_TRUE(drawn({bar, wall + 30, 10, wall + 30, 10, wall}).empty());
    EXPECT_TRUE(drawn({bar, -10, 10, -10, 10, wall}).empty());
    EXPECT_TRUE(drawn({area, wall + 40, 10, wall + 30, 10, wall}).empty());
}

// An area on the floor along a level run (the depth effect): its front
// face is built from the upper line's start down to the floor, level
// along it, and up to the upper line's end.
TEST_F(Walls3D, AFrontOnTheFloorIsBuiltDownAndLevel) {
    chChange3DFlags(chart, CHT_3D_TRUE, false);
    chChange3DFlags(chart, CHT_3D_DEPTH, true);
    ASSERT_EQ(chLayout3DView(chart), 0);
    const Cht3DSettings *v = ch3DView(chart);
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->category_step_y, 0);
    const int32_t wall = v->wall_height;
    const Cht3DBox box = ch3DBox(chart, *v);
    ChtSeriesRecord *area = chSeriesAt(chart, 0);
    area->plot_kind = CHT_PLOT_AREA;
    const Cht3DPiece p = ch3DPiecePlace(*v, box, 0, 0, false, 0, 1);
    const auto front_y = [&](int32_t height) { return p.back.y + p.up.y * height + p.front.y; };
    struct Case {
        int32_t start_top, end_top; // the lower line on the floor
    };
    const Case cases[] = {{20, 30}, {30, 10}, {wall, wall / 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start_top);
        testkit::DcJournal journal;
        ASSERT_EQ(charttest::RecordedPaint(chart,
                                           [&] {
                                               return chDraw3DSegment(
                                                   chart, box, 0, 0, c.end_top, c.end_top, c.start_top, c.start_top,
                                                   wall, area, area->styles.fill, 0, CHT_PLOT_AREA, false, {}, false);
                                           }),
                  0);
        int found = 0;
        for (const KstJournalEntry &e : journal.Entries(dc)) {
            const auto &q = e.points;
            if (e.kind != KstJournalKind::Polygon || q.size() != 4 || q[1].y != front_y(0))
                continue;
            ++found;
            EXPECT_EQ(q[0].y, front_y(c.start_top));
            EXPECT_EQ(q[0].x, q[1].x);
            EXPECT_EQ(q[2].y, front_y(0));
            EXPECT_EQ(q[3].x, q[2].x);
            EXPECT_EQ(q[3].y, front_y(c.end_top));
        }
        EXPECT_EQ(found, 1);
    }
}

// The lines where the value axes cross their base: none at the floor or
// above the wall; across the left wall and the back wall at a height
// between; the second axis's left-wall line only at a height of its own
// (its back-wall line is drawn again at the same height).
TEST_F(Walls3D, CrossingLinesStandBetweenTheFloorAndTheWallsTop) {
    ASSERT_EQ(chLayout3DView(chart), 0);
    const int32_t wall = ch3DView(chart)->wall_height;
    ASSERT_GT(wall, 20);
    struct Case {
        int32_t cross, cross2;
        size_t lines;
    };
    const Case cases[] = {
        {0, 0, 0}, {wall / 2, 0, 2}, {wall + 1, 0, 0}, {wall / 2, wall / 2, 3}, {wall / 2, wall / 4, 4}, {wall, -3, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.cross << ' ' << c.cross2);
        testkit::DcJournal journal;
        charttest::RecordedPaint(chart, [&] {
            chDraw3DCrossLines(chart, c.cross, c.cross2);
            return 0;
        });
        EXPECT_EQ(journal.Entries(dc).size(), c.lines);
    }
}

// The platform: its top face always, its front and right faces only with
// a thickness; the slot divisions across the top give way to the
// category axis's minor gridlines (a category axis draws none of its own,
// so only the rows' divisions are left).
TEST_F(Walls3D, ThePlatformsFacesAndItsSlotDivisions) {
    ASSERT_EQ(chLayout3DView(chart), 0);
    Cht3DSettings *v = ch3DView(chart);
    const int32_t slots = chCategorySlotCount(*v), rows = chDepthRowCount(*v);
    ASSERT_GT(slots, 1);
    const auto kinds = [&] {
        std::vector<uint8_t> out;
        for (const charttest::SeenElement &s : g_walk_seen)
            if (s.kind >= CHT_KIND_PLATFORM_FRONT && s.kind <= CHT_KIND_PLATFORM_TOP)
                out.push_back(s.kind);
        return out;
    };
    const auto lines = [](const std::vector<KstJournalEntry> &entries) {
        size_t n = 0;
        for (const KstJournalEntry &e : entries)
            n += e.kind == KstJournalKind::Line ? 1 : 0;
        return n;
    };
    ASSERT_GT(v->platform_thickness, 0);
    {
        charttest::ResetWalkRecord();
        testkit::DcJournal journal;
        ASSERT_EQ(charttest::RecordedPaint(chart, [&] { return chDraw3DPlatform(chart); }), 0);
        EXPECT_EQ(kinds(),
                  (std::vector<uint8_t>{CHT_KIND_PLATFORM_TOP, CHT_KIND_PLATFORM_FRONT, CHT_KIND_PLATFORM_RIGHT}));
        EXPECT_EQ(lines(journal.Entries(dc)), size_t(slots - 1 + rows - 1));
    }
    // The category axis's minor gridlines: the rows' divisions stay, the
    // slots' go.
    chart->axes[0].layout.text_shown |= CHT_AXIS_MINOR_GRID;
    {
        testkit::DcJournal journal;
        ASSERT_EQ(charttest::RecordedPaint(chart, [&] { return chDraw3DPlatform(chart); }), 0);
        EXPECT_EQ(lines(journal.Entries(dc)), size_t(rows - 1));
    }
    chart->axes[0].layout.text_shown &= uint8_t(~CHT_AXIS_MINOR_GRID);
    v->platform_thickness = 0;
    charttest::ResetWalkRecord();
    ASSERT_EQ(charttest::RecordedPaint(chart, [&] { return chDraw3DPlatform(chart); }), 0);
    EXPECT_EQ(kinds(), (std::vector<uint8_t>{CHT_KIND_PLATFORM_TOP}));
}

// With the value axis hidden the second value axis's gridlines stand on
// both walls; with both shown each wall keeps its own axis's.
TEST_F(Walls3D, TheSecondValueAxisGridlinesTakeTheLeftWallOfAHiddenFirst) {
    ASSERT_EQ(chLayout3DView(chart), 0);
    chart->axes[1].scale.major_step = 10;
    chart->axes[2].scale = chart->axes[1].scale;
    chart->axes[1].layout.text_shown |= CHT_AXIS_MAJOR_GRID;
    chart->axes[2].layout.text_shown |= CHT_AXIS_MAJOR_GRID;
    chart->axis_shown[2] = CHT_PLOT_LINE;
    // The gridline kinds on one wall.
    const auto on_wall = [&](bool left) {
        charttest::ResetWalkRecord();
        EXPECT_EQ(charttest::RecordedPaint(chart, [&] { return chDraw3DWallGridlines(chart, left); }), 0);
        std::vector<int32_t> axes;
        for (const charttest::SeenElement &s : g_walk_seen)
            if (s.kind >= CHT_KIND_MAJOR_GRID && s.kind <= CHT_KIND_MAJOR_GRID + 2 &&
                (axes.empty() || axes.back() != s.kind - CHT_KIND_MAJOR_GRID))
                axes.push_back(s.kind - CHT_KIND_MAJOR_GRID);
        return axes;
    };
    EXPECT_EQ(on_wall(true), (std::vector<int32_t>{1}));
    EXPECT_EQ(on_wall(false), (std::vector<int32_t>{2, 1}));
    chart->axis_shown[1] = 0;
    EXPECT_EQ(on_wall(true), (std::vector<int32_t>{2}));
    EXPECT_EQ(on_wall(false), (std::vector<int32_t>{2}));
}
