// Record entries of the DBXBASE driver: batch reads, reads by ID, insert,
// modify, delete, locks, counts and compaction (see dbxbase.h).
#include <algorithm>
#include <cstring>
#include <numeric>

#include "platform/base/check.h"
#include "platform/base/byteio.h"
#include "indexes.h"
#include "records.h"

namespace dbx {

namespace {

constexpr size_t kChunkBytes = 256 * 1024;
// Records read together: a gap of unwanted bytes up to this size is read
// through rather than paying a call for the next record (a call costs about
// as much as copying this many bytes), and one read covers at most
// kChunkBytes.
constexpr uint64_t kRunGapBytes = 16 * 1024;

bool Holds(const TableState &s, uint32_t number) {
    return std::find(s.heldLocks.begin(), s.heldLocks.end(), number) != s.heldLocks.end();
}

// Reads live records from number on, going forward (step 1) or backward
// (step -1), into the caller's batch.
int32_t Scan(TableHandle *table, uint32_t number, int step, int32_t *count, uint32_t room, void *buffer) {
    TableState &s = StateOf(table);
    if (count == nullptr || buffer == nullptr)
        return kDbxBadField;
    const uint32_t stride = table->recordSize;
    const uint32_t capacity = std::min<uint32_t>(*count < 0 ? 0 : static_cast<uint32_t>(*count), room / stride);
    *count = 0;
    if (capacity == 0)
        return room < stride ? kDbxRoomTooSmall : kDbOk;
    const uint32_t recLen = s.header.recordLength;
    const uint32_t perChunk = static_cast<uint32_t>(std::max<size_t>(1, kChunkBytes / recLen));
    auto *out = static_cast<uint8_t *>(buffer);
    uint32_t delivered = 0;
    size_t used = 0; // record buffers follow one another by their used sizes
    while (delivered < capacity && number >= 1 && number <= s.header.recordCount) {
        // The run of records to read at once, in file order.
        uint32_t first, n;
        if (step > 0) {
            first = number;
            n = std::min(perChunk, s.header.recordCount - number + 1);
        } else {
            n = std::min(perChunk, number);
            first = number - n + 1;
        }
        // The run lies inside the table: the loop's test holds number there.
        KST_ASSERT(n >= 1 && first >= 1 && first - 1 + n <= s.header.recordCount);
        s.chunk.resize(static_cast<size_t>(n) * recLen);
        size_t got = 0;
        int32_t r = s.dbf.ReadAt(RecordOffset(s.header, first), s.chunk.data(), s.chunk.size(), &got);
        if (r != kDbOk)
            return r;
        if (got < s.chunk.size())
            return kDbxDamaged; // the file was cut under the count
        for (uint32_t k = 0; k < n && delivered < capacity; ++k) {
            uint32_t idx = step > 0 ? k : n - 1 - k;
            const uint8_t *rec = s.chunk.data() + static_cast<size_t>(idx) * recLen;
            number = first + idx;
            if (rec[0] == kDeletedFlag)
                continue;
            DecodeRecord(s.header, s.cp, s.fields, rec, number, out + used);
            used += kst::LoadLE32(out + used);
            KST_ASSERT(used <= room); // capacity counts whole records of the room
            ++delivered;
        }
        number = step > 0 ? number + 1 : number - 1;
        if (step < 0 && number == 0)
            break;
    }
    *count = static_cast<int32_t>(delivered);
    return kDbOk;
}

uint32_t IdOf(const void *recordId) { return recordId ? kst::LoadLE32(static_cast<const uint8_t *>(recordId)) : 0; }

// Makes sure number names a record of the file (reading the count again
// when another program may have added it).
int32_t CheckNumber(TableState &s, uint32_t number) {
    if (number >= 1 && number <= s.header.recordCount)
        return kDbOk;
    int32_t r = RefreshHeader(s);
    if (r != kDbOk)
        return r;
    return number >= 1 && number <= s.header.recordCount ? kDbOk : kDbxNoRecord;
}

// Locks a record unless this handle holds it already; *took tells whether
// the caller must release it.
int32_t LockRecord(TableState &s, uint32_t number, bool *took) {
    *took = false;
    if (Holds(s, number))
        return kDbOk;
    int32_t r = LockRange(s, kLockBase + number, 1);
    if (r == kDbOk)
        *took = true;
    return r;
}

} // namespace

int32_t ReadFirst(TableHandle *table, DrvArg index, int32_t *count, uint32_t room, void *buffer) {
    if (index != 0)
        return IndexRead(table, index, true, nullptr, nullptr, count, room, buffer);
    int32_t r = RefreshHeader(StateOf(table));
    return r != kDbOk ? r : Scan(table, 1, 1, count, room, buffer);
}

int32_t ReadLast(TableHandle *table, DrvArg index, int32_t *count, uint32_t room, void *buffer) {
    if (index != 0)
        return IndexRead(table, index, false, nullptr, nullptr, count, room, buffer);
    TableState &s = StateOf(table);
    int32_t r = RefreshHeader(s);
    return r != kDbOk ? r : Scan(table, s.header.recordCount, -1, count, room, buffer);
}

int32_t ReadNext(TableHandle *table, DrvArg index, const void *key, const void *lastRecordId, int32_t *count,
                 uint32_t room, void *buffer) {
    if (index != 0)
        return IndexRead(table, index, true, key, lastRecordId, count, room, buffer);
    TableState &s = StateOf(table);
    if (int32_t r = WriteWaitingDeletes(s); r != kDbOk)
        return r;
    uint32_t last = IdOf(lastRecordId);
    if (last >= s.header.recordCount) {
        int32_t r = RefreshHeader(s);
        if (r != kDbOk)
            return r;
    }
    if (last >= s.header.recordCount) {
        if (count)
            *count = 0;
        return kDbOk;
    }
    return Scan(table, last + 1, 1, count, room, buffer);
}

int32_t ReadPrev(TableHandle *table, DrvArg index, const void *key, const void *lastRecordId, int32_t *count,
                 uint32_t room, void *buffer) {
    if (index != 0)
        return IndexRead(table, index, false, key, lastRecordId, count, room, buffer);
    TableState &s = StateOf(table);
    if (int32_t r = WriteWaitingDeletes(s); r != kDbOk)
        return r;
    uint32_t last = IdOf(lastRecordId);
    if (last <= 1) {
        if (count)
            *count = 0;
        return kDbOk;
    }
    return Scan(table, std::min(last - 1, s.header.recordCount), -1, count, room, buffer);
}

namespace {

// ReadRecord for a batch read without record locks: the records are read in
// runs first, then handed out in the order asked for, stopping at the first
// one that is missing, as the one-by-one read does.
int32_t ReadRecordsInRuns(TableState &s, uint32_t wanted, const void *recordIds, void *buffer, int32_t *count) {
    std::vector<uint32_t> numbers;
    numbers.reserve(wanted);
    int32_t failure = kDbOk;
    for (uint32_t i = 0; i < wanted; ++i) {
        const uint32_t number = IdOf(static_cast<const uint8_t *>(recordIds) + 4 * i);
        if ((failure = CheckNumber(s, number)) != kDbOk)
            break;
        numbers.push_back(number);
    }
    const uint32_t recLen = s.header.recordLength;
    std::vector<uint8_t> &raw = s.picked;
    raw.resize(numbers.size() * static_cast<size_t>(recLen));
    if (int32_t r = ReadStoredRecords(s, numbers.data(), numbers.size(), raw.data()); r != kDbOk)
        return r;
    size_t used = 0; // record buffers follow one another by their used sizes
    for (size_t i = 0; i < numbers.size(); ++i) {
        const uint8_t *rec = raw.data() + i * recLen;
        if (rec[0] == kDeletedFlag)
            return kDbxNoRecord;
        uint8_t *at = static_cast<uint8_t *>(buffer) + used;
        DecodeRecord(s.header, s.cp, s.fields, rec, numbers[i], at);
        used += kst::LoadLE32(at);
        *count = static_cast<int32_t>(i + 1);
    }
    return failure;
}

} // namespace

int32_t ReadStoredRecords(TableState &s, const uint32_t *numbers, size_t n, uint8_t *out) {
    const uint64_t recLen = s.header.recordLength;
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [numbers](size_t a, size_t b) { return numbers[a] < numbers[b]; });
    for (size_t i = 0; i < n;) {
        const uint32_t first = numbers[order[i]];
        uint32_t last = first;
        size_t j = i + 1;
        for (; j < n; ++j) {
            const uint32_t next = numbers[order[j]];
            if (next != last &&
                ((next - last - 1) * recLen > kRunGapBytes || (uint64_t{next} - first + 1) * recLen > kChunkBytes))
                break;
            last = next;
        }
        s.chunk.resize(static_cast<size_t>((uint64_t{last} - first + 1) * recLen));
        if (int32_t r = s.dbf.ReadExact(RecordOffset(s.header, first), s.chunk.data(), s.chunk.size()); r != kDbOk)
            return r;
        for (size_t k = i; k < j; ++k)
            std::memcpy(out + order[k] * recLen, s.chunk.data() + (numbers[order[k]] - first) * recLen, recLen);
        i = j;
    }
    return kDbOk;
}

int32_t ReadRecord(TableHandle *table, int32_t *count, const void *recordIds, uint32_t room, void *buffer,
                   int32_t flag) {
    TableState &s = StateOf(table);
    if (count == nullptr || recordIds == nullptr || buffer == nullptr || *count < 0)
        return kDbxBadField;
    const uint32_t stride = table->recordSize;
    const uint32_t wanted = static_cast<uint32_t>(*count);
    if (wanted > room / stride)
        return kDbxRoomTooSmall;
    *count = 0;
    if (int32_t r = WriteWaitingDeletes(s); r != kDbOk)
        return r;
    if (wanted > 1 && (flag == 0 || s.dbf.ReadOnly()))
        return ReadRecordsInRuns(s, wanted, recordIds, buffer, count);
    s.chunk.resize(s.header.recordLength);
    size_t used = 0; // record buffers follow one another by their used sizes
    for (uint32_t i = 0; i < wanted; ++i) {
        uint32_t number = IdOf(static_cast<const uint8_t *>(recordIds) + 4 * i);
        int32_t r = CheckNumber(s, number);
        bool took = false;
        // A table opened for reading cannot be changed through this handle:
        // its records need no lock.
        if (r == kDbOk && flag != 0 && !s.dbf.ReadOnly()) {
            r = LockRecord(s, number, &took);
            if (took)
                s.heldLocks.push_back(number);
        }
        if (r == kDbOk)
            r = s.dbf.ReadExact(RecordOffset(s.header, number), s.chunk.data(), s.chunk.size());
        if (r == kDbOk && s.chunk[0] == kDeletedFlag)
            r = kDbxNoRecord;
        if (r != kDbOk) {
            if (took) {
                UnlockRange(s, kLockBase + number, 1);
                s.heldLocks.pop_back();
            }
            return r;
        }
        uint8_t *at = static_cast<uint8_t *>(buffer) + used;
        DecodeRecord(s.header, s.cp, s.fields, s.chunk.data(), number, at);
        used += kst::LoadLE32(at);
        *count = static_cast<int32_t>(i + 1);
    }
    return kDbOk;
}

namespace {

int32_t WritePendingInserts(TableState &s);

// A declared batch writes its records once this many bytes wait.
constexpr size_t kPendingBytes = 1024 * 1024;

// An insert inside a declared batch: the record and its keys wait in
// memory; nothing is read or written per record.
int32_t InsertPending(TableState &s, uint8_t *buffer) {
    const uint64_t number = static_cast<uint64_t>(s.header.recordCount) + s.batch.count + 1;
    if (number > 0xFFFFFFFFu)
        return kDbxValueTooWide;
    const size_t recLen = s.header.recordLength;
    const size_t at = s.batch.pending.size();
    // Room for a whole write and its end byte, taken once for the batch:
    // grown from nothing and given back at every write, a megabyte block
    // is mapped, copied into and unmapped again each time.
    if (s.batch.pending.capacity() < kPendingBytes + recLen + 1)
        s.batch.pending.reserve(kPendingBytes + recLen + 1);
    s.batch.pending.resize(at + recLen);
    uint8_t *rec = s.batch.pending.data() + at;
    rec[0] = kLiveFlag;
    int32_t r = EncodeRecord(s.header, s.cp, s.fields, buffer, rec);
    if (s.batch.count == 0)
        s.batch.layout = LayoutOf(s);
    if (r == kDbOk && HasIndexes(s)) {
        std::vector<uint8_t> keys;
        if ((r = RecordKeys(s, rec, static_cast<uint32_t>(number), &keys)) == kDbOk) {
            if (s.batch.count == 0)
                s.batch.keyLength = keys.size();
            // The indexes this handle knows change only through entries
            // that write the batch first, so every record's keys line up.
            if (keys.size() != s.batch.keyLength)
                r = kDbxBadIndex;
            else
                s.batch.keys.insert(s.batch.keys.end(), keys.begin(), keys.end());
        }
    }
    if (r != kDbOk) {
        s.batch.pending.resize(at);
        return r;
    }
    ++s.batch.count;
    SetBufferRecordId(buffer, static_cast<uint32_t>(number));
    if (s.batch.pending.size() >= kPendingBytes)
        return WritePending(s);
    return kDbOk;
}

} // namespace

int32_t WritePending(TableState &s) {
    const int32_t r = WritePendingInserts(s);
    const int32_t d = WriteWaitingDeletes(s);
    return r != kDbOk ? r : d;
}

namespace {

int32_t WritePendingInserts(TableState &s) {
    if (s.batch.count == 0)
        return kDbOk;
    // Taken out first: the index work below reads the table through
    // entries that call back here. The buffers go back, emptied, when the
    // batch goes on.
    std::vector<uint8_t> pending = std::move(s.batch.pending), keys = std::move(s.batch.keys);
    struct GiveBack {
        TableState &s;
        std::vector<uint8_t> &pending, &keys;
        ~GiveBack() {
            if (s.batch.depth == 0)
                return;
            pending.clear(), keys.clear();
            if (s.batch.pending.empty())
                s.batch.pending.swap(pending);
            if (s.batch.keys.empty())
                s.batch.keys.swap(keys);
        }
    } giveBack{s, pending, keys};
    const uint32_t count = s.batch.count;
    const size_t keyLength = s.batch.keyLength;
    const IndexLayout layout = std::move(s.batch.layout);
    s.batch.pending.clear(), s.batch.keys.clear(), s.batch.layout.clear(), s.batch.count = 0, s.batch.keyLength = 0;
    const uint32_t first = s.header.recordCount + 1;
    // The records (and the end byte after them) first, then the count that covers them.
    pending.push_back(kEndOfFile);
    int32_t r = s.dbf.WriteAt(RecordOffset(s.header, first), pending.data(), pending.size());
    if (r == kDbOk) {
        s.header.recordCount = first - 1 + count;
        r = WriteHeaderPrefix(s, true); // the append lock has been held since the header was read
        if (r != kDbOk)
            s.header.recordCount = first - 1;
    }
    DropReadTrust(s); // the file's size and time changed
    if (r != kDbOk)
        return r;
    // Then the keys. An index file another program made meanwhile was built
    // from the records then on file: opening it finds its stamp behind the
    // table's and builds it again, with these records. Indexes another
    // program added or dropped meanwhile no longer fit the keys made at the
    // inserts: then every index is built again from the table, which now
    // holds these records. (Files first opened just now were checked
    // against the table's stamp as they opened.)
    if ((r = PrepareIndexes(s)) != kDbOk || !HasIndexes(s))
        return r;
    if (LayoutOf(s) != layout)
        return layout.empty() ? kDbOk : RebuildAllIndexes(s);
    std::vector<KeyChange> changes(count);
    for (uint32_t i = 0; i < count; ++i)
        changes[i] = {first + i, nullptr, keys.data() + static_cast<size_t>(i) * keyLength};
    return UpdateIndexesFor(s, changes.data(), changes.size());
}

} // namespace

int32_t BeginInsert(TableHandle *table) {
    TableState &s = StateOf(table);
    if (s.dbf.ReadOnly())
        return kDbNoAccess;
    if (s.batch.depth > 0) {
        ++s.batch.depth;
        return kDbOk;
    }
    int32_t r = PrepareIndexes(s);
    if (r == kDbOk && (r = LockRange(s, kLockBase, 1)) == kDbOk) {
        if ((r = RefreshHeader(s)) != kDbOk) {
            UnlockRange(s, kLockBase, 1);
            return r;
        }
        s.batch.depth = 1;
    }
    return r;
}

int32_t EndInsert(TableHandle *table) {
    TableState &s = StateOf(table);
    if (s.batch.depth == 0)
        return kDbOk;
    if (--s.batch.depth > 0)
        return kDbOk;
    const int32_t r = WritePending(s);
    // A failed write drops the records that waited: the count on file never
    // covers them, and the caller hears of it here. The batch's buffers
    // end with it.
    std::vector<uint8_t>().swap(s.batch.pending), std::vector<uint8_t>().swap(s.batch.keys), s.batch.count = 0;
    UnlockRange(s, kLockBase, 1);
    return r;
}

int32_t InsertRecord(TableHandle *table, void *buffer, int32_t) {
    TableState &s = StateOf(table);
    if (buffer == nullptr)
        return kDbxBadField;
    if (s.dbf.ReadOnly())
        return kDbNoAccess;
    if (s.batch.depth > 0)
        return InsertPending(s, static_cast<uint8_t *>(buffer));
    std::vector<uint8_t> rec(static_cast<size_t>(s.header.recordLength) + 1);
    rec[0] = kLiveFlag;
    int32_t r = EncodeRecord(s.header, s.cp, s.fields, static_cast<const uint8_t *>(buffer), rec.data());
    if (r != kDbOk)
        return r;
    rec.back() = kEndOfFile;
    if ((r = PrepareIndexes(s)) != kDbOk)
        return r;
    if ((r = LockRange(s, kLockBase, 1)) != kDbOk)
        return r;
    r = RefreshHeader(s);
    if (r == kDbOk && s.header.recordCount == 0xFFFFFFFFu)
        r = kDbxValueTooWide;
    const uint32_t number = s.header.recordCount + 1;
    // The keys are known before anything is written.
    std::vector<uint8_t> keys;
    if (r == kDbOk)
        r = RecordKeys(s, rec.data(), number, &keys);
    // The record (and the end byte after it) first, then the count that covers it.
    if (r == kDbOk)
        r = s.dbf.WriteAt(RecordOffset(s.header, number), rec.data(), rec.size());
    if (r == kDbOk) {
        s.header.recordCount = number;
        r = WriteHeaderPrefix(s, true); // re-read above, under the append lock
        if (r != kDbOk)
            s.header.recordCount = number - 1;
    }
    if (r == kDbOk)
        r = UpdateIndexes(s, number, nullptr, &keys);
    UnlockRange(s, kLockBase, 1);
    if (r == kDbOk)
        SetBufferRecordId(static_cast<uint8_t *>(buffer), number);
    return r;
}

int32_t ModifyRecord(TableHandle *table, void *buffer, int32_t) {
    TableState &s = StateOf(table);
    if (buffer == nullptr)
        return kDbxBadField;
    if (s.dbf.ReadOnly())
        return kDbNoAccess;
    const uint32_t number = BufferRecordId(static_cast<const uint8_t *>(buffer));
    int32_t r = CheckNumber(s, number);
    if (r != kDbOk)
        return r;
    if ((r = PrepareIndexes(s)) != kDbOk)
        return r;
    bool took = false;
    if ((r = LockRecord(s, number, &took)) != kDbOk)
        return r;
    // The new bytes are made from the stored ones under the record lock:
    // fields whose values did not change keep their bytes.
    std::vector<uint8_t> old(s.header.recordLength), rec(s.header.recordLength), oldKeys, newKeys;
    r = s.dbf.ReadExact(RecordOffset(s.header, number), old.data(), old.size());
    if (r == kDbOk && old[0] == kDeletedFlag)
        r = kDbxNoRecord;
    if (r == kDbOk)
        r = EncodeRecord(s.header, s.cp, s.fields, static_cast<const uint8_t *>(buffer), rec.data(), old.data());
    rec[0] = kLiveFlag;
    if (r == kDbOk && HasIndexes(s) && (r = RecordKeys(s, old.data(), number, &oldKeys)) == kDbOk)
        r = RecordKeys(s, rec.data(), number, &newKeys);
    if (r == kDbOk)
        r = s.dbf.WriteAt(RecordOffset(s.header, number) + 1, rec.data() + 1, rec.size() - 1);
    if (r == kDbOk && HasIndexes(s))
        r = UpdateIndexes(s, number, &oldKeys, &newKeys);
    if (took)
        UnlockRange(s, kLockBase + number, 1);
    // The record as it now stands is its newest read: a copy of its values,
    // the changed one among them, takes the stored bytes of its texts
    // (decoding notes it when a text holds a byte 1252 only shows).
    if (r == kDbOk && !s.cp.ansiAsStored) {
        std::vector<uint8_t> now(RecordBufferSize(s.fields));
        DecodeRecord(s.header, s.cp, s.fields, rec.data(), number, now.data());
    }
    return r;
}

namespace {

// Deletes that wait are written once this many of them wait (each holds
// its record's lock until then).
constexpr size_t kWaitingDeletes = 1024;

// One delete that waits: the record locked and its keys taken, nothing
// written. A record deleted already (on file, or waiting) needs nothing.
int32_t DeleteLater(TableState &s, uint32_t number) {
    auto &d = s.deletes;
    if (d.waiting.count(number) != 0)
        return kDbOk;
    bool took = false;
    int32_t r = LockRecord(s, number, &took);
    if (r != kDbOk)
        return r;
    if (d.records.empty())
        d.layout = LayoutOf(s);
    bool live = true, keyed = false;
    const size_t at = d.keys.size();
    if (HasIndexes(s)) {
        d.stored.resize(s.header.recordLength);
        r = s.dbf.ReadExact(RecordOffset(s.header, number), d.stored.data(), d.stored.size());
        live = r == kDbOk && d.stored[0] != kDeletedFlag;
        std::vector<uint8_t> keys;
        if (live && (r = RecordKeys(s, d.stored.data(), number, &keys)) == kDbOk) {
            if (d.keyLength == 0)
                d.keyLength = keys.size();
            // The indexes this handle knows change only through entries that
            // write what waits first, so every record's keys line up.
            if (keys.size() != d.keyLength)
                r = kDbxBadIndex;
            else
                d.keys.insert(d.keys.end(), keys.begin(), keys.end());
            keyed = r == kDbOk;
        }
    }
    if (r != kDbOk || !live) {
        d.keys.resize(at);
        if (took)
            UnlockRange(s, kLockBase + number, 1);
        return r;
    }
    d.records.push_back({number, took, keyed});
    d.waiting.insert(number);
    return kDbOk;
}

} // namespace

int32_t WriteWaitingDeletes(TableState &s) {
    auto &d = s.deletes;
    if (d.records.empty())
        return kDbOk;
    // Taken out first: the index work below may call back here.
    std::vector<TableState::PendingDelete> records = std::move(d.records);
    std::vector<uint8_t> keys = std::move(d.keys);
    const IndexLayout layout = std::move(d.layout);
    const size_t keyLength = d.keyLength;
    d.records.clear(), d.keys.clear(), d.layout.clear(), d.waiting.clear(), d.keyLength = 0;
    // The marks in file order, then the keys of the records marked.
    std::vector<KeyChange> changes;
    size_t at = 0;
    for (const auto &p : records) {
        if (p.keyed)
            changes.push_back({p.number, keys.data() + at, nullptr}), at += keyLength;
    }
    std::sort(records.begin(), records.end(), [](const auto &a, const auto &b) { return a.number < b.number; });
    int32_t r = kDbOk;
    uint32_t marked = 0; // records[0, marked) reached the file
    for (; r == kDbOk && marked < records.size(); ++marked)
        if ((r = s.dbf.WriteAt(RecordOffset(s.header, records[marked].number), &kDeletedFlag, 1)) != kDbOk)
            break;
    DropReadTrust(s); // the file's time changed
    if (marked < records.size()) {
        // Keys of records whose mark did not reach the file stay.
        std::unordered_set<uint32_t> unmarked;
        for (size_t i = marked; i < records.size(); ++i)
            unmarked.insert(records[i].number);
        std::erase_if(changes, [&](const KeyChange &c) { return unmarked.count(c.number) != 0; });
    }
    int32_t k = kDbOk;
    if (!changes.empty())
        k = LayoutOf(s) != layout ? RebuildAllIndexes(s) : UpdateIndexesFor(s, changes.data(), changes.size());
    for (const auto &p : records)
        if (p.took)
            UnlockRange(s, kLockBase + p.number, 1);
    return r != kDbOk ? r : k;
}

int32_t DeleteRecord(TableHandle *table, int32_t count, const void *recordIds) {
    TableState &s = StateOf(table);
    if (count < 0 || (count > 0 && recordIds == nullptr))
        return kDbxBadField;
    if (s.dbf.ReadOnly())
        return kDbNoAccess;
    // Deletes wait like inserts inside a declared batch, and the records of
    // one call wait for the call's end: marks and index pages are written
    // once for all of them. The indexes are taken in when none wait.
    if (s.deletes.records.empty() || s.batch.count > 0)
        if (int32_t r = PrepareIndexes(s); r != kDbOk)
            return r;
    int32_t r = kDbOk;
    for (int32_t i = 0; r == kDbOk && i < count; ++i) {
        const uint32_t number = IdOf(static_cast<const uint8_t *>(recordIds) + 4 * i);
        if ((r = CheckNumber(s, number)) == kDbOk)
            r = DeleteLater(s, number);
    }
    // Outside a declared batch each call's deletes are on file when it returns.
    if (s.batch.depth == 0 || s.deletes.records.size() >= kWaitingDeletes)
        if (int32_t w = WriteWaitingDeletes(s); r == kDbOk)
            r = w;
    return r;
}

int32_t UnlockRecord(TableHandle *table) {
    TableState &s = StateOf(table);
    // A record deleted in a declared batch stays locked until its mark is on file.
    const int32_t r = WriteWaitingDeletes(s);
    for (uint32_t n : s.heldLocks)
        UnlockRange(s, kLockBase + n, 1);
    s.heldLocks.clear();
    return r;
}

int32_t RecordCount(TableHandle *table, int32_t *count, int32_t) {
    TableState &s = StateOf(table);
    if (count == nullptr)
        return kDbxBadField;
    int32_t r = RefreshHeader(s);
    if (r != kDbOk)
        return r;
    // Live records: the count less the deleted ones, counted again only when
    // the table changed since (through this handle, or its size, record
    // count or write time).
    TableStamp now;
    if ((r = CurrentStamp(s, &now)) != kDbOk)
        return r;
    if (s.liveCount.valid && s.liveCount.stamp == now && s.liveCount.writes == s.dbf.Writes()) {
        *count = static_cast<int32_t>(s.liveCount.live > 0x7FFFFFFFu ? 0x7FFFFFFFu : s.liveCount.live);
        return kDbOk;
    }
    const uint32_t recLen = s.header.recordLength;
    const uint32_t perChunk = static_cast<uint32_t>(std::max<size_t>(1, kChunkBytes / recLen));
    uint32_t live = 0;
    for (uint32_t number = 1; number <= s.header.recordCount;) {
        uint32_t n = std::min(perChunk, s.header.recordCount - number + 1);
        s.chunk.resize(static_cast<size_t>(n) * recLen);
        if ((r = s.dbf.ReadExact(RecordOffset(s.header, number), s.chunk.data(), s.chunk.size())) != kDbOk)
            return r;
        for (uint32_t k = 0; k < n; ++k)
            live += s.chunk[static_cast<size_t>(k) * recLen] != kDeletedFlag;
        number += n;
    }
    s.liveCount.valid = true;
    s.liveCount.stamp = now;
    s.liveCount.writes = s.dbf.Writes();
    s.liveCount.live = live;
    *count = static_cast<int32_t>(live > 0x7FFFFFFFu ? 0x7FFFFFFFu : live);
    return kDbOk;
}

int32_t CompactTable(TableHandle *table) {
    TableState &s = StateOf(table);
    if (s.dbf.ReadOnly())
        return kDbNoAccess;
    int32_t r = LockTable(s);
    if (r != kDbOk)
        return r;
    r = RefreshHeader(s);
    // Live records move down over deleted ones in file order: a record is
    // only ever written over a deleted record or over one already copied, so
    // an interruption leaves at worst a copy twice, never a record lost.
    const uint32_t recLen = s.header.recordLength;
    uint32_t kept = 0;
    std::vector<uint8_t> rec(recLen);
    for (uint32_t number = 1; r == kDbOk && number <= s.header.recordCount; ++number) {
        if ((r = s.dbf.ReadExact(RecordOffset(s.header, number), rec.data(), recLen)) != kDbOk)
            break;
        if (rec[0] == kDeletedFlag)
            continue;
        ++kept;
        if (kept != number)
            r = s.dbf.WriteAt(RecordOffset(s.header, kept), rec.data(), recLen);
    }
    if (r == kDbOk) {
        s.header.recordCount = kept;
        r = s.dbf.Flush(); // the moved records are durable before the count shrinks
    }
    if (r == kDbOk)
        r = WriteHeaderPrefix(s);
    const uint64_t end = RecordOffset(s.header, kept + 1);
    if (r == kDbOk)
        r = s.dbf.WriteAt(end, &kEndOfFile, 1);
    if (r == kDbOk)
        r = s.dbf.Truncate(end + 1);
    if (r == kDbOk)
        r = s.dbf.Flush();
    // Record numbers moved: every index is built again.
    if (r == kDbOk)
        r = RebuildAllIndexes(s);
    // The table lock covers every record lock this handle held.
    UnlockRange(s, kLockBase, kLockTableLength);
    s.heldLocks.clear();
    return r;
}

} // namespace dbx
