// Private helpers of the find engine: reading and checking the FindBlock's
// header words, parts, operands and value records (their offsets in
// fnd_layout.h), and the scratch blocks that a block names by id.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dataobj/find/fnd_layout.h"
#include "zvsqry01/find.h"
#include "platform/base/byteio.h"
#include "platform/base/check.h"

struct KeyExpression;

struct AJoin;

namespace dataobj {

inline uint32_t Rd32(const uint8_t *b, uint32_t at) { return kst::LoadLE32(b + at); }
inline uint16_t Rd16(const uint8_t *b, uint32_t at) { return kst::LoadLE16(b + at); }
inline void Wr32(uint8_t *b, uint32_t at, uint32_t v) { kst::StoreLE32(b + at, v); }
inline void Wr16(uint8_t *b, uint32_t at, uint16_t v) { kst::StoreLE16(b + at, v); }

// Part n of a criteria find; the part lies inside the block.
inline const uint8_t *PartAt(const uint8_t *b, uint32_t n) {
    KST_ASSERT(kFndHeaderSize + kFndPartSize * (static_cast<uint64_t>(n) + 1) <= Rd32(b, kFbSize));
    return b + kFndHeaderSize + kFndPartSize * n;
}
inline uint8_t *PartAt(uint8_t *b, uint32_t n) {
    return const_cast<uint8_t *>(PartAt(static_cast<const uint8_t *>(b), n));
}
// The offset of grid row r of a criteria find; the row lies inside the grid.
inline uint32_t GridRowAt(const uint8_t *b, uint32_t r) {
    KST_ASSERT(r < Rd16(b, kFbRows));
    return Rd32(b, kFbGrid) + GridRowOffset(Rd16(b, kFbRequests), r);
}
// The table ID of the grid row at offset row (kTableNone: a free row).
inline uint16_t GridTable(const uint8_t *b, uint32_t row) { return Rd16(b, row + kGridTable); }
// The first part of request q in the grid row at offset row (-1: none).
inline int16_t GridCell(const uint8_t *b, uint32_t row, uint32_t q) {
    KST_ASSERT(q < Rd16(b, kFbRequests));
    return static_cast<int16_t>(Rd16(b, row + GridCellOffset(q)));
}
inline void SetGridCell(uint8_t *b, uint32_t row, uint32_t q, uint16_t part) {
    KST_ASSERT(q < Rd16(b, kFbRequests));
    Wr16(b, row + GridCellOffset(q), part);
}

// Memo-cache entry i of a criteria find; the walkers stay below the cache's
// kFndMemoEntries entries whatever its counts say.
inline uint8_t *MemoEntry(uint8_t *b, uint32_t i) {
    KST_ASSERT(i < kFndMemoEntries);
    return b + MemoEntryAt(i);
}

// The number of a part pointer, or -1 when it is not a part of the block.
int32_t PartNumber(const uint8_t *block, const uint8_t *part);

// Operand types whose value is a record in the value area.
inline bool HasRecord(uint16_t type) { return type == kFieldText || type == kFieldMemo || type == kFndOperandExpr; }

// Cheap checks every entry point makes: the header's offsets are in order
// and inside the size. A block that fails is refused, never walked.
bool CriteriaHeaderOk(const uint8_t *block);
bool IsCriteriaFind(const uint8_t *block);
bool IsExpressionFind(const uint8_t *block);

// Full check of a criteria find: every part, operand record and grid cell.
bool CriteriaBlockOk(const uint8_t *block, uint32_t length);

// The text of a text operand (its record's characters), or null when the
// record does not lie inside the value area.
const char *OperandText(const uint8_t *block, const uint8_t *operand);
// The expression record of an operand: code and its header words; false
// when damaged.
struct ExprOperand {
    const uint8_t *code;
    uint32_t codeLength;
    int32_t resultType;
    int32_t resultSize;
    int32_t wantedType;
};
bool OperandExpr(const uint8_t *block, const uint8_t *operand, ExprOperand *out);

// The formula text of an expression operand, as the join shows it; false
// when the operand is damaged or cannot be shown.
bool OperandExprText(const uint8_t *block, const uint8_t *operand, AJoin *join, std::string *out);

// Grows the block so that at least n bytes of free room exist (part and
// value room), moving the value area, list stack and grid up; offsets in
// pending (null or 12-byte operands not yet in the block) are raised too.
// 0 or -1000 (block unchanged).
int32_t GrowForRoom(uint8_t **block, uint32_t n, uint8_t *pending1, uint8_t *pending2);
uint32_t FreeRoom(const uint8_t *block);

// Scratch blocks named by 32-bit ids inside FindBlocks.
struct Scratch {
    std::vector<uint8_t> bytes;
    KeyExpression *key = nullptr; // a sort key owned by an expression find
    ~Scratch();
};
uint32_t ScratchNew(size_t size);
std::shared_ptr<Scratch> ScratchGet(uint32_t id);
void ScratchFree(uint32_t id);
uint32_t ScratchKeep(KeyExpression *key);

// Frees the block's memo-cache buffers and empties the cache.
void MemoCacheRelease(uint8_t *block);

} // namespace dataobj
