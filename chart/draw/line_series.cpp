// Line series, stacked lines and areas (line_series.h).
#include "chart/draw/line_series.h"

#include "chart/draw/element_list.h"

#include <algorithm>
#include <vector>

#include "chart/data/range_cursor.h"
#include "chart/draw/axis_geometry.h"
#include "chart/draw/bar_series.h"
#include "chart/draw/element_list.h"
#include "chart/style/default_styles.h"
#include "chart/draw/element_walk.h"
#include "chart/draw/series_elements.h"
#include "chart/draw/series_points.h"
#include "chart/core/drawing_state.h"
#include "chart/core/engine.h"
#include "chart/layout/series_records.h"

namespace {

constexpr int32_t kListLimit = 65000; // points a list holds at most

// A series' values by category: from its cells (ending where they end) or
// from its column of a stack table.
std::vector<double> SeriesValues(ChtInstance *chart, const ChtSeriesRecord *r, int32_t axis, uint8_t kind,
                                 int32_t rank) {
    std::vector<double> values;
    const int32_t m = std::clamp(chart->category_count, 0, kListLimit);
    const int32_t slot = chStackSlot(kind);
    if (rank >= 0 && slot >= 0) {
        const ChtStackTable &t = chart->axes[axis].stacks[slot];
        if (!t.values || rank >= t.count)
            return values;
        for (int32_t i = 0; i < std::min(m, t.categories); ++i)
            values.push_back(t.values[size_t(i) * size_t(t.count) + size_t(rank)]);
        return values;
    }
    ChtRangeCursor c = {};
    if (!init_range_cursor(CHT_ITEM_SERIES_FIRST + r->number, 0, 0, &c))
        return values;
    const bool log = chIsLogAxis(chart->axes[axis]);
    double v = 0;
    while (int32_t(values.size()) < m && chNextSeriesValue(&c, log, &v))
        values.push_back(v);
    end_range_cursor(&c);
    return values;
}

// The polyline of a line series from its values: joined across missing
// values (connect) or split into runs; lone points dropped, the complete
// list kept for markers and labels. False when memory ran out.
bool BuildLine(ChtInstance *chart, ChtSeriesRecord *r, int32_t axis, const std::vector<double> &values, bool connect,
               const ChtCategoryTotals *totals) {
    ChtSeriesGeometry &g = r->geometry;
    chFreeSeriesGeometry(r);
    const ChtAxisRecord &a = chart->axes[axis];
    const int32_t n = int32_t(values.size());
    g.run_limit = connect ? 0 : std::max(1, n);
    if (g.run_limit) {
        g.runs = static_cast<int32_t *>(chMEM_ALLOC(uint32_t(sizeof(int32_t) * size_t(g.run_limit + 1))));
        if (!g.runs)
            return false;
    }
    ChtPointList *list = chNewPointList(uint16_t(std::max(1, n)), 0);
    if (!list)
        return false;
    bool pending = true;
    for (int32_t i = 0; i < n; ++i) {
        double v = values[size_t(i)];
        if (v == CHT_MISSING_VALUE) {
            pending = pending || !connect;
            continue;
        }
        if (totals)
            v = chPercentOfTotal(*totals, i, v);
        const ChtPoint p = chPlotPoint(chart, chCategoryCoordinate(chart, i), chValueCoordinate(a, v, false));
        if (connect) {
            if (list->count == 0)
                chMoveTo(p.x, p.y);
            else
                chLineTo(p.x, p.y);
            continue;
        }
        if (pending) {
            chMoveTo(p.x, p.y);
            if (g.run_count < g.run_limit)
                g.runs[g.run_count++] = 1;
            pending = false;
        } else {
            chLineTo(p.x, p.y);
            if (g.run_count > 0)
                ++g.runs[g.run_count - 1];
        }
    }
    chEndCapture();
    ChtPointList *full = list;
    if (g.runs && chDropLonePoints(&list, &g.run_count, g.runs)) {
        if (chShowsMarkers(chart, r) || (r->show_labels & 0x0F))
            g.full_list = full;
        else
            chFreePointList(full);
    }
    g.polyline = list;
    const ChtPointList *marked = g.full_list ? g.full_list : g.polyline;
    g.marker_count = marked ? marked->count : 0;
    return true;
}

// The polygon of an area series: each run stands on the base line.
bool BuildArea(ChtInstance *chart, ChtSeriesRecord *r, int32_t axis, const std::vector<double> &values,
               const ChtCategoryTotals *totals) {
    ChtSeriesGeometry &g = r->geometry;
    chFreeSeriesGeometry(r);
    g.run_limit = 0;
    const ChtAxisRecord &a = chart->axes[axis];
    const int32_t n = int32_t(values.size());
    const int32_t base = chBasePosition(chart, a);
    ChtPointList *list = chNewPointList(uint16_t(std::min(2 * n + 4, kListLimit)), 0);
    if (!list)
        return false;
    bool open = false;
    int32_t last = n > 0 ? chCategoryCoordinate(chart, 0) : 0;
    for (int32_t i = 0; i < n; ++i) {
        double v = values[size_t(i)];
        const int32_t c = chCategoryCoordinate(chart, i);
        if (v == CHT_MISSING_VALUE) {
            if (open) {
                const ChtPoint down = chPlotPoint(chart, last, base);
                chLineTo(down.x, down.y);
                open = false;
            }
            continue;
        }
        if (totals)
            v = chPercentOfTotal(*totals, i, v);
        const ChtPoint p = chPlotPoint(chart, c, chValueCoordinate(a, v, false));
        if (!open) {
            const ChtPoint foot = chPlotPoint(chart, c, base);
            chMoveTo(foot.x, foot.y);
            open = true;
        }
        chLineTo(p.x, p.y);
        last = c;
    }
    if (open) {
        const ChtPoint down = chPlotPoint(chart, last, base);
        chLineTo(down.x, down.y);
    }
    g.area = chEndCapture();
    g.marker_count = 0;
    return true;
}

// The outline of the nearest lower-numbered area series on the same value
// axis, when it has as many points as the series' own; else none.
const ChtPointList *AreaBelow(ChtInstance *chart, const ChtSeriesRecord *r) {
    const int32_t axis = chSeriesValueAxis(chart, r);
    for (int32_t s = r->number - 1; s >= 0; --s) {
        const ChtSeriesRecord *below = chDrawnSeries(chart, s);
        if (!below || chSeriesPlotKind(chart, below) != CHT_PLOT_AREA || chSeriesValueAxis(chart, below) != axis)
            continue;
        const ChtPointList *list = below->geometry.area;
        return list && r->geometry.area && list->count >= r->geometry.area->count ? list : nullptr;
    }
    return nullptr;
}

// The plot-wide element of a series: stroke or fill its lists, then its
// markers.
int32_t EmitSeries(ChtInstance *chart, ChtSeriesRecord *r, uint8_t kind) {
    ChtElementSpec spec;
    spec.kind = CHT_KIND_BAR;
    spec.item = CHT_ITEM_SERIES_WIDE;
    spec.index = r->number;
    spec.bounds = chDataAreaDevice(chart);
    spec.bounds_test = 0;
    return chWalkElementWith(spec, [&]() -> int32_t {
        const ChtSeriesGeometry &g = r->geometry;
        // A selected line is marked by a handle on each of its points, an
        // area on the points it shares with the area under it.
        if (chart->element_list.redraw_busy) {
            if (kind == CHT_PLOT_AREA)
                chDrawPointHandlesPair(g.area, AreaBelow(chart, r));
            else
                chDrawPointHandles(g.polyline);
            return 0;
        }
        if (kind == CHT_PLOT_AREA) {
            if (g.area && g.area->count >= 3)
                chFillPolygon(g.area, r->styles.fill, r->styles.border_edge);
            return 0;
        }
        if ((r->attrs[0] & CHT_SERIES_DRAW_LINE) && g.polyline) {
            if (g.run_limit && g.runs)
                chDrawRuns(g.polyline, g.run_count, g.runs, false, r->styles.line_edge, 0);
            else if (g.polyline->count >= 2)
                chDrawPolyline(g.polyline, r->styles.line_edge);
        }
        return chShowsMarkers(chart, r) ? chDrawLineMarkers(chart, r) : 0;
    });
}

bool Drawn(int32_t pass, int32_t selection, int32_t series) {
    return pass == CHT_PASS_ALL || ((pass & (CHT_PASS_ONE_LINE | CHT_PASS_ONE_BAR)) && series == selection);
}

void ShiftSeries(ChtSeriesRecord *r, int32_t dx, int32_t dy) {
    chOffsetPointList(r->geometry.polyline, dx, dy);
    chOffsetPointList(r->geometry.full_list, dx, dy);
    chOffsetPointList(r->geometry.area, dx, dy);
}

const ChtCategoryTotals *Totals(ChtInstance *chart, int32_t axis, uint8_t kind, ChtCategoryTotals *store) {
    if (!chIsPercentAxis(chart->axes[axis]))
        return nullptr;
    chCategoryTotals(chart, axis, kind, store);
    return store;
}

} // namespace

int32_t chDrawLineMarkers(ChtInstance *chart, ChtSeriesRecord *r) {
    const ChtSeriesGeometry &g = r->geometry;
    const ChtPointList *list = (g.run_limit && g.full_list) ? g.full_list : g.polyline;
    if (!list)
        return 0;
    const int32_t n = std::min<int32_t>(g.marker_count, list->count);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t rc = chEmitMarker(chart, list->points[i], r, i, r->styles.marker_fill, r->styles.marker_edge);
        if (rc)
            return rc;
    }
    return 0;
}

int32_t chDrawLineSeries(ChtInstance *chart, int32_t pass, int32_t selection) {
    int32_t dx = 0, dy = 0;
    const bool moved = chOriginShift(chart, &dx, &dy);
    const bool stale = chart->series_draw.line_stale != 0;
    const bool connect = chConnectsMissingPoints(chart);
    for (int32_t s = 0; s < CHT_SERIES_COUNT; ++s) {
        ChtSeriesRecord *r = chDrawnSeries(chart, s);
        if (!r || chSeriesPlotKind(chart, r) != CHT_PLOT_LINE)
            continue;
        const int32_t axis = chSeriesValueAxis(chart, r);
        if (stale || !r->geometry.polyline) {
            ChtCategoryTotals store;
            const ChtCategoryTotals *totals = Totals(chart, axis, CHT_PLOT_LINE, &store);
            if (!BuildLine(chart, r, axis, SeriesValues(chart, r, axis, CHT_PLOT_LINE, -1), connect, totals))
                return CHT_ERR_NO_MEMORY;
        } else if (moved) {
            ShiftSeries(r, dx, dy);
        }
        if (const int32_t rc = chWalkPoll(chart))
            return rc;
        if (!chPassDraws(pass, CHT_PASS_ONE_LINE, selection, s) || !r->geometry.polyline)
            continue;
        if (const int32_t rc = EmitSeries(chart, r, CHT_PLOT_LINE))
            return rc;
    }
    chart->series_draw.line_stale = 0;
    return 0;
}

bool chBuildSeriesOutline(ChtInstance *chart, uint8_t kind, ChtSeriesRecord *r, int32_t rank) {
    const int32_t axis = chSeriesValueAxis(chart, r);
    ChtCategoryTotals store;
    const ChtCategoryTotals *totals = Totals(chart, axis, kind, &store);
    const std::vector<double> values = SeriesValues(chart, r, axis, kind, rank);
    const bool built = kind == CHT_PLOT_AREA ? BuildArea(chart, r, axis, values, totals)
                                             : BuildLine(chart, r, axis, values, false, totals);
    return built && (kind == CHT_PLOT_AREA ? r->geometry.area : r->geometry.polyline);
}

int32_t chDrawLinesAndAreas(ChtInstance *chart, uint8_t kind, int32_t pass, int32_t selection) {
    const int32_t slot = chStackSlot(kind);
    if (slot < 0)
        return 0;
    uint32_t &stale = kind == CHT_PLOT_AREA ? chart->series_draw.area_stale : chart->series_draw.line_stale;
    const bool stacked = (chart->style_flags & (kind == CHT_PLOT_AREA ? 0x20 : 0x80)) != 0;
    int32_t dx = 0, dy = 0;
    const bool moved = chOriginShift(chart, &dx, &dy);
    for (int32_t axis = 2; axis >= 1; --axis) {
        ChtAxisRecord &a = chart->axes[axis];
        if (kind == CHT_PLOT_AREA)
            a.highest_area = -1;
        const ChtStackTable &t = a.stacks[slot];
        // Stacked series take their stack index counting down.
        int32_t rank = 0;
        for (int32_t s = 0; s < CHT_SERIES_COUNT; ++s) {
            const ChtSeriesRecord *r = chDrawnSeries(chart, s);
            if (r && chSeriesPlotKind(chart, r) == kind && chSeriesValueAxis(chart, r) == axis)
                ++rank;
        }
        for (int32_t s = CHT_SERIES_COUNT - 1; s >= 0; --s) {
            ChtSeriesRecord *r = chDrawnSeries(chart, s);
            if (!r || chSeriesPlotKind(chart, r) != kind || chSeriesValueAxis(chart, r) != axis)
                continue;
            --rank;
            if (kind == CHT_PLOT_AREA && a.highest_area < 0)
                a.highest_area = int16_t(s);
            ChtPointList *&list = kind == CHT_PLOT_AREA ? r->geometry.area : r->geometry.polyline;
            if (stacked && t.values) {
                chBuildSeriesOutline(chart, kind, r, rank);
            } else if (stale || !list) {
                chBuildSeriesOutline(chart, kind, r, -1);
            } else if (moved) {
                ShiftSeries(r, dx, dy);
            }
            if (!list)
                return CHT_ERR_NO_MEMORY;
            if (Drawn(pass, selection, s))
                if (const int32_t rc = EmitSeries(chart, r, kind))
                    return rc;
            if (const int32_t rc = chWalkPoll(chart))
                return rc;
        }
    }
    stale = 0;
    return 0;
}
