// Fuzzes the reader of stored compiled modules: any bytes are refused or
// read into an image whose source then compiles (or not) without harm.
#include <cstddef>
#include <cstdint>

#include "outside/zvsrt31/zso.h"

namespace {

int32_t NoRequest(void *, uint16_t, intptr_t, void *) { return 0; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    zvsrt31::ZsoImage image;
    if (!zvsrt31::ZsoDecode(data, size, &image))
        return 0;
    ZsHostInterface host{nullptr, &NoRequest, nullptr};
    ZsLimits limits{1u << 16, 64, 32, 1u << 16, 1u << 12, ZS_LIMIT_POLL_INTERVAL};
    ZsEngine *engine = ZsEngineCreate(&host, &limits);
    ZsModule *module = nullptr;
    if (ZsCompile(engine, "fuzz", image.source.data(), static_cast<uint32_t>(image.source.size()), 0, 0, nullptr,
                  nullptr, &module) == 0) {
        zvsrt31::ZsoMatches(image, module);
        ZsModuleRelease(module);
    }
    ZsEngineDestroy(engine);
    return 0;
}
