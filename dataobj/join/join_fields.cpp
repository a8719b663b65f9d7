// Calculated fields, aliases and variable fields of a join: compiling
// formulas against the join, and the entries of the pseudo-tables.
#include <cstring>
#include <string>
#include <vector>

#include "dataobj/join/join_internal.h"
#include "kstrexpr/kstrexpr.h"
#include "zvsqry01/xapi.h"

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
    if (!out)
        return EXPR_ERR_SYNTAX;
    *out = nullptr;
    if (!join || !text)
        return EXPR_ERR_SYNTAX;
    JoinResolver r{join, table, 0};
    std::vector<uint8_t> code(1024);
    int32_t rc = 0, length = 0, parsed = 0, summary = 0;
    for (;;) {
        length = static_cast<int32_t>(code.size());
        rc = exprParse(text, &length, code.data(), JoinResolveFieldName,
                       (options & kCompileSummaries) ? &summary : nullptr, &parsed, &r);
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

JOIN_API FieldID JoinAddCalculatedField(AJoin *join, const char *name, CompiledExpressionRecord *record, int32_t flag1,
                                        int32_t flag2) {
    if (!join || !name || !*name || !record || record->resultType < 0 || record->resultType > kFieldLastValueType)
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
    // One alias per field, owner and context (no context: six zero bytes).
    uint8_t context[6] = {};
    if (context6)
        std::memcpy(context, context6, sizeof context);
    for (uint16_t i = 0; i < join->aliasCount; ++i)
        if (join->aliases[i].realField == realField && join->aliases[i].owner == owner &&
            std::memcmp(join->aliases[i].context, context, sizeof context) == 0)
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
    std::memcpy(a.context, context, sizeof context);
    // The alias's definition: the code that reads the real field.
    char text[600];
    int32_t size = sizeof text;
    JoinResolver r{join, FieldTable(realField), 0};
    if (JoinFieldExprName(realField, &size, text, &r) == 0)
        JoinCompileExpression(join, text, FieldTable(realField), 0, &a.definition);
    ++join->aliasCount;
    return MakeFieldID(kTableAlias, join->aliasCount);
}

namespace {

std::string &VariableBase() {
    static std::string base = "Variable";
    return base;
}

bool CalcNameTaken(AJoin *join, const char *name) {
    for (TableID t : {kTableCalc, kTableVars}) {
        const ATableDescriptor *d = JoinGetTable(join, t);
        for (uint16_t i = 0; d && i < d->fieldCount; ++i)
            if (d->fields[i].desc.name[0] && NamesEqual(d->fields[i].desc.name, name))
                return true;
    }
    return false;
}

} // namespace

// Value sizes of variable fields by type.
static uint32_t VariableSize(uint32_t type, int32_t *width) {
    *width = 0;
    switch (type) {
    case kFieldNumber:
        return 8;
    case kFieldText:
        *width = 254;
        return 255;
    case kFieldDate:
    case kFieldTime:
        return 4;
    case kFieldBool:
        return 2;
    default:
        return 0;
    }
}

JOIN_API FieldID JoinAddVariableField(AJoin *join, const char *name, uint32_t type) {
    int32_t width = 0;
    const uint32_t size = VariableSize(type, &width);
    if (!join || (name && !*name) || size == 0)
        return 0;
    ATableDescriptor *t = JoinGetTable(join, kTableVars);
    // Without a name: the base name, "_" and the first number that makes it
    // unique.
    char made[32];
    if (!name) {
        for (int n = 1; n < 100000 && !name; ++n) {
            std::string candidate = VariableBase() + "_" + std::to_string(n);
            if (candidate.size() > 31)
                candidate.erase(0, candidate.size() - 31);
            if (!CalcNameTaken(join, candidate.c_str())) {
                CopyText(made, sizeof made, candidate.c_str());
                name = made;
            }
        }
        if (!name)
            return 0;
    } else if (CalcNameTaken(join, name)) {
        return 0;
    }
    // A blank entry (a removed variable) is used again.
    uint16_t n = 0;
    for (uint16_t i = 0; t && i < t->fieldCount && !n; ++i)
        if (!t->fields[i].desc.name[0])
            n = static_cast<uint16_t>(i + 1);
    if (n) {
        AFieldEntry &e = t->fields[n - 1];
        FreeText(e.variableDefinition);
        ReleaseFieldOptions(e);
        std::memset(&e, 0, sizeof e);
        CopyText(e.desc.name, sizeof e.desc.name, name);
        e.desc.type = type;
        e.desc.decimals = -1;
        e.valueSize = size;
    } else {
        n = AppendPseudoField(t, name, type, size);
        if (!n)
            return 0;
    }
    t->fields[n - 1].desc.width = width;
    t->fields[n - 1].variableDefinition = AllocTaggedString(static_cast<int32_t>(type), "");
    // The working buffer follows the field count.
    if (!JoinAllocRecordBuffers(t))
        return 0;
    join->changed = 1;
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

// ---------------------------------------------------------------------------
// Formula texts, replacing and removing calculated fields.

JOIN_API void JoinSetVariableBaseName(const char *name) { VariableBase() = name ? name : ""; }

JOIN_API int32_t JoinAddCalculatedFieldText(AJoin *join, const char *name, const char *text, TableID table,
                                            int32_t flag1, int32_t flag2, FieldID *out) {
    if (out)
        *out = 0;
    if (!join || !name || !text)
        return EXPR_ERR_SYNTAX;
    char checked[300];
    CopyText(checked, sizeof checked, name);
    if (const int32_t rc = JoinCheckFieldName(checked, 0))
        return rc;
    if (CalcNameTaken(join, checked))
        return kJoinNameTaken;
    CompiledExpressionRecord *rec = nullptr;
    if (const int32_t rc = JoinCompileExpression(join, text, table, 0, &rec))
        return rc;
    const FieldID id = JoinAddCalculatedField(join, checked, rec, flag1, flag2);
    if (!id) {
        FreeCompiledExpression(rec);
        return kDbNoMemory;
    }
    if (out)
        *out = id;
    return 0;
}

JOIN_API int32_t FormulaTextForTable(const CompiledExpressionRecord *record, AJoin *join, TableID table, int32_t,
                                     int32_t *size, char *buffer) {
    if (!record || !record->code || !join || !size || !buffer || *size <= 0)
        return EXPR_ERR_FULL;
    JoinResolver r{join, table ? table : static_cast<TableID>(1), 0};
    int32_t room = *size;
    const int32_t rc = DisplayCode(
        record->code, &room, buffer,
        [](uint32_t id, int32_t *left, char *at, void *ctx) -> int32_t {
            int32_t n = *left;
            if (JoinFieldExprName(id, &n, at, static_cast<JoinResolver *>(ctx)) != 0)
                return EXPR_ERR_FULL;
            *left -= n;
            return 0;
        },
        &r);
    if (rc != 0)
        return rc;
    *size = *size - room;
    return 0;
}

JOIN_API int32_t JoinCalcFieldText(AJoin *join, FieldID field, char *buffer, int32_t room) {
    const CompiledExpressionRecord *rec = JoinGetCalcFieldInfo(join, field);
    if (!rec || !buffer || room <= 0)
        return -1;
    int32_t size = room;
    return FormulaTextForTable(rec, join, GetFieldTableId(join, field), 0, &size, buffer);
}

JOIN_API CompiledExpressionRecord *JoinCompileFieldExpression(AJoin *join, FieldID field, int32_t) {
    char name[600];
    int32_t size = sizeof name;
    JoinResolver r{join, GetFieldTableId(join, field), 0};
    if (!JoinGetField(join, field) || JoinFieldExprName(field, &size, name, &r) != 0)
        return nullptr;
    CompiledExpressionRecord *rec = nullptr;
    if (JoinCompileExpression(join, name, r.defaultTable, 0, &rec) != 0)
        return nullptr;
    return rec;
}

JOIN_API int32_t JoinRemoveCalculatedField(AJoin *join, FieldID field) {
    if (FieldTable(field) != kTableCalc)
        return 0;
    AFieldEntry *e = JoinGetField(join, field);
    if (!e || !e->desc.name[0])
        return 0;
    // Blanked in place: the numbers of the later fields stay what they were.
    FreeCompiledExpression(e->calc);
    DeleteKey(e->key);
    ReleaseFieldOptions(*e);
    std::memset(e, 0, sizeof *e);
    e->desc.decimals = -1;
    join->changed = 1;
    return 1;
}

JOIN_API int32_t JoinReplaceCalcExpression(AJoin *join, FieldID field, CompiledExpressionRecord *record) {
    if (!record || FieldTable(field) != kTableCalc || record->resultType < 0 ||
        record->resultType > kFieldLastValueType)
        return 0;
    AFieldEntry *e = JoinGetField(join, field);
    if (!e || !e->desc.name[0])
        return 0;
    FreeCompiledExpression(e->calc);
    e->calc = record;
    uint32_t size = static_cast<uint32_t>(record->resultSize);
    if (record->resultType == EXPR_TEXT && size < 2)
        size = 256;
    e->desc.type = static_cast<uint32_t>(record->resultType);
    e->desc.width = record->resultType == EXPR_TEXT ? static_cast<int32_t>(size - 1) : 0;
    e->valueSize = size;
    e->caseSensitive = CodeCaseSensitivity(record->code) == 1;
    join->changed = 1;
    return 1;
}

// ---------------------------------------------------------------------------
// Variable definitions.

JOIN_API char *AllocTaggedString(int32_t tag, const char *text) {
    const size_t n = text ? std::strlen(text) : 0;
    auto *block = static_cast<char *>(dallocGFixed(static_cast<uint32_t>(n + 2)));
    if (!block)
        return nullptr;
    block[0] = static_cast<char>(static_cast<uint8_t>(tag));
    if (n)
        std::memcpy(block + 1, text, n);
    block[n + 1] = 0;
    return block;
}

JOIN_API const char *JoinGetVariableDefinition(AJoin *join, FieldID field) {
    if (FieldTable(field) != kTableVars)
        return nullptr;
    AFieldEntry *e = JoinGetField(join, field);
    return e ? e->variableDefinition : nullptr;
}

JOIN_API int32_t ApplyVariableDefinition(AFieldEntry *entry, const char *definition) {
    if (!entry || !definition)
        return -1;
    const uint8_t tag = static_cast<uint8_t>(definition[0]);
    int32_t width = 0;
    const uint32_t size = VariableSize(tag, &width);
    if (size == 0)
        return -1;
    entry->desc.type = tag;
    entry->desc.width = width;
    entry->desc.decimals = -1;
    entry->valueSize = size;
    return 0;
}

JOIN_API int32_t CopyVariableDefinition(AFieldEntry *dst, const AFieldEntry *src) {
    if (!dst || !src)
        return -1;
    char *copy = nullptr;
    if (src->variableDefinition) {
        const char *d = src->variableDefinition;
        copy = AllocTaggedString(static_cast<uint8_t>(d[0]), d + 1);
        if (!copy)
            return kDbNoMemory;
    }
    FreeText(dst->variableDefinition);
    dst->variableDefinition = copy;
    return 0;
}

JOIN_API int32_t JoinSetVariableDefinition(AJoin *join, FieldID field, int32_t type, const char *initial) {
    if (FieldTable(field) != kTableVars || type < 0 || type > kFieldLastValueType || type == kFieldMemo)
        return -1;
    AFieldEntry *e = JoinGetField(join, field);
    if (!e)
        return -1;
    char *def = AllocTaggedString(type, initial ? initial : "");
    if (!def)
        return kDbNoMemory;
    const uint32_t oldType = e->desc.type;
    FreeText(e->variableDefinition);
    e->variableDefinition = def;
    ApplyVariableDefinition(e, def);
    // A changed type changes the layout of the variables' record.
    if (e->desc.type != oldType && !JoinAllocRecordBuffers(JoinGetTable(join, kTableVars)))
        return kDbNoMemory;
    join->changed = 1;
    return 0;
}

JOIN_API int32_t ListVariableFields(AJoin *join, VariableFieldInfo *out, int32_t room) {
    ATableDescriptor *t = JoinGetTable(join, kTableVars);
    int32_t n = 0;
    for (uint16_t i = 0; t && i < t->fieldCount; ++i) {
        const AFieldEntry &e = t->fields[i];
        if (!e.desc.name[0])
            continue;
        if (out && n < room) {
            VariableFieldInfo &v = out[n];
            std::memset(&v, 0, sizeof v);
            v.id = MakeFieldID(kTableVars, static_cast<uint16_t>(i + 1));
            CopyText(v.name, sizeof v.name, e.desc.name);
            v.type = static_cast<uint16_t>(e.desc.type);
            v.exchangeMark = e.exchangeMark;
        }
        ++n;
    }
    return n;
}

JOIN_API int32_t SetVariableFieldExchangeMark(AJoin *join, FieldID field, uint32_t mark) {
    if (FieldTable(field) != kTableVars)
        return -1;
    AFieldEntry *e = JoinGetField(join, field);
    if (!e)
        return -1;
    e->exchangeMark = mark;
    return 0;
}
