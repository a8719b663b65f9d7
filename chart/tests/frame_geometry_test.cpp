// Frame geometry: borders, mattes, shadows and framed sizes.
#include <gtest/gtest.h>

#include "chart/draw/frame_geometry.h"

namespace {
int32_t Half(int32_t v, bool) { return v / 2; }
} // namespace

TEST(ChartFrameGeometry, TheWorkedFrame) {
    // Edge width 2, borders 0x0A (a second border), mattes 10 and 5.
    const ChtFrameStyle f = {0x0A, 2, 10, 5};
    const ChtRect32 e = chFrameExtents(f, 96, nullptr);
    EXPECT_EQ(e.left, 6 + 10 * 64);
    EXPECT_EQ(e.top, 6 + 7 * 64); // matte 5 counts as 7
    EXPECT_EQ(e.right, e.left);   // no shadow
    const ChtRect32 converted = chFrameExtents(f, 96, &Half);
    EXPECT_EQ(converted.left, 6 + 320);
    // Mattes 0-7 count as 7, 8 as 8; reduced takes 7 off.
    for (int32_t m = 0; m <= 7; ++m)
        EXPECT_EQ(chFrameMatte({0x02, 1, m, m}, false, nullptr).left, 7 * 64) << m;
    EXPECT_EQ(chFrameMatte({0x02, 1, 8, 8}, false, nullptr).left, 8 * 64);
    EXPECT_EQ(chFrameMatte({0x02, 1, 8, 8}, true, nullptr).left, 64);
}

TEST(ChartFrameGeometry, ShadowsAndFramedSizes) {
    const ChtFrameStyle thick = {0x42, 1, 0, 0};
    EXPECT_EQ(chFrameShadow(thick, 720), 3);
    EXPECT_EQ(chFrameShadow({0x22, 1, 0, 0}, 720), 2);
    EXPECT_EQ(chFrameShadow({0x02, 1, 0, 0}, 720), 0);
    const ChtRect32 e = chFrameExtents(thick, 720, nullptr);
    EXPECT_EQ(e.right - e.left, 3);                                     // the shadow only on the right and bottom
    EXPECT_EQ(chFrameExtents({0x00, 5, 20, 20}, 720, nullptr).left, 0); // no borders, no shadow
    const ChtRect32 none = chFramedSize(0, 0, 10, 10, thick, 720, nullptr);
    EXPECT_EQ(none.right, 0);
    EXPECT_EQ(none.bottom, 0);
    const ChtRect32 s = chFramedSize(100, 50, 4, 2, {0x02, 1, 0, 0}, 720, nullptr);
    EXPECT_EQ(s.right, 100 + 8 + 2 * (1 + 7 * 64));
    EXPECT_EQ(s.bottom, 50 + 4 + 2 * (1 + 7 * 64));
}
