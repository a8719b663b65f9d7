// Drawing pictures: language-module bitmaps, transparent and masked
// drawing, 3-D boxes, regions from bitmaps, and the stored-picture blocks
// (stretching DIBs, playing metafiles, their sizes and palettes).
//
// Transparent drawing composes pixels itself: the source (stretched to the
// target size), the destination under it and the optional mask are read as
// 32-bit rows, and only the opaque pixels are written back, so the result
// never depends on how a device treats monochrome conversions.
#include <cstring>
#include <vector>

#include "outside/vyiso32/picture_private.h"
#include "vyiso32/vyiso32_paint.h"
#include "outside/vyiso32/state.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/time.h"
#include "platform/user/icon.h"

using namespace vyiso;

namespace {

constexpr int32_t kMaxDraw = 8192;
constexpr int kPaletteEntries = 256;

BITMAPINFO Info32(int32_t w, int32_t h) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h; // top-down rows
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    return bi;
}

// The pixels of w x h from (x, y) of a context, as 0x00RRGGBB words.
bool ReadPixels(HDC from, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sw, int32_t sh,
                std::vector<uint32_t> *out) {
    HDC mem = CreateCompatibleDC(from);
    HBITMAP bm = CreateBitmap(w, h, 1, 32, nullptr); // full colour whatever the source is
    bool ok = mem && bm;
    if (ok) {
        HGDIOBJ old = SelectObject(mem, bm);
        ok = sw == w && sh == h ? BitBlt(mem, 0, 0, w, h, from, x, y, SRCCOPY)
                                : StretchBlt(mem, 0, 0, w, h, from, x, y, sw, sh, SRCCOPY);
        SelectObject(mem, old);
        BITMAPINFO bi = Info32(w, h);
        out->assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        ok = ok && GetDIBits(mem, bm, 0, static_cast<UINT>(h), out->data(), &bi, DIB_RGB_COLORS) == h;
    }
    if (bm)
        DeleteObject(bm);
    if (mem)
        DeleteDC(mem);
    return ok;
}

uint32_t Rgb(COLORREF c) { return (c & 0xff) << 16 | (c & 0xff00) | (c >> 16 & 0xff); }

// Draws source pixels of w x h at (x, y) where they are opaque.
BOOL Compose(HDC dc, int32_t x, int32_t y, int32_t w, int32_t h, const std::vector<uint32_t> &src,
             const std::vector<uint32_t> *mask, COLORREF transparent) {
    std::vector<uint32_t> dst;
    if (!ReadPixels(dc, x, y, w, h, w, h, &dst))
        return PlReportError(PL_ERROR_DEVICE);
    uint32_t key = Rgb(transparent) & 0xffffff;
    for (size_t i = 0; i < dst.size(); ++i) {
        bool clear = mask ? ((*mask)[i] & 0xffffff) == 0xffffff : (src[i] & 0xffffff) == key;
        if (!clear)
            dst[i] = src[i];
    }
    BITMAPINFO bi = Info32(w, h);
    if (SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, 0, 0, static_cast<UINT>(h),
                          dst.data(), &bi, DIB_RGB_COLORS) == 0)
        return PlReportError(PL_ERROR_DEVICE);
    return TRUE;
}

bool BitmapPixels(HDC dc, HBITMAP bitmap, int32_t w, int32_t h, std::vector<uint32_t> *out) {
    BITMAP b{};
    if (!GetObjectA(bitmap, sizeof b, &b))
        return false;
    HDC mem = CreateCompatibleDC(dc);
    if (!mem)
        return false;
    HGDIOBJ old = SelectObject(mem, bitmap);
    bool ok = ReadPixels(mem, 0, 0, w, h, b.bmWidth, b.bmHeight, out);
    SelectObject(mem, old);
    DeleteDC(mem);
    return ok;
}

bool SaneSize(int32_t w, int32_t h) { return w > 0 && h > 0 && w <= kMaxDraw && h <= kMaxDraw; }

} // namespace

HBITMAP PlLoadBitmap(HMODULE module, UINT id) {
    HBITMAP b = LoadBitmapA(module, MAKEINTRESOURCEA(id));
    if (!b)
        PlReportError(PL_ERROR_PLATFORM);
    return b;
}

BOOL PlDrawTransparentBitmap(HDC dc, const RECT *rect, HBITMAP bitmap, HBITMAP mask, COLORREF transparent) {
    if (!rect || !bitmap)
        return PlReportError(PL_ERROR_INTERNAL);
    int32_t w = rect->right - rect->left, h = rect->bottom - rect->top;
    if (w == 0 || h == 0)
        return TRUE;
    if (!SaneSize(w, h))
        return PlReportError(PL_ERROR_INTERNAL);
    std::vector<uint32_t> src, msk;
    if (!BitmapPixels(dc, bitmap, w, h, &src) || (mask && !BitmapPixels(dc, mask, w, h, &msk)))
        return PlReportError(PL_ERROR_DEVICE);
    return Compose(dc, rect->left, rect->top, w, h, src, mask ? &msk : nullptr, transparent);
}

BOOL PlTransparentBlt(HDC dc, int32_t x, int32_t y, int32_t w, int32_t h, HDC source, int32_t sx, int32_t sy,
                      COLORREF transparent) {
    if (!SaneSize(w, h))
        return PlReportError(PL_ERROR_INTERNAL);
    std::vector<uint32_t> src;
    if (!ReadPixels(source, sx, sy, w, h, w, h, &src))
        return PlReportError(PL_ERROR_DEVICE);
    return Compose(dc, x, y, w, h, src, nullptr, transparent);
}

BOOL PlMaskedBlt(HDC dc, int32_t x, int32_t y, int32_t w, int32_t h, HDC source, int32_t sx, int32_t sy, HBITMAP mask,
                 DWORD rop) {
    if (!mask || rop != SRCCOPY)
        return PlReportError(PL_ERROR_INTERNAL);
    if (w <= 0 || h <= 0)
        return TRUE;
    if (!SaneSize(w, h))
        return PlReportError(PL_ERROR_INTERNAL);
    std::vector<uint32_t> src, msk;
    HDC maskDC = CreateCompatibleDC(dc);
    if (!maskDC)
        return PlReportError(PL_ERROR_DEVICE);
    HGDIOBJ old = SelectObject(maskDC, mask);
    bool ok = old && ReadPixels(source, sx, sy, w, h, w, h, &src) && ReadPixels(maskDC, sx, sy, w, h, w, h, &msk);
    if (old)
        SelectObject(maskDC, old);
    DeleteDC(maskDC);
    if (!ok)
        return PlReportError(PL_ERROR_DEVICE);
    return Compose(dc, x, y, w, h, src, &msk, 0);
}

BOOL PlFill3DRect(HDC dc, const RECT *rect, HBRUSH fill, HBRUSH first, HBRUSH second) {
    if (!rect)
        return PlReportError(PL_ERROR_INTERNAL);
    RECT r = *rect;
    if (r.right - r.left < 2 || r.bottom - r.top < 2)
        return FillRect(dc, &r, fill) != 0;
    RECT top{r.left, r.top, r.right - 1, r.top + 1}, left{r.left, r.top, r.left + 1, r.bottom - 1};
    RECT bottom{r.left, r.bottom - 1, r.right, r.bottom}, right{r.right - 1, r.top, r.right, r.bottom};
    RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    if (!FillRect(dc, &inner, fill) || !FillRect(dc, &top, first) || !FillRect(dc, &left, first) ||
        !FillRect(dc, &bottom, second) || !FillRect(dc, &right, second))
        return PlReportError(PL_ERROR_DEVICE);
    return TRUE;
}

HRGN PlRegionFromBitmap(HBITMAP bitmap, COLORREF transparent) {
    BITMAP b{};
    if (!bitmap || !GetObjectA(bitmap, sizeof b, &b) || !SaneSize(b.bmWidth, b.bmHeight))
        return PlReportError(PL_ERROR_INTERNAL), HRGN{};
    HDC screen = CreateCompatibleDC(HDC{});
    std::vector<uint32_t> px;
    bool ok = screen && BitmapPixels(screen, bitmap, b.bmWidth, b.bmHeight, &px);
    if (screen)
        DeleteDC(screen);
    if (!ok)
        return PlReportError(PL_ERROR_DEVICE), HRGN{};
    HRGN all = CreateRectRgn(0, 0, 0, 0);
    uint32_t key = Rgb(transparent) & 0xffffff;
    for (int32_t y = 0; y < b.bmHeight; ++y) {
        const uint32_t *row = px.data() + static_cast<size_t>(y) * static_cast<size_t>(b.bmWidth);
        for (int32_t x = 0; x < b.bmWidth;) {
            while (x < b.bmWidth && (row[x] & 0xffffff) == key)
                ++x;
            int32_t start = x;
            while (x < b.bmWidth && (row[x] & 0xffffff) != key)
                ++x;
            if (x > start) {
                HRGN run = CreateRectRgn(start, y, x, y + 1);
                CombineRgn(all, all, run, RGN_OR);
                DeleteObject(run);
            }
        }
    }
    return all;
}

namespace {

// One 16 x 16 half of a tree image: the bitmap's top-left pixels, those the
// mask marks white left as they are. False when the bitmap is missing.
bool TreeHalf(HMODULE module, UINT id, UINT maskId, int32_t left, std::vector<uint32_t> *image) {
    constexpr int32_t kHalf = 16, kWidth = 32;
    HBITMAP bitmap = id ? LoadBitmapA(module, MAKEINTRESOURCEA(id)) : HBITMAP{};
    if (!bitmap)
        return false;
    HBITMAP mask = maskId ? LoadBitmapA(module, MAKEINTRESOURCEA(maskId)) : HBITMAP{};
    HDC screen = CreateCompatibleDC(HDC{});
    std::vector<uint32_t> src, msk;
    BITMAP b{}, m{};
    bool ok = screen && GetObjectA(bitmap, sizeof b, &b) && BitmapPixels(screen, bitmap, b.bmWidth, b.bmHeight, &src);
    bool masked =
        ok && mask && GetObjectA(mask, sizeof m, &m) && BitmapPixels(screen, mask, m.bmWidth, m.bmHeight, &msk);
    if (ok)
        for (int32_t y = 0; y < kHalf && y < b.bmHeight; ++y)
            for (int32_t x = 0; x < kHalf && x < b.bmWidth; ++x) {
                uint32_t p = src[static_cast<size_t>(y) * static_cast<size_t>(b.bmWidth) + static_cast<size_t>(x)];
                if (masked && y < m.bmHeight && x < m.bmWidth &&
                    (msk[static_cast<size_t>(y) * static_cast<size_t>(m.bmWidth) + static_cast<size_t>(x)] &
                     0xffffff) == 0xffffff)
                    continue;
                (*image)[static_cast<size_t>(y) * kWidth + static_cast<size_t>(left + x)] = p & 0xffffff;
            }
    if (screen)
        DeleteDC(screen);
    if (mask)
        DeleteObject(mask);
    DeleteObject(bitmap);
    return ok;
}

} // namespace

HBITMAP PlMakeTreeImage(HMODULE module, UINT state, UINT type, UINT stateMask, UINT typeMask, HMODULE typeModule) {
    constexpr int32_t kHalf = 16, kWidth = 32;
    constexpr uint32_t kCyan = 0x00ffff; // 0x00RRGGBB
    std::vector<uint32_t> image(static_cast<size_t>(kWidth) * kHalf, kCyan);
    TreeHalf(module, state, stateMask, 0, &image);
    TreeHalf(typeModule ? typeModule : module, type, typeMask, kHalf, &image);
    HBITMAP result = CreateBitmap(kWidth, kHalf, 1, 32, nullptr);
    HDC screen = result ? CreateCompatibleDC(HDC{}) : HDC{};
    BITMAPINFO bi = Info32(kWidth, kHalf);
    bool ok = screen && SetDIBits(screen, result, 0, kHalf, image.data(), &bi, DIB_RGB_COLORS) == kHalf;
    if (screen)
        DeleteDC(screen);
    if (!ok) {
        if (result)
            DeleteObject(result);
        return PlReportError(PL_ERROR_DEVICE), HBITMAP{};
    }
    return result;
}

HBITMAP PlCreateBitmap(HDC dc, HGLOBAL block) {
    const uint8_t *p = block ? static_cast<const uint8_t *>(GlobalLock(block)) : nullptr;
    if (!p)
        return PlReportError(PL_ERROR_INTERNAL), HBITMAP{};
    const BITMAPINFOHEADER *h = reinterpret_cast<const BITMAPINFOHEADER *>(p);
    const uint8_t *bits = p + h->biSize + h->biClrUsed * sizeof(RGBQUAD);
    HBITMAP b = CreateDIBitmap(dc, h, CBM_INIT, bits, reinterpret_cast<const BITMAPINFO *>(p), DIB_RGB_COLORS);
    GlobalUnlock(block);
    if (!b)
        PlReportError(PL_ERROR_DEVICE);
    return b;
}

HPALETTE PlCreateBitmapPalette(HGLOBAL block) {
    const uint8_t *p = block ? static_cast<const uint8_t *>(GlobalLock(block)) : nullptr;
    if (!p)
        return PlReportError(PL_ERROR_INTERNAL), HPALETTE{};
    const BITMAPINFOHEADER *h = reinterpret_cast<const BITMAPINFOHEADER *>(p);
    uint32_t n = h->biClrUsed;
    HPALETTE pal{};
    if (n == 0) {
        pal = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    } else {
        std::vector<uint8_t> buf(sizeof(LOGPALETTE) + kPaletteEntries * sizeof(PALETTEENTRY));
        LOGPALETTE *lp = reinterpret_cast<LOGPALETTE *>(buf.data());
        lp->palVersion = 0x300;
        lp->palNumEntries = static_cast<WORD>(n);
        const RGBQUAD *q = reinterpret_cast<const RGBQUAD *>(p + h->biSize);
        for (uint32_t i = 0; i < n; ++i)
            lp->palPalEntry[i] = PALETTEENTRY{q[i].rgbRed, q[i].rgbGreen, q[i].rgbBlue, 0};
        pal = CreatePalette(lp);
    }
    GlobalUnlock(block);
    if (!pal)
        PlReportError(PL_ERROR_DEVICE);
    return pal;
}

BOOL PlStretchBitmap(HDC dc, int32_t x, int32_t y, int32_t w, int32_t h, HGLOBAL block, int32_t sx, int32_t sy,
                     int32_t sw, int32_t sh, DWORD rop) {
    const uint8_t *p = block ? static_cast<const uint8_t *>(GlobalLock(block)) : nullptr;
    if (!p)
        return PlReportError(PL_ERROR_INTERNAL);
    const BITMAPINFOHEADER *hd = reinterpret_cast<const BITMAPINFOHEADER *>(p);
    const uint8_t *bits = p + hd->biSize + hd->biClrUsed * sizeof(RGBQUAD);
    int done = StretchDIBits(dc, x, y, w, h, sx, sy, sw, sh, bits, reinterpret_cast<const BITMAPINFO *>(p),
                             DIB_RGB_COLORS, rop);
    GlobalUnlock(block);
    if (done == 0)
        return PlReportError(PL_ERROR_DEVICE);
    return TRUE;
}

BOOL PlGetMetafileSize(HDC dc, HGLOBAL block, SIZE *size) {
    const PLMETAFILE *mf = block && size ? static_cast<const PLMETAFILE *>(GlobalLock(block)) : nullptr;
    if (!mf)
        return PlReportError(PL_ERROR_INTERNAL);
    constexpr int32_t kHimetricPerInch = 2540;
    int32_t dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    LONG x = mf->pict.xExt < 0 ? -mf->pict.xExt : mf->pict.xExt;
    LONG y = mf->pict.yExt < 0 ? -mf->pict.yExt : mf->pict.yExt;
    size->cx = static_cast<LONG>(static_cast<int64_t>(x) * dpiX / kHimetricPerInch);
    size->cy = static_cast<LONG>(static_cast<int64_t>(y) * dpiY / kHimetricPerInch);
    GlobalUnlock(block);
    return TRUE;
}

BOOL PlPlayMetafile(HDC dc, const RECT *rect, HGLOBAL block) {
    const PLMETAFILE *mf = block && rect ? static_cast<const PLMETAFILE *>(GlobalLock(block)) : nullptr;
    if (!mf)
        return PlReportError(PL_ERROR_INTERNAL);
    int saved = SaveDC(dc);
    SetMapMode(dc, mf->pict.mm == MM_ISOTROPIC ? MM_ISOTROPIC : MM_ANISOTROPIC);
    if (mf->right != mf->left && mf->bottom != mf->top) {
        SetWindowOrgEx(dc, mf->left, mf->top, nullptr);
        SetWindowExtEx(dc, mf->right - mf->left, mf->bottom - mf->top, nullptr);
    }
    SetViewportOrgEx(dc, rect->left, rect->top, nullptr);
    SetViewportExtEx(dc, rect->right - rect->left, rect->bottom - rect->top, nullptr);
    BOOL ok = PlayMetaFile(dc, mf->pict.hMF);
    RestoreDC(dc, saved);
    GlobalUnlock(block);
    if (!ok)
        return PlReportError(PL_ERROR_DEVICE);
    return TRUE;
}

BOOL PlPlayAnimation(HDC dc, int32_t x, int32_t y, HMODULE module, UINT picture, UINT mask, int32_t columns,
                     int32_t rows, int32_t passes, int32_t frames, uint32_t frameMs, COLORREF background,
                     int32_t reserved1, int32_t reserved2, BOOL restore) {
    if (!dc || columns <= 0 || rows <= 0 || frames <= 0 || frames > columns * rows || passes < 0 || reserved1 ||
        reserved2)
        return PlReportError(PL_ERROR_INTERNAL);
    HBITMAP film = PlLoadBitmap(module, picture), cells = PlLoadBitmap(module, mask);
    BITMAP b{}, m{};
    bool ok = film && cells && GetObjectA(film, sizeof b, &b) && GetObjectA(cells, sizeof m, &m) &&
              b.bmWidth == m.bmWidth && b.bmHeight == m.bmHeight && b.bmWidth % columns == 0 && b.bmHeight % rows == 0;
    HDC mem = ok ? CreateCompatibleDC(dc) : HDC{};
    HBRUSH brush = ok ? CreateSolidBrush(background) : HBRUSH{};
    ok = ok && mem && brush;
    if (ok) {
        const int32_t w = b.bmWidth / columns, h = b.bmHeight / rows;
        const RECT box{x, y, x + w, y + h};
        HGDIOBJ old = SelectObject(mem, film);
        auto show = [&](int32_t cell) {
            return FillRect(dc, &box, brush) &&
                   PlMaskedBlt(dc, x, y, w, h, mem, (cell % columns) * w, (cell / columns) * h, cells, SRCCOPY);
        };
        for (int32_t pass = 0; ok && pass < passes; ++pass)
            for (int32_t cell = 0; ok && cell < frames; ++cell) {
                ok = show(cell);
                Sleep(frameMs);
            }
        if (ok && restore)
            ok = show(0);
        SelectObject(mem, old);
    }
    if (brush)
        DeleteObject(brush);
    if (mem)
        DeleteDC(mem);
    if (cells)
        DeleteObject(cells);
    if (film)
        DeleteObject(film);
    return ok ? TRUE : PlReportError(PL_ERROR_INTERNAL);
}
