// Any bytes through every mode: no overrun, and never a longer result.
#include <cstdint>
#include <cstring>
#include <vector>

#include "outside/kstrdax/charmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    for (int32_t mode = 0; mode <= 4; ++mode) {
        std::vector<char> text(data, data + size);
        text.push_back('\0');
        size_t before = std::strlen(text.data());
        MapAnsiiAsciiCodePage(text.data(), mode);
        if (std::strlen(text.data()) > before)
            __builtin_trap();
    }
    return 0;
}
