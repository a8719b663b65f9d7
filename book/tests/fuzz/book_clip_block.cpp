// Fuzz target: the private clipboard block of entries, as any program may
// put it on the clipboard. Every item the reader accepts lies inside the
// block, and a block built again from the items reads back the same.
// Seeds (book_clip_block/) were written once by a few lines of
// /usr/bin/python3 packing the header and item heads with struct.pack:
// two groups of three records, one record, a block cut two bytes short.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "book/shell/clipblock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    clipblock::Parsed parsed;
    if (!clipblock::Parse(data, size, &parsed))
        return parsed.items.empty() ? 0 : (std::abort(), 0);
    std::vector<clipblock::Record> records;
    for (const clipblock::Item &item : parsed.items) {
        if (item.offset > size || item.size > size - item.offset)
            std::abort();
        clipblock::Record r;
        r.bytes.assign(data + item.offset, data + item.offset + item.size);
        r.startsGroup = item.startsGroup;
        records.push_back(r);
    }
    std::vector<uint8_t> again = clipblock::Build(parsed.tableType, parsed.kind, records);
    clipblock::Parsed reread;
    if (!clipblock::Parse(again.data(), again.size(), &reread) || reread.items.size() != parsed.items.size())
        std::abort();
    for (size_t i = 0; i < reread.items.size(); ++i)
        if (reread.items[i].size != parsed.items[i].size || reread.items[i].startsGroup != parsed.items[i].startsGroup)
            std::abort();
    return 0;
}
