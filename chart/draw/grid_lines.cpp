// Grid, reference and base lines (grid_lines.h).
#include "chart/draw/grid_lines.h"

#include <algorithm>
#include <cmath>

#include "chart/draw/axis_draw.h"
#include "chart/draw/axis_geometry.h"
#include "chart/draw/element_walk.h"
#include "chart/draw/primitives.h"
#include "chart/layout/layout_units.h"

namespace {

constexpr uint8_t kLogKind = 0x04;
constexpr double kTwoTo64 = 18446744073709551616.0;
constexpr int32_t kMaxLines = 32767;
// Bits of the chart's option word: a three-dimensional view.
constexpr uint16_t k3DBits = 0x0003;

double TruncQuotient(double a, double b) {
    const double q = a / b;
    if (std::isnan(q) || std::fabs(q) >= kTwoTo64)
        return 0.0;
    return std::trunc(q);
}

bool LogAxis(const ChtAxisRecord &axis) { return axis.scale.scale_kind & kLogKind; }

int32_t TickUnit(int32_t i, int32_t count) { return count > 1 ? int32_t(int64_t(i) * CHT_UNITS / (count - 1)) : 0; }

} // namespace

double chGridStart(double m, double s) {
    if (m == 0.0 || m == s)
        return 0.0;
    if (m > s)
        return (TruncQuotient(m, s) + 1.0) * s;
    if (m > 0.0)
        return s;
    return TruncQuotient(m, s) * s;
}

bool chIsNegligible(const ChtAxisRecord &axis, double value) {
    const double bound = std::max(std::fabs(axis.scale.scale_maximum), std::fabs(axis.scale.scale_minimum));
    if (bound == 0.0)
        return value == 0.0;
    return std::fabs(value) / bound < CHT_NEGLIGIBLE;
}

std::vector<ChtGridValue> chGridLineValues(const ChtInstance *chart, const ChtAxisRecord &axis, bool minor) {
    std::vector<ChtGridValue> lines;
    const ChtAxisScale &s = axis.scale;
    const bool category = chAxisByCategory(chart, axis);
    if (category && minor)
        return lines;
    if (category || LogAxis(axis)) {
        // At the tick positions.
        const int32_t n = std::clamp(minor ? s.minor_tick_count : s.major_tick_count, 0, kMaxLines);
        for (int32_t i = 0; i < n; ++i)
            lines.push_back({double(i), TickUnit(i, n), int16_t(i)});
        return lines;
    }
    const double step = minor ? s.minor_step : s.major_step;
    if (!(step > 0.0) || !std::isfinite(step))
        return lines;
    const bool skip_majors = minor && (axis.layout.text_shown & CHT_AXIS_MAJOR_GRID) && s.major_step > 0.0;
    double v = chGridStart(s.scale_minimum, step);
    for (int32_t i = 0; i < kMaxLines && v <= s.scale_maximum; ++i, v += step) {
        if (v < s.scale_minimum && !chIsNegligible(axis, s.scale_maximum - v))
            continue;
        if (skip_majors) {
            const double k = v / s.major_step;
            if (std::fabs(k - std::round(k)) < CHT_NEGLIGIBLE)
                continue;
        }
        lines.push_back({v, chValueToAxisUnit(axis, v), int16_t(i)});
    }
    return lines;
}

std::vector<ChtGridValue> chRefLineValues(const ChtAxisRecord &axis) {
    std::vector<ChtGridValue> lines;
    const ChtAxisScale &s = axis.scale;
    const int n = std::min<int>(axis.ref_lines.count, CHT_REF_LINE_SLOTS);
    for (int i = 0; i < n; ++i) {
        double v = axis.ref_lines.values[i];
        if (LogAxis(axis)) {
            if (!(v > 0.0))
                continue;
            v = std::log10(v);
        }
        if (!(v >= s.scale_minimum && v <= s.scale_maximum))
            continue;
        const int32_t unit = s.scale_range == 0.0 ? 0 : int32_t((v - s.scale_minimum) * CHT_UNITS / s.scale_range);
        lines.push_back({axis.ref_lines.values[i], std::clamp(unit, 0, CHT_UNITS), int16_t(CHT_REF_LINE_ITEM + i)});
    }
    return lines;
}

void chInitRefLines(ChtAxisRecord *axis, const ChtAxisRecord &partner, bool automatic) {
    if (axis->ref_lines.flags & CHT_REF_LINES_SET)
        return;
    axis->ref_lines.flags |= CHT_REF_LINES_SHOWN | CHT_REF_LABELS_SHOWN | CHT_REF_LINES_SET;
    axis->ref_lines.count = 1;
    const double value = automatic ? (LogAxis(*axis) ? 1.0 : 0.0) : partner.cross_value;
    for (double &v : axis->ref_lines.values)
        v = value;
}

int32_t chDrawGridlineElement(ChtInstance *, bool major, bool, const ChtAxisRecord &axis, ChtPoint32 from,
                              ChtPoint32 to, int16_t item) {
    ChtElementSpec spec;
    spec.kind = uint8_t((major ? CHT_KIND_MAJOR_GRID : CHT_KIND_MINOR_GRID) + axis.number);
    spec.item = item;
    spec.index = axis.number;
    spec.bounds = chNormaliseRect({from.x, from.y, to.x, to.y});
    const uint16_t style = major ? axis.styles.major_grid : axis.styles.minor_grid;
    return chWalkElementWith(spec, [&] {
        chDrawLine(from.x, from.y, to.x, to.y, style);
        return 0;
    });
}

int32_t chDrawGridLines(ChtInstance *chart, bool minor, const ChtAxisRecord &axis, const ChtAxisRecord &partner) {
    for (const ChtGridValue &g : chGridLineValues(chart, axis, minor)) {
        ChtPoint32 from, to;
        chLineAcross(axis, partner, g.unit, &from, &to);
        const int32_t rc = chDrawGridlineElement(chart, !minor, false, axis, from, to, g.item);
        if (rc)
            return rc;
    }
    return 0;
}

int32_t chDrawRefLines(ChtInstance *chart, const ChtAxisRecord &axis, const ChtAxisRecord &partner) {
    for (const ChtGridValue &g : chRefLineValues(axis)) {
        ChtPoint32 from, to;
        chLineAcross(axis, partner, g.unit, &from, &to);
        const int32_t rc = chDrawGridlineElement(chart, true, false, axis, from, to, g.item);
        if (rc)
            return rc;
    }
    return 0;
}

int32_t chDrawAxisGrids(ChtInstance *chart, const ChtAxisRecord &axis, const ChtAxisRecord &partner) {
    int32_t rc = 0;
    if (axis.layout.text_shown & CHT_AXIS_MINOR_GRID)
        rc = chDrawGridLines(chart, true, axis, partner);
    if (!rc && (axis.layout.text_shown & CHT_AXIS_MAJOR_GRID))
        rc = chDrawGridLines(chart, false, axis, partner);
    if (!rc && (axis.ref_lines.flags & CHT_REF_LINES_SHOWN))
        rc = chDrawRefLines(chart, axis, partner);
    return rc;
}

double chBaseValue(const ChtInstance *chart) {
    const ChtAxisScale &s = chart->axes[1].scale;
    const double v = chart->axes[0].cross_value;
    return std::clamp(v, std::min(s.scale_minimum, s.scale_maximum), std::max(s.scale_minimum, s.scale_maximum));
}

int32_t chDrawBaseLines(ChtInstance *chart) {
    ChtAxisRecord &category = chart->axes[0];
    if ((chart->option_word & k3DBits) || !(category.second_flags & CHT_AXIS_BASE_LINES))
        return 0;
    const auto line_at = [&](const ChtAxisRecord &value_axis, double v) {
        const ChtPoint32 p = chAxisPoint(value_axis, chValueToAxisUnit(value_axis, v));
        ChtPoint32 from = category.device.start, to = category.device.end;
        if (chAxisVertical(value_axis))
            from.y = to.y = p.y;
        else
            from.x = to.x = p.x;
        return chEmitAxisLine(chart, category, from, to);
    };
    int32_t rc = 0;
    if (chart->axis_shown[1])
        rc = line_at(chart->axes[1], chBaseValue(chart));
    // The second value axis's base line marks its own 0, held within its
    // own range so that it always lies inside the plot.
    if (!rc && chart->axis_shown[2]) {
        const ChtAxisScale &s = chart->axes[2].scale;
        rc = line_at(chart->axes[2], std::clamp(0.0, std::min(s.scale_minimum, s.scale_maximum),
                                                std::max(s.scale_minimum, s.scale_maximum)));
    }
    return rc;
}
