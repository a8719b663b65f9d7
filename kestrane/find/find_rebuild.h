// Rebuilding a compiled find node by node from a stored form (private to
// the find subsystem's stream code).
//
// Both stored forms of a compiled find (field by field, and the raw images
// of the find block that older documents kept) come back through the same
// sequence: each node's value records go into the block's value area, the
// node is added, its chain word set, and the first node of each group is
// attached to its request and table. After each group the chain word of
// its last node becomes 0x80, after each column with conditions that of
// the find's last node 0x81 (the convention of requests compiled in find
// mode).
#pragma once

#include <cstdint>
#include <vector>

#include "zvsqry01/find.h"

namespace findrebuild {

// Value types of stored operands.
enum : uint16_t {
    kValueNumber = 0,
    kValueText = 1,
    kValueDate = 2,
    kValueTime = 3,
    kValueMemo = 4,
    kValueBool = 5,
    kValueExpr = 1000,
};
// A text record: its flag byte and its NUL; an expression record: a
// header of four 32-bit words (code length, result type, result size,
// wanted type).
constexpr uint32_t kTextOverhead = 2;
constexpr uint32_t kExprHeader = 16;

// A stored find's grid may not claim more cells than this (requests times
// columns), so a damaged count cannot make a huge block.
constexpr uint32_t kMaxStoredGridCells = 1u << 20;

// Second operands hold a value for ranges, and for wildcards the literal
// start of the pattern (which index searches use).
inline bool HasSecondValue(uint8_t op) { return op == kFndRange || op == kFndWildcard; }
inline bool IsBlankOperand(const uint8_t *operand) { return (operand[3] & kFndBlank) != 0; }
// Types whose payload is a record in the value area.
inline bool HasValueRecord(uint16_t type) { return type == kValueText || type == kValueMemo || type == kValueExpr; }

// Whether a value record read from outside is sound: a text of at least
// its flag byte and NUL that ends in its NUL; an expression whose header
// gives the code's length and whose code passes exprCheckCode.
bool IsSoundValueRecord(uint16_t type, const std::vector<uint8_t> &record);

// One node as read: its operands (12 bytes each; the payload word of a
// text or expression is filled when the record is placed) and the records
// of their texts or expressions (empty: none).
struct RebuiltNode {
    uint8_t op = 0;
    uint8_t caseFlag = 0;
    uint16_t chain = 0;
    uint16_t field = 0; // field number - 1
    uint16_t fieldTable = 0;
    uint8_t operand1[kFndOperandSize] = {};
    uint8_t operand2[kFndOperandSize] = {};
    std::vector<uint8_t> record1, record2;
};

class FindRebuilder {
  public:
    FindRebuilder() = default;
    ~FindRebuilder();
    FindRebuilder(const FindRebuilder &) = delete;
    FindRebuilder &operator=(const FindRebuilder &) = delete;

    // A new block of requests x columns; 0 or status 1 (no memory).
    int32_t Start(uint16_t requests, uint16_t columns);
    // Adds a node of the group of (request, table); the group's first node
    // is attached to them. 0, or 1 (no memory) or 2 (refused).
    int32_t AddNode(RebuiltNode &node, uint16_t request, uint16_t table, bool firstOfGroup);
    void EndGroup();
    void EndColumn();
    // Checks the whole block; on success it becomes the caller's.
    // 0 or 2.
    int32_t Finish(uint8_t **out);

  private:
    int32_t PlaceValues(RebuiltNode &node);
    void SetLastChain(uint16_t chain);

    uint8_t *block_ = nullptr;
    int32_t lastPart_ = -1;
};

} // namespace findrebuild
