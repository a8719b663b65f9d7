// Index-order reads and the search entries of the DBXBASE driver: batches of
// records (ReadFirst ... with an index, Search, SearchNext) or of index
// entries (SearchIdx, SearchNextIdx) walked along one index.
#include <algorithm>
#include <cstring>

#include "indexes.h"
#include "kstrexpr/code.h"
#include "platform/base/byteio.h"
#include "records.h"

namespace dbx {

namespace {

// Walks of the reads without a search mode.
constexpr int32_t kWalkForward = -1;
constexpr int32_t kWalkBackward = -2;

bool Backward(int32_t mode) { return mode == kWalkBackward || mode == kSearchIndexDescending; }

bool ModeOffered(int32_t mode) {
    switch (mode) {
    case kSearchAfterKey:
    case kSearchFromKey:
    case kSearchBefore:
    case kSearchUpTo:
    case kSearchPrefix:
    case kSearchEqual:
    case kSearchKeyLookup:
    case kSearchIndexAscending:
    case kSearchIndexDescending:
        return true;
    default:
        return false;
    }
}

bool NeedsKey(int32_t mode) {
    return mode == kSearchAfterKey || mode == kSearchFromKey || mode == kSearchPrefix || mode == kSearchEqual ||
           mode == kSearchKeyLookup;
}

// A prefix search needs an index of one text part.
bool PrefixIndex(const OpenIndex &ix, bool *caseSensitive) {
    if (exprPartCountS(ix.expr) != 1)
        return false;
    const uint8_t *code = nullptr;
    int32_t codeLength = 0, type = 0, size = 0, direction = 0;
    if (exprPartS(ix.expr, 0, &code, &codeLength, &type, &size, &direction) != 0 || type != EXPR_TEXT)
        return false;
    *caseSensitive = codeLength > 0 && code[0] == EXPR_CASE_SENSITIVE;
    return direction != 0; // a descending text index keeps prefixes apart
}

bool PrefixMatches(const OpenIndex &ix, bool caseSensitive, const uint8_t *prefix, const uint8_t *entry) {
    const size_t room = static_cast<size_t>(ix.cursor.keySize) - 1;
    if (prefix[0] & KEY_BLANK_FLAG)
        return true;
    const auto *p = reinterpret_cast<const char *>(prefix + 1);
    const size_t length = strnlen(p, room);
    if (length == 0)
        return true;
    if (entry[0] & KEY_BLANK_FLAG)
        return false;
    const auto *e = reinterpret_cast<const char *>(entry + 1);
    if (strnlen(e, room) < length)
        return false;
    // Flag byte, the characters, a zero byte: the values as keys hold them.
    // This runs for every entry a prefix walk passes, so the usual short
    // prefixes are built on the stack rather than in two allocations.
    uint8_t shortA[128], shortB[128];
    std::vector<uint8_t> longA, longB;
    uint8_t *a = shortA, *b = shortB;
    if (length + 2 > sizeof shortA) {
        longA.resize(length + 2);
        longB.resize(length + 2);
        a = longA.data();
        b = longB.data();
    }
    a[0] = b[0] = 0;
    std::memcpy(a + 1, p, length);
    std::memcpy(b + 1, e, length);
    a[length + 1] = b[length + 1] = 0;
    return CmpValues(a, b, EXPR_TEXT, caseSensitive ? 1 : 0) == 0;
}

// Gets the record ID pointer of the position dfindLast left (a record-ID
// slot within a run, possibly just past the run's last one): one step back
// and one forward.
int32_t SettleForward(BtCursor *c, uint8_t **rid) {
    int32_t r = dprev_index(c, rid);
    if (r == kBtNotFound)
        return dtop_index(c, rid);
    if (r != 0)
        return r;
    return dnext_index(c, rid);
}

struct Walk {
    TableState &s;
    OpenIndex &ix;
    int32_t mode;
    const uint8_t *key; // the search key (a key buffer of the index), or null
    bool prefixCase = false;
};

// Positions on the first entry the walk delivers: 0, kBtNotFound (none) or an error.
int32_t Start(Walk &w, uint8_t **rid) {
    BtCursor *c = &w.ix.cursor;
    if (w.ix.cursor.root == -1)
        return kBtNotFound;
    switch (w.mode) {
    case kWalkBackward:
    case kSearchIndexDescending:
        return dbottom_index(c, rid);
    case kSearchAfterKey:
    case kSearchFromKey:
    case kSearchPrefix:
    case kSearchEqual:
    case kSearchKeyLookup: {
        int32_t r = dseek(c, w.key, rid);
        if (r < 0)
            return r;
        if (r == 2)
            return kBtNotFound;
        if (w.mode == kSearchAfterKey)
            while (dcmpIdxVal(c, w.key, dgetCurKeyPtr(c)) == 0)
                if ((r = dnext_index(c, rid)) != 0)
                    return r;
        return 0;
    }
    default:
        return dtop_index(c, rid);
    }
}

// Positions on the entry after (forward) or before (backward) the entry
// (lastKey, lastRid) in index order, whether or not that entry still exists.
int32_t Continue(Walk &w, const uint8_t *lastKey, uint32_t lastRid, uint8_t **rid) {
    BtCursor *c = &w.ix.cursor;
    if (w.ix.cursor.root == -1)
        return kBtNotFound;
    uint8_t wanted[4];
    kst::StoreLE32(wanted, lastRid);
    int32_t r = dfindLast(c, lastKey, wanted, nullptr);
    if (r < 0)
        return r;
    if (Backward(w.mode)) {
        if (r == 2)
            return dbottom_index(c, rid); // every key lies before
        return dprev_index(c, rid);
    }
    if (r == 2)
        return kBtNotFound;
    if (r == 1)
        return dseek(c, lastKey, rid) < 0 ? kBtNotFound : 0;
    if ((r = SettleForward(c, rid)) != 0)
        return r;
    if (dcmpIdxVal(c, lastKey, dgetCurKeyPtr(c)) == 0 && kst::LoadLE32(*rid) <= lastRid)
        return dnext_index(c, rid);
    return 0;
}

// Whether the entry under the cursor, whose key is cur, ends the walk.
bool Stops(Walk &w, const uint8_t *cur) {
    if (w.key == nullptr)
        return false;
    BtCursor *c = &w.ix.cursor;
    switch (w.mode) {
    case kSearchBefore:
        return dcmpIdxVal(c, w.key, cur) <= 0;
    case kSearchUpTo:
        return dcmpIdxVal(c, w.key, cur) < 0;
    case kSearchEqual:
    case kSearchKeyLookup:
        return dcmpIdxVal(c, w.key, cur) != 0;
    case kSearchPrefix:
        return !PrefixMatches(w.ix, w.prefixCase, w.key, cur);
    default:
        return false;
    }
}

// Collects up to capacity entries (record ID, key) from the position on.
int32_t Collect(Walk &w, int32_t position, uint8_t *rid, uint32_t capacity, std::vector<uint8_t> *entries) {
    const size_t keySize = static_cast<size_t>(w.ix.cursor.keySize);
    const size_t entrySize = kRecordIdSize + keySize;
    // Room grown by doubling, not entry by entry (a short walk fills no
    // more than it needs); cut to the entries collected at the end.
    const size_t most = static_cast<size_t>(capacity) * entrySize;
    entries->clear();
    size_t used = 0;
    int32_t r = position;
    uint32_t n = 0;
    while (r == 0 && n < capacity) {
        const uint8_t *key = dgetCurKeyPtr(&w.ix.cursor);
        // Whether an entry stops the walk depends on its key's bytes alone:
        // a key the same as the entry before's goes on as that one did (a
        // run of one key is tested once).
        const bool asBefore =
            n > 0 && key != nullptr && std::memcmp(key, entries->data() + used - keySize, keySize) == 0;
        if (!asBefore && Stops(w, key))
            break;
        if (used + entrySize > entries->size())
            entries->resize(std::min(std::max(2 * entries->size(), 16 * entrySize), most));
        std::memcpy(entries->data() + used, rid, kRecordIdSize);
        std::memcpy(entries->data() + used + kRecordIdSize, key, keySize);
        used += entrySize;
        ++n;
        r = Backward(w.mode) ? dprev_index(&w.ix.cursor, &rid) : dnext_index(&w.ix.cursor, &rid);
    }
    entries->resize(used);
    return r == 0 || r == kBtNotFound ? kDbOk : kDbxDamaged;
}

// The key of a record as it is stored now.
int32_t KeyOfRecord(TableState &s, OpenIndex &ix, uint32_t number, std::vector<uint8_t> *key) {
    int32_t r = number >= 1 && number <= s.header.recordCount ? kDbOk : RefreshHeader(s);
    if (r != kDbOk)
        return r;
    if (number < 1 || number > s.header.recordCount)
        return kDbxNoRecord;
    std::vector<uint8_t> rec(s.header.recordLength), decoded(RecordBufferSize(s.fields));
    r = s.dbf.ReadExact(RecordOffset(s.header, number), rec.data(), rec.size());
    if (r != kDbOk)
        return r;
    if (rec[0] == kDeletedFlag)
        return kDbxNoRecord;
    DecodeRecord(s.header, s.cp, s.fields, rec.data(), number, decoded.data());
    key->assign(static_cast<size_t>(ix.cursor.keySize), 0);
    return EvalIndexKey(s, ix, decoded.data(), key->data());
}

// One batch of entries of the index named by handle.
int32_t BatchOnce(TableHandle *table, uint32_t handle, int32_t mode, const void *key, bool continuing,
                  const void *lastKey, const void *lastRecordId, uint32_t capacity, std::vector<uint8_t> *entries,
                  size_t *entrySize) {
    TableState &s = StateOf(table);
    if (int32_t r = WritePending(s); r != kDbOk) // this handle's waiting inserts are in its indexes first
        return r;
    IndexFile *f = nullptr;
    OpenIndex *ix = IndexOfHandle(s, handle, &f);
    if (ix == nullptr)
        return kDbxBadIndex;
    int32_t r = SyncIndexFile(s, *f);
    if (r != kDbOk)
        return r;
    if ((ix = IndexOfHandle(s, handle, &f)) == nullptr)
        return kDbxBadIndex; // dropped by another program
    Walk w{s, *ix, mode, static_cast<const uint8_t *>(key)};
    if (mode == kSearchPrefix && !PrefixIndex(*ix, &w.prefixCase))
        return kDbNotAvailable;
    if (mode == kSearchIndexAscending || mode == kSearchIndexDescending || mode < 0)
        w.key = nullptr;
    if (NeedsKey(mode) && w.key == nullptr)
        return kDbxBadField;
    *entrySize = kRecordIdSize + static_cast<size_t>(ix->cursor.keySize);
    entries->clear();
    if (capacity == 0)
        return kDbOk;
    uint8_t *rid = nullptr;
    int32_t position;
    if (!continuing) {
        position = Start(w, &rid);
    } else {
        if (lastRecordId == nullptr && lastKey == nullptr)
            return kDbxBadField;
        std::vector<uint8_t> own;
        const auto *last = static_cast<const uint8_t *>(lastKey);
        if (last == nullptr && (mode == kSearchEqual || mode == kSearchKeyLookup))
            last = w.key;
        const uint32_t lastRid = lastRecordId ? kst::LoadLE32(static_cast<const uint8_t *>(lastRecordId)) : 0xFFFFFFFFu;
        if (last == nullptr) {
            if ((r = KeyOfRecord(s, *ix, lastRid, &own)) != kDbOk)
                return r;
            last = own.data();
        }
        position = Continue(w, last, lastRid, &rid);
    }
    if (position != 0 && position != kBtNotFound)
        return kDbxDamaged;
    return Collect(w, position, rid, capacity, entries);
}

// A batch; pages found damaged are built again from the table and the
// batch read once more.
int32_t Batch(TableHandle *table, uint32_t handle, int32_t mode, const void *key, bool continuing, const void *lastKey,
              const void *lastRecordId, uint32_t capacity, std::vector<uint8_t> *entries, size_t *entrySize) {
    int32_t r = BatchOnce(table, handle, mode, key, continuing, lastKey, lastRecordId, capacity, entries, entrySize);
    if (r != kDbxDamaged)
        return r;
    TableState &s = StateOf(table);
    IndexFile *f = nullptr;
    if (IndexOfHandle(s, handle, &f) == nullptr || f->file.ReadOnly() || RebuildIndexFile(s, *f) != kDbOk)
        return r;
    return BatchOnce(table, handle, mode, key, continuing, lastKey, lastRecordId, capacity, entries, entrySize);
}

uint32_t Handle(DrvArg index) { return static_cast<uint32_t>(index); }

// Reads the records of a batch of entries into record buffers, in runs of
// nearby records.
int32_t DeliverRecords(TableHandle *table, const std::vector<uint8_t> &entries, size_t entrySize, int32_t *count,
                       void *buffer) {
    TableState &s = StateOf(table);
    std::vector<uint32_t> numbers;
    numbers.reserve(entries.size() / entrySize);
    for (size_t at = 0; at < entries.size(); at += entrySize) {
        const uint32_t number = kst::LoadLE32(entries.data() + at);
        if (number < 1 || number > s.header.recordCount) {
            if (int32_t r = RefreshHeader(s); r != kDbOk)
                return r;
            if (number < 1 || number > s.header.recordCount)
                continue; // the index names a record the table no longer has
        }
        numbers.push_back(number);
    }
    const size_t recLen = s.header.recordLength;
    std::vector<uint8_t> &raw = s.picked;
    raw.resize(numbers.size() * recLen);
    if (int32_t r = ReadStoredRecords(s, numbers.data(), numbers.size(), raw.data()); r != kDbOk)
        return r;
    auto *out = static_cast<uint8_t *>(buffer);
    int32_t delivered = 0;
    size_t used = 0; // record buffers follow one another by their used sizes
    for (size_t i = 0; i < numbers.size(); ++i) {
        const uint8_t *rec = raw.data() + i * recLen;
        if (rec[0] == kDeletedFlag)
            continue;
        DecodeRecord(s.header, s.cp, s.fields, rec, numbers[i], out + used);
        used += kst::LoadLE32(out + used);
        ++delivered;
    }
    *count = delivered;
    return kDbOk;
}

int32_t RecordBatch(TableHandle *table, uint32_t handle, int32_t mode, const void *key, bool continuing,
                    const void *lastKey, const void *lastRecordId, int32_t *count, uint32_t room, void *buffer) {
    if (count == nullptr || buffer == nullptr)
        return kDbxBadField;
    const uint32_t stride = table->recordSize;
    const uint32_t capacity = std::min<uint32_t>(*count < 0 ? 0 : static_cast<uint32_t>(*count), room / stride);
    *count = 0;
    if (capacity == 0 && room < stride)
        return kDbxRoomTooSmall;
    std::vector<uint8_t> entries;
    size_t entrySize = 0;
    int32_t r = Batch(table, handle, mode, key, continuing, lastKey, lastRecordId, capacity, &entries, &entrySize);
    if (r != kDbOk)
        return r;
    return DeliverRecords(table, entries, entrySize, count, buffer);
}

int32_t EntryBatch(TableHandle *table, uint32_t handle, int32_t mode, const void *key, bool continuing,
                   const void *lastKey, const void *lastRecordId, int32_t *count, void *buffer) {
    if (count == nullptr || buffer == nullptr)
        return kDbxBadField;
    const uint32_t capacity = *count < 0 ? 0 : static_cast<uint32_t>(*count);
    *count = 0;
    std::vector<uint8_t> entries;
    size_t entrySize = 0;
    int32_t r = Batch(table, handle, mode, key, continuing, lastKey, lastRecordId, capacity, &entries, &entrySize);
    if (r != kDbOk)
        return r;
    if (!entries.empty())
        std::memcpy(buffer, entries.data(), entries.size());
    *count = static_cast<int32_t>(entries.size() / entrySize);
    return kDbOk;
}

// The index's first part when it has more: the bytes it takes in a key (flag
// byte and value), its type and whether it compares with case. false when
// the index has one part.
bool FirstPart(const OpenIndex &ix, uint32_t *span, int32_t *type, bool *caseSensitive) {
    const uint8_t *code = nullptr;
    int32_t codeLength = 0, size = 0, direction = 0;
    if (exprPartCountS(ix.expr) < 2 || exprPartS(ix.expr, 0, &code, &codeLength, type, &size, &direction) != 0 ||
        size < 0)
        return false;
    *span = static_cast<uint32_t>(size) + 1;
    *caseSensitive = codeLength > 0 && code[0] == EXPR_CASE_SENSITIVE;
    return true;
}

// Distinct values of an index, in index order: every key once (with a limit,
// the keys whose first part equals it, each delivered without that part),
// from the start or after the value last.
int32_t ListValues(TableHandle *table, void *index, const void *limit, const void *last, int32_t *count, void *items) {
    if (count == nullptr || items == nullptr)
        return kDbxBadField;
    const uint32_t capacity = *count < 0 ? 0 : static_cast<uint32_t>(*count);
    *count = 0;
    TableState &s = StateOf(table);
    if (int32_t r = WritePending(s); r != kDbOk)
        return r;
    const uint32_t handle = Handle(reinterpret_cast<DrvArg>(index));
    IndexFile *f = nullptr;
    if (IndexOfHandle(s, handle, &f) == nullptr)
        return kDbxBadIndex;
    if (int32_t r = SyncIndexFile(s, *f); r != kDbOk)
        return r;
    OpenIndex *ix = IndexOfHandle(s, handle, &f);
    if (ix == nullptr)
        return kDbxBadIndex;
    BtCursor *c = &ix->cursor;
    const uint32_t keySize = static_cast<uint32_t>(c->keySize);
    uint32_t prefix = 0;
    int32_t limitType = 0;
    bool limitCase = false;
    if (limit && (!FirstPart(*ix, &prefix, &limitType, &limitCase) || prefix >= keySize))
        return kDbxBadField;
    const uint32_t itemSize = keySize - prefix;
    if (capacity == 0 || c->root == -1)
        return kDbOk;
    // The start: the limit with the smallest value (a blank sorts first), or
    // the limit and the last value, whose equals are passed over.
    std::vector<uint8_t> seek(keySize, 0);
    if (limit)
        std::memcpy(seek.data(), limit, prefix);
    if (last)
        std::memcpy(seek.data() + prefix, last, itemSize);
    else
        seek[prefix] = KEY_BLANK_FLAG;
    uint8_t *rid = nullptr;
    int32_t r = (limit || last) ? dseek(c, seek.data(), &rid) : dtop_index(c, &rid);
    if (r < 0)
        return kDbxDamaged;
    if (r == 2 || r == kBtNotFound)
        return kDbOk;
    r = 0;
    if (last)
        while (r == 0 && dcmpIdxVal(c, seek.data(), dgetCurKeyPtr(c)) == 0)
            r = dnext_index(c, &rid);
    auto *out = static_cast<uint8_t *>(items);
    std::vector<uint8_t> previous;
    uint32_t n = 0;
    while (r == 0 && n < capacity) {
        const uint8_t *cur = dgetCurKeyPtr(c);
        if (limit && CmpValues(static_cast<const uint8_t *>(limit), cur, limitType, limitCase ? 1 : 0) != 0)
            break;
        if (previous.empty() || dcmpIdxVal(c, previous.data(), cur) != 0) {
            previous.assign(cur, cur + keySize);
            std::memcpy(out + static_cast<size_t>(n) * itemSize, cur + prefix, itemSize);
            ++n;
        }
        r = dnext_index(c, &rid);
    }
    if (r != 0 && r != kBtNotFound)
        return kDbxDamaged;
    *count = static_cast<int32_t>(n);
    return kDbOk;
}

} // namespace

int32_t IndexRead(TableHandle *table, DrvArg index, bool forward, const void *key, const void *lastRecordId,
                  int32_t *count, uint32_t room, void *buffer) {
    const int32_t mode = forward ? kWalkForward : kWalkBackward;
    const bool continuing = lastRecordId != nullptr;
    return RecordBatch(table, Handle(index), mode, nullptr, continuing, key, lastRecordId, count, room, buffer);
}

int32_t Search(TableHandle *table, void *search, const void *key, int32_t mode, int32_t *count, uint32_t room,
               void *buffer) {
    if (!ModeOffered(mode))
        return kDbNotAvailable;
    return RecordBatch(table, Handle(reinterpret_cast<DrvArg>(search)), mode, key, false, nullptr, nullptr, count, room,
                       buffer);
}

int32_t SearchNext(TableHandle *table, void *search, const void *key, const void *lastKey, const void *lastRecordId,
                   int32_t mode, int32_t *count, uint32_t room, void *buffer) {
    if (!ModeOffered(mode))
        return kDbNotAvailable;
    return RecordBatch(table, Handle(reinterpret_cast<DrvArg>(search)), mode, key, true, lastKey, lastRecordId, count,
                       room, buffer);
}

int32_t SearchIdx(TableHandle *table, DrvArg index, const void *key, int32_t mode, int32_t *count, void *buffer) {
    if (!ModeOffered(mode))
        return kDbNotAvailable;
    return EntryBatch(table, Handle(index), mode, key, false, nullptr, nullptr, count, buffer);
}

int32_t SearchNextIdx(TableHandle *table, DrvArg index, const void *key, const void *lastKey, const void *lastRecordId,
                      int32_t mode, int32_t *count, void *buffer) {
    if (!ModeOffered(mode))
        return kDbNotAvailable;
    return EntryBatch(table, Handle(index), mode, key, true, lastKey, lastRecordId, count, buffer);
}

int32_t List(TableHandle *table, void *index, const void *limit, int32_t *count, void *items) {
    return ListValues(table, index, limit, nullptr, count, items);
}

int32_t ListNext(TableHandle *table, void *index, const void *limit, const void *last, int32_t *count, void *items) {
    if (last == nullptr)
        return kDbxBadField;
    return ListValues(table, index, limit, last, count, items);
}

} // namespace dbx
