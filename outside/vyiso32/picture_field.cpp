// Pictures stored in fields: device-independent bitmaps (a BMP file image,
// or a packed DIB) and metafiles (placeable or plain), turned into blocks of
// global memory that the drawing calls use.
//
// A field is outside input: every size in it is checked against the
// field's own size before anything is copied, and a bad field answers 0
// with error 1.
//
// The bitmap block is a packed DIB: a 40-byte BITMAPINFOHEADER (a 12-byte
// core header is widened), the colour table, the rows. The metafile block
// is a PLMETAFILE: the METAFILEPICT the callers may adjust, then the
// picture's bounding box in its own units.
#include <cstring>
#include <vector>

#include "outside/vyiso32/picture_private.h"
#include "outside/vyiso32/state.h"
#include "platform/base/byteio.h"
#include "platform/kernel/file.h"
#include "platform/kernel/memory.h"

using kst::LoadLE16;
using kst::LoadLE32;
using namespace vyiso;

namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kMaxHeaderSize = 124; // the largest published header
constexpr int32_t kMaxSide = 32768;
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr uint32_t kPlaceableSize = 22;
constexpr uint32_t kHimetricPerInch = 2540;
constexpr uint32_t kMaxFileSize = 64u << 20;

HGLOBAL Fail() {
    PlReportError(PL_ERROR_INTERNAL);
    return HGLOBAL{};
}

} // namespace

namespace vyiso {

uint32_t DibStride(int32_t width, uint32_t bits) { return ((static_cast<uint32_t>(width) * bits + 31) / 32) * 4; }

HGLOBAL DibFromBytes(const uint8_t *data, uint32_t size) {
    if (!data)
        return Fail();
    // A BMP file image: the file header says where the rows start.
    uint32_t dib = 0, bitsAt = 0;
    if (size >= kFileHeaderSize && data[0] == 'B' && data[1] == 'M') {
        dib = kFileHeaderSize;
        bitsAt = LoadLE32(data + 10);
    }
    if (size - dib < 4)
        return Fail();
    const uint8_t *h = data + dib;
    uint32_t headerSize = LoadLE32(h);
    if (headerSize != kCoreHeaderSize && (headerSize < kInfoHeaderSize || headerSize > kMaxHeaderSize))
        return Fail();
    if (headerSize > size - dib)
        return Fail();
    BITMAPINFOHEADER info{};
    info.biSize = kInfoHeaderSize;
    uint32_t entrySize = 4;
    if (headerSize == kCoreHeaderSize) {
        info.biWidth = LoadLE16(h + 4);
        info.biHeight = LoadLE16(h + 6);
        info.biPlanes = LoadLE16(h + 8);
        info.biBitCount = LoadLE16(h + 10);
        entrySize = 3;
    } else {
        info.biWidth = static_cast<int32_t>(LoadLE32(h + 4));
        info.biHeight = static_cast<int32_t>(LoadLE32(h + 8));
        info.biPlanes = LoadLE16(h + 12);
        info.biBitCount = LoadLE16(h + 14);
        info.biCompression = LoadLE32(h + 16);
        info.biXPelsPerMeter = static_cast<int32_t>(LoadLE32(h + 24));
        info.biYPelsPerMeter = static_cast<int32_t>(LoadLE32(h + 28));
        info.biClrUsed = LoadLE32(h + 32);
    }
    uint32_t bits = info.biBitCount;
    int32_t height = info.biHeight;
    if (info.biPlanes != 1 || info.biCompression != BI_RGB ||
        !(bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32) || info.biWidth <= 0 ||
        info.biWidth > kMaxSide || height == 0 || height > kMaxSide || height < -kMaxSide)
        return Fail();
    uint32_t colours = bits <= 8 ? (info.biClrUsed ? info.biClrUsed : 1u << bits) : info.biClrUsed;
    if (bits <= 8 && colours > (1u << bits))
        return Fail();
    if (bits > 8 && colours > 256)
        return Fail();
    uint64_t tableBytes = static_cast<uint64_t>(colours) * entrySize;
    uint64_t rows =
        static_cast<uint64_t>(DibStride(info.biWidth, bits)) * static_cast<uint64_t>(height < 0 ? -height : height);
    uint64_t tableAt = static_cast<uint64_t>(dib) + headerSize;
    if (tableAt + tableBytes > size)
        return Fail();
    if (bitsAt == 0)
        bitsAt = static_cast<uint32_t>(tableAt + tableBytes);
    if (bitsAt < tableAt + tableBytes || bitsAt > size || rows > size - bitsAt)
        return Fail();
    info.biClrUsed = colours;
    info.biSizeImage = static_cast<uint32_t>(rows);

    size_t total = kInfoHeaderSize + static_cast<size_t>(colours) * 4 + static_cast<size_t>(rows);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, total);
    if (!block) {
        PlReportError(PL_ERROR_NO_GLOBAL, static_cast<uint32_t>(total));
        return HGLOBAL{};
    }
    uint8_t *out = static_cast<uint8_t *>(GlobalLock(block));
    memcpy(out, &info, sizeof info);
    RGBQUAD *table = reinterpret_cast<RGBQUAD *>(out + kInfoHeaderSize);
    for (uint32_t i = 0; i < colours; ++i) {
        const uint8_t *e = data + tableAt + static_cast<uint64_t>(i) * entrySize;
        table[i] = RGBQUAD{e[0], e[1], e[2], 0};
    }
    memcpy(out + kInfoHeaderSize + static_cast<size_t>(colours) * 4, data + bitsAt, static_cast<size_t>(rows));
    GlobalUnlock(block);
    return block;
}

} // namespace vyiso

HGLOBAL PlBitmapFromField(const void *field, uint32_t size) {
    return DibFromBytes(static_cast<const uint8_t *>(field), size);
}

HGLOBAL PlLoadBitmapFile(LPCSTR path) {
    HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, HANDLE{});
    if (f == INVALID_HANDLE_VALUE)
        return Fail();
    DWORD high = 0, size = GetFileSize(f, &high);
    std::vector<uint8_t> bytes;
    DWORD got = 0;
    bool ok = high == 0 && size <= kMaxFileSize;
    if (ok) {
        bytes.resize(size);
        ok = ReadFile(f, bytes.data(), size, &got, nullptr) && got == size;
    }
    CloseHandle(f);
    if (!ok)
        return Fail();
    return DibFromBytes(bytes.data(), size);
}

BOOL PlGetBitmapSize(HGLOBAL block, SIZE *size) {
    const BITMAPINFOHEADER *h = block && size ? static_cast<const BITMAPINFOHEADER *>(GlobalLock(block)) : nullptr;
    if (!h)
        return PlReportError(PL_ERROR_INTERNAL);
    size->cx = h->biWidth;
    size->cy = h->biHeight < 0 ? -h->biHeight : h->biHeight;
    GlobalUnlock(block);
    return TRUE;
}

BOOL PlFreeBitmap(HGLOBAL block) {
    if (!block || GlobalFree(block))
        return PlReportError(PL_ERROR_FREE);
    return TRUE;
}

HGLOBAL PlMetafileFromField(const void *field, uint32_t size) {
    const uint8_t *data = static_cast<const uint8_t *>(field);
    if (!data || size < 4)
        return Fail();
    PLMETAFILE mf{};
    const uint8_t *bits = data;
    uint32_t bitsSize = size;
    if (LoadLE32(data) == kPlaceableKey) {
        if (size < kPlaceableSize)
            return Fail();
        mf.left = static_cast<int16_t>(LoadLE16(data + 6));
        mf.top = static_cast<int16_t>(LoadLE16(data + 8));
        mf.right = static_cast<int16_t>(LoadLE16(data + 10));
        mf.bottom = static_cast<int16_t>(LoadLE16(data + 12));
        mf.inch = LoadLE16(data + 14);
        bits += kPlaceableSize;
        bitsSize -= kPlaceableSize;
    }
    // The platform's reader checks the metafile's own header and records.
    HMETAFILE h = SetMetaFileBitsEx(bitsSize, bits);
    if (!h)
        return Fail();
    mf.pict.mm = MM_ANISOTROPIC;
    if (mf.inch) {
        mf.pict.xExt = static_cast<LONG>((mf.right - mf.left) * static_cast<int32_t>(kHimetricPerInch) / mf.inch);
        mf.pict.yExt = static_cast<LONG>((mf.bottom - mf.top) * static_cast<int32_t>(kHimetricPerInch) / mf.inch);
    }
    mf.pict.hMF = h;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof mf);
    if (!block) {
        DeleteMetaFile(h);
        PlReportError(PL_ERROR_NO_GLOBAL, static_cast<uint32_t>(sizeof mf));
        return HGLOBAL{};
    }
    memcpy(GlobalLock(block), &mf, sizeof mf);
    GlobalUnlock(block);
    return block;
}

BOOL PlFreeMetafile(HGLOBAL block) {
    PLMETAFILE *mf = block ? static_cast<PLMETAFILE *>(GlobalLock(block)) : nullptr;
    if (!mf)
        return PlReportError(PL_ERROR_FREE);
    DeleteMetaFile(mf->pict.hMF);
    GlobalUnlock(block);
    if (GlobalFree(block))
        return PlReportError(PL_ERROR_FREE);
    return TRUE;
}
