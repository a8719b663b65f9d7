// Gradient fills: the division of a shape's bounds (or the context's
// gradient frame) into equal bands, the band count chosen by the device's
// resolution, and the painting of the bands in interpolated colours clipped
// to the shape. On a metafile the gradient is painted with an XOR mask and
// bracketed by two comments that mark it for the metafile's readers.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/draw_private.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/printer.h"
#include "zglo11/zglo11_cache.h"
#include "zglo11/zglo11_colors.h"
#include "zglo11/zglo11_draw.h"
#include "zglo11/zglo11_styles.h"

namespace {

constexpr int32_t kMarginDivisor = 50;
constexpr int16_t kDiagonalTurn = 450;
constexpr int32_t kMaxSteps = 12;
constexpr int32_t kMetafileMinSteps = 3;
constexpr double kRadiansPerDegree = 0.017453292522222223;
constexpr int32_t kStartMarker = 7099;
constexpr int32_t kEndMarker = 7100;
constexpr size_t kStartBuffer = 128;
constexpr size_t kEndBuffer = 84;

bool Horizontal(int32_t code) { return code == 66 || code == 67; }

int32_t MinBandWidth(int32_t n) {
    if (n > 8)
        return 13;
    if (n > 6)
        return 9;
    if (n > 3)
        return 5;
    return 3;
}

int16_t Trunc16(double v) { return static_cast<int16_t>(static_cast<int32_t>(v)); }

void Annotate(HDC dc, const char *text) { Escape(dc, MFCOMMENT, static_cast<INT>(std::strlen(text)), text, nullptr); }

} // namespace

ZGL_API int32_t wgpGetPolyBoundRect(int32_t y_flipped, int32_t count, const WGLPoint *p, WGLRect *r) {
    if (!r)
        return count;
    *r = {};
    if (!p || count <= 0)
        return count;
    int32_t l = p[0].x, rt = p[0].x, t = p[0].y, b = p[0].y;
    for (int32_t i = 1; i < count; ++i) {
        l = p[i].x < l ? p[i].x : l;
        rt = p[i].x > rt ? p[i].x : rt;
        t = p[i].y < t ? p[i].y : t;
        b = p[i].y > b ? p[i].y : b;
    }
    *r = y_flipped ? WGLRect{l, b, rt, t} : WGLRect{l, t, rt, b};
    return count;
}

ZGL_API void WGLUnNormalizeRect(WGLContext *c, WGLRect *r) {
    if (!c || !r)
        return;
    const bool differ = (c->units.x_scale < 0) != (c->units.y_scale < 0);
    if (differ && r->top < r->bottom) {
        const int32_t t = r->top;
        r->top = r->bottom;
        r->bottom = t;
    }
}

ZGL_API uint32_t GetFillBandCount(WGLContext *, const WGLGradDivision *g, int32_t horizontal, int32_t extent) {
    const bool metafile = g->technology == DT_METAFILE;
    int64_t d;
    if (metafile) {
        d = static_cast<uint16_t>(extent);
    } else {
        int64_t view = horizontal ? g->view_ext_x : g->view_ext_y;
        int64_t win = horizontal ? g->win_ext_x : g->win_ext_y;
        if (win == 0) // a zero window extent counts as 1:1
            view = win = 1;
        d = std::llabs(int64_t(extent) * view / win);
    }
    int32_t n = kMaxSteps;
    for (; n >= 1; --n) {
        const int32_t count = 4 * n + 1;
        int32_t m = MinBandWidth(n);
        if (g->monochrome)
            m *= 2;
        if (2 * d >= int64_t(m) * count)
            break;
        if (metafile && n == kMetafileMinSteps)
            break;
    }
    if (n < 1)
        n = 1;
    const int32_t count = 4 * n + 1;
    const uint16_t size = static_cast<uint16_t>(d / count);
    return static_cast<uint32_t>(count & 0xFFFF) | (uint32_t(size) << 16);
}

ZGL_API void GetRotatedCircumscribedRect(int32_t y_flipped, int16_t angle, WGLPoint q[4]) {
    const double theta = angle / 10.0 * kRadiansPerDegree;
    const double s = std::sin(theta), co = std::cos(theta);
    const double s2 = s * s, sc = s * co;
    const int32_t g = y_flipped ? 1 : -1;
    const double w = q[1].x - q[0].x;
    const double h = g * double(q[1].y - q[2].y);
    auto t = [](double v) { return static_cast<int32_t>(Trunc16(v)); };
    if (angle >= 0) {
        q[0].x -= t(h * sc), q[0].y -= t(g * h * s2);
        q[1].x += t(-w * s2), q[1].y += t(g * w * sc);
        q[2].x += t(h * sc), q[2].y += t(g * h * s2);
        q[3].x += t(w * s2), q[3].y += t(-g * w * sc);
    } else {
        q[0].x += t(w * s2), q[0].y += t(-g * w * sc);
        q[1].x -= t(h * sc), q[1].y -= t(g * h * s2);
        q[2].x += t(-w * s2), q[2].y += t(g * w * sc);
        q[3].x += t(h * sc), q[3].y += t(g * h * s2);
    }
}

ZGL_API int16_t wgpInitGradFillDivision(WGLContext *c, WGLRect *bounds, int16_t angle, int32_t code, WGLGradDivision *g,
                                        int32_t count, const WGLPoint *points) {
    *g = {};
    HDC native = WGLGetNativeContext(c);
    if (native) {
        g->technology = static_cast<uint16_t>(GetDeviceCaps(native, TECHNOLOGY));
        SIZE we = {}, ve = {};
        GetWindowExtEx(native, &we);
        GetViewportExtEx(native, &ve);
        g->y_flipped = (we.cy < 0) != (ve.cy < 0);
        g->monochrome = GetDeviceCaps(native, PLANES) * GetDeviceCaps(native, NUMCOLORS) == 2;
    }
    HDC ic = wgpGetSafeIC(c);
    if (ic) {
        SIZE we = {}, ve = {};
        GetWindowExtEx(ic, &we);
        GetViewportExtEx(ic, &ve);
        g->win_ext_x = we.cx, g->win_ext_y = we.cy;
        g->view_ext_x = ve.cx, g->view_ext_y = ve.cy;
    }
    WGLRect local{};
    WGLRect *b = bounds ? bounds : &local;
    wgpGetPolyBoundRect(g->y_flipped, count, points, b);
    WGLUnNormalizeRect(c, b);
    const WGLRect r = c->gradient_frame_set ? c->gradient_frame : *b;
    if (code == 68 || code == 69)
        angle = static_cast<int16_t>(angle - kDiagonalTurn);
    else if (code == 70 || code == 71)
        angle = static_cast<int16_t>(angle + kDiagonalTurn);
    const bool horizontal = Horizontal(code);

    int32_t px = (r.right - r.left) / kMarginDivisor, py = (r.bottom - r.top) / kMarginDivisor;
    const int32_t two_x = g->view_ext_x ? 2 * g->win_ext_x / g->view_ext_x : 0;
    const int32_t two_y = g->view_ext_y ? 2 * g->win_ext_y / g->view_ext_y : 0;
    px = px > two_x ? px : two_x;
    if (g->y_flipped)
        py = py < two_y ? py : two_y;
    else
        py = py > two_y ? py : two_y;
    g->quad[0] = {r.left - px, r.top - py};
    g->quad[1] = {r.right + px, r.top - py};
    g->quad[2] = {r.right + px, r.bottom + py};
    g->quad[3] = {r.left - px, r.bottom + py};
    int32_t extent;
    if (angle != 0) {
        g->unrotated = 0;
        GetRotatedCircumscribedRect(g->y_flipped, angle, g->quad);
        const double ex = g->quad[2].x - g->quad[1].x, ey = g->quad[2].y - g->quad[1].y;
        extent = static_cast<int32_t>(std::sqrt(ex * ex + ey * ey));
    } else {
        g->unrotated = 1;
        const int32_t grown = horizontal ? (r.right + px) - (r.left - px) : (r.bottom + py) - (r.top - py);
        extent = std::abs(static_cast<int16_t>(grown));
    }
    if (horizontal) {
        const WGLPoint last = g->quad[3];
        g->quad[3] = g->quad[2];
        g->quad[2] = g->quad[1];
        g->quad[1] = g->quad[0];
        g->quad[0] = last;
    }
    const uint32_t bands = GetFillBandCount(c, g, horizontal, extent);
    g->band_count = static_cast<int16_t>(bands & 0xFFFF);
    g->band_size = static_cast<int16_t>(bands >> 16);
    const bool flipped_vertical = g->y_flipped && !horizontal;
    const bool first_of_pair = code == 64 || code == 66 || code == 68 || code == 70;
    g->reverse = first_of_pair ? !flipped_vertical : flipped_vertical;
    return angle;
}

ZGL_API int32_t wgpPaintGradFillDivision(WGLContext *c, HRGN clip, const WGLGradDivision *g, uint16_t shift) {
    HDC dc = WGLGetNativeContext(c);
    const WSMsStyleData *rd = c ? c->render_data : nullptr;
    if (!dc || !rd || g->band_count < 2)
        return 0;
    SaveDC(dc);
    if (clip)
        ExtSelectClipRgn(dc, clip, RGN_AND);
    const uint32_t a = WGLGetColorRef(c, static_cast<uint16_t>(rd->fill_fg), shift);
    const uint32_t b = WGLGetColorRef(c, static_cast<uint16_t>(rd->fill_bg), shift);
    const int32_t n = g->band_count;
    const int32_t step_x = static_cast<int16_t>((g->quad[2].x - g->quad[1].x) / n);
    const int32_t step_y = static_cast<int16_t>((g->quad[2].y - g->quad[1].y) / n);
    HPEN null_pen = CreatePen(PS_NULL, 1, 0);
    HGDIOBJ old_pen = null_pen ? SelectObject(dc, null_pen) : nullptr;
    int32_t result = 1;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t j = g->reverse ? n - 1 - i : i;
        uint32_t colour = 0;
        for (int32_t shift_bits = 0; shift_bits < 24; shift_bits += 8) {
            const int32_t ca = (a >> shift_bits) & 0xFF, cb = (b >> shift_bits) & 0xFF;
            colour |= static_cast<uint32_t>(((n - 1 - j) * cb + j * ca) / (n - 1)) << shift_bits;
        }
        HBRUSH brush = CreateSolidBrush(colour);
        if (!brush) {
            result = 0;
            break;
        }
        HGDIOBJ old_brush = SelectObject(dc, brush);
        const int32_t tx = i * step_x, ty = i * step_y;
        POINT band[4] = {{g->quad[0].x + tx, g->quad[0].y + ty},
                         {g->quad[1].x + tx, g->quad[1].y + ty},
                         {g->quad[1].x + tx + step_x, g->quad[1].y + ty + step_y},
                         {g->quad[0].x + tx + step_x, g->quad[0].y + ty + step_y}};
        if (i == n - 1) { // the last band ends on the far edge whatever the rounding
            band[2] = {g->quad[2].x, g->quad[2].y};
            band[3] = {g->quad[3].x, g->quad[3].y};
        }
        Polygon(dc, band, 4);
        SelectObject(dc, old_brush);
        DeleteObject(brush);
    }
    if (old_pen)
        SelectObject(dc, old_pen);
    if (null_pen)
        DeleteObject(null_pen);
    RestoreDC(dc, -1); // relative: a recorded metafile restores only its own level when played
    return result;
}

namespace {

// The gradient over a shape that `draw` outlines natively and `region`
// makes a clip region of (device points of the native context).
template <typename Draw, typename Region>
void GradFill(WGLContext *c, const WGLPoint *points, int32_t total, WGLRect *bounds, uint16_t flags, Draw draw,
              Region region) {
    const WSMsStyleData *rd = c ? c->render_data : nullptr;
    HDC dc = WGLGetNativeContext(c);
    if (!rd || !dc || !(flags & WGL_DRAW_SHADE))
        return;
    WGLGradDivision g;
    WGLRect local{};
    wgpInitGradFillDivision(c, bounds ? bounds : &local, 0, static_cast<int32_t>(rd->fill_pattern & 0xFF), &g, total,
                            points);
    const uint16_t shift = flags & 0xA0;
    if (g.technology == DT_METAFILE) {
        char start[kStartBuffer];
        std::snprintf(start, sizeof start, "TMW_GFS %d %ld %ld %ld %d %d %ld", kStartMarker,
                      static_cast<long>(rd->fill_pattern), static_cast<long>(rd->fill_fg),
                      static_cast<long>(rd->fill_bg), static_cast<int>(rd->edge_dashed),
                      static_cast<int>(rd->edge_width), static_cast<long>(rd->edge_fg));
        Annotate(dc, start);
        SaveDC(dc);
        WGLRect b = bounds ? *bounds : local;
        WGLUnNormalizeRect(c, &b);
        IntersectClipRect(dc, b.left, b.top, b.right, b.bottom);
        SetROP2(dc, R2_XORPEN);
        wgpPaintGradFillDivision(c, nullptr, &g, shift);
        SetROP2(dc, R2_COPYPEN);
        SelectObject(dc, GetStockObject(NULL_PEN));
        SelectObject(dc, GetStockObject(BLACK_BRUSH));
        draw(dc);
        SetROP2(dc, R2_XORPEN);
        wgpPaintGradFillDivision(c, nullptr, &g, shift);
        RestoreDC(dc, -1); // relative: a recorded metafile restores only its own level when played
        char end[kEndBuffer];
        std::snprintf(end, sizeof end, "TMW_GFE %d", kEndMarker);
        Annotate(dc, end);
        return;
    }
    HRGN clip = region(dc);
    if (!clip)
        return;
    wgpPaintGradFillDivision(c, clip, &g, shift);
    DeleteObject(clip);
}

std::vector<POINT> Native(const WGLPoint *p, int32_t n) {
    std::vector<POINT> out(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        out[i] = {p[i].x, p[i].y};
    return out;
}

} // namespace

ZGL_API void doGradFillPoly(WGLContext *c, int32_t count, const WGLPoint *points, WGLRect *bounds, uint16_t flags) {
    if (!points || count <= 0)
        return;
    const std::vector<POINT> pts = Native(points, count);
    GradFill(
        c, points, count, bounds, flags, [&](HDC dc) { Polygon(dc, pts.data(), count); },
        [&](HDC dc) {
            std::vector<POINT> dev = pts;
            LPtoDP(dc, dev.data(), count);
            return CreatePolygonRgn(dev.data(), count, ALTERNATE);
        });
}

ZGL_API void wgpiGradFillPolyPoly(WGLContext *c, const WGLPoint *points, const int32_t *counts, int32_t figures,
                                  int32_t total, uint16_t flags) {
    if (!points || !counts || figures <= 0 || total <= 0)
        return;
    const std::vector<POINT> pts = Native(points, total);
    std::vector<INT> n(counts, counts + figures);
    GradFill(
        c, points, total, nullptr, flags, [&](HDC dc) { PolyPolygon(dc, pts.data(), n.data(), figures); },
        [&](HDC dc) {
            std::vector<POINT> dev = pts;
            LPtoDP(dc, dev.data(), total);
            return CreatePolyPolygonRgn(dev.data(), n.data(), figures, ALTERNATE);
        });
}
