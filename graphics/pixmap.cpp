// Pixmaps: rendering (plain, stretched, with a transparent colour), off-screen
// pixmaps, blits, device-independent bitmaps, and the hit test's probe.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "graphics/draw_private.h"
#include "graphics/style_private.h"
#include "platform/kernel/memory.h"
#include "platform/user/paint.h"
#include "platform/user/icon.h"
#include "zglo11/zglo11_colors.h"
#include "zglo11/zglo11_draw.h"
#include "zglo11/zglo11_mapping.h"
#include "zglo11/zglo11_pixmap.h"
#include "zglo11/zglo11_render.h"

namespace {

constexpr uint32_t kColourMask = 0xFFFFFF;
constexpr uint32_t kDibHeaderSize = 40;
constexpr uint32_t kDibLargestDepth = 24;

WGLDCData *Current(WGLContext *c) { return zgl::CurrentData(c); }
const WGLScreenOps *Ops(WGLContext *c) {
    WGLDCData *d = Current(c);
    return d ? d->ops : nullptr;
}

// A logical box in device units; a zero width or height stays zero.
WGLBox MapBox(WGLContext *c, const WGLBox &b) {
    WGLRect r = {b.x, b.y, b.x + b.width, b.y + b.height};
    WGLMapRect(c, &r, WGL_TO_DEVICE_OFFSET);
    WGLBox out = {r.left < r.right ? r.left : r.right, r.top < r.bottom ? r.top : r.bottom, std::abs(r.right - r.left),
                  std::abs(r.bottom - r.top)};
    if (b.width == 0)
        out.width = 0;
    if (b.height == 0)
        out.height = 0;
    return out;
}

// The device a pixmap's memory device is made compatible with: on a
// metafile, the window slot's.
HDC ReferenceDC(WGLContext *c) {
    WGLDCData *d = Current(c);
    if (d && d->kind == WGLDC_METAFILE) {
        WGLDCData *w = c->device->slots[WGL_SLOT_WINDOW];
        return w ? w->native : nullptr;
    }
    return d ? d->native : nullptr;
}

// A memory device holding a pixmap for the length of one call.
struct PixmapDC {
    HDC dc = nullptr;
    HGDIOBJ previous = nullptr;
    PixmapDC(HDC reference, HBITMAP pixmap) {
        dc = CreateCompatibleDC(reference);
        if (dc)
            previous = SelectObject(dc, pixmap);
    }
    ~PixmapDC() {
        if (!dc)
            return;
        if (previous)
            SelectObject(dc, previous);
        DeleteDC(dc);
    }
    PixmapDC(const PixmapDC &) = delete;
    PixmapDC &operator=(const PixmapDC &) = delete;
};

bool PixmapSize(HBITMAP pixmap, int32_t *width, int32_t *height) {
    BITMAP bm{};
    if (!pixmap || GetObjectA(pixmap, sizeof bm, &bm) != static_cast<INT>(sizeof bm))
        return false;
    *width = bm.bmWidth;
    *height = bm.bmHeight;
    return true;
}

bool Transfer(HDC to, const WGLBox &t, HDC from, const WGLBox &s, uint32_t rop) {
    if (t.width == s.width && t.height == s.height)
        return BitBlt(to, t.x, t.y, t.width, t.height, from, s.x, s.y, rop);
    return StretchBlt(to, t.x, t.y, t.width, t.height, from, s.x, s.y, s.width, s.height, rop);
}

} // namespace

// ---- Extents ---------------------------------------------------------------------------

ZGL_API void WGLiGetPixExtents(WGLContext *c, WGLBox *src, WGLBox *dst, int32_t width, int32_t height) {
    if (!src || !dst)
        return;
    if (src->width == 0)
        src->width = width - src->x;
    if (src->height == 0)
        src->height = height - src->y;
    if (dst->width == 0 || dst->height == 0) {
        dst->width = src->width;
        dst->height = src->height;
        if (c && c->global_scale_active) {
            dst->width = fxp_scale_long(dst->width, c->comb_x);
            dst->height = fxp_scale_long(dst->height, c->comb_y);
        }
    }
}

// ---- Rendering -------------------------------------------------------------------------

ZGL_API int32_t wgpRenderPixmap(WGLContext *c, HBITMAP pixmap, const WGLBox *src, const WGLBox *dst, uint32_t rop) {
    WGLDCData *d = Current(c);
    if (!d || !d->native || !pixmap || !dst || d->kind == WGLDC_PRINTER)
        return 0;
    int32_t width, height;
    if (!PixmapSize(pixmap, &width, &height))
        return 0;
    PixmapDC mem(ReferenceDC(c), pixmap);
    if (!mem.dc)
        return 0;
    WGLBox s = src ? *src : WGLBox{};
    WGLBox t = *dst;
    WGLiGetPixExtents(c, &s, &t, width, height);
    return Transfer(d->native, t, mem.dc, s, rop) ? 1 : 0;
}

ZGL_API int32_t wgpRenderTransparentPixmap(WGLContext *c, HDC memory, HBITMAP pixmap, const WGLBox *dst, uint32_t rop,
                                           uint32_t transparent, uint32_t background) {
    WGLDCData *d = Current(c);
    int32_t w, h;
    if (!d || !d->native || !memory || !dst || !PixmapSize(pixmap, &w, &h))
        return 0;
    HDC target = d->native;
    const bool metafile = d->kind == WGLDC_METAFILE;
    WGLBox t = *dst;
    if (t.width == 0 || t.height == 0) {
        t.width = w;
        t.height = h;
    }
    if (background != WGL_NO_BACKGROUND && !metafile) {
        HBRUSH brush = CreateSolidBrush(background & kColourMask);
        const RECT r = {t.x, t.y, t.x + t.width, t.y + t.height};
        FillRect(target, &r, brush);
        DeleteObject(brush);
    }
    HDC reference = ReferenceDC(c);
    HDC mask_dc = CreateCompatibleDC(reference), inverse_dc = CreateCompatibleDC(reference);
    HDC back_dc = CreateCompatibleDC(reference), save_dc = CreateCompatibleDC(reference);
    HBITMAP mask = CreateBitmap(w, h, 1, 1, nullptr), inverse = CreateBitmap(w, h, 1, 1, nullptr);
    HBITMAP back = CreateCompatibleBitmap(reference, w, h), save = CreateCompatibleBitmap(reference, w, h);
    int32_t done = 0;
    if (mask_dc && inverse_dc && back_dc && save_dc && mask && inverse && back && save) {
        HGDIOBJ old_mask = SelectObject(mask_dc, mask), old_inverse = SelectObject(inverse_dc, inverse);
        HGDIOBJ old_back = SelectObject(back_dc, back), old_save = SelectObject(save_dc, save);
        SetMapMode(memory, GetMapMode(target));
        BitBlt(save_dc, 0, 0, w, h, memory, 0, 0, WGL_ROP_COPY);
        if (metafile) {
            HBRUSH brush = CreateSolidBrush(background & kColourMask);
            HGDIOBJ old = SelectObject(back_dc, brush);
            PatBlt(back_dc, 0, 0, w, h, WGL_ROP_PATTERN_COPY);
            SelectObject(back_dc, old);
            DeleteObject(brush);
        } else {
            Transfer(back_dc, WGLBox{0, 0, w, h}, target, t, WGL_ROP_COPY);
        }
        // Pixels of the transparent colour become white in the mask.
        const COLORREF old_bk = SetBkColor(memory, transparent & kColourMask);
        BitBlt(mask_dc, 0, 0, w, h, memory, 0, 0, WGL_ROP_COPY);
        SetBkColor(memory, old_bk);
        BitBlt(inverse_dc, 0, 0, w, h, mask_dc, 0, 0, WGL_ROP_INVERTED_COPY);
        BitBlt(back_dc, 0, 0, w, h, mask_dc, 0, 0, WGL_ROP_AND);
        BitBlt(memory, 0, 0, w, h, inverse_dc, 0, 0, WGL_ROP_AND);
        BitBlt(back_dc, 0, 0, w, h, memory, 0, 0, WGL_ROP_OR);
        done = Transfer(target, t, back_dc, WGLBox{0, 0, w, h}, rop) ? 1 : 0;
        BitBlt(memory, 0, 0, w, h, save_dc, 0, 0, WGL_ROP_COPY);
        SelectObject(mask_dc, old_mask);
        SelectObject(inverse_dc, old_inverse);
        SelectObject(back_dc, old_back);
        SelectObject(save_dc, old_save);
    }
    for (HBITMAP b : {mask, inverse, back, save})
        if (b)
            DeleteObject(b);
    for (HDC m : {mask_dc, inverse_dc, back_dc, save_dc})
        if (m)
            DeleteDC(m);
    return done;
}

ZGL_API int32_t wgpRenderPixmapExt(WGLContext *c, HBITMAP pixmap, const WGLBox *src, const WGLBox *dst, uint32_t rop,
                                   uint32_t transparent, uint32_t background, uint32_t flags) {
    WGLDCData *d = Current(c);
    if (!d || !d->native || !pixmap || d->kind == WGLDC_PRINTER)
        return 0;
    if (flags == 0)
        return wgpRenderPixmap(c, pixmap, src, dst, rop);
    if (!(flags & WGL_PIX_TRANSPARENT))
        return 0;
    if (transparent == 0xFFFFFFFFu)
        transparent = WGL_TRANSPARENT_DEFAULT;
    uint32_t back = WGL_NO_BACKGROUND;
    if ((flags & WGL_PIX_BACKGROUND) || d->kind == WGLDC_METAFILE)
        back =
            (flags & WGL_PIX_BACKGROUND_INDEX) ? WGLGetColorRef(c, static_cast<uint16_t>(background), 0) : background;
    PixmapDC mem(ReferenceDC(c), pixmap);
    if (!mem.dc)
        return 0;
    return wgpRenderTransparentPixmap(c, mem.dc, pixmap, dst, rop, transparent, back);
}

// ---- Blits, stretch mode, probe --------------------------------------------------------

ZGL_API int32_t wgpBitBlt(WGLContext *dst, WGLContext *src, const WGLBox *t, const WGLBox *s, uint32_t rop) {
    WGLDCData *to = Current(dst), *from = Current(src);
    if (!to || !from || !to->native || !from->native || !t || !s)
        return 0;
    return Transfer(to->native, *t, from->native, *s, rop) ? 1 : 0;
}

ZGL_API int32_t wgpPatBlt(WGLContext *c, const WGLBox *r, uint32_t rop) {
    WGLDCData *d = Current(c);
    if (!d || !d->native || !r)
        return 0;
    return PatBlt(d->native, r->x, r->y, r->width, r->height, rop) ? 1 : 0;
}

ZGL_API void wgpSetStretchBltMode(WGLContext *c, int32_t mode) {
    WGLDCData *d = Current(c);
    if (!d || !d->native || d->shadow.stretch_mode == mode)
        return;
    SetStretchBltMode(d->native, mode);
    d->shadow.stretch_mode = static_cast<uint16_t>(mode);
}

ZGL_API int32_t wgpSetMemPixmapBits(WGLContext *c, const void *bits, uint32_t count) {
    WGLDCData *d = Current(c);
    if (!d || !d->native)
        return 0;
    if (!bits) {
        if (d->kind != WGLDC_MEMORY)
            return 0;
        return PatBlt(d->native, 0, 0, WGL_PROBE_SIZE, WGL_PROBE_SIZE, WGL_ROP_WHITENESS) ? 1 : 0;
    }
    return SetBitmapBits(HBITMAP::FromValue(d->port.drawable), count, bits) > 0 ? 1 : 0;
}

ZGL_API int32_t wgpHitTest(WGLContext *c) {
    WGLDCData *d = Current(c);
    if (!d || !d->native)
        return -1;
    // A pixel is hit when it is black; rows 0-6, columns 0-6.
    bool hit[WGL_PROBE_SIZE][WGL_PROBE_SIZE] = {};
    for (int32_t y = 0; y < WGL_PROBE_SIZE; ++y)
        for (int32_t x = 0; x < WGL_PROBE_SIZE; ++x)
            hit[y][x] = (GetPixel(d->native, x, y) & kColourMask) == 0;
    // The ring of a pixel: its distance from the centre, the larger of the two.
    int32_t best = -1;
    for (int32_t y = 0; y < WGL_PROBE_SIZE; ++y)
        for (int32_t x = 0; x < WGL_PROBE_SIZE; ++x) {
            if (!hit[y][x])
                continue;
            const int32_t ring = std::max(std::abs(x - 3), std::abs(y - 3));
            if (best < 0 || ring < best)
                best = ring;
        }
    return best;
}

// ---- Device-independent bitmaps --------------------------------------------------------

ZGL_API HGLOBAL wgpDIBFromPixmap(WGLContext *c, HBITMAP pixmap) {
    BITMAP bm{};
    if (!pixmap || GetObjectA(pixmap, sizeof bm, &bm) != static_cast<INT>(sizeof bm) || bm.bmWidth <= 0 ||
        bm.bmHeight <= 0)
        return nullptr;
    const uint32_t depth = static_cast<uint32_t>(bm.bmPlanes) * bm.bmBitsPixel;
    const uint32_t bits = depth <= 1 ? 1 : depth <= 4 ? 4 : depth <= 8 ? 8 : kDibLargestDepth;
    const uint32_t table = bits <= 8 ? (1u << bits) * sizeof(RGBQUAD) : 0;
    const uint32_t head = kDibHeaderSize + table;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, head);
    if (!block)
        return nullptr;
    HDC dc = ReferenceDC(c);
    const bool fetched = !dc;
    if (fetched)
        dc = GetDC(nullptr);
    auto fail = [&]() -> HGLOBAL {
        GlobalFree(block);
        if (fetched)
            ReleaseDC(nullptr, dc);
        return nullptr;
    };
    auto *info = static_cast<BITMAPINFO *>(GlobalLock(block));
    if (!info)
        return fail();
    info->bmiHeader.biSize = kDibHeaderSize;
    info->bmiHeader.biWidth = bm.bmWidth;
    info->bmiHeader.biHeight = bm.bmHeight;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = static_cast<WORD>(bits);
    info->bmiHeader.biCompression = 0;
    GetDIBits(dc, pixmap, 0, static_cast<UINT>(bm.bmHeight), nullptr, info, DIB_RGB_COLORS);
    uint64_t image = info->bmiHeader.biSizeImage;
    if (image == 0)
        image = static_cast<uint64_t>((bits * static_cast<uint64_t>(bm.bmWidth) + 31) / 32 * 4) * bm.bmHeight;
    GlobalUnlock(block);
    if (image > UINT32_MAX - head)
        return fail();
    HGLOBAL grown = GlobalReAlloc(block, head + image, GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (!grown)
        return fail();
    block = grown;
    auto *p = static_cast<uint8_t *>(GlobalLock(block));
    if (!p)
        return fail();
    info = reinterpret_cast<BITMAPINFO *>(p);
    info->bmiHeader.biSizeImage = static_cast<DWORD>(image);
    const INT lines = GetDIBits(dc, pixmap, 0, static_cast<UINT>(bm.bmHeight), p + head, info, DIB_RGB_COLORS);
    GlobalUnlock(block);
    if (lines <= 0)
        return fail();
    if (fetched)
        ReleaseDC(nullptr, dc);
    return block;
}

ZGL_API HGLOBAL WGLDIBFromPixmap(WGLContext *c, HBITMAP pixmap) {
    HGLOBAL block = wgpDIBFromPixmap(c, pixmap);
    if (block)
        DeleteObject(pixmap);
    return block;
}

// ---- Front end -------------------------------------------------------------------------

ZGL_API int32_t WGLCreatePixmap(WGLContext *c, const WGLBox *rect, uint16_t style) {
    if (!c || !c->device || !rect)
        return 0;
    const WGLBox device = MapBox(c, *rect);
    WGLMemDCSize size = {device.width, device.height, 0, 0};
    WGLDCData *data = WGLCreateDCData(&size, nullptr, WGLDC_OFFSCREEN, c->device, nullptr, VKE_LEVEL_OWNED);
    if (!data)
        return 0;
    WGLSetDCData(c->device, data, WGL_SLOT_OFFSCREEN);
    const int32_t previous = WGLSetCurrentDC(c->device, WGL_SLOT_OFFSCREEN);
    WGLBeginRender(c);
    const WGLRect r = {rect->x, rect->y, rect->x + rect->width, rect->y + rect->height};
    WGLDrawRect(c, &r, WGL_DRAW_FILL, style);
    WGLEndRender(c);
    WGLSetCurrentDC(c->device, previous);
    return 1;
}

ZGL_API HBITMAP WGLClosePixmap(WGLContext *c) {
    WGLDCData *d = c && c->device ? c->device->slots[WGL_SLOT_OFFSCREEN] : nullptr;
    if (!d)
        return nullptr;
    const HBITMAP bitmap = HBITMAP::FromValue(d->port.drawable);
    // Out of the device data first, so destroying it keeps the bitmap.
    if (d->native && d->port.prev_bitmap)
        SelectObject(d->native, d->port.prev_bitmap);
    d->port.prev_bitmap = nullptr;
    d->port.drawable = 0;
    WGLSetDCData(c->device, nullptr, WGL_SLOT_OFFSCREEN);
    return bitmap;
}

ZGL_API int32_t WGLRenderPixmap(WGLContext *c, HBITMAP pixmap, const WGLBox *src, const WGLBox *dst, uint32_t rop) {
    const WGLScreenOps *ops = Ops(c);
    if (!ops || !dst)
        return 0;
    const WGLBox t = MapBox(c, *dst);
    return ops->RenderPixmap(c, pixmap, src, &t, rop);
}

ZGL_API int32_t WGLRenderPixmapExt(WGLContext *c, HBITMAP pixmap, const WGLBox *src, const WGLBox *dst, uint32_t rop,
                                   uint32_t transparent, uint32_t background, uint32_t flags) {
    if (!c || !dst)
        return 0;
    const WGLBox t = MapBox(c, *dst);
    return wgpRenderPixmapExt(c, pixmap, src, &t, rop, transparent, background, flags);
}

ZGL_API HBITMAP WGLLoadFilePixmap(WGLContext *c, const char *file, uint32_t flag) {
    const WGLScreenOps *ops = Ops(c);
    if (!ops || (flag & 0xFF))
        return nullptr;
    return ops->LoadBMPPixmap(c, file);
}

ZGL_API int32_t WGLRenderFilePixmap(WGLContext *c, const char *file, const WGLBox *rect, uint32_t rop, uint32_t code) {
    if (code & 0xFF)
        return static_cast<int32_t>(code & 0xFF);
    const WGLScreenOps *ops = Ops(c);
    if (!ops || !rect)
        return 0;
    const WGLBox t = MapBox(c, *rect);
    return ops->RenderBMPPixmap(c, file, &t, nullptr, rop);
}

ZGL_API HBITMAP WGLLoadResPixmap(uint32_t id, HMODULE module) { return LoadBitmapA(module, MAKEINTRESOURCEA(id)); }

ZGL_API int32_t WGLBitBlt(WGLContext *dst, WGLContext *src, const WGLBox *dst_rect, const WGLBox *src_rect,
                          uint32_t rop) {
    if (!dst || !src || !dst_rect || !src_rect || !Ops(src))
        return 0;
    const WGLBox t = MapBox(dst, *dst_rect), s = MapBox(src, *src_rect);
    return Ops(src)->BitBlt(dst, src, &t, &s, rop);
}

ZGL_API int32_t WGLBitBltRaw(WGLContext *dst, WGLContext *src, const WGLBox *dst_rect, const WGLBox *src_rect,
                             uint32_t rop) {
    if (!src || !Ops(src))
        return 0;
    return Ops(src)->BitBlt(dst, src, dst_rect, src_rect, rop);
}

ZGL_API int32_t WGLSetPixmapBits(HBITMAP pixmap, uint32_t size, const void *bits) {
    return SetBitmapBits(pixmap, size, bits);
}

ZGL_API int32_t WGLGetPixmapBits(HBITMAP pixmap, uint32_t size, void *bits) {
    return GetBitmapBits(pixmap, static_cast<LONG>(size), bits);
}

ZGL_API int32_t WGLGetPixmapInfo(HBITMAP pixmap, int32_t info[3]) {
    if (!info)
        return 0;
    info[0] = info[1] = info[2] = 0;
    return PixmapSize(pixmap, &info[0], &info[1]) ? 1 : 0;
}

ZGL_API void WGLDestroyPixmap(HBITMAP pixmap) {
    if (pixmap)
        DeleteObject(pixmap);
}

ZGL_API int32_t WGLHitTest(WGLContext *c) {
    const WGLScreenOps *ops = Ops(c);
    return ops ? ops->HitTest(c) : -1;
}

ZGL_API int32_t WGLSetMemPixmapBits(WGLContext *c, const void *bits, uint32_t count) {
    const WGLScreenOps *ops = Ops(c);
    return ops ? ops->SetMemPixmapBits(c, bits, count) : 0;
}
