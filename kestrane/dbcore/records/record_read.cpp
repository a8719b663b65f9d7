// Reading composite records and moving them through the found set and the
// related records of linked tables.
#include "kestrane/dbcore/records/record_read.h"

#include <cstring>
#include <vector>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/records/record_hooks.h"
#include "kestrane/dbcore/records/record_internal.h"
#include "kstrexpr/key.h"
#include "platform/base/byteio.h"
#include "platform/kernel/memory.h"
#include "zvsqry01/xapi.h"

RecordHooks &RecordHooksTable() {
    static RecordHooks hooks{};
    return hooks;
}

namespace records {

namespace {

// Index entries asked for per search call.
constexpr int32_t kEntryBatch = 32;
// Memo texts longer than this are refused (a damaged memo file names them).
constexpr uint32_t kMaxMemoBytes = 0x10000000u;

// The key of a link end, made from its first field when the join keeps none
// (then owned by the caller).
KeyExpression *EndKey(AJoin *join, JoinLinkEnd *end, bool *owned) {
    *owned = false;
    if (KeyExpression *k = JoinLinkEndKey(join, end))
        return k;
    *owned = true;
    return JoinFieldKeyExpression(join, end->field);
}

struct KeyHolder {
    KeyExpression *key = nullptr;
    bool owned = false;
    ~KeyHolder() {
        if (owned && key)
            exprDelS(key);
    }
};

// Field values of one record buffer for a key that names the table's fields
// by their number in the driver's list.
struct BufferSource {
    const ATableDescriptor *table;
    const uint8_t *buffer;
};

int32_t BufferField(uint32_t fieldId, void **value, int32_t *blank, void *context) {
    const BufferSource &s = *static_cast<BufferSource *>(context);
    const int32_t number = static_cast<int32_t>(fieldId & 0xFFFFu);
    const AFieldEntry *f = nullptr;
    for (uint16_t i = 0; i < s.table->fieldCount && !f; ++i)
        if (s.table->fields[i].driverFieldNumber == number)
            f = &s.table->fields[i];
    if (!f)
        return EXPR_ERR_FIELD;
    const auto *v = static_cast<const uint8_t *>(DataBuffGetValuePtr(&f->desc, s.buffer));
    *blank = v ? 0 : 1;
    if (!exprPutFieldValue(static_cast<int32_t>(f->desc.type), v, value))
        *blank = 1; // memos are no key material
    return 0;
}

bool IsMainTable(const AJoinRecord *record, TableID table) { return table == record->mainTable; }

// Makes sure the found set lists its records.
AFoundSet *ListedFoundSet(AJoinRecord *record) {
    AFoundSet *set = record->foundSet;
    if (!set)
        return nullptr;
    if (!set->listed && FoundSetLoadAll(set) != 0)
        return nullptr;
    return set;
}

// The 0-based place of the main part in the found set, -1 when unknown.
int32_t MainPosition(AJoinRecord *record, AFoundSet *set) {
    JoinRecordPartHead *p = JoinRecordPart(record, record->mainTable);
    if (!p || p->state != kPartLoaded)
        return -1;
    const uint8_t *at = FoundSetRecordId(set, record->position);
    if (at && std::memcmp(at, p->recordId, set->idSize) == 0)
        return record->position;
    return FoundSetIndexOf(set, p->recordId);
}

enum class Step { First, Next, Prev, Last };

// Moves the main part through the found set.
int32_t StepMain(AJoinRecord *record, Step step) {
    AFoundSet *set = ListedFoundSet(record);
    if (!set)
        return 0;
    const int32_t count = FoundSetRecordCount(set);
    const int32_t here = MainPosition(record, set);
    int32_t target = -1;
    switch (step) {
    case Step::First:
        target = 0;
        break;
    case Step::Last:
        target = count - 1;
        break;
    case Step::Next:
        target = here < 0 ? 0 : here + 1;
        break;
    case Step::Prev:
        target = here < 0 ? -1 : here - 1;
        break;
    }
    if (target < 0 || target >= count)
        return 0;
    if (!ReadRecordIntoPart(record, FoundSetRecordId(set, target), record->mainTable, kReadPlain, nullptr))
        return 0;
    record->position = target;
    return 1;
}

// Moves a linked table's part through the records related to its parent.
int32_t StepRelated(AJoinRecord *record, TableID table, Step step) {
    const TableID parent = JoinRecordParentTable(record, table);
    JoinRecordPartHead *p = JoinRecordPart(record, table);
    if (!parent || !p || !FetchTablePart(record, parent))
        return 0;
    std::vector<uint8_t> ids;
    uint32_t idSize = 0;
    if (RelatedRecordIds(record, table, &ids, &idSize) != 0 || idSize == 0 || ids.empty())
        return 0;
    const int32_t count = static_cast<int32_t>(ids.size() / idSize);
    int32_t here = -1;
    if (p->state == kPartLoaded && p->idSize == idSize)
        for (int32_t i = 0; i < count && here < 0; ++i)
            if (std::memcmp(ids.data() + static_cast<size_t>(i) * idSize, p->recordId, idSize) == 0)
                here = i;
    int32_t target = -1;
    switch (step) {
    case Step::First:
        target = 0;
        break;
    case Step::Last:
        target = count - 1;
        break;
    case Step::Next:
        target = here < 0 ? (p->state == kPartLoaded ? -1 : 0) : here + 1;
        break;
    case Step::Prev:
        target = here < 0 ? -1 : here - 1;
        break;
    }
    if (target < 0 || target >= count)
        return 0;
    return ReadRecordIntoPart(record, ids.data() + static_cast<size_t>(target) * idSize, table, kReadPlain, nullptr);
}

int32_t StepTable(AJoinRecord *record, TableID table, Step step) {
    if (!record || !JoinRecordPart(record, table) || HasPendingChange(record) || record->findMode)
        return 0;
    return IsMainTable(record, table) ? StepMain(record, step) : StepRelated(record, table, step);
}

} // namespace

int32_t ReadPartFromDriver(AJoinRecord *record, TableID table, const uint8_t *id, int32_t readMode) {
    JoinRecordPartHead *p = JoinRecordPart(record, table);
    ATableDescriptor *t = JoinGetTable(record ? record->join : nullptr, table);
    if (!p || !t || !t->handle || !id || p->idSize == 0 || t->handle->recordIdSize != p->idSize ||
        t->handle->fieldCount != p->fieldCount)
        return kDbNotAvailable;
    // Read into a scratch buffer, so that a failure leaves the part alone.
    const uint32_t room = p->bufferSize ? p->bufferSize : t->handle->recordSize;
    std::vector<uint8_t> scratch;
    try {
        scratch.assign(room, 0);
    } catch (...) {
        return kDbNoMemory;
    }
    int32_t count = 1;
    CountFoundSetDriverReads(1);
    const int32_t rc = XReadRecord(t->handle, &count, id, room, scratch.data(), readMode == kReadLock ? 1 : 0);
    if (rc != 0)
        return rc;
    if (count != 1)
        return kDbNoMore;
    // The record must be one of this layout and fit the part.
    const uint32_t used = kst::LoadLE32(scratch.data());
    if (used < RecordBufferHeaderSize(p->fieldCount, p->idSize) || used > room ||
        kst::LoadLE16(scratch.data() + 6) != p->fieldCount)
        return kDbSyntax;
    if (RecordHooksTable().cacheStore) {
        const int32_t stored = RecordHooksTable().cacheStore(record, table, scratch.data(),
                                                             RecordBufferRecordId(scratch.data(), p->fieldCount));
        if (stored != 0)
            return stored;
    }
    if (uint8_t *buf = JoinRecordPartBuffer(p))
        std::memcpy(buf, scratch.data(), room);
    std::memcpy(p->recordId, RecordBufferRecordId(scratch.data(), p->fieldCount), p->idSize);
    p->state = kPartLoaded;
    p->flags = readMode == kReadLock ? kPartLocked : 0;
    std::memset(JoinRecordPartChangedBits(p), 0, (p->fieldCount + 7u) / 8u);
    return 0;
}

int32_t RelatedRecordIds(AJoinRecord *record, TableID table, std::vector<uint8_t> *ids, uint32_t *idSize) {
    ids->clear();
    *idSize = 0;
    AJoin *join = record->join;
    const TableID parent = JoinRecordParentTable(record, table);
    JoinRecordPartHead *pp = JoinRecordPart(record, parent);
    ATableDescriptor *pt = JoinGetTable(join, parent);
    ATableDescriptor *ct = JoinGetTable(join, table);
    if (!pp || !pt || !ct || !ct->handle)
        return kDbNotAvailable;
    const uint8_t *parentBuffer = JoinRecordPartBuffer(pp);
    if ((pp->state != kPartLoaded && pp->state != kPartNew) || !parentBuffer)
        return 0; // no row above: nothing related
    const RecordHooks &h = RecordHooksTable();
    const bool storedParent = pp->state == kPartLoaded;
    if (storedParent && h.chainLookup && h.chainLookup(record, table, pp->recordId, ids, idSize))
        return 0;
    JoinLinkEnd *childEnd = JoinLinkEndBetween(join, table, parent);
    JoinLinkEnd *parentEnd = JoinLinkEndBetween(join, parent, table);
    if (!childEnd || !parentEnd)
        return kDbNotAvailable;
    if (childEnd->index == 0)
        CreateJoinIndexes(join);
    if (childEnd->index == 0)
        return kDbNotAvailable;
    KeyHolder childKey, parentKey;
    childKey.key = EndKey(join, childEnd, &childKey.owned);
    parentKey.key = EndKey(join, parentEnd, &parentKey.owned);
    if (!childKey.key || !parentKey.key)
        return kDbNotAvailable;
    const int32_t keySize = exprSizeS(childKey.key);
    if (keySize <= 0)
        return kDbSyntax;
    std::vector<uint8_t> key(static_cast<size_t>(keySize), 0);
    BufferSource source{pt, parentBuffer};
    uint8_t *k = nullptr;
    if (exprEvalS(parentKey.key, BufferField, &source, &k) != 0 || !k)
        return kDbSyntax;
    if (exprLayoutsDifferS(parentKey.key, childKey.key)) {
        if (exprConvertValS(k, key.data(), parentKey.key, childKey.key) != 0)
            return 0; // a value the other side cannot hold links nothing
    } else {
        std::memcpy(key.data(), k, key.size());
    }
    if (exprIsBlankS(childKey.key, key.data()))
        return 0; // a blank value links nothing

    const uint32_t rid = ct->handle->recordIdSize;
    if (rid == 0 || rid > kJoinRecordIdRoom)
        return kDbNotAvailable;
    const size_t entry = rid + static_cast<size_t>(keySize);
    std::vector<uint8_t> batch(entry * kEntryBatch), lastKey(static_cast<size_t>(keySize)), lastId(rid);
    const DrvArg index = static_cast<DrvArg>(childEnd->index);
    for (bool first = true;; first = false) {
        int32_t count = kEntryBatch;
        const int32_t rc = first ? XSearchIdx(ct->handle, index, key.data(), kSearchEqual, &count, batch.data())
                                 : XSearchNextIdx(ct->handle, index, key.data(), lastKey.data(), lastId.data(),
                                                  kSearchEqual, &count, batch.data());
        if (rc == kDbNoMore)
            break;
        if (rc != 0)
            return rc;
        if (count <= 0)
            break;
        if (count > kEntryBatch)
            return kDbSyntax;
        for (int32_t i = 0; i < count; ++i) {
            const uint8_t *e = batch.data() + static_cast<size_t>(i) * entry;
            ids->insert(ids->end(), e, e + rid);
        }
        const uint8_t *tail = batch.data() + static_cast<size_t>(count - 1) * entry;
        std::memcpy(lastId.data(), tail, rid);
        std::memcpy(lastKey.data(), tail + rid, lastKey.size());
        if (count < kEntryBatch)
            break;
    }
    *idSize = rid;
    if (h.orderRelated && ids->size() > rid)
        if (const int32_t rc = h.orderRelated(record, table, ids, rid))
            return rc;
    if (storedParent && h.chainStore)
        h.chainStore(record, table, pp->recordId, *ids, rid);
    return 0;
}

} // namespace records

using namespace records;

void JoinRecordSetFoundSet(AJoinRecord *record, AFoundSet *set) {
    if (!record)
        return;
    record->foundSet = set;
    record->position = -1;
    if (set && set->join == record->join && JoinRecordPart(record, set->mainTable))
        record->mainTable = set->mainTable;
}

int32_t ReadRecordIntoPart(AJoinRecord *record, const uint8_t *reference, TableID table, int32_t readMode,
                           int32_t *status) {
    if (status)
        *status = 0;
    if (!record || !reference || !JoinRecordPart(record, table))
        return 0;
    const RecordHooks &h = RecordHooksTable();
    if (readMode == kReadPlain && h.cacheLookup && h.cacheLookup(record, table, reference, readMode)) {
        InvalidateDependentParts(record, table);
        return 1;
    }
    const int32_t rc = ReadPartFromDriver(record, table, reference, readMode);
    if (status)
        *status = rc;
    if (rc == kDbNoMemory && h.reportError)
        h.reportError(record->join, table, rc); // the record stays as it was
    if (rc != 0)
        return 0;
    InvalidateDependentParts(record, table);
    return 1;
}

int32_t FetchTablePart(AJoinRecord *record, TableID table) {
    JoinRecordPartHead *p = JoinRecordPart(record, table);
    if (!p)
        return 0;
    if (p->state != kPartNotLoaded)
        return 1;
    if (p->flags & kPartPositioned) {
        // A copied position: that very record, the rows below keep theirs.
        uint8_t id[kJoinRecordIdRoom];
        std::memcpy(id, p->recordId, sizeof id);
        if (ReadPartFromDriver(record, table, id, kReadPlain) == 0)
            return 1;
        p->flags = 0;
        p->state = kPartNoRecord;
        return 1;
    }
    if (IsMainTable(record, table)) {
        AFoundSet *set = record->foundSet;
        const uint8_t *id = set ? FoundSetRecordId(set, record->position) : nullptr;
        if (!id) {
            p->state = kPartNoRecord;
            return 1;
        }
        return ReadRecordIntoPart(record, id, table, kReadPlain, nullptr);
    }
    const TableID parent = JoinRecordParentTable(record, table);
    if (!parent || !FetchTablePart(record, parent)) {
        p->state = kPartNoRecord;
        return parent ? 0 : 1;
    }
    std::vector<uint8_t> ids;
    uint32_t idSize = 0;
    if (RelatedRecordIds(record, table, &ids, &idSize) != 0)
        return 0;
    if (ids.empty() || idSize == 0) {
        p->state = kPartNoRecord;
        return 1;
    }
    return ReadRecordIntoPart(record, ids.data(), table, kReadPlain, nullptr);
}

int32_t ReadFirstRecordForObject(AJoinRecord *record, TableID table) { return StepTable(record, table, Step::First); }
int32_t ReadNextRecordForObject(AJoinRecord *record, TableID table) { return StepTable(record, table, Step::Next); }
int32_t ReadPrevRecordForObject(AJoinRecord *record, TableID table) { return StepTable(record, table, Step::Prev); }
int32_t ReadLastRecordForObject(AJoinRecord *record, TableID table) { return StepTable(record, table, Step::Last); }

namespace {
TableID FocusTable(AJoinRecord *record) {
    const TableID t = RecordHooksTable().focusTable ? RecordHooksTable().focusTable(record) : 0;
    return t && JoinRecordPart(record, t) ? t : record->mainTable;
}
} // namespace

int32_t ReadPrevRecordForFocus(AJoinRecord *record) {
    return record ? StepTable(record, FocusTable(record), Step::Prev) : 0;
}
int32_t ReadLastRecordForFocus(AJoinRecord *record) {
    return record ? StepTable(record, FocusTable(record), Step::Last) : 0;
}

int32_t ReadNextRecord(AJoinRecord *record, TableID table, int32_t) { return StepTable(record, table, Step::Next); }

int32_t ReadNextAlongChain(AJoinRecord *record, TableID start, TableID table, int32_t) {
    if (!record || !JoinRecordPart(record, table) || HasPendingChange(record))
        return 0;
    // Tables from table up to start, nearest first.
    std::vector<TableID> chain;
    for (TableID t = table; t; t = JoinRecordParentTable(record, t)) {
        chain.push_back(t);
        if (t == start || chain.size() > record->partCount)
            break;
    }
    for (size_t i = 0; i < chain.size(); ++i) {
        if (!StepTable(record, chain[i], Step::Next))
            continue;
        // The tables below the one that moved start at their first record;
        // one without records leaves the walk at the moved row.
        for (size_t j = i; j-- > 0;)
            if (!StepTable(record, chain[j], Step::First))
                break;
        return 1;
    }
    return 0;
}

int32_t MoveRecords(AJoinRecord *record, TableID table, int32_t distance) {
    // Through the found set the record goes straight to its new place: the
    // set knows the record ID at every place, so only that record is read.
    if (record && distance != 0 && IsMainTable(record, table) && JoinRecordPart(record, table) &&
        !HasPendingChange(record) && !record->findMode) {
        AFoundSet *set = ListedFoundSet(record);
        const int32_t here = set ? MainPosition(record, set) : -1;
        if (here >= 0) {
            const int32_t count = FoundSetRecordCount(set);
            const int64_t wanted = int64_t(here) + distance;
            const int32_t target = static_cast<int32_t>(wanted < 0 ? 0 : wanted >= count ? count - 1 : wanted);
            if (target == here)
                return 0;
            if (ReadRecordIntoPart(record, FoundSetRecordId(set, target), record->mainTable, kReadPlain, nullptr)) {
                record->position = target;
                return target - here;
            }
            // A record that cannot be read there: step as before, up to it.
        }
    }
    int32_t moved = 0;
    while (distance > 0 && ReadNextRecordForObject(record, table)) {
        --distance;
        ++moved;
    }
    while (distance < 0 && ReadPrevRecordForObject(record, table)) {
        ++distance;
        --moved;
    }
    return moved;
}

int32_t RefreshLoadedRecordPart(AJoinRecord *record, TableID table) {
    JoinRecordPartHead *p = JoinRecordPart(record, table);
    if (!p || p->state != kPartLoaded || (p->flags & kPartChanged))
        return 0;
    uint8_t id[kJoinRecordIdRoom];
    std::memcpy(id, p->recordId, sizeof id);
    const int32_t rc = ReadPartFromDriver(record, table, id, kReadPlain);
    if (rc == 0)
        return 1; // the same record: the rows below stay where they are
    if (rc == kDbNoMore || rc < 0) {
        // The record is gone (deleted by another program): no record here.
        p->state = kPartNoRecord;
        InvalidateDependentParts(record, table);
    }
    return 0;
}

int32_t RereadCurrentRecord(AJoinRecord *record) {
    if (!record)
        return 0;
    JoinRecordPartHead *main = JoinRecordPart(record, record->mainTable);
    if (!main)
        return 0;
    if (main->state == kPartNew)
        return HasPendingChange(record) ? 1 : 0;
    if (main->state == kPartNotLoaded && !FetchTablePart(record, record->mainTable))
        return 0;
    if (main->state != kPartLoaded)
        return 0;
    if (!(main->flags & kPartChanged) && !RefreshLoadedRecordPart(record, record->mainTable))
        return 0;
    for (TableID t = 1; t <= record->partCount; ++t)
        if (t != record->mainTable)
            RefreshLoadedRecordPart(record, t);
    return 1;
}

int32_t GetCurrentRecordNumber(AJoinRecord *record) {
    if (!record || !record->foundSet || !RereadCurrentRecord(record))
        return -1;
    const int32_t here = MainPosition(record, record->foundSet);
    if (here < 0)
        return -1;
    record->position = here;
    return here + 1;
}

int32_t ReadMemoIntoBlock(const void *value, ATableDescriptor *t, const AFieldEntry *entry, MemoBlock *out,
                          const uint8_t *recordId) {
    if (!out)
        return -1;
    out->block = nullptr;
    out->length = 0;
    if (!t || !t->handle || !entry)
        return kDbNotAvailable;
    uint32_t reference = value ? kst::LoadLE32(static_cast<const uint8_t *>(value)) : 0;
    if (reference == 0 && !recordId)
        return 0; // no memo
    uint32_t room = kMemoFirstRoom;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, room);
    if (!h)
        return kDbNoMemory;
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto *text = static_cast<uint8_t *>(GlobalLock(h));
        if (!text) {
            GlobalFree(h);
            return kDbNoMemory;
        }
        uint32_t canTake = room - 1, length = 0, info = 0, ref = reference;
        const int32_t rc =
            XReadMemo(t->handle, recordId, entry->driverFieldNumber, &ref, &canTake, text, &length, &info);
        if (rc != 0) {
            GlobalUnlock(h);
            GlobalFree(h);
            return rc;
        }
        if (length <= room - 1) {
            text[length] = 0;
            GlobalUnlock(h);
            out->block = h;
            out->length = length;
            return 0;
        }
        // Longer than the first block: grow it to the size the driver gave.
        GlobalUnlock(h);
        if (length >= kMaxMemoBytes || attempt == 1)
            break;
        HGLOBAL grown = GlobalReAlloc(h, length + 1, GMEM_MOVEABLE);
        if (!grown) {
            GlobalFree(h);
            return kDbNoMemory;
        }
        h = grown;
        room = length + 1;
    }
    GlobalFree(h);
    return kDbSyntax;
}

int32_t GetRowFormName(AJoin *join, AJoinRecord *record, char *buffer) {
    if (!join || !record || !buffer || record->join != join)
        return -1;
    JoinRecordPartHead *p = JoinRecordPart(record, 1);
    ATableDescriptor *t = JoinGetTable(join, 1);
    if (!p || p->state != kPartLoaded || !t || !t->handle)
        return -1;
    return XGetRowForm(t->handle, reinterpret_cast<DrvArg>(p->recordId), reinterpret_cast<DrvArg>(buffer));
}
