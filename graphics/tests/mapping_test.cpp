// Mapping: map modes, the factors' set-up after a device change, offsets,
// global scales, rectangles of a mapping, matrices and arc points.
#include <gtest/gtest.h>

#include "graphics/tests/fixture.h"

namespace {

using zgltest::GraphicsTest;

WGLPoint Map(WGLContext *c, WGLPoint p, uint32_t direction) {
    WGLMapPoint(c, &p, direction);
    return p;
}

TEST_F(GraphicsTest, AFreshContextConvertsPointsUnchanged) {
    WGLPoint p = Map(context, {123, -45}, WGL_TO_DEVICE_OFFSET);
    EXPECT_EQ(p.x, 123);
    EXPECT_EQ(p.y, -45);
    EXPECT_EQ(context->map_flags, 0);
}

TEST_F(GraphicsTest, TwipsOnTheScreenAndAfterTheSwitchToAPrinter) {
    WGLSetMapMode(context, WGL_MM_TWIPS);
    EXPECT_EQ(context->units.unit_code, WGL_UNITS_TWIPS);
    WGLPoint d = Map(context, {1440, 720}, WGL_TO_DEVICE_OFFSET);
    EXPECT_EQ(d.x, 96);
    EXPECT_EQ(d.y, 48);
    WGLPoint l = Map(context, {96, 48}, WGL_TO_LOGICAL_OFFSET);
    EXPECT_EQ(l.x, 1440);
    EXPECT_EQ(l.y, 720);
    EXPECT_EQ(context->map_stamp, memory->stamp);

    WGLDeviceSpec spec = zgltest::PdfPrinterSpec();
    WGLDCData *printer = WGLCreateDCData(nullptr, &spec, WGLDC_PRINTER, nullptr, nullptr, VKE_LEVEL_OWNED);
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->units.map_mode, WGL_MM_TWIPS);
    EXPECT_EQ(printer->units.unit_code, WGL_UNITS_PRINTER_TWIPS);
    EXPECT_EQ(printer->logical_resolution, WGL_LOGICAL_RESOLUTION * 3); // 300 over 96, whole
    WGLSetDCData(memory, printer, WGL_SLOT_PRINTER);
    FXP before = context->factors[2];
    WGLSetCurrentDC(memory, WGL_SLOT_PRINTER);
    EXPECT_NE(context->map_stamp, memory->stamp);
    Map(context, {0, 0}, WGL_TO_DEVICE_OFFSET); // sets the factors up again
    EXPECT_EQ(context->map_stamp, memory->stamp);
    EXPECT_NE(context->factors[2], before);
    int32_t ux = 0, uy = 0;
    WGLGetDCUnits(context, &ux, &uy);
    EXPECT_EQ(ux, 1440); // printer data in twips report twips
    WGLSetMapMode(context, WGL_MM_TWIPS);
    d = Map(context, {1440, 1440}, WGL_TO_DEVICE_OFFSET);
    EXPECT_EQ(d.x, 300);
    EXPECT_EQ(d.y, 300);
    WGLiResetDC(memory);
}

TEST_F(GraphicsTest, TheGlobalOffsetAppliesOnlyWhenAsked) {
    WGLSetGlobalOffset(context, 10, -5);
    EXPECT_TRUE(context->map_flags & WGL_MAP_OFFSET);
    WGLPoint with = Map(context, {1, 1}, WGL_TO_DEVICE_OFFSET);
    EXPECT_EQ(with.x, 11);
    EXPECT_EQ(with.y, -4);
    WGLPoint without = Map(context, {1, 1}, 2);
    EXPECT_EQ(without.x, 1);
    EXPECT_EQ(without.y, 1);
    WGLPoint back = Map(context, {11, -4}, WGL_TO_LOGICAL_OFFSET);
    EXPECT_EQ(back.x, 1);
    EXPECT_EQ(back.y, 1);
}

TEST_F(GraphicsTest, GlobalScalesCombineAndShrinkWhenSmall) {
    FXP cx = 0, cy = 0;
    WGLSetGlobalScale(context, FXP_ONE / 4, FXP_ONE / 2, &cx, &cy, WGL_SCALE_1);
    WGLSetGlobalScale(context, 2 * FXP_ONE, FXP_ONE, &cx, &cy, WGL_SCALE_2);
    EXPECT_EQ(cx, FXP_ONE / 2);
    EXPECT_EQ(cy, FXP_ONE / 2);
    EXPECT_TRUE(context->global_scale_active);
    WGLPoint d = Map(context, {100, 100}, WGL_TO_DEVICE_OFFSET);
    EXPECT_EQ(d.x, 50);
    struct {
        uint32_t flags;
        int32_t want;
    } rows[] = {
        {0x11, 250},  // scale 1 x: 0.25
        {0x111, 200}, // ... below 0.5 with 0x100: 0.25 x 0.8 = 0.2
        {0x21, 500},  // scale 1 y: 0.5
        {0x121, 500}, // 0.5 is not below 0.5
        {0x14, 500},  // combined x
        {0x10, 1000}, // no scale named: 1.0
    };
    for (const auto &r : rows) {
        int32_t v = 1000;
        WGLApplyGlobalScale(context, &v, r.flags);
        EXPECT_EQ(v, r.want) << std::hex << r.flags;
    }
    WGLSetGlobalScale(context, FXP_ONE, FXP_ONE, &cx, &cy, WGL_SCALE_1);
    WGLSetGlobalScale(context, FXP_ONE, FXP_ONE, &cx, &cy, WGL_SCALE_2);
    int32_t v = 1000;
    WGLApplyGlobalScale(context, &v, 0x111);
    EXPECT_EQ(v, 1000); // not active
}

TEST_F(GraphicsTest, AZeroDeviceExtentIsRefused) {
    WGLRect logical = {0, 0, 1000, 1000}, device = {0, 0, 100, 50};
    EXPECT_EQ(WGLSetMapping(context, &logical, &device, 3), 1);
    EXPECT_EQ(context->units.unit_code, WGL_UNITS_RECTS);
    WGLPoint d = Map(context, {1000, 1000}, WGL_TO_DEVICE_OFFSET);
    EXPECT_EQ(d.x, 100);
    EXPECT_EQ(d.y, 50);
    WGLRect zero = {0, 0, 0, 50};
    FXP before = context->units.x_scale;
    EXPECT_EQ(WGLSetMapping(context, &logical, &zero, 3), 0);
    EXPECT_EQ(WGLiSetMapping(&context->units, &logical, &zero, 2), 0);
    EXPECT_EQ(context->units.x_scale, before);
    WGLRect got_l, got_d;
    WGLGetMapping(context, &got_l, &got_d);
    EXPECT_EQ(got_d.right, 100);

    WGLRect origin = {100, 0, 0, 0};
    EXPECT_EQ(WGLSetMapping(context, &origin, &zero, 0), 1); // the logical origin only
    EXPECT_TRUE(context->map_flags & WGL_MAP_ORIGIN);
    d = Map(context, {100, 0}, WGL_TO_DEVICE_OFFSET);
    EXPECT_EQ(d.x, 0);
}

TEST_F(GraphicsTest, MatricesAndArcPoints) {
    double m[9];
    matClear(m);
    m[2] = 1.0; // w = x + 1
    m[8] = -1.0;
    WGLPoint p = {1, 7};
    matApply(&p, m); // w = 0: no division
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, 7);

    WGLPoint centre = {10, 10};
    WGLSetupMatrix(&centre, 900, 1.0, 1.0, m);
    WGLPoint q = {20, 10};
    matApply(&q, m);
    EXPECT_EQ(q.x, 10); // a quarter turn counter-clockwise on the screen
    EXPECT_EQ(q.y, 0);

    WGLPushMatrix(context, m);
    EXPECT_EQ(context->matrix_depth, 1);
    WGLPoint r = Map(context, {20, 10}, WGL_TO_DEVICE_OFFSET);
    EXPECT_EQ(r.x, 10);
    WGLClearMatrix(context);
    EXPECT_EQ(context->matrix_depth, 0);

    WGLRect box = {0, 0, 101, 101};
    struct {
        int16_t angle;
        int32_t x, y;
    } rows[] = {{0, 101, 50}, {900, 50, 0}, {1800, 0, 50}, {2700, 50, 101}, {450, 85, 15}, {4500, 50, 0}};
    for (const auto &row : rows) {
        WGLPoint a;
        WGLiComputeAnglePt(&box, row.angle, &a);
        EXPECT_EQ(a.x, row.x) << row.angle;
        EXPECT_EQ(a.y, row.y) << row.angle;
    }
    int16_t start = 300, sweep = 600;
    WGLiAdjustAngles(&start, &sweep);
    EXPECT_EQ(start, 3600 == 0 ? 0 : (4500 - 900) % 3600);
    start = 300;
    sweep = -600;
    WGLiAdjustAngles(&start, &sweep);
    EXPECT_EQ(start, 600);
    EXPECT_EQ(sweep, 600);
}

TEST_F(GraphicsTest, GruSizesFollowTheDeviceResolution) {
    EXPECT_EQ(WGLMapGRULogRel(context, 18432, 0x05), 96); // one inch to screen pixels, x axis
    EXPECT_EQ(WGLMapGRULogRel(context, 96, 0x04), 18432);
    WGLSetMapMode(context, WGL_MM_GRU);
    EXPECT_EQ(WGLMapGRULogRel(context, 1234, 0x05), 1234); // GRU mode: unchanged
}

} // namespace
