// ZGLO11 device-independent pattern fills: on devices of 240 or more pixels
// per inch, fill patterns 3-65 tile the background library's bitmap drawn
// for the device's resolution class instead of the 8x8 screen brush.
#pragma once

#include <cstdint>

#include "zglo11/zglo11_context.h"

#define WGP_WYSIWYG_MIN_PPI 240

// Shapes: points are device units; extra values by kind.
#define WGP_FILL_RECT 0         // points[0], points[1]: corners
#define WGP_FILL_ELLIPSE 1      // the bounding rectangle
#define WGP_FILL_POLYGON 2      // count points
#define WGP_FILL_POLY_POLYGON 3 // extra: the counts of count figures
#define WGP_FILL_ROUND_RECT 4   // extra: corner width and height
#define WGP_FILL_PIE 5          // extra: start x, y and end x, y
#define WGP_FILL_RECT_ONLY 6    // the rectangle, no outline

// Whether a fill with these flags goes through the tiled bitmap on the current device.
ZGL_API int32_t wgpiWysiwygWanted(WGLContext *context, uint16_t flags);
// The fill followed by the shape's outline with a hollow brush.
ZGL_API void wgpW_FillBackGround(WGLContext *context, int32_t kind, const WGLPoint *points, const int32_t *extra,
                                 int32_t count, uint32_t rop, uint16_t flags);
ZGL_API void wgpWysiwyg_Fill(WGLContext *context, int32_t kind, const WGLPoint *points, const int32_t *extra,
                             int32_t count, uint32_t rop, uint32_t pattern);
// The resource number of a pattern's bitmap for a device; *turned when it is drawn turned.
ZGL_API int32_t wgpiWysiwygResource(int32_t pattern, int32_t ppi, int32_t *turned);
// The pattern's monochrome bitmap for a device (turned when it must be), or null.
ZGL_API HBITMAP MyLoadBitmap(int32_t pattern, int32_t ppi);
// Turns or mirrors a monochrome image (rows padded to 16 bits) into a
// zero-filled destination; codes 900, 2700, 4500, 6300, 1800, 3600, 5400.
// 0 for another code or more than 65,535 bits.
ZGL_API int32_t BmRotate(const uint8_t *src, uint8_t *dst, int32_t w, int32_t h, int32_t code);
// The polygon that cuts a pie out of its ellipse: centre, start, corners, end, centre.
ZGL_API int32_t MakePolygonPara(WGLPoint *out, const WGLRect *rect, const WGLPoint *start, const WGLPoint *end);
