// Device-independent pattern fills: on devices of 240 or more pixels per
// inch a pattern fill tiles the background library's bitmap drawn for the
// device's resolution class over the shape through a clip region, instead
// of the 8x8 screen brush, so printed patterns keep their size.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "graphics/draw_private.h"
#include "graphics/zgl_state.h"
#include "outside/zvbkgr/zvbkgr_patterns.h"
#include "platform/gdi/gdi.h"
#include "platform/user/icon.h"
#include "zglo11/zglo11_cache.h"
#include "zglo11/zglo11_draw.h"
#include "zglo11/zglo11_wysiwyg.h"

namespace {

constexpr int32_t kMaxBits = 65535; // bit offsets are 16-bit
constexpr int32_t kWordBits = 16;
constexpr int32_t kBytesPerPixel = 4;
constexpr int32_t kPieCorners = 4;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTiny = 1e-12;
constexpr double kMargin = 1.5; // how far past the box a ray's point is pushed

int32_t Pitch(int32_t bits) { return (bits + kWordBits - 1) / kWordBits * kWordBits; }

bool Bit(const uint8_t *b, int32_t pitch, int32_t row, int32_t col) {
    const int32_t at = row * pitch + col;
    return b[at / 8] & (0x80 >> (at % 8));
}
void Set(uint8_t *b, int32_t pitch, int32_t row, int32_t col) {
    const int32_t at = row * pitch + col;
    b[at / 8] = static_cast<uint8_t>(b[at / 8] | (0x80 >> (at % 8)));
}

RECT Normal(LONG l, LONG t, LONG r, LONG b) {
    return RECT{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

} // namespace

ZGL_API int32_t BmRotate(const uint8_t *src, uint8_t *dst, int32_t w, int32_t h, int32_t code) {
    if (!src || !dst || w <= 0 || h <= 0)
        return 0;
    const int32_t P = Pitch(w), Q = Pitch(h);
    const bool quarter = code == 900 || code == 2700 || code == 4500 || code == 6300;
    if (static_cast<int64_t>(P) * h > kMaxBits || (quarter && static_cast<int64_t>(Q) * w > kMaxBits))
        return 0;
    switch (code) {
    case 900:
    case 2700:
    case 4500:
    case 6300:
        for (int32_t r = 0; r < w; ++r)
            for (int32_t c = 0; c < h; ++c) {
                const int32_t sr = code == 900 || code == 6300 ? c : h - 1 - c;
                const int32_t sc = code == 900 || code == 4500 ? w - 1 - r : r;
                if (Bit(src, P, sr, sc))
                    Set(dst, Q, r, c);
            }
        return 1;
    case 1800:
    case 3600:
        for (int32_t r = 0; r < h; ++r)
            for (int32_t c = 0; c < w; ++c) {
                const int32_t sr = code == 1800 ? h - 1 - r : r;
                if (Bit(src, P, sr, w - 1 - c))
                    Set(dst, P, r, c);
            }
        return 1;
    case 5400:
        for (int32_t r = 0; r < h; ++r) {
            const uint8_t *from = src + (h - 1 - r) * (P / 8);
            uint8_t *to = dst + r * (P / 8);
            for (int32_t i = 0; i < P / 8; ++i)
                to[i] = static_cast<uint8_t>(to[i] | from[i]);
        }
        return 1;
    default:
        return 0;
    }
}

ZGL_API int32_t wgpiWysiwygResource(int32_t pattern, int32_t ppi, int32_t *turned) {
    bool t = false;
    const int32_t bitmap = zvbkgr::BitmapNumber(pattern, &t);
    if (turned)
        *turned = t ? 1 : 0;
    return zvbkgr::ResourceNumber(bitmap, zvbkgr::ResolutionClass(ppi));
}

ZGL_API HBITMAP MyLoadBitmap(int32_t pattern, int32_t ppi) {
    HMODULE module = zgl::State().background_module;
    if (!module || pattern < zvbkgr::kFirstPattern || pattern > zvbkgr::kLastPattern)
        return nullptr;
    int32_t turned = 0;
    const int32_t id = wgpiWysiwygResource(pattern, ppi, &turned);
    HBITMAP loaded = LoadBitmapA(module, MAKEINTRESOURCEA(id));
    if (!loaded)
        return nullptr;
    BITMAP info{};
    GetObjectA(loaded, sizeof info, &info);
    const int32_t w = info.bmWidth, h = info.bmHeight;
    if (w <= 0 || h <= 0 || static_cast<int64_t>(Pitch(w)) * h > kMaxBits) {
        DeleteObject(loaded);
        return nullptr;
    }
    // The module's bitmaps load in colour: white pixels become the set bits
    // of a monochrome picture (blitted, set bits take the background colour).
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    const LONG got = GetBitmapBits(loaded, static_cast<LONG>(pixels.size() * kBytesPerPixel), pixels.data());
    DeleteObject(loaded);
    if (got != static_cast<LONG>(pixels.size() * kBytesPerPixel))
        return nullptr;
    const int32_t P = Pitch(w);
    std::vector<uint8_t> mono(static_cast<size_t>(P / 8 * h), 0);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if ((pixels[static_cast<size_t>(y * w + x)] & 0xFFFFFF) != 0)
                Set(mono.data(), P, y, x);
    if (turned && w == h) {
        std::vector<uint8_t> out(mono.size(), 0);
        if (BmRotate(mono.data(), out.data(), w, h, zvbkgr::kQuarterTurn))
            mono.swap(out);
    }
    return CreateBitmap(w, h, 1, 1, mono.data());
}

ZGL_API int32_t MakePolygonPara(WGLPoint *out, const WGLRect *rect, const WGLPoint *start, const WGLPoint *end) {
    if (!out || !rect || !start || !end)
        return 0;
    const WGLRect &r = *rect;
    const int32_t cx = r.left + (r.right - r.left) / 2, cy = r.top + (r.bottom - r.top) / 2;
    // The native pie fills counter-clockwise (on screen) from the start ray
    // to the end ray, angles measured as its own, about the box's centre.
    const double mx = (static_cast<double>(r.left) + r.right) / 2, my = (static_cast<double>(r.top) + r.bottom) / 2;
    auto angle = [&](double x, double y) { return std::atan2(-(y + 0.5 - my), x + 0.5 - mx); };
    auto turn = [](double a) { return std::fmod(a + 4 * kPi, 2 * kPi); };
    const double a0 = angle(start->x, start->y);
    double sweep = turn(angle(end->x, end->y) - a0);
    if (sweep < kTiny)
        sweep = 2 * kPi; // the same ray twice: the whole ellipse
    // A ray's point pushed out past the box, so the cut never grazes the ellipse.
    const double hw = std::max(1.0, std::abs(r.right - r.left) / 2.0),
                 hh = std::max(1.0, std::abs(r.bottom - r.top) / 2.0);
    auto outward = [&](const WGLPoint &p) {
        const double dx = p.x + 0.5 - mx, dy = p.y + 0.5 - my;
        const double reach = std::max(std::abs(dx) / hw, std::abs(dy) / hh);
        if (reach < kTiny)
            return p;
        const double t = kMargin / reach;
        return WGLPoint{static_cast<int32_t>(std::lround(mx + dx * t)), static_cast<int32_t>(std::lround(my + dy * t))};
    };
    struct Corner {
        double at;
        WGLPoint p;
    } corners[kPieCorners] = {
        {0, {r.left, r.top}}, {0, {r.right, r.top}}, {0, {r.right, r.bottom}}, {0, {r.left, r.bottom}}};
    for (Corner &k : corners) {
        k.p = outward(k.p);
        k.at = turn(angle(k.p.x, k.p.y) - a0);
    }
    std::sort(std::begin(corners), std::end(corners), [](const Corner &x, const Corner &y) { return x.at < y.at; });
    int32_t n = 0;
    out[n++] = {cx, cy};
    out[n++] = outward(*start);
    for (const Corner &k : corners)
        if (k.at > 0 && k.at < sweep)
            out[n++] = k.p;
    out[n++] = outward(*end);
    out[n++] = {cx, cy};
    return n;
}

ZGL_API int32_t wgpiWysiwygWanted(WGLContext *c, uint16_t flags) {
    WGLDCData *d = zgl::CurrentData(c);
    const WSMsStyleData *rd = c ? c->render_data : nullptr;
    if (!d || !d->native || !rd || !(flags & WGL_DRAW_FILL) || (flags & WGL_DRAW_GHOST))
        return 0;
    const int32_t pattern = static_cast<int32_t>(rd->fill_pattern & 0xFF);
    if (pattern < zvbkgr::kFirstPattern || pattern > zvbkgr::kLastPattern)
        return 0;
    return GetDeviceCaps(d->native, LOGPIXELSY) >= WGP_WYSIWYG_MIN_PPI ? 1 : 0;
}

namespace {

// The region and tiled area of a shape in device units; null region for rectangles.
HRGN ShapeRegion(int32_t kind, const WGLPoint *pts, const int32_t *extra, int32_t count, int32_t W, int32_t H,
                 RECT *area) {
    auto bounds = [&](const std::vector<POINT> &p) {
        LONG minx = 32767, miny = 32767, maxx = 0, maxy = 0;
        for (const POINT &q : p) {
            minx = std::min(minx, q.x), miny = std::min(miny, q.y);
            maxx = std::max(maxx, q.x), maxy = std::max(maxy, q.y);
        }
        // Tiles start on whole multiples of the pattern so neighbours line up.
        *area = RECT{minx / W * W, miny / H * H, maxx, maxy};
    };
    switch (kind) {
    case WGP_FILL_RECT:
    case WGP_FILL_RECT_ONLY:
        *area = Normal(pts[0].x, pts[0].y, pts[1].x, pts[1].y);
        return nullptr;
    case WGP_FILL_ELLIPSE:
        *area = Normal(pts[0].x, pts[0].y, pts[1].x, pts[1].y);
        return CreateEllipticRgn(area->left, area->top, area->right, area->bottom);
    case WGP_FILL_ROUND_RECT:
        *area = Normal(pts[0].x, pts[0].y, pts[1].x, pts[1].y);
        return CreateRoundRectRgn(area->left, area->top, area->right, area->bottom, extra ? extra[0] : 0,
                                  extra ? extra[1] : 0);
    case WGP_FILL_PIE: {
        *area = Normal(pts[0].x, pts[0].y, pts[1].x, pts[1].y);
        if (!extra)
            return nullptr;
        const WGLRect r = {area->left, area->top, area->right, area->bottom};
        const WGLPoint a = {extra[0], extra[1]}, b = {extra[2], extra[3]};
        WGLPoint para[2 * kPieCorners + 2];
        const int32_t n = MakePolygonPara(para, &r, &a, &b);
        std::vector<POINT> p(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i)
            p[static_cast<size_t>(i)] = {para[i].x, para[i].y};
        HRGN ellipse = CreateEllipticRgn(area->left, area->top, area->right, area->bottom);
        HRGN poly = CreatePolygonRgn(p.data(), n, WINDING);
        if (ellipse && poly)
            CombineRgn(ellipse, ellipse, poly, RGN_AND);
        if (poly)
            DeleteObject(poly);
        return ellipse;
    }
    case WGP_FILL_POLYGON: {
        std::vector<POINT> p(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
            p[static_cast<size_t>(i)] = {pts[i].x, pts[i].y};
        bounds(p);
        return CreatePolygonRgn(p.data(), count, WINDING);
    }
    case WGP_FILL_POLY_POLYGON: {
        int64_t total = 0;
        for (int32_t i = 0; i < count; ++i)
            total += extra[i];
        std::vector<POINT> p(static_cast<size_t>(total));
        for (int64_t i = 0; i < total; ++i)
            p[static_cast<size_t>(i)] = {pts[i].x, pts[i].y};
        bounds(p);
        return CreatePolyPolygonRgn(p.data(), extra, count, WINDING);
    }
    default:
        *area = RECT{};
        return nullptr;
    }
}

} // namespace

ZGL_API void wgpWysiwyg_Fill(WGLContext *c, int32_t kind, const WGLPoint *pts, const int32_t *extra, int32_t count,
                             uint32_t rop, uint32_t pattern) {
    WGLDCData *d = zgl::CurrentData(c);
    if (!d || !d->native || !pts)
        return;
    HDC dc = d->native;
    HBITMAP bitmap = MyLoadBitmap(static_cast<int32_t>(pattern), GetDeviceCaps(dc, LOGPIXELSY));
    if (!bitmap)
        return;
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    const int32_t W = info.bmWidth, H = info.bmHeight;
    HDC ic = wgpGetSafeIC(c);
    HDC mem = CreateCompatibleDC(ic ? ic : dc);
    if (!mem || W <= 0 || H <= 0) {
        if (mem)
            DeleteDC(mem);
        DeleteObject(bitmap);
        return;
    }
    HGDIOBJ previous = SelectObject(mem, bitmap);
    RECT area{};
    HRGN region = ShapeRegion(kind, pts, extra, count, W, H, &area);
    const uint32_t dx = static_cast<uint16_t>(std::abs(area.right - area.left));
    const uint32_t dy = static_cast<uint16_t>(std::abs(area.bottom - area.top));
    const uint32_t columns = dx / static_cast<uint32_t>(W), last_w = dx % static_cast<uint32_t>(W);
    const uint32_t rows = dy / static_cast<uint32_t>(H), last_h = dy % static_cast<uint32_t>(H);
    if (rop == 0 || rop == SRCCOPY || rop == PATCOPY)
        rop = SRCCOPY;
    if (region) {
        // Within the context's own clip as well: the fill never escapes it.
        if (d->clip)
            CombineRgn(region, region, d->clip, RGN_AND);
        SelectClipRgn(dc, region);
    }
    for (uint32_t row = 0; row <= rows; ++row)
        for (uint32_t col = 0; col <= columns; ++col)
            BitBlt(dc, area.left + static_cast<int32_t>(col) * W, area.top + static_cast<int32_t>(row) * H,
                   col == columns ? static_cast<int32_t>(last_w) : W, row == rows ? static_cast<int32_t>(last_h) : H,
                   mem, 0, 0, rop);
    if (region) {
        SelectClipRgn(dc, d->clip); // back to the context's clip
        DeleteObject(region);
    }
    SelectObject(mem, previous);
    DeleteObject(bitmap);
    DeleteDC(mem);
}

ZGL_API void wgpW_FillBackGround(WGLContext *c, int32_t kind, const WGLPoint *pts, const int32_t *extra, int32_t count,
                                 uint32_t rop, uint16_t flags) {
    WGLDCData *d = zgl::CurrentData(c);
    const WSMsStyleData *rd = c ? c->render_data : nullptr;
    if (!d || !d->native || !rd || !pts)
        return;
    if (flags & WGL_DRAW_FILL) {
        wgpSelectFill(c, flags & WGL_DRAW_SHADE); // the fill colours become the text and background colours
        wgpWysiwyg_Fill(c, kind, pts, extra, count, rop, rd->fill_pattern & 0xFF);
    }
    if (kind == WGP_FILL_RECT_ONLY)
        return;
    wgpSelectEdge(c, (flags & WGL_DRAW_EDGE) ? 0 : WGP_EDGE_FLAG_NONE);
    HDC dc = d->native;
    HGDIOBJ previous = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    switch (kind) {
    case WGP_FILL_RECT:
        Rectangle(dc, pts[0].x, pts[0].y, pts[1].x, pts[1].y);
        break;
    case WGP_FILL_ELLIPSE:
        Ellipse(dc, pts[0].x, pts[0].y, pts[1].x, pts[1].y);
        break;
    case WGP_FILL_ROUND_RECT:
        RoundRect(dc, pts[0].x, pts[0].y, pts[1].x, pts[1].y, extra ? extra[0] : 0, extra ? extra[1] : 0);
        break;
    case WGP_FILL_PIE:
        if (extra)
            Pie(dc, pts[0].x, pts[0].y, pts[1].x, pts[1].y, extra[0], extra[1], extra[2], extra[3]);
        break;
    case WGP_FILL_POLYGON: {
        std::vector<POINT> p(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
            p[static_cast<size_t>(i)] = {pts[i].x, pts[i].y};
        Polygon(dc, p.data(), count);
        break;
    }
    case WGP_FILL_POLY_POLYGON: {
        int64_t total = 0;
        for (int32_t i = 0; i < count; ++i)
            total += extra[i];
        std::vector<POINT> p(static_cast<size_t>(total));
        for (int64_t i = 0; i < total; ++i)
            p[static_cast<size_t>(i)] = {pts[i].x, pts[i].y};
        PolyPolygon(dc, p.data(), extra, count);
        break;
    }
    default:
        break;
    }
    SelectObject(dc, previous);
}
