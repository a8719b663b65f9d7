// The driver's handles and the helpers its ODBC entry points share
// (api_connect.cpp, api_statement.cpp, convert.cpp). Only these sources see
// the driver manager's headers; the engine below them sees the platform's.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "outside/odbctext/engine.h"

// The entries the driver manager calls are declared by its own headers; with
// default visibility there, the definitions here are the module's exports.
#pragma GCC visibility push(default)
#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>
#pragma GCC visibility pop

namespace odbctext {

struct Handle {
    Diags diags; // what SQLError hands out, oldest first
};

struct Environment : Handle {};

struct StatementHandle;

struct Connection : Handle {
    Environment *environment = nullptr;
    std::unique_ptr<DataSource> source; // none while not connected
    std::vector<StatementHandle *> statements;
};

struct ColumnBinding {
    SQLSMALLINT cType = SQL_C_CHAR;
    SQLPOINTER target = nullptr;
    SQLLEN size = 0;
    SQLLEN *indicator = nullptr;
};

struct ParameterBinding {
    SQLSMALLINT cType = SQL_C_CHAR;
    SQLSMALLINT sqlType = SQL_VARCHAR;
    SQLPOINTER value = nullptr;
    SQLLEN *indicator = nullptr;
};

// A statement handle (the engine's Statement is the parsed text it runs).
struct StatementHandle : Handle {
    Connection *connection = nullptr;
    bool prepared = false;
    Statement statement;
    bool cursorOpen = false;
    ResultSet result;
    size_t nextRow = 0;
    std::map<SQLUSMALLINT, ColumnBinding> columns;
    std::map<SQLUSMALLINT, ParameterBinding> parameters;
    std::unique_ptr<TableWriter> writer; // the inserts of this statement, until it ends
};

// A diagnostic for the handle; the result code to return.
SQLRETURN Report(Handle *handle, const std::string &state, const std::string &message);
// The diagnostics of an engine call, moved to the handle.
SQLRETURN Report(Handle *handle, Result result, Diags *diags);
// The text of an input argument (SQL_NTS: up to its zero).
std::string InputText(const SQLCHAR *text, SQLINTEGER length);
// Copies text into an output buffer of size bytes with its zero; the full
// length into *length. False when it was cut (SQLSTATE 01004).
bool OutputText(const std::string &text, SQLCHAR *buffer, SQLLEN size, SQLSMALLINT *length);

// Ends a statement's inserts (renames the table into place), closes its
// cursor; false with the handle's diagnostic when the rename failed.
bool EndStatement(StatementHandle *statement);

// ---- Conversions (convert.cpp) ----------------------------------------------

// The C type that SQL_C_DEFAULT stands for with a column of this SQL type.
SQLSMALLINT DefaultCType(SQLSMALLINT sqlType);
// Puts a value of a column into the caller's bound area; warnings and
// errors go to diags (01004 cut, 22003 out of range, 22005 not convertible,
// 22002 a NULL without an indicator).
Result PutValue(const Column &column, const Value &value, const ColumnBinding &binding, Diags *diags);
// A parameter's value as the canonical text of its SQL type.
Result GetParameter(const ParameterBinding &parameter, Value *out, Diags *diags);

} // namespace odbctext
