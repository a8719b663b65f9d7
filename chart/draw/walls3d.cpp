// The 3D box: walls, platform, gridlines, crossing lines, depth labels and
// the plot body (walls3d.h).
#include "chart/draw/walls3d.h"

#include <algorithm>

#include "chart/draw/axis_draw.h"
#include "chart/draw/axis_geometry.h"
#include "chart/draw/category_pass.h"
#include "chart/draw/element_list.h"
#include "chart/draw/element_walk.h"
#include "chart/draw/grid_lines.h"
#include "chart/draw/plot_entry.h"
#include "chart/draw/primitives.h"
#include "chart/draw/series3d.h"
#include "chart/draw/series_points.h"
#include "chart/draw/text_boxes.h"
#include "chart/core/engine.h"
#include "chart/layout/chart_texts.h"
#include "chart/layout/layout_units.h"
#include "chart/layout/series_records.h"
#include "chart/layout/view3d.h"
#include "chart/style/element_styles.h"
#include "zglo11/zglo11_chart.h"

namespace {

constexpr int32_t kLabelGap = 2;           // device units between a depth tick and its label
constexpr uint16_t kBarsShareRow = 0x0800; // chart flags: unstacked bars side by side in one row
constexpr uint16_t kStacking = 0x00E0, kStackBars = 0x0040;
constexpr uint8_t kZAxisShown = 0x01;
// Set elsewhere in the model, each holds the depth labels back: the
// chart's second option byte's bit 4 and the data layout's bit 3.
constexpr uint8_t kNoDepthLabelsOption = 0x10;
constexpr uint16_t kNoDepthLabelsLayout = 0x0008;
constexpr uint16_t kFaceFlags = CHT_DRAW_EDGE | CHT_DRAW_FILL;

WGLContext *Ctx() { return chDrawState().context; }

ChtPoint Add(ChtPoint a, int32_t dx, int32_t dy) { return {a.x + dx, a.y + dy}; }
// A point moved by `times` steps of a vector of the box.
ChtPoint Mv(ChtPoint p, ChtPoint32 v, int32_t times = 1) { return {p.x + v.x * times, p.y + v.y * times}; }
ChtPoint Pt(ChtPoint32 p) { return {p.x, p.y}; }
// A part of a vector: v x k / n.
ChtPoint32 Part(ChtPoint32 v, int64_t k, int64_t n) { return {int32_t(v.x * k / n), int32_t(v.y * k / n)}; }

ChtRect32 Bounds(std::initializer_list<ChtPoint> points) {
    return chPointsBounds(points.begin(), int32_t(points.size()));
}

// An element that encloses others: entered, drawn (`own`), its contents,
// left.
template <class D, class F> int32_t Group(const ChtElementSpec &spec, D own, F contents) {
    chPushElement();
    chSetElementBounds(spec.bounds);
    chSetElementKind(spec.kind);
    chSetElementItem(spec.item);
    chSetElementIndex(spec.index);
    chSetElementSelectable(spec.selectable);
    int32_t rc = 0;
    if (chWalkEnter()) {
        if (chWalkDraw()) {
            own();
            chWalkAfterDraw();
        }
        rc = contents();
        chWalkLeave();
    }
    chPopElement();
    return rc;
}

// A face of the box as an element of its own.
int32_t Face(uint8_t kind, ChtPoint p0, ChtPoint p1, ChtPoint p2, uint16_t flags, uint16_t fill, uint16_t edge) {
    ChtElementSpec spec;
    spec.kind = kind;
    spec.item = 0;
    spec.index = 0;
    spec.bounds = Bounds({p0, p1, p2, Add(p0, p2.x - p1.x, p2.y - p1.y)});
    spec.bounds_test = 1;
    return chWalkElementWith(spec, [&] {
        chFillParallelogram(p0, p1, p2, flags, fill, edge);
        return 0;
    });
}

bool Shown(const ChtInstance *chart, int32_t axis) { return chart->axis_shown[axis] != 0; }

// The height above the floor at which a value axis meets its base (the
// category axis's crossing value, or 0 on the second value axis), 0 when
// the base is the axis's own start.
int32_t CrossHeight(const ChtInstance *chart, const Cht3DSettings &v, int32_t axis) {
    if (!Shown(chart, axis))
        return 0;
    const ChtAxisRecord &a = chart->axes[axis];
    const ChtAxisScale &s = a.scale;
    const double base = axis == 1 ? chBaseValue(chart)
                                  : std::clamp(0.0, std::min(s.scale_minimum, s.scale_maximum),
                                               std::max(s.scale_minimum, s.scale_maximum));
    return int32_t(int64_t(chValueToAxisUnit(a, base)) * v.wall_height / CHT_UNITS);
}

// The lines at crossing height h across the left wall (when asked) and the
// back wall.
void CrossLines(const Cht3DBox &b, int32_t h, bool left_wall, uint16_t edge) {
    if (h <= 0 || h > b.wall || chWalkState().mode != CHT_WALK_PAINT)
        return;
    const ChtPoint front = Mv(Pt(b.origin), b.up, h), back = Mv(front, b.depth);
    if (left_wall)
        chDrawLine(front.x, front.y, back.x, back.y, edge);
    const ChtPoint far = Mv(back, b.cat);
    chDrawLine(back.x, back.y, far.x, far.y, edge);
}

} // namespace

int32_t chDraw3DGridline(ChtInstance *chart, bool minor, int32_t axis, int32_t side, int32_t unit, int16_t item) {
    const ChtAxisRecord &a = chart->axes[axis];
    const ChtPoint32 on = chAxisPoint(a, unit);
    ChtPoint from, to;
    chOffset3DGridline(chart, axis, side, {on.x, on.y}, &from, &to);
    return chDrawGridlineElement(chart, !minor, false, a, {from.x, from.y}, {to.x, to.y}, item);
}

// The reference lines of a value axis on a side.
int32_t chDraw3DExtraGridlines(ChtInstance *chart, int32_t axis, int32_t side) {
    const ChtAxisRecord &a = chart->axes[axis];
    if (!(a.ref_lines.flags & CHT_REF_LINES_SHOWN))
        return 0;
    for (const ChtGridValue &g : chRefLineValues(a))
        if (const int32_t rc = chDraw3DGridline(chart, false, axis, side, g.unit, g.item))
            return rc;
    return 0;
}

int32_t Axis3DOnWall(ChtInstance *chart, int32_t axis, int32_t side) {
    int32_t rc = chDraw3DGridlineSet(chart, true, axis, side);
    if (!rc)
        rc = chDraw3DGridlineSet(chart, false, axis, side);
    if (!rc)
        rc = chDraw3DExtraGridlines(chart, axis, side);
    return rc;
}

// The value axes' gridlines on the left wall (side 1) or the back wall.
int32_t chDraw3DWallGridlines(ChtInstance *chart, bool left_wall) {
    if (left_wall) {
        if (Shown(chart, 1))
            return Axis3DOnWall(chart, 1, 1);
        return Shown(chart, 2) ? Axis3DOnWall(chart, 2, 1) : 0;
    }
    int32_t rc = Shown(chart, 2) ? Axis3DOnWall(chart, 2, 0) : 0;
    if (!rc && Shown(chart, 1))
        rc = Axis3DOnWall(chart, 1, 0);
    return rc;
}

int32_t chDraw3DWalls(ChtInstance *chart, int32_t cross, int32_t cross2) {
    const Cht3DSettings &v = *ch3DView(chart);
    const Cht3DBox b = ch3DBox(chart, v);
    const bool from_left = v.light == CHT_LIGHT_LEFT;
    const ChtPoint o = Pt(b.origin), back = Mv(o, b.depth);
    int32_t rc = Face(CHT_KIND_LEFT_WALL, o, Mv(o, b.up, b.wall), Mv(back, b.up, b.wall),
                      kFaceFlags | (from_left ? CHT_DRAW_DARKER : 0), v.left_wall_fill, v.face_edge);
    if (!rc)
        rc = chDraw3DWallGridlines(chart, true);
    if (rc)
        return rc;
    CrossLines(b, cross, true, v.face_edge);
    if (cross2 != cross)
        CrossLines(b, cross2, true, v.face_edge);
    const ChtPoint back_top = Mv(back, b.up, b.wall);
    rc = Face(CHT_KIND_RIGHT_WALL, back, back_top, Mv(back_top, b.cat), kFaceFlags | (from_left ? 0 : CHT_DRAW_DARKER),
              chart->styles.plot_fill, chart->styles.plot_edge);
    if (!rc)
        rc = chDraw3DWallGridlines(chart, false);
    if (!rc)
        rc = chDraw3DGridlineSet(chart, true, 0, 1);
    if (rc)
        return rc;
    CrossLines(b, cross, false, v.face_edge);
    CrossLines(b, cross2, false, v.face_edge);
    return 0;
}

int32_t chDraw3DPlatform(ChtInstance *chart) {
    const Cht3DSettings &v = *ch3DView(chart);
    const Cht3DBox b = ch3DBox(chart, v);
    const bool from_left = v.light == CHT_LIGHT_LEFT;
    const ChtPoint fl = Pt(b.origin);
    const ChtPoint bl = Mv(fl, b.depth), fr = Mv(fl, b.cat);
    const ChtPoint br = Mv(bl, b.cat);
    const ChtPoint32 down = {-b.up.x * b.platform, -b.up.y * b.platform};
    ChtElementSpec group;
    group.kind = CHT_KIND_GROUP;
    group.bounds = Bounds({fl, bl, fr, br, Mv(fl, down), Mv(fr, down), Mv(br, down)});
    group.selectable = 0;
    int32_t rc = Group(
        group, [] {},
        [&] {
            int32_t r = Face(CHT_KIND_PLATFORM_TOP, fl, bl, br, kFaceFlags, v.platform_top_fill, v.face_edge);
            if (r)
                return r;
            const int32_t slots = chCategorySlotCount(v), rows = chDepthRowCount(v);
            const bool painting = chWalkState().mode == CHT_WALK_PAINT;
            // The slot and row divisions across the top face.
            if (!(chart->axes[0].layout.text_shown & CHT_AXIS_MINOR_GRID) && painting)
                for (int32_t j = 1; j < slots; ++j) {
                    const ChtPoint a = Mv(fl, Part(b.cat, j, slots)), z = Mv(a, b.depth);
                    chDrawLine(a.x, a.y, z.x, z.y, v.face_edge);
                }
            if (painting)
                for (int32_t k = 1; k < rows; ++k) {
                    const ChtPoint a = Mv(fl, Part(b.depth, k, rows)), z = Mv(a, b.cat);
                    chDrawLine(a.x, a.y, z.x, z.y, v.face_edge);
                }
            if (b.platform <= 0)
                return 0;
            r = Face(CHT_KIND_PLATFORM_FRONT, Mv(fl, down), fl, fr, kFaceFlags | (from_left ? 0 : CHT_DRAW_DARKER),
                     v.platform_front_fill, v.face_edge);
            if (!r)
                r = Face(CHT_KIND_PLATFORM_RIGHT, Mv(fr, down), fr, br, kFaceFlags | (from_left ? CHT_DRAW_DARKER : 0),
                         v.platform_right_fill, v.face_edge);
            return r;
        });
    if (!rc)
        rc = chDraw3DGridlineSet(chart, true, 0, 0);
    return rc;
}

void chDraw3DCrossLines(ChtInstance *chart, int32_t cross, int32_t cross2) {
    const Cht3DSettings &v = *ch3DView(chart);
    const Cht3DBox b = ch3DBox(chart, v);
    CrossLines(b, cross, true, v.face_edge);
    CrossLines(b, cross2, cross2 != cross && !v.horizontal, v.face_edge);
}

int32_t chDraw3DWallsAndFloor(ChtInstance *chart) {
    const Cht3DSettings &v = *ch3DView(chart);
    const int32_t cross = CrossHeight(chart, v, 1), cross2 = CrossHeight(chart, v, 2);
    int32_t rc = chDraw3DWalls(chart, cross, cross2);
    if (!rc)
        rc = chDraw3DPlatform(chart);
    if (!rc)
        rc = chDrawPlot(chart, CHT_PLOT_ALL_PASSES, 0);
    if (!rc)
        chDraw3DCrossLines(chart, cross, cross2);
    return rc;
}

int32_t chDraw3DFace(const ChtPoint *points, int32_t count, uint16_t flags, uint16_t fill, uint16_t edge) {
    WGLPoint kept[8];
    int32_t n = 0;
    for (int32_t i = 0; i < count && n < 8; ++i)
        if (n == 0 || points[i].x != kept[n - 1].x || points[i].y != kept[n - 1].y)
            kept[n++] = {points[i].x, points[i].y};
    if (n > 2 && kept[n - 1].x == kept[0].x && kept[n - 1].y == kept[0].y)
        --n;
    if (n >= 3) {
        WGLSSetStyle(Ctx(), chPaintedFill(fill));
        if (flags & CHT_DRAW_EDGE)
            WGLSSetStyle(Ctx(), edge);
        const WGLSPointList list = {uint16_t(n), kept};
        WGLSPolygon(Ctx(), &list, uint16_t(flags | CHT_DRAW_APPLIED), CHT_STYLE_APPLIED);
    } else if (n == 2 && (flags & CHT_DRAW_EDGE)) {
        chDrawLine(kept[0].x, kept[0].y, kept[1].x, kept[1].y, edge);
    }
    return n;
}

void chFillParallelogram(ChtPoint p0, ChtPoint p1, ChtPoint p2, uint16_t flags, uint16_t fill, uint16_t edge) {
    const ChtPoint points[4] = {p0, p1, p2, Add(p0, p2.x - p1.x, p2.y - p1.y)};
    chDraw3DFace(points, 4, flags, fill, edge);
}

void chOffset3DGridline(const ChtInstance *chart, int32_t axis, int32_t side, ChtPoint at, ChtPoint *from,
                        ChtPoint *to) {
    const Cht3DBox b = ch3DBox(chart, *ch3DView(chart));
    ChtPoint start = at, end = at;
    switch (axis) {
    case 0: // the category axis: across the floor, or up the back wall
        start = Mv(start, b.up, b.platform);
        if (side == 0) {
            end = Mv(start, b.depth);
        } else {
            start = Mv(start, b.depth);
            end = Mv(start, b.up, b.wall);
        }
        break;
    case 1: // the value axis: back along the left wall, then along the back wall
        if (ch3DView(chart)->horizontal)
            start = Mv(start, b.cat, -1); // from the floor's far end to the wall's
        end = Mv(start, b.depth);
        if (side == 0)
            start = Mv(end, b.cat);
        break;
    default: // the second value axis: along the back wall, then forward on the left wall
        end = Mv(start, b.cat, -1);
        if (side == 1)
            start = Mv(end, b.depth, -1);
        break;
    }
    *from = start;
    *to = end;
}

int32_t chDraw3DGridlineSet(ChtInstance *chart, bool minor, int32_t axis, int32_t side) {
    const ChtAxisRecord &a = chart->axes[axis];
    if (!(a.layout.text_shown & (minor ? CHT_AXIS_MINOR_GRID : CHT_AXIS_MAJOR_GRID)))
        return 0;
    for (const ChtGridValue &g : chGridLineValues(chart, a, minor))
        if (const int32_t rc = chDraw3DGridline(chart, minor, axis, side, g.unit, g.item))
            return rc;
    return 0;
}

ChtRect32 chWallRect(const ChtInstance *chart, bool right_wall) {
    const Cht3DSettings *v = ch3DView(chart);
    if (!v)
        return {};
    const Cht3DBox b = ch3DBox(chart, *v);
    const ChtPoint o = Pt(b.origin), back = Mv(o, b.depth);
    if (!right_wall)
        return Bounds({o, back, Mv(o, b.up, b.wall), Mv(back, b.up, b.wall)});
    return Bounds({back, Mv(back, b.cat), Mv(back, b.up, b.wall), Mv(Mv(back, b.cat), b.up, b.wall)});
}

void chDrawLineRect(uint16_t style, const ChtRect32 &line) {
    chDrawLine(line.left, line.top, line.right, line.bottom, style);
}

bool chWantsDepthLabels(const ChtInstance *chart) {
    return ch3DView(chart) && (chart->z_axis_flags & kZAxisShown) && chart->z_axis_label_step != 0 &&
           !(chart->style_flags & (kBarsShareRow | kStacking)) && chart->kind != CHT_KIND_STACKED_BARS &&
           !(chart->option_byte2 & kNoDepthLabelsOption) && !(chart->layout_word & kNoDepthLabelsLayout);
}

int32_t chDraw3DDepthLabels(ChtInstance *chart) {
    if (!chWantsDepthLabels(chart))
        return 0;
    const Cht3DSettings *v = ch3DView(chart);
    const Cht3DBox b = ch3DBox(chart, *v);
    const uint16_t style = chart->z_axis_label_style ? chart->z_axis_label_style : chart->axes[0].styles.label_text;
    const int32_t step = chart->z_axis_label_step;
    int32_t rows[CHT_SERIES_COUNT];
    const int32_t count = chSeries3DRows(chart, rows);
    for (int32_t k = 0; k < count; ++k) {
        // The series whose row this is (the first in it).
        int32_t s = 0;
        while (s < CHT_SERIES_COUNT && rows[s] != k)
            ++s;
        if (s == CHT_SERIES_COUNT)
            break;
        const ChtSeriesRecord *r = chSeriesAt(chart, s);
        // Hidden rows keep their place in the step's count.
        if (!r || (r->flags & CHT_SERIES_HIDDEN) || k % step != 0)
            continue;
        // The middle of row k (row 0 at the back) at the box's far end, at
        // the foot of the platform.
        const ChtPoint anchor =
            Mv(Mv(Mv(Pt(b.origin), b.cat), Part(b.depth, 10 * (count - 1 - k) + 5, 10 * count)), b.up, -b.platform);
        char name[CHT_ITEM_TEXT_BYTES] = {};
        if (chItemText(chart, CHT_ITEM_SERIES_NAMES + uint32_t(s), name, sizeof name) <= 0)
            chDefaultSeriesName(name, sizeof name, s);
        ChtTextMeasure m = {};
        chMeasureText(name, style, &m);
        ChtElementSpec spec;
        spec.kind = CHT_KIND_DEPTH_LABEL;
        spec.item = int16_t(k);
        spec.index = 0;
        spec.bounds = {anchor.x + kLabelGap, anchor.y, anchor.x + kLabelGap + m.width, anchor.y + m.height};
        if (chWalkState().mode == CHT_WALK_PAINT) {
            const ChtPoint tick = Mv(anchor, b.up, b.platform / 2 + 1);
            chDrawLineRect(v->face_edge, {anchor.x, anchor.y, tick.x, tick.y});
        }
        const int32_t rc = chWalkElementWith(spec, [&] {
            chMoveTo(spec.bounds.left, spec.bounds.top);
            return chTextAt(name, style);
        });
        if (rc)
            return rc;
    }
    return 0;
}

ChtRect32 ch3DWallClip(const ChtInstance *chart, const ChtRect32 &clip) {
    const Cht3DSettings *v = ch3DView(chart);
    if (!v || !v->depth_effect || !chart->element_list.redraw_busy)
        return clip;
    return {clip.left, clip.top - 1, clip.right + 2, clip.bottom + 2};
}

int32_t chDraw3DPlotBody(ChtInstance *chart) {
    Cht3DSettings *v = ch3DView(chart);
    if (!v || v->categories_per_slot == 0 || chCategorySlotCount(*v) == 0)
        return 0;
    for (int32_t axis = 0; axis < CHT_AXIS_COUNT; ++axis)
        chPlace3DAxisOrigin(chart, axis);
    ChtElementSpec plot;
    plot.kind = CHT_KIND_PLOT;
    plot.item = 1;
    plot.bounds = chDataAreaDevice(chart);
    plot.bounds_test = 1;
    // The plot's background behind the box when its style fills.
    const auto background = [&] {
        if (chWalkState().mode == CHT_WALK_PAINT &&
            chStyleHasFill(chModule().engine.style_pool, chart->styles.plot_fill))
            chFillRect(plot.bounds, chart->styles.plot_fill);
    };
    // While the selection's marks are drawn the walls' clip reaches past
    // the plot, so that a depth-effect box's edges keep their handles.
    ChtWalkState &w = chWalkState();
    const ChtRect32 clip = w.clip;
    w.clip = ch3DWallClip(chart, clip);
    int32_t rc = Group(plot, background, [&] { return chDraw3DWallsAndFloor(chart); });
    w.clip = clip;
    if (!rc)
        rc = chDraw3DDepthLabels(chart);
    if (!rc)
        rc = chWalkPoll(chart);
    ChtAxisRecord *axes = chart->axes;
    if (!rc)
        rc = chDrawAxis(chart, &axes[0], *chPartnerAxis(chart, axes[0]), false);
    if (!rc)
        rc = chDrawAxis(chart, &axes[1], axes[0], false);
    if (!rc)
        rc = chDrawAxis(chart, &axes[2], axes[0], false);
    return rc;
}

int32_t chDraw3DGridlineElement(ChtInstance *chart, uint8_t kind) {
    const Cht3DSettings *v = ch3DView(chart);
    if (!v || kind < CHT_KIND_MINOR_GRID || kind > CHT_KIND_MAJOR_GRID + 2)
        return 0;
    const bool minor = kind < CHT_KIND_MAJOR_GRID;
    const int32_t axis = (kind - CHT_KIND_MINOR_GRID) % 3;
    const auto sides = [&](int32_t own, bool other) {
        int32_t rc = chDraw3DGridlineSet(chart, minor, axis, own);
        if (!rc && other)
            rc = chDraw3DGridlineSet(chart, minor, axis, 1 - own);
        if (!rc && !minor) {
            rc = chDraw3DExtraGridlines(chart, axis, own);
            if (!rc && other)
                rc = chDraw3DExtraGridlines(chart, axis, 1 - own);
        }
        return rc;
    };
    if (axis == 0) {
        const int32_t rc = chDraw3DGridlineSet(chart, minor, 0, 0);
        return rc ? rc : chDraw3DGridlineSet(chart, minor, 0, 1);
    }
    // A value axis on its own wall, and on the other while the other value
    // axis is hidden.
    return axis == 1 ? sides(1, !Shown(chart, 2)) : sides(0, !Shown(chart, 1));
}

namespace {

// Handles at points of a box, each reaching into it.
void MarkPoints(uint8_t kind, const ChtRect32 &r, std::initializer_list<ChtPoint> points) {
    const int32_t cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    for (const ChtPoint &p : points)
        chDrawHandle(p.x, p.y, p.x < cx ? 1 : (p.x > cx ? -1 : 0), p.y < cy ? 1 : (p.y > cy ? -1 : 0), kind, 0);
}

void MarkCorners(uint8_t kind, const ChtRect32 &r) {
    MarkPoints(kind, r, {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}});
}

// The bars standing side by side in one row (unstacked bars sharing
// their row), else 1.
int32_t ClusterCount(ChtInstance *chart) {
    if (!(chart->style_flags & kBarsShareRow) || (chart->style_flags & kStackBars))
        return 1;
    int32_t count = 0;
    for (int32_t i = 0; i < CHT_SERIES_COUNT; ++i)
        if (chSeriesExists(chart, i) && chSeriesPlotKind(chart, chSeriesAt(chart, i)) == CHT_PLOT_BAR)
            ++count;
    return std::max(count, 1);
}

} // namespace

void chMark3DColumn(ChtInstance *chart, const ChtRect32 &r) {
    const Cht3DSettings *v = ch3DView(chart);
    if (!v || v->horizontal) {
        MarkCorners(CHT_KIND_BAR, r);
        return;
    }
    // The front's four corners, the top's back corners and the back's foot
    // on the right.
    const int32_t share = ClusterCount(chart);
    const int32_t wx = v->category_step_x / 8 / share, wy = v->category_step_y / 8 / share;
    const int32_t dx = v->depth_step_x / 8, dy = v->depth_step_y / 8;
    MarkPoints(CHT_KIND_BAR, r,
               {{r.left, r.bottom - wy},
                {r.left + wx, r.bottom},
                {r.left, r.top + dy},
                {r.left + wx, r.top + dy + wy},
                {r.left + dx, r.top},
                {r.left + dx + wx, r.top + wy},
                {r.left + dx + wx, r.bottom - dy}});
}

void chMark3DBand(ChtInstance *chart, const ChtRect32 &r, int32_t height) {
    const Cht3DSettings *v = ch3DView(chart);
    if (!v || v->horizontal) {
        MarkCorners(CHT_KIND_BAR, r);
        return;
    }
    // The front's lower corners, the back edge's top and bottom (the depth
    // step up from the box's bottom); a band turned over (its upper line
    // below its lower one) has its lower corners a band height up.
    const int32_t dx = v->depth_step_x / 8, dy = v->depth_step_y / 8;
    const int32_t low = r.bottom + std::min(height, 0);
    MarkPoints(CHT_KIND_BAR, r, {{r.left, low}, {r.right - dx, low}, {r.right, r.top}, {r.right, r.bottom - dy}});
}

void chMark3DElement(ChtInstance *chart, const ChtElementRecord &e) {
    const Cht3DSettings *v = ch3DView(chart);
    if (!v) {
        chDrawElementHandles(e);
        return;
    }
    const auto mark = [&](std::initializer_list<ChtPoint> corners) { MarkPoints(e.kind, e.bounds, corners); };
    const Cht3DBox b = ch3DBox(chart, *v);
    const ChtPoint fl = Pt(b.origin), bl = Mv(fl, b.depth), fr = Mv(fl, b.cat), br = Mv(bl, b.cat);
    const ChtPoint32 down = {-b.up.x * b.platform, -b.up.y * b.platform};
    switch (e.kind) {
    case CHT_KIND_LEFT_WALL:
        mark({fl, bl, Mv(bl, b.up, b.wall), Mv(fl, b.up, b.wall)});
        return;
    case CHT_KIND_RIGHT_WALL:
        mark({bl, br, Mv(br, b.up, b.wall), Mv(bl, b.up, b.wall)});
        return;
    case CHT_KIND_PLATFORM_FRONT:
        mark({fl, fr, Mv(fr, down), Mv(fl, down)});
        return;
    case CHT_KIND_PLATFORM_RIGHT:
        mark({fr, br, Mv(br, down), Mv(fr, down)});
        return;
    case CHT_KIND_PLATFORM_TOP:
        mark({fl, bl, br, fr});
        return;
    case CHT_KIND_BAR: {
        const ChtSeriesRecord *s = chSeriesAt(chart, e.ref);
        const uint8_t kind = s ? chSeriesPlotKind(chart, s) : 0;
        if (kind == CHT_PLOT_BAR && !v->horizontal) {
            chMark3DColumn(chart, e.bounds);
            return;
        }
        if ((kind == CHT_PLOT_AREA || kind == CHT_PLOT_LINE) && !v->horizontal) {
            chMark3DBand(chart, e.bounds, 0);
            return;
        }
        break;
    }
    default:
        break;
    }
    chDrawElementHandles(e);
}

void chInstall3DDrawers(void) {
    ChtWalkDrawers &d = chWalkDrawers();
    if (!d.plot_3d)
        d.plot_3d = &chDraw3DPlotBody;
    ChtPlotDrawers &p = chPlotDrawers();
    if (!p.category_pass)
        p.category_pass = &chDrawCategoryPass;
    // The selection redraw: a gridline kind drawn again on the walls and
    // floor, the handles of the box's faces, columns and depth labels.
    ChtRedrawHooks &r = chRedrawHooks();
    if (!r.three_d_part)
        r.three_d_part = [](ChtInstance *chart, const ChtElementRecord &e, int32_t pass) {
            if (e.kind >= CHT_KIND_MINOR_GRID && e.kind <= CHT_KIND_MAJOR_GRID + 2) {
                if (pass == 0)
                    chDraw3DGridlineElement(chart, e.kind);
                return;
            }
            chMark3DElement(chart, e);
        };
}
