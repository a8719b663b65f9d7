// Pixels: raster operations, brushes, masks and their painting through the
// clip, lines and pens, and the shape rasterisers shared with regions.
#include <algorithm>
#include <cmath>

#include "platform/gdi/gdi_private.h"
#include "platform/gdi/printer_private.h"

namespace kst::gdi {

// ---------------------------------------------------------------- raster operations

uint32_t Rop2(int rop2, uint32_t p, uint32_t d) {
    // Bit k of (rop2 - 1) is the result for pen bit P and destination bit D,
    // k = 2P + D.
    unsigned n = static_cast<unsigned>(rop2 - 1) & 15;
    uint32_t r = 0;
    if (n & 1)
        r |= ~p & ~d;
    if (n & 2)
        r |= ~p & d;
    if (n & 4)
        r |= p & ~d;
    if (n & 8)
        r |= p & d;
    return r & 0x00FFFFFF;
}

uint32_t Rop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
    // The operations painting uses most, straight: this runs once per pixel.
    switch (code) {
    case 0x00: // BLACKNESS
        return 0;
    case 0xFF: // WHITENESS
        return 0x00FFFFFF;
    case 0xF0: // PATCOPY
        return p & 0x00FFFFFF;
    case 0xCC: // SRCCOPY
        return s & 0x00FFFFFF;
    case 0x88: // SRCAND
        return s & d & 0x00FFFFFF;
    case 0xEE: // SRCPAINT
        return (s | d) & 0x00FFFFFF;
    case 0x66: // SRCINVERT
        return (s ^ d) & 0x00FFFFFF;
    case 0x5A: // PATINVERT
        return (p ^ d) & 0x00FFFFFF;
    case 0x55: // DSTINVERT
        return ~d & 0x00FFFFFF;
    case 0xB8: // D where S is set, P elsewhere
        return ((d & s) | (p & ~s)) & 0x00FFFFFF;
    case 0xE2: // P where S is set, D elsewhere
        return ((p & s) | (d & ~s)) & 0x00FFFFFF;
    default:
        break;
    }
    // Bit k of the code is the result for k = 4P + 2S + D: the sum of the
    // minterms whose bits are set.
    uint32_t r = 0;
    for (int k = 0; k < 8; ++k) {
        if (!(code & (1 << k)))
            continue;
        r |= ((k & 4) ? p : ~p) & ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d);
    }
    return r & 0x00FFFFFF;
}

// ---------------------------------------------------------------- brushes

namespace {

// 8 x 8 hatch patterns, one byte per row, bit 0x80 = leftmost pixel.
const uint8_t kHatch[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF}, // HS_HORIZONTAL
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08}, // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}, // HS_BDIAGONAL
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0xFF}, // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}, // HS_DIAGCROSS
};

int Mod(int a, int m) {
    int r = a % m;
    return r < 0 ? r + m : r;
}

} // namespace

bool BrushPixel(const Dc &dc, const Brush &brush, int x, int y, uint32_t *out) {
    switch (brush.style) {
    case BS_SOLID:
        *out = ResolvePixel(dc, brush.color);
        return true;
    case BS_HATCHED: {
        int px = Mod(x - dc.st.brush_org.x, 8), py = Mod(y - dc.st.brush_org.y, 8);
        if (kHatch[brush.hatch][py] & (0x80 >> px)) {
            *out = ResolvePixel(dc, brush.color);
            return true;
        }
        if (dc.st.bk_mode != OPAQUE)
            return false;
        *out = ResolvePixel(dc, dc.st.bk);
        return true;
    }
    case BS_PATTERN: {
        const Surface &p = *brush.pattern;
        uint32_t v = p.Row(Mod(y - dc.st.brush_org.y, p.height))[Mod(x - dc.st.brush_org.x, p.width)];
        if (p.mono) // a monochrome pattern takes the DC's text and background colours
            *out = ResolvePixel(dc, v ? dc.st.bk : dc.st.text);
        else
            *out = dc.surface && dc.surface->mono ? MonoOf(v) : v;
        return true;
    }
    default:
        return false;
    }
}

// ---------------------------------------------------------------- masks

Mask::Mask(const RECT &box) {
    x0 = box.left;
    y0 = box.top;
    w = std::max<LONG>(0, box.right - box.left);
    h = std::max<LONG>(0, box.bottom - box.top);
    m.assign(static_cast<size_t>(w) * h, kNone);
}

void Mask::Span(int y, int x1, int x2, uint8_t v) {
    if (y < y0 || y >= y0 + h)
        return;
    x1 = std::max(x1, x0);
    x2 = std::min(x2, x0 + w);
    if (x1 < x2)
        std::fill_n(m.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y - y0) * w + (x1 - x0)), x2 - x1, v);
}

RECT MaskBounds(const Dc &dc) { return DrawableRegion(dc).Box(); }

void PaintMask(Dc &dc, const Mask &mask) {
    if (!dc.surface || mask.w == 0 || mask.h == 0)
        return;
    Rgn clip = DrawableRegion(dc);
    // On a printed page the runs go into the PDF too (below).
    const bool printing = PrintingPage(dc);
    std::vector<MaskRun> runs;
    uint32_t pen = dc.st.pen ? ResolvePixel(dc, dc.st.pen->color) : 0;
    uint32_t back = ResolvePixel(dc, dc.st.bk);
    // A solid brush has one pixel value: resolved once, not per pixel.
    const bool solid = dc.st.brush && dc.st.brush->style == BS_SOLID;
    uint32_t brush = 0;
    if (solid)
        BrushPixel(dc, *dc.st.brush, 0, 0, &brush);
    const bool copy = dc.st.rop2 == R2_COPYPEN;
    RECT changed{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const Band &b : clip.bands) {
        int ya = std::max(b.top, mask.y0), yb = std::min(b.bottom, mask.y0 + mask.h);
        for (int y = ya; y < yb; ++y) {
            uint32_t *row = dc.surface->Row(y + dc.origin.y) + dc.origin.x;
            const uint8_t *mrow = &mask.m[static_cast<size_t>(y - mask.y0) * mask.w];
            for (const Span &s : b.spans) {
                int xa = std::max(s.x1, mask.x0), xb = std::min(s.x2, mask.x0 + mask.w);
                // Runs of one mark, each painted with its one source.
                for (int x = xa; x < xb;) {
                    const uint8_t v = mrow[x - mask.x0];
                    int end = x + 1;
                    while (end < xb && mrow[end - mask.x0] == v)
                        ++end;
                    const int from = x;
                    x = end;
                    if (!v)
                        continue;
                    if (printing)
                        runs.push_back(MaskRun{y, from, end, v});
                    bool wrote = false;
                    if (v != Mask::kBrush || solid) {
                        const uint32_t src = v == Mask::kPen ? pen : v == Mask::kPenBack ? back : brush;
                        if (copy)
                            std::fill(row + from, row + end, src & 0x00FFFFFF);
                        else
                            for (int i = from; i < end; ++i)
                                row[i] = Rop2(dc.st.rop2, src, row[i]);
                        wrote = true;
                    } else if (dc.st.brush) {
                        for (int i = from; i < end; ++i) {
                            uint32_t src;
                            if (!BrushPixel(dc, *dc.st.brush, i, y, &src))
                                continue;
                            row[i] = Rop2(dc.st.rop2, src, row[i]);
                            wrote = true;
                        }
                    }
                    if (wrote) {
                        changed.left = std::min<LONG>(changed.left, from);
                        changed.right = std::max<LONG>(changed.right, end);
                        changed.top = std::min<LONG>(changed.top, y);
                        changed.bottom = std::max<LONG>(changed.bottom, y + 1);
                    }
                }
            }
        }
    }
    // The same marks as rectangles in the PDF, or else (through the change
    // reported) an image of the box they changed.
    PrintedAsVector printed(dc, printing && PrintMaskRuns(dc, runs));
    if (changed.left < changed.right)
        ReportChange(dc, changed);
}

// ---------------------------------------------------------------- pens and lines

int PenDeviceWidth(const Dc &dc, const Pen &pen) {
    bool geometric = pen.extended ? (pen.style & PS_TYPE_MASK) == PS_GEOMETRIC : pen.width > 1;
    if (!geometric)
        return 1;
    LONG w = std::abs(dc.DevLenX(pen.width));
    return w < 1 ? 1 : static_cast<int>(std::min<LONG>(w, 4096));
}

namespace {

// Dash runs of cosmetic styled pens, in pixels: ink, gap, ink, gap ...
struct DashStyle {
    int n;
    int runs[6];
};

const DashStyle *DashOf(UINT kind) {
    static const DashStyle dash{2, {18, 6}}, dot{2, {3, 3}}, dashdot{4, {9, 6, 3, 6}},
        dashdotdot{6, {9, 3, 3, 3, 3, 3}}, alternate{2, {1, 1}};
    switch (kind) {
    case PS_DASH:
        return &dash;
    case PS_DOT:
        return &dot;
    case PS_DASHDOT:
        return &dashdot;
    case PS_DASHDOTDOT:
        return &dashdotdot;
    case PS_ALTERNATE:
        return &alternate;
    default:
        return nullptr;
    }
}

// Where a styled pen is along its pattern; runs across the segments of one
// polyline.
struct DashState {
    const DashStyle *style = nullptr;
    int run = 0, left = 0;
    bool Ink() const { return !style || (run % 2) == 0; }
    void Step() {
        if (!style)
            return;
        if (--left <= 0) {
            run = (run + 1) % style->n;
            left = style->runs[run];
        }
    }
};

// Clips a segment to a box for lines far longer than any surface, so that
// stepping them stays cheap.
bool ClipLong(double &x1, double &y1, double &x2, double &y2, const RECT &box) {
    double t0 = 0, t1 = 1, dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - (box.left - 2), (box.right + 2) - x1, y1 - (box.top - 2), (box.bottom + 2) - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (t0 > t1)
        return false;
    double ox = x1, oy = y1;
    x1 = ox + t0 * dx;
    y1 = oy + t0 * dy;
    x2 = ox + t1 * dx;
    y2 = oy + t1 * dy;
    return true;
}

// The pixels of a one-pixel line from a to b, b left out.
void StepLine(Mask &mask, POINT a, POINT b, DashState &dash, bool opaque) {
    int64_t dx0 = std::llabs(static_cast<int64_t>(b.x) - a.x), dy0 = std::llabs(static_cast<int64_t>(b.y) - a.y);
    if (std::max(dx0, dy0) > (1 << 22)) {
        double x1 = a.x, y1 = a.y, x2 = b.x, y2 = b.y;
        RECT box{mask.x0, mask.y0, mask.x0 + mask.w, mask.y0 + mask.h};
        if (!ClipLong(x1, y1, x2, y2, box))
            return;
        a = POINT{static_cast<LONG>(std::lround(x1)), static_cast<LONG>(std::lround(y1))};
        b = POINT{static_cast<LONG>(std::lround(x2)), static_cast<LONG>(std::lround(y2))};
    }
    int x = a.x, y = a.y;
    int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
    int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int err = dx - dy;
    while (x != b.x || y != b.y) {
        if (dash.Ink())
            mask.Set(x, y, Mask::kPen);
        else if (opaque && mask.Get(x, y) != Mask::kPen)
            mask.Set(x, y, Mask::kPenBack);
        dash.Step();
        int e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 < dx) {
            err += dx;
            y += sy;
        }
    }
}

void MarkSpans(Mask &mask, int y, const std::vector<Span> &spans, uint8_t v) {
    for (const Span &s : spans)
        mask.Span(y, s.x1, s.x2, v);
}

// A wide segment: its body as a polygon, with round or square ends.
void WideSegment(Mask &mask, POINT a, POINT b, int w, UINT cap) {
    double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y, len = std::sqrt(dx * dx + dy * dy);
    double half = w / 2.0;
    double nx = len > 0 ? -dy / len * half : half, ny = len > 0 ? dx / len * half : 0;
    double ex = 0, ey = 0;
    if (cap == PS_ENDCAP_SQUARE && len > 0) {
        ex = dx / len * half;
        ey = dy / len * half;
    }
    // Halves round up on both sides of zero, so every band is w pixels wide.
    auto pt = [](double x, double y) {
        auto r = [](double v) {
            return static_cast<LONG>(std::clamp(std::floor(v + 0.5), -1073741824.0, 1073741824.0));
        };
        return POINT{r(x), r(y)};
    };
    std::vector<std::vector<POINT>> fig{{pt(a.x + nx - ex, a.y + ny - ey), pt(b.x + nx + ex, b.y + ny + ey),
                                         pt(b.x - nx + ex, b.y - ny + ey), pt(a.x - nx - ex, a.y - ny - ey)}};
    std::vector<Span> spans;
    for (int y = mask.y0; y < mask.y0 + mask.h; ++y) {
        PolygonRows(fig, WINDING, y, &spans);
        MarkSpans(mask, y, spans, Mask::kPen);
    }
    if (cap != PS_ENDCAP_ROUND)
        return;
    // Round ends, which also make round joins.
    for (POINT c : {a, b}) {
        RECT box{c.x - w / 2, c.y - w / 2, c.x - w / 2 + w, c.y - w / 2 + w};
        for (int y = std::max<LONG>(box.top, mask.y0); y < std::min<LONG>(box.bottom, mask.y0 + mask.h); ++y) {
            int x1, x2;
            EllipseRows(box, y, &x1, &x2);
            mask.Span(y, x1, x2, Mask::kPen);
        }
    }
}

} // namespace

void MarkPolyline(const Dc &dc, Mask &mask, const std::vector<POINT> &pts, bool closed) {
    const Pen *pen = dc.st.pen.get();
    if (!pen || pen->Kind() == PS_NULL || pts.empty())
        return;
    int w = PenDeviceWidth(dc, *pen);
    size_t n = pts.size();
    size_t segs = closed ? n : n - 1;
    if (w > 1) {
        UINT cap = pen->extended ? (pen->style & PS_ENDCAP_MASK) : PS_ENDCAP_ROUND;
        for (size_t i = 0; i < segs; ++i)
            WideSegment(mask, pts[i], pts[(i + 1) % n], w, cap);
        return;
    }
    DashState dash;
    dash.style = DashOf(pen->Kind());
    if (dash.style)
        dash.left = dash.style->runs[0];
    bool opaque = dc.st.bk_mode == OPAQUE;
    for (size_t i = 0; i < segs; ++i)
        StepLine(mask, pts[i], pts[(i + 1) % n], dash, opaque);
}

bool DashOutline(const Dc &dc, Mask &mask, double cx, double cy, bool filled) {
    const Pen *pen = dc.st.pen.get();
    if (!pen || PenDeviceWidth(dc, *pen) != 1 || !DashOf(pen->Kind()))
        return false;
    struct At {
        double angle;
        int x, y;
    };
    std::vector<At> ring;
    for (int y = mask.y0; y < mask.y0 + mask.h; ++y)
        for (int x = mask.x0; x < mask.x0 + mask.w; ++x)
            if (mask.Get(x, y) == Mask::kPen) {
                double a = std::atan2(-(y + 0.5 - cy), x + 0.5 - cx);
                ring.push_back(At{a < 0 ? a + 2 * M_PI : a, x, y});
            }
    std::sort(ring.begin(), ring.end(), [](const At &p, const At &q) { return p.angle < q.angle; });
    DashState dash;
    dash.style = DashOf(pen->Kind());
    dash.left = dash.style->runs[0];
    uint8_t gap = dc.st.bk_mode == OPAQUE ? Mask::kPenBack : filled ? Mask::kBrush : Mask::kNone;
    for (const At &p : ring) {
        if (!dash.Ink())
            mask.Set(p.x, p.y, gap);
        dash.Step();
    }
    return true;
}

// ---------------------------------------------------------------- shapes as rows

void EllipseRows(const RECT &box, int y, int *x1, int *x2) {
    *x1 = 0;
    *x2 = 0;
    if (box.right <= box.left || box.bottom <= box.top)
        return;
    double cx = (static_cast<double>(box.left) + box.right) / 2, cy = (static_cast<double>(box.top) + box.bottom) / 2;
    double rx = (static_cast<double>(box.right) - box.left) / 2, ry = (static_cast<double>(box.bottom) - box.top) / 2;
    double dy = y + 0.5 - cy;
    if (std::fabs(dy) >= ry)
        return;
    double hw = rx * std::sqrt(1 - (dy / ry) * (dy / ry));
    *x1 = static_cast<int>(std::ceil(cx - hw - 0.5 - 1e-9));
    *x2 = static_cast<int>(std::floor(cx + hw - 0.5 + 1e-9)) + 1;
    *x1 = std::max<int>(*x1, box.left);
    *x2 = std::min<int>(*x2, box.right);
}

void RoundRectRows(const RECT &box, int ew, int eh, int y, int *x1, int *x2) {
    *x1 = 0;
    *x2 = 0;
    if (box.right <= box.left || box.bottom <= box.top || y < box.top || y >= box.bottom)
        return;
    ew = static_cast<int>(
        std::min<int64_t>(std::abs(static_cast<int64_t>(ew)), static_cast<int64_t>(box.right) - box.left));
    eh = static_cast<int>(
        std::min<int64_t>(std::abs(static_cast<int64_t>(eh)), static_cast<int64_t>(box.bottom) - box.top));
    *x1 = box.left;
    *x2 = box.right;
    if (ew < 2 || eh < 2)
        return;
    int top_band = box.top + eh / 2, bottom_band = box.bottom - (eh - eh / 2);
    RECT corner;
    if (y < top_band)
        corner = RECT{box.left, box.top, box.left + ew, box.top + eh};
    else if (y >= bottom_band)
        corner = RECT{box.left, box.bottom - eh, box.left + ew, box.bottom};
    else
        return;
    int a, b;
    EllipseRows(corner, y, &a, &b);
    if (a >= b) {
        *x1 = *x2 = 0;
        return;
    }
    int inset = a - box.left;
    *x1 = box.left + inset;
    *x2 = box.right - inset;
}

void PolygonRows(const std::vector<std::vector<POINT>> &figures, int fill_mode, int y, std::vector<Span> *out) {
    out->clear();
    struct Cross {
        double x;
        int dir;
    };
    std::vector<Cross> xs;
    for (const auto &fig : figures) {
        size_t n = fig.size();
        for (size_t i = 0; i < n; ++i) {
            POINT a = fig[i], b = fig[(i + 1) % n];
            if (a.y == b.y)
                continue;
            int dir = a.y < b.y ? 1 : -1;
            if (a.y > b.y)
                std::swap(a, b);
            if (y < a.y || y >= b.y)
                continue;
            double x = a.x + (static_cast<double>(y) - a.y) * (static_cast<double>(b.x) - a.x) /
                                 (static_cast<double>(b.y) - a.y);
            xs.push_back(Cross{x, dir});
        }
    }
    std::sort(xs.begin(), xs.end(), [](const Cross &p, const Cross &q) { return p.x < q.x; });
    // Pixels whose centre x satisfies xl <= x < xr.
    auto add = [&](double xl, double xr) {
        int a = static_cast<int>(std::ceil(xl - 1e-9)), b = static_cast<int>(std::ceil(xr - 1e-9));
        if (a < b)
            out->push_back(Span{a, b});
    };
    if (fill_mode == WINDING) {
        int wind = 0;
        double start = 0;
        for (const Cross &c : xs) {
            if (wind == 0)
                start = c.x;
            wind += c.dir;
            if (wind == 0)
                add(start, c.x);
        }
    } else {
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
            add(xs[i].x, xs[i + 1].x);
    }
    // Spans may touch or overlap (winding figures): merge them.
    std::sort(out->begin(), out->end(), [](const Span &p, const Span &q) { return p.x1 < q.x1; });
    std::vector<Span> merged;
    for (const Span &s : *out) {
        if (!merged.empty() && s.x1 <= merged.back().x2)
            merged.back().x2 = std::max(merged.back().x2, s.x2);
        else
            merged.push_back(s);
    }
    *out = std::move(merged);
}

} // namespace kst::gdi
