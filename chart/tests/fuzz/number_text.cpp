// Fuzz target: the number-text reader over arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "chart/data/number_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    char plain[CHT_NUMBER_PLAIN_BYTES];
    chReadNumberText(text.c_str(), plain, sizeof plain);
    char small[4];
    chReadNumberText(text.c_str(), small, sizeof small);
    chTextNumber(text.c_str());
    return 0;
}
