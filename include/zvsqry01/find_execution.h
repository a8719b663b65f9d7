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

#include "zvsqry01/types.h"
#include "platform/base/api.h"

struct AJoin;
struct FindResults;
struct FoundSetList;
struct KeyExpression;

// An execution: opaque; its kind and count through the calls below.
struct FindExecution;
enum : int32_t {
    kFndExecFinished = 0,
    kFndExecList = 1,
    kFndExecDriver = 3,
    kFndExecIndexRuns = 4,
    kFndExecMade = 1000,
};
enum : int32_t {
    kFndStrategyDriver = 0,
    kFndStrategySortAll = 1,
    kFndStrategyBitmap = 2,
    kFndStrategyIndexScan = 3,
    kFndStrategyScan = 4,
    kFndStrategyMultiTable = 5,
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
KST_API int32_t FndExecMore(FindExecution *execution, FndRecordCallback recordCallback, void *userData, int32_t *count,
                            uint32_t bufferSize, void *buffer, AJoin *context);
// The records found, or -1 when no count can be had.
KST_API int32_t FndExecCount(void *handle, FindExecution *execution, int32_t *count);
KST_API void FndResultFree(FindExecution *execution);
KST_API int32_t FndExecKind(const FindExecution *execution);

// The sequential scan. Without an execution the found records go into
// listToFill (or through the callback when one is given); else *list is
// narrowed when it holds a list, or receives a new list of the records
// found. multiTable: the whole find is tested on each record, linked
// records brought in through results.
KST_API int32_t FndScanStart(uint8_t *find, const uint8_t *condition, const uint8_t *chain, FindExecution **execution,
                             FndRecordCallback recordCallback, void *userData, int32_t sortArea, int32_t *sortHandle,
                             const KeyExpression *sortKey, FindResults *findResults, FoundSetList *listToFill,
                             FoundSetList **list, int32_t reserved, int32_t multiTable, uint16_t table, AJoin *context);

// ---------------------------------------------------------------------------
// Driver-side queries. A driver whose tables answer table property 12 with
// nonzero evaluates finds itself through its extended-query entries, called
// as follows (every pointer passed as a DrvArg):
//   ExtCreate(table, const KeyExpression *key or 0, void **selectionOut,
//             FndFieldResolver resolver, void *resolverContext)
//       a new selection of the table's records, ordered by key when given;
//       key and condition field references are resolved through resolver
//   ExtAddExpr(table, selection, const KeyExpression *condition or 0)
//       keeps the records whose condition (one true/false part) is true
//   ExtAddGroupBy / ExtAddSummary(table, selection, const KeyExpression *,
//             resolver, resolverContext)
//   ExtJoinTrue(table, TableHandle *other)      nonzero: can join other
//   ExtCombine(table, selection, void *other)   the other selection takes
//       part: one of the same table is united into this one; one of
//       another table restricts this one through the joins added with it
//   ExtAddJoin(table, selection, TableHandle *a, const KeyExpression *keyA,
//             TableHandle *b, const KeyExpression *keyB)
//       links a and b where keyA equals keyB (the keys read their table's
//       fields by 0-based number in its field list)
// The resolver and its context stay valid until the last Ext call that
// builds the selection returns (ExtAddExpr uses ExtCreate's); a driver
// resolves every reference by then. The selection is read with the search
// modes 16, 17 and 20 and released with DeleteIndex.
struct TableHandle;

// Field reference -> table handle (null for pseudo tables), field number
// (the low 16 bits: 1 for the table's first field) and table position (the
// high 16 bits). Always 0.
typedef int32_t (*FndFieldResolver)(uint32_t fieldId, TableHandle **table, uint32_t *fieldNumber,
                                    uint16_t *tablePosition, void *context);
struct FndResolverContext {
    TableHandle *fixed; // every reference resolves to this table when set
    AJoin *join;        // else: the query context's table at the position
};
KST_API int32_t FndExtFieldResolve(uint32_t fieldId, TableHandle **table, uint32_t *fieldNumber,
                                   uint16_t *tablePosition, void *context);

// The driver-side query: -1 when the table offers none or the condition
// cannot be handed over (the caller tries the next strategy). condition:
// compiled code, or null to take the criteria of find from firstPart on.
// With find results whose links the driver cannot join, the selection is
// sorted here (FndExtSortJoined). Grouping or summaries give an execution
// without a count (-1) that delivers record IDs into FndExecMore's buffer;
// with summaries, rows instead: the group's record buffer (the table's
// record size), the grouping's values, the summaries' values.
//
// A table answering table property 13 with 1 puts a record of the group in
// each row; with another value the caller looks the row's record up
// itself: an index over the grouping (XIndex with options 1 and 0, its
// field references the 0-based field numbers an index key reads) searched
// (Search) in this mode with the row's grouping values for one whole
// record buffer whose key equals them.
enum : int32_t { kSearchGroupRecord = 21 };
KST_API int32_t FndExtQueryStart(const uint8_t *condition, uint32_t conditionLength, uint8_t *find,
                                 const uint8_t *firstPart, uint16_t table, FindExecution **execution,
                                 FndRecordCallback recordCallback, void *userData, int32_t sortArea,
                                 int32_t *sortHandle, const KeyExpression *sortKey, FindResults *results,
                                 const KeyExpression *grouping, const KeyExpression *summaries, AJoin *context);
// Reads a driver selection into the sort here; on success the selection is
// released and the execution finished.
KST_API int32_t FndExtSortJoined(FindExecution **execution, uint16_t table, void *selection,
                                 const KeyExpression *sortKey, FindResults *results, FndRecordCallback recordCallback,
                                 void *userData, int32_t sortArea, int32_t *sortHandle, AJoin *context);
// A sort without a find: a one-part key on a field of the table gives an
// execution that reads the table in that field's index order later;
// otherwise every record is read now, in batches, into the sort.
KST_API int32_t FndSortAllStart(FindExecution **execution, FndRecordCallback recordCallback, void *userData,
                                int32_t sortArea, int32_t *sortHandle, const KeyExpression *sortKey,
                                FindResults *results, uint16_t table, AJoin *context);

// ---------------------------------------------------------------------------
// Multi-table finds: criteria on several tables of the join tree rooted at
// the main table. -27 when a link value is too long for the temporary index
// pages (the caller scans instead), -1021 when a parent's link field has no
// index, -1 when a request has no criteria the tree can use.
KST_API int32_t FndJoinStart(uint8_t *find, FindExecution **execution, FndRecordCallback recordCallback, void *userData,
                             int32_t sortArea, int32_t *sortHandle, const KeyExpression *sortKey, FindResults *results,
                             uint16_t mainTable, AJoin *context);

// The pairs of tables joined on the driver during one multi-table find: a
// join between two tables is handed to the driver once. When the table is
// full, a subtree that needs a new pair is not handed to the driver (its
// join would be lost) but joined here.
enum : int32_t { kFndJoinPairMax = 50, kFndJoinPairsFull = -2 };
struct FndJoinPairs {
    int32_t count;
    uint16_t pairs[kFndJoinPairMax][2];
};
// 1 when the pair (either order) is new and now recorded, 0 when known,
// kFndJoinPairsFull when there is no room for it.
KST_API int32_t FndJoinPairNew(FndJoinPairs *pairs, uint16_t a, uint16_t b);
