// Index strategies of the data-access library ZVSQRY01: the criteria of a
// table's fields become key ranges of the fields' indexes, whose scans build
// the found set (fields of a request intersected, requests united). Parts the
// index answered exactly carry the index mark 255 in their first operand.
#pragma once

#include <cstdint>

#include "zvsqry01/find_execution.h"
#include "platform/base/api.h"

struct AJoin;
struct FindResults;
struct FoundSetList;
struct KeyExpression;

enum : int32_t { kFndIdxOtherTable = -1046, kFndIdxDeclined = -1 };

// The number of fields of the table's chains (from the part numbered first)
// that the index can narrow; 0 when some request has none. singleGroup is
// set when a usable field has exactly one range.
KST_API int32_t FndIdxCountFields(uint8_t *find, int32_t first, int32_t onlyFirstRequest, int32_t *singleGroup,
                                  uint16_t table, AJoin *context);
// The found set of the table's chains from the indexes; *recheck is set when
// the found records must still be tested against the whole find. incoming:
// a found set to restrict the result to, or null.
KST_API int32_t FndIdxBuildList(uint8_t *find, int32_t first, int32_t *recheck, FoundSetList **list,
                                FoundSetList *incoming, int32_t onlyFirstRequest, uint16_t table, AJoin *context);
// The bitmap strategy: -1 when it does not apply. With an execution pointer
// it yields a FindExecution; without, the found set through *list.
KST_API int32_t FndIdxBitmapStart(uint8_t *find, const uint8_t *firstPart, FindExecution **execution,
                                  FndRecordCallback recordCallback, void *userData, int32_t sortArea,
                                  int32_t *sortHandle, const KeyExpression *sortKey, FindResults *results,
                                  FoundSetList **list, int32_t multiTable, uint16_t table, AJoin *context);
// The direct index scan: walks the index of one field of the first request
// over its ranges and tests each entry against the rest of the find. -1 when
// it does not apply (an incoming list, a second request, no usable field).
KST_API int32_t FndIdxScanStart(uint8_t *find, const uint8_t *firstPart, FindExecution **execution,
                                FndRecordCallback recordCallback, void *userData, int32_t sortArea, int32_t *sortHandle,
                                const KeyExpression *sortKey, FindResults *results, FoundSetList **list,
                                int32_t multiTable, uint16_t table, AJoin *context);
