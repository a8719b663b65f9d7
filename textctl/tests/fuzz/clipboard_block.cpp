// Fuzz target: the reader of "TX Format" clipboard blocks on any bytes.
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
    return 0;
}
