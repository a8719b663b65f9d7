// Opening a join's tables from their definitions (see join_open.h).
#include "kestrane/dbcore/join_open.h"

#include <cstring>
#include <vector>

#include "kestrane/dbcore/join_host.h"
#include "zvsqry01/join_support.h"
#include "zvsqry01/connect.h"
#include "zvsqry01/xapi.h"

using namespace joincore;

int32_t FindDriverByType(uint32_t kind) {
    const JoinHostHooks &h = JoinHooks();
    for (int32_t i = 0; h.drivers && i < h.driverCount; ++i)
        if (h.drivers[i].kind == kind)
            return i;
    return -1;
}

void *TableConnectionLogin(const ATableDescriptor *t) {
    const auto *c = t ? static_cast<const ConnectionRecord *>(t->connection) : nullptr;
    return c ? c->login : nullptr;
}

void TakeTableConnectionUse(ATableDescriptor *t) {
    if (t && t->connection)
        UseConnection(static_cast<ConnectionRecord *>(t->connection));
}

void DropTableConnectionUse(ATableDescriptor *t) {
    if (t && t->connection)
        UnuseConnection(static_cast<ConnectionRecord *>(t->connection));
}

int32_t SourceFieldList(TableHandle *source, int32_t *count, FieldDescriptor **list) {
    const int32_t rc = XFieldList(source, count, list);
    if (rc != 0)
        return rc;
    if (*count < 0 || *count > 0xFFFF || (*count && !*list))
        return kDbNotAvailable;
    return 0;
}

void DropTableKeys(AJoin *join, TableID table, ATableDescriptor *t) {
    for (uint16_t i = 0; i < t->fieldCount; ++i) {
        DeleteKey(t->fields[i].key);
        t->fields[i].key = nullptr;
    }
    for (KeyExpression *&k : t->keys) {
        DeleteKey(k);
        k = nullptr;
    }
    for (int32_t n = 1; n <= JoinLinkCount(join); ++n) {
        TableID a = 0, b = 0;
        uint16_t kind = 0;
        if (JoinLinkGetInfo(join, n, &a, &b, &kind) == 0 && (a == table || b == table))
            JoinReleaseLinkKeys(join, n);
    }
}

void CloseTableHandle(ATableDescriptor *t) {
    if (!t || !t->handle)
        return;
    XCloseTable(t->handle);
    t->handle = nullptr;
    DropTableConnectionUse(t);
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
    const int32_t rc = XOpenTable(t->driverIndex, TableConnectionLogin(t), t->path, &handle, &o);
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
    TakeTableConnectionUse(t);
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
        CloseTableHandle(t);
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
        if (XGetTableProperty(t->handle, kTablePropKeepsSource, &kept) == 0 && kept != 0)
            continue;
        CloseTableHandle(t);
        if (JoinOpenTable(join, id, 0, nullptr) == 0)
            ++reopened;
    }
    if (h.waitCursorOff)
        h.waitCursorOff();
    return reopened;
}

namespace {

// The descriptor takes the new source's driver, connection, open options,
// name and SQL text (sql: owned, may be null).
void AdoptSource(ATableDescriptor *t, const TableOpenSpec *spec, char *sql) {
    FreeText(t->sqlText);
    t->sqlText = sql;
    t->driverIndex = spec->driverIndex;
    const JoinHostHooks &h = JoinHooks();
    t->driverKind = h.drivers && spec->driverIndex >= 0 && spec->driverIndex < h.driverCount
                        ? static_cast<uint16_t>(h.drivers[spec->driverIndex].kind)
                        : 0;
    t->connection = spec->connection;
    t->readOnly = (spec->openOptions.word[0] & kOpenReadOnly) != 0;
    t->flagByte = static_cast<uint8_t>(t->readOnly ? (t->flagByte | 0x80) : (t->flagByte & ~0x80u));
    t->tableKind = static_cast<int32_t>(spec->openOptions.word[1]);
    t->connection2 = t->tableKind == 16 ? nullptr : spec->connection;
    TakeTableConnectionUse(t);
    CopyText(t->path, sizeof t->path, spec->name);
}

// Mode 1 of ReplaceJoinTables: the table keeps its entries (names, IDs and
// the join's parts); each takes the driver part of the source field the
// mapping names, or reads blank when it names none. Checked completely
// before anything changes.
int32_t RebindTable(AJoin *join, TableID table, ATableDescriptor *t, const TableOpenSpec *spec,
                    const uint16_t *mapping) {
    int32_t count = 0;
    FieldDescriptor *list = nullptr;
    if (const int32_t rc = SourceFieldList(spec->query, &count, &list); rc != 0)
        return rc;
    std::vector<FieldDescriptor> bound(t->fieldCount);
    for (uint16_t i = 0; i < t->fieldCount; ++i) {
        const AFieldEntry &e = t->fields[i];
        FieldDescriptor &d = bound[i];
        d = e.desc;
        d.fieldIndex = -1; // no source: the field reads blank
        if (!e.desc.name[0] || mapping[i] == 0)
            continue;
        if (mapping[i] > count)
            return kDbNotAvailable;
        const FieldDescriptor &s = list[mapping[i] - 1];
        // Values are read as the source stores them: the kinds must agree.
        if ((s.type & 0xFFFF) != (e.desc.type & 0xFFFF))
            return kJoinFieldsDiffer;
        d = s;
        std::memcpy(d.name, e.desc.name, sizeof d.name);
    }
    TableHandle *const oldHandle = t->handle;
    std::vector<AFieldEntry> saved(t->fields, t->fields + t->fieldCount);
    t->handle = spec->query;
    for (uint16_t i = 0; i < t->fieldCount; ++i) {
        t->fields[i].desc = bound[i];
        t->fields[i].valueSize = ValueSizeOf(bound[i]);
        t->fields[i].driverFieldNumber = bound[i].fieldIndex < 0 ? -1 : mapping[i] - 1;
    }
    if (!JoinAllocRecordBuffers(t)) {
        for (uint16_t i = 0; i < t->fieldCount; ++i) {
            t->fields[i].desc = saved[i].desc;
            t->fields[i].valueSize = saved[i].valueSize;
            t->fields[i].driverFieldNumber = saved[i].driverFieldNumber;
        }
        t->handle = oldHandle;
        JoinAllocRecordBuffers(t);
        return kDbNoMemory;
    }
    DropTableKeys(join, table, t);
    if (oldHandle) {
        XCloseTable(oldHandle);
        DropTableConnectionUse(t);
    }
    t->recordCount = -1;
    return 0;
}

} // namespace

int32_t ReplaceJoinTables(AJoin *join, TableID table, int32_t mode, const TableOpenSpec *spec,
                          const uint16_t *mapping) {
    ATableDescriptor *t = JoinGetTable(join, table);
    if (!t || IsPseudoTable(table) || !spec || !spec->query || (mode != kReplaceDescribed && mode != kReplaceRebind))
        return kDbNotAvailable;
    if (spec->query == t->handle)
        return 0;
    if (mode == kReplaceRebind) {
        if (!mapping)
            return kDbNotAvailable;
        char *sql = nullptr;
        if (spec->sqlText && !(sql = DupText(spec->sqlText)))
            return kDbNoMemory;
        const int32_t rc = RebindTable(join, table, t, spec, mapping);
        if (rc != 0) {
            FreeText(sql);
            return rc;
        }
        AdoptSource(t, spec, sql);
        return 0;
    }
    // The source must give its fields before anything changes.
    int32_t count = 0;
    FieldDescriptor *list = nullptr;
    if (const int32_t rc = SourceFieldList(spec->query, &count, &list); rc != 0)
        return rc;
    char *sql = nullptr;
    if (spec->sqlText && !(sql = DupText(spec->sqlText)))
        return kDbNoMemory;
    TableHandle *const oldHandle = t->handle;
    const uint16_t oldCount = t->fieldCount;
    t->handle = spec->query;
    if (!JoinLoadFieldEntries(t, 1) || !JoinAllocRecordBuffers(t)) {
        // Short of memory: back to the old source, the entries the new one
        // appended dropped (they hold nothing of the join's yet).
        FreeText(sql);
        t->handle = oldHandle;
        if (oldHandle)
            JoinLoadFieldEntries(t, 1);
        if (t->fieldCount > oldCount)
            t->fieldCount = oldCount;
        if (oldHandle)
            JoinAllocRecordBuffers(t);
        return kDbNoMemory;
    }
    DropTableKeys(join, table, t);
    if (oldHandle) {
        XCloseTable(oldHandle);
        DropTableConnectionUse(t);
    }
    AdoptSource(t, spec, sql);
    JoinMakeTableName(join, table);
    t->recordCount = -1;
    JoinRefreshIndexMarks(join, table);
    return 0;
}
