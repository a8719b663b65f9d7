// Fuzz target: the BMP file reader over any bytes, and a bitmap made from
// whatever it accepts (the platform decodes exactly the bytes it was told
// of, so a check that lets too much through shows here).
#include <cstdint>
#include <vector>

#include "platform/gdi/gdi.h"
#include "zglo11/zglo11_pixmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    WGPBmpImage image;
    if (wgpiParseBMP(data, size, &image) != 0)
        return 0;
    const std::vector<uint8_t> file(data, data + size);
    if (HBITMAP bitmap = wgpiBitmapFromBMP(nullptr, file, image))
        DeleteObject(bitmap);
    return 0;
}
