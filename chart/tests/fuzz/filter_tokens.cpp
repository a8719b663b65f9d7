// Fuzz target: the import filter's token stream over arbitrary chunks (the
// input cut into blocks of the filter's size), read as cells, as named
// ranges from either filter and as sheet names.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "chart/data/filter_reader.h"

namespace {

struct Source {
    const uint8_t *data;
    size_t size;
    size_t next;
    uint8_t block[CHT_FILTER_BLOCK_BYTES];
};

int32_t Fetch(void *context) {
    auto *s = static_cast<Source *>(context);
    if (s->next >= s->size)
        return 4;
    const size_t n = s->size - s->next < sizeof s->block ? s->size - s->next : sizeof s->block;
    std::memset(s->block, 0, sizeof s->block);
    std::memcpy(s->block, s->data + s->next, n);
    s->next += n;
    return 1;
}

int32_t Take(void *context, ImportCell *cell) {
    const char *text = static_cast<const char *>(cell->value);
    *static_cast<size_t *>(context) += std::strlen(text);
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 8 * CHT_FILTER_BLOCK_BYTES)
        return 0;
    size_t seen = 0;
    const CellRange range{0, 5, 0, 5, 0, 1};
    for (int pass = 0; pass < 4; ++pass) {
        Source source{data, size, 0, {}};
        ChtFilterTokens tokens{Fetch, &source, source.block, 0, 0};
        if (pass == 0)
            chFilterTokenCells(&tokens, &range, Take, &seen);
        else if (pass == 3)
            chFilterTokenSheets(&tokens, Take, &seen);
        else
            chFilterTokenNames(&tokens, pass == 1, Take, &seen);
    }
    return 0;
}
