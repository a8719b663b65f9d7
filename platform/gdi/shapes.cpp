// Lines, polygons, rectangles, ellipses, arcs, pies, chords and pixels.
//
// Every shape is first marked in a mask (pen, brush or nothing per pixel)
// and then painted once through the clip with the DC's ROP2.
#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/base/error.h"
#include "platform/gdi/gdi_private.h"
#include "platform/gdi/metafile_private.h"

using namespace kst::gdi;

namespace {

using RowFn = std::function<void(const RECT &box, int y, std::vector<Span> &out)>;
using PixelFilter = std::function<bool(int x, int y)>;

bool InSpans(const std::vector<Span> &s, int x) {
    for (const Span &sp : s)
        if (x >= sp.x1 && x < sp.x2)
            return true;
    return false;
}

RECT Normalised(RECT r) {
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    return r;
}

RECT Intersect(const RECT &a, const RECT &b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

RECT Inflate(const RECT &r, int d) { return RECT{r.left - d, r.top - d, r.right + d, r.bottom + d}; }

// Draws a closed shape given by its rows inside a device box: the outline
// with the pen (the shape's boundary pixels for a one-pixel pen, a band of
// the pen's width otherwise), the inside with the brush when fill is set.
// A null pen fills the box less its right and bottom pixel. filter, when
// given, keeps only some outline pixels (arcs).
void DrawShape(Dc &dc, RECT box, const RowFn &rows, bool fill, const PixelFilter &filter = nullptr) {
    const Pen *pen = dc.st.pen.get();
    bool no_pen = !pen || pen->Kind() == PS_NULL;
    int w = no_pen ? 0 : PenDeviceWidth(dc, *pen);
    Mask mask(Intersect(MaskBounds(dc), Inflate(box, w + 1)));
    std::vector<Span> cur, prev, next, inner;
    if (no_pen) {
        if (!fill)
            return;
        RECT b{box.left, box.top, box.right - 1, box.bottom - 1};
        for (int y = mask.y0; y < mask.y0 + mask.h; ++y) {
            rows(b, y, cur);
            for (const Span &s : cur)
                mask.Span(y, s.x1, s.x2, Mask::kBrush);
        }
    } else if (w == 1) {
        for (int y = mask.y0; y < mask.y0 + mask.h; ++y) {
            rows(box, y - 1, prev);
            rows(box, y, cur);
            rows(box, y + 1, next);
            if (!filter && cur.size() == 1) {
                // One run: its ends and what the rows above and below do
                // not cover are outline, the rest inside; marked by runs.
                const Span &s = cur[0];
                mask.Span(y, s.x1, s.x2, Mask::kPen);
                if (fill)
                    for (const Span &a : prev)
                        for (const Span &b : next) {
                            const int x1 = std::max({a.x1, b.x1, s.x1 + 1}), x2 = std::min({a.x2, b.x2, s.x2 - 1});
                            if (x1 < x2)
                                mask.Span(y, x1, x2, Mask::kBrush);
                        }
                else
                    for (const Span &a : prev)
                        for (const Span &b : next) {
                            const int x1 = std::max({a.x1, b.x1, s.x1 + 1}), x2 = std::min({a.x2, b.x2, s.x2 - 1});
                            if (x1 < x2)
                                mask.Span(y, x1, x2, Mask::kNone);
                        }
                continue;
            }
            for (const Span &s : cur)
                for (int x = std::max<int>(s.x1, mask.x0); x < std::min<int>(s.x2, mask.x0 + mask.w); ++x) {
                    bool edge = x == s.x1 || x == s.x2 - 1 || !InSpans(prev, x) || !InSpans(next, x);
                    if (edge) {
                        if (!filter || filter(x, y))
                            mask.Set(x, y, Mask::kPen);
                    } else if (fill) {
                        mask.Set(x, y, Mask::kBrush);
                    }
                }
        }
        DashOutline(dc, mask, (static_cast<double>(box.left) + box.right) / 2,
                    (static_cast<double>(box.top) + box.bottom) / 2, fill);
    } else {
        RECT outer = pen->Kind() == PS_INSIDEFRAME ? box : Inflate(box, w / 2);
        RECT in = Inflate(outer, -w);
        for (int y = mask.y0; y < mask.y0 + mask.h; ++y) {
            rows(outer, y, cur);
            if (in.left < in.right && in.top < in.bottom)
                rows(in, y, inner);
            else
                inner.clear();
            if (!filter && cur.size() == 1) {
                // One run: pen where the inner shape leaves it, brush inside.
                const Span &s = cur[0];
                mask.Span(y, s.x1, s.x2, Mask::kPen);
                for (const Span &i : inner) {
                    const int x1 = std::max(i.x1, s.x1), x2 = std::min(i.x2, s.x2);
                    if (x1 < x2)
                        mask.Span(y, x1, x2, fill ? Mask::kBrush : Mask::kNone);
                }
                continue;
            }
            for (const Span &s : cur)
                for (int x = std::max<int>(s.x1, mask.x0); x < std::min<int>(s.x2, mask.x0 + mask.w); ++x) {
                    if (!InSpans(inner, x)) {
                        if (!filter || filter(x, y))
                            mask.Set(x, y, Mask::kPen);
                    } else if (fill) {
                        mask.Set(x, y, Mask::kBrush);
                    }
                }
        }
    }
    PaintMask(dc, mask);
}

void RectRows(const RECT &b, int y, std::vector<Span> &out) {
    out.clear();
    if (y >= b.top && y < b.bottom && b.left < b.right)
        out.push_back(Span{b.left, b.right});
}

void EllipseRowFn(const RECT &b, int y, std::vector<Span> &out) {
    out.clear();
    int x1, x2;
    EllipseRows(b, y, &x1, &x2);
    if (x1 < x2)
        out.push_back(Span{x1, x2});
}

// Angles of the radials of arcs, pies and chords, counter-clockwise on the
// screen from the start radial to the end radial.
struct Sector {
    double cx, cy, a1, sweep;
    bool full;
    Sector(const RECT &box, POINT s, POINT e) {
        cx = (static_cast<double>(box.left) + box.right) / 2;
        cy = (static_cast<double>(box.top) + box.bottom) / 2;
        a1 = std::atan2(-(s.y + 0.5 - cy), s.x + 0.5 - cx);
        double a2 = std::atan2(-(e.y + 0.5 - cy), e.x + 0.5 - cx);
        sweep = std::fmod(a2 - a1 + 4 * M_PI, 2 * M_PI);
        full = sweep < 1e-12;
    }
    bool In(int x, int y) const {
        if (full)
            return true;
        double a = std::atan2(-(y + 0.5 - cy), x + 0.5 - cx);
        double d = std::fmod(a - a1 + 4 * M_PI, 2 * M_PI);
        return d <= sweep + 1e-9;
    }
    // The point of the ellipse inscribed in box at angle a.
    static void OnEllipse(const RECT &box, double cx, double cy, double a, double *x, double *y) {
        double rx = (static_cast<double>(box.right) - box.left) / 2,
               ry = (static_cast<double>(box.bottom) - box.top) / 2;
        double c = std::cos(a), s = std::sin(a);
        double t = 1 / std::sqrt((c / rx) * (c / rx) + (s / ry) * (s / ry));
        *x = cx + t * c;
        *y = cy - t * s;
    }
};

// The device box that a pen's strokes along these figures can touch.
RECT PenBox(const Dc &dc, const std::vector<std::vector<POINT>> &figs) {
    RECT r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const auto &f : figs)
        for (POINT p : f) {
            r.left = std::min(r.left, p.x);
            r.top = std::min(r.top, p.y);
            r.right = std::max(r.right, p.x);
            r.bottom = std::max(r.bottom, p.y);
        }
    if (r.left > r.right)
        return RECT{0, 0, 0, 0};
    int w = dc.st.pen ? PenDeviceWidth(dc, *dc.st.pen) : 1;
    auto grow = [](LONG v, int64_t d) { return static_cast<LONG>(std::clamp<int64_t>(v + d, INT32_MIN, INT32_MAX)); };
    return RECT{grow(r.left, -w - 1), grow(r.top, -w - 1), grow(r.right, w + 2), grow(r.bottom, w + 2)};
}

// Device points of logical points.
std::vector<POINT> ToDevice(const Dc &dc, const POINT *pts, size_t n) {
    std::vector<POINT> out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = dc.ToDevice(pts[i].x, pts[i].y);
    return out;
}

COLORREF PenColor(const Dc &dc) { return dc.st.pen ? dc.st.pen->color : 0; }

// Lines from logical points: each polyline leaves out its last pixel.
BOOL DrawPolylines(HDC hdc, const POINT *pts, const DWORD *counts, DWORD figures, KstJournalKind kind) {
    KST_GDI_LOCK;
    auto dc = GetDrawDc(hdc);
    if (!dc || !pts)
        return FALSE;
    std::vector<std::vector<POINT>> figs;
    size_t at = 0;
    for (DWORD f = 0; f < figures; ++f) {
        figs.push_back(ToDevice(*dc, pts + at, counts[f]));
        at += counts[f];
    }
    Mask mask(Intersect(MaskBounds(*dc), PenBox(*dc, figs)));
    at = 0;
    for (DWORD f = 0; f < figures; ++f) {
        if (counts[f] < 2) {
            at += counts[f];
            continue;
        }
        MarkPolyline(*dc, mask, figs[f], false);
        Journal(*dc, hdc.Value(), kind, std::vector<POINT>(pts + at, pts + at + counts[f]), PenColor(*dc), dc->st.rop2);
        at += counts[f];
    }
    PaintMask(*dc, mask);
    return TRUE;
}

BOOL DrawPolygons(HDC hdc, const POINT *pts, const INT *counts, INT figures) {
    KST_GDI_LOCK;
    auto dc = GetDrawDc(hdc);
    if (!dc || !pts || figures <= 0)
        return FALSE;
    std::vector<std::vector<POINT>> figs;
    size_t at = 0;
    for (INT f = 0; f < figures; ++f) {
        if (counts[f] < 2) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        figs.push_back(ToDevice(*dc, pts + at, static_cast<size_t>(counts[f])));
        Journal(*dc, hdc.Value(), KstJournalKind::Polygon, std::vector<POINT>(pts + at, pts + at + counts[f]),
                dc->st.brush ? dc->st.brush->color : 0, dc->st.rop2);
        at += static_cast<size_t>(counts[f]);
    }
    Mask mask(Intersect(MaskBounds(*dc), PenBox(*dc, figs)));
    std::vector<Span> spans;
    if (dc->st.brush && dc->st.brush->style != BS_NULL)
        for (int y = mask.y0; y < mask.y0 + mask.h; ++y) {
            PolygonRows(figs, dc->st.poly_fill, y, &spans);
            for (const Span &s : spans)
                mask.Span(y, s.x1, s.x2, Mask::kBrush);
        }
    for (const auto &f : figs)
        MarkPolyline(*dc, mask, f, true);
    PaintMask(*dc, mask);
    return TRUE;
}

// Arc, Pie and Chord share their set-up.
enum class ArcKind { Arc, Pie, Chord };

BOOL DrawArc(HDC hdc, INT l, INT t, INT r, INT b, INT xs, INT ys, INT xe, INT ye, ArcKind kind) {
    KST_GDI_LOCK;
    auto dc = GetDrawDc(hdc);
    if (!dc)
        return FALSE;
    static const KstJournalKind kinds[] = {KstJournalKind::Arc, KstJournalKind::Pie, KstJournalKind::Chord};
    Journal(*dc, hdc.Value(), kinds[static_cast<int>(kind)], {{l, t}, {r, b}, {xs, ys}, {xe, ye}}, PenColor(*dc),
            dc->st.rop2);
    RECT box = Normalised(dc->ToDeviceRect(RECT{l, t, r, b}));
    if (static_cast<int64_t>(box.right) - box.left < 2 || static_cast<int64_t>(box.bottom) - box.top < 2)
        return TRUE;
    Sector sec(box, dc->ToDevice(xs, ys), dc->ToDevice(xe, ye));
    if (kind == ArcKind::Arc) {
        if (!dc->st.pen || dc->st.pen->Kind() == PS_NULL)
            return TRUE;
        DrawShape(*dc, box, EllipseRowFn, false, [&](int x, int y) { return sec.In(x, y); });
        return TRUE;
    }
    // Rows are tested pixel by pixel: only near the drawable part.
    RECT near = MaskBounds(*dc);
    int lo = near.left - 4096 - 2, hi = near.right + 4096 + 2;
    RowFn rows;
    if (kind == ArcKind::Pie) {
        rows = [&](const RECT &bx, int y, std::vector<Span> &out) {
            out.clear();
            int x1, x2;
            EllipseRows(bx, y, &x1, &x2);
            x1 = std::max(x1, lo);
            x2 = std::min(x2, hi);
            for (int x = x1; x < x2; ++x)
                if (sec.In(x, y)) {
                    if (!out.empty() && out.back().x2 == x)
                        out.back().x2 = x + 1;
                    else
                        out.push_back(Span{x, x + 1});
                }
        };
    } else {
        double sx, sy, ex, ey, mx, my;
        Sector::OnEllipse(box, sec.cx, sec.cy, sec.a1, &sx, &sy);
        Sector::OnEllipse(box, sec.cx, sec.cy, sec.a1 + (sec.full ? 2 * M_PI : sec.sweep), &ex, &ey);
        Sector::OnEllipse(box, sec.cx, sec.cy, sec.a1 + (sec.full ? M_PI : sec.sweep / 2), &mx, &my);
        auto side = [=](double px, double py) { return (ex - sx) * (py - sy) - (ey - sy) * (px - sx); };
        bool mside = side(mx, my) > 0;
        bool whole = sec.full;
        rows = [=](const RECT &bx, int y, std::vector<Span> &out) {
            out.clear();
            int x1, x2;
            EllipseRows(bx, y, &x1, &x2);
            x1 = std::max(x1, lo);
            x2 = std::min(x2, hi);
            for (int x = x1; x < x2; ++x)
                if (whole || (side(x + 0.5, y + 0.5) > 0) == mside) {
                    if (!out.empty() && out.back().x2 == x)
                        out.back().x2 = x + 1;
                    else
                        out.push_back(Span{x, x + 1});
                }
        };
    }
    DrawShape(*dc, box, rows, dc->st.brush && dc->st.brush->style != BS_NULL);
    return TRUE;
}

} // namespace

BOOL MoveToEx(HDC hdc, INT x, INT y, LPPOINT old) {
    MetaRecord(hdc, META_MOVETO, {y, x});
    KST_GDI_LOCK;
    auto dc = GetDc(hdc);
    if (!dc)
        return FALSE;
    if (old)
        *old = dc->st.cur;
    dc->st.cur = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC hdc, INT x, INT y) {
    if (MetaOf(hdc))
        return MetaRecord(hdc, META_LINETO, {y, x});
    KST_GDI_LOCK;
    auto dc = GetDc(hdc);
    if (!dc)
        return FALSE;
    POINT pts[2] = {dc->st.cur, POINT{x, y}};
    dc->st.cur = pts[1];
    if (!dc->surface)
        return FALSE;
    DWORD n = 2;
    return DrawPolylines(hdc, pts, &n, 1, KstJournalKind::Line);
}

BOOL Polyline(HDC hdc, const POINT *pts, INT count) {
    if (MetaOf(hdc))
        return MetaPoints(hdc, META_POLYLINE, pts, count);
    if (count < 2 || !pts)
        return count >= 0 && count < 2 ? TRUE : FALSE;
    DWORD n = static_cast<DWORD>(count);
    return DrawPolylines(hdc, pts, &n, 1, KstJournalKind::Polyline);
}

BOOL PolylineTo(HDC hdc, const POINT *pts, DWORD count) {
    KST_GDI_LOCK;
    auto dc = GetDc(hdc);
    if (!dc || (count && !pts))
        return FALSE;
    if (count == 0)
        return TRUE;
    std::vector<POINT> all{dc->st.cur};
    all.insert(all.end(), pts, pts + count);
    dc->st.cur = pts[count - 1];
    DWORD n = static_cast<DWORD>(all.size());
    return DrawPolylines(hdc, all.data(), &n, 1, KstJournalKind::Polyline);
}

BOOL PolyPolyline(HDC hdc, const POINT *pts, const DWORD *counts, DWORD figures) {
    if (MetaOf(hdc)) {
        if (!pts || !counts)
            return FALSE;
        for (DWORD i = 0, at = 0; i < figures; at += counts[i], ++i)
            if (!MetaPoints(hdc, META_POLYLINE, pts + at, static_cast<INT>(counts[i])))
                return FALSE;
        return TRUE;
    }
    if (!counts)
        return FALSE;
    return DrawPolylines(hdc, pts, counts, figures, KstJournalKind::Polyline);
}

BOOL Polygon(HDC hdc, const POINT *pts, INT count) {
    if (MetaOf(hdc))
        return MetaPoints(hdc, META_POLYGON, pts, count);
    return DrawPolygons(hdc, pts, &count, 1);
}

BOOL PolyPolygon(HDC hdc, const POINT *pts, const INT *counts, INT figures) {
    if (MetaOf(hdc))
        return MetaPolyPolygon(hdc, pts, counts, figures);
    if (!counts)
        return FALSE;
    return DrawPolygons(hdc, pts, counts, figures);
}

BOOL Rectangle(HDC hdc, INT l, INT t, INT r, INT b) {
    if (MetaOf(hdc))
        return MetaRecord(hdc, META_RECTANGLE, {b, r, t, l});
    KST_GDI_LOCK;
    auto dc = GetDrawDc(hdc);
    if (!dc)
        return FALSE;
    Journal(*dc, hdc.Value(), KstJournalKind::Rectangle, {{l, t}, {r, b}}, PenColor(*dc), dc->st.rop2);
    RECT box = Normalised(dc->ToDeviceRect(RECT{l, t, r, b}));
    if (box.right <= box.left || box.bottom <= box.top)
        return TRUE;
    bool fill = dc->st.brush && dc->st.brush->style != BS_NULL;
    const Pen *pen = dc->st.pen.get();
    if (pen && pen->Kind() != PS_NULL && PenDeviceWidth(*dc, *pen) == 1 && pen->Kind() != PS_SOLID &&
        pen->Kind() != PS_INSIDEFRAME) {
        // A styled one-pixel outline: the frame as a closed path so that the
        // pen's dashes run round it.
        Mask mask(Intersect(MaskBounds(*dc), Inflate(box, 1)));
        if (fill)
            for (int y = std::max<int>(box.top + 1, mask.y0); y < std::min<int>(box.bottom - 1, mask.y0 + mask.h); ++y)
                mask.Span(y, box.left + 1, box.right - 1, Mask::kBrush);
        MarkPolyline(*dc, mask,
                     {{box.left, box.top},
                      {box.right - 1, box.top},
                      {box.right - 1, box.bottom - 1},
                      {box.left, box.bottom - 1}},
                     true);
        PaintMask(*dc, mask);
        return TRUE;
    }
    DrawShape(*dc, box, RectRows, fill);
    return TRUE;
}

BOOL RoundRect(HDC hdc, INT l, INT t, INT r, INT b, INT ew, INT eh) {
    if (MetaOf(hdc))
        return MetaRecord(hdc, META_ROUNDRECT, {eh, ew, b, r, t, l});
    KST_GDI_LOCK;
    auto dc = GetDrawDc(hdc);
    if (!dc)
        return FALSE;
    Journal(*dc, hdc.Value(), KstJournalKind::RoundRect, {{l, t}, {r, b}, {ew, eh}}, PenColor(*dc), dc->st.rop2);
    RECT box = Normalised(dc->ToDeviceRect(RECT{l, t, r, b}));
    int dew = std::abs(dc->DevLenX(ew)), deh = std::abs(dc->DevLenY(eh));
    DrawShape(
        *dc, box,
        [&](const RECT &bx, int y, std::vector<Span> &out) {
            out.clear();
            // An inner or outer box keeps the corners' curvature.
            int64_t grow = (static_cast<int64_t>(bx.right) - bx.left) - (static_cast<int64_t>(box.right) - box.left);
            auto corner = [&](int e) { return static_cast<int>(std::clamp<int64_t>(e + grow, 0, INT32_MAX)); };
            int x1, x2;
            RoundRectRows(bx, corner(dew), corner(deh), y, &x1, &x2);
            if (x1 < x2)
                out.push_back(Span{x1, x2});
        },
        dc->st.brush && dc->st.brush->style != BS_NULL);
    return TRUE;
}

BOOL Ellipse(HDC hdc, INT l, INT t, INT r, INT b) {
    if (MetaOf(hdc))
        return MetaRecord(hdc, META_ELLIPSE, {b, r, t, l});
    KST_GDI_LOCK;
    auto dc = GetDrawDc(hdc);
    if (!dc)
        return FALSE;
    Journal(*dc, hdc.Value(), KstJournalKind::Ellipse, {{l, t}, {r, b}}, PenColor(*dc), dc->st.rop2);
    RECT box = Normalised(dc->ToDeviceRect(RECT{l, t, r, b}));
    DrawShape(*dc, box, EllipseRowFn, dc->st.brush && dc->st.brush->style != BS_NULL);
    return TRUE;
}

BOOL Arc(HDC hdc, INT l, INT t, INT r, INT b, INT xs, INT ys, INT xe, INT ye) {
    if (MetaOf(hdc))
        return MetaRecord(hdc, META_ARC, {ye, xe, ys, xs, b, r, t, l});
    return DrawArc(hdc, l, t, r, b, xs, ys, xe, ye, ArcKind::Arc);
}

BOOL Pie(HDC hdc, INT l, INT t, INT r, INT b, INT xs, INT ys, INT xe, INT ye) {
    if (MetaOf(hdc))
        return MetaRecord(hdc, META_PIE, {ye, xe, ys, xs, b, r, t, l});
    return DrawArc(hdc, l, t, r, b, xs, ys, xe, ye, ArcKind::Pie);
}

BOOL Chord(HDC hdc, INT l, INT t, INT r, INT b, INT xs, INT ys, INT xe, INT ye) {
    if (MetaOf(hdc))
        return MetaRecord(hdc, META_CHORD, {ye, xe, ys, xs, b, r, t, l});
    return DrawArc(hdc, l, t, r, b, xs, ys, xe, ye, ArcKind::Chord);
}

COLORREF SetPixel(HDC hdc, INT x, INT y, COLORREF color) {
    if (MetaOf(hdc))
        return MetaRecord(hdc, META_SETPIXEL, {Lo(color), Hi(color), y, x}) ? color : CLR_INVALID;
    KST_GDI_LOCK;
    auto dc = GetDrawDc(hdc);
    if (!dc)
        return CLR_INVALID;
    Journal(*dc, hdc.Value(), KstJournalKind::SetPixel, {{x, y}}, color, R2_COPYPEN);
    POINT d = dc->ToDevice(x, y);
    if (!DrawableRegion(*dc).Contains(d.x, d.y))
        return CLR_INVALID;
    uint32_t p = ResolvePixel(*dc, color);
    dc->surface->Row(d.y + dc->origin.y)[d.x + dc->origin.x] = p;
    ReportChange(*dc, RECT{d.x, d.y, d.x + 1, d.y + 1});
    return RgbFromPixel(p);
}

BOOL SetPixelV(HDC hdc, INT x, INT y, COLORREF color) { return SetPixel(hdc, x, y, color) != CLR_INVALID; }

COLORREF GetPixel(HDC hdc, INT x, INT y) {
    KST_GDI_LOCK;
    auto dc = GetDrawDc(hdc);
    if (!dc)
        return CLR_INVALID;
    POINT d = dc->ToDevice(x, y);
    if (!DrawableRegion(*dc).Contains(d.x, d.y))
        return CLR_INVALID;
    return RgbFromPixel(dc->surface->Row(d.y + dc->origin.y)[d.x + dc->origin.x]);
}
