// BMP files: every field of the file and information headers read little
// endian and checked against the bytes the file really has before anything
// is made from it; loading a file as a pixmap and drawing one directly.
#include <cstring>
#include <vector>

#include "graphics/draw_private.h"
#include "platform/kernel/file.h"
#include "platform/kernel/kobject.h"
#include "platform/user/paint.h"
#include "zglo11/zglo11_pixmap.h"

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint16_t kSignature = 0x4D42; // "BM"
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kLargestHeaderSize = 124; // the fifth version's
constexpr uint32_t kNoCompression = 0;
constexpr uint32_t kLargestTable = 256;
constexpr size_t kLargestFile = 0x7FFFFFFF; // what one read of the kernel can give

uint16_t U16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

bool DepthSupported(uint32_t bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32; }

} // namespace

namespace {

// The information header at info_at, its colour table and the bits: at
// bits_at, or right after the table when there is no file header.
uint32_t ParseInfo(const uint8_t *data, size_t size, size_t info_at, const uint32_t *bits_at, WGPBmpImage *image) {
    *image = WGPBmpImage{};
    if (info_at > size || size - info_at < 4)
        return WGL_ERR_BMP_FILE;
    const uint8_t *h = data + info_at;
    const size_t left = size - info_at;
    const uint32_t header_size = U32(h);
    if (header_size > left || (header_size != kCoreHeaderSize && header_size < kInfoHeaderSize) ||
        header_size > kLargestHeaderSize)
        return WGL_ERR_BMP_FILE;
    BITMAPINFOHEADER &out = image->header;
    size_t entry_size;
    int64_t width, height;
    uint32_t planes, depth, compression = kNoCompression, used = 0;
    if (header_size == kCoreHeaderSize) {
        width = U16(h + 4);
        height = U16(h + 6);
        planes = U16(h + 8);
        depth = U16(h + 10);
        entry_size = 3;
    } else {
        width = static_cast<int32_t>(U32(h + 4));
        height = static_cast<int32_t>(U32(h + 8));
        planes = U16(h + 12);
        depth = U16(h + 14);
        compression = U32(h + 16);
        used = U32(h + 32);
        entry_size = 4;
    }
    if (width <= 0 || height == 0 || height == INT32_MIN || planes != 1 || !DepthSupported(depth) ||
        compression != kNoCompression)
        return WGL_ERR_BMP_FILE;
    // Deeper pictures may carry a table too (kept, never used for pixels).
    const uint32_t full_table = depth <= 8 ? (1u << depth) : 0;
    if (used > (depth <= 8 ? full_table : kLargestTable))
        return WGL_ERR_BMP_FILE;
    const uint32_t colors = used ? used : full_table;
    const size_t table_at = info_at + header_size;
    const size_t table_size = colors * entry_size;
    if (table_size > size - table_at)
        return WGL_ERR_BMP_FILE;
    const size_t bits = bits_at ? *bits_at : table_at + table_size;
    if (bits < table_at + table_size || bits > size)
        return WGL_ERR_BMP_FILE;
    const uint64_t rows = static_cast<uint64_t>(height < 0 ? -height : height);
    const uint64_t stride = ((static_cast<uint64_t>(width) * depth + 31) / 32) * 4;
    const uint64_t image_size = stride * rows;
    if (image_size > size - bits)
        return WGL_ERR_BMP_FILE;
    for (uint32_t i = 0; i < colors; ++i) {
        const uint8_t *e = data + table_at + i * entry_size;
        image->colors[i] = RGBQUAD{e[0], e[1], e[2], 0};
    }
    image->color_count = colors;
    out.biSize = kInfoHeaderSize;
    out.biWidth = static_cast<LONG>(width);
    out.biHeight = static_cast<LONG>(height);
    out.biPlanes = 1;
    out.biBitCount = static_cast<WORD>(depth);
    out.biCompression = kNoCompression;
    out.biSizeImage = static_cast<DWORD>(image_size);
    out.biClrUsed = colors;
    image->bits_offset = bits;
    image->bits_size = static_cast<size_t>(image_size);
    return 0;
}

} // namespace

ZGL_API uint32_t wgpiParseBMP(const uint8_t *data, size_t size, WGPBmpImage *image) {
    if (!data || !image || size < kFileHeaderSize || U16(data) != kSignature)
        return WGL_ERR_BMP_FILE;
    const uint32_t bits_at = U32(data + 10);
    return ParseInfo(data, size, kFileHeaderSize, &bits_at, image);
}

ZGL_API uint32_t wgpiParseDIB(const uint8_t *data, size_t size, WGPBmpImage *image) {
    if (!data || !image)
        return WGL_ERR_BMP_FILE;
    return ParseInfo(data, size, 0, nullptr, image);
}

ZGL_API uint32_t wgpiReadBMPFile(const char *name, std::vector<uint8_t> *file, WGPBmpImage *image) {
    if (!name || !file || !image)
        return WGL_ERR_BMP_FILE;
    file->clear();
    HANDLE h = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return WGL_ERR_BMP_FILE;
    DWORD high = 0;
    const DWORD low = GetFileSize(h, &high);
    uint32_t rc = WGL_ERR_BMP_FILE;
    if (low != INVALID_FILE_SIZE && high == 0 && low >= kFileHeaderSize && low <= kLargestFile) {
        file->resize(low);
        DWORD got = 0;
        if (ReadFile(h, file->data(), low, &got, nullptr) && got == low)
            rc = wgpiParseBMP(file->data(), file->size(), image);
    }
    CloseHandle(h);
    if (rc != 0)
        file->clear();
    return rc;
}

namespace {

// The checked image as the platform takes it: header and a full table.
struct DibInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
};

DibInfo InfoOf(const WGPBmpImage &image) {
    DibInfo info{};
    info.header = image.header;
    std::memcpy(info.colors, image.colors, sizeof info.colors);
    return info;
}

const BITMAPINFO *AsInfo(const DibInfo &info) { return reinterpret_cast<const BITMAPINFO *>(&info); }

} // namespace

ZGL_API HBITMAP wgpiBitmapFromBMP(HDC dc, const std::vector<uint8_t> &file, const WGPBmpImage &image) {
    if (image.bits_offset > file.size() || image.bits_size > file.size() - image.bits_offset)
        return nullptr;
    const DibInfo info = InfoOf(image);
    return CreateDIBitmap(dc, &info.header, CBM_INIT, file.data() + image.bits_offset, AsInfo(info), DIB_RGB_COLORS);
}

ZGL_API int32_t wgpiStretchDIB(HDC dc, const WGLBox &dst, const uint8_t *data, size_t size, const WGPBmpImage &image,
                               uint32_t rop) {
    if (!data || image.bits_offset > size || image.bits_size > size - image.bits_offset)
        return 0;
    const DibInfo info = InfoOf(image);
    const int32_t height = image.header.biHeight < 0 ? -image.header.biHeight : image.header.biHeight;
    return StretchDIBits(dc, dst.x, dst.y, dst.width, dst.height, 0, 0, image.header.biWidth, height,
                         data + image.bits_offset, AsInfo(info), DIB_RGB_COLORS, rop) > 0;
}

ZGL_API HBITMAP wgpLoadBMPPixmap(WGLContext *c, const char *name) {
    if (!c || !c->device)
        return nullptr;
    std::vector<uint8_t> file;
    WGPBmpImage image;
    if (wgpiReadBMPFile(name, &file, &image) != 0)
        return nullptr;
    // A metafile takes the bitmap of its reference device.
    const bool metafile = zgl::CurrentSlot(c) == WGL_SLOT_METAFILE;
    if (metafile)
        WGLSetCurrentDC(c->device, WGL_SLOT_WINDOW);
    WGLDCData *d = zgl::CurrentData(c);
    const bool fetched = d && !d->native && wgpGetDC(c);
    HBITMAP bitmap = wgpiBitmapFromBMP(d ? d->native : nullptr, file, image);
    if (fetched && d->native) {
        ReleaseDC(HWND::FromValue(d->port.drawable), d->native);
        d->native = nullptr;
    }
    if (metafile)
        WGLSetCurrentDC(c->device, WGL_SLOT_METAFILE);
    return bitmap;
}

ZGL_API int32_t wgpRenderBMPPixmap(WGLContext *c, const char *name, const WGLBox *dst, const WGLBox *src,
                                   uint32_t rop) {
    WGLDCData *d = zgl::CurrentData(c);
    if (!d || !d->native || !dst)
        return 0;
    std::vector<uint8_t> file;
    WGPBmpImage image;
    if (wgpiReadBMPFile(name, &file, &image) != 0)
        return 0;
    const int32_t width = image.header.biWidth;
    const int32_t height = image.header.biHeight < 0 ? -image.header.biHeight : image.header.biHeight;
    WGLBox s = src ? *src : WGLBox{};
    WGLBox t = *dst;
    WGLiGetPixExtents(c, &s, &t, width, height);
    const DibInfo info = InfoOf(image);
    const uint8_t *bits = file.data() + image.bits_offset;
    if (s.width == width && s.height == height && t.width == width && t.height == height)
        return SetDIBitsToDevice(d->native, t.x, t.y, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                                 static_cast<UINT>(height), bits, AsInfo(info), DIB_RGB_COLORS) > 0;
    // The source's top counted from the bottom, as the stored rows run.
    return StretchDIBits(d->native, t.x, t.y, t.width, t.height, s.x, height - s.y - s.height, s.width, s.height, bits,
                         AsInfo(info), DIB_RGB_COLORS, rop) > 0;
}
