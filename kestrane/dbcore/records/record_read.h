// Reading composite records: filling a row's parts, moving through the
// found set (the main table) and through the records related to a row
// (linked tables, through the index of the link), memo texts.
//
// Reads go through the record-cache hook first, then straight to the X*
// calls. A record with a pending change does not move: commit or revert it
// first (the Read*ForObject calls answer 0 and leave it as it is).
#pragma once

#include <cstdint>

#include "kestrane/dbcore/records/join_record.h"
#include "platform/base/types.h"

// The found set the record's main part moves through (its main table
// becomes the record's main table); null detaches it.
void JoinRecordSetFoundSet(AJoinRecord *record, AFoundSet *set);

// Read modes of ReadRecordIntoPart.
enum : int32_t {
    kReadPlain = 0,
    kReadLock = 1, // also lock the record for a change (the driver's record lock;
                   // released by the record's change when it ends, else by XUnlockRecord)
};

// Reads a part that is not loaded: the first record related to the row of
// its parent table (the parents are fetched first), or for the main table
// the record at the record's place in the found set. Nonzero when the part
// is loaded or known to have no record; 0 on a failure.
int32_t FetchTablePart(AJoinRecord *record, TableID table);
// Reads the table's record with ID reference into the part (through the
// record caches). Nonzero on success; 0 and the part unchanged on failure
// (*status, when given, receives the driver's status).
int32_t ReadRecordIntoPart(AJoinRecord *record, const uint8_t *reference, TableID table, int32_t readMode,
                           int32_t *status);
// Moves the table's part to its next record (the next of the found set for
// the main table, the next related record otherwise). Nonzero when moved, 0
// at the end.
int32_t ReadNextRecord(AJoinRecord *record, TableID table, int32_t reserved);
// Moves to the next row of the walk from start down to table: the table's
// next related record, or else the next record of the table above it (and
// the first below). Nonzero when moved.
int32_t ReadNextAlongChain(AJoinRecord *record, TableID start, TableID table, int32_t flags);
// First, next, previous and last record of a table for the record: the
// found set for the main table, the related records for a linked one.
// Nonzero when the record moved; 0 at either end, the record unchanged.
int32_t ReadFirstRecordForObject(AJoinRecord *record, TableID table);
int32_t ReadNextRecordForObject(AJoinRecord *record, TableID table);
int32_t ReadPrevRecordForObject(AJoinRecord *record, TableID table);
int32_t ReadLastRecordForObject(AJoinRecord *record, TableID table);
// Previous and last record for the container of the current view's focus
// object (the focus-table hook; the main table without one), as the
// *ForObject calls.
int32_t ReadPrevRecordForFocus(AJoinRecord *record);
int32_t ReadLastRecordForFocus(AJoinRecord *record);
// Moves by up to distance records (negative: back); the distance moved.
int32_t MoveRecords(AJoinRecord *record, TableID table, int32_t distance);
// Reads a loaded part again (another program may have changed it); a
// record that is gone leaves the part without one. Nonzero when read.
int32_t RefreshLoadedRecordPart(AJoinRecord *record, TableID table);
// Reads every loaded part of the record again. For a new record: whether
// the document still holds it as its pending change. 0 when the main part
// can no longer be read.
int32_t RereadCurrentRecord(AJoinRecord *record);
// The 1-based number of the record in its found set (after reading it
// again); -1 when none.
int32_t GetCurrentRecordNumber(AJoinRecord *record);

// A memo text read from the driver: a movable global block holding length
// bytes and a NUL. The caller frees the block.
struct MemoBlock {
    HGLOBAL block;
    uint32_t length;
};
constexpr uint32_t kMemoFirstRoom = 16 * 1024;
// Reads the memo whose reference value (the 32-bit value of the memo field
// in a record buffer) names, of field entry of table t; recordId may be
// null. 0, or a status (no block then).
int32_t ReadMemoIntoBlock(const void *value, ATableDescriptor *t, const AFieldEntry *entry, MemoBlock *out,
                          const uint8_t *recordId = nullptr);

// The name of the form that belongs to the record's row, from the driver of
// the record's first table (buffer as the driver fills it). 0; -1 when an
// argument is missing or that part is not loaded; else the driver's status.
int32_t GetRowFormName(AJoin *join, AJoinRecord *record, char *buffer);
