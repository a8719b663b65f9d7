// Calculated fields, aliases and variable fields of a join: compiling
// formulas against the join, and the entries of the pseudo-tables.
#include <cstring>
#include <vector>

#include "kestrane/dbcore/join_internal.h"
#include "kstrexpr.h"
#include "xapi.h"

using namespace joincore;

JOIN_API void FreeCompiledExpression(CompiledExpressionRecord *record) {
    if (!record)
        return;
    if (record->code)
        dfreeGFixed(record->code);
    dfreeGFixed(record);
}

JOIN_API int32_t JoinCompileExpression(AJoin *join, const char *text, TableID table, int32_t options,
                                       CompiledExpressionRecord **out) {
    (void)options;
    if (!out)
        return EXPR_ERR_SYNTAX;
    *out = nullptr;
    if (!join || !text)
        return EXPR_ERR_SYNTAX;
    JoinResolver r{join, table, 0};
    std::vector<uint8_t> code(1024);
    int32_t rc = 0, length = 0, parsed = 0;
    for (;;) {
        length = static_cast<int32_t>(code.size());
        rc = exprParse(text, &length, code.data(), JoinResolveFieldName, nullptr, &parsed, &r);
        if (rc != EXPR_ERR_FULL || code.size() >= 65536)
            break;
        code.resize(code.size() * 2);
    }
    if (rc != 0)
        return rc;
    int32_t type = 0, size = 0;
    rc = exprType(code.data(), &type, &size);
    if (rc != 0)
        return rc;
    auto *rec = static_cast<CompiledExpressionRecord *>(dallocGFixed(sizeof(CompiledExpressionRecord)));
    auto *copy = static_cast<uint8_t *>(dallocGFixed(static_cast<uint32_t>(length)));
    if (!rec || !copy) {
        dfreeGFixed(rec);
        dfreeGFixed(copy);
        return kDbNoMemory;
    }
    std::memset(rec, 0, sizeof *rec);
    std::memcpy(copy, code.data(), static_cast<size_t>(length));
    rec->code = copy;
    rec->codeLength = static_cast<uint32_t>(length);
    rec->resultType = type;
    rec->resultSize = size;
    *out = rec;
    return 0;
}

// Appends an entry to a pseudo-table; its 1-based number or 0.
static uint16_t AppendPseudoField(ATableDescriptor *t, const char *name, uint32_t type, uint32_t valueSize) {
    if (!t || t->fieldCount >= 0x7FFF || !ReserveFields(t, t->fieldCount + 1u))
        return 0;
    AFieldEntry &e = t->fields[t->fieldCount];
    std::memset(&e, 0, sizeof e);
    CopyText(e.desc.name, sizeof e.desc.name, name);
    e.desc.type = type;
    e.desc.decimals = -1;
    e.desc.fieldIndex = t->fieldCount;
    e.valueSize = valueSize;
    e.driverFieldNumber = t->fieldCount;
    return ++t->fieldCount;
}

JOIN_API FieldID JoinAddCalculatedField(AJoin *join, const char *name, CompiledExpressionRecord *record,
                                        int32_t flag1, int32_t flag2) {
    if (!join || !name || !*name || !record || record->resultType < 0 || record->resultType > 5)
        return 0;
    ATableDescriptor *t = JoinGetTable(join, kTableCalc);
    uint32_t size = static_cast<uint32_t>(record->resultSize);
    if (record->resultType == EXPR_TEXT && size < 2)
        size = 256;
    const uint16_t n = AppendPseudoField(t, name, static_cast<uint32_t>(record->resultType), size);
    if (!n)
        return 0;
    AFieldEntry &e = t->fields[n - 1];
    e.calc = record;
    e.desc.width = record->resultType == EXPR_TEXT ? static_cast<int32_t>(size - 1) : 0;
    e.caseSensitive = CodeCaseSensitivity(record->code) == 1;
    if (flag1)
        e.options |= 0x04;
    if (flag2)
        e.flagWord |= 0x0400;
    join->changed = 1;
    return MakeFieldID(kTableCalc, n);
}

JOIN_API FieldID JoinAddAlias(AJoin *join, FieldID realField, uint32_t owner, const uint8_t *context6) {
    if (!join || FieldTable(realField) == kTableAlias || !JoinGetField(join, realField))
        return 0;
    for (uint16_t i = 0; i < join->aliasCount; ++i)
        if (join->aliases[i].realField == realField && join->aliases[i].owner == owner)
            return MakeFieldID(kTableAlias, static_cast<uint16_t>(i + 1));
    if (join->aliasCount == join->aliasRoom) {
        const uint16_t room = static_cast<uint16_t>(join->aliasRoom ? join->aliasRoom * 2 : 4);
        auto *arr = static_cast<JoinAliasEntry *>(HeapAlloc(join->subHeap, room * sizeof(JoinAliasEntry)));
        if (!arr)
            return 0;
        if (join->aliases) {
            std::memcpy(arr, join->aliases, join->aliasCount * sizeof(JoinAliasEntry));
            HeapFree(join->aliases);
        }
        join->aliases = arr;
        join->aliasRoom = room;
    }
    JoinAliasEntry &a = join->aliases[join->aliasCount];
    std::memset(&a, 0, sizeof a);
    a.realField = realField;
    a.owner = owner;
    if (context6)
        std::memcpy(a.context, context6, 6);
    // The alias's definition: the code that reads the real field.
    char text[600];
    int32_t size = sizeof text;
    JoinResolver r{join, FieldTable(realField), 0};
    if (JoinFieldExprName(realField, &size, text, &r) == 0)
        JoinCompileExpression(join, text, FieldTable(realField), 0, &a.definition);
    ++join->aliasCount;
    return MakeFieldID(kTableAlias, join->aliasCount);
}

// Value sizes of variable fields by type.
static uint32_t VariableSize(uint32_t type, int32_t *width) {
    *width = 0;
    switch (type) {
    case kFieldNumber: return 8;
    case kFieldText: *width = 254; return 255;
    case kFieldDate:
    case kFieldTime: return 4;
    case kFieldBool: return 2;
    default: return 0;
    }
}

JOIN_API FieldID JoinAddVariableField(AJoin *join, const char *name, uint32_t type) {
    int32_t width = 0;
    const uint32_t size = VariableSize(type, &width);
    if (!join || !name || !*name || size == 0)
        return 0;
    ATableDescriptor *t = JoinGetTable(join, kTableVars);
    const uint16_t n = AppendPseudoField(t, name, type, size);
    if (!n)
        return 0;
    t->fields[n - 1].desc.width = width;
    // The working buffer follows the field count.
    if (!JoinAllocRecordBuffers(t))
        return 0;
    return MakeFieldID(kTableVars, n);
}

JOIN_API int32_t SetVariableFieldValue(AJoin *join, FieldID field, const void *value) {
    if (FieldTable(field) != kTableVars)
        return -1;
    ATableDescriptor *t = JoinGetTable(join, kTableVars);
    AFieldEntry *e = JoinGetField(join, field);
    if (!t || !e || !t->buffer)
        return -1;
    if (DataBuffSetValue(&e->desc, t->buffer, t->totalSize, value) != 0)
        return -1;
    return 0;
}
