// Device records, device data and contexts: slots and references, the
// current slot, the native contexts and destruction with the last context.
#include <gtest/gtest.h>

#include "graphics/tests/fixture.h"
#include "platform/gdi/gdi.h"

namespace {

using zgltest::GraphicsTest;

TEST_F(GraphicsTest, MemoryDataOwnsABitmapOfItsSize) {
    WGLDCData *data = memory->current;
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(memory->current_slot, WGL_SLOT_MEMORY);
    EXPECT_EQ(data->kind, WGLDC_MEMORY);
    EXPECT_EQ(data->clip_index, WGL_CLIP_STACK_SIZE);
    EXPECT_EQ(data->logical_resolution, WGL_LOGICAL_RESOLUTION);
    EXPECT_EQ(data->device_resolution, 960);
    EXPECT_EQ(data->port.flags, WGL_PORT_OWNS_NATIVE);
    EXPECT_EQ(memory->stamp, 1u);
    EXPECT_EQ(memory->context_count, 1);
    EXPECT_EQ(context->draw_mode, static_cast<uint32_t>(WGL_DEFAULT_DRAW_MODE));
    BITMAP bm = {};
    ASSERT_TRUE(GetObjectA(HBITMAP::FromValue(data->port.drawable), sizeof bm, &bm));
    EXPECT_EQ(bm.bmWidth, kWidth);
    EXPECT_EQ(bm.bmHeight, kHeight);
    EXPECT_EQ(WGLGetNativeContext(context), data->native);
    EXPECT_EQ(WGLCreateContext(nullptr, 0, VKE_LEVEL_OWNED), nullptr);
}

TEST_F(GraphicsTest, DataInTwoSlotsSurvivesClearingOne) {
    WGLDCData *data = memory->current;
    WGLSetDCData(memory, data, WGL_SLOT_OFFSCREEN);
    EXPECT_EQ(data->refs, 2);
    WGLSetDCData(memory, nullptr, WGL_SLOT_OFFSCREEN);
    EXPECT_TRUE(Alive(data));
    EXPECT_EQ(data->refs, 1);

    WGLSetDC(context, memory); // current data also in slot 1, made current
    EXPECT_EQ(memory->current_slot, WGL_SLOT_PRINTER);
    EXPECT_EQ(memory->slots[WGL_SLOT_PRINTER], data);
    EXPECT_EQ(memory->stamp, 1u); // no stamp
    WGLiResetDC(memory);
    EXPECT_EQ(memory->current_slot, WGL_SLOT_MEMORY);
    WGLSetDCData(memory, nullptr, WGL_SLOT_PRINTER);
    WGLSetDCData(memory, nullptr, WGL_SLOT_MEMORY);
    EXPECT_FALSE(Alive(data));
    EXPECT_EQ(memory->current, nullptr);
}

TEST_F(GraphicsTest, TheLastContextDestroysRecordAndData) {
    WGLContext *second = WGLCreateContext(memory, 0, VKE_LEVEL_OWNED);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(memory->context_count, 2);
    WGLDCData *data = memory->current;
    WGLDestroyContext(second);
    EXPECT_TRUE(Alive(memory));
    EXPECT_EQ(memory->context_count, 1);

    WGLMemDCSize size = {8, 8, 1, 0};
    WGLDC *other = WGLCreateDC(&size, nullptr, WGLDC_MEMORY, nullptr, nullptr, VKE_LEVEL_OWNED);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(size.result_flags, WGL_MEM_BITMAP_MADE);
    WGLContext *c = WGLCreateContext(other, 0, VKE_LEVEL_OWNED);
    WGLDCData *other_data = other->current;
    WGLAssociateDC(c, memory);
    EXPECT_EQ(other->context_count, 0);
    EXPECT_EQ(memory->context_count, 2);
    WGLDestroyDC(other); // no context left on it
    EXPECT_FALSE(Alive(other_data));
    WGLDestroyContext(c);
    EXPECT_TRUE(Alive(data));
}

TEST_F(GraphicsTest, SlotFiveOnAPreviewRecordSelectsThePrinterSlot) {
    WGLRenderPort port = {};
    WGLDC *preview = WGLCreateDC(nullptr, nullptr, WGLDC_PREVIEW, nullptr, &port, VKE_LEVEL_OWNED);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->current_slot, WGL_SLOT_WINDOW);
    EXPECT_TRUE(preview->screen_ic);
    EXPECT_EQ(preview->current->units.map_mode, WGL_MM_TWIPS); // printer and preview kinds
    EXPECT_EQ(WGLSetCurrentDC(preview, WGL_SLOT_AUTO), WGL_SLOT_WINDOW);
    EXPECT_EQ(preview->current_slot, WGL_SLOT_PRINTER);
    EXPECT_EQ(preview->stamp, 2u);
    EXPECT_EQ(WGLSetCurrentDC(memory, WGL_SLOT_AUTO), WGL_SLOT_MEMORY);
    EXPECT_EQ(memory->current_slot, WGL_SLOT_WINDOW);
    WGLDestroyDC(preview);
}

TEST_F(GraphicsTest, SafeNativeContextsOfMetafileAndPrinterRecords) {
    WGLDC *meta = WGLCreateDC(nullptr, nullptr, WGLDC_METAFILE, nullptr, nullptr, VKE_LEVEL_OWNED);
    ASSERT_NE(meta, nullptr);
    WGLContext *c = WGLCreateContext(meta, 0, VKE_LEVEL_OWNED);
    int32_t type = -1;
    EXPECT_EQ(wgpiTypeOfNativeContext(c, WGLGetNativeContext(c), &type), WGL_NATIVE_METAFILE);
    EXPECT_EQ(type, WGL_NATIVE_METAFILE);
    // No screen information context on a metafile record, no window data: none.
    EXPECT_FALSE(WC_SAFE_NATIVECONTEXT(c));
    meta->screen_ic = wgpiCreateInfoContext(nullptr, 0);
    EXPECT_EQ(WC_SAFE_NATIVECONTEXT(c), meta->screen_ic);
    EXPECT_EQ(wgpiTypeOfNativeContext(c, meta->screen_ic, nullptr), WGL_NATIVE_SCREEN);
    WGLDestroyContext(c);

    WGLDeviceSpec spec = zgltest::PdfPrinterSpec();
    WGLDC *info = WGLCreateDC(nullptr, &spec, WGLDC_INFO, nullptr, nullptr, VKE_LEVEL_OWNED);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->current_slot, WGL_SLOT_PRINTER);
    EXPECT_EQ(GetDeviceCaps(info->current->native, LOGPIXELSY), 300);
    EXPECT_EQ(info->current->device_resolution, 3000);
    EXPECT_EQ(wgpiTypeOfNativeContext(nullptr, info->current->native, nullptr), WGL_NATIVE_PRINTER);
    const int32_t idx[2] = {LOGPIXELSX, TECHNOLOGY};
    int32_t caps[2] = {0, 0};
    EXPECT_EQ(WGLDCGetDeviceCaps(info, 2, idx, caps), 2);
    EXPECT_EQ(caps[0], 300);
    EXPECT_EQ(caps[1], DT_RASPRINTER);
    WGLDestroyDC(info);

    WGLDeviceSpec bad = {};
    std::strcpy(bad.driver, "NOSUCHDRIVER");
    EXPECT_EQ(WGLCreateDC(nullptr, &bad, WGLDC_PRINTER, nullptr, nullptr, VKE_LEVEL_OWNED), nullptr);
}

TEST_F(GraphicsTest, AMissingWindowBoundsRectangleReportsError32) {
    static int32_t reported = 0;
    WGLSetErrHandler(context, [](int32_t code, int32_t, int32_t, int32_t, int32_t, int32_t) { reported = code; });
    WGLRect r = {1, 2, 30, 40};
    WGLSetWinBounds(context, &r);
    EXPECT_TRUE(context->flags & WGL_CTX_BOUNDS_CHANGED);
    WGLSetWinBounds(context, nullptr);
    EXPECT_EQ(reported, WGL_ERR_NO_BOUNDS);
    WGLRect got;
    WGLGetWinBounds(context, &got);
    EXPECT_EQ(got.right, 30);
}

TEST_F(GraphicsTest, ASystemContextIsMadeOnceUntilTheLastEnd) {
    WGLContext *a = WGLGetSysContext(nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(WGLGetSysContext(nullptr), a);
    EXPECT_EQ(a->device->kind, static_cast<uint32_t>(WGLDC_WINDOW));
}

} // namespace
