// Opening a join's tables from their definitions (see join_open.h).
#include "kestrane/dbcore/join_open.h"

#include <cstring>
#include <vector>

#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/join_internal.h"
#include "xapi.h"

using namespace joincore;

int32_t FindDriverByType(uint32_t kind) {
    const JoinHostHooks &h = JoinHooks();
    for (int32_t i = 0; h.drivers && i < h.driverCount; ++i)
        if (h.drivers[i].kind == kind)
            return i;
    return -1;
}

int32_t JoinOpenTable(AJoin *join, TableID table, uint32_t options, bool *fieldsDiffer) {
    if (fieldsDiffer)
        *fieldsDiffer = false;
    ATableDescriptor *t = JoinGetTable(join, table);
    if (!t || IsPseudoTable(table))
        return kDbNotAvailable;
    if (t->handle)
        return 0;
    OpenOptions o{};
    o.word[0] = t->readOnly ? static_cast<uint32_t>(kOpenReadOnly) : 0u;
    TableHandle *handle = nullptr;
    const int32_t rc = XOpenTable(t->driverIndex, t->connection, t->path, &handle, &o);
    if (rc != 0 || !handle)
        return rc != 0 ? rc : kDbNotAvailable;

    // The stored entries' own parts, kept by name.
    std::vector<AFieldEntry> stored(t->fields, t->fields + t->fieldCount);
    for (AFieldEntry &e : stored) {
        e.key = nullptr; // keys and formulas stay with the old array, freed with it
        e.calc = nullptr;
        e.variableDefinition = nullptr;
    }
    t->handle = handle;
    if (o.word[0] & kOpenReadOnly) {
        t->readOnly = true;
        t->flagByte |= 0x80;
    }
    t->tableKind = static_cast<int32_t>(o.word[1]);
    t->connection2 = t->tableKind == 16 ? nullptr : t->connection;
    if (!JoinLoadFieldEntries(t, 0)) {
        XCloseTable(handle);
        t->handle = nullptr;
        return kDbNoMemory;
    }
    bool differ = stored.size() != t->fieldCount;
    for (uint16_t i = 0; i < t->fieldCount; ++i) {
        AFieldEntry &e = t->fields[i];
        if (i < stored.size() && XCmpFldNm(t->driverIndex, 0, e.desc.name, stored[i].desc.name) <= 0)
            differ = true;
        for (const AFieldEntry &s : stored) {
            if (XCmpFldNm(t->driverIndex, 0, e.desc.name, s.desc.name) <= 0)
                continue;
            e.options = s.options;
            e.flagWord = s.flagWord;
            e.flagByte = s.flagByte;
            e.mapping = s.mapping;
            e.usage = s.usage;
            e.markWord = s.markWord;
            break;
        }
    }
    if (fieldsDiffer)
        *fieldsDiffer = differ;
    t->recordCount = -1;
    if (!(options & 4)) {
        const HostServices &h = JoinHooks().services;
        if (h.waitCursorOn)
            h.waitCursorOn();
        int32_t count = -1;
        if (XRecordCount(handle, &count, 1) != 0)
            count = -1;
        t->recordCount = count;
        if (h.waitCursorOff)
            h.waitCursorOff();
    }
    if (!JoinAllocRecordBuffers(t)) {
        XCloseTable(handle);
        t->handle = nullptr;
        return kDbNoMemory;
    }
    JoinRefreshIndexMarks(join, table);
    if (JoinHooks().createTableScriptObject)
        JoinHooks().createTableScriptObject(join, table);
    return 0;
}

int32_t RevalidateJoinTables(AJoin *join) {
    if (!join)
        return kDbNotAvailable;
    int32_t result = 0;
    for (TableID t = 1; t <= join->tableCount; ++t) {
        bool differ = false;
        const int32_t rc = JoinOpenTable(join, t, 0, &differ);
        if (rc != 0 && result == 0)
            result = rc;
        if (rc == 0 && differ && result == 0)
            result = kJoinFieldsDiffer;
    }
    return result;
}

int32_t ReopenJoinTables(AJoin *join) {
    if (!join)
        return 0;
    const HostServices &h = JoinHooks().services;
    if (h.waitCursorOn)
        h.waitCursorOn();
    int32_t reopened = 0;
    for (TableID id = 1; id <= join->tableCount; ++id) {
        ATableDescriptor *t = JoinGetTable(join, id);
        if (!t || !t->handle || t->tableKind != 16)
            continue;
        int32_t kept = 0;
        if (XGetTableProperty(t->handle, 14, &kept) == 0 && kept != 0)
            continue;
        XCloseTable(t->handle);
        t->handle = nullptr;
        if (JoinOpenTable(join, id, 0, nullptr) == 0)
            ++reopened;
    }
    if (h.waitCursorOff)
        h.waitCursorOff();
    return reopened;
}
