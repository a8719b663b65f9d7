// Fuzz target: a stored number format decoded and a value formatted under
// it within the callers' capacity.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "chart/store/number_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    ChtNumberFormat format = {};
    if (!chDecodeNumberFormat(data, uint32_t(size), &format))
        return 0;
    double value = 0;
    if (size >= CHT_NF_RECORD_BYTES + sizeof value)
        std::memcpy(&value, data + CHT_NF_RECORD_BYTES, sizeof value);
    char out[CHT_NF_TEXT_CAPACITY + 1];
    out[CHT_NF_TEXT_CAPACITY] = 0x5A;
    chFormatNumber(value, format, out, CHT_NF_TEXT_CAPACITY);
    if (out[CHT_NF_TEXT_CAPACITY] != 0x5A || std::strlen(out) >= CHT_NF_TEXT_CAPACITY)
        __builtin_trap();
    return 0;
}
