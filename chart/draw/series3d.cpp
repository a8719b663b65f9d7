// The series of a 3D chart, category by category (series3d.h).
#include "chart/draw/series3d.h"

#include <algorithm>
#include <cmath>

#include "chart/draw/axis_geometry.h"
#include "chart/draw/bar_series.h"
#include "chart/style/default_styles.h"
#include "chart/style/element_styles.h"
#include "chart/draw/element_walk.h"
#include "chart/draw/grid_lines.h"
#include "chart/style/item_styles.h"
#include "chart/draw/primitives.h"
#include "chart/draw/plot_entry.h"
#include "chart/draw/polygon_pen.h"
#include "chart/draw/series_cursors.h"
#include "chart/draw/series_elements.h"
#include "chart/draw/series_points.h"
#include "chart/draw/walls3d.h"
#include "chart/core/engine.h"
#include "chart/layout/layout_units.h"
#include "chart/layout/series_records.h"
#include "chart/layout/view3d.h"
#include "zglo11/zglo11_chart.h"
#include "zglo11/zglo11_elements.h"

namespace {

constexpr uint16_t kBarsShareRow = 0x0800; // chart flags: unstacked bars side by side in one row
constexpr int32_t kNarrow = 4;             // a piece narrower than this shows no side face
constexpr uint16_t kFace = CHT_DRAW_EDGE | CHT_DRAW_FILL;
constexpr uint8_t kPassLines = 0x01, kPassPieces = 0x04; // the plot entry's pass bits
constexpr uint8_t kPhases[3] = {CHT_PLOT_AREA, CHT_PLOT_BAR, CHT_PLOT_LINE};

// What the pass keeps from one category to the next: each band series'
// lower and upper heights where it ended, each flat line's point.
struct Work3D {
    int32_t low[CHT_SERIES_COUNT], high[CHT_SERIES_COUNT];
    ChtPoint point[CHT_SERIES_COUNT]; // a flat line's last point
    uint32_t have;                    // the series had a value in the category before
};
static_assert(sizeof(Work3D) <= CHT_PLOT_WORK_BYTES, "the 3D pass keeps its state in the plot's working block");

ChtPoint At(ChtPoint p, ChtPoint32 v, int32_t times = 1) { return {p.x + v.x * times, p.y + v.y * times}; }

// The signed area's sign of a face turned by its first three corners.
int32_t Turn(const ChtPoint *f) {
    const int64_t c = int64_t(f[1].x - f[0].x) * (f[2].y - f[1].y) - int64_t(f[1].y - f[0].y) * (f[2].x - f[1].x);
    return c > 0 ? 1 : (c < 0 ? -1 : 0);
}

// A height above the floor of a value on an axis.
int32_t Height(const ChtAxisRecord &axis, double value, int32_t wall) {
    return int32_t(int64_t(chValueToAxisUnit(axis, value)) * wall / CHT_UNITS);
}

// A number of device units turned into an integer as the band ends are:
// nudged away from zero by 1e-10, then truncated.
int32_t Nudged(double v) { return int32_t(v > 0.0 ? v + 1e-10 : v - 1e-10); }

// A piece's extent along the category direction (device x of a vertical
// chart, y of a horizontal one).
int32_t Across(const Cht3DSettings &v, const ChtRect32 &r) {
    return v.horizontal ? r.bottom - r.top : r.right - r.left;
}

// A piece's fill and edge, selected once for all its faces.
void SelectStyles(uint16_t fill, uint16_t edge) {
    WGLContext *context = chDrawState().context;
    WGLSSetStyle(context, chPaintedFill(fill));
    WGLSSetStyle(context, edge);
}

} // namespace

Cht3DPiece ch3DPiecePlace(const Cht3DSettings &v, const Cht3DBox &box, int32_t row, int32_t category, bool bar,
                          int32_t member, int32_t members) {
    const int64_t gap = int64_t(v.gap) + 100;
    const int64_t depth = v.depth_effect ? 100 : int64_t(v.row_gap) + 100;
    const int64_t per = std::max(v.categories_per_slot, 1), rows = chDepthRowCount(v);
    const int64_t cx = v.category_step_x, cy = v.category_step_y, dx = v.depth_step_x, dy = v.depth_step_y;
    // In 1/1600 device units of the steps: along the categories half the
    // cluster gap, then the category's slot (a bar its whole slot, a band
    // its share of a slot of grouped categories, from the middle of the slot
    // where the category's label stands); back from the front to the back
    // of the piece's row.
    const int64_t along = (gap - 100) + (bar ? 2 * (category / per) * gap : 2 * category * gap / per + 100);
    const int64_t back = depth * (2 * (rows - row) - 1) + 100;
    const auto at = [&](int64_t a, int64_t z) {
        const auto bounded = [](int64_t v) {
            return int32_t(std::clamp(v, -CHT_3D_EXTENT_LIMIT, CHT_3D_EXTENT_LIMIT));
        };
        return ChtPoint{box.origin.x + bounded((a * cx + z * dx) / 1600),
                        box.origin.y + bounded((a * cy - z * dy) / 1600)};
    };
    Cht3DPiece p = {};
    p.back = at(along, back);
    p.up = box.up;
    // 100 % of a slot or row on the device, at least a unit wide (the
    // category step's rise may be none).
    const auto unit = [](int64_t step) { return step / 8 != 0 ? step / 8 : 1; };
    p.front = {-int32_t(unit(dx)), int32_t(unit(dy))};
    if (bar) {
        // 100 % of the slot, shared by the bars standing side by side.
        const int64_t n = std::max<int64_t>(members, 1);
        p.run = {int32_t(unit(cx) / n), int32_t(cy / 8 / n)};
        p.back = At(p.back, p.run, member);
    } else {
        const ChtPoint end = at(along + 2 * gap / per, back);
        p.run = {end.x - p.back.x, end.y - p.back.y};
    }
    return p;
}

int32_t chDraw3DColumn(ChtInstance *chart, const Cht3DPiece &p, int32_t base, int32_t top,
                       const ChtSeriesRecord *series, int32_t point, uint16_t fill, bool held) {
    const Cht3DSettings *v = ch3DView(chart);
    const int32_t wall = v->wall_height;
    int32_t lo = std::min(base, top), hi = std::max(base, top);
    // Beyond the floor or the top altogether: nothing stands in the box.
    if ((hi < 0) || (lo > wall) || (lo == hi && (lo < 0 || lo > wall)))
        return 0;
    held = held || hi > wall;
    lo = std::max(lo, 0);
    hi = std::min(hi, wall);
    // Corner c (0 start, 1 end along the categories), z (0 back, 1 front), h.
    const auto corner = [&](int32_t c, int32_t z, int32_t h) {
        return At(At(At(p.back, p.run, c), p.front, z), p.up, h ? hi : lo);
    };
    ChtPoint all[8];
    for (int32_t i = 0; i < 8; ++i)
        all[i] = corner(i & 1, (i >> 1) & 1, i >> 2);
    const ChtRect32 bounds = chPointsBounds(all, 8);
    const bool wide = Across(*v, bounds) >= kNarrow;
    const bool from_left = v->light == CHT_LIGHT_LEFT;
    // The six faces, each turned the same way seen from outside: those
    // turned as the front (always seen) face the viewer. Each is the
    // parallelogram on its first corner's two sides.
    enum Role { kSide, kTop, kFront, kHidden };
    struct Face {
        int32_t c[4][3];
        Role role;
    };
    static constexpr Face kFaces[] = {
        {{{1, 1, 0}, {1, 0, 0}, {1, 0, 1}, {1, 1, 1}}, kSide},
        {{{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}}, kSide},
        {{{0, 1, 1}, {1, 1, 1}, {1, 0, 1}, {0, 0, 1}}, kTop},
        {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, kHidden},
        {{{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}}, kHidden},
        {{{0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}}, kFront},
    };
    // The front's turn with a unit of height, should the column have none.
    const ChtPoint unit[3] = {p.back, At(p.back, p.run), At(At(p.back, p.run), p.up)};
    const int32_t seen = Turn(unit);
    // A flat view (elevation 0) shows a strip of the lift as the top.
    const ChtPoint32 lift = {0, -v->flat_lift};
    return chEmitPiece(CHT_KIND_BAR, series, point, bounds, [&] {
        if (chart->element_list.redraw_busy) {
            chMark3DColumn(chart, bounds);
            return 0;
        }
        SelectStyles(fill, series->styles.border_edge);
        for (const Face &f : kFaces) {
            ChtPoint q[4];
            for (int32_t i = 0; i < 4; ++i)
                q[i] = corner(f.c[i][0], f.c[i][1], f.c[i][2]);
            if (f.role == kTop)
                for (int32_t i = 0; i < 4; ++i)
                    if (f.c[i][1] == 0) // the top's back edge
                        q[i] = At(q[i], lift);
            const int32_t turn = Turn(q);
            if (f.role == kHidden || (turn != seen && !(f.role == kTop && turn == 0)))
                continue;
            if (f.role == kSide && !wide)
                continue;
            uint16_t flags = kFace;
            if (f.role == kSide)
                flags |= CHT_DRAW_LIGHTER;
            else if (f.role == kTop && held)
                flags = kFace; // the cap where the wall's top cut the column
            else if (f.role == kTop)
                flags = uint16_t((wide ? kFace : CHT_DRAW_FILL) | (from_left ? CHT_DRAW_DARKER : 0));
            else
                flags |= from_left ? 0 : CHT_DRAW_DARKER;
            ChtPolyBuffer buf;
            chPenSet(q[0].x, q[0].y);
            chPolyPenParallelogram(&buf, q[1].x - q[0].x, q[1].y - q[0].y, q[3].x - q[0].x, q[3].y - q[0].y);
            chDrawPolygonBuffer(buf, flags);
        }
        return 0;
    });
}

int32_t chDraw3DPiece(ChtInstance *chart, const Cht3DPiece &p, const int32_t low[2], const int32_t high[2],
                      const ChtSeriesRecord *series, int32_t point, uint16_t fill, const Cht3DPieceShape &shape) {
    const Cht3DSettings *v = ch3DView(chart);
    const bool from_left = v->light == CHT_LIGHT_LEFT;
    const bool line = shape.line;
    const ChtPoint b0 = p.back, b1 = At(p.back, p.run);
    // Seen from above: the upper of the two lines carries the top face (an
    // area below its base shows its base line on top).
    const int32_t hi0 = std::max(low[0], high[0]), hi1 = std::max(low[1], high[1]);
    const int32_t lo0 = std::min(low[0], high[0]), lo1 = std::min(low[1], high[1]);
    const ChtPoint bk_hi0 = At(b0, p.up, hi0), bk_hi1 = At(b1, p.up, hi1);
    const ChtPoint bk_lo0 = At(b0, p.up, lo0), bk_lo1 = At(b1, p.up, lo1);
    const ChtPoint fr_hi0 = At(bk_hi0, p.front), fr_hi1 = At(bk_hi1, p.front);
    const ChtPoint fr_lo0 = At(bk_lo0, p.front), fr_lo1 = At(bk_lo1, p.front);
    const ChtPoint all[8] = {bk_hi0, bk_hi1, bk_lo0, bk_lo1, fr_hi0, fr_hi1, fr_lo0, fr_lo1};
    const ChtRect32 bounds = chPointsBounds(all, 8);
    const bool wide = Across(*v, bounds) >= kNarrow;
    const uint16_t edge = line ? series->styles.line_edge : series->styles.border_edge;
    return chEmitPiece(CHT_KIND_BAR, series, point, bounds, [&] {
        if (chart->element_list.redraw_busy) {
            if (!shape.clamped)
                chMark3DBand(chart, bounds, high[0] - low[0]);
            return 0;
        }
        SelectStyles(fill, edge);
        // A gradient fill spans the whole plot, not each piece.
        WGLContext *context = chDrawState().context;
        uintptr_t pattern = 0;
        WSMStylePool *pool = chart->style_pool ? chart->style_pool : chStylePool();
        if (chDrawState().painting && context && pool)
            WSMSElemQuery(pool, fill, CHT_ELEM_FILL_PATTERN, &pattern);
        const bool gradient = pattern >= CHT_FILL_FIRST_GRADIENT && pattern <= CHT_FILL_LAST_GRADIENT;
        if (gradient) {
            const ChtRect32 d = chDataAreaDevice(chart);
            const WGLRect frame = {d.left, d.top, d.right, d.bottom};
            WGLSSetGradFillFrame(context, &frame);
        }
        ChtPolyBuffer buf;
        // The top, from its front start: along the upper line, then back.
        // Held at the wall's top it is a cap, unshaded; a middle piece of
        // a split band shows no edge where it meets its neighbours.
        const bool top_edge = wide && shape.position != CHT_PIECE_MIDDLE && !shape.clamped;
        const uint16_t top_flags =
            shape.clamped ? kFace : uint16_t((top_edge ? kFace : CHT_DRAW_FILL) | (from_left ? CHT_DRAW_DARKER : 0));
        chPenSet(fr_hi0.x, fr_hi0.y);
        chPolyPenParallelogram(&buf, fr_hi1.x - fr_hi0.x, fr_hi1.y - fr_hi0.y, -p.front.x, -p.front.y);
        chDrawPolygonBuffer(buf, top_flags);
        if (shape.last && wide) {
            // The band's end: a line's is the edge across its ribbon.
            chPenSet(fr_lo1.x, fr_lo1.y);
            if (line) {
                chPenLine(-p.front.x, -p.front.y);
            } else {
                chPolyPenParallelogram(&buf, -p.front.x, -p.front.y, fr_hi1.x - fr_lo1.x, fr_hi1.y - fr_lo1.y);
                chDrawPolygonBuffer(buf, uint16_t(CHT_DRAW_LIGHTER | kFace));
            }
        }
        if (!line) {
            // The front: along the lower line, up, and back along the upper
            // one; a triangle where the band closes at one end.
            chPenSet(fr_lo0.x, fr_lo0.y);
            const ChtPoint32 s = {fr_lo1.x - fr_lo0.x, fr_lo1.y - fr_lo0.y};
            if (lo0 == 0 && lo1 == 0 && s.y == 0 && fr_lo0.x == fr_hi0.x && fr_lo1.x == fr_hi1.x) {
                // On the floor along a level run: from the upper line's
                // start down to the floor, along it, and up to the upper
                // line's end, which stands no lower than the floor.
                chPenSet(fr_hi0.x, fr_hi0.y);
                chPolyPenClamped(&buf, 0, fr_lo0.y - fr_hi0.y, s.x, fr_hi1.y - fr_hi0.y);
            } else if (hi0 == lo0)
                chPolyPen3(&buf, s.x, s.y, fr_hi1.x - fr_lo1.x, fr_hi1.y - fr_lo1.y);
            else
                chPolyPen4(&buf, s.x, s.y, fr_hi1.x - fr_lo1.x, fr_hi1.y - fr_lo1.y, fr_hi0.x - fr_hi1.x,
                           fr_hi0.y - fr_hi1.y);
            chDrawPolygonBuffer(buf, uint16_t(kFace | (from_left ? 0 : CHT_DRAW_DARKER)));
        }
        if (gradient)
            WGLSSetGradFillFrame(context, nullptr);
        return 0;
    });
}

Cht3DEnd ch3DPieceEnd(double t, const int32_t low[2], const int32_t high[2], int32_t wall) {
    Cht3DEnd e = {};
    e.t = t;
    const auto held = [&](int32_t v, uint8_t *flags) {
        *flags = 0;
        if (v == 0)
            *flags = CHT_END_ON_FIRST;
        else if (v == wall)
            *flags = CHT_END_ON_SECOND;
        else if (v < 0)
            *flags = CHT_END_CLAMPED_FIRST, v = 0;
        else if (v > wall)
            *flags = CHT_END_CLAMPED_SECOND, v = wall;
        return v;
    };
    e.upper = held(Nudged(high[0] + t * (double(high[1]) - high[0])), &e.upper_flags);
    e.lower = held(Nudged(low[0] + t * (double(low[1]) - low[0])), &e.lower_flags);
    return e;
}

int32_t ch3DSplitBand(const int32_t low[2], const int32_t high[2], int32_t wall, bool line, double out[8]) {
    int32_t n = 0;
    out[n++] = 0.0, out[n++] = 1.0;
    const auto add = [&](double t) {
        for (int32_t i = 0; i < n; ++i)
            if (out[i] == t)
                return;
        out[n++] = t;
    };
    // Where a line passes the floor or the wall's top.
    const auto crossings = [&](const int32_t x[2]) {
        for (const int32_t limit : {0, wall})
            if ((x[0] < limit && x[1] > limit) || (x[0] > limit && x[1] < limit))
                add(std::fabs((double(limit) - x[0]) / (double(x[1]) - x[0])));
    };
    crossings(low);
    if (!line)
        crossings(high);
    // An area passing its base: the band turns over where its lines cross.
    const int64_t d0 = int64_t(high[0]) - low[0], d1 = int64_t(high[1]) - low[1];
    if (!line && ((d0 < 0 && d1 > 0) || (d0 > 0 && d1 < 0)))
        add(double(d0) / double(d0 - d1));
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j + 1 < n - i; ++j)
            if (out[j] > out[j + 1])
                std::swap(out[j], out[j + 1]);
    return n;
}

int32_t ch3DPiecePosition(int32_t piece, int32_t ends) {
    if (ends <= 2)
        return CHT_PIECE_ONLY;
    if (piece == 0)
        return CHT_PIECE_FIRST;
    return piece + 2 >= ends ? CHT_PIECE_LAST : CHT_PIECE_MIDDLE;
}

bool ch3DPieceSkipped(const Cht3DEnd &a, const Cht3DEnd &b, bool line) {
    if ((a.lower_flags & CHT_END_ON_LIMIT) && (b.lower_flags & CHT_END_ON_LIMIT))
        return false;
    for (const uint8_t side : {CHT_END_FIRST, CHT_END_SECOND})
        if ((a.lower_flags & side) && (b.lower_flags & side) &&
            (line || ((a.upper_flags & side) && (b.upper_flags & side))))
            return true;
    return false;
}

int32_t chDraw3DPieces(ChtInstance *chart, const Cht3DPiece &p, const int32_t low[2], const int32_t high[2],
                       const ChtSeriesRecord *series, int32_t point, uint16_t fill, bool line, bool last) {
    const int32_t wall = ch3DView(chart)->wall_height;
    double ts[8];
    const int32_t n = ch3DSplitBand(low, high, wall, line, ts);
    Cht3DEnd ends[8];
    for (int32_t i = 0; i < n; ++i)
        ends[i] = ch3DPieceEnd(ts[i], low, high, wall);
    for (int32_t i = 0; i + 1 < n; ++i) {
        const Cht3DEnd &a = ends[i], &b = ends[i + 1];
        if (ch3DPieceSkipped(a, b, line))
            continue;
        // The piece from a to b along the segment's run.
        Cht3DPiece piece = p;
        const ChtPoint32 from = {Nudged(p.run.x * a.t), Nudged(p.run.y * a.t)};
        const ChtPoint32 to = {Nudged(p.run.x * b.t), Nudged(p.run.y * b.t)};
        piece.back = At(p.back, from);
        piece.run = {to.x - from.x, to.y - from.y};
        const int32_t lows[2] = {line ? a.upper : a.lower, line ? b.upper : b.lower};
        const int32_t highs[2] = {a.upper, b.upper};
        Cht3DPieceShape shape;
        shape.line = line;
        shape.position = ch3DPiecePosition(i, n);
        shape.last = last && i + 2 == n;
        shape.clamped = (a.upper_flags & CHT_END_SECOND) && (b.upper_flags & CHT_END_SECOND);
        const int32_t rc = chDraw3DPiece(chart, piece, lows, highs, series, point, fill, shape);
        if (rc)
            return rc;
    }
    return 0;
}

int32_t chDraw3DSegment(ChtInstance *chart, const Cht3DBox &box, int32_t row, int32_t category, int32_t end_top,
                        int32_t end_band, int32_t start_top, int32_t start_band, int32_t limit,
                        const ChtSeriesRecord *series, uint16_t fill, int32_t point, uint8_t kind, bool last,
                        const Cht3DCluster &cluster, bool held) {
    const Cht3DSettings &v = *ch3DView(chart);
    const bool bar = kind == CHT_PLOT_BAR;
    // From the crossing to heights above the floor: the crossing stands
    // `limit` below the wall's top.
    const int64_t cross = int64_t(v.wall_height) - limit;
    const auto floor_height = [&](int64_t h) {
        return int32_t(std::clamp<int64_t>(h + cross, -CHT_3D_EXTENT_LIMIT, CHT_3D_EXTENT_LIMIT));
    };
    const int32_t high[2] = {floor_height(start_top), floor_height(end_top)};
    const int32_t low[2] = {floor_height(int64_t(start_top) - start_band), floor_height(int64_t(end_top) - end_band)};
    const Cht3DPiece p = ch3DPiecePlace(v, box, row, category, bar, cluster.member, cluster.members);
    if (bar)
        return chDraw3DColumn(chart, p, low[0], high[0], series, point, fill, held);
    return chDraw3DPieces(chart, p, low, high, series, point, fill, kind == CHT_PLOT_LINE, last);
}

int32_t chDraw3DCategory(ChtInstance *chart, ChtPlotPass *pass, int32_t category) {
    const Cht3DSettings *v = ch3DView(chart);
    if (!v || !chIs3DBoxChart(chart) || !pass->category || !pass->work)
        return 0;
    auto *work = static_cast<Work3D *>(pass->work);
    if (category == 0)
        work->have = 0;
    const ChtCategoryState &state = *pass->category;
    const Cht3DBox box = ch3DBox(chart, *v);
    const uint8_t stacked = chStackedKinds(chart);
    const bool share = !(stacked & CHT_PLOT_BAR) && (chart->style_flags & kBarsShareRow);
    // Drawing one series again: its lines (pass bit 0) or its columns and
    // bands (bit 2); the label and total passes draw no pieces.
    const bool all = pass->mode == CHT_PLOT_ALL_PASSES;
    int32_t rows[CHT_SERIES_COUNT];
    chSeries3DRows(chart, rows);
    int32_t bar_count = 0;
    for (int32_t s = 0; s < CHT_SERIES_COUNT; ++s)
        if ((pass->with_data & (1u << s)) && chSeriesPlotKind(chart, chSeriesAt(chart, s)) == CHT_PLOT_BAR)
            ++bar_count;
    // The running tops of stacked series per value axis, kind and sign.
    int32_t stack_top[CHT_AXIS_COUNT][3][2];
    double percent_sum[CHT_AXIS_COUNT][3][2] = {};
    for (int32_t a = 1; a < CHT_AXIS_COUNT; ++a)
        for (auto &kind : stack_top[a])
            kind[0] = kind[1] = Height(chart->axes[a], chAxisBaseValue(chart, a), v->wall_height);
    for (int32_t phase = 0; phase < 3; ++phase) {
        const uint8_t kind = kPhases[phase];
        int32_t member = 0;
        for (int32_t s = 0; s < CHT_SERIES_COUNT; ++s) {
            if (!(pass->with_data & (1u << s)) || rows[s] < 0)
                continue;
            ChtSeriesRecord *r = chSeriesAt(chart, s);
            if (!r || chSeriesPlotKind(chart, r) != kind)
                continue;
            const int32_t rank = member++;
            const bool missing = (state.missing & (1u << s)) || (r->flags & CHT_SERIES_HIDDEN);
            const int32_t an = chSeriesValueAxis(chart, r);
            const ChtAxisRecord &axis = chart->axes[an];
            const bool below = state.below & (1u << s);
            const bool is_stacked = stacked & kind;
            double value = state.value[s];
            if (chIsPercentAxis(axis)) {
                value = state.percent[s];
                if (is_stacked)
                    value = percent_sum[an][phase][below] += state.percent[s];
            }
            int32_t base = Height(axis, chAxisBaseValue(chart, an), v->wall_height);
            const int32_t top = Height(axis, value, v->wall_height);
            if (is_stacked && !missing) {
                base = stack_top[an][phase][below];
                stack_top[an][phase][below] = top;
            }
            if (!all && (s != pass->selection || !(pass->mode & (kind == CHT_PLOT_LINE ? kPassLines : kPassPieces))))
                continue;
            const uint16_t fill = chPointFill(chart, r, category);
            // Heights from where the value axis crosses its base, up to
            // the wall's top.
            const int32_t cross = Height(axis, chAxisBaseValue(chart, an), v->wall_height);
            const int32_t limit = v->wall_height - cross;
            int32_t rc = 0;
            if (kind == CHT_PLOT_BAR) {
                if (!missing) {
                    Cht3DCluster cluster;
                    if (share)
                        cluster = {rank, bar_count};
                    rc = chDraw3DSegment(chart, box, rows[s], category, top - cross, top - base, top - cross,
                                         top - base, limit, r, fill, category, kind, false, cluster, false);
                }
            } else if (kind == CHT_PLOT_LINE && (chart->option_word & CHT_OPTION_3D_MARKERS)) {
                // Lines left flat in a 3D chart: a segment and the markers
                // on the front of the line's row.
                const Cht3DPiece p = ch3DPiecePlace(*v, box, rows[s], category, false, 0, 1);
                const ChtPoint at = At(At(p.back, p.up, top), p.front);
                if (!missing && (work->have & (1u << s)) && category > 0)
                    rc = chEmitSegment(chart, r, r->styles.line_edge, work->point[s], at, category + 1);
                if (!rc && !missing && chShowsMarkers(chart, r))
                    rc = chEmitMarker(chart, at, r, category, r->styles.marker_fill, r->styles.marker_edge);
                work->point[s] = at;
                if (missing)
                    work->have &= ~(1u << s);
                else
                    work->have |= 1u << s;
            } else {
                const bool line = kind == CHT_PLOT_LINE;
                const int32_t low = line ? top : base;
                if (!missing && (work->have & (1u << s)) && category > 0) {
                    const bool last = category + 1 >= chart->category_count;
                    rc = chDraw3DSegment(chart, box, rows[s], category - 1, top - cross, top - low,
                                         work->high[s] - cross, work->high[s] - work->low[s], limit, r, fill, category,
                                         kind, last, {}, false);
                }
                work->low[s] = low, work->high[s] = top;
                if (missing)
                    work->have &= ~(1u << s);
                else
                    work->have |= 1u << s;
            }
            if (rc)
                return rc;
        }
    }
    return 0;
}
