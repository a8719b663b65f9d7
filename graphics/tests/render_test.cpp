// Regions, clipping and render passes: the clip stack, off-screen passes
// and borrowed native contexts.
#include <gtest/gtest.h>

#include "graphics/tests/fixture.h"
#include "platform/gdi/gdi.h"
#include "platform/user/paint.h"

namespace {

using zgltest::GraphicsTest;

constexpr COLORREF kRed = RGB(255, 0, 0);

void Fill(HDC dc, int l, int t, int r, int b) {
    HBRUSH brush = CreateSolidBrush(kRed);
    RECT rc = {l, t, r, b};
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
}

TEST_F(GraphicsTest, RectanglesInRegionsAndResetEdges) {
    WGLRect inner = {10, 10, 20, 20};
    HRGN region = WGLCreateRgn(context, &inner, 0);
    ASSERT_TRUE(region);
    struct {
        WGLRect r;
        int32_t want;
    } rows[] = {
        {{12, 12, 18, 18}, WGL_RECT_INSIDE}, {{15, 15, 25, 25}, WGL_RECT_PARTLY}, {{30, 30, 40, 40}, WGL_RECT_OUTSIDE}};
    for (const auto &row : rows)
        EXPECT_EQ(WGLRectInRgn(context, region, &row.r), row.want) << row.r.left;

    WGLResetRgn(context, region, &inner, WGL_EDGE_BOTTOM | WGL_EDGE_RIGHT);
    WGLRect bounds;
    WGLGetRgnBounds(context, region, &bounds);
    EXPECT_EQ(bounds.right, 21);
    EXPECT_EQ(bounds.bottom, 21);
    EXPECT_EQ(bounds.left, 10);
    WGLPoint p = {20, 20};
    EXPECT_EQ(WGLPtInRgn(context, region, &p), 1);
    WGLResetRgn(context, region, nullptr, 0);
    EXPECT_EQ(WGLEmptyRgn(context, region), 1);
    WGLDestroyRgn(nullptr, region);
}

TEST_F(GraphicsTest, AClipLimitsWhatALaterFillLeaves) {
    WGLRect clip = {0, 0, 10, 10};
    WGLBeginRender(context);
    WGLSetClipRect(context, &clip);
    Fill(memory->current->native, 0, 0, kWidth, kHeight);
    WGLRect got;
    WGLGetClipRect(context, &got);
    EXPECT_EQ(got.right, 10);
    WGLEndRender(context);
    HDC dc = memory->current->native;
    EXPECT_EQ(GetPixel(dc, 5, 5), kRed);
    EXPECT_NE(GetPixel(dc, 20, 20), kRed);
    EXPECT_EQ(memory->current->clip, nullptr); // the outermost end removes the clip
}

TEST_F(GraphicsTest, PolygonRegionsFromRelativeAndAbsolutePoints) {
    // A triangle 0,0 - 20,0 - 0,20 both ways; null lists give empty regions.
    const WGLPoint steps[] = {{20, 0}, {-20, 20}};
    WGLPolyline line = {0, 0, 2, steps};
    const WGLPoint abs[] = {{0, 0}, {20, 0}, {0, 20}};
    WGLPointList list = {3, abs};
    HRGN regions[] = {WGLCreatePolyRgn(context, &line, 0), WGLCreateFastPolyRgn(context, &list, 0)};
    for (HRGN region : regions) {
        ASSERT_TRUE(region);
        WGLPoint in = {3, 3}, out = {15, 15};
        EXPECT_EQ(WGLPtInRgn(context, region, &in), 1);
        EXPECT_EQ(WGLPtInRgn(context, region, &out), 0);
    }
    EXPECT_EQ(WGLEqualRgn(context, regions[0], regions[1]), 1);
    for (HRGN region : regions)
        WGLDestroyRgn(nullptr, region);
    HRGN empty = WGLCreatePolyRgn(context, nullptr, 0);
    EXPECT_EQ(WGLEmptyRgn(context, empty), 1);
    WGLDestroyRgn(nullptr, empty);
}

TEST_F(GraphicsTest, AContextClippingToItsBoundsNeverClipsPastThem) {
    WGLRect bounds = {0, 0, 30, 20};
    WGLSetWinBounds(context, &bounds);
    WGLSetContextOptions(context, WGL_OPT_CLIP_TO_BOUNDS);
    WGLRect wide = {10, 10, 60, 40}, got;

    WGLSetClipRect(context, &wide); // intersected with the bounds
    WGLGetClipRect(context, &got);
    EXPECT_EQ(got.left, 10);
    EXPECT_EQ(got.right, 30);
    EXPECT_EQ(got.bottom, 20);

    WGLSetClipRect(context, nullptr); // only the bounds remain
    WGLGetClipRect(context, &got);
    EXPECT_EQ(got.left, 0);
    EXPECT_EQ(got.right, 30);

    HRGN region = WGLCreateRgn(context, &wide, 0); // the raw setter copies
    wgpSetClipRgnRaw(context, region);
    WGLGetClipRect(context, &got);
    EXPECT_EQ(got.right, 60);
    WGLDestroyRgn(nullptr, region);

    WGLSetContextOptions(context, 0); // without the option, null removes the clip
    WGLSetClipRect(context, nullptr);
    HDC dc = memory->current->native;
    Fill(dc, 0, 0, kWidth, kHeight);
    EXPECT_EQ(GetPixel(dc, 50, 40), kRed);
}

TEST_F(GraphicsTest, OffsettingTheClipMovesItOrTheBounds) {
    WGLRect bounds = {0, 0, 10, 10}, got;
    WGLSetWinBounds(context, &bounds);
    WGLOffsetClipRgn(context, 5, 5); // no clip yet: the bounds move
    WGLGetClipRect(context, &got);
    EXPECT_EQ(got.left, 5);
    EXPECT_EQ(got.right, 15);
    WGLOffsetClipRgnRaw(context, -5, 0);
    WGLGetClipRect(context, &got);
    EXPECT_EQ(got.left, 0);
    EXPECT_EQ(got.top, 5);
    HDC dc = memory->current->native;
    Fill(dc, 0, 0, kWidth, kHeight);
    EXPECT_EQ(GetPixel(dc, 2, 7), kRed);
    EXPECT_NE(GetPixel(dc, 12, 7), kRed);
    EXPECT_NE(GetPixel(dc, 2, 2), kRed);
}

TEST_F(GraphicsTest, NestedPassesSaveAndRestoreTheClipOnce) {
    WGLDCData *d = memory->current;
    WGLRect outer = {0, 0, 30, 30}, inner = {0, 0, 5, 5};
    WGLBeginRender(context);
    WGLSetClipRect(context, &outer);
    EXPECT_EQ(d->clip_index, WGL_CLIP_STACK_SIZE); // the first pass saves nothing
    WGLBeginRender(context);
    EXPECT_EQ(d->clip_index, WGL_CLIP_STACK_SIZE - 1);
    WGLSetClipRect(context, &inner);
    WGLEndRender(context);
    EXPECT_EQ(d->clip_index, WGL_CLIP_STACK_SIZE);
    WGLRect got;
    WGLGetClipRect(context, &got);
    EXPECT_EQ(got.right, 30); // restored
    EXPECT_EQ(context->render_depth, 1);
    WGLEndRender(context);
    EXPECT_EQ(context->render_depth, 0);
    EXPECT_EQ(d->render_nesting, 0);
}

TEST_F(GraphicsTest, PassesDeeperThanTheClipStackStayInsideIt) {
    WGLDCData *d = memory->current;
    const int kDepth = WGL_CLIP_STACK_SIZE + 1;
    for (int i = 0; i < kDepth + 1; ++i)
        WGLBeginRender(context);
    EXPECT_EQ(d->clip_index, 0);
    for (int i = 0; i < kDepth + 1; ++i)
        WGLEndRender(context);
    EXPECT_EQ(d->clip_index, WGL_CLIP_STACK_SIZE);
    EXPECT_EQ(d->render_nesting, 0);
    WGLEndRender(context); // an unmatched end changes nothing
    EXPECT_EQ(context->render_depth, 0);
}

TEST_F(GraphicsTest, AnOffscreenPassShowsItsDrawingAtTheEnd) {
    // A "window" whose native context is a memory context of the screen.
    HDC screen = GetDC(nullptr);
    HDC window_dc = CreateCompatibleDC(screen);
    HBITMAP window_bits = CreateCompatibleBitmap(screen, kWidth, kHeight);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(window_dc, window_bits);
    Fill(window_dc, 0, 0, 0, 0);
    WGLRenderPort port = {0, nullptr, window_dc, WGL_PORT_OWNS_NATIVE};
    WGLDC *window = WGLCreateDC(nullptr, nullptr, WGLDC_WINDOW, nullptr, &port, VKE_LEVEL_OWNED);
    ASSERT_NE(window, nullptr);
    WGLContext *c = WGLCreateContext(window, 0, VKE_LEVEL_OWNED);
    WGLRect bounds = {0, 0, kWidth, kHeight};
    WGLSetWinBounds(c, &bounds);
    WGLSetOSR(c, 1);

    WGLBeginRender(c);
    ASSERT_EQ(window->current_slot, WGL_SLOT_OFFSCREEN);
    WGLDCData *off = window->current;
    Fill(off->native, 0, 0, kWidth, kHeight);
    EXPECT_NE(GetPixel(window_dc, 3, 3), kRed); // not shown yet
    WGLEndRender(c);
    EXPECT_EQ(GetPixel(window_dc, 3, 3), kRed);
    EXPECT_EQ(window->current_slot, WGL_SLOT_WINDOW);
    EXPECT_FALSE(window->flags & WGL_DC_OSR_RUNNING);

    WGLBeginRender(c); // equal bounds: the same bitmap
    EXPECT_EQ(window->current, off);
    WGLEndRender(c);
    WGLRect wider = {0, 0, kWidth + 8, kHeight};
    WGLSetWinBounds(c, &wider);
    WGLBeginRender(c); // new bounds: a new one
    BITMAP bm = {};
    GetObjectA(HBITMAP::FromValue(window->current->port.drawable), sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, kWidth + 8);
    WGLEndRender(c);

    WGLDestroyContext(c);
    SelectObject(window_dc, old);
    DeleteObject(window_bits);
    DeleteDC(window_dc);
}

TEST_F(GraphicsTest, ABorrowedNativeContextIsForgottenAfterThePass) {
    HDC screen = GetDC(nullptr);
    WGLRenderPort port = {0, nullptr, nullptr, 0};
    WGLDC *window = WGLCreateDC(nullptr, nullptr, WGLDC_WINDOW, nullptr, &port, VKE_LEVEL_OWNED);
    ASSERT_NE(window, nullptr);
    WGLContext *c = WGLCreateContext(window, 0, VKE_LEVEL_OWNED);
    WGLSetNativeContext(c, screen);
    WGLBeginRender(c);
    EXPECT_EQ(WGLGetNativeContext(c), screen);
    EXPECT_EQ(window->current->port.native, screen);
    WGLEndRender(c);
    EXPECT_FALSE(WGLGetNativeContext(c));
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96); // not released by the library
    ReleaseDC(nullptr, screen);
    WGLDestroyContext(c);
}

} // namespace
