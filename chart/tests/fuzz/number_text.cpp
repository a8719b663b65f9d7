// Fuzz target: the number-text reader and the number-text conversions over
// arbitrary text.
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
    double value = 0;
    if (chTextToNumber(text.c_str(), &value)) {
        // What reads as a number writes back within every buffer.
        char out[32];
        chNumberToText(value, out, sizeof out, 15);
        chNumberToScientific(value, 20, out, sizeof out);
        chNumberToFixed(value, 30, out, sizeof out);
    }
    chIsNumberText(text.c_str(), ',');
    chHexTextToNumber(text.c_str(), nullptr);
    chTextToLong(text.c_str());
    char doubled[16];
    chDoubleAmpersands(text.c_str(), doubled, sizeof doubled);
    return 0;
}
