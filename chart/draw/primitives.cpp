// Drawing primitives (primitives.h).
#include "chart/draw/primitives.h"

#include <algorithm>

#include "chart/style/element_styles.h"
#include "chart/core/engine.h"
#include "zglo11/zglo11_chart.h"

namespace {

constexpr uint16_t kFillEdgeApplied = 0x0B;
constexpr uint16_t kFillApplied = 0x0A;
constexpr uint16_t kFrameSecond = 0x40B;

WGLContext *Ctx() { return chDrawState().context; }

WGLRect Rect(const ChtRect32 &r) { return {r.left, r.top, r.right, r.bottom}; }

void ApplyBoth(uint16_t style, uint16_t second) {
    WGLSSetStyle(Ctx(), style);
    WGLSSetStyle(Ctx(), second);
}

WGLSPointList View(const ChtPointList *list) {
    return {list ? list->count : uint16_t(0), list ? reinterpret_cast<const WGLPoint *>(list->points) : nullptr};
}

} // namespace

int32_t chBindDrawingContext(WGLContext *context) {
    ChtDrawState &d = chDrawState();
    d.context = context;
    d.pen = {0, 0};
    d.capture = nullptr;
    return 0;
}

uint16_t chPaintedFill(uint16_t style) {
    if (!chDrawState().painting)
        chFlattenGradientFill(chModule().engine.style_pool, &style);
    return style;
}

void chDrawEllipse(const ChtRect32 &box, uint16_t style, uint16_t second) {
    const WGLRect r = Rect(box);
    if (!second) {
        WGLSEllipse(Ctx(), &r, CHT_DRAW_FILL, style);
        return;
    }
    ApplyBoth(style, second);
    WGLSEllipse(Ctx(), &r, kFillEdgeApplied, CHT_STYLE_APPLIED);
}

void chFillEllipse(const ChtRect32 &box) {
    const WGLRect r = Rect(box);
    WGLSEllipse(Ctx(), &r, kFillApplied, CHT_STYLE_APPLIED);
}

void chDrawFrameRect(const ChtRect32 &box, uint16_t style, uint16_t second) {
    const WGLRect r = Rect(box);
    style = chPaintedFill(style);
    if (!second) {
        WGLSRectangle(Ctx(), &r, CHT_DRAW_FRAME | CHT_DRAW_FILL, style);
        return;
    }
    ApplyBoth(style, second);
    WGLSRectangle(Ctx(), &r, kFrameSecond, CHT_STYLE_APPLIED);
}

void chOutlineRect(const ChtRect32 &box, uint16_t style) {
    const WGLRect r = Rect(box);
    WGLSRectangle(Ctx(), &r, CHT_DRAW_EDGE, style);
}

void chFilledRect(const ChtRect32 &box, uint16_t style) {
    const WGLRect r = Rect(box);
    WGLSRectangle(Ctx(), &r, CHT_DRAW_EDGE | CHT_DRAW_FILL, style);
}

void chFillRect(const ChtRect32 &box, uint16_t style) {
    const WGLRect r = Rect(box);
    WGLSRectangle(Ctx(), &r, CHT_DRAW_FILL, style);
}

void chDrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t style) {
    WGLSLine(Ctx(), x1, y1, x2, y2, 0, style);
}

void chDrawSlice(const ChtRect32 &box, int16_t start, int16_t sweep, uint16_t style) {
    const WGLRect r = Rect(box);
    WGLSSlice(Ctx(), &r, start, sweep, CHT_DRAW_FILL, style);
}

void chDrawArc(const ChtRect32 &box, int16_t start, int16_t sweep, uint16_t style) {
    const WGLRect r = Rect(box);
    WGLSArc(Ctx(), &r, start, sweep, CHT_DRAW_EDGE, style);
}

void chDrawPolyline(const ChtPointList *list, uint16_t style) {
    const WGLSPointList v = View(list);
    WGLSPolyline(Ctx(), &v, CHT_DRAW_EDGE, style);
}

void chDrawPolygon(const ChtPointList *list, uint16_t style) {
    const WGLSPointList v = View(list);
    WGLSPolygon(Ctx(), &v, CHT_DRAW_EDGE, style);
}

void chOutlinePolygon(const ChtPointList *list) { chDrawPolygon(list, CHT_STYLE_APPLIED); }

void chFillPolygon(const ChtPointList *list, uint16_t style, uint16_t second) {
    const WGLSPointList v = View(list);
    style = chPaintedFill(style);
    if (!second) {
        WGLSPolygon(Ctx(), &v, CHT_DRAW_FILL, style);
        return;
    }
    ApplyBoth(style, second);
    WGLSPolygon(Ctx(), &v, kFillEdgeApplied, CHT_STYLE_APPLIED);
}

void chDrawPointRange(const ChtPointList *list, int32_t first, int32_t last, uint16_t style) {
    if (!list || first < 0 || first >= list->count)
        return;
    last = std::min<int32_t>(last, list->count - 1);
    WGLSSetStyle(Ctx(), style);
    WGLSMoveTo(Ctx(), list->points[first].x, list->points[first].y);
    for (int32_t i = first + 1; i <= last; ++i)
        WGLSLineTo(Ctx(), list->points[i].x, list->points[i].y, 0, CHT_STYLE_APPLIED);
}

void chMoveTo(int32_t x, int32_t y) {
    ChtDrawState &d = chDrawState();
    if (d.capture)
        chCapturePoint(x, y);
    else
        WGLSMoveTo(Ctx(), x, y);
    d.pen = {x, y};
}

void chLineTo(int32_t x, int32_t y) {
    ChtDrawState &d = chDrawState();
    if (d.capture)
        chCapturePoint(x, y);
    else
        WGLSLineTo(Ctx(), x, y, CHT_DRAW_APPLIED, CHT_STYLE_APPLIED);
    d.pen = {x, y};
}

void chStartCapture(ChtPointList *list, uint16_t capacity) {
    if (!list)
        return;
    list->count = 0;
    list->capacity = std::min(list->capacity, capacity);
    chDrawState().capture = list;
}

int32_t chCapturePoint(int32_t x, int32_t y) {
    ChtPointList *list = chDrawState().capture;
    if (!list)
        return 0;
    if (list->count < list->capacity)
        list->points[list->count++] = {x, y};
    return list->count;
}

ChtPointList *chEndCapture() {
    ChtDrawState &d = chDrawState();
    ChtPointList *list = d.capture;
    d.capture = nullptr;
    if (list)
        chSetPointListBounds(list);
    return list;
}

bool chSetPointListBounds(ChtPointList *list) {
    if (!list->count)
        return false;
    list->bounds = chPointsBounds(list->points, list->count);
    return true;
}

void chOffsetPointList(ChtPointList *list, int32_t dx, int32_t dy) {
    if (!list)
        return;
    for (uint16_t i = 0; i < list->count; ++i) {
        list->points[i].x += dx;
        list->points[i].y += dy;
    }
    if (list != chDrawState().capture)
        chSetPointListBounds(list);
}

ChtPointList *chNewPointList(uint16_t capacity, uint16_t fallback) {
    if (capacity == 0)
        capacity = fallback ? fallback : CHT_POINTS_DEFAULT;
    const uint32_t bytes = uint32_t(sizeof(ChtPointList) + sizeof(ChtPoint) * (capacity - 1u));
    auto *list = static_cast<ChtPointList *>(chMEM_ALLOC(bytes));
    if (!list) {
        chModule().engine.last_alloc_error = CHT_ERR_NO_MEMORY;
        return nullptr;
    }
    list->capacity = capacity;
    chStartCapture(list, capacity);
    return list;
}

void chFreePointList(ChtPointList *list) {
    if (!list)
        return;
    if (chDrawState().capture == list)
        chDrawState().capture = nullptr;
    chMEM_FREE(list);
}
