// ZGLO11 fixed point, trigonometry and rectangles.
//
// Scales, mapping factors and text scales are signed 16.16 fixed-point
// numbers (0x10000 is 1.0). Every function here is pure. Intermediates are
// 64-bit; a result that does not fit 32 bits saturates to the nearest end of
// the range, and a division by zero gives the end of the range on the side of
// the dividend's sign (0 for 0 ÷ 0): nothing here traps. fxp_long_mul alone
// wraps, as a 32-bit product computed unsigned.
#pragma once

#include <cstdint>

#include "platform/base/api.h"

#define ZGL_API KST_API

typedef int32_t FXP; // 16.16
#define FXP_ONE 0x10000

struct WGLPoint {
    int32_t x, y;
};
// May be unnormalised (right < left or bottom < top).
struct WGLRect {
    int32_t left, top, right, bottom;
};
// Origin and size; the "BBox" and the "CSBox" have this one layout.
struct WGLBox {
    int32_t x, y, width, height;
};
// A relative polyline: the start, then count steps; it names count + 1
// points, the start and each running sum of the steps.
struct WGLPolyline {
    int32_t x, y;
    uint16_t count;
    const WGLPoint *steps;
};
// Absolute points.
struct WGLPointList {
    uint16_t count;
    const WGLPoint *points;
};
typedef WGLBox WGLBBox;
typedef WGLBox WGLCSBox;

// (a × b) ÷ 65536, floor.
ZGL_API FXP fxp_mul(FXP a, FXP b);
// (a × 65536) ÷ b, truncating toward zero.
ZGL_API FXP fxp_div(FXP a, FXP b);
ZGL_API FXP fxp_long_scale(int32_t a, int32_t b);
// a × b rounded to the nearest, halves up: (a × b + 32768) ÷ 65536, floor.
ZGL_API int32_t fxp_scale_long(int32_t a, FXP b);
ZGL_API int32_t fxp_scale_int(int32_t a, FXP b);
// (a × b) ÷ c, truncating.
ZGL_API int32_t fxp_scale_frac(int32_t a, int32_t b, int32_t c);
// (a × b + c) ÷ d, truncating; c is an unsigned rounding term.
ZGL_API int32_t fxp_scale_frac_rnd(int32_t a, int32_t b, uint32_t c, int32_t d);
// a × b as a wrapping 32-bit product (a 16.16 value times an integer).
ZGL_API int32_t fxp_long_mul(int32_t a, int32_t b);
// The unsigned 16.16 quotient of two 16-bit integers.
ZGL_API uint32_t fxp_int_scale(uint16_t a, uint16_t b);

// Angles in tenths of a degree. fxp_sin is the negated sine (device y grows
// downwards), fxp_tan therefore the negated tangent.
ZGL_API FXP fxp_cos(int16_t angle);
ZGL_API FXP fxp_sin(int16_t angle);
ZGL_API FXP fxp_tan(int16_t angle);
ZGL_API FXP f_sin(int16_t angle, int32_t cosine);

ZGL_API void WGLRectToCSBox(const WGLRect *rect, WGLCSBox *box);
ZGL_API void WGLRectToBBox(const WGLRect *rect, WGLBBox *box);
ZGL_API void WGLCSBoxToRect(const WGLCSBox *box, WGLRect *rect);
ZGL_API void WGLBBoxToRect(const WGLBBox *box, WGLRect *rect);
// Output first.
ZGL_API void WGLBBoxToCSBox(WGLCSBox *out, const WGLBBox *box);
ZGL_API void WGLCSBoxToBBox(WGLBBox *out, const WGLCSBox *box);
ZGL_API void WGLiRectToPts(const WGLRect *rect, WGLPoint points[2]);
ZGL_API void WGLRectToFourPts(const WGLRect *rect, WGLPoint points[4]);
// 1 only when both extents are zero.
ZGL_API int32_t WGLEmptyRect(const WGLRect *rect);
ZGL_API void WGLNormalizeRect(const WGLRect *rect, WGLRect *out);
// Grows outwards by dx on each side horizontally and dy vertically, whatever
// the orientation.
ZGL_API WGLRect *WGLInflateRect(WGLRect *rect, int32_t dx, int32_t dy);
ZGL_API WGLRect *WGLOffsetRect(WGLRect *rect, int32_t dx, int32_t dy);
ZGL_API WGLRect *WGLSetRect(WGLRect *rect, int32_t left, int32_t top, int32_t right, int32_t bottom);
ZGL_API void WGLUnionRect(const WGLRect *a, const WGLRect *b, WGLRect *out);
// 1 and the common part, or 0 and (0, 0, 0, 0); touching is not intersecting.
ZGL_API int32_t WGLIntersectRect(const WGLRect *a, const WGLRect *b, WGLRect *out);
// 1 when left <= x < right and top <= y < bottom of the normalised rectangle.
ZGL_API int32_t WGLPtInRect(const WGLPoint *point, const WGLRect *rect);
