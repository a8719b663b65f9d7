// The geometry of a drag: directions, points held to a direction or a
// slice's pull line, cutting boxes, outer boxes from ratios, and the
// selected elements moved with the chart.
#include <gtest/gtest.h>

#include <string>

#include "chart/draw/drag_geometry.h"
#include "chart/draw/element_list.h"
#include "chart/draw/object_select.h"
#include "chart/draw/element_walk.h"
#include "chart/tests/engine_fixture.h"

namespace {

bool Same(const ChtRect32 &a, const ChtRect32 &b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class DragGeometry : public ::testing::Test {
  protected:
    void SetUp() override { chDragOrigin() = {{100, 200}, nullptr}; }
    void TearDown() override { chDragOrigin() = {}; }
};

TEST_F(DragGeometry, DirectionsKeepToAnAxisWithinAboutTwentyThreeDegrees) {
    struct Case {
        int32_t dx, dy, direction;
    } cases[] = {
        {0, 0, CHT_DRAG_NONE},       {10, 4, CHT_DRAG_HORIZONTAL},
        {10, 5, CHT_DRAG_DIAGONAL},  {10, -5, CHT_DRAG_OTHER_DIAGONAL},
        {-4, 10, CHT_DRAG_VERTICAL}, {-10, -10, CHT_DRAG_DIAGONAL},
        {0, 7, CHT_DRAG_VERTICAL},   {-10, 5, CHT_DRAG_OTHER_DIAGONAL},
    };
    for (const Case &c : cases)
        EXPECT_EQ(chDragDirection(100 + c.dx, 200 + c.dy), c.direction) << c.dx << ", " << c.dy;
}

TEST_F(DragGeometry, ConstrainedPointsStayOnTheirLine) {
    struct Case {
        int32_t mode, dx, dy, x, y;
    } cases[] = {
        {CHT_DRAG_HORIZONTAL, 30, 12, 130, 200},
        {CHT_DRAG_VERTICAL, 30, 12, 100, 212},
        {CHT_DRAG_DIAGONAL, 30, 28, 128, 228},        // f = (210 + 196) / 100 = 4
        {CHT_DRAG_OTHER_DIAGONAL, 30, -28, 128, 172}, // f = (210 + 196) / 100 = 4
        {CHT_DRAG_DIAGONAL, -30, -28, 72, 172},       // truncation toward zero: -4
        {9, 30, 12, 130, 212},                        // no such mode: unchanged
    };
    for (const Case &c : cases) {
        ChtPoint32 p = {100 + c.dx, 200 + c.dy};
        EXPECT_EQ(chConstrainPoint(c.mode, &p), 0);
        EXPECT_EQ(p.x, c.x) << c.mode;
        EXPECT_EQ(p.y, c.y) << c.mode;
    }
}

TEST_F(DragGeometry, APullStaysBetweenItsLowestAndHighestPercent) {
    // A slice pointing right from (50, 50), its direction 40 long.
    const ChtPullItem item = {-20, 80, 40, {50, 50}, {40, 0}};
    chDragOrigin().pull = &item;
    struct Case {
        int32_t x, y, percent, px;
    } cases[] = {
        {70, 60, 50, 70},  // half the direction; the point comes onto the line
        {250, 50, 80, 82}, // past the highest percent: it stops there
        {0, 50, -20, 42},  // back past the centre: the lowest
        {50, 90, 0, 50},   // across the direction: no way along it
    };
    for (const Case &c : cases) {
        ChtPoint32 p = {c.x, c.y};
        EXPECT_EQ(chConstrainPoint(CHT_DRAG_PULL, &p), c.percent) << c.x;
        EXPECT_EQ(p.x, c.px) << c.x;
        EXPECT_EQ(p.y, 50) << c.x;
    }
}

TEST_F(DragGeometry, ClampingAndCuttingBoxes) {
    ChtPoint32 p;
    chClampPoint(&p, {10, 20, 110, 220}, 5, 300);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 220);
    struct Case {
        ChtRect32 box, cut;
        int32_t bits;
    } cases[] = {
        {{20, 30, 40, 50}, {20, 30, 40, 50}, 0},
        {{0, 30, 40, 50}, {10, 30, 40, 50}, 1},
        {{20, 30, 40, 250}, {20, 30, 40, 220}, 2},
        {{0, 0, 200, 300}, {10, 20, 110, 220}, 3},
    };
    for (const Case &c : cases) {
        ChtRect32 b = c.box;
        EXPECT_EQ(chIntersectBox(&b, {10, 20, 110, 220}), c.bits);
        EXPECT_TRUE(Same(b, c.cut)) << c.bits;
    }
}

TEST_F(DragGeometry, AnOuterBoxFollowsItsInnerBox) {
    ChtRect32 outer = {1, 2, 3, 4};
    // The inner box is the middle half of the outer one.
    EXPECT_EQ(chOuterBoxFromRatios({8191, 8191, 16383, 16383}, {100, 100, 200, 200}, &outer), 1);
    EXPECT_NEAR(outer.left, 50, 1);
    EXPECT_NEAR(outer.top, 50, 1);
    EXPECT_NEAR(outer.right, 250, 1);
    EXPECT_NEAR(outer.bottom, 250, 1);
    for (const ChtRatioRecord &r : {ChtRatioRecord{0, 0, 0, 100}, ChtRatioRecord{0, 0, 100, 0}}) {
        outer = {1, 2, 3, 4};
        EXPECT_EQ(chOuterBoxFromRatios(r, {100, 100, 200, 200}, &outer), 0);
        EXPECT_TRUE(Same(outer, {1, 2, 3, 4}));
    }
}

ChtObjectRecord Element(uint8_t kind, int32_t object, int16_t item, ChtRect32 bounds, ChtRect32 second) {
    ChtObjectRecord r = {};
    r.kind = kind;
    r.index = object;
    r.item = item;
    r.bounds = bounds;
    r.second = second;
    return r;
}

class ShiftedElements : public charttest::CurrentOwnDataChart {};

TEST_F(ShiftedElements, TheSelectionAndTheFrameMoveWithTheChart) {
    for (const bool three_d : {false, true}) {
        SCOPED_TRACE(three_d ? "3D" : "flat");
        chResetSelectionList();
        chart->option_word = three_d ? 0x0003 : 0;
        chart->element_list.frame = {0, 0, 400, 300};
        ASSERT_EQ(chSelectElement(false, Element(21, 0, 1, {10, 20, 30, 40}, {1, 2, 3, 4})), 0);
        ASSERT_EQ(chSelectElement(false, Element(35, 0, 2, {50, 60, 70, 80}, {5, 6, 7, 8})), 0);
        ASSERT_EQ(chElementCount(), 2u);
        chShiftElements(chart, 7, -3);
        EXPECT_TRUE(Same(chElementAt(1)->bounds, {17, 17, 37, 37}));
        EXPECT_TRUE(Same(chElementAt(1)->anchor, {8, -1, 10, 1}));
        EXPECT_TRUE(Same(chElementAt(2)->bounds, {57, 57, 77, 77}));
        // A data point of a 3D chart keeps the anchor its projection gave it.
        EXPECT_TRUE(Same(chElementAt(2)->anchor, three_d ? ChtRect32{5, 6, 7, 8} : ChtRect32{12, 3, 14, 5}));
        EXPECT_TRUE(Same(chart->element_list.frame, {7, -3, 407, 297}));
    }
    // Without selected elements nothing moves.
    chResetSelectionList();
    chShiftElements(chart, 5, 5);
    EXPECT_TRUE(Same(chart->element_list.frame, {7, -3, 407, 297}));
}

} // namespace
