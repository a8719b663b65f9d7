// Images as palettes, metafiles and drawings: the palette of a colour
// table, images made from metafiles, a vector image's metafile, and drawing
// an image's metafile or bits for the printer.
#include <cstring>
#include <vector>

#include "kestrane/objects/imgman_ops.h"
#include "platform/base/byteio.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "platform/kernel/memory.h"
#include "platform/user/clipboard.h"
#include "platform/user/input.h"

using namespace zvsim;

HPALETTE ImgGetPalette(HGLOBAL image) {
    LockedImage r(image);
    if (!r || !r->header)
        return nullptr;
    kst::Locked<uint8_t> info(r->header);
    uint32_t colours = info ? ImgColourCount(info.get()) : 0;
    if (!colours || GlobalSize(r->header) < 40 + size_t{colours} * 4)
        return nullptr;
    std::vector<uint8_t> bytes(sizeof(LOGPALETTE) + colours * sizeof(PALETTEENTRY));
    auto *palette = reinterpret_cast<LOGPALETTE *>(bytes.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = static_cast<WORD>(colours);
    for (uint32_t i = 0; i < colours; ++i) {
        const uint8_t *quad = info.get() + 40 + i * 4; // blue, green, red, 0
        palette->palPalEntry[i] = PALETTEENTRY{quad[2], quad[1], quad[0], 0};
    }
    return CreatePalette(palette);
}

HGLOBAL ImgFromWMF(HMETAFILE metafile, const RECT &rect) {
    int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
    HGLOBAL header = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 44);
    HGLOBAL image = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, sizeof(ImageRecord));
    if (!metafile || !header || !image) {
        if (header)
            GlobalFree(header);
        if (image)
            GlobalFree(image);
        SetLastStatus(metafile ? kImgNoMemory : kImgNotAnImage);
        return nullptr;
    }
    {
        kst::Locked<uint8_t> h(header);
        kst::StoreLE32(h.get(), 40);
        kst::StoreLE32(h.get() + 4, static_cast<uint32_t>(width));
        kst::StoreLE32(h.get() + 8, static_cast<uint32_t>(height));
        kst::StoreLE16(h.get() + 12, 1);
        kst::StoreLE16(h.get() + 14, 1);
    }
    kst::Locked<ImageRecord> r(image);
    std::memcpy(r->signature, "IM20", 4);
    r->header = header;
    r->flags = kImgPrintMetafile | kImgVectorImage | kImgFromMemory;
    r->width = width;
    r->height = height;
    r->filterRow = -1;
    r->metafile = metafile;
    r->boundingBox[0] = rect.left;
    r->boundingBox[1] = rect.top;
    r->boundingBox[2] = rect.right;
    r->boundingBox[3] = rect.bottom;
    r->rop = kImgSourceCopy;
    SetLastStatus(kImgOk);
    return image;
}

HMETAFILE ImgGetWMF(HGLOBAL image, RECT *box) {
    LockedImage r(image);
    if (!r)
        return nullptr;
    if (!r->metafile && (r->flags & kImgVectorImage) && r->filterRow > 0 &&
        CallFilterBeginRead(r->filterRow, r->filterHandle, r->sourceStream) == kImgOk) {
        int32_t status = CallFilterGetMetafile(r->filterRow, r->filterHandle, &r->metafile, r->boundingBox);
        CallFilterEndRead(r->filterRow, r->filterHandle);
        SetLastStatus(status);
    }
    if (box)
        *box = RECT{r->boundingBox[0], r->boundingBox[1], r->boundingBox[2], r->boundingBox[3]};
    if (!r->metafile && ImgLastStatus() == kImgOk)
        SetLastStatus(kImgVector);
    return r->metafile;
}

int32_t ImgDrawMetafile(const ImageRecord &r, HDC dc, const RECT &dest, const RECT &source) {
    int32_t bw = r.boundingBox[2] - r.boundingBox[0], bh = r.boundingBox[3] - r.boundingBox[1];
    int32_t sw = source.right - source.left + 1, sh = source.bottom - source.top + 1;
    if (bw <= 0 || bh <= 0 || sw <= 0 || sh <= 0)
        return kImgPlayMetafile;
    int32_t dw = dest.right - dest.left, dh = dest.bottom - dest.top;
    int saved = SaveDC(dc);
    IntersectClipRect(dc, dest.left, dest.top, dest.right, dest.bottom);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrgEx(dc, r.boundingBox[0], r.boundingBox[1], nullptr);
    SetWindowExtEx(dc, bw, bh, nullptr);
    int32_t vx = static_cast<int32_t>(int64_t{bw} * dw / sw), vy = static_cast<int32_t>(int64_t{bh} * dh / sh);
    SetViewportExtEx(dc, vx, vy, nullptr);
    SetViewportOrgEx(dc, dest.left - static_cast<int32_t>(int64_t{source.left} * vx / bw),
                     dest.top - static_cast<int32_t>(int64_t{source.top} * vy / bh), nullptr);
    BOOL played = PlayMetaFile(dc, r.metafile);
    RestoreDC(dc, saved);
    return played ? kImgOk : kImgPlayMetafile;
}

bool ImgDrawForPrinter(HGLOBAL image, HDC dc, const RECT *dest, const RECT *source) {
    uint32_t flags = 0;
    bool metafile = false;
    {
        LockedImage r(image);
        if (!r)
            return false;
        flags = r->flags;
        metafile = r->metafile != nullptr;
        if (flags & kImgFilterRenders) {
            RECT src = source ? *source : RECT{0, 0, r->width - 1, r->height - 1};
            CallFilterRender(r->filterRow, r->filterHandle, dc, dest, &src, r->sourceStream);
            return true;
        }
    }
    if ((flags & kImgVectorImage) && !metafile && !ImgGetWMF(image, nullptr))
        return false;
    ImgDrawForScreen(image, dc, dest, source);
    return true;
}

namespace {

// A device bitmap of loaded bits (1-bit images made on a memory DC so that
// they stay monochrome).
HBITMAP BitmapOfBits(HGLOBAL bits, HDC dc) {
    kst::Locked<uint8_t> p(bits);
    if (!p)
        return nullptr;
    size_t table = 40 + size_t{ImgColourCount(p.get())} * 4;
    // The platform wants its information aligned.
    std::vector<uint32_t> info((table + 3) / 4);
    std::memcpy(info.data(), p.get(), table);
    auto *header = reinterpret_cast<const BITMAPINFOHEADER *>(info.data());
    HDC target = header->biBitCount == 1 ? CreateCompatibleDC(dc) : dc;
    HBITMAP bitmap = CreateDIBitmap(target, header, CBM_INIT, p.get() + table,
                                    reinterpret_cast<const BITMAPINFO *>(info.data()), DIB_RGB_COLORS);
    if (target != dc)
        DeleteDC(target);
    return bitmap;
}

} // namespace

int32_t ImgMakeDeviceBitmap(HGLOBAL image, HDC dc, int32_t width, int32_t height) {
    LockedImage r(image);
    if (!r)
        return kImgNotAnImage;
    if (r->deviceBitmap)
        DeleteObject(r->deviceBitmap);
    r->deviceBitmap = nullptr;
    if (r->bits) {
        r->deviceBitmap = BitmapOfBits(r->bits, dc);
    } else if (r->metafile && width > 0 && height > 0) {
        r->deviceBitmap = CreateCompatibleBitmap(dc, width, height);
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, r->deviceBitmap);
        PatBlt(memory, 0, 0, width, height, WHITENESS);
        SetMapMode(memory, MM_ANISOTROPIC);
        SetWindowExtEx(memory, r->boundingBox[2] - r->boundingBox[0], r->boundingBox[3] - r->boundingBox[1], nullptr);
        SetWindowOrgEx(memory, r->boundingBox[0], r->boundingBox[1], nullptr);
        SetViewportExtEx(memory, width, height, nullptr);
        PlayMetaFile(memory, r->metafile);
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    if (!r->deviceBitmap) {
        SetLastStatus(kImgNoMemory);
        return kImgNoMemory;
    }
    BITMAP bm{};
    GetObjectA(r->deviceBitmap, sizeof bm, &bm);
    kst::Locked<uint8_t> info(r->header);
    if (info) {
        kst::StoreLE32(info.get() + 4, static_cast<uint32_t>(bm.bmWidth));
        kst::StoreLE32(info.get() + 8, static_cast<uint32_t>(bm.bmHeight));
    }
    return kImgOk;
}

HBITMAP ImgGetDDB(HGLOBAL image, HDC dc) {
    HGLOBAL bits = ImgGetDIB(image, false, nullptr);
    if (!bits)
        return nullptr;
    HBITMAP bitmap = BitmapOfBits(bits, dc);
    if (!bitmap)
        SetLastStatus(kImgNoMemory);
    return bitmap;
}

int32_t ImgToClipboard(HGLOBAL image) {
    HGLOBAL bits = nullptr;
    HMETAFILE metafile = nullptr;
    int32_t width = 0, height = 0;
    {
        LockedImage r(image);
        if (!r)
            return kImgNotAnImage;
        width = r->width;
        height = r->height;
        metafile = r->metafile;
        bits = r->bits;
    }
    if (!bits && !metafile && !(ImgGetInfo(image, nullptr) && (bits = ImgGetDIB(image, false, nullptr))))
        return ImgLastStatus();
    HANDLE data;
    UINT format;
    if (bits) {
        HGLOBAL copy = DuplicateGlobalBlock(bits);
        if (!copy)
            return kImgNoMemory;
        data = HANDLE::FromValue(copy.Value());
        format = CF_DIB;
    } else {
        HGLOBAL pict = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(METAFILEPICT));
        if (!pict) {
            SetLastStatus(kImgNoMemory);
            return kImgNoMemory;
        }
        *kst::Locked<METAFILEPICT>(pict).get() =
            METAFILEPICT{MM_ANISOTROPIC, width, height, CopyMetaFileA(metafile, nullptr)};
        data = HANDLE::FromValue(pict.Value());
        format = CF_METAFILEPICT;
    }
    // The clipboard keeps what is already on it.
    bool placed = OpenClipboard(GetActiveWindow()) && SetClipboardData(format, data);
    CloseClipboard();
    if (!placed) {
        if (format == CF_METAFILEPICT)
            DeleteMetaFile(kst::Locked<METAFILEPICT>(HGLOBAL::FromValue(data.Value()))->hMF);
        GlobalFree(HGLOBAL::FromValue(data.Value()));
    }
    SetLastStatus(placed ? kImgOk : kImgClipboard);
    return ImgLastStatus();
}

HGLOBAL ImgFromClipboard() {
    HGLOBAL image = nullptr;
    if (!OpenClipboard(GetActiveWindow())) {
        SetLastStatus(kImgClipboard);
        return nullptr;
    }
    if (HANDLE dib = GetClipboardData(CF_DIB)) {
        if (HGLOBAL copy = DuplicateGlobalBlock(HGLOBAL::FromValue(dib.Value()))) {
            image = ImgFromDIB(copy);
            if (!image)
                GlobalFree(copy);
        }
    } else if (HANDLE pict = GetClipboardData(CF_METAFILEPICT)) {
        kst::Locked<METAFILEPICT> p(HGLOBAL::FromValue(pict.Value()));
        if (p && p->hMF)
            image = ImgFromWMF(CopyMetaFileA(p->hMF, nullptr), RECT{0, 0, p->xExt, p->yExt});
    } else {
        SetLastStatus(kImgClipboard);
    }
    CloseClipboard();
    return image;
}

int ImgUnsupported(HGLOBAL) { return 0; }
