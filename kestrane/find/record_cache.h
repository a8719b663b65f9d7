// Record caches of the found set: per table of a document's join, the
// record buffers already read, found by their record ID through a balanced
// tree, so that moving back and forth reads each record from the driver
// once; the records of a child table related to each parent record are
// kept per parent, so that moving through them searches the index once. A
// written record (any table) makes every such list be searched again. A
// table keeps at most kCacheSlots buffers in memory; the least
// recently used one is then written to the table's paging file (a
// temporary file, deleted with the caches) and read back when asked for.
//
// The caches hang on the found set (its find/sort state) and are filled
// through the document core's record hooks (InstallRecordCaches): a read
// asks the cache first, a driver read is stored, a written or deleted
// record is forgotten so that it is read again.
#pragma once

#include <cstdint>

#include "zvsqry01/join.h"

struct AFoundSet;
struct AJoinRecord;

constexpr int32_t kCacheSlots = 100;
// An out-of-memory answer of a read that wanted a cache node: the read
// fails and the record stays as it was.
constexpr int32_t kCacheNoMemory = -1000;

// What the caches of a found set did (tests and the status of a walk).
struct RecordCacheCounters {
    uint32_t stored;       // records stored after a driver read
    uint32_t hits;         // reads answered from the cache
    uint32_t pagedOut;     // buffers written to a paging file
    uint32_t pagedIn;      // buffers read back
    uint32_t dropped;      // nodes freed because their buffer could not be paged
    uint32_t chainsStored; // related-record lists stored after an index search
    uint32_t chainHits;    // related-record lists answered from the cache
};

// Pins: a record of the main table read for a composite record is pinned
// once (not while a find plan runs); the display releases the pins of the
// records before and after the one it shows. When a table's cache has made
// kCacheSlots nodes and needs another, the nodes without pins are freed
// first (their records are read again when asked for); a read that finds
// no node for its record fails with kCacheNoMemory.

// Fills the record hooks of the document core (lookup, store, notify) and
// the found set's state release.
void InstallRecordCaches();
// Frees the caches of a found set (paging files closed and deleted); they
// are made again on the next read.
void ResetRecordCaches(AFoundSet *set);
// Forgets every cached record of the found set and reads the main table's
// record of record again (through the driver, then cached).
int32_t RecordCacheReload(AJoinRecord *record);
// The place (0-based) of the record's main-table record in its found set
// when that record is cached (a new record: the place after the last),
// else -1.
int32_t RecordCachePosition(AJoinRecord *record);
// After a record changed or was read, and for the records a display
// shows: the table's cached records from record up to old (either order;
// null: record alone; a new record in old stands for the last record) are
// pinned. With kCacheChangeRelease the main table's records outside that
// range lose their pins. Nothing in find mode, nor while a find plan runs
// unless flags has kCacheChangeWhileRunning. Always 1.
enum : int32_t {
    kCacheChangeRelease = 0x0002,
    kCacheChangeWhileRunning = 0x0004,
};
int32_t RecordCacheOnChange(AJoinRecord *record, AJoinRecord *old, TableID table, int32_t flags);
// Take all pins from the main table's cached records before (after) the
// record in the found set.
void ReleaseCachedBefore(AJoinRecord *record);
void ReleaseCachedAfter(AJoinRecord *record);
// Adds delta pins to the table's cached record of record (0: one pin when
// it has none; never below 0). The pins afterwards; 0 when not cached.
int32_t PinRecord(AJoinRecord *record, TableID table, int32_t delta);
// The pins of the table's cached record of record (0 when not cached).
int32_t RecordPinCount(AJoinRecord *record, TableID table);
// Takes all pins from the table's cached records.
void UnpinTable(AFoundSet *set, TableID table);
// The most nodes the table's cache (made by a first read) may hold; 0 as
// memory allows. Tests use it to run a cache out of memory.
void SetRecordCacheNodeLimit(AFoundSet *set, TableID table, uint32_t limit);
// Whether the table's record of record (a record it holds) is cached; 0
// or 1.
int32_t IsRecordCached(AJoinRecord *record, TableID table);
// The counters of a found set's caches (zero when it has none).
RecordCacheCounters GetRecordCacheCounters(AFoundSet *set);
// The paging file's name of a table (empty while it has none).
const char *RecordCachePagingFile(AFoundSet *set, TableID table);
