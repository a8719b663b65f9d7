// ZGLO11 text output and measurement: strings at a point and strings laid
// out in a frame (wrapped, aligned, justified, turned, stacked or at an
// angle) with the library's own underlines and strikeout, and the extents
// charts lay out with. Every write passes explicit advances from the
// selected font's width table so that screen, preview and printer agree.
#pragma once

#include <cstdint>

#include "platform/gdi/text.h"
#include "zglo11/zglo11_context.h"

struct WSMsStyleData;

// Horizontal alignment of the render data (text_align).
#define WGP_HALIGN_LEFT 1
#define WGP_HALIGN_RIGHT 2
#define WGP_HALIGN_CENTRE 3
#define WGP_HALIGN_DEFAULT 4
#define WGP_HALIGN_JUSTIFY 6
// Vertical alignment (text_code_d).
#define WGP_VALIGN_TOP 1
#define WGP_VALIGN_MIDDLE 2
#define WGP_VALIGN_BASELINE 3
#define WGP_VALIGN_BOTTOM 4
// Orientation (text_orientation); 1 and 2 are horizontal, 3 and 4 the
// quarter turns (WSM_ORIENT_90 and WSM_ORIENT_270).
#define WGP_ORIENT_STACKED 5
#define WGP_ORIENT_ANGLE 6
// Decoration bits of the text attributes, beside WGP_ATTR_* of the font selection.
#define WGP_ATTR_DOUBLE_UNDERLINE 0x0100
#define WGP_ATTR_THICK_UNDERLINE 0x0200
#define WGP_ATTR_DECORATED 0x0344

// Kinds of call, each changing the copied attributes its own way.
#define WGP_CALL_DIMENSIONS 0
#define WGP_CALL_ZONE 1
#define WGP_CALL_DRAW 2
#define WGP_CALL_LAYOUT 3
#define WGP_CALL_AT 4

// Flags of wgpDrawText and wgpTextZone (the low bits are the native output options).
#define WGP_DT_CLIP_DECORATION 0x0004
#define WGP_DT_WRAP 0x0010
#define WGP_DT_NO_CLIP 0x0100
#define WGP_DT_MEASURE 0x0400

#define WGP_TEXT_MAX 65535          // longer texts are cut before layout (16-bit line offsets)
#define WGP_EXT_PIECE 512           // characters in one native write
#define WGP_JUSTIFY_BATCH 100       // characters in one justified write
#define WGP_WRAP_NONE 1000000       // the wrap width without wrapping
#define WGL_KEEP_TEXT_STYLE 0xFFFCu // front-end style argument: keep the current text style

// One laid-out line.
struct WGPTextLine {
    uint16_t number;     // from 1
    uint16_t first;      // offset of its first character
    uint16_t count;      // its characters
    uint16_t skip;       // characters skipped after it: 2 for a CR LF
    int16_t char_extra;  // even justification: extra advance per non-space character
    int16_t space_extra; // and per space
    int32_t x, y;        // anchor, device units
    int32_t width, height;
};

// Front end.
ZGL_API void WGLTextAt(WGLContext *context, const char *text, const WGLPoint *point, uint16_t style);
ZGL_API void WGLFastTextAt(WGLContext *context, const char *text, const WGLPoint *point);
ZGL_API void WGLTextZone(WGLContext *context, const char *text, int32_t length, const WGLRect *frame, int32_t ignored,
                         uint16_t flags, uint16_t style);
ZGL_API int32_t WGLDrawText(WGLContext *context, const char *text, int32_t length, WGLRect *frame, uint16_t flags,
                            uint16_t style);
// Height * 65536 + width in logical units; 0 after a failure.
ZGL_API uint32_t WGLGetTextExtent(WGLContext *context, const char *text, int32_t length, uint16_t style);
ZGL_API SIZE WGLGetTextExtentPoint(WGLContext *context, const char *text, int32_t length, uint16_t style);
ZGL_API SIZE WGLGetRawTextExtentPoint(WGLContext *context, const char *text, int32_t length);
// The number of lines; heights and widths in logical units.
ZGL_API int32_t WGLGetTextDimensions(WGLContext *context, const WSMsStyleData *attrs, const char *text, int32_t length,
                                     int32_t wrap_width, int32_t *height, int32_t *width, int32_t *descent);
ZGL_API int32_t WGLGetTextMetrics(WGLContext *context, uint16_t style, TEXTMETRICA *metrics);
ZGL_API HFONT WGLGetFontHandle(WGLContext *context, uint16_t style);

// Back end (slots 18-22 and 48 of the operations table).
ZGL_API void wgpTextAt(WGLContext *context, const char *text, const WGLPoint *point);
ZGL_API void wgpFastTextAt(WGLContext *context, const char *text, const WGLPoint *point);
ZGL_API void wgpTextZone(WGLContext *context, const char *text, int32_t length, const WGLRect *frame, uint16_t flags);
ZGL_API int32_t wgpDrawText(WGLContext *context, const char *text, int32_t length, WGLRect *frame, uint16_t flags);
ZGL_API uint32_t wgpGetTextExtent(WGLContext *context, const char *text, int32_t length);
ZGL_API SIZE wgpGetTextExtentPoint(WGLContext *context, const char *text, int32_t length);
ZGL_API SIZE wgpGetRawTextExtentPoint(WGLContext *context, const char *text, int32_t length);
#define WGP_METRICS_HEIGHT 0x0001
#define WGP_METRICS_ALL 0xFFFF
ZGL_API int32_t wgpGetTextMetrics(WGLContext *context, const WSMsStyleData *attrs, TEXTMETRICA *metrics,
                                  uint32_t which);

// Measures a text laid out in a frame, moves the frame (device units) to
// where it would be drawn and returns the size in logical units.
ZGL_API SIZE wgpGetTextBBoxExtents(WGLContext *context, const WSMsStyleData *attrs, const char *text, int32_t length,
                                   WGLRect *frame, int32_t kind, uint16_t flags);
// Up to 512 characters in one native write, longer texts in pieces; 1 on success.
ZGL_API int32_t wgpExtTextOut(HDC native, int32_t x, int32_t y, uint32_t options, const RECT *rect, const char *text,
                              int32_t count, const INT *advances);
// The native alignment flags of an alignment pair in an orientation.
ZGL_API uint32_t wgpTextAlignFlags(uint32_t horizontal, uint32_t vertical, uint32_t orientation);
ZGL_API int32_t wgpIsBreakChar(uint8_t ch);
ZGL_API int32_t doTabbedLine(void);
