// Series drawn through the plot entry on a memory DC: clustered and stacked
// bars, lines with gaps and cached polylines, stacked areas, markers, data
// label boxes, stack totals, the host's abort and charts at their limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "chart/data/data_sheet.h"
#include "chart/draw/axis_geometry.h"
#include "chart/draw/bar_series.h"
#include "chart/draw/category_pass.h"
#include "chart/draw/element_walk.h"
#include "chart/draw/line_series.h"
#include "chart/draw/plot_entry.h"
#include "chart/draw/series_cursors.h"
#include "chart/draw/series_drawers.h"
#include "chart/draw/series_elements.h"
#include "chart/draw/series_points.h"
#include "chart/draw/stack_totals.h"
#include "chart/layout/layout_units.h"
#include "chart/layout/series_records.h"
#include "chart/layout/view3d.h"
#include "chart/store/chart_style_fields.h"
#include "chart/tests/drawing_fixture.h"
#include "chart/tests/host/range_table.h"
#include "chart/tests/walk_record.h"
#include "platform/testkit/dc_journal.h"

namespace {

using Seen = charttest::SeenElement;
using charttest::g_walk_seen;
using charttest::g_walk_stop_at;

constexpr double M = CHT_MISSING_VALUE;

class SeriesDrawing : public charttest::ChartOnMemoryDc {
  protected:
    void SetUp() override {
        ChartOnMemoryDc::SetUp();
        WGLSSetResolution(context, 0, 96);
        // A data area of 300 x 200 pixels at (50, 20) in a 400 x 300 frame.
        chart->element_list.frame = {0, 0, 400, 300};
        chart->data_rect = Units(50, 20, 300, 200);
        chart->axis_shown[0] = 1;
        chart->axis_shown[1] = CHT_PLOT_BAR;
        Scale(1, 0, 40);
        chInstallSeriesDrawers();
        charttest::ResetWalkRecord();
    }
    void TearDown() override {
        if (chWalkState().mode)
            chWalkEnd();
        ChartOnMemoryDc::TearDown();
    }
    ChtUnitRect Units(int32_t x, int32_t y, int32_t w, int32_t h) {
        return {x * 32767 / 400, y * 32767 / 300, w * 32767 / 400, h * 32767 / 300};
    }
    void Scale(int axis, double lo, double hi) {
        ChtAxisScale &s = chart->axes[axis].scale;
        s.scale_minimum = lo;
        s.scale_maximum = hi;
        s.scale_range = hi - lo;
    }
    // Series s (0-based) with its values (M: missing) and plot kind.
    void Series(int32_t s, const std::vector<double> &values, uint8_t kind = CHT_PLOT_BAR) {
        for (size_t p = 0; p < values.size(); ++p)
            chSheetSetCellNumber(chart->data_sheet, uint32_t(s) + 1, uint32_t(p) + 1, values[p]);
        ChtSeriesRecord *r = chSeriesAt(chart, s);
        r->has_data = 1;
        r->plot_kind = kind;
        r->attrs[0] = CHT_SERIES_DRAW_LINE;
        chart->category_count = std::max<int32_t>(chart->category_count, int32_t(values.size()));
    }
    // Bars of `bars` series with the gap and overlap given, as the layout
    // spaces them.
    void Bars(int32_t bars, uint8_t overlap, uint8_t gap = 50) {
        chart->bar_overlap = overlap;
        chart->bar_gap = gap;
        const int32_t w = chart->data_rect.w / chart->category_count;
        const int32_t category_width = w * 100 / (gap + 100);
        chart->bar_width = category_width * 100 / (bars * 100 - overlap * (bars - 1));
        chart->first_category_pos = int32_t(int64_t(w / 2) * CHT_UNITS / chart->data_rect.w);
        chart->bars_across = bars;
    }
    int32_t Draw(uint8_t mode = CHT_PLOT_ALL_PASSES, uint16_t selection = 0) {
        return charttest::RecordedPaint(chart, [&] { return chDrawPlot(chart, mode, selection); });
    }
    std::vector<Seen> Of(uint8_t kind) const {
        std::vector<Seen> out;
        for (const Seen &s : g_walk_seen)
            if (s.kind == kind)
                out.push_back(s);
        return out;
    }
    int32_t X(int32_t category) { return chCategoryCoordinate(chart, category); }
    int32_t Y(double v, int axis = 1) { return chValueCoordinate(chart->axes[axis], v, true); }
    int32_t Width() { return chBarGeometry(chart, chart->bars_across).width; }
};

} // namespace

TEST_F(SeriesDrawing, OneSeriesRunsHalfABarEitherSideOfItsCategory) {
    Series(0, {10, 20, 30, 40});
    Bars(1, 0);
    ASSERT_EQ(Draw(), 0);
    const std::vector<Seen> bars = Of(CHT_KIND_BAR);
    ASSERT_EQ(bars.size(), 4u);
    const int32_t w = Width();
    for (int32_t c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(bars[size_t(c)].item, c);
        EXPECT_EQ(bars[size_t(c)].index, 0);
        EXPECT_EQ(bars[size_t(c)].bounds.left, X(c) - w / 2);
        EXPECT_EQ(bars[size_t(c)].bounds.right, X(c) - w / 2 + w);
        EXPECT_EQ(bars[size_t(c)].bounds.top, Y(10.0 * (c + 1)));
        EXPECT_EQ(bars[size_t(c)].bounds.bottom, Y(0));
    }
}

TEST_F(SeriesDrawing, OverlapSetsTheStepBetweenTheBarsOfACluster) {
    struct Case {
        uint8_t overlap;
        double step; // in bar widths
    };
    for (const Case &k : {Case{100, 0.0}, Case{0, 1.0}, Case{50, 0.5}}) {
        SCOPED_TRACE(int(k.overlap));
        g_walk_seen.clear();
        for (int32_t s = 0; s < 3; ++s)
            Series(s, {10, 20, 30, 40});
        Bars(3, k.overlap);
        ASSERT_EQ(Draw(), 0);
        const std::vector<Seen> bars = Of(CHT_KIND_BAR);
        ASSERT_EQ(bars.size(), 12u);
        const int32_t w = Width();
        const int32_t step = int32_t((100 - k.overlap) * w / 100);
        EXPECT_NEAR(step, k.step * w, 1.0);
        // Bars of category 1, series by series.
        for (int32_t s = 0; s < 3; ++s) {
            const Seen &b = bars[size_t(s) * 4 + 1];
            EXPECT_EQ(b.index, s);
            EXPECT_EQ(b.bounds.left, X(1) + s * step - (w + 2 * step) / 2);
        }
        EXPECT_EQ(chSeriesAt(chart, 2)->geometry.rank, 3);
    }
}

TEST_F(SeriesDrawing, BarsThinnerThanTwoUnitsAreDrawnTwoThickWithoutEdge) {
    // A bar width that converts to 0 device units: 1-unit bars widened to 2.
    Series(0, {10, 20, 30});
    Bars(1, 0);
    chart->bar_width = 1;
    testkit::DcJournal journal;
    ASSERT_EQ(Draw(), 0);
    const std::vector<Seen> bars = Of(CHT_KIND_BAR);
    ASSERT_EQ(bars.size(), 3u);
    for (const Seen &b : bars)
        EXPECT_EQ(b.bounds.right - b.bounds.left, 2);
    // Horizontal bars: the category runs up the device, thickness in y.
    ChtSeriesRecord *r = chSeriesAt(chart, 0);
    const ChtRect32 thin = {100, 50, 180, 51};
    chart->axes[0].attr[0] = 0; // the category axis stands upright
    chPlaceAxisEnds(chart);
    ASSERT_FALSE(chCategoriesAcross(chart));
    g_walk_seen.clear();
    chWalkBegin(CHT_WALK_PAINT);
    chWalkState().clip = {-1000, -1000, 1000, 1000};
    chWalkState().enter = &charttest::RecordWalkEntry;
    EXPECT_EQ(chEmitBar(chart, thin, r, r->styles.fill, r->styles.border_edge, 0, 0), 0);
    chWalkEnd();
    ASSERT_EQ(g_walk_seen.size(), 1u);
    EXPECT_EQ(g_walk_seen[0].bounds.bottom - g_walk_seen[0].bounds.top, 2);
    // No edge: the rectangles drawn carry no pen.
    size_t edged = 0;
    for (const KstJournalEntry &e : journal.Entries(dc))
        if (e.kind == KstJournalKind::Rectangle && e.pen_style >= 0 && e.pen_style != 5 /* PS_NULL */)
            ++edged;
    EXPECT_EQ(edged, 0u);
}

TEST_F(SeriesDrawing, StackedBarsPutNegativesBelowTheBaseOnEarlierNegatives) {
    Scale(1, -40, 40);
    chart->style_flags |= CHT_STACK_BARS;
    Series(0, {10, -10});
    Series(1, {-5, 20});
    Series(2, {15, -15});
    Bars(1, 0);
    ASSERT_EQ(Draw(), 0);
    const std::vector<Seen> bars = Of(CHT_KIND_BAR);
    ASSERT_EQ(bars.size(), 6u);
    // Category 0: 10 on the base, -5 below the base, 15 on top of the 10.
    const Seen *a = &bars[0], *b = &bars[2], *c = &bars[4];
    EXPECT_EQ(a->bounds.bottom, Y(0));
    EXPECT_EQ(a->bounds.top, Y(10));
    EXPECT_EQ(b->bounds.top, Y(0));
    EXPECT_EQ(b->bounds.bottom, Y(-5));
    EXPECT_EQ(c->bounds.bottom, Y(10));
    EXPECT_EQ(c->bounds.top, Y(25));
    // Category 1: -10 below the base, 20 above it, -15 under the -10.
    a = &bars[1], b = &bars[3], c = &bars[5];
    EXPECT_EQ(a->bounds.top, Y(0));
    EXPECT_EQ(a->bounds.bottom, Y(-10));
    EXPECT_EQ(b->bounds.bottom, Y(0));
    EXPECT_EQ(b->bounds.top, Y(20));
    EXPECT_EQ(c->bounds.top, Y(-10));
    EXPECT_EQ(c->bounds.bottom, Y(-25));
    // One stack per category, centred on it.
    EXPECT_EQ(bars[0].bounds.left, bars[2].bounds.left);
    EXPECT_EQ((bars[0].bounds.left + bars[0].bounds.right) / 2, X(0));
}

TEST_F(SeriesDrawing, TwoValueAxesGiveTwoStacksSideBySide) {
    chart->style_flags |= CHT_STACK_BARS;
    chart->axis_shown[2] = CHT_PLOT_BAR;
    Scale(2, 0, 40);
    Series(0, {10, 20});
    Series(1, {5, 5});
    chSeriesAt(chart, 1)->attrs[0] |= CHT_SERIES_SECOND_AXIS;
    Bars(2, 0);
    ASSERT_EQ(Draw(), 0);
    const std::vector<Seen> bars = Of(CHT_KIND_BAR);
    ASSERT_EQ(bars.size(), 4u);
    const int32_t w = Width();
    // The first axis's stack right of the category, the second's left.
    EXPECT_EQ(bars[0].bounds.left, X(0));
    EXPECT_EQ(bars[0].bounds.right, X(0) + w);
    EXPECT_EQ(bars[2].bounds.right, X(0));
    EXPECT_EQ(bars[2].bounds.left, X(0) - w);
    EXPECT_EQ(bars[2].bounds.top, Y(5, 2));
}

TEST_F(SeriesDrawing, StackTablesKeepRunningSumsAndMissingEntries) {
    chart->style_flags |= CHT_STACK_BARS;
    Series(0, {10, M, 15});
    Series(1, {-4, 6});
    ASSERT_EQ(chBuildStackTables(chart, CHT_PLOT_BAR), 0);
    const ChtStackTable &t = chart->axes[1].stacks[1];
    ASSERT_EQ(t.count, 2);
    ASSERT_EQ(t.categories, 3);
    const std::vector<double> v(t.values, t.values + 6);
    // Positive and negative sums apart; a missing cell and the cells of a
    // series that ended stay missing.
    EXPECT_EQ(v, (std::vector<double>{10, -4, M, 6, 15, M}));
    chFreeStackTables(chart);
    EXPECT_EQ(chart->axes[1].stacks[1].values, nullptr);
}

TEST_F(SeriesDrawing, AMissingValueJoinsOrSplitsTheLineByTheConnectSetting) {
    chart->axis_shown[1] = CHT_PLOT_LINE;
    Series(0, {10, M, 30, M, 20, 25}, CHT_PLOT_LINE);
    chSeriesAt(chart, 0)->attrs[0] |= CHT_SERIES_MARKERS;
    // The chart's option decides; the process's setting at 0 splits the
    // line whatever the option says.
    struct Case {
        bool option;
        int32_t setting;
        bool connect;
        int points, runs;
    };
    for (const Case &k : {Case{true, 1, true, 4, 0}, Case{false, 1, false, 2, 1}, Case{true, 0, false, 2, 1}}) {
        SCOPED_TRACE(testing::Message() << k.option << " " << k.setting);
        chart->option_word = k.option ? CHT_OPTION_CONNECT_MISSING : 0;
        chSetConnectMissingPoints(k.setting);
        chart->series_draw.line_stale = 1;
        g_walk_seen.clear();
        ASSERT_EQ(Draw(), 0);
        const ChtSeriesGeometry &g = chSeriesAt(chart, 0)->geometry;
        ASSERT_NE(g.polyline, nullptr);
        EXPECT_EQ(g.polyline->count, k.points);
        EXPECT_EQ(g.run_count, k.runs);
        // Split: 10 and 30 stand alone (not stroked) but keep their markers.
        EXPECT_EQ(Of(CHT_KIND_MARKER).size(), 4u);
        ASSERT_EQ(Of(CHT_KIND_BAR).size(), 1u);
        EXPECT_EQ(Of(CHT_KIND_BAR)[0].item, CHT_ITEM_SERIES_WIDE);
        if (!k.connect) {
            EXPECT_EQ(g.polyline->points[0].x, X(4));
            EXPECT_EQ(g.polyline->points[0].y, Y(20));
            ASSERT_NE(g.full_list, nullptr);
            EXPECT_EQ(g.full_list->count, 4);
        } else {
            EXPECT_EQ(g.polyline->points[1].x, X(2)); // straight on past the gap
        }
    }
    chSetConnectMissingPoints(1);
}

TEST_F(SeriesDrawing, ALogAxisBreaksTheLineAtValuesNotAboveZero) {
    chart->axis_shown[1] = CHT_PLOT_LINE;
    chart->axes[1].scale.scale_kind = CHT_SCALE_LOG;
    Scale(1, 0, 3);
    Series(0, {1, 10, 0, 100, 1000, -5}, CHT_PLOT_LINE);
    chart->series_draw.line_stale = 1;
    ASSERT_EQ(Draw(), 0);
    const ChtSeriesGeometry &g = chSeriesAt(chart, 0)->geometry;
    EXPECT_EQ(g.run_count, 2);
    EXPECT_EQ(g.polyline->count, 4);
}

TEST_F(SeriesDrawing, AllMissingStrokesNothingButKeepsItsElement) {
    chart->axis_shown[1] = CHT_PLOT_LINE;
    Series(0, {M, M, M}, CHT_PLOT_LINE);
    chart->series_draw.line_stale = 1;
    testkit::DcJournal journal;
    ASSERT_EQ(Draw(), 0);
    EXPECT_EQ(Of(CHT_KIND_BAR).size(), 1u);
    EXPECT_EQ(chSeriesAt(chart, 0)->geometry.polyline->count, 0);
    for (const KstJournalEntry &e : journal.Entries(dc))
        EXPECT_NE(e.kind, KstJournalKind::Polyline);
}

TEST_F(SeriesDrawing, AMovedPlotOnlyShiftsTheCachedPolyline) {
    chart->axis_shown[1] = CHT_PLOT_LINE;
    Series(0, {10, 20, 30}, CHT_PLOT_LINE);
    chart->series_draw.line_stale = 1;
    ASSERT_EQ(Draw(), 0);
    const ChtPointList *before = chSeriesAt(chart, 0)->geometry.polyline;
    const ChtPoint first = before->points[0];
    // The data change without a layout: the cache is what is drawn.
    chSheetSetCellNumber(chart->data_sheet, 1, 1, 35);
    chart->data_rect.x += 20 * 32767 / 400;
    ASSERT_EQ(Draw(), 0);
    const ChtPointList *after = chSeriesAt(chart, 0)->geometry.polyline;
    EXPECT_EQ(after, before);
    EXPECT_EQ(after->points[0].x, first.x + 20);
    EXPECT_EQ(after->points[0].y, first.y);
    // A layout marks it stale: rebuilt from the data.
    chart->series_draw.line_stale = 1;
    ASSERT_EQ(Draw(), 0);
    EXPECT_EQ(chSeriesAt(chart, 0)->geometry.polyline->points[0].y, Y(35));
}

// A line drawn again for its selection is marked by a handle on each of
// its points, and nothing is stroked over it.
TEST_F(SeriesDrawing, ASelectedLineIsMarkedOnItsPoints) {
    chart->axis_shown[1] = CHT_PLOT_LINE;
    Series(0, {10, 20, 30}, CHT_PLOT_LINE);
    chart->series_draw.line_stale = 1;
    ASSERT_EQ(Draw(), 0);
    static std::vector<ChtRect32> handles;
    handles.clear();
    chRedrawHooks().handle = [](const ChtRect32 &box, uint8_t, int32_t) { handles.push_back(box); };
    chart->element_list.redraw_busy = 1;
    testkit::DcJournal journal;
    const int32_t rc = Draw(1, 0);
    chart->element_list.redraw_busy = 0;
    chRedrawHooks().handle = nullptr;
    ASSERT_EQ(rc, 0);
    const ChtPointList *line = chSeriesAt(chart, 0)->geometry.polyline;
    ASSERT_EQ(handles.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ((handles[i].left + handles[i].right) / 2, line->points[i].x) << i;
        EXPECT_EQ((handles[i].top + handles[i].bottom) / 2, line->points[i].y) << i;
    }
    for (const KstJournalEntry &e : journal.Entries())
        EXPECT_TRUE(e.kind != KstJournalKind::Polyline && e.kind != KstJournalKind::Line) << int(e.kind);
}

// An area drawn again for its selection is marked where it meets the area
// under it: the inner points of both outlines, not the base points that
// close them.
TEST_F(SeriesDrawing, ASelectedAreaIsMarkedOnItsInnerPoints) {
    chart->axis_shown[1] = CHT_PLOT_AREA;
    chart->style_flags |= CHT_STACK_AREAS;
    Series(0, {10, 20, 10}, CHT_PLOT_AREA);
    Series(1, {5, 5, 5}, CHT_PLOT_AREA);
    ASSERT_EQ(Draw(), 0);
    static std::vector<ChtPoint> marks;
    marks.clear();
    chRedrawHooks().handle = [](const ChtRect32 &b, uint8_t, int32_t) {
        marks.push_back({(b.left + b.right) / 2, (b.top + b.bottom) / 2});
    };
    chart->element_list.redraw_busy = 1;
    const int32_t rc = Draw(4, 1);
    chart->element_list.redraw_busy = 0;
    chRedrawHooks().handle = nullptr;
    ASSERT_EQ(rc, 0);
    const ChtPointList *high = chSeriesAt(chart, 1)->geometry.area, *low = chSeriesAt(chart, 0)->geometry.area;
    ASSERT_EQ(high->count, 5u);
    ASSERT_EQ(marks.size(), 6u);
    for (uint16_t i = 1; i + 1 < high->count; ++i) {
        const size_t k = 2 * size_t(i - 1);
        EXPECT_TRUE(marks[k].x == high->points[i].x && marks[k].y == high->points[i].y) << i;
        EXPECT_TRUE(marks[k + 1].x == low->points[i].x && marks[k + 1].y == low->points[i].y) << i;
    }
    EXPECT_EQ(marks[0].y, Y(15)); // the first category: 10 + 5 on top of 10
    EXPECT_EQ(marks[1].y, Y(10));
}

TEST_F(SeriesDrawing, StackedAreasPaintTheHighestFirstAndMissingDropsToTheBase) {
    chart->axis_shown[1] = CHT_PLOT_AREA;
    chart->style_flags |= CHT_STACK_AREAS;
    Series(0, {10, M, 10}, CHT_PLOT_AREA);
    Series(1, {5, 5, 5}, CHT_PLOT_AREA);
    ASSERT_EQ(Draw(), 0);
    const std::vector<Seen> areas = Of(CHT_KIND_BAR);
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[0].index, 1);
    EXPECT_EQ(areas[1].index, 0);
    EXPECT_EQ(chart->axes[1].highest_area, 1);
    // Series 0 drops to the base in the middle category.
    const ChtPointList *low = chSeriesAt(chart, 0)->geometry.area;
    ASSERT_NE(low, nullptr);
    std::vector<int32_t> ys;
    for (uint16_t i = 0; i < low->count; ++i)
        ys.push_back(low->points[i].y);
    EXPECT_EQ(ys, (std::vector<int32_t>{Y(0), Y(10), Y(0), Y(0), Y(10), Y(0)}));
    // Series 1 stacks on series 0 where it has a value, on the base where not.
    const ChtPointList *high = chSeriesAt(chart, 1)->geometry.area;
    EXPECT_EQ(high->points[1].y, Y(15));
    EXPECT_EQ(high->points[2].y, Y(5));
    EXPECT_EQ(high->points[3].y, Y(15));
}

TEST_F(SeriesDrawing, MarkerKindsWithoutAShapeDrawNothingButAreEmitted) {
    chart->axis_shown[1] = CHT_PLOT_LINE;
    Series(0, {10}, CHT_PLOT_LINE);
    ChtSeriesRecord *r = chSeriesAt(chart, 0);
    chPlaceAxisEnds(chart);
    for (uint8_t kind : {6, 9, 11, 24, 40, 0, 3, 15, 18, 21}) {
        SCOPED_TRACE(int(kind));
        r->styles.marker_symbol = kind;
        g_walk_seen.clear();
        testkit::DcJournal journal;
        chWalkBegin(CHT_WALK_PAINT);
        chWalkState().clip = {-1000, -1000, 1000, 1000};
        chWalkState().enter = &charttest::RecordWalkEntry;
        EXPECT_EQ(chEmitMarker(chart, {100, 100}, r, 0, r->styles.marker_fill, r->styles.marker_edge), 0);
        chWalkEnd();
        ASSERT_EQ(g_walk_seen.size(), 1u);
        EXPECT_EQ(g_walk_seen[0].kind, CHT_KIND_MARKER);
        const bool shaped = kind < 6 || (kind >= 12 && kind <= 23);
        EXPECT_EQ(journal.Entries(dc).empty(), !shaped);
    }
}

TEST_F(SeriesDrawing, MarkerShapesFollowTheirRectangle) {
    ChtPoint p[11];
    const ChtRect32 box = {0, 0, 11, 11};
    ASSERT_EQ(chMarkerShape(1, box, 1, p), 5);
    EXPECT_EQ(p[0].x, 5);
    EXPECT_EQ(p[1].x, 10);
    EXPECT_EQ(p[1].y, 5);
    ASSERT_EQ(chMarkerShape(2, box, 1, p), 4);
    EXPECT_EQ(p[2].y, 0);
    EXPECT_EQ(chMarkerShape(4, box, 1, p), 11);
    EXPECT_EQ(chMarkerShape(16, box, 1, p), 11); // hollow star
    EXPECT_EQ(chMarkerShape(0, box, 1, p), 0);
    EXPECT_EQ(chMarkerShape(19, box, 1, p), 0);
}

TEST_F(SeriesDrawing, LabelBoxesAreCutToThePlotAndTurnedSquareAt45) {
    ChtLabelSize text = {60, 20, 1};
    const ChtRect32 plot = {0, 0, 300, 200};
    ChtPoint s = chLabelBoxSize(text, 0, plot);
    EXPECT_EQ(s.x, 60);
    EXPECT_EQ(s.y, 20);
    s = chLabelBoxSize(text, 90, plot);
    EXPECT_EQ(s.x, 20);
    EXPECT_EQ(s.y, 60);
    for (int32_t angle : {45, 315}) {
        s = chLabelBoxSize(text, angle, plot);
        const int32_t side = int32_t(std::trunc((60 + 20) * std::cos(0.785398163375) + 0.5));
        EXPECT_EQ(s.x, side);
        EXPECT_EQ(s.y, side);
    }
    // A label larger than the plot is cut to it and placed at its start.
    text = {500, 20, 1};
    s = chLabelBoxSize(text, 0, plot);
    EXPECT_EQ(s.x, 300);
    EXPECT_EQ(chClampSpan(150, 300, 0, 0, 300, 1), 0);
    EXPECT_EQ(chClampSpan(290, 40, 0, 0, 300, 1), 260);
    EXPECT_EQ(chShiftToInteger(std::nan("")), 0);
    EXPECT_EQ(chShiftToInteger(5e9), 0);
    EXPECT_EQ(chShiftToInteger(-12.9), -12);
}

TEST_F(SeriesDrawing, ALabelWithOnlyItsThirdLineCountsOneLine) {
    chart->axis_shown[1] = CHT_PLOT_LINE;
    Series(0, {10}, CHT_PLOT_LINE);
    ChtSeriesRecord *r = chSeriesAt(chart, 0);
    r->label_place = 1;
    chPlaceAxisEnds(chart);
    ChtDataLabel label = {};
    label.style = r->styles.label_text;
    std::strcpy(label.lines[2], "East");
    const ChtLabelSize one = chLabelTextSize(label);
    EXPECT_EQ(one.lines, 1);
    std::strcpy(label.lines[0], "12");
    EXPECT_EQ(chLabelTextSize(label).height, 2 * one.height);
    // Nothing without text; a box beside the point otherwise.
    ChtDataLabel empty = {};
    chWalkBegin(CHT_WALK_PAINT);
    chWalkState().clip = {-1000, -1000, 1000, 1000};
    chWalkState().enter = &charttest::RecordWalkEntry;
    EXPECT_EQ(chEmitDataLabel(chart, {100, 100}, false, empty, {50, 20, 350, 220}, r, 0), 0);
    EXPECT_TRUE(g_walk_seen.empty());
    EXPECT_EQ(chEmitDataLabel(chart, {100, 100}, false, label, {50, 20, 350, 220}, r, 0), 0);
    chWalkEnd();
    ASSERT_EQ(g_walk_seen.size(), 1u);
    EXPECT_EQ(g_walk_seen[0].kind, CHT_KIND_DATA_LABEL);
    // Placement 1 of a line: right of the point.
    EXPECT_GT(g_walk_seen[0].bounds.left + g_walk_seen[0].bounds.right, 200);
}

TEST_F(SeriesDrawing, StackTotalsStandBeyondEachStackAndBelowNegativeOnes) {
    Scale(1, -80, 80);
    chart->style_flags |= CHT_STACK_BARS;
    chart->option_word |= 0x0008; // total labels
    Series(0, {10, -20});
    Series(1, {15, -30});
    Bars(1, 0);
    testkit::DcJournal journal;
    ASSERT_EQ(Draw(), 0);
    const std::vector<Seen> totals = Of(CHT_KIND_STACK_TOTAL);
    ASSERT_EQ(totals.size(), 2u);
    // 25 above its column, -50 below its own.
    EXPECT_LE(totals[0].bounds.bottom, Y(25));
    EXPECT_GE(totals[1].bounds.top, Y(-50));
    const std::vector<std::string> texts = journal.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "25"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "-50"), texts.end());
    // Angle 0 centres the total across the bar; 90 turns it upright beyond
    // the stack's end.
    const int32_t mid = (totals[0].bounds.left + totals[0].bounds.right) / 2;
    EXPECT_NEAR(mid, X(0), 1);
    const ChtTotalPlace flat =
        chPlaceTotalLabel(chart, {X(0) + Width() / 2, Y(25)}, false, 30, 12, 0, {50, 20, 350, 220});
    chart->series_draw.total_angle = 90;
    const ChtTotalPlace up =
        chPlaceTotalLabel(chart, {X(0) + Width() / 2, Y(25)}, false, 30, 12, 0, {50, 20, 350, 220});
    EXPECT_EQ(flat.bounds.bottom, Y(25));
    EXPECT_EQ(up.bounds.bottom - up.bounds.top, 30); // standing upright
    EXPECT_EQ(up.bounds.right - up.bounds.left, 12);
    EXPECT_LE(up.bounds.bottom, Y(25));
}

TEST_F(SeriesDrawing, TheHostsAbortStopsTheSeriesWith777) {
    for (int32_t s = 0; s < 5; ++s)
        Series(s, {1, 2, 3});
    Bars(5, 0);
    chart->abort_check = &charttest::AbortAtPoll;
    g_walk_stop_at = 2;
    EXPECT_EQ(Draw(), CHT_ERR_STOPPED);
    // Stopped after the second series.
    EXPECT_EQ(Of(CHT_KIND_BAR).size(), 6u);
    chart->abort_check = nullptr;
}

TEST_F(SeriesDrawing, ChartsAtTheirLimitsDrawWithoutError) {
    struct Case {
        const char *name;
        int32_t points;
        int32_t series;
        bool missing, negative_log;
    };
    const Case cases[] = {{"no points", 0, 1, false, false},        {"one point", 1, 1, false, false},
                          {"32767 points", 32767, 1, false, false}, {"all missing", 5, 2, true, false},
                          {"negative on log", 5, 2, false, true},   {"30 series", 4, 30, false, false}};
    for (const Case &k : cases) {
        for (uint8_t kind : {CHT_PLOT_BAR, CHT_PLOT_LINE, CHT_PLOT_AREA}) {
            for (uint16_t stacked : {uint16_t(0), uint16_t(CHT_STACK_BARS | CHT_STACK_LINES | CHT_STACK_AREAS)}) {
                SCOPED_TRACE(testing::Message() << k.name << " kind " << int(kind) << " stacked " << stacked);
                chSheetClear(chart->data_sheet);
                chart->category_count = 0;
                chart->style_flags = stacked;
                chart->option_word = 0x0008;
                chart->axes[1].scale.scale_kind = k.negative_log ? CHT_SCALE_LOG : CHT_SCALE_LINEAR;
                chart->axis_shown[1] = kind;
                for (int32_t s = 0; s < CHT_SERIES_COUNT; ++s)
                    chSeriesAt(chart, s)->has_data = 0;
                for (int32_t s = 0; s < k.series; ++s) {
                    std::vector<double> v(size_t(k.points), 5.0 + s);
                    if (k.missing)
                        std::fill(v.begin(), v.end(), M);
                    if (k.negative_log)
                        std::fill(v.begin(), v.end(), -3.0);
                    Series(s, v, kind);
                    chSeriesAt(chart, s)->attrs[0] |= CHT_SERIES_MARKERS;
                    chSeriesAt(chart, s)->show_labels = 1;
                }
                if (k.points == 0)
                    chSeriesAt(chart, 0)->has_data = 1;
                if (chart->category_count)
                    Bars(k.series, 0);
                chart->series_draw.line_stale = chart->series_draw.area_stale = 1;
                g_walk_seen.clear();
                EXPECT_EQ(Draw(), 0);
            }
        }
    }
}

TEST_F(SeriesDrawing, CategoryValuesInterpolateAcrossAGapWhenConnecting) {
    chart->axis_shown[1] = CHT_PLOT_LINE;
    chart->option_word = CHT_OPTION_CONNECT_MISSING;
    Series(0, {10, M, M, 40}, CHT_PLOT_LINE);
    Series(1, {M, 5, M, 7}, CHT_PLOT_LINE);
    chPlaceAxisEnds(chart);
    ChtSeriesCursors cursors;
    chOpenSeriesCursors(chart, 0, 0, &cursors);
    EXPECT_EQ(cursors.with_data, 0x3u);
    ChtCategoryState state;
    chBeginCategoryWalk(&state, 0);
    std::vector<double> first, second;
    std::vector<bool> second_missing;
    for (int32_t c = 0; c < 4; ++c) {
        ASSERT_EQ(chCategoryValues(chart, CHT_PASS_ALL, 0, c, 0, &cursors, &state), 0);
        first.push_back(state.value[0]);
        second.push_back(state.value[1]);
        second_missing.push_back(state.missing & 2u);
    }
    chCloseSeriesCursors(&cursors);
    EXPECT_EQ(first, (std::vector<double>{10, 20, 30, 40}));
    // A first value missing stays missing; a later gap is filled.
    EXPECT_EQ(second_missing, (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(second[2], 6.0);
    EXPECT_EQ(state.point[0].y, Y(40));
    // Without connecting (the chart's option off, or the process's
    // setting off), the gap stays missing.
    for (int32_t setting : {1, 0}) {
        chart->option_word = setting ? 0 : CHT_OPTION_CONNECT_MISSING;
        chSetConnectMissingPoints(setting);
        chOpenSeriesCursors(chart, 0, 0, &cursors);
        chBeginCategoryWalk(&state, 0);
        ASSERT_EQ(chCategoryValues(chart, CHT_PASS_ALL, 0, 0, 0, &cursors, &state), 0);
        ASSERT_EQ(chCategoryValues(chart, CHT_PASS_ALL, 0, 1, 0, &cursors, &state), 0);
        EXPECT_TRUE(state.missing & 1u) << setting;
        chCloseSeriesCursors(&cursors);
    }
    chSetConnectMissingPoints(1);
}

namespace {
charttest::RangeTable *g_ranges = nullptr;
intptr_t RangeHost(uintptr_t, uint16_t code, intptr_t a, intptr_t b) {
    return charttest::RangeTable::Handles(code) ? g_ranges->Answer(code, a, b) : 0;
}
} // namespace

TEST_F(SeriesDrawing, ScatterXValuesPlaceThePointsUntilTheyEnd) {
    // Host data: series 0 has two x values for its four points, series 1
    // none; the category axis is a value axis from 0 to 100.
    charttest::RangeTable ranges;
    ranges.items[CHT_ITEM_SERIES_FIRST] = charttest::MakeGrid({{"10", "20", "30", "40"}});
    ranges.items[CHT_ITEM_SERIES_FIRST + 1] = charttest::MakeGrid({{"5", "6", "7", "8"}});
    ranges.items[CHT_ITEM_X_VALUES] = charttest::MakeGrid({{"25", "75"}});
    g_ranges = &ranges;
    chart->sheet_flags &= uint8_t(~CHT_SHEET_OWN_DATA);
    chart->host_callback = &RangeHost;
    Scale(0, 0, 100);
    chart->axis_shown[1] = CHT_PLOT_LINE;
    for (int32_t s = 0; s < 2; ++s) {
        ChtSeriesRecord *r = chSeriesAt(chart, s);
        r->has_data = 1;
        r->plot_kind = CHT_PLOT_LINE;
    }
    chart->category_count = 4;
    struct Case {
        uint8_t kind;
        std::vector<bool> at_x; // series 0 placed by its x value
    } cases[] = {{CHT_KIND_SCATTER, {true, true, false, false}}, {0, {false, false, false, false}}};
    for (const Case &c : cases) {
        chart->kind = c.kind;
        chPlaceAxisEnds(chart);
        ChtSeriesCursors cursors;
        chOpenSeriesCursors(chart, 0, 0, &cursors);
        EXPECT_EQ(cursors.with_data, 3u);
        EXPECT_EQ(cursors.with_x, c.kind == CHT_KIND_SCATTER ? 1u : 0u);
        ChtCategoryState state;
        chBeginCategoryWalk(&state, 0);
        const double xs[] = {25.0, 75.0};
        for (int32_t category = 0; category < 4; ++category) {
            SCOPED_TRACE(category);
            ASSERT_EQ(chCategoryValues(chart, CHT_PASS_ALL, 0, category, 0, &cursors, &state), 0);
            EXPECT_EQ(state.value[0], 10.0 * (category + 1));
            const int32_t expected =
                c.at_x[size_t(category)] ? chValueCoordinate(chart->axes[0], xs[category], false) : X(category);
            EXPECT_EQ(state.point[0].x, expected);
            if (c.at_x[size_t(category)]) {
                EXPECT_NE(expected, X(category));
            }
            EXPECT_EQ(state.point[1].x, X(category));
        }
        EXPECT_EQ(cursors.with_x, 0u); // the x values ran out
        chCloseSeriesCursors(&cursors);
    }
    chart->host_callback = nullptr;
    chart->sheet_flags |= CHT_SHEET_OWN_DATA;
    g_ranges = nullptr;
}

TEST_F(SeriesDrawing, AxisRangesOfEachKindStackedOrNot) {
    Scale(1, 0, 60);
    Series(0, {10, 20}, CHT_PLOT_LINE);
    Series(1, {5, 30}, CHT_PLOT_LINE);
    for (int32_t s = 0; s < 2; ++s)
        chSeriesAt(chart, s)->value_axis = 1;
    chPlaceAxisEnds(chart);
    struct Case {
        uint8_t stacked;
        double low, high;
    } cases[] = {{0, 5, 30}, {CHT_PLOT_LINE, 0, 50}, {CHT_PLOT_AREA, 5, 30}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.stacked));
        ChtSeriesAxisRanges ranges;
        chSeriesAxisRanges(chart, c.stacked, &ranges);
        const ChtKindRange &lines = ranges.kinds[1][0];
        ASSERT_TRUE(lines.any);
        EXPECT_EQ(lines.low, c.low);
        EXPECT_EQ(lines.high, c.high);
        EXPECT_EQ(lines.low_position, Y(c.low));
        EXPECT_EQ(lines.high_position, Y(c.high));
        for (int i = 1; i < CHT_RANGE_KINDS; ++i)
            EXPECT_FALSE(ranges.kinds[1][i].any) << i; // no high-low or area series
        for (int i = 0; i < CHT_RANGE_KINDS; ++i)
            EXPECT_FALSE(ranges.kinds[2][i].any) << i; // nothing on the second axis
    }
}

TEST_F(SeriesDrawing, AHundredPercentCategoryTotallingZeroShowsZero) {
    chart->axes[1].scale.scale_kind = CHT_SCALE_PERCENT;
    Scale(1, 0, 100);
    chart->style_flags |= CHT_STACK_BARS;
    Series(0, {0, 30});
    Series(1, {0, 10});
    chPlaceAxisEnds(chart);
    ChtSeriesCursors cursors;
    chOpenSeriesCursors(chart, CHT_PLOT_BAR, 0, &cursors);
    ChtCategoryState state;
    chBeginCategoryWalk(&state, 1);
    ASSERT_EQ(chCategoryValues(chart, CHT_PASS_ALL, 0, 0, CHT_PLOT_BAR, &cursors, &state), 0);
    EXPECT_EQ(state.percent[0], 0.0);
    EXPECT_EQ(state.percent[1], 0.0);
    ASSERT_EQ(chCategoryValues(chart, CHT_PASS_ALL, 0, 1, CHT_PLOT_BAR, &cursors, &state), 0);
    EXPECT_EQ(state.percent[0], 75.0);
    EXPECT_EQ(state.percent[1], 25.0);
    // Stacked: the running sum.
    EXPECT_EQ(state.value[1], 40.0);
    chCloseSeriesCursors(&cursors);
}

namespace {
std::vector<double> g_category_values;
int32_t CategoryPass(ChtInstance *, ChtPlotPass *pass, int32_t) {
    g_category_values.push_back(pass->category ? pass->category->value[1] : -1.0);
    return 0;
}
} // namespace

TEST_F(SeriesDrawing, AThreeDChartGoesCategoryByCategoryWithItsLabels) {
    chart->option_word = 0x0001; // 3D view
    Series(0, {10, 20, 30});
    Series(1, {5, 6, 7});
    chSeriesAt(chart, 1)->show_labels = 0x02; // the value
    Bars(2, 0);
    ChtPlotDrawers &d = chPlotDrawers();
    const auto saved = d.category_pass;
    d.category_pass = &CategoryPass;
    g_category_values.clear();
    const int32_t rc = Draw();
    d.category_pass = saved;
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(g_category_values, (std::vector<double>{5, 6, 7}));
    // The labels of series 1, one per category; no bar of the 2D drawers.
    const std::vector<Seen> labels = Of(CHT_KIND_DATA_LABEL);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[2].item, 2);
    EXPECT_EQ(labels[2].index, 1);
    EXPECT_TRUE(Of(CHT_KIND_BAR).empty());
    // The host's stop ends the walk.
    chart->abort_check = &charttest::AbortAtPoll;
    g_walk_stop_at = 1;
    EXPECT_EQ(Draw(), CHT_ERR_STOPPED);
    chart->abort_check = nullptr;
}

TEST_F(SeriesDrawing, ANegativeBarsOutsideLabelGoesBelowOrLeft) {
    Series(0, {10, -10});
    Bars(1, 0);
    chPlaceAxisEnds(chart);
    ChtSeriesRecord *r = chSeriesAt(chart, 0);
    r->label_place = 1; // outside end
    const ChtRect32 plot = {0, 0, 400, 300};
    const ChtPoint at = {200, 150};
    const ChtRect32 up = chPlaceDataLabel(chart, r, at, false, {20, 10}, plot);
    const ChtRect32 down = chPlaceDataLabel(chart, r, at, true, {20, 10}, plot);
    EXPECT_LT(up.bottom, at.y + 1);
    EXPECT_GT(down.top, at.y - 1);
    // Horizontal bars: right of a positive bar's end, left of a negative one.
    chart->axes[0].attr[0] = 0;
    chPlaceAxisEnds(chart);
    const ChtRect32 right = chPlaceDataLabel(chart, r, at, false, {20, 10}, plot);
    const ChtRect32 left = chPlaceDataLabel(chart, r, at, true, {20, 10}, plot);
    EXPECT_GT(right.left, at.x - 1);
    EXPECT_LT(left.right, at.x + 1);
}

// A flat high-low chart with an area, a bar and a line series beside its
// four price series: in each category the area's piece comes first, then
// the bar, then the line's piece, then the high-low line and its ticks;
// the host's stop ends the pass.
TEST_F(SeriesDrawing, AFlatHighLowCategoryDrawsAreasBarsLinesThenMarks) {
    chart->kind = CHT_KIND_COMBINATION;
    chart->axis_shown[1] = CHT_PLOT_BAR | CHT_PLOT_AREA | CHT_PLOT_LINE;
    Series(0, {30, 32, 31}, CHT_PLOT_HIGH_LOW);
    Series(1, {20, 22, 21}, CHT_PLOT_HIGH_LOW);
    Series(2, {28, 23, 29}, CHT_PLOT_HIGH_LOW);
    Series(3, {22, 30, 25}, CHT_PLOT_HIGH_LOW);
    Series(4, {5, 6, 7}, CHT_PLOT_AREA);
    Series(5, {10, 12, 14}, CHT_PLOT_BAR);
    Series(6, {15, 16, 17}, CHT_PLOT_LINE);
    Bars(1, 0);
    ChtPlotDrawers &d = chPlotDrawers();
    const auto saved = d.category_pass;
    d.category_pass = &chDrawCategoryPass;
    const int32_t rc = Draw();
    ASSERT_EQ(rc, 0);
    for (int16_t c = 1; c < 3; ++c) {
        SCOPED_TRACE(testing::Message() << "category " << c);
        std::vector<int32_t> order; // the series of the category's elements, in drawing order
        for (const Seen &s : g_walk_seen)
            if (s.item == c && (s.kind == CHT_KIND_BAR || s.kind == CHT_KIND_SEGMENT))
                order.push_back(s.index);
        // Area, bar, line; the high's line, then close and open ticks.
        EXPECT_EQ(order, (std::vector<int32_t>{4, 5, 6, 0, 2, 3}));
    }
    // The high-low line joins the high and the low of its category.
    std::vector<Seen> lines;
    for (const Seen &s : Of(CHT_KIND_SEGMENT))
        if (s.index == 0)
            lines.push_back(s);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NEAR(lines[1].bounds.top, Y(32), 1);
    EXPECT_NEAR(lines[1].bounds.bottom, Y(22), 1);
    // The host's stop after the first phase.
    chart->abort_check = &charttest::AbortAtPoll;
    g_walk_stop_at = 1;
    EXPECT_EQ(Draw(), CHT_ERR_STOPPED);
    chart->abort_check = nullptr;
    d.category_pass = saved;
}

// The open tick points back toward the categories before its own and the
// close tick on toward those after, whichever way the category axis runs:
// left to right, from the right (not ascending), up a horizontal chart or
// down one; each tick as long as the other.
TEST_F(SeriesDrawing, OpenAndCloseTicksFollowTheWayTheCategoriesRun) {
    chart->kind = CHT_KIND_COMBINATION;
    Series(0, {30, 32, 31}, CHT_PLOT_HIGH_LOW);
    Series(1, {20, 22, 21}, CHT_PLOT_HIGH_LOW);
    Series(CHT_CLOSE_SERIES, {28, 23, 29}, CHT_PLOT_HIGH_LOW);
    Series(CHT_OPEN_SERIES, {22, 30, 25}, CHT_PLOT_HIGH_LOW);
    Bars(1, 0);
    ChtPlotDrawers &d = chPlotDrawers();
    const auto saved = d.category_pass;
    d.category_pass = &chDrawCategoryPass;
    struct Case {
        const char *what;
        uint8_t attr;
    };
    const Case cases[] = {
        {"left to right", CHT_AXIS_ATTR_FLAT | CHT_AXIS_ATTR_ASCENDING},
        {"from the right", CHT_AXIS_ATTR_FLAT},
        {"upward", CHT_AXIS_ATTR_ASCENDING},
        {"downward", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        chart->axes[0].attr[0] = c.attr;
        charttest::ResetWalkRecord();
        ASSERT_EQ(Draw(), 0);
        const bool flat = c.attr & CHT_AXIS_ATTR_FLAT;
        const auto mid = [&](const ChtRect32 &b) { return flat ? (b.left + b.right) / 2 : (b.top + b.bottom) / 2; };
        const auto span = [&](const ChtRect32 &b) { return flat ? b.right - b.left : b.bottom - b.top; };
        const int32_t at = X(1), before = X(0), after = X(2);
        ASSERT_NE(before, after);
        ChtRect32 open = {}, close = {};
        int found = 0;
        for (const Seen &seen : Of(CHT_KIND_SEGMENT)) {
            if (seen.item != 1)
                continue;
            if (seen.index == CHT_OPEN_SERIES)
                open = seen.bounds, ++found;
            if (seen.index == CHT_CLOSE_SERIES)
                close = seen.bounds, ++found;
        }
        ASSERT_EQ(found, 2);
        EXPECT_GT(span(open), 1);
        EXPECT_EQ(span(open), span(close));
        EXPECT_EQ((mid(open) - at > 0), (before - at > 0));
        EXPECT_EQ((mid(close) - at > 0), (after - at > 0));
    }
    d.category_pass = saved;
}

// In a flat high-low chart with stacked bars (series 4, the bar series of
// such a chart, on the second value axis), the series lines join the
// bar's top from one category to the next: from the far edge of the bar
// before to the near edge of this one; without the setting none are drawn.
TEST_F(SeriesDrawing, SeriesLinesJoinStackedBarTopsAcrossCategories) {
    chart->kind = CHT_KIND_COMBINATION;
    chart->axis_shown[1] = CHT_PLOT_LINE;
    chart->axis_shown[2] = CHT_PLOT_BAR;
    chart->style_flags |= CHT_STACK_BARS;
    Scale(2, 0, 40);
    Series(0, {30, 32, 31}, CHT_PLOT_HIGH_LOW);
    Series(1, {20, 22, 21}, CHT_PLOT_HIGH_LOW);
    Series(4, {10, 12, 14}, CHT_PLOT_BAR);
    Bars(1, 0);
    chSeriesAt(chart, 4)->styles.border_edge = 0x1000;
    ChtPlotDrawers &d = chPlotDrawers();
    const auto saved = d.category_pass;
    d.category_pass = &chDrawCategoryPass;
    // The slanted lines drawn: neither upright nor level.
    const auto joins = [&] {
        testkit::DcJournal journal;
        EXPECT_EQ(Draw(), 0);
        std::vector<KstJournalEntry> out;
        for (const KstJournalEntry &e : journal.Entries(dc))
            if (e.kind == KstJournalKind::Line && e.points.size() == 2 && e.points[0].x != e.points[1].x &&
                e.points[0].y != e.points[1].y)
                out.push_back(e);
        return out;
    };
    EXPECT_TRUE(joins().empty());
    chChangeHlcoByte(chart, CHT_HLCO_CONNECT_LINES, true);
    const std::vector<KstJournalEntry> lines = joins();
    const double tops[3] = {10, 12, 14};
    ASSERT_EQ(lines.size(), 2u);
    for (int c = 1; c < 3; ++c) {
        SCOPED_TRACE(testing::Message() << "category " << c);
        const KstJournalEntry &e = lines[size_t(c - 1)];
        EXPECT_EQ(e.points[0].y, Y(tops[c - 1], 2));
        EXPECT_EQ(e.points[1].y, Y(tops[c], 2));
        EXPECT_GT(e.points[0].x, X(c - 1));
        EXPECT_LT(e.points[1].x, X(c));
    }
    d.category_pass = saved;
}

// The open and close ticks: half the bar width, at least 2 units, held to
// the step between two categories; one category sets no limit.
TEST_F(SeriesDrawing, HighLowTicksAreHeldToTheCategoryStep) {
    chart->kind = CHT_KIND_COMBINATION;
    struct Case {
        int32_t categories, bar_width;
        bool held;    // to the step
        int32_t want; // when not held
    };
    const Case cases[] = {
        {1, 40, false, 20}, {1, 2, false, 2}, {2, 40, false, 20}, {60, 40, true, 0}, {400, 40, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.categories << " categories");
        chart->category_count = c.categories;
        chPlaceAxisEnds(chart);
        const int32_t got = chHighLowTickLength(chart, c.bar_width);
        if (!c.held) {
            EXPECT_EQ(got, c.want);
            continue;
        }
        const int32_t step = std::abs(chCategoryCoordinate(chart, 1) - chCategoryCoordinate(chart, 0));
        EXPECT_LT(step, c.bar_width / 2);
        EXPECT_EQ(got, std::max(step, 1));
    }
}

// Centring the 3D box moves the plot and the data area in by the same
// margins on each side; a box that does not fit moves nothing.
TEST_F(SeriesDrawing, CentringTheThreeDBoxMovesPlotAndDataAreaAlike) {
    chChange3DFlags(chart, CHT_3D_TRUE, true);
    chart->axis_shown[1] = CHT_PLOT_BAR;
    Series(0, {10, 12, 14}, CHT_PLOT_BAR);
    Bars(1, 0);
    ASSERT_EQ(chLayout3DView(chart), 0);
    Cht3DSettings *view = ch3DView(chart);
    ASSERT_NE(view, nullptr);
    const Cht3DSettings fitted = *view;
    const ChtUnitRect plot = chart->plot_rect, data = chart->data_rect;
    // Steps far too long for the data area.
    for (int32_t *step : {&view->category_step_x, &view->category_step_y, &view->depth_step_x, &view->depth_step_y})
        *step *= 4;
    EXPECT_FALSE(chCentre3DBox(chart));
    EXPECT_EQ(chart->data_rect.x, data.x);
    EXPECT_EQ(chart->data_rect.w, data.w);
    // A box a quarter the size: both rectangles move in on every side.
    *view = fitted;
    for (int32_t *step :
         {&view->category_step_x, &view->category_step_y, &view->depth_step_x, &view->depth_step_y, &view->wall_height})
        *step /= 4;
    ASSERT_TRUE(chCentre3DBox(chart));
    const int32_t mx = chart->data_rect.x - data.x, my = chart->data_rect.y - data.y;
    EXPECT_GT(mx, 0);
    EXPECT_GT(my, 0);
    EXPECT_EQ(chart->data_rect.w, data.w - 2 * mx);
    EXPECT_EQ(chart->data_rect.h, data.h - 2 * my);
    EXPECT_EQ(chart->plot_rect.x, plot.x + mx);
    EXPECT_EQ(chart->plot_rect.y, plot.y + my);
    EXPECT_EQ(chart->plot_rect.w, plot.w - 2 * mx);
    EXPECT_EQ(chart->plot_rect.h, plot.h - 2 * my);
}

// A 3D chart with an area, a bar and a line series: in each category the
// area's band comes first, then the bar's column, then the line's band.
TEST_F(SeriesDrawing, AThreeDCategoryDrawsItsAreaThenItsBarThenItsLine) {
    chChange3DFlags(chart, CHT_3D_TRUE, true);
    chart->axis_shown[1] = CHT_PLOT_BAR | CHT_PLOT_AREA | CHT_PLOT_LINE;
    Series(0, {5, 6, 7}, CHT_PLOT_AREA);
    Series(1, {10, 12, 14}, CHT_PLOT_BAR);
    Series(2, {15, 16, 17}, CHT_PLOT_LINE);
    Bars(1, 0);
    ASSERT_EQ(chLayout3DView(chart), 0);
    ChtPlotDrawers &d = chPlotDrawers();
    const auto saved = d.category_pass;
    d.category_pass = &chDrawCategoryPass;
    const int32_t rc = Draw();
    d.category_pass = saved;
    ASSERT_EQ(rc, 0);
    for (int16_t c = 1; c < 3; ++c) {
        SCOPED_TRACE(testing::Message() << "category " << c);
        std::vector<int32_t> order;
        for (const Seen &s : Of(CHT_KIND_BAR))
            if (s.item == c)
                order.push_back(s.index);
        EXPECT_EQ(order, (std::vector<int32_t>{0, 1, 2}));
    }
}
