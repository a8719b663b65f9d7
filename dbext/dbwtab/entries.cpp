// The table and record entries of the work-table driver: create, open,
// close, insert, modify, delete, read by record ID, and the memo entries.
// On a cache table every change goes to the source first (cache.h).
#include <cstring>

#include "cache.h"
#include "platform/base/byteio.h"
#include "worktable.h"
#include "zvsqry01/xapi.h"

namespace wtab {

using kst::LoadLE16;
using kst::LoadLE32;
using kst::StoreLE32;

namespace {

constexpr int32_t kInnerModeCached = 8;
constexpr uint32_t kKindWorkTable = 16;

uint32_t PosOf(const WorkTable &t, const void *rid) { return LoadLE32(RidTail(t, rid)) & kPositionMask; }

void SetRecordId(WorkTable &t, uint8_t *buffer, uint32_t pos, uint32_t length) {
    uint8_t *rid = RecordBufferRecordId(buffer, t.head.fieldCount) + t.innerIdSize;
    StoreLE32(rid, pos);
    StoreLE32(rid + 4, length);
}

bool IsMemo(const WorkTable &t, int32_t field) {
    return field >= 0 && static_cast<size_t>(field) < t.fields.size() &&
           (t.fields[static_cast<size_t>(field)].type == kFieldMemo ||
            t.fields[static_cast<size_t>(field)].type == kFieldMemo2);
}

// The alternate table serves a record ID whose position word carries its mark.
WorkTable *AlternateFor(WorkTable &t, const void *rid) {
    return t.alternate && (LoadLE32(RidTail(t, rid)) & kUnfilledMark) == kAltMark ? t.alternate : nullptr;
}

void SetMark(WorkTable &t, uint8_t *rid, bool on) {
    uint8_t *p = rid + t.innerIdSize;
    StoreLE32(p, on ? (LoadLE32(p) | kAltMark) : (LoadLE32(p) & ~kAltMark));
}

// Stores a changed record buffer over the stored record it names.
int32_t StoreChange(WorkTable &t, uint8_t *buffer) {
    uint8_t *rid = RecordBufferRecordId(buffer, t.head.fieldCount);
    uint32_t pos = PosOf(t, rid);
    std::vector<uint8_t> keep;
    if (t.hasMemo && !(t.internalWrite && t.memoFetched)) {
        uint32_t length = 0;
        int32_t r = ReadStoredRecord(t, pos, 0, false, &length);
        if (r != kDbOk)
            return r;
        keep.assign(t.image.begin(), t.image.begin() + t.fixedLength);
    }
    const uint32_t length = EncodeRecordImage(t, buffer, keep.empty() ? nullptr : keep.data());
    uint32_t stored = 0;
    int32_t r = RewriteRecord(t, length, &pos, &stored);
    if (r != kDbOk)
        return r;
    SetRecordId(t, buffer, pos, stored);
    return kDbOk;
}

// Reads the stored record at *pos whole; a placeholder is filled from the
// inner table first (*pos follows it when it moved).
int32_t ReadFilledRecord(WorkTable &t, uint32_t *pos, uint32_t *stored) {
    int32_t r = ReadStoredRecord(t, *pos, 0, false, stored);
    if (r != kDbOk || LoadLE16(t.image.data() + 12) != 1 || !LiveInner(t))
        return r;
    if ((r = FillPlaceholders(t, pos, true, 1)) != kDbOk)
        return r;
    return ReadStoredRecord(t, *pos, 0, false, stored);
}

int32_t WriteMemoLocal(WorkTable &t, const void *rid, int32_t field, uint8_t *reference, const void *data,
                       uint32_t length) {
    uint32_t pos = PosOf(t, rid), stored = 0;
    int32_t r = ReadFilledRecord(t, &pos, &stored);
    if (r != kDbOk)
        return r;
    const FieldPlace &p = t.places[static_cast<size_t>(field)];
    uint32_t old = LoadLE32(t.image.data() + p.place);
    if (old == kMemoInInner)
        old = kAbsentWord;
    uint32_t block = kAbsentWord;
    r = WriteMemoBlocks(t, old, static_cast<const uint8_t *>(data), length, p.type != kFieldMemo2, &block);
    if (r != kDbOk)
        return r;
    if (reference) {
        reference[0] = block == kAbsentWord ? 0x80 : 0;
        StoreLE32(reference + 1, block == kAbsentWord ? 0 : block);
    }
    if (block != LoadLE32(t.image.data() + p.place)) {
        // The image may have been reused by the memo file: read it again.
        if ((r = ReadStoredRecord(t, pos, 0, false, &stored)) != kDbOk)
            return r;
        StoreLE32(t.image.data() + p.place, block);
        uint32_t newLength = 0;
        return RewriteRecord(t, stored, &pos, &newLength);
    }
    return kDbOk;
}

// Other open caches over the same inner table, which hold their own copies
// of its records (those with an alternate table are left alone).
std::vector<WorkTable *> Siblings(WorkTable &t) {
    std::vector<WorkTable *> out;
    if (!LiveInner(t) || t.innerIdSize == 0)
        return out;
    for (WorkTable *p = Driver().tables; p; p = p->next) {
        if (p == &t || !LiveInner(*p) || p->alternate != nullptr || p->innerIdSize != t.innerIdSize ||
            p->source.table->vectorIndex != t.source.table->vectorIndex)
            continue;
        if (p->source.table == t.source.table || XIsSameTable(t.source.table, p->source.table) > 0)
            out.push_back(p);
    }
    return out;
}

int32_t MirrorChange(WorkTable &t, const uint8_t *buffer) {
    const uint8_t *innerId = RecordBufferRecordId(const_cast<uint8_t *>(buffer), t.head.fieldCount);
    for (WorkTable *p : Siblings(t)) {
        uint32_t pos = 0;
        if (!FindByInnerId(*p, innerId, &pos))
            continue;
        std::vector<uint8_t> keep(p->image.begin(), p->image.begin() + p->fixedLength);
        const uint32_t length = EncodeRecordImage(*p, buffer, keep.data());
        uint32_t stored = 0;
        int32_t r = RewriteRecord(*p, length, &pos, &stored);
        if (r != kDbOk)
            return r;
    }
    return kDbOk;
}

int32_t MirrorDelete(WorkTable &t, int32_t count, const uint8_t *rids) {
    const uint32_t idSize = RecordIdSize(t);
    for (WorkTable *p : Siblings(t))
        for (int32_t i = 0; i < count; ++i) {
            uint32_t pos = 0;
            if (!FindByInnerId(*p, rids + static_cast<size_t>(i) * idSize, &pos))
                continue;
            int32_t r = RemoveStoredRecord(*p, pos);
            if (r != kDbOk)
                return r;
        }
    return kDbOk;
}

} // namespace

int32_t CreateTable(void *, const char *name, int32_t fieldCount, const FieldDescriptor *fields, TableHandle **table,
                    OpenOptions *options, HMODULE) {
    if (table == nullptr)
        return kWtNoTable;
    const CacheSource *source = nullptr;
    if (options && (options->word[0] & kOpenCacheSource)) {
        source = options->cacheSource;
        if (source == nullptr)
            return kWtNotThisWay;
    }
    WorkTable *t = nullptr;
    int32_t r = CreateWorkTable(name, fieldCount, fields, source, &t);
    if (r != kDbOk)
        return r;
    if (LiveInner(*t)) {
        // A driver that has no such property is not asked twice.
        r = XSetTableProperty(t->source.table, kTablePropInnerMode, kInnerModeCached);
        if (r != kDbOk && r != kDbNotOffered) {
            t->detached = true; // the inner table stays the caller's
            FreeWorkTable(t);
            return r;
        }
    }
    if (options) {
        options->word[0] = 0;
        options->word[1] = kKindWorkTable;
    }
    *table = &t->head;
    return kDbOk;
}

int32_t OpenTable(void *, const char *path, TableHandle **table, OpenOptions *info, HMODULE) {
    if (path == nullptr || table == nullptr)
        return kWtNoOpenTable;
    for (WorkTable *t = Driver().tables; t; t = t->next) {
        if (t->path != path)
            continue;
        if (t->cache && t->source.directTable && t->source.table)
            return kWtNotOffered;
        ++t->openCount;
        if (info) {
            info->word[0] = t->cache && t->readOnly ? 1 : 0;
            info->word[1] = kKindWorkTable;
        }
        *table = &t->head;
        return kDbOk;
    }
    return kWtNoOpenTable;
}

int32_t CloseTable(TableHandle *table) {
    if (table == nullptr)
        return kDbOk;
    WorkTable *t = TableOf(table);
    if (--t->openCount > 0)
        return kDbOk;
    CloseCacheSource(*t);
    FreeWorkTable(t);
    return kDbOk;
}

int32_t InsertRecord(TableHandle *table, void *buffer, int32_t flag) {
    WorkTable &t = *TableOf(table);
    auto *b = static_cast<uint8_t *>(buffer);
    if (b == nullptr)
        return kWtSmallBuffer;
    if (t.cache && !t.internalWrite) {
        int32_t r = SourceInsert(t, b, flag);
        if (r != kDbOk)
            return r;
    }
    const uint32_t length = EncodeRecordImage(t, b, nullptr);
    uint32_t pos = 0;
    int32_t r = StoreNewRecord(t, length, &pos);
    if (r != kDbOk)
        return r;
    SetRecordId(t, b, pos, LengthOf(t.image.data()));
    return kDbOk;
}

int32_t ModifyRecord(TableHandle *table, void *buffer, int32_t flag) {
    WorkTable &t = *TableOf(table);
    auto *b = static_cast<uint8_t *>(buffer);
    if (b == nullptr)
        return kWtSmallBuffer;
    uint8_t *rid = RecordBufferRecordId(b, t.head.fieldCount);
    if (WorkTable *alt = AlternateFor(t, rid)) {
        // A record of the alternate table: the source first, then the copy.
        SetMark(t, rid, false);
        int32_t r = t.internalWrite ? kDbOk : SourceModify(t, b, flag);
        if (r == kDbOk)
            r = StoreChange(*alt, b);
        SetMark(t, rid, true);
        return r;
    }
    if (t.cache && !t.internalWrite) {
        int32_t r = SourceModify(t, b, flag);
        if (r != kDbOk)
            return r;
    }
    int32_t r = StoreChange(t, b);
    if (r == kDbOk && t.cache && !t.internalWrite)
        r = MirrorChange(t, b);
    return r;
}

int32_t DeleteRecord(TableHandle *table, int32_t count, const void *recordIds) {
    WorkTable &t = *TableOf(table);
    if (count <= 0)
        return kDbOk;
    if (recordIds == nullptr)
        return kWtNoRecord;
    const auto *rids = static_cast<const uint8_t *>(recordIds);
    if (WorkTable *alt = AlternateFor(t, rids)) {
        const uint32_t size = RecordIdSize(t);
        std::vector<uint8_t> plain(rids, rids + static_cast<size_t>(count) * size);
        for (int32_t i = 0; i < count; ++i)
            SetMark(t, plain.data() + static_cast<size_t>(i) * size, false);
        int32_t r = t.internalWrite ? kDbOk : SourceDelete(t, count, plain.data());
        for (int32_t i = 0; i < count && r == kDbOk; ++i)
            r = RemoveStoredRecord(*alt, PosOf(t, plain.data() + static_cast<size_t>(i) * size));
        return r;
    }
    if (t.cache && !t.internalWrite) {
        int32_t r = SourceDelete(t, count, rids);
        if (r != kDbOk)
            return r;
    }
    const uint32_t idSize = RecordIdSize(t);
    for (int32_t i = 0; i < count; ++i) {
        int32_t r = RemoveStoredRecord(t, PosOf(t, rids + static_cast<size_t>(i) * idSize));
        if (r != kDbOk)
            return r;
    }
    return t.cache && !t.internalWrite ? MirrorDelete(t, count, rids) : kDbOk;
}

// Reads one record straight from the source into buffer; *got false when the
// source has no way to read by record ID.
static int32_t FetchFromSource(WorkTable &t, const uint8_t *rid, int32_t mode, uint8_t *buffer, uint32_t room,
                               bool *got) {
    *got = false;
    if (LiveInner(t)) {
        std::vector<uint8_t> inner(DataBuffRecSize(&t.head) + 64, 0);
        int32_t one = 1;
        int32_t r = XReadRecord(t.source.table, &one, rid, static_cast<uint32_t>(inner.size()), inner.data(), mode);
        if (r != kDbOk)
            return r;
        if (one < 1)
            return kWtNoRecord;
        if ((r = FromInnerBuffer(t, inner.data(), buffer, room)) != kDbOk)
            return r;
        t.memoFetched = t.hasMemo;
        *got = true;
        return kDbOk;
    }
    if (t.source.readById == nullptr)
        return kDbOk;
    if (room < RecordBufferHeaderSize(t.head.fieldCount, RecordIdSize(t)))
        return kWtSmallBuffer;
    DataBuffInit(static_cast<int32_t>(t.head.fieldCount), RecordIdSize(t), buffer);
    std::memcpy(RecordBufferRecordId(buffer, t.head.fieldCount), rid, RecordIdSize(t));
    int32_t r = t.source.readById(&t.head, t.source.context, rid, mode, room, buffer);
    if (r != kDbOk)
        return r;
    *got = true;
    return kDbOk;
}

// Stores a record fetched from the source over the local copy.
static int32_t StoreFetched(WorkTable &t, const uint8_t *rid, uint8_t *buffer) {
    std::memcpy(RecordBufferRecordId(buffer, t.head.fieldCount), rid, RecordIdSize(t));
    t.internalWrite = true;
    int32_t r = StoreChange(t, buffer);
    t.internalWrite = false;
    t.memoFetched = false;
    return r;
}

int32_t ReadRecord(TableHandle *table, int32_t *count, const void *recordIds, uint32_t room, void *buffer,
                   int32_t flag) {
    WorkTable &t = *TableOf(table);
    if (count == nullptr || *count <= 0) {
        if (count)
            *count = 0;
        return kDbOk;
    }
    if (recordIds == nullptr || buffer == nullptr)
        return kWtNoRecord;
    const uint32_t idSize = RecordIdSize(t);
    const auto *rids = static_cast<const uint8_t *>(recordIds);
    auto *out = static_cast<uint8_t *>(buffer);
    if (WorkTable *alt = AlternateFor(t, rids)) {
        std::vector<uint8_t> plain(rids, rids + static_cast<size_t>(*count) * idSize);
        for (int32_t i = 0; i < *count; ++i)
            SetMark(t, plain.data() + static_cast<size_t>(i) * idSize, false);
        int32_t r = ReadRecord(&alt->head, count, plain.data(), room, buffer, 0);
        uint32_t at = 0;
        for (int32_t i = 0; r == kDbOk && i < *count; ++i) {
            SetMark(t, RecordBufferRecordId(out + at, t.head.fieldCount), true);
            at += LoadLE32(out + at);
        }
        return r;
    }
    uint32_t used = 0;
    int32_t done = 0;
    for (; done < *count; ++done) {
        const uint8_t *rid = rids + static_cast<size_t>(done) * idSize;
        uint8_t *at = out + used;
        const uint32_t left = room - used;
        int32_t r = kDbOk;
        bool fetched = false;
        if (flag && t.cache) {
            if ((r = FetchFromSource(t, rid, 1, at, left, &fetched)) != kDbOk)
                return r;
            if (fetched && (r = StoreFetched(t, rid, at)) != kDbOk)
                return r;
        }
        if (!fetched) {
            const uint32_t length = LoadLE32(RidTail(t, rid) + 4);
            if ((r = ReadRecordAt(t, PosOf(t, rid), length, at, left)) != kDbOk)
                return r;
            // A placeholder filled on the way may have moved: its new place
            // is handed back instead of the one asked for.
            uint8_t *got = RecordBufferRecordId(at, t.head.fieldCount);
            if ((LoadLE32(got + t.innerIdSize) & kPositionMask) == PosOf(t, rid))
                std::memcpy(got, rid, idSize);
        }
        used += LoadLE32(at);
    }
    *count = done;
    t.memoFetched = false;
    return kDbOk;
}

int32_t ReadDirect(TableHandle *table, int32_t *count, const void *recordIds, uint32_t room, void *buffer,
                   int32_t store) {
    WorkTable &t = *TableOf(table);
    if (!t.cache || count == nullptr || *count <= 0 || recordIds == nullptr || buffer == nullptr) {
        if (count)
            *count = 0;
        return kDbOk;
    }
    const auto *rid = static_cast<const uint8_t *>(recordIds);
    auto *b = static_cast<uint8_t *>(buffer);
    bool got = false;
    int32_t r = FetchFromSource(t, rid, 0, b, room, &got);
    if (r != kDbOk)
        return r;
    *count = got ? 1 : 0;
    if (got && store)
        return StoreFetched(t, rid, b);
    if (got)
        std::memcpy(RecordBufferRecordId(b, t.head.fieldCount), rid, RecordIdSize(t));
    return kDbOk;
}

int32_t WriteMemo(TableHandle *table, const void *recordId, int32_t field, uint32_t *reference, const void *data,
                  uint32_t length) {
    WorkTable &t = *TableOf(table);
    if (!IsMemo(t, field))
        return kWtBadField;
    if (recordId == nullptr || (data == nullptr && length != 0))
        return kWtNoRecord;
    if (WorkTable *alt = AlternateFor(t, recordId)) {
        std::vector<uint8_t> plain(static_cast<const uint8_t *>(recordId),
                                   static_cast<const uint8_t *>(recordId) + RecordIdSize(t));
        SetMark(t, plain.data(), false);
        int32_t r = t.internalWrite ? kDbOk : SourceWriteMemo(t, plain.data(), field, data, length);
        return r != kDbOk
                   ? r
                   : WriteMemoLocal(*alt, plain.data(), field, reinterpret_cast<uint8_t *>(reference), data, length);
    }
    if (t.cache && !t.internalWrite) {
        int32_t r = SourceWriteMemo(t, static_cast<const uint8_t *>(recordId), field, data, length);
        if (r != kDbOk)
            return r;
    }
    return WriteMemoLocal(t, recordId, field, reinterpret_cast<uint8_t *>(reference), data, length);
}

int32_t ReadMemo(TableHandle *table, const void *recordId, int32_t field, uint32_t *reference, uint32_t *room,
                 void *block, uint32_t *length, uint32_t *info) {
    WorkTable &t = *TableOf(table);
    if (!IsMemo(t, field))
        return kWtBadField;
    if (length == nullptr)
        return kWtSmallBuffer;
    if (recordId != nullptr)
        if (WorkTable *alt = AlternateFor(t, recordId)) {
            std::vector<uint8_t> plain(static_cast<const uint8_t *>(recordId),
                                       static_cast<const uint8_t *>(recordId) + RecordIdSize(t));
            SetMark(t, plain.data(), false);
            return ReadMemo(&alt->head, plain.data(), field, reference, room, block, length, info);
        }
    const bool text = t.fields[static_cast<size_t>(field)].type != kFieldMemo2;
    uint32_t value = kAbsentWord;
    std::vector<uint8_t> filledId;
    if (reference) {
        const auto *ref = reinterpret_cast<const uint8_t *>(reference);
        value = (ref[0] & 0x80) ? kAbsentWord : LoadLE32(ref + 1);
    } else if (recordId) {
        uint32_t stored = 0, pos = PosOf(t, recordId);
        int32_t r = ReadFilledRecord(t, &pos, &stored);
        if (r != kDbOk)
            return r;
        value = LoadLE32(t.image.data() + t.places[static_cast<size_t>(field)].place);
        if (pos != PosOf(t, recordId)) {
            // The placeholder moved when it was filled.
            filledId.assign(static_cast<const uint8_t *>(recordId),
                            static_cast<const uint8_t *>(recordId) + RecordIdSize(t));
            StoreLE32(filledId.data() + t.innerIdSize, pos);
            StoreLE32(filledId.data() + t.innerIdSize + 4, stored);
            recordId = filledId.data();
        }
    }
    if (value == kMemoInInner) {
        if (!LiveInner(t) || recordId == nullptr) {
            *length = 0;
            if (room)
                *room = 0;
            return kDbOk;
        }
        // Fetch the value from the inner table and keep it locally.
        std::vector<uint8_t> data(1024);
        uint32_t got = 0;
        for (;;) {
            uint32_t cap = static_cast<uint32_t>(data.size()), innerRef[2] = {0, 0}, innerInfo[4] = {};
            int32_t r = XReadMemo(t.source.table, recordId, field, innerRef, &cap, data.data(), &got, innerInfo);
            if (r != kDbOk)
                return r;
            if (cap != 0 && got <= data.size())
                break;
            if (got > kPositionLimit)
                return kWtFileLimit;
            data.resize(static_cast<size_t>(got) + 1024);
        }
        uint8_t ref[5];
        int32_t r = WriteMemoLocal(t, recordId, field, ref, data.data(), got);
        if (r != kDbOk)
            return r;
        value = ref[0] & 0x80 ? kAbsentWord : LoadLE32(ref + 1);
        if (reference) {
            std::memcpy(reference, ref, 1);
            std::memcpy(reinterpret_cast<uint8_t *>(reference) + 1, ref + 1, 4);
        }
    }
    return ReadMemoBlocks(t, value, text, room, static_cast<uint8_t *>(block), length, info);
}

} // namespace wtab
