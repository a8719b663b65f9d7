// ZGLO11 font selection: the render data's text attributes turned into a
// native font for the device at hand, through a cache of up to 256 created
// fonts per cache (least recently used replacement sparing selected fonts),
// with each font's metrics and 256-entry width table kept beside it.
#pragma once

#include <cstdint>

#include "platform/gdi/text.h"
#include "zglo11/zglo11_context.h"

#define WGP_FONT_CACHE_SIZE 256
#define WGP_FONT_NONE 0xFFFFu
#define WGP_FONT_STOCK 0x01
#define WGP_FONT_METRICS 0x02
#define WGP_FONT_WIDTHS 0x04
#define WGP_FONT_EMPTY_KEY 0x4646u // every key word of an emptied entry
#define WGP_FONT_ATTEMPTS 5

// Key words: font ID (with the bits below), attribute bits, pixel height, rotation.
#define WGP_KEY_TRANSLATED 0x8000
#define WGP_KEY_PRINTER 0x4000
#define WGP_KEY_ROTATED 0x2000

// wgpSelectText flags.
#define WGP_TEXT_NO_ALIGN 0x01
#define WGP_TEXT_NO_COLOUR 0x02
#define WGP_TEXT_NO_GLOBAL_SCALE 0x04
#define WGP_TEXT_MEASURE 0x08
#define WGP_TEXT_NO_ROTATION 0x10

// Context options of font selection (WGLSetContextOptions).
#define WGP_CTX_NO_TRANSLATE 0x01    // never substitute bitmap faces
#define WGP_CTX_PRINTER_MEASURE 0x02 // a printer-like device measures untranslated
// Device record option (WGLDC flags): no bitmap faces on this device.
#define WGP_DC_NO_BITMAP_FACES 0x01

// Precision classes of font creation.
#define WGP_CLASS_DEFAULT 0
#define WGP_CLASS_PRINTER 4
#define WGP_CLASS_PRINTER_SCALABLE 5
#define WGP_CLASS_EXACT 7

// Text attribute bits.
#define WGP_ATTR_BOLD 0x0001
#define WGP_ATTR_ITALIC 0x0002
#define WGP_ATTR_UNDERLINE 0x0004
#define WGP_ATTR_STRIKEOUT 0x0040

struct WGPFontEntry {
    HFONT font;
    uint32_t flags; // WGP_FONT_*
    uint16_t selections;
    uint16_t key[4];
    TEXTMETRICA metrics;
    int32_t *widths; // 256 advances, made on first use
    uint32_t stamp;
};

struct WGPFontCache {
    int32_t capacity;
    int32_t used;
    int32_t current; // -1 none
    int32_t refs;
    uint32_t counter;
    int32_t full;
    WGPFontEntry entries[WGP_FONT_CACHE_SIZE];
};

ZGL_API void WGPInitFontCache(WGLDCData *data);
ZGL_API void WGPTermFontCache(WGPFontCache *cache);
ZGL_API HFONT WGPFindFontMatch(WGPFontCache *cache, const uint16_t key[4]);
ZGL_API uint16_t WGPFindFontFree(WGPFontCache *cache);
ZGL_API int32_t WGPFindFontDel(WGPFontCache *cache);
ZGL_API uint16_t WGPAddFontValue(WGPFontCache *cache, const uint16_t key[4], HFONT font, uint32_t flags,
                                 const TEXTMETRICA *metrics);
ZGL_API void WGPFreeFont(WGPFontCache *cache, HFONT font, int32_t take_current);

// The pixel height of a size in 1/32 point on the context's device.
ZGL_API int32_t wgpiFontPixelHeight(WGLContext *context, uint32_t size, uint32_t flags);
// The replacement of an old spreadsheet or printer face name, or null.
ZGL_API const char *wgpWK3FontNameMatch(const char *name);
ZGL_API const char *wgpiPrinterFontName(const char *name);

// Chooses and selects the render data's font; returns the font.
ZGL_API HFONT wgpSelectText(WGLContext *context, const WSMsStyleData *attrs, uint32_t flags);
ZGL_API HFONT wgpGetFontHandle(WGLContext *context);
// Selects for measuring; answers the information context and the font.
ZGL_API HDC wgpWinPreExtent(WGLContext *context, const WSMsStyleData *attrs, HFONT *font);

// Name shortcuts of one device data: a face resolved once answers at once.
ZGL_API const char *wgpiDCFindFontShortCut(WGLDCData *data, const char *name, int32_t *platform);
ZGL_API void wgpiDCAddFontShortCut(WGLDCData *data, const char *name, const char *resolved, int32_t platform);
ZGL_API void wgpiDCFreeFontShortCuts(WGLDCData *data);
// Resolves a face for the device's printer data (printer != 0; 0 when the
// device has none) or the current data, through the shortcuts and the
// font-mapping library; out gets WSM_FACE_LEN bytes. *platform (character set
// and pitch) is replaced when the mapped face's is known.
ZGL_API int32_t wgpiResolveFaceName(WGLContext *context, int32_t printer, const char *name, char *out,
                                    int32_t *platform);
ZGL_API const TEXTMETRICA *WGPFontMetric(WGLContext *context);
ZGL_API const int32_t *WGPCharwidths(WGLContext *context);
ZGL_API int32_t wgpWinGetTextExtentPoint(WGLContext *context, const WSMsStyleData *attrs, const char *text,
                                         int32_t length, SIZE *size);
ZGL_API int32_t wgpWinGetTextExtentExPoint(WGLContext *context, const WSMsStyleData *attrs, const char *text,
                                           int32_t length, int32_t limit, int32_t *fit, int32_t *positions,
                                           SIZE *extent);

// Character advances of the DC's current font; 87 for bad arguments, else 0.
struct WGPABC {
    int32_t a, b, c;
};
ZGL_API int32_t daxGetCharWidth(HDC dc, uint32_t first, uint32_t last, int32_t *widths);
ZGL_API int32_t daxGetCharABCWidths(HDC dc, uint32_t first, uint32_t last, WGPABC *abc);
