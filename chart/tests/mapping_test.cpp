// The coordinate mapping of the current chart: points, rectangles, point
// lists and lengths for a few device set-ups, with the values worked by
// hand from the mapping's formulas (integer quotients truncated toward
// zero), and on to a host device context's device units.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "chart/draw/primitives.h"
#include "chart/draw/mapping.h"
#include "chart/tests/engine_fixture.h"
#include "platform/gdi/gdi.h"

namespace {

using ChartMapping = charttest::CurrentOwnDataChart;

struct DeviceCase {
    const char *name;
    ChtDeviceMetrics metrics;
    ChtPoint32 host, engine; // host converts to engine
    ChtPoint32 back;         // engine converts back to host
    int32_t length, engine_length_x, engine_length_y;
};

TEST_F(ChartMapping, PointsAndLengthsBothWays) {
    const DeviceCase setups[] = {
        // Window twice the viewport: halves, rounded half up.
        {"halved", {{0, 0}, {1000, 800}, {0, 0}, {500, 400}, 96, 96}, {101, 51}, {51, 26}, {102, 52}, 301, 150, 150},
        // Origins and a window whose y grows upwards: the negative quotients
        // truncated toward zero (-1950 / 100 is -19, so y comes back as 1).
        {"flipped", {{10, 20}, {100, -100}, {5, 300}, {50, 100}, 96, 96}, {30, 0}, {15, 320}, {30, 1}, 33, 16, 33},
        // Never painted: no extents, nothing moves.
        {"none", {}, {-7, 12}, {-7, 12}, {-7, 12}, -40, 40, 40},
    };
    for (const DeviceCase &s : setups) {
        SCOPED_TRACE(s.name);
        chart->metrics = s.metrics;
        const ChtPoint32 e = chHostToEngine(s.host);
        EXPECT_EQ(e.x, s.engine.x);
        EXPECT_EQ(e.y, s.engine.y);
        const ChtPoint32 h = chEngineToHost(e);
        EXPECT_EQ(h.x, s.back.x);
        EXPECT_EQ(h.y, s.back.y);
        EXPECT_EQ(chLengthHostToEngine(s.length, false), s.engine_length_x);
        EXPECT_EQ(chLengthHostToEngine(s.length, true), s.engine_length_y);
        // Rectangles convert corner by corner, point lists point by point
        // with their bounds.
        ChtRect32 r = {};
        chRectHostToEngine(&r, {s.host.x, s.host.y, s.host.x, s.host.y});
        EXPECT_EQ(r.left, e.x);
        EXPECT_EQ(r.bottom, e.y);
        chRectEngineToHost(&r, r);
        EXPECT_EQ(r.right, h.x);
        EXPECT_EQ(r.top, h.y);
        std::vector<uint8_t> bytes(sizeof(ChtPointList) + sizeof(ChtPoint));
        auto *list = reinterpret_cast<ChtPointList *>(bytes.data());
        list->count = 2;
        list->points[0] = {s.host.x, s.host.y};
        list->points[1] = {0, 0};
        list->bounds = {s.host.x, s.host.y, 0, 0};
        chPointsHostToEngine(list);
        const ChtPoint32 origin = chHostToEngine({0, 0});
        EXPECT_EQ(list->points[0].x, e.x);
        EXPECT_EQ(list->points[1].y, origin.y);
        EXPECT_EQ(list->bounds.top, e.y);
        EXPECT_EQ(list->bounds.right, origin.x);
        chPointsEngineToHost(list);
        EXPECT_EQ(list->points[0].y, h.y);
    }
    // Extents that divide evenly: a point at or after the window's origin
    // comes back as itself (before it, the half added for rounding moves
    // the negative quotient the other way).
    chart->metrics = {{-40, 8}, {300, 200}, {12, -6}, {900, 600}, 96, 96};
    for (const ChtPoint32 p : {ChtPoint32{-40, 8}, ChtPoint32{-39, 9}, ChtPoint32{1234, 5678}}) {
        const ChtPoint32 back = chEngineToHost(chHostToEngine(p));
        EXPECT_EQ(back.x, p.x);
        EXPECT_EQ(back.y, p.y);
    }
    // Lengths back to the host: |150 * 1000 / 500|, |150 * -100 / 100|.
    chart->metrics = setups[0].metrics;
    EXPECT_EQ(chLengthEngineToHost(-150, false), 300);
    chart->metrics = setups[1].metrics;
    EXPECT_EQ(chLengthEngineToHost(150, true), 150);
    EXPECT_EQ(chLengthEngineToHost(15, false), 30);
}

TEST_F(ChartMapping, LengthsByResolution) {
    chart->metrics.dpi_x = 96;
    chart->metrics.dpi_y = 72;
    EXPECT_EQ(chLengthByResolution(100, true), 75);
    EXPECT_EQ(chLengthByResolution(-100, true), 75);
    EXPECT_EQ(chLengthByResolution(-100, false), 100);
    EXPECT_EQ(chLengthByResolutionInverse(75, true), 100);
    EXPECT_EQ(chLengthByResolutionInverse(-7, false), 7);
}

// Through the host device context: its own mapping follows the host's
// logical coordinates.
TEST_F(ChartMapping, DeviceUnitsThroughTheHostContext) {
    chart->metrics = {{0, 0}, {1000, 800}, {0, 0}, {500, 400}, 96, 96};
    // Without a host context the host's logical coordinates are taken.
    ChtPoint32 d = chEngineToDevice({50, 25});
    EXPECT_EQ(d.x, 100);
    EXPECT_EQ(d.y, 50);
    HDC dc = CreateCompatibleDC(HDC());
    ASSERT_TRUE(bool(dc));
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 2, 2, nullptr);
    SetViewportExtEx(dc, 3, 1, nullptr);
    SetViewportOrgEx(dc, 7, 9, nullptr);
    chart->host_dc[0] = intptr_t(dc.Value());
    // Engine (50, 25) is host (100, 50), device (7 + 150, 9 + 25).
    d = chEngineToDevice({50, 25});
    EXPECT_EQ(d.x, 157);
    EXPECT_EQ(d.y, 34);
    const ChtPoint32 e = chDeviceToEngine(d);
    EXPECT_EQ(e.x, 50);
    EXPECT_EQ(e.y, 25);
    chart->host_dc[0] = 0;
    DeleteDC(dc);
}

} // namespace
