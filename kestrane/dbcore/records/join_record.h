// Composite records: one row of a document's join, a part per real table.
//
// An AJoinRecord is one flat block: the header below, a directory of part
// offsets (one u32 per table, from the record's start), then the parts. It
// holds no pointer into itself and owns no other block, so a record is
// copied with memcpy and two records of one layout compare byte for byte.
// Each part starts with a JoinRecordPartHead; in a full record the table's
// record buffer (the shared RecordBuffer layout of zvsqry01/xapi.h, recordSize bytes)
// follows the head and its changed-field bits. A key record keeps only the
// heads: where each table's row is, not its values.
//
// The parts are laid out for the join as it was when the record was made
// (JoinLayoutRecord lays an existing record out again after the join
// changed). The records live in memory only; none of this is stored.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kestrane/dbcore/found_set.h"
#include "zvsqry01/join.h"

struct AFoundSet;

// Kinds of composite records.
enum : uint8_t {
    kJoinRecordFull = 0, // every table's values
    kJoinRecordKey = 1,  // positions only (record IDs)
    kJoinRecordKindCount
};

// States of a part.
enum : uint8_t {
    kPartNotLoaded = 0, // to be read before use
    kPartLoaded = 1,    // holds a record of its table
    kPartNoRecord = 2,  // its table has no record in this row
    kPartNew = 3,       // a new record not written yet
};
// JoinRecordPartHead::flags.
enum : uint8_t {
    kPartChanged = 0x01,    // values changed since the part was read
    kPartLocked = 0x02,     // the driver holds the record locked for the change
    kPartPositioned = 0x04, // not loaded, but recordId names the record to read
};

struct JoinRecordPartHead {
    uint8_t state;
    uint8_t flags;
    uint16_t fieldCount; // fields of the table when laid out
    uint32_t bufferSize; // bytes of the record buffer (0 in a key record)
    uint32_t idSize;     // the table's record-ID size
    uint8_t recordId[kJoinRecordIdRoom];
    // Then (fieldCount + 7) / 8 bytes of changed-field bits (bit i: the
    // field with number i + 1), padded to 8, then the record buffer.
};

struct AJoinRecord {
    uint8_t kind;
    uint8_t findMode;   // 1: a find request row (requestNumber)
    uint16_t partCount; // tables 1..partCount have parts
    uint32_t size;      // bytes of the whole record
    AJoin *join;
    AFoundSet *foundSet;   // the found set the main part moves through, or null
    TableID mainTable;     // the table at the root of the row (1 unless a found set says otherwise)
    int32_t position;      // 0-based place of the main part in the found set; -1 unknown
    int32_t requestNumber; // find mode
    // Followed by partCount u32 offsets, then the parts.
};

// Bytes of a record of that kind for the current join (AppState word 230);
// 0 without one or for an unknown kind.
uint32_t JoinRecordSize(int32_t kind);
// Bytes of a record of that kind for join.
uint32_t JoinRecordSizeFor(AJoin *join, int32_t kind);
// Lays record (JoinRecordSizeFor(join, kind) bytes) out: every part not
// loaded, no found set. 0, or -1 for an unknown kind or no join.
int32_t InitJoinRecord(AJoinRecord *record, AJoin *join, int32_t kind);
int32_t InitJoinRecord(AJoinRecord *record, int32_t kind); // for the current join
// A new zeroed and laid-out record of join (null: the current join) from
// the program heap; null for an unknown kind or without memory. Freed with
// FreeIfSet.
AJoinRecord *AllocJoinRecord(AJoin *join, int32_t kind);
AJoinRecord *AllocJoinRecordFor(AJoin *join, int32_t kind);
// Frees a program-heap block when it is not null; null. A record freed
// while it is being changed ends its change unwritten.
void *FreeIfSet(void *block);
// Copies the parts of source into destination part by part (the smaller
// kind decides what is copied; a part of a full record is copied whole),
// keeping the destination's kind. The header words are copied too. The
// bytes copied, 0 when the two records do not belong to the same layout.
uint32_t CopyJoinRecordBody(AJoinRecord *destination, const AJoinRecord *source);
// Copies one table's part. 1, or 0 (no such part in either, other layout).
int32_t CopyJoinRecordPart(AJoinRecord *destination, const AJoinRecord *source, TableID table);
// The table's part; null for a table the record has no part of.
JoinRecordPartHead *JoinRecordPart(AJoinRecord *record, TableID table);
// The same, checked against join (null when the record is another join's).
JoinRecordPartHead *JoinRecordTablePart(AJoinRecord *record, AJoin *join, TableID table);
// The record buffer of a part (null in a key record) and the part's changed-field bits.
uint8_t *JoinRecordPartBuffer(JoinRecordPartHead *part);
uint8_t *JoinRecordPartChangedBits(JoinRecordPartHead *part);
// A record laid out for the join as it is now (null: the current join), with
// what could be kept of record (parts of tables whose layout did not change
// keep their contents; the others are not loaded). A new record, or null;
// record itself is left alone.
AJoinRecord *JoinLayoutRecord(const AJoinRecord *record, AJoin *join);

// State tests.
bool JoinRecordIsNew(AJoinRecord *record);   // the main part is a new record
bool JoinRecordIsEmpty(AJoinRecord *record); // the main part holds no record
bool RecordPartIsNew(AJoinRecord *record, TableID table);
bool RecordPartIsLoaded(AJoinRecord *record, TableID table);
// Whether the table has no record in the row (no part, or state 2).
bool TableRecordAbsent(AJoinRecord *record, TableID table);

// 1 when the two parts stand for the same row of the table: both loaded
// with the same record ID, or both without a stored record (states 2 and 3
// count as equal); else 0.
int32_t JoinPartsEqual(const JoinRecordPartHead *a, const JoinRecordPartHead *b, TableID table);
// 1 when a and b are equal along the chain from table up to the main table
// (by request number in find mode); else 0.
int32_t JoinRecordsEqual(AJoinRecord *a, AJoinRecord *b, TableID table);
// How many records a lies after b in the found set: the difference of
// request numbers in find mode; 0 for the same record; -1 when one of them
// is not in the found set.
int32_t CompareJoinRecords(AJoinRecord *a, AJoinRecord *b);
// Marks the parts of every table that hangs below table (on its side of the
// join, away from the main table) as not loaded.
void InvalidateDependentParts(AJoinRecord *record, TableID table);
// The table one step closer to the main table; 0 for the main table or a
// table the main table cannot reach.
TableID JoinRecordParentTable(AJoinRecord *record, TableID table);
