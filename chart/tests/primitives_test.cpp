// Drawing primitives: point capture, point lists, rectangle arithmetic,
// gradient fills only while painting.
#include <gtest/gtest.h>

#include <utility>

#include "chart/style/element_styles.h"
#include "chart/draw/primitives.h"
#include "chart/tests/drawing_fixture.h"
#include "chart/tests/engine_fixture.h"
#include "zglo11/zglo11_elements.h"

namespace {
class Primitives : public charttest::EngineParts {};
} // namespace

TEST_F(Primitives, AFullCaptureListIgnoresFurtherPoints) {
    ChtPointList *list = chNewPointList(3, CHT_POINTS_DEFAULT);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(chDrawState().capture, list);
    chMoveTo(10, 5);
    chLineTo(-4, 8);
    EXPECT_EQ(chCapturePoint(7, -2), 3);
    EXPECT_EQ(chCapturePoint(100, 100), 3); // full: ignored
    chLineTo(200, 200);
    EXPECT_EQ(chDrawState().pen.x, 200); // the pen still moves
    EXPECT_EQ(chEndCapture(), list);
    EXPECT_EQ(chDrawState().capture, nullptr);
    EXPECT_EQ(list->count, 3);
    EXPECT_EQ(list->bounds.left, -4);
    EXPECT_EQ(list->bounds.top, -2);
    EXPECT_EQ(list->bounds.right, 10);
    EXPECT_EQ(list->bounds.bottom, 8);
    chOffsetPointList(list, 1, 1);
    EXPECT_EQ(list->bounds.left, -3);
    EXPECT_EQ(list->points[2].y, -1);
    chFreePointList(list);
    chFreePointList(nullptr);
    // Capacity 0 takes the default.
    list = chNewPointList(0, CHT_POINTS_SMALL);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->capacity, CHT_POINTS_SMALL);
    chFreePointList(list);
    EXPECT_EQ(chDrawState().capture, nullptr);
}

TEST(ChartRects, Arithmetic) {
    const ChtRect32 r = {10, 20, 30, 60};
    const ChtRect32 grown = chGrowRect(r, 2, 3);
    EXPECT_EQ(grown.left, 8);
    EXPECT_EQ(grown.bottom, 63);
    const ChtRect32 mirrored = chGrowRect({30, 60, 10, 20}, 2, 3); // grows outward too
    EXPECT_EQ(mirrored.left, 32);
    EXPECT_EQ(mirrored.bottom, 17);
    const ChtRect32 n = chNormaliseRect({30, 60, 10, 20});
    EXPECT_EQ(n.left, 10);
    EXPECT_EQ(n.bottom, 60);
    const ChtRect32 inset = chInsetRect(r, 5, 5);
    EXPECT_EQ(inset.right, 25);
    const ChtRect32 u = chUnionRect(r, {0, 50, 15, 70});
    EXPECT_EQ(u.left, 0);
    EXPECT_EQ(u.bottom, 70);
    EXPECT_TRUE(chPointInRect(r, {10, 20}, false));
    EXPECT_FALSE(chPointInRect(r, {30, 20}, false)); // right exclusive
    EXPECT_FALSE(chPointInRect({30, 60, 10, 20}, {15, 30}, false));
    EXPECT_TRUE(chPointInRect({30, 60, 10, 20}, {15, 30}, true));
    EXPECT_EQ(chOffsetRect(r, -10, 1).top, 21);
}

TEST(ChartRects, OverlapCountsTouchingEdges) {
    const ChtRect32 r = {10, 20, 30, 60};
    struct Case {
        ChtRect32 other;
        bool overlap;
    };
    const Case cases[] = {
        {{15, 25, 20, 30}, true},  // inside
        {{0, 0, 100, 100}, true},  // around
        {{30, 20, 40, 60}, true},  // shares the right edge
        {{0, 60, 10, 70}, true},   // shares the bottom-left corner
        {{31, 20, 40, 60}, false}, // one unit to the right
        {{10, 61, 30, 70}, false}, // one unit below
        {{0, 0, 9, 19}, false},    // above and to the left
    };
    for (const Case &c : cases) {
        EXPECT_EQ(chRectsOverlap(r, c.other), c.overlap) << c.other.left << "," << c.other.top;
        EXPECT_EQ(chRectsOverlap(c.other, r), c.overlap) << c.other.left << "," << c.other.top;
    }
}

namespace {
class GradientRect : public charttest::ChartOnMemoryDc {};
} // namespace

TEST_F(GradientRect, SolidOutsidePaintingAGradientWhilePainting) {
    uint16_t style = 0x2000;
    WSMSElemSet(pool, &style, CHT_ELEM_FILL_PATTERN, uintptr_t(CHT_FILL_FIRST_GRADIENT), 1);
    WSMSElemSet(pool, &style, CHT_ELEM_FILL_COLOUR, 1, 1);
    WSMSElemSet(pool, &style, CHT_ELEM_BACK_COLOUR, 15, 1);
    const ChtRect32 box = {20, 20, 220, 170};
    // Colours near two opposite corners, inside the frame.
    const auto corners = [&] {
        return std::make_pair(GetPixel(dc, box.left + 6, box.top + 6), GetPixel(dc, box.right - 7, box.bottom - 7));
    };
    chDrawState().painting = false;
    chDrawFrameRect(box, style, 0);
    const auto solid = corners();
    EXPECT_EQ(solid.first, solid.second);
    chDrawState().painting = true;
    chDrawFrameRect(box, style, 0);
    const auto shaded = corners();
    chDrawState().painting = false;
    EXPECT_NE(shaded.first, shaded.second);
}
