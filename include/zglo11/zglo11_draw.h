// ZGLO11 drawing primitives and gradient fills.
//
// The front end (WGL*) takes logical coordinates, a draw-flags word and a
// style ID: it applies the style to the context's render data and calls the
// back end's slot (wgp*), which maps to device units, selects the pen and
// brush and draws natively. Edge types the platform's pens cannot draw go
// through the library's own dash renderer, pixel step by pixel step.
#pragma once

#include <cstdint>

#include "zglo11/zglo11_context.h"

// Draw flags.
#define WGL_DRAW_EDGE 0x0001
#define WGL_DRAW_FILL 0x0002
#define WGL_DRAW_XOR 0x0004
#define WGL_DRAW_KEEP_STYLE 0x0008
#define WGL_DRAW_LIGHTER 0x0020
#define WGL_DRAW_OUTLINE_AFTER 0x0040 // set by the back end only
#define WGL_DRAW_DARKER 0x0080
#define WGL_DRAW_DEV_TOP 0x0100
#define WGL_DRAW_DEV_LEFT 0x0200
#define WGL_DRAW_LOG_BOTTOM 0x0400
#define WGL_DRAW_LOG_RIGHT 0x0800
#define WGL_DRAW_GHOST 0x1000
#define WGL_DRAW_SPECIAL 0xF004 // the bits that change the draw mode
#define WGL_DRAW_INVERT 0x5000  // of those, the ones that draw R2_NOT
#define WGL_DRAW_SHADE 0x00A2   // fill and colour shifts, as the brush selection takes them

// Fill patterns.
#define WGL_FILL_HOLLOW 0
#define WGL_FILL_FIRST_PATTERN 3
#define WGL_FILL_LAST_PATTERN 65
#define WGL_FILL_FIRST_GRADIENT 64
#define WGL_FILL_LAST_GRADIENT 71

// Dash-renderer edge types that no platform pen draws.
#define WGL_EDGE_DOTS 5
#define WGL_EDGE_SPARSE_DOTS 18
#define WGL_EDGE_LONG_DOTS 20
#define WGL_EDGE_INVISIBLE 25

// ---- Front end -----------------------------------------------------------------

// The relative polyline and the rectangle are drawn by WGLDrawPolyline and
// WGLDrawRect: their plain names belong to the types.

// Sets the draw mode from the flags, records the special bits, applies the
// ghost attributes and the style; returns the flags the back end receives.
ZGL_API uint16_t WGLiApply(WGLContext *context, uint16_t flags, uint16_t style);
ZGL_API void wgpApplySpecial(WGLContext *context, uint16_t flags);

ZGL_API void WGLMoveTo(WGLContext *context, const WGLPoint *point);
ZGL_API void WGLLineTo(WGLContext *context, const WGLPoint *point, uint16_t flags, uint16_t style);
ZGL_API void WGLLine(WGLContext *context, const WGLPoint *p1, const WGLPoint *p2, uint16_t flags, uint16_t style);
ZGL_API void WGLLineAbs(WGLContext *context, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t flags,
                        uint16_t style);
ZGL_API void WGLLineRel(WGLContext *context, int32_t x, int32_t y, int32_t dx, int32_t dy, uint16_t flags,
                        uint16_t style);
ZGL_API void WGLDrawPolyline(WGLContext *context, const WGLPolyline *line, uint16_t flags, uint16_t style);
ZGL_API void WGLFastPolyline(WGLContext *context, const WGLPointList *list, uint16_t flags, uint16_t style);
ZGL_API void WGLPolygon(WGLContext *context, const WGLPolyline *line, uint16_t flags, uint16_t style);
ZGL_API void WGLFastPolygon(WGLContext *context, const WGLPointList *list, uint16_t flags, uint16_t style);
ZGL_API void WGLPolyPolyline(WGLContext *context, const WGLPoint *points, const int32_t *counts, int32_t figures,
                             uint16_t flags, uint16_t style);
ZGL_API void WGLPolyPolygon(WGLContext *context, const WGLPoint *points, const int32_t *counts, int32_t figures,
                            uint16_t flags, uint16_t style);
ZGL_API void WGLDrawRect(WGLContext *context, const WGLRect *rect, uint16_t flags, uint16_t style);
ZGL_API void WGLRoundRect(WGLContext *context, const WGLRect *rect, int32_t corner_w, int32_t corner_h, uint16_t flags,
                          uint16_t style);
ZGL_API void WGLEllipse(WGLContext *context, const WGLRect *rect, uint16_t flags, uint16_t style);
ZGL_API void WGLArc(WGLContext *context, const WGLRect *rect, int16_t start, int16_t sweep, uint16_t flags,
                    uint16_t style);
ZGL_API void WGLSlice(WGLContext *context, const WGLRect *rect, int16_t start, int16_t sweep, uint16_t flags,
                      uint16_t style);
// A style ID of WGL_CHISEL_SKIP leaves that pair of lines out.
#define WGL_CHISEL_SKIP 0xFFFCu
ZGL_API void WGLChiselRect(WGLContext *context, const WGLRect *rect, uint16_t flags, uint16_t outer_tl,
                           uint16_t inner_tl, uint16_t inner_br, uint16_t outer_br);
ZGL_API void WGLBorderLine(WGLContext *context, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t flags,
                           uint16_t style, uint16_t border);
ZGL_API void WGLGridLines(WGLContext *context, const WGLRect *rect, const int32_t *rows, int32_t row_count,
                          const int32_t *columns, int32_t column_count);
ZGL_API void WGLGridLinesX(WGLContext *context, const WGLRect *rect, const int32_t *rows, int32_t row_count,
                           const int32_t *columns, int32_t column_count, int32_t offset);
ZGL_API void WGLSetBrushOrigin(WGLContext *context, const WGLPoint *point);

// ---- Back end ------------------------------------------------------------------

ZGL_API void wgpMoveTo(WGLContext *context, const WGLPoint *point);
ZGL_API void wgpLineTo(WGLContext *context, const WGLPoint *point, uint16_t flags);
// mode 1: the points are device points.
ZGL_API void wgpLine(WGLContext *context, const WGLPoint *p1, const WGLPoint *p2, uint16_t flags, int32_t mode);
ZGL_API void wgpLineAbsExt(WGLContext *context, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t flags,
                           uint16_t style, int32_t mode);
ZGL_API void wgpPolyline(WGLContext *context, const WGLPolyline *line, uint16_t flags);
ZGL_API void wgpFastPolyline(WGLContext *context, const WGLPointList *list, uint16_t flags);
ZGL_API void wgpPolygon(WGLContext *context, const WGLPolyline *line, uint16_t flags);
ZGL_API void wgpFastPolygon(WGLContext *context, const WGLPointList *list, uint16_t flags);
ZGL_API void wgpPolyPolyline(WGLContext *context, const WGLPoint *points, const int32_t *counts, int32_t figures,
                             uint16_t flags);
ZGL_API void wgpPolyPolygon(WGLContext *context, const WGLPoint *points, const int32_t *counts, int32_t figures,
                            uint16_t flags);
ZGL_API void wgpRenderPolygon(WGLContext *context, int32_t count, const WGLPoint *device_points, uint16_t flags);
ZGL_API int32_t wgpPolygonIsLine(const WGLPoint *points, int32_t count);
ZGL_API void wgpRect(WGLContext *context, const WGLRect *rect, uint16_t flags);
ZGL_API void wgpRoundRect(WGLContext *context, const WGLRect *rect, const WGLPoint *corner, uint16_t flags);
ZGL_API void wgpEllipse(WGLContext *context, const WGLRect *rect, uint16_t flags);
ZGL_API void wgpArc(WGLContext *context, const WGLRect *rect, int16_t start, int16_t sweep, int32_t adjust);
ZGL_API void wgpSlice(WGLContext *context, const WGLRect *rect, int16_t start, int16_t sweep, uint16_t flags,
                      int32_t adjust);
ZGL_API void wgpBorderLine(WGLContext *context, const WGLPoint *start, const WGLPoint *end, uint16_t flags,
                           uint16_t style, uint16_t border);
ZGL_API void wgpGridLines(WGLContext *context, const WGLRect *rect, const int32_t *rows, int32_t row_count,
                          const int32_t *columns, int32_t column_count, int32_t offset);
ZGL_API void wgpSetBrushOrigin(WGLContext *context, const WGLPoint *point);
// The pattern-blit raster operation with the effect of a draw mode; 0 for 0.
ZGL_API uint32_t wgpTransROP(uint32_t mode);

// ---- Dash renderer ---------------------------------------------------------------

// Draws device points with the render data's edge in the library's own
// dash patterns; nothing for an edge type without one.
ZGL_API void wgpRenderFastDashPolyline(WGLContext *context, const WGLPointList *device_points, uint16_t flags);
// The same over logical points, mapped first.
ZGL_API void wgpFastDashPolyline(WGLContext *context, const WGLPointList *list, uint16_t flags);

// ---- Gradient division -------------------------------------------------------

struct WGLGradDivision {
    WGLPoint quad[4]; // bands start at the edge 0-1 and advance towards 3-2
    int32_t unrotated;
    int32_t reverse;
    int16_t band_count;
    int16_t band_size;
    uint16_t technology;
    int32_t y_flipped;
    int32_t monochrome;
    int32_t win_ext_x, win_ext_y, view_ext_x, view_ext_y;
};

ZGL_API int16_t wgpInitGradFillDivision(WGLContext *context, WGLRect *bounds, int16_t angle, int32_t code,
                                        WGLGradDivision *division, int32_t count, const WGLPoint *points);
// Band count in the low 16 bits, band size in the high 16 bits.
ZGL_API uint32_t GetFillBandCount(WGLContext *context, const WGLGradDivision *division, int32_t horizontal,
                                  int32_t extent);
ZGL_API void GetRotatedCircumscribedRect(int32_t y_flipped, int16_t angle, WGLPoint quad[4]);
ZGL_API int32_t wgpGetPolyBoundRect(int32_t y_flipped, int32_t count, const WGLPoint *points, WGLRect *rect);
ZGL_API void WGLUnNormalizeRect(WGLContext *context, WGLRect *rect);
// 1, or 0 when a band's brush could not be made.
ZGL_API int32_t wgpPaintGradFillDivision(WGLContext *context, HRGN clip, const WGLGradDivision *division,
                                         uint16_t shift);
// Paints the gradient of one polygon (device points) or of several figures.
ZGL_API void doGradFillPoly(WGLContext *context, int32_t count, const WGLPoint *points, WGLRect *bounds,
                            uint16_t flags);
ZGL_API void wgpiGradFillPolyPoly(WGLContext *context, const WGLPoint *points, const int32_t *counts, int32_t figures,
                                  int32_t total, uint16_t flags);
