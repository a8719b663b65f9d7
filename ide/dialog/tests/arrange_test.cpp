// The arithmetic of the arrangement commands.
#include <gtest/gtest.h>

#include "ide/dialog/frame/arrange.h"
#include "ide/dialog/metrics.h"

namespace zsdo {
namespace {

TEST(Arrange, AlignmentOnTheReference) {
    const ControlBox ref{100, 200, 600, 300}, box{0, 0, 201, 101};
    struct Case {
        int32_t mode;
        ControlBox want;
    };
    for (const Case &c :
         {Case{kAlignLeft, {100, 0, 201, 101}}, Case{kAlignRight, {499, 0, 201, 101}},
          Case{kAlignTop, {0, 200, 201, 101}}, Case{kAlignBottom, {0, 399, 201, 101}},
          Case{kCenterVertically, {0, 300, 201, 101}}, Case{kCenterHorizontally, {300, 0, 201, 101}},
          Case{kSameWidth, {0, 0, 600, 101}}, Case{kSameHeight, {0, 0, 201, 300}}, Case{4, {0, 0, 201, 101}}}) {
        EXPECT_EQ(alignBox(c.mode, ref, box), c.want) << c.mode;
    }
    // Centring in the dialog: the reference is (0, 0) and its size.
    EXPECT_EQ(alignBox(kCenterHorizontally, ControlBox{0, 0, 3000, 2000}, ControlBox{10, 10, 1000, 300}).left, 1000);
}

TEST(Arrange, EvenSpacingMovesOnlyTheMiddleOnes) {
    std::vector<ControlBox> two{{0, 0, 100, 10}, {900, 0, 100, 10}};
    EXPECT_EQ(spaceEvenly(kSpaceAcross, &two), 2);
    EXPECT_EQ(two[1].left, 900);
    // Given out of order; the remainder stays in the last gap.
    std::vector<ControlBox> three{{1001, 5, 100, 10}, {0, 7, 100, 10}, {300, 9, 100, 10}};
    EXPECT_EQ(spaceEvenly(kSpaceAcross, &three), 0);
    EXPECT_EQ(three[0], (ControlBox{1001, 5, 100, 10}));
    EXPECT_EQ(three[1], (ControlBox{0, 7, 100, 10}));
    EXPECT_EQ(three[2], (ControlBox{500, 9, 100, 10}));
    std::vector<ControlBox> down{{0, 0, 10, 50}, {0, 60, 10, 50}, {0, 70, 10, 20}, {0, 400, 10, 50}};
    EXPECT_EQ(spaceEvenly(kSpaceDown, &down), 0);
    // free = 400 - 0 - 50 - (50 + 20) = 280, gap 93.
    EXPECT_EQ(down[1].top, 143);
    EXPECT_EQ(down[2].top, 286);
    EXPECT_EQ(down[3].top, 400);
}

TEST(Arrange, NudgeStepsAndTheNewDialogsButtons) {
    DisplayMetrics m;
    setDisplayMetricsForTest(m); // 96 pixels per inch: 15 twips a pixel
    GridSettings grid;
    grid.horizontal = 180;
    EXPECT_EQ(nudgeStep(grid).x, 180);
    EXPECT_EQ(nudgeStep(grid).y, 120);
    grid.snap = 0;
    EXPECT_EQ(nudgeStep(grid).x, 15);
    const DefaultButtonPlaces p = defaultButtonPlaces(3000, 1200, 375);
    EXPECT_EQ(p.left, 1560);
    EXPECT_EQ(p.firstTop, 240);
    EXPECT_EQ(p.secondTop, 240 + 375 + 15);
    // A display so coarse that a pixel is more than 240 twips wide and high.
    m.resolution_x = m.resolution_y = 5;
    setDisplayMetricsForTest(m);
    EXPECT_EQ(defaultButtonPlaces(3000, 1200, 375).left, 3000 - 1200 - 288);
    setDisplayMetricsForTest(DisplayMetrics{});
}

} // namespace
} // namespace zsdo
