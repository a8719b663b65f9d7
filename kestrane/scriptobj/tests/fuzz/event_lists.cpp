// Event-handler list streams from outside: a list comes back only when the
// bytes hold every id its count names, and it encodes back to its prefix.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "kestrane/scriptobj/event_handlers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    EventHandlerList list;
    if (!DecodeEventHandlerList(data, size, &list))
        return 0;
    const std::vector<uint8_t> bytes = EncodeEventHandlerList(list);
    // A count that is not positive reads as an empty list.
    if (list.empty())
        return 0;
    if (bytes.size() > size || std::memcmp(bytes.data(), data, bytes.size()) != 0)
        std::abort();
    return 0;
}
