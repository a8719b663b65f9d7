// The open table of the DBXBASE driver: its files, header, field
// descriptors, locks and reading position.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "dbf_file.h"
#include "disk_file.h"
#include "index_file.h"
#include "memo_file.h"

namespace dbx {

// Lock bytes on the table file, far past any data so that they never hide
// records from programs that read without locking.
constexpr uint32_t kLockBase = 0x40000000u;        // the append lock (inserts, header changes)
constexpr uint32_t kLockRecords = kLockBase + 1;   // record n locks kLockBase + n
constexpr uint32_t kLockTableLength = 0x3FFFFFFFu; // the table lock covers all of the above

struct TableState {
    std::string path;     // the ".DBF" file
    std::string memoPath; // its ".DBT" companion
    DiskFile dbf;
    MemoFile memo;
    bool memoMissing = false; // the table has memo fields but no memo file could be opened
    DbfHeader header;
    CodePageMap cp;
    std::vector<FieldDescriptor> fields;
    std::vector<uint32_t> heldLocks; // records this handle keeps locked
    std::vector<uint8_t> chunk;      // raw records of a batch
    std::vector<uint8_t> picked;     // raw records read by number, in the order asked for
    // Indexes: the ".KDX" companion (null until the first index) and the
    // external index files SetExtIdx attached, with the names as given.
    std::unique_ptr<IndexFile> ownIndex;
    std::vector<std::unique_ptr<IndexFile>> extIndexes;
    std::vector<std::string> extNames;
    uint32_t nextIndexHandle = 1;
    // Header bytes 28-29 (production-index flag, language) as the file
    // held them when RefreshHeader last read it.
    uint8_t storedFlagBytes[2] = {0, 0};
    // The last look for a ".KDX" that found none, with the write time the
    // table's directory had before it: while the directory keeps that time,
    // no file has been made in it since, and the look need not be repeated
    // (see PrepareIndexes for when the time can be trusted).
    struct {
        bool valid = false;
        uint64_t directoryTime = 0;
    } noIndexSeen;
    // A batch of inserts the host declared (BeginInsert .. EndInsert): the
    // handle keeps the append lock throughout, and the records it inserts
    // wait in pending (stored bytes, one after the other) with the keys of
    // the indexes known when they came (keyLength bytes a record), until
    // WritePending puts them after the file's records and then the count
    // that covers them. header.recordCount stays the count on file.
    struct {
        int depth = 0; // BeginInsert calls not yet ended
        std::vector<uint8_t> pending;
        std::vector<uint8_t> keys;
        size_t keyLength = 0;
        std::vector<std::pair<const void *, size_t>> layout; // the index layout of the keys (LayoutOf)
        uint32_t count = 0;                                  // records in pending
    } batch;
    // Deletes that wait (a declared batch's, or the records of one
    // DeleteRecord call): each record is locked (took: by the delete, which
    // releases it) and its keys taken (keyed: it was live and had keys, at
    // keyLength bytes a record, in the order of numbers); WritePending writes
    // the deleted marks in file order, then takes the keys out of every index
    // at once and releases the locks. waiting holds the numbers too.
    struct PendingDelete {
        uint32_t number = 0;
        bool took = false;
        bool keyed = false;
    };
    struct {
        std::vector<PendingDelete> records;
        std::vector<uint8_t> keys;
        size_t keyLength = 0;
        std::vector<std::pair<const void *, size_t>> layout; // the index layout of the keys (LayoutOf)
        std::unordered_set<uint32_t> waiting;
        std::vector<uint8_t> stored; // room for one record's stored bytes
    } deletes;
    // The read cache a find turns on for its run (ReadCache .. CloseCache):
    // while it is on, what was read once of the table's header, its stamp
    // and the index files' change counters is trusted again until this
    // handle takes or releases a lock (every change does), so a find checks
    // them once instead of at every call. window numbers the stretches of
    // trust; 0 is none.
    struct {
        bool on = false;
        uint64_t window = 0;
        uint64_t nextWindow = 1;
        bool headerRead = false;
        bool stamped = false;
        TableStamp stamp;
    } readCache;
    // The direct read (direct.cpp): the stored bytes of records first ..
    // first + count - 1 in file order, read a run at a time; next is the
    // record number DirectInc looks at next; value is room for one field's
    // converted value; handedOut is the record DirectInc handed out last
    // (DirectConvFld takes it without checking it again).
    struct {
        bool open = false;
        uint32_t next = 1, first = 1, count = 0;
        std::vector<uint8_t> records;
        std::vector<uint8_t> value;
        const uint8_t *handedOut = nullptr;
    } direct;
    // The live-record count last taken, with what it was taken against.
    struct {
        bool valid = false;
        TableStamp stamp;
        uint64_t writes = 0;
        uint32_t live = 0;
    } liveCount;
};

// The handle the library sees: the common head first.
struct DbxTable {
    TableHandle head;
    TableState *state;
};

inline TableState &StateOf(TableHandle *t) { return *reinterpret_cast<DbxTable *>(t)->state; }

// Companion file names: path with its extension replaced by ext ("DBT").
std::string CompanionPath(const std::string &dbfPath, const char *ext);

// Opening and creating (table_ops.cpp).
int32_t OpenDbf(const char *path, bool readOnly, TableHandle **out);
int32_t CreateDbf(const char *path, int32_t fieldCount, const FieldDescriptor *fields, uint32_t codePage,
                  TableHandle **out);
void FreeTable(TableHandle *table);
// The layout of new fields (names, types, widths checked; no two names alike).
int32_t BuildHeader(int32_t fieldCount, const FieldDescriptor *fields, uint8_t language, DbfHeader *out);
bool SameName(const std::string &a, const std::string &b); // ignoring ASCII case

// Re-reads the header prefix (record count, language) another program may
// have changed. A changed layout is kDbxDamaged.
int32_t RefreshHeader(TableState &s);
// Writes the header prefix with today's date. refreshed: the header was
// re-read under the append lock since the last write, so the production-index
// flag and language bytes are written only when they change.
int32_t WriteHeaderPrefix(TableState &s, bool refreshed = false);

// Writes the records of a declared batch that wait in memory: the records
// (and the end byte) first, then the header count, then their keys; then the
// deletes that wait: their marks, then their keys out of the indexes. Every
// entry that reads the file or its count calls it first (through
// RefreshHeader and PrepareIndexes), so the handle sees its own changes.
int32_t WritePending(TableState &s);
// Writes only the deletes that wait (entries that read records by number
// call it, so that the handle sees its own deletes).
int32_t WriteWaitingDeletes(TableState &s);

// Ends the trust of the read cache (a lock taken or released: a change
// may follow or has been made); a cache that is on starts a new window.
void DropReadTrust(TableState &s);

// Locks: 0, kDbBusy or kDbxLockFailed. While a declared batch holds the
// append lock, an unlock of a range that starts with it leaves it held.
int32_t LockRange(TableState &s, uint32_t offset, uint32_t length);
void UnlockRange(TableState &s, uint32_t offset, uint32_t length);
// The table lock (kLockBase, kLockTableLength), released by UnlockRange of
// the same range. The platform refuses a lock that overlaps one the handle
// holds: the records the handle holds for an edit are released first, and
// inside a declared batch, whose append lock is the range's first byte,
// what waits is written first (which releases the records its deletes
// hold) and the rest of the range is locked.
int32_t LockTable(TableState &s);

} // namespace dbx
