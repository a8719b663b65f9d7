// Layout units, device coordinates, marker boxes and axis positions.
#include <gtest/gtest.h>

#include "chart/layout/layout_units.h"

TEST(ChartLayoutUnits, Conversions) {
    const ChtRect32 frame = {100, 50, 500, 350}; // 400 x 300
    EXPECT_EQ(chDeviceToUnits({800, 600}, frame).x, CHT_UNITS_BEYOND);
    EXPECT_EQ(chDeviceToUnits({800, 600}, frame).y, CHT_UNITS_BEYOND);
    EXPECT_EQ(chDeviceToUnits({400, 300}, frame).x, CHT_UNITS);
    EXPECT_EQ(chDeviceToUnits({200, 150}, frame).x, 16383);
    const ChtUnitPoint d = chUnitsToDevice(true, {CHT_UNITS, 16384}, frame);
    EXPECT_EQ(d.x, 500);
    EXPECT_EQ(d.y, 200);
    EXPECT_EQ(chHeightToUnits(600, frame), CHT_UNITS);
    EXPECT_EQ(chHeightToUnits(150, frame), 16383);
    EXPECT_EQ(chPercentToUnits(50), 16383);
    EXPECT_EQ(chHundredthsToUnits(10000), CHT_UNITS);
    EXPECT_EQ(chUnitsToHundredths(CHT_UNITS), 10000);
    ChtUnitPoint origin = {}, extent = {};
    chRectToUnits({300, 200, 500, 350}, frame, &origin, &extent);
    EXPECT_EQ(origin.x, 16383);
    EXPECT_EQ(extent.y, 16383);
    const ChtRect32 back = chUnitsRectToDevice(origin, extent, frame);
    EXPECT_EQ(back.left, 300);
    EXPECT_EQ(back.bottom, 350);
    const ChtUnitPoint margin = chSquareMargin(10, frame); // 30 device units each way
    EXPECT_EQ(margin.x, 30 * CHT_UNITS / 400);
    EXPECT_EQ(margin.y, 30 * CHT_UNITS / 300);
    EXPECT_EQ(chDeviceToUnits({5, 5}, {0, 0, 0, 0}).x, 0); // no frame, no division
}

TEST(ChartLayoutUnits, Helpers) {
    EXPECT_EQ(chClampToFrame(100, 200, 50), 0);
    EXPECT_EQ(chClampToFrame(1000, 200, 50), 800);
    EXPECT_EQ(chClampToFrame(32760, 0, 100), CHT_UNITS - 100);
    EXPECT_EQ(chCentreOn(100, 50, 150), 150);
    EXPECT_EQ(chCentreOn(10, 150, 50), 0);
    EXPECT_EQ(chCompareExtent({5, 5}, {5, 5}), 0);
    EXPECT_EQ(chCompareExtent({4, 9}, {5, 5}), 1);
    EXPECT_EQ(chCompareExtent({6, 6}, {5, 5}), 2);
    EXPECT_EQ(chSpreadPosition(0, 1, 0, 100), 50);
    EXPECT_EQ(chSpreadPosition(2, 5, 0, 100), 50);
    const int32_t codes[][2] = {{2, 1}, {-3, 2}, {8, 18}, {15, 18}, {11, 19}, {14, 35}, {5, 27}, {99, 27}};
    for (const auto &c : codes)
        EXPECT_EQ(chMarkerCode(c[0]), c[1]) << c[0];
    // Marker boxes stay within -16380..16380 and grow with the resolution.
    const ChtRect32 box = chMarkerBox({20000, -20000}, 10, 720);
    EXPECT_EQ(box.right, CHT_MARKER_LIMIT);
    EXPECT_EQ(box.top, -CHT_MARKER_LIMIT);
    const ChtRect32 small = chMarkerBox({0, 0}, 1, 720);
    EXPECT_EQ(small.right, 3); // (720 x 6 / 720 + 1) / 2
}

TEST(ChartLayoutUnits, AxisPositions) {
    // A single category sits at the margin.
    EXPECT_EQ(chCategoryToAxisUnits(true, 1, 1000, 0), 1000);
    EXPECT_EQ(chCategoryToAxisUnits(false, 1, 1000, 0), 1000);
    EXPECT_EQ(chCategoryToAxisUnits(true, 3, 1000, 2), CHT_UNITS - 1000);
    EXPECT_EQ(chCategoryToAxisUnits(true, 3, 1000, 1), 16383);
    EXPECT_EQ(chCategoryMargin(true, true, 4, 500), CHT_UNITS / 8);
    EXPECT_EQ(chCategoryMargin(true, false, 4, 500), 500);
    EXPECT_EQ(chCategoryMargin(false, true, 4, 500), 0);
    ChtAxisScale log = {};
    log.scale_kind = CHT_SCALE_LOG;
    log.scale_minimum = 0;
    log.scale_maximum = 4;
    log.scale_range = 4;
    EXPECT_EQ(chValueToAxisUnits(log, 100), CHT_UNITS / 2.0);
    EXPECT_EQ(chValueToAxisUnits(log, -1), 0); // not above zero: ignored
    ChtAxisScale flat = {};
    EXPECT_EQ(chValueToAxisUnits(flat, 5), 0);
}
