// The driver's one door to unixODBC: connections, prepared statements with
// bound parameters, rows fetched column by column, the catalogue questions
// the driver asks. Only odbc_link.cpp includes unixODBC's headers (they
// declare BOOL, HWND and their kin otherwise than the platform's), so this
// interface speaks in standard types and opaque handles.
//
// Text crosses this door as the server's bytes (UTF-8); the callers convert
// to and from the system's code page.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace dbo {

struct Conn; // one login: an ODBC connection and its prepared statements
struct Stmt; // one prepared statement of a connection

// What a value is when it goes to or comes from the server.
enum class ValueKind : uint8_t { Text, Number, Date, Time, Bool };

// One parameter or column value. Dates are year, month, day; times are
// hundredths of a second since midnight.
struct Value {
    ValueKind kind = ValueKind::Text;
    bool null = true;
    std::string text;
    double number = 0;
    // A number: -1 goes as a double; 0 and more as decimal text of that many
    // decimals (the value of an exact column); kScaleAsTyped as decimal
    // text of up to 15 significant digits (a constant compared with one).
    int16_t scale = -1;
    int32_t year = 0, month = 0, day = 0;
    uint32_t hundredths = 0;
    bool flag = false;
};
constexpr int16_t kScaleAsTyped = -2;
bool SameValue(const Value &a, const Value &b);

// A result column as the server describes it (SQL type codes of ODBC).
struct ColumnInfo {
    std::string name;
    int16_t sqlType = 0;
    uint64_t size = 0;
    int16_t decimals = 0;
    bool nullable = true;
};

// Statuses of this layer: 0, kLinkFailed (the server refused; its message
// through LastError), kLinkLost (the connection is gone: SQLSTATE class 08).
enum : int32_t { kLinkFailed = -1, kLinkLost = -2 };

// The driver manager's environment, made once; 0 or kLinkFailed.
int32_t LinkStart();
void LinkStop();

// Connects with a complete connection string (it holds the password: the
// caller wipes its copy, and this layer wipes the copies it makes).
int32_t Connect(const std::string &connectionString, Conn **out, std::string *error);
void Disconnect(Conn *conn);

// Auto-commit of the connection on (every statement is committed as it
// runs, the connection's start) or off (statements join a transaction
// that EndTransaction ends); 0 or a status.
int32_t SetAutoCommit(Conn *conn, bool on);
int32_t GetAutoCommit(Conn *conn, bool *on);
// Commits (commit true) or rolls back the connection's transaction; with
// auto-commit on there is none and nothing happens. 0 or a status.
int32_t EndTransaction(Conn *conn, bool commit);

// The server's identifier quote (a space when it has none) and its name.
std::string IdentifierQuote(Conn *conn);
std::string DbmsName(Conn *conn);
// The message of the last failure on the connection (never a secret: the
// connection string is not part of it).
std::string LastError(Conn *conn);

// A prepared statement for the text, kept by the connection and reused for
// the same text. The statement stays the connection's: never freed by the
// caller.
int32_t Prepared(Conn *conn, const std::string &sql, Stmt **out);
// A statement of the caller's own, for a result read over many calls (a
// browse, a selection): freed with FreeStatement.
int32_t PrepareOwn(Conn *conn, const std::string &sql, Stmt **out);
void FreeStatement(Stmt *stmt);
// Binds params (in order) and executes; an open result of the statement is
// closed first.
int32_t Execute(Stmt *stmt, const std::vector<Value> &params);
// 1 a row, 0 no more, or a status.
int32_t Fetch(Stmt *stmt);
// Column (from 0) of the current row as kind.
int32_t GetColumn(Stmt *stmt, int column, ValueKind kind, Value *out);
int32_t RowCount(Stmt *stmt, int64_t *count);
int32_t Describe(Stmt *stmt, std::vector<ColumnInfo> *columns);
void CloseCursor(Stmt *stmt);

// The data sources of the settings' ODBC.INI (and the installer's system
// file): name and driver description.
std::vector<std::pair<std::string, std::string>> DataSources();
// The tables (and views) the login sees, their names as the server gives
// them.
int32_t TableNames(Conn *conn, std::vector<std::string> *names);

// The unique indexes of a table: each index's columns in index order.
int32_t UniqueIndexes(Conn *conn, const std::string &schema, const std::string &table,
                      std::vector<std::vector<std::string>> *indexes);

// The primary key's columns of a table, in key order.
int32_t PrimaryKey(Conn *conn, const std::string &schema, const std::string &table, std::vector<std::string> *columns);

// SQL type codes the mapping needs (ODBC's published values).
enum : int16_t {
    kSqlChar = 1,
    kSqlNumeric = 2,
    kSqlDecimal = 3,
    kSqlInteger = 4,
    kSqlSmallint = 5,
    kSqlFloat = 6,
    kSqlReal = 7,
    kSqlDouble = 8,
    kSqlDate = 9,
    kSqlTime = 10,
    kSqlTimestamp = 11,
    kSqlVarchar = 12,
    kSqlTypeDate = 91,
    kSqlTypeTime = 92,
    kSqlTypeTimestamp = 93,
    kSqlLongVarchar = -1,
    kSqlBigint = -5,
    kSqlTinyint = -6,
    kSqlBit = -7,
    kSqlWChar = -8,
    kSqlWVarchar = -9,
    kSqlWLongVarchar = -10,
};

} // namespace dbo
