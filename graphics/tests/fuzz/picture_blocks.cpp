// Fuzz target: the readers of picture blocks from outside. Byte 0 picks
// one: metafile bits as documents store them (20-byte header, then the
// platform's bits), a clipboard bitmap description (formats 3 and 4), or a
// clipboard device-independent bitmap; the rest is the block.
#include <cstdint>
#include <cstring>

#include "graphics/tests/fuzz/fuzz_services.h"
#include "graphics/zgl_state.h"
#include "outside/zvsso31/zvsso31.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"
#include "zglo11/zglo11_metafile.h"
#include "zglo11/zglo11_pixmap.h"

namespace {

void StartServices() {
    zgl::ZglState &st = zgl::State();
    if (st.service_uses)
        return;
    zgl_fuzz::BindMemoryServices(st.sam);
    st.screen_dpi_x = st.screen_dpi_y = 96;
    st.service_uses = 1; // held for the whole run
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || size > (1u << 16))
        return 0;
    StartServices();
    const uint8_t kind = data[0] % 3;
    const uint8_t *block = data + 1;
    const size_t length = size - 1;
    if (kind == 0) {
        uint32_t n = static_cast<uint32_t>(length);
        WGLMetafile *record = WGLSetMetafileBits(&n, block);
        if (record) {
            int32_t needed = 0;
            WGLGetMetafileBits(record, &needed, nullptr);
            WGLDestroyMetafile(record);
        }
        return 0;
    }
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, length ? length : 1);
    if (!g)
        return 0;
    if (length)
        std::memcpy(GlobalLock(g), block, length);
    GlobalUnlock(g);
    WGLMetafile *record = wgpBMPPixmapFromClipboard(nullptr, g.Value(), kind == 1 ? 3 : 8);
    WGLDestroyMetafile(record);
    GlobalFree(g);
    return 0;
}
