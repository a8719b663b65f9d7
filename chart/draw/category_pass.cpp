// The category pass (category_pass.h).
#include "chart/draw/category_pass.h"

#include <algorithm>
#include <cstdlib>

#include "chart/draw/axis_geometry.h"
#include "chart/draw/bar_series.h"
#include "chart/draw/element_walk.h"
#include "chart/draw/grid_lines.h"
#include "chart/draw/plot_entry.h"
#include "chart/draw/series3d.h"
#include "chart/draw/series_cursors.h"
#include "chart/draw/series_elements.h"
#include "chart/draw/series_points.h"
#include "chart/draw/walls3d.h"
#include "chart/core/engine.h"
#include "chart/layout/layout_units.h"
#include "chart/layout/series_records.h"
#include "chart/layout/view3d.h"
#include "chart/store/chart_style_fields.h"
#include "chart/style/item_styles.h"

namespace {

constexpr int32_t kPhases[] = {CHT_PHASE_AREAS, CHT_PHASE_BARS, CHT_PHASE_LINES, CHT_PHASE_HIGH_LOW};
constexpr int32_t kThinBar = 3; // bars thinner than this have no edge
constexpr int32_t kMinTick = 2;
constexpr int32_t kClampMargin = 1;

// What a flat pass keeps from one category to the next: every series'
// point, the base under it (areas) and a stacked bar's far top corner.
struct Work2D {
    ChtPoint top[CHT_SERIES_COUNT];
    ChtPoint base[CHT_SERIES_COUNT];
    ChtPoint corner[CHT_SERIES_COUNT];
    uint32_t have;        // the series had a value in the category before
    uint32_t have_corner; // its stacked bar stood in the category before
};
static_assert(sizeof(Work2D) <= CHT_PLOT_WORK_BYTES, "the flat pass keeps its state in the plot's working block");

uint8_t PhaseKind(int32_t phase) {
    switch (phase) {
    case CHT_PHASE_AREAS:
        return CHT_PLOT_AREA;
    case CHT_PHASE_BARS:
        return CHT_PLOT_BAR;
    case CHT_PHASE_LINES:
        return CHT_PLOT_LINE;
    default:
        return CHT_PLOT_HIGH_LOW;
    }
}

int32_t PassCode(const ChtPlotPass *pass) {
    return pass->mode == CHT_PLOT_ALL_PASSES ? CHT_PASS_ALL : pass->mode & CHT_PLOT_PASS_CODE;
}

// The coordinate along the category direction and along the value
// direction of a device point.
int32_t Along(const ChtInstance *chart, ChtPoint p) { return chCategoriesAcross(chart) ? p.x : p.y; }
int32_t Value(const ChtInstance *chart, ChtPoint p) { return chCategoriesAcross(chart) ? p.y : p.x; }

// +1 when the category direction runs toward larger device coordinates
// (left to right, or a vertical axis drawn downward), else -1.
int32_t Forward(const ChtInstance *chart) {
    return (chAxisReversed(chart->axes[0]) != !chCategoriesAcross(chart)) ? -1 : 1;
}

// The running state of one category: the top of each stack (per value
// axis, kind and sign) as a value, whether a segment stands on it yet, the
// percentages summed on a 100 % axis; the rank of the next bar.
struct CategoryRun {
    bool stop; // set after each series from chCategoryPassStop: the pass ends
    double top[CHT_AXIS_COUNT][3][2];
    bool started[CHT_AXIS_COUNT][3][2];
    double percent[CHT_AXIS_COUNT][3][2];
    int32_t bar_rank;
    int32_t bars;      // unstacked bar series with data
    bool both_stacks;  // stacked bars on both value axes
    uint8_t stacked;   // kinds drawn stacked
    bool boxes;        // the close series draws open-close boxes
    int32_t box_width; // device units
    int32_t tick;      // device units
};

int32_t KindRow(uint8_t kind) { return kind == CHT_PLOT_LINE ? 0 : kind == CHT_PLOT_BAR ? 1 : 2; }

// The value coordinates of a series' top and of the base it stands on.
struct Span {
    int32_t top, base;
};
Span StackSpan(ChtInstance *chart, const ChtCategoryState &state, CategoryRun &run, int32_t s, uint8_t kind) {
    const ChtSeriesRecord *r = chSeriesAt(chart, s);
    const int32_t an = chSeriesValueAxis(chart, r);
    const ChtAxisRecord &axis = chart->axes[an];
    const bool below = state.below & (1u << s);
    const bool stacked = run.stacked & kind;
    const int32_t row = KindRow(kind);
    double value = state.value[s];
    if (chIsPercentAxis(axis))
        value = stacked ? (run.percent[an][row][below] += state.percent[s]) : state.percent[s];
    Span span = {chValueCoordinate(axis, value, true), chBasePosition(chart, axis)};
    if (!stacked)
        return span;
    if (run.started[an][row][below])
        span.base = chValueCoordinate(axis, run.top[an][row][below], true);
    if (!(state.missing & (1u << s))) {
        run.top[an][row][below] = value;
        run.started[an][row][below] = true;
    }
    return span;
}

// A piece of an area between two categories: its top from the previous
// point to this one, its base back again.
int32_t AreaPiece(ChtInstance *chart, const ChtSeriesRecord *r, int32_t category, const ChtPoint q[4]) {
    const uint16_t fill = chPointFill(chart, r, category);
    return chEmitPiece(CHT_KIND_BAR, r, category, chPointsBounds(q, 4), [&] {
        chDraw3DFace(q, 4, CHT_DRAW_EDGE | CHT_DRAW_FILL, fill, r->styles.border_edge);
        return 0;
    });
}

int32_t chDrawCategoryArea(ChtInstance *chart, const ChtCategoryState &state, CategoryRun &run, Work2D &work, int32_t s,
                           int32_t category, bool drawn) {
    ChtSeriesRecord *r = chSeriesAt(chart, s);
    const Span span = StackSpan(chart, state, run, s, CHT_PLOT_AREA);
    const int32_t at = Along(chart, state.point[s]);
    const ChtPoint top = chPlotPoint(chart, at, span.top), base = chPlotPoint(chart, at, span.base);
    const bool missing = state.missing & (1u << s);
    int32_t rc = 0;
    if (drawn && !missing && (work.have & (1u << s)) && category > 0) {
        const ChtPoint q[4] = {work.top[s], top, base, work.base[s]};
        rc = AreaPiece(chart, r, category, q);
    }
    work.top[s] = top;
    work.base[s] = base;
    return rc;
}

int32_t chDrawCategoryBar(ChtInstance *chart, const ChtPlotPass *pass, const ChtCategoryState &state, CategoryRun &run,
                          Work2D &work, int32_t s, int32_t category, bool drawn) {
    ChtSeriesRecord *r = chSeriesAt(chart, s);
    const bool stacked = run.stacked & CHT_PLOT_BAR;
    const int32_t rank = stacked ? (run.both_stacks ? chSeriesValueAxis(chart, r) - 1 : 0) : run.bar_rank++;
    const int32_t last = stacked ? (run.both_stacks ? 1 : 0) : run.bars - 1;
    const Span span = StackSpan(chart, state, run, s, CHT_PLOT_BAR);
    if (state.missing & (1u << s)) {
        work.have_corner &= ~(1u << s);
        return 0;
    }
    const ChtBarGeometry g = chBarGeometry(chart, stacked ? 1 : chart->bars_across);
    const int32_t d = Forward(chart);
    // The cursor gives the bar's middle along the categories.
    const int32_t middle = Along(chart, state.point[s]);
    int32_t near = middle - d * g.width / 2, far = near + d * g.width;
    // Bars of a cluster meeting their neighbours' clusters: the outer edges
    // taken to the cluster's edges, so rounding leaves no seam between them.
    if (pass->small_gap) {
        const int32_t place = chCategoryCoordinate(chart, category);
        if (rank == 0)
            near = place - d * g.cluster / 2;
        if (rank == last)
            far = place + d * g.cluster / 2;
    }
    const ChtPoint corner = chPlotPoint(chart, far, span.top);
    int32_t rc = 0;
    if (stacked && (chHlcoByte(chart) & CHT_HLCO_CONNECT_LINES) && (work.have_corner & (1u << s)) && drawn) {
        const ChtPoint from = work.corner[s], to = chPlotPoint(chart, near, span.top);
        chDrawLine(from.x, from.y, to.x, to.y, r->styles.border_edge);
    }
    work.corner[s] = corner;
    work.have_corner |= 1u << s;
    if (drawn) {
        const ChtPoint a = chPlotPoint(chart, near, span.base), b = chPlotPoint(chart, far, span.top);
        const uint16_t edge = std::abs(far - near) < kThinBar ? 0 : r->styles.border_edge;
        rc = chEmitBar(chart, {a.x, a.y, b.x, b.y}, r, chPointFill(chart, r, category), edge, category, 0);
    }
    return rc;
}

int32_t chDrawCategoryLine(ChtInstance *chart, const ChtCategoryState &state, Work2D &work, int32_t s, int32_t category,
                           bool drawn) {
    ChtSeriesRecord *r = chSeriesAt(chart, s);
    if (state.missing & (1u << s))
        return 0;
    const ChtPoint at = state.point[s];
    int32_t rc = 0;
    if (drawn && (work.have & (1u << s)) && category > 0)
        rc = chEmitSegment(chart, r, r->styles.line_edge, work.top[s], at, category + 1);
    if (!rc && drawn && chShowsMarkers(chart, r))
        rc = chEmitMarker(chart, at, r, category, r->styles.marker_fill, r->styles.marker_edge);
    work.top[s] = at;
    return rc;
}

bool PriceSeries(ChtInstance *chart, const ChtPlotPass *pass, int32_t s) {
    if (!(pass->with_data & (1u << s)))
        return false;
    const ChtSeriesRecord *r = chSeriesAt(chart, s);
    return r && !(r->flags & CHT_SERIES_HIDDEN) && chSeriesPlotKind(chart, r) == CHT_PLOT_HIGH_LOW;
}

// Whether a value coordinate lies on the value axis of series s.
bool OnAxis(ChtInstance *chart, int32_t s, int32_t v) {
    const ChtAxisDevice &d = chart->axes[chSeriesValueAxis(chart, chSeriesAt(chart, s))].device;
    const bool vertical = chCategoriesAcross(chart);
    const int32_t a = vertical ? d.start.y : d.start.x, b = vertical ? d.end.y : d.end.x;
    return v >= std::min(a, b) && v <= std::max(a, b);
}

// The open-close box of a category, drawn by the close series: between the
// open and the close, at least one unit high, its styles by its direction
// (or the close point's own fill). An element of the line kind, so that a
// click on it selects the close series as a click on its tick would.
int32_t DrawBox(ChtInstance *chart, const CategoryRun &run, ChtPoint open, ChtPoint close, int32_t category) {
    ChtSeriesRecord *r = chSeriesAt(chart, CHT_CLOSE_SERIES);
    chClampToPlotHeight(chart, &open, &close, kClampMargin);
    const int32_t place = chCategoryCoordinate(chart, category);
    const int32_t half = std::max(run.box_width / 2, 1);
    int32_t lo = Value(chart, open), hi = Value(chart, close);
    // The value direction runs against the device's (up the page) when the
    // axis is upright: a rising box has its close nearer the axis end.
    const ChtAxisDevice &ax = chart->axes[chSeriesValueAxis(chart, r)].device;
    const bool across = chCategoriesAcross(chart);
    const int32_t toward_end = across ? (ax.end.y < ax.start.y ? -1 : 1) : (ax.end.x < ax.start.x ? -1 : 1);
    const bool rising = (hi - lo) * toward_end > 0;
    if (lo == hi)
        hi = lo + toward_end; // one unit toward the axis end
    const ChtPoint a = chPlotPoint(chart, place - half, lo), b = chPlotPoint(chart, place + half, hi);
    const ChtRect32 box = chNormaliseRect({a.x, a.y, b.x, b.y});
    uint16_t fill = chart->styles.extra_fill[rising ? 0 : 1];
    const uint16_t edge = chart->styles.extra_edge[rising ? 0 : 1];
    uint16_t own = 0;
    if (chFindItemStyle(uint32_t(category), r->number, &chart->labels_b, &own, nullptr) && own)
        fill = own;
    return chEmitPiece(CHT_KIND_SEGMENT, r, category, box, [&] {
        chDrawFrameRect(box, fill, edge);
        return 0;
    });
}

// The high-low marks of series s in this category (only the high series
// draws the line; the low series nothing of its own; open and close their
// ticks, or the close series the box).
int32_t chDrawHighLowMarks(ChtInstance *chart, const ChtPlotPass *pass, const CategoryRun &run,
                           const ChtCategoryState &state, int32_t s, int32_t category) {
    if (s > CHT_OPEN_SERIES || !PriceSeries(chart, pass, CHT_HIGH_SERIES) || !PriceSeries(chart, pass, CHT_LOW_SERIES))
        return 0;
    const auto present = [&](int32_t k) { return PriceSeries(chart, pass, k) && !(state.missing & (1u << k)); };
    const bool box = run.boxes && present(CHT_OPEN_SERIES) && present(CHT_CLOSE_SERIES);
    ChtSeriesRecord *r = chSeriesAt(chart, s);
    if (s == CHT_HIGH_SERIES) {
        if (!present(CHT_HIGH_SERIES) || !present(CHT_LOW_SERIES))
            return 0;
        ChtPoint high = state.point[CHT_HIGH_SERIES], low = state.point[CHT_LOW_SERIES];
        chClampToPlotHeight(chart, &high, &low, kClampMargin);
        const uint16_t style = r->styles.line_edge;
        if (box) {
            // Around the box: from the high to the box, from the box to the low.
            ChtPoint open = state.point[CHT_OPEN_SERIES], close = state.point[CHT_CLOSE_SERIES];
            chClampToPlotHeight(chart, &open, &close, kClampMargin);
            const int32_t h = Value(chart, high), l = Value(chart, low);
            const int32_t b1 = Value(chart, open), b2 = Value(chart, close);
            const int32_t near_high = std::abs(b1 - h) < std::abs(b2 - h) ? b1 : b2;
            const int32_t near_low = near_high == b1 ? b2 : b1;
            const auto between = [&](int32_t v) { return v >= std::min(h, l) && v <= std::max(h, l); };
            if (between(b1) && between(b2)) {
                const int32_t at = Along(chart, high);
                const int32_t rc =
                    chEmitSegment(chart, r, style, high, chPlotPoint(chart, at, near_high), category + 1);
                return rc ? rc : chEmitSegment(chart, r, style, chPlotPoint(chart, at, near_low), low, category + 1);
            }
        }
        return chEmitSegment(chart, r, style, high, low, category + 1);
    }
    if (s == CHT_LOW_SERIES || !present(s))
        return 0;
    if (run.boxes) {
        if (s != CHT_CLOSE_SERIES || !box)
            return 0;
        return DrawBox(chart, run, state.point[CHT_OPEN_SERIES], state.point[CHT_CLOSE_SERIES], category);
    }
    // A tick: open toward the category axis' start, close toward its end.
    const ChtPoint at = state.point[s];
    if (!OnAxis(chart, s, Value(chart, at)))
        return 0;
    const int32_t d = Forward(chart) * (s == CHT_OPEN_SERIES ? -1 : 1);
    const ChtPoint end = chPlotPoint(chart, Along(chart, at) + d * run.tick, Value(chart, at));
    return chEmitSegment(chart, r, r->styles.line_edge, at, end, category + 1);
}

// Whether series s takes part in a phase of a category, and draws in it.
bool InPhase(ChtInstance *chart, const ChtPlotPass *pass, int32_t s, uint8_t kind) {
    if (!(pass->with_data & (1u << s)))
        return false;
    const ChtSeriesRecord *r = chSeriesAt(chart, s);
    return r && chSeriesPlotKind(chart, r) == kind;
}

int32_t chDrawCategoryPhase(ChtInstance *chart, ChtPlotPass *pass, CategoryRun &run, Work2D &work, int32_t phase,
                            int32_t category) {
    const ChtCategoryState &state = *pass->category;
    const uint8_t kind = PhaseKind(phase);
    const int32_t code = PassCode(pass);
    int32_t rc = 0;
    for (int32_t s = 0; s < CHT_SERIES_COUNT && !rc && !run.stop; ++s) {
        if (!InPhase(chart, pass, s, kind))
            continue;
        const int32_t bit = kind == CHT_PLOT_BAR || kind == CHT_PLOT_AREA ? CHT_PASS_ONE_BAR : CHT_PASS_ONE_LINE;
        const bool drawn = chPassDraws(code, bit, pass->selection, s);
        if (kind == CHT_PLOT_AREA)
            rc = chDrawCategoryArea(chart, state, run, work, s, category, drawn);
        else if (kind == CHT_PLOT_BAR)
            rc = chDrawCategoryBar(chart, pass, state, run, work, s, category, drawn);
        else if (kind == CHT_PLOT_LINE)
            rc = chDrawCategoryLine(chart, state, work, s, category, drawn);
        else if (drawn)
            rc = chDrawHighLowMarks(chart, pass, run, state, s, category);
        run.stop = chCategoryPassStop() != 0;
    }
    return rc;
}

int32_t DrawFlatCategory(ChtInstance *chart, ChtPlotPass *pass, int32_t category) {
    if (!pass->category || !pass->work)
        return 0;
    auto *work = static_cast<Work2D *>(pass->work);
    if (category == 0)
        work->have = work->have_corner = 0;
    const ChtCategoryState &state = *pass->category;
    CategoryRun run = {};
    run.stacked = chStackedKinds(chart);
    run.both_stacks = chart->axes[1].stacks[1].count && chart->axes[2].stacks[1].count;
    uint8_t kinds = 0;
    for (int32_t s = 0; s < CHT_SERIES_COUNT; ++s) {
        if (!(pass->with_data & (1u << s)))
            continue;
        const uint8_t kind = chSeriesPlotKind(chart, chSeriesAt(chart, s));
        kinds |= kind;
        if (kind == CHT_PLOT_BAR)
            ++run.bars;
    }
    for (int32_t a = 1; a < CHT_AXIS_COUNT; ++a)
        for (auto &row : run.top[a])
            row[0] = row[1] = chAxisBaseValue(chart, a);
    run.boxes = chHlcoByte(chart) & CHT_HLCO_CANDLESTICK;
    const int32_t width = pass->bar_width > 0 ? pass->bar_width : chBarGeometry(chart, 1).width;
    run.box_width = width;
    run.tick = chHighLowTickLength(chart, width);
    int32_t rc = 0;
    for (const int32_t phase : kPhases) {
        if (run.stop)
            break;
        if (!(kinds & PhaseKind(phase)))
            continue;
        if (phase == CHT_PHASE_HIGH_LOW && chart->kind != CHT_KIND_COMBINATION)
            continue;
        if ((rc = chDrawCategoryPhase(chart, pass, run, *work, phase, category)) != 0)
            break;
        if ((rc = chWalkPoll(chart)) != 0)
            break;
    }
    // Which series had a value here, for the pieces of the next category.
    for (int32_t s = 0; s < CHT_SERIES_COUNT; ++s)
        if ((pass->with_data & (1u << s)) && !(state.missing & (1u << s)))
            work->have |= 1u << s;
        else
            work->have &= ~(1u << s);
    return rc;
}

} // namespace

int32_t chCategoryPassStop(void) { return 0; }

void chClampToPlotHeight(const ChtInstance *chart, ChtPoint *a, ChtPoint *b, int32_t margin) {
    const ChtAxisDevice &d = chart->axes[1].device;
    const bool across = chCategoriesAcross(chart);
    const int32_t start = across ? d.start.y : d.start.x, end = across ? d.end.y : d.end.x;
    const int32_t lo = std::min(start, end) + margin, hi = std::max(start, end) - margin;
    for (ChtPoint *p : {a, b}) {
        int32_t &v = across ? p->y : p->x;
        if (lo <= hi)
            v = std::clamp(v, lo, hi);
    }
}

int32_t chHighLowTickLength(const ChtInstance *chart, int32_t bar_width) {
    int32_t tick = std::max(bar_width / 2, kMinTick);
    if (chart->category_count >= 2) {
        const int32_t step = std::abs(chCategoryCoordinate(chart, 1) - chCategoryCoordinate(chart, 0));
        tick = std::min(tick, std::max(step, 1));
    }
    return tick;
}

int32_t chDrawCategoryPass(ChtInstance *chart, ChtPlotPass *pass, int32_t category) {
    if (chIs3DBoxChart(chart) && ch3DView(chart))
        return chDraw3DCategory(chart, pass, category);
    return DrawFlatCategory(chart, pass, category);
}
