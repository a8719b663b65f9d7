// The 3D pieces' pen and face buffer (polygon_pen.h).
#include "chart/draw/polygon_pen.h"

#include <algorithm>
#include <initializer_list>

#include "chart/draw/primitives.h"
#include "zglo11/zglo11_chart.h"

namespace {

WGLContext *PenContext() { return chDrawState().context; }

void Put(ChtPolyBuffer *buf, std::initializer_list<ChtPoint> steps) {
    const ChtPoint pen = chDrawState().pen;
    buf->count = 0;
    for (const ChtPoint &s : steps)
        buf->points[buf->count++] = {pen.x + s.x, pen.y + s.y};
}

} // namespace

void chPenGet(ChtPoint *out) { *out = chDrawState().pen; }

void chPenMove(int32_t dx, int32_t dy) {
    ChtPoint &pen = chDrawState().pen;
    pen = {pen.x + dx, pen.y + dy};
}

void chPenSet(int32_t x, int32_t y) { chDrawState().pen = {x, y}; }

void chPenLine(int32_t dx, int32_t dy) {
    ChtPoint &pen = chDrawState().pen;
    const ChtPoint to = {pen.x + dx, pen.y + dy};
    WGLSLine(PenContext(), pen.x, pen.y, to.x, to.y, CHT_DRAW_APPLIED, CHT_STYLE_APPLIED);
    pen = to;
}

void chPolyPen4(ChtPolyBuffer *buf, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f) {
    Put(buf, {{0, 0}, {a, b}, {a + c, b + d}, {a + c + e, b + d + f}});
}

void chPolyPen3(ChtPolyBuffer *buf, int32_t a, int32_t b, int32_t c, int32_t d) {
    Put(buf, {{0, 0}, {a, b}, {a + c, b + d}});
}

void chPolyPenParallelogram(ChtPolyBuffer *buf, int32_t a, int32_t b, int32_t c, int32_t d) {
    Put(buf, {{0, 0}, {a, b}, {a + c, b + d}, {c, d}});
}

void chPolyPenClamped(ChtPolyBuffer *buf, int32_t a, int32_t b, int32_t c, int32_t d) {
    Put(buf, {{0, 0}, {a, b}, {a + c, b}, {c, std::min(d, b)}});
}

int32_t chDrawPolygonBuffer(const ChtPolyBuffer &buf, uint16_t flags) {
    WGLPoint kept[CHT_POLY_POINTS];
    int32_t n = 0;
    const int32_t count = std::clamp<int32_t>(buf.count, 0, CHT_POLY_POINTS);
    for (int32_t i = 0; i < count; ++i)
        if (n == 0 || buf.points[i].x != kept[n - 1].x || buf.points[i].y != kept[n - 1].y)
            kept[n++] = {buf.points[i].x, buf.points[i].y};
    if (n >= 3) {
        const WGLSPointList list = {uint16_t(n), kept};
        WGLSPolygon(PenContext(), &list, uint16_t(flags | CHT_DRAW_APPLIED), CHT_STYLE_APPLIED);
        return n;
    }
    if (n == 2 && (flags & CHT_DRAW_EDGE)) {
        WGLSLine(PenContext(), kept[0].x, kept[0].y, kept[1].x, kept[1].y, CHT_DRAW_APPLIED, CHT_STYLE_APPLIED);
        return n;
    }
    return 0;
}
