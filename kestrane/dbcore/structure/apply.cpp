// Applying a changed clone of a join to the document's join, and the field
// records of a table about to be written.
#include <cstring>
#include <vector>

#include "kestrane/dbcore/join_host.h"
#include "zvsqry01/join_support.h"
#include "kestrane/dbcore/join_open.h"
#include "kestrane/dbcore/structure/structure.h"
#include "kestrane/dbcore/structure/structure_internal.h"
#include "zvsqry01/xapi.h"

using namespace joincore;

StructureHooks &StructureHooksTable() {
    static StructureHooks hooks{};
    return hooks;
}

namespace structure {

void ReportFailure(AJoin *join, int32_t status, const char *name) {
    if (StructureHooksTable().reportDbError)
        StructureHooksTable().reportDbError(join, status, name ? name : "");
}

// After the stored table changed: every named entry takes its driver part
// from the table's field list by name (entries the table no longer has
// are blanked); keys made for the old field numbers go.
bool RebindEntries(AJoin *join, TableID id) {
    ATableDescriptor *t = JoinGetTable(join, id);
    int32_t count = 0;
    FieldDescriptor *list = nullptr;
    if (!t->handle || SourceFieldList(t->handle, &count, &list) != 0)
        return false;
    DropTableKeys(join, id, t);
    for (uint16_t i = 0; i < t->fieldCount; ++i) {
        AFieldEntry &e = t->fields[i];
        if (!e.desc.name[0])
            continue;
        int32_t found = -1;
        for (int32_t j = 0; j < count && found < 0; ++j)
            if (XCmpFldNm(t->driverIndex, 0, e.desc.name, list[j].name) > 0)
                found = j;
        if (found < 0) {
            BlankEntry(e);
            continue;
        }
        e.desc = list[found];
        e.desc.name[sizeof e.desc.name - 1] = 0;
        e.valueSize = ValueSizeOf(e.desc);
        e.driverFieldNumber = found;
        e.flagByte &= static_cast<uint8_t>(~(kFieldNewMark | kFieldChangeMark));
    }
    return JoinAllocRecordBuffers(t) != 0;
}

} // namespace structure

using namespace structure;

namespace {

bool SameDriverPart(const FieldDescriptor &a, const FieldDescriptor &b) {
    return a.type == b.type && a.width == b.width && a.decimals == b.decimals && std::strcmp(a.name, b.name) == 0;
}

// Whether the clone's fields of a table ask for a change of the stored table.
bool StructureDiffers(const ATableDescriptor *cur, const ATableDescriptor *cl) {
    if (cur->fieldCount != cl->fieldCount)
        return true;
    for (uint16_t i = 0; i < cl->fieldCount; ++i) {
        const AFieldEntry &a = cur->fields[i], &b = cl->fields[i];
        if (b.flagByte & (kFieldNewMark | kFieldChangeMark))
            return true;
        if (!SameDriverPart(a.desc, b.desc))
            return true;
    }
    return false;
}

// The option records that a clone does not copy (default value,
// validation, summary) move from the document's entries to the clone's
// unless the clone's entry was modified (then its own count).
void CarryOwnerRecords(ATableDescriptor *cur, ATableDescriptor *cl) {
    const uint16_t n = cur->fieldCount < cl->fieldCount ? cur->fieldCount : cl->fieldCount;
    for (uint16_t i = 0; i < n; ++i) {
        AFieldEntry &from = cur->fields[i], &to = cl->fields[i];
        if (!to.desc.name[0] || (to.flagByte & kFieldChangeMark))
            continue;
        if (!to.defaultValue) {
            to.defaultValue = from.defaultValue;
            from.defaultValue = nullptr;
        }
        if (!to.validation) {
            to.validation = from.validation;
            from.validation = nullptr;
        }
        if (!to.summaryDefinition) {
            to.summaryDefinition = from.summaryDefinition;
            from.summaryDefinition = nullptr;
        }
    }
}

void SwapFieldArrays(ATableDescriptor *a, ATableDescriptor *b) {
    std::swap(a->fields, b->fields);
    std::swap(a->fieldCount, b->fieldCount);
    std::swap(a->fieldRoom, b->fieldRoom);
}

// Alters the stored table of current's table id to the clone's fields.
int32_t AlterStoredTable(ATableDescriptor *cur, const ATableDescriptor *cl) {
    std::vector<FieldDescriptor> list;
    for (uint16_t i = 0; i < cl->fieldCount; ++i) {
        const AFieldEntry &e = cl->fields[i];
        if (!e.desc.name[0])
            continue;
        FieldDescriptor d = e.desc;
        d.fieldIndex = static_cast<int32_t>(list.size());
        list.push_back(d);
    }
    if (list.empty())
        return kDbNotAvailable; // a table without fields cannot be stored
    TableHandle *handle = cur->handle;
    const int32_t rc = XAlterTable(&handle, static_cast<int32_t>(list.size()), list.data());
    if (handle)
        cur->handle = handle; // the driver may hand back a new handle
    return rc;
}

// Clears the link pairs that name a field no longer in the join.
void DropDeadLinkPairs(AJoin *join) {
    for (int32_t n = 1; n <= JoinLinkCount(join); ++n)
        for (int32_t p = 0; p < JoinLinkPairCount(join, n); ++p) {
            FieldID f1 = 0, f2 = 0;
            if (JoinLinkGetFieldPair(join, n, p, &f1, &f2) != 0)
                continue;
            const AFieldEntry *a = JoinGetField(join, f1), *b = JoinGetField(join, f2);
            if (!a || !b || !a->desc.name[0] || !b->desc.name[0])
                JoinLinkClearFieldPair(join, n, p);
        }
    CompactJoinLinks(join);
}

} // namespace

AJoin *JoinApplyStructureChanges(AJoin *current, AJoin *clone, int32_t *failures) {
    if (failures)
        *failures = 0;
    if (!current || !clone || current == clone) {
        if (clone && clone != current)
            JoinFree(clone, 1);
        return current;
    }
    // The descriptors of a temporary table set in force only borrow their
    // driver tables: an alter through them would leave the join's own
    // descriptors holding a closed table.
    const TemporaryTableSet *set = JoinTemporaryTableSet(current);
    if (set && !set->swappedOut) {
        ReportFailure(current, kAlterFailed, "");
        if (failures)
            *failures = JoinGetTableCount(current);
        JoinFree(clone, 1);
        return current;
    }
    const HostServices &h = JoinHooks().services;
    if (h.waitCursorOn)
        h.waitCursorOn();
    const TableID count =
        JoinGetTableCount(current) < JoinGetTableCount(clone) ? JoinGetTableCount(current) : JoinGetTableCount(clone);
    std::vector<uint8_t> altered(static_cast<size_t>(count) + 1, 0), failed(static_cast<size_t>(count) + 1, 0);
    // The stored tables first: each stored file once, through its first table.
    for (TableID id = 1; id <= count; ++id) {
        ATableDescriptor *cur = JoinGetTable(current, id), *cl = JoinGetTable(clone, id);
        if (StoredFileRoot(current, id) != id || !StructureDiffers(cur, cl))
            continue;
        int32_t rc = cur->handle ? AlterStoredTable(cur, cl) : kDbNotAvailable;
        if (rc == 0) {
            altered[id] = true;
        } else {
            failed[id] = true;
            ReportFailure(current, kAlterFailed, cur->name);
        }
    }
    // Every table whose stored file was not refused takes the clone's
    // entries (their join parts may have changed without the stored table).
    for (TableID id = 1; id <= count; ++id) {
        const TableID root = StoredFileRoot(current, id);
        ATableDescriptor *cur = JoinGetTable(current, id), *cl = JoinGetTable(clone, id);
        if (failed[root]) {
            if (failures)
                ++*failures;
            continue;
        }
        CarryOwnerRecords(cur, cl);
        SwapFieldArrays(cur, cl);
        if (altered[root]) {
            if (root != id && cur->handle) {
                // A second use of the altered file: opened again on it.
                CloseTableHandle(cur);
                OpenOptions o{};
                o.word[0] = cur->readOnly ? static_cast<uint32_t>(kOpenReadOnly) : 0u;
                if (XOpenTable(cur->driverIndex, TableConnectionLogin(cur), cur->path, &cur->handle, &o) != 0)
                    cur->handle = nullptr;
                else
                    TakeTableConnectionUse(cur);
            }
            if (!RebindEntries(current, id))
                ReportFailure(current, kAlterFailed, cur->name);
            int32_t records = -1;
            if (cur->handle && XRecordCount(cur->handle, &records, 1) == 0)
                cur->recordCount = records;
        } else {
            // The stored table is as it was, but the clone numbered its
            // unopened fields in list order: the driver parts are taken
            // again from the open table.
            for (uint16_t i = 0; i < cur->fieldCount; ++i)
                cur->fields[i].flagByte &= static_cast<uint8_t>(~(kFieldNewMark | kFieldChangeMark));
            if (cur->handle ? !RebindEntries(current, id) : !JoinAllocRecordBuffers(cur))
                ReportFailure(current, kDbNoMemory, cur->name);
        }
        if (StructureHooksTable().tableStructureChanged)
            StructureHooksTable().tableStructureChanged(current, id);
    }
    // Calculated and variable fields, and the field order mode.
    for (TableID pseudo : {kTableCalc, kTableVars}) {
        ATableDescriptor *cur = JoinGetTable(current, pseudo), *cl = JoinGetTable(clone, pseudo);
        CarryOwnerRecords(cur, cl);
        SwapFieldArrays(cur, cl);
        for (uint16_t i = 0; i < cur->fieldCount; ++i)
            cur->fields[i].flagByte &= static_cast<uint8_t>(~kFieldChangeMark);
    }
    JoinAllocRecordBuffers(JoinGetTable(current, kTableVars));
    current->flags =
        static_cast<uint16_t>((current->flags & ~kJoinFlagFieldOrder) | (clone->flags & kJoinFlagFieldOrder));
    JoinFree(clone, 1);

    DropDeadLinkPairs(current);
    RebuildJoinPaths(current);
    current->changed = 1;
    current->structureChanged = 1;
    if (StructureHooksTable().fieldsChanged)
        StructureHooksTable().fieldsChanged(current);
    if (h.waitCursorOff)
        h.waitCursorOff();
    return current;
}

int32_t PrepareTableFields(AJoin *join, TableID table, uint32_t flags, std::vector<uint8_t> *records) {
    ATableDescriptor *t = JoinGetTable(join, table);
    if (!t || !records || IsPseudoTable(table))
        return -1;
    records->clear();
    for (uint16_t i = 0; i < t->fieldCount; ++i) {
        const AFieldEntry &e = t->fields[i];
        if (!e.desc.name[0])
            continue;
        uint8_t image[kTableWriteFieldSize];
        EncodeFieldDescriptor(e.desc, image);
        kst::StoreLE32(image + kKeepMarkOffset, kKeepShow);
        records->insert(records->end(), image, image + sizeof image);
    }
    if ((flags & kPrepareAskUser) && StructureHooksTable().tableFieldsDialog &&
        !StructureHooksTable().tableFieldsDialog(join, table, records))
        return kDbDeclined;
    // Whatever the dialog left: whole records only; dropped ones go, the
    // ones still only shown count as kept.
    const size_t whole = records->size() / kTableWriteFieldSize * kTableWriteFieldSize;
    std::vector<uint8_t> kept;
    for (size_t at = 0; at < whole; at += kTableWriteFieldSize) {
        uint8_t *r = records->data() + at;
        uint32_t mark = kst::LoadLE32(r + kKeepMarkOffset);
        if (mark == kKeepNo)
            continue;
        if (mark != kKeepNew)
            mark = kKeepYes;
        kst::StoreLE32(r + kKeepMarkOffset, mark);
        kept.insert(kept.end(), r, r + kTableWriteFieldSize);
    }
    records->swap(kept);
    return 0;
}
