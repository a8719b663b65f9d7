// The found set of a document: which records of the main table a view
// shows. Its find and sort state (FindSortState) and the record-level
// operations on it belong to the find subsystem, which fills the hooks;
// what the document core keeps is the set itself and its counts.
#pragma once

#include <cstdint>
#include <vector>

#include "zvsqry01/join.h"

// The room a composite record keeps for its record ID, and so the longest
// record ID a found set takes.
constexpr uint32_t kJoinRecordIdRoom = 16;

struct AFoundSet {
    AJoin *join = nullptr;
    TableID mainTable = 1;
    int32_t largestCount = -1;     // the largest count seen; -1 unknown
    bool exact = false;            // largestCount is the exact count
    uint32_t stopWord = 0;         // printing stops when it is set
    int32_t currentRecord = -1;    // number in the found set, -1 none
    void *findSortState = nullptr; // the find subsystem's state, freed through its hook

    // The records of the set, in order: record IDs of the main table, idSize
    // bytes each. A find puts its own list. FoundSetLoadAll puts every record
    // in natural order: as a range (below) where the table numbers its
    // records and none is deleted, else as a list.
    std::vector<uint8_t> recordIds;
    uint32_t idSize = 0;
    bool listed = false; // the set is known: recordIds, or the range

    // "All records" as a range: the records numbered 1 to rangeCount, in
    // that order, and recordIds empty. The record at index n is number n + 1
    // (a 32-bit little-endian record ID), so a place is found, and a record
    // ID placed, without a list or a read. A change that leaves no range
    // (a record removed before the end, another record added) lists the
    // range first (FoundSetMakeList).
    bool range = false;
    int32_t rangeCount = 0;
    // Record IDs handed out for a range (FoundSetRecordId): two windows of
    // consecutive IDs written out, used in turn, each with the places of
    // its first ID (-1 none) and after its last.
    static constexpr int32_t kRangeWindow = 1024; // IDs a window holds
    static constexpr int32_t kRangeRun = 256;     // IDs that follow the one asked for
    mutable std::vector<uint8_t> rangeWindows[2];
    mutable int32_t rangeWindowStart[2] = {-1, -1};
    mutable int32_t rangeWindowEnd[2] = {-1, -1};
    mutable uint32_t nextRangeWindow = 0;

    // The places of a list's record IDs (FoundSetIndexOf): an
    // open-addressed hash table of places + 1 (0 free), made for a list of
    // more than kPlaceIndexMinimum records once the searches of the list
    // from its start have gone over twice its records (placesSearched; a
    // place near the start is found without it). It stands for the list
    // whose storage and size it was made from; the functions below that
    // change the list drop it, and code that writes recordIds itself calls
    // FoundSetListChanged.
    static constexpr int32_t kPlaceIndexMinimum = 256;
    mutable uint64_t placesSearched = 0;
    mutable std::vector<int32_t> placeIndex;
    mutable const uint8_t *placeIndexOf = nullptr;
    mutable size_t placeIndexBytes = 0;
};

struct FoundSetHooks {
    // Counts the records of the found set (recount: count again even when a
    // count is known); -1 when it cannot tell.
    int32_t (*count)(AFoundSet *set, int32_t recount); // filled by nobody yet
    void (*freeState)(AFoundSet *set, void *state);    // filled in find/findsort_state.cpp
    // The set is about to be freed: the current document stops showing it.
    void (*forget)(AFoundSet *set); // filled in formview/services.cpp
};
FoundSetHooks &FoundSetHooksTable();

AFoundSet *CreateFoundSet(AJoin *join, TableID mainTable);
void FreeFoundSet(AFoundSet *set);
// The found set of a document's join (JoinDocumentPart::foundSet), made
// over mainTable with every record listed when the join has none yet; null
// for a join without a document part or without that table.
AFoundSet *DocumentFoundSet(AJoin *join, TableID mainTable);
// The main table of a found set made empty, before a view gives it one.
constexpr TableID kFoundSetNoTable = 0xAAAA;

// Found sets of a join's own windows beside the document's (a form shown as
// a dialog over other tables, the script side): the join keeps them until
// they are released and frees those left when it goes.
// A new one: a copy of from (its join, main table, counts and listed
// records; not its find state, which the set makes afresh), or an empty
// one without a main table (kFoundSetNoTable). Null without memory or for
// a join without a document part.
AFoundSet *JoinCreateFoundSetObject(AJoin *join, const AFoundSet *from);
// Takes set out of the join's found sets; the current document stops
// showing it (FoundSetHooks::forget) and it is freed. 1, or 0 when the join
// does not keep it (nothing is freed then).
int32_t ReleaseFoundSetObject(AFoundSet *set, AJoin *join);
// Releases every found set the document part keeps (the join is freed).
struct JoinDocumentPart;
void FreeJoinFoundSets(JoinDocumentPart *doc);
// A set without a main table takes main and lists every record of it; a
// set with one is left alone. 0, -1 for a table the join does not have, or
// the driver's status of the listing.
int32_t FoundSetTakeMainTable(AFoundSet *set, TableID main);

// The found set's record count in *out (the largest seen; -1 unknown);
// 1 when it is exact. flag: count again.
int32_t GetFoundSetCount(AFoundSet *set, int32_t *out, int32_t flag);
// The record count of the found set's main table in *out (-1 unknown),
// counted under the wait cursor when unknown or flag is set; 1 exact.
int32_t GetTableRecordCount(AFoundSet *set, int32_t *out, int32_t flag);

// ---------------------------------------------------------------------------
// The records of the set (composite records move through these).

// Lists every record of the main table in natural order (the set without a
// find). 0, or the driver's status (the old list is kept then).
int32_t FoundSetLoadAll(AFoundSet *set);
// Makes ids (count record IDs of idSize bytes each, of the main table) the
// set, in that order. 0, -1 for a bad size, -1000.
int32_t FoundSetAssign(AFoundSet *set, const uint8_t *ids, int32_t count, uint32_t idSize);
// Records listed (0 when not listed).
int32_t FoundSetRecordCount(const AFoundSet *set);
// Turns a range into the list of its record IDs (nothing for a list). 0, or
// -1000.
int32_t FoundSetMakeList(AFoundSet *set);
// The record IDs of the set, in order, into *ids (a range is written out).
// 0, or -1000.
int32_t FoundSetCopyIds(const AFoundSet *set, std::vector<uint8_t> *ids);
// Driver reads of records made through the document core since the
// process began (every read the found set and composite records ask of a
// driver counts one per record asked for): what tests and benchmarks look
// at to see that a move reads nothing between.
uint64_t FoundSetDriverReads();
void CountFoundSetDriverReads(uint64_t n);
// The record ID at 0-based index n, or null. The IDs of the places after n
// follow it (for a range, those of up to AFoundSet::kRangeRun places, held
// in the set's own windows until IDs far from them are asked for twice:
// copy them to keep them).
const uint8_t *FoundSetRecordId(const AFoundSet *set, int32_t n);
// The 0-based index of a record ID (the first place holding it), or -1.
// A range answers by the number, a list through its place index (made on
// the first call; its time grows with the list once, not with each call).
int32_t FoundSetIndexOf(const AFoundSet *set, const uint8_t *id);
// recordIds was changed in place: the place index is made again when next
// needed.
void FoundSetListChanged(AFoundSet *set);
// Drops the record at index n (a deleted record); false when there is none.
bool FoundSetRemoveAt(AFoundSet *set, int32_t n);
// Adds a record ID at the end (a new record written); false when short of
// memory or of another size.
bool FoundSetAppend(AFoundSet *set, const uint8_t *id, uint32_t idSize);

struct AJoinRecord;
// A copy of a composite record kept with the found set (same kind and
// layout), and its release. Null when short of memory.
AJoinRecord *MakeFoundSetRecordCopy(AFoundSet *set, const AJoinRecord *record);
void FreeFoundSetRecordCopy(AJoinRecord *copy);
