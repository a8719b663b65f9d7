// Fuzzes the script library reader with any text.
#include <cstddef>
#include <cstdint>

#include "outside/zvsrt31/zsl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    zvsrt31::ZslLibrary library;
    zvsrt31::ZslParse(reinterpret_cast<const char *>(data), size, &library);
    return 0;
}
