// LoadBitmapA: a bitmap resource as a GDI bitmap; see icon.h.
//
// A bitmap resource is a BMP file without its 14-byte file header: the
// information header, the colour table and the pixels. The header is put
// back in front and the whole read by GDI's BMP reader, which checks every
// bound; only the offset of the pixels has to be worked out here.
#include <vector>

#include "platform/base/byteio.h"
#include "platform/base/error.h"
#include "platform/gdi/bmp.h"
#include "platform/res/resource.h"
#include "platform/user/icon.h"

namespace {

// The offset of the pixels in a file made of the 14-byte header and the
// resource bytes; 0 when the information header cannot be read.
uint32_t PixelOffset(const uint8_t *data, size_t size) {
    kst::ByteReader r(data, size);
    uint32_t hsize = 0;
    r.U32(&hsize);
    if (!r.ok())
        return 0;
    uint64_t entry = 4, bits = 0, used = 0;
    if (hsize == 12) {
        uint16_t w = 0, h = 0, planes = 0, count = 0;
        r.U16(&w);
        r.U16(&h);
        r.U16(&planes);
        r.U16(&count);
        bits = count;
        entry = 3;
    } else if (hsize >= 40 && hsize <= 1024) {
        int32_t w = 0, h = 0;
        uint16_t planes = 0, count = 0;
        uint32_t compression = 0, image = 0, xppm = 0, yppm = 0, clr_used = 0;
        r.I32(&w);
        r.I32(&h);
        r.U16(&planes);
        r.U16(&count);
        r.U32(&compression);
        r.U32(&image);
        r.U32(&xppm);
        r.U32(&yppm);
        r.U32(&clr_used);
        bits = count;
        used = clr_used;
    } else {
        return 0;
    }
    if (!r.ok())
        return 0;
    uint64_t colors = bits <= 8 ? (used ? used : uint64_t{1} << bits) : 0;
    uint64_t off = 14 + uint64_t{hsize} + colors * entry;
    return off > 0xFFFFFFFFu ? 0 : static_cast<uint32_t>(off);
}

} // namespace

HBITMAP LoadBitmapA(HINSTANCE inst, LPCSTR name) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HBITMAP();
    }
    HRSRC res = FindResourceA(inst, name, RT_BITMAP);
    if (!res)
        return HBITMAP(); // FindResourceA said why
    HGLOBAL mem = LoadResource(inst, res);
    const auto *data = static_cast<const uint8_t *>(mem ? LockResource(mem) : nullptr);
    DWORD size = SizeofResource(inst, res);
    uint32_t off = data ? PixelOffset(data, size) : 0;
    if (!data || !off || size > 0x7FFFFFFFu) {
        SetLastError(ERROR_INVALID_DATA);
        return HBITMAP();
    }
    std::vector<uint8_t> file;
    file.reserve(14 + static_cast<size_t>(size));
    kst::ByteWriter w(&file);
    w.U16(0x4D42); // "BM"
    w.U32(14 + size);
    w.U32(0);
    w.U32(off);
    w.Bytes(data, size);
    HBITMAP bm = KstBitmapFromBmp(file.data(), file.size());
    if (!bm)
        SetLastError(ERROR_INVALID_DATA);
    return bm;
}
