// Indexes and searches of a cache over a live inner table. Index numbers are
// the inner table's: Index and DeleteIndex go to the inner table (the key
// expressions are remembered), and searches run there:
//   17, 20  SearchIdx / SearchNextIdx only: the inner table's index search
//           fills the result area (XSeqSearchIdx, XSeqMoreIdx); for 20, when
//           the inner table answers property 13 with 1, the records are
//           fetched and stored locally and the entries get local record IDs.
//   18, 21  the matching records are loaded once into the alternate table (a
//           detached copy with a kept index over the remembered key) and
//           searched there; their record IDs carry the alternate mark.
//   19      one look at the inner table; nothing is stored locally.
//   others  the inner table's search; the records are stored locally (or
//           found there) so that the caller gets local record IDs.
#include <cstring>

#include "cache.h"
#include "platform/base/byteio.h"
#include "worktable.h"
#include "zvsqry01/xapi.h"

namespace wtab {

int32_t Index(TableHandle *, void *, void *, int32_t, int32_t);
int32_t Search(TableHandle *, void *, const void *, int32_t, int32_t *, uint32_t, void *);
int32_t SearchNext(TableHandle *, void *, const void *, const void *, const void *, int32_t, int32_t *, uint32_t,
                   void *);
int32_t SearchIdx(TableHandle *, DrvArg, const void *, int32_t, int32_t *, void *);
int32_t SearchNextIdx(TableHandle *, DrvArg, const void *, const void *, const void *, int32_t, int32_t *, void *);

using kst::LoadLE32;
using kst::StoreLE32;

namespace {

WorkTable::KeyedExpression *FindKeyed(WorkTable &t, int32_t inner) {
    for (auto &k : t.keyed)
        if (k.inner == inner)
            return &k;
    return nullptr;
}

int32_t Remember(WorkTable &t, int32_t inner, const KeyExpression *expr) {
    KeyExpression *copy = nullptr;
    if (exprLoadS(reinterpret_cast<const uint8_t *>(expr), exprBlockSizeS(expr), &copy) != 0)
        return kDbNoMemory;
    WorkTable::KeyedExpression *k = FindKeyed(t, inner);
    if (k == nullptr) {
        t.keyed.push_back({});
        k = &t.keyed.back();
        k->inner = inner;
    } else if (k->expr) {
        exprDelS(k->expr);
    }
    k->expr = copy;
    k->local = 0;
    return kDbOk;
}

void Forget(WorkTable &t, int32_t inner) {
    for (auto it = t.keyed.begin(); it != t.keyed.end(); ++it)
        if (it->inner == inner) {
            if (it->expr)
                exprDelS(it->expr);
            t.keyed.erase(it);
            return;
        }
}

// The buffers of a batch in the inner table's layout, within size bytes.
std::vector<const uint8_t *> InnerBuffers(const WorkTable &t, const uint8_t *base, size_t size, int32_t count) {
    std::vector<const uint8_t *> out;
    const uint32_t header = RecordBufferHeaderSize(t.head.fieldCount, t.innerIdSize);
    size_t at = 0;
    for (int32_t i = 0; i < count && at + header <= size; ++i) {
        const uint32_t used = LoadLE32(base + at);
        if (used < header || used > size - at)
            break;
        out.push_back(base + at);
        at += used;
    }
    return out;
}

// The local record of an inner record buffer: found in the local copy, or
// stored now (remembered so that the inner read does not store it again).
int32_t LocalRecordOf(WorkTable &t, const uint8_t *inner, uint32_t *pos, uint32_t *length, bool store = true) {
    const uint8_t *innerId = RecordBufferRecordId(const_cast<uint8_t *>(inner), t.head.fieldCount);
    if (t.innerIdSize != 0 && FindByInnerId(t, innerId, pos)) {
        *length = LengthOf(t.image.data());
        return kDbOk;
    }
    if (!store) {
        *pos = kNone;
        *length = 0;
        return kDbOk;
    }
    const uint32_t before = t.last;
    int32_t r = StoreFromSource(t, inner, t.hasMemo);
    if (r != kDbOk)
        return r;
    if (t.last == before)
        return kWtNoRecord;
    *pos = t.last;
    *length = t.lastLength ? t.lastLength : LengthOf(t.image.data());
    if (!t.allLoaded && t.innerIdSize != 0)
        t.insertedIds.insert(std::vector<uint8_t>(innerId, innerId + t.innerIdSize));
    return kDbOk;
}

// The key of the record in t.image by the remembered expression of index, or
// 0x80 bytes when it cannot be evaluated.
void KeyOfLocal(WorkTable &t, const WorkTable::KeyedExpression *k, uint32_t length, uint8_t *key, size_t keySize) {
    std::memset(key, KEY_BLANK_FLAG, keySize);
    if (k == nullptr || keySize == 0)
        return;
    IndexEntry ix;
    ix.expr = k->expr;
    ix.cursor.keySize = static_cast<int32_t>(keySize);
    std::vector<uint8_t> image(t.image.begin(), t.image.begin() + length);
    std::vector<uint8_t> out(keySize);
    if (KeyOfImage(t, ix, image.data(), length, out.data()) == kDbOk)
        std::memcpy(key, out.data(), keySize);
    ix.expr = nullptr; // the entry's copy stays the list's
}

size_t KeySizeOf(const WorkTable::KeyedExpression *k) {
    const int32_t n = k && k->expr ? exprSizeS(k->expr) : 0;
    return n > 0 ? static_cast<size_t>(n) : 0;
}

// Hands inner record buffers to the caller: as record buffers of the cache
// (Search) or as record-ID and key entries (SearchIdx), each with its local
// record ID unless local is false (then the position word is "none"); with
// store false a record not held locally is not stored either.
int32_t DeliverInner(WorkTable &t, int32_t index, const std::vector<const uint8_t *> &inner, bool local, bool ids,
                     int32_t wanted, uint32_t room, uint8_t *out, int32_t *count, bool store = true) {
    const WorkTable::KeyedExpression *k = FindKeyed(t, index);
    const size_t keySize = KeySizeOf(k);
    const uint32_t idSize = RecordIdSize(t);
    uint32_t used = 0;
    int32_t n = 0;
    for (const uint8_t *b : inner) {
        if (n >= wanted)
            break;
        uint32_t pos = kNone, length = 0;
        if (local) {
            int32_t r = LocalRecordOf(t, b, &pos, &length, store);
            if (r != kDbOk)
                return r;
        }
        if (ids) {
            uint8_t *e = out + static_cast<size_t>(n) * (idSize + keySize);
            std::memcpy(e, RecordBufferRecordId(const_cast<uint8_t *>(b), t.head.fieldCount), t.innerIdSize);
            StoreLE32(e + t.innerIdSize, pos);
            StoreLE32(e + t.innerIdSize + 4, length);
            if (local && (pos == kNone || ReadStoredRecord(t, pos, 0, false, &length) != kDbOk))
                length = 0;
            if (length == 0)
                std::memset(e + idSize, KEY_BLANK_FLAG, keySize);
            else
                KeyOfLocal(t, k, length, e + idSize, keySize);
        } else {
            uint8_t *at = out + used;
            if (FromInnerBuffer(t, b, at, room - used) != kDbOk)
                break;
            uint8_t *rid = RecordBufferRecordId(at, t.head.fieldCount) + t.innerIdSize;
            StoreLE32(rid, pos);
            StoreLE32(rid + 4, length);
            used += LoadLE32(at);
        }
        ++n;
    }
    *count = n;
    return kDbOk;
}

// How many inner records to ask for: what the caller wants and has room for.
int32_t Fitting(const WorkTable &t, int32_t wanted, uint32_t room, bool ids) {
    if (ids)
        return wanted;
    const uint32_t each = t.head.recordSize ? t.head.recordSize : 1;
    const int32_t fit = static_cast<int32_t>(room / each);
    return wanted < fit ? wanted : (fit > 0 ? fit : 1);
}

// Types other than 17 to 21: the inner table's search.
int32_t InnerSearch(WorkTable &t, DrvArg index, const void *key, const void *lastKey, const void *rid, int32_t type,
                    int32_t *count, uint32_t room, void *buffer, bool ids) {
    TableHandle *inner = t.source.table;
    int32_t want = Fitting(t, *count, room, ids);
    const uint32_t innerSize = DataBuffRecSize(&t.head);
    std::vector<uint8_t> area(static_cast<size_t>(want) * innerSize + innerSize);
    const auto size = static_cast<uint32_t>(area.size());
    int32_t got = want, r = kDbOk;
    if (rid == nullptr) {
        CloseSearchSequence(t);
        r = XSeqSearchStart(inner, index, reinterpret_cast<DrvArg>(key), type, reinterpret_cast<DrvArg>(&got), size,
                            reinterpret_cast<DrvArg>(area.data()), reinterpret_cast<DrvArg>(&t.searchSeq));
        if (r == kDbOk)
            t.searchSeqOpen = true;
        if (r == kDbNotOffered) {
            got = want;
            r = XSearch(inner, reinterpret_cast<void *>(index), key, type, &got, size, area.data());
        }
    } else if (t.searchSeqOpen) {
        r = XSeqReadMore(inner, t.searchSeq, reinterpret_cast<DrvArg>(&got), size,
                         reinterpret_cast<DrvArg>(area.data()));
    } else {
        // The inner part of the record ID names the record to go on from.
        r = XSearchNext(inner, reinterpret_cast<void *>(index), key, lastKey, rid, type, &got, size, area.data());
    }
    if (r == kWtNoRecord || r == kDbNoMore) {
        got = 0;
        r = kDbOk;
    }
    if (r != kDbOk)
        return r;
    if (got == 0)
        CloseSearchSequence(t);
    return DeliverInner(t, static_cast<int32_t>(index), InnerBuffers(t, area.data(), area.size(), got), true, ids,
                        *count, room, static_cast<uint8_t *>(buffer), count);
}

// Type 19: one look at the inner table.
int32_t LookOnce(WorkTable &t, DrvArg index, const void *key, int32_t *count, uint32_t room, void *buffer, bool ids) {
    TableHandle *inner = t.source.table;
    const uint32_t innerSize = DataBuffRecSize(&t.head);
    const int32_t want = ids ? *count : 1;
    std::vector<uint8_t> area(static_cast<size_t>(want) * innerSize + innerSize);
    int32_t got = want;
    DrvArg seq = 0;
    int32_t r = XSeqSearchStart(inner, index, reinterpret_cast<DrvArg>(key), 19, reinterpret_cast<DrvArg>(&got),
                                static_cast<uint32_t>(area.size()), reinterpret_cast<DrvArg>(area.data()),
                                reinterpret_cast<DrvArg>(&seq));
    if (r != kDbOk)
        return r;
    XSeqClose(inner, seq);
    // SearchIdx gives the local record IDs of records already held.
    return DeliverInner(t, static_cast<int32_t>(index), InnerBuffers(t, area.data(), area.size(), got), ids, ids, want,
                        room, static_cast<uint8_t *>(buffer), count, false);
}

// Types 17 and 20: the inner table's index search fills the result area.
int32_t InnerIdSearch(WorkTable &t, DrvArg index, bool continuing, int32_t type, int32_t *count, void *area) {
    TableHandle *inner = t.source.table;
    const uint32_t idSize = RecordIdSize(t);
    WorkTable::InnerCursor *c = nullptr;
    for (auto &e : t.innerCursors)
        if (e.index == static_cast<int32_t>(index))
            c = &e;
    int32_t r = kDbOk;
    if (!continuing) {
        if (c == nullptr) {
            for (auto &e : t.innerCursors)
                if (e.index == 0)
                    c = &e;
            if (c == nullptr) {
                t.innerCursors.push_back({});
                c = &t.innerCursors.back();
            }
        }
        c->index = static_cast<int32_t>(index);
        r = XSeqSearchIdx(inner, index, reinterpret_cast<DrvArg>(count), reinterpret_cast<DrvArg>(area),
                          reinterpret_cast<DrvArg>(&c->cursor), idSize);
    } else {
        if (c == nullptr) {
            *count = 0;
            return kDbOk;
        }
        r = XSeqMoreIdx(inner, c->cursor, reinterpret_cast<DrvArg>(count), reinterpret_cast<DrvArg>(area), idSize);
    }
    if (r != kDbOk || *count <= 0) {
        c->index = 0; // the cursor entry is free again
        if (r == kWtNoRecord || r == kDbNoMore) {
            *count = 0;
            r = kDbOk;
        }
        return r;
    }
    int32_t recordIds = 0;
    if (type != 20 || t.innerIdSize == 0 || XGetTableProperty(inner, kTablePropDriverSummaries, &recordIds) != kDbOk ||
        recordIds != 1)
        return kDbOk;
    // Type 20: the records are fetched, ten at a time, and the entries get
    // the local record IDs.
    auto *entries = static_cast<uint8_t *>(area);
    const uint32_t innerSize = DataBuffRecSize(&t.head);
    for (int32_t from = 0; from < *count; from += static_cast<int32_t>(kBatchRecords)) {
        int32_t n =
            *count - from < static_cast<int32_t>(kBatchRecords) ? *count - from : static_cast<int32_t>(kBatchRecords);
        std::vector<uint8_t> ids(static_cast<size_t>(n) * t.innerIdSize);
        for (int32_t i = 0; i < n; ++i)
            std::memcpy(ids.data() + static_cast<size_t>(i) * t.innerIdSize,
                        entries + static_cast<size_t>(from + i) * idSize, t.innerIdSize);
        std::vector<uint8_t> records(static_cast<size_t>(n + 1) * innerSize);
        int32_t got = n;
        if ((r = XReadRecord(inner, &got, ids.data(), static_cast<uint32_t>(records.size()), records.data(), 0)) !=
            kDbOk)
            return r;
        std::vector<const uint8_t *> bufs = InnerBuffers(t, records.data(), records.size(), got);
        for (size_t i = 0; i < bufs.size(); ++i) {
            uint32_t pos = kNone, length = 0;
            if ((r = LocalRecordOf(t, bufs[i], &pos, &length)) != kDbOk)
                return r;
            uint8_t *e = entries + static_cast<size_t>(from) * idSize + i * idSize;
            std::memcpy(e, RecordBufferRecordId(const_cast<uint8_t *>(bufs[i]), t.head.fieldCount), t.innerIdSize);
            StoreLE32(e + t.innerIdSize, pos);
            StoreLE32(e + t.innerIdSize + 4, length);
        }
    }
    return kDbOk;
}

WorkTable *AlternateOf(WorkTable &t, int32_t *r) {
    *r = kDbOk;
    if (t.alternate)
        return t.alternate;
    WorkTable *alt = nullptr;
    if ((*r = CreateWorkTable(nullptr, static_cast<int32_t>(t.fields.size()), t.fields.data(), &t.source, &alt)) !=
        kDbOk)
        return nullptr;
    alt->detached = true;
    alt->allLoaded = true;
    alt->head.vectorIndex = t.head.vectorIndex;
    alt->head.libraryInstance = t.head.libraryInstance;
    t.alternate = alt;
    return alt;
}

// An inner table without sequential searches: its equal search (18), a batch
// at a time, continued after the last record delivered.
int32_t LoadByPlainSearch(WorkTable &t, WorkTable &alt, DrvArg index, const void *key, bool *none) {
    TableHandle *inner = t.source.table;
    const auto size = static_cast<uint32_t>(t.batch.size());
    std::vector<uint8_t> last;
    int32_t total = 0;
    for (;;) {
        int32_t got = static_cast<int32_t>(kBatchRecords);
        int32_t r = last.empty() ? XSearch(inner, reinterpret_cast<void *>(index), key, 18, &got, size, t.batch.data())
                                 : XSearchNext(inner, reinterpret_cast<void *>(index), key, key, last.data(), 18, &got,
                                               size, t.batch.data());
        if (r == kWtNoRecord || r == kDbNoMore)
            break;
        if (r != kDbOk)
            return r;
        std::vector<const uint8_t *> bufs = InnerBuffers(t, t.batch.data(), t.batch.size(), got);
        if (bufs.empty())
            break;
        for (const uint8_t *b : bufs)
            if ((r = StoreFromSource(alt, b, alt.hasMemo)) != kDbOk)
                return r;
        total += static_cast<int32_t>(bufs.size());
        const uint8_t *id = RecordBufferRecordId(const_cast<uint8_t *>(bufs.back()), t.head.fieldCount);
        last.assign(id, id + inner->recordIdSize);
    }
    *none = total == 0;
    return kDbOk;
}

// Loads the records of key into the alternate table unless it holds them.
int32_t LoadIntoAlternate(WorkTable &t, WorkTable &alt, int32_t local, DrvArg index, const void *key, int32_t type,
                          bool *none) {
    *none = false;
    IndexEntry *ix = nullptr;
    int32_t r = ActivateIndex(alt, local, &ix);
    if (r != kDbOk)
        return r;
    uint8_t *entry = nullptr;
    if (dseek(&ix->cursor, static_cast<const uint8_t *>(key), &entry) == 0)
        return kDbOk; // already there
    TableHandle *inner = t.source.table;
    DrvArg seq = 0;
    int32_t got = -1;
    const auto size = static_cast<uint32_t>(t.batch.size());
    r = XSeqSearchStart(inner, index, reinterpret_cast<DrvArg>(key), 18, reinterpret_cast<DrvArg>(&got), size,
                        reinterpret_cast<DrvArg>(t.batch.data()), reinterpret_cast<DrvArg>(&seq));
    if (r == kDbNotOffered)
        return LoadByPlainSearch(t, alt, index, key, none);
    if (r != kDbOk)
        return r;
    int32_t total = 0;
    while (r == kDbOk && got > 0) {
        for (const uint8_t *b : InnerBuffers(t, t.batch.data(), t.batch.size(), got))
            if ((r = StoreFromSource(alt, b, alt.hasMemo)) != kDbOk)
                break;
        total += got;
        if (r != kDbOk)
            break;
        got = type == 21 ? 0 : -1;
        r = XSeqReadMore(inner, seq, reinterpret_cast<DrvArg>(&got), size, reinterpret_cast<DrvArg>(t.batch.data()));
        if (r == kWtNoRecord || r == kDbNoMore) {
            got = 0;
            r = kDbOk;
        }
    }
    XSeqClose(inner, seq);
    *none = r == kDbOk && total == 0;
    return r;
}

void MarkAlternate(WorkTable &t, uint8_t *out, int32_t count, bool ids, size_t keySize) {
    const uint32_t idSize = RecordIdSize(t);
    size_t at = 0;
    for (int32_t i = 0; i < count; ++i) {
        uint8_t *posWord = nullptr;
        if (ids) {
            posWord = out + static_cast<size_t>(i) * (idSize + keySize) + t.innerIdSize;
        } else {
            posWord = RecordBufferRecordId(out + at, t.head.fieldCount) + t.innerIdSize;
            at += LoadLE32(out + at);
        }
        StoreLE32(posWord, LoadLE32(posWord) | kAltMark);
    }
}

// Types 18 and 21.
int32_t KeyedSearchThroughCopy(WorkTable &t, DrvArg index, const void *key, const void *lastKey, const void *rid,
                               int32_t type, int32_t *count, uint32_t room, void *buffer, bool ids) {
    WorkTable::KeyedExpression *k = FindKeyed(t, static_cast<int32_t>(index));
    if (k == nullptr || k->expr == nullptr)
        return -1;
    int32_t r = kDbOk;
    WorkTable *alt = AlternateOf(t, &r);
    if (alt == nullptr)
        return r;
    if (k->local == 0) {
        uint8_t number[4] = {};
        if ((r = Index(&alt->head, k->expr, number, 1, 0)) != kDbOk) {
            k->local = 0;
            return r;
        }
        k->local = static_cast<int32_t>(LoadLE32(number));
    }
    bool none = false;
    if (key && (r = LoadIntoAlternate(t, *alt, k->local, index, key, type, &none)) != kDbOk)
        return r;
    if (none) {
        *count = 0;
        return kDbOk;
    }
    const auto local = static_cast<DrvArg>(k->local);
    const uint32_t idSize = RecordIdSize(t);
    std::vector<uint8_t> plainRid;
    if (rid) {
        const auto *p = static_cast<const uint8_t *>(rid);
        plainRid.assign(p, p + idSize);
        StoreLE32(plainRid.data() + t.innerIdSize, LoadLE32(plainRid.data() + t.innerIdSize) & ~kAltMark);
    }
    if (ids)
        r = rid ? SearchNextIdx(&alt->head, local, key, lastKey, plainRid.data(), 0, count, buffer)
                : SearchIdx(&alt->head, local, key, 0, count, buffer);
    else
        r = rid ? SearchNext(&alt->head, reinterpret_cast<void *>(local), key, lastKey, plainRid.data(), 0, count, room,
                             buffer)
                : Search(&alt->head, reinterpret_cast<void *>(local), key, 0, count, room, buffer);
    if (r == kDbOk) {
        IndexEntry *ix = nullptr;
        const size_t keySize =
            ActivateIndex(*alt, k->local, &ix) == kDbOk ? static_cast<size_t>(ix->cursor.keySize) : 0;
        MarkAlternate(t, static_cast<uint8_t *>(buffer), *count, ids, keySize);
    }
    return r;
}

} // namespace

void CloseSearchSequence(WorkTable &t) {
    if (t.searchSeqOpen && LiveInner(t))
        XSeqClose(t.source.table, t.searchSeq);
    t.searchSeqOpen = false;
}

void ClearLocalIndexNumbers(WorkTable &t) {
    for (auto &k : t.keyed)
        k.local = 0;
}

void FreeCacheExtras(WorkTable &t) {
    for (auto &k : t.keyed)
        if (k.expr)
            exprDelS(k.expr);
    t.keyed.clear();
    t.innerCursors.clear();
    CloseSearchSequence(t);
    WorkTable *alt = t.alternate, *aside = t.setAside;
    t.alternate = t.setAside = nullptr;
    FreeWorkTable(alt);
    FreeWorkTable(aside);
}

bool CacheIndex(WorkTable &t, void *key, void *indexOut, int32_t persistence, int32_t option, int32_t *result) {
    if (!LiveInner(t))
        return false;
    int32_t r = XIndex(t.source.table, key, indexOut, persistence, option);
    if (r == kDbOk && key && indexOut)
        r = Remember(t, static_cast<int32_t>(LoadLE32(static_cast<uint8_t *>(indexOut))),
                     static_cast<KeyExpression *>(key));
    *result = r;
    return true;
}

bool CacheDeleteIndex(WorkTable &t, void *index, int32_t *result) {
    if (!LiveInner(t))
        return false;
    const auto n = static_cast<int32_t>(reinterpret_cast<intptr_t>(index));
    int32_t r = XDeleteIndex(t.source.table, index);
    if (r == kDbOk) {
        if (n == 0) {
            for (auto &k : t.keyed)
                if (k.expr)
                    exprDelS(k.expr);
            t.keyed.clear();
            if (t.alternate)
                DropAllIndexes(*t.alternate);
        } else {
            Forget(t, n);
        }
    }
    *result = r;
    return true;
}

bool CacheSearch(WorkTable &t, DrvArg index, const void *key, const void *lastKey, const void *rid, int32_t type,
                 int32_t *count, uint32_t room, void *buffer, bool ids, int32_t *result) {
    if (!LiveInner(t))
        return false;
    if (count == nullptr || buffer == nullptr) {
        *result = kWtSmallBuffer;
        return true;
    }
    if (*count <= 0) {
        *count = 0;
        *result = kDbOk;
        return true;
    }
    switch (type) {
    case 18:
    case 21:
        *result = KeyedSearchThroughCopy(t, index, key, lastKey, rid, type, count, room, buffer, ids);
        break;
    case 19:
        *result = rid ? kWtNotThisWay : LookOnce(t, index, key, count, room, buffer, ids);
        break;
    case 17:
    case 20:
        *result = ids ? InnerIdSearch(t, index, rid != nullptr, type, count, buffer) : kWtNotThisWay;
        break;
    default:
        *result = InnerSearch(t, index, key, lastKey, rid, type, count, room, buffer, ids);
        break;
    }
    if (*result != kDbOk)
        *count = 0;
    return true;
}

int32_t RestartInnerRead(WorkTable &t, DrvArg index) {
    if (!LiveInner(t) || t.innerReadIndex == index)
        return kDbOk;
    if (t.innerStarted && t.innerBySeq)
        XSeqClose(t.source.table, t.innerSeq);
    t.innerStarted = false;
    t.innerReadIndex = index;
    t.allLoaded = false;
    t.insertedIds.clear();
    t.placeholderMode = false;
    ResetWorkTable(t);
    return kDbOk;
}

} // namespace wtab
