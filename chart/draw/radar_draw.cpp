// The radar chart drawn (radar_draw.h).
#include "chart/draw/radar_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "chart/core/element_kinds.h"
#include "chart/data/range_cursor.h"
#include "chart/draw/axis_draw.h"
#include "chart/draw/axis_geometry.h"
#include "chart/style/default_styles.h"
#include "chart/draw/element_clip.h"
#include "chart/style/element_styles.h"
#include "chart/draw/element_walk.h"
#include "chart/draw/plot_area.h"
#include "chart/draw/primitives.h"
#include "chart/draw/series_elements.h"
#include "chart/draw/series_points.h"
#include "chart/draw/text_boxes.h"
#include "chart/core/engine.h"
#include "chart/layout/axis_frame.h"
#include "chart/layout/axis_scale.h"
#include "chart/layout/series_records.h"
#include "chart/layout/tick_marks.h"
#include "chart/store/number_format.h"
#include "platform/gdi/gdi.h"
#include "zglo11/zglo11_chart.h"
#include "zglo11/zglo11_elements.h"

namespace {

// The radar's elements: the spokes are the value axis's (axis 1) parts, the
// rings its gridlines, the category labels the category axis's tick labels.
constexpr uint8_t kValueAxis = 1;
constexpr uint8_t kKindPlot = CHT_KIND_PLOT;
constexpr uint8_t kKindDataLabel = CHT_KIND_DATA_LABEL;
constexpr uint8_t kKindMarker = CHT_KIND_MARKER;
constexpr uint8_t kKindLine = CHT_KIND_SEGMENT;
constexpr uint8_t kKindArea = CHT_KIND_BAR;
constexpr uint8_t kKindMinorRing = CHT_KIND_MINOR_GRID + kValueAxis;
constexpr uint8_t kKindMajorRing = CHT_KIND_MAJOR_GRID + kValueAxis;
constexpr uint8_t kKindSpoke = CHT_KIND_AXIS_LINE + kValueAxis;
constexpr uint8_t kKindMinorTicks = CHT_KIND_MINOR_TICKS + kValueAxis;
constexpr uint8_t kKindMajorTicks = CHT_KIND_MAJOR_TICKS + kValueAxis;
constexpr uint8_t kKindCategoryLabel = CHT_KIND_TICK_LABELS;
constexpr uint8_t kKindValueLabel = CHT_KIND_TICK_LABELS + kValueAxis;
constexpr uint8_t kKindValueLabels = CHT_KIND_TICK_LABEL + kValueAxis;
constexpr int16_t kSharedItem = 1;
constexpr int32_t kValueAxisIndex = 1;
// In an axis's flags: the rings, tick marks and value labels at both ends
// of the scale (without it the first and last are left out).
constexpr uint8_t kAtBothEnds = 0x40;
constexpr int32_t kTickPercent = 2; // a major tick mark's length: 2 % of the frame
constexpr int32_t kFullTurn = 3600;
constexpr int32_t kQuarterTurn = 900;
constexpr uintptr_t kFirstGradient = 64, kLastGradient = 71; // fill patterns of gradients

struct Geometry {
    ChtRadarSettings *s = nullptr;
    ChtPoint32 centre = {};
    int32_t radius = 0;
    ChtRect32 square = {};
    int32_t vertices = 0; // of the boundary polygon
    bool marking = false; // the selection is drawn again: handles instead of content
};

bool MakeGeometry(ChtInstance *chart, Geometry *g) {
    ChtRadarSettings *s = chRadarSettingsOf(chart, false);
    if (!s || s->axis_count == 0 || chart->category_count < 1)
        return false; // a chart without categories is not drawn
    g->s = s;
    g->square = chDataAreaDevice(chart);
    g->centre = {(g->square.left + g->square.right) / 2, (g->square.top + g->square.bottom) / 2};
    g->radius = (g->square.right - g->square.left) / 2;
    g->vertices = s->axis_count < 3 ? 4 : s->axis_count;
    g->marking = chart->element_list.redraw_busy != 0;
    return true;
}

ChtPoint Pt(ChtPoint32 p) { return {p.x, p.y}; }

void Handle(ChtPoint32 p, uint8_t kind) { chDrawHandle(p.x, p.y, 1, 1, kind, 0); }

int32_t VertexAngle(const Geometry &g, int32_t i) {
    return g.s->axis_count < 3 ? (i * kQuarterTurn) % kFullTurn : chRadarAngle(*g.s, i);
}

// The item of a spoke's elements.
int16_t SpokeItem(const Geometry &g, int32_t spoke) {
    return g.s->independent ? int16_t(spoke + CHT_RADAR_AXIS_ITEM) : kSharedItem;
}

// A closed point list of the given points (null: no memory).
ChtPointList *Closed(const ChtPoint32 *points, int32_t n) {
    ChtPointList *list = chNewPointList(uint16_t(n + 1), 0);
    if (!list)
        return nullptr;
    for (int32_t i = 0; i <= n; ++i)
        chCapturePoint(points[i % n].x, points[i % n].y);
    chEndCapture();
    return list;
}

// The boundary polygon at a radius.
ChtPointList *Ring(const Geometry &g, int32_t radius) {
    std::vector<ChtPoint32> points;
    for (int32_t i = 0; i < g.vertices; ++i)
        points.push_back(chRadarPoint(g.centre, radius, VertexAngle(g, i)));
    return Closed(points.data(), g.vertices);
}

ChtRect32 Circle(const Geometry &g, int32_t radius) {
    return {g.centre.x - radius, g.centre.y - radius, g.centre.x + radius, g.centre.y + radius};
}

// The boundary at a radius outlined in an edge style, or filled.
int32_t DrawRing(const Geometry &g, int32_t radius, uint16_t style, bool fill) {
    if (g.s->polygonal) {
        ChtPointList *list = Ring(g, radius);
        if (!list)
            return CHT_ERR_NO_MEMORY;
        if (fill)
            chFillPolygon(list, style, 0);
        else
            chDrawPolygon(list, style);
        chFreePointList(list);
        return 0;
    }
    const ChtRect32 box = Circle(g, radius);
    if (fill) {
        chDrawEllipse(box, chPaintedFill(style), 0);
    } else if (WGLContext *c = chDrawState().context) {
        const WGLRect r = {box.left, box.top, box.right, box.bottom};
        WGLSEllipse(c, &r, CHT_DRAW_EDGE, style);
    }
    return 0;
}

// The output clipped to the boundary while painting on a device (not a
// metafile); restored by End.
struct BoundaryClip {
    ChtClipState state = {};
    bool on = false;
    void Begin(const Geometry &g) {
        const intptr_t dc = chDrawState().dc;
        if (chWalkState().mode != CHT_WALK_PAINT || !dc)
            return;
        const HDC h = HDC(uint32_t(dc));
        if (GetDeviceCaps(h, TECHNOLOGY) == DT_METAFILE)
            return;
        chBeginElementClip(dc, &state, chGrowRect(g.square, 1, 1));
        on = true;
        HRGN shape = HRGN();
        if (g.s->polygonal) {
            std::vector<POINT> points;
            for (int32_t i = 0; i < g.vertices; ++i) {
                const ChtPoint32 p = chRadarPoint(g.centre, g.radius, VertexAngle(g, i));
                points.push_back({p.x, p.y});
            }
            LPtoDP(h, points.data(), INT(points.size()));
            shape = CreatePolygonRgn(points.data(), INT(points.size()), ALTERNATE);
        } else {
            const ChtRect32 c = Circle(g, g.radius);
            POINT corners[2] = {{c.left, c.top}, {c.right + 1, c.bottom + 1}};
            LPtoDP(h, corners, 2);
            shape = CreateEllipticRgn(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
        }
        if (shape) {
            ExtSelectClipRgn(h, shape, RGN_AND);
            DeleteObject(shape);
        }
    }
    void End() {
        if (on)
            chEndElementClip(&state);
        on = false;
    }
};

int32_t StyleWidth(uint16_t style) {
    uintptr_t v = 0;
    WSMStylePool *pool = chModule().engine.style_pool;
    if (!style || !pool || WSMSElemQuery(pool, style, SE_EDGE_WIDTH, &v) != 0)
        return 0;
    return int32_t(v);
}

// A one-line label with its top-left corner at `corner`, measured `m`, as an
// element whose bounds the walk tests.
int32_t TextLabel(uint8_t kind, int16_t item, int32_t index, ChtPoint32 corner, const ChtTextMeasure &m,
                  const char *text, uint16_t style) {
    ChtElementSpec spec;
    spec.kind = kind;
    spec.item = item;
    spec.index = index;
    spec.bounds = {corner.x, corner.y, corner.x + m.width, corner.y + m.height};
    spec.bounds_test = 1;
    return chWalkElementWith(spec, [&] {
        chMoveTo(corner.x, corner.y);
        chTextAt(text, style);
        return 0;
    });
}

int32_t FontHeight(uint16_t style) {
    ChtTextMeasure m = {};
    chMeasureText("X", style, &m);
    return m.height;
}

ChtRect32 BoundsOf(const ChtPoint32 *points, int32_t n) {
    ChtRect32 b = chPointsBounds(points, n);
    b.right = std::max(b.right, b.left + 1);
    b.bottom = std::max(b.bottom, b.top + 1);
    return b;
}

// The radii of an axis's ticks (major or minor), the ends left out unless
// the axis keeps them.
struct Tick {
    int32_t index;
    double value;
    int32_t radius;
};
std::vector<Tick> Ticks(ChtInstance *chart, const ChtAxisRecord &axis, bool major, int32_t radius) {
    std::vector<Tick> ticks;
    const ChtAxisScale &s = axis.scale;
    const bool descending = !(axis.attr[0] & CHT_AXIS_ATTR_ASCENDING);
    if (s.scale_kind & CHT_SCALE_LOG) {
        if (!major)
            return ticks;
        for (int32_t i = 0; i < s.major_tick_count; ++i) {
            const double v = std::pow(10.0, s.scale_minimum + i * s.major_step);
            ticks.push_back({i, v, chRadarRadius(s, v, radius, descending)});
        }
    } else {
        const bool skip_majors = !major && (axis.layout.text_shown & CHT_AXIS_MAJOR_GRID);
        const std::vector<double> values = chTickValues(chart, axis, major, skip_majors, false);
        for (size_t i = 0; i < values.size(); ++i)
            ticks.push_back({int32_t(i), values[i], chRadarRadius(s, values[i], radius, descending)});
    }
    return ticks;
}

bool AtEnd(const std::vector<Tick> &ticks, size_t i) { return i == 0 || i + 1 == ticks.size(); }

double LabelStart(const ChtAxisScale &s) {
    if (!(s.auto_flags & CHT_AUTO_MINIMUM) || !(s.major_step > 0.0))
        return s.scale_minimum;
    return std::ceil(s.scale_minimum / s.major_step - 1e-10) * s.major_step;
}

// A text block drawn line by line from its top-left corner.
void DrawBlock(const std::vector<std::string> &lines, ChtPoint32 corner, int32_t line_height, uint16_t style) {
    int32_t y = corner.y;
    for (const std::string &line : lines) {
        chMoveTo(corner.x, y);
        chTextAt(line.c_str(), style);
        y += line_height;
    }
}

// ---- series ----

bool Stacked(const ChtRadarSettings &s, uint8_t kind) {
    return (kind & CHT_PLOT_AREA) ? (s.series_kinds & CHT_RADAR_AREAS_STACKED)
                                  : (s.series_kinds & CHT_RADAR_LINES_STACKED);
}

int32_t AreaPiece(const Geometry &g, const ChtSeriesRecord *r, int32_t item, const ChtPoint32 quad[4]) {
    ChtElementSpec spec;
    spec.kind = kKindArea;
    spec.item = int16_t(item);
    spec.index = r->number;
    spec.bounds = BoundsOf(quad, 4);
    return chWalkElementWith(spec, [&]() -> int32_t {
        if (g.marking) {
            // Handles at its corners, each place once.
            for (int32_t i = 0; i < 4; ++i) {
                bool again = false;
                for (int32_t j = 0; j < i; ++j)
                    again = again || (quad[j].x == quad[i].x && quad[j].y == quad[i].y);
                if (!again)
                    Handle(quad[i], kKindArea);
            }
            return 0;
        }
        ChtPointList *list = Closed(quad, 4);
        if (!list)
            return CHT_ERR_NO_MEMORY;
        chFillPolygon(list, r->styles.fill, r->styles.border_edge);
        chFreePointList(list);
        return 0;
    });
}

// Each pair of neighbouring points (the last back to the first) as the
// piece between them and their bases; two pieces where a stacked series
// changes sign, each tapering to the base of its sign on the other spoke.
int32_t DrawArea(const Geometry &g, const ChtSeriesRecord *r, const std::vector<ChtRadarPoint> &points, bool stacked) {
    const size_t n = points.size();
    if (n < 2)
        return 0;
    for (size_t k = 1; k <= n; ++k) {
        const ChtRadarPoint &a = points[k - 1], &b = points[k % n];
        int32_t rc = 0;
        if (stacked && (a.value > 0.0) != (b.value > 0.0)) {
            const ChtPoint32 first[4] = {a.base, a.at, b.other_base, b.other_base};
            const ChtPoint32 second[4] = {a.other_base, a.other_base, b.at, b.base};
            rc = AreaPiece(g, r, b.spoke, first);
            if (!rc)
                rc = AreaPiece(g, r, b.spoke, second);
        } else {
            const ChtPoint32 quad[4] = {a.base, a.at, b.at, b.base};
            rc = AreaPiece(g, r, b.spoke, quad);
        }
        if (rc)
            return rc;
    }
    return 0;
}

// Lines from point to point and from the last back to the first; markers
// at the points.
int32_t DrawLine(ChtInstance *chart, const Geometry &g, ChtSeriesRecord *r, const std::vector<ChtRadarPoint> &points,
                 bool lines, bool markers) {
    const size_t n = points.size();
    if (lines && g.marking) {
        // A handle at each point stands for the lines.
        for (const ChtRadarPoint &p : points) {
            ChtElementSpec spec;
            spec.kind = kKindLine;
            spec.item = int16_t(p.spoke);
            spec.index = r->number;
            spec.bounds = chGrowRect({p.at.x, p.at.y, p.at.x + 1, p.at.y + 1}, 1, 1);
            if (const int32_t rc = chWalkElementWith(spec, [&] {
                    Handle(p.at, kKindLine);
                    return 0;
                }))
                return rc;
        }
        lines = false;
    }
    if (lines && n >= 2) {
        for (size_t k = 1; k <= n; ++k) {
            const ChtRadarPoint &a = points[k - 1], &b = points[k % n];
            if (const int32_t rc = chEmitSegment(chart, r, r->styles.line_edge, Pt(a.at), Pt(b.at), b.spoke + 1))
                return rc;
        }
    }
    if (markers)
        for (const ChtRadarPoint &p : points)
            if (const int32_t rc =
                    chEmitMarker(chart, Pt(p.at), r, p.spoke, r->styles.marker_fill, r->styles.marker_edge))
                return rc;
    return 0;
}

// The data labels of a series' points: its value, its share of the spoke's
// total of its sign, its name; beyond the point along the spoke.
int32_t DrawLabels(ChtInstance *chart, const Geometry &g, ChtSeriesRecord *r, const std::vector<ChtRadarPoint> &points,
                   const ChtRadarTotals &totals) {
    const uint8_t flags = r->show_labels;
    char name[CHT_ITEM_TEXT_BYTES] = "";
    if (flags & CHT_RADAR_LABEL_NAME)
        chItemText(chart, CHT_ITEM_SERIES_NAMES + r->number, name, sizeof name);
    const uint16_t style = r->styles.label_text;
    for (const ChtRadarPoint &p : points) {
        const ChtAxisRecord *axis = chRadarAxisScale(chart, p.spoke, g.s, false);
        if (!axis)
            continue;
        std::vector<std::string> lines;
        char text[CHT_LABEL_BYTES];
        if (flags & CHT_RADAR_LABEL_VALUE) {
            chFormatNumber(p.value, axis->scale.label_format, text, CHT_NF_TEXT_CAPACITY);
            lines.emplace_back(text);
        }
        if (flags & CHT_RADAR_LABEL_PERCENT) {
            const double total = p.value > 0.0 ? totals.positive[p.spoke] : totals.negative[p.spoke];
            std::snprintf(text, sizeof text, "%.0f%%", total != 0.0 ? p.value / total * 100.0 : 0.0);
            lines.emplace_back(text);
        }
        if (name[0])
            lines.emplace_back(name);
        int32_t width = 0, height = 0;
        for (const std::string &line : lines) {
            ChtTextMeasure m = {};
            chMeasureText(line.c_str(), style, &m);
            width = std::max(width, m.width);
            height = std::max(height, m.height);
        }
        if (lines.empty() || width == 0)
            continue;
        const ChtRect32 marker = chSeriesMarkerBox(chart, Pt(p.at), r);
        const int32_t beyond = (4 * (marker.right - marker.left) + 4) / 5;
        const int32_t angle = chRadarAngle(*g.s, p.spoke);
        const ChtPoint32 anchor = chRadarPoint(g.centre, p.radius + beyond, angle);
        const int32_t block = height * int32_t(lines.size());
        const ChtPoint32 corner = chRadarAnchorByOctant(anchor.x, anchor.y, width, block, angle, g.s->label_side);
        ChtElementSpec spec;
        spec.kind = kKindDataLabel;
        spec.item = int16_t(p.spoke);
        spec.index = r->number;
        spec.bounds = {corner.x, corner.y, corner.x + width, corner.y + block};
        spec.bounds_test = 1;
        if (const int32_t rc = chWalkElementWith(spec, [&] {
                DrawBlock(lines, corner, height, style);
                return 0;
            }))
            return rc;
    }
    return 0;
}

enum class Part { Area, Lines, Markers, LinesAndMarkers, Labels };

// While painting, an area fill with a gradient pattern spreads its
// gradient over the radar square; true when the frame was set.
bool GradientFrame(const Geometry &g, uint16_t fill) {
    WGLContext *c = chDrawState().context;
    WSMStylePool *pool = chModule().engine.style_pool;
    if (!c || !pool || !chDrawState().painting || chWalkState().mode != CHT_WALK_PAINT)
        return false;
    uintptr_t pattern = 0;
    if (WSMSElemQuery(pool, fill, CHT_ELEM_FILL_PATTERN, &pattern) != 0 || pattern < kFirstGradient ||
        pattern > kLastGradient)
        return false;
    const WGLRect frame = {g.square.left, g.square.top, g.square.right, g.square.bottom};
    WGLSSetGradFillFrame(c, &frame);
    return true;
}

// The series of one plot kind in series order (stacked ones summed as they
// go); only: one series, or -1 for all.
int32_t DrawSeriesOfKind(ChtInstance *chart, const Geometry &g, uint8_t kind, Part part, int32_t only) {
    ChtRadarStack stack = {};
    const bool stacked = Stacked(*g.s, kind);
    const ChtRadarTotals &totals = (kind & CHT_PLOT_AREA) ? g.s->area_totals : g.s->line_totals;
    BoundaryClip clip;
    if (part != Part::Labels)
        clip.Begin(g);
    int32_t rc = 0;
    for (int32_t s = 0; s < CHT_SERIES_COUNT && !rc; ++s) {
        ChtSeriesRecord *r = chDrawnSeries(chart, s);
        if (!r || !(chSeriesPlotKind(chart, r) & kind))
            continue;
        const std::vector<ChtRadarPoint> points = chWalkRadarSeries(chart, r, stacked ? &stack : nullptr);
        if (only >= 0 && r->number != only)
            continue;
        switch (part) {
        case Part::Area: {
            const bool gradient = GradientFrame(g, r->styles.fill);
            rc = DrawArea(g, r, points, stacked);
            if (gradient)
                WGLSSetGradFillFrame(chDrawState().context, nullptr);
            break;
        }
        case Part::Lines:
            rc = DrawLine(chart, g, r, points, r->attrs[0] & CHT_SERIES_DRAW_LINE, false);
            break;
        case Part::Markers:
            rc = DrawLine(chart, g, r, points, false, chShowsMarkers(chart, r));
            break;
        case Part::LinesAndMarkers:
            rc = DrawLine(chart, g, r, points, r->attrs[0] & CHT_SERIES_DRAW_LINE, chShowsMarkers(chart, r));
            break;
        case Part::Labels:
            if (r->show_labels & (CHT_RADAR_LABEL_NAME | CHT_RADAR_LABEL_VALUE | CHT_RADAR_LABEL_PERCENT))
                rc = DrawLabels(chart, g, r, points, totals);
            break;
        }
        if (!rc && part != Part::Labels)
            rc = chWalkPoll(chart);
    }
    clip.End();
    return rc;
}

// ---- plot, spokes, rings, ticks, labels ----

// The plot element over the radar square: hit anywhere inside it while it
// is filled, else where it is drawn.
int32_t PlotElement(const Geometry &g, bool whole, const std::function<int32_t()> &draw) {
    ChtElementSpec spec;
    spec.kind = kKindPlot;
    spec.item = 1;
    spec.index = 0;
    spec.bounds = g.square;
    spec.bounds_test = whole ? 1 : 0;
    return chWalkElementWith(spec, draw);
}

int32_t DrawRings(ChtInstance *chart, const Geometry &g, bool major) {
    if (g.s->independent)
        return 0;
    const ChtAxisRecord &axis = chart->axes[1];
    if (!(axis.layout.text_shown & (major ? CHT_AXIS_MAJOR_GRID : CHT_AXIS_MINOR_GRID)))
        return 0;
    const uint16_t style = major ? axis.styles.major_grid : axis.styles.minor_grid;
    const bool ends = axis.layout.text_shown & kAtBothEnds;
    const std::vector<Tick> ticks = Ticks(chart, axis, major, g.radius);
    for (size_t i = 0; i < ticks.size(); ++i) {
        if (!ends && AtEnd(ticks, i))
            continue;
        const int32_t radius = ticks[i].radius;
        if (radius <= 0)
            continue; // the centre: no ring
        ChtElementSpec spec;
        spec.kind = major ? kKindMajorRing : kKindMinorRing;
        spec.item = kSharedItem;
        spec.index = kValueAxisIndex;
        spec.bounds = chGrowRect(Circle(g, radius), 1, 1);
        if (const int32_t rc = chWalkElementWith(spec, [&] {
                if (!g.marking)
                    return DrawRing(g, radius, style, false);
                // Handles where the ring meets the spokes, or at the
                // circle's left, right and top.
                const uint8_t kind = spec.kind;
                if (g.s->polygonal)
                    for (int32_t k = 0; k < g.s->axis_count; ++k)
                        Handle(chRadarPoint(g.centre, radius, chRadarAngle(*g.s, k)), kind);
                else
                    for (const ChtPoint32 p :
                         {ChtPoint32{g.centre.x - radius, g.centre.y}, ChtPoint32{g.centre.x + radius, g.centre.y},
                          ChtPoint32{g.centre.x, g.centre.y - radius}})
                        Handle(p, kind);
                return 0;
            }))
            return rc;
    }
    return 0;
}

// Whether spoke i is drawn when only one is asked for (-1: all); with
// shared scales every spoke belongs to the one axis.
bool Wanted(const Geometry &g, int32_t only, int32_t i) { return only < 0 || !g.s->independent || i == only; }

int32_t DrawSpokes(ChtInstance *chart, const Geometry &g, int32_t only) {
    bool centre = false; // the centre's handle made
    for (int32_t i = 0; i < g.s->axis_count; ++i) {
        if (!Wanted(g, only, i))
            continue;
        const ChtAxisRecord *axis = chRadarAxisScale(chart, i, g.s, false);
        if (!axis || !(axis->layout.text_shown & CHT_AXIS_LINE))
            continue;
        const ChtPoint32 end = chRadarPoint(g.centre, g.radius, chRadarAngle(*g.s, i));
        ChtElementSpec spec;
        spec.kind = kKindSpoke;
        spec.item = SpokeItem(g, i);
        spec.index = kValueAxisIndex;
        spec.bounds = chGrowRect(chNormaliseRect({g.centre.x, g.centre.y, end.x, end.y}), 1, 1);
        const uint16_t style = axis->styles.line;
        if (const int32_t rc = chWalkElementWith(spec, [&] {
                if (!g.marking) {
                    chDrawLine(g.centre.x, g.centre.y, end.x, end.y, style);
                    return 0;
                }
                // Handles at every shown spoke's end and once at the centre.
                Handle(end, kKindSpoke);
                if (!centre)
                    Handle(g.centre, kKindSpoke);
                centre = true;
                return 0;
            }))
            return rc;
    }
    return 0;
}

int32_t TickLength(const ChtInstance *chart) {
    const ChtRect32 &f = chart->element_list.frame;
    return (f.right - f.left) * kTickPercent / 100;
}

int32_t DrawTicks(ChtInstance *chart, const Geometry &g, bool major, int32_t only) {
    const int32_t half = (major ? TickLength(chart) : TickLength(chart) / 2) / 2;
    for (int32_t i = 0; i < g.s->axis_count; ++i) {
        if (!Wanted(g, only, i))
            continue;
        const ChtAxisRecord *axis = chRadarAxisScale(chart, i, g.s, false);
        if (!axis || !(axis->layout.text_shown & (major ? CHT_AXIS_MAJOR_TICKS : CHT_AXIS_MINOR_TICKS)))
            continue;
        const int32_t angle = chRadarAngle(*g.s, i);
        const bool ends = axis->layout.text_shown & kAtBothEnds;
        const std::vector<Tick> ticks = Ticks(chart, *axis, major, g.radius);
        const uint16_t style = major ? axis->styles.major_tick : axis->styles.minor_tick;
        // Each mark an element of the spoke's marks, bounded by its own line.
        for (size_t k = 0; k < ticks.size(); ++k) {
            if (!ends && AtEnd(ticks, k))
                continue;
            const int32_t r = ticks[k].radius - (angle > kQuarterTurn && angle < 2 * kQuarterTurn ? 1 : 0);
            const ChtPoint32 at = chRadarPoint(g.centre, r, angle);
            const ChtPoint32 a = chRadarPoint(at, half, angle + kQuarterTurn);
            const ChtPoint32 b = chRadarPoint(at, half, angle + 3 * kQuarterTurn);
            ChtElementSpec spec;
            spec.kind = major ? kKindMajorTicks : kKindMinorTicks;
            spec.item = SpokeItem(g, i);
            spec.index = kValueAxisIndex;
            spec.bounds = chGrowRect(chNormaliseRect({a.x, a.y, b.x, b.y}), 1, 1);
            if (const int32_t rc = chWalkElementWith(spec, [&] {
                    chDrawLine(a.x, a.y, b.x, b.y, style);
                    return 0;
                }))
                return rc;
        }
    }
    return 0;
}

int32_t DrawValueLabelsOf(ChtInstance *chart, const Geometry &g, int32_t spoke, bool only_first) {
    const ChtAxisRecord *axis = chRadarAxisScale(chart, spoke, g.s, false);
    if (!axis || !(axis->layout.text_shown & CHT_AXIS_LABELS_SHOWN))
        return 0;
    const uint16_t style = axis->styles.label_text;
    const int32_t font = FontHeight(style);
    int32_t distance = only_first ? font / 2 : 2 * font / 5;
    distance += (StyleWidth(axis->styles.line) + StyleWidth(axis->styles.major_tick)) / 2;
    if (axis->layout.text_shown & CHT_AXIS_MAJOR_TICKS)
        distance += TickLength(chart) / 2;
    const int32_t angle = chRadarAngle(*g.s, spoke);
    const int32_t side = g.s->label_side ? angle + kFullTurn / 2 : angle;
    const bool skip_first = (axis->layout.text_shown & kAtBothEnds) && spoke != 0;
    const int32_t step = chLabelStep(chart, *axis);
    const std::vector<Tick> ticks = Ticks(chart, *axis, true, g.radius);
    const ChtScaleChart c = chScaleChartOf(chart, kValueAxisIndex);
    const double start = LabelStart(axis->scale);
    ChtElementSpec group;
    group.kind = kKindValueLabels;
    group.item = SpokeItem(g, spoke);
    group.index = kValueAxisIndex;
    group.bounds = chGrowRect(g.square, font, font);
    return chWalkElementWith(group, [&]() -> int32_t {
        for (size_t k = 0; k < ticks.size(); ++k) {
            if (int32_t(k) % step != 0 || (k == 0 && skip_first) || ticks[k].value == CHT_MISSING_VALUE)
                continue;
            char text[CHT_LABEL_BYTES];
            chTickLabelText(axis->scale, c, int32_t(k), text, sizeof text, start);
            ChtTextMeasure m = {};
            chMeasureText(text, style, &m);
            if (m.width == 0)
                continue;
            const ChtPoint32 on = chRadarPoint(g.centre, ticks[k].radius, angle);
            const ChtPoint32 anchor = chRadarPoint(on, distance, side + kQuarterTurn);
            const ChtPoint32 corner =
                chRadarAnchorByOctant(anchor.x, anchor.y, m.width, m.height, angle, g.s->label_side);
            if (const int32_t rc = TextLabel(kKindValueLabel, int16_t(k), kValueAxisIndex, corner, m, text, style))
                return rc;
        }
        return 0;
    });
}

int32_t OutlineBoundary(ChtInstance *chart, const Geometry &g) {
    return PlotElement(g, false, [&] { return DrawRing(g, g.radius, chart->styles.plot_edge, false); });
}

} // namespace

std::vector<ChtRadarPoint> chWalkRadarSeries(ChtInstance *chart, const ChtSeriesRecord *series, ChtRadarStack *stack) {
    std::vector<ChtRadarPoint> points;
    Geometry g;
    if (!series || !MakeGeometry(chart, &g))
        return points;
    ChtRangeCursor c = {};
    if (!init_range_cursor(CHT_ITEM_SERIES_FIRST + series->number, 0, 0, &c))
        return points;
    const bool log = chIsLogAxis(chart->axes[1]);
    double v = 0.0;
    for (int32_t i = 0; i < g.s->axis_count && chNextSeriesValue(&c, log, &v); ++i) {
        const ChtAxisRecord *axis = chRadarAxisScale(chart, i, g.s, false);
        if (v == CHT_MISSING_VALUE || !axis)
            continue;
        const int32_t angle = chRadarAngle(*g.s, i);
        const bool descending = !(axis->attr[0] & CHT_AXIS_ATTR_ASCENDING);
        ChtRadarPoint p = {};
        p.spoke = i;
        p.value = v;
        p.base = p.other_base = g.centre;
        double top = v;
        if (stack) {
            double &run = v > 0.0 ? stack->positive[i] : stack->negative[i];
            const double other = v > 0.0 ? stack->negative[i] : stack->positive[i];
            p.base = chRadarPoint(g.centre, chRadarRadius(axis->scale, run, g.radius, descending), angle);
            p.other_base = chRadarPoint(g.centre, chRadarRadius(axis->scale, other, g.radius, descending), angle);
            run += v;
            top = run;
        }
        p.radius = chRadarRadius(axis->scale, top, g.radius, descending);
        p.at = chRadarPoint(g.centre, p.radius, angle);
        points.push_back(p);
    }
    end_range_cursor(&c);
    return points;
}

int32_t chDrawRadarSeries(ChtInstance *chart, uint8_t kind, int32_t series) {
    Geometry g;
    if (!MakeGeometry(chart, &g))
        return 0;
    switch (kind) {
    case kKindArea:
        return DrawSeriesOfKind(chart, g, CHT_PLOT_AREA, Part::Area, series);
    case kKindLine:
        return DrawSeriesOfKind(chart, g, CHT_PLOT_LINE, Part::Lines, series);
    case kKindMarker:
        return DrawSeriesOfKind(chart, g, CHT_PLOT_LINE, Part::Markers, series);
    default:
        return 0;
    }
}

int32_t chDrawRadarSeriesLabels(ChtInstance *chart, int32_t series) {
    Geometry g;
    if (!MakeGeometry(chart, &g))
        return 0;
    int32_t rc = 0;
    if (g.s->series_kinds & CHT_RADAR_AREA_LABELS)
        rc = DrawSeriesOfKind(chart, g, CHT_PLOT_AREA, Part::Labels, series);
    if (!rc && (g.s->series_kinds & CHT_RADAR_LINE_LABELS))
        rc = DrawSeriesOfKind(chart, g, CHT_PLOT_LINE, Part::Labels, series);
    return rc;
}

int32_t chDrawRadarGridlines(ChtInstance *chart, bool major) {
    Geometry g;
    return MakeGeometry(chart, &g) ? DrawRings(chart, g, major) : 0;
}

int32_t chDrawRadarAxes(ChtInstance *chart) { return chDrawRadarAxis(chart, -1); }

int32_t chDrawRadarAxis(ChtInstance *chart, int32_t spoke) {
    Geometry g;
    return MakeGeometry(chart, &g) ? DrawSpokes(chart, g, spoke) : 0;
}

int32_t chDrawRadarTicks(ChtInstance *chart, bool major) { return chDrawRadarAxisTicks(chart, major, -1); }

int32_t chDrawRadarAxisTicks(ChtInstance *chart, bool major, int32_t spoke) {
    Geometry g;
    return MakeGeometry(chart, &g) ? DrawTicks(chart, g, major, spoke) : 0;
}

int32_t chDrawRadarValueLabels(ChtInstance *chart) { return chDrawRadarAxisLabels(chart, -1); }

int32_t chDrawRadarAxisLabels(ChtInstance *chart, int32_t spoke) {
    Geometry g;
    if (!MakeGeometry(chart, &g))
        return 0;
    const bool all = g.s->label_each || g.s->independent;
    const int32_t n = all ? g.s->axis_count : 1;
    for (int32_t i = 0; i < n; ++i)
        if (Wanted(g, spoke, i))
            if (const int32_t rc = DrawValueLabelsOf(chart, g, i, !all))
                return rc;
    return 0;
}

int32_t chDrawRadarCategoryLabels(ChtInstance *chart) {
    Geometry g;
    if (!MakeGeometry(chart, &g))
        return 0;
    const ChtAxisRecord &categories = chart->axes[0];
    if (!(categories.layout.text_shown & CHT_AXIS_LABELS_SHOWN))
        return 0;
    const uint16_t style = categories.styles.label_text;
    const int32_t radius = g.radius + std::max(2 * FontHeight(style) / 5, 2);
    const int32_t step = chLabelStep(chart, categories);
    for (int32_t i = 0; i < g.s->axis_count; i += step) {
        char text[CHT_LABEL_BYTES];
        if (chCategoryLabelText(chart, i + 1, text, sizeof text, 0) <= 0)
            continue;
        ChtTextMeasure m = {};
        chMeasureText(text, style, &m);
        const int32_t angle = chRadarAngle(*g.s, i);
        const ChtPoint32 at = chRadarPoint(g.centre, radius, angle);
        const ChtPoint32 corner = chRadarAnchorByAngle(at.x, at.y, m.width, m.height, angle);
        if (const int32_t rc = TextLabel(kKindCategoryLabel, int16_t(i), 0, corner, m, text, style))
            return rc;
    }
    return 0;
}

int32_t chDrawRadar(ChtInstance *chart) {
    Geometry g;
    if (!MakeGeometry(chart, &g))
        return 0;
    const uint16_t kinds = g.s->series_kinds;
    const bool filled = chStyleHasFill(chModule().engine.style_pool, chart->styles.plot_fill);
    int32_t rc = PlotElement(g, filled, [&] { return DrawRing(g, g.radius, chart->styles.plot_fill, true); });
    if (!rc && (kinds & CHT_RADAR_AREAS))
        rc = DrawSeriesOfKind(chart, g, CHT_PLOT_AREA, Part::Area, -1);
    if (!rc)
        rc = DrawSpokes(chart, g, -1);
    if (!rc)
        rc = DrawRings(chart, g, false);
    if (!rc)
        rc = DrawRings(chart, g, true);
    if (!rc)
        rc = DrawTicks(chart, g, false, -1);
    if (!rc)
        rc = DrawTicks(chart, g, true, -1);
    if (!rc && (kinds & CHT_RADAR_LINES))
        rc = DrawSeriesOfKind(chart, g, CHT_PLOT_LINE, Part::LinesAndMarkers, -1);
    if (!rc && (chart->frame_flags & CHT_FRAME_PLOT_BORDER))
        rc = OutlineBoundary(chart, g);
    if (!rc && (kinds & CHT_RADAR_AREA_LABELS))
        rc = DrawSeriesOfKind(chart, g, CHT_PLOT_AREA, Part::Labels, -1);
    if (!rc && (kinds & CHT_RADAR_LINE_LABELS))
        rc = DrawSeriesOfKind(chart, g, CHT_PLOT_LINE, Part::Labels, -1);
    if (!rc)
        rc = chDrawRadarValueLabels(chart);
    if (!rc)
        rc = chDrawRadarCategoryLabels(chart);
    return rc;
}

void chInstallRadarDrawers(void) {
    ChtWalkDrawers &d = chWalkDrawers();
    if (!d.radar)
        d.radar = &chDrawRadar;
    ChtRedrawHooks &r = chRedrawHooks();
    if (!r.radar_part)
        r.radar_part = [](ChtInstance *chart, const ChtElementRecord &e, int32_t spoke) {
            switch (e.kind) {
            case kKindDataLabel:
                chDrawRadarSeriesLabels(chart, e.ref);
                break;
            case kKindMarker:
            case kKindLine:
            case kKindArea:
                chDrawRadarSeries(chart, e.kind, e.ref);
                break;
            case kKindMinorRing:
            case kKindMajorRing:
                chDrawRadarGridlines(chart, e.kind == kKindMajorRing);
                break;
            case kKindSpoke:
                chDrawRadarAxis(chart, spoke);
                break;
            case kKindMinorTicks:
            case kKindMajorTicks:
                chDrawRadarAxisTicks(chart, e.kind == kKindMajorTicks, spoke);
                break;
            case kKindCategoryLabel:
                chDrawRadarCategoryLabels(chart);
                break;
            case kKindValueLabel:
                chDrawRadarAxisLabels(chart, spoke);
                break;
            default:
                break;
            }
        };
}
