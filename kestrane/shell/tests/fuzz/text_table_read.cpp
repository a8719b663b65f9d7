// Clipboard text blocks (CF_TEXT and "TV Text") into text tables.
#include <cstddef>
#include <cstdint>

#include "kestrane/shell/containers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    delete TextTable::FromTextBytes(data, size);
    delete TextTable::FromTvTextBytes(data, size);
    return 0;
}
