// Fuzz target: the wave header reader over a file's bytes, and over the same
// bytes read as the head of a longer file.
#include <cstddef>
#include <cstdint>

#include "../../wave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    MciWaveInfo info;
    MciReadWaveHeader(data, size, size, &info);
    MciReadWaveHeader(data, size, static_cast<uint64_t>(size) * 2 + 8, &info);
    return 0;
}
