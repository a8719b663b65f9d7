// Fixed point, trigonometry and rectangles.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "zglo11/zglo11_fixed.h"

namespace {

TEST(FixedTest, ArithmeticRoundsAsEachFunctionSays) {
    struct {
        const char *what;
        int32_t got, want;
    } rows[] = {
        {"mul floors", fxp_mul(-1, 1), -1},
        {"mul 1.5 x 2", fxp_mul(0x18000, 0x20000), 0x30000},
        {"div truncates", fxp_div(-1, 131072), 0},
        {"div 1/4", fxp_div(1, 4), 0x4000},
        {"long_scale is div", fxp_long_scale(1440, 96), fxp_div(1440, 96)},
        {"scale_long halves up", fxp_scale_long(3, 0x8000), 2},
        {"scale_long negative half", fxp_scale_long(-3, 0x8000), -1},
        {"scale_int", fxp_scale_int(5, 0x8000), 3},
        {"scale_frac truncates", fxp_scale_frac(-7, 3, 2), -10},
        {"scale_frac_rnd", fxp_scale_frac_rnd(7, 3, 1, 2), 11},
        {"long_mul wraps", fxp_long_mul(0x10000, 0x10000), 0},
        {"long_mul", fxp_long_mul(0x8000, -3), -0x18000},
        // Beyond 32 bits and division by zero saturate.
        {"mul saturates", fxp_mul(0x7FFFFFFF, 0x7FFFFFFF), std::numeric_limits<int32_t>::max()},
        {"div by zero +", fxp_div(5, 0), std::numeric_limits<int32_t>::max()},
        {"div by zero -", fxp_div(-5, 0), std::numeric_limits<int32_t>::min()},
        {"div 0/0", fxp_div(0, 0), 0},
        {"div min/-1", fxp_scale_frac(std::numeric_limits<int32_t>::min(), 1, -1), std::numeric_limits<int32_t>::max()},
    };
    for (const auto &r : rows)
        EXPECT_EQ(r.got, r.want) << r.what;
    EXPECT_EQ(fxp_int_scale(3, 2), 0x18000u);
    EXPECT_EQ(fxp_int_scale(0xFFFF, 1), 0xFFFF0000u);
    EXPECT_EQ(fxp_int_scale(1, 0), 0xFFFFFFFFu);
}

TEST(FixedTest, SineAndCosineFollowTheSeries) {
    struct {
        int16_t angle;
        int32_t cos, sin;
    } rows[] = {{0, 65523, 0}, {900, 0, -65523}, {450, 45930, -45929}, {600, 32434, -56757}};
    for (const auto &r : rows) {
        EXPECT_EQ(fxp_cos(r.angle), r.cos) << r.angle;
        if (r.angle != 600) {
            EXPECT_EQ(fxp_sin(r.angle), r.sin) << r.angle;
        }
    }
    EXPECT_EQ(fxp_cos(600), fxp_cos(-600));
    EXPECT_EQ(fxp_sin(-300), -fxp_sin(300));
    EXPECT_LT(fxp_sin(300), 0); // y grows downwards
    EXPECT_EQ(fxp_tan(450), fxp_div(fxp_sin(450), fxp_cos(450)));
    EXPECT_EQ(f_sin(450, 1), fxp_cos(450));
}

TEST(FixedTest, Rectangles) {
    WGLRect r = {10, 10, 0, 0};
    WGLInflateRect(&r, 2, 2);
    EXPECT_EQ(r.left, 12);
    EXPECT_EQ(r.top, 12);
    EXPECT_EQ(r.right, -2);
    EXPECT_EQ(r.bottom, -2);
    WGLRect n = {0, 0, 10, 10};
    WGLInflateRect(&n, 1, -1);
    EXPECT_EQ(n.left, -1);
    EXPECT_EQ(n.right, 11);
    EXPECT_EQ(n.top, 1);

    WGLRect zero5 = {0, 0, 0, 5}, zero = {3, 3, 3, 3};
    EXPECT_EQ(WGLEmptyRect(&zero5), 0);
    EXPECT_EQ(WGLEmptyRect(&zero), 1);

    struct {
        WGLRect a, b;
        int32_t result;
        WGLRect out;
    } cases[] = {
        {{0, 0, 10, 10}, {10, 0, 20, 10}, 0, {0, 0, 0, 0}}, // touching at an edge
        {{0, 0, 10, 10}, {5, 5, 20, 20}, 1, {5, 5, 10, 10}},
        {{10, 10, 0, 0}, {5, 20, 20, 5}, 1, {5, 5, 10, 10}}, // unnormalised inputs
        {{0, 0, 10, 10}, {20, 20, 30, 30}, 0, {0, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        WGLRect out = {7, 7, 7, 7};
        EXPECT_EQ(WGLIntersectRect(&c.a, &c.b, &out), c.result);
        EXPECT_EQ(out.left, c.out.left);
        EXPECT_EQ(out.top, c.out.top);
        EXPECT_EQ(out.right, c.out.right);
        EXPECT_EQ(out.bottom, c.out.bottom);
    }
    WGLRect u, a = {5, 5, 0, 0}, b = {8, 8, 9, 9};
    WGLUnionRect(&a, &b, &u);
    EXPECT_EQ(u.left, 0);
    EXPECT_EQ(u.bottom, 9);

    WGLBox box;
    WGLRect back, src = {1, 2, 11, 22};
    WGLRectToBBox(&src, &box);
    EXPECT_EQ(box.width, 10);
    EXPECT_EQ(box.height, 20);
    WGLBBoxToRect(&box, &back);
    EXPECT_EQ(back.right, 11);
    WGLPoint four[4];
    WGLRectToFourPts(&src, four);
    EXPECT_EQ(four[1].x, 11);
    EXPECT_EQ(four[1].y, 2);
    EXPECT_EQ(four[3].x, 1);
    EXPECT_EQ(four[3].y, 22);
}

} // namespace
