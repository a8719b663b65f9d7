// Fuzz target: stored pictures read from fields. The first byte chooses the
// reader (bitmap or metafile); a picture that loads is also drawn.
#include <cstddef>
#include <cstdint>

#include "platform/kernel/memory.h"
#include "vyiso32/vyiso32_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    const uint8_t *field = data + 1;
    uint32_t length = static_cast<uint32_t>(size - 1);
    HDC dc = CreateCompatibleDC(HDC{});
    HBITMAP canvas = CreateBitmap(16, 16, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, canvas);
    if (data[0] & 1) {
        if (HGLOBAL block = PlMetafileFromField(field, length)) {
            RECT r{0, 0, 16, 16};
            PlPlayMetafile(dc, &r, block);
            PlFreeMetafile(block);
        }
    } else if (HGLOBAL block = PlBitmapFromField(field, length)) {
        SIZE s;
        if (PlGetBitmapSize(block, &s) && s.cx <= 256 && s.cy <= 256)
            PlStretchBitmap(dc, 0, 0, 16, 16, block, 0, 0, s.cx, s.cy, SRCCOPY);
        PlFreeBitmap(block);
    }
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
    PlClearError();
    return 0;
}
