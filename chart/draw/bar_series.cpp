// Bar series and stack tables (bar_series.h).
#include "chart/draw/bar_series.h"

#include <algorithm>
#include <vector>

#include "chart/data/range_cursor.h"
#include "chart/style/default_styles.h"
#include "chart/draw/element_walk.h"
#include "chart/style/item_styles.h"
#include "chart/draw/series_elements.h"
#include "chart/draw/series_points.h"
#include "chart/core/engine.h"
#include "chart/layout/series_records.h"

namespace {

constexpr uint8_t kKinds[CHT_STACK_KINDS] = {CHT_PLOT_LINE, CHT_PLOT_BAR, CHT_PLOT_AREA};
constexpr int32_t kThinBar = 3; // bars thinner than this have no edge

bool OfKindOnAxis(ChtInstance *chart, const ChtSeriesRecord *r, uint8_t kind, int32_t axis) {
    return r && chSeriesPlotKind(chart, r) == kind && chSeriesValueAxis(chart, r) == axis;
}

int32_t CountOfKind(ChtInstance *chart, uint8_t kind, int32_t axis) {
    int32_t k = 0;
    for (int32_t s = 0; s < CHT_SERIES_COUNT; ++s)
        if (OfKindOnAxis(chart, chDrawnSeries(chart, s), kind, axis))
            ++k;
    return k;
}

// Fills a table of k series x m categories with running sums.
void FillTable(ChtInstance *chart, ChtStackTable &t, uint8_t kind, int32_t axis) {
    const int32_t k = t.count, m = t.categories;
    std::fill(t.values, t.values + size_t(k) * size_t(m), CHT_MISSING_VALUE);
    const bool log = chIsLogAxis(chart->axes[axis]);
    std::vector<ChtRangeCursor> cursors;
    cursors.reserve(size_t(k));
    std::vector<bool> open;
    for (int32_t s = 0; s < CHT_SERIES_COUNT && int32_t(cursors.size()) < k; ++s) {
        if (!OfKindOnAxis(chart, chDrawnSeries(chart, s), kind, axis))
            continue;
        cursors.emplace_back();
        cursors.back() = {};
        open.push_back(init_range_cursor(CHT_ITEM_SERIES_FIRST + uint32_t(s), 0, 0, &cursors.back()) != 0);
    }
    for (int32_t c = 0; c < m; ++c) {
        double positive = 0.0, negative = 0.0;
        for (size_t u = 0; u < cursors.size(); ++u) {
            double v = CHT_MISSING_VALUE;
            // A series whose cells ended keeps the missing value: its
            // entries stay out of the drawing.
            if (!open[u] || !chNextSeriesValue(&cursors[u], log, &v))
                continue;
            double &entry = t.values[size_t(c) * size_t(k) + u];
            if (v == CHT_MISSING_VALUE)
                entry = CHT_MISSING_VALUE;
            else
                entry = v < 0.0 ? (negative += v) : (positive += v);
        }
    }
    for (size_t u = 0; u < cursors.size(); ++u)
        if (open[u])
            end_range_cursor(&cursors[u]);
}

} // namespace

uint16_t chPointFill(ChtInstance *chart, const ChtSeriesRecord *r, int32_t point) {
    uint16_t style = r->styles.fill;
    if (chFindItemStyle(uint32_t(point), r->number, &chart->labels_b, &style, nullptr))
        return style;
    chPointStyleFromRanges(chart, r->number, point, &style, nullptr, nullptr, false, nullptr);
    return style ? style : r->styles.fill;
}

bool chPassDraws(int32_t pass, int32_t bit, int32_t selection, int32_t series) {
    return pass == CHT_PASS_ALL || ((pass & bit) && series == selection);
}

int32_t chStackSlot(uint8_t kind) {
    for (int32_t i = 0; i < CHT_STACK_KINDS; ++i)
        if (kKinds[i] == kind)
            return i;
    return -1;
}

ChtBarGeometry chBarGeometry(const ChtInstance *chart, int32_t bars) {
    ChtBarGeometry g = {};
    const ChtPoint w = chRelToDevice(chart, chart->bar_width);
    g.width = chCategoriesAcross(chart) ? w.x : w.y;
    if (g.width <= 0)
        g.width = 1;
    g.step = int32_t(int64_t(100 - int32_t(chart->bar_overlap)) * g.width / 100);
    g.cluster = g.width + g.step * (std::max(bars, 1) - 1);
    g.half = g.cluster / 2;
    return g;
}

int32_t chBuildStackTables(ChtInstance *chart, uint8_t kinds) {
    const int32_t m = std::max(0, chart->category_count);
    for (int32_t axis = 1; axis <= 2; ++axis)
        for (int32_t slot = 0; slot < CHT_STACK_KINDS; ++slot) {
            ChtStackTable &t = chart->axes[axis].stacks[slot];
            if (!(kinds & kKinds[slot]) || t.values)
                continue;
            const int32_t k = CountOfKind(chart, kKinds[slot], axis);
            if (k == 0 || m == 0)
                continue;
            t.values = static_cast<double *>(chMEM_ALLOC(uint32_t(sizeof(double) * size_t(k) * size_t(m))));
            if (!t.values)
                return CHT_ERR_NO_MEMORY;
            t.count = k;
            t.categories = m;
            FillTable(chart, t, kKinds[slot], axis);
        }
    return 0;
}

void chFreeStackTables(ChtInstance *chart) {
    for (int32_t axis = 1; axis <= 2; ++axis)
        for (ChtStackTable &t : chart->axes[axis].stacks) {
            chMEM_FREE(t.values);
            chMEM_FREE(t.positions);
            t = {};
        }
}

int32_t chDrawClusteredBars(ChtInstance *chart, int32_t pass, int32_t selection) {
    const ChtBarGeometry g = chBarGeometry(chart, chart->bars_across);
    const bool across = chCategoriesAcross(chart);
    ChtCategoryTotals totals[3];
    bool totalled[3] = {};
    int32_t rank = 0, rc = 0;
    for (int32_t s = 0; s < CHT_SERIES_COUNT; ++s) {
        ChtSeriesRecord *r = chDrawnSeries(chart, s);
        if (!r || chSeriesPlotKind(chart, r) != CHT_PLOT_BAR)
            continue;
        r->geometry.rank = ++rank;
        const int32_t axis_number = chSeriesValueAxis(chart, r);
        const ChtAxisRecord &axis = chart->axes[axis_number];
        const bool log = chIsLogAxis(axis), percent = chIsPercentAxis(axis);
        if (percent && !totalled[axis_number]) {
            chCategoryTotals(chart, axis_number, CHT_PLOT_BAR, &totals[axis_number]);
            totalled[axis_number] = true;
        }
        const int32_t offset = (rank - 1) * g.step - g.half;
        const int32_t base = chBasePosition(chart, axis);
        const uint16_t edge = g.width < kThinBar ? 0 : r->styles.border_edge;
        const bool drawn = chPassDraws(pass, CHT_PASS_ONE_BAR, selection, s);
        ChtRangeCursor c = {};
        if (drawn && init_range_cursor(CHT_ITEM_SERIES_FIRST + uint32_t(s), 0, 0, &c)) {
            double v = 0;
            for (int32_t L = 0; L < chart->category_count && chNextSeriesValue(&c, log, &v); ++L) {
                if (v == CHT_MISSING_VALUE)
                    continue;
                if (percent)
                    v = chPercentOfTotal(totals[axis_number], L, v);
                const int32_t top = chValueCoordinate(axis, v, true);
                const int32_t near = chCategoryCoordinate(chart, L) + offset;
                const ChtRect32 bar =
                    across ? ChtRect32{near, base, near + g.width, top} : ChtRect32{base, near, top, near + g.width};
                if ((rc = chEmitBar(chart, bar, r, chPointFill(chart, r, L), edge, L, 0)) != 0)
                    break;
            }
            end_range_cursor(&c);
        }
        if (rc || (rc = chWalkPoll(chart)) != 0)
            return rc;
    }
    return 0;
}

int32_t chDrawStackedBars(ChtInstance *chart, int32_t pass, int32_t selection) {
    const ChtBarGeometry g = chBarGeometry(chart, 1);
    const bool across = chCategoriesAcross(chart);
    const bool forward = !chAxisReversed(chart->axes[0]) != across;
    const int32_t m = std::max(0, chart->category_count);
    const bool both = chart->axes[1].stacks[1].values && chart->axes[2].stacks[1].values;
    int32_t rank[CHT_AXIS_COUNT] = {};
    ChtCategoryTotals totals[3];
    bool totalled[3] = {};
    // Stack positions: the category coordinate and top of every segment.
    for (int32_t axis = 1; axis <= 2; ++axis) {
        ChtStackTable &t = chart->axes[axis].stacks[1];
        chMEM_FREE(t.positions);
        t.positions = nullptr;
        if (!t.values)
            continue;
        t.positions =
            static_cast<ChtPoint32 *>(chMEM_ALLOC(uint32_t(sizeof(ChtPoint32) * size_t(t.count) * size_t(m))));
        if (!t.positions)
            return CHT_ERR_NO_MEMORY;
    }
    ChtPoint32 corner = {};
    for (int32_t s = 0; s < CHT_SERIES_COUNT; ++s) {
        ChtSeriesRecord *r = chDrawnSeries(chart, s);
        if (!r || chSeriesPlotKind(chart, r) != CHT_PLOT_BAR)
            continue;
        const int32_t axis_number = chSeriesValueAxis(chart, r);
        const ChtAxisRecord &axis = chart->axes[axis_number];
        const ChtStackTable &t = axis.stacks[1];
        const int32_t u = rank[axis_number]++;
        r->geometry.rank = u + 1;
        if (!t.values || !t.positions || u >= t.count)
            continue;
        const bool percent = chIsPercentAxis(axis);
        if (percent && !totalled[axis_number]) {
            chCategoryTotals(chart, axis_number, CHT_PLOT_BAR, &totals[axis_number]);
            totalled[axis_number] = true;
        }
        const int32_t J = both ? (axis_number == 1 ? g.width : 0) : g.width / 2;
        const int32_t base = chBasePosition(chart, axis);
        const uint16_t edge = g.width < kThinBar ? 0 : r->styles.border_edge;
        const bool drawn = chPassDraws(pass, CHT_PASS_ONE_BAR, selection, s);
        ChtPoint32 previous = {};
        for (int32_t L = 0; L < std::min(m, t.categories); ++L) {
            const size_t at = size_t(L) * size_t(t.count) + size_t(u);
            double v = t.values[at];
            const bool log_hole = chIsLogAxis(axis) && v <= 0.0;
            int32_t top = base;
            if (v != CHT_MISSING_VALUE && !log_hole) {
                if (percent)
                    v = chPercentOfTotal(totals[axis_number], L, v);
                top = chValueCoordinate(axis, v, true);
            }
            const int32_t near = chCategoryCoordinate(chart, L) + (forward ? -J : J);
            t.positions[at] = {near, top};
            if (top == base)
                continue;
            const int32_t far = forward ? near + g.width : near - g.width;
            // The segment stands on the nearest earlier segment on its side.
            int32_t bottom = base;
            for (int32_t e = u - 1; e >= 0; --e) {
                const int32_t other = t.positions[size_t(L) * size_t(t.count) + size_t(e)].y;
                if (other != base && ((other < base) == (top < base))) {
                    bottom = other;
                    break;
                }
            }
            const ChtPoint here = chPlotPoint(chart, far, top);
            if ((chart->series_draw.series_lines & 1) && L > 0 && previous.x && previous.y && drawn)
                chDrawLine(previous.x, previous.y, here.x, here.y, r->styles.border_edge);
            previous = {here.x, here.y};
            corner = previous;
            if (!drawn)
                continue;
            const ChtRect32 bar = across ? ChtRect32{near, bottom, far, top} : ChtRect32{bottom, near, top, far};
            const int32_t rc = chEmitBar(chart, bar, r, chPointFill(chart, r, L), edge, L, 0);
            if (rc)
                return rc;
        }
        if (const int32_t rc = chWalkPoll(chart))
            return rc;
    }
    chart->series_draw.last_corner = corner;
    chart->series_draw.bar_stale = 0;
    return 0;
}
