// Fuzz target: a paper file as the print engine reads it (its first four
// bytes choose the current 44-byte form, the older 1050-byte form or the
// defaults). A read paper always has a page cell, and the current form
// writes back to what it read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "book/print/print_private.h"
#include "platform/base/byteio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 4)
        return 0;
    uint32_t magic = kst::LoadLE32(data);
    PAPER paper{};
    if (magic == PAPER_MAGIC && size >= PAPER_FILE_SIZE) {
        DecodePaperFile(data, &paper);
        uint8_t bytes[PAPER_FILE_SIZE];
        EncodePaperFile(paper, bytes);
        PAPER again{};
        DecodePaperFile(bytes, &again);
        if (std::memcmp(&paper, &again, sizeof paper) != 0)
            std::abort();
    } else if (magic == PAPER_MAGIC_OLD && size >= PAPER_OLD_FILE_SIZE) {
        const std::vector<BuiltinSize> sizes = {{2159, 2794, 0}, {2100, 2970, 1}};
        DecodeOldPaperFile(data, sizes, size % 2 != 0, &paper);
        if (paper.nScale != 100 || paper.dwMagic != PAPER_MAGIC)
            std::abort();
    } else {
        return 0;
    }
    if (paper.nColumns < 1 || paper.nRows < 1)
        std::abort();
    return 0;
}
