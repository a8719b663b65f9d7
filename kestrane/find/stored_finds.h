// Stored finds and the join's find table.
//
// Every find and sort a document knows is a StoredFind: its conditions (an
// editable grid of condition texts, or a compiled FindBlock of the
// data-access library), its sort key, an optional duplicates filter, an
// optional top-N selection, a name and the name of the view it was made
// for. The finds of a document live in its find table (the document slot
// kSlotStoredFinds) and are named by their 1-based place in it; 0 means no
// find and 0xFFFF the current find (callers of the find code use it). Finds
// are shared by use counts: the current found set, named-find lists, views,
// macros and the find being edited each hold a use, and so does a name.
//
// A slot whose find has use count 0 is free: the record stays (zeroed) and
// the next FindAllocate takes it. Only CompactFindTable removes records and
// renumbers; after it every holder carries its new number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zvsqry01/join.h"

class AQueryItem;
struct AJoinRecord;
struct KeyExpression;

// Find numbers that operations adding or dropping uses let pass.
enum : uint16_t {
    kNoFind = 0,
    kCurrentFind = 0xFFFF,
};

// Duplicates kinds: records whose duplicates key occurs more than once (1),
// every record of such a group but the first (2), the first record of each
// key value (3).
enum : uint16_t {
    kDuplicatesNone = 0,
    kDuplicatesAll = 1,
    kDuplicatesAllButFirst = 2,
    kDuplicatesFirstOnly = 3,
};

// Top-N kinds: the first N records (1 and 3), the first N percent (2).
enum : uint8_t {
    kTopNone = 0,
    kTopCount = 1,
    kTopPercent = 2,
    kTopCount3 = 3,
};

constexpr size_t kStoredFindNameSize = 64; // 63 characters and a NUL

// Messages and strings of naming finds.
enum : int32_t {
    kFindNameTakenMessage = 55689, // argument: the name
    kReservedFindNameString = 9686,
    kCurrentFindNameString = 9687,
};

// One cell of a request row: the condition texts of one table's fields,
// entry k for the field with field number k + 1; an empty text is no
// condition.
struct FindRequestCell {
    std::vector<std::string> texts;
};

// The editable requests of a find: rows of columnCount cells. With N real
// tables in the join, column c < N holds table c + 1, column N the
// calculated fields (0x7FFF and every table ID above), column N + 1 the
// aliases (0x7FFD).
struct FindRequestGrid {
    uint16_t columnCount = 0;
    std::vector<std::vector<FindRequestCell>> rows;
};

struct StoredFind {
    uint16_t useCount = 0; // 0: the slot is free
    TableID mainTable = 0; // the table the find was made for (0 after loading)
    uint16_t kindWord = 0; // 1 when allocated, 0 when made by naming a sort; stored and copied
    uint16_t duplicatesKind = kDuplicatesNone;
    KeyExpression *duplicatesKey = nullptr; // present only with a duplicates kind
    uint8_t *compiledFind = nullptr;        // FindBlock; null while only the grid exists
    // The fields that carry conditions, in the order finds on summary values
    // apply them (no terminating 0 here; the stream form has one).
    std::vector<FieldID> conditionFields;
    KeyExpression *sortKey = nullptr; // null: unsorted
    char name[kStoredFindNameSize] = {};
    char viewName[kStoredFindNameSize] = {};
    AQueryItem *queryItem = nullptr;
    KeyExpression *topNKey = nullptr;
    uint8_t topNKind = kTopNone;
    uint16_t topNValue = 0;
    FindRequestGrid *requestGrid = nullptr; // null: no grid
    uint16_t renumbering = 0;               // scratch of compaction and copying
};

// The number of request rows of a find's grid (0 without a grid).
inline uint16_t FindRequestCount(const StoredFind *find) {
    return find && find->requestGrid ? static_cast<uint16_t>(find->requestGrid->rows.size()) : 0;
}
// Whether a find has a duplicates key, a compiled find, a sort key, a top-N
// key or a request grid.
bool StoredFindHasContent(const StoredFind *find);

// ---------------------------------------------------------------------------
// The find table of a join (the current join where none is given).

// The number of slots of the join's find table.
uint16_t JoinFindCount(AJoin *join);
// Find n (1-based) of the join; null outside the table or in a null slot.
StoredFind *JoinStoredFind(AJoin *join, uint16_t n);
// Find n of the current join.
StoredFind *GetStoredFind(uint16_t n);

// A new find in the first free slot (else a slot added), kind word 1, use
// count 0 (the caller adds the first use); withGrid: a one-row request grid.
// The number, 0 without memory.
uint16_t FindAllocate(AJoin *join, bool withGrid);
// Adds a use to find n of the current join (0, 0xFFFF and numbers outside
// the table pass). Returns n.
uint16_t FindAddRef(uint16_t n);
// Drops a use; the last use frees the find's parts (the slot stays).
void FindRelease(uint16_t n);
// The same on find n of join, current or not.
uint16_t JoinFindAddRef(AJoin *join, uint16_t n);
void JoinFindRelease(AJoin *join, uint16_t n);
// Frees every part of a find and zeroes it.
void FreeStoredFindParts(StoredFind *find);
// A new grid of rows empty rows for the join (column count tables + 2);
// null without memory. FreeRequestGrid frees it (null passes).
FindRequestGrid *NewRequestGrid(AJoin *join, uint16_t rows);
void FreeRequestGrid(FindRequestGrid *grid);
// Stores text (null or empty: none) as the condition of field in row of
// the grid: 1, or 0 (a row or column outside the grid, no memory).
int32_t SetRequestCell(FindRequestGrid *grid, FieldID field, uint16_t row, const char *text);
// The condition text of field in row, or null when none.
const char *GetRequestCell(const FindRequestGrid *grid, FieldID field, uint16_t row);
// The grid column of a field's table (-1: none in a grid of that width).
int32_t RequestGridColumn(uint16_t columnCount, FieldID field);

// A copy of find n of source as a new find of destination (unnamed, use
// count 0); asRequests: a compiled find comes back as a request grid. The
// new number, 0 on failure (nothing is left behind).
uint16_t FindDuplicate(AJoin *destination, AJoin *source, uint16_t n, bool asRequests);
// Builds find's request grid from a compiled find: one row per request, the
// condition text of every field as the data-access library shows it. 0 or
// the first failure (-1000 for memory); the grid is then discarded.
int32_t FindRequestsFromQuery(AJoin *join, StoredFind *find, const uint8_t *compiledFind);
// Fills row of grid with the condition texts of request (0-based) of a
// compiled find. 0 or the first failure (-1000 for memory).
int32_t FillRequestRowFromQuery(AJoin *join, FindRequestGrid *grid, uint16_t row, const uint8_t *compiledFind,
                                uint16_t request);

// The number of the find called name (case-sensitive; string 9687 names the
// current found set's find), 0 when none.
uint16_t FindLookupByName(AJoin *join, const char *name);
// Names find n (fromCurrent: the current found set with its sort). The
// number named, 0 when refused (an empty name beeps, a taken or reserved
// name shows message 55689).
uint16_t NameStoredFind(uint16_t n, const char *name, bool fromCurrent);
void UnnameStoredFind(uint16_t n);
// Whether find n may be deleted: it has a name and is not the current
// found set's find (beep: a nameless find beeps).
bool CanDeleteStoredFind(uint16_t n, bool beep);
void RenameFindViewReferences(AJoin *join, const char *newViewName, const char *oldViewName);

// Copies the named finds of source into destination (views moving between
// documents); CopyFindToJoin copies one (0 and 0xFFFF pass) and answers its
// number in destination.
void CopyFindsToJoin(AJoin *destination, AJoin *source);
uint16_t CopyFindToJoin(AJoin *destination, AJoin *source, uint16_t n);
// Makes the name (a 64-byte buffer) unique among the join's finds by a
// number at its end; a base too long for the number is shortened, the
// number never cut.
void MakeUniqueFindName(AJoin *join, char *name);

// After fields of the join were removed or changed: keys that read a field
// that is gone (or a variable, or a second table) are dropped; conditions
// on fields that are gone or are pictures are dropped, and values of
// another type converted to the field's (dropped when they do not
// convert); then the table is compacted.
void RemapFindsAfterFieldChange(AJoin *join);
// After the join was rebuilt: every field reference through map (old
// FieldID to new; kFieldNone or 0 for none). A key with a reference that
// does not map is dropped; so is a condition.
void RemapFindsAfterJoinChange(AJoin *join, JoinFieldMapper map, void *context);
// Before a save (and after fields changed): finds that have a name and a
// key or compiled find are kept, renumbered densely from 1 in table order;
// others are dropped unless a holder still uses them, which then get the
// next numbers in the order the holders meet them.
void CompactFindTable();
// The same on a given join (the document's save calls it).
void CompactJoinFindTable(AJoin *join);

// Whether the current find accepts the record (true without one).
bool CurrentFindAcceptsRecord(AJoinRecord *record);
// Whether a field carries a condition of the current find or is a field of
// its duplicates key.
bool FieldTakesPartInCurrentFind(FieldID field);
// The field read by part `part` of a key (the last one met), or kFieldNone.
FieldID KeyPartField(KeyExpression *key, uint32_t part);

// ---------------------------------------------------------------------------
// What the document's find state tells the find table (filled by the code
// that performs finds; an empty slot answers "no found set").
struct StoredFindHooks {
    // The current found set of the join's document: its find number (0
    // none), its sort key (null unsorted) and its main table. false when
    // the document has no found set.
    bool (*foundSet)(AJoin *join, uint16_t *find, const KeyExpression **sortKey,
                     TableID *mainTable); // filled in find/perform_find.cpp
    // The document's current find number (the find last performed).
    uint16_t (*currentFindNumber)(AJoin *join); // filled in find/perform_find.cpp
    // Makes n both the document's current find number and the found set's
    // find (the uses were moved by the caller).
    void (*setCurrentFind)(AJoin *join, uint16_t n); // filled in find/perform_find.cpp
    // Every holder of a find number of the join's document (the current
    // found set's find, the document's current find number, the saved found
    // set of a temporary table set, the find being edited) replaces its
    // number by renumber(number); the document's current find number and
    // the find being edited then drop the use the mapping gave them.
    void (*renumberHolders)(AJoin *join, uint16_t (*renumber)(uint16_t)); // filled in find/perform_find.cpp
    // Compiles the find's request grid into its compiled find (all
    // columns): 0 when it did (documents that stored requests).
    int32_t (*compileRequests)(AJoin *join, StoredFind *find); // filled in find/stored_finds.cpp
    // Command states and the main frame's named-find list are out of date.
    void (*findsChanged)(AJoin *join); // filled in find/perform_find.cpp
};
StoredFindHooks &StoredFindServices();

// The find table's release with the join and its document-stream records
// (tag 10).
void InstallStoredFinds();
// The tag-10 reader and writer alone (stored_find_stream.cpp).
void InstallStoredFindRecords();
