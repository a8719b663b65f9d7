// The private clipboard block of entries: written by a copy, checked and
// split before a paste reads any record from it.
#include "book/shell/clipblock.h"

#include <cstring>

#include "platform/base/byteio.h"

namespace clipblock {

bool Parse(const uint8_t *bytes, size_t size, Parsed *out) {
    *out = Parsed{};
    if (!bytes || size < kHeaderSize)
        return false;
    Parsed p;
    p.count = kst::LoadLE32(bytes);
    p.tableType = kst::LoadLE32(bytes + 4);
    p.kind = kst::LoadLE32(bytes + 8);
    // Each item takes at least its head: a count the block cannot hold is
    // refused before anything is reserved for it.
    if (p.count == 0 || p.count > (size - kHeaderSize) / kItemHeadSize)
        return false;
    p.items.reserve(p.count);
    size_t at = kHeaderSize;
    for (uint32_t i = 0; i < p.count; ++i) {
        if (size - at < kItemHeadSize)
            return false;
        uint32_t group = kst::LoadLE32(bytes + at + 8);
        uint32_t s = kst::LoadLE32(bytes + at + 12);
        at += kItemHeadSize;
        if (s == 0 || s > size - at)
            return false;
        p.items.push_back(Item{i == 0 || group != 0, at, s});
        at += s;
    }
    if (at != size)
        return false;
    *out = std::move(p);
    return true;
}

std::vector<uint8_t> Build(uint32_t tableType, uint32_t kind, const std::vector<Record> &records) {
    size_t total = kHeaderSize;
    for (const Record &r : records)
        total += kItemHeadSize + r.bytes.size();
    std::vector<uint8_t> block(total, 0);
    kst::StoreLE32(block.data(), static_cast<uint32_t>(records.size()));
    kst::StoreLE32(block.data() + 4, tableType);
    kst::StoreLE32(block.data() + 8, kind);
    size_t at = kHeaderSize;
    for (const Record &r : records) {
        kst::StoreLE32(block.data() + at + 8, r.startsGroup ? 1 : 0);
        kst::StoreLE32(block.data() + at + 12, static_cast<uint32_t>(r.bytes.size()));
        at += kItemHeadSize;
        if (!r.bytes.empty())
            std::memcpy(block.data() + at, r.bytes.data(), r.bytes.size());
        at += r.bytes.size();
    }
    return block;
}

} // namespace clipblock
