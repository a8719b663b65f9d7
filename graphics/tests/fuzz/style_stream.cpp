// Fuzz target: the style-pool reader over any stream, through a memory
// callback. Byte 0: bit 0 reads in map mode (into a load pool), bit 1 into
// a pool that already holds the default styles; the rest is the stream.
// The shared services are compiled in and bound directly.
#include <cstdint>
#include <cstring>

#include "graphics/tests/fuzz/fuzz_services.h"
#include "graphics/zgl_state.h"
#include "outside/zvsso31/zvsso31.h"
#include "zglo11/zglo11_elements.h"
#include "zglo11/zglo11_fonts.h"
#include "zglo11/zglo11_stream.h"

namespace {

struct Source {
    const uint8_t *data;
    size_t size, at;
};

int32_t Feed(void *user, int32_t, void *buffer, uint32_t size) {
    auto *s = static_cast<Source *>(user);
    size_t n = size < s->size - s->at ? size : s->size - s->at;
    std::memcpy(buffer, s->data + s->at, n);
    s->at += n;
    return static_cast<int32_t>(n);
}

void StartServices() {
    zgl::ZglState &st = zgl::State();
    if (st.service_uses)
        return;
    zgl::SharedServices &s = st.sam;
    s.GetRegistryString = VKEServiceGetRegistryString;
    s.HandlerBegin = VKESAMHandlerBegin;
    s.HandlerEnd = VKESAMHandlerEnd;
    s.SaveBegin = VKESAMSaveBegin;
    s.SaveEnd = VKESAMSaveEnd;
    s.AssetSave = VKESAMAssetSave;
    s.Exception = VKESAMException;
    zgl_fuzz::BindMemoryServices(s);
    st.style_heap = VKESAMHeapCreate(0, "Style Heap", 16);
    st.heap_initialized = 1;
    st.fontmap_state = zgl::kFontMapFailed;
    st.service_uses = 1; // held for the whole run: pools only count
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || size > (1u << 16))
        return 0;
    StartServices();
    WSMStylePool *pool = nullptr;
    if (WSMInit(&pool) != 0)
        return 0;
    if (data[0] & 2)
        WSMSubscribe(pool, 0x0000, 0);
    if (data[0] & 1)
        WSMInitMap(pool);
    Source src{data + 1, size - 1, 0};
    WSMSRead(pool, 0, Feed, &src);
    // What was read must stand being used and written again.
    uint16_t id = 0x5000;
    WSMElemSet(pool, &id, SE_TEXT_COLOR, 5, 1);
    WSMTerm(pool);
    WSMFreeFontLists(); // no pool holds a font ID any more
    return 0;
}
