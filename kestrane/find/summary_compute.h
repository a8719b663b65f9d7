// Computing the summaries of a found set from its summary plan.
//
// Summaries are computed lazily: when a record is shown, ComputeSummaries
// reads the found set forward from where the last computation stopped until
// every group the record belongs to has closed; the accumulators of each
// closed group are kept in the group's slot and every record gets a
// position word per entry that leads to its group's slot. A summary field's
// final value is produced from the accumulators only when it is asked for,
// and kept (asked again, it is not evaluated again).
//
// Groups are computed for the entries on the found set's main table (table
// groups of the main table itself, field groups and count groups), each
// entry breaking on its own key. An entry on a table below the main table
// has a group for each chain row a record may stand on: its value is read
// from the related records of the row the record stands on when asked for.
// Summary fields of level 0 are computed as records are read; a summary of
// summaries (a field of a higher level) is computed, when first asked for,
// in one pass over the whole found set per level, each record adding the
// values of the lower-level summaries it reads (each read in that
// summary's own group).
//
// The computation's working words (the level under way and the position
// reached) are kept per found set in its find/sort state; nothing outside
// the UI thread touches them. Nothing of it is stored in the document.
#pragma once

#include <cstdint>
#include <vector>

#include "zvsqry01/join.h"

struct AFoundSet;
struct AJoinRecord;
struct FindSortState;

// Position word: the byte offset of the record's group slot in the entry's
// value buffer, and whether the record opens or closes its group. An offset
// of 0 is the running slot of an open group: no finished group lies there.
enum : uint32_t {
    kPositionOffsetMask = 0x3FFFFFFFu,
    kPositionOpens = 0x40000000u,
    kPositionCloses = 0x80000000u,
};
// A summary result's flag byte (ahead of its value).
enum : uint8_t {
    kSummaryResultComputed = 0x01,
    kSummaryResultNull = 0x80,
};
// What ComputeAllSummaries and ScanFoundSetForSummaries answer when the
// user cancelled.
constexpr int32_t kSummaryCancelled = -999;

// Computes the groups the record (of the found set it moves through)
// belongs to. Nothing without a plan, or for a record with no place.
void ComputeSummaries(AJoinRecord *record);
// Every group of the found set at once, under the progress gauge (message
// kind 12, stepped every 64 records). 0, or kSummaryCancelled: every
// summary of the set is dropped then (computed again on demand).
int32_t ComputeAllSummaries(AFoundSet *set);
// Whether one pass over the found set may compute every summary: every
// entry lies on the main table and may be computed from its records (a
// field group's field and every summary field read the main table alone),
// and the driver does not deliver the summaries.
bool CanPrecomputeSummaries(AFoundSet *set);
// The pass: every record of the found set in its order (records added or
// changed since the find left out), under the progress gauge stepped every
// 16 records; a set not listed yet is listed first (every record of its
// table in the driver's order). 0, or kSummaryCancelled as
// ComputeAllSummaries.
int32_t ScanFoundSetForSummaries(AFoundSet *set);

// The position word of the record at found-set place position for entry
// (0: not written yet).
uint32_t GetPositionWord(AFoundSet *set, uint16_t entry, int32_t position);
// The result of a summary field for the record in the group of entry:
// the flag byte then the value; null when the entry does not compute the
// field, or the record's group has no stored summaries. Computes the
// groups of the record first.
const uint8_t *SummaryValueForEntry(AFoundSet *set, uint16_t entry, FieldID field, AJoinRecord *record);
// The same for the entry that serves the field's owner reference when it
// has one, else the record's panel context (without one: the main table's
// own group, the whole found set).
const uint8_t *SummaryValueForRecord(FieldID field, AJoinRecord *record);
// Moves the record to the next group of entry: to its closing record when
// trailing parts show the entry (unless leading ones do too and the record
// closes its group already), else to its opening record. 1 when moved; 0
// past the last group (the record stays). Records not read yet are read
// under the progress gauge: a cancel drops every summary and the record
// caches, asks a form to draw again and moves nothing (0). An entry below
// the main table moves the record along the related records of the chain
// row it stands on, group by group.
int32_t NextGroupRecord(AJoinRecord *record, uint16_t entry);
// Whether showing the row needs the walk from the first record: no plan
// or every entry a table group below the main table and a negative row
// index answer false.
bool NeedsSummaryPass(AFoundSet *set, int32_t rowIndex);

// Drops every summary computed for the state (the plan stays).
void FreeSummaryGroups(FindSortState *state);
// Drops the state's derived data: its record caches (made again, empty, on
// the next read) and every summary computed.
void FreeFoundSetCaches(FindSortState *state);
// Records read by the summary computation of the set since its summaries
// were last dropped.
uint32_t SummaryRecordsRead(AFoundSet *set);
