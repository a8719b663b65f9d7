// Shared series geometry (series_points.h).
#include "chart/draw/series_points.h"

#include <algorithm>
#include <cmath>

#include "chart/data/range_cursor.h"
#include "chart/draw/axis_geometry.h"
#include "chart/style/default_styles.h"
#include "chart/draw/grid_lines.h"
#include "chart/core/engine.h"
#include "chart/layout/layout_units.h"
#include "chart/layout/series_records.h"
#include "platform/base/check.h"

namespace {

// Values far outside the axis still map to a defined device coordinate.
constexpr double kUnitsLimit = 8.0 * CHT_UNITS;

int32_t Along(int32_t a, int32_t b, double unit) {
    return int32_t(std::lround(a + (double(b) - a) * unit / CHT_UNITS));
}

} // namespace

int32_t chSeriesValueAxis(const ChtInstance *chart, const ChtSeriesRecord *series) {
    if (chart->kind == CHT_KIND_COMBINATION && series->number <= 5)
        return series->number == 4 ? 2 : 1;
    if (chart->kind == CHT_KIND_RADAR)
        return 1;
    return (series->attrs[0] & CHT_SERIES_SECOND_AXIS) ? 2 : 1;
}

bool chIsLogAxis(const ChtAxisRecord &axis) { return axis.scale.scale_kind & CHT_SCALE_LOG; }

bool chIsPercentAxis(const ChtAxisRecord &axis) { return axis.scale.scale_kind & CHT_SCALE_PERCENT; }

bool chAxisReversed(const ChtAxisRecord &axis) {
    return chAxisVertical(axis) ? axis.device.end.y > axis.device.start.y : axis.device.end.x < axis.device.start.x;
}

bool chCategoriesAcross(const ChtInstance *chart) { return !chAxisVertical(chart->axes[0]); }

int32_t chCategoryCoordinate(const ChtInstance *chart, int32_t category) {
    const ChtAxisRecord &a = chart->axes[0];
    const ChtPoint32 p = chAxisPoint(a, chCategoryUnit(chart, category));
    return chAxisVertical(a) ? p.y : p.x;
}

int32_t chValueCoordinate(const ChtAxisRecord &axis, double value, bool clamp) {
    double u = chValueToAxisUnits(axis.scale, value);
    if (clamp)
        u = std::clamp(u, 0.0, double(CHT_UNITS));
    else if (!(u > -kUnitsLimit))
        u = -kUnitsLimit;
    else if (u > kUnitsLimit)
        u = kUnitsLimit;
    const ChtAxisDevice &d = axis.device;
    return chAxisVertical(axis) ? Along(d.start.y, d.end.y, u) : Along(d.start.x, d.end.x, u);
}

ChtPoint chPlotPoint(const ChtInstance *chart, int32_t category_coord, int32_t value_coord) {
    return chCategoriesAcross(chart) ? ChtPoint{category_coord, value_coord} : ChtPoint{value_coord, category_coord};
}

double chAxisBaseValue(const ChtInstance *chart, int32_t axis) {
    if (axis != 2)
        return chBaseValue(chart);
    const ChtAxisScale &s = chart->axes[2].scale;
    return std::clamp(0.0, std::min(s.scale_minimum, s.scale_maximum), std::max(s.scale_minimum, s.scale_maximum));
}

int32_t chBasePosition(const ChtInstance *chart, const ChtAxisRecord &axis) {
    double base = chAxisBaseValue(chart, axis.number == 2 ? 2 : 1);
    if (chIsLogAxis(axis))
        base = std::pow(10.0, std::min(axis.scale.scale_minimum, axis.scale.scale_maximum));
    return chValueCoordinate(axis, base, true);
}

ChtPoint chRelToDevice(const ChtInstance *chart, int32_t units) {
    const ChtUnitPoint p = chUnitsToDevice(false, {units, units}, chart->element_list.frame);
    return {p.x, p.y};
}

void chCategoryTotals(ChtInstance *chart, int32_t axis, uint8_t kind, ChtCategoryTotals *totals) {
    KST_ASSERT(axis >= 0 && axis < CHT_AXIS_COUNT);
    totals->positive.assign(size_t(std::max(0, chart->category_count)), 0.0);
    totals->negative.assign(totals->positive.size(), 0.0);
    const bool log = chIsLogAxis(chart->axes[axis]);
    for (int32_t s = 0; s < CHT_SERIES_COUNT; ++s) {
        ChtSeriesRecord *r = chDrawnSeries(chart, s);
        if (!r || chSeriesPlotKind(chart, r) != kind || chSeriesValueAxis(chart, r) != axis)
            continue;
        ChtRangeCursor c = {};
        if (!init_range_cursor(CHT_ITEM_SERIES_FIRST + uint32_t(s), 0, 0, &c))
            continue;
        double v = 0;
        for (size_t i = 0; i < totals->positive.size() && chNextSeriesValue(&c, log, &v); ++i) {
            if (v == CHT_MISSING_VALUE)
                continue;
            (v < 0.0 ? totals->negative : totals->positive)[i] += v;
        }
        end_range_cursor(&c);
    }
}

double chPercentOfTotal(const ChtCategoryTotals &totals, int32_t category, double value) {
    if (category < 0 || size_t(category) >= totals.positive.size())
        return value;
    const double total = value < 0.0 ? totals.negative[size_t(category)] : totals.positive[size_t(category)];
    if (total == 0.0)
        return 0.0;
    const double p = value * 100.0 / total;
    return value < 0.0 ? -p : p;
}

ChtPoint chLineOriginPoint(const ChtInstance *chart) {
    const int32_t c = chCategoryCoordinate(chart, 0);
    return chPlotPoint(chart, c, chValueCoordinate(chart->axes[1], 0.0, false));
}

bool chOriginShift(const ChtInstance *chart, int32_t *dx, int32_t *dy) {
    const ChtPoint o = chLineOriginPoint(chart);
    *dx = o.x - chart->series_draw.origin.x;
    *dy = o.y - chart->series_draw.origin.y;
    return *dx || *dy;
}

bool chDropLonePoints(ChtPointList **list, int32_t *run_count, int32_t *runs) {
    ChtPointList *old = *list;
    if (!old || !runs || *run_count <= 0)
        return false;
    int32_t kept = 0, points = 0;
    bool lone = false;
    for (int32_t r = 0; r < *run_count; ++r) {
        if (runs[r] == 1)
            lone = true;
        else
            points += runs[r];
    }
    if (!lone)
        return false;
    ChtPointList *fresh = chNewPointList(uint16_t(std::max(1, std::min<int32_t>(points, old->count))), 0);
    chEndCapture();
    if (!fresh)
        return false;
    int32_t from = 0;
    for (int32_t r = 0; r < *run_count; ++r) {
        const int32_t n = std::min<int32_t>(runs[r], old->count - from);
        if (n >= 2) {
            for (int32_t i = 0; i < n && fresh->count < fresh->capacity; ++i)
                fresh->points[fresh->count++] = old->points[from + i];
            runs[kept++] = n;
        }
        from += std::max(0, n);
    }
    *run_count = kept;
    fresh->bounds = old->bounds; // kept when no point is left
    chSetPointListBounds(fresh);
    *list = fresh;
    return true;
}

void chDrawRuns(const ChtPointList *list, int32_t run_count, const int32_t *runs, bool polygon, uint16_t style,
                uint16_t edge) {
    if (!list)
        return;
    int32_t from = 0;
    for (int32_t r = 0; r < run_count && from < list->count; ++r) {
        const int32_t n = std::min<int32_t>(runs[r], list->count - from);
        if (n <= 0)
            continue;
        if (polygon) {
            // One run as a list of its own, on the stack of the heap.
            const uint32_t bytes = uint32_t(sizeof(ChtPointList) + sizeof(ChtPoint) * uint32_t(n - 1));
            auto *part = static_cast<ChtPointList *>(chMEM_ALLOC(bytes));
            if (!part)
                return;
            part->count = part->capacity = uint16_t(n);
            std::copy(list->points + from, list->points + from + n, part->points);
            chFillPolygon(part, style, edge);
            chMEM_FREE(part);
        } else if (n >= 2) {
            chDrawPointRange(list, from, from + n - 1, style);
        }
        from += n;
    }
}

void chFreeSeriesGeometry(ChtSeriesRecord *series) {
    ChtSeriesGeometry &g = series->geometry;
    chFreePointList(g.polyline);
    chFreePointList(g.full_list);
    chFreePointList(g.area);
    chMEM_FREE(g.runs);
    g.polyline = g.full_list = g.area = nullptr;
    g.runs = nullptr;
    g.run_count = 0;
}

void chFreeChartGeometry(ChtInstance *chart) {
    for (uint32_t s = 0; s < chart->series.count; ++s)
        chFreeSeriesGeometry(static_cast<ChtSeriesRecord *>(chArrayAt(&chart->series, s)));
    for (ChtAxisRecord &a : chart->axes)
        for (ChtStackTable &t : a.stacks) {
            chMEM_FREE(t.values);
            chMEM_FREE(t.positions);
            t = {};
        }
    chart->series_draw.line_stale = chart->series_draw.area_stale = chart->series_draw.bar_stale = 1;
}
