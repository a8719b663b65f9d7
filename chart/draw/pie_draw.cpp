// Pie drawing (pie_draw.h).
#include "chart/draw/pie_draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "chart/core/resolution.h"
#include "chart/style/default_styles.h"
#include "chart/style/element_styles.h"
#include "chart/draw/element_list.h"
#include "chart/draw/element_walk.h"
#include "chart/draw/frame_objects.h"
#include "chart/draw/primitives.h"
#include "chart/draw/text_boxes.h"
#include "chart/core/engine.h"
#include "chart/layout/layout_units.h"
#include "chart/layout/pie_labels.h"
#include "chart/layout/pie_layout.h"
#include "zglo11/zglo11_chart.h"
#include "zglo11/zglo11_elements.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr uint16_t kShadowColour = 159;
constexpr int16_t kEdgeWidth = 16;
constexpr int16_t kTextColour = 14;  // style element of a text style
constexpr uint16_t kStyleAll = 8192; // the default fill, outside the paint walk

ChtSlicePortionHook g_portion_hook = nullptr;

// A point list of the paint with the indices of the arc's front part.
struct Buffer {
    ChtPointList *list = nullptr;
    int32_t front_begin = -1, front_end = -1, inner_end = -1;
};

struct Paint {
    ChtInstance *chart;
    ChtPieSet *set;
    uint8_t parts;
    int32_t pie_filter, slice_filter;
    uint16_t shadow_style, edge_style, line_style;
    int32_t leader;        // device units
    int32_t distance, gap; // the label distance and gap (twips)
    Buffer inner, rim, outline;
    int32_t res_x, res_y;
    ChtPoint32 origin; // the plot's top-left corner
    bool three_d, doughnut, painting;
    bool marking; // the selection is drawn: handles instead of content
    double hole;
    int32_t error;
};

// The paint record of the call in progress.
Paint *g_paint = nullptr;

bool Grow(ChtPointList *&list, int32_t need) {
    if (list && list->capacity >= need)
        return true;
    const int32_t capacity = std::max(need, 64);
    if (capacity > 0xFFFF)
        return false;
    auto *grown = static_cast<ChtPointList *>(
        chPieAlloc(uint32_t(sizeof(ChtPointList) + sizeof(ChtPoint) * uint32_t(capacity - 1))));
    if (!grown)
        return false;
    grown->capacity = uint16_t(capacity);
    grown->count = 0;
    grown->bounds = {};
    chPieFree(list);
    list = grown;
    return true;
}

void Add(ChtPointList *list, ChtPoint p) {
    if (list->count > 0) {
        const ChtPoint &last = list->points[list->count - 1];
        if (last.x == p.x && last.y == p.y)
            return;
    }
    if (list->count < list->capacity)
        list->points[list->count++] = p;
}

// The list's bounds; empty for a list of no points.
void Bounds(ChtPointList *list) {
    if (!chSetPointListBounds(list))
        list->bounds = {};
}

// The device geometry of a pie.
struct PieGeometry {
    int32_t cx, cy, rx, ry, depth;
};

// Where the pies are drawn: the plot's top-left corner on the device and
// the device units per inch.
struct PieFrame {
    ChtPoint32 origin;
    int32_t res_x, res_y;
    bool three_d;
};

ChtRect32 PlotOnDevice(const ChtInstance *chart) {
    return chUnitsRectToDevice({chart->plot_rect.x, chart->plot_rect.y}, {chart->plot_rect.w, chart->plot_rect.h},
                               chart->element_list.frame);
}

PieFrame FrameOf(ChtInstance *chart) {
    const ChtRect32 plot = PlotOnDevice(chart);
    return {{plot.left, plot.top}, chUnitsPerInch(chart, 0), chUnitsPerInch(chart, 1), chPieThreeD(chart)};
}

PieGeometry GeometryOf(const PieFrame &f, const ChtPieRecord &r) {
    PieGeometry g;
    g.cx = f.origin.x + chPieDevice(r.cell.left + r.centre_x, f.res_x);
    g.cy = f.origin.y + chPieDevice(r.cell.top + r.centre_y, f.res_y);
    g.rx = chPieDevice(r.radius_x, f.res_x);
    g.ry = chPieDevice(r.radius_y, f.res_y);
    g.depth = f.three_d ? chPieDevice(r.depth, f.res_y) : 0;
    return g;
}

PieGeometry GeometryOf(const Paint &p, const ChtPieRecord &r) {
    return GeometryOf(PieFrame{p.origin, p.res_x, p.res_y, p.three_d}, r);
}

// The percent by which the pie's farthest pulled-out slice stands out.
int32_t LargestExplosion(const ChtPieRecord &r) {
    int32_t e = 0;
    for (int32_t k = 0; k < r.slice_count; ++k)
        e = std::max<int32_t>(e, r.slices[k].explosion);
    return e;
}

// A pie's box on the device: its slices pulled out reach (100 + e) percent
// of the radius, and a 3D pie's depth hangs below it.
ChtRect32 PieBoxOnDevice(const PieFrame &f, const ChtPieRecord &r) {
    const PieGeometry g = GeometryOf(f, r);
    const int32_t e = LargestExplosion(r);
    const int32_t rx = g.rx * (100 + e) / 100, ry = g.ry * (100 + e) / 100;
    return {g.cx - rx, g.cy - ry, g.cx + rx, g.cy + ry + g.depth};
}

// The same box in twips from the pie's cell.
ChtRect32 PieBoxInCell(const PieFrame &f, const ChtPieRecord &r) {
    const int32_t e = LargestExplosion(r);
    const int32_t rx = r.radius_x * (100 + e) / 100, ry = r.radius_y * (100 + e) / 100;
    return {r.centre_x - rx, r.centre_y - ry, r.centre_x + rx, r.centre_y + ry + (f.three_d ? r.depth : 0)};
}

// A rectangle in twips from the pie's cell, on the device.
ChtRect32 CellToDevice(const PieFrame &f, const ChtPieRecord &r, const ChtRect32 &b) {
    return {f.origin.x + chPieDevice(r.cell.left + b.left, f.res_x),
            f.origin.y + chPieDevice(r.cell.top + b.top, f.res_y),
            f.origin.x + chPieDevice(r.cell.left + b.right, f.res_x),
            f.origin.y + chPieDevice(r.cell.top + b.bottom, f.res_y)};
}

ChtPoint OnEllipse(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t angle) {
    const double t = angle * kPi / 1800.0;
    return {cx + chPieInt(rx * std::sin(t)), cy - chPieInt(ry * std::cos(t))};
}

int32_t Height(const ChtRect32 &r) { return r.bottom - r.top; }

bool Front(int32_t angle) {
    const int32_t a = ((angle % 3600) + 3600) % 3600;
    return a >= 900 && a <= 2700;
}

// The angles of an arc: its start, every whole degree strictly between, its end.
template <class F> void ArcAngles(int32_t start, int32_t sweep, F each) {
    each(start);
    for (int32_t t = (start / 10 + 1) * 10; t < start + sweep; t += 10)
        each(t);
    if (sweep > 0)
        each(start + sweep);
}

// The slice outline into the paint's outline buffer (and, for a doughnut,
// the inner arc first); false without memory.
bool BuildOutline(Paint &p, Buffer &b, const PieGeometry &g, int32_t cx, int32_t cy, int32_t start, int32_t sweep) {
    const int32_t need = 2 * (sweep / 10 + 4) + 4;
    if (!Grow(b.list, need))
        return false;
    ChtPointList *l = b.list;
    l->count = 0;
    b.front_begin = b.front_end = b.inner_end = -1;
    if (p.doughnut) {
        const int32_t hx = chPieInt(g.rx / p.hole), hy = chPieInt(g.ry / p.hole);
        Add(l, OnEllipse(cx, cy, hx, hy, start + sweep));
        for (int32_t t = ((start + sweep + 9) / 10 - 1) * 10; t > start; t -= 10)
            Add(l, OnEllipse(cx, cy, hx, hy, t));
        Add(l, OnEllipse(cx, cy, hx, hy, start));
        b.inner_end = l->count - 1;
    } else {
        Add(l, {cx, cy});
    }
    bool in_front = false, done = false;
    ArcAngles(start, sweep, [&](int32_t t) {
        Add(l, OnEllipse(cx, cy, g.rx, g.ry, t));
        const int32_t i = l->count - 1;
        if (done)
            return;
        if (Front(t)) {
            if (!in_front) {
                b.front_begin = i;
                in_front = true;
            }
            b.front_end = i;
        } else if (in_front) {
            done = true;
        }
    });
    Bounds(l);
    return true;
}

// A band: the points from..to of a list and the same moved down, reversed.
bool Band(Buffer &band, const ChtPointList *from, int32_t first, int32_t last, int32_t depth) {
    if (first < 0 || last < first)
        return true;
    if (!Grow(band.list, 2 * (last - first + 1)))
        return false;
    ChtPointList *l = band.list;
    l->count = 0;
    for (int32_t i = first; i <= last; ++i)
        l->points[l->count++] = from->points[i];
    for (int32_t i = last; i >= first; --i)
        l->points[l->count++] = {from->points[i].x, from->points[i].y + depth};
    Bounds(l);
    return true;
}

bool HasFill(const ChtInstance *chart, uint16_t style) {
    WSMStylePool *pool = chart->style_pool ? chart->style_pool : chStylePool();
    return chStyleHasFill(pool, style);
}

uint16_t SliceStyle(const Paint &p, const ChtPieRecord &r, const ChtSliceRecord &s) {
    if (!p.painting)
        return kStyleAll;
    uint16_t id = p.set->fill_style;
    chSliceFillStyle(p.chart, r.series, s.point, s.colour, -1, &id);
    return id;
}

void DrawFace(Paint &p, const ChtPieRecord &r, int32_t index, const PieGeometry &g, int32_t cx, int32_t cy,
              int32_t angle, uint16_t style) {
    if (g_portion_hook)
        g_portion_hook({CHT_PIE_EVENT_FACE, r.series, int16_t(index), angle, 0, 0});
    ChtPoint inner = {cx, cy};
    if (p.doughnut)
        inner = OnEllipse(cx, cy, chPieInt(g.rx / p.hole), chPieInt(g.ry / p.hole), angle);
    const ChtPoint outer = OnEllipse(cx, cy, g.rx, g.ry, angle);
    if (!Grow(p.rim.list, 4)) {
        p.error = CHT_PIE_NO_MEMORY;
        return;
    }
    ChtPointList *l = p.rim.list;
    l->count = 4;
    l->points[0] = inner;
    l->points[1] = outer;
    l->points[2] = {outer.x, outer.y + g.depth};
    l->points[3] = {inner.x, inner.y + g.depth};
    Bounds(l);
    chFillPolygon(l, style, 0);
    chDrawLine(inner.x, inner.y, inner.x, inner.y + g.depth, p.edge_style);
    chDrawLine(inner.x, inner.y + g.depth, outer.x, outer.y + g.depth, p.edge_style);
}

// Draws the outline of a list of n points, closed, or open between the
// last and the first point (open end), or between points k - 1 and k (open
// start: the list is rotated to begin at k; it is not used again).
void OpenOutline(ChtPointList *l, int32_t k, bool open_start, bool open_end, uint16_t style) {
    const int32_t n = l->count;
    if (!open_start && !open_end) {
        chDrawPolygon(l, style);
        return;
    }
    if (open_start && k > 0 && k < n)
        std::rotate(l->points, l->points + k, l->points + n);
    if (!open_start || !open_end) {
        chDrawPolyline(l, style);
        return;
    }
    // Open at both ends: the two runs on either side of the gaps.
    if (n - k > 1)
        chDrawPointRange(l, 0, n - k - 1, style);
    if (k > 1)
        chDrawPointRange(l, n - k, n - 1, style);
}

// What a slice portion draws inside its element: inner rim, radial faces,
// rim and depth edges in 3D, then the top face.
int32_t DrawSliceContent(Paint &p, const ChtPieRecord &r, int32_t index, const PieGeometry &g, int32_t cx, int32_t cy,
                         int32_t start, int32_t sweep, uint16_t style, uint32_t flags) {
    ChtPointList *outline = p.outline.list;
    const bool solid = g.depth > 0;
    const int32_t a = ((start % 3600) + 3600) % 3600;
    const int32_t end = ((start + sweep) % 3600 + 3600) % 3600;
    if (p.doughnut && solid) {
        if (!Band(p.inner, outline, 0, p.outline.inner_end, g.depth))
            return CHT_PIE_NO_MEMORY;
        if (p.inner.list && p.outline.inner_end >= 0) {
            if (g_portion_hook)
                g_portion_hook({CHT_PIE_EVENT_INNER_RIM, r.series, int16_t(index), start, sweep, flags});
            chFillPolygon(p.inner.list, style, 0);
            // The band runs along the hole from the end angle to the start
            // angle and back underneath: its start edge lies in the middle.
            OpenOutline(p.inner.list, p.inner.list->count / 2, flags & CHT_FACE_OPEN_START, flags & CHT_FACE_OPEN_END,
                        p.edge_style);
        }
    }
    if (solid) {
        if (!(flags & CHT_FACE_NO_START) && a > 1800 && a < 3600)
            DrawFace(p, r, index, g, cx, cy, start, style);
        if (!(flags & CHT_FACE_NO_END) && end > 0 && end < 1800)
            DrawFace(p, r, index, g, cx, cy, start + sweep, style);
        if (p.error)
            return p.error;
        if (p.outline.front_begin >= 0) {
            if (!Band(p.rim, outline, p.outline.front_begin, p.outline.front_end, g.depth))
                return CHT_PIE_NO_MEMORY;
            chFillPolygon(p.rim.list, style, 0);
            chDrawPolygon(p.rim.list, p.edge_style);
        }
        const ChtPoint sp = OnEllipse(cx, cy, g.rx, g.ry, start);
        const ChtPoint ep = OnEllipse(cx, cy, g.rx, g.ry, start + sweep);
        if (!(flags & CHT_FACE_NO_START_EDGE) && a >= 900)
            chDrawLine(sp.x, sp.y, sp.x, sp.y + g.depth, p.edge_style);
        if (!(flags & CHT_FACE_NO_END_EDGE) && end <= 2700 && end != 0)
            chDrawLine(ep.x, ep.y, ep.x, ep.y + g.depth, p.edge_style);
    }
    chFillPolygon(outline, style, 0);
    // The edge at an open angle is left out (a slice drawn in two pieces
    // shows no seam); the outer arc begins after the centre or the hole.
    OpenOutline(outline, p.doughnut ? p.outline.inner_end + 1 : 1, flags & CHT_FACE_OPEN_START,
                flags & CHT_FACE_OPEN_END, p.edge_style);
    return 0;
}

// Whether the hit test's point lies on a handle box.
bool HandleHit(const ChtRect32 &box) {
    const ChtWalkState &w = chWalkState();
    return w.mode == CHT_WALK_HIT && w.hit_x >= box.left && w.hit_x <= box.right && w.hit_y >= box.top &&
           w.hit_y <= box.bottom;
}

// One slice portion: start and sweep (tenths of a degree, start may exceed
// 3600 for a portion past twelve o'clock), its style and face flags.
int32_t DrawSlice(Paint &p, const ChtPieRecord &r, int32_t index, int32_t start, int32_t sweep, uint16_t style,
                  uint32_t flags) {
    const ChtSliceRecord &s = r.slices[index];
    if (p.slice_filter >= 0 && (p.slice_filter != index || (flags & CHT_FACE_NOT_SINGLE)))
        return 0;
    if ((s.flags & CHT_SLICE_HIDDEN) && p.painting && !p.marking)
        return 0;
    if (p.marking) {
        // A selected slice is marked once, at its own angles, even where it
        // is painted in two pieces.
        if (flags & CHT_FACE_NOT_SINGLE)
            return 0;
        start = s.start;
        sweep = s.sweep;
        flags &= ~(CHT_FACE_OPEN_START | CHT_FACE_OPEN_END);
    }
    if (g_portion_hook)
        g_portion_hook({CHT_PIE_EVENT_PORTION, r.series, int16_t(index), start, sweep, flags});
    const PieGeometry g = GeometryOf(p, r);
    ChtPoint32 o = {0, 0};
    chSliceOffsets(&r, &s, &o, nullptr, nullptr);
    const int32_t cx = g.cx + chPieDevice(o.x, p.res_x), cy = g.cy + chPieDevice(o.y, p.res_y);
    if (!BuildOutline(p, p.outline, g, cx, cy, start, sweep))
        return CHT_PIE_NO_MEMORY;
    ChtElementSpec spec;
    spec.kind = CHT_KIND_SLICE;
    spec.item = int16_t(index);
    spec.index = r.series;
    ChtRect32 bounds = p.outline.list->bounds;
    bounds.bottom += g.depth;
    spec.bounds = bounds;
    return chWalkElementWith(spec, [&]() -> int32_t {
        if (!p.marking)
            return DrawSliceContent(p, r, index, g, cx, cy, start, sweep, style, flags);
        // The selected slice: handles at its centre, its two edge points
        // and the middle of its arc.
        const ChtPoint m = OnEllipse(cx, cy, g.rx, g.ry, start + sweep / 2);
        const ChtPoint a = OnEllipse(cx, cy, g.rx, g.ry, start);
        const ChtPoint e = OnEllipse(cx, cy, g.rx, g.ry, start + sweep);
        for (const ChtPoint &h : {ChtPoint{cx, cy}, a, e, m})
            chDrawHandle(h.x, h.y, 1, 1, CHT_KIND_SLICE, 0);
        // The centre handle lies where every slice meets: when the hit test
        // finds it, the slice itself is drawn, and the handle once more
        // after it so that the handle stays on top.
        if (!HandleHit(chHandleBox(cx, cy, 1, 1)))
            return 0;
        const int32_t rc = DrawSliceContent(p, r, index, g, cx, cy, start, sweep, style, flags);
        if (!rc)
            chDrawHandle(cx, cy, 1, 1, CHT_KIND_SLICE, 0);
        return rc;
    });
}

// The slice sharing the start (before) or end (after) edge of slice i.
int32_t Neighbour(const ChtPieSet *set, const ChtPieRecord &r, int32_t i, bool after) {
    if (r.slice_count < 2)
        return -1;
    const bool ccw = set->flags & CHT_PIE_COUNTERCLOCKWISE;
    const int32_t step = (after != ccw) ? 1 : -1;
    return ((i + step) % r.slice_count + r.slice_count) % r.slice_count;
}

int32_t DrawOne(Paint &p, const ChtPieRecord &r, int32_t i, uint32_t base, int32_t start, int32_t sweep,
                uint32_t added) {
    uint32_t flags = base | added;
    const int32_t before = Neighbour(p.set, r, i, false), after = Neighbour(p.set, r, i, true);
    // A face shared with a slice that has no fill shows through it.
    if (before >= 0 && !HasFill(p.chart, SliceStyle(p, r, r.slices[before])))
        flags &= ~(CHT_FACE_NO_START | CHT_FACE_NO_START_EDGE);
    if (after >= 0 && !HasFill(p.chart, SliceStyle(p, r, r.slices[after])))
        flags &= ~(CHT_FACE_NO_END | CHT_FACE_NO_END_EDGE);
    return DrawSlice(p, r, i, start, sweep, SliceStyle(p, r, r.slices[i]), flags);
}

void GradientFrame(Paint &p, const ChtPieRecord &r, int32_t index) {
    if (!p.painting || !chDrawState().context)
        return;
    if (index < 0) {
        WGLSSetGradFillFrame(chDrawState().context, nullptr);
        return;
    }
    const ChtSliceRecord &s = r.slices[index];
    uintptr_t pattern = 0;
    WSMStylePool *pool = p.chart->style_pool ? p.chart->style_pool : chStylePool();
    WSMSElemQuery(pool, SliceStyle(p, r, s), CHT_ELEM_FILL_PATTERN, &pattern);
    if (pattern < 64 || pattern > 71 || s.sweep < 1800)
        return;
    // The slice's own bounds (moved by its explosion), lowered by the depth.
    const PieGeometry g = GeometryOf(p, r);
    ChtPoint32 o = {0, 0};
    chSliceOffsets(&r, &s, &o, nullptr, nullptr);
    const int32_t cx = g.cx + chPieDevice(o.x, p.res_x), cy = g.cy + chPieDevice(o.y, p.res_y);
    const ChtRect32 b = chSliceEdgeBox(&s, g.rx, g.ry);
    const WGLRect frame = {cx + b.left, cy + b.top, cx + b.right, cy + b.bottom + g.depth};
    WGLSSetGradFillFrame(chDrawState().context, &frame);
}

// The slices of a pie back to front.
int32_t DrawPieSlices(Paint &p, const ChtPieRecord &r) {
    const uint32_t base = (r.hidden & CHT_PIE_OUTLINES) ? 0x77u : (r.marks & CHT_PIE_EXPLODED) ? 0u : 0x11u;
    const bool ccw = p.set->flags & CHT_PIE_COUNTERCLOCKWISE;
    const int32_t n = r.slice_count;
    if (n <= 0)
        return 0;
    const int32_t top = r.crossing_360, bottom = r.crossing_180;
    int32_t rc = 0;
    // 1. The slice over twelve o'clock.
    if (top >= 0) {
        const ChtSliceRecord &s = r.slices[top];
        GradientFrame(p, r, top);
        const int32_t a = s.start, e = s.start + s.sweep, end = e % 3600;
        if (top == bottom) {
            // Only its back portion here.
            if (a < 1800)
                rc = DrawOne(p, r, top, base, 2700, e - 2700, 7);
            else
                rc = DrawOne(p, r, top, base, a, 4500 - a, 0x70);
        } else if (a >= 1800 && a < 2700 && end >= 900 && end < 1800) {
            rc = DrawOne(p, r, top, base, a, 3600 - a, 0x70);
            if (!rc)
                rc = DrawOne(p, r, top, base, 3600, e - 3600, 0x107);
        } else {
            rc = DrawOne(p, r, top, base, a, s.sweep, 0);
        }
        GradientFrame(p, r, -1);
        if (rc)
            return rc;
    }
    // 2. The right half toward six o'clock.
    for (int32_t i = r.first_right, k = 0; i >= 0 && k < n && !rc; ++k) {
        const ChtSliceRecord &s = r.slices[i];
        if (s.start + s.sweep > 1800 || i == top || i == bottom)
            break;
        rc = DrawOne(p, r, i, base, s.start, s.sweep, 5);
        i = ((i + (ccw ? -1 : 1)) % n + n) % n;
        if (i == r.first_right)
            break;
    }
    // 3. The left half toward six o'clock.
    for (int32_t i = r.last_left, k = 0; i >= 0 && k < n && !rc; ++k) {
        const ChtSliceRecord &s = r.slices[i];
        if (s.start < 1800 || i == top || i == bottom)
            break;
        rc = DrawOne(p, r, i, base, s.start, s.sweep, 0x50);
        i = ((i + (ccw ? 1 : -1)) % n + n) % n;
        if (i == r.last_left)
            break;
    }
    if (rc)
        return rc;
    // 4. The slice over six o'clock.
    if (bottom >= 0) {
        const ChtSliceRecord &s = r.slices[bottom];
        GradientFrame(p, r, bottom);
        const int32_t a = s.start, e = s.start + s.sweep;
        if (top == bottom) {
            if (a >= 1800)
                rc = DrawOne(p, r, bottom, base, 3600 + 900, e - 4500, 0x155);
            else
                rc = DrawOne(p, r, bottom, base, a, 2700 - a, 0x155);
        } else {
            rc = DrawOne(p, r, bottom, base, a, s.sweep, 0x55);
        }
        GradientFrame(p, r, -1);
    }
    return rc;
}

int32_t DrawShadows(Paint &p, const ChtPieRecord &r) {
    if (!p.painting || p.marking || !p.three_d || p.set->shadow_placement == 1)
        return 0;
    const PieGeometry g = GeometryOf(p, r);
    const ChtPoint32 d = chShadowOffset(p.set->shadow_placement, g.depth, p.set->shadow_size);
    for (int32_t i = 0; i < r.slice_count; ++i) {
        const ChtSliceRecord &s = r.slices[i];
        if ((p.slice_filter >= 0 && p.slice_filter != i) || (s.flags & CHT_SLICE_HIDDEN))
            continue;
        ChtPoint32 o = {0, 0};
        chSliceOffsets(&r, &s, &o, nullptr, nullptr);
        const int32_t cx = g.cx + chPieDevice(o.x, p.res_x) + d.x;
        const int32_t cy = g.cy + chPieDevice(o.y, p.res_y) + d.y + g.depth;
        if (!BuildOutline(p, p.outline, g, cx, cy, s.start, s.sweep))
            return CHT_PIE_NO_MEMORY;
        chFillPolygon(p.outline.list, p.shadow_style, 0);
    }
    return 0;
}

int32_t TextElement(uint8_t kind, int16_t item, int32_t series, const ChtRect32 &box, const char *text, uint16_t style,
                    bool title = false, bool centred = false) {
    if (!text || !text[0])
        return 0;
    ChtElementSpec spec;
    spec.kind = kind;
    spec.item = item;
    spec.index = series;
    spec.bounds = box;
    spec.bounds_test = 1;
    return chWalkElementWith(spec, [&]() -> int32_t {
        if (g_paint && g_paint->marking) {
            chDrawCornerHandles(kind, box);
            return 0;
        }
        if (!title) {
            chMoveTo(box.left, box.top);
            return chTextAt(text, style);
        }
        // A title line by line: each centred in the box for a centred
        // doughnut title, else from the box's left edge.
        char lines[CHT_PIE_TITLE_LINES][CHT_PIE_TEXT_MAX + 2];
        const int32_t n = chPieTextLines(text, lines, CHT_PIE_TITLE_LINES);
        int32_t y = box.top;
        for (int32_t i = 0; i < n; ++i) {
            ChtTextMeasure m = {};
            chMeasureText(lines[i], style, &m);
            if (i > 0)
                y += m.leading;
            chMoveTo(centred ? box.left + (box.right - box.left - m.width) / 2 : box.left, y);
            chTextAt(lines[i], style);
            y += m.height;
        }
        return 0;
    });
}

// The line style of a leader: the call's line in the text colour of the
// first label kind of the outside block.
uint16_t LeaderStyle(Paint &p, const uint16_t styles[3], uint8_t kinds_out) {
    static constexpr uint8_t kOrder[3] = {CHT_PIE_LABEL_TEXT, CHT_PIE_LABEL_VALUE, CHT_PIE_LABEL_PERCENT};
    WSMStylePool *pool = p.chart->style_pool ? p.chart->style_pool : chStylePool();
    for (int i = 0; i < 3 && pool; ++i) {
        if (!(kinds_out & kOrder[i]))
            continue;
        uintptr_t colour = 0;
        WSMSElemQuery(pool, styles[i], kTextColour, &colour);
        WSMSElemSet(pool, &p.line_style, CHT_ELEM_EDGE_COLOUR, colour, 0);
        break;
    }
    return p.line_style;
}

int32_t DrawSliceLabels(Paint &p, ChtPieRecord &r) {
    const uint8_t wanted = p.parts & (CHT_PIE_PART_TEXT | CHT_PIE_PART_VALUE | CHT_PIE_PART_PERCENT);
    const uint8_t shown = p.chart->pie_label_flags & CHT_PIE_LABEL_KINDS;
    if (!wanted || !shown)
        return 0;
    ChtPieIteration it;
    int32_t rc = chOpenPieIteration(p.chart, r.series, &it, CHT_PIE_ITER_NAME | CHT_PIE_ITER_HIDDEN);
    if (rc)
        return rc;
    ChtLabelFontMeasures base;
    chMeasureLabelFonts(p.chart, p.set->label_styles, &base);
    const PieGeometry g = GeometryOf(p, r);
    const int32_t width_limit = chPieTwips(
        chUnitsRectToDevice({0, 0}, {p.chart->plot_rect.w, p.chart->plot_rect.h}, p.chart->element_list.frame).right,
        p.res_x);
    static constexpr uint8_t kKinds[3] = {CHT_PIE_LABEL_TEXT, CHT_PIE_LABEL_VALUE, CHT_PIE_LABEL_PERCENT};
    static constexpr uint8_t kParts[3] = {CHT_PIE_PART_TEXT, CHT_PIE_PART_VALUE, CHT_PIE_PART_PERCENT};
    static constexpr uint8_t kElements[3] = {CHT_KIND_SLICE_TEXT, CHT_KIND_SLICE_VALUE, CHT_KIND_SLICE_PERCENT};
    ChtPieSlice slice;
    while (!rc && chNextPieSlice(&it, &slice)) {
        const int32_t k = slice.ordinal;
        if (k < 0 || k >= r.slice_count || (p.slice_filter >= 0 && p.slice_filter != k))
            continue;
        ChtSliceRecord &s = r.slices[k];
        uint16_t styles[3];
        ChtLabelFontMeasures m;
        chSliceLabelStyles(p.chart, p.set, r.series, int16_t(s.point), styles, base, &m);
        char texts[3][CHT_LABEL_TEXT_BYTES];
        chSliceLabelTexts(p.chart, p.set, &r, slice, styles, width_limit, texts[0], texts[1], texts[2]);
        if (wanted == CHT_PIE_PART_TEXT && !texts[1][0] && (shown & CHT_PIE_LABEL_VALUE))
            continue;
        const uint8_t kinds_out = chSliceLabelKinds(p.chart, &s, true);
        const uint8_t kinds_in = chSliceLabelKinds(p.chart, &s, false);
        ChtRect32 boxes_out[3] = {}, boxes_in[3] = {};
        ChtRect32 block_out = {}, block_in = {};
        if (kinds_out) {
            const ChtPoint32 size = chMeasureLabelBlock(p.set, &s, kinds_out, m, boxes_out);
            block_out = chLabelBlockRect(s.middle, s.flags, s.outside.x, s.outside.y, size.x, size.y);
        }
        if (kinds_in) {
            const ChtPoint32 size = chMeasureLabelBlock(p.set, &s, kinds_in, m, boxes_in);
            block_in = {s.inside_anchor.x - size.x / 2, s.inside_anchor.y - size.y / 2,
                        s.inside_anchor.x - size.x / 2 + size.x, s.inside_anchor.y - size.y / 2 + size.y};
        }
        // A leader line joins a block that was pushed away from its place.
        int32_t lead = 0;
        if (kinds_out) {
            ChtPoint32 e = {0, 0};
            chSliceEdgePoint(&r, &s, &e);
            const bool centred = s.flags & CHT_SLICE_CENTRED;
            const ChtPoint32 d = chLabelAnchor(s.middle, p.distance, Height(block_out), centred);
            int32_t natural = e.y + d.y;
            if (s.middle > 900 && s.middle < 2700 && !(p.set->flags & CHT_PIE_SCALE_HEIGHT))
                natural += r.depth;
            if (std::abs(s.outside.y - natural) > p.gap)
                lead = 2 * p.leader;
        }
        auto device = [&](const ChtRect32 &t, int32_t dx) {
            return ChtRect32{g.cx + chPieDevice(t.left, p.res_x) + dx, g.cy + chPieDevice(t.top, p.res_y),
                             g.cx + chPieDevice(t.right, p.res_x) + dx, g.cy + chPieDevice(t.bottom, p.res_y)};
        };
        const int32_t dx = (s.flags & CHT_SLICE_LEFT) ? -lead : lead;
        ChtRect32 all = kinds_out ? device(block_out, dx) : device(block_in, 0);
        if (kinds_out && kinds_in)
            all = chUnionRect(all, device(block_in, 0));
        ChtElementSpec spec;
        spec.kind = CHT_KIND_SLICE_LABELS;
        spec.item = int16_t(k);
        spec.index = r.series;
        spec.bounds = all;
        rc = chWalkElementWith(spec, [&]() -> int32_t {
            if (p.marking && wanted == (CHT_PIE_PART_TEXT | CHT_PIE_PART_VALUE | CHT_PIE_PART_PERCENT)) {
                chDrawCornerHandles(CHT_KIND_SLICE_LABELS, all);
                return 0;
            }
            if (lead && p.painting && !p.marking) {
                ChtPoint32 e = {0, 0};
                chSliceEdgePoint(&r, &s, &e);
                const int32_t ax = g.cx + chPieDevice(s.outside.x, p.res_x);
                const int32_t ay = g.cy + chPieDevice(s.outside.y, p.res_y);
                const uint16_t line = LeaderStyle(p, styles, kinds_out);
                chDrawLine(g.cx + chPieDevice(e.x, p.res_x), g.cy + chPieDevice(e.y, p.res_y), ax, ay, line);
                chDrawLine(ax, ay, ax + dx, ay, line);
            }
            for (int i = 0; i < 3; ++i) {
                if (!(p.parts & kParts[i]) || !(shown & kKinds[i]))
                    continue;
                const bool out = kinds_out & kKinds[i];
                const ChtRect32 &block = out ? block_out : block_in;
                const ChtRect32 &box = out ? boxes_out[i] : boxes_in[i];
                const ChtRect32 at = device(chOffsetRect(box, block.left, block.top), out ? dx : 0);
                const int32_t result = TextElement(kElements[i], int16_t(k), r.series, at, texts[i], styles[i]);
                if (result)
                    return result;
            }
            return 0;
        });
    }
    chClosePieIteration(&it);
    return rc;
}

int32_t DrawPieTitles(Paint &p, ChtPieRecord &r) {
    char text[CHT_PIE_TEXT_MAX + 2];
    int32_t rc = 0;
    const PieFrame frame{p.origin, p.res_x, p.res_y, p.three_d};
    auto box = [&](const ChtRect32 &b) { return CellToDevice(frame, r, b); };
    if ((p.parts & CHT_PIE_PART_TITLES) && (p.set->flags & CHT_PIE_TITLES)) {
        chPieTitleText(p.chart, p.set, &r, text, sizeof text);
        const bool centred = p.doughnut && (p.set->flags & CHT_PIE_TITLES_CENTRED);
        rc =
            TextElement(CHT_KIND_PIE_TITLE, 0, r.series, box(r.title_box), text, p.set->title_styles[0], true, centred);
    }
    if (!rc && (p.parts & CHT_PIE_PART_SUBTITLES) && (p.set->flags & CHT_PIE_SUBTITLES)) {
        chPieSubtitleText(p.chart, p.set, &r, text, sizeof text);
        rc = TextElement(CHT_KIND_PIE_SUBTITLE, 1, r.series, box(r.subtitle_box), text, p.set->title_styles[1], true);
    }
    return rc;
}

int32_t DrawPie(Paint &p, ChtPieRecord &r) {
    if (p.pie_filter >= 0 && p.pie_filter != r.series)
        return 0;
    ChtElementSpec spec;
    spec.kind = CHT_KIND_PIE_ELEMENT;
    spec.item = r.series;
    spec.index = r.series;
    // Its bounds hold the slices pulled out too (as its extents do).
    spec.bounds = PieBoxOnDevice(PieFrame{p.origin, p.res_x, p.res_y, p.three_d}, r);
    int32_t rc = 0;
    chPushElement();
    chSetElementKind(spec.kind);
    chSetElementItem(spec.item);
    chSetElementIndex(spec.index);
    chSetElementBounds(spec.bounds);
    if (chWalkEnter()) {
        if (p.parts & CHT_PIE_PART_SLICES) {
            rc = DrawShadows(p, r);
            if (!rc)
                rc = DrawPieSlices(p, r);
            if (!rc)
                rc = chWalkPoll(p.chart);
        }
        if (!rc && (p.parts & (CHT_PIE_PART_TEXT | CHT_PIE_PART_VALUE | CHT_PIE_PART_PERCENT))) {
            rc = DrawSliceLabels(p, r);
            if (!rc)
                rc = chWalkPoll(p.chart);
        }
        chWalkLeave();
    }
    chPopElement();
    if (!rc && (p.parts & (CHT_PIE_PART_TITLES | CHT_PIE_PART_SUBTITLES)))
        rc = DrawPieTitles(p, r);
    return rc;
}

void FreePaint(Paint *p) {
    if (!p)
        return;
    chPieFree(p->inner.list);
    chPieFree(p->rim.list);
    chPieFree(p->outline.list);
    chPieFree(p);
}

} // namespace

void chSetSlicePortionHook(ChtSlicePortionHook hook) { g_portion_hook = hook; }

int32_t chDrawPies(ChtInstance *chart, uint8_t parts, int32_t pie, int32_t slice) {
    const ChtRect32 plot = PlotOnDevice(chart);
    ChtElementSpec area;
    area.kind = CHT_KIND_PLOT;
    area.item = 1;
    area.bounds = plot;
    // While one element is drawn again as the selection, the plot stays
    // as it is (painting it would cover what the selection marks).
    const bool marking = chart->element_list.redraw_busy != 0;
    int32_t rc = marking ? 0 : chWalkElementWith(area, [&]() -> int32_t {
        chDrawFrameRect(plot, chart->styles.plot_fill, 0);
        return 0;
    });
    if (rc)
        return rc;
    ChtPieSet *set = chPieSetOf(chart);
    if (!set || set->pie_count == 0 || (set->state & CHT_PIE_STALE_RECORDS))
        return 0;
    auto *p = static_cast<Paint *>(chPieAlloc(sizeof(Paint)));
    if (!p)
        return CHT_PIE_NO_MEMORY;
    new (p) Paint{};
    p->chart = chart;
    p->set = set;
    p->parts = parts;
    p->pie_filter = (pie < 0 || (pie & 0x1FFF) == 0x1FFF) ? -1 : pie;
    p->slice_filter = (slice < 0 || (slice & 0xFF) == 0xFF) ? -1 : slice;
    const PieFrame frame = FrameOf(chart);
    p->res_x = frame.res_x;
    p->res_y = frame.res_y;
    p->origin = frame.origin;
    p->three_d = frame.three_d;
    p->doughnut = chIsDoughnutChart(chart);
    p->hole = std::max(chDoughnutHoleRatio(), 1.0);
    p->painting = chWalkState().mode == CHT_WALK_PAINT;
    p->marking = marking;
    p->edge_style = set->edge_style;
    WSMStylePool *pool = chart->style_pool ? chart->style_pool : chStylePool();
    p->shadow_style = CHT_STYLE_FILL;
    p->line_style = CHT_STYLE_EDGE;
    if (pool) {
        WSMSElemSet(pool, &p->shadow_style, CHT_ELEM_FILL_PATTERN, uintptr_t(CHT_FILL_SOLID), 0);
        WSMSElemSet(pool, &p->shadow_style, CHT_ELEM_FILL_COLOUR, kShadowColour, 0);
        WSMSElemSet(pool, &p->line_style, kEdgeWidth, 2, 0);
        WSMSElemSet(pool, &p->line_style, CHT_ELEM_EDGE_COLOUR, 0, 0);
    }
    ChtLabelFontMeasures m;
    chMeasureLabelFonts(chart, set->label_styles, &m);
    p->distance = chLabelDistanceOf(m, chart->pie_label_flags & CHT_PIE_LABEL_KINDS);
    p->gap = chLabelGap(p->distance);
    p->leader = chPieDevice(p->distance, p->res_x);
    g_paint = p;
    for (int32_t i = 0; i < set->record_count && !rc; ++i)
        if (!(set->records[i].hidden & CHT_PIE_NOT_SHOWN))
            rc = DrawPie(*p, set->records[i]);
    g_paint = nullptr;
    FreePaint(p);
    return rc;
}

void chInstallPieDrawers(void) {
    ChtWalkDrawers &d = chWalkDrawers();
    if (!d.pies)
        d.pies = &chDrawPies;
    if (!d.legend_per_pie)
        d.legend_per_pie = [](ChtInstance *chart) { return chPieNamesPerPie(chart); };
}

int32_t chGetPartRect(ChtInstance *chart, int32_t part, int32_t flag, int32_t kind, ChtRect32 *out) {
    ChtPieSet *set = chart ? chPieSetOf(chart) : nullptr;
    if (!set || !out || kind < CHT_PART_RECT_SIZE || kind > CHT_PART_RECT_SUBTITLE ||
        (set->state & CHT_PIE_STALE_RECORDS))
        return 0;
    const ChtPieRecord *r = chFindPie(set, part);
    if (!r || (r->hidden & CHT_PIE_NOT_SHOWN))
        return 0;
    const PieFrame frame = FrameOf(chart);
    if (kind == CHT_PART_RECT_INNER && !flag) {
        *out = PieBoxOnDevice(frame, *r); // as the pie's element has it
        return 1;
    }
    ChtRect32 b = {};
    switch (kind) {
    case CHT_PART_RECT_SIZE:
        b = {0, 0, r->cell.right - r->cell.left, r->cell.bottom - r->cell.top};
        break;
    case CHT_PART_RECT_INNER:
        b = PieBoxInCell(frame, *r);
        break;
    case CHT_PART_RECT_TITLE:
        b = r->title_box;
        break;
    default:
        b = r->subtitle_box;
        break;
    }
    *out = flag ? b : CellToDevice(frame, *r, b);
    return 1;
}
