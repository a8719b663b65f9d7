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

    // The stored entries' own parts, kept by name. Their option records
    // move over with them (taken from the old array before it is freed);
    // keys and formulas stay with the old array and are freed with it.
    std::vector<AFieldEntry> stored(t->fields, t->fields + t->fieldCount);
    for (uint16_t i = 0; i < t->fieldCount; ++i) {
        AFieldEntry &old = t->fields[i];
        old.pictureOptions = nullptr;
        old.defaultValue = old.validation = nullptr;
        old.summaryDefinition = nullptr;
        stored[i].key = nullptr;
        stored[i].calc = nullptr;
        stored[i].variableDefinition = nullptr;
    }
    auto releaseStored = [&stored]() {
        for (AFieldEntry &e : stored)
            ReleaseFieldOptions(e);
    };
    t->handle = handle;
    if (o.word[0] & kOpenReadOnly) {
        t->readOnly = true;
        t->flagByte |= 0x80;
    }
    t->tableKind = static_cast<int32_t>(o.word[1]);
    t->connection2 = t->tableKind == 16 ? nullptr : t->connection;
    if (!JoinLoadFieldEntries(t, 0)) {
        releaseStored();
        XCloseTable(handle);
        t->handle = nullptr;
        return kDbNoMemory;
    }
    bool differ = stored.size() != t->fieldCount;
    for (uint16_t i = 0; i < t->fieldCount; ++i) {
        AFieldEntry &e = t->fields[i];
        if (i < stored.size() && XCmpFldNm(t->driverIndex, 0, e.desc.name, stored[i].desc.name) <= 0)
            differ = true;
        for (AFieldEntry &s : stored) {
            if (XCmpFldNm(t->driverIndex, 0, e.desc.name, s.desc.name) <= 0)
                continue;
            e.options = s.options;
            e.flagWord = s.flagWord;
            e.flagByte = s.flagByte;
            e.mapping = s.mapping;
            e.usage = s.usage;
            e.markWord = s.markWord;
            e.pictureOptions = s.pictureOptions;
            e.defaultValue = s.defaultValue;
            e.validation = s.validation;
            e.summaryDefinition = s.summaryDefinition;
            e.imeState = s.imeState;
            e.imeMode = s.imeMode;
            e.furiganaMode = s.furiganaMode;
            e.furiganaField = s.furiganaField;
            s.pictureOptions = nullptr;
            s.defaultValue = s.validation = nullptr;
            s.summaryDefinition = nullptr;
            break;
        }
    }
    releaseStored(); // the records of stored fields the driver no longer has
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
