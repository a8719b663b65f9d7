// DBODBC: tables on SQL servers reached through ODBC (unixODBC), found by
// the data-access library as the plug-in module "DBODBC.DLL". One module,
// three drivers (kinds in zvsqry01/driverinfo.h): any ODBC data source
// ("SQL Server (ODBC)"), PostgreSQL ("PostgreSQL (ODBC)") and SQLite
// ("SQLite (ODBC)"); the kinds differ only in the SQL they may use.
//
// What callers can rely on, entry by entry (slot numbers of
// zvsqry01/driver_vector.h):
//
// Logins
//   DBLogin(kind, user, password, source, name, &login): source is an ODBC
//   connection string ("DSN=...;" or "Driver=...;...") or a bare data-source
//   name; user and password are added to it (braced when they hold ";",
//   braces, "=" or outer spaces), so that no character of theirs can add
//   a keyword. Every copy of the password this driver makes
//   is wiped after the attempt, and no password is ever logged or kept. A
//   refused login is kOdbcLoginFailed. DBLogout ends it. The login handle is
//   the connection argument of OpenTable and OpenSelect.
//
// Servers and tables (the open dialog)
//   GetServers(kind, resources, callback, record) reports the data sources
//   of the program's ODBC.INI whose driver serves the kind (every one for
//   the generic kind); a source's name alone logs in. GetTables(login,
//   pattern, request) reports the login's tables and views whose names
//   begin as the pattern before its "*" to the item request's callback.
//   GetPKProperty answers 1 for properties 1 (statements run on the
//   server), 2 (a server) and 12 (Connect offered).
//
// Tables
//   The path is the table's name, "schema.table" for another schema. Every
//   identifier is quoted with the server's identifier quote (embedded quotes
//   doubled) and every value is a bound parameter: no text of a name or a
//   value ever changes what a statement does.
//   Record IDs are 4 bytes. A table with a primary key (or else a unique
//   index whose columns are all not null and shown as fields): each key the
//   handle has met gets the next number (1, 2, ...), kept for the handle's
//   life; the record ID names the key. A table without one opens read-only
//   (OpenTable sets kOpenReadOnly in the options' first word): its IDs are
//   the rows' positions in the read, and every change answers
//   kOdbcReadOnly.
//   Types (server -> field): character types up to 254 -> text of that
//   length; numeric, decimal -> number with its scale; integer types ->
//   number with 0 decimals; float, real, double -> number; date -> date;
//   time -> time; bit (and boolean when the driver reports it as bit) ->
//   true/false; longer character types -> memo. Every other column
//   (timestamps, binary, ...) is shown as text of at most 254 characters
//   and never written.
//
// Memos
//   A memo field's value is a 32-bit reference (0: no text) to a text the
//   handle keeps: the column's text of the row read (the same reference for
//   the same record and column at each read), or one WriteMemo stored.
//   ReadMemo(table, recordId, field, &reference, &room, block, &length,
//   &info) copies the text (of *reference; when 0, the record's as it is
//   now) into block, at most *room bytes, *length its whole length, *info
//   0. WriteMemo(table, recordId, field, &reference, data, length) keeps
//   the text under a new reference; the caller puts it into the record and
//   modifies or inserts it, which writes the text to the server.
//
// Reads
//   ReadFirst / ReadNext deliver record buffers in key order (positions for
//   tables without a key), one after the other, each at the previous one
//   plus its used size; ReadNext continues after the record ID it is
//   given. ReadLast / ReadPrev go the other way (tables with a key only). ReadRecord reads records by ID; kDbNoRecord for a row that is
//   gone. Only the table's own order is offered (an index argument other
//   than 0 is kDbNotAvailable).
//
// Changes (optimistic: no row is locked on the server)
//   ReadRecord keeps the row it read for the handle. ModifyRecord writes
//   only the fields whose values differ from that row, in one statement
//   whose WHERE holds the key and the old value of each field it writes;
//   when no row matches, another user changed those fields (or deleted the
//   row) since: kOdbcChanged, nothing written, and the row is read again
//   so that the caller's next ReadRecord shows it. UnlockRecord forgets the
//   rows kept. InsertRecord writes the new row and puts its record ID in
//   the buffer; DeleteRecord deletes each row by key. Each change is one
//   statement: it is whole on the server or not there at all, so Flush and
//   Hold have nothing to do.
//
// Finds and sorts (table property 12 answers 1)
//   ExtCreate / ExtAddExpr / SearchCount / Search / SearchNext / DeleteIndex:
//   a selection is one SELECT whose WHERE is the find's condition and whose
//   ORDER BY is the sort key, both written as SQL: comparisons of fields
//   with constants, AND, OR, NOT, blank tests, wildcard matches (as LIKE,
//   "*" as "%", "?" as "_") and begins-with (LIKE 'text%'). Text compares
//   without case unless the condition says otherwise (UPPER on both sides).
//   A condition or key it cannot write is kDbNotAvailable, and the library
//   runs the find itself over ReadFirst / ReadNext.
//   ExtAddGroupBy / ExtAddSummary / SearchIdx / SearchNextIdx (mode 20):
//   grouped rows computed by the server (GROUP BY the grouping's fields,
//   ordered as the library orders them, blanks first; summaries SSum,
//   SCount, SAvg, SMin, SMax of a field, SCount(1), and the sum of
//   squares, as SUM, COUNT, AVG, MIN, MAX). With summaries each row is the
//   group's first record (a record buffer of the table's record size; with
//   a key of several columns the group's values alone), the grouping's key
//   values, then each summary as a flag byte and a double; with a grouping
//   alone, the record ID of each group's first record. Table property 13
//   answers 1 (rows carry their record).
//
// Statements (OpenSelect, ReadSelect, CloseSelect)
//   The statement text the user gave runs on the server as it stands; its
//   rows are read once, read-only. A statement that gives no rows (UPDATE,
//   INSERT, DDL) answers kDbNoResultRows after it ran.
//
// Transactions (GetConnectionProperty, SetConnectionProperty, Transaction)
//   Connection property 1 is the login's auto-commit, on at the login.
//   Switched off, every change and statement of the login joins one
//   transaction on the server, which Transaction(login, 1) commits and
//   Transaction(login, 2) rolls back; other options are kDbSyntax, other
//   properties kDbNotOffered.
//
// Statuses of its own: kOdbcLoginFailed (-5101, "the server refused the
// login"), kOdbcReadOnly (-5102, "the table has no primary key: it is open
// read-only"), kOdbcChanged (-5103, "changed by another user"),
// kOdbcRefused (-5104, "the server refused the statement"). A connection
// lost during a read answers kDbReadFailed, during a change kDbWriteFailed;
// the handle stays usable for closing.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "odbc_link.h"
#include "zvsqry01/driver_vector.h"

namespace dbo {

constexpr int32_t kOdbcLoginFailed = -5101;
constexpr int32_t kOdbcReadOnly = -5102;
constexpr int32_t kOdbcChanged = -5103;
constexpr int32_t kOdbcRefused = -5104;
// OpenSelect of a statement that ran and gives no rows (UPDATE, INSERT, ...).
constexpr int32_t kDbNoResultRows = -7016;

constexpr uint32_t kRecordIdSize = 4;
constexpr int32_t kMaxTextWidth = 254;

enum class Dialect : uint8_t { Generic, PostgreSQL, SQLite };

struct Login {
    Conn *conn = nullptr;
    uint32_t kind = 0;
    Dialect dialect = Dialect::Generic;
    std::string quote; // the server's identifier quote
};

struct Column {
    std::string name;   // as the server names it
    std::string quoted; // quoted for statements
    uint32_t type = kFieldText;
    ValueKind kind = ValueKind::Text;
    int32_t width = 0;
    int16_t scale = -1; // exact numbers: their decimals (values travel as decimal text)
    bool writable = true;
    bool nullable = true;
};

struct OdbcTable {
    TableHandle head{}; // first: the library sees the handle
    Login *login = nullptr;
    std::string from;       // the quoted, qualified table name
    std::string selectList; // the quoted columns, in field order
    std::vector<Column> columns;
    std::vector<FieldDescriptor> fields;
    std::vector<int> key; // columns of the primary key, in key order
    bool readOnly = false;
    // Record IDs: key tuple <-> number.
    std::unordered_map<std::string, uint32_t> idOfKey;
    std::vector<std::vector<Value>> keyOfId;
    // Memo texts (server form) by reference - 1: the long text of a row's
    // column read (one slot per record ID and column, refreshed at each
    // read), or text WriteMemo stored for a change to come.
    std::vector<std::string> memos;
    std::unordered_map<uint64_t, uint32_t> memoOfCell;
    // Rows read by ID, as the server gave them: the old values of a change.
    std::map<uint32_t, std::vector<Value>> held;
    // The browse: a result read over several ReadFirst / ReadNext calls.
    Stmt *cursor = nullptr;
    bool cursorOpen = false;
    bool cursorBackward = false; // ReadLast / ReadPrev: descending key order
    uint32_t cursorLast = 0;     // the record ID last delivered
    uint32_t cursorPosition = 0; // rows delivered (tables without a key)
};

inline OdbcTable &TableOf(TableHandle *t) { return *reinterpret_cast<OdbcTable *>(t); }

// Identifiers and values.
std::string QuoteIdentifier(const Login &login, const std::string &name);
std::string ToServerText(const char *ansi);
std::string FromServerText(const std::string &utf8);
// A status of the link as the library's: reads and writes differ when the
// connection is lost.
int32_t ReadStatus(int32_t linkStatus);
int32_t WriteStatus(int32_t linkStatus);

// table.cpp
int32_t OpenOdbcTable(Login *login, const char *path, OdbcTable **out);
void FreeOdbcTable(OdbcTable *t);
// The columns, fields and select list of a result's columns.
void DescribeColumns(Login *login, const std::vector<ColumnInfo> &infos, OdbcTable *t);
// Reads the current row's columns (the statement's columns are the
// table's, in order) as server values.
int32_t FetchRow(OdbcTable &t, Stmt *stmt, std::vector<Value> *row);
// A text column's value as a record buffer shows it (the system's code
// page, cut to the field's width).
std::string ShownText(const OdbcTable &t, size_t column, const Value &v);
// A row into a record buffer of the table's layout with its record ID;
// kDbNotAvailable when room is short. Long texts become memo references.
int32_t RowToBuffer(OdbcTable &t, const std::vector<Value> &row, uint32_t recordId, uint32_t room, void *buffer);
// The values of a record buffer as server values (blank: null).
void BufferToRow(const OdbcTable &t, const void *buffer, std::vector<Value> *row);
// The record ID of a row's key (a new number for a new key).
uint32_t IdOfRow(OdbcTable &t, const std::vector<Value> &row);
// Record ID id names the key of row from now on (after a change of its key).
void RekeyId(OdbcTable &t, uint32_t id, const std::vector<Value> &row);
// "k1 = ? AND k2 = ?" with the key of record ID id into params;
// kDbNoRecord for an ID the handle never gave.
int32_t KeyWhere(const OdbcTable &t, uint32_t id, std::string *sql, std::vector<Value> *params);
std::string KeyOrder(const OdbcTable &t);

// memos.cpp
int32_t ReadMemo(TableHandle *table, const void *recordId, int32_t field, uint32_t *reference, uint32_t *room,
                 void *block, uint32_t *length, uint32_t *info);
int32_t WriteMemo(TableHandle *table, const void *recordId, int32_t field, uint32_t *reference, const void *data,
                  uint32_t length);

// records.cpp: the record entries.
// The row of record ID id as it is on the server now: 0, kDbNoRecord, or a
// read status.
int32_t ReadRow(OdbcTable &t, uint32_t id, std::vector<Value> *row);
int32_t ReadFirst(TableHandle *table, DrvArg index, int32_t *count, uint32_t room, void *buffer);
int32_t ReadNext(TableHandle *table, DrvArg index, const void *key, const void *lastRecordId, int32_t *count,
                 uint32_t room, void *buffer);
int32_t ReadLast(TableHandle *table, DrvArg index, int32_t *count, uint32_t room, void *buffer);
int32_t ReadPrev(TableHandle *table, DrvArg index, const void *key, const void *lastRecordId, int32_t *count,
                 uint32_t room, void *buffer);
int32_t ReadRecord(TableHandle *table, int32_t *count, const void *recordIds, uint32_t room, void *buffer,
                   int32_t flag);
int32_t ModifyRecord(TableHandle *table, void *buffer, int32_t flag);
int32_t InsertRecord(TableHandle *table, void *buffer, int32_t flag);
int32_t DeleteRecord(TableHandle *table, int32_t count, const void *recordIds);
int32_t UnlockRecord(TableHandle *table);
int32_t RecordCount(TableHandle *table, int32_t *count, int32_t mayCount);

// selection.cpp: driver-side finds and sorts.
int32_t ExtCreate(TableHandle *table, DrvArg key, DrvArg selectionOut, DrvArg resolver, DrvArg resolverContext);
int32_t ExtAddExpr(TableHandle *table, DrvArg selection, DrvArg condition);
int32_t ExtAddGroupBy(TableHandle *table, DrvArg selection, DrvArg group, DrvArg resolver, DrvArg context);
int32_t ExtAddSummary(TableHandle *table, DrvArg selection, DrvArg summaries, DrvArg resolver, DrvArg context);
int32_t ExtJoinTrue(TableHandle *table, DrvArg other);
int32_t SearchCount(TableHandle *table, void *search, int32_t *count, int32_t mayCount);
int32_t Search(TableHandle *table, void *search, const void *key, int32_t mode, int32_t *count, uint32_t room,
               void *buffer);
int32_t SearchNext(TableHandle *table, void *search, const void *key, const void *lastKey, const void *lastRecordId,
                   int32_t mode, int32_t *count, uint32_t room, void *buffer);
int32_t DeleteIndex(TableHandle *table, void *index);
int32_t SearchIdx(TableHandle *table, DrvArg index, const void *key, int32_t mode, int32_t *count, void *buffer);
int32_t SearchNextIdx(TableHandle *table, DrvArg index, const void *key, const void *lastKey, const void *lastRecordId,
                      int32_t mode, int32_t *count, void *buffer);

// statement.cpp: statements of the user's, read once.
int32_t OpenSelect(void *connection, const char *text, TableHandle **select, OpenOptions *options, TableHandle *table,
                   int32_t readOnly);
int32_t CloseSelect(TableHandle *table);
int32_t ReadSelect(TableHandle *table, uint32_t recordSize, void *buffer, int32_t *end);

} // namespace dbo
