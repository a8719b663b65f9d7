// Index maintenance and index-order reads of the DBXBASE driver (over the
// index files of index_file.h), and the index and search entries.
#pragma once

#include "zvsqry01/driver_vector.h"
#include "table.h"

namespace dbx {

// The lock byte on the table file that serialises changes of its index
// files between programs (outside the table lock's range).
constexpr uint32_t kIndexLock = kLockBase - 1;

// Opens the table's ".KDX" when there is one; a stale or damaged one is
// rebuilt (a table opened for reading keeps none that does not match).
int32_t OpenOwnIndexes(TableState &s);
// The table file's record count, size and last write time: what an index
// file or a count kept from the table is checked against.
int32_t CurrentStamp(TableState &s, TableStamp *out);

// Before a change: takes in the indexes other programs made or changed
// since (the ".KDX" made meanwhile, index lists changed).
int32_t PrepareIndexes(TableState &s);
// The keys of a record (its stored bytes, recordLength of them) in every
// index, one after the other; fails before anything is written when a key
// cannot be evaluated.
int32_t RecordKeys(TableState &s, const uint8_t *record, uint32_t number, std::vector<uint8_t> *keys);
bool HasIndexes(const TableState &s);
// The files and index counts RecordKeys lays keys out by: keys made under
// one layout fit UpdateIndexes only while the layout stays the same.
using IndexLayout = std::vector<std::pair<const void *, size_t>>;
IndexLayout LayoutOf(TableState &s);
// Maintenance after the table file was changed: oldKeys / newKeys from
// RecordKeys (null: the record was not there / is gone).
int32_t UpdateIndexes(TableState &s, uint32_t number, const std::vector<uint8_t> *oldKeys,
                      const std::vector<uint8_t> *newKeys);
// The same for many records at once, under one index lock: each file's
// header is read once and written once, and a leaf the changes share is
// written once, when all of them are made.
struct KeyChange {
    uint32_t number = 0;
    const uint8_t *oldKeys = nullptr; // RecordKeys' bytes, or null
    const uint8_t *newKeys = nullptr;
};
int32_t UpdateIndexesFor(TableState &s, const KeyChange *changes, size_t count);
// The index of a handle Index gave (null: none), and its file.
OpenIndex *IndexOfHandle(TableState &s, uint32_t handle, IndexFile **file);
// The key of one index for a decoded record buffer (keySize bytes into out).
int32_t EvalIndexKey(const TableState &s, const OpenIndex &ix, const uint8_t *buffer, uint8_t *out);
// Re-reads an index file's header when another program changed it.
int32_t SyncIndexFile(TableState &s, IndexFile &f);
// Builds one file's indexes again (pages found damaged while reading).
int32_t RebuildIndexFile(TableState &s, IndexFile &f);
// Writes the second header copy of the index files changed since and makes
// them durable (Flush, close).
int32_t SettleIndexes(TableState &s);
// Builds every index again from the table's records (after compaction).
int32_t RebuildAllIndexes(TableState &s);

// Index-order batches for ReadFirst / ReadNext / ReadLast / ReadPrev.
int32_t IndexRead(TableHandle *table, DrvArg index, bool forward, const void *key, const void *lastRecordId,
                  int32_t *count, uint32_t room, void *buffer);

int32_t Index(TableHandle *table, void *key, void *indexOut, int32_t option1, int32_t option2);
int32_t DeleteIndex(TableHandle *table, void *index);
int32_t GetIndexes(TableHandle *table, DrvArg flags);
int32_t Search(TableHandle *table, void *search, const void *key, int32_t mode, int32_t *count, uint32_t room,
               void *buffer);
int32_t SearchNext(TableHandle *table, void *search, const void *key, const void *lastKey, const void *lastRecordId,
                   int32_t mode, int32_t *count, uint32_t room, void *buffer);
int32_t SearchIdx(TableHandle *table, DrvArg index, const void *key, int32_t mode, int32_t *count, void *buffer);
int32_t SearchNextIdx(TableHandle *table, DrvArg index, const void *key, const void *lastKey, const void *lastRecordId,
                      int32_t mode, int32_t *count, void *buffer);
// Distinct key values (List, ListNext): item-sized entries, see dbxbase.h.
int32_t List(TableHandle *table, void *index, const void *limit, int32_t *count, void *items);
int32_t ListNext(TableHandle *table, void *index, const void *limit, const void *last, int32_t *count, void *items);
int32_t GetExtIdx(TableHandle *table, DrvArg sizeOut, DrvArg countOut, DrvArg buffer);
int32_t SetExtIdx(TableHandle *table, DrvArg names);

} // namespace dbx
