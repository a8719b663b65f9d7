// Outside bytes as a text object's block read from a document: checked,
// brought to the current revision and summarised; a result that was kept
// must be whole (its measured size is its size).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "kestrane/objects/text_block.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<uint8_t> block(data, data + size);
    const bool kept = NormalizeTextBlock(&block);
    if (kept && TextBlockSize(block.data()) != block.size())
        std::abort();
    (void)TextBlockText(block.data());
    if (block.size() > kTextHeaderSize) {
        TextNativeSummary summary;
        SummarizeTextNative(std::vector<uint8_t>(block.begin() + kTextHeaderSize, block.end()), &summary);
    }
    return 0;
}
