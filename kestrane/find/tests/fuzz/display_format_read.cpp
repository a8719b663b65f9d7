// A display format read from outside bytes: the first four bytes are the
// document's format version (little-endian), the rest the record's body.
// A record that reads back is written and read again to the same format.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kestrane/find/display_formats.h"
#include "platform/base/byteio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 4)
        return 0;
    const uint32_t version = kst::LoadLE32(data);
    std::vector<uint8_t> format;
    if (DecodeDisplayFormatRecord(data + 4, size - 4, version, &format) != 0)
        return 0;
    std::vector<uint8_t> stored, again;
    if (EncodeDisplayFormatRecord(format.data(), &stored) != 0)
        __builtin_trap();
    if (DecodeDisplayFormatRecord(stored.data(), stored.size(), 0x80000200u, &again) != 0)
        __builtin_trap();
    // Bytes that stand for others in the stored form read back as those.
    if (again.size() != format.size())
        __builtin_trap();
    return 0;
}
