// Fuzz target: the header reader of the DBXBASE driver's index files over
// any bytes. The input is a header copy; when its first byte is odd the
// checksum field is set to the right value first, so that the fields behind
// it are reached. A header that parses must encode and parse back to the same
// fields, and its key expressions are loaded and sized.
//
// Seeds (dbx_index_header/): the two header copies of a ".KDX" with two
// indexes that the index tests wrote (a leading mode byte, then the copy).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "drivers/dbxbase/index_file.h"
#include "platform/base/byteio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    std::vector<uint8_t> bytes(data + 1, data + size);
    if ((data[0] & 1) && bytes.size() >= dbx::kIndexHeaderFixed) {
        const uint32_t used = kst::LoadLE32(bytes.data() + 60);
        if (used >= dbx::kIndexHeaderFixed && used <= bytes.size())
            kst::StoreLE32(bytes.data() + 56, dbx::IndexHeaderChecksum(bytes.data(), used));
    }
    const uint64_t fileSize = uint64_t{1} << 24;
    dbx::IndexHeaderImage h;
    if (dbx::ParseIndexHeader(bytes.data(), bytes.size(), fileSize, &h) != kDbOk)
        return 0;
    std::vector<uint8_t> again;
    if (dbx::EncodeIndexHeader(h, &again) != kDbOk)
        __builtin_trap(); // what was read fits where it came from
    dbx::IndexHeaderImage back;
    if (dbx::ParseIndexHeader(again.data(), again.size(), fileSize, &back) != kDbOk ||
        back.indexes.size() != h.indexes.size() || back.pagesInUse != h.pagesInUse || back.counter != h.counter ||
        !(back.stamp == h.stamp))
        __builtin_trap();
    for (const dbx::IndexEntryImage &e : h.indexes) {
        KeyExpression *expr = nullptr;
        if (exprLoadS(e.expression.data(), static_cast<uint32_t>(e.expression.size()), &expr) == 0 && expr) {
            dbx::IndexKeySize(expr);
            exprDelS(expr);
        }
    }
    return 0;
}
