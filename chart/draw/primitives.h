// The drawing primitives every element drawer goes through: shapes on the
// module's drawing context with their draw flags, the pen and the capture
// of points into point lists, and rectangle and point arithmetic.
#pragma once

#include <algorithm>

#include <cstdint>

#include "chart/core/drawing_state.h"
#include "zvcher22/chart_component.h"

struct WGLContext;

// Draw flags handed to the graphics library.
constexpr uint16_t CHT_DRAW_EDGE = 0x01;
constexpr uint16_t CHT_DRAW_FILL = 0x02;
constexpr uint16_t CHT_DRAW_APPLIED = 0x08;
constexpr uint16_t CHT_DRAW_FRAME = 0x400;
constexpr uint16_t CHT_STYLE_APPLIED = 0xFFFB;
constexpr uint16_t CHT_NO_STYLE = 0;
constexpr uint16_t CHT_POINTS_DEFAULT = 500;
constexpr uint16_t CHT_POINTS_SMALL = 20;

int32_t chBindDrawingContext(WGLContext *context);

// Shapes (a second style of 0: none).
void chDrawEllipse(const ChtRect32 &box, uint16_t style, uint16_t second);
void chFillEllipse(const ChtRect32 &box);
void chDrawFrameRect(const ChtRect32 &box, uint16_t style, uint16_t second);
void chOutlineRect(const ChtRect32 &box, uint16_t style);
void chFilledRect(const ChtRect32 &box, uint16_t style);
// The box filled with a fill style, no edge drawn.
void chFillRect(const ChtRect32 &box, uint16_t style);
void chDrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t style);
void chDrawSlice(const ChtRect32 &box, int16_t start, int16_t sweep, uint16_t style);
void chDrawArc(const ChtRect32 &box, int16_t start, int16_t sweep, uint16_t style);
void chDrawPolyline(const ChtPointList *list, uint16_t style);
void chDrawPolygon(const ChtPointList *list, uint16_t style);
void chOutlinePolygon(const ChtPointList *list);
void chFillPolygon(const ChtPointList *list, uint16_t style, uint16_t second);
void chDrawPointRange(const ChtPointList *list, int32_t first, int32_t last, uint16_t style);
// The style a fill is drawn with: outside painting a gradient is flattened.
uint16_t chPaintedFill(uint16_t style);

// Pen and capture.
void chMoveTo(int32_t x, int32_t y);
void chLineTo(int32_t x, int32_t y);
void chStartCapture(ChtPointList *list, uint16_t capacity);
// Appends a point while the list has room; the count.
int32_t chCapturePoint(int32_t x, int32_t y);
// Ends the capture with the list's bounds computed; the list.
ChtPointList *chEndCapture();
void chOffsetPointList(ChtPointList *list, int32_t dx, int32_t dy);
// The smallest rectangle holding the n points (n at least 1); any point
// type with 32-bit x and y.
template <typename Point> ChtRect32 chPointsBounds(const Point *points, int32_t n) {
    ChtRect32 b = {points[0].x, points[0].y, points[0].x, points[0].y};
    for (int32_t i = 1; i < n; ++i) {
        b.left = std::min(b.left, points[i].x);
        b.top = std::min(b.top, points[i].y);
        b.right = std::max(b.right, points[i].x);
        b.bottom = std::max(b.bottom, points[i].y);
    }
    return b;
}
// Sets the list's bounds to the smallest rectangle holding its points;
// false, the bounds left as they are, when it has none.
bool chSetPointListBounds(ChtPointList *list);
// A list of `capacity` points (0: the default), capturing; none and the
// module error 333 when the heap has no room.
ChtPointList *chNewPointList(uint16_t capacity, uint16_t fallback);
void chFreePointList(ChtPointList *list);
