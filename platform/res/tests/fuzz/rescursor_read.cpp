// Decodes arbitrary bytes as a compiled cursor. Nothing may read outside the
// input; a decoded cursor has exactly width * height pixels and its hot spot
// inside it.
//
// The seed rescursor_read/seed.cur is the compiled form of
// tests/data/box.cur (hot spot, then the file's image), made once with
//   python3 -c "import struct; d=open('../../data/box.cur','rb').read();
//     hx,hy,n,o=struct.unpack('<HHII',d[10:22]);
//     open('seed.cur','wb').write(struct.pack('<HH',hx,hy)+d[o:o+n])"
#include "platform/res/rescursor.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    kst::res::CursorImage img;
    if (kst::res::DecodeCursor(bytes.data(), size, &img) == 0) {
        if (img.width <= 0 || img.height <= 0 || img.argb.size() != static_cast<size_t>(img.width) * img.height ||
            img.hot_x >= img.width || img.hot_y >= img.height)
            abort();
    } else if (!img.argb.empty()) {
        abort();
    }
    return 0;
}
