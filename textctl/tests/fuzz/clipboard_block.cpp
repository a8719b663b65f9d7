// Fuzz target: the reader of "TX Format" clipboard blocks on any bytes, and
// the walk to their font records that re-binding them to a device takes.
#include <cstdint>
#include <cstdlib>

#include "outside/tx_rtf/txnative.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<txnative::Piece> pieces;
    if (txnative::DecodeClipboardBlock(data, size, &pieces)) {
        size_t total = 4;
        for (const txnative::Piece &p : pieces)
            total += 4 + p.text.size() + 1 + 4;
        if (total > size)
            std::abort(); // more was read than the block holds
    }
    std::vector<size_t> fonts;
    if (txnative::ClipboardFontOffsets(data, size, &fonts))
        for (size_t at : fonts)
            if (at + txnative::kFontSize > size)
                std::abort();
    return 0;
}
