// DBWTAB: the work-table driver (driver kind 16), a plug-in module found by
// the data-access library as "DBWTAB.DLL". It exports DBInfo, GetFuncVec and
// its entries by name (zvsqry01/dbplugin.h).
//
// Work tables are temporary: the data file ("ZZZ"), the memo file ("MMM") and
// the index file ("XXX") exist only while the table is open and are deleted
// when its last handle closes. CreateTable without a name makes
// "ZZZ<hex>.ZZZ" in the temporary directory; OpenTable finds an open table
// by its data-file path (exactly, case included) and counts one more handle.
//
// Record IDs: the inner record ID of a cache table (0 bytes otherwise), then
// the position word (bits 0-29 the record's byte position in the data file;
// bit 31 a record of the alternate table; bits 30 and 31 both set: the inner
// part is not filled) and the stored length (0: not known).
//
// Batches: record buffers follow one another by their used-size words within
// the room given; a record that no longer fits ends the batch (no error).
// ReadFirst / ReadNext read forward, ReadLast / ReadPrev backward; index 0 is
// insertion order, n the index Index answered. ReadNext / ReadPrev continue
// after / before the record ID given (its key in that index may be given or
// is taken from the stored record).
//
// Memos: a memo field's value in a record buffer is its first block number
// (absent: no memo). The memo entries take a 5-byte reference: a flag byte
// (0x80: no value) and the 32-bit first block number. WriteMemo stores the
// value and rewrites the record; ReadMemo gives the value (text with its
// terminating zero counted) or, when room is too small, the length needed
// and room 0.
//
// Indexes: Index(table, key expression, out number, persistence 1 kept /
// else temporary) builds an index over the key expression (field references
// are 0-based field numbers; memo fields give kWtMemoKey) or answers the
// existing one. Search / SearchIdx types: 0 equal, 1 greater, 2 greater or
// equal, 3 less, 4 less or equal, 5 all ascending, 6 all descending, 7 begins
// with (text first part only; ignoring case); on a table that is not a
// cache over a live inner table 18 and 19 count as 0; others
// kDbNotAvailable. SearchIdx entries: record ID then the key (key size).
//
// Cache tables (CreateTable with options word 0 = kOpenCacheSource): rows come
// from the CacheSource lazily, a batch at a time, as reads pass the end of
// the local copy (read-next callback until it answers kDbNoMore, or the inner
// table read through the X* calls when directTable is set). Changes go to the
// source first (inner table or callbacks; -6 when the cache is read-only or
// lacks the callback) and are stored locally only after the source accepted
// them. Closing calls the close callback with keep flag 1, or closes the
// inner table. Other open caches over the same inner table take over each
// change and delete. Hold kind 1 sets the local copy aside (and holds the
// inner table); Flush kind 2 goes back to it, kind 4 drops it. Table
// property 2 is the inner table's own answer (a handle does not fit the
// 32-bit value); 5, 6 and 24 and above are not answered.
//
// Over a live inner table, index numbers are the inner table's: Index,
// DeleteIndex, GetIndexes, List and ListNext go to it (Index remembers the key
// expression), ReadFirst by another index than the last reads the local copy
// again in that order, and searches run there by type (cachesearch.cpp):
// 17 and 20 SearchIdx / SearchNextIdx only (the inner index search; for 20
// the entries get local record IDs), 18 and 21 through the alternate table
// (records carry bit 31 of the position word; ReadRecord, ModifyRecord,
// DeleteRecord and the memo entries follow the mark; Hold kind 2 sets the
// alternate table aside, Flush 3 brings it back, Flush 5 drops it), 19 one
// look without storing (continuing it: kDbNotAvailable; its records have no
// local position), others the inner search with the records stored locally.
// An inner table without sequential searches is searched with its own
// Search / SearchNext instead (mode 18 when loading the alternate table).
// A keyed search for an index whose key was never given to Index answers -1.
// GetRecordProperty 1 gives the local record ID of an inner record ID.
// When the inner table offers a sequential read and has record IDs, the rows
// it delivers are stored as placeholders (the inner record ID only) and
// fetched when first read: such a read delivers at most ten records a call,
// fetched with one XReadRecord; a filled record may move (the record IDs
// handed out after the fill are the ones to use).
#pragma once

#include <cstdint>

namespace wtab {

constexpr int32_t kWtIo = -5;             // a read or write of the data file failed or was short
constexpr int32_t kWtReadOnly = -6;       // read-only cache, or no access to create the file
constexpr int32_t kWtFileLimit = -33;     // the file would pass its 1 GiB limit
constexpr int32_t kWtNoIndexFile = -28;   // the index file could not be opened or created
constexpr int32_t kWtNoOpenTable = -1001; // OpenTable: no open work table has that name
constexpr int32_t kWtSeek = -1006;
constexpr int32_t kWtWriteNew = -1009; // a new record could not be written
constexpr int32_t kWtCreate = -1010;   // the data file could not be created
constexpr int32_t kWtMemoExists = -1011;
constexpr int32_t kWtNoTable = -1012;
constexpr int32_t kWtNoRecord = -1013; // no such record, or the end of the records
constexpr int32_t kWtNoIndex = -1021;
constexpr int32_t kWtIndexEnd = -1025;
constexpr int32_t kWtBadField = -1027;
constexpr int32_t kWtMemoRead = -1035; // the memo file could not be read, or a memo header is damaged
constexpr int32_t kWtMemoWrite = -1036;
constexpr int32_t kWtMemoOpen = -1037;
constexpr int32_t kWtMemoKey = -1038; // a key refers to a memo field (or a field it cannot read)
constexpr int32_t kWtSmallBuffer = -2000;
constexpr int32_t kWtNotThisWay = -2008;
constexpr int32_t kWtNotOffered = -3001;
constexpr int32_t kWtNoSlot = -5002;
constexpr int32_t kWtEmptyName = -5011;
constexpr int32_t kWtLongName = -5012;
constexpr int32_t kWtBadQuotes = -5013;
constexpr int32_t kWtTooManyFiles = -5015;
constexpr int32_t kWtLongTableName = -5500;

} // namespace wtab
