// ZGLO11 text layout objects: text widths in GRU measured on the device the
// text will be printed on, and the layout objects themselves (below).
#pragma once

#include <cstdint>

#include "zglo11/zglo11_context.h"
#include "zglo11/zglo11_styles.h"

#define WGL_GRU_PER_INCH_LAYOUT 18432

// The text's extents in GRU (1/18,432 inch) by orientation; length −1 with
// the text "9" measures the widest digit. Answers the (grown) width.
ZGL_API int32_t WGLGetTextWidthEx(WGLContext *context, const WSMsStyleData *attrs, const char *text, int32_t length,
                                  int32_t *x, int32_t *y);
ZGL_API int32_t WGLGetTextWidthEx2(WGLContext *context, const WSMsStyleData *attrs, const char *text, int32_t length,
                                   int32_t *x, int32_t *y, int32_t reserved);

// ---- Layout objects --------------------------------------------------------
//
// A layout collects one line of mixed-style text as runs before drawing it
// in one pass: initialised for a line, styles and colours start runs, pieces
// of text are populated into rectangles, then it is rendered with explicit
// per-character advances from each run's font. Positions are kept in device
// units (on a print preview, the printer's). Capacities are 16-bit: a
// population that would pass WGL_LAYOUT_MAX_CHARS characters is refused.

#define WGL_LAYOUT_MAX_CHARS 65535
#define WGL_LAYOUT_FIRST_CHARS 200 // character capacity at creation, and the step added to a request
#define WGL_LAYOUT_FIRST_RUNS 10   // run capacity at creation, and its step
#define WGL_LAYOUT_STACK_ADVANCES 512

// Run flags.
#define WGL_RUN_SELECT_FONT 0x0001
#define WGL_RUN_SET_COLOUR 0x0002
#define WGL_RUN_EXCEEDS 0x0010 // the text is higher or wider than its rectangle: drawn clipped
#define WGL_RUN_TRUNCATED 0x0020
#define WGL_RUN_ENGINE 0x0040 // drawn through the text engine
#define WGL_RUN_WRAPPED 0x0080
#define WGL_RUN_DECORATED 0x0100
#define WGL_RUN_BREAK 0x0200
#define WGL_RUN_BREAK_LEFT 0x0400 // started because the text began left of its rectangle
#define WGL_RUN_KEPT_ON_INIT 0x0110

// Population flags.
#define WGL_POP_JUSTIFY_AT_LEFT 0x0001 // justified text starts at the rectangle's left
#define WGL_POP_MUST_FIT 0x0010        // text that does not fit is not taken; its rectangle comes back
#define WGL_POP_KEEP_RECT 0x0020       // the caller's rectangle is not written back
#define WGL_POP_NO_REPEAT 0x0040       // fill alignment does not repeat the text

// Truncation flags.
#define WGL_TRUNC_RIGHT 0x0001
#define WGL_TRUNC_LEFT 0x0002
#define WGL_TRUNC_PREVIOUS 0x0010

// Horizontal alignment of a layout.
#define WGL_LAYOUT_LEFT 1
#define WGL_LAYOUT_RIGHT 2
#define WGL_LAYOUT_CENTRE 3
#define WGL_LAYOUT_JUSTIFY 4
#define WGL_LAYOUT_FILL 5
#define WGL_LAYOUT_JUSTIFY_EVEN 6
// Vertical alignment.
#define WGL_LAYOUT_TOP 1
#define WGL_LAYOUT_MIDDLE 2
#define WGL_LAYOUT_BASELINE 3
#define WGL_LAYOUT_BOTTOM 4

struct WGLLayoutRun {
    uint16_t flags;
    int32_t left, right;
    WGLRect rect; // the population rectangle (device units)
    uint16_t count, first;
    WSMsStyleData attrs;
    uint16_t style;
    int32_t offset;   // horizontal offset of the text in its rectangle
    int32_t baseline; // vertical offset of the text's top in the line
    int32_t ascent, height, overhang;
    uint32_t halign, valign;
    uint16_t pop_flags;
};

struct WGLLayout {
    WGLContext *context;
    char *chars;
    int32_t *advances;
    uint16_t capacity; // characters
    uint16_t length;   // characters held
    int16_t overhang;
    int32_t widths[256]; // the current font's advances less the overhang
    WGLLayoutRun *runs;
    uint16_t run; // the current run
    uint16_t run_capacity;
    int32_t top, height, margin; // margin: height less the bottom margin
    int32_t digit_width, point_width, star_width, close_width, open_width;
    int32_t font_height, font_ascent;
    uint32_t text_color, halign, valign, angle, wrap, orientation;
    uint16_t style; // the style subscribed by the layout
    uint16_t batch;
    uint32_t stamp; // the device record's change stamp last seen
};

ZGL_API WGLLayout *WGLCreateLayout(WGLContext *context, int32_t asset_class);
ZGL_API WGLLayout *WGLCreateTextLayout(int32_t asset_class);
ZGL_API void WGLDestroyLayout(WGLLayout *layout);
ZGL_API void WGLInitLayout(WGLLayout *layout, int32_t y, int32_t height, int32_t bottom_margin, WGLContext *context);
ZGL_API void WGLSetTextLayoutRect(WGLLayout *layout, const WGLRect *rect);
ZGL_API void WGLSetLayoutStyle(WGLLayout *layout, uint16_t style);
ZGL_API uint32_t WGLSetLayoutTxtClr(WGLLayout *layout, uint32_t colour);
ZGL_API int32_t WGLPopulateLayout(WGLLayout *layout, const char *text, int32_t count, WGLRect *rect, uint16_t flags,
                                  int32_t *before, int32_t *fit);
ZGL_API int32_t WGLCalcAvailableDistance(WGLLayout *layout, const WGLRect *rect);
ZGL_API void WGLTruncateLayout(WGLLayout *layout, const WGLRect *rect, uint16_t flags);
ZGL_API void WGLRelocateLayout(WGLLayout *layout, int32_t dx, int32_t dy);
ZGL_API void WGLRenderLayout(WGLLayout *layout);
ZGL_API void WGLSetLayoutBatchMode(WGLLayout *layout, int32_t on);
ZGL_API void WGLGetRunInfo(WGLLayout *layout, int32_t *count, int32_t *offset, const char **text, uint32_t *align);
ZGL_API WGLContext *WGLGetLayoutContext(WGLLayout *layout);
ZGL_API const WSMsStyleData *WGLGetLayoutAttributes(WGLLayout *layout);
ZGL_API int32_t WGLGetLayoutCharWidth(WGLLayout *layout, uint8_t ch);
ZGL_API int32_t WGLGetLayoutCharWidthEx(WGLLayout *layout, uint8_t ch);
ZGL_API WGLContext *WGLGetSysLayoutContext(WGLContext *context);
ZGL_API void WGLDestroySysLayout(void);
// Kept for callers of the interface; they do nothing.
ZGL_API void WGLMapPointToCharPosLayout(WGLLayout *layout);
ZGL_API void WGLMapCharPosToPointLayout(WGLLayout *layout);
ZGL_API void WGLCalcTextLayout(WGLLayout *layout);
ZGL_API void WGLSetTextLayoutText(WGLLayout *layout);
ZGL_API void WGLGetLayoutString(WGLLayout *layout);

// The back end (slots 46, 49-52) and the font metrics population reads.
ZGL_API void wgpRenderLayout(WGLLayout *layout);
ZGL_API int32_t wgpCreateLayout(WGLLayout *layout);
ZGL_API void wgpDestroyLayout(WGLLayout *layout);
ZGL_API void wgpSetLayoutStyle(WGLLayout *layout);
ZGL_API int32_t wgpPopulateLayout(WGLLayout *layout, const char *text, int32_t count, WGLRect *rect, uint16_t flags);
ZGL_API void wgpiGetLayoutMetrics(WGLLayout *layout, const WSMsStyleData *attrs);
// Advances rescaled from one resolution to another by their running sum.
ZGL_API void wgpiScaleLayoutAdvances(const int32_t *in, int32_t count, int32_t from_dpi, int32_t to_dpi, int32_t *out);
ZGL_API void wgpLayoutTextOut(WGLContext *context, const WGLPoint *position, const char *text, const WGLLayoutRun *run,
                              const WGLRect *clip, const WGLRect *frame, uint16_t flags);
