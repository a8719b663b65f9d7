// ZGLO11 colours and palettes: colour indexes to colour references, the five
// palettes, grey values and the print-preview colour maps.
#pragma once

#include <cstdint>

#include "zglo11/zglo11_context.h"

#define WGL_COLOR_COUNT 240        // the fixed table: 15 rows of 16 columns
#define WGL_SCREEN_COLOR_COUNT 246 // with the six system colours
#define WGL_COLOR_COLUMNS 16
#define WGL_COLOR_ROWS 15
#define WGL_PALETTE_RELATIVE 0x02000000u
#define WGL_SHIFT_DARKER 0x80
#define WGL_SHIFT_LIGHTER 0x20

// Palette types of WGPiCreatePalette.
#define WGL_PAL_MEMORY 1
#define WGL_PAL_GREY 2
#define WGL_PAL_SCREEN 3
#define WGL_PAL_TABLE 8

// The palettes the library keeps while started.
enum WGLPaletteSlot {
    WGL_PALETTE_TRANSLATE,
    WGL_PALETTE_SCREEN,
    WGL_PALETTE_PRINTER,
    WGL_PALETTE_MEMORY,
    WGL_PALETTE_GREY
};
ZGL_API HPALETTE wgpGetLibraryPalette(int32_t which);

ZGL_API uint32_t WGLGetColorRef(WGLContext *context, uint16_t index, uint16_t shift);
ZGL_API uint32_t wgpTranslateColor(uint32_t color);
ZGL_API void WGLSetSystemColor(uint16_t index, uint32_t color);
ZGL_API HPALETTE WGPiCreatePalette(int32_t type);
ZGL_API int32_t wgpiGetGrayValue(int32_t sum);
ZGL_API void wgpiSelectPalette(WGLDCData *data, const WGLRenderPort *port, int32_t kind);
ZGL_API HPALETTE WGLGetPalette(WGLContext *context);
ZGL_API uint16_t wgpiSetPrintPreviewColorMapDC(WGLDC *record, int32_t grey);
ZGL_API uint16_t wgpiSetPrintPreviewColorMap(WGLContext *context, int32_t grey);
ZGL_API int32_t wgpiIsBlackAndWhitePrinterDC(WGLDC *record);
ZGL_API int32_t wgpiIsBlackAndWhitePrinter(WGLContext *context);
// The host's colour table (see the header layout in colors.cpp); 1 makes
// every colour black; null goes back to the library's table.
ZGL_API void wgpSetHostColorTable(const uint8_t *table, uint32_t size);
// Selects the stock objects back into the data's native context.
ZGL_API void wgpiFlushDC(WGLDCData *data);
