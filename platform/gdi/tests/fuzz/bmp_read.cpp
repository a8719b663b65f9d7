// BMP file images from outside, read into bitmaps.
#include <cstddef>
#include <cstdint>

#include "platform/gdi/bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    HBITMAP bm = KstBitmapFromBmp(data, size);
    if (bm)
        DeleteObject(bm);
    return 0;
}
