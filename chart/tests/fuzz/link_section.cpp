// Fuzz target: the links' stream section reader over arbitrary bytes, and
// the saved section of whatever it loaded.
#include <cstddef>
#include <cstdint>

#include "chart/core/engine.h"
#include "chart/data/error_queue.h"
#include "chart/data/link_manager.h"
#include "chart/tests/fuzz/byte_stream.h"
#include "outside/zvsso31/zvsso31.h"

namespace {
int32_t Discard(intptr_t, intptr_t, const void *, int32_t count) { return count; }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    chModule().services.interfaces[0] = VKEServiceInterface(VKE_SERVICE_MEM);
    ChtLinkList *list = chLinkListCreate(nullptr, nullptr);
    if (!list)
        return 0;
    chartfuzz::ByteInput in{data, size, 0};
    ChtStream stream = {&chartfuzz::ReadBytes, nullptr, nullptr, reinterpret_cast<intptr_t>(&in), 0};
    chLinkListLoad(&stream, list, nullptr, nullptr);
    ChtStream out = {nullptr, &Discard, nullptr, 0, 0};
    chLinkListSave(&out, list, nullptr);
    chLinkListFree(list);
    chErrorDrop(0);
    return 0;
}
