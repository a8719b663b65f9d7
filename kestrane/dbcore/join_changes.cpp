// Field references across a join change, transfer rows and calculated-field
// checks (see join_changes.h).
#include "kestrane/dbcore/join_changes.h"

#include <cstring>
#include <new>
#include <vector>

#include "kestrane/dbcore/join_host.h"
#include "kstrexpr/code.h"
#include "platform/base/check.h"

FieldID MapFieldIdAfterJoinChange(AJoin *oldJoin, FieldID field) {
    if (field == kFieldNone || !oldJoin)
        return kFieldNone;
    if (FieldTable(field) != kTableAlias && !JoinGetField(oldJoin, field))
        return kFieldNone;
    if (FieldTable(field) == kTableAlias && !JoinGetAliasEntry(oldJoin, field))
        return kFieldNone;
    const uint32_t to = JoinGetFieldMapping(oldJoin, field);
    return to == 0 ? kFieldNone : to;
}

FieldID JoinChangeFieldMapper(FieldID field, void *oldJoin) {
    return MapFieldIdAfterJoinChange(static_cast<AJoin *>(oldJoin), field);
}

TableID MapTableIdAfterJoinChange(AJoin *oldJoin, TableID table) {
    if (IsPseudoTable(table))
        return table;
    ATableDescriptor *t = JoinGetTable(oldJoin, table);
    if (!t)
        return kTableNone;
    for (uint16_t i = 0; i < t->fieldCount; ++i) {
        const uint32_t to = t->fields[i].mapping;
        if (to != 0 && to != kFieldNone && FieldTable(to) != 0 && !IsPseudoTable(FieldTable(to)))
            return FieldTable(to);
    }
    return kTableNone;
}

int32_t BuildFieldRowsFromMappings(AJoin *source, AJoin *target, AFieldMapEntry **rows, int32_t *count) {
    if (rows)
        *rows = nullptr;
    if (count)
        *count = 0;
    if (!source || !target || !rows || !count)
        return -1;
    std::vector<AFieldMapEntry> out;
    for (TableID id = 1; id <= JoinGetTableCount(target); ++id) {
        ATableDescriptor *t = JoinGetTable(target, id);
        if (!t)
            continue;
        for (uint16_t i = 0; i < t->fieldCount; ++i) {
            const AFieldEntry &e = t->fields[i];
            if (!e.desc.name[0])
                continue; // a deleted field's blank entry
            AFieldMapEntry row{MakeFieldID(id, static_cast<uint16_t>(i + 1)), kFieldNone, 0};
            if (e.mapping != 0 && e.mapping != kFieldNone && JoinGetField(source, e.mapping)) {
                row.source = e.mapping;
                row.flags = kFieldMapTransfer;
            }
            out.push_back(row);
        }
    }
    if (out.empty())
        return 0;
    auto *block = new (std::nothrow) AFieldMapEntry[out.size()];
    if (!block)
        return -1000;
    std::memcpy(block, out.data(), out.size() * sizeof(AFieldMapEntry));
    *rows = block;
    *count = static_cast<int32_t>(out.size());
    return 0;
}

void FreeFieldRows(AFieldMapEntry *rows) { delete[] rows; }

namespace {

struct ReferenceWalk {
    AJoin *join;
    const void *area;
    int depth;
    std::vector<FieldID> *seen;
    bool hit;
};

bool FormulaTouchesArea(ReferenceWalk &w, const CompiledExpressionRecord *calc);

int32_t VisitReference(uint8_t *operands, void *value) {
    auto *w = static_cast<ReferenceWalk *>(value);
    uint32_t id = 0;
    std::memcpy(&id, operands + 1, 4);
    if (id == kFieldNone)
        return 0;
    // CheckCalcFieldReference walks only when the slot is filled.
    KST_ASSERT(JoinHooks().areaUsesField != nullptr);
    if (JoinHooks().areaUsesField(w->join, w->area, id)) {
        w->hit = true;
        return 1;
    }
    // A calculated field named by the formula is followed once (formulas
    // may name each other; a damaged join may even name itself).
    const TableID table = FieldTable(id);
    if ((table == kTableCalc || table == kTableAlias) && w->depth < 32) {
        for (FieldID s : *w->seen)
            if (s == id)
                return 0;
        w->seen->push_back(id);
        ++w->depth;
        const bool hit = FormulaTouchesArea(*w, JoinGetCalcFieldInfo(w->join, id));
        --w->depth;
        if (hit) {
            w->hit = true;
            return 1;
        }
    }
    return 0;
}

bool FormulaTouchesArea(ReferenceWalk &w, const CompiledExpressionRecord *calc) {
    if (!calc || !calc->code)
        return false;
    exprFindFld(calc->code, VisitReference, &w);
    return w.hit;
}

} // namespace

int32_t CheckCalcFieldReference(AJoin *join, FieldID field, const void *area) {
    const TableID table = FieldTable(field);
    if (!join || (table != kTableCalc && table != kTableAlias))
        return 1;
    const CompiledExpressionRecord *calc = JoinGetCalcFieldInfo(join, field);
    const JoinHostHooks &h = JoinHooks();
    if (!calc || !h.calcValuesKeptCurrent || !h.areaUsesField || !h.calcValuesKeptCurrent(join))
        return 1;
    std::vector<FieldID> seen{field};
    ReferenceWalk w{join, area, 0, &seen, false};
    return FormulaTouchesArea(w, calc) ? 0 : 1;
}
