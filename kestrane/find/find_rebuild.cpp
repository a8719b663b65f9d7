// Rebuilding a compiled find node by node (see find_rebuild.h).
#include "kestrane/find/find_rebuild.h"

#include <cstring>

#include "kestrane/find/find_block_access.h"
#include "kestrane/find/stored_find_stream.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/byteio.h"

namespace findrebuild {

using namespace findblock;

bool IsSoundValueRecord(uint16_t type, const std::vector<uint8_t> &record) {
    const uint32_t length = uint32_t(record.size());
    if (type == kValueExpr) {
        uint32_t used = 0;
        return length >= kExprHeader && Rd32(record.data(), 0) == length - kExprHeader &&
               exprCheckCode(record.data() + kExprHeader, length - kExprHeader, &used) == 0;
    }
    return length >= kTextOverhead && record[length - 1] == 0;
}

FindRebuilder::~FindRebuilder() {
    if (block_)
        FndFree(block_);
}

int32_t FindRebuilder::Start(uint16_t requests, uint16_t columns) {
    block_ = FndAlloc(requests, columns);
    lastPart_ = -1;
    return block_ ? 0 : kFindStreamNoMemory;
}

// The records of both operands go into the value area with one
// reservation (so the first offset cannot move) and the operands point at
// them.
int32_t FindRebuilder::PlaceValues(RebuiltNode &node) {
    const uint32_t total = uint32_t(node.record1.size() + node.record2.size());
    if (total == 0)
        return 0;
    const uint32_t at = FndAllocVal(&block_, total);
    if (at == 0)
        return kFindStreamNoMemory;
    if (!node.record1.empty()) {
        std::memcpy(block_ + at, node.record1.data(), node.record1.size());
        kst::StoreLE32(node.operand1 + kOperandValue, at);
    }
    if (!node.record2.empty()) {
        std::memcpy(block_ + at + node.record1.size(), node.record2.data(), node.record2.size());
        kst::StoreLE32(node.operand2 + kOperandValue, at + uint32_t(node.record1.size()));
    }
    kst::StoreLE32(block_ + kValueTop, at);
    return 0;
}

int32_t FindRebuilder::AddNode(RebuiltNode &node, uint16_t request, uint16_t table, bool firstOfGroup) {
    if (node.op > kFndWildcard)
        return kFindStreamFormat;
    if (const int32_t rc = PlaceValues(node))
        return rc;
    int32_t part = -1;
    if (FndAddExpr(&part, node.op, node.fieldTable, node.field, node.operand1, node.operand2, node.caseFlag, &block_) !=
            0 ||
        part < 0)
        return kFindStreamNoMemory;
    Wr16(PartOf(block_, uint32_t(part)), kPartChain, node.chain);
    lastPart_ = part;
    if (firstOfGroup && FndAddTblPtr(&block_, request, table, part) != 0)
        return kFindStreamFormat;
    return 0;
}

void FindRebuilder::SetLastChain(uint16_t chain) {
    if (block_ && lastPart_ >= 0)
        Wr16(PartOf(block_, uint32_t(lastPart_)), kPartChain, chain);
}

void FindRebuilder::EndGroup() { SetLastChain(kFndEndCell); }

void FindRebuilder::EndColumn() { SetLastChain(kFndEndTable); }

int32_t FindRebuilder::Finish(uint8_t **out) {
    // Whatever was read must make a consistent block (offsets, chains,
    // grid, the code of every expression) before anyone walks it.
    if (!block_ || FndCheckList(block_, Rd32(block_, kSize)) != 0)
        return kFindStreamFormat;
    *out = block_;
    block_ = nullptr;
    return 0;
}

} // namespace findrebuild
