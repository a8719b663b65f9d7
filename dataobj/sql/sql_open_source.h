// The sources behind SQL result tables: the records a cache table's
// CacheSource points at, their callbacks, the memo cache, and the pieces of
// SQLOpen that do not need a parse (the pass-through classification and
// result-column names). Private to the library.
#pragma once

#include <cstdint>

#include "zvsqry01/cache.h"
#include "zvsqry01/types.h"

struct AJoin;
struct FindExecution;
struct KeyExpression;

namespace dataobj {

// ---------------------------------------------------------------------------
// Memo cache: the long values of the row being delivered. A cache row holds
// the entry's number (from 1) where a memo or picture value goes; 0 is no
// value.

struct SqlMemoEntry {
    uint32_t capacity; // bytes of buffer
    uint32_t length;   // bytes of the value held
    uint8_t *buffer;
    uint16_t inUse; // 0xFFFF in use, 0 free
};
struct SqlMemoCache {
    uint16_t count = 0;
    uint16_t capacity = 0; // entries; 10 at first, then one more at a time
    SqlMemoEntry *entries = nullptr;
};
constexpr uint16_t kMemoCacheFirst = 10;

// Keeps a copy of length bytes in a free entry; the entry's number, or 0
// when memory is short.
uint32_t MemoCacheStore(SqlMemoCache *cache, const void *value, uint32_t length);
// The value of entry number (from 1), or null.
const SqlMemoEntry *MemoCacheEntry(const SqlMemoCache *cache, uint32_t number);
void MemoCacheRelease(SqlMemoCache *cache); // every entry free again
void MemoCacheFree(SqlMemoCache *cache);

// ---------------------------------------------------------------------------
// A statement run by its driver (pass-through).

// 0 and *complex (1: the result is read-only), or -1000.
int32_t ClassifySelectText(const char *text, int32_t *complex);

int32_t OpenPassThrough(void *login, int32_t driver, const char *text, TableHandle **table, OpenOptions *openInfo);

// ---------------------------------------------------------------------------
// A statement run by the library over one table.

struct SqlResult {
    AJoin *context = nullptr;    // the query context holding the main table as table 1
    uint8_t *find = nullptr;     // expression find, or null without WHERE and ORDER BY
    TableHandle *main = nullptr; // the context's table 1 (the context closes it)
    TableHandle *cache = nullptr;
    FindExecution *execution = nullptr;
    bool sortOnly = false; // ORDER BY without WHERE: a sort of every record
    KeyExpression *selectList = nullptr;
    uint8_t *record = nullptr; // a record buffer of the main table
    uint32_t recordRoom = 0;
    uint8_t *lastId = nullptr; // record ID of the row read last (reads without a find)
    int32_t sortHandle = 0;
    bool hasSort = false;
    uint32_t recordIdSize = 0; // the main table's
    int32_t delivered = 0;
    bool finished = false;
    uint16_t word = 0;
    bool closed = false;
    SqlMemoCache memo;
    int32_t columnCount = 0;
    FieldDescriptor *columns = nullptr;
    int32_t *columnPart = nullptr; // per column: its select-list part, -1 read from the record
};

// A new, empty result (null when memory is short).
SqlResult *NewSqlResult();
// The local callbacks, context r, record IDs and read-only flag of the main
// table, and the last word from its table property 9.
void FillLocalSource(SqlResult *r, CacheSource *source);
// The close callback: releases everything r holds; without keep it also
// closes the cache table.
int32_t CloseLocalSource(int32_t keep, void *context);

// ---------------------------------------------------------------------------
// Result-column names.

// A column named by its text in the statement: text[first..last] with every
// run of blanks, tabs and line ends made one blank, at most 32 characters,
// a trailing blank dropped. name holds 33 bytes.
void ColumnNameFromText(const char *text, uint32_t first, uint32_t last, char *name);
// Makes the names of columns unique, ignoring case: a later duplicate gets
// "_2", "_3", ... in place of as many characters at its end.
void MakeColumnNamesUnique(FieldDescriptor *columns, int32_t count);

} // namespace dataobj
