// Clipboard bitmaps turned into metafile records: a bitmap handle, a bitmap
// description block, or a device-independent bitmap block, each checked
// against the block's real size before anything is read from it.
#include <cstring>
#include <vector>

#include "graphics/draw_private.h"
#include "graphics/zgl_state.h"
#include "platform/base/byteio.h"
#include "platform/user/paint.h"
#include "zglo11/zglo11_metafile.h"
#include "zglo11/zglo11_pixmap.h"

namespace {

constexpr uint32_t kFormatBitmap = 0;
constexpr uint32_t kFormatDescription1 = 3;
constexpr uint32_t kFormatDescription2 = 4;
constexpr size_t kDescriptionBits = 16; // the bits follow the description

// The bitmap of a description block (width, height, row bytes as 16-bit
// words, planes and bits per pixel as bytes, bits from offset 16); null for
// anything the block does not hold whole.
HBITMAP BitmapFromDescription(HGLOBAL block) {
    const SIZE_T size = GlobalSize(block);
    if (size < kDescriptionBits)
        return nullptr;
    const auto *p = static_cast<const uint8_t *>(GlobalLock(block));
    if (!p)
        return nullptr;
    const int32_t width = kst::LoadLE16(p + 2), height = kst::LoadLE16(p + 4);
    const uint32_t row_bytes = kst::LoadLE16(p + 6);
    const uint32_t planes = p[8], depth = p[9];
    HBITMAP bitmap = nullptr;
    // The platform's own rows: padded to 16 bits, 1 or 32 bits a pixel.
    const uint64_t row = ((static_cast<uint64_t>(width) * depth + 15) / 16) * 2;
    if (width > 0 && height > 0 && planes == 1 && (depth == 1 || depth == 32) && row_bytes >= row &&
        static_cast<uint64_t>(row_bytes) * height <= size - kDescriptionBits) {
        std::vector<uint8_t> bits(static_cast<size_t>(row * height));
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(bits.data() + y * row, p + kDescriptionBits + static_cast<size_t>(y) * row_bytes, row);
        bitmap = CreateBitmap(width, height, 1, depth, bits.data());
    }
    GlobalUnlock(block);
    return bitmap;
}

int32_t Hundredths(int32_t pixels, int32_t dpi) {
    if (dpi <= 0)
        return 0;
    return static_cast<int32_t>(static_cast<double>(pixels) / dpi * WGL_HUNDREDTHS_MM_PER_INCH);
}

} // namespace

ZGL_API WGLMetafile *wgpBMPPixmapFromClipboard(WGLContext *c, uint32_t data, uint32_t format) {
    WGLDCData *d = zgl::CurrentData(c);
    HDC reference = d ? d->native : nullptr;
    int32_t width = 0, height = 0;
    HBITMAP bitmap = nullptr;
    bool made = false;
    HGLOBAL block = nullptr;
    std::vector<uint8_t> dib;
    WGPBmpImage image{};
    if (format == kFormatBitmap) {
        bitmap = HBITMAP::FromValue(data);
    } else if (format == kFormatDescription1 || format == kFormatDescription2) {
        bitmap = BitmapFromDescription(HGLOBAL::FromValue(data));
        made = bitmap != nullptr;
    } else {
        block = HGLOBAL::FromValue(data);
        const SIZE_T size = block ? GlobalSize(block) : 0;
        const auto *p = size ? static_cast<const uint8_t *>(GlobalLock(block)) : nullptr;
        if (!p)
            return nullptr;
        dib.assign(p, p + size);
        GlobalUnlock(block);
        if (wgpiParseDIB(dib.data(), dib.size(), &image) != 0)
            return nullptr;
        width = image.header.biWidth;
        height = image.header.biHeight < 0 ? -image.header.biHeight : image.header.biHeight;
    }
    if (!block) {
        BITMAP bm{};
        if (!bitmap || GetObjectA(bitmap, sizeof bm, &bm) != static_cast<INT>(sizeof bm)) {
            if (made)
                DeleteObject(bitmap);
            return nullptr;
        }
        width = bm.bmWidth;
        height = bm.bmHeight;
    }
    auto *record = static_cast<WGLMetafile *>(zgl::BlkAlloc(sizeof(WGLMetafile), zgl::kMetafileRecordFlags));
    HDC mf = record ? CreateMetaFileA(nullptr) : nullptr;
    HDC compatible = mf ? CreateCompatibleDC(reference) : nullptr;
    if (!compatible) {
        if (mf)
            DeleteMetaFile(CloseMetaFile(mf));
        if (record)
            zgl::BlkFree(record);
        if (made)
            DeleteObject(bitmap);
        return nullptr;
    }
    SetStretchBltMode(mf, COLORONCOLOR);
    SetWindowOrgEx(mf, 0, 0, nullptr);
    SetWindowExtEx(mf, width, height, nullptr);
    if (block) {
        wgpiStretchDIB(mf, WGLBox{0, 0, width, height}, dib.data(), dib.size(), image, WGL_ROP_COPY);
    } else {
        HGDIOBJ old = SelectObject(compatible, bitmap);
        StretchBlt(mf, 0, 0, width, height, compatible, 0, 0, width, height, WGL_ROP_COPY);
        SelectObject(compatible, old);
        if (made)
            DeleteObject(bitmap);
    }
    DeleteDC(compatible);
    const zgl::ZglState &st = zgl::State();
    *record = WGLMetafile{WGL_MF_MAP_MODE, Hundredths(width, st.screen_dpi_x), Hundredths(height, st.screen_dpi_y),
                          CloseMetaFile(mf)};
    return record;
}

ZGL_API WGLMetafile *WGLBMPPixmapFromClipboard(WGLContext *c, uint32_t data, uint32_t format) {
    return wgpBMPPixmapFromClipboard(c, data, format);
}
