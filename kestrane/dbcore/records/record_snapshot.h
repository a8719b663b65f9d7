// The pending change of a document seen as its edit snapshot.
//
// While a record of a document is being changed, the record layer keeps the
// record as it was when the change began: that copy is the one store of the
// original values (revert, "really changed" tests, lookup rules). Beside it
// the change keeps a flag byte per table, one for the variable table and a
// general state byte, a second record buffer per table and the variable
// table's saved values; the find subsystem's snapshot services
// (kestrane/find/edit_snapshot.h) read and keep them. The snapshot begins
// with the change (EditFieldOfRecord, or BeginRecordSnapshot before any
// field changes) and ends with CommitRecord or RevertRecord.
#pragma once

#include <cstdint>

#include "kestrane/dbcore/records/join_record.h"

// Bits of a table's snapshot flag byte.
enum : uint8_t {
    kSnapshotTableChanged = 0x01, // a field of the table's part was changed
    kSnapshotValuesHeld = 0x80,   // the table's original values are held
};

struct RecordSnapshot {
    AJoinRecord *record;   // the record being changed (the caller's block)
    AJoinRecord *original; // that record as it was when the change began (same layout)
    // tableCount + 2 bytes: table t at index t - 1, the variable table at
    // tableCount, the general state byte at tableCount + 1.
    uint8_t *flags;
    uint16_t tableCount;
};

// The pending change of join as a snapshot: true and *out filled when one
// is pending, else false.
bool GetRecordSnapshot(AJoin *join, RecordSnapshot *out);
// The second record buffer of table 1..n (a record buffer of the part's
// size, *size its bytes); for kTableVars the variable table's saved values.
// Null without a pending change, for another table or a part without
// values.
uint8_t *RecordSnapshotBuffer(AJoin *join, TableID table, uint32_t *size);
// Begins the change of record before any field of it changes (the snapshot
// taken first). 1 when the record's change is pending (also when it was
// already); 0 with *status kDbNotAvailable (another record of the document
// is being changed) or kDbNoMemory (no room for the snapshot: the low-memory
// message goes to the error hook).
int32_t BeginRecordSnapshot(AJoinRecord *record, int32_t *status);
