// The bodies of making and freeing the join record, setting up and closing
// a table, the record-buffer layout, index building and a variable's value.
// join_ops.cpp wraps them with the services to use and a document's steps.
#include <cstring>

#include "zvsqry01/services.h"
#include "dataobj/join/join_internal.h"
#include "kstrexpr/key.h"
#include "zvsqry01/xapi.h"

namespace joincore {

namespace {

ATableDescriptor *NewPseudo(const AJoin *join, TableID id) {
    auto *t = static_cast<ATableDescriptor *>(HeapAlloc(join->subHeap, sizeof(ATableDescriptor)));
    if (!t)
        return nullptr;
    t->documentHooks = join->documentHooks;
    t->id = id;
    t->pseudo = true;
    t->recordCount = -1;
    return t;
}

void FreeDescriptor(ATableDescriptor *t) {
    if (!t)
        return;
    CloseTableDescriptor(t);
    HeapFree(t);
}

void FreeRecordBuffers(ATableDescriptor *t) {
    if (t->buffer)
        dfreeGFixed(t->buffer);
    if (t->buffer2)
        dfreeGFixed(t->buffer2);
    t->buffer = t->buffer2 = nullptr;
}

void FreeLink(JoinLink *l) {
    for (JoinLinkEnd &e : l->ends) {
        DeleteKey(e.key);
        e.key = nullptr;
        HeapFree(e.fields);
        e.fields = nullptr;
    }
    HeapFree(l);
}

} // namespace

AJoin *CreateJoinCore(const char *name, uint16_t subHeap, const JoinDocumentHooks *hooks) {
    const bool ownHeap = subHeap == 0;
    if (ownHeap)
        subHeap = AllocSubSeg(0, 10240);
    if (subHeap == 0)
        return nullptr;
    auto *join = static_cast<AJoin *>(HeapAlloc(subHeap, sizeof(AJoin)));
    if (!join) {
        if (ownHeap)
            DisposeSubSeg(subHeap);
        return nullptr;
    }
    join->subHeap = subHeap;
    join->ownsHeap = ownHeap;
    join->documentHooks = hooks;
    CopyText(join->name, sizeof join->name, name ? name : "");
    join->createdWord = 1;
    bool ok = GrowJoinTableArray(join) == 1;
    join->calcTable = ok ? NewPseudo(join, kTableCalc) : nullptr;
    join->varTable = ok ? NewPseudo(join, kTableVars) : nullptr;
    ok = ok && join->calcTable && join->varTable && JoinInitPseudoTable(join, kTableCalc) &&
         JoinInitPseudoTable(join, kTableVars);
    join->changed = 0;
    if (!ok) {
        FreeJoinCore(join, ownHeap ? 1 : 0);
        return nullptr;
    }
    return join;
}

void FreeJoinLinks(AJoin *join) {
    while (join->links) {
        JoinLink *l = join->links;
        join->links = l->next;
        FreeLink(l);
    }
    join->linkCount = 0;
}

void FreeJoinCore(AJoin *join, int32_t disposeHeap) {
    FreeJoinLinks(join);
    for (void *&b : join->blocks) {
        HeapFree(b);
        b = nullptr;
    }
    for (uint16_t i = 0; i < join->tableCount; ++i) {
        ATableDescriptor *t = join->tables[i];
        if (!t)
            continue;
        if ((join->flagByte & kJoinTemporaryTables) && t->handle) {
            XDeleteTable(t->handle);
            t->handle = nullptr;
        }
        FreeDescriptor(t);
    }
    HeapFree(join->tables);
    for (uint16_t i = 0; i < join->aliasCount; ++i)
        FreeCompiledExpression(join->aliases[i].definition);
    HeapFree(join->aliases);
    HeapFree(join->paths);
    FreeDescriptor(join->calcTable);
    FreeDescriptor(join->varTable);
    const uint16_t heap = join->subHeap;
    HeapFree(join);
    if (disposeHeap)
        DisposeSubSeg(heap);
}

int32_t SetupTableCore(AJoin *join, TableID table, const char *path, TableHandle *handle, int32_t driverIndex,
                       uint16_t driverKind, void *connection, int32_t value1, int32_t value2, const uint32_t *openInfo,
                       uint32_t options, const HostServices &host) {
    ATableDescriptor *t = JoinGetTable(join, table);
    if (!t || t->pseudo || !handle) {
        if (handle)
            XCloseTable(handle);
        return 0;
    }
    t->handle = handle;
    const uint32_t flags = openInfo ? openInfo[0] : 0;
    if (flags & 1) {
        t->readOnly = true;
        t->flagByte |= 0x80;
    }
    if (flags & 6)
        t->flagByte |= 0x40;
    CopyText(t->path, sizeof t->path, path ? path : "");
    t->driverIndex = driverIndex;
    t->driverKind = driverKind;
    t->connection = connection;
    t->value1 = value1;
    t->value2 = value2;
    t->tableKind = openInfo ? static_cast<int32_t>(openInfo[1]) : 0;
    t->connection2 = t->tableKind == 16 ? nullptr : connection;

    JoinMakeTableName(join, table);
    bool ok = JoinLoadFieldEntries(t, 0) == 1;
    t->recordCount = -1;
    if (ok && !(options & 4)) {
        if (host.waitCursorOn)
            host.waitCursorOn();
        int32_t count = -1;
        if (XRecordCount(handle, &count, 1) != 0)
            count = -1;
        t->recordCount = count;
        if (host.waitCursorOff)
            host.waitCursorOff();
    }
    if (ok && JoinAllocRecordBuffers(t)) {
        t->id = table;
        return 1;
    }
    XCloseTable(handle);
    t->handle = nullptr;
    return 0;
}

void CloseTableCore(ATableDescriptor *t) {
    const TableID id = t->id;
    const bool pseudo = t->pseudo;
    const JoinDocumentHooks *hooks = t->documentHooks;
    FreeFields(t);
    if (t->handle)
        XCloseTable(t->handle);
    FreeRecordBuffers(t);
    for (void *&b : t->blocks)
        HeapFree(b);
    for (KeyExpression *k : t->keys)
        DeleteKey(k);
    DeleteKey(t->sortKey);
    FreeTableDefinitionParts(t);
    std::memset(static_cast<void *>(t), 0, sizeof *t);
    t->id = id;
    t->pseudo = pseudo;
    t->documentHooks = hooks;
    t->recordCount = -1;
}

int32_t AllocRecordBuffersCore(ATableDescriptor *t) {
    if (!ComputeTableRecordSizes(t))
        return 0;
    const uint32_t n = t->fieldCount;
    const uint32_t idSize = t->recordIdSize1 ? t->recordIdSize1 - 1 : 0;
    const uint32_t recordSize = t->recordSize;
    const uint32_t total = t->totalSize;
    FreeRecordBuffers(t);
    auto *buf = static_cast<uint8_t *>(dallocGFixed(total ? total : 1));
    if (!buf)
        return 0;
    std::memset(buf, 0, total ? total : 1);
    DataBuffInit(static_cast<int32_t>(n), idSize, buf);
    if (total > 8 + 4 * n)
        buf[8 + 4 * n] = 2;
    t->buffer = buf;
    if (recordSize != 0) {
        auto *b2 = static_cast<uint8_t *>(dallocGFixed(recordSize));
        if (b2) {
            std::memset(b2, 0, recordSize);
            DataBuffInit(static_cast<int32_t>(n), idSize, b2);
            t->buffer2 = b2;
        }
    }
    return 1;
}

int32_t CreateIndexCore(AJoin *join, TableID table, JoinKeyRecord *keyRecord, FieldID field, int32_t option1,
                        int32_t option2, const HostServices &h) {
    ATableDescriptor *t = JoinGetTable(join, table);
    if (!t || !keyRecord || !t->handle)
        return kDbNotAvailable;
    if (!keyRecord->key && field) {
        // The key kept for the field, else one made from it (kept with the
        // field from then on).
        AFieldEntry *e = JoinGetField(join, field);
        if (e && !e->key)
            e->key = JoinFieldKeyExpression(join, field);
        if (e && e->key) {
            keyRecord->key = e->key;
            keyRecord->keySize = exprSizeS(e->key);
        }
    }
    if (!keyRecord->key)
        return kJoinIndexNoKey;
    if (h.waitCursorOn)
        h.waitCursorOn();
    // Progress only when the table was counted: the range is the count,
    // or a tenth of it from 11 records on; the message is kind 5.
    bool progress = false;
    if (t->recordCount != -1 && h.progressBegin) {
        h.progressBegin();
        progress = true;
        const int32_t n = t->recordCount < 11 ? t->recordCount : t->recordCount / 10;
        if (h.progressRange)
            h.progressRange(n);
        if (h.progressMessage)
            h.progressMessage(5);
    }
    const int32_t rc = XIndex(t->handle, keyRecord->key, &keyRecord->indexOut, option1, option2);
    if (progress && h.progressEnd)
        h.progressEnd();
    if (h.waitCursorOff)
        h.waitCursorOff();
    if (rc != 0)
        keyRecord->indexOut = 0;
    return rc;
}

int32_t ValueAsTextCore(AJoin *join, FieldID field, uint8_t *valueRecord, uint32_t room, int32_t type) {
    if (!valueRecord || room < 2)
        return -1;
    valueRecord[0] = 0;
    ATableDescriptor *t = JoinGetTable(join, kTableVars);
    AFieldEntry *e = FieldTable(field) == kTableVars ? JoinGetField(join, field) : nullptr;
    const void *value = (t && e && t->buffer) ? DataBuffGetValuePtr(&e->desc, t->buffer) : nullptr;
    if (!value) {
        valueRecord[0] |= 0x80;
        return -1;
    }
    uint8_t *out = valueRecord + 1;
    const uint32_t outRoom = room - 1;
    if (static_cast<uint32_t>(type) == e->desc.type) {
        const uint32_t n = DataBuffValueSz(&e->desc, value);
        if (n > outRoom) {
            valueRecord[0] |= 0x80;
            return -1;
        }
        std::memcpy(out, value, n);
        return 0;
    }
    if (type == kFieldMemo || type > kFieldLastValueType || type < 0) {
        valueRecord[0] |= 0x80;
        return -1;
    }
    ValueDesc src{static_cast<int32_t>(e->desc.type), e->desc.width, e->desc.decimals};
    ValueDesc dst{type, type == EXPR_TEXT ? 255 : 0, -1};
    const uint32_t need = type == EXPR_TEXT ? 256 : 8;
    if (outRoom < need) {
        valueRecord[0] |= 0x80;
        return -1;
    }
    int32_t error = 0;
    ConvertVal(&src, 0, value, &dst, &error, out);
    if (error != 0 || (type == EXPR_TEXT && out[0] == 0)) {
        valueRecord[0] |= 0x80;
        return -1;
    }
    return 0;
}

} // namespace joincore

using namespace joincore;

JOIN_API int32_t ComputeTableRecordSizes(ATableDescriptor *t) {
    if (!t)
        return 0;
    uint32_t idSize = 1, recordSize = 0;
    const uint32_t n = t->fieldCount;
    uint32_t rid1 = 1;
    if (t->pseudo || !t->handle) {
        // Tables without a driver table keep their values in a record of
        // their own: offsets, state byte, one ID byte, then each value with
        // room for one more byte. Their fields are numbered in list order.
        uint64_t size = 4ull * n + 9;
        for (uint32_t i = 0; i < n; ++i)
            size += static_cast<uint64_t>(t->fields[i].valueSize) + 1;
        // A record this large cannot be held; only damaged entries ask
        // for it.
        if (size > 0x7FFF0000ull)
            return 0;
        for (uint32_t i = 0; i < n; ++i) {
            t->fields[i].driverFieldNumber = static_cast<int32_t>(i);
            t->fields[i].desc.fieldIndex = static_cast<int32_t>(i);
        }
        recordSize = static_cast<uint32_t>(size);
        idSize = 0;
    } else {
        uint32_t rid = 0;
        if (XRecIdSize(t->handle, &rid) != 0 || XRecordSize(t->handle, &recordSize) != 0 || rid > 0xFFFF)
            return 0;
        rid1 = rid + 1;
        idSize = rid;
    }
    // A driver may report less than the record header itself: every buffer
    // holds at least the header that DataBuffInit writes.
    const uint64_t header = 9ull + 4ull * n + idSize;
    if (recordSize != 0 && recordSize < header)
        recordSize = static_cast<uint32_t>(header);
    if (static_cast<uint64_t>(recordSize) + 28ull * n > 0x7FFFFFFFull)
        return 0;
    uint32_t total = recordSize + 28 * n;
    if (total < header)
        total = static_cast<uint32_t>(header);
    t->recordIdSize1 = rid1;
    t->recordSize = recordSize;
    t->totalSize = total;
    return 1;
}
