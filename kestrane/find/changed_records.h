// The changed-record lookup of a found set: every record of the main table
// added (kind 2) or changed (kind 1) since the found set was made, keyed by
// its record bytes, the added ones also in the order they were added. The
// navigation of the document core consults it so that such records are
// still shown, and never twice. It hangs on the found set's FindSortState
// and is thrown away with each new found set.
#pragma once

#include <cstdint>

#include "zvsqry01/join.h"

struct AFoundSet;
struct AJoinRecord;
struct FindSortState;
struct ChangedRecordLookup; // changed_records.cpp

enum : uint8_t {
    kRecordChanged = 1,
    kRecordAdded = 2,
};
// GetAddedRecord's choice.
enum : int32_t {
    kAddedFirst = 0,
    kAddedNext = 1,
    kAddedPrevious = 2,
    kAddedLast = 3,
};

// Remembers record's part of table as kind 1 or 2 in the lookup of the
// record's found set. 1, or 0 without memory (the record is then not
// remembered).
int32_t NoteChangedRecord(AJoinRecord *record, TableID table, uint8_t kind);
// The record's entry moves to the key of newPart (its record bytes).
void UpdateChangedRecordKey(AJoin *join, const uint8_t *oldPart, TableID table, const uint8_t *newPart);
void RemoveChangedRecord(AJoinRecord *record, TableID table);
// 0 (no entry), 1 or 2.
int32_t GetChangedRecordKind(AJoinRecord *record, TableID table);
// The same for a main-table record of the set given by its identifier.
int32_t ChangedRecordKindOfId(AFoundSet *set, const uint8_t *id, uint32_t idSize);
// Puts an added record into record's part of table: 1, or 0 when none.
int32_t GetAddedRecord(AJoinRecord *record, TableID table, int32_t which);
// How many entries have a record identifier strictly between a's and b's.
int32_t CountAddedBetween(AJoinRecord *a, AJoinRecord *b, TableID table);
// mode 1: frees the lookup; mode 2: forgets the added records, keeping the
// changed ones. (The found set's shown count is the caller's to set.)
void ResetChangedRecords(AFoundSet *set, int32_t mode);
// The number of changed (kind 1) records remembered.
int32_t ChangedRecordCount(AFoundSet *set);
// The number of added (kind 2) records remembered.
int32_t AddedRecordCount(AFoundSet *set);
// A part written (anew when isNew) through record: a new record of its
// found set's main table joins the found set, which then holds a record
// its find did not find (kFindHoldsAdded on the set's state, until a find
// makes the found set anew).
void NoteRecordWritten(AJoinRecord *record, TableID table, bool isNew);
// Frees the state's lookup (and the one saved by a temporary table set).
void FreeFoundSetLookups(FindSortState *state);
// Fills the document core's release of a lookup kept by a temporary table
// set.
void InstallChangedRecords();
