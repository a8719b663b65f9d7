// High-low charts painted through the test host: the line from each high to
// its low, open and close ticks, the
// open-close boxes of the candlestick style (rising and falling apart, a
// flat box one unit high), marks held inside the plot, clicks on a line;
// golden geometry and pictures of both styles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "chart/core/instance.h"
#include "chart/core/property_ids.h"
#include "chart/draw/category_pass.h"
#include "chart/model/designator.h"
#include "chart/props/chart_style.h"
#include "chart/store/chart_style_fields.h"
#include "chart/tests/host/chart_test_host.h"
#include "chart/tests/host/host_fixture.h"
#include "chart/tests/host/paint_golden.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/dc_journal.h"
#include "platform/user/window.h"

namespace {

constexpr int kHighLowWidth = 500, kHighLowHeight = 375;
constexpr int kCategories = 12;

// Twelve months of prices: high, low, close, open (the roles of series 0
// to 3). Months 3 and 8 close where they opened; the others alternate
// between rising and falling.
constexpr double kHigh[kCategories] = {30, 32, 31, 29, 34, 36, 35, 33, 31, 30, 32, 35};
constexpr double kLow[kCategories] = {22, 24, 23, 21, 25, 27, 26, 24, 22, 21, 23, 26};
constexpr double kClose[kCategories] = {28, 25, 29, 24, 32, 28, 34, 26, 27, 22, 31, 27};
constexpr double kOpen[kCategories] = {24, 30, 25, 24, 27, 33, 27, 30, 27, 29, 24, 33};

ChtInstance *MakeHighLowChart(charttest::ChartTestHost &host, uintptr_t *handle, int series) {
    static const char *const kNames[] = {"High", "Low", "Close", "Open", "Jan", "Feb", "Mar", "Apr",
                                         "May",  "Jun", "Jul",   "Aug",  "Sep", "Oct", "Nov", "Dec"};
    std::vector<const char *> names(kNames, kNames + series);
    names.insert(names.end(), kNames + 4, kNames + 4 + kCategories);
    std::vector<double> values;
    for (int c = 0; c < kCategories; ++c) {
        const double row[4] = {kHigh[c], kLow[c], kClose[c], kOpen[c]};
        values.insert(values.end(), row, row + series);
    }
    return charttest::CreateDataChart(host, handle, series, kCategories, names.data(), values.data());
}

std::vector<KstJournalEntry> OfKind(const std::vector<KstJournalEntry> &entries, KstJournalKind kind) {
    std::vector<KstJournalEntry> out;
    for (const KstJournalEntry &e : entries)
        if (e.kind == kind)
            out.push_back(e);
    return out;
}

bool Upright(const KstJournalEntry &e) { return e.points.size() == 2 && e.points[0].x == e.points[1].x; }

// The plot's lines split into the upright ones (high to low) and the level
// ones (ticks).
void SplitLines(const std::vector<KstJournalEntry> &lines, std::vector<KstJournalEntry> *upright,
                std::vector<KstJournalEntry> *level) {
    for (const KstJournalEntry &e : lines)
        (Upright(e) ? upright : level)->push_back(e);
}

class HighLowPaintTest : public charttest::HostChartProps {
  protected:
    ChtInstance *MakeChart() override { return MakeHighLowChart(host, &handle, series_); }
    // The chart made again with `series` price series in the given style.
    void Remake(int series, int style) {
        host.Destroy(handle, chart);
        series_ = series;
        chart = MakeChart();
        ASSERT_NE(chart, nullptr);
        Select(ChtObjChart);
        ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, style), CHT_STATE_DONE);
        host.unexpected.clear();
    }
    std::vector<KstJournalEntry> PaintEntries(charttest::HeadlessDevice &device, testkit::DcJournal &journal) {
        EXPECT_EQ(host.lib().LibPaint(chart, &device.device, &device.geometry, 1), 0);
        return journal.Entries(device.dc);
    }
    // The plot's marks: the lines inside the data area that no axis,
    // gridline or legend draws (those lie on the area's edges or outside).
    std::vector<KstJournalEntry> Marks(const std::vector<KstJournalEntry> &entries, KstJournalKind kind) {
        std::vector<KstJournalEntry> out;
        const ChtAxisDevice &v = chart->axes[1].device;
        const int top = std::min(v.start.y, v.end.y), bottom = std::max(v.start.y, v.end.y);
        const int left = std::min(chart->axes[0].device.start.x, chart->axes[0].device.end.x);
        const int right = std::max(chart->axes[0].device.start.x, chart->axes[0].device.end.x);
        for (const KstJournalEntry &e : OfKind(entries, kind)) {
            bool inside = true;
            for (const POINT &p : e.points)
                inside = inside && p.x > left && p.x < right && p.y > top && p.y < bottom;
            if (inside)
                out.push_back(e);
        }
        return out;
    }
    int series_ = 4;
};

} // namespace

// The high-low chart: per month an upright line from the high to the low,
// the open's tick to its left and the close's to its right, at their
// values. Golden files: see tests/data/README.md.
TEST_F(HighLowPaintTest, EachMonthHasItsLineAndTicks) {
    ASSERT_NO_FATAL_FAILURE(Remake(4, CHT_STYLE_HLCO));
    charttest::HeadlessDevice device(kHighLowWidth, kHighLowHeight);
    testkit::DcJournal journal;
    const std::vector<KstJournalEntry> entries = PaintEntries(device, journal);
    charttest::ExpectGoldenPaint(
        device.dc, entries, "high_low_500x375",
        "# The DC journal of LibPaint of the high-low chart (high, low, close, open over 12 months) into\n"
        "# 500 x 375 (high_low_paint_test.cpp): journal kind (0 text, 1 line, 3 polygon, 4 rectangle),\n"
        "# points, text.\n");
    const std::vector<KstJournalEntry> lines = Marks(entries, KstJournalKind::Line);
    std::vector<KstJournalEntry> upright, level;
    SplitLines(lines, &upright, &level);
    ASSERT_EQ(upright.size(), size_t(kCategories));
    ASSERT_EQ(level.size(), size_t(2 * kCategories));
    const ChtAxisDevice &v = chart->axes[1].device;
    const double per_unit =
        double(v.start.y - v.end.y) / (chart->axes[1].scale.scale_maximum - chart->axes[1].scale.scale_minimum);
    const auto y_of = [&](double value) { return v.start.y - (value - chart->axes[1].scale.scale_minimum) * per_unit; };
    for (int c = 0; c < kCategories; ++c) {
        SCOPED_TRACE(testing::Message() << "month " << c);
        const KstJournalEntry &line = upright[size_t(c)];
        const int x = line.points[0].x;
        EXPECT_NEAR(std::min(line.points[0].y, line.points[1].y), y_of(kHigh[c]), 1.5);
        EXPECT_NEAR(std::max(line.points[0].y, line.points[1].y), y_of(kLow[c]), 1.5);
        if (c > 0) {
            EXPECT_GT(x, upright[size_t(c - 1)].points[0].x);
        }
        // Close (series 2) drawn before open (series 3): right, then left.
        const KstJournalEntry &close = level[size_t(2 * c)], &open = level[size_t(2 * c + 1)];
        EXPECT_EQ(close.points[0].x, x);
        EXPECT_GT(close.points[1].x, x);
        EXPECT_NEAR(close.points[0].y, y_of(kClose[c]), 1.5);
        EXPECT_EQ(open.points[0].x, x);
        EXPECT_LT(open.points[1].x, x);
        EXPECT_NEAR(open.points[0].y, y_of(kOpen[c]), 1.5);
        EXPECT_EQ(std::abs(open.points[1].x - x), std::abs(close.points[1].x - x));
    }
    EXPECT_TRUE(host.unexpected.empty());
}

// A category axis that does not ascend runs from the right: set on a bar
// chart (its months' labels from right to left) and kept when the chart
// becomes a high-low chart, whose own axis refuses the setting. The open
// and close ticks are mirrored with it: the open's to the right of its
// line, the close's to the left.
TEST_F(HighLowPaintTest, TicksMirrorOnACategoryAxisThatDoesNotAscend) {
    for (const int ascending : {1, 0}) {
        SCOPED_TRACE(ascending);
        ASSERT_NO_FATAL_FAILURE(Remake(4, 0));
        Select(ChtObjXAxis);
        ASSERT_EQ(Set(CHT_PROP_IS_ASCENDING, ascending), CHT_STATE_DONE);
        {
            charttest::HeadlessDevice device(kHighLowWidth, kHighLowHeight);
            testkit::DcJournal journal;
            const std::vector<KstJournalEntry> entries = PaintEntries(device, journal);
            std::vector<int> x;
            for (const char *month : {"Jan", "Dec"})
                for (const KstJournalEntry &e : entries)
                    if (e.kind == KstJournalKind::Text && e.text == month)
                        x.push_back(e.points.at(0).x);
            ASSERT_EQ(x.size(), 2u);
            EXPECT_EQ(x[0] < x[1], ascending == 1);
        }
        Select(ChtObjChart);
        ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, CHT_STYLE_HLCO), CHT_STATE_DONE);
        Select(ChtObjXAxis);
        EXPECT_NE(Set(CHT_PROP_IS_ASCENDING, 1 - ascending), CHT_STATE_DONE);
        host.unexpected.clear();
        charttest::HeadlessDevice device(kHighLowWidth, kHighLowHeight);
        testkit::DcJournal journal;
        std::vector<KstJournalEntry> upright, level;
        SplitLines(Marks(PaintEntries(device, journal), KstJournalKind::Line), &upright, &level);
        ASSERT_EQ(upright.size(), size_t(kCategories));
        ASSERT_EQ(level.size(), size_t(2 * kCategories));
        const int way = ascending ? 1 : -1;
        for (int c = 0; c < kCategories; ++c) {
            SCOPED_TRACE(testing::Message() << "month " << c);
            const int x = upright[size_t(c)].points[0].x;
            if (c > 0) {
                EXPECT_GT(way * (x - upright[size_t(c - 1)].points[0].x), 0);
            }
            const KstJournalEntry &close = level[size_t(2 * c)], &open = level[size_t(2 * c + 1)];
            EXPECT_EQ(close.points[0].x, x);
            EXPECT_EQ(open.points[0].x, x);
            EXPECT_GT(way * (close.points[1].x - x), 0);
            EXPECT_LT(way * (open.points[1].x - x), 0);
            EXPECT_EQ(std::abs(open.points[1].x - x), std::abs(close.points[1].x - x));
        }
        EXPECT_TRUE(host.unexpected.empty());
    }
}

// Only the high series: no line (it needs its low), nothing else drawn in
// the plot, in either style.
TEST_F(HighLowPaintTest, WithoutItsLowNoLineIsDrawn) {
    for (const int style : {CHT_STYLE_HLCO, CHT_STYLE_CANDLESTICK}) {
        SCOPED_TRACE(style);
        ASSERT_NO_FATAL_FAILURE(Remake(1, style));
        charttest::HeadlessDevice device(kHighLowWidth, kHighLowHeight);
        testkit::DcJournal journal;
        const std::vector<KstJournalEntry> entries = PaintEntries(device, journal);
        EXPECT_TRUE(Marks(entries, KstJournalKind::Line).empty());
        EXPECT_TRUE(Marks(entries, KstJournalKind::Rectangle).empty());
    }
}

// Only high and low: the lines alone, no tick.
TEST_F(HighLowPaintTest, WithoutOpenAndCloseOnlyTheLinesAreDrawn) {
    ASSERT_NO_FATAL_FAILURE(Remake(2, CHT_STYLE_HLCO));
    charttest::HeadlessDevice device(kHighLowWidth, kHighLowHeight);
    testkit::DcJournal journal;
    const std::vector<KstJournalEntry> entries = PaintEntries(device, journal);
    const std::vector<KstJournalEntry> lines = Marks(entries, KstJournalKind::Line);
    ASSERT_EQ(lines.size(), size_t(kCategories));
    for (const KstJournalEntry &e : lines)
        EXPECT_TRUE(Upright(e));
    EXPECT_TRUE(Marks(entries, KstJournalKind::Rectangle).empty());
    EXPECT_TRUE(Marks(entries, KstJournalKind::Polygon).empty());
}

// The candlestick style: the line drawn around each box, the box between
// open and close in the rising or the falling styles, a month that closes
// where it opened a box one unit high. Golden files: see
// tests/data/README.md.
TEST_F(HighLowPaintTest, CandlesticksDrawRisingAndFallingBoxes) {
    ASSERT_NO_FATAL_FAILURE(Remake(4, CHT_STYLE_CANDLESTICK));
    ASSERT_TRUE(chHlcoByte(chart) & CHT_HLCO_CANDLESTICK);
    // Falling boxes in the fill of the second series, so the two differ.
    const auto *low = reinterpret_cast<const ChtSeriesRecord *>(chart->series.data + chart->series.item_size);
    chart->styles.extra_fill[1] = low->styles.fill;
    charttest::HeadlessDevice device(kHighLowWidth, kHighLowHeight);
    testkit::DcJournal journal;
    const std::vector<KstJournalEntry> entries = PaintEntries(device, journal);
    charttest::ExpectGoldenPaint(
        device.dc, entries, "candlestick_500x375",
        "# The DC journal of LibPaint of the candlestick chart (high, low, close, open over 12 months)\n"
        "# into 500 x 375 (high_low_paint_test.cpp): journal kind (0 text, 1 line, 3 polygon,\n"
        "# 4 rectangle), points, text.\n");
    std::vector<KstJournalEntry> boxes;
    for (const KstJournalEntry &e : entries)
        if (e.kind == KstJournalKind::Rectangle || e.kind == KstJournalKind::Polygon)
            boxes.push_back(e);
    std::vector<KstJournalEntry> marks = Marks(boxes, KstJournalKind::Rectangle);
    for (const KstJournalEntry &e : Marks(boxes, KstJournalKind::Polygon))
        marks.push_back(e);
    ASSERT_EQ(marks.size(), size_t(kCategories));
    std::vector<COLORREF> rising, falling;
    for (int c = 0; c < kCategories; ++c) {
        SCOPED_TRACE(testing::Message() << "month " << c);
        const KstJournalEntry &box = marks[size_t(c)];
        int top = box.points[0].y, bottom = top;
        for (const POINT &p : box.points)
            top = std::min<int>(top, p.y), bottom = std::max<int>(bottom, p.y);
        // The journal holds a rectangle's far edge too: one more than its height.
        if (kOpen[c] == kClose[c]) {
            EXPECT_EQ(bottom - top, 2);
            continue;
        }
        EXPECT_GT(bottom - top, 2);
        int left = box.points[0].x, right = left;
        for (const POINT &p : box.points)
            left = std::min<int>(left, p.x), right = std::max<int>(right, p.x);
        (kClose[c] > kOpen[c] ? rising : falling)
            .push_back(GetPixel(device.dc, (left + right) / 2, (top + bottom) / 2));
    }
    ASSERT_FALSE(rising.empty());
    ASSERT_FALSE(falling.empty());
    for (COLORREF c : rising)
        EXPECT_EQ(c, rising[0]);
    for (COLORREF c : falling)
        EXPECT_EQ(c, falling[0]);
    EXPECT_NE(rising[0], falling[0]);
    // Around each box: two pieces of line, none crossing the box.
    size_t upright = 0;
    for (const KstJournalEntry &e : Marks(entries, KstJournalKind::Line))
        upright += Upright(e) ? 1 : 0;
    EXPECT_EQ(upright, size_t(2 * kCategories));
}

// Values far beyond a fixed scale: every end held one unit inside the
// value axis, the coordinates staying small.
TEST_F(HighLowPaintTest, MarksOffTheScaleStayInsideThePlot) {
    ASSERT_NO_FATAL_FAILURE(Remake(4, CHT_STYLE_HLCO));
    Select(ChtObjYAxis);
    double low = 25.0, high = 30.0;
    ASSERT_EQ(Set(CHT_PROP_MINIMUM, reinterpret_cast<intptr_t>(&low)), CHT_STATE_DONE);
    ASSERT_EQ(Set(CHT_PROP_MAXIMUM, reinterpret_cast<intptr_t>(&high)), CHT_STATE_DONE);
    charttest::HeadlessDevice device(kHighLowWidth, kHighLowHeight);
    testkit::DcJournal journal;
    const std::vector<KstJournalEntry> entries = PaintEntries(device, journal);
    const ChtAxisDevice &v = chart->axes[1].device;
    const int top = std::min(v.start.y, v.end.y), bottom = std::max(v.start.y, v.end.y);
    ChtPoint a = {10, -100000}, b = {10, 100000};
    chClampToPlotHeight(chart, &a, &b, 1);
    EXPECT_EQ(a.y, top + 1);
    EXPECT_EQ(b.y, bottom - 1);
    EXPECT_EQ(a.x, 10);
    for (const KstJournalEntry &e : OfKind(entries, KstJournalKind::Line))
        for (const POINT &p : e.points) {
            EXPECT_GT(p.y, -16380);
            EXPECT_LT(p.y, 16380);
        }
}

// A click on a month's line selects the high series; on a close tick the
// close series.
TEST_F(HighLowPaintTest, AClickOnALineSelectsItsSeries) {
    ASSERT_NO_FATAL_FAILURE(Remake(4, CHT_STYLE_HLCO));
    HWND window = charttest::MakeChartWindow("HighLowClickWindow");
    ASSERT_TRUE(bool(window));
    const uint32_t handle_of_window = uint32_t(uintptr_t(window.Value()));
    charttest::HeadlessDevice device(kHighLowWidth, kHighLowHeight);
    const uint32_t windows[2] = {handle_of_window, 0};
    ASSERT_EQ(host.lib().LibOpen(chart, windows, &device.device, &device.geometry, 2), CHT_LIB_OK);
    testkit::DcJournal journal;
    const std::vector<KstJournalEntry> lines = Marks(PaintEntries(device, journal), KstJournalKind::Line);
    std::vector<KstJournalEntry> upright, level;
    SplitLines(lines, &upright, &level);
    ASSERT_EQ(upright.size(), size_t(kCategories));
    const auto click = [&](POINT p) {
        for (uint32_t message : {513u, 514u}) {
            const ChtMessageRecord m = {handle_of_window, message, 0,
                                        intptr_t((uint32_t(uint16_t(p.y)) << 16) | uint16_t(p.x))};
            EXPECT_EQ(host.lib().LibMessage(chart, &m, &device.device, &device.geometry), 1);
        }
        return uint32_t(Get(CHT_PROP_SELECTION));
    };
    const KstJournalEntry &line = upright[5];
    const uint32_t on_line = click({line.points[0].x, (line.points[0].y + line.points[1].y) / 2});
    EXPECT_EQ(chDesignatorType(on_line), ChtObjSeries);
    EXPECT_EQ(chDesignatorIndex(on_line), 0u);
    const KstJournalEntry &close = level[2 * 5];
    const uint32_t on_tick = click({close.points[1].x - 1, close.points[1].y});
    EXPECT_EQ(chDesignatorType(on_tick), ChtObjSeries);
    EXPECT_EQ(chDesignatorIndex(on_tick), 2u);
    host.Destroy(handle, chart);
    chart = nullptr;
    DestroyWindow(window);
}
