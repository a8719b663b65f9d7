// Series elements (series_elements.h).
#include "chart/draw/series_elements.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "chart/core/resolution.h"
#include "chart/draw/axis_geometry.h"
#include "chart/style/default_styles.h"
#include "chart/style/element_styles.h"
#include "chart/draw/element_walk.h"
#include "chart/draw/frame_objects.h"
#include "chart/style/item_styles.h"
#include "chart/draw/picture_draw.h"
#include "chart/draw/series_points.h"
#include "chart/draw/text_boxes.h"
#include "chart/core/engine.h"
#include "chart/layout/layout_units.h"
#include "chart/layout/series_records.h"
#include "zglo11/zglo11_chart.h"
#include "zglo11/zglo11_elements.h"

namespace {

constexpr double kCos45 = 0.785398163375; // the angle whose cosine turns a box
constexpr double kShiftLimit = 4294967295.0;
constexpr uint8_t kFillHollow = 0;
constexpr uint8_t kFillSolid = 1;
constexpr int32_t kMarkerPoints = 11;

WSMStylePool *Pool() { return chModule().engine.style_pool; }

// A derived style for this drawing only: the series keeps its own.
uint16_t WithElement(uint16_t style, int16_t element, uintptr_t value) {
    if (!style)
        return style;
    WSMSElemSet(Pool(), &style, element, value, 0);
    return style;
}

uintptr_t Element(uint16_t style, int16_t element) {
    uintptr_t v = 0;
    if (style)
        WSMSElemQuery(Pool(), style, element, &v);
    return v;
}

WGLContext *Ctx() { return chDrawState().context; }

bool Empty(const char *line) { return !line[0]; }

int32_t Trunc(double v) { return chShiftToInteger(v); }

void Strokes(const ChtRect32 &r, uint8_t kind, uint16_t edge) {
    const int32_t x0 = r.left, y0 = r.top, x1 = r.right, y1 = r.bottom;
    const int32_t xm = (x0 + x1) / 2, ym = (y0 + y1) / 2;
    const auto vertical = [&] { chDrawLine(xm, y0, xm, y1, edge); };
    const auto horizontal = [&] { chDrawLine(x0, ym, x1, ym, edge); };
    const auto diagonals = [&] {
        chDrawLine(x0, y0, x1, y1, edge);
        chDrawLine(x1 - 1, y0, x0 - 1, y1, edge);
    };
    switch (kind) {
    case 18:
        diagonals();
        break;
    case 19:
        vertical();
        horizontal();
        break;
    case 20:
        vertical();
        horizontal();
        diagonals();
        break;
    case 21:
        chDrawLine(xm, y0, xm, ym, edge);
        chDrawLine(xm, ym, x0 - 1, y1, edge);
        chDrawLine(xm, ym, x1, y1, edge);
        break;
    case 22:
        horizontal();
        break;
    case 23:
        vertical();
        break;
    default:
        break;
    }
}

void Polygon(uint8_t kind, const ChtRect32 &box, uint16_t area, uint16_t edge) {
    ChtPoint pts[kMarkerPoints];
    const int32_t n = chMarkerShape(kind, box, 1, pts);
    ChtPointList *list = chNewPointList(kMarkerPoints, 0);
    chEndCapture();
    if (!list)
        return;
    for (int32_t i = 0; i < n; ++i)
        list->points[i] = pts[i];
    list->count = uint16_t(n);
    chFillPolygon(list, area, edge);
    chFreePointList(list);
}

} // namespace

int32_t chShiftToInteger(double shift) {
    if (std::isnan(shift) || std::fabs(shift) > kShiftLimit)
        return 0;
    const double t = std::trunc(shift);
    return int32_t(std::clamp(t, double(INT32_MIN), double(INT32_MAX)));
}

int32_t chEmitBar(ChtInstance *chart, const ChtRect32 &corners, const ChtSeriesRecord *series, uint16_t area,
                  uint16_t edge, int32_t item, int32_t reference) {
    ChtRect32 r = chNormaliseRect(corners);
    if (chCategoriesAcross(chart)) {
        if (r.right - r.left < 2) {
            r.right = r.left + 2;
            edge = 0;
        }
    } else if (r.bottom - r.top < 2) {
        r.bottom = r.top + 2;
        edge = 0;
    }
    ChtElementSpec spec;
    spec.kind = CHT_KIND_BAR;
    spec.item = int16_t(item);
    spec.index = reference ? reference : series->number;
    spec.bounds = r;
    spec.second = r;
    spec.bounds_test = chStyleHasFill(Pool(), area) ? 1 : 0;
    const bool picture = chBarShowsPicture(chart, series);
    return chWalkElementWith(spec, [&] {
        // The selection drawn again: the bar's corners marked, not the bar.
        if (chart->element_list.redraw_busy) {
            chDrawCornerHandles(CHT_KIND_BAR, r);
            return 0;
        }
        if (!picture) {
            chDrawFrameRect(r, area, edge);
            return 0;
        }
        // The picture in place of the fill, the edge drawn over it.
        const int32_t rc = chDrawSeriesPicture(r, series);
        if (edge)
            chOutlineRect(r, edge);
        return rc;
    });
}

ChtRect32 chSeriesMarkerBox(const ChtInstance *chart, ChtPoint point, const ChtSeriesRecord *series) {
    const int32_t size = int32_t(Element(series->styles.line_edge, CHT_ELEM_EDGE_WIDTH));
    const int32_t resolution = chResolutionOf(chart, 0);
    const int32_t x = std::clamp(point.x, -CHT_MARKER_LIMIT, CHT_MARKER_LIMIT);
    const int32_t y = std::clamp(point.y, -CHT_MARKER_LIMIT, CHT_MARKER_LIMIT);
    const ChtRect32 b = chMarkerBox({x, y}, size, resolution);
    // The point's unit square grown: the far sides one further.
    return {b.left, b.top, b.right + 1, b.bottom + 1};
}

int32_t chEmitMarker(ChtInstance *chart, ChtPoint point, const ChtSeriesRecord *series, int32_t item, uint16_t area,
                     uint16_t edge) {
    const ChtRect32 box = chSeriesMarkerBox(chart, point, series);
    ChtElementSpec spec;
    spec.kind = CHT_KIND_MARKER;
    spec.item = int16_t(item);
    spec.index = series->number;
    spec.bounds = box;
    spec.second = box;
    return chWalkElementWith(spec, [&] {
        chDrawMarker(chart, box, series->styles.marker_symbol, item, series->number, area, edge);
        return 0;
    });
}

int32_t chMarkerShape(uint8_t kind, const ChtRect32 &box, int32_t inset, ChtPoint out[11]) {
    const int32_t l = box.left, t = box.top, r = box.right - inset, b = box.bottom - inset;
    const int32_t xm = (box.left + box.right - inset) / 2, ym = (box.top + box.bottom - inset) / 2;
    const int32_t w = r - l;
    int32_t n = 0;
    const auto put = [&](int32_t x, int32_t y) { out[n++] = {x, y}; };
    switch (kind % 12) {
    case 1: // diamond
        put(xm, t), put(r, ym), put(xm, b), put(l, ym), put(xm, t);
        break;
    case 2: // triangle up
        put(r, b), put(l, b), put(xm, t), put(r, b);
        break;
    case 5: // triangle down
        put(l, t), put(r, t), put(xm, b), put(l, t);
        break;
    case 4: // five-pointed star
        put(xm, t), put(xm + w / 4, t + w / 3), put(r, t + w / 3), put(l + 4 * w / 5, t + 6 * w / 10), put(r, b),
            put(xm, t + 3 * w / 4), put(l, b), put(l + w / 5 + 1, t + 6 * w / 10), put(l, t + w / 3),
            put(xm - w / 4, t + w / 3), put(xm, t);
        break;
    default:
        break;
    }
    return kind <= 17 ? n : 0;
}

void chDrawMarker(ChtInstance *chart, const ChtRect32 &box, uint8_t kind, int32_t point, int32_t series, uint16_t area,
                  uint16_t edge) {
    if (kind > CHT_MARKER_LAST || (kind >= 6 && kind <= 11))
        return;
    uint16_t own = 0;
    uint32_t index = 0;
    if (chart && point >= 0 && chFindItemStyle(uint32_t(point), uint32_t(series), &chart->labels_b, &own, &index))
        area = own;
    area = WithElement(area, CHT_ELEM_FILL_PATTERN, kFillSolid);
    edge = WithElement(edge, CHT_ELEM_EDGE_COLOUR, Element(area, CHT_ELEM_FILL_COLOUR));
    if (kind >= 18) {
        Strokes(box, kind, edge);
        return;
    }
    if (kind >= 12)
        area = WithElement(area, CHT_ELEM_FILL_PATTERN, kFillHollow);
    switch (kind % 12) {
    case 0:
        chDrawFrameRect(box, area, edge);
        break;
    case 3:
        chDrawEllipse(box, area, edge);
        break;
    default:
        Polygon(kind, box, area, edge);
        break;
    }
}

int32_t chEmitSegment(ChtInstance *, const ChtSeriesRecord *series, uint16_t style, ChtPoint from, ChtPoint to,
                      int32_t item) {
    ChtRect32 b = chNormaliseRect({from.x, from.y, to.x, to.y});
    b.right = std::max(b.right, b.left + 1);
    b.bottom = std::max(b.bottom, b.top + 1);
    ChtElementSpec spec;
    spec.kind = CHT_KIND_SEGMENT;
    spec.item = int16_t(item - 1);
    spec.index = series->number;
    spec.bounds = b;
    spec.second = b;
    return chWalkElementWith(spec, [&] {
        chDrawLine(from.x, from.y, to.x, to.y, style);
        return 0;
    });
}

ChtLabelSize chLabelTextSize(const ChtDataLabel &label) {
    ChtLabelSize s = {};
    int32_t tallest = 0;
    for (const char *line : label.lines) {
        if (Empty(line))
            continue;
        ChtTextMeasure m = {};
        chMeasureText(line, label.style, &m);
        s.width = std::max(s.width, m.width);
        tallest = std::max(tallest, m.height);
        ++s.lines;
    }
    s.height = tallest * s.lines;
    return s;
}

ChtPoint chLabelBoxSize(const ChtLabelSize &text, int32_t angle, const ChtRect32 &plot) {
    int32_t w = std::min(text.width, plot.right - plot.left);
    int32_t h = std::min(text.height, plot.bottom - plot.top);
    w = std::max(w, 0);
    h = std::max(h, 0);
    if (angle == 90 || angle == 270)
        std::swap(w, h);
    else if (angle == 45 || angle == 315)
        w = h = Trunc((w + h) * std::cos(kCos45) + 0.5);
    return {w, h};
}

ChtPoint chLabelLineAnchor(const ChtRect32 &box, int32_t angle, int32_t j, int32_t n, int32_t c) {
    if (n <= 0)
        return {box.left, box.top};
    const double k = std::cos(kCos45);
    switch (angle) {
    case 45:
        return {box.left + Trunc(double(j) * k * c / n), box.bottom - Trunc(k * (n - j) * c / n)};
    case 90:
        return {box.left + j * ((box.right - box.left) / n), box.bottom};
    case 270:
        return {box.left + (n - j) * ((box.right - box.left) / n), box.top};
    case 315:
        return {box.left + Trunc(double(n - j) * c * k / n), box.top + Trunc(double(j) * c * k / n)};
    default:
        return {box.left, box.top + (j * c) / n};
    }
}

int32_t chClampSpan(int32_t point, int32_t length, int32_t gap, int32_t frame_start, int32_t frame_end,
                    uint8_t alignment) {
    int32_t start = alignment == 0 ? point - (length + gap) : alignment == 1 ? point - length / 2 : point + gap;
    if (start > frame_end - length)
        start = frame_end - length;
    if (start < frame_start)
        start = frame_start;
    return start;
}

ChtPoint chHalfBarOffset(const ChtInstance *chart, ChtPoint p) {
    const ChtPoint w = chRelToDevice(chart, chart->bar_width);
    const bool columns = chCategoriesAcross(chart);
    int32_t g = columns ? w.x : w.y;
    if (g == 0)
        g = 1;
    const int32_t h = g / 2;
    const bool stacked = chart->style_flags & 0x40;
    const bool reversed = chAxisReversed(chart->axes[0]);
    if (columns)
        p.x += (stacked && !reversed) ? -h : h;
    else if (!chThreeD(chart))
        p.y += (reversed && stacked) ? -h : h;
    return p;
}

ChtRect32 chPlaceDataLabel(const ChtInstance *chart, const ChtSeriesRecord *series, ChtPoint p, bool neg, ChtPoint size,
                           const ChtRect32 &plot) {
    const ChtAxisRecord &value_axis = chart->axes[chSeriesValueAxis(chart, series)];
    const bool vertical = chAxisVertical(value_axis);
    const bool reversed = chAxisReversed(value_axis);
    const uint8_t own = chSeriesPlotKind(chart, series);
    int32_t code = 0;
    const auto pick = [&](int32_t a, int32_t b) { return neg ? b : a; };
    if (own & CHT_PLOT_BAR) {
        p = chHalfBarOffset(chart, p);
        const uint8_t place = series->label_place;
        const bool outside = (chart->style_flags & 0x40) || place == 1 || place == 4;
        if (outside || place == 2 || place == 3) {
            int32_t c = vertical ? pick(1, 2) : pick(4, 3);
            if (!outside)
                c = vertical ? pick(2, 1) : pick(3, 4);
            if (reversed)
                c = c == 1 ? 2 : c == 2 ? 1 : c == 3 ? 4 : 3;
            code = c;
        }
    } else if (chart->kind == CHT_KIND_COMBINATION && series->number >= 2 && series->number <= 4) {
        code = series->number == 2 ? 3 : series->number == 3 ? 4 : 1;
        if (series->number == 4)
            p = chHalfBarOffset(chart, p);
    } else {
        switch (series->label_place) {
        case 1:
            code = pick(4, 3);
            break;
        case 2:
            code = pick(2, 1);
            break;
        case 3:
            code = pick(3, 4);
            break;
        case 4:
            code = pick(1, 2);
            break;
        default:
            break;
        }
    }
    // Screen y grows downward: above moves up.
    switch (code) {
    case 1:
        p.y -= chShiftToInteger(0.6 * size.y);
        break;
    case 2:
        p.y += chShiftToInteger(0.6 * size.y);
        break;
    case 3:
        p.x -= chShiftToInteger(0.6 * size.x);
        break;
    case 4:
        p.x += chShiftToInteger(0.6 * size.x);
        break;
    default:
        break;
    }
    const int32_t left = chClampSpan(p.x, size.x, 0, plot.left, plot.right, 1);
    const int32_t top = chClampSpan(p.y, size.y, 0, plot.top, plot.bottom, 1);
    return {left, top, left + size.x, top + size.y};
}

int32_t chEmitDataLabel(ChtInstance *chart, ChtPoint point, bool neg, const ChtDataLabel &label, const ChtRect32 &plot,
                        const ChtSeriesRecord *series, int32_t item) {
    const ChtLabelSize text = chLabelTextSize(label);
    if (text.lines == 0)
        return 0;
    const ChtPoint size = chLabelBoxSize(text, label.angle, plot);
    const ChtRect32 box = chPlaceDataLabel(chart, series, point, neg, size, plot);
    ChtElementSpec spec;
    spec.kind = CHT_KIND_DATA_LABEL;
    spec.item = int16_t(item);
    spec.index = series->number;
    spec.bounds = box;
    spec.bounds_test = 1;
    return chWalkElementWith(spec, [&] {
        int32_t j = 0;
        for (const char *line : label.lines) {
            if (Empty(line))
                continue;
            const ChtPoint at = chLabelLineAnchor(box, label.angle, j++, text.lines, text.height);
            if (label.angle == 0) {
                chMoveTo(at.x, at.y);
                chTextAt(line, label.style);
            } else {
                WGLSTextRotated(Ctx(), line, at.x, at.y, label.style, int16_t(label.angle * 10));
            }
        }
        return 0;
    });
}
