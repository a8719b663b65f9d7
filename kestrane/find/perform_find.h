// Performing a find: a stored find and a sort key become the current
// document's found set. The plan (find_plan.h) is built and executed
// (find_exec.h) into a new record list, which replaces the found set's only
// when everything succeeded: every failure, a cancel (-999) and "nothing
// found" (33008) leave the found set, the current record and the find
// state as they were (the record caches are always reset).
//
// The document's find state lives in the FindSortState of its found set:
// the find being edited in find mode, the find last performed and the
// found set's own find (which holds a use).
#pragma once

#include <cstdint>

#include "kestrane/find/find_exec.h"

struct FindSortState;
struct KeyExpression;

// Mode bits of PerformFind.
enum : uint16_t {
    kPerformKeep = 0x0001,      // the found set is made again for the current find
    kPerformQuick = 0x0002,     // the current found set stands for the find's records where it can
    kPerformKeepOld = 0x0004,   // (the caller restores the old found set: not used here)
    kPerformNoMessage = 0x8000, // no error message (the status is still returned)
};

// The find state of the current document (made when missing); null without
// a document or memory.
FindSortState *CurrentFindState();

// Performs find n (0: every record; kCurrentFind: the current found set's
// find) with sortKey (the caller keeps it; null: the find's own sort). A
// sort key with n 0 or kCurrentFind re-sorts the current records without
// finding them again. tableFlags are accepted for the callers' sake: every
// table reaches its records through the links of the main table's records.
// 0, or a status (find_exec.h); errors other than 33008 and -999 are
// reported unless kPerformNoMessage.
int32_t PerformFind(uint16_t n, const KeyExpression *sortKey, uint16_t mode, const uint8_t *tableFlags = nullptr);

// The status of the last find performed (33008: nothing found); a macro
// clears it before it lets the user fill in a new find.
void SetLastFindResult(int32_t status);
int32_t LastFindResult();

// The find called name performed (the current record committed first):
// its status, -1 when the record cannot be committed or no find has the
// name.
int32_t RunNamedFind(const char *name);
// The found set sorted again by the groups of the current view's field
// panels (the current find kept): 1 when the view groups by some field and
// the sort ran, 0 when it groups by none (nothing is done).
int SortForViewSummaries();
// Refreshes the main table's record count in its descriptor.
void RefreshMainTableCount(bool keep);

// Fills the find table's hooks (the document's found set and current find)
// and the find subsystem's sort of a found set.
void InstallPerformFind();
