// Find requests: making, growing, querying, copying, checking and freeing
// FindBlocks.
#include <algorithm>
#include <cstring>

#include "dataobj/find/fnd_block.h"
#include "dataobj/find/fnd_expr.h"
#include "kstrexpr/key.h"
#include "platform/base/handle_table.h"

namespace dataobj {

namespace {
kst::HandleTable<Scratch> &ScratchTable() {
    static kst::HandleTable<Scratch> table;
    return table;
}
} // namespace

Scratch::~Scratch() {
    if (key)
        KeyDelete(key);
}

uint32_t ScratchNew(size_t size) {
    auto s = std::make_shared<Scratch>();
    try {
        s->bytes.assign(size, 0);
    } catch (...) {
        return 0;
    }
    return ScratchTable().Add(std::move(s));
}

uint32_t ScratchKeep(KeyExpression *key) {
    auto s = std::make_shared<Scratch>();
    s->key = key;
    return ScratchTable().Add(std::move(s));
}

std::shared_ptr<Scratch> ScratchGet(uint32_t id) { return id ? ScratchTable().Get(id) : nullptr; }

void ScratchFree(uint32_t id) {
    if (id)
        ScratchTable().Remove(id);
}

int32_t PartNumber(const uint8_t *block, const uint8_t *part) {
    if (!block || !part || part < block + kFndHeaderSize)
        return -1;
    const size_t off = static_cast<size_t>(part - block) - kFndHeaderSize;
    if (off % kFndPartSize)
        return -1;
    const size_t n = off / kFndPartSize;
    return n < Rd16(block, kFbParts) ? static_cast<int32_t>(n) : -1;
}

bool IsCriteriaFind(const uint8_t *b) { return b && Rd32(b, kFbKind) == kFbKindCriteria && CriteriaHeaderOk(b); }
bool IsExpressionFind(const uint8_t *b) {
    return b && Rd32(b, kFbKind) == kFbKindExpression && Rd32(b, kFbSize) == kFndExprFindSize;
}

bool CriteriaHeaderOk(const uint8_t *b) {
    const uint32_t size = Rd32(b, kFbSize);
    if (size < kFndHeaderSize || Rd32(b, kFbKind) != kFbKindCriteria)
        return false;
    const uint64_t partsEnd = kFndHeaderSize + uint64_t(kFndPartSize) * Rd16(b, kFbParts);
    const uint32_t top = Rd32(b, kFbValueTop), stack = Rd32(b, kFbListStack), grid = Rd32(b, kFbGrid);
    const uint64_t gridBytes = uint64_t(kGridBytesPerRequest) * Rd16(b, kFbRequests) * Rd16(b, kFbRows);
    return partsEnd <= top && top <= stack && stack <= grid && grid <= size && grid + gridBytes == size &&
           Rd16(b, kFbRequests) > 0;
}

uint32_t FreeRoom(const uint8_t *b) {
    return Rd32(b, kFbValueTop) - (kFndHeaderSize + kFndPartSize * Rd16(b, kFbParts));
}

const char *OperandText(const uint8_t *b, const uint8_t *operand) {
    const uint32_t off = Rd32(operand, kFoValue);
    const uint32_t top = Rd32(b, kFbValueTop), end = Rd32(b, kFbListStack);
    if (off < top || off >= end || end - off < kVrTextChars + 1)
        return nullptr;
    const void *nul = std::memchr(b + off + kVrTextChars, 0, end - off - kVrTextChars);
    return nul ? reinterpret_cast<const char *>(b + off + kVrTextChars) : nullptr;
}

bool OperandExpr(const uint8_t *b, const uint8_t *operand, ExprOperand *out) {
    const uint32_t off = Rd32(operand, kFoValue);
    const uint32_t top = Rd32(b, kFbValueTop), end = Rd32(b, kFbListStack);
    if (off < top || off > end || end - off < kFndExprHeaderSize)
        return false;
    const uint32_t len = Rd32(b, off + kVrExprCodeLength);
    if (len == 0 || len > end - off - kFndExprHeaderSize)
        return false;
    out->code = b + off + kFndExprHeaderSize;
    out->codeLength = len;
    out->resultType = static_cast<int32_t>(Rd32(b, off + kVrExprResultType));
    out->resultSize = static_cast<int32_t>(Rd32(b, off + kVrExprResultSize));
    out->wantedType = static_cast<int32_t>(Rd32(b, off + kVrExprWantedType));
    return true;
}

// Raises the value offset of an operand that holds a record.
static void RaiseOperand(uint8_t *operand, uint32_t by) {
    if (operand && HasRecord(Rd16(operand, kFoType)))
        Wr32(operand, kFoValue, Rd32(operand, kFoValue) + by);
}

int32_t GrowForRoom(uint8_t **block, uint32_t n, uint8_t *pending1, uint8_t *pending2) {
    uint8_t *b = *block;
    const uint32_t free = FreeRoom(b);
    if (free >= n)
        return 0;
    const uint32_t shortfall = n - free;
    const uint32_t size = Rd32(b, kFbSize);
    uint32_t growth = (shortfall / 1024 + 1) * 1024;
    void *p = b;
    if (size > 0x7FFFFFFFu - growth || dreallocGFixed(&p, size + growth) != 0) {
        growth = shortfall;
        p = b;
        if (size > 0x7FFFFFFFu - growth || dreallocGFixed(&p, size + growth) != 0)
            return kDbNoMemory;
    }
    b = static_cast<uint8_t *>(p);
    const uint32_t top = Rd32(b, kFbValueTop);
    std::memmove(b + top + growth, b + top, size - top);
    std::memset(b + top, 0, growth);
    Wr32(b, kFbValueTop, top + growth);
    Wr32(b, kFbGrid, Rd32(b, kFbGrid) + growth);
    Wr32(b, kFbListStack, Rd32(b, kFbListStack) + growth);
    const uint16_t parts = Rd16(b, kFbParts);
    for (uint16_t i = 0; i < parts; ++i) {
        RaiseOperand(PartAt(b, i) + kFpOperand1, growth);
        RaiseOperand(PartAt(b, i) + kFpOperand2, growth);
    }
    RaiseOperand(pending1, growth);
    RaiseOperand(pending2, growth);
    Wr32(b, kFbSize, size + growth);
    *block = b;
    return 0;
}

void MemoCacheRelease(uint8_t *b) {
    for (uint32_t i = 0; i < kFndMemoEntries; ++i) {
        uint8_t *e = MemoEntry(b, i);
        ScratchFree(Rd32(e, kMceScratch));
        std::memset(e, 0, kMcEntrySize);
    }
    Wr16(b, kFbMemo + kMcOwned, 0);
    Wr16(b, kFbMemo + kMcFilled, 0);
}

bool CriteriaBlockOk(const uint8_t *b, uint32_t length) {
    if (length < kFndHeaderSize || Rd32(b, kFbSize) != length || !CriteriaHeaderOk(b))
        return false;
    const uint16_t parts = Rd16(b, kFbParts);
    for (uint16_t i = 0; i < parts; ++i) {
        const uint8_t *p = PartAt(b, i);
        if (p[kFpOp] > kFndWildcard)
            return false;
        const uint16_t c = Rd16(p, kFpConnector);
        if (c != kFndAnd && c != kFndOr && c != kFndNextField && c != kFndEndCell && c != kFndEndTable)
            return false;
        for (uint32_t o : {kFpOperand1, kFpOperand2}) {
            const uint8_t *op = p + o;
            const uint16_t type = Rd16(op, kFoType);
            if (type > kFieldLastValueType && type != kFndOperandExpr)
                return false;
            if (o == kFpOperand2 && p[kFpOp] != kFndRange && p[kFpOp] != kFndWildcard)
                continue; // unused second operand
            if ((type == kFieldText || type == kFieldMemo) && (op[kFoBlank] & kFndBlank) == 0 && !OperandText(b, op))
                return false;
            if (type == kFndOperandExpr) {
                ExprOperand e;
                uint32_t len = 0;
                if (!OperandExpr(b, op, &e) || exprCheckCode(e.code, e.codeLength, &len) != 0)
                    return false;
            }
        }
        if (p[kFpOp] == kFndCondition && Rd16(p + kFpOperand1, kFoType) != kFndOperandExpr)
            return false;
    }
    const uint16_t requests = Rd16(b, kFbRequests), rows = Rd16(b, kFbRows);
    for (uint16_t r = 0; r < rows; ++r) {
        const uint32_t row = GridRowAt(b, r);
        for (uint16_t q = 0; q < requests; ++q) {
            const int16_t cell = GridCell(b, row, q);
            if (cell < -1 || cell >= parts)
                return false;
        }
    }
    return true;
}

} // namespace dataobj

using namespace dataobj;

KST_API uint8_t *FndAlloc(int32_t requests, int32_t tables) {
    if (requests < 1 || requests > 0x3FFF || tables < 0 || tables > 0x7FFF)
        return nullptr;
    const uint32_t rows = static_cast<uint32_t>(std::min(tables, 5));
    const uint32_t gridBytes = GridRowOffset(static_cast<uint32_t>(requests), rows);
    const uint32_t size = ((gridBytes + 980 + 4u * tables) / 1024) * 1024 + 1024;
    auto *b = static_cast<uint8_t *>(dallocGFixed(size));
    if (!b)
        return nullptr;
    std::memset(b, 0, size);
    Wr32(b, kFbSize, size);
    Wr32(b, kFbKind, kFbKindCriteria);
    Wr16(b, kFbRequests, static_cast<uint16_t>(requests));
    Wr16(b, kFbRows, static_cast<uint16_t>(rows));
    const uint32_t grid = size - gridBytes;
    Wr32(b, kFbGrid, grid);
    Wr32(b, kFbListStack, grid - 4u * tables);
    Wr32(b, kFbValueTop, grid - 4u * tables);
    std::memset(b + grid, 0xFF, gridBytes);
    for (uint32_t r = 0; r < rows; ++r)
        Wr16(b, GridRowAt(b, r) + kGridTable, kTableNone);
    return b;
}

KST_API uint8_t *FndAllocExpr(const uint8_t *code, uint32_t codeLength, const KeyExpression *sortKey) {
    auto *b = static_cast<uint8_t *>(dallocGFixed(kFndExprFindSize));
    if (!b)
        return nullptr;
    std::memset(b, 0, kFndExprFindSize);
    Wr32(b, kFbSize, kFndExprFindSize);
    Wr32(b, kFbKind, kFbKindExpression);
    if (sortKey) {
        KeyExpression *copy = KeyCopy(sortKey);
        const uint32_t id = copy ? ScratchKeep(copy) : 0;
        if (!id) {
            if (copy)
                KeyDelete(copy);
            dfreeGFixed(b);
            return nullptr;
        }
        Wr32(b, kFbExprSortKey, id);
    }
    if (code) {
        if (codeLength == 0 || codeLength > 0xFFFF) {
            FndFree(b);
            return nullptr;
        }
        const uint32_t id = ScratchNew(codeLength);
        auto s = ScratchGet(id);
        if (!s) {
            FndFree(b);
            return nullptr;
        }
        std::memcpy(s->bytes.data(), code, codeLength);
        Wr32(b, kFbExprCode, id);
        Wr16(b, kFbExprCodeLength, static_cast<uint16_t>(codeLength));
    }
    return b;
}

KST_API KeyExpression *FndGetSortKey(const uint8_t *b) {
    if (!IsExpressionFind(b))
        return nullptr;
    auto s = ScratchGet(Rd32(b, kFbExprSortKey));
    return s ? s->key : nullptr;
}

KST_API const uint8_t *FndGetCondition(const uint8_t *b, uint32_t *length) {
    if (length)
        *length = 0;
    if (!IsExpressionFind(b))
        return nullptr;
    auto s = ScratchGet(Rd32(b, kFbExprCode));
    if (!s || s->bytes.empty())
        return nullptr;
    if (length)
        *length = static_cast<uint32_t>(s->bytes.size());
    return s->bytes.data(); // the scratch table keeps it while the block holds the id
}

KST_API int32_t FndAddExpr(int32_t *partNumber, int32_t op, uint16_t table, uint16_t field, const uint8_t *operand1,
                           const uint8_t *operand2, int32_t caseFlag, uint8_t **block) {
    if (!block || !IsCriteriaFind(*block) || op < 0 || op > kFndWildcard || Rd16(*block, kFbParts) == 0xFFFF)
        return kDbSyntax;
    uint8_t o1[kFndOperandSize] = {}, o2[kFndOperandSize] = {};
    if (operand1)
        std::memcpy(o1, operand1, kFndOperandSize);
    if (operand2)
        std::memcpy(o2, operand2, kFndOperandSize);
    if (GrowForRoom(block, kFndPartSize, o1, o2) != 0)
        return kDbNoMemory;
    uint8_t *b = *block;
    if (table == kTableCalc || table == kTableAlias)
        Wr16(b, kFbFlags, Rd16(b, kFbFlags) | kFbFlagPseudoPart);
    const uint16_t n = Rd16(b, kFbParts);
    uint8_t *p = PartAt(b, n);
    std::memset(p, 0, kFndPartSize);
    p[kFpOp] = static_cast<uint8_t>(op);
    p[kFpCase] = caseFlag ? 1 : 0;
    Wr16(p, kFpConnector, kFndEndCell);
    Wr16(p, kFpField, field);
    Wr16(p, kFpTable, table);
    std::memcpy(p + kFpOperand1, o1, kFndOperandSize);
    std::memcpy(p + kFpOperand2, o2, kFndOperandSize);
    Wr16(b, kFbParts, static_cast<uint16_t>(n + 1));
    if (partNumber)
        *partNumber = n;
    return 0;
}

KST_API uint32_t FndAllocVal(uint8_t **block, uint32_t n) {
    if (!block || !IsCriteriaFind(*block) || n == 0 || n > 0x7FFFFFF)
        return 0;
    if (GrowForRoom(block, n, nullptr, nullptr) != 0)
        return 0;
    return Rd32(*block, kFbValueTop) - n;
}

KST_API int32_t FndAddTblPtr(uint8_t **block, int32_t request, uint16_t table, int32_t firstPart) {
    if (!block || !IsCriteriaFind(*block))
        return kDbSyntax;
    uint8_t *b = *block;
    const uint16_t requests = Rd16(b, kFbRequests);
    if (request < 0 || request >= requests)
        return -1;
    const uint32_t rowBytes = GridRowOffset(requests, 1);
    uint16_t rows = Rd16(b, kFbRows);
    int32_t row = -1;
    for (uint16_t r = 0; r < rows && row < 0; ++r)
        if (GridTable(b, GridRowAt(b, r)) == table)
            row = r;
    if (row < 0) {
        for (uint16_t r = 0; r < rows && row < 0; ++r)
            if (GridTable(b, GridRowAt(b, r)) == kTableNone)
                row = r;
        if (row < 0) {
            if (rows == 0xFFFF)
                return kDbNoMemory;
            const uint32_t size = Rd32(b, kFbSize);
            void *p = b;
            if (dreallocGFixed(&p, size + rowBytes) != 0)
                return kDbNoMemory;
            b = static_cast<uint8_t *>(p);
            *block = b;
            std::memset(b + size, 0xFF, rowBytes);
            Wr32(b, kFbSize, size + rowBytes);
            row = rows;
            Wr16(b, kFbRows, ++rows);
        }
        Wr16(b, kFbTables, static_cast<uint16_t>(Rd16(b, kFbTables) + 1));
        Wr16(b, GridRowAt(b, static_cast<uint32_t>(row)) + kGridTable, table);
    }
    SetGridCell(b, GridRowAt(b, static_cast<uint32_t>(row)), static_cast<uint32_t>(request),
                static_cast<uint16_t>(firstPart));
    return 0;
}

// Whether any part of the chain that starts at part first has an operator.
static bool ChainDefined(const uint8_t *b, int32_t first) {
    const uint16_t parts = Rd16(b, kFbParts);
    for (int32_t i = first; i >= 0 && i < parts; ++i) {
        const uint8_t *p = PartAt(b, static_cast<uint32_t>(i));
        if (p[kFpOp] != 0)
            return true;
        if (Rd16(p, kFpConnector) & 0x80)
            break;
    }
    return false;
}

KST_API void FndDelUndef(uint8_t **block) {
    if (!block || !IsCriteriaFind(*block))
        return;
    uint8_t *b = *block;
    const uint16_t requests = Rd16(b, kFbRequests), rows = Rd16(b, kFbRows);
    bool any = false;
    for (uint16_t r = 0; r < rows; ++r) {
        const uint32_t row = GridRowAt(b, r);
        if (GridTable(b, row) == kTableNone)
            continue;
        bool rowDefined = false;
        for (uint16_t q = 0; q < requests; ++q) {
            const int16_t cell = GridCell(b, row, q);
            if (cell == -1)
                continue;
            if (ChainDefined(b, cell))
                rowDefined = true;
            else
                SetGridCell(b, row, q, kGridNoPart);
        }
        if (rowDefined)
            any = true;
        else
            Wr16(b, row + kGridTable, kTableNone);
    }
    if (!any) {
        FndFree(b);
        *block = nullptr;
    }
}

KST_API uint16_t FndGetTableId(const uint8_t *b, int32_t n) {
    if (!IsCriteriaFind(b) || n < 0)
        return kTableNone;
    const uint16_t rows = Rd16(b, kFbRows);
    for (uint16_t r = 0; r < rows; ++r) {
        const uint16_t t = GridTable(b, GridRowAt(b, r));
        if (t != kTableNone && n-- == 0)
            return t;
    }
    return kTableNone;
}

KST_API int32_t FndTblChngId(uint8_t *b, uint16_t oldTable, uint16_t newTable) {
    if (!IsCriteriaFind(b))
        return -1;
    const uint16_t rows = Rd16(b, kFbRows);
    for (uint16_t r = 0; r < rows; ++r)
        if (GridTable(b, GridRowAt(b, r)) == oldTable) {
            Wr16(b, GridRowAt(b, r) + kGridTable, newTable);
            return 0;
        }
    return -1;
}

KST_API uint8_t *FndGetExpr(uint8_t *b, int32_t request, uint16_t table) {
    if (!IsCriteriaFind(b))
        return nullptr;
    const uint16_t requests = Rd16(b, kFbRequests), rows = Rd16(b, kFbRows);
    if (request < 0 || request >= requests || rows == 0)
        return nullptr;
    for (uint16_t r = 0; r < rows; ++r) {
        const uint32_t row = GridRowAt(b, r);
        if (GridTable(b, row) != table)
            continue;
        const int16_t cell = GridCell(b, row, static_cast<uint32_t>(request));
        if (cell < 0 || cell >= Rd16(b, kFbParts))
            return nullptr;
        return PartAt(b, static_cast<uint32_t>(cell));
    }
    return nullptr;
}

KST_API uint8_t *FndCopyList(const uint8_t *b) {
    if (!b)
        return nullptr;
    if (IsExpressionFind(b)) {
        uint32_t length = 0;
        const uint8_t *code = FndGetCondition(b, &length);
        return FndAllocExpr(code, length, FndGetSortKey(b));
    }
    if (!IsCriteriaFind(b))
        return nullptr;
    const uint32_t size = Rd32(b, kFbSize);
    auto *c = static_cast<uint8_t *>(dallocGFixed(size));
    if (!c)
        return nullptr;
    std::memcpy(c, b, size);
    // The copy shares no scratch with the source: no memo buffers, no
    // calculated-value buffer, and none of the running strategies' files and
    // found-set lists (their ids belong to the source's run).
    std::memset(c + kFbMemo, 0, kFbCalcBuffer + 4 - kFbMemo);
    Wr16(c, kFbListCount, 0);
    std::memset(c + Rd32(c, kFbListStack), 0, Rd32(c, kFbGrid) - Rd32(c, kFbListStack));
    return c;
}

KST_API int32_t FndCheckList(const uint8_t *b, uint32_t length) {
    if (!b || length < 8)
        return kDbSyntax;
    return CriteriaBlockOk(b, length) ? 0 : kDbSyntax;
}

KST_API int32_t FndLoadList(const uint8_t *bytes, uint32_t length, uint8_t **block) {
    if (!block)
        return kDbSyntax;
    *block = nullptr;
    if (FndCheckList(bytes, length) != 0)
        return kDbSyntax;
    auto *c = static_cast<uint8_t *>(dallocGFixed(length));
    if (!c)
        return kDbNoMemory;
    std::memcpy(c, bytes, length);
    // Ids of scratch blocks and of strategy state mean nothing outside the
    // process that made them.
    std::memset(c + kFbMemo, 0, kFbCalcBuffer + 4 - kFbMemo);
    Wr32(c, kFbReserved, 0);
    Wr16(c, kFbListCount, 0);
    std::memset(c + Rd32(c, kFbListStack), 0, Rd32(c, kFbGrid) - Rd32(c, kFbListStack));
    for (uint16_t i = 0; i < Rd16(c, kFbParts); ++i)
        PartAt(c, i)[kFpOperand1 + kFoMark] = 0;
    *block = c;
    return 0;
}

// Copies a value record of a source operand into this block's value area
// and points the operand at it.
static int32_t CopyRecord(uint8_t **block, uint8_t *operand, const uint8_t *source, const uint8_t *sourceOperand) {
    const uint16_t type = Rd16(sourceOperand, kFoType);
    if (!HasRecord(type))
        return 0;
    uint32_t n = 0;
    const uint8_t *from = nullptr;
    if (type == kFndOperandExpr) {
        ExprOperand e;
        if (!OperandExpr(source, sourceOperand, &e))
            return kDbSyntax;
        n = e.codeLength + kFndExprHeaderSize;
        from = e.code - kFndExprHeaderSize;
    } else {
        const char *t = OperandText(source, sourceOperand);
        if (!t) {
            if (sourceOperand[kFoBlank] & kFndBlank)
                return 0;
            return kDbSyntax;
        }
        n = static_cast<uint32_t>(std::strlen(t)) + 2;
        from = reinterpret_cast<const uint8_t *>(t) - 1;
    }
    std::vector<uint8_t> bytes(from, from + n); // the source may be this block
    const uint32_t at = FndAllocVal(block, n);
    if (!at)
        return kDbNoMemory;
    std::memcpy(*block + at, bytes.data(), n);
    Wr32(*block, kFbValueTop, at);
    Wr32(operand, kFoValue, at);
    return 0;
}

KST_API int32_t FndCopyFndPart(int32_t *partNumber, uint8_t **block, const uint8_t *sourcePart,
                               const uint8_t *sourceBlock, AJoin *context) {
    if (!block || !IsCriteriaFind(*block) || !IsCriteriaFind(sourceBlock) || PartNumber(sourceBlock, sourcePart) < 0)
        return kDbSyntax;
    uint8_t o1[kFndOperandSize], o2[kFndOperandSize];
    std::memcpy(o1, sourcePart + kFpOperand1, kFndOperandSize);
    std::memcpy(o2, sourcePart + kFpOperand2, kFndOperandSize);
    // The source block may be this one and move while values are copied.
    std::vector<uint8_t> src(sourceBlock, sourceBlock + Rd32(sourceBlock, kFbSize));
    const uint8_t *sp = src.data() + (sourcePart - sourceBlock);
    int32_t rc = CopyRecord(block, o1, src.data(), sp + kFpOperand1);
    if (rc == 0)
        rc = CopyRecord(block, o2, src.data(), sp + kFpOperand2);
    if (rc != 0)
        return rc;
    const uint16_t table = Rd16(sp, kFpTable);
    for (const uint8_t *op : {o1, o2}) {
        if (Rd16(op, kFoType) != kFndOperandExpr || (Rd16(*block, kFbFlags) & kFbFlagOtherTable))
            continue;
        ExprOperand e;
        if (OperandExpr(*block, op, &e) && ExprReadsOtherTable(e.code, table, context))
            Wr16(*block, kFbFlags, Rd16(*block, kFbFlags) | kFbFlagOtherTable);
    }
    return FndAddExpr(partNumber, sp[kFpOp], table, Rd16(sp, kFpField), o1, o2, sp[kFpCase], block);
}

KST_API int32_t FndConvertValue(uint8_t **block, uint8_t *part, int32_t which, const ValueDesc *target) {
    if (!block || !IsCriteriaFind(*block) || PartNumber(*block, part) < 0 || !target)
        return 0;
    const int32_t n = PartNumber(*block, part);
    uint8_t *op = part + (which == 1 ? kFpOperand1 : kFpOperand2);
    const uint16_t type = Rd16(op, kFoType);
    const bool textTarget = target->type == kFieldText || target->type == kFieldMemo;
    if ((type == kFieldText || type == kFieldMemo) && textTarget) {
        Wr16(op, kFoType, static_cast<uint16_t>(target->type));
        return 1;
    }
    if (type > kFieldLastValueType || target->type < 0 || target->type > kFieldLastValueType ||
        target->type == kFieldMemo)
        return 0;
    // The literal as the conversion reads it.
    ValueDesc src{type, 0, -1};
    std::vector<uint8_t> value(8, 0);
    if (type == kFieldText || type == kFieldMemo) {
        src.type = 1;
        const char *t = OperandText(*block, op);
        if (!t)
            return 0;
        src.size = static_cast<int32_t>(std::strlen(t));
        value.assign(t, t + std::strlen(t) + 1);
    } else {
        std::memcpy(value.data(), op + kFoValue, 8);
    }
    if (op[kFoBlank] & kFndBlank)
        return 0;
    std::vector<uint8_t> out(textTarget ? 300 : 16, 0);
    ValueDesc dst = *target;
    if (dst.type == kFieldText && (dst.size <= 0 || dst.size > 255))
        dst.size = 255;
    int32_t error = 0;
    ConvertVal(&src, 0, value.data(), &dst, &error, out.data());
    if (error != 0)
        return 0;
    if (dst.type == kFieldText) {
        const uint32_t len = static_cast<uint32_t>(strnlen(reinterpret_cast<char *>(out.data()), 255));
        if (len == 0)
            return 0;
        const uint32_t at = FndAllocVal(block, len + 2);
        if (!at)
            return 0;
        uint8_t *b = *block;
        op = PartAt(b, static_cast<uint32_t>(n)) + (which == 1 ? kFpOperand1 : kFpOperand2);
        b[at] = 0;
        std::memcpy(b + at + 1, out.data(), len);
        b[at + 1 + len] = 0;
        Wr32(b, kFbValueTop, at);
        Wr32(op, kFoValue, at);
    } else {
        // Blank results of the conversion leave the operand as it was.
        if (dst.type == kFieldDate && kst::LoadLE32(out.data()) == EXPR_BLANK_DATE)
            return 0;
        std::memset(op + kFoValue, 0, 8);
        const uint32_t width = exprFixedSize(dst.type);
        std::memcpy(op + kFoValue, out.data(), width);
    }
    Wr16(op, kFoType, static_cast<uint16_t>(dst.type));
    op[kFoBlank] = 0;
    return 1;
}

namespace {
struct FieldWalk {
    FndFieldCallback callback;
    void *context;
};
int32_t ForwardField(uint8_t *operands, void *value) {
    auto *w = static_cast<FieldWalk *>(value);
    uint8_t ref[5] = {0, operands[1], operands[2], operands[3], operands[4]};
    return w->callback(ref, w->context);
}
} // namespace

KST_API int32_t FndFindField(uint8_t *b, FndFieldCallback callback, void *context) {
    if (!b || !callback)
        return 0;
    FieldWalk walk{callback, context};
    if (IsExpressionFind(b)) {
        auto s = ScratchGet(Rd32(b, kFbExprCode));
        return s && !s->bytes.empty() ? WalkFields(s->bytes.data(), ForwardField, &walk) : 0;
    }
    if (!IsCriteriaFind(b))
        return 0;
    for (uint16_t i = 0; i < Rd16(b, kFbParts); ++i) {
        uint8_t *p = PartAt(b, i);
        const uint8_t op = p[kFpOp];
        if (op == 0)
            continue;
        if (op != kFndCondition) {
            const uint32_t id = (static_cast<uint32_t>(Rd16(p, kFpTable)) << 16) | (Rd16(p, kFpField) + 1u);
            uint8_t ref[5] = {0};
            kst::StoreLE32(ref + 1, id);
            if (int32_t rc = callback(ref, context))
                return rc;
        }
        ExprOperand e;
        if (Rd16(p + kFpOperand1, kFoType) == kFndOperandExpr && OperandExpr(b, p + kFpOperand1, &e))
            if (int32_t rc = WalkFields(const_cast<uint8_t *>(e.code), ForwardField, &walk))
                return rc;
    }
    return 0;
}

KST_API int32_t FndFree(uint8_t *b) {
    if (!b)
        return 0;
    if (IsExpressionFind(b)) {
        ScratchFree(Rd32(b, kFbExprSortKey));
        ScratchFree(Rd32(b, kFbExprCode));
    } else if (Rd32(b, kFbKind) == kFbKindCriteria && Rd32(b, kFbSize) >= kFndHeaderSize) {
        ScratchFree(Rd32(b, kFbCalcBuffer));
        // Memo buffers go with the block, so that a find freed without its
        // cache emptied leaves nothing behind.
        MemoCacheRelease(b);
    }
    dfreeGFixed(b);
    return 0;
}
