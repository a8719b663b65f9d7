// SQL statements as tables and finds, and saved query files, in the
// data-access library ZVSQRY01.
//
// SQLOpen opens a SELECT statement as a cache table of the work-table driver
// (XCreateCache): a driver that takes statement text itself runs it
// (pass-through, through its select entries); for any other driver the
// library parses the statement, opens its one table and feeds the cache from
// that table, through a find when the statement has a WHERE or an ORDER BY.
// SQLToFnd turns a statement over a query context into an expression find.
//
// A saved query file (".QRY") is text: lines "KEY value" naming the driver
// and the server, then the statement from the first line whose key is
// SELECT to the end of the file. Opening such a file (XOpenTable on a driver
// of kind 10, or OpenQueryFile) gives the statement's result table.
//
// Results: 0, or a negative status (zvsqry01/types.h and below).
#pragma once

#include <cstdint>

#include "zvsqry01/types.h"
#include "platform/base/api.h"
#include "platform/base/types.h"

struct AJoin;
struct ConnectionRecord;

enum : int32_t {
    kSqlSortColumnRange = -4103, // ORDER BY names a column number the select list does not have
    kSqlSortMemo = -1038,        // ORDER BY names a memo column
    kSqlNoFile = -1001,          // the saved query file does not exist
    kSqlOpenShare = -5000,       // the file is in use elsewhere
    kSqlOpenOther = -5009,       // the file could not be opened
    kQryUnknownType = -5509,     // TYPE names no driver
    kQryNoStatement = -5510,     // no SELECT line (or a read error before it)
    kQryNoType = -5511,          // no TYPE line
    kQryReadStatement = -5512,   // the statement could not be read
};

// Opens statement text as a table. connection: the server connection whose
// login handle the driver receives, or null. *table receives the cache table,
// *openInfo (may be null) what XCreateCache reports.
KST_API int32_t SQLOpen(ConnectionRecord *connection, int32_t driver, const char *text, TableHandle **table,
                        OpenOptions *openInfo);

// A SELECT over the tables of context with a WHERE clause (and optionally
// ORDER BY) as an expression find whose fields are bound against context,
// table position tablePosition being the main table. *find receives the
// FindBlock (FndFree), or null when the statement asks for no find.
KST_API int32_t SQLToFnd(AJoin *context, const char *text, uint16_t tablePosition, uint8_t **find);

// The path a driver opens for FROM table tableIndex (from 0) of a statement:
// "owner.table" or "table", with a leading database category turned into a
// directory when the driver opens it as one. path receives at most pathSize
// bytes with its NUL (an empty text when the entry is not a FROM table).
KST_API int32_t SQLParseFileName(ConnectionRecord *connection, int32_t driver, const char *text, int32_t tableIndex,
                                 char *path, uint32_t pathSize);

// Saved query files. Names get the extension ".QRY".
KST_API int32_t CopyQuery(const char *source, const char *destination);
KST_API int32_t OpenQueryFile(const char *name, TableHandle **table, OpenOptions *openInfo);
// Opens the file for reading; *size its length in bytes.
KST_API int32_t OpenQueryFileRaw(const char *name, uint32_t *size, HANDLE *file);
// Reads the entries up to SELECT, connects when the driver works through a
// server and opens the DATABASE category. The file is left at the start of
// the SELECT line.
KST_API int32_t ReadQueryHeader(HANDLE file, void **loginHandle, int32_t *driverIndex);
