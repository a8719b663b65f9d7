// The chart-facing calls: slice angles, resolution, selection handles and
// the point-list wrappers.
#include <vector>

#include "graphics/tests/fixture.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "platform/testkit/dc_journal.h"

namespace {

using ChartTest = zgltest::GraphicsTest;

TEST_F(ChartTest, SliceAnglesFollowTheMapping) {
    struct Row {
        bool flipped;
        int16_t start, sweep, want_start, want_sweep;
    } rows[] = {{false, 450, 900, 450, 2700},
                {true, 450, 900, 3150, 900},
                {true, 450, -900, 450, 900},
                {false, 0, 3600, 2700, 0}};
    for (const Row &r : rows) {
        context->units.x_scale = FXP_ONE;
        context->units.y_scale = r.flipped ? -FXP_ONE : FXP_ONE;
        int16_t s = r.start, w = r.sweep;
        wgpsSliceAngles(context, &s, &w);
        EXPECT_EQ(s, r.want_start) << r.start << " " << r.sweep << " " << r.flipped;
        EXPECT_EQ(w, r.want_sweep) << r.start << " " << r.sweep << " " << r.flipped;
    }
}

TEST_F(ChartTest, ResolutionFromTheDeviceOrTheCaller) {
    const int32_t dpi = GetDeviceCaps(WC_SAFE_NATIVECONTEXT(context), LOGPIXELSY);
    const int32_t want = (dpi ? dpi : 96) * 10;
    EXPECT_EQ(WGLSSetResolution(context, 0, 0), want);
    int32_t first = -1, second = 0;
    WGLSGetResolution(context, &first, &second);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, want);
    EXPECT_EQ(memory->current->device_resolution, want);
    EXPECT_EQ(WGLSSetResolution(context, 0, 600), 600);
    EXPECT_EQ(memory->current->logical_resolution, 600);
}

TEST_F(ChartTest, HandlesAreCentredAndUndoThemselves) {
    HDC dc = memory->current->native;
    std::vector<COLORREF> before;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            before.push_back(GetPixel(dc, x, y));
    const WGLRect r = {0, 0, 40, 30};
    testkit::DcJournal journal;
    WGLSRectHandles(context, &r);
    std::vector<POINT> corners;
    for (const KstJournalEntry &e : journal.Entries())
        if (e.kind == KstJournalKind::PatBlt)
            corners.push_back(e.points.at(0));
    ASSERT_EQ(corners.size(), 8u);
    EXPECT_EQ(corners[1].x, 20 - 3); // top middle
    EXPECT_EQ(corners[1].y, 0 - 3);
    EXPECT_EQ(corners[5].x, 20 - 3); // bottom middle
    EXPECT_EQ(corners[5].y, 30 - 3);
    EXPECT_NE(GetPixel(dc, 20, 1), before[1 * kWidth + 20]);
    WGLSRectHandles(context, &r);
    size_t i = 0;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x, ++i)
            ASSERT_EQ(GetPixel(dc, x, y), before[i]) << x << "," << y;
}

TEST_F(ChartTest, PointListsTooShortDrawNothing) {
    WGLSetEdgeDashedStyle(context, 0);
    WGLSetEdgeWidth(context, 1);
    const WGLPoint pts[3] = {{1, 1}, {10, 1}, {10, 10}};
    testkit::DcJournal journal;
    const WGLSPointList none = {0, pts}, one = {1, pts}, three = {3, pts};
    WGLSPolyline(context, &none, WGL_DRAW_EDGE | WGL_DRAW_KEEP_STYLE, 0);
    WGLSPolygon(context, &one, WGL_DRAW_EDGE | WGL_DRAW_KEEP_STYLE, 0);
    EXPECT_TRUE(journal.Entries().empty());
    WGLSPolyline(context, &three, WGL_DRAW_EDGE | WGL_DRAW_KEEP_STYLE, 0);
    ASSERT_EQ(journal.Count(KstJournalKind::Polyline), 1u);
    const std::vector<POINT> drawn = journal.Entries().front().points;
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[2].x, 10);
    EXPECT_EQ(drawn[2].y, 10);
    EXPECT_EQ(WGLSBeginMetafile(context, nullptr, nullptr), 0); // no rectangle
    EXPECT_EQ(WGLSMetafileComment(), 1);
}

} // namespace

namespace {

TEST_F(ChartTest, ContextsOnTheChartsNativeContexts) {
    HDC screen = CreateCompatibleDC(nullptr);
    ASSERT_TRUE(screen);
    WGLContext *c = WGLSCreateContext(screen);
    ASSERT_NE(c, nullptr);
    WGLSSetNativeContext(c, screen); // bound for each paint
    EXPECT_EQ(WGLGetNativeContext(c), screen);
    EXPECT_EQ(c->device->screen_ic, nullptr);
    EXPECT_EQ(WGLSGetStyleMgr(c), WSMSGetGlobalPool());
    EXPECT_EQ(WGLSIsPrinting(c), 0);

    HDC meta = CreateMetaFileA(nullptr);
    ASSERT_TRUE(meta);
    WGLSSetNativeContext(c, meta);
    WGLDCData *data = c->device->slots[WGL_SLOT_METAFILE];
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(c->device->current_slot, WGL_SLOT_METAFILE);
    EXPECT_EQ(data->native, meta);
    WGLSSetNativeContext(c, meta); // the same metafile again: no new data
    EXPECT_EQ(c->device->slots[WGL_SLOT_METAFILE], data);

    HDC info = CreateCompatibleDC(nullptr);
    const WGLSDeviceInfo device_info = {info, 7, nullptr};
    WGLSSetAFIDDeviceInfo(c, &device_info);
    EXPECT_EQ(c->device->screen_ic, info);
    EXPECT_EQ(zgl::State().chart_kept, 7u);

    WGLSSetOffset(c, 0x10005, -3); // taken as 16-bit values
    int32_t x = 0, y = 0;
    WGLGetGlobalOffset(c, &x, &y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, -3);
    WGLSDestroyContext(c); // the host's information context is left alone
    EXPECT_TRUE(DeleteDC(info));
    DeleteMetaFile(CloseMetaFile(meta));
    DeleteDC(screen);
}

} // namespace
