// Stack total labels (stack_totals.h).
#include "chart/draw/stack_totals.h"

#include <algorithm>
#include <cmath>

#include "chart/draw/axis_geometry.h"
#include "chart/style/default_styles.h"
#include "chart/draw/element_walk.h"
#include "chart/draw/series_elements.h"
#include "chart/draw/series_points.h"
#include "chart/draw/text_boxes.h"
#include "chart/core/engine.h"
#include "chart/store/number_format.h"
#include "platform/base/check.h"
#include "zglo11/zglo11_chart.h"

namespace {

constexpr double kPi = 3.1415926535;
constexpr double kHalfRoot = 0.707;
constexpr int32_t kBarSlot = 1;

int32_t T(double v) { return chShiftToInteger(v); }

bool Missing(double v) { return v == CHT_MISSING_VALUE; }

int32_t Label(ChtInstance *chart, const ChtStackTable &t, size_t at) {
    KST_ASSERT(at < size_t(t.count) * size_t(t.categories));
    const ChtPoint32 p = t.positions[at];
    return chDrawStackTotal(chart, chPlotPoint(chart, p.x, p.y), t.values[at]);
}

} // namespace

ChtRect32 chTurnLabelBounds(const ChtRect32 &box, int32_t angle) {
    ChtRect32 r = box;
    const int32_t w = box.right - box.left, v = box.bottom - box.top;
    const double e = (w + v) * kHalfRoot, f = v * kHalfRoot;
    switch (angle) {
    case 45:
        r.right = r.left + T(e);
        r.bottom = r.bottom - T(f * 0.25);
        r.top = r.bottom - T(e);
        break;
    case 90:
        r.bottom = r.top;
        r.top = r.top - w;
        r.right = r.left + v;
        break;
    case 270:
        r.right = r.left;
        r.left = r.left - v;
        r.bottom = r.top + w;
        break;
    case 315:
        r.bottom = r.top + T(e);
        r.left = r.left - T(f);
        r.right = r.left + T(e);
        break;
    default:
        break;
    }
    return r;
}

ChtTotalPlace chPlaceTotalLabel(const ChtInstance *chart, ChtPoint p, bool negative, int32_t width, int32_t height,
                                int32_t leading, const ChtRect32 &plot) {
    ChtTotalPlace out = {};
    const ChtPoint half = chRelToDevice(chart, chart->bar_width);
    const int32_t hx = half.x / 2, hy = half.y / 2;
    const int32_t W = std::clamp(width, 0, std::max(0, plot.right - plot.left));
    const int32_t H = std::clamp(height, 0, std::max(0, plot.bottom - plot.top));
    const int32_t angle = chart->series_draw.total_angle;
    const bool horizontal = !chAxisVertical(chart->axes[1]);
    const bool category_reversed = chAxisReversed(chart->axes[0]);
    const bool value_reversed = chAxisReversed(chart->axes[1]);
    const uint8_t turned = angle == 0 ? 1 : (angle <= 180 ? 2 : 0);
    // Beyond the stack's end: after it along a value axis running right,
    // above a column; the other way for a negative stack or a reversed axis.
    if (horizontal) {
        p.y += category_reversed ? -hy : hy;
        out.x_align = value_reversed == negative ? 2 : 0;
        out.y_align = turned;
    } else {
        p.x += category_reversed ? hx : -hx;
        out.x_align = turned;
        out.y_align = value_reversed == negative ? 0 : 2;
    }
    const int32_t left = chClampSpan(p.x, W, leading, plot.left, plot.right, out.x_align);
    const int32_t top = chClampSpan(p.y, H, leading, plot.top, plot.bottom, out.y_align);
    ChtRect32 box = {left, top, left + W, top + H};
    const double a = angle * kPi / 180.0;
    const double w = W, v = H;
    const double r = std::sqrt(w * w + v * v) * 0.5, b = std::atan2(v, -w);
    const int32_t cx = T(r * std::cos(a + b)), cy = -T(r * std::sin(a + b));
    const double C = std::fabs(std::cos(a)), S = std::fabs(std::sin(a));
    int32_t gx = 0, gy = 0;
    if (horizontal) {
        gy = T(v * 0.5);
        gx = T(w - (v * S + w * C) * 0.5);
        box = chOffsetRect(box, cx + gx, cy + gy);
        out.anchor = {p.x, box.top};
    } else {
        gy = T(v - (w * S + v * C) * 0.5);
        gx = T(w * 0.5);
        const int32_t k = out.x_align == 0 ? 2 : (out.x_align == 1 ? 1 : 0);
        box = chOffsetRect(box, cx + k * gx, cy + gy);
        const int32_t x = out.x_align == 0 ? p.x + gx : (out.x_align == 1 ? p.x : p.x - gx);
        out.anchor = {x, box.top};
    }
    out.box = box;
    out.bounds = chTurnLabelBounds(box, angle);
    if (angle == 0)
        out.anchor.x = chClampSpan(out.anchor.x, W, leading, box.left, box.right, out.x_align);
    else if (angle == 270)
        out.anchor = {out.bounds.right, out.bounds.top};
    else if (angle == 315)
        out.anchor = {out.bounds.left, out.bounds.top};
    else
        out.anchor = {out.bounds.left, out.bounds.bottom};
    return out;
}

int32_t chDrawStackTotal(ChtInstance *chart, ChtPoint point, double value) {
    if (Missing(value))
        return 0;
    char text[CHT_NF_TEXT_CAPACITY + 2] = "";
    chFormatNumber(value, chart->series_draw.total_format, text, CHT_NF_TEXT_CAPACITY);
    const uint16_t style = chart->styles.stack_totals_text;
    ChtTextMeasure m = {};
    chMeasureText(text, style, &m);
    const ChtRect32 plot = chDataAreaDevice(chart);
    const ChtTotalPlace place = chPlaceTotalLabel(chart, point, value < 0.0, m.width, m.height, m.leading, plot);
    ChtElementSpec spec;
    spec.kind = CHT_KIND_STACK_TOTAL;
    spec.bounds = place.bounds;
    spec.bounds_test = 1;
    const int32_t angle = chart->series_draw.total_angle;
    return chWalkElementWith(spec, [&] {
        if (angle == 0) {
            chMoveTo(place.anchor.x, place.anchor.y);
            return chTextAt(text, style);
        }
        WGLSTextRotated(chDrawState().context, text, place.anchor.x, place.anchor.y, style, int16_t(angle * 10));
        return 0;
    });
}

int32_t chDrawStackTotals(ChtInstance *chart) {
    for (int32_t axis = 2; axis >= 1; --axis) {
        const ChtAxisRecord &a = chart->axes[axis];
        const ChtStackTable &t = a.stacks[kBarSlot];
        if (!t.values || !t.positions || t.count <= 0)
            continue;
        const size_t k = size_t(t.count);
        for (int32_t c = 0; c < t.categories; ++c) {
            const size_t first = size_t(c) * k;
            size_t top = k;
            for (size_t e = k; e-- > 0;)
                if (!Missing(t.values[first + e])) {
                    top = e;
                    break;
                }
            if (top == k)
                continue;
            if (const int32_t rc = Label(chart, t, first + top))
                return rc;
            if (!a.negative_totals)
                continue;
            // The other stack of the category ends at its highest entry on
            // the other side of 0.
            const bool above = t.values[first + top] >= 0.0;
            for (size_t e = top; e-- > 0;) {
                const double v = t.values[first + e];
                if (!Missing(v) && v != 0.0 && (v < 0.0) == above) {
                    if (const int32_t rc = Label(chart, t, first + e))
                        return rc;
                    break;
                }
            }
        }
    }
    return 0;
}
