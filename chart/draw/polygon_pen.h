// The pen the 3D pieces build their faces with: a position in the drawing
// state that polygon builders work from (each point a step from the pen),
// lines drawn from the pen, and a small buffer of points drawn as one
// face. A face's corners are steps along the piece's run, depth and height
// from one corner, so the builders take the steps rather than the points.
#pragma once

#include <cstdint>

#include "chart/core/drawing_state.h"

constexpr int32_t CHT_POLY_POINTS = 6;

// Up to six device points of one face.
struct ChtPolyBuffer {
    int16_t count;
    ChtPoint points[CHT_POLY_POINTS];
};

// The pen: read, moved by a step, set; a line drawn from it by a step
// (the styles applied) and the pen moved to the line's end.
void chPenGet(ChtPoint *out);
void chPenMove(int32_t dx, int32_t dy);
void chPenSet(int32_t x, int32_t y);
void chPenLine(int32_t dx, int32_t dy);

// Faces from the pen. Four points along a path of three steps: pen,
// pen + (a, b), pen + (a + c, b + d), pen + (a + c + e, b + d + f).
void chPolyPen4(ChtPolyBuffer *buf, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f);
// Three points: pen, pen + (a, b), pen + (a + c, b + d).
void chPolyPen3(ChtPolyBuffer *buf, int32_t a, int32_t b, int32_t c, int32_t d);
// The parallelogram on the sides (a, b) and (c, d): pen, pen + (a, b),
// pen + (a + c, b + d), pen + (c, d).
void chPolyPenParallelogram(ChtPolyBuffer *buf, int32_t a, int32_t b, int32_t c, int32_t d);
// A face whose far side is held level with its near one: pen, pen + (a, b),
// pen + (a + c, b), pen + (c, min(d, b)).
void chPolyPenClamped(ChtPolyBuffer *buf, int32_t a, int32_t b, int32_t c, int32_t d);

// Draws the buffer with the styles applied: each point equal to the one
// before it dropped; three or more points left a polygon (flags, the
// applied bit added); exactly two a line when the flags ask for the edge
// (bit 0); else nothing. The points drawn.
int32_t chDrawPolygonBuffer(const ChtPolyBuffer &buf, uint16_t flags);
