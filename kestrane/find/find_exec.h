// Executing a find plan (find_plan.h): each step finds records with the
// data-access library's find engine (FndExecStart, FndExecMore) or orders
// them in a sort work area (Sort, AppendSort, ReadSort), and a step may end
// with a top-N selection or a duplicates filter. The progress hooks of the
// data-access library's host services let the user cancel (-999).
#pragma once

#include <cstdint>
#include <vector>

#include "kestrane/find/find_plan.h"

struct AJoinRecord;

// Statuses of finds.
enum : int32_t {
    kFindStatusNoMemory = 32800,
    kFindStatusNothingFound = 33008,
    kFindStatusCannotSetUp = 33017,
    kFindStatusKeyTable = 33020,
    kFindStatusRestricted = 29957, // a table the logged-in user may not use (its message told)
    kFindStatusCancelled = -999,
};

// What a plan produces: the main table's records in found-set order.
struct FoundSetRecord {
    TableID mainTable = 0;
    uint32_t idSize = 0;
    std::vector<uint8_t> ids; // idSize bytes per record
    uint16_t findNumber = 0;
    KeyExpression *sortKey = nullptr; // owned
    // The strategy word the find engine reported for the main table's find
    // (-1: no find ran; the plan ordered records it already had).
    int32_t strategy = -1;
    // Per table: the orders of related tables' rows the plan's table sorts
    // gave, and the main table's kTableMoreToFetch while the find engine
    // still holds its records (set while a find's batches are fetched,
    // cleared by FinishTableResults).
    TableFindStates tables;
    bool MoreToFetch() const {
        const TableFindState *t = tables.Find(mainTable);
        return t && (t->flags & kTableMoreToFetch);
    }
    // Sets or clears the main table's kTableMoreToFetch; false when its
    // state cannot be made.
    bool SetMoreToFetch(bool more);
    int32_t Count() const { return idSize ? static_cast<int32_t>(ids.size() / idSize) : 0; }
    const uint8_t *Id(int32_t i) const { return ids.data() + static_cast<size_t>(i) * idSize; }

    FoundSetRecord() = default;
    FoundSetRecord(const FoundSetRecord &) = delete;
    FoundSetRecord &operator=(const FoundSetRecord &) = delete;
    ~FoundSetRecord();
};

// What FindRecordCallback works on while a find hands over its records:
// the step's table, its result count, and the work record that holds the
// record handed over last (state byte 1, then its record ID).
struct FindRecordContext {
    TableID table = 0;
    uint32_t idSize = 0;
    int32_t *resultCount = nullptr; // the step's count, raised per record
    int32_t tableCount = 0;         // the table's records handed over
    std::vector<uint8_t> workRecord;
};
// The find engine's record callback (FndExecStart and FndExecMore): copies
// the record into the context's work record and counts it; the sort keeps
// the record ID. 0, or -1000 without memory.
int32_t FindRecordCallback(const uint8_t *recordRef, const uint8_t **key, void *context);
// The main table's records are all fetched: the more-to-fetch mark is
// cleared and the records of the sort work area (closed and freed) become
// out's, in its order. 0 or a status.
int32_t FinishTableResults(FoundSetRecord *out, int32_t sortArea);

// Runs the plan into out (its records replaced step by step). 0, 33008
// when a step leaves no record, -999 when cancelled, -1000 or another
// status of the data-access library. On failure out holds what the earlier
// steps produced; the caller throws it away.
int32_t ExecuteFindPlan(const FindPlanContext &context, FindPlanStep *plan, FoundSetRecord *out);
// The record reading's hook: puts the related record IDs of table in the
// order of the key the record's found set keeps for that table (equal
// values keep their index order); without such a key nothing moves. 0 or
// a status.
int32_t OrderRelatedRecords(AJoinRecord *record, TableID table, std::vector<uint8_t> *ids, uint32_t idSize);
// The found set's related-row orders replaced by the keys of keys (taken;
// null: none).
void SetFoundSetRelatedKeys(AFoundSet *set, TableFindStates *keys);
// One step over out's records (a step that starts from the current found
// set, or continues, reads out first).
int32_t ExecuteFindStep(const FindPlanContext &context, FindPlanStep *step, bool continuing, FoundSetRecord *out);
// The passes a step may carry over its sorted records. values: the key's
// values of out's records in its order when they were read already (kept
// in step with out), else null.
int32_t TopNPass(const FindPlanContext &context, FindPlanStep *step, FoundSetRecord *out,
                 std::vector<std::vector<uint8_t>> *values = nullptr);
int32_t DuplicatesPass(const FindPlanContext &context, FindPlanStep *step, FoundSetRecord *out);

// Orders the records of out by key (a stable sort: records with equal
// keys keep their order). 0, -999, or a status.
int32_t SortFoundRecords(const FindPlanContext &context, const KeyExpression *key, FoundSetRecord *out);
// The key values of key for record id (a composite record of the join read
// at that main-table record): 0 and the key bytes in value (exprSizeS
// bytes), or a status.
int32_t EvalKeyOnFoundRecord(const FindPlanContext &context, const KeyExpression *key, const uint8_t *id,
                             std::vector<uint8_t> *value);

// A record handed to a running step by another subsystem's record source:
// appended to the step context installed for it. No record source installs
// one yet, so the call answers -1 (nothing taken).
int32_t AppendFoundRecord(const uint8_t *recordId, uint32_t idSize);
