// Pictures made from files and the clipboard, and their portable forms: the
// bytes a record keeps and PlBitmapFromField / PlMetafileFromField read
// back. A bitmap's form is its packed DIB; a metafile's is the metafile's
// bits, behind a placeable header when the picture has units per inch.
#include <cstring>
#include <vector>

#include "outside/vyiso32/picture_private.h"
#include "platform/base/byteio.h"
#include "platform/kernel/memory.h"
#include "platform/user/paint.h"

using namespace vyiso;

namespace {

constexpr uint32_t kFormInfoHeaderSize = 40;
constexpr uint32_t kFormPlaceableKey = 0x9AC6CDD7u;
constexpr uint32_t kFormPlaceableSize = 22;
constexpr uint32_t kFormHimetricPerInch = 2540;
constexpr WORD kFormDibBits = 24;

// The packed DIB's size from its own header (DibFromBytes fills every word
// used here).
uint32_t DibFormSize(const BITMAPINFOHEADER *h) { return kFormInfoHeaderSize + h->biClrUsed * 4 + h->biSizeImage; }

HGLOBAL MetafileBlock(HMETAFILE h, const KSTPLACEABLE &box) {
    PLMETAFILE mf{};
    mf.pict.mm = MM_ANISOTROPIC;
    mf.left = box.left;
    mf.top = box.top;
    mf.right = box.right;
    mf.bottom = box.bottom;
    mf.inch = box.inch;
    if (mf.inch) {
        mf.pict.xExt = static_cast<LONG>((mf.right - mf.left) * static_cast<int32_t>(kFormHimetricPerInch) / mf.inch);
        mf.pict.yExt = static_cast<LONG>((mf.bottom - mf.top) * static_cast<int32_t>(kFormHimetricPerInch) / mf.inch);
    }
    mf.pict.hMF = h;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof mf);
    if (!block) {
        DeleteMetaFile(h);
        PlReportError(PL_ERROR_NO_GLOBAL, static_cast<uint32_t>(sizeof mf));
        return HGLOBAL{};
    }
    std::memcpy(GlobalLock(block), &mf, sizeof mf);
    GlobalUnlock(block);
    return block;
}

} // namespace

HGLOBAL PlLoadPictureFile(LPCSTR path) {
    KSTPLACEABLE box{};
    HMETAFILE h = path ? KstReadPlaceableMetaFile(path, &box) : HMETAFILE{};
    if (!h) {
        PlReportError(PL_ERROR_INTERNAL);
        return HGLOBAL{};
    }
    return MetafileBlock(h, box);
}

HGLOBAL PlMetafileFromPict(const METAFILEPICT *pict) {
    HMETAFILE copy = pict && pict->hMF ? CopyMetaFileA(pict->hMF, nullptr) : HMETAFILE{};
    if (!copy) {
        PlReportError(PL_ERROR_INTERNAL);
        return HGLOBAL{};
    }
    return MetafileBlock(copy, KSTPLACEABLE{});
}

HGLOBAL PlDibFromBitmap(HBITMAP bitmap, HPALETTE) {
    BITMAP bm{};
    if (!bitmap || GetObjectA(bitmap, sizeof bm, &bm) != sizeof bm || bm.bmWidth <= 0 || bm.bmHeight <= 0) {
        PlReportError(PL_ERROR_INTERNAL);
        return HGLOBAL{};
    }
    BITMAPINFOHEADER info{};
    info.biSize = kFormInfoHeaderSize;
    info.biWidth = bm.bmWidth;
    info.biHeight = bm.bmHeight;
    info.biPlanes = 1;
    info.biBitCount = kFormDibBits;
    info.biCompression = BI_RGB;
    info.biSizeImage = DibStride(bm.bmWidth, kFormDibBits) * static_cast<uint32_t>(bm.bmHeight);
    const size_t total = kFormInfoHeaderSize + info.biSizeImage;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, total);
    if (!block) {
        PlReportError(PL_ERROR_NO_GLOBAL, static_cast<uint32_t>(total));
        return HGLOBAL{};
    }
    auto *out = static_cast<uint8_t *>(GlobalLock(block));
    std::memcpy(out, &info, sizeof info);
    HDC dc = GetDC(HWND{});
    const int lines = dc ? GetDIBits(dc, bitmap, 0, static_cast<UINT>(bm.bmHeight), out + kFormInfoHeaderSize,
                                     reinterpret_cast<LPBITMAPINFO>(out), DIB_RGB_COLORS)
                         : 0;
    if (dc)
        ReleaseDC(HWND{}, dc);
    GlobalUnlock(block);
    if (lines != bm.bmHeight) {
        GlobalFree(block);
        PlReportError(PL_ERROR_DEVICE);
        return HGLOBAL{};
    }
    return block;
}

uint32_t PlGetPictureFormSize(HGLOBAL block, BOOL metafile) {
    const void *p = block ? GlobalLock(block) : nullptr;
    if (!p) {
        PlReportError(PL_ERROR_INTERNAL);
        return 0;
    }
    uint32_t size = 0;
    if (metafile) {
        const auto *mf = static_cast<const PLMETAFILE *>(p);
        size = GetMetaFileBitsEx(mf->pict.hMF, 0, nullptr);
        if (size && mf->inch)
            size += kFormPlaceableSize;
    } else {
        size = DibFormSize(static_cast<const BITMAPINFOHEADER *>(p));
    }
    GlobalUnlock(block);
    if (!size)
        PlReportError(PL_ERROR_INTERNAL);
    return size;
}

BOOL PlCopyPictureForm(HGLOBAL block, BOOL metafile, void *out, uint32_t size) {
    if (!out || PlGetPictureFormSize(block, metafile) != size)
        return PlReportError(PL_ERROR_INTERNAL);
    const void *p = GlobalLock(block);
    auto *bytes = static_cast<uint8_t *>(out);
    bool ok = true;
    if (metafile) {
        const auto *mf = static_cast<const PLMETAFILE *>(p);
        uint32_t at = 0;
        if (mf->inch) {
            // The placeable header: key, handle 0, box, units, reserved 0,
            // then the checksum of the ten words before it.
            std::memset(bytes, 0, kFormPlaceableSize);
            kst::StoreLE32(bytes, kFormPlaceableKey);
            kst::StoreLE16(bytes + 6, static_cast<uint16_t>(mf->left));
            kst::StoreLE16(bytes + 8, static_cast<uint16_t>(mf->top));
            kst::StoreLE16(bytes + 10, static_cast<uint16_t>(mf->right));
            kst::StoreLE16(bytes + 12, static_cast<uint16_t>(mf->bottom));
            kst::StoreLE16(bytes + 14, mf->inch);
            uint16_t sum = 0;
            for (uint32_t i = 0; i < 20; i += 2)
                sum = static_cast<uint16_t>(sum ^ kst::LoadLE16(bytes + i));
            kst::StoreLE16(bytes + 20, sum);
            at = kFormPlaceableSize;
        }
        ok = GetMetaFileBitsEx(mf->pict.hMF, size - at, bytes + at) == size - at;
    } else {
        std::memcpy(bytes, p, size);
    }
    GlobalUnlock(block);
    return ok ? TRUE : PlReportError(PL_ERROR_INTERNAL);
}
