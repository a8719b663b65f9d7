// The edit snapshot of the current record: the values each table's part
// had before the record's first change, a copy of the record as it was,
// and a few state bytes the editing code keeps beside them.
//
// The snapshot is the document core's pending change
// (kestrane/dbcore/records/record_snapshot.h): it begins with the record's
// first field change (EditFieldOfRecord, PrepareFieldChange, or
// CreateEditSnapshot before any change) and ends when the record is
// committed (CommitRecord) or reverted (RevertRecord, FreeEditSnapshot).
// There is no second copy of the original values. A snapshot that cannot
// be made refuses the edit with the low-memory message.
//
// "The current document" is the shell's current join. Every call is safe
// without a snapshot.
#pragma once

#include <cstdint>

#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_snapshot.h"

struct FindSortState;

// Flag bytes: table t at index t - 1, the variable table after the real
// tables, the general state byte last (index table count + 1).

// The record as it was when its change began, of the current document;
// null without a snapshot.
AJoinRecord *GetEditSnapshotRecord();
// Copies the snapshot's record into record (CopyJoinRecordBody); record is
// unchanged without a snapshot.
void RestoreFromSnapshot(AJoinRecord *record);
// The table's part in the snapshot's record (null for the variable table),
// its saved values (the original record buffer; for kTableVars the
// variable table's saved-values buffer) and its flag byte. The snapshot is
// made for record when the current document has none. 1, or 0 when it had
// to be made and could not be (or table is not 1..n or kTableVars).
int32_t GetSnapshotTablePart(AJoinRecord *record, TableID table, JoinRecordPartHead **part, uint8_t **savedValues,
                             uint8_t **flag);
// Makes the snapshot of record before any field of it changes: 1, or 0
// (no memory: the low-memory message is shown; or another record of the
// document is being changed).
int32_t CreateEditSnapshot(AJoinRecord *record);
// Ends the snapshot of the state's document: a change still pending is
// reverted (the record takes its original values back, nothing is left
// half changed without them).
void FreeEditSnapshot(FindSortState *state);
// Empties every table's entry (all) or one table's: its flag byte and its
// second record buffer are cleared, so no original values are answered for
// it any more; the copy a revert restores stays.
void ClearSnapshotTables(FindSortState *state);
void ClearSnapshotTable(FindSortState *state, TableID table);
// The original values (a record buffer) of record's part of table, when the
// snapshot holds them for that very row; else null. A part not read yet is
// read first.
const uint8_t *GetOriginalFieldValues(TableID table, AJoinRecord *record);

// State accessors of the current document's snapshot (0 / null / nothing
// without one).
// The second record buffer of table 1..n; for kTableVars the variable
// table's own data buffer.
uint8_t *GetSnapshotTableBuffer(TableID table);
uint8_t GetSnapshotState();
uint8_t SetSnapshotState(uint8_t value);
uint8_t *GetSnapshotTableFlags();
// 1 when a table's (or the variable table's) flag byte has both
// kSnapshotValuesHeld and kSnapshotTableChanged set.
int32_t SnapshotHasPendingTable();
