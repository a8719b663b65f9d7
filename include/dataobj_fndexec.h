// Running a find of the data-access library ZVSQRY01: FndExecStart chooses
// a strategy for a find request (or a sort without a find) over a table of
// the query context and yields a FindExecution, from which FndExecMore
// fetches the found records; the sequential scan is also offered on its own
// (FndScanStart) to the strategies that combine tables.
//
// Strategy codes: 0 driver-side query, 1 sort without a find, 2 found set
// from indexes, 3 direct index scan, 4 sequential scan, 5 multi-table find.
// Record feeds answer 0 with one record, 1000 at the end, negative to abort.
#pragma once

#include <cstdint>

#include "dataobj_types.h"
#include "platform/base/api.h"

struct AJoin;
struct FindResults;
struct FoundSetList;
struct KeyExpression;

// An execution: opaque; its kind and count through the calls below.
struct FindExecution;
enum : int32_t {
    kFndExecFinished = 0, kFndExecList = 1, kFndExecDriver = 3, kFndExecIndexRuns = 4, kFndExecMade = 1000,
};
enum : int32_t {
    kFndStrategyDriver = 0, kFndStrategySortAll = 1, kFndStrategyBitmap = 2, kFndStrategyIndexScan = 3,
    kFndStrategyScan = 4, kFndStrategyMultiTable = 5,
};

// Called for each found record with recordRef pointing at its record ID;
// *key receives what the sort (or the caller's list) keeps for the record
// (the default: recordRef itself). 0 or an error that ends the find.
typedef int32_t (*FndRecordCallback)(const uint8_t *recordRef, const uint8_t **key, void *userData);

// find: the FindBlock's address (null: a sort without a find); sortArea
// nonzero: the found records go into a sort work area whose number lands in
// *sortHandle, sorted by sortKey when one is given. grouping and summaries
// are only for driver-side queries. table: the main table's position.
KST_API int32_t FndExecStart(uint8_t **find, FindExecution **execution, FndRecordCallback recordCallback,
                             void *userData, int32_t sortArea, int32_t *sortHandle, const KeyExpression *sortKey,
                             const KeyExpression *grouping, const KeyExpression *summaries, int32_t *strategy,
                             uint16_t table, AJoin *context);
// 0 (more may follow), 1000 (ended), or an error (the execution released).
KST_API int32_t FndExecMore(FindExecution *execution, FndRecordCallback recordCallback, void *userData,
                            int32_t *count, uint32_t bufferSize, void *buffer, AJoin *context);
// The records found, or -1 when no count can be had.
KST_API int32_t FndExecCount(void *handle, FindExecution *execution, int32_t *count);
KST_API void FndResultFree(FindExecution *execution);
KST_API int32_t FndExecKind(const FindExecution *execution);

// The sequential scan. Without an execution the found records go into
// listToFill (or through the callback when one is given); else *list is
// narrowed when it holds a list, or receives a new list of the records
// found. multiTable: the whole find is tested on each record, linked
// records brought in through results.
KST_API int32_t FndScanStart(uint8_t *find, const uint8_t *condition, const uint8_t *chain,
                             FindExecution **execution, FndRecordCallback recordCallback, void *userData,
                             int32_t sortArea, int32_t *sortHandle, const KeyExpression *sortKey,
                             FindResults *findResults, FoundSetList *listToFill, FoundSetList **list,
                             int32_t reserved, int32_t multiTable, uint16_t table, AJoin *context);
