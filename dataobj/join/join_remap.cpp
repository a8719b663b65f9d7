// Field references after a change of the join, and copying definitions from
// one join into another (a view imported from another document brings its
// calculated fields and links along).
#include <cstring>

#include "dataobj/join/join_internal.h"
#include "kstrexpr/code.h"
#include "kstrexpr/key.h"

using namespace joincore;

namespace {

struct RemapWalk {
    JoinFieldMapper map;
    void *context;
    bool apply;
    bool failed;
};

int32_t RemapOperand(uint8_t *operands, void *value) {
    auto *w = static_cast<RemapWalk *>(value);
    uint32_t id = 0;
    std::memcpy(&id, operands + 1, 4);
    if (id == kFieldNone)
        return 0;
    const FieldID to = w->map(id, w->context);
    if (to == kFieldNone || to == 0) {
        w->failed = true;
        return 1; // ends the walk
    }
    if (w->apply)
        std::memcpy(operands + 1, &to, 4);
    return 0;
}

} // namespace

JOIN_API int32_t RemapFormulaFields(uint8_t *code, JoinFieldMapper map, void *context) {
    if (!code || !map)
        return -1;
    // First a walk that only checks, so that a failure leaves the code whole.
    RemapWalk check{map, context, false, false};
    exprFindFld(code, RemapOperand, &check);
    if (check.failed)
        return -1;
    RemapWalk apply{map, context, true, false};
    exprFindFld(code, RemapOperand, &apply);
    return apply.failed ? -1 : 0;
}

JOIN_API int32_t RemapKeyFields(KeyExpression *key, JoinFieldMapper map, void *context) {
    if (!key || !map)
        return -1;
    RemapWalk check{map, context, false, false};
    exprFindFldS(key, RemapOperand, &check);
    if (check.failed)
        return -1;
    RemapWalk apply{map, context, true, false};
    exprFindFldS(key, RemapOperand, &apply);
    return apply.failed ? -1 : 0;
}

JOIN_API FieldID MapFieldIdByName(AJoin *from, AJoin *to, FieldID field) {
    if (!from || !to || field == kFieldNone)
        return field == kFieldNone ? kFieldNone : 0;
    TableID table = FieldTable(field);
    if (table == kTableAlias) {
        JoinAliasEntry *a = JoinGetAliasEntry(from, field);
        if (!a)
            return kFieldNone;
        const FieldID real = MapFieldIdByName(from, to, a->realField);
        if (real == kFieldNone)
            return kFieldNone;
        const FieldID alias = JoinAddAlias(to, real, a->owner, a->context);
        return alias ? alias : kFieldNone;
    }
    const AFieldEntry *e = JoinGetField(from, field);
    if (!e || !e->desc.name[0])
        return kFieldNone;
    TableID target = table;
    if (!IsPseudoTable(table)) {
        const char *name = JoinGetTableName(from, table);
        target = name ? JoinFindTableByName(to, name) : 0;
        if (!target)
            return kFieldNone;
    }
    const ATableDescriptor *t = JoinGetTable(to, target);
    for (uint16_t i = 0; t && i < t->fieldCount; ++i)
        if (t->fields[i].desc.name[0] && NamesEqual(t->fields[i].desc.name, e->desc.name))
            return MakeFieldID(target, static_cast<uint16_t>(i + 1));
    return kFieldNone;
}

JOIN_API int32_t JoinCopyCalcFields(AJoin *target, AJoin *source, JoinFieldMapper map, void *context) {
    const ATableDescriptor *calc = JoinGetTable(source, kTableCalc);
    if (!target || !calc || !map)
        return -1;
    int32_t copied = 0;
    for (uint16_t i = 0; i < calc->fieldCount; ++i) {
        const AFieldEntry &e = calc->fields[i];
        if (!e.desc.name[0] || !e.calc || JoinFindFieldByName(target, e.desc.name, kTableCalc))
            continue;
        CompiledExpressionRecord *rec = CopyCompiledExpression(e.calc);
        if (!rec)
            return kDbNoMemory;
        if (RemapFormulaFields(rec->code, map, context) != 0) {
            FreeCompiledExpression(rec);
            continue; // names a field the target does not have
        }
        const FieldID id = JoinAddCalculatedField(target, e.desc.name, rec, (e.options & kFieldOptReadOnly) != 0,
                                                  (e.flagWord & 0x0400) != 0);
        if (!id) {
            FreeCompiledExpression(rec);
            return kDbNoMemory;
        }
        ++copied;
    }
    return copied;
}

JOIN_API int32_t JoinCopyLinks(AJoin *target, AJoin *source, JoinFieldMapper map, void *context) {
    if (!target || !source || !map)
        return -1;
    int32_t copied = 0;
    for (JoinLink *l = source->links; l; l = l->next) {
        JoinLink *to = nullptr;
        int32_t number = 0;
        for (uint16_t p = 0; p < l->ends[0].fieldCount; ++p) {
            const FieldID a = map(l->ends[0].fields[p], context), b = map(l->ends[1].fields[p], context);
            if (a == kFieldNone || b == kFieldNone || a == 0 || b == 0)
                continue;
            if (!to) {
                const TableID ta = FieldTable(a) == kTableCalc ? GetFieldTableId(target, a) : FieldTable(a);
                const TableID tb = FieldTable(b) == kTableCalc ? GetFieldTableId(target, b) : FieldTable(b);
                if (JoinGetLinkBetween(target, ta, tb))
                    break; // the target links them already
                to = JoinNewLink(target, ta, tb, l->kind);
                if (!to)
                    break;
                number = target->linkCount;
                ++copied;
            }
            JoinLinkAddFieldPair(target, number, a, b);
        }
    }
    return copied;
}
