// Block transfers: PatBlt, BitBlt and StretchBlt with any ternary raster
// operation, the rectangle fills built on them, and device-independent
// bitmaps.
#include <algorithm>
#include <cstring>

#include "platform/base/error.h"
#include "platform/gdi/gdi_private.h"
#include "platform/gdi/metafile_private.h"
#include "platform/gdi/printer_private.h"

using namespace kst::gdi;

namespace {

bool UsesPattern(uint8_t code) { return ((code >> 4) ^ code) & 0x0F; }
bool UsesSource(uint8_t code) { return ((code >> 2) ^ code) & 0x33; }

RECT Normalised(RECT r) {
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    return r;
}

// A rectangle given by a corner and a negative extent covers the pixels
// from the corner back: x + w + 1 to x for a width w < 0.
RECT Flipped(RECT r) {
    if (r.right < r.left) {
        std::swap(r.left, r.right);
        ++r.left;
        ++r.right;
    }
    if (r.bottom < r.top) {
        std::swap(r.top, r.bottom);
        ++r.top;
        ++r.bottom;
    }
    return r;
}

// A snapshot of source pixels in the destination's format: what a blit reads.
struct Source {
    int x0 = 0, y0 = 0, w = 0, h = 0; // device rectangle of the source DC
    std::vector<uint32_t> px;
    std::vector<uint8_t> valid;
    bool Get(int64_t x, int64_t y, uint32_t *out) const {
        if (x < x0 || y < y0 || x >= int64_t{x0} + w || y >= int64_t{y0} + h)
            return false;
        size_t i = static_cast<size_t>(y - y0) * w + (x - x0);
        if (!valid[i])
            return false;
        *out = px[i];
        return true;
    }
};

// Converts one pixel between formats: monochrome to colour takes the
// destination's text colour for black and background colour for white;
// colour to monochrome gives white exactly where the pixel is the source
// DC's background colour.
uint32_t Convert(uint32_t p, bool src_mono, uint32_t src_bk, bool dst_mono, uint32_t dst_text, uint32_t dst_bk) {
    if (src_mono == dst_mono)
        return p;
    if (src_mono)
        return p ? dst_bk : dst_text;
    return p == src_bk ? kWhite : 0;
}

Source Snapshot(const Dc &src, const Surface &surf, const RECT &r, const Dc &dst) {
    Source s;
    // The snapshot covers the part of the rectangle on the source surface.
    RECT on{std::max<LONG>(r.left, -src.origin.x), std::max<LONG>(r.top, -src.origin.y),
            std::min<LONG>(r.right, surf.width - src.origin.x), std::min<LONG>(r.bottom, surf.height - src.origin.y)};
    s.x0 = on.left;
    s.y0 = on.top;
    s.w = std::max<LONG>(0, on.right - on.left);
    s.h = std::max<LONG>(0, on.bottom - on.top);
    s.px.assign(static_cast<size_t>(s.w) * s.h, 0);
    s.valid.assign(s.px.size(), 0);
    bool dst_mono = dst.surface->mono;
    uint32_t src_bk = PixelFromRgb(ResolveRgb(src, src.st.bk));
    if (surf.mono)
        src_bk = MonoOf(src_bk);
    uint32_t dst_text = ResolvePixel(dst, dst.st.text), dst_bk = ResolvePixel(dst, dst.st.bk);
    for (int y = 0; y < s.h; ++y) {
        int sy = s.y0 + y + src.origin.y;
        if (sy < 0 || sy >= surf.height)
            continue;
        const uint32_t *row = surf.Row(sy);
        for (int x = 0; x < s.w; ++x) {
            int sx = s.x0 + x + src.origin.x;
            if (sx < 0 || sx >= surf.width)
                continue;
            size_t i = static_cast<size_t>(y) * s.w + x;
            s.px[i] = Convert(row[sx], surf.mono, src_bk, dst_mono, dst_text, dst_bk);
            s.valid[i] = 1;
        }
    }
    return s;
}

// The general transfer. dst_rect and src_rect are device rectangles whose
// right/bottom may be left of/above left/top (mirroring); src may be null
// when the operation does not read it.
BOOL Transfer(Dc &dst, RECT dr, const Source *src, RECT sr, uint8_t code, const Brush *brush) {
    if (!dst.surface)
        return FALSE;
    bool mirror_x = (dr.right < dr.left) != (sr.right < sr.left);
    bool mirror_y = (dr.bottom < dr.top) != (sr.bottom < sr.top);
    dr = Flipped(dr);
    sr = Flipped(sr);
    int64_t dw = static_cast<int64_t>(dr.right) - dr.left, dh = static_cast<int64_t>(dr.bottom) - dr.top;
    int64_t sw = static_cast<int64_t>(sr.right) - sr.left, sh = static_cast<int64_t>(sr.bottom) - sr.top;
    if (dw == 0 || dh == 0)
        return TRUE;
    bool need_pat = UsesPattern(code), need_src = UsesSource(code) && src;
    if (need_pat && (!brush || brush->style == BS_NULL))
        return TRUE;
    bool shrink_and = dst.st.stretch == BLACKONWHITE, shrink_or = dst.st.stretch == WHITEONBLACK;
    Rgn clip = Rgn::Combine(DrawableRegion(dst), Rgn::Rect(dr), RGN_AND);
    // Source columns and rows (first, end) for each destination column and row.
    auto range = [](int64_t i, int64_t dn, int64_t sn, bool mirror, int *a, int *b) {
        int64_t k = mirror ? dn - 1 - i : i;
        if (sn == dn) { // an unscaled copy: what the general rule gives, without dividing
            *a = static_cast<int>(k);
            *b = *a + 1;
        } else if (sn <= dn) {
            *a = static_cast<int>(((2 * k + 1) * sn) / (2 * dn));
            *b = *a + 1;
        } else {
            *a = static_cast<int>(k * sn / dn);
            *b = static_cast<int>((k + 1) * sn / dn);
        }
    };
    // A solid brush has one pixel value everywhere: resolved once, not per pixel.
    bool solid = need_pat && brush->style == BS_SOLID;
    uint32_t solid_pixel = 0;
    if (solid)
        BrushPixel(dst, *brush, 0, 0, &solid_pixel);
    // On a printed page, a fill of one colour goes into the PDF as such.
    const bool one_colour = (code == 0xF0 && solid) || code == 0x00 || code == 0xFF;
    PrintedAsVector printed(dst, one_colour && PrintingPage(dst));
    if (one_colour && PrintingPage(dst))
        PrintFill(dst, clip, code == 0xF0 ? solid_pixel & 0x00FFFFFF : code == 0x00 ? 0 : kWhite);
    for (const Band &b : clip.bands)
        for (int y = b.top; y < b.bottom; ++y) {
            uint32_t *row = dst.surface->Row(y + dst.origin.y) + dst.origin.x;
            int ya = 0, yb = 1;
            if (need_src)
                range(y - dr.top, dh, sh, mirror_y, &ya, &yb);
            for (const Span &s : b.spans) {
                if (solid && code == 0xF0) { // PATCOPY with a solid brush: a plain fill
                    std::fill(row + s.x1, row + s.x2, solid_pixel & 0x00FFFFFF);
                    continue;
                }
                for (int x = s.x1; x < s.x2; ++x) {
                    uint32_t p = solid_pixel, sp = 0;
                    if (need_pat && !solid && !BrushPixel(dst, *brush, x, y, &p))
                        continue;
                    if (need_src) {
                        int xa, xb;
                        range(x - dr.left, dw, sw, mirror_x, &xa, &xb);
                        bool any = false;
                        bool combine = (shrink_and || shrink_or) && (xb - xa > 1 || yb - ya > 1);
                        // Only the source pixels the snapshot holds can count.
                        int y_end = combine ? yb : ya + 1, x_end = combine ? xb : xa + 1;
                        int y_from = ya, x_from = xa;
                        if (combine) {
                            y_from = static_cast<int>(std::max<int64_t>(ya, int64_t{src->y0} - sr.top));
                            y_end = static_cast<int>(std::min<int64_t>(y_end, int64_t{src->y0} + src->h - sr.top));
                            x_from = static_cast<int>(std::max<int64_t>(xa, int64_t{src->x0} - sr.left));
                            x_end = static_cast<int>(std::min<int64_t>(x_end, int64_t{src->x0} + src->w - sr.left));
                        }
                        for (int yy = y_from; yy < y_end; ++yy)
                            for (int xx = x_from; xx < x_end; ++xx) {
                                uint32_t v;
                                if (!src->Get(int64_t{sr.left} + xx, int64_t{sr.top} + yy, &v))
                                    continue;
                                sp = !any ? v : (shrink_and ? (sp & v) : (sp | v));
                                any = true;
                            }
                        if (!any)
                            continue;
                    }
                    row[x] = Rop3(code, p, sp, row[x]);
                }
            }
        }
    RECT box = clip.Box();
    if (box.left < box.right)
        ReportChange(dst, box);
    return TRUE;
}

// SRCCOPY between two surfaces of one format at one size, neither mirrored:
// rows copied as they stand, which is what Transfer would do pixel by pixel
// (pixels whose source lies off the source surface are left alone). False
// when the copy is not of that kind; a copy within one surface may overlap,
// and goes the general way through a snapshot.
bool DirectCopy(Dc &dst, const RECT &dr, const Dc &src, const RECT &sr) {
    if (!dst.surface || !src.surface || dst.surface == src.surface || dst.surface->mono != src.surface->mono)
        return false;
    if (dr.right <= dr.left || dr.bottom <= dr.top || sr.right - sr.left != dr.right - dr.left ||
        sr.bottom - sr.top != dr.bottom - dr.top)
        return false;
    const Surface &from = *src.surface;
    const int64_t dx = int64_t{sr.left} - dr.left + src.origin.x, dy = int64_t{sr.top} - dr.top + src.origin.y;
    Rgn clip = Rgn::Combine(DrawableRegion(dst), Rgn::Rect(dr), RGN_AND);
    for (const Band &b : clip.bands)
        for (int y = b.top; y < b.bottom; ++y) {
            int64_t sy = y + dy;
            if (sy < 0 || sy >= from.height)
                continue;
            uint32_t *row = dst.surface->Row(y + dst.origin.y) + dst.origin.x;
            const uint32_t *in = from.Row(static_cast<int>(sy));
            for (const Span &s : b.spans) {
                int64_t x1 = std::max<int64_t>(s.x1, -dx), x2 = std::min<int64_t>(s.x2, from.width - dx);
                for (int64_t x = x1; x < x2; ++x)
                    row[x] = in[x + dx] & 0x00FFFFFF;
            }
        }
    RECT box = clip.Box();
    if (box.left < box.right)
        ReportChange(dst, box);
    return true;
}

BOOL Blit(HDC hdst, INT xd, INT yd, INT wd, INT hd, HDC hsrc, INT xs, INT ys, INT ws, INT hs, DWORD rop,
          KstJournalKind kind) {
    KST_GDI_LOCK;
    auto dst = GetDrawDc(hdst);
    if (!dst)
        return FALSE;
    uint8_t code = static_cast<uint8_t>(rop >> 16);
    Journal(*dst, hdst.Value(), kind, {{xd, yd}, {xd + wd, yd + hd}, {xs, ys}, {xs + ws, ys + hs}},
            dst->st.brush ? dst->st.brush->color : 0, rop);
    POINT a = dst->ToDevice(xd, yd), b = dst->ToDevice(xd + wd, yd + hd);
    RECT dr{a.x, a.y, b.x, b.y};
    if (!UsesSource(code))
        return Transfer(*dst, dr, nullptr, dr, code, dst->st.brush.get());
    auto src = GetDrawDc(hsrc);
    if (!src)
        return FALSE;
    POINT c = src->ToDevice(xs, ys), d = src->ToDevice(xs + ws, ys + hs);
    RECT sr{c.x, c.y, d.x, d.y};
    if (code == 0xCC && DirectCopy(*dst, dr, *src, sr))
        return TRUE;
    Source snap = Snapshot(*src, *src->surface, Flipped(sr), *dst);
    return Transfer(*dst, dr, &snap, sr, code, dst->st.brush.get());
}

// A brush handle, or a system colour index plus one as a solid brush.
std::shared_ptr<Brush> BrushOf(HBRUSH h) {
    auto b = Get<Brush>(h.Value(), OBJ_BRUSH);
    KstSysColorProvider sys_colors = State().sys_colors;
    if (b || !sys_colors || h.Value() < 1 || h.Value() > 31)
        return b;
    auto sys = std::make_shared<Brush>();
    sys->color = sys_colors(static_cast<int>(h.Value()) - 1);
    return sys;
}

} // namespace

void KstGdiSetSysColorProvider(KstSysColorProvider provider) {
    KST_GDI_LOCK;
    State().sys_colors = provider;
}

BOOL kst::gdi::PatBltDevice(Dc &dc, const RECT &dev, uint8_t code, const Brush *brush) {
    return Transfer(dc, dev, nullptr, dev, code, brush);
}

BOOL PatBlt(HDC hdc, INT x, INT y, INT w, INT h, DWORD rop) {
    if (MetaOf(hdc))
        return MetaRecord(hdc, META_PATBLT, {Lo(rop), Hi(rop), h, w, y, x});
    uint8_t code = static_cast<uint8_t>(rop >> 16);
    if (UsesSource(code)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    KST_GDI_LOCK;
    auto dc = GetDrawDc(hdc);
    if (!dc)
        return FALSE;
    Journal(*dc, hdc.Value(), KstJournalKind::PatBlt, {{x, y}, {x + w, y + h}}, dc->st.brush ? dc->st.brush->color : 0,
            rop);
    POINT a = dc->ToDevice(x, y), b = dc->ToDevice(x + w, y + h);
    return PatBltDevice(*dc, RECT{a.x, a.y, b.x, b.y}, code, dc->st.brush.get());
}

BOOL BitBlt(HDC dst, INT xd, INT yd, INT w, INT h, HDC src, INT xs, INT ys, DWORD rop) {
    if (MetaOf(dst))
        return MetaBlit(dst, xd, yd, w, h, src, xs, ys, w, h, rop);
    return Blit(dst, xd, yd, w, h, src, xs, ys, w, h, rop, KstJournalKind::BitBlt);
}

BOOL StretchBlt(HDC dst, INT xd, INT yd, INT wd, INT hd, HDC src, INT xs, INT ys, INT ws, INT hs, DWORD rop) {
    if (MetaOf(dst))
        return MetaBlit(dst, xd, yd, wd, hd, src, xs, ys, ws, hs, rop);
    return Blit(dst, xd, yd, wd, hd, src, xs, ys, ws, hs, rop, KstJournalKind::StretchBlt);
}

INT FillRect(HDC hdc, const RECT *rc, HBRUSH hbrush) {
    if (MetaOf(hdc))
        return MetaFillRect(hdc, rc, hbrush, false);
    KST_GDI_LOCK;
    auto dc = GetDrawDc(hdc);
    auto brush = BrushOf(hbrush);
    if (!dc || !rc || !brush)
        return 0;
    Journal(*dc, hdc.Value(), KstJournalKind::FillRect, {{rc->left, rc->top}, {rc->right, rc->bottom}}, brush->color,
            PATCOPY);
    RECT dev = Normalised(dc->ToDeviceRect(*rc));
    return PatBltDevice(*dc, dev, PATCOPY >> 16, brush.get());
}

INT FrameRect(HDC hdc, const RECT *rc, HBRUSH hbrush) {
    if (MetaOf(hdc))
        return MetaFillRect(hdc, rc, hbrush, true);
    KST_GDI_LOCK;
    auto dc = GetDrawDc(hdc);
    auto brush = BrushOf(hbrush);
    if (!dc || !rc || !brush)
        return 0;
    Journal(*dc, hdc.Value(), KstJournalKind::FrameRect, {{rc->left, rc->top}, {rc->right, rc->bottom}}, brush->color,
            PATCOPY);
    RECT d = dc->ToDeviceRect(*rc);
    if (d.right <= d.left || d.bottom <= d.top)
        return 1;
    const RECT sides[] = {{d.left, d.top, d.right, d.top + 1},
                          {d.left, d.bottom - 1, d.right, d.bottom},
                          {d.left, d.top + 1, d.left + 1, d.bottom - 1},
                          {d.right - 1, d.top + 1, d.right, d.bottom - 1}};
    for (const RECT &s : sides)
        if (s.left < s.right && s.top < s.bottom)
            PatBltDevice(*dc, s, PATCOPY >> 16, brush.get());
    return 1;
}

BOOL InvertRect(HDC hdc, const RECT *rc) {
    if (MetaOf(hdc))
        return rc && MetaRecord(
                         hdc, META_PATBLT,
                         {Lo(DSTINVERT), Hi(DSTINVERT), rc->bottom - rc->top, rc->right - rc->left, rc->top, rc->left});
    KST_GDI_LOCK;
    auto dc = GetDrawDc(hdc);
    if (!dc || !rc)
        return FALSE;
    Journal(*dc, hdc.Value(), KstJournalKind::InvertRect, {{rc->left, rc->top}, {rc->right, rc->bottom}}, 0, DSTINVERT);
    return PatBltDevice(*dc, Normalised(dc->ToDeviceRect(*rc)), DSTINVERT >> 16, nullptr);
}

BOOL DrawFocusRect(HDC hdc, const RECT *rc) {
    // A dotted frame drawn by inverting every other pixel, so a second call
    // takes it away again.
    KST_GDI_LOCK;
    auto dc = GetDrawDc(hdc);
    if (!dc || !rc)
        return FALSE;
    RECT d = Normalised(dc->ToDeviceRect(*rc));
    if (d.right <= d.left || d.bottom <= d.top)
        return TRUE;
    Rgn clip = DrawableRegion(*dc);
    auto flip = [&](int x, int y) {
        if (((x + y) & 1) == 0 && clip.Contains(x, y)) {
            uint32_t &p = dc->surface->Row(y + dc->origin.y)[x + dc->origin.x];
            p ^= kWhite;
        }
    };
    // Only the part of the frame inside the clip's box is walked.
    RECT box = clip.Box();
    for (int x = std::max(d.left, box.left); x < std::min(d.right, box.right); ++x) {
        flip(x, d.top);
        if (d.bottom - 1 > d.top)
            flip(x, d.bottom - 1);
    }
    for (int y = std::max(d.top + 1, box.top); y < std::min(d.bottom - 1, box.bottom); ++y) {
        flip(d.left, y);
        if (d.right - 1 > d.left)
            flip(d.right - 1, y);
    }
    ReportChange(*dc, d);
    return TRUE;
}

// ---------------------------------------------------------------- device-independent bitmaps

namespace {

// Row bytes of a DIB: padded to 32 bits.
size_t DibStride(LONG width, int bpp) { return ((static_cast<size_t>(width) * bpp + 31) / 32) * 4; }

bool DibSupported(const BITMAPINFOHEADER &h) {
    return h.biSize >= sizeof(BITMAPINFOHEADER) && h.biWidth > 0 && h.biHeight != 0 && h.biWidth <= 32767 &&
           h.biHeight <= 32767 && h.biHeight >= -32767 && h.biCompression == BI_RGB &&
           (h.biBitCount == 1 || h.biBitCount == 4 || h.biBitCount == 8 || h.biBitCount == 24 || h.biBitCount == 32);
}

// The colours of a DIB's table as pixels.
std::vector<uint32_t> DibColors(const BITMAPINFO *info, UINT usage, const Dc *dc) {
    const BITMAPINFOHEADER &h = info->bmiHeader;
    std::vector<uint32_t> table;
    if (h.biBitCount > 8)
        return table;
    size_t n = h.biClrUsed ? std::min<size_t>(h.biClrUsed, 256) : (size_t{1} << h.biBitCount);
    const uint8_t *base = reinterpret_cast<const uint8_t *>(info) + h.biSize;
    for (size_t i = 0; i < n; ++i) {
        if (usage == DIB_PAL_COLORS) {
            WORD idx;
            std::memcpy(&idx, base + i * 2, 2);
            table.push_back(dc ? PixelFromRgb(ResolveRgb(*dc, PALETTEINDEX(idx))) : 0);
        } else {
            const uint8_t *q = base + i * 4;
            table.push_back(q[0] | (q[1] << 8) | (q[2] << 16));
        }
    }
    return table;
}

// Decodes lines [start, start + lines) of a DIB (counted from the bottom
// for a bottom-up DIB) into a surface of the whole DIB's size.
std::shared_ptr<Surface> DecodeDib(const BITMAPINFO *info, const void *bits, UINT usage, const Dc *dc, UINT start,
                                   UINT lines) {
    const BITMAPINFOHEADER &h = info->bmiHeader;
    if (!DibSupported(h) || !bits)
        return nullptr;
    LONG height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    auto s = Surface::Create(h.biWidth, height, false);
    if (!s)
        return nullptr;
    std::vector<uint32_t> table = DibColors(info, usage, dc);
    size_t stride = DibStride(h.biWidth, h.biBitCount);
    const uint8_t *data = static_cast<const uint8_t *>(bits);
    for (UINT i = 0; i < lines; ++i) {
        LONG line = static_cast<LONG>(start + i); // counted from the DIB's first stored row
        if (line >= height)
            break;
        int y = h.biHeight > 0 ? height - 1 - line : line;
        const uint8_t *row = data + static_cast<size_t>(i) * stride;
        uint32_t *dst = s->Row(y);
        for (LONG x = 0; x < h.biWidth; ++x) {
            uint32_t v = 0;
            switch (h.biBitCount) {
            case 1:
                v = (row[x >> 3] >> (7 - (x & 7))) & 1;
                break;
            case 4:
                v = (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
                break;
            case 8:
                v = row[x];
                break;
            case 24:
                dst[x] = row[x * 3] | (row[x * 3 + 1] << 8) | (row[x * 3 + 2] << 16);
                continue;
            default:
                dst[x] = row[x * 4] | (row[x * 4 + 1] << 8) | (row[x * 4 + 2] << 16);
                continue;
            }
            dst[x] = v < table.size() ? table[v] : 0;
        }
    }
    return s;
}

// Writes a decoded DIB into a bitmap's surface.
void StoreInto(Bitmap &bm, const Surface &from) {
    Surface &to = *bm.surface;
    for (int y = 0; y < std::min(to.height, from.height); ++y)
        for (int x = 0; x < std::min(to.width, from.width); ++x) {
            uint32_t p = from.Row(y)[x];
            to.Row(y)[x] = to.mono ? MonoOf(p) : p;
        }
}

} // namespace

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER *header, DWORD init, LPCVOID bits, const BITMAPINFO *info,
                       UINT usage) {
    KST_GDI_LOCK;
    if (!header || header->biWidth <= 0 || header->biHeight == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto dc = GetDc(hdc);
    bool mono = dc && dc->kind == DcKind::Memory && dc->surface && dc->surface->mono;
    LONG height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    HBITMAP hbm = CreateBitmap(header->biWidth, height, 1, mono ? 1 : 32, nullptr);
    if (!hbm || !(init & CBM_INIT))
        return hbm;
    auto bm = Get<Bitmap>(hbm.Value(), OBJ_BITMAP);
    auto s = info ? DecodeDib(info, bits, usage, dc.get(), 0, static_cast<UINT>(height)) : nullptr;
    if (!s) {
        DeleteObject(hbm);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    StoreInto(*bm, *s);
    return hbm;
}

INT SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT lines, LPCVOID bits, const BITMAPINFO *info, UINT usage) {
    KST_GDI_LOCK;
    auto bm = Get<Bitmap>(hbm.Value(), OBJ_BITMAP);
    if (!bm || !info)
        return 0;
    auto s = DecodeDib(info, bits, usage, GetDc(hdc).get(), start, lines);
    if (!s)
        return 0;
    // Only the decoded lines change.
    const BITMAPINFOHEADER &h = info->bmiHeader;
    LONG height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    INT done = 0;
    for (UINT i = 0; i < lines; ++i) {
        LONG line = static_cast<LONG>(start + i);
        if (line >= height)
            break;
        int y = h.biHeight > 0 ? height - 1 - line : line;
        if (y < bm->surface->height)
            for (int x = 0; x < std::min(bm->surface->width, s->width); ++x) {
                uint32_t p = s->Row(y)[x];
                bm->surface->Row(y)[x] = bm->surface->mono ? MonoOf(p) : p;
            }
        ++done;
    }
    return done;
}

INT GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT usage) {
    (void)hdc;
    (void)usage;
    KST_GDI_LOCK;
    auto bm = Get<Bitmap>(hbm.Value(), OBJ_BITMAP);
    if (!bm || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER))
        return 0;
    const Surface &s = *bm->surface;
    BITMAPINFOHEADER &h = info->bmiHeader;
    if (!bits) {
        // Fill in the header only: the bitmap's own format when no bit
        // count is asked for, and the image size of the format asked for.
        if (h.biBitCount == 0) {
            h.biBitCount = static_cast<WORD>(bm->bits_pixel == 1 ? 1 : 32);
            h.biClrUsed = 0;
        }
        h.biWidth = s.width;
        h.biHeight = s.height;
        h.biPlanes = 1;
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<DWORD>(DibStride(s.width, h.biBitCount) * s.height);
        return s.height;
    }
    if (h.biBitCount != 1 && h.biBitCount != 4 && h.biBitCount != 8 && h.biBitCount != 24 && h.biBitCount != 32)
        return 0;
    h.biWidth = s.width;
    if (h.biHeight == 0)
        h.biHeight = s.height;
    h.biPlanes = 1;
    h.biCompression = BI_RGB;
    size_t stride = DibStride(s.width, h.biBitCount);
    h.biSizeImage = static_cast<DWORD>(stride * s.height);
    if (h.biBitCount == 1) {
        info->bmiColors[0] = RGBQUAD{0, 0, 0, 0};
        RGBQUAD white{255, 255, 255, 0};
        std::memcpy(reinterpret_cast<uint8_t *>(info) + h.biSize + sizeof(RGBQUAD), &white, sizeof white);
    }
    std::vector<RGBQUAD> table;
    if (h.biBitCount == 4 || h.biBitCount == 8) {
        table = StandardDibTable(h.biBitCount);
        std::memcpy(reinterpret_cast<uint8_t *>(info) + h.biSize, table.data(), table.size() * sizeof(RGBQUAD));
        h.biClrUsed = static_cast<DWORD>(table.size());
    }
    uint8_t *out = static_cast<uint8_t *>(bits);
    INT done = 0;
    for (UINT i = 0; i < lines; ++i) {
        LONG line = static_cast<LONG>(start + i);
        if (line >= s.height)
            break;
        int y = h.biHeight > 0 ? s.height - 1 - line : line;
        uint8_t *row = out + static_cast<size_t>(i) * stride;
        std::memset(row, 0, stride);
        const uint32_t *src = s.Row(y);
        for (int x = 0; x < s.width; ++x) {
            uint32_t p = src[x];
            if (h.biBitCount == 1) {
                if (MonoOf(p) == kWhite)
                    row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
            } else if (h.biBitCount == 4 || h.biBitCount == 8) {
                int k = NearestDibEntry(table, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
                if (h.biBitCount == 8)
                    row[x] = static_cast<uint8_t>(k);
                else
                    row[x >> 1] |= static_cast<uint8_t>(x & 1 ? k : k << 4);
            } else if (h.biBitCount == 24) {
                row[x * 3] = p & 0xFF;
                row[x * 3 + 1] = (p >> 8) & 0xFF;
                row[x * 3 + 2] = (p >> 16) & 0xFF;
            } else {
                std::memcpy(row + x * 4, &p, 4);
            }
        }
        ++done;
    }
    return done;
}

INT StretchDIBits(HDC hdc, INT xd, INT yd, INT wd, INT hd, INT xs, INT ys, INT ws, INT hs, LPCVOID bits,
                  const BITMAPINFO *info, UINT usage, DWORD rop) {
    if (MetaOf(hdc))
        return MetaStretchDib(hdc, xd, yd, wd, hd, xs, ys, ws, hs, bits, info, usage, rop) ? hs : 0;
    KST_GDI_LOCK;
    auto dc = GetDrawDc(hdc);
    if (!dc || !info)
        return 0;
    LONG height = info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight;
    auto s = DecodeDib(info, bits, usage, dc.get(), 0, static_cast<UINT>(height));
    if (!s)
        return 0;
    // Source coordinates count from the DIB's bottom-left for a bottom-up DIB.
    int top = info->bmiHeader.biHeight > 0 ? static_cast<int>(height) - ys - hs : ys;
    Dc src;
    src.surface = s;
    src.st.bk = dc->st.bk;
    POINT a = dc->ToDevice(xd, yd), b = dc->ToDevice(xd + wd, yd + hd);
    RECT sr{xs, top, xs + ws, top + hs};
    Source snap = Snapshot(src, *s, Flipped(sr), *dc);
    Transfer(*dc, RECT{a.x, a.y, b.x, b.y}, &snap, sr, static_cast<uint8_t>(rop >> 16), dc->st.brush.get());
    return hs;
}

INT SetDIBitsToDevice(HDC hdc, INT xd, INT yd, DWORD w, DWORD h, INT xs, INT ys, UINT start, UINT lines, LPCVOID bits,
                      const BITMAPINFO *info, UINT usage) {
    (void)start;
    (void)lines;
    if (w > 32767 || h > 32767)
        return 0;
    // The device size equals the source size: a StretchDIBits without stretching.
    INT wi = static_cast<INT>(w), hi = static_cast<INT>(h);
    return StretchDIBits(hdc, xd, yd, wi, hi, xs, ys, wi, hi, bits, info, usage, SRCCOPY) ? static_cast<INT>(h) : 0;
}
