// The byte layout of B-tree index pages, written and read in one place.
//
// Private to the index code: btree.cpp reads and edits pages through these
// accessors, and the sort's bulk index build (usort.cpp) writes whole pages
// through them. The layout itself is documented in zvsqry01/btree.h:
//   leaf: u16 entries, u16 flags, i32 previous leaf, i32 next leaf, then a
//         directory of (u16 record-ID count, u16 key offset) per entry; the
//         entries' data fills the page from its end down.
//   node: u16 entries, u16 leaf level; fixed-size keys follow as (key, i32
//         child) pairs, text keys as a directory of (u16 key offset, i32
//         child) with the keys stored from the page's end down.
//
// Readers of a page take it as checked (CheckLeaf / CheckNode in btree.cpp
// refuse a damaged page before any accessor sees it), so an entry number at
// or past the page's count, or a key offset inside the directory, is a fault
// of the code and asserted, never an answer to the file's bytes.
#pragma once

#include <cstdint>

#include "platform/base/byteio.h"
#include "platform/base/check.h"

namespace btpage {

constexpr uint32_t kLeafHeaderSize = 12;  // entries, flags, previous, next
constexpr uint32_t kLeafSlotSize = 4;     // record-ID count, key offset
constexpr uint32_t kNodeHeaderSize = 4;   // entries, leaf level
constexpr uint32_t kTextNodeSlotSize = 6; // key offset, child
constexpr uint32_t kChildSize = 4;        // a child page number

// Leaf flags.
constexpr uint16_t kLeafContinuesNext = 0x0001; // the last entry goes on in the next leaf
constexpr uint16_t kLeafContinuesPrev = 0x0002; // the first entry goes on from the previous leaf

// The bytes every node written by the bulk index build leaves unused (the
// build's files are the same byte for byte whatever its memory budget, and
// stay as they have been written).
constexpr uint32_t kBuiltNodeReserve = 10;

// The page numbers of a leaf's chain ends.
constexpr int32_t kNoPage = -1;

// --- leaf pages --------------------------------------------------------------

inline uint32_t LeafEntries(const uint8_t *b) { return kst::LoadLE16(b); }
inline uint16_t LeafFlags(const uint8_t *b) { return kst::LoadLE16(b + 2); }
inline int32_t LeafPrev(const uint8_t *b) { return static_cast<int32_t>(kst::LoadLE32(b + 4)); }
inline int32_t LeafNext(const uint8_t *b) { return static_cast<int32_t>(kst::LoadLE32(b + 8)); }
// Where a directory of n entries ends: the lowest byte the data may use.
inline constexpr uint32_t LeafDirectoryEnd(uint32_t n) { return kLeafHeaderSize + kLeafSlotSize * n; }

inline void SetLeafEntries(uint8_t *b, uint32_t n) {
    KST_ASSERT(n <= 0xFFFF);
    kst::StoreLE16(b, static_cast<uint16_t>(n));
}
inline void SetLeafFlags(uint8_t *b, uint16_t flags) { kst::StoreLE16(b + 2, flags); }
inline void SetLeafPrev(uint8_t *b, int32_t page) { kst::StoreLE32(b + 4, static_cast<uint32_t>(page)); }
inline void SetLeafNext(uint8_t *b, int32_t page) { kst::StoreLE32(b + 8, static_cast<uint32_t>(page)); }

// Entry i of a leaf's directory; callers stay below the leaf's entry count.
inline uint32_t LeafRecordCount(const uint8_t *b, uint32_t i) {
    KST_ASSERT(i < LeafEntries(b));
    return kst::LoadLE16(b + LeafDirectoryEnd(i));
}
inline uint32_t LeafKeyOffset(const uint8_t *b, uint32_t i) {
    KST_ASSERT(i < LeafEntries(b));
    return kst::LoadLE16(b + LeafDirectoryEnd(i) + 2);
}
inline void SetLeafRecordCount(uint8_t *b, uint32_t i, uint32_t count) {
    KST_ASSERT(i < LeafEntries(b) && count <= 0xFFFF);
    kst::StoreLE16(b + LeafDirectoryEnd(i), static_cast<uint16_t>(count));
}
inline void SetLeafKeyOffset(uint8_t *b, uint32_t i, uint32_t offset) {
    KST_ASSERT(i < LeafEntries(b) && offset <= 0xFFFF);
    KST_ASSERT(offset >= LeafDirectoryEnd(LeafEntries(b)));
    kst::StoreLE16(b + LeafDirectoryEnd(i) + 2, static_cast<uint16_t>(offset));
}
// Writes entry i's directory slot: its data at offset, above the directory
// once the entry is counted (entries are counted before or after their slot
// is written, never past the slot).
inline void SetLeafSlot(uint8_t *b, uint32_t i, uint32_t count, uint32_t offset) {
    KST_ASSERT(count <= 0xFFFF && offset <= 0xFFFF);
    KST_ASSERT(offset >= LeafDirectoryEnd(i + 1));
    kst::StoreLE16(b + LeafDirectoryEnd(i), static_cast<uint16_t>(count));
    kst::StoreLE16(b + LeafDirectoryEnd(i) + 2, static_cast<uint16_t>(offset));
}

// --- node pages --------------------------------------------------------------

inline uint32_t NodeEntries(const uint8_t *b) { return kst::LoadLE16(b); }
inline uint32_t NodeLeafLevel(const uint8_t *b) { return kst::LoadLE16(b + 2); }
inline void SetNodeHeader(uint8_t *b, uint32_t entries, bool leafLevel) {
    KST_ASSERT(entries <= 0xFFFF);
    kst::StoreLE16(b, static_cast<uint16_t>(entries));
    kst::StoreLE16(b + 2, leafLevel ? 1 : 0);
}

// Fixed-size keys: where entry i (its key, then its child) starts.
inline constexpr uint32_t FixedNodeEntry(uint32_t i, uint32_t keySize) {
    return kNodeHeaderSize + i * (keySize + kChildSize);
}
// Text keys: where the directory of n entries ends.
inline constexpr uint32_t TextNodeDirectoryEnd(uint32_t n) { return kNodeHeaderSize + kTextNodeSlotSize * n; }
inline uint32_t TextNodeKeyOffset(const uint8_t *b, uint32_t i) {
    KST_ASSERT(i < NodeEntries(b));
    return kst::LoadLE16(b + TextNodeDirectoryEnd(i));
}
inline int32_t TextNodeChild(const uint8_t *b, uint32_t i) {
    KST_ASSERT(i < NodeEntries(b));
    return static_cast<int32_t>(kst::LoadLE32(b + TextNodeDirectoryEnd(i) + 2));
}
inline void SetTextNodeSlot(uint8_t *b, uint32_t i, uint32_t offset, int32_t child) {
    KST_ASSERT(offset <= 0xFFFF);
    KST_ASSERT(offset >= TextNodeDirectoryEnd(i + 1));
    kst::StoreLE16(b + TextNodeDirectoryEnd(i), static_cast<uint16_t>(offset));
    kst::StoreLE32(b + TextNodeDirectoryEnd(i) + 2, static_cast<uint32_t>(child));
}

} // namespace btpage
