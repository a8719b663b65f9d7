// Chart element styles: palette colours and patterns, markers, slices,
// flattened gradients.
#include <gtest/gtest.h>

#include "chart/style/element_styles.h"
#include "zglo11/zglo11_elements.h"
#include "zglo11/zglo11_styles.h"

TEST(ChartElementStyles, SeriesColoursCycleEvery23) {
    const int32_t expected[][2] = {{0, 168}, {11, 132}, {12, 168}, {22, 65}, {23, 168}, {1, 98}};
    for (const auto &e : expected)
        EXPECT_EQ(chPaletteColour(e[0], true, true), e[1]) << e[0];
    EXPECT_EQ(chSeriesMarker(0), 0); // the square marker
    EXPECT_EQ(chSeriesMarker(19), 3);
    bool none = false;
    EXPECT_EQ(chPaletteColour(0, false, false, &none), 239);
    EXPECT_TRUE(none);
    EXPECT_EQ(chPaletteColour(-5, false, false, &none), 239); // negative reads as 0
    EXPECT_TRUE(none);
    EXPECT_EQ(chPaletteColour(1, false, false, &none), 239);
    EXPECT_FALSE(none);
    EXPECT_EQ(chPaletteColour(0, true, false, &none), 168);
    EXPECT_FALSE(none);
    const int32_t patterns[][2] = {{0, 1}, {2, 18}, {5, 19}, {8, 2}, {9, 27}, {14, 27}, {15, 1}};
    for (const auto &p : patterns)
        EXPECT_EQ(chPalettePattern(p[0], false), p[1]) << p[0];
    EXPECT_EQ(chPalettePattern(0, true), 18);
}

TEST(ChartElementStyles, SlicesStartFromASeries) {
    EXPECT_EQ(chSliceSeries(5), 5);
    EXPECT_EQ(chSliceSeries(30), 2);
    EXPECT_EQ(chSliceSeries(58), 30);
    EXPECT_EQ(chSliceSeries(59), 2);
}

TEST(ChartElementStyles, GradientFillsAreFlattened) {
    WSMStylePool *pool = nullptr;
    ASSERT_EQ(WSMSInit(&pool), 0);
    const struct { int32_t pattern, after; } cases[] = {{66, 1}, {64, 1}, {71, 1}, {63, 63}, {72, 72}};
    for (const auto &c : cases) {
        uint16_t fill = 0x2000;
        WSMSElemSet(pool, &fill, CHT_ELEM_FILL_PATTERN, uintptr_t(c.pattern), 1);
        const uint16_t own = fill;
        uint16_t copy = fill;
        chFlattenGradientFill(pool, &copy);
        uintptr_t pattern = 0;
        WSMSElemQuery(pool, copy, CHT_ELEM_FILL_PATTERN, &pattern);
        EXPECT_EQ(int32_t(pattern), c.after) << c.pattern;
        WSMSElemQuery(pool, own, CHT_ELEM_FILL_PATTERN, &pattern);
        EXPECT_EQ(int32_t(pattern), c.pattern); // the object's own style stays
        EXPECT_EQ(chStyleHasFill(pool, own), 1);
    }
    uint16_t empty = 0x2000;
    WSMSElemSet(pool, &empty, CHT_ELEM_FILL_PATTERN, uintptr_t(CHT_FILL_NONE), 1);
    EXPECT_EQ(chStyleHasFill(pool, empty), 0);
    WSMSTerm(pool);
}
