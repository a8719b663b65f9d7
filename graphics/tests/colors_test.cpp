// Colours and palettes: colour references with brightness shifts, the host
// table, grey values, the palettes' life and the grey preview map.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/tests/fixture.h"
#include "platform/gdi/gdi.h"
#include "zglo11/zglo11_colors.h"

namespace {

using zgltest::GraphicsTest;

TEST_F(GraphicsTest, ColourReferencesAndBrightnessShifts) {
    struct {
        uint16_t index, shift;
        uint32_t want;
    } rows[] = {
        {239, 0, 0x02000000u},
        {0, 0, 0x02FFFFFFu},
        {17, WGL_SHIFT_DARKER, WGLGetColorRef(nullptr, 49, 0)},
        {40, WGL_SHIFT_LIGHTER, WGLGetColorRef(nullptr, 8, 0)},
        {200, WGL_SHIFT_DARKER, WGLGetColorRef(nullptr, 232, 0)},
        {60, WGL_SHIFT_LIGHTER, WGLGetColorRef(nullptr, 28, 0)},
        {49, 0, 0x02719FFFu},
    };
    for (const auto &r : rows)
        EXPECT_EQ(WGLGetColorRef(nullptr, r.index, r.shift), r.want) << r.index << " " << r.shift;
    EXPECT_EQ(WGLGetColorRef(nullptr, 240, 0) & 0xFF000000u, 0x02000000u); // a system colour from the palette

    wgpSetHostColorTable(reinterpret_cast<const uint8_t *>(uintptr_t{1}), 0);
    EXPECT_EQ(WGLGetColorRef(nullptr, 0, 0), 0x02000000u); // all black
    std::vector<uint8_t> host(8 + 4 * 4, 0);
    host[0] = 2; // 2 columns, 2 rows
    host[2] = 2;
    host[8 + 4 * 3] = 0x12;
    host[8 + 4 * 3 + 2] = 0x34;
    wgpSetHostColorTable(host.data(), static_cast<uint32_t>(host.size()));
    EXPECT_EQ(WGLGetColorRef(nullptr, 3, 0), 0x02340012u);
    EXPECT_EQ(WGLGetColorRef(nullptr, 1, WGL_SHIFT_DARKER), 0x02340012u); // row 0 down to the last
    EXPECT_EQ(WGLGetColorRef(nullptr, 9, 0), 0x02000000u);                // no replacement list: index 0
    wgpSetHostColorTable(nullptr, 0);
    EXPECT_EQ(WGLGetColorRef(nullptr, 0, 0), 0x02FFFFFFu);
}

TEST_F(GraphicsTest, GreyValuesRiseToTheNextLevel) {
    struct {
        int32_t sum, want;
    } rows[] = {{0, 0}, {765, 255}, {3, 47}, {141, 64}, {3 * 47, 64}, {3 * 250, 255}, {3 * 246, 247}};
    for (const auto &r : rows)
        EXPECT_EQ(wgpiGetGrayValue(r.sum), r.want) << r.sum;
}

TEST_F(GraphicsTest, PalettesLiveWhileTheLibraryIsStarted) {
    HPALETTE screen = wgpGetLibraryPalette(WGL_PALETTE_SCREEN);
    ASSERT_TRUE(screen);
    PALETTEENTRY e[WGL_SCREEN_COLOR_COUNT + 1];
    EXPECT_EQ(GetPaletteEntries(screen, 0, WGL_SCREEN_COLOR_COUNT + 1, e), 246u);
    EXPECT_EQ(GetPaletteEntries(wgpGetLibraryPalette(WGL_PALETTE_PRINTER), 0, 246, e), 240u);
    EXPECT_EQ(GetPaletteEntries(wgpGetLibraryPalette(WGL_PALETTE_MEMORY), 0, 1, e), 1u);
    EXPECT_EQ(e[0].peRed | e[0].peGreen | e[0].peBlue, 0);
    EXPECT_TRUE(memory->current->flags & WGL_DATA_BLACK_PALETTE);
    WGLDestroyContext(context); // the last end frees every block of the services
    context = nullptr;
    ASSERT_EQ(WGLInit(), 0);
    WGLTerminate();
    EXPECT_EQ(wgpGetLibraryPalette(WGL_PALETTE_SCREEN), screen); // kept by the first start
    WGLTerminate();
    EXPECT_FALSE(wgpGetLibraryPalette(WGL_PALETTE_SCREEN));
    ASSERT_EQ(WGLInit(), 0); // for the fixture's end
}

TEST_F(GraphicsTest, APreviewOfABlackAndWhitePrinterTurnsTheGreyMapOn) {
    WGLRenderPort port = {};
    WGLDC *preview = WGLCreateDC(nullptr, nullptr, WGLDC_PREVIEW, nullptr, &port, VKE_LEVEL_OWNED);
    ASSERT_NE(preview, nullptr);
    // No printer in slot 1: black and white, so the new preview data is grey.
    EXPECT_EQ(wgpiIsBlackAndWhitePrinterDC(preview), 1);
    EXPECT_TRUE(preview->current->flags & WGL_DATA_GREY_PREVIEW);
    WGLContext *c = WGLCreateContext(preview, 0, VKE_LEVEL_OWNED);
    uint32_t grey = WGLGetColorRef(c, 49, 0);
    EXPECT_EQ(grey & 0xFF, (grey >> 8) & 0xFF); // a grey
    EXPECT_NE(grey, WGLGetColorRef(nullptr, 49, 0));
    WGLBeginRender(c); // a preview pass of a black-and-white printer: grey
    EXPECT_TRUE(preview->current->flags & WGL_DATA_GREY_PREVIEW);
    WGLEndRender(c); // its end: off
    EXPECT_FALSE(preview->current->flags & WGL_DATA_GREY_PREVIEW);
    EXPECT_EQ(wgpiSetPrintPreviewColorMap(c, 0) & (WGL_DATA_GREY_PREVIEW | WGL_DATA_COLOUR_PALETTE),
              WGL_DATA_COLOUR_PALETTE);
    EXPECT_EQ(WGLGetColorRef(c, 49, 0), WGLGetColorRef(nullptr, 49, 0));
    WGLDestroyContext(c);
}

} // namespace
