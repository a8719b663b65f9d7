// The 3D view's geometry against values worked by hand: projection
// vectors, the box fitted into a data area, the projection steps with
// categories grouped and the flat-view lift, centring, the platform.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "chart/data/data_sheet.h"
#include "chart/layout/layout_pass.h"
#include "chart/layout/series_records.h"
#include "chart/layout/view3d.h"
#include "chart/tests/engine_fixture.h"

namespace {

Cht3DSettings View(int32_t categories, int32_t rows, uint8_t gap, uint8_t row_gap, int32_t platform,
                   bool depth_effect = false) {
    Cht3DSettings v = {};
    v.elevation = 15;
    v.rotation = 30;
    v.category_count = categories;
    v.categories_per_slot = 1;
    v.rows = rows;
    v.gap = gap;
    v.row_gap = row_gap;
    v.platform_thickness = platform;
    v.depth_effect = depth_effect;
    return v;
}

} // namespace

// cx = trunc(cos r x 100), dx = trunc(sin r x 100), cy = trunc(sin e x dx),
// dy = trunc(sin e x cx), in doubles: sin 30 degrees falls just short of
// 0.5 there, so dx is 49, not 50. The depth effect ignores both angles.
TEST(View3DGeometry, ProjectionVectorsTruncateTowardZero) {
    struct Case {
        int32_t elevation, rotation;
        bool depth;
        int32_t want[4];
    };
    const Case cases[] = {
        {15, 30, false, {86, 12, 49, 22}}, {40, 60, false, {50, 55, 86, 32}}, {0, 85, false, {8, 0, 99, 0}},
        {85, 5, false, {99, 7, 8, 98}},    {5, 30, false, {86, 4, 49, 7}},    {60, 20, true, {100, 0, 8, 14}},
    };
    for (const Case &c : cases) {
        int32_t v[4];
        chProjectionVectors(v, c.elevation, c.rotation, c.depth);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(v[i], c.want[i]) << c.elevation << "/" << c.rotation << " [" << i << "]";
    }
}

// Four slots of 150 % and three rows of 100 %: across = (3 x 100 x dx + 4 x
// 150 x cx) / 100, up likewise with cy, dy; reserve = max(H / 5, 5); the
// smaller of W / across and (H - platform - reserve) / up is the scale.
TEST(View3DGeometry, TheBoxFitsByWidthOrByHeight) {
    const int32_t a[4] = {86, 12, 49, 22}; // across 663, up 138
    const int32_t square[4] = {100, 0, 0, 50};
    struct Case {
        const int32_t *vectors;
        int32_t categories, rows, gap, width, height, platform;
        Cht3DFit want;
    };
    const Case cases[] = {
        // 400 / 663 < 220 / 138: walls = 220 - 138 x 400 / 663 + 60.
        {a, 4, 3, 50, 400, 300, 20, {400, 663, 197}},
        // 2000 / 663 > 220 / 138: the height decides, the walls are the reserve.
        {a, 4, 3, 50, 2000, 300, 20, {220, 138, 60}},
        // across 100, up 50, available 80: 160 / 100 equals 80 / 50, the height decides.
        {square, 1, 1, 0, 160, 100, 0, {80, 50, 20}},
        {square, 1, 1, 0, 159, 100, 0, {159, 100, 21}},
        // A data area lower than its platform and reserve has nothing left.
        {a, 4, 3, 50, 400, 20, 20, {0, 138, 5}},
    };
    for (const Case &c : cases) {
        const Cht3DSettings v = View(c.categories, c.rows, uint8_t(c.gap), 0, c.platform);
        const Cht3DFit f = chFit3DBox(v, c.vectors, c.width, c.height);
        EXPECT_EQ(f.numerator, c.want.numerator) << c.width << "x" << c.height;
        EXPECT_EQ(f.denominator, c.want.denominator) << c.width << "x" << c.height;
        EXPECT_EQ(f.wall_height, c.want.wall_height) << c.width << "x" << c.height;
    }
}

// The steps are the vectors x 8 x scale (truncated): with the 400 / 663
// fit above, 86 x 3200 / 663 = 415 and so on; a box that centres by
// nothing then (399 of 400 across, 1 spare down).
TEST(View3DGeometry, StepsCentringAndTheFlatViewLift) {
    struct Case {
        int32_t elevation;
        bool depth;
        uint8_t row_gap;
        int32_t steps[4]; // category x, y, depth x, y
        int32_t lift, wall;
    };
    const Case cases[] = {
        {15, false, 0, {415, 57, 236, 106}, 0, 197},
        // Elevation 0 is computed as 5 (cy 4, dy 7: 33 / 8 = 4 of lift), its
        // cross depth step then 0.
        {0, false, 0, {415, 19, 236, 0}, 4, 0},
        // The depth effect: (100, 0), (8, 14) over across 624, up 42; the
        // category step refitted to the width with rows of 150 %.
        {15, true, 50, {502, 0, 41, 71}, 0, 274},
    };
    for (const Case &c : cases) {
        Cht3DSettings v = View(4, 3, 50, c.row_gap, c.depth ? 0 : 20, c.depth);
        v.elevation = uint8_t(c.elevation);
        ch3DProjectionOn(&v, 400, 300);
        EXPECT_EQ(v.category_step_x, c.steps[0]) << c.elevation;
        EXPECT_EQ(v.category_step_y, c.steps[1]) << c.elevation;
        EXPECT_EQ(v.depth_step_x, c.steps[2]) << c.elevation;
        EXPECT_EQ(v.depth_step_y, c.steps[3]) << c.elevation;
        EXPECT_EQ(v.flat_lift, c.lift) << c.elevation;
        if (c.wall) {
            EXPECT_EQ(v.wall_height, c.wall) << c.elevation;
        }
        EXPECT_EQ(v.categories_per_slot, 1);
    }
    Cht3DSettings v = View(4, 3, 50, 0, 20);
    ch3DProjectionOn(&v, 400, 300);
    int32_t mx = -1, my = -1;
    ASSERT_TRUE(ch3DBoxMargins(v, 400, 300, &mx, &my));
    EXPECT_EQ(mx, 0);
    EXPECT_EQ(my, 0);
    // The same box in a wider and taller area: half of what is spare.
    ASSERT_TRUE(ch3DBoxMargins(v, 440, 330, &mx, &my));
    EXPECT_EQ(mx, 20);
    EXPECT_EQ(my, 15);
    // A box larger than its area moves nothing.
    EXPECT_FALSE(ch3DBoxMargins(v, 300, 300, &mx, &my));
    // Turned a quarter, the walls and the platform stand across: (700 - 399
    // - 197 - 20) / 2 and (330 - 82) / 2.
    v.horizontal = true;
    ASSERT_TRUE(ch3DBoxMargins(v, 700, 330, &mx, &my));
    EXPECT_EQ(mx, 42);
    EXPECT_EQ(my, 124);
}

// 200 categories across 300 units: a step of 7, then 15 with two to a slot,
// then 23 with three (67 slots).
TEST(View3DGeometry, CrowdedCategoriesShareSlots) {
    Cht3DSettings v = View(200, 1, 50, 0, 0);
    ch3DProjectionOn(&v, 300, 300);
    EXPECT_EQ(v.categories_per_slot, 3);
    EXPECT_EQ(chCategorySlotCount(v), 67);
    EXPECT_EQ(v.category_step_x, 23);
    // Two categories on a plot too narrow for any: every category in one
    // slot, and the grouping stops there.
    Cht3DSettings w = View(2, 1, 50, 0, 0);
    ch3DProjectionOn(&w, 3, 300);
    EXPECT_EQ(w.categories_per_slot, 2);
    EXPECT_EQ(chCategorySlotCount(w), 1);
    // No categories: nothing computed.
    Cht3DSettings none = View(0, 1, 50, 0, 0);
    ch3DProjectionOn(&none, 400, 300);
    EXPECT_EQ(none.category_step_x, 0);
    EXPECT_EQ(chDepthRowCount(none), 1);
}

// Stored settings no property allows (a stream's bytes taken as they
// are) and an empty data area: the steps stay bounded, the walls within
// the area, nothing is computed for no area at all.
TEST(View3DGeometry, SettingsBeyondTheirRangesStayBounded) {
    struct Case {
        uint8_t elevation, rotation, gap;
        int32_t categories, width, height;
    };
    const Case cases[] = {{200, 180, 255, 32767, 400, 300}, {255, 255, 0, 1, 400, 300}, {90, 90, 50, 4, 3, 2}};
    for (const Case &c : cases) {
        Cht3DSettings v = View(c.categories, 30, c.gap, 255, 20);
        v.elevation = c.elevation;
        v.rotation = c.rotation;
        ch3DProjectionOn(&v, c.width, c.height);
        for (int32_t step : {v.category_step_x, v.category_step_y, v.depth_step_x, v.depth_step_y})
            EXPECT_LE(std::abs(step), 1 << 20) << int(c.elevation);
        EXPECT_GE(v.wall_height, 0);
        EXPECT_LE(v.wall_height, c.height);
        const Cht3DExtent e = ch3DExtent(v);
        for (int32_t x : {e.cat_x, e.cat_y, e.depth_x, e.depth_y})
            EXPECT_LE(std::abs(x), CHT_3D_EXTENT_LIMIT);
    }
    Cht3DSettings none = View(4, 3, 50, 0, 0);
    ch3DProjectionOn(&none, 0, 300);
    EXPECT_EQ(none.category_step_x, 0);
    EXPECT_EQ(none.wall_height, 0);
}

// The platform's logical size (1000, 1400, 1800) along y of a 375 high
// frame; none with the depth effect, on a low data area or for platform 0.
TEST(View3DGeometry, PlatformThickness) {
    const ChtRect32 frame = {0, 0, 500, 375};
    struct Case {
        uint8_t platform;
        bool depth;
        int32_t height, want;
    };
    const Case cases[] = {{1, false, 200, 11}, {2, false, 200, 16}, {3, false, 200, 21},
                          {0, false, 200, 0},  {2, true, 200, 0},   {2, false, 30, 0}};
    for (const Case &c : cases) {
        Cht3DSettings v = View(4, 1, 0, 0, 0, c.depth);
        v.platform = c.platform;
        EXPECT_EQ(chPlatformThickness(v, c.height, frame), c.want) << int(c.platform) << " " << c.height;
    }
}

namespace {

class View3DRows : public charttest::CurrentOwnDataChart {};

} // namespace

// Series in depth rows from the back: a row per unstacked series; bars in
// one row when the chart flag says they share it, stacked bars in the row
// in hand; stacked areas share a row with the next area on their axis; a
// hidden series keeps its row.
TEST_F(View3DRows, SeriesTakeDepthRowsByKindAndStacking) {
    constexpr uint8_t L = CHT_PLOT_LINE, B = CHT_PLOT_BAR, A = CHT_PLOT_AREA;
    struct Case {
        std::vector<uint8_t> kinds;
        uint16_t flags;
        int32_t hidden; // -1: none
        std::vector<int32_t> rows;
        int32_t count;
    };
    const Case cases[] = {
        {{B, B, B}, 0, -1, {0, 1, 2}, 3}, {{B, B, B}, 0x0800, -1, {0, 0, 0}, 0}, {{B, B, B}, 0x0040, -1, {0, 0, 0}, 0},
        {{B, B, B}, 0, 1, {0, 1, 2}, 3},  {{A, A, L}, 0, -1, {0, 1, 2}, 3},      {{A, A, L}, 0x0020, -1, {0, 0, 1}, 2},
        {{B, L}, 0x0800, -1, {0, 0}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " series " << c.kinds.size());
        for (int32_t s = 0; s < 3; ++s)
            chDeleteSeries(chart, s);
        for (size_t s = 0; s < c.kinds.size(); ++s) {
            chSetSeriesPlotType(chart, int32_t(s), c.kinds[s]);
            chSheetSetCellNumber(chart->data_sheet, CHT_ITEM_SERIES_FIRST + uint32_t(s), 0, 1.0 + double(s));
            chSeriesAt(chart, int32_t(s))->flags &= uint8_t(~CHT_SERIES_HIDDEN);
        }
        if (c.hidden >= 0)
            chSeriesAt(chart, c.hidden)->flags |= CHT_SERIES_HIDDEN;
        ASSERT_EQ(chRefreshSeriesHasData(chart), CHT_OK);
        chart->style_flags = c.flags;
        int32_t rows[CHT_SERIES_COUNT];
        EXPECT_EQ(chSeries3DRows(chart, rows), c.count);
        for (size_t s = 0; s < c.rows.size(); ++s)
            EXPECT_EQ(rows[s], c.rows[s]) << s;
        EXPECT_EQ(rows[c.kinds.size()], -1);
    }
}
