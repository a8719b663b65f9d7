// Fuzz target: the shape of received text and the delivery of its fields.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "chart/data/number_text.h"

namespace {

int32_t Check(uintptr_t, int32_t, int32_t, ChtFieldPosition *position) {
    // Every field handed out is a terminated text.
    return int32_t(std::strlen(position->text));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 16384)
        return 0;
    const std::string text(reinterpret_cast<const char *>(data), size);
    uint16_t shape[6];
    chTextShape(text.c_str(), shape);
    const ChtFieldReceiver receiver = {&Check, 0};
    ChtFieldPosition position = {0, 0, uint16_t(size % 3), 0, nullptr};
    chTextDeliverFields(&receiver, text.c_str(), &position);
    return 0;
}
