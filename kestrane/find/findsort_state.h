// The find subsystem's state on a found set (AFoundSet::findSortState):
// the record caches of its tables, the summary plan of the view showing it
// and the flags that last from one rebuild to the next. Made on first need
// and freed with the found set through the document core's hook.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrane/find/find_plan.h"
#include "kestrane/find/summary_plan.h"

struct AFoundSet;
struct KeyExpression;
struct RecordCaches;        // record_cache.cpp
struct ChangedRecordLookup; // changed_records.cpp
struct SummaryGroups;       // summary_compute.cpp

// FindSortState::flags.
enum : uint16_t {
    kFindPlanRunning = 0x0001,     // a find plan runs: records read are not pinned
    kFindDriverSummaries = 0x0002, // the driver may deliver summaries
    kFindNoRefind = 0x0040,        // no find is to be performed again
    kFindNoReuse = 0x0100,         // the found set may not stand for its find's records
    kFindHoldsAdded = 0x0200,      // the found set holds records added since its find
    kFindResortAdded = 0x0800,     // added records: sort again
    kFindJoinEdited = 0x1000,      // the join's tables or links were edited since the found set was made
    kFindNoSortQuestion = 0x2000,  // the sort question is not asked again
    kFindResort = 0x8000,          // the found set is to be sorted again
};

struct FindSortState {
    AFoundSet *set = nullptr;
    uint16_t flags = 0;
    RecordCaches *caches = nullptr;
    SummaryPlan plan;
    // The summaries computed over the found set by the plan (owned; made
    // on first need, dropped when the plan is rebuilt).
    SummaryGroups *summaryGroups = nullptr;
    // The order of the found set (owned); null: the table's own order.
    KeyExpression *sortKey = nullptr;
    // Per table: kTableInFoundSet when the view needs its fields, and the
    // order of its related rows (null: index order).
    TableFindStates tables;
    // Records added or changed since the found set was made, and the lookup
    // a temporary table set keeps aside (changed_records.h).
    ChangedRecordLookup *changedRecords = nullptr;
    ChangedRecordLookup *savedChangedRecords = nullptr;
    // The document's finds (numbers of the join's find table, 0 none): the
    // find edited in find mode (holds no use), the find last performed, and
    // the found set's own find (holds a use; 0: every record, or the order
    // of a sort alone). performed: a find or sort made the found set.
    uint16_t findBeingEdited = 0;
    uint16_t currentFind = 0;
    uint16_t foundFind = 0;
    bool performed = false;
    // The strategy word the find engine reported for the main table when
    // the found set's find ran (-1: none ran; a sort of the records found
    // keeps the word of their find).
    int32_t strategy = -1;
    // The kind of the find result that made the found set (3 from an
    // editable found set, 2 from a read-only one; 0: none).
    uint8_t resultKind = 0;

    FindSortState() = default;
    FindSortState(const FindSortState &) = delete;
    FindSortState &operator=(const FindSortState &) = delete;
    ~FindSortState();
};

// The state of a found set (made when make is set and it has none; null
// without memory).
FindSortState *FindSortStateOf(AFoundSet *set, bool make);
// Every state that exists (a change written through any record of a join
// reaches the caches of all its found sets).
const std::vector<FindSortState *> &AllFindSortStates();
// Installs the found set's release of its state (the document core's hook).
void InstallFindSortStateRelease();
// Frees the record caches of a state (record_cache.cpp).
void FreeRecordCaches(FindSortState *state);
