// The book's private clipboard block of entries: a 12-byte header (count,
// table type of the last entry, selection kind) and one item per record: a
// 20-byte head (two words without meaning, the group flag, the size s, one
// word without meaning) followed by s bytes of the record store's
// serialised record. All words are 32-bit little-endian.
//
// The block comes from outside (any program may put bytes under the
// format): the reader checks every length against the bytes left and
// refuses the whole block on any mismatch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace clipblock {

constexpr size_t kHeaderSize = 12;
constexpr size_t kItemHeadSize = 20;

struct Item {
    bool startsGroup; // the first item always starts one
    size_t offset;    // of the record's bytes in the block
    uint32_t size;
};

struct Parsed {
    uint32_t count = 0;
    uint32_t tableType = 0;
    uint32_t kind = 0;
    std::vector<Item> items;
};

// Checks and splits a block; false (nothing in *out) when it is not sound.
bool Parse(const uint8_t *bytes, size_t size, Parsed *out);

// One record's serialised bytes for Build.
struct Record {
    std::vector<uint8_t> bytes;
    bool startsGroup = true;
};

// The block of the records (in the order given).
std::vector<uint8_t> Build(uint32_t tableType, uint32_t kind, const std::vector<Record> &records);

} // namespace clipblock
