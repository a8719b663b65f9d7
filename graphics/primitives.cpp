// Drawing primitives: the front end applies the style and the draw flags'
// modes, the back end maps to device units, selects the pen and brush and
// draws natively, handing dashed edges to the dash renderer and gradient
// fills to the gradient painter.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "graphics/draw_private.h"
#include "platform/gdi/gdi.h"
#include "zglo11/zglo11_attrs.h"
#include "zglo11/zglo11_cache.h"
#include "zglo11/zglo11_colors.h"
#include "zglo11/zglo11_draw.h"
#include "zglo11/zglo11_wysiwyg.h"
#include "zglo11/zglo11_elements.h"
#include "zglo11/zglo11_mapping.h"
#include "zglo11/zglo11_styles.h"

namespace {

constexpr int32_t kChunkSegments = 2000;
constexpr int64_t kMaxPoints = 65535; // line records hold 16-bit counts
constexpr int32_t kShadowOffset = 5;
constexpr int32_t kShadowThickness = 5;
constexpr int32_t kPointGRU = 256;
constexpr uint32_t kMapAxisX = 0x04;
constexpr int32_t kBrushTile = 8;

WSMsStyleData *RD(WGLContext *c) { return c ? c->render_data : nullptr; }

bool IsGradient(uint32_t p) { return p >= WGL_FILL_FIRST_GRADIENT && p <= WGL_FILL_LAST_GRADIENT; }

std::vector<POINT> Native(const std::vector<WGLPoint> &p) {
    std::vector<POINT> out(p.size());
    for (size_t i = 0; i < p.size(); ++i)
        out[i] = {p[i].x, p[i].y};
    return out;
}

// The relative polyline's step count + 1 absolute points.
std::vector<WGLPoint> Expand(const WGLPolyline *line) {
    std::vector<WGLPoint> out;
    if (!line)
        return out;
    out.reserve(size_t(line->count) + 1);
    WGLPoint p = {line->x, line->y};
    out.push_back(p);
    for (uint16_t i = 0; i < line->count && line->steps; ++i) {
        p.x += line->steps[i].x;
        p.y += line->steps[i].y;
        out.push_back(p);
    }
    return out;
}

std::vector<WGLPoint> Mapped(WGLContext *c, const WGLPoint *p, size_t n) {
    std::vector<WGLPoint> out(p, p + n);
    zgl::MapToDevice(c, out.data(), static_cast<int32_t>(n));
    return out;
}

// Sum of the figures' counts; -1 when a count is negative or the total
// passes what a line record holds.
int64_t SumCounts(const int32_t *counts, int32_t figures) {
    int64_t total = 0;
    for (int32_t i = 0; i < figures; ++i) {
        if (counts[i] < 0)
            return -1;
        total += counts[i];
    }
    return total > kMaxPoints ? -1 : total;
}

void NativePolyline(HDC dc, const std::vector<POINT> &pts) {
    if (pts.size() < 2)
        return;
    if (Polyline(dc, pts.data(), static_cast<INT>(pts.size())))
        return;
    for (size_t first = 0; first + 1 < pts.size(); first += kChunkSegments) {
        const size_t n = std::min<size_t>(kChunkSegments + 1, pts.size() - first);
        Polyline(dc, pts.data() + first, static_cast<INT>(n));
    }
}

void DrawShadowPolygon(WGLContext *c, HDC dc, const std::vector<POINT> &pts) {
    wgpSelectShadow(c);
    wgpSelectEdge(c, WGP_EDGE_FLAG_NONE);
    Polygon(dc, pts.data(), static_cast<INT>(pts.size()));
}

} // namespace

namespace zgl {

void MapToDevice(WGLContext *c, WGLPoint *p, int32_t count) {
    constexpr int32_t kChunk = 16384; // the mapper counts in 16 bits
    for (int32_t i = 0; i < count; i += kChunk) {
        const int16_t n = static_cast<int16_t>(std::min(kChunk, count - i));
        WGLMapPts(c, p + i, p + i, n, WGL_TO_DEVICE_OFFSET);
    }
}

} // namespace zgl

// ---- Front end -----------------------------------------------------------------

ZGL_API void wgpApplySpecial(WGLContext *c, uint16_t flags) {
    WGLDCData *d = zgl::CurrentData(c);
    if (!d)
        return;
    uint32_t mode = c->draw_mode;
    if (flags & WGL_DRAW_SPECIAL)
        mode = (flags & WGL_DRAW_INVERT) ? R2_NOT : R2_XORPEN;
    if (d->ops && d->ops->SetDrawMode) {
        d->shadow.draw_mode = WGL_SHADOW_INVALID; // a pending special mode is always replaced
        d->ops->SetDrawMode(c, mode);
    }
}

ZGL_API uint16_t WGLiApply(WGLContext *c, uint16_t flags, uint16_t style) {
    if (!c)
        return flags;
    wgpApplySpecial(c, flags);
    if (WGLDCData *d = zgl::CurrentData(c))
        d->applied_attrs = flags & WGL_DRAW_SPECIAL;
    if (flags & WGL_DRAW_GHOST) {
        if ((flags & 0x1088) == 0x1088)
            WGLiSetGhostingAttrs(RD(c));
        flags = static_cast<uint16_t>((flags & ~0x3u) | WGL_DRAW_EDGE);
    }
    if (!(flags & WGL_DRAW_KEEP_STYLE) && c->style_pool && c->render_data)
        WSMApply(c->style_pool, style, c->render_data);
    return flags;
}

namespace {

const WGLScreenOps *Ops(WGLContext *c) {
    WGLDCData *d = zgl::CurrentData(c);
    return d && d->ops ? d->ops : wgpGetScreenOps();
}

} // namespace

ZGL_API void WGLMoveTo(WGLContext *c, const WGLPoint *p) {
    if (!c || !p)
        return;
    c->cur_x = p->x, c->cur_y = p->y;
    Ops(c)->MoveTo(c, p);
}

ZGL_API void WGLLineTo(WGLContext *c, const WGLPoint *p, uint16_t flags, uint16_t style) {
    if (!c || !p)
        return;
    flags = WGLiApply(c, flags, style);
    Ops(c)->LineTo(c, p, flags);
    c->cur_x = p->x, c->cur_y = p->y;
}

ZGL_API void WGLLine(WGLContext *c, const WGLPoint *p1, const WGLPoint *p2, uint16_t flags, uint16_t style) {
    if (!c || !p1 || !p2)
        return;
    flags = WGLiApply(c, flags, style);
    Ops(c)->Line(c, p1, p2, flags, 0);
    c->cur_x = p2->x, c->cur_y = p2->y;
}

ZGL_API void WGLLineAbs(WGLContext *c, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t flags, uint16_t style) {
    const WGLPoint p1 = {x1, y1}, p2 = {x2, y2};
    WGLLine(c, &p1, &p2, flags, style);
}

ZGL_API void WGLLineRel(WGLContext *c, int32_t x, int32_t y, int32_t dx, int32_t dy, uint16_t flags, uint16_t style) {
    const WGLPoint p1 = {x, y}, p2 = {x + dx, y + dy};
    WGLLine(c, &p1, &p2, flags, style);
}

ZGL_API void WGLDrawPolyline(WGLContext *c, const WGLPolyline *line, uint16_t flags, uint16_t style) {
    if (!c || !line)
        return;
    Ops(c)->Polyline(c, line, WGLiApply(c, flags, style));
}

ZGL_API void WGLFastPolyline(WGLContext *c, const WGLPointList *list, uint16_t flags, uint16_t style) {
    if (!c || !list)
        return;
    Ops(c)->FastPolyline(c, list, WGLiApply(c, flags, style));
}

ZGL_API void WGLPolygon(WGLContext *c, const WGLPolyline *line, uint16_t flags, uint16_t style) {
    if (!c || !line)
        return;
    Ops(c)->Polygon(c, line, WGLiApply(c, flags, style));
}

ZGL_API void WGLFastPolygon(WGLContext *c, const WGLPointList *list, uint16_t flags, uint16_t style) {
    if (!c || !list)
        return;
    Ops(c)->FastPolygon(c, list, WGLiApply(c, flags, style));
}

ZGL_API void WGLPolyPolyline(WGLContext *c, const WGLPoint *points, const int32_t *counts, int32_t figures,
                             uint16_t flags, uint16_t style) {
    if (!c)
        return;
    Ops(c)->PolyPolyline(c, points, counts, figures, WGLiApply(c, flags, style));
}

ZGL_API void WGLPolyPolygon(WGLContext *c, const WGLPoint *points, const int32_t *counts, int32_t figures,
                            uint16_t flags, uint16_t style) {
    if (!c)
        return;
    Ops(c)->PolyPolygon(c, points, counts, figures, WGLiApply(c, flags, style));
}

ZGL_API void WGLDrawRect(WGLContext *c, const WGLRect *r, uint16_t flags, uint16_t style) {
    if (!c || !r)
        return;
    flags = WGLiApply(c, flags, style);
    const WSMsStyleData *rd = RD(c);
    if (rd && (rd->fill_pattern & 0xFF) == WGL_FILL_HOLLOW &&
        (flags == WGL_DRAW_FILL || (rd->edge_dashed & 0xFF) == WGP_EDGE_NONE))
        return;
    Ops(c)->Rect(c, r, flags);
}

ZGL_API void WGLRoundRect(WGLContext *c, const WGLRect *r, int32_t cw, int32_t ch, uint16_t flags, uint16_t style) {
    if (!c || !r || r->left == r->right || r->top == r->bottom)
        return;
    flags = WGLiApply(c, flags, style);
    const WGLPoint corner = {cw, ch};
    Ops(c)->RoundRect(c, r, &corner, flags);
}

ZGL_API void WGLEllipse(WGLContext *c, const WGLRect *r, uint16_t flags, uint16_t style) {
    if (!c || !r || r->left == r->right || r->top == r->bottom)
        return;
    Ops(c)->Ellipse(c, r, WGLiApply(c, flags, style));
}

ZGL_API void WGLArc(WGLContext *c, const WGLRect *r, int16_t start, int16_t sweep, uint16_t flags, uint16_t style) {
    if (!c || !r)
        return;
    WGLiApply(c, flags, style);
    Ops(c)->Arc(c, r, start, sweep, 0);
}

ZGL_API void WGLSlice(WGLContext *c, const WGLRect *r, int16_t start, int16_t sweep, uint16_t flags, uint16_t style) {
    if (!c || !r)
        return;
    Ops(c)->Slice(c, r, start, sweep, WGLiApply(c, flags, style), 0);
}

ZGL_API void WGLChiselRect(WGLContext *c, const WGLRect *r, uint16_t flags, uint16_t otl, uint16_t itl, uint16_t ibr,
                           uint16_t obr) {
    if (!c || !r)
        return;
    WGLRect d = *r;
    WGLMapRect(c, &d, WGL_TO_DEVICE_OFFSET);
    d.right -= 1;
    d.bottom -= 1;
    auto top_left = [&](uint16_t style, int32_t extra) {
        if (style == WGL_CHISEL_SKIP)
            return;
        wgpLineAbsExt(c, d.left, d.bottom, d.left, d.top, flags, style, 1);
        wgpLineAbsExt(c, d.left, d.top, d.right + extra, d.top, flags, style, 1);
    };
    auto bottom_right = [&](uint16_t style) {
        if (style == WGL_CHISEL_SKIP)
            return;
        wgpLineAbsExt(c, d.left + 1, d.bottom, d.right, d.bottom, flags, style, 1);
        wgpLineAbsExt(c, d.right, d.bottom, d.right, d.top, flags, style, 1);
    };
    top_left(otl, 0);
    bottom_right(obr);
    d.left += 1, d.top += 1, d.right -= 1, d.bottom -= 1;
    top_left(itl, 1);
    bottom_right(ibr);
}

ZGL_API void WGLBorderLine(WGLContext *c, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t flags,
                           uint16_t style, uint16_t border) {
    if (!c)
        return;
    flags = WGLiApply(c, flags, style);
    const WGLPoint a = {x1, y1}, b = {x2, y2};
    wgpBorderLine(c, &a, &b, flags, style, border);
    c->cur_x = x2, c->cur_y = y2;
}

ZGL_API void WGLGridLinesX(WGLContext *c, const WGLRect *r, const int32_t *rows, int32_t row_count,
                           const int32_t *columns, int32_t column_count, int32_t offset) {
    WGLDCData *d = zgl::CurrentData(c);
    if (!c || !r)
        return;
    if (d && d->applied_attrs) {
        if (d->ops && d->ops->SetDrawMode)
            d->ops->SetDrawMode(c, c->draw_mode);
        d->applied_attrs = 0;
    }
    Ops(c)->GridLines(c, r, rows, row_count, columns, column_count, offset);
}

ZGL_API void WGLGridLines(WGLContext *c, const WGLRect *r, const int32_t *rows, int32_t row_count,
                          const int32_t *columns, int32_t column_count) {
    WGLGridLinesX(c, r, rows, row_count, columns, column_count, 0);
}

ZGL_API void WGLSetBrushOrigin(WGLContext *c, const WGLPoint *p) {
    if (c && p)
        Ops(c)->SetBrushOrigin(c, p);
}

// ---- Back end: lines ---------------------------------------------------------

ZGL_API void wgpMoveTo(WGLContext *c, const WGLPoint *p) {
    WGLDCData *d = zgl::CurrentData(c);
    if (!d || !p)
        return;
    d->cur_x = p->x, d->cur_y = p->y;
    WGLPoint dev = *p;
    WGLMapPoint(c, &dev, WGL_TO_DEVICE_OFFSET);
    if (d->native)
        MoveToEx(d->native, dev.x, dev.y, nullptr);
}

ZGL_API void wgpLineTo(WGLContext *c, const WGLPoint *p, uint16_t flags) {
    WGLDCData *d = zgl::CurrentData(c);
    if (!d || !d->native || !p)
        return;
    wgpSelectEdge(c, 0);
    if (wgpiSpecialEdgeType(c, 0)) {
        const WGLPoint two[2] = {{d->cur_x, d->cur_y}, *p};
        const WGLPointList list = {2, two};
        wgpFastDashPolyline(c, &list, flags);
    } else {
        WGLPoint dev = *p;
        WGLMapPoint(c, &dev, WGL_TO_DEVICE_OFFSET);
        LineTo(d->native, dev.x, dev.y);
    }
    d->cur_x = p->x, d->cur_y = p->y;
}

ZGL_API void wgpLine(WGLContext *c, const WGLPoint *p1, const WGLPoint *p2, uint16_t flags, int32_t mode) {
    WGLDCData *d = zgl::CurrentData(c);
    if (!d || !d->native || !p1 || !p2)
        return;
    wgpSelectEdge(c, 0);
    WGLPoint two[2] = {*p1, *p2};
    if (mode != 1)
        zgl::MapToDevice(c, two, 2);
    if (wgpiSpecialEdgeType(c, 0)) {
        const WGLPointList list = {2, two};
        wgpRenderFastDashPolyline(c, &list, flags);
        return;
    }
    MoveToEx(d->native, two[0].x, two[0].y, nullptr);
    LineTo(d->native, two[1].x, two[1].y);
}

ZGL_API void wgpLineAbsExt(WGLContext *c, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t flags,
                           uint16_t style, int32_t mode) {
    if (!c)
        return;
    flags = WGLiApply(c, flags, style);
    const WGLPoint a = {x1, y1}, b = {x2, y2};
    wgpLine(c, &a, &b, flags, mode);
    c->cur_x = x2, c->cur_y = y2;
}

ZGL_API void wgpPolyline(WGLContext *c, const WGLPolyline *line, uint16_t flags) {
    WGLDCData *d = zgl::CurrentData(c);
    if (!d || !d->native || !line)
        return;
    wgpSelectEdge(c, 0);
    std::vector<WGLPoint> pts = Expand(line);
    zgl::MapToDevice(c, pts.data(), static_cast<int32_t>(pts.size()));
    if (wgpiSpecialEdgeType(c, 0)) {
        const WGLPointList list = {static_cast<uint16_t>(pts.size() > kMaxPoints ? kMaxPoints : pts.size()),
                                   pts.data()};
        wgpRenderFastDashPolyline(c, &list, flags);
        return;
    }
    NativePolyline(d->native, Native(pts));
}

ZGL_API void wgpFastPolyline(WGLContext *c, const WGLPointList *list, uint16_t flags) {
    WGLDCData *d = zgl::CurrentData(c);
    if (!d || !d->native || !list || !list->points)
        return;
    if (wgpiSpecialEdgeType(c, 0)) {
        wgpFastDashPolyline(c, list, flags);
        return;
    }
    wgpSelectEdge(c, 0);
    NativePolyline(d->native, Native(Mapped(c, list->points, list->count)));
}

ZGL_API void wgpPolyPolyline(WGLContext *c, const WGLPoint *points, const int32_t *counts, int32_t figures, uint16_t) {
    WGLDCData *d = zgl::CurrentData(c);
    if (!d || !d->native || !points || !counts || figures <= 0)
        return;
    const int64_t total = SumCounts(counts, figures);
    if (total <= 0)
        return;
    wgpSelectEdge(c, 0);
    const std::vector<POINT> pts = Native(Mapped(c, points, size_t(total)));
    if (zgl::CurrentSlot(c) == WGL_SLOT_METAFILE) {
        size_t first = 0;
        for (int32_t i = 0; i < figures; ++i) {
            Polyline(d->native, pts.data() + first, counts[i]);
            first += size_t(counts[i]);
        }
        return;
    }
    std::vector<DWORD> n(counts, counts + figures);
    PolyPolyline(d->native, pts.data(), n.data(), static_cast<DWORD>(figures));
}

// ---- Back end: polygons --------------------------------------------------------

ZGL_API int32_t wgpPolygonIsLine(const WGLPoint *p, int32_t count) {
    if (!p || count <= 0)
        return 1;
    int32_t i = 1;
    while (i < count && p[i].x == p[0].x && p[i].y == p[0].y)
        ++i;
    if (i >= count)
        return 1;
    if (p[i].x == p[0].x) {
        for (int32_t k = i + 1; k < count; ++k)
            if (p[k].x != p[0].x)
                return 0;
        return 1;
    }
    const double m = double(p[i].y - p[0].y) / double(p[i].x - p[0].x);
    const double b = p[0].y - p[0].x * m;
    for (int32_t k = i + 1; k < count; ++k)
        if (std::abs(m * p[k].x + b - p[k].y) >= 0.5)
            return 0;
    return 1;
}

ZGL_API void wgpRenderPolygon(WGLContext *c, int32_t count, const WGLPoint *dev, uint16_t flags) {
    WGLDCData *d = zgl::CurrentData(c);
    const WSMsStyleData *rd = RD(c);
    if (!d || !d->native || !rd || !dev || count <= 0)
        return;
    std::vector<POINT> pts(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        pts[i] = {dev[i].x, dev[i].y};
    if (rd->kinds & WSM_KIND_SHADOW) {
        std::vector<POINT> moved = pts;
        for (POINT &p : moved)
            p.x += kShadowOffset, p.y += kShadowOffset;
        DrawShadowPolygon(c, d->native, moved);
    }
    const bool outline = (flags & WGL_DRAW_EDGE) && !(flags & WGL_DRAW_OUTLINE_AFTER);
    const uint32_t pattern = rd->fill_pattern & 0xFF;
    if (!(flags & WGL_DRAW_GHOST) && (flags & WGL_DRAW_FILL) && IsGradient(pattern)) {
        if (!wgpPolygonIsLine(dev, count)) {
            WGLRect bounds;
            doGradFillPoly(c, count, dev, &bounds, flags);
        }
        wgpSelectFill(c, 0);
        if (outline) {
            wgpSelectEdge(c, 0);
            Polygon(d->native, pts.data(), count);
        }
        return;
    }
    if (wgpiWysiwygWanted(c, flags)) {
        const uint16_t drawn = outline ? flags : static_cast<uint16_t>(flags & ~WGL_DRAW_EDGE);
        wgpW_FillBackGround(c, WGP_FILL_POLYGON, dev, nullptr, count, 0, drawn);
        return;
    }
    wgpSelectFill(c, flags & WGL_DRAW_SHADE);
    wgpSelectEdge(c, outline ? 0 : WGP_EDGE_FLAG_NONE);
    const bool hollow = !(flags & WGL_DRAW_FILL) || pattern == WGL_FILL_HOLLOW;
    if (wgpiSpecialEdgeType(c, 0) && hollow)
        return;
    Polygon(d->native, pts.data(), count);
}

ZGL_API void wgpPolygon(WGLContext *c, const WGLPolyline *line, uint16_t flags) {
    if (!line)
        return;
    std::vector<WGLPoint> pts = Expand(line);
    zgl::MapToDevice(c, pts.data(), static_cast<int32_t>(pts.size()));
    wgpRenderPolygon(c, static_cast<int32_t>(pts.size()), pts.data(), flags);
}

ZGL_API void wgpFastPolygon(WGLContext *c, const WGLPointList *list, uint16_t flags) {
    if (!list || !list->points || list->count == 0)
        return;
    if (wgpiSpecialEdgeType(c, 0) && (flags & WGL_DRAW_EDGE))
        flags |= WGL_DRAW_OUTLINE_AFTER;
    const std::vector<WGLPoint> pts = Mapped(c, list->points, list->count);
    wgpRenderPolygon(c, list->count, pts.data(), flags);
    if (flags & WGL_DRAW_OUTLINE_AFTER) {
        wgpFastPolyline(c, list, flags);
        const WGLPoint &first = list->points[0], &last = list->points[list->count - 1];
        if (first.x != last.x || first.y != last.y) {
            const WGLPoint closing[2] = {last, first};
            const WGLPointList segment = {2, closing};
            wgpFastPolyline(c, &segment, flags);
        }
    }
}

ZGL_API void wgpPolyPolygon(WGLContext *c, const WGLPoint *points, const int32_t *counts, int32_t figures,
                            uint16_t flags) {
    WGLDCData *d = zgl::CurrentData(c);
    const WSMsStyleData *rd = RD(c);
    if (!d || !d->native || !rd || !points || !counts || figures <= 0)
        return;
    const int64_t total = SumCounts(counts, figures);
    if (total <= 0)
        return;
    const std::vector<WGLPoint> dev = Mapped(c, points, size_t(total));
    const std::vector<POINT> pts = Native(dev);
    std::vector<INT> n(counts, counts + figures);
    const bool per_figure = zgl::CurrentSlot(c) == WGL_SLOT_METAFILE;
    auto draw = [&] {
        if (!per_figure) {
            PolyPolygon(d->native, pts.data(), n.data(), figures);
            return;
        }
        size_t first = 0;
        for (int32_t i = 0; i < figures; ++i) {
            Polygon(d->native, pts.data() + first, n[i]);
            first += size_t(n[i]);
        }
    };
    if (rd->kinds & WSM_KIND_SHADOW) {
        wgpSelectShadow(c);
        wgpSelectEdge(c, WGP_EDGE_FLAG_NONE);
        draw();
    }
    if ((flags & WGL_DRAW_FILL) && IsGradient(rd->fill_pattern & 0xFF)) {
        wgpiGradFillPolyPoly(c, dev.data(), counts, figures, static_cast<int32_t>(total), flags);
        wgpSelectFill(c, 0);
        if (flags & WGL_DRAW_EDGE) {
            wgpSelectEdge(c, 0);
            draw();
        }
        return;
    }
    if (wgpiWysiwygWanted(c, flags)) {
        wgpW_FillBackGround(c, WGP_FILL_POLY_POLYGON, dev.data(), counts, figures, 0, flags);
        return;
    }
    wgpSelectFill(c, flags & WGL_DRAW_SHADE);
    wgpSelectEdge(c, (flags & WGL_DRAW_EDGE) ? 0 : WGP_EDGE_FLAG_NONE);
    draw();
}

// ---- Back end: rectangles and round shapes ---------------------------------------

ZGL_API uint32_t wgpTransROP(uint32_t mode) {
    static const uint32_t kRops[16] = {BLACKNESS, 0x000500A9, 0x000A0329, 0x000F0001, 0x00500325, DSTINVERT,
                                       PATINVERT, 0x005F00E9, 0x00A000C9, 0x00A50065, 0x00AA0029, 0x00AF0229,
                                       PATCOPY,   0x00F50225, 0x00FA0089, WHITENESS};
    return mode >= 1 && mode <= 16 ? kRops[mode - 1] : 0;
}

ZGL_API void wgpRect(WGLContext *c, const WGLRect *rect, uint16_t flags) {
    WGLDCData *d = zgl::CurrentData(c);
    const WSMsStyleData *rd = RD(c);
    if (!d || !d->native || !rd || !rect)
        return;
    const int32_t slot = zgl::CurrentSlot(c);
    const bool plain =
        slot == WGL_SLOT_METAFILE || (slot == WGL_SLOT_PRINTER && !(GetDeviceCaps(d->native, RASTERCAPS) & RC_BITBLT));
    WGLRect r = *rect;
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    if (flags & WGL_DRAW_LOG_BOTTOM)
        r.bottom += 1;
    if (flags & WGL_DRAW_LOG_RIGHT)
        r.right += 1;
    if (((flags & WGL_DRAW_EDGE) && wgpiSpecialEdgeType(c, 0)) || c->matrix_depth != 0 ||
        ((flags & WGL_DRAW_FILL) && IsGradient(rd->fill_pattern & 0xFF))) {
        const WGLPoint quad[4] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom}, {r.left, r.bottom}};
        const WGLPointList list = {4, quad};
        wgpFastPolygon(c, &list, flags);
        return;
    }
    WGLMapRect(c, &r, WGL_TO_DEVICE_OFFSET);
    if (flags & WGL_DRAW_DEV_TOP)
        r.top += 1;
    if (flags & WGL_DRAW_DEV_LEFT)
        r.left += 1;
    if (wgpiWysiwygWanted(c, flags)) {
        const WGLPoint corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
        wgpW_FillBackGround(c, (flags & WGL_DRAW_EDGE) ? WGP_FILL_RECT : WGP_FILL_RECT_ONLY, corners, nullptr, 2, 0,
                            flags);
    } else {
        wgpSelectFill(c, flags & WGL_DRAW_SHADE);
        if ((flags & WGL_DRAW_EDGE) || plain) {
            uint32_t edge = 0;
            if (!(flags & WGL_DRAW_EDGE))
                edge =
                    slot == WGL_SLOT_METAFILE ? (WGP_EDGE_FLAG_NONE | WGP_EDGE_FLAG_FILL_COLOUR) : WGP_EDGE_FLAG_NONE;
            wgpSelectEdge(c, edge);
            Rectangle(d->native, r.left, r.top, r.right, r.bottom);
        } else if (!(r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0) && r.right != r.left &&
                   r.bottom != r.top) {
            const uint32_t mode = d->shadow.draw_mode == WGL_SHADOW_INVALID ? c->draw_mode : d->shadow.draw_mode;
            PatBlt(d->native, r.left, r.top, r.right - r.left, r.bottom - r.top, wgpTransROP(mode));
        }
    }
    if (rd->kinds & WSM_KIND_SHADOW) {
        const int32_t w = static_cast<int32_t>(rd->edge_width & 0xFF);
        const int32_t h = (w % 2) ? w / 2 : w / 2 - 1;
        const int32_t e = (w % 2) ? 0 : 1;
        wgpSelectShadow(c);
        PatBlt(d->native, r.right + h, r.top - h - e + kShadowOffset, kShadowThickness,
               r.bottom + w - r.top - kShadowOffset, PATCOPY);
        PatBlt(d->native, r.left - h - e + kShadowOffset, r.bottom + h, r.right + w - r.left - 1, kShadowThickness,
               PATCOPY);
    }
}

namespace {

// The rectangle in device units, with the fill and edge selected.
bool Prepare(WGLContext *c, const WGLRect *rect, uint16_t flags, WGLRect *out) {
    WGLDCData *d = zgl::CurrentData(c);
    if (!d || !d->native || !RD(c) || !rect)
        return false;
    *out = *rect;
    WGLMapRect(c, out, WGL_TO_DEVICE_OFFSET);
    wgpSelectFill(c, flags & WGL_DRAW_SHADE);
    wgpSelectEdge(c, (flags & WGL_DRAW_EDGE) ? 0 : WGP_EDGE_FLAG_NONE);
    return true;
}

// Start and end points of an arc of the device rectangle.
void ArcPoints(const WGLRect &r, int16_t start, int16_t sweep, int32_t adjust, WGLPoint *a, WGLPoint *b) {
    if (adjust)
        WGLiAdjustAngles(&start, &sweep);
    WGLiComputeAnglePt(&r, start, a);
    WGLiComputeAnglePt(&r, static_cast<int16_t>(start + sweep), b);
}

} // namespace

ZGL_API void wgpEllipse(WGLContext *c, const WGLRect *rect, uint16_t flags) {
    WGLRect r;
    if (!Prepare(c, rect, flags, &r))
        return;
    if (wgpiWysiwygWanted(c, flags)) {
        const WGLPoint corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
        wgpW_FillBackGround(c, WGP_FILL_ELLIPSE, corners, nullptr, 2, 0, flags);
        return;
    }
    Ellipse(zgl::CurrentData(c)->native, r.left, r.top, r.right, r.bottom);
}

ZGL_API void wgpRoundRect(WGLContext *c, const WGLRect *rect, const WGLPoint *corner, uint16_t flags) {
    WGLRect r;
    if (!corner || !Prepare(c, rect, flags, &r))
        return;
    WGLPoint k = *corner;
    WGLMapRelPts(c, &k, &k, 1, 0);
    if (wgpiWysiwygWanted(c, flags)) {
        const WGLPoint corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
        const int32_t size[2] = {k.x, k.y};
        wgpW_FillBackGround(c, WGP_FILL_ROUND_RECT, corners, size, 2, 0, flags);
        return;
    }
    RoundRect(zgl::CurrentData(c)->native, r.left, r.top, r.right, r.bottom, k.x, k.y);
}

ZGL_API void wgpArc(WGLContext *c, const WGLRect *rect, int16_t start, int16_t sweep, int32_t adjust) {
    WGLDCData *d = zgl::CurrentData(c);
    if (!d || !d->native || !rect)
        return;
    WGLRect r = *rect;
    WGLMapRect(c, &r, WGL_TO_DEVICE_OFFSET);
    wgpSelectEdge(c, 0);
    WGLPoint a, b;
    ArcPoints(r, start, sweep, adjust, &a, &b);
    Arc(d->native, r.left, r.top, r.right, r.bottom, a.x, a.y, b.x, b.y);
}

ZGL_API void wgpSlice(WGLContext *c, const WGLRect *rect, int16_t start, int16_t sweep, uint16_t flags,
                      int32_t adjust) {
    WGLRect r;
    if (!Prepare(c, rect, flags, &r))
        return;
    WGLPoint a, b;
    ArcPoints(r, start, sweep, adjust, &a, &b);
    if (wgpiWysiwygWanted(c, flags)) {
        const WGLPoint corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
        const int32_t rays[4] = {a.x, a.y, b.x, b.y};
        wgpW_FillBackGround(c, WGP_FILL_PIE, corners, rays, 2, 0, flags);
        return;
    }
    Pie(zgl::CurrentData(c)->native, r.left, r.top, r.right, r.bottom, a.x, a.y, b.x, b.y);
}

// ---- Back end: border and grid lines, brush origin ----------------------------------

ZGL_API void wgpBorderLine(WGLContext *c, const WGLPoint *start, const WGLPoint *end, uint16_t flags, uint16_t,
                           uint16_t border) {
    WGLDCData *d = zgl::CurrentData(c);
    const WSMsStyleData *rd = RD(c);
    if (!d || !d->native || !rd || !start || !end)
        return;
    WGLPoint unit = {WGLMapGRULogRel(c, kPointGRU, kMapAxisX), WGLMapGRULogRel(c, kPointGRU, 0)};
    WGLPoint a = *start, b = *end;
    WGLMapPoint(c, &a, WGL_TO_DEVICE_OFFSET);
    WGLMapPoint(c, &b, WGL_TO_DEVICE_OFFSET);
    WGLMapRelPts(c, &unit, &unit, 1, 0);
    unit.x = unit.x ? std::abs(unit.x) : 1;
    unit.y = unit.y ? std::abs(unit.y) : 1;
    const uint32_t width = rd->edge_width & 0xFF;
    if (width <= 1) {
        if (a.x == b.x)
            b.y += 1;
        else
            b.x += 1;
    }
    const bool horizontal = border & 1;
    auto move = [](uint32_t v, int32_t minus, int32_t plus) {
        return v == uint32_t(minus) ? -1 : v == uint32_t(plus) ? 1 : 0;
    };
    const int32_t across = move((border >> 2) & 7, 1, 4);
    const int32_t from = move((border >> 5) & 3, 1, 2);
    const int32_t to = move((border >> 7) & 3, 1, 2);
    if (horizontal) {
        a.y += across * unit.y, b.y += across * unit.y;
        a.x += from * unit.x, b.x += to * unit.x;
    } else {
        a.x += across * unit.x, b.x += across * unit.x;
        a.y += from * unit.y, b.y += to * unit.y;
    }
    const bool printer_like = zgl::CurrentSlot(c) == WGL_SLOT_PRINTER || d->kind == WGLDC_PREVIEW;
    WGLSetBGMode(c, printer_like ? OPAQUE : TRANSPARENT);
    wgpSelectEdge(c, (d->kind == WGLDC_PRINTER && width < 2) ? WGP_EDGE_FLAG_UNSCALED : 0);
    const uint32_t type = rd->edge_dashed & 0xFF;
    if (type == WGP_EDGE_SOLID || (type != WGL_EDGE_SPARSE_DOTS && width < 2)) {
        MoveToEx(d->native, a.x, a.y, nullptr);
        LineTo(d->native, b.x, b.y);
    } else if (width >= 2) {
        const WGLPoint two[2] = {a, b};
        const WGLPointList list = {2, two};
        wgpRenderFastDashPolyline(c, &list, flags);
    } else {
        HBRUSH hatch = CreateHatchBrush(horizontal ? HS_VERTICAL : HS_HORIZONTAL,
                                        WGLGetColorRef(c, static_cast<uint16_t>(rd->edge_fg), 0));
        if (!hatch)
            return;
        SetBrushOrgEx(d->native, a.x % kBrushTile, a.y % kBrushTile, nullptr);
        HGDIOBJ old_brush = SelectObject(d->native, hatch);
        HGDIOBJ old_pen = SelectObject(d->native, GetStockObject(NULL_PEN));
        const int32_t grow = static_cast<int32_t>(width * uint32_t(d->logical_resolution) / 720u) + 1;
        if (horizontal)
            Rectangle(d->native, a.x, a.y, b.x, b.y + grow);
        else
            Rectangle(d->native, a.x, a.y, b.x + grow, b.y);
        SelectObject(d->native, old_pen);
        SelectObject(d->native, old_brush);
        DeleteObject(hatch);
        wgpiInvalidateDCShadow(&d->shadow);
    }
}

ZGL_API void wgpGridLines(WGLContext *c, const WGLRect *rect, const int32_t *rows, int32_t row_count,
                          const int32_t *columns, int32_t column_count, int32_t offset) {
    WGLDCData *d = zgl::CurrentData(c);
    WSMsStyleData *rd = RD(c);
    if (!d || !d->native || !rd || !rect || row_count < 0 || column_count < 0)
        return;
    if ((row_count && !rows) || (column_count && !columns))
        return;
    const int32_t n = std::max(row_count, column_count);
    std::vector<WGLPoint> pts(size_t(n) + 2);
    pts[0] = {rect->left, rect->top};
    pts[1] = {rect->right, rect->bottom};
    for (int32_t i = 0; i < n; ++i)
        pts[size_t(i) + 2] = {i < column_count ? columns[i] : 0, i < row_count ? rows[i] : 0};
    zgl::MapToDevice(c, pts.data(), static_cast<int32_t>(pts.size()));
    const int32_t left = pts[0].x, top = pts[0].y, right = pts[1].x, bottom = pts[1].y;
    const int32_t bump = offset ? 1 : 0;
    const int32_t slot = zgl::CurrentSlot(c);
    if (slot == WGL_SLOT_PRINTER || slot == WGL_SLOT_METAFILE) {
        wgpSelectEdge(c, 0);
        for (int32_t i = 0; i < row_count; ++i) {
            const int32_t y = pts[size_t(i) + 2].y + bump;
            MoveToEx(d->native, left, y, nullptr);
            LineTo(d->native, right, y);
        }
        for (int32_t i = 0; i < column_count; ++i) {
            const int32_t x = pts[size_t(i) + 2].x + bump;
            MoveToEx(d->native, x, top, nullptr);
            LineTo(d->native, x, bottom);
        }
        return;
    }
    const uint32_t fill_fg = rd->fill_fg, pattern = rd->fill_pattern;
    rd->fill_fg = rd->edge_fg;
    rd->fill_pattern = 1;
    wgpSelectFill(c, WGP_FILL_WANTED);
    rd->fill_fg = fill_fg;
    rd->fill_pattern = pattern;
    for (int32_t i = 0; i < row_count && right != left; ++i)
        PatBlt(d->native, left, pts[size_t(i) + 2].y + bump, right - left, 1, PATCOPY);
    for (int32_t i = 0; i < column_count && bottom != top; ++i)
        PatBlt(d->native, pts[size_t(i) + 2].x + bump, top, 1, bottom - top, PATCOPY);
}

ZGL_API void wgpSetBrushOrigin(WGLContext *c, const WGLPoint *p) {
    WGLDCData *d = zgl::CurrentData(c);
    if (!d || !p)
        return;
    WGLPoint dev = *p;
    WGLMapPoint(c, &dev, WGL_TO_DEVICE_OFFSET);
    d->brush_x = dev.x, d->brush_y = dev.y;
    if (d->native)
        SetBrushOrgEx(d->native, dev.x % kBrushTile, dev.y % kBrushTile, nullptr);
}
