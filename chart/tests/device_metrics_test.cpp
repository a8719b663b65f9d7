// Device metrics, pixel scales and invalidation of a chart instance.
#include <gtest/gtest.h>

#include <vector>

#include "chart/core/engine.h"
#include "chart/host/mouse.h"
#include "chart/host/paint.h"
#include "platform/gdi/gdi.h"

namespace {

struct Calls {
    std::vector<uint16_t> codes;
    std::vector<ChtRect32> rects;
    ChtRect32 object = {10, 20, 110, 70};
};
Calls g_calls;

intptr_t Recorder(uintptr_t, uint16_t code, intptr_t a, intptr_t b) {
    g_calls.codes.push_back(code);
    if (code == CHT_HOST_INVALIDATE && b)
        g_calls.rects.push_back(*reinterpret_cast<const ChtRect32 *>(b));
    if (code == CHT_HOST_OBJECT_RECT && a) {
        *reinterpret_cast<ChtRect32 *>(a) = g_calls.object;
        return 1;
    }
    return 0;
}

class ChartDeviceMetrics : public ::testing::Test {
  protected:
    void SetUp() override {
        g_calls = {};
        chart.host_callback = &Recorder;
        for (int32_t &s : chart.metric_scale)
            s = 1;
        dc = CreateCompatibleDC(HDC());
    }
    void TearDown() override { DeleteDC(dc); }
    ChtInstance chart = {};
    HDC dc{};
};

} // namespace

TEST_F(ChartDeviceMetrics, EqualResolutionsUseTheMappingUnscaled) {
    EXPECT_EQ(chReadDeviceMetrics(&chart, dc.Value()), 0); // one to one
    EXPECT_EQ(chart.metrics.dpi_x, 96);
    EXPECT_EQ(chart.metrics.dpi_y, 96);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 1000, 800, nullptr);
    SetViewportExtEx(dc, 500, 400, nullptr);
    EXPECT_EQ(chReadDeviceMetrics(&chart, dc.Value()), 1);
    EXPECT_EQ(chart.metric_scale[0], 500);
    EXPECT_EQ(chart.metric_scale[1], 400);
    EXPECT_EQ(chart.metric_scale[2], 1000);
    EXPECT_EQ(chart.metric_scale[3], 800);
    // Without a DC the metrics stay as they were.
    EXPECT_EQ(chReadDeviceMetrics(&chart, 0), 0);
    EXPECT_EQ(chart.metric_scale[2], 1000);
}

TEST_F(ChartDeviceMetrics, AZeroExtentOrResolutionKeepsTheLastPixelScales) {
    ChtGeometry g = {};
    g.resolution_x = g.resolution_y = 96;
    chart.metric_scale[0] = 500; // viewport
    chart.metric_scale[1] = 400;
    chart.metric_scale[2] = 1000; // window
    chart.metric_scale[3] = 800;
    chSetResolution(&chart, &g); // the host does not keep the chart: the own resolution
    EXPECT_EQ(chart.resolution[0], CHT_RESOLUTION_OWN);
    EXPECT_EQ(chart.pixel_scale[0], CHT_RESOLUTION_OWN / 2);
    EXPECT_EQ(chart.pixel_scale[1], CHT_RESOLUTION_OWN / 2);
    chart.metric_scale[2] = 0;
    chart.metric_scale[1] = 800;
    chSetResolution(&chart, &g);
    EXPECT_EQ(chart.pixel_scale[0], CHT_RESOLUTION_OWN / 2); // kept: no window width
    EXPECT_EQ(chart.pixel_scale[1], CHT_RESOLUTION_OWN);
}

TEST_F(ChartDeviceMetrics, InvalidatingAsksForTheRectangleAndAQuarterMore) {
    chart.chart_rect = {0, 0, 400, 300};
    chInvalidate(&chart, 0);
    ASSERT_EQ(g_calls.rects.size(), 1u);
    const ChtRect32 r = g_calls.rects[0];
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 500);
    EXPECT_EQ(r.bottom, 375);
    // In place: the host's object rectangle.
    chart.in_place = 1;
    chart.opened = 1;
    chInvalidate(&chart, 0);
    ASSERT_EQ(g_calls.rects.size(), 2u);
    EXPECT_EQ(g_calls.rects[1].right, 110);
    // Nothing while ranges are being created.
    chart.creating_ranges = 1;
    chInvalidateAndRelayout(&chart, 0);
    EXPECT_EQ(g_calls.rects.size(), 2u);
    EXPECT_EQ(chart.needs_layout, 1u);
}

TEST_F(ChartDeviceMetrics, TheMappingTakesTheVisiblePartOrTheObject) {
    ChtGeometry g = {};
    g.object = {0, 0, 300, 200};
    g.visible = {10, 10, 110, 60};
    g.extent_x = 300;
    g.extent_y = 200;
    chSetMapping(&chart, &g);
    EXPECT_EQ(chart.chart_rect.right, 110);
    EXPECT_EQ(chart.change_flags[CHT_CHANGE_SIZE], 1u);
    EXPECT_EQ(chart.change_flags[CHT_CHANGE_RESOLUTION], 1u);
    g.visible = {};
    chSetMapping(&chart, &g);
    EXPECT_EQ(chart.chart_rect.right, 300);
    EXPECT_EQ(chPixelsToHimetric(96, 96), 2540); // an inch
}

// The chart's box limits drawing in device units. A chart whose last paint
// mapped the host's coordinates one to one works in device units: its box
// clips as it stands. One whose paint mapped them otherwise works in
// logical units: the box goes through that mapping first. The clipped DC's
// own mapping changes neither.
TEST_F(ChartDeviceMetrics, TheChartsBoxClipsInDeviceUnits) {
    const ChtRect32 box = {100, 60, 300, 260};
    struct Case {
        const char *what;
        SIZE window, viewport;
        POINT window_origin;
        POINT clipped_dc_origin;
        RECT clip;
    } cases[] = {
        {"one to one", {1000, 800}, {1000, 800}, {0, 0}, {0, 0}, {100, 60, 300, 260}},
        {"logical twice the device", {1000, 800}, {500, 400}, {0, 0}, {0, 0}, {50, 30, 150, 130}},
        {"logical origin moved", {1000, 800}, {1000, 800}, {40, 20}, {0, 0}, {60, 40, 260, 240}},
        {"both, the clipped DC moved", {1000, 800}, {500, 400}, {40, 20}, {30, 30}, {30, 20, 130, 120}},
        {"the clipped DC moved only", {1000, 800}, {1000, 800}, {0, 0}, {30, 30}, {100, 60, 300, 260}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowExtEx(dc, c.window.cx, c.window.cy, nullptr);
        SetViewportExtEx(dc, c.viewport.cx, c.viewport.cy, nullptr);
        SetWindowOrgEx(dc, c.window_origin.x, c.window_origin.y, nullptr);
        chReadDeviceMetrics(&chart, dc.Value());
        const HDC clipped = CreateCompatibleDC(HDC());
        const HBITMAP bitmap = CreateCompatibleBitmap(clipped, 400, 300);
        const HGDIOBJ old = SelectObject(clipped, bitmap);
        SetViewportOrgEx(clipped, c.clipped_dc_origin.x, c.clipped_dc_origin.y, nullptr);
        {
            ChtChartScope scope(&chart);
            chClipToChart(clipped.Value(), box);
        }
        SetViewportOrgEx(clipped, 0, 0, nullptr); // the clip box read in device units
        RECT got = {};
        EXPECT_EQ(GetClipBox(clipped, &got), SIMPLEREGION);
        EXPECT_EQ(got.left, c.clip.left);
        EXPECT_EQ(got.top, c.clip.top);
        EXPECT_EQ(got.right, c.clip.right);
        EXPECT_EQ(got.bottom, c.clip.bottom);
        SelectObject(clipped, old);
        DeleteObject(bitmap);
        DeleteDC(clipped);
    }
}
