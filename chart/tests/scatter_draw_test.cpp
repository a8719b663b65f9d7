// Scatter series and regression curves drawn on a memory DC: the records a
// series' values come from, points joined, marked and labelled, points that
// break the line, hidden series, the host's abort; the regression fit
// against values worked by hand, and the curve sampled and clipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "chart/core/data_items.h"
#include "chart/data/data_sheet.h"
#include "chart/draw/axis_geometry.h"
#include "chart/draw/element_walk.h"
#include "chart/draw/regression_fit.h"
#include "chart/draw/scatter_series.h"
#include "chart/draw/series_points.h"
#include "chart/layout/axis_scale.h"
#include "chart/layout/scatter_points.h"
#include "chart/layout/series_records.h"
#include "chart/tests/drawing_fixture.h"
#include "chart/tests/walk_record.h"

namespace {

constexpr double M = CHT_MISSING_VALUE;

using Seen = charttest::SeenElement;
using charttest::g_walk_seen;
using charttest::g_walk_stop_at;

class ScatterDrawing : public charttest::ChartOnMemoryDc {
  protected:
    void SetUp() override {
        ChartOnMemoryDc::SetUp();
        WGLSSetResolution(context, 0, 96);
        // A data area of 300 x 200 pixels at (50, 20) in a 400 x 300 frame.
        chart->element_list.frame = {0, 0, 400, 300};
        chart->data_rect = {50 * 32767 / 400, 20 * 32767 / 300, 300 * 32767 / 400, 200 * 32767 / 300};
        chart->kind = CHT_KIND_SCATTER;
        chart->axis_shown[0] = chart->axis_shown[1] = 1;
        Scale(0, 0, 10);
        Scale(1, 0, 20);
        chart->axes[0].scale.auto_flags = chart->axes[1].scale.auto_flags = CHT_AUTO_ALL;
        charttest::ResetWalkRecord();
    }
    void TearDown() override {
        if (chWalkState().mode)
            chWalkEnd();
        chart->abort_check = nullptr;
        ChartOnMemoryDc::TearDown();
    }
    void Scale(int axis, double lo, double hi) {
        ChtAxisScale &s = chart->axes[axis].scale;
        s.scale_minimum = lo;
        s.scale_maximum = hi;
        s.scale_range = hi - lo;
    }
    // Values of a series record (M: missing), or of the category row.
    void Values(uint32_t item, const std::vector<double> &values) {
        for (size_t p = 0; p < values.size(); ++p)
            chSheetSetCellNumber(chart->data_sheet, item, uint32_t(p) + 1, values[p]);
    }
    // Series record s with its Y values, joined by lines and marked.
    void Series(int32_t s, const std::vector<double> &y, uint8_t attrs = CHT_SCATTER_LINE | CHT_SCATTER_MARKERS) {
        Values(uint32_t(s) + 1, y);
        ChtSeriesRecord *r = chSeriesAt(chart, s);
        r->has_data = 1;
        r->attrs[0] = attrs;
    }
    void Regression(int32_t record, uint8_t type, int32_t start = 0, int32_t end = 0, double x_max = M,
                    double x_min = M) {
        ASSERT_TRUE(chStoreRegressionSettings(chart, record, {type, start, end, x_max, x_min, 0}));
    }
    int32_t Draw(int32_t first = 0, int32_t slots = CHT_SERIES_COUNT) {
        return charttest::RecordedPaint(chart, [&] { return chDrawScatterSeries(chart, first, slots); });
    }
    int32_t Curve(int32_t series) {
        return charttest::RecordedPaint(chart, [&] { return chDrawRegressionCurve(chart, series); });
    }
    std::vector<Seen> Of(uint8_t kind, int32_t series = -1) const {
        std::vector<Seen> out;
        for (const Seen &s : g_walk_seen)
            if (s.kind == kind && (series < 0 || s.index == series))
                out.push_back(s);
        return out;
    }
    ChtPoint At(double x, double y, int axis = 1) {
        return chPlotPoint(chart, chValueCoordinate(chart->axes[0], x, false),
                           chValueCoordinate(chart->axes[axis], y, false));
    }
    // The corners of a segment from a to b as its bounds hold them.
    static ChtRect32 Span(ChtPoint a, ChtPoint b) {
        ChtRect32 r = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        r.right = std::max(r.right, r.left + 1);
        r.bottom = std::max(r.bottom, r.top + 1);
        return r;
    }
    static bool Same(const ChtRect32 &a, const ChtRect32 &b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
};

TEST(ScatterRecords, YAndXRecordsOfEachSeries) {
    ChtInstance chart = {};
    struct Case {
        bool paired, extra;
        int32_t series;
        ChtScatterRecords want;
        int32_t drawable;
    };
    const Case cases[] = {
        {false, false, 0, {0, CHT_SCATTER_X_RECORD}, 30},
        {false, false, 7, {7, CHT_SCATTER_X_RECORD}, 30},
        {true, false, 0, {0, CHT_SCATTER_X_RECORD}, 15},
        {true, false, 3, {6, 5}, 15},
        {true, true, 0, {1, 0}, 15},
        {true, true, 14, {29, 28}, 15},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.paired << c.extra << ' ' << c.series);
        chart.stacking = c.paired ? CHT_STACK_SEPARATE_X : 0;
        chart.host_data_handle = c.extra ? 1 : 0;
        const ChtScatterRecords r = chScatterRecords(&chart, c.series);
        EXPECT_EQ(r.y, c.want.y);
        EXPECT_EQ(r.x, c.want.x);
        EXPECT_EQ(chScatterSeriesCount(&chart), c.drawable);
    }
    EXPECT_EQ(chScatterXItem(CHT_SCATTER_X_RECORD), 233u);
    EXPECT_EQ(chScatterXItem(4), 5u);
}

// Points joined in order, each marked; a missing Y value, an X value off
// the axis or a missing X value leaves its point unmarked and breaks the
// line. Without X values in the category row the points are numbered.
TEST_F(ScatterDrawing, PointsAreJoinedAndMarkedAndBadPointsBreakTheLine) {
    Values(CHT_ITEM_CATEGORIES, {1, 2, 3, 12, 5, M, 7, 8});
    Series(0, {2, 4, M, 8, 10, 12, 14, 16});
    ASSERT_EQ(Draw(), 0);
    const std::vector<double> xs = {1, 2, 3, 12, 5, M, 7, 8}, ys = {2, 4, M, 8, 10, 12, 14, 16};
    // Good points: 0, 1, 4, 6, 7; joined: 0-1 and 6-7.
    const std::vector<Seen> markers = Of(CHT_KIND_MARKER, 0), lines = Of(CHT_KIND_SEGMENT, 0);
    ASSERT_EQ(markers.size(), 5u);
    const int good[] = {0, 1, 4, 6, 7};
    for (size_t i = 0; i < markers.size(); ++i) {
        EXPECT_EQ(markers[i].item, good[i]);
        const ChtPoint p = At(xs[size_t(good[i])], ys[size_t(good[i])]);
        EXPECT_LE(markers[i].bounds.left, p.x);
        EXPECT_GE(markers[i].bounds.right, p.x);
        EXPECT_LE(markers[i].bounds.top, p.y);
        EXPECT_GE(markers[i].bounds.bottom, p.y);
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(Same(lines[0].bounds, Span(At(1, 2), At(2, 4))));
    EXPECT_EQ(lines[0].item, 0); // the segment ending at point 1
    EXPECT_TRUE(Same(lines[1].bounds, Span(At(7, 14), At(8, 16))));
    // The X values off the axis and missing mark the series out of range.
    EXPECT_EQ(chart->scatter_out_of_range, 1u);

    // Text labels in the category row: the points are numbered from 1.
    g_walk_seen.clear();
    chSheetSetCellText(chart->data_sheet, CHT_ITEM_CATEGORIES, 1, "first", 1);
    for (uint32_t p = 2; p <= 8; ++p)
        chSheetSetCellText(chart->data_sheet, CHT_ITEM_CATEGORIES, p, "", 1);
    ASSERT_EQ(Draw(), 0);
    const std::vector<Seen> numbered = Of(CHT_KIND_SEGMENT, 0);
    ASSERT_FALSE(numbered.empty());
    EXPECT_TRUE(Same(numbered[0].bounds, Span(At(1, 2), At(2, 4))));
}

// The two masks of a drawing, series by series: a missing X or Y value
// marks the series missing; an X value off the axis or missing marks it
// out of range; a Y value off its axis marks neither.
TEST_F(ScatterDrawing, MissingAndOutOfRangeMasksBySeries) {
    struct Case {
        const char *name;
        std::vector<double> x, y;
        uint32_t missing, out_of_range;
    };
    const Case cases[] = {
        {"all good", {1, 2, 3}, {2, 4, 6}, 0, 0},
        {"missing Y", {1, 2, 3}, {2, M, 6}, 1, 0},
        // The X values of the category row are both series'.
        {"missing X", {1, M, 3}, {2, 4, 6}, 3, 3},
        {"X off the axis", {1, 12, 3}, {2, 4, 6}, 0, 3},
        {"Y off the axis", {1, 2, 3}, {2, 400, 6}, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Values(CHT_ITEM_CATEGORIES, c.x);
        Series(0, c.y);
        Series(1, {1, 1, 1});
        ASSERT_EQ(Draw(), 0);
        EXPECT_EQ(chart->scatter_missing, c.missing);
        EXPECT_EQ(chart->scatter_out_of_range, c.out_of_range);
    }
    // Series 1 alone holds the missing value: its own bit.
    Values(CHT_ITEM_CATEGORIES, {1, 2, 3});
    Series(0, {2, 4, 6});
    Series(1, {1, M, 1});
    ASSERT_EQ(Draw(), 0);
    EXPECT_EQ(chart->scatter_missing, 2u);
}

// What a series asks for, and series that draw nothing.
TEST_F(ScatterDrawing, SeriesDrawWhatTheirFlagsAskAndHiddenOnesNothing) {
    Values(CHT_ITEM_CATEGORIES, {1, 2, 3});
    struct Case {
        const char *name;
        uint8_t attrs, labels, flags;
        size_t lines, markers, labels_drawn;
    };
    const Case cases[] = {
        {"lines only", CHT_SCATTER_LINE, 0, 0, 2, 0, 0},
        {"markers only", CHT_SCATTER_MARKERS, 0, 0, 0, 3, 0},
        {"labels only", 0, CHT_SCATTER_Y_LABEL, 0, 0, 0, 3},
        {"both labels", 0, CHT_SCATTER_X_LABEL | CHT_SCATTER_Y_LABEL, 0, 0, 0, 3},
        {"hidden", CHT_SCATTER_LINE | CHT_SCATTER_MARKERS, CHT_SCATTER_Y_LABEL, CHT_SERIES_HIDDEN, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        g_walk_seen.clear();
        Series(0, {5, 6, 7}, c.attrs);
        Series(1, {1, 1, 1});
        ChtSeriesRecord *r = chSeriesAt(chart, 0);
        r->show_labels = c.labels;
        r->flags = c.flags;
        ASSERT_EQ(Draw(), 0);
        EXPECT_EQ(Of(CHT_KIND_SEGMENT, 0).size(), c.lines);
        EXPECT_EQ(Of(CHT_KIND_MARKER, 0).size(), c.markers);
        EXPECT_EQ(Of(CHT_KIND_DATA_LABEL, 0).size(), c.labels_drawn);
        // The other series is drawn the same every time.
        EXPECT_EQ(Of(CHT_KIND_SEGMENT, 1).size(), 2u);
        EXPECT_EQ(Of(CHT_KIND_MARKER, 1).size(), 3u);
    }
}

// In pairs: the pair's X series holds the X values; a pair whose X series
// is hidden draws nothing, and at most 15 pairs are drawn.
TEST_F(ScatterDrawing, PairedSeriesTakeTheirXValuesFromTheirXSeries) {
    chart->stacking = CHT_STACK_SEPARATE_X;
    Values(CHT_ITEM_CATEGORIES, {1, 2});
    Series(0, {3, 4});    // pair 0: X from the category row
    Series(1, {5, 9}, 0); // pair 1: X
    Series(2, {10, 12});  // pair 1: Y
    ASSERT_EQ(Draw(), 0);
    EXPECT_EQ(Of(CHT_KIND_MARKER, 0).size(), 2u);
    const std::vector<Seen> pair = Of(CHT_KIND_SEGMENT, 2);
    ASSERT_EQ(pair.size(), 1u);
    EXPECT_TRUE(Same(pair[0].bounds, Span(At(5, 10), At(9, 12))));
    EXPECT_TRUE(Of(CHT_KIND_MARKER, 1).empty());
    g_walk_seen.clear();
    chSeriesAt(chart, 1)->flags = CHT_SERIES_HIDDEN;
    ASSERT_EQ(Draw(), 0);
    EXPECT_TRUE(Of(CHT_KIND_MARKER, 2).empty());
    EXPECT_EQ(Of(CHT_KIND_MARKER, 0).size(), 2u);
}

TEST_F(ScatterDrawing, TheHostsAbortStopsTheSeriesWith777) {
    Values(CHT_ITEM_CATEGORIES, {1, 2, 3, 4, 5});
    Series(0, {1, 2, 3, 4, 5});
    Series(1, {5, 4, 3, 2, 1});
    chart->abort_check = &charttest::AbortAtPoll;
    g_walk_stop_at = 3;
    EXPECT_EQ(Draw(), 777);
    EXPECT_EQ(Of(CHT_KIND_MARKER).size(), 3u);
    EXPECT_TRUE(Of(CHT_KIND_MARKER, 1).empty());
}

// The X axis's minor gridline bit at each of the host's polls.
ChtInstance *g_polled_chart = nullptr;
std::vector<bool> g_minor_bit_at_poll;
int32_t RecordMinorBit(uintptr_t) {
    g_minor_bit_at_poll.push_back(g_polled_chart->axes[0].layout.text_shown & CHT_AXIS_MINOR_GRID);
    return 0;
}

// The whole chart drawn twice: the value axes are drawn (and the host
// polled after each) with the X axis's minor gridline bit clear, and the
// bit is given back after the axes, so both paints draw the X axis's
// minor gridlines and the setting survives.
TEST_F(ScatterDrawing, TheValueAxesAreDrawnWithTheXMinorGridBitClear) {
    Values(CHT_ITEM_CATEGORIES, {1, 2, 3});
    Series(0, {1, 2, 3});
    chart->axis_shown[2] = 1;
    ChtAxisScale &x = chart->axes[0].scale;
    x.major_step = 5, x.minor_step = 1;
    x.major_tick_count = 3, x.minor_tick_count = 11;
    chart->axes[0].layout.text_shown |= CHT_AXIS_MINOR_GRID;
    g_polled_chart = chart;
    chart->abort_check = &RecordMinorBit;
    for (int paint = 0; paint < 2; ++paint) {
        SCOPED_TRACE(paint);
        charttest::ResetWalkRecord();
        g_minor_bit_at_poll.clear();
        ASSERT_EQ(charttest::RecordedPaint(chart, [&] { return chDrawScatter(chart); }), 0);
        EXPECT_FALSE(Of(uint8_t(CHT_KIND_MINOR_GRID)).empty());
        // Polls after the points, then one after each of the three axes.
        ASSERT_GE(g_minor_bit_at_poll.size(), 4u);
        const size_t n = g_minor_bit_at_poll.size();
        EXPECT_TRUE(g_minor_bit_at_poll[n - 4]);
        for (size_t i = n - 3; i < n; ++i)
            EXPECT_FALSE(g_minor_bit_at_poll[i]) << i;
        EXPECT_TRUE(chart->axes[0].layout.text_shown & CHT_AXIS_MINOR_GRID);
    }
    g_polled_chart = nullptr;
}

// A series of three points or more is fitted and its curve drawn; one of
// two points is not.
TEST_F(ScatterDrawing, SeriesOfThreePointsGetTheirCurveAndOfTwoNone) {
    Regression(0, CHT_REGRESSION_LINEAR);
    Values(CHT_ITEM_CATEGORIES, {1, 2});
    Series(0, {2, 4}, 0);
    ASSERT_EQ(Draw(), 0);
    EXPECT_EQ(chSeriesAt(chart, 0)->regression.fitted, 0);
    EXPECT_TRUE(Of(CHT_KIND_SEGMENT, 0).empty());
    g_walk_seen.clear();
    Values(CHT_ITEM_CATEGORIES, {1, 2, 3});
    Series(0, {2, 4, 6}, 0);
    ASSERT_EQ(Draw(), 0);
    EXPECT_DOUBLE_EQ(chSeriesAt(chart, 0)->regression.slope, 2.0);
    EXPECT_EQ(Of(CHT_KIND_SEGMENT, 0).size(), size_t(CHT_REGRESSION_SAMPLES - 1));
}

// The fit against values worked by hand. The noisy line: Sx 10, Sy 11,
// Sxy 33, Sxx 30, Syy 39 over 4 points, so m = 5.5 / 5, b = 11/4 - 10/4 m,
// R^2 = 5.5^2 / 5 / 8.75 (python3 -c "print(5.5**2/5/8.75)").
TEST_F(ScatterDrawing, TheFitOfEachTypeAgainstValuesWorkedByHand) {
    Scale(0, -100, 100);
    Scale(1, -1e50, 1e50);
    chSeriesAt(chart, 0)->has_data = 1;
    const double e = std::exp(1.0);
    struct Case {
        const char *name;
        uint8_t type;
        std::vector<ChtRegressionPoint> points; // y, x
        int32_t start, end;
        double slope, intercept, r_squared;
        int32_t used;
    };
    const Case cases[] = {
        {"linear exact", 1, {{2, 1}, {4, 2}, {6, 3}}, 0, 0, 2, 0, 1, 3},
        {"linear noisy", 1, {{1, 1}, {3, 2}, {2, 3}, {5, 4}}, 0, 0, 1.1, 0, 30.25 / 43.75, 4},
        {"exponential, y of 0 left out", 2, {{3, 0}, {3 * std::exp(0.5), 1}, {3 * e, 2}, {0, 3}}, 0, 0, 0.5, 3, 1, 3},
        {"log, x of 0 and below left out", 3, {{1, 1}, {3, e}, {5, e * e}, {7, 0}, {9, -1}}, 0, 0, 2, 1, 1, 3},
        {"power", 4, {{4, 1}, {4 * std::pow(2, 1.5), 2}, {32, 4}}, 0, 0, 1.5, 4, 1, 3},
        {"points 2 to 4 of 10",
         1,
         {{9, 1}, {2, 2}, {3, 3}, {4, 4}, {0, 5}, {9, 6}, {1, 7}, {5, 8}, {2, 9}, {7, 10}},
         2,
         4,
         1,
         0,
         1,
         3},
        {"missing and off the axis left out", 1, {{2, 1}, {M, 2}, {6, 3}, {8, 500}, {8, 4}}, 0, 0, 2, 0, 1, 3},
        {"two points", 1, {{2, 1}, {4, 2}}, 0, 0, M, M, M, 2},
        {"all x the same", 1, {{1, 2}, {2, 2}, {3, 2}}, 0, 0, M, M, M, 3},
        {"all y the same", 1, {{5, 1}, {5, 2}, {5, 3}}, 0, 0, 0, 5, M, 3},
        {"intercept beyond e^80",
         2,
         {{std::exp(90.0), 0}, {std::exp(90.1), 1}, {std::exp(90.2), 2}},
         0,
         0,
         M,
         M,
         M,
         CHT_REGRESSION_NO_COUNT},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Regression(0, c.type, c.start, c.end);
        chRegressionStatistics(chart, CHT_SCATTER_X_RECORD, 0, c.points.data(), int32_t(c.points.size()));
        const ChtRegressionResults &r = chSeriesAt(chart, 0)->regression;
        EXPECT_EQ(r.points_used, c.used);
        const auto expect = [](double got, double want) {
            if (want == M)
                EXPECT_EQ(got, M);
            else
                EXPECT_NEAR(got, want, 1e-9 * std::max(1.0, std::fabs(want)));
        };
        expect(r.slope, c.slope);
        expect(r.intercept, c.intercept);
        expect(r.r_squared, c.r_squared);
    }
}

// The curve: 150 samples from the X minimum to the X maximum; where it
// leaves the plot at the top it ends on the Y maximum; the series' own X
// maximum ends it there.
TEST_F(ScatterDrawing, TheCurveIsSampledAcrossItsRangeAndClippedAtTheTop) {
    ChtSeriesRecord *r = chSeriesAt(chart, 0);
    r->has_data = 1;
    struct Case {
        const char *name;
        uint8_t type;
        double slope, intercept, x_max;
        size_t segments;
        double first[2], last[2]; // x, y
    };
    const double top = std::log(20.0); // e^x meets 20
    const Case cases[] = {
        {"a line across the plot", 1, 1.5, 2, M, 149, {0, 2}, {10, 17}},
        {"a line with its own X maximum", 1, 1.5, 2, 4, 149, {0, 2}, {4, 8}},
        {"an exponential leaving at the top", 2, 1, 1, M, 0, {0, 1}, {top, 20}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        g_walk_seen.clear();
        Regression(0, c.type, 0, 0, c.x_max);
        r->regression = {1, 1, c.slope, c.intercept, 3};
        ASSERT_EQ(Curve(0), 0);
        const std::vector<Seen> pieces = Of(CHT_KIND_SEGMENT, 0);
        ASSERT_GE(pieces.size(), 2u);
        if (c.segments)
            EXPECT_EQ(pieces.size(), c.segments);
        else
            EXPECT_LT(pieces.size(), 149u);
        for (const Seen &s : pieces)
            EXPECT_EQ(s.item, -1);
        // Rising curves: the first piece starts at its low left corner, the
        // last ends at its high right one.
        const ChtPoint first = At(c.first[0], c.first[1]), last = At(c.last[0], c.last[1]);
        EXPECT_EQ(pieces.front().bounds.left, first.x);
        // (A flat piece's bounds are one unit high.)
        const ChtRect32 &b = pieces.front().bounds;
        EXPECT_TRUE(b.bottom == first.y || (b.bottom == b.top + 1 && b.top == first.y)) << b.top << ' ' << b.bottom;
        EXPECT_EQ(pieces.back().bounds.right, last.x);
        EXPECT_EQ(pieces.back().bounds.top, last.y);
    }
    // Without a slope nothing is drawn.
    g_walk_seen.clear();
    r->regression = {1, M, M, M, 2};
    ASSERT_EQ(Curve(0), 0);
    EXPECT_TRUE(g_walk_seen.empty());
}

TEST(RegressionText, LanguageFormatsTakeOnlyTheValuesGiven) {
    const ChtFormatValue values[2] = {{0.98765, false}, {12, true}};
    struct Case {
        const char *format, *want;
    };
    const Case cases[] = {
        {"R squared = %.4f (%d points)", "R squared = 0.9877 (12 points)"},
        {"%g and %g and %g", "0.98765 and 12 and "},
        {"%s %n %x 100%%", "%s %n %x 100%"},
        {"%8.2e|%-5d|", "9.88e-01|   12|"},
        {"%", "%"},
    };
    for (const Case &c : cases) {
        char out[64];
        chFormatWithValues(c.format, values, 2, out, sizeof out);
        EXPECT_STREQ(out, c.want) << c.format;
    }
    char small[6];
    chFormatWithValues("%g and more", values, 2, small, sizeof small);
    EXPECT_STREQ(small, "0.987");
}

TEST(RegressionScale, ChangesOfScaleAndTheIntercept) {
    EXPECT_DOUBLE_EQ(chRegressionFromLinear(2, 2.0), 100.0);
    EXPECT_EQ(chRegressionFromLinear(2, 99.0), M);
    EXPECT_DOUBLE_EQ(chRegressionFromLinear(3, 1000.0), 3.0);
    EXPECT_EQ(chRegressionFromLinear(3, 0.0), M);
    EXPECT_DOUBLE_EQ(chRegressionFromLinear(1, -4.0), -4.0);
    EXPECT_DOUBLE_EQ(chRegressionToLinear(2, 100.0), 2.0);
    EXPECT_DOUBLE_EQ(chRegressionToLinear(3, 3.0), 1000.0);
    double b = std::log(5.0);
    EXPECT_TRUE(chRegressionIntercept(&b, CHT_REGRESSION_POWER));
    EXPECT_DOUBLE_EQ(b, 5.0);
    b = -80.0;
    EXPECT_FALSE(chRegressionIntercept(&b, CHT_REGRESSION_EXPONENTIAL));
    b = -80.0;
    EXPECT_TRUE(chRegressionIntercept(&b, CHT_REGRESSION_LINEAR));
    EXPECT_EQ(b, -80.0);
}

} // namespace
