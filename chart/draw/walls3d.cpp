// The 3D box: walls, platform, gridlines, crossing lines, depth labels and
// the plot body (walls3d.h).
#include "chart/draw/walls3d.h"

#include <algorithm>
#include <cstring>

#include "chart/draw/axis_draw.h"
#include "chart/draw/axis_geometry.h"
#include "chart/draw/element_clip.h"
#include "chart/draw/element_list.h"
#include "chart/draw/element_walk.h"
#include "chart/draw/grid_lines.h"
#include "chart/draw/plot_entry.h"
#include "chart/draw/series3d.h"
#include "chart/draw/series_points.h"
#include "chart/draw/text_boxes.h"
#include "chart/host/engine.h"
#include "chart/layout/chart_texts.h"
#include "chart/layout/layout_units.h"
#include "chart/layout/series_records.h"
#include "chart/layout/view3d.h"
#include "zglo11/zglo11_chart.h"

namespace {

constexpr int32_t kLabelGap = 2;           // device units between a depth tick and its label
constexpr uint16_t kBarsShareRow = 0x0800; // chart flags: unstacked bars side by side in one row
constexpr uint16_t kStacking = 0x00E0, kStackBars = 0x0040;
constexpr uint8_t kZAxisShown = 0x01;
constexpr uint16_t kFaceFlags = CHT_DRAW_EDGE | CHT_DRAW_FILL;

WGLContext *Ctx() { return chDrawState().context; }

ChtPoint P(int32_t x, int32_t y) { return {x, y}; }
ChtPoint Add(ChtPoint a, int32_t dx, int32_t dy) { return {a.x + dx, a.y + dy}; }

ChtRect32 Bounds(std::initializer_list<ChtPoint> points) {
    ChtRect32 r = {points.begin()->x, points.begin()->y, points.begin()->x, points.begin()->y};
    for (const ChtPoint &p : points) {
        r.left = std::min(r.left, p.x), r.right = std::max(r.right, p.x);
        r.top = std::min(r.top, p.y), r.bottom = std::max(r.bottom, p.y);
    }
    return r;
}

// An element that encloses others: entered, drawn (nothing of its own),
// its contents, left.
template <class F> int32_t Group(const ChtElementSpec &spec, F contents) {
    chPushElement();
    chSetElementBounds(spec.bounds);
    chSetElementKind(spec.kind);
    chSetElementItem(spec.item);
    chSetElementIndex(spec.index);
    chSetElementSelectable(spec.selectable);
    int32_t rc = 0;
    if (chWalkEnter()) {
        if (chWalkDraw())
            chWalkAfterDraw();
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
    if (h <= 0 || h > b.wall)
        return;
    const int32_t y = b.top + b.wall - h;
    if (left_wall)
        chDrawLine(b.left, y + b.depth_y, b.left + b.depth_x, y, edge);
    chDrawLine(b.left + b.depth_x, y, b.left + b.depth_x + b.cat_x, y + b.cat_y, edge);
}

int32_t GridLine(ChtInstance *chart, bool major, int32_t axis, int32_t side, int32_t unit, int16_t item) {
    const ChtAxisRecord &a = chart->axes[axis];
    const ChtPoint32 on = chAxisPoint(a, unit);
    ChtPoint from, to;
    chOffset3DGridline(chart, axis, side, {on.x, on.y}, &from, &to);
    return chDrawGridlineElement(chart, major, false, a, {from.x, from.y}, {to.x, to.y}, item);
}

// The reference lines of a value axis on a side.
int32_t ExtraGridlines(ChtInstance *chart, int32_t axis, int32_t side) {
    const ChtAxisRecord &a = chart->axes[axis];
    if (!(a.ref_lines.flags & CHT_REF_LINES_SHOWN))
        return 0;
    for (const ChtGridValue &g : chRefLineValues(a))
        if (const int32_t rc = GridLine(chart, true, axis, side, g.unit, g.item))
            return rc;
    return 0;
}

int32_t AxisOnWall(ChtInstance *chart, int32_t axis, int32_t side) {
    int32_t rc = chDraw3DGridlineSet(chart, true, axis, side);
    if (!rc)
        rc = chDraw3DGridlineSet(chart, false, axis, side);
    if (!rc)
        rc = ExtraGridlines(chart, axis, side);
    return rc;
}

// The value axes' gridlines on the left wall (side 1) or the back wall.
int32_t WallGridlines(ChtInstance *chart, bool left_wall) {
    if (left_wall) {
        if (Shown(chart, 1))
            return AxisOnWall(chart, 1, 1);
        return Shown(chart, 2) ? AxisOnWall(chart, 2, 1) : 0;
    }
    int32_t rc = Shown(chart, 2) ? AxisOnWall(chart, 2, 0) : 0;
    if (!rc && Shown(chart, 1))
        rc = AxisOnWall(chart, 1, 0);
    return rc;
}

int32_t Walls(ChtInstance *chart, const Cht3DSettings &v, const Cht3DBox &b, int32_t cross, int32_t cross2) {
    const bool from_left = v.light == CHT_LIGHT_LEFT;
    const ChtPoint front_top = P(b.left, b.top + b.depth_y), back_top = P(b.left + b.depth_x, b.top);
    int32_t rc = Face(CHT_KIND_LEFT_WALL, Add(front_top, 0, b.wall), front_top, back_top,
                      kFaceFlags | (from_left ? CHT_DRAW_DARKER : 0), v.left_wall_fill, v.face_edge);
    if (!rc)
        rc = WallGridlines(chart, true);
    if (rc)
        return rc;
    CrossLines(b, cross, true, v.face_edge);
    if (cross2 != cross)
        CrossLines(b, cross2, true, v.face_edge);
    rc = Face(CHT_KIND_RIGHT_WALL, Add(back_top, 0, b.wall), back_top, Add(back_top, b.cat_x, b.cat_y),
              kFaceFlags | (from_left ? 0 : CHT_DRAW_DARKER), chart->styles.plot_fill, chart->styles.plot_edge);
    if (!rc)
        rc = WallGridlines(chart, false);
    if (!rc)
        rc = chDraw3DGridlineSet(chart, true, 0, 1);
    if (rc)
        return rc;
    CrossLines(b, cross, false, v.face_edge);
    CrossLines(b, cross2, false, v.face_edge);
    return 0;
}

int32_t Platform(ChtInstance *chart, const Cht3DSettings &v, const Cht3DBox &b) {
    const bool from_left = v.light == CHT_LIGHT_LEFT;
    const ChtPoint fl = P(b.left, b.top + b.depth_y + b.wall);
    const ChtPoint bl = Add(fl, b.depth_x, -b.depth_y), fr = Add(fl, b.cat_x, b.cat_y);
    const ChtPoint br = Add(bl, b.cat_x, b.cat_y);
    ChtElementSpec group;
    group.kind = CHT_KIND_GROUP;
    group.bounds = Bounds({fl, bl, fr, br, Add(fl, 0, b.platform), Add(fr, 0, b.platform)});
    group.selectable = 0;
    int32_t rc = Group(group, [&] {
        int32_t r = Face(CHT_KIND_PLATFORM_TOP, fl, bl, br, kFaceFlags, v.platform_top_fill, v.face_edge);
        if (r)
            return r;
        const int32_t slots = chCategorySlotCount(v), rows = chDepthRowCount(v);
        const int32_t gap = v.gap + 100, depth = v.depth_effect ? 100 : v.row_gap + 100;
        // The slot and row divisions across the top face.
        if (!(chart->axes[0].layout.text_shown & CHT_AXIS_MINOR_GRID) && chWalkState().mode == CHT_WALK_PAINT)
            for (int32_t j = 1; j < slots; ++j) {
                const ChtPoint a = Add(fl, int32_t(int64_t(j) * gap * v.category_step_x / 800),
                                       int32_t(int64_t(j) * gap * v.category_step_y / 800));
                chDrawLine(a.x, a.y, a.x + b.depth_x, a.y - b.depth_y, v.face_edge);
            }
        if (chWalkState().mode == CHT_WALK_PAINT)
            for (int32_t k = 1; k < rows; ++k) {
                const ChtPoint a = Add(fl, int32_t(int64_t(k) * depth * v.depth_step_x / 800),
                                       -int32_t(int64_t(k) * depth * v.depth_step_y / 800));
                chDrawLine(a.x, a.y, a.x + b.cat_x, a.y + b.cat_y, v.face_edge);
            }
        if (b.platform <= 0)
            return 0;
        r = Face(CHT_KIND_PLATFORM_FRONT, Add(fl, 0, b.platform), fl, fr,
                 kFaceFlags | (from_left ? 0 : CHT_DRAW_DARKER), v.platform_front_fill, v.face_edge);
        if (!r)
            r = Face(CHT_KIND_PLATFORM_RIGHT, Add(fr, 0, b.platform), fr, br,
                     kFaceFlags | (from_left ? CHT_DRAW_DARKER : 0), v.platform_right_fill, v.face_edge);
        return r;
    });
    if (!rc)
        rc = chDraw3DGridlineSet(chart, true, 0, 0);
    return rc;
}

int32_t WallsAndFloor(ChtInstance *chart, const Cht3DSettings &v) {
    const Cht3DBox b = ch3DBox(chart, v);
    const int32_t cross = CrossHeight(chart, v, 1), cross2 = CrossHeight(chart, v, 2);
    int32_t rc = Walls(chart, v, b, cross, cross2);
    if (!rc)
        rc = Platform(chart, v, b);
    if (!rc)
        rc = chDrawPlot(chart, CHT_PLOT_ALL_PASSES, 0);
    if (!rc && chWalkState().mode == CHT_WALK_PAINT) {
        CrossLines(b, cross, true, v.face_edge);
        CrossLines(b, cross2, cross2 != cross, v.face_edge);
    }
    return rc;
}

} // namespace

Cht3DBox ch3DBox(const ChtInstance *chart, const Cht3DSettings &v) {
    const ChtRect32 d = chDataAreaDevice(chart);
    const Cht3DExtent e = ch3DExtent(v);
    return {d.left, d.top, e.cat_x, e.cat_y, e.depth_x, e.depth_y, v.wall_height, v.platform_thickness};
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
    const Cht3DSettings &v = *ch3DView(chart);
    const Cht3DBox b = ch3DBox(chart, v);
    ChtPoint start = at, end = at;
    switch (axis) {
    case 0: // the category axis: across the floor, or up the back wall
        start = Add(start, 0, -b.platform);
        if (side == 0) {
            end = Add(start, b.depth_x, -b.depth_y);
        } else {
            start = Add(start, b.depth_x, -b.depth_y);
            end = Add(start, 0, -b.wall);
        }
        break;
    case 1: // the value axis: back along the left wall, then along the back wall
        end = Add(start, b.depth_x, -b.depth_y);
        if (side == 0)
            start = Add(end, b.cat_x, b.cat_y);
        break;
    default: // the second value axis: along the back wall, then forward on the left wall
        end = Add(start, -b.cat_x, -b.cat_y);
        if (side == 1)
            start = Add(end, -b.depth_x, b.depth_y);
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
        if (const int32_t rc = GridLine(chart, !minor, axis, side, g.unit, g.item))
            return rc;
    return 0;
}

ChtRect32 chWallRect(const ChtInstance *chart, bool right_wall) {
    const Cht3DSettings *v = ch3DView(chart);
    if (!v)
        return {};
    const Cht3DBox b = ch3DBox(chart, *v);
    if (!right_wall)
        return {b.left, b.top, b.left + b.depth_x, b.top + b.depth_y + b.wall};
    return {b.left + b.depth_x, b.top, b.left + b.depth_x + b.cat_x, b.top + b.cat_y + b.wall};
}

int32_t chDraw3DDepthLabels(ChtInstance *chart) {
    const Cht3DSettings *v = ch3DView(chart);
    if (!v || !(chart->z_axis_flags & kZAxisShown) || (chart->style_flags & (kBarsShareRow | kStacking)))
        return 0;
    const Cht3DBox b = ch3DBox(chart, *v);
    const int32_t depth = v->depth_effect ? 100 : v->row_gap + 100;
    const uint16_t style = chart->axes[0].styles.label_text;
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
        if (!r || (r->flags & CHT_SERIES_HIDDEN))
            continue;
        // The middle of row k (row 0 at the back) at the box's right end.
        const int32_t middle = depth * (10 * (count - 1 - k) + 5);
        const ChtPoint anchor = {b.left + b.cat_x + int32_t(int64_t(v->depth_step_x) * middle / 8000),
                                 b.top + b.depth_y + b.cat_y + b.wall + b.platform -
                                     int32_t(int64_t(v->depth_step_y) * middle / 8000)};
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
        if (chWalkState().mode == CHT_WALK_PAINT)
            chDrawLine(anchor.x, anchor.y, anchor.x, anchor.y - (b.platform / 2 + 1), v->face_edge);
        const int32_t rc = chWalkElementWith(spec, [&] {
            chMoveTo(spec.bounds.left, spec.bounds.top);
            return chTextAt(name, style);
        });
        if (rc)
            return rc;
    }
    return 0;
}

int32_t chDraw3DPlotBody(ChtInstance *chart) {
    Cht3DSettings *v = ch3DView(chart);
    if (!v || v->horizontal || v->categories_per_slot == 0 || chCategorySlotCount(*v) == 0)
        return 0;
    chPlace3DAxisEnds(chart);
    ChtElementSpec plot;
    plot.kind = CHT_KIND_PLOT;
    plot.item = 1;
    plot.bounds = chDataAreaDevice(chart);
    plot.bounds_test = 1;
    int32_t rc = Group(plot, [&] { return WallsAndFloor(chart, *v); });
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
            rc = ExtraGridlines(chart, axis, own);
            if (!rc && other)
                rc = ExtraGridlines(chart, axis, 1 - own);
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

void chMark3DElement(ChtInstance *chart, const ChtElementRecord &e) {
    const Cht3DSettings *v = ch3DView(chart);
    if (!v) {
        chDrawElementHandles(e);
        return;
    }
    const ChtRect32 r = e.bounds;
    const auto mark = [&](std::initializer_list<ChtPoint> corners) {
        const int32_t cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
        for (const ChtPoint &p : corners)
            chDrawHandle(p.x, p.y, p.x < cx ? 1 : (p.x > cx ? -1 : 0), p.y < cy ? 1 : (p.y > cy ? -1 : 0), e.kind, 0);
    };
    // The slant of a face's upright edges over its width along a direction.
    const auto slant = [&](int32_t step_x, int32_t step_y) {
        return step_x / 8 > 0 ? int32_t(int64_t(r.right - r.left) * (step_y / 8) / (step_x / 8)) : 0;
    };
    switch (e.kind) {
    case CHT_KIND_LEFT_WALL:
    case CHT_KIND_PLATFORM_RIGHT: { // rising toward the back
        const int32_t s = slant(v->depth_step_x, v->depth_step_y);
        mark({{r.left, r.bottom}, {r.left, r.top + s}, {r.right, r.top}, {r.right, r.bottom - s}});
        return;
    }
    case CHT_KIND_RIGHT_WALL:
    case CHT_KIND_PLATFORM_FRONT: { // falling along the categories
        const int32_t s = slant(v->category_step_x, v->category_step_y);
        mark({{r.left, r.top}, {r.left, r.bottom - s}, {r.right, r.top + s}, {r.right, r.bottom}});
        return;
    }
    case CHT_KIND_PLATFORM_TOP: {
        const Cht3DBox b = ch3DBox(chart, *v);
        const ChtPoint fl = P(b.left, b.top + b.depth_y + b.wall);
        mark({fl, Add(fl, b.depth_x, -b.depth_y), Add(fl, b.depth_x + b.cat_x, b.cat_y - b.depth_y),
              Add(fl, b.cat_x, b.cat_y)});
        return;
    }
    case CHT_KIND_BAR: {
        const ChtSeriesRecord *s = chSeriesAt(chart, e.ref);
        if (!s || chSeriesPlotKind(chart, s) != CHT_PLOT_BAR)
            break;
        // A column: its front's four corners, the top's back corners and
        // the back's foot on the right.
        int32_t share = 1;
        if ((chart->style_flags & kBarsShareRow) && !(chart->style_flags & kStackBars)) {
            share = 0;
            for (int32_t i = 0; i < CHT_SERIES_COUNT; ++i)
                if (chSeriesExists(chart, i) && chSeriesPlotKind(chart, chSeriesAt(chart, i)) == CHT_PLOT_BAR)
                    ++share;
            share = std::max(share, 1);
        }
        const int32_t wx = v->category_step_x / 8 / share, wy = v->category_step_y / 8 / share;
        const int32_t dx = v->depth_step_x / 8, dy = v->depth_step_y / 8;
        mark({{r.left, r.bottom - wy},
              {r.left + wx, r.bottom},
              {r.left, r.top + dy},
              {r.left + wx, r.top + dy + wy},
              {r.left + dx, r.top},
              {r.left + dx + wx, r.top + wy},
              {r.left + dx + wx, r.bottom - dy}});
        return;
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
        p.category_pass = &chDraw3DCategory;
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
