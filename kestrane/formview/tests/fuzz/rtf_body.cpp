// A formatted text object's content (the text control's saved form) from
// outside bytes written as a rich-text frame: whatever the runs and
// paragraphs say, nothing is read past the bytes and the groups balance.
#include <cstddef>
#include <cstdint>
#include <string>

#include "kestrane/formview/rtf_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string out;
    if (!RtfFromFormattedText(data, uint32_t(size), RECT{0, 0, 100, 100}, &out))
        return 0;
    int depth = 0;
    for (size_t i = 0; i < out.size(); i++) {
        if (out[i] == '\\')
            i++; // an escaped character or the first letter of a word
        else if (out[i] == '{')
            depth++;
        else if (out[i] == '}' && --depth < 0)
            __builtin_trap();
    }
    if (depth != 0)
        __builtin_trap();
    return 0;
}
