// ZGLO11 regions and clipping. Front-end calls take logical coordinates and
// map them through the context; the Raw variants take device coordinates.
// The clip region of a context lives in its current device data.
#pragma once

#include <cstdint>

#include "zglo11/zglo11_context.h"

// Combine modes (the platform's values).
#define WGL_RGN_AND 1
#define WGL_RGN_OR 2
#define WGL_RGN_XOR 3
#define WGL_RGN_DIFF 4
#define WGL_RGN_COPY 5

// Edge flags of WGLResetRgn: one device unit more on that side.
#define WGL_EDGE_TOP 0x100
#define WGL_EDGE_LEFT 0x200
#define WGL_EDGE_BOTTOM 0x400
#define WGL_EDGE_RIGHT 0x800

// Results of WGLRectInRgn.
#define WGL_RECT_OUTSIDE 0
#define WGL_RECT_INSIDE 1
#define WGL_RECT_PARTLY 2

// Fill mode of polygon regions (alternate).
#define WGL_POLY_ALTERNATE 1

// Creation: temporary 1 ends the region with the shared services' innermost
// frame; 0 keeps it until WGLDestroyRgn (or until that frame fails).
ZGL_API HRGN WGLCreateRgn(WGLContext *context, const WGLRect *rect, int32_t temporary);
ZGL_API HRGN WGLCreateRgnRaw(WGLContext *context, const WGLRect *rect, int32_t temporary);
// Polygon regions from logical points; a null list gives an empty region.
ZGL_API HRGN WGLCreatePolyRgn(WGLContext *context, const WGLPolyline *line, int32_t temporary);
ZGL_API HRGN WGLCreateFastPolyRgn(WGLContext *context, const WGLPointList *list, int32_t temporary);
ZGL_API void WGLDestroyRgn(WGLContext *ignored, HRGN region);
ZGL_API void wgpiDestroyRgn(HRGN region);

ZGL_API void WGLResetRgn(WGLContext *context, HRGN region, const WGLRect *rect, uint32_t edges);
ZGL_API void WGLResetRgnRaw(WGLContext *context, HRGN region, const WGLRect *rect);
ZGL_API int32_t WGLCombineRgn(WGLContext *context, HRGN a, HRGN b, int16_t mode, HRGN dst);
ZGL_API int32_t WGLEqualRgn(WGLContext *context, HRGN a, HRGN b);
ZGL_API int32_t WGLEmptyRgn(WGLContext *context, HRGN region);
ZGL_API void WGLOffsetRgn(WGLContext *context, HRGN region, int32_t dx, int32_t dy);
ZGL_API void WGLOffsetRgnRaw(WGLContext *context, HRGN region, int32_t dx, int32_t dy);
ZGL_API void WGLGetRgnBounds(WGLContext *context, HRGN region, WGLRect *rect);
ZGL_API void WGLGetRgnBoundsRaw(WGLContext *context, HRGN region, WGLRect *rect);
ZGL_API int32_t WGLPtInRgn(WGLContext *context, HRGN region, const WGLPoint *point);
ZGL_API int32_t WGLPtInRgnRaw(WGLContext *context, HRGN region, const WGLPoint *point);
ZGL_API int32_t WGLRectInRgn(WGLContext *context, HRGN region, const WGLRect *rect);
ZGL_API int32_t WGLRectInRgnRaw(WGLContext *context, HRGN region, const WGLRect *rect);

// Clipping.
ZGL_API void WGLSetClipRect(WGLContext *context, const WGLRect *rect);
ZGL_API void WGLSetClipRgn(WGLContext *context, HRGN region);
ZGL_API HRGN WGLGetClipRgn(WGLContext *context, int32_t temporary);
ZGL_API void WGLGetClipRect(WGLContext *context, WGLRect *rect);
// Moves the clip region (the bounds when there is none) and selects it again.
ZGL_API void WGLOffsetClipRgn(WGLContext *context, int32_t dx, int32_t dy);
ZGL_API void WGLOffsetClipRgnRaw(WGLContext *context, int32_t dx, int32_t dy);
// As slot 2, but never intersected with the bounds.
ZGL_API void wgpSetClipRgnRaw(WGLContext *context, HRGN region);

// The back end's region slots.
ZGL_API int32_t wgpSetClipRgn(WGLContext *context, HRGN region);
ZGL_API HRGN wgpCreateRgn(WGLContext *context, const WGLRect *rect);
ZGL_API void wgpResetRgn(WGLContext *context, HRGN region, const WGLRect *rect);
ZGL_API int32_t wgpCombineRgn(WGLContext *context, HRGN a, HRGN b, int16_t mode, HRGN dst);
ZGL_API void wgpOffsetRgn(WGLContext *context, HRGN region, int32_t dx, int32_t dy);
ZGL_API void wgpGetRgnBounds(WGLContext *context, HRGN region, WGLRect *rect);
ZGL_API int32_t wgpEqualRgn(WGLContext *context, HRGN a, HRGN b);
ZGL_API int32_t wgpEmptyRgn(WGLContext *context, HRGN region);
ZGL_API int32_t wgpPtInRgn(WGLContext *context, HRGN region, const WGLPoint *point);
ZGL_API HRGN wgpCreatePolyRgn(WGLContext *context, const WGLPolyline *line);
ZGL_API HRGN wgpCreateFastPolyRgn(WGLContext *context, const WGLPointList *list);
