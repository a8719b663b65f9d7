// Reading work tables: runs of records in insertion order or in index
// order, positioning relative to a record, searches by key and lists of
// distinct key values.
#include <algorithm>
#include <cstring>

#include "kstrexpr/key.h"
#include "platform/base/byteio.h"
#include "worktable.h"
#include "zvsqry01/xapi.h"

namespace wtab {

using kst::LoadLE16;
using kst::LoadLE32;
using kst::StoreLE32;

int32_t ReadRecordAt(WorkTable &t, uint32_t pos, uint32_t length, uint8_t *buffer, uint32_t room) {
    uint32_t got = 0;
    int32_t r = ReadStoredRecord(t, pos, length, false, &got);
    if (r != kDbOk)
        return r;
    if (LoadLE16(t.image.data() + 12) == 1 && LiveInner(t)) {
        // A placeholder is filled from the inner table before it is read.
        pos &= kPositionMask;
        if ((r = FillPlaceholders(t, &pos, true, 1)) != kDbOk ||
            (r = ReadStoredRecord(t, pos, 0, false, &got)) != kDbOk)
            return r;
    }
    return DecodeRecordImage(t, t.image.data(), got, pos & kPositionMask, buffer, room);
}

namespace {

// Batches of record buffers laid one after the other by their used sizes.
struct Batch {
    uint8_t *base;
    uint32_t room;
    uint32_t used = 0;
    int32_t wanted;
    int32_t delivered = 0;
    bool full = false;
    bool Done() const { return full || delivered >= wanted; }
};

// Decodes the record at pos into the batch; false when it no longer fits
// (or nothing more can be read), with *status set for failures.
bool Deliver(WorkTable &t, Batch &b, uint32_t pos, int32_t *status) {
    uint8_t *at = b.base + b.used;
    int32_t r = ReadRecordAt(t, pos, 0, at, b.room - b.used);
    if (r == kWtSmallBuffer) {
        b.full = true;
        return false;
    }
    if (r != kDbOk) {
        *status = r == kWtNoRecord ? kDbOk : r;
        return false;
    }
    b.used += LoadLE32(at);
    ++b.delivered;
    return true;
}

// The next (forward) or previous record of pos in the chain; a cache table
// fetches more records when pos is the last one stored.
int32_t Neighbour(WorkTable &t, uint32_t pos, bool forward, uint32_t *out) {
    for (;;) {
        if (forward ? pos == t.last : pos == t.first) {
            if (!forward || !t.cache || t.allLoaded)
                return kWtNoRecord;
            int32_t r = LoadNextBatch(t);
            if (r != kDbOk)
                return r;
            continue;
        }
        int32_t r = ReadStoredRecord(t, pos, 0, true, nullptr);
        if (r != kDbOk)
            return r;
        const uint32_t n = forward ? NextOf(t.image.data()) : PrevOf(t.image.data());
        if (n == kNone || n >= t.end)
            return kWtNoRecord;
        *out = n;
        return kDbOk;
    }
}

int32_t FirstPosition(WorkTable &t, bool forward, uint32_t *out) {
    if (t.cache && !t.allLoaded) {
        int32_t r = forward ? (t.first == kNone ? LoadNextBatch(t) : kDbOk) : LoadAllRecords(t);
        if (r != kDbOk && r != kWtNoRecord)
            return r;
    }
    *out = forward ? t.first : t.last;
    return *out == kNone ? kWtNoRecord : kDbOk;
}

int32_t ChainRun(WorkTable &t, uint32_t pos, bool forward, Batch &b) {
    int32_t status = kDbOk;
    while (!b.Done()) {
        // In placeholder mode (which may start with the first batch of this
        // run) at most ten records a call.
        const bool placeholders = t.placeholderMode && LiveInner(t);
        if (placeholders && b.wanted > kPlaceholderRun)
            b.wanted = kPlaceholderRun;
        if (b.Done())
            break;
        if (placeholders && IsPlaceholder(t, pos)) {
            // This and the next placeholders of the run, filled by one read.
            int32_t r = FillPlaceholders(t, &pos, forward, b.wanted - b.delivered);
            if (r != kDbOk)
                return r;
        }
        if (!Deliver(t, b, pos, &status))
            break;
        if (b.Done())
            break;
        int32_t r = Neighbour(t, pos, forward, &pos);
        if (r != kDbOk) {
            if (r != kWtNoRecord)
                status = r;
            break;
        }
    }
    return status;
}

uint32_t EntryPos(const uint8_t *entry) { return LoadLE32(entry) & kPositionMask; }

int32_t IndexRun(WorkTable &t, IndexEntry &ix, uint8_t *entry, bool forward, Batch &b) {
    int32_t status = kDbOk;
    while (!b.Done()) {
        if (!Deliver(t, b, EntryPos(entry), &status))
            break;
        if (b.Done())
            break;
        int32_t r = forward ? dnext_index(&ix.cursor, &entry) : dprev_index(&ix.cursor, &entry);
        if (r != kDbOk) {
            if (r != kBtNotFound)
                status = r;
            break;
        }
    }
    return status;
}

int32_t Finish(Batch &b, int32_t status, int32_t *count) {
    *count = b.delivered;
    return status == kWtNoRecord || status == kBtNotFound ? kDbOk : status;
}

// The key of the stored record at pos in index ix.
int32_t KeyOfRecord(WorkTable &t, IndexEntry &ix, uint32_t pos, std::vector<uint8_t> *key) {
    uint32_t length = 0;
    int32_t r = ReadStoredRecord(t, pos, 0, false, &length);
    if (r != kDbOk)
        return r;
    key->resize(static_cast<size_t>(ix.cursor.keySize));
    return KeyOfImage(t, ix, t.image.data(), length, key->data());
}

// Positions the cursor on the entry of (key, pos), or where it would be:
// the first entry after it (forward) or the last before it (backward).
// *onIt tells whether the entry itself was found.
int32_t PositionAt(WorkTable &t, IndexEntry &ix, const uint8_t *key, uint32_t pos, bool forward, bool *onIt,
                   uint8_t **entry) {
    std::vector<uint8_t> own;
    if (key == nullptr) {
        int32_t r = KeyOfRecord(t, ix, pos, &own);
        if (r != kDbOk)
            return r;
        key = own.data();
    }
    uint8_t want[kIndexRecordEntry];
    StoreLE32(want, pos);
    StoreLE32(want + 4, 0);
    *onIt = false;
    if (dfindExact(&ix.cursor, key, want) == kDbOk) {
        *onIt = true;
        // The cursor stands on the record's entry: the neighbour is next.
        uint8_t *e = nullptr;
        int32_t r = forward ? dnext_index(&ix.cursor, &e) : dprev_index(&ix.cursor, &e);
        if (r != kDbOk)
            return r;
        *entry = e;
        return kDbOk;
    }
    uint8_t *e = nullptr;
    int32_t r = dseek(&ix.cursor, key, &e);
    if (r < 0)
        return r;
    if (forward) {
        while (r == 2 || (r == 0 && EntryPos(e) <= pos)) {
            r = dseek_next(&ix.cursor, key, &e);
            if (r < 0)
                return r;
        }
        *entry = e;
        return kDbOk;
    }
    for (;;) {
        int32_t c = dcmp_index(&ix.cursor, key);
        if (c < 0)
            return c;
        if (c == 1 || (c == 0 && EntryPos(e) >= pos)) {
            if ((r = dprev_index(&ix.cursor, &e)) != kDbOk)
                return r;
            continue;
        }
        *entry = e;
        return kDbOk;
    }
}

int32_t IndexNumber(DrvArg index) { return static_cast<int32_t>(index); }

int32_t ReadEnd(TableHandle *table, DrvArg index, int32_t *count, uint32_t room, void *buffer, bool forward) {
    if (count == nullptr)
        return kWtNoRecord;
    if (*count <= 0) {
        *count = 0;
        return kDbOk;
    }
    WorkTable &t = *TableOf(table);
    Batch b{static_cast<uint8_t *>(buffer), room, 0, *count};
    if (LiveInner(t)) {
        // The inner table's index: the local copy is read in that order.
        if (forward) {
            int32_t r = RestartInnerRead(t, index);
            if (r != kDbOk)
                return r;
        }
        index = 0;
    }
    if (IndexNumber(index) == 0) {
        uint32_t pos = kNone;
        int32_t r = FirstPosition(t, forward, &pos);
        if (r != kDbOk)
            return Finish(b, r, count);
        return Finish(b, ChainRun(t, pos, forward, b), count);
    }
    IndexEntry *ix = nullptr;
    int32_t r = ActivateIndex(t, IndexNumber(index), &ix);
    if (r != kDbOk)
        return r;
    uint8_t *entry = nullptr;
    r = forward ? dtop_index(&ix->cursor, &entry) : dbottom_index(&ix->cursor, &entry);
    if (r != kDbOk)
        return Finish(b, r, count);
    return Finish(b, IndexRun(t, *ix, entry, forward, b), count);
}

int32_t ReadAfter(TableHandle *table, DrvArg index, const void *key, const void *rid, int32_t *count, uint32_t room,
                  void *buffer, bool forward) {
    if (count == nullptr)
        return kWtNoRecord;
    if (*count <= 0) {
        *count = 0;
        return kDbOk;
    }
    WorkTable &t = *TableOf(table);
    Batch b{static_cast<uint8_t *>(buffer), room, 0, *count};
    if (rid == nullptr)
        return ReadEnd(table, index, count, room, buffer, forward);
    const uint32_t pos = LoadLE32(RidTail(t, rid)) & kPositionMask;
    if (LiveInner(t))
        index = 0; // the local copy is in the order of the inner read
    if (IndexNumber(index) == 0) {
        uint32_t next = kNone;
        int32_t r = Neighbour(t, pos, forward, &next);
        if (r != kDbOk)
            return Finish(b, r, count);
        return Finish(b, ChainRun(t, next, forward, b), count);
    }
    IndexEntry *ix = nullptr;
    int32_t r = ActivateIndex(t, IndexNumber(index), &ix);
    if (r != kDbOk)
        return r;
    bool onIt = false;
    uint8_t *entry = nullptr;
    r = PositionAt(t, *ix, static_cast<const uint8_t *>(key), pos, forward, &onIt, &entry);
    if (r != kDbOk)
        return Finish(b, r, count);
    return Finish(b, IndexRun(t, *ix, entry, forward, b), count);
}

// ---------------------------------------------------------------------------
// Searches.

constexpr int32_t kTypeEqual = 0, kTypeGreater = 1, kTypeGreaterEqual = 2, kTypeLess = 3, kTypeLessEqual = 4,
                  kTypeAllUp = 5, kTypeAllDown = 6, kTypeBegins = 7;

int32_t NormaliseType(const IndexEntry &ix, int32_t type, int32_t *out) {
    if (type == 18 || type == 19)
        type = kTypeEqual;
    if (type < 0 || type > kTypeBegins)
        return kWtNotThisWay;
    if (type == kTypeBegins && !ix.textFirst)
        return kWtNotThisWay;
    *out = type;
    return kDbOk;
}

// Whether the current key's text begins with the search key's text, ignoring
// case (an absent key matches only an absent search key).
bool BeginsWith(const uint8_t *current, const uint8_t *search, int32_t keySize) {
    const bool searchBlank = (search[0] & KEY_BLANK_FLAG) != 0;
    const bool currentBlank = (current[0] & KEY_BLANK_FLAG) != 0;
    if (searchBlank || currentBlank)
        return searchBlank && currentBlank;
    const size_t limit = static_cast<size_t>(keySize) - 1;
    const size_t n = strnlen(reinterpret_cast<const char *>(search + 1), limit);
    const size_t have = strnlen(reinterpret_cast<const char *>(current + 1), limit);
    if (have < n)
        return false;
    std::vector<uint8_t> a(n + 2, 0), c(n + 2, 0);
    std::memcpy(a.data() + 1, search + 1, n);
    std::memcpy(c.data() + 1, current + 1, n);
    return CmpValues(a.data(), c.data(), EXPR_TEXT, 0) == 0;
}

bool Matches(IndexEntry &ix, int32_t type, const uint8_t *key) {
    switch (type) {
    case kTypeEqual:
        return dcmp_index(&ix.cursor, key) == 0;
    case kTypeLess:
        return dcmp_index(&ix.cursor, key) == 2;
    case kTypeLessEqual: {
        const int32_t c = dcmp_index(&ix.cursor, key);
        return c == 0 || c == 2;
    }
    case kTypeBegins: {
        const uint8_t *current = dgetCurKeyPtr(&ix.cursor);
        return current != nullptr && BeginsWith(current, key, ix.cursor.keySize);
    }
    default:
        return true;
    }
}

// Where a search of type starts: the first candidate entry.
int32_t SearchStart(IndexEntry &ix, int32_t type, const uint8_t *key, uint8_t **entry) {
    int32_t r = 0;
    switch (type) {
    case kTypeLess:
    case kTypeLessEqual:
    case kTypeAllUp:
        return dtop_index(&ix.cursor, entry);
    case kTypeAllDown:
        return dbottom_index(&ix.cursor, entry);
    case kTypeEqual:
        r = dseek(&ix.cursor, key, entry);
        return r < 0 ? r : r == 0 ? static_cast<int32_t>(kDbOk) : static_cast<int32_t>(kBtNotFound);
    case kTypeGreater:
        r = dseek(&ix.cursor, key, entry);
        while (r == 0 || r == 2)
            r = dseek_next(&ix.cursor, key, entry);
        return r < 0 ? r : kDbOk;
    case kTypeGreaterEqual:
    case kTypeBegins:
    default:
        r = dseek(&ix.cursor, key, entry);
        while (r == 2)
            r = dseek_next(&ix.cursor, key, entry);
        return r < 0 ? r : kDbOk;
    }
}

// Collects matches from the current entry on: records into a batch, or
// record IDs and keys into a result area.
struct Collector {
    Batch *batch = nullptr;  // Search
    uint8_t *area = nullptr; // SearchIdx
    int32_t wanted = 0;
    int32_t found = 0;
};

int32_t Collect(WorkTable &t, IndexEntry &ix, int32_t type, const uint8_t *key, uint8_t *entry, Collector &c) {
    const bool down = type == kTypeAllDown;
    const uint32_t idSize = RecordIdSize(t);
    const size_t keySize = static_cast<size_t>(ix.cursor.keySize);
    for (;;) {
        if (c.found >= c.wanted || (c.batch && c.batch->Done()))
            return kDbOk;
        if (key && !Matches(ix, type, key))
            return kDbOk;
        const uint32_t pos = EntryPos(entry);
        if (c.batch) {
            int32_t status = kDbOk;
            if (!Deliver(t, *c.batch, pos, &status))
                return status;
            c.found = c.batch->delivered;
        } else {
            uint8_t *out = c.area + static_cast<size_t>(c.found) * (idSize + keySize);
            std::memset(out, 0, idSize);
            if (t.innerIdSize) {
                uint32_t length = 0;
                int32_t r = ReadStoredRecord(t, pos, 0, false, &length);
                if (r == kDbOk)
                    std::memcpy(out, t.image.data() + t.innerIdPos, t.innerIdSize);
                else if (r != kWtNoRecord)
                    return r;
            }
            std::memcpy(out + t.innerIdSize, entry, kIndexRecordEntry);
            if (dgetCurKey(&ix.cursor, out + idSize) != kDbOk)
                std::memset(out + idSize, KEY_BLANK_FLAG, keySize);
            ++c.found;
        }
        int32_t r = down ? dprev_index(&ix.cursor, &entry) : dnext_index(&ix.cursor, &entry);
        if (r != kDbOk)
            return r == kBtNotFound ? kDbOk : r;
    }
}

int32_t SearchCommon(TableHandle *table, DrvArg index, const void *key, const void *lastKey, const void *rid,
                     int32_t type, int32_t *count, Collector &c) {
    if (count == nullptr)
        return kWtNoRecord;
    c.wanted = *count;
    if (*count <= 0) {
        *count = 0;
        return kDbOk;
    }
    WorkTable &t = *TableOf(table);
    IndexEntry *ix = nullptr;
    int32_t r = ActivateIndex(t, IndexNumber(index), &ix);
    if (r != kDbOk)
        return r;
    if ((r = NormaliseType(*ix, type, &type)) != kDbOk)
        return r;
    const auto *k = static_cast<const uint8_t *>(key);
    if (k == nullptr && type != kTypeAllUp && type != kTypeAllDown)
        return kWtNotThisWay;
    uint8_t *entry = nullptr;
    if (rid == nullptr) {
        r = SearchStart(*ix, type, k, &entry);
    } else {
        // Continue after the record given (its key in the index: lastKey).
        const uint32_t pos = LoadLE32(RidTail(t, rid)) & kPositionMask;
        bool onIt = false;
        r = PositionAt(t, *ix, static_cast<const uint8_t *>(lastKey), pos, type != kTypeAllDown, &onIt, &entry);
    }
    if (r == kDbOk)
        r = Collect(t, *ix, type, type == kTypeAllUp || type == kTypeAllDown ? nullptr : k, entry, c);
    *count = c.found;
    return r == kBtNotFound || r == kWtNoRecord ? kDbOk : r;
}

} // namespace

int32_t ReadFirst(TableHandle *table, DrvArg index, int32_t *count, uint32_t room, void *buffer) {
    return ReadEnd(table, index, count, room, buffer, true);
}
int32_t ReadLast(TableHandle *table, DrvArg index, int32_t *count, uint32_t room, void *buffer) {
    return ReadEnd(table, index, count, room, buffer, false);
}
int32_t ReadNext(TableHandle *table, DrvArg index, const void *key, const void *rid, int32_t *count, uint32_t room,
                 void *buffer) {
    return ReadAfter(table, index, key, rid, count, room, buffer, true);
}
int32_t ReadPrev(TableHandle *table, DrvArg index, const void *key, const void *rid, int32_t *count, uint32_t room,
                 void *buffer) {
    return ReadAfter(table, index, key, rid, count, room, buffer, false);
}

int32_t Search(TableHandle *table, void *index, const void *key, int32_t type, int32_t *count, uint32_t room,
               void *buffer) {
    int32_t passed = kDbOk;
    if (CacheSearch(*TableOf(table), reinterpret_cast<DrvArg>(index), key, nullptr, nullptr, type, count, room, buffer,
                    false, &passed))
        return passed;
    Batch b{static_cast<uint8_t *>(buffer), room, 0, count ? *count : 0};
    Collector c;
    c.batch = &b;
    return SearchCommon(table, reinterpret_cast<DrvArg>(index), key, nullptr, nullptr, type, count, c);
}

int32_t SearchNext(TableHandle *table, void *index, const void *key, const void *lastKey, const void *rid, int32_t type,
                   int32_t *count, uint32_t room, void *buffer) {
    int32_t passed = kDbOk;
    if (CacheSearch(*TableOf(table), reinterpret_cast<DrvArg>(index), key, lastKey, rid, type, count, room, buffer,
                    false, &passed))
        return passed;
    Batch b{static_cast<uint8_t *>(buffer), room, 0, count ? *count : 0};
    Collector c;
    c.batch = &b;
    return SearchCommon(table, reinterpret_cast<DrvArg>(index), key, lastKey, rid, type, count, c);
}

int32_t SearchIdx(TableHandle *table, DrvArg index, const void *key, int32_t type, int32_t *count, void *buffer) {
    int32_t passed = kDbOk;
    if (CacheSearch(*TableOf(table), index, key, nullptr, nullptr, type, count, 0, buffer, true, &passed))
        return passed;
    Collector c;
    c.area = static_cast<uint8_t *>(buffer);
    if (c.area == nullptr)
        return kWtSmallBuffer;
    return SearchCommon(table, index, key, nullptr, nullptr, type, count, c);
}

int32_t SearchNextIdx(TableHandle *table, DrvArg index, const void *key, const void *lastKey, const void *rid,
                      int32_t type, int32_t *count, void *buffer) {
    int32_t passed = kDbOk;
    if (CacheSearch(*TableOf(table), index, key, lastKey, rid, type, count, 0, buffer, true, &passed))
        return passed;
    Collector c;
    c.area = static_cast<uint8_t *>(buffer);
    if (c.area == nullptr)
        return kWtSmallBuffer;
    return SearchCommon(table, index, key, lastKey, rid, type, count, c);
}

// steps: in, the signed number of records to move; out, the number moved.
int32_t RelativeRead(TableHandle *table, DrvArg index, DrvArg key, DrvArg rid, DrvArg stepsArg, int32_t *count,
                     DrvArg room, DrvArg buffer) {
    if (count == nullptr)
        return kWtNoRecord;
    if (*count <= 0) {
        *count = 0;
        return kDbOk;
    }
    WorkTable &t = *TableOf(table);
    auto *steps = reinterpret_cast<int32_t *>(stepsArg);
    const int32_t want = steps ? *steps : 0;
    const bool forward = want >= 1;
    const int32_t moves = want >= 1 ? want : -want;
    const auto *ridp = reinterpret_cast<const uint8_t *>(rid);
    Batch b{reinterpret_cast<uint8_t *>(buffer), static_cast<uint32_t>(room), 0, *count};
    int32_t moved = 0, r = kDbOk;
    if (LiveInner(t))
        index = 0; // the local copy is in the order of the inner read
    if (static_cast<int32_t>(index) == 0) {
        uint32_t pos = kNone;
        if (ridp)
            pos = LoadLE32(RidTail(t, ridp)) & kPositionMask;
        else if ((r = FirstPosition(t, true, &pos)) != kDbOk)
            return Finish(b, r, count);
        while (moved < moves) {
            uint32_t next = kNone;
            if ((r = Neighbour(t, pos, forward, &next)) != kDbOk)
                break;
            pos = next;
            ++moved;
        }
        if (r != kDbOk && r != kWtNoRecord)
            return r;
        if (steps)
            *steps = forward ? moved : -moved;
        if (moved == 0 && moves > 0) {
            *count = 0;
            return kDbOk;
        }
        return Finish(b, ChainRun(t, pos, true, b), count);
    }
    IndexEntry *ix = nullptr;
    if ((r = ActivateIndex(t, static_cast<int32_t>(index), &ix)) != kDbOk)
        return r;
    uint8_t *entry = nullptr;
    if (ridp && key) {
        const uint32_t pos = LoadLE32(RidTail(t, ridp)) & kPositionMask;
        uint8_t want8[kIndexRecordEntry];
        StoreLE32(want8, pos);
        StoreLE32(want8 + 4, 0);
        if ((r = dfindExact(&ix->cursor, reinterpret_cast<const uint8_t *>(key), want8)) == kDbOk) {
            // Step away and back to get the entry pointer of the cursor.
            r = dnext_index(&ix->cursor, &entry);
            if (r == kDbOk)
                r = dprev_index(&ix->cursor, &entry);
            else if (r == kBtNotFound)
                r = dbottom_index(&ix->cursor, &entry);
        } else {
            // The record is gone (or its key changed): the entry next to the
            // place it held, in the direction of the steps, is the first step.
            bool onIt = false;
            r = PositionAt(t, *ix, reinterpret_cast<const uint8_t *>(key), pos, want >= 0, &onIt, &entry);
            if (r == kDbOk && moves > 0)
                moved = 1;
        }
    } else {
        r = dtop_index(&ix->cursor, &entry);
    }
    if (r != kDbOk)
        return Finish(b, r, count);
    while (moved < moves) {
        uint8_t *e = nullptr;
        r = forward ? dnext_index(&ix->cursor, &e) : dprev_index(&ix->cursor, &e);
        if (r != kDbOk)
            break;
        entry = e;
        ++moved;
    }
    if (r != kDbOk && r != kBtNotFound)
        return r;
    if (r == kBtNotFound) {
        // The index ended first: stand on the last entry reached again.
        uint8_t *e = nullptr;
        r = forward ? dprev_index(&ix->cursor, &e) : dnext_index(&ix->cursor, &e);
        if (r == kBtNotFound)
            r = forward ? dbottom_index(&ix->cursor, &e) : dtop_index(&ix->cursor, &e);
        if (r != kDbOk)
            return Finish(b, r, count);
        entry = e;
    }
    if (steps)
        *steps = forward ? moved : -moved;
    return Finish(b, IndexRun(t, *ix, entry, true, b), count);
}

namespace {

// Where the last part of a key buffer starts, and its size (flag byte
// included); false for an index of one part.
bool LastPart(const IndexEntry &ix, size_t *at, size_t *size) {
    const uint32_t parts = exprPartCountS(ix.expr);
    if (parts < 2)
        return false;
    size_t offset = 0;
    for (uint32_t i = 0; i + 1 < parts; ++i) {
        const uint8_t *code = nullptr;
        int32_t codeLength = 0, type = 0, partSize = 0, direction = 0;
        if (exprPartS(ix.expr, i, &code, &codeLength, &type, &partSize, &direction) != 0)
            return false;
        offset += static_cast<size_t>(partSize) + 1;
    }
    if (offset >= static_cast<size_t>(ix.cursor.keySize))
        return false;
    *at = offset;
    *size = static_cast<size_t>(ix.cursor.keySize) - offset;
    return true;
}

// Distinct values. Given a key on an index of several parts, the values are
// those of the last part among the keys whose other parts equal the given
// key's (after the value last, for ListNext); otherwise whole keys.
int32_t ListValues(TableHandle *table, void *index, const void *limit, const void *last, int32_t *count, void *items) {
    if (count == nullptr || items == nullptr)
        return kWtSmallBuffer;
    const int32_t wanted = *count;
    *count = 0;
    if (wanted <= 0)
        return kDbOk;
    WorkTable &t = *TableOf(table);
    IndexEntry *ix = nullptr;
    int32_t r = ActivateIndex(t, static_cast<int32_t>(reinterpret_cast<intptr_t>(index)), &ix);
    if (r != kDbOk)
        return r;
    const size_t keySize = static_cast<size_t>(ix->cursor.keySize);
    size_t lastAt = 0, lastSize = 0;
    const bool prefix = limit != nullptr && LastPart(*ix, &lastAt, &lastSize);
    auto *out = static_cast<uint8_t *>(items);
    uint8_t *entry = nullptr;
    std::vector<uint8_t> probe(keySize), mine(keySize);
    if (prefix) {
        std::memcpy(probe.data(), limit, keySize);
        if (last) {
            std::memcpy(probe.data() + lastAt, last, lastSize);
        } else {
            std::memset(probe.data() + lastAt, 0, lastSize);
            probe[lastAt] = KEY_BLANK_FLAG;
        }
    } else if (last) {
        std::memcpy(probe.data(), last, keySize);
    }
    auto samePrefix = [&](std::vector<uint8_t> &key) {
        std::memcpy(probe.data() + lastAt, key.data() + lastAt, lastSize);
        return exprCmpValS(key.data(), probe.data(), ix->expr) == 0;
    };
    if (prefix && !last) {
        // Near the given prefix, then back to the first key that has it
        // (a blank last part sorts first or last by the part's direction).
        r = dseek(&ix->cursor, probe.data(), &entry);
        if (r < 0)
            return r == kBtNotFound ? kDbOk : r;
        for (;;) {
            r = dprev_index(&ix->cursor, &entry);
            if (r == kBtNotFound) {
                r = dtop_index(&ix->cursor, &entry);
                break;
            }
            if (r != kDbOk || (r = dgetCurKey(&ix->cursor, mine.data())) != kDbOk)
                return r;
            if (!samePrefix(mine)) {
                r = dnext_index(&ix->cursor, &entry);
                break;
            }
        }
        if (r != kDbOk)
            return r == kBtNotFound ? kDbOk : r;
    } else if (last) {
        r = dseek(&ix->cursor, probe.data(), &entry);
        while (r == 0 || r == 2)
            r = dseek_next(&ix->cursor, probe.data(), &entry);
        if (r < 0)
            return r == kBtNotFound ? kDbOk : r;
    } else if ((r = dtop_index(&ix->cursor, &entry)) != kDbOk) {
        return r == kBtNotFound ? kDbOk : r;
    }
    for (r = kDbOk; r == kDbOk && *count < wanted; r = dnextUniq_index(&ix->cursor, &entry)) {
        if ((r = dgetCurKey(&ix->cursor, mine.data())) != kDbOk)
            break;
        if (prefix) {
            if (!samePrefix(mine)) // the other parts must equal the given key's
                break;
            std::memcpy(out + lastSize * static_cast<size_t>(*count), mine.data() + lastAt, lastSize);
        } else {
            std::memcpy(out + keySize * static_cast<size_t>(*count), mine.data(), keySize);
        }
        ++*count;
    }
    return r == kBtNotFound || r == kDbOk ? kDbOk : r;
}

} // namespace

int32_t List(TableHandle *table, void *index, const void *limit, int32_t *count, void *items) {
    WorkTable &t = *TableOf(table);
    if (t.cache && t.source.directTable != 0 && t.source.table != nullptr)
        return XList(t.source.table, index, limit, count, items);
    return ListValues(table, index, limit, nullptr, count, items);
}

int32_t ListNext(TableHandle *table, void *index, const void *limit, const void *last, int32_t *count, void *items) {
    WorkTable &t = *TableOf(table);
    if (t.cache && t.source.directTable != 0 && t.source.table != nullptr)
        return XListNext(t.source.table, index, limit, last, count, items);
    if (last == nullptr)
        return kWtSmallBuffer;
    return ListValues(table, index, limit, last, count, items);
}

} // namespace wtab
