// Adding, deleting and modifying fields of a join (usually a clone that
// JoinApplyStructureChanges applies afterwards).
#include <cstring>
#include <vector>

#include "zvsqry01/join_support.h"
#include "kestrane/dbcore/structure/structure.h"
#include "kestrane/dbcore/structure/structure_internal.h"
#include "kstrexpr/kstrexpr.h"
#include "zvsqry01/xapi.h"

using namespace joincore;

namespace structure {

TableID StoredFileRoot(AJoin *join, TableID table) {
    const ATableDescriptor *t = JoinGetTable(join, table);
    if (!t || IsPseudoTable(table))
        return table;
    const TableID root = static_cast<TableID>(t->aliasWord >> 8);
    return root != 0 && root != table && JoinGetTable(join, root) && !IsPseudoTable(root) ? root : table;
}

std::vector<TableID> TablesSharingFile(AJoin *join, TableID table) {
    std::vector<TableID> out;
    if (IsPseudoTable(table)) {
        out.push_back(table);
        return out;
    }
    const TableID root = StoredFileRoot(join, table);
    for (TableID t = 1; t <= JoinGetTableCount(join); ++t)
        if (t == root || StoredFileRoot(join, t) == root)
            out.push_back(t);
    return out;
}

void ReleaseOneOption(void **slot, int which) {
    if (!*slot)
        return;
    AFieldEntry tmp{};
    if (which == 0)
        tmp.defaultValue = *slot;
    else if (which == 1)
        tmp.validation = *slot;
    else
        tmp.summaryDefinition = *slot;
    ReleaseFieldOptions(tmp);
    *slot = nullptr;
}

void BlankEntry(AFieldEntry &e) {
    DeleteKey(e.key);
    FreeCompiledExpression(e.calc);
    FreeText(e.variableDefinition);
    ReleaseFieldOptions(e);
    std::memset(&e, 0, sizeof e);
    e.desc.decimals = -1;
}

} // namespace structure

using namespace structure;

namespace {

// The 1-based number of the named entry of t, or 0.
uint16_t FindEntry(const ATableDescriptor *t, const char *name) {
    for (uint16_t i = 0; t && i < t->fieldCount; ++i)
        if (t->fields[i].desc.name[0] && NamesEqual(t->fields[i].desc.name, name))
            return static_cast<uint16_t>(i + 1);
    return 0;
}

// Appends a copy of src to t (no ownership taken yet): its 1-based number,
// or 0 when memory is short.
uint16_t AppendEntry(ATableDescriptor *t, const AFieldEntry &src) {
    if (!t || t->fieldCount >= 0x7FFF || !ReserveFields(t, t->fieldCount + 1u))
        return 0;
    AFieldEntry &e = t->fields[t->fieldCount];
    e = src;
    e.desc.name[sizeof e.desc.name - 1] = 0;
    e.key = nullptr;
    return ++t->fieldCount;
}

enum class Kind { Data, Calc, Variable };
Kind KindOfEntry(const AFieldEntry &e) {
    return e.calc ? Kind::Calc : e.variableDefinition ? Kind::Variable : Kind::Data;
}
Kind KindOfTable(TableID t) { return t == kTableCalc ? Kind::Calc : t == kTableVars ? Kind::Variable : Kind::Data; }

// A field type a table can hold.
bool UsableType(uint32_t type) { return type <= kJoinTypePicture; }

} // namespace

FieldID JoinAddField(AFieldEntry *entry, AJoin *join, TableID table) {
    if (!entry || !join || !entry->desc.name[0])
        return 0;
    const Kind kind = KindOfEntry(*entry);
    if (kind == Kind::Calc)
        table = kTableCalc;
    else if (kind == Kind::Variable)
        table = kTableVars;
    else if (IsPseudoTable(table) || !UsableType(entry->desc.type & 0xFFFF))
        return 0;
    ATableDescriptor *target = JoinGetTable(join, table);
    if (!target)
        return 0;
    char name[sizeof entry->desc.name];
    CopyText(name, sizeof name, entry->desc.name);
    const std::vector<TableID> group = TablesSharingFile(join, table);
    for (TableID t : group)
        if (FindEntry(JoinGetTable(join, t), name))
            return 0;

    AFieldEntry made = *entry;
    made.mapping = 0;
    made.usage = 0;
    if (kind == Kind::Calc) {
        if (entry->calc->resultType < 0 || entry->calc->resultType > 5)
            return 0;
        made.desc.type = static_cast<uint32_t>(entry->calc->resultType);
        uint32_t size = static_cast<uint32_t>(entry->calc->resultSize);
        if (made.desc.type == kFieldText && size < 2)
            size = 256;
        made.valueSize = size;
        made.desc.width = made.desc.type == kFieldText ? static_cast<int32_t>(size - 1) : 0;
        made.caseSensitive = CodeCaseSensitivity(entry->calc->code) == 1;
    } else if (kind == Kind::Variable) {
        if (ApplyVariableDefinition(&made, entry->variableDefinition) != 0)
            return 0;
    } else {
        made.valueSize = ValueSizeOf(made.desc);
        made.desc.column = -1; // not in the stored table yet: no values to take over
        made.driverFieldNumber = -1;
        made.desc.fieldIndex = -1; // no value slot before the table is altered: reads blank
        made.flagByte |= kFieldNewMark;
    }
    if (kind != Kind::Data)
        made.desc.fieldIndex = target->fieldCount;

    // The sharing tables first (they only get the driver part): a failure
    // there leaves the caller's entry untouched.
    std::vector<std::pair<TableID, uint16_t>> added;
    bool ok = true;
    for (TableID t : group) {
        if (t == table)
            continue;
        AFieldEntry plain{};
        plain.desc = made.desc;
        plain.valueSize = made.valueSize;
        plain.driverFieldNumber = -1;
        plain.flagByte = kFieldNewMark;
        const uint16_t n = AppendEntry(JoinGetTable(join, t), plain);
        if (!n) {
            ok = false;
            break;
        }
        added.emplace_back(t, n);
    }
    const uint16_t n = ok ? AppendEntry(target, made) : 0;
    if (!n) {
        for (auto &a : added) {
            ATableDescriptor *t = JoinGetTable(join, a.first);
            std::memset(&t->fields[a.second - 1], 0, sizeof(AFieldEntry));
            --t->fieldCount;
        }
        return 0;
    }
    if (kind == Kind::Variable && !JoinAllocRecordBuffers(target)) {
        std::memset(&target->fields[n - 1], 0, sizeof(AFieldEntry));
        --target->fieldCount;
        return 0;
    }
    // The join owns the entry's parts now.
    entry->calc = nullptr;
    entry->variableDefinition = nullptr;
    entry->pictureOptions = nullptr;
    entry->defaultValue = entry->validation = entry->summaryDefinition = nullptr;
    entry->key = nullptr;
    join->changed = 1;
    join->structureChanged = 1;
    return MakeFieldID(table, n);
}

int32_t JoinDeleteField(AJoin *join, FieldID field) {
    const TableID table = FieldTable(field);
    if (table == kTableAlias)
        return -1;
    AFieldEntry *e = JoinGetField(join, field);
    if (!e || !e->desc.name[0])
        return -1;
    char name[sizeof e->desc.name];
    CopyText(name, sizeof name, e->desc.name);
    for (TableID t : TablesSharingFile(join, table)) {
        if (t == table)
            continue;
        ATableDescriptor *d = JoinGetTable(join, t);
        if (const uint16_t n = FindEntry(d, name))
            BlankEntry(d->fields[n - 1]);
    }
    BlankEntry(*e);
    join->changed = 1;
    join->structureChanged = 1;
    return 0;
}

FieldID JoinModifyField(const AFieldEntry *newEntry, AJoin *join, TableID tableArg, FieldID field, uint32_t mask) {
    if (!newEntry || !join || !newEntry->desc.name[0])
        return 0;
    const TableID table = FieldTable(field) == kTableAlias ? 0 : FieldTable(field);
    AFieldEntry *e = table ? JoinGetField(join, field) : nullptr;
    if (!e || !e->desc.name[0])
        return 0;
    const Kind oldKind = KindOfTable(table);
    const Kind newKind = KindOfEntry(*newEntry);

    if (newKind != oldKind) {
        // Another kind of field: the new one is added first (so that a
        // failure changes nothing), then the old one deleted; the two IDs
        // are linked. The join takes over every part of the new entry.
        AFieldEntry fresh = *newEntry;
        const TableID addTo = newKind != Kind::Data ? table : IsPseudoTable(table) ? tableArg : table;
        const FieldID added = JoinAddField(&fresh, join, addTo);
        if (!added)
            return 0;
        JoinDeleteField(join, field);
        JoinGetField(join, field)->mapping = added;
        JoinGetField(join, added)->mapping = field;
        return added;
    }

    ATableDescriptor *t = JoinGetTable(join, table);
    // A new name must be free in the field's table(s).
    if (!NamesEqual(e->desc.name, newEntry->desc.name))
        for (TableID s : TablesSharingFile(join, table))
            if (FindEntry(JoinGetTable(join, s), newEntry->desc.name))
                return 0;
    if (oldKind == Kind::Data && !UsableType(newEntry->desc.type & 0xFFFF))
        return 0;
    if (oldKind == Kind::Calc && (mask & kModifyFormula) &&
        (!newEntry->calc || newEntry->calc->resultType < 0 || newEntry->calc->resultType > 5))
        return 0;
    if (oldKind == Kind::Variable && (mask & kModifyVariable)) {
        AFieldEntry probe{};
        if (!newEntry->variableDefinition || ApplyVariableDefinition(&probe, newEntry->variableDefinition) != 0)
            return 0;
    }
    char *picture = nullptr;
    if ((mask & kModifyPicture) && newEntry->pictureOptions && !(picture = DupText(newEntry->pictureOptions)))
        return 0;

    char oldName[sizeof e->desc.name];
    CopyText(oldName, sizeof oldName, e->desc.name);
    if (oldKind == Kind::Data) {
        // The driver part, in every table sharing the stored file; the
        // stored column stays, so that the values follow a renamed field.
        for (TableID s : TablesSharingFile(join, table)) {
            ATableDescriptor *d = JoinGetTable(join, s);
            const uint16_t n = s == table ? FieldNumber(field) : FindEntry(d, oldName);
            if (!n)
                continue;
            AFieldEntry &x = d->fields[n - 1];
            const int32_t column = x.desc.column, index = x.desc.fieldIndex;
            CopyText(x.desc.name, sizeof x.desc.name, newEntry->desc.name);
            x.desc.type = newEntry->desc.type;
            x.desc.width = newEntry->desc.width;
            x.desc.decimals = newEntry->desc.decimals;
            x.desc.column = column;
            x.desc.fieldIndex = index;
            x.valueSize = ValueSizeOf(x.desc);
            x.flagByte |= kFieldChangeMark;
        }
    } else {
        CopyText(e->desc.name, sizeof e->desc.name, newEntry->desc.name);
        e->flagByte |= kFieldChangeMark;
    }
    // The parts the mask names; the join takes them over.
    if (mask & kModifyFormula && oldKind == Kind::Calc) {
        CompiledExpressionRecord *rec = newEntry->calc;
        FreeCompiledExpression(e->calc);
        e->calc = rec;
        uint32_t size = static_cast<uint32_t>(rec->resultSize);
        if (rec->resultType == EXPR_TEXT && size < 2)
            size = 256;
        e->desc.type = static_cast<uint32_t>(rec->resultType);
        e->valueSize = size;
        e->desc.width = rec->resultType == EXPR_TEXT ? static_cast<int32_t>(size - 1) : 0;
        e->caseSensitive = CodeCaseSensitivity(rec->code) == 1;
    }
    if (mask & kModifyVariable && oldKind == Kind::Variable) {
        FreeText(e->variableDefinition);
        e->variableDefinition = newEntry->variableDefinition;
        ApplyVariableDefinition(e, e->variableDefinition);
        JoinAllocRecordBuffers(t);
    }
    if (mask & kModifyDefault) {
        ReleaseOneOption(&e->defaultValue, 0);
        e->defaultValue = newEntry->defaultValue;
    }
    if (mask & kModifyValidation) {
        ReleaseOneOption(&e->validation, 1);
        e->validation = newEntry->validation;
    }
    if (mask & kModifySummary) {
        ReleaseOneOption(&e->summaryDefinition, 2);
        e->summaryDefinition = newEntry->summaryDefinition;
    }
    if (mask & kModifyPicture) {
        FreeText(e->pictureOptions);
        e->pictureOptions = picture;
    }
    join->changed = 1;
    join->structureChanged = 1;
    return field;
}
