// The cache layer: work tables that hold a local copy of another table's
// rows, filled lazily a batch at a time from a CacheSource (its read-next
// callback, or the inner table read through the X* calls), with every change
// passed to the source before it is stored locally.
#include <algorithm>
#include <cstring>

#include "cache.h"
#include "platform/base/byteio.h"
#include "worktable.h"
#include "zvsqry01/xapi.h"

namespace wtab {

using kst::LoadLE32;

bool LiveInner(const WorkTable &t) {
    return t.cache && t.source.directTable != 0 && t.source.table != nullptr && !t.detached;
}

int32_t ToInnerBuffer(WorkTable &t, const uint8_t *buffer, std::vector<uint8_t> *out) {
    const uint32_t n = t.head.fieldCount;
    out->assign(DataBuffRecSize(&t.head), 0);
    DataBuffInit(static_cast<int32_t>(n), t.innerIdSize, out->data());
    for (uint32_t i = 0; i < n; ++i) {
        const void *v = DataBuffGetValuePtr(&t.fields[i], buffer);
        if (v && DataBuffSetValue(&t.fields[i], out->data(), static_cast<uint32_t>(out->size()), v) != 0)
            return kWtSmallBuffer;
    }
    std::memcpy(RecordBufferRecordId(out->data(), n), RecordBufferRecordId(const_cast<uint8_t *>(buffer), n),
                t.innerIdSize);
    return kDbOk;
}

int32_t FromInnerBuffer(WorkTable &t, const uint8_t *inner, uint8_t *buffer, uint32_t room) {
    const uint32_t n = t.head.fieldCount;
    if (room < RecordBufferHeaderSize(n, RecordIdSize(t)))
        return kWtSmallBuffer;
    std::vector<uint8_t> keep(RecordBufferRecordId(buffer, n), RecordBufferRecordId(buffer, n) + RecordIdSize(t));
    DataBuffInit(static_cast<int32_t>(n), RecordIdSize(t), buffer);
    for (uint32_t i = 0; i < n; ++i) {
        const void *v = DataBuffGetValuePtr(&t.fields[i], inner);
        if (v && DataBuffSetValue(&t.fields[i], buffer, room, v) != 0)
            return kWtSmallBuffer;
    }
    uint8_t *rid = RecordBufferRecordId(buffer, n);
    std::memcpy(rid, keep.data(), keep.size());
    std::memcpy(rid, RecordBufferRecordId(const_cast<uint8_t *>(inner), n), t.innerIdSize);
    return kDbOk;
}

// Stores one record that came from the source (an internal write).
int32_t StoreFromSource(WorkTable &t, const uint8_t *buffer, bool memosInInner, bool placeholder) {
    t.internalWrite = true;
    t.memoFetched = memosInInner && !placeholder;
    std::vector<uint8_t> empty;
    if (placeholder) {
        // Every value absent; only the inner record ID is kept.
        const uint32_t n = t.head.fieldCount;
        empty.assign(RecordBufferHeaderSize(n, t.innerIdSize), 0);
        DataBuffInit(static_cast<int32_t>(n), t.innerIdSize, empty.data());
        std::memcpy(RecordBufferRecordId(empty.data(), n), RecordBufferRecordId(const_cast<uint8_t *>(buffer), n),
                    t.innerIdSize);
        buffer = empty.data();
    }
    const uint32_t length = EncodeRecordImage(t, buffer, nullptr);
    if (placeholder)
        kst::StoreLE16(t.image.data() + 12, 1);
    uint32_t pos = 0;
    int32_t r = StoreNewRecord(t, length, &pos);
    t.internalWrite = false;
    t.memoFetched = false;
    return r;
}

namespace {

bool HoldsInnerId(const WorkTable &t, uint32_t length) { return length >= t.innerIdPos + t.innerIdSize; }

uint64_t InnerKeyOf(const WorkTable &t, const uint8_t *img) {
    return RidIndex::KeyOf(img + t.innerIdPos, t.innerIdSize);
}

// Bytes of the data file a walk of the chain reads at once.
constexpr uint32_t kRidWalkWindow = 1u << 20;

// One walk of the chain over the records stored so far. A cache stores what
// it loads in chain order, so the walk reads the file in large windows and
// takes each record from the window that holds it: one read per window, not
// one per record (the first mirrored delete of a large cache made a read
// for every record it held).
bool BuildRidIndex(WorkTable &p) {
    p.ridIndex.Clear();
    p.ridIndexBuilt = false;
    p.ridIndex.Reserve(p.count);
    const uint32_t windowSize = std::max(kRidWalkWindow, static_cast<uint32_t>(p.image.size() / 2));
    std::vector<uint8_t> window;
    uint32_t from = 0, got = 0; // the window's place in the file and its bytes read
    const auto holds = [&](uint32_t at, uint32_t n) {
        return at >= from && at - from <= got && got - (at - from) >= n;
    };
    uint32_t at = p.first;
    for (uint32_t guard = p.count + 1; at != kNone && at < p.end && guard > 0; --guard) {
        if (!holds(at, kRecordHeader) || !holds(at, LengthOf(window.data() + (at - from)))) {
            window.resize(std::min(windowSize, p.end - at));
            from = at;
            got = 0;
            if (p.data.ReadAt(at, window.data(), static_cast<uint32_t>(window.size()), &got) != kDbOk)
                return false;
        }
        const uint8_t *img = window.data() + (at - from);
        if (!holds(at, kRecordHeader) || !StoredHeaderSound(p, img, at))
            return false;
        const uint32_t length = LengthOf(img);
        if (!holds(at, length) || !RecordImageSound(p, img, length))
            return false;
        if (HoldsInnerId(p, length))
            p.ridIndex.Add(InnerKeyOf(p, img), at);
        if (at == p.last)
            break;
        at = NextOf(img);
    }
    p.ridIndexBuilt = true;
    return true;
}

} // namespace

void RidIndexAdd(WorkTable &t, const uint8_t *img, uint32_t length, uint32_t pos) {
    if (t.ridIndexBuilt && t.innerIdSize != 0 && HoldsInnerId(t, length))
        t.ridIndex.Add(InnerKeyOf(t, img), pos);
}

void RidIndexRemove(WorkTable &t, const uint8_t *img, uint32_t length, uint32_t pos) {
    if (!t.ridIndexBuilt || t.innerIdSize == 0 || !HoldsInnerId(t, length))
        return;
    t.ridIndex.Remove(InnerKeyOf(t, img), pos);
}

bool FindByInnerId(WorkTable &p, const uint8_t *innerId, uint32_t *pos) {
    if (p.innerIdSize == 0 || (!p.ridIndexBuilt && !BuildRidIndex(p)))
        return false;
    // The record itself confirms the entry (its image is left in p.image).
    return p.ridIndex.Find(RidIndex::KeyOf(innerId, p.innerIdSize), [&](uint32_t at) {
        uint32_t length = 0;
        if (ReadStoredRecord(p, at, 0, false, &length) != kDbOk || !HoldsInnerId(p, length) ||
            std::memcmp(p.image.data() + p.innerIdPos, innerId, p.innerIdSize) != 0)
            return false;
        *pos = at;
        return true;
    });
}

bool IsPlaceholder(WorkTable &t, uint32_t pos) {
    uint32_t length = 0;
    return ReadStoredRecord(t, pos, 0, false, &length) == kDbOk && kst::LoadLE16(t.image.data() + 12) == 1;
}

int32_t FillPlaceholders(WorkTable &t, uint32_t *start, bool forward, int32_t limit) {
    if (!LiveInner(t) || t.innerIdSize == 0)
        return kDbOk;
    // The placeholders among the next records of the chain.
    std::vector<uint32_t> places;
    std::vector<uint8_t> ids;
    uint32_t pos = *start;
    for (int32_t i = 0; i < limit && pos != kNone; ++i) {
        if (IsPlaceholder(t, pos)) {
            places.push_back(pos);
            ids.insert(ids.end(), t.image.begin() + t.innerIdPos, t.image.begin() + t.innerIdPos + t.innerIdSize);
        }
        if (forward ? pos == t.last : pos == t.first)
            break;
        if (ReadStoredRecord(t, pos, 0, true, nullptr) != kDbOk)
            break;
        pos = forward ? NextOf(t.image.data()) : PrevOf(t.image.data());
        if (pos >= t.end)
            break;
    }
    if (places.empty())
        return kDbOk;
    const uint32_t each = DataBuffRecSize(&t.head);
    std::vector<uint8_t> records(static_cast<size_t>(places.size() + 1) * each);
    auto n = static_cast<int32_t>(places.size());
    int32_t r = XReadRecord(t.source.table, &n, ids.data(), static_cast<uint32_t>(records.size()), records.data(), 0);
    if (r != kDbOk)
        return r;
    const uint32_t fields = t.head.fieldCount;
    const uint32_t header = RecordBufferHeaderSize(fields, t.innerIdSize);
    size_t at = 0;
    std::vector<bool> filled(places.size(), false);
    for (int32_t i = 0; i < n && at + header <= records.size(); ++i) {
        uint8_t *b = records.data() + at;
        const uint32_t used = LoadLE32(b);
        if (used < header || used > records.size() - at)
            break;
        at += used;
        const uint8_t *id = RecordBufferRecordId(b, fields);
        size_t k = 0;
        while (k < places.size() && (filled[k] || std::memcmp(ids.data() + k * t.innerIdSize, id, t.innerIdSize) != 0))
            ++k;
        if (k == places.size())
            return kWtNoMatch;
        // The full record replaces the placeholder; memo values stay in the
        // inner table until read.
        t.internalWrite = true;
        t.memoFetched = t.hasMemo;
        const uint32_t length = EncodeRecordImage(t, b, nullptr);
        t.internalWrite = false;
        t.memoFetched = false;
        uint32_t moved = places[k], stored = 0;
        if ((r = RewriteRecord(t, length, &moved, &stored)) != kDbOk)
            return r;
        filled[k] = true;
        if (places[k] == *start)
            *start = moved;
    }
    return kDbOk;
}

namespace {

// One batch from the inner table: by its sequential read when it offers one,
// else by ReadFirst / ReadNext from the last record read.
int32_t InnerBatch(WorkTable &t, int32_t *delivered) {
    TableHandle *inner = t.source.table;
    const uint32_t size = static_cast<uint32_t>(t.batch.size());
    int32_t count = static_cast<int32_t>(kBatchRecords);
    int32_t r = 0;
    if (!t.innerStarted) {
        r = XSeqReadStart(inner, t.innerReadIndex, reinterpret_cast<DrvArg>(&count), size,
                          reinterpret_cast<DrvArg>(t.batch.data()), reinterpret_cast<DrvArg>(&t.innerSeq));
        t.innerBySeq = r != kDbNotOffered;
        t.placeholderMode = t.innerBySeq && t.innerIdSize != 0;
        if (!t.innerBySeq) {
            count = static_cast<int32_t>(kBatchRecords);
            r = XReadFirst(inner, t.innerReadIndex, &count, size, t.batch.data());
        }
        t.innerStarted = true;
    } else if (t.innerBySeq) {
        r = XSeqReadMore(inner, t.innerSeq, reinterpret_cast<DrvArg>(&count), size,
                         reinterpret_cast<DrvArg>(t.batch.data()));
    } else {
        r = XReadNext(inner, t.innerReadIndex, nullptr, t.innerLastId.data(), &count, size, t.batch.data());
    }
    if (r == kWtNoRecord || r == kDbNoMore) {
        count = 0;
        r = kDbOk;
    }
    if (r != kDbOk)
        return r;
    // The buffers follow one another by their used sizes, within the batch.
    size_t at = 0;
    int32_t n = 0;
    const uint32_t fields = t.head.fieldCount;
    for (; n < count; ++n) {
        if (at + RecordBufferHeaderSize(fields, inner->recordIdSize) > t.batch.size())
            break;
        const uint8_t *b = t.batch.data() + at;
        const uint32_t used = LoadLE32(b);
        if (used < RecordBufferHeaderSize(fields, inner->recordIdSize) || used > t.batch.size() - at)
            break;
        t.innerLastId.assign(RecordBufferRecordId(const_cast<uint8_t *>(b), fields),
                             RecordBufferRecordId(const_cast<uint8_t *>(b), fields) + inner->recordIdSize);
        // A record inserted through this cache is stored already.
        auto seen =
            t.insertedIds.find(std::vector<uint8_t>(t.innerLastId.begin(), t.innerLastId.begin() + t.innerIdSize));
        if (seen != t.insertedIds.end()) {
            t.insertedIds.erase(seen);
        } else if ((r = StoreFromSource(t, b, t.hasMemo, t.placeholderMode)) != kDbOk) {
            return r;
        }
        at += used;
    }
    *delivered = n;
    return kDbOk;
}

} // namespace

int32_t LoadNextBatch(WorkTable &t) {
    if (!t.cache || t.allLoaded)
        return kWtNoRecord;
    if (LiveInner(t)) {
        if (t.source.table->fieldCount != t.head.fieldCount) {
            t.allLoaded = true;
            return kWtNoRecord;
        }
        int32_t delivered = 0;
        int32_t r = InnerBatch(t, &delivered);
        if (r != kDbOk)
            return r;
        if (delivered == 0) {
            t.allLoaded = true;
            return kWtNoRecord;
        }
        return kDbOk;
    }
    if (t.source.readNext == nullptr || t.source.directTable != 0) {
        t.allLoaded = true;
        return kWtNoRecord;
    }
    uint8_t *b = t.batch.data();
    DataBuffInit(static_cast<int32_t>(t.head.fieldCount), RecordIdSize(t), b);
    int32_t r = t.source.readNext(&t.head, t.source.context, t.head.recordSize, b);
    if (r > 0) {
        t.allLoaded = true;
        return kWtNoRecord;
    }
    if (r < 0)
        return r;
    // The source may have left the buffer as it was (an empty row); a used
    // size outside the buffer is no row at all.
    const uint32_t used = LoadLE32(b);
    if (used < RecordBufferHeaderSize(t.head.fieldCount, RecordIdSize(t)) || used > t.head.recordSize)
        DataBuffInit(static_cast<int32_t>(t.head.fieldCount), RecordIdSize(t), b);
    return StoreFromSource(t, b, false);
}

int32_t LoadAllRecords(WorkTable &t) {
    for (;;) {
        int32_t r = LoadNextBatch(t);
        if (r == kWtNoRecord)
            return kDbOk;
        if (r != kDbOk)
            return r;
    }
}

void CloseCacheSource(WorkTable &t) {
    if (!t.cache)
        return;
    if (t.held) {
        // Closing keeps what the table holds now: the held copy goes.
        if (LiveInner(t))
            XFlush(t.source.table, 4);
        if (t.held->innerStarted && t.held->innerBySeq && LiveInner(t))
            XSeqClose(t.source.table, t.held->innerSeq);
        FreeWorkTable(t.held);
        t.held = nullptr;
    }
    if (LiveInner(t)) {
        if (t.innerStarted && t.innerBySeq)
            XSeqClose(t.source.table, t.innerSeq);
        CloseSearchSequence(t);
        XCloseTable(t.source.table);
        t.source.table = nullptr;
        return;
    }
    if (t.source.close)
        t.source.close(1, t.source.context);
}

int32_t SourceInsert(WorkTable &t, uint8_t *buffer, int32_t flag) {
    if (LiveInner(t)) {
        // Without record IDs an inserted row cannot be told apart when the
        // inner read reaches it: the read ends first.
        if (t.innerIdSize == 0 && !t.allLoaded) {
            int32_t r = LoadAllRecords(t);
            if (r != kDbOk)
                return r;
        }
        std::vector<uint8_t> inner;
        int32_t r = ToInnerBuffer(t, buffer, &inner);
        if (r != kDbOk)
            return r;
        if ((r = XInsertRecord(t.source.table, inner.data(), flag)) != kDbOk)
            return r;
        // The inner table's new record ID is the front of ours.
        const uint8_t *id = RecordBufferRecordId(inner.data(), t.head.fieldCount);
        std::memcpy(RecordBufferRecordId(buffer, t.head.fieldCount), id, t.innerIdSize);
        if (!t.allLoaded)
            t.insertedIds.insert(std::vector<uint8_t>(id, id + t.innerIdSize));
        return kDbOk;
    }
    if (t.readOnly || t.source.insert == nullptr)
        return kWtReadOnly;
    return t.source.insert(&t.head, t.source.context, buffer);
}

int32_t SourceModify(WorkTable &t, uint8_t *buffer, int32_t flag) {
    if (LiveInner(t)) {
        std::vector<uint8_t> inner;
        int32_t r = ToInnerBuffer(t, buffer, &inner);
        if (r != kDbOk)
            return r;
        return XModifyRecord(t.source.table, inner.data(), flag);
    }
    if (t.readOnly || t.source.modify == nullptr)
        return kWtReadOnly;
    return t.source.modify(&t.head, t.source.context, buffer, flag);
}

int32_t SourceDelete(WorkTable &t, int32_t count, const uint8_t *rids) {
    const uint32_t idSize = RecordIdSize(t);
    if (LiveInner(t)) {
        std::vector<uint8_t> inner(static_cast<size_t>(count) * t.innerIdSize);
        for (int32_t i = 0; i < count; ++i)
            std::memcpy(inner.data() + static_cast<size_t>(i) * t.innerIdSize, rids + static_cast<size_t>(i) * idSize,
                        t.innerIdSize);
        return XDeleteRecord(t.source.table, count, inner.data());
    }
    if (t.readOnly || t.source.erase == nullptr)
        return kWtReadOnly;
    return t.source.erase(&t.head, t.source.context, count, rids);
}

int32_t SourceWriteMemo(WorkTable &t, const uint8_t *rid, int32_t field, const void *data, uint32_t length) {
    if (LiveInner(t)) {
        uint32_t reference[2] = {0, 0};
        return XWriteMemo(t.source.table, rid, field, reference, data, length);
    }
    if (t.readOnly || t.source.writeMemo == nullptr)
        return kWtReadOnly;
    return t.source.writeMemo(&t.head, t.source.context, const_cast<uint8_t *>(rid), field, data, length);
}

} // namespace wtab
