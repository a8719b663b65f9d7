// Stored finds after the join changed: fields removed or changed, or the
// join rebuilt with new IDs (see stored_finds.h).
#include <map>

#include "kestrane/dbcore/query_items.h"
#include "kestrane/find/find_block_access.h"
#include "kestrane/find/formula_analysis.h"
#include "kestrane/find/stored_finds.h"
#include "kstrexpr/kstrexpr.h"
#include "zvsqry01/find.h"

using namespace findblock;

namespace {

constexpr uint16_t kExprOperand = 1000;
constexpr uint16_t kLiteralList = 1001;
// Table IDs used while the grid's tables are renamed (two renamings may
// swap two tables' IDs).
constexpr uint16_t kTemporaryTableBase = 0x7000;

// A field still in the join: a deleted field leaves a blank entry (no
// name) so that the other fields keep their IDs.
bool FieldIsPresent(AJoin *join, FieldID field) {
    const AFieldEntry *e = JoinGetField(join, field);
    return e && e->desc.name[0];
}

// The fields a key (or its table) may still read after fields changed: a
// calculated field or alias counts for its formula's table, and only one
// real table may be read.
struct KeyCheck {
    AJoin *join;
    int32_t table = -1;
    bool bad = false;
};

int32_t CheckKeyReference(uint8_t *operands, void *context) {
    auto &c = *static_cast<KeyCheck *>(context);
    const FieldID field = kst::LoadLE32(operands + 1);
    TableID t = FieldTable(field);
    if (!FieldIsPresent(c.join, field) && t != kTableAlias) {
        c.bad = true;
        return 0;
    }
    if (t == kTableVars) {
        c.bad = true;
        return 0;
    }
    if (t == kTableCalc || t == kTableAlias) {
        const CompiledExpressionRecord *r = nullptr;
        if (t == kTableAlias) {
            const JoinAliasEntry *a = JoinGetAliasEntry(c.join, field);
            if (!a || !FieldIsPresent(c.join, a->realField)) {
                c.bad = true;
                return 0;
            }
            r = FieldTable(a->realField) == kTableCalc ? JoinGetCalcFieldInfo(c.join, a->realField) : nullptr;
            t = r ? t : FieldTable(a->realField);
        } else {
            r = JoinGetCalcFieldInfo(c.join, field);
        }
        if (r)
            t = FormulaTable(c.join, r->code);
    }
    if (c.table == -1)
        c.table = t;
    else if (c.table != t)
        c.bad = true;
    return 0;
}

// A key that reads a field that is gone (or more than one table) is
// dropped: the find would otherwise read the wrong field.
void CheckKey(AJoin *join, KeyExpression **key) {
    if (!*key)
        return;
    KeyCheck c{join};
    exprFindFldS(*key, CheckKeyReference, &c);
    if (c.bad) {
        exprDelS(*key);
        *key = nullptr;
    }
}

// A key's references through map; a key with one that cannot be mapped is
// dropped.
void RemapKey(KeyExpression **key, JoinFieldMapper map, void *context) {
    if (*key && RemapKeyFields(*key, map, context) != 0) {
        exprDelS(*key);
        *key = nullptr;
    }
}

// The code of an expression operand inside the block (null when none).
uint8_t *OperandCode(uint8_t *b, const uint8_t *operand, uint32_t *length) {
    const uint32_t size = Rd32(b, kSize), at = Rd32(operand, kOperandValue);
    if (at < kFndHeaderSize || at > size || size - at < kFndExprHeaderSize)
        return nullptr;
    *length = Rd32(b, at);
    if (*length > size - at - kFndExprHeaderSize)
        return nullptr;
    return b + at + kFndExprHeaderSize;
}

void DropEmptyCompiledFind(StoredFind *f) {
    FndDelUndef(&f->compiledFind);
    if (!f->compiledFind) {
        f->conditionFields.clear();
        return;
    }
    std::vector<FieldID> kept;
    for (FieldID field : f->conditionFields)
        if (field != kFieldNone)
            kept.push_back(field);
    f->conditionFields.swap(kept);
}

void CheckConditions(AJoin *join, StoredFind *f) {
    uint8_t *b = f->compiledFind;
    if (!IsCriteriaFind(b))
        return;
    for (uint32_t i = 0; i < PartCount(b); ++i) {
        b = f->compiledFind; // a conversion may move the block
        uint8_t *p = PartOf(b, i);
        const uint8_t op = p[kPartOp];
        if (op == kFndUndefined)
            continue;
        const FieldID field = PartField(p);
        const AFieldEntry *e = JoinGetField(join, field);
        const uint16_t type = JoinGetFieldType(join, field);
        if (!e || !e->desc.name[0] || type == kJoinTypePicture || op > kFndWildcard) {
            p[kPartOp] = kFndUndefined;
            continue;
        }
        const ValueDesc target{int32_t(type), int32_t(e->desc.width), int32_t(e->desc.decimals)};
        const uint16_t type1 = Rd16(p + kPartOperand1, kOperandType);
        bool keep = true;
        if (op == kFndRange) {
            if (type1 != type || Rd16(p + kPartOperand2, kOperandType) != type)
                keep = FndConvertValue(&f->compiledFind, p, 1, &target) &&
                       FndConvertValue(&f->compiledFind, PartOf(f->compiledFind, i), 2, &target);
        } else if ((op == kFndEqual || op == kFndNotEqual) && type1 == kLiteralList) {
            // Lists of literals stay as they are.
        } else if (type1 == kExprOperand) {
            uint32_t length = 0;
            uint8_t *code = OperandCode(b, p + kPartOperand1, &length);
            int32_t resultType = 0, size = 0;
            keep = code && exprType(code, &resultType, &size) == 0;
        } else if (type1 != type && op != kFndSoundsLike && op != kFndWildcard) {
            keep = FndConvertValue(&f->compiledFind, p, 1, &target) != 0;
        }
        if (!keep)
            PartOf(f->compiledFind, i)[kPartOp] = kFndUndefined;
    }
    for (FieldID &field : f->conditionFields)
        if (!FieldIsPresent(join, field))
            field = kFieldNone;
    DropEmptyCompiledFind(f);
}

void RemapConditions(AJoin *join, StoredFind *f, JoinFieldMapper map, void *context) {
    uint8_t *b = f->compiledFind;
    if (!IsCriteriaFind(b))
        return;
    // The new ID of each table, from the first of its conditions that maps.
    std::map<uint16_t, uint16_t> tables;
    for (uint32_t i = 0; i < PartCount(b); ++i) {
        uint8_t *p = PartOf(b, i);
        const uint8_t op = p[kPartOp];
        if (op == kFndUndefined)
            continue;
        const uint16_t oldTable = Rd16(p, kPartTable);
        const FieldID mapped = op >= kFndAtLeast && op <= kFndWildcard ? map(PartField(p), context) : kFieldNone;
        if (mapped == kFieldNone || mapped == 0) {
            p[kPartOp] = kFndUndefined;
            continue;
        }
        tables.emplace(oldTable, FieldTable(mapped));
        Wr16(p, kPartTable, FieldTable(mapped));
        Wr16(p, kPartField, uint16_t(FieldNumber(mapped) - 1));
        if (Rd16(p + kPartOperand1, kOperandType) == kExprOperand) {
            uint32_t length = 0;
            uint8_t *code = OperandCode(b, p + kPartOperand1, &length);
            if (!code || RemapFormulaFields(code, map, context) != 0)
                p[kPartOp] = kFndUndefined;
        }
    }
    // Two steps, so that tables trading IDs do not meet.
    uint16_t temporary = kTemporaryTableBase;
    std::map<uint16_t, uint16_t> second;
    for (const auto &[from, to] : tables)
        if (from != to && FndTblChngId(f->compiledFind, from, temporary) == 0)
            second.emplace(temporary++, to);
    for (const auto &[from, to] : second)
        FndTblChngId(f->compiledFind, from, to);
    for (FieldID &field : f->conditionFields) {
        const FieldID mapped = map(field, context);
        field = mapped == 0 ? kFieldNone : mapped;
    }
    (void)join;
    DropEmptyCompiledFind(f);
}

} // namespace

void RemapFindsAfterFieldChange(AJoin *join) {
    const uint16_t count = JoinFindCount(join);
    for (uint16_t n = 1; n <= count; ++n) {
        StoredFind *f = JoinStoredFind(join, n);
        if (!f)
            continue;
        CheckKey(join, &f->duplicatesKey);
        if (!f->duplicatesKey)
            f->duplicatesKind = kDuplicatesNone;
        CheckConditions(join, f);
        if (f->queryItem && !f->queryItem->CheckJoinChange(join, 2, nullptr, nullptr)) {
            DeleteQueryItem(f->queryItem);
            f->queryItem = nullptr;
        }
        CheckKey(join, &f->sortKey);
        CheckKey(join, &f->topNKey);
        if (!f->topNKey) {
            f->topNKind = kTopNone;
            f->topNValue = 0;
        }
    }
    CompactJoinFindTable(join);
}

void RemapFindsAfterJoinChange(AJoin *join, JoinFieldMapper map, void *context) {
    if (!map)
        return;
    const uint16_t count = JoinFindCount(join);
    for (uint16_t n = 1; n <= count; ++n) {
        StoredFind *f = JoinStoredFind(join, n);
        if (!f)
            continue;
        if (f->mainTable) {
            // The main table goes where the first of its fields that maps went.
            for (uint16_t i = 1; i <= kJoinMaxTables; ++i) {
                const FieldID mapped = map(MakeFieldID(f->mainTable, i), context);
                if (mapped != kFieldNone && mapped != 0) {
                    f->mainTable = FieldTable(mapped);
                    break;
                }
            }
        }
        RemapKey(&f->duplicatesKey, map, context);
        if (!f->duplicatesKey)
            f->duplicatesKind = kDuplicatesNone;
        RemapConditions(join, f, map, context);
        if (f->queryItem && !f->queryItem->CheckJoinChange(join, 1, map, context)) {
            DeleteQueryItem(f->queryItem);
            f->queryItem = nullptr;
        }
        RemapKey(&f->sortKey, map, context);
        RemapKey(&f->topNKey, map, context);
        if (!f->topNKey) {
            f->topNKind = kTopNone;
            f->topNValue = 0;
        }
    }
}
