// Cache tables of the work-table driver (kind 16).
//
// A cache table pulls its rows from a source through the callbacks of a
// CacheSource record. XCreateCache hands the record to the work-table driver
// (OpenOptions::cacheSource with word 0 = kOpenCacheSource); the driver keeps
// its own copy, asks for rows with readNext until it answers kDbNoMore (1000),
// passes changes through the change callbacks (only when the source is not
// read-only), and calls close with a non-zero keep flag when the cache table
// closes. It never frees the source's rows. Callback results go back to the
// driver's caller unchanged: 0, 1000 at the end of the rows, or an error.
#pragma once

#include <cstdint>

#include "zvsqry01/types.h"

// The cache table that calls, and the source's own context.
typedef int32_t (*CacheReadNextFn)(TableHandle *cache, void *context, uint32_t size, void *recordBuffer);
typedef int32_t (*CacheReadByIdFn)(TableHandle *cache, void *context, const void *recordId, int32_t lockOption,
                                   uint32_t size, void *recordBuffer);
typedef int32_t (*CacheUnlockFn)(void *context);
typedef int32_t (*CacheCloseFn)(int32_t keepCacheTable, void *context);
typedef int32_t (*CacheCountFn)(TableHandle *ignored, void *context, int32_t *count, int32_t mayCount);
typedef int32_t (*CacheInsertFn)(TableHandle *cache, void *context, void *recordBuffer);
typedef int32_t (*CacheModifyFn)(TableHandle *ignored, void *context, void *recordBuffer, int32_t option);
typedef int32_t (*CacheDeleteFn)(TableHandle *cache, void *context, int32_t rowCount, const void *recordIds);
typedef int32_t (*CacheWriteMemoFn)(TableHandle *cache, void *context, void *record, int32_t column, const void *value,
                                    uint32_t length);

// Fifteen words in this order; the callbacks and the two references are
// native pointers.
struct CacheSource {
    void *context;              // 1: SelectResult, SqlResult or the caller's own
    uint32_t recordIdSize;      // 2: 0 = rows have no record IDs and cannot be changed
    uint32_t readOnly;          // 3: 1 = the cache offers no changes
    uint32_t directTable;       // 4: 1 = the driver reads `table` itself
    TableHandle *table;         // 5: the driver table read when directTable is 1
    CacheReadNextFn readNext;   // 6
    CacheReadByIdFn readById;   // 7
    CacheUnlockFn unlock;       // 8
    CacheCloseFn close;         // 9
    CacheCountFn count;         // 10
    CacheInsertFn insert;       // 11
    CacheModifyFn modify;       // 12
    CacheDeleteFn erase;        // 13 (delete)
    CacheWriteMemoFn writeMemo; // 14
    uint32_t flag;              // 15: 1 for pass-through sources; see the SQL layer for local ones
};
