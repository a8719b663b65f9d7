// Server tables and connections of a document's join: which kind of server
// a table's driver reports, and opening (or reusing) a connection for a
// driver.
#pragma once

#include <cstdint>

#include "zvsqry01/connect.h"
#include "zvsqry01/join.h"

// kTablePropServerKind: the driver writes its server-kind text (NUL-ended)
// into a buffer of kServerKindRoom bytes at the value address; a driver
// without a server kind answers an error.
enum : int32_t { kServerKindRoom = 64 };

// The server kind of an open table ("" when the driver reports none or the
// table is not open); at most room - 1 characters.
void TableServerKind(const ATableDescriptor *table, char *out, int32_t room);
// Whether the table's driver reports "ACCESS" as its server kind.
bool IsAccessTable(const ATableDescriptor *table);
// Whether it reports "ORACLE" or "DB2".
bool IsOracleOrDb2Server(const ATableDescriptor *table);

// A connected record for driver: the given record when it is logged in
// already; else a logged-in record of the same kind, source and user
// (compared ignoring case); else a login with the record's stored source,
// user and password;
// with no record, the driver's most recent connection when that is logged
// in. When none of that gives one (nothing stored, the login refused), the
// program's connect dialog (JoinHooks().connectDialog) runs until it is done
// or cancelled. The connected record, or null (cancelled, no dialog).
ConnectionRecord *OpenConnection(ConnectionRecord *record, int32_t driver);
