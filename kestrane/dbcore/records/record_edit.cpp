// Changing composite records: the pending change of a document, storing
// field values, writing, reverting and deleting records.
#include "kestrane/dbcore/records/record_edit.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/records/record_hooks.h"
#include "kestrane/dbcore/records/record_internal.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/dbcore/records/record_snapshot.h"
#include "kestrane/shell/appstate.h"
#include "platform/base/byteio.h"
#include "platform/base/check.h"
#include "platform/kernel/memory.h"
#include "zvsqry01/xapi.h"

namespace records {

namespace {

// The record layer's process-wide state: the pending change of each
// document that has one.
struct RecordLayerState {
    std::vector<std::unique_ptr<PendingChange>> changes;
};
RecordLayerState &State() {
    static RecordLayerState s;
    return s;
}

} // namespace

PendingChange *FindPendingChange(AJoin *join) {
    if (!join)
        return nullptr;
    for (auto &c : State().changes)
        if (c->join == join)
            return c.get();
    return nullptr;
}

bool HasPendingChange(const AJoinRecord *record) {
    const PendingChange *c = record ? FindPendingChange(record->join) : nullptr;
    return c && c->record == record;
}

int32_t CopyLinkValuesFromParent(AJoinRecord *record, TableID table) {
    AJoin *join = record->join;
    const TableID parent = JoinRecordParentTable(record, table);
    JoinLink *link = nullptr;
    JoinLinkEnd *childEnd = nullptr, *parentEnd = nullptr;
    if (!parent || !JoinFindLinkEnds(join, table, parent, &link, &childEnd, &parentEnd))
        return kDbNotAvailable;
    JoinRecordPartHead *cp = JoinRecordPart(record, table);
    uint8_t *buf = JoinRecordPartBuffer(cp);
    if (!buf)
        return kDbNotAvailable;
    for (uint16_t i = 0; i < childEnd->fieldCount && i < parentEnd->fieldCount; ++i) {
        const FieldID fc = childEnd->fields[i], fp = parentEnd->fields[i];
        const AFieldEntry *ec = fc == kFieldNone ? nullptr : JoinGetField(join, fc);
        const AFieldEntry *ep = fp == kFieldNone ? nullptr : JoinGetField(join, fp);
        if (!ec || !ep || FieldTable(fc) != table)
            continue;
        const void *v = GetRecordFieldValue(fp, record);
        uint8_t converted[256];
        if (v && ec->desc.type != ep->desc.type) {
            const ValueDesc src{static_cast<int32_t>(ep->desc.type), ep->desc.width, ep->desc.decimals};
            const ValueDesc dst{static_cast<int32_t>(ec->desc.type),
                                ec->desc.type == kFieldText ? std::min(ec->desc.width, 254) : ec->desc.width,
                                ec->desc.decimals};
            int32_t error = 0;
            std::memset(converted, 0, sizeof converted);
            ConvertVal(&src, 0, v, &dst, &error, converted);
            v = error ? nullptr : converted;
        }
        if (DataBuffSetValue(&ec->desc, buf, cp->bufferSize, v) != 0)
            return kDbNoMemory;
    }
    return 0;
}

} // namespace records

using namespace records;

namespace {

void Report(AJoin *join, TableID table, int32_t status) {
    if (status != 0 && RecordHooksTable().reportError)
        RecordHooksTable().reportError(join, table, status);
}

// The snapshot flag byte of a table of the change (null for none).
uint8_t *SnapshotFlag(PendingChange *c, TableID table) {
    if (!c || table < 1 || table > c->snapshotFlags.size() - 2u)
        return nullptr;
    return &c->snapshotFlags[table - 1u];
}

void MarkFieldChanged(AJoinRecord *record, JoinRecordPartHead *p, FieldID field) {
    const uint16_t n = FieldNumber(field);
    p->flags |= kPartChanged;
    if (uint8_t *flag = SnapshotFlag(FindPendingChange(record->join), FieldTable(field)))
        *flag |= kSnapshotTableChanged;
    if (n >= 1 && n <= p->fieldCount)
        JoinRecordPartChangedBits(p)[(n - 1) / 8] |= static_cast<uint8_t>(1u << ((n - 1) % 8));
}

FieldID RealField(AJoin *join, FieldID field) {
    if (FieldTable(field) != kTableAlias)
        return field;
    const JoinAliasEntry *a = JoinGetAliasEntry(join, field);
    return a ? a->realField : kFieldNone;
}

// Unlocks what the change holds locked and frees its blocks; the change
// ends.
void EndChange(PendingChange *c) {
    for (TableID t : c->locked)
        if (ATableDescriptor *d = JoinGetTable(c->join, t); d && d->handle)
            XUnlockRecord(d->handle);
    for (const PendingBlock &b : c->blocks)
        GlobalFree(b.block);
    auto &all = State().changes;
    all.erase(std::remove_if(all.begin(), all.end(), [c](const auto &p) { return p.get() == c; }), all.end());
}

// Begins the change of record: the record as it was and the snapshot's
// flags and buffers (record_snapshot.h). Null with *status kDbNotAvailable
// when another record of the document is being changed, kDbNoMemory when
// the snapshot cannot be made (nothing begins then).
PendingChange *BeginChange(AJoinRecord *record, int32_t *status) {
    *status = 0;
    if (PendingChange *c = FindPendingChange(record->join)) {
        if (c->record == record)
            return c;
        *status = kDbNotAvailable;
        return nullptr;
    }
    try {
        auto c = std::make_unique<PendingChange>();
        c->join = record->join;
        c->record = record;
        const auto *bytes = reinterpret_cast<const uint8_t *>(record);
        c->before.assign(bytes, bytes + record->size);
        c->snapshotFlags.assign(record->partCount + 2u, 0);
        c->secondBuffers.resize(record->partCount);
        for (TableID t = 1; t <= record->partCount; ++t) {
            const JoinRecordPartHead *p = JoinRecordPart(record, t);
            if (!p || p->bufferSize < RecordBufferHeaderSize(p->fieldCount, p->idSize))
                continue;
            std::vector<uint8_t> &b = c->secondBuffers[t - 1u];
            b.assign(p->bufferSize, 0);
            DataBuffInit(p->fieldCount, p->idSize, b.data());
        }
        const ATableDescriptor *vars = JoinGetTable(record->join, kTableVars);
        if (vars && vars->buffer && vars->totalSize >= RecordBufferHeaderSize(vars->fieldCount, 0)) {
            c->variableValues.assign(vars->totalSize, 0);
            DataBuffInit(vars->fieldCount, 0, c->variableValues.data());
        }
        State().changes.push_back(std::move(c));
    } catch (const std::bad_alloc &) {
        *status = kDbNoMemory;
        return nullptr;
    }
    return State().changes.back().get();
}

// Before the first change of a table's part in the change: the part as it
// is now (read, locked, not yet changed) becomes its original in the
// snapshot, which the change's start may not have held yet (a part read
// later, or read again under its lock).
void HoldOriginalPart(PendingChange *c, TableID table) {
    uint8_t *flag = SnapshotFlag(c, table);
    if (!flag || (*flag & kSnapshotValuesHeld))
        return;
    auto *original = reinterpret_cast<AJoinRecord *>(c->before.data());
    if (c->before.size() == c->record->size)
        CopyJoinRecordPart(original, c->record, table);
    *flag |= kSnapshotValuesHeld;
}

// Locks the stored record of a part for its change. When another program
// changed it since it was read, the part takes the stored values (nothing
// of ours is pending in it yet). 0 or the driver's status.
int32_t LockPart(PendingChange *c, JoinRecordPartHead *p, TableID table) {
    if (p->flags & kPartLocked) {
        // Read locked already (ReadRecordIntoPart): the change releases it.
        if (std::find(c->locked.begin(), c->locked.end(), table) == c->locked.end())
            c->locked.push_back(table);
        return 0;
    }
    ATableDescriptor *t = JoinGetTable(c->join, table);
    uint8_t *buf = JoinRecordPartBuffer(p);
    if (!t || !t->handle || !buf)
        return kDbNotAvailable;
    std::vector<uint8_t> scratch(p->bufferSize, 0);
    int32_t count = 1;
    const int32_t rc = XReadRecord(t->handle, &count, p->recordId, p->bufferSize, scratch.data(), 1);
    if (rc != 0)
        return rc;
    if (count != 1) {
        XUnlockRecord(t->handle);
        return kDbNoMore;
    }
    if (!(p->flags & kPartChanged))
        std::memcpy(buf, scratch.data(), p->bufferSize);
    p->flags |= kPartLocked;
    c->locked.push_back(table);
    return 0;
}

// Converts text to the field's value (in the form a record buffer keeps
// it) into out. 0, or kRecordValueNoConvert.
int32_t TextToValue(const AFieldEntry &e, const char *text, uint8_t *out, size_t room) {
    const ValueDesc src{kFieldText, static_cast<int32_t>(std::strlen(text)), -1};
    const ValueDesc dst{static_cast<int32_t>(e.desc.type), e.desc.width, e.desc.decimals};
    if (room < 16)
        return kRecordValueNoConvert;
    std::memset(out, 0, room);
    int32_t error = 0;
    ConvertVal(&src, 0, text, &dst, &error, out);
    return error ? kRecordValueNoConvert : 0;
}

// Puts a text into the record's pending memo values (the change takes the
// block). false when it could not (the block stays the caller's).
bool KeepMemoBlock(PendingChange *c, FieldID field, HGLOBAL block, uint32_t length) {
    for (PendingBlock &b : c->blocks)
        if (b.field == field) {
            if (b.block != block)
                GlobalFree(b.block);
            b.block = block;
            b.length = length;
            return true;
        }
    try {
        c->blocks.push_back(PendingBlock{field, block, length});
    } catch (...) {
        return false;
    }
    return true;
}

// A movable block holding text and a NUL; null when short of memory.
HGLOBAL TextBlock(const char *text, size_t length) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, length + 1);
    void *p = h ? GlobalLock(h) : nullptr;
    if (!p) {
        if (h)
            GlobalFree(h);
        return nullptr;
    }
    std::memcpy(p, text, length);
    static_cast<char *>(p)[length] = 0;
    GlobalUnlock(h);
    return h;
}

// Tables with changed parts, each after the table above it.
std::vector<TableID> WriteOrder(AJoinRecord *r) {
    std::vector<std::pair<int, TableID>> byDepth;
    for (TableID t = 1; t <= r->partCount; ++t) {
        const JoinRecordPartHead *p = JoinRecordPart(r, t);
        if (!p || !(p->flags & kPartChanged))
            continue;
        int depth = 0;
        for (TableID u = JoinRecordParentTable(r, t); u && depth <= r->partCount; u = JoinRecordParentTable(r, u))
            ++depth;
        byDepth.emplace_back(depth, t);
    }
    std::stable_sort(byDepth.begin(), byDepth.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<TableID> order;
    for (const auto &d : byDepth)
        order.push_back(d.second);
    return order;
}

// Writes the memos of table pending in the change: each text goes to the
// memo store, its reference into the part's buffer. 0 or a status.
int32_t WriteMemos(PendingChange *c, AJoinRecord *r, TableID table) {
    ATableDescriptor *t = JoinGetTable(c->join, table);
    JoinRecordPartHead *p = JoinRecordPart(r, table);
    uint8_t *buf = JoinRecordPartBuffer(p);
    for (const PendingBlock &b : c->blocks) {
        if (FieldTable(b.field) != table)
            continue;
        const AFieldEntry *e = JoinGetField(c->join, b.field);
        if (!e || !buf)
            return kDbNotAvailable;
        const void *old = DataBuffGetValuePtr(&e->desc, buf);
        uint32_t reference = old ? kst::LoadLE32(static_cast<const uint8_t *>(old)) : 0;
        const void *text = GlobalLock(b.block);
        if (!text)
            return kDbNoMemory;
        const int32_t rc = XWriteMemo(t->handle, p->state == kPartLoaded ? p->recordId : nullptr, e->driverFieldNumber,
                                      &reference, text, b.length);
        GlobalUnlock(b.block);
        if (rc != 0)
            return rc;
        uint8_t value[4];
        kst::StoreLE32(value, reference);
        if (DataBuffSetValue(&e->desc, buf, p->bufferSize, reference ? value : nullptr) != 0)
            return kDbNoMemory;
    }
    return 0;
}

// Writes one table's changed part. 0 or a status; *wroteNew set for a new
// record.
int32_t WritePart(PendingChange *c, AJoinRecord *r, TableID table, int32_t *wroteNew) {
    ATableDescriptor *t = JoinGetTable(c->join, table);
    JoinRecordPartHead *p = JoinRecordPart(r, table);
    uint8_t *buf = JoinRecordPartBuffer(p);
    if (!t || !t->handle || !p || !buf)
        return kDbNotAvailable;
    const bool isNew = p->state == kPartNew;
    if (isNew && table != r->mainTable)
        CopyLinkValuesFromParent(r, table); // the row above may have changed since
    if (RecordHooksTable().beforeWrite)
        if (int32_t rc = RecordHooksTable().beforeWrite(r, table, isNew))
            return rc;
    if (!isNew)
        if (int32_t rc = LockPart(c, p, table))
            return rc;
    if (int32_t rc = WriteMemos(c, r, table))
        return rc;
    const int32_t rc = isNew ? XInsertRecord(t->handle, buf, 0) : XModifyRecord(t->handle, buf, 0);
    if (rc != 0)
        return rc;
    if (isNew) {
        std::memcpy(p->recordId, RecordBufferRecordId(buf, p->fieldCount), p->idSize);
        p->state = kPartLoaded;
        *wroteNew = 1;
        // A known record count counts the new record ("Found 1 of 0" after
        // the first record of an empty table otherwise).
        if (t->recordCount >= 0)
            ++t->recordCount;
        if (table == r->mainTable && r->foundSet && FoundSetAppend(r->foundSet, p->recordId, p->idSize))
            r->position = FoundSetRecordCount(r->foundSet) - 1;
    }
    if (RecordHooksTable().afterWrite)
        RecordHooksTable().afterWrite(r, table, isNew);
    // The part is written: its memos and lock are done with.
    auto &blocks = c->blocks;
    for (auto it = blocks.begin(); it != blocks.end();) {
        if (FieldTable(it->field) == table) {
            GlobalFree(it->block);
            it = blocks.erase(it);
        } else {
            ++it;
        }
    }
    if (p->flags & kPartLocked) {
        XUnlockRecord(t->handle);
        c->locked.erase(std::remove(c->locked.begin(), c->locked.end(), table), c->locked.end());
    }
    p->flags = 0;
    std::memset(JoinRecordPartChangedBits(p), 0, (p->fieldCount + 7u) / 8u);
    if (RecordHooksTable().cacheNotify)
        RecordHooksTable().cacheNotify(c->join, table, p->recordId, isNew ? kCacheInserted : kCacheModified);
    return 0;
}

} // namespace

int32_t CheckFieldEditable(FieldID field, AJoinRecord *record, int32_t show, int32_t *messageId) {
    if (messageId)
        *messageId = 0;
    if (!record)
        return 0;
    if (record->findMode)
        return 1;
    AJoin *join = record->join;
    const FieldID real = RealField(join, field);
    RecordRefusal reason = kRefuseUnknownField;
    bool ok = false;
    const AFieldEntry *e = real == kFieldNone ? nullptr : JoinGetField(join, real);
    const TableID table = FieldTable(real);
    if (!e) {
        reason = kRefuseUnknownField;
    } else if (table == kTableCalc) {
        reason = kRefuseCalculated;
    } else if (table == kTableVars) {
        ok = true;
    } else if (TableIsReadOnly(JoinGetTable(join, table)) || !JoinRecordPart(record, table)) {
        reason = kRefuseReadOnlyTable;
    } else if (e->options & kFieldOptReadOnly) {
        reason = kRefuseReadOnlyField;
    } else {
        const TableID parent = JoinRecordParentTable(record, table);
        JoinRecordPartHead *pp = parent ? JoinRecordPart(record, parent) : nullptr;
        if (parent && pp && pp->state == kPartNotLoaded)
            FetchTablePart(record, parent);
        if (table != record->mainTable && (!parent || !pp || pp->state == kPartNoRecord))
            reason = kRefuseNoParent;
        else
            ok = true;
    }
    if (ok)
        return 1;
    const int32_t message = kRefusalMessageBase + reason;
    if (messageId)
        *messageId = message;
    if (show && RecordHooksTable().showRefusal)
        RecordHooksTable().showRefusal(join, field, message);
    return 0;
}

int32_t EditFieldOfRecord(AJoinRecord *record, FieldID field, int32_t, int32_t *status) {
    if (status)
        *status = 0;
    if (!record)
        return 0;
    if (record->findMode)
        return 1;
    int32_t message = 0;
    if (!CheckFieldEditable(field, record, 1, &message)) {
        if (status)
            *status = kRecordNotChangeable;
        return 0;
    }
    AJoin *join = record->join;
    const FieldID real = RealField(join, field);
    const TableID table = FieldTable(real);
    if (table == kTableVars)
        return 1;
    const bool existed = FindPendingChange(join) != nullptr;
    int32_t began = 0;
    PendingChange *c = BeginChange(record, &began);
    if (!c) {
        // No room for the snapshot: the edit is refused rather than begun
        // without the values a revert needs.
        if (began == kDbNoMemory)
            Report(join, table, began);
        if (status)
            *status = began;
        return 0;
    }
    JoinRecordPartHead *p = JoinRecordPart(record, table);
    int32_t rc = 0;
    if (p->state == kPartNotLoaded && !FetchTablePart(record, table))
        rc = kDbNotAvailable;
    else if (p->state == kPartLoaded)
        rc = LockPart(c, p, table);
    if (rc == 0)
        HoldOriginalPart(c, table);
    if (rc == 0 && p->state == kPartNoRecord) {
        // An empty part becomes a new record of the row.
        DataBuffInit(p->fieldCount, p->idSize, JoinRecordPartBuffer(p));
        p->state = kPartNew;
        p->flags = kPartChanged;
        if (table != record->mainTable)
            rc = CopyLinkValuesFromParent(record, table);
        if (rc != 0) {
            p->state = kPartNoRecord;
            p->flags = 0;
        } else {
            InvalidateDependentParts(record, table);
            if (RecordHooksTable().newRecordPart)
                RecordHooksTable().newRecordPart(record, table);
        }
    }
    if (rc != 0) {
        if (!existed && c->blocks.empty() && c->locked.empty())
            EndChange(c);
        if (RecordHooksTable().showRefusal && (rc == kDbBusy || rc == kDbDeclined))
            RecordHooksTable().showRefusal(join, field, kRefusalMessageBase + kRefuseBusy);
        if (status)
            *status = rc;
        return 0;
    }
    return 1;
}

int32_t PrepareFieldChange(AJoinRecord *record, FieldID field, void *, void *, int32_t *status) {
    if (status)
        *status = 0;
    if (!record)
        return 0;
    if (PendingChange *c = FindPendingChange(record->join); c && c->record != record) {
        int32_t wroteNew = 0;
        if (!CommitRecord(c->record, &wroteNew, status))
            return 0;
    }
    return EditFieldOfRecord(record, field, 0, status);
}

int32_t SetRecordFieldValue(AJoinRecord *record, FieldID field, const char *text, FieldConversion *conversion,
                            int32_t) {
    auto done = [conversion](int32_t rc) {
        if (conversion)
            conversion->status = rc;
        return rc;
    };
    if (!record)
        return done(-1);
    if (record->findMode) {
        const RecordHooks &h = RecordHooksTable();
        return done(h.storeCondition ? h.storeCondition(record, field, text ? text : "") : kDbNotOffered);
    }
    AJoin *join = record->join;
    const FieldID real = RealField(join, field);
    const AFieldEntry *e = real == kFieldNone ? nullptr : JoinGetField(join, real);
    if (!e)
        return done(kRecordNotChangeable);
    const bool blank = !text || !*text;
    const TableID table = FieldTable(real);
    uint8_t value[256];
    if (table == kTableVars) {
        if (!blank && e->desc.type != kFieldText)
            if (int32_t rc = TextToValue(*e, text, value, sizeof value))
                return done(rc);
        const void *v = blank ? nullptr : e->desc.type == kFieldText ? static_cast<const void *>(text) : value;
        return done(SetVariableFieldValue(join, real, v) == 0 ? 0 : kRecordValueNoConvert);
    }
    // Check the value before the change starts, so that a refused text
    // neither locks nor begins anything.
    const bool memo = e->desc.type == kFieldMemo || e->desc.type == kFieldMemo2;
    if (!blank && !memo) {
        if (e->desc.type == kFieldText) {
            if (std::strlen(text) > static_cast<size_t>(e->desc.width))
                return done(kRecordValueNoConvert);
        } else if (int32_t rc = TextToValue(*e, text, value, sizeof value)) {
            return done(rc);
        }
    }
    int32_t status = 0;
    if (!EditFieldOfRecord(record, field, 0, &status))
        return done(status ? status : kRecordNotChangeable);
    if (memo) {
        HGLOBAL block = TextBlock(blank ? "" : text, blank ? 0 : std::strlen(text));
        if (!block)
            return done(kDbNoMemory);
        const uint32_t size = static_cast<uint32_t>(blank ? 1 : std::strlen(text) + 1);
        if (!SetRecordFieldFromHandle(real, record, block, size, 0)) {
            GlobalFree(block);
            return done(kRecordNotChangeable);
        }
        return done(0);
    }
    JoinRecordPartHead *p = JoinRecordPart(record, table);
    const void *v = blank ? nullptr : e->desc.type == kFieldText ? static_cast<const void *>(text) : value;
    if (DataBuffSetValue(&e->desc, JoinRecordPartBuffer(p), p->bufferSize, v) != 0)
        return done(kDbNoMemory);
    MarkFieldChanged(record, p, real);
    return done(0);
}

namespace {

// The bytes of a block value kept as they stand: in a block of their own
// with a NUL after them (which readers count), the caller's freed once the
// value is kept.
int32_t StoreMemoBytes(AJoinRecord *record, FieldID field, FieldID real, HGLOBAL block, uint32_t size) {
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(size) + 1);
    void *to = copy ? GlobalLock(copy) : nullptr;
    const void *from = to ? GlobalLock(block) : nullptr;
    if (!from) {
        if (to)
            GlobalUnlock(copy);
        if (copy)
            GlobalFree(copy);
        return 0;
    }
    std::memcpy(to, from, size);
    GlobalUnlock(block);
    GlobalUnlock(copy);
    if (!EditFieldOfRecord(record, field, 0, nullptr) ||
        !KeepMemoBlock(FindPendingChange(record->join), real, copy, size)) {
        GlobalFree(copy);
        return 0;
    }
    MarkFieldChanged(record, JoinRecordPart(record, FieldTable(real)), real);
    GlobalFree(block);
    return 1;
}

} // namespace

int32_t SetRecordFieldFromHandle(FieldID field, AJoinRecord *record, HGLOBAL block, uint32_t size, int32_t flags) {
    // Every refusal below leaves the block with the caller; only a stored
    // value moves it to the record layer.
    if (!record || !block || record->findMode)
        return 0;
    AJoin *join = record->join;
    const FieldID real = RealField(join, field);
    const AFieldEntry *e = real == kFieldNone ? nullptr : JoinGetField(join, real);
    if (!e || FieldTable(real) == kTableCalc || FieldTable(real) == kTableVars)
        return 0;
    const bool memo = e->desc.type == kFieldMemo || e->desc.type == kFieldMemo2;
    if (!memo && e->desc.type != kFieldText)
        return 0;
    const SIZE_T have = GlobalSize(block);
    if (size == 0 || have == 0 || size > have)
        return 0;
    if (flags & kFieldValueBytes)
        return memo ? StoreMemoBytes(record, field, real, block, size) : 0;
    const char *text = static_cast<const char *>(GlobalLock(block));
    if (!text)
        return 0;
    const uint32_t length = static_cast<uint32_t>(strnlen(text, size));
    const bool fits = memo || length <= static_cast<uint32_t>(e->desc.width);
    std::vector<char> copy;
    if (!memo && fits)
        copy.assign(text, text + length);
    GlobalUnlock(block);
    if (!fits)
        return 0;
    // A text without its NUL inside size bytes: the block must have room
    // for one, which a memo value keeps after its text.
    if (memo && length == size && have <= size)
        return 0;
    if (!EditFieldOfRecord(record, field, 0, nullptr))
        return 0;
    const TableID table = FieldTable(real);
    JoinRecordPartHead *p = JoinRecordPart(record, table);
    if (memo) {
        if (length == size) {
            char *t = static_cast<char *>(GlobalLock(block));
            t[length] = 0;
            GlobalUnlock(block);
        }
        if (!KeepMemoBlock(FindPendingChange(join), real, block, length))
            return 0;
    } else {
        copy.push_back('\0');
        if (DataBuffSetValue(&e->desc, JoinRecordPartBuffer(p), p->bufferSize, length ? copy.data() : nullptr) != 0)
            return 0;
        GlobalFree(block); // stored: the value lives in the record now
    }
    MarkFieldChanged(record, p, real);
    return 1;
}

int32_t IsFieldChanged(AJoinRecord *record, FieldID field) {
    if (!record || !HasPendingChange(record))
        return 0;
    const FieldID real = RealField(record->join, field);
    JoinRecordPartHead *p = JoinRecordPart(record, FieldTable(real));
    const uint16_t n = FieldNumber(real);
    if (!p || !(p->flags & kPartChanged) || n < 1 || n > p->fieldCount)
        return 0;
    return (JoinRecordPartChangedBits(p)[(n - 1) / 8] >> ((n - 1) % 8)) & 1;
}

int32_t IsTableRecordChanged(TableID table, AJoinRecord *record) {
    if (!record || record->findMode || !HasPendingChange(record))
        return 0;
    const JoinRecordPartHead *p = JoinRecordPart(record, table);
    return p && (p->flags & kPartChanged) ? 1 : 0;
}

namespace {

// A memo's undo block: the field and a block of its own holding the old
// text and a NUL (a blank memo: the NUL alone), which goes with the undo
// block (FreeDocumentUndo).
HGLOBAL MakeMemoUndoBlock(AJoinRecord *record, FieldID field) {
    uint32_t size = 0;
    HGLOBAL value = GetFieldValueHandle(field, record, &size);
    const char *text = value ? static_cast<const char *>(GlobalLock(value)) : nullptr;
    const size_t length = text ? strnlen(text, std::min<size_t>(size, GlobalSize(value))) : 0;
    HGLOBAL old = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, length + 1);
    if (auto *copy = old ? static_cast<char *>(GlobalLock(old)) : nullptr) {
        if (length)
            std::memcpy(copy, text, length);
        GlobalUnlock(old);
    }
    if (text)
        GlobalUnlock(value);
    if (value)
        ReleaseFieldValueHandle(value, field, record);
    HGLOBAL block = old ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kFieldUndoHead + 4) : HGLOBAL();
    auto *bytes = block ? static_cast<uint8_t *>(GlobalLock(block)) : nullptr;
    if (!bytes) {
        if (block)
            GlobalFree(block);
        if (old)
            GlobalFree(old);
        return HGLOBAL();
    }
    kst::StoreLE32(bytes + 2, field);
    kst::StoreLE32(bytes + kFieldUndoHead, old.Value());
    GlobalUnlock(block);
    return block;
}

} // namespace

HGLOBAL MakeFieldUndoBlock(AJoinRecord *record, FieldID field) {
    if (!record || record->findMode)
        return HGLOBAL();
    const FieldID real = RealField(record->join, field);
    const AFieldEntry *e = JoinGetField(record->join, real);
    if (!e || FieldTable(real) == kTableCalc || e->desc.type == kFieldMemo2)
        return HGLOBAL();
    if (e->desc.type == kFieldMemo)
        return MakeMemoUndoBlock(record, real);
    JoinRecordPartHead *p = JoinRecordPart(record, FieldTable(real));
    const uint8_t *buf = JoinRecordPartBuffer(p);
    if (!buf)
        return HGLOBAL();
    const auto *value = static_cast<const uint8_t *>(DataBuffGetValuePtr(&e->desc, buf));
    const uint32_t size = DataBuffValueSz(&e->desc, value);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kFieldUndoHead + size);
    auto *bytes = block ? static_cast<uint8_t *>(GlobalLock(block)) : nullptr;
    if (!bytes) {
        if (block)
            GlobalFree(block);
        return HGLOBAL();
    }
    kst::StoreLE32(bytes + 2, real);
    if (size)
        std::memcpy(bytes + kFieldUndoHead, value, size);
    GlobalUnlock(block);
    return block;
}

int32_t ApplyFieldUndo(const uint8_t *undoBlock, uint32_t size) {
    if (!undoBlock || size < 6)
        return 0;
    const FieldID field = kst::LoadLE32(undoBlock + 2);
    // The record being changed in the current document (or the only one
    // being changed).
    const auto &changes = State().changes;
    PendingChange *c = FindPendingChange(static_cast<AJoin *>(AppState().currentJoin));
    if (!c && changes.size() == 1)
        c = changes.front().get();
    AJoinRecord *record = c ? c->record : nullptr;
    if (!record || !JoinGetField(record->join, field) || FieldTable(field) == kTableCalc)
        return 0;
    const AFieldEntry *e = JoinGetField(record->join, field);
    if (e->desc.type == kFieldMemo || e->desc.type == kFieldMemo2) {
        if (size < 10)
            return 0;
        const HGLOBAL old = HGLOBAL::FromValue(kst::LoadLE32(undoBlock + 6));
        const char *text = old ? static_cast<const char *>(GlobalLock(old)) : nullptr;
        std::vector<char> copy;
        if (text) {
            copy.assign(text, text + strnlen(text, GlobalSize(old)));
            GlobalUnlock(old);
        }
        FieldConversion conv{};
        copy.push_back('\0');
        return SetRecordFieldValue(record, field, copy.data(), &conv, 0) == 0 ? 1 : 0;
    }
    JoinRecordPartHead *p = JoinRecordPart(record, FieldTable(field));
    uint8_t *buf = JoinRecordPartBuffer(p);
    if (!buf)
        return 0;
    const uint32_t need = e->desc.type == kFieldText ? 0 : XFieldSize(&e->desc);
    const uint8_t *value = size > 6 ? undoBlock + 6 : nullptr;
    if (value && e->desc.type == kFieldText && !std::memchr(value, 0, size - 6))
        return 0; // a text without its end
    if (value && need && size - 6 < need)
        return 0;
    if (DataBuffSetValue(&e->desc, buf, p->bufferSize, value) != 0)
        return 0;
    MarkFieldChanged(record, p, field);
    return 1;
}

int32_t CommitRecord(AJoinRecord *record, int32_t *wroteNew, int32_t *status) {
    if (wroteNew)
        *wroteNew = 0;
    if (status)
        *status = 0;
    if (!record)
        return 0;
    PendingChange *c = FindPendingChange(record->join);
    if (record->findMode || !c)
        return 1;
    AJoinRecord *r = c->record;
    int32_t newWritten = 0;
    for (TableID table : WriteOrder(r)) {
        const int32_t rc = WritePart(c, r, table, &newWritten);
        if (rc != 0) {
            // The change stays pending: the user may try again or revert.
            Report(c->join, table, rc);
            if (status)
                *status = rc;
            if (wroteNew)
                *wroteNew = newWritten;
            return 0;
        }
    }
    EndChange(c);
    if (record != r && record->join == r->join && record->size == r->size)
        CopyJoinRecordBody(record, r);
    if (wroteNew)
        *wroteNew = newWritten;
    if (RecordHooksTable().updateStatusBar)
        RecordHooksTable().updateStatusBar(record->join);
    return 1;
}

int32_t RevertRecord(AJoinRecord *record, int32_t *reverted) {
    if (reverted)
        *reverted = 0;
    AJoin *join = record ? record->join : static_cast<AJoin *>(AppState().currentJoin);
    if ((!record || record->findMode) && RecordHooksTable().dropRequest && join) {
        RecordHooksTable().dropRequest(join);
        if (record && record->findMode)
            return 1;
    }
    PendingChange *c = FindPendingChange(join);
    if (!c)
        return 1;
    AJoinRecord *r = c->record;
    std::vector<uint8_t> before;
    before.swap(c->before);
    EndChange(c);
    if (before.size() == r->size)
        std::memcpy(r, before.data(), before.size());
    // Stored parts are read again: another program may have changed them.
    for (TableID t = 1; t <= r->partCount; ++t)
        if (JoinRecordPartHead *p = JoinRecordPart(r, t)) {
            p->flags = 0;
            if (p->state == kPartNew)
                p->state = kPartNoRecord;
            RefreshLoadedRecordPart(r, t);
        }
    if (record && record != r && record->size == r->size)
        CopyJoinRecordBody(record, r);
    if (reverted)
        *reverted = 1;
    return 1;
}

namespace records {
void ForgetRecord(const void *block) {
    for (auto &c : State().changes)
        if (c->record == block) {
            EndChange(c.get());
            return;
        }
}
} // namespace records

void ReleaseJoinRecordEdits(AJoin *join) {
    while (PendingChange *c = FindPendingChange(join))
        EndChange(c);
}

int32_t DeleteJoinRecordPart(AJoinRecord *record, TableID table, int32_t, int32_t report) {
    if (!record)
        return 0;
    AJoin *join = record->join;
    ATableDescriptor *t = JoinGetTable(join, table);
    JoinRecordPartHead *p = JoinRecordPart(record, table);
    int32_t rc = 0;
    if (!p || TableIsReadOnly(t))
        rc = kRecordNotChangeable;
    else if (p->state == kPartNotLoaded && !FetchTablePart(record, table))
        rc = kRecordDeleteRefused;
    else if (p->state != kPartLoaded && p->state != kPartNew)
        rc = kRecordDeleteRefused;
    if (rc != 0) {
        if (report)
            Report(join, table, rc);
        return 0;
    }
    // A pending change of the record is dropped with it.
    if (HasPendingChange(record))
        RevertRecord(record, nullptr);
    if (p->state == kPartLoaded) {
        uint8_t id[kJoinRecordIdRoom];
        std::memcpy(id, p->recordId, sizeof id);
        rc = XDeleteRecord(t->handle, 1, id);
        if (rc != 0) {
            if (report)
                Report(join, table, rc);
            return 0;
        }
        if (t->recordCount > 0)
            --t->recordCount;
        if (table == record->mainTable && record->foundSet) {
            const int32_t at = FoundSetIndexOf(record->foundSet, id);
            FoundSetRemoveAt(record->foundSet, at);
        }
        if (RecordHooksTable().cacheNotify)
            RecordHooksTable().cacheNotify(join, table, id, kCacheDeleted);
    }
    p->state = kPartNoRecord;
    p->flags = 0;
    InvalidateDependentParts(record, table);
    if (RecordHooksTable().updateStatusBar)
        RecordHooksTable().updateStatusBar(join);
    return 1;
}

int32_t DeleteFoundRecords(AFoundSet *set) {
    ATableDescriptor *t = set ? JoinGetTable(set->join, set->mainTable) : nullptr;
    if (!t || TableIsReadOnly(t))
        return kRecordNotChangeable;
    if (!set->listed)
        if (int32_t rc = FoundSetLoadAll(set))
            return rc;
    // A pending change of the document is written first.
    if (PendingChange *c = FindPendingChange(set->join)) {
        int32_t wroteNew = 0, status = 0;
        if (!CommitRecord(c->record, &wroteNew, &status))
            return status ? status : kDbNotAvailable;
    }
    const int32_t count = FoundSetRecordCount(set);
    const HostServices &h = JoinHooks().services;
    if (h.progressBegin)
        h.progressBegin();
    if (h.progressRange)
        h.progressRange(count);
    int32_t deleted = 0, rc = 0;
    const uint32_t idSize = set->idSize;
    std::vector<uint8_t> id(idSize);
    while (FoundSetRecordCount(set) > 0) {
        if (h.progressStep && h.progressStep(deleted)) {
            rc = kDbDeclined;
            break;
        }
        const uint8_t *first = FoundSetRecordId(set, 0);
        KST_ASSERT(first != nullptr);
        std::memcpy(id.data(), first, idSize);
        rc = XDeleteRecord(t->handle, 1, id.data());
        if (rc != 0)
            break;
        FoundSetRemoveAt(set, 0);
        ++deleted;
        if (RecordHooksTable().cacheNotify)
            RecordHooksTable().cacheNotify(set->join, set->mainTable, id.data(), kCacheDeleted);
    }
    if (h.progressEnd)
        h.progressEnd();
    t->recordCount = -1;
    if (RecordHooksTable().rerunFind)
        RecordHooksTable().rerunFind(set);
    if (RecordHooksTable().updateStatusBar)
        RecordHooksTable().updateStatusBar(set->join);
    return rc != 0 ? rc : deleted;
}

int32_t BeginRecordSnapshot(AJoinRecord *record, int32_t *status) {
    int32_t rc = 0;
    PendingChange *c = record && !record->findMode ? BeginChange(record, &rc) : nullptr;
    if (!record || record->findMode)
        rc = kDbNotAvailable;
    if (rc == kDbNoMemory)
        Report(record->join, record->mainTable, rc);
    if (status)
        *status = rc;
    return c ? 1 : 0;
}

bool TableIsReadOnly(const ATableDescriptor *t) {
    return !t || !t->handle || t->readOnly || (t->flagByte & 0x80) || t->handle->recordIdSize == 0 ||
           (t->accessWord & 0x8000);
}
