// unixODBC behind the driver's own small interface (odbc_link.h). The only
// file of the driver that includes unixODBC's headers.
#include "odbc_link.h"

#include <sql.h>
#include <sqlext.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include <sodium.h>

namespace dbo {

namespace {

SQLHENV g_env = SQL_NULL_HENV;

// One bound parameter's storage: it must stay put until the statement ran.
struct ParamSlot {
    std::string text;
    double number = 0;
    SQL_DATE_STRUCT date{};
    SQL_TIME_STRUCT time{};
    unsigned char bit = 0;
    SQLLEN indicator = 0;
};

} // namespace

struct Stmt {
    Conn *conn = nullptr;
    SQLHSTMT handle = SQL_NULL_HSTMT;
    bool open = false;
    std::vector<ParamSlot> slots;
};

struct Conn {
    SQLHDBC handle = SQL_NULL_HDBC;
    std::string lastError;
    bool lost = false;
    std::map<std::string, std::unique_ptr<Stmt>> statements;
};

namespace {

// The diagnostic records of a handle as one text; *lost when one of them
// says the connection is gone.
std::string Diagnostics(SQLSMALLINT type, SQLHANDLE handle, bool *lost) {
    std::string out;
    for (SQLSMALLINT i = 1; i <= 4; ++i) {
        SQLCHAR state[6] = {}, message[512] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRec(type, handle, i, state, &native, message, sizeof message, &length)))
            break;
        if (state[0] == '0' && state[1] == '8')
            *lost = true;
        if (!out.empty())
            out += "; ";
        out += std::string(reinterpret_cast<char *>(state)) + " " + reinterpret_cast<char *>(message);
    }
    return out;
}

int32_t Fail(Conn *conn, SQLSMALLINT type, SQLHANDLE handle) {
    bool lost = false;
    conn->lastError = Diagnostics(type, handle, &lost);
    // Servers do not all say so by SQLSTATE: the driver knows.
    SQLUINTEGER dead = SQL_CD_FALSE;
    if (SQL_SUCCEEDED(SQLGetConnectAttr(conn->handle, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) &&
        dead == SQL_CD_TRUE)
        lost = true;
    conn->lost = conn->lost || lost;
    return conn->lost ? kLinkLost : kLinkFailed;
}

} // namespace

bool SameValue(const Value &a, const Value &b) {
    if (a.null || b.null)
        return a.null == b.null;
    switch (a.kind) {
    case ValueKind::Text:
        return a.text == b.text;
    case ValueKind::Number:
        return a.number == b.number;
    case ValueKind::Date:
        return a.year == b.year && a.month == b.month && a.day == b.day;
    case ValueKind::Time:
        return a.hundredths == b.hundredths;
    case ValueKind::Bool:
        return a.flag == b.flag;
    }
    return false;
}

int32_t LinkStart() {
    if (g_env != SQL_NULL_HENV)
        return 0;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &g_env)))
        return kLinkFailed;
    SQLSetEnvAttr(g_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    return 0;
}

void LinkStop() {
    if (g_env != SQL_NULL_HENV)
        SQLFreeHandle(SQL_HANDLE_ENV, g_env);
    g_env = SQL_NULL_HENV;
}

int32_t Connect(const std::string &connectionString, Conn **out, std::string *error) {
    *out = nullptr;
    if (LinkStart() != 0)
        return kLinkFailed;
    auto conn = std::make_unique<Conn>();
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, g_env, &conn->handle)))
        return kLinkFailed;
    std::vector<SQLCHAR> in(connectionString.begin(), connectionString.end());
    in.push_back(0);
    SQLCHAR completed[1024] = {};
    SQLSMALLINT completedLength = 0;
    const SQLRETURN rc = SQLDriverConnect(conn->handle, nullptr, in.data(), SQL_NTS, completed, sizeof completed,
                                          &completedLength, SQL_DRIVER_NOPROMPT);
    // Both copies held the password.
    sodium_memzero(in.data(), in.size());
    sodium_memzero(completed, sizeof completed);
    if (!SQL_SUCCEEDED(rc)) {
        bool lost = false;
        if (error)
            *error = Diagnostics(SQL_HANDLE_DBC, conn->handle, &lost);
        SQLFreeHandle(SQL_HANDLE_DBC, conn->handle);
        return kLinkFailed;
    }
    *out = conn.release();
    return 0;
}

void Disconnect(Conn *conn) {
    if (!conn)
        return;
    for (auto &[text, stmt] : conn->statements)
        SQLFreeHandle(SQL_HANDLE_STMT, stmt->handle);
    conn->statements.clear();
    SQLDisconnect(conn->handle);
    SQLFreeHandle(SQL_HANDLE_DBC, conn->handle);
    delete conn;
}

int32_t SetAutoCommit(Conn *conn, bool on) {
    const SQLRETURN rc = SQLSetConnectAttr(
        conn->handle, SQL_ATTR_AUTOCOMMIT,
        reinterpret_cast<SQLPOINTER>(static_cast<uintptr_t>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF)),
        SQL_IS_UINTEGER);
    return SQL_SUCCEEDED(rc) ? 0 : Fail(conn, SQL_HANDLE_DBC, conn->handle);
}

int32_t GetAutoCommit(Conn *conn, bool *on) {
    SQLULEN value = SQL_AUTOCOMMIT_ON;
    if (!SQL_SUCCEEDED(SQLGetConnectAttr(conn->handle, SQL_ATTR_AUTOCOMMIT, &value, SQL_IS_UINTEGER, nullptr)))
        return Fail(conn, SQL_HANDLE_DBC, conn->handle);
    *on = value != SQL_AUTOCOMMIT_OFF;
    return 0;
}

int32_t EndTransaction(Conn *conn, bool commit) {
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, conn->handle, commit ? SQL_COMMIT : SQL_ROLLBACK);
    return SQL_SUCCEEDED(rc) ? 0 : Fail(conn, SQL_HANDLE_DBC, conn->handle);
}

std::string IdentifierQuote(Conn *conn) {
    SQLCHAR quote[8] = {};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(conn->handle, SQL_IDENTIFIER_QUOTE_CHAR, quote, sizeof quote, &length)))
        return "\"";
    return reinterpret_cast<char *>(quote);
}

std::string DbmsName(Conn *conn) {
    SQLCHAR name[128] = {};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(conn->handle, SQL_DBMS_NAME, name, sizeof name, &length)))
        return std::string();
    return reinterpret_cast<char *>(name);
}

std::string LastError(Conn *conn) { return conn ? conn->lastError : std::string(); }

int32_t Prepared(Conn *conn, const std::string &sql, Stmt **out) {
    auto it = conn->statements.find(sql);
    if (it != conn->statements.end()) {
        *out = it->second.get();
        return 0;
    }
    auto stmt = std::make_unique<Stmt>();
    stmt->conn = conn;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, conn->handle, &stmt->handle)))
        return Fail(conn, SQL_HANDLE_DBC, conn->handle);
    std::vector<SQLCHAR> text(sql.begin(), sql.end());
    text.push_back(0);
    if (!SQL_SUCCEEDED(SQLPrepare(stmt->handle, text.data(), SQL_NTS))) {
        const int32_t r = Fail(conn, SQL_HANDLE_STMT, stmt->handle);
        SQLFreeHandle(SQL_HANDLE_STMT, stmt->handle);
        return r;
    }
    *out = stmt.get();
    conn->statements.emplace(sql, std::move(stmt));
    return 0;
}

int32_t PrepareOwn(Conn *conn, const std::string &sql, Stmt **out) {
    auto stmt = std::make_unique<Stmt>();
    stmt->conn = conn;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, conn->handle, &stmt->handle)))
        return Fail(conn, SQL_HANDLE_DBC, conn->handle);
    std::vector<SQLCHAR> text(sql.begin(), sql.end());
    text.push_back(0);
    if (!SQL_SUCCEEDED(SQLPrepare(stmt->handle, text.data(), SQL_NTS))) {
        const int32_t r = Fail(conn, SQL_HANDLE_STMT, stmt->handle);
        SQLFreeHandle(SQL_HANDLE_STMT, stmt->handle);
        return r;
    }
    *out = stmt.release();
    return 0;
}

void FreeStatement(Stmt *stmt) {
    if (!stmt)
        return;
    SQLFreeHandle(SQL_HANDLE_STMT, stmt->handle);
    delete stmt;
}

void CloseCursor(Stmt *stmt) {
    if (stmt && stmt->open)
        SQLFreeStmt(stmt->handle, SQL_CLOSE);
    if (stmt)
        stmt->open = false;
}

int32_t Execute(Stmt *stmt, const std::vector<Value> &params) {
    CloseCursor(stmt);
    SQLFreeStmt(stmt->handle, SQL_RESET_PARAMS);
    stmt->slots.assign(params.size(), ParamSlot{});
    for (size_t i = 0; i < params.size(); ++i) {
        const Value &v = params[i];
        ParamSlot &s = stmt->slots[i];
        SQLSMALLINT cType = SQL_C_CHAR, sqlType = SQL_VARCHAR;
        SQLULEN size = 0;
        SQLPOINTER at = nullptr;
        SQLLEN room = 0;
        switch (v.kind) {
        case ValueKind::Text:
            s.text = v.text;
            at = s.text.data();
            size = s.text.size() > 0 ? s.text.size() : 1;
            room = static_cast<SQLLEN>(s.text.size());
            s.indicator = static_cast<SQLLEN>(s.text.size());
            break;
        case ValueKind::Number:
            if (v.scale >= 0 || v.scale == kScaleAsTyped) {
                // Exact columns get the decimal digits themselves: a double's
                // nearest value is not the stored one, and an equality with
                // it would fail.
                char text[64];
                if (v.scale >= 0)
                    std::snprintf(text, sizeof text, "%.*f", v.scale, v.number);
                else
                    std::snprintf(text, sizeof text, "%.15g", v.number);
                s.text = text;
                at = s.text.data();
                size = s.text.size();
                room = static_cast<SQLLEN>(s.text.size());
                s.indicator = static_cast<SQLLEN>(s.text.size());
                sqlType = SQL_NUMERIC;
                break;
            }
            cType = SQL_C_DOUBLE, sqlType = SQL_DOUBLE, size = 15;
            s.number = v.number, at = &s.number;
            break;
        case ValueKind::Date:
            cType = SQL_C_TYPE_DATE, sqlType = SQL_TYPE_DATE, size = 10;
            s.date.year = static_cast<SQLSMALLINT>(v.year);
            s.date.month = static_cast<SQLUSMALLINT>(v.month);
            s.date.day = static_cast<SQLUSMALLINT>(v.day);
            at = &s.date;
            break;
        case ValueKind::Time:
            cType = SQL_C_TYPE_TIME, sqlType = SQL_TYPE_TIME, size = 8;
            s.time.hour = static_cast<SQLUSMALLINT>(v.hundredths / 360000);
            s.time.minute = static_cast<SQLUSMALLINT>(v.hundredths / 6000 % 60);
            s.time.second = static_cast<SQLUSMALLINT>(v.hundredths / 100 % 60);
            at = &s.time;
            break;
        case ValueKind::Bool:
            cType = SQL_C_BIT, sqlType = SQL_BIT, size = 1;
            s.bit = v.flag ? 1 : 0, at = &s.bit;
            break;
        }
        const bool decimalText = v.kind == ValueKind::Number && (v.scale >= 0 || v.scale == kScaleAsTyped);
        if (v.kind != ValueKind::Text && !decimalText)
            s.indicator = 0;
        if (v.null)
            s.indicator = SQL_NULL_DATA;
        const SQLSMALLINT digits = decimalText && v.scale >= 0 ? v.scale : 0;
        const SQLRETURN rc = SQLBindParameter(stmt->handle, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, cType,
                                              sqlType, size, digits, at, room, &s.indicator);
        if (!SQL_SUCCEEDED(rc))
            return Fail(stmt->conn, SQL_HANDLE_STMT, stmt->handle);
    }
    const SQLRETURN rc = SQLExecute(stmt->handle);
    if (rc == SQL_NO_DATA) // a searched change that met no row
        return 0;
    if (!SQL_SUCCEEDED(rc))
        return Fail(stmt->conn, SQL_HANDLE_STMT, stmt->handle);
    SQLSMALLINT columns = 0;
    SQLNumResultCols(stmt->handle, &columns);
    stmt->open = columns > 0;
    return 0;
}

int32_t Fetch(Stmt *stmt) {
    const SQLRETURN rc = SQLFetch(stmt->handle);
    if (rc == SQL_NO_DATA) {
        CloseCursor(stmt);
        return 0;
    }
    if (!SQL_SUCCEEDED(rc))
        return Fail(stmt->conn, SQL_HANDLE_STMT, stmt->handle);
    return 1;
}

int32_t GetColumn(Stmt *stmt, int column, ValueKind kind, Value *out) {
    *out = Value{};
    out->kind = kind;
    const SQLUSMALLINT c = static_cast<SQLUSMALLINT>(column + 1);
    SQLLEN indicator = 0;
    SQLRETURN rc = SQL_ERROR;
    switch (kind) {
    case ValueKind::Text: {
        char part[4096];
        for (;;) {
            rc = SQLGetData(stmt->handle, c, SQL_C_CHAR, part, sizeof part, &indicator);
            if (rc == SQL_NO_DATA)
                break;
            if (!SQL_SUCCEEDED(rc))
                return Fail(stmt->conn, SQL_HANDLE_STMT, stmt->handle);
            if (indicator == SQL_NULL_DATA) {
                out->null = true;
                return 0;
            }
            const size_t got = indicator == SQL_NO_TOTAL || indicator >= static_cast<SQLLEN>(sizeof part)
                                   ? sizeof part - 1
                                   : static_cast<size_t>(indicator);
            out->text.append(part, got);
            if (rc == SQL_SUCCESS)
                break;
        }
        out->null = false;
        return 0;
    }
    case ValueKind::Number:
        rc = SQLGetData(stmt->handle, c, SQL_C_DOUBLE, &out->number, sizeof out->number, &indicator);
        break;
    case ValueKind::Date: {
        SQL_DATE_STRUCT d{};
        rc = SQLGetData(stmt->handle, c, SQL_C_TYPE_DATE, &d, sizeof d, &indicator);
        out->year = d.year, out->month = d.month, out->day = d.day;
        break;
    }
    case ValueKind::Time: {
        SQL_TIME_STRUCT t{};
        rc = SQLGetData(stmt->handle, c, SQL_C_TYPE_TIME, &t, sizeof t, &indicator);
        out->hundredths = (t.hour * 3600u + t.minute * 60u + t.second) * 100u;
        break;
    }
    case ValueKind::Bool: {
        unsigned char bit = 0;
        rc = SQLGetData(stmt->handle, c, SQL_C_BIT, &bit, sizeof bit, &indicator);
        out->flag = bit != 0;
        break;
    }
    }
    if (!SQL_SUCCEEDED(rc))
        return Fail(stmt->conn, SQL_HANDLE_STMT, stmt->handle);
    out->null = indicator == SQL_NULL_DATA;
    return 0;
}

int32_t RowCount(Stmt *stmt, int64_t *count) {
    SQLLEN n = 0;
    if (!SQL_SUCCEEDED(SQLRowCount(stmt->handle, &n)))
        return Fail(stmt->conn, SQL_HANDLE_STMT, stmt->handle);
    *count = n;
    return 0;
}

int32_t Describe(Stmt *stmt, std::vector<ColumnInfo> *columns) {
    columns->clear();
    SQLSMALLINT n = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(stmt->handle, &n)))
        return Fail(stmt->conn, SQL_HANDLE_STMT, stmt->handle);
    for (SQLSMALLINT i = 1; i <= n; ++i) {
        SQLCHAR name[256] = {};
        SQLSMALLINT nameLength = 0, type = 0, decimals = 0, nullable = 0;
        SQLULEN size = 0;
        if (!SQL_SUCCEEDED(SQLDescribeCol(stmt->handle, static_cast<SQLUSMALLINT>(i), name, sizeof name, &nameLength,
                                          &type, &size, &decimals, &nullable)))
            return Fail(stmt->conn, SQL_HANDLE_STMT, stmt->handle);
        ColumnInfo c;
        c.name = reinterpret_cast<char *>(name);
        c.sqlType = type;
        c.size = size;
        c.decimals = decimals;
        c.nullable = nullable != SQL_NO_NULLS;
        columns->push_back(c);
    }
    return 0;
}

std::vector<std::pair<std::string, std::string>> DataSources() {
    std::vector<std::pair<std::string, std::string>> out;
    if (LinkStart() != 0)
        return out;
    SQLCHAR name[256], description[256];
    SQLSMALLINT nameLength = 0, descriptionLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (SQL_SUCCEEDED(SQLDataSources(g_env, direction, name, sizeof name, &nameLength, description,
                                        sizeof description, &descriptionLength))) {
        out.emplace_back(reinterpret_cast<char *>(name), reinterpret_cast<char *>(description));
        direction = SQL_FETCH_NEXT;
    }
    return out;
}

int32_t TableNames(Conn *conn, std::vector<std::string> *names) {
    names->clear();
    SQLHSTMT h = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, conn->handle, &h)))
        return Fail(conn, SQL_HANDLE_DBC, conn->handle);
    SQLCHAR types[] = "TABLE,VIEW";
    if (!SQL_SUCCEEDED(SQLTables(h, nullptr, 0, nullptr, 0, nullptr, 0, types, SQL_NTS))) {
        const int32_t r = Fail(conn, SQL_HANDLE_STMT, h);
        SQLFreeHandle(SQL_HANDLE_STMT, h);
        return r;
    }
    while (SQL_SUCCEEDED(SQLFetch(h))) {
        SQLCHAR name[256] = {};
        SQLLEN indicator = 0;
        if (SQL_SUCCEEDED(SQLGetData(h, 3, SQL_C_CHAR, name, sizeof name, &indicator)) && indicator != SQL_NULL_DATA)
            names->push_back(reinterpret_cast<char *>(name));
    }
    SQLFreeHandle(SQL_HANDLE_STMT, h);
    return 0;
}

int32_t UniqueIndexes(Conn *conn, const std::string &schema, const std::string &table,
                      std::vector<std::vector<std::string>> *indexes) {
    indexes->clear();
    SQLHSTMT h = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, conn->handle, &h)))
        return Fail(conn, SQL_HANDLE_DBC, conn->handle);
    std::vector<SQLCHAR> s(schema.begin(), schema.end()), t(table.begin(), table.end());
    s.push_back(0), t.push_back(0);
    if (!SQL_SUCCEEDED(SQLStatistics(h, nullptr, 0, schema.empty() ? nullptr : s.data(), schema.empty() ? 0 : SQL_NTS,
                                     t.data(), SQL_NTS, SQL_INDEX_UNIQUE, SQL_QUICK))) {
        const int32_t r = Fail(conn, SQL_HANDLE_STMT, h);
        SQLFreeHandle(SQL_HANDLE_STMT, h);
        return r;
    }
    // Rows: NON_UNIQUE (4), INDEX_NAME (6), TYPE (7), ORDINAL_POSITION (8),
    // COLUMN_NAME (9); the table's own statistics row has no index.
    std::map<std::string, std::map<int, std::string>> byIndex;
    while (SQL_SUCCEEDED(SQLFetch(h))) {
        SQLCHAR index[256] = {}, column[256] = {};
        SQLLEN indexIndicator = 0, columnIndicator = 0, nonUniqueIndicator = 0, ordinalIndicator = 0;
        SQLSMALLINT nonUnique = 1, ordinal = 0;
        SQLGetData(h, 4, SQL_C_SSHORT, &nonUnique, sizeof nonUnique, &nonUniqueIndicator);
        SQLGetData(h, 6, SQL_C_CHAR, index, sizeof index, &indexIndicator);
        SQLGetData(h, 8, SQL_C_SSHORT, &ordinal, sizeof ordinal, &ordinalIndicator);
        SQLGetData(h, 9, SQL_C_CHAR, column, sizeof column, &columnIndicator);
        if (indexIndicator == SQL_NULL_DATA || columnIndicator == SQL_NULL_DATA ||
            nonUniqueIndicator == SQL_NULL_DATA || nonUnique != 0)
            continue;
        byIndex[reinterpret_cast<char *>(index)][ordinal] = reinterpret_cast<char *>(column);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, h);
    for (auto &[name, columns] : byIndex) {
        std::vector<std::string> list;
        for (auto &[ordinal, column] : columns)
            list.push_back(column);
        indexes->push_back(list);
    }
    return 0;
}

int32_t PrimaryKey(Conn *conn, const std::string &schema, const std::string &table, std::vector<std::string> *columns) {
    columns->clear();
    SQLHSTMT h = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, conn->handle, &h)))
        return Fail(conn, SQL_HANDLE_DBC, conn->handle);
    std::vector<SQLCHAR> s(schema.begin(), schema.end()), t(table.begin(), table.end());
    s.push_back(0), t.push_back(0);
    SQLRETURN rc = SQLPrimaryKeys(h, nullptr, 0, schema.empty() ? nullptr : s.data(), schema.empty() ? 0 : SQL_NTS,
                                  t.data(), SQL_NTS);
    if (!SQL_SUCCEEDED(rc)) {
        const int32_t r = Fail(conn, SQL_HANDLE_STMT, h);
        SQLFreeHandle(SQL_HANDLE_STMT, h);
        return r;
    }
    std::map<int, std::string> bySequence;
    while (SQL_SUCCEEDED(SQLFetch(h))) {
        SQLCHAR name[256] = {};
        SQLLEN indicator = 0;
        SQLSMALLINT sequence = 0;
        SQLLEN sequenceIndicator = 0;
        SQLGetData(h, 4, SQL_C_CHAR, name, sizeof name, &indicator);
        SQLGetData(h, 5, SQL_C_SSHORT, &sequence, sizeof sequence, &sequenceIndicator);
        if (indicator != SQL_NULL_DATA)
            bySequence[sequence] = reinterpret_cast<char *>(name);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, h);
    for (auto &[sequence, name] : bySequence)
        columns->push_back(name);
    return 0;
}

} // namespace dbo
