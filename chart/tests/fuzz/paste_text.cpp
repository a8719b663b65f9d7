// Fuzz target: clipboard blocks as a paste reads them: a link block split
// into its three texts, and text read and shaped for a paste of values.
#include <cstddef>
#include <cstdint>
#include <string>

#include "chart/data/link_texts.h"
#include "chart/host/paste_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 65536)
        return 0;
    const char *bytes = reinterpret_cast<const char *>(data);
    char parts[3][CHT_LINK_PART_BYTES];
    if (chSplitLinkBlock(bytes, size, parts)) {
        for (const auto &part : parts)
            if (std::string(part).size() >= CHT_LINK_PART_BYTES)
                __builtin_trap();
    }
    const std::string text(bytes, size);
    ChtPasteData shape{};
    if (chPasteShape(text.c_str(), &shape) && (shape.rows == 0 || shape.columns == 0))
        __builtin_trap();
    return 0;
}
