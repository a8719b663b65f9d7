// Lookups and accessors over the join: field attributes, names for display
// and layouts, usage counters and marks, canvas positions, table
// definitions given without a driver table, and copying a join.
#include <cstdio>
#include <cstring>
#include <string>

#include "dataobj/join/join_internal.h"
#include "kstrexpr/code.h"
#include "zvsqry01/xapi.h"

using namespace joincore;

namespace {

// The first real table a compiled formula reads, or 0.
TableID FormulaTable(const CompiledExpressionRecord *rec) {
    if (!rec || !rec->code)
        return 0;
    struct Walk {
        TableID table = 0;
    } walk;
    auto first = [](uint8_t *operands, void *value) -> int32_t {
        uint32_t id = 0;
        std::memcpy(&id, operands + 1, 4);
        const TableID t = FieldTable(id);
        if (t >= 1 && t <= kJoinMaxTables) {
            static_cast<Walk *>(value)->table = t;
            return 1;
        }
        return 0;
    };
    exprFindFld(rec->code, first, &walk);
    return walk.table;
}

// The entries of every table in walk order: real tables, 0x7FFF, 0x7FFE.
ATableDescriptor *TableInWalk(AJoin *join, int32_t index, TableID *id) {
    const int32_t n = join->tableCount;
    if (index < n) {
        *id = static_cast<TableID>(index + 1);
        return JoinGetTable(join, *id);
    }
    if (index == n) {
        *id = kTableCalc;
        return join->calcTable;
    }
    if (index == n + 1) {
        *id = kTableVars;
        return join->varTable;
    }
    return nullptr;
}

// Display width in characters by type (text: its width).
int32_t DisplayWidthOf(const AFieldEntry &e) {
    switch (e.desc.type & 0xFFFF) {
    case kFieldText:
        return e.desc.width > 0 ? e.desc.width : 1;
    case kFieldNumber:
        return e.desc.width > 0 ? e.desc.width : 10;
    case kFieldDate:
        return 10;
    case kFieldTime:
        return 8;
    case kFieldBool:
        return 5;
    default:
        return 20;
    }
}

} // namespace

JOIN_API TableID JoinAddTableDefinition(AJoin *join, const char *path, const char *name, int32_t driverIndex,
                                        uint16_t driverKind, const FieldDescriptor *fields, int32_t count) {
    if (!join || count < 0 || (count && !fields))
        return 0;
    TableID id = 0;
    ATableDescriptor *first = JoinGetTable(join, 1);
    if (join->tableCount == 1 && first && !first->handle && first->fieldCount == 0 && !first->path[0])
        id = 1;
    else
        id = GrowJoinTableArray(join);
    ATableDescriptor *t = JoinGetTable(join, id);
    if (!t)
        return 0;
    CopyText(t->path, sizeof t->path, path ? path : "");
    t->driverIndex = driverIndex;
    t->driverKind = driverKind;
    if (name && *name)
        CopyText(t->name, sizeof t->name, name);
    else
        JoinMakeTableName(join, id);
    if (!JoinSetTableFields(t, fields, count)) {
        if (id == join->tableCount && id > 1) {
            CloseTableDescriptor(t);
            HeapFree(t);
            --join->tableCount;
        }
        return 0;
    }
    join->changed = 1;
    return id;
}

JOIN_API int32_t JoinSetTableTexts(AJoin *join, TableID table, const char *aliasText, const char *sqlText) {
    ATableDescriptor *t = JoinGetTable(join, table);
    if (!t)
        return -1;
    char *a = DupText(aliasText), *s = DupText(sqlText);
    if ((aliasText && !a) || (sqlText && !s)) {
        FreeText(a);
        FreeText(s);
        return kDbNoMemory;
    }
    FreeTableDefinitionParts(t);
    t->aliasText = a;
    t->sqlText = s;
    return 0;
}

JOIN_API uint16_t JoinGetFieldCount(AJoin *join, TableID table) {
    ATableDescriptor *t = JoinGetTable(join, table);
    return t ? t->fieldCount : 0;
}

JOIN_API uint16_t JoinGetFieldLength(AJoin *join, FieldID field) {
    AFieldEntry *e = JoinGetField(join, field);
    return e ? static_cast<uint16_t>(e->desc.width) : 0xFFFF;
}

JOIN_API uint16_t JoinGetFieldDecimals(AJoin *join, FieldID field) {
    AFieldEntry *e = JoinGetField(join, field);
    return e ? static_cast<uint16_t>(e->desc.decimals) : 0xFFFF;
}

JOIN_API TableID GetFieldTableId(AJoin *join, FieldID field) {
    if (!join)
        return 0;
    TableID t = FieldTable(field);
    if (t == kTableAlias) {
        JoinAliasEntry *a = JoinGetAliasEntry(join, field);
        if (!a)
            return 0;
        t = FieldTable(a->realField);
    }
    if (t == kTableCalc) {
        AFieldEntry *e = JoinGetField(join, field);
        return e ? FormulaTable(e->calc) : 0;
    }
    return t;
}

JOIN_API int32_t JoinGetDriverFieldNumber(AJoin *join, FieldID field) {
    AFieldEntry *e = JoinGetField(join, field);
    return e ? e->driverFieldNumber : -1;
}

// The field called name in t, by the table's driver comparison for real
// tables with a driver, by the system collation otherwise.
static uint16_t FindInTable(const ATableDescriptor *t, const char *name) {
    if (!t || !t->fields)
        return 0;
    for (uint16_t i = 0; i < t->fieldCount; ++i) {
        const char *n = t->fields[i].desc.name;
        if (!n[0])
            continue;
        const bool same = (t->handle && !t->pseudo) ? XCmpFldNm(t->driverIndex, 0, n, name) > 0 : NamesEqual(n, name);
        if (same)
            return static_cast<uint16_t>(i + 1);
    }
    return 0;
}

JOIN_API FieldID JoinFindFieldByName(AJoin *join, const char *name, TableID table) {
    if (!join || !name || std::strlen(name) > 65)
        return 0;
    if (table != kTableAllPseudo) {
        const uint16_t n = FindInTable(JoinGetTable(join, table), name);
        return n ? MakeFieldID(table == kTableAlias ? static_cast<TableID>(kTableCalc) : table, n) : 0;
    }
    for (TableID p : {kTableCalc, kTableVars})
        if (const uint16_t n = FindInTable(JoinGetTable(join, p), name))
            return MakeFieldID(p, n);
    for (TableID t = 1; t <= join->tableCount; ++t)
        if (const uint16_t n = FindInTable(JoinGetTable(join, t), name))
            return MakeFieldID(t, n);
    return 0;
}

JOIN_API int32_t ResolveQualifiedFieldName(const char *name, AJoin *join, TableID defaultTable, FieldID *out) {
    if (!name || !join || !out || !*name)
        return -1;
    // Split at the first dot outside quotes.
    std::string table, field;
    bool quoted = false, split = false;
    for (const char *p = name; *p; ++p) {
        if (*p == '"')
            quoted = !quoted;
        if (*p == '.' && !quoted && !split) {
            split = true;
            continue;
        }
        (split ? field : table) += *p;
    }
    if (quoted)
        return -1;
    if (!split)
        field.swap(table);
    if (field.empty() || (split && table.empty()))
        return -1;
    JoinResolver r{join, defaultTable, 0};
    uint32_t id = 0;
    int32_t type = 0, size = 0, caseFlag = 0;
    const int32_t rc =
        JoinResolveFieldName(split ? table.c_str() : nullptr, field.c_str(), &id, &type, &size, &caseFlag, &r);
    if (rc == kJoinNoSuchTable)
        return -3;
    if (rc != 0)
        return -2;
    *out = id;
    return 0;
}

JOIN_API int32_t IsFieldCaseSensitive(AJoin *join, FieldID field, TableID *table) {
    AFieldEntry *e = JoinGetField(join, field);
    if (!e)
        return -1;
    const TableID t = GetFieldTableId(join, field);
    if (table)
        *table = t;
    if (FieldTable(field) == kTableCalc)
        return (e->calc && CodeCaseSensitivity(e->calc->code) == 1) || e->caseSensitive ? 1 : 0;
    ATableDescriptor *d = JoinGetTable(join, FieldTable(field) == kTableAlias ? t : FieldTable(field));
    if (!d || d->pseudo || !d->handle)
        return 0;
    int32_t flag = 0;
    return XGetCaseSensitivity(d->handle, &flag) == 0 && flag ? 1 : 0;
}

JOIN_API int32_t JoinDescribeField(AJoin *join, FieldID field, JoinFieldDescription *out) {
    AFieldEntry *e = JoinGetField(join, field);
    if (!e || !out || !e->desc.name[0])
        return 0;
    std::memset(out, 0, sizeof *out);
    out->id = field;
    out->type = static_cast<uint16_t>(e->desc.type & 0xFFFF);
    CopyText(out->name, sizeof out->name, e->desc.name);
    out->displayWidth = DisplayWidthOf(*e);
    out->formatNumber = 0;
    out->displayFlags = (e->flagByte & kFieldHidden) ? 1u : 0u;
    return 1;
}

JOIN_API int32_t DescribeJoinFieldsForLayout(AJoin *join, int32_t *position, JoinFieldDescription *out) {
    if (!join || !position || !out || *position < 0)
        return 0;
    // position: table walk index in the high 16 bits, field index in the low.
    for (;;) {
        int32_t tableIndex = *position >> 16;
        int32_t fieldIndex = *position & 0xFFFF;
        TableID id = 0;
        ATableDescriptor *t = TableInWalk(join, tableIndex, &id);
        if (!t && tableIndex > join->tableCount + 1)
            return 0;
        if (!t || fieldIndex >= t->fieldCount) {
            *position = (tableIndex + 1) << 16;
            continue;
        }
        *position = (tableIndex << 16) | (fieldIndex + 1);
        if (JoinDescribeField(join, MakeFieldID(id, static_cast<uint16_t>(fieldIndex + 1)), out))
            return 1;
    }
}

JOIN_API int32_t JoinFieldDisplayName(AJoin *join, FieldID field, char *buffer, int32_t room, int32_t options) {
    if (!buffer || room <= 0)
        return -1;
    buffer[0] = 0;
    AFieldEntry *e = JoinGetField(join, field);
    if (field == kFieldNone) {
        CopyText(buffer, static_cast<size_t>(room), NoneFieldName());
        return static_cast<int32_t>(std::strlen(buffer));
    }
    if (!e || !e->desc.name[0])
        return -1;
    char name[33];
    CopyText(name, sizeof name, e->desc.name);
    const TableID t = FieldTable(field) == kTableAlias ? GetFieldTableId(join, field) : FieldTable(field);
    bool qualify = false;
    if (options & kDisplayNameQualified)
        qualify = !IsPseudoTable(t);
    else if (!(options & kDisplayNameBare))
        qualify = !IsPseudoTable(t) && join->tableCount >= 2;
    std::string out;
    const bool formula = options & (kDisplayNameQuoted | kDisplayNameFormula);
    auto append = [&](const char *n) {
        if (formula) {
            char q[300];
            if (QuoteNameIfNeeded(n, q, sizeof q) < 0)
                return false;
            out += q;
        } else {
            out += n;
        }
        return true;
    };
    if (qualify) {
        const char *tn = JoinGetTableName(join, t);
        if (!tn || !append(tn))
            return -1;
        out += '.';
    }
    if (!append(name))
        return -1;
    if (out.size() + 1 > static_cast<size_t>(room))
        return -1;
    std::memcpy(buffer, out.c_str(), out.size() + 1);
    return static_cast<int32_t>(out.size());
}

JOIN_API uint32_t FieldArrayTypeMask(AJoin *join, const FieldID *fields, int32_t count) {
    uint32_t mask = 0;
    for (int32_t i = 0; fields && i < count; ++i) {
        AFieldEntry *e = JoinGetField(join, fields[i]);
        if (!e)
            continue;
        if (FieldTable(fields[i]) == kTableCalc) {
            uint32_t id = 0;
            if (!e->calc || GetExprField(e->calc->code, &id) != 0)
                continue; // a formula: its value cannot be changed
        }
        const uint32_t type = e->desc.type & 0xFFFF;
        if (type < 32)
            mask |= 1u << type;
    }
    return mask;
}

JOIN_API uint16_t IncrementFieldUsage(AJoin *join, FieldID field) {
    AFieldEntry *e = JoinGetField(join, field);
    if (!e)
        return 0xFFFE;
    if (e->usage < 0xFFFD)
        ++e->usage;
    return e->usage;
}

JOIN_API uint16_t DecrementFieldUsage(AJoin *join, FieldID field) {
    AFieldEntry *e = JoinGetField(join, field);
    if (!e)
        return 0xFFFE;
    if (e->usage > 0)
        --e->usage;
    return e->usage;
}

// Alias entries keep their mapping word in their owner word's place: the
// alias list, not the real field.
JOIN_API void JoinSetFieldMapping(AJoin *join, FieldID field, uint32_t value) {
    if (FieldTable(field) == kTableAlias) {
        if (JoinAliasEntry *a = JoinGetAliasEntry(join, field))
            a->mapping = value;
        return;
    }
    if (AFieldEntry *e = JoinGetField(join, field))
        e->mapping = value;
}

JOIN_API uint32_t JoinGetFieldMapping(AJoin *join, FieldID field) {
    if (FieldTable(field) == kTableAlias) {
        JoinAliasEntry *a = JoinGetAliasEntry(join, field);
        return a ? a->mapping : 0;
    }
    AFieldEntry *e = JoinGetField(join, field);
    return e ? e->mapping : 0;
}

template <class F> static void ForEachEntry(AJoin *join, F f) {
    if (!join)
        return;
    for (int32_t i = 0;; ++i) {
        TableID id = 0;
        ATableDescriptor *t = TableInWalk(join, i, &id);
        if (!t && i > join->tableCount + 1)
            return;
        if (!t || !t->fields)
            continue;
        for (uint16_t n = 0; n < t->fieldCount; ++n)
            f(id, static_cast<uint16_t>(n + 1), t->fields[n]);
    }
}

JOIN_API void JoinClearFieldMappings(AJoin *join) {
    ForEachEntry(join, [](TableID, uint16_t, AFieldEntry &e) { e.mapping = 0; });
    if (join)
        for (uint16_t i = 0; i < join->aliasCount; ++i)
            join->aliases[i].mapping = 0;
}

JOIN_API void ClearJoinFieldMarks(AJoin *join) {
    ForEachEntry(join, [](TableID, uint16_t, AFieldEntry &e) { e.flagByte &= static_cast<uint8_t>(~kFieldNewMark); });
}

JOIN_API int32_t CollectMarkedFields(AJoin *join, FieldID *out, int32_t room) {
    int32_t n = 0;
    ForEachEntry(join, [&](TableID t, uint16_t number, AFieldEntry &e) {
        if (!(e.flagByte & kFieldNewMark) || !e.desc.name[0])
            return;
        if (out && n < room)
            out[n] = MakeFieldID(t, number);
        ++n;
    });
    return n;
}

JOIN_API void ClearFieldEntryOptions(AFieldEntry *entry) {
    if (!entry)
        return;
    entry->options &= ~(kFieldOptChanged20 | kFieldOptChanged40);
    entry->flagByte &= static_cast<uint8_t>(~kFieldChangeMark);
}

JOIN_API void MarkTableChanged(AJoin *join, TableID table, int32_t flag) {
    ATableDescriptor *t = JoinGetTable(join, table);
    if (!t || IsPseudoTable(table))
        return;
    if (!flag) {
        t->changeMark = 0;
        return;
    }
    // The table and every table whose path toward table 1 passes through it.
    for (TableID d = 1; d <= join->tableCount; ++d) {
        if (d != table && !JoinIsTableOnPath(join, 1, table, d))
            continue;
        ATableDescriptor *dt = JoinGetTable(join, d);
        if (!dt)
            continue;
        dt->changeMark = 1;
        for (uint16_t i = 0; i < dt->fieldCount; ++i)
            dt->fields[i].flagByte |= kFieldChangeMark;
    }
}

JOIN_API void ClearJoinChangeMarks(AJoin *join) {
    if (!join)
        return;
    for (TableID d = 1; d <= join->tableCount; ++d)
        if (ATableDescriptor *t = JoinGetTable(join, d))
            t->changeMark = 0;
    ForEachEntry(join,
                 [](TableID, uint16_t, AFieldEntry &e) { e.flagByte &= static_cast<uint8_t>(~kFieldChangeMark); });
}

JOIN_API void ResetTableEditMarks(AJoin *join) {
    if (!join)
        return;
    for (TableID d = 1; d <= join->tableCount; ++d)
        if (ATableDescriptor *t = JoinGetTable(join, d))
            t->stateByte &= static_cast<uint8_t>(~1u);
    // A document's active view redraws its marks.
    if (join->documentHooks && join->documentHooks->editMarksReset)
        join->documentHooks->editMarksReset(join);
}

JOIN_API int32_t JoinGetTablePosition(AJoin *join, TableID table, int32_t *x, int32_t *y) {
    ATableDescriptor *t = JoinGetTable(join, table);
    if (!t || IsPseudoTable(table))
        return -1;
    if (x)
        *x = t->canvasX;
    if (y)
        *y = t->canvasY;
    return 0;
}

JOIN_API int32_t JoinSetTablePosition(AJoin *join, TableID table, int32_t x, int32_t y) {
    ATableDescriptor *t = JoinGetTable(join, table);
    if (!t || IsPseudoTable(table))
        return -1;
    t->canvasX = x;
    t->canvasY = y;
    return 0;
}

JOIN_API int32_t JoinTableIsEmpty(AJoin *join, TableID table) {
    ATableDescriptor *t = JoinGetTable(join, table);
    if (!t)
        return 1;
    for (uint16_t i = 0; i < t->fieldCount; ++i)
        if (t->fields[i].desc.name[0])
            return 0;
    return 1;
}

JOIN_API void ShortTableName(const char *name, char *out, int32_t room) {
    if (!out || room <= 0)
        return;
    out[0] = 0;
    if (!name)
        return;
    const char *start = name;
    if (std::strchr(name, ':'))
        if (const char *dot = std::strrchr(name, '.'))
            start = dot + 1;
    CopyText(out, static_cast<size_t>(room), start);
    for (char *p = out; *p; ++p)
        if (*p == ':')
            *p = '_';
}

JOIN_API uint16_t JoinSetMark(AJoin *join, uint16_t mark) {
    if (!join)
        return 0;
    const uint16_t old = join->markWord;
    join->markWord = mark;
    return old;
}
