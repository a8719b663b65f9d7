// Metafile bits from outside: taken in, enumerated and played into a small
// memory DC. Bits with a placeable header are taken without it.
#include <cstddef>
#include <cstdint>

#include "platform/gdi/metafile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size >= 22 && data[0] == 0xD7 && data[1] == 0xCD && data[2] == 0xC6 && data[3] == 0x9A) {
        data += 22;
        size -= 22;
    }
    HMETAFILE mf = SetMetaFileBitsEx(static_cast<UINT>(size), data);
    if (!mf)
        return 0;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateBitmap(64, 64, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bm);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetViewportExtEx(dc, 64, 64, nullptr);
    PlayMetaFile(dc, mf);
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
    DeleteMetaFile(mf);
    return 0;
}
