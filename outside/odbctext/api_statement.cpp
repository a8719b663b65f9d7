// The driver's entries for statements: prepare, execute, parameters,
// results and the catalogue (ODBC 2).
#include <algorithm>

#include "outside/odbctext/api_private.h"

namespace odbctext {

// The engine names the SQL types without the driver manager's headers.
static_assert(kSqlBit == SQL_BIT && kSqlLongVarchar == SQL_LONGVARCHAR && kSqlChar == SQL_CHAR &&
              kSqlNumeric == SQL_NUMERIC && kSqlInteger == SQL_INTEGER && kSqlSmallint == SQL_SMALLINT &&
              kSqlDouble == SQL_DOUBLE && kSqlDate == SQL_DATE && kSqlTimestamp == SQL_TIMESTAMP &&
              kSqlVarchar == SQL_VARCHAR);

namespace {

StatementHandle *Cast(SQLHSTMT statement) { return static_cast<StatementHandle *>(statement); }

// A new result set on the statement, its cursor on the first row.
SQLRETURN OpenResult(StatementHandle *s, ResultSet result) {
    s->result = std::move(result);
    s->cursorOpen = true;
    s->nextRow = 0;
    return SQL_SUCCESS;
}

// What a statement starts from before it runs anew: the last one's inserts
// in place and its cursor closed.
bool Restart(StatementHandle *s) {
    s->diags.clear();
    return EndStatement(s);
}

SQLRETURN NotConnected(StatementHandle *s) { return Report(s, "08003", "The connection is not open."); }

// A statement prepared anew: the last one's inserts end first.
SQLRETURN Prepare(StatementHandle *s, const std::string &text) {
    if (!Restart(s))
        return SQL_ERROR;
    s->prepared = false;
    Diag diag;
    if (!ParseStatement(text, &s->statement, &diag))
        return Report(s, diag.state, diag.message);
    s->prepared = true;
    return SQL_SUCCESS;
}

SQLRETURN Insert(StatementHandle *s, DataSource *source) {
    const Statement &st = s->statement;
    Diag diag;
    for (SQLUSMALLINT i = 1; i <= st.markers; ++i)
        if (!s->parameters.count(i))
            return Report(s, "07001", "Parameter " + std::to_string(i) + " is not bound.");
    if (!s->writer) {
        s->writer = source->OpenWriter(st.table, &diag);
        if (!s->writer)
            return Report(s, diag.state, diag.message);
    }
    // A text table without a line yet has no columns to count.
    const size_t columns = s->writer->Columns().size();
    if (columns && columns != st.markers)
        return Report(s, "21S01",
                      "The table has " + std::to_string(columns) + " columns, the statement gives " +
                          std::to_string(st.markers) + " values.");
    Row row;
    Diags diags;
    Result result = Result::kOk;
    for (SQLUSMALLINT i = 1; i <= st.markers; ++i) {
        Value v;
        Result r = GetParameter(s->parameters[i], &v, &diags);
        if (r == Result::kError)
            return Report(s, r, &diags);
        if (r == Result::kInfo)
            result = r;
        row.push_back(std::move(v));
    }
    Result r = s->writer->Append(row, &diags);
    return Report(s, r == Result::kOk ? result : r, &diags);
}

SQLRETURN Execute(StatementHandle *s) {
    DataSource *source = s->connection->source.get();
    if (!source)
        return NotConnected(s);
    if (!s->prepared)
        return Report(s, "S1010", "No statement is prepared.");
    s->cursorOpen = false;
    const Statement &st = s->statement;
    Diags diags;
    Diag diag;
    switch (st.kind) {
    case Statement::Kind::kSelect: {
        ResultSet table;
        if (!source->ReadTable(st.table, &table, &diag))
            return Report(s, diag.state, diag.message);
        return OpenResult(s, std::move(table));
    }
    case Statement::Kind::kCreate: {
        Result r = source->CreateTable(st, &diags);
        return Report(s, r, &diags);
    }
    case Statement::Kind::kInsert:
        return Insert(s, source);
    }
    return SQL_ERROR;
}

std::string Argument(SQLCHAR *text, SQLSMALLINT length) { return InputText(text, length); }

// The statement a catalogue function answers on, made ready for a new result
// set; none with *result set when the call ends here.
StatementHandle *CatalogueStatement(SQLHSTMT statement, SQLRETURN *result) {
    StatementHandle *s = Cast(statement);
    *result = SQL_INVALID_HANDLE;
    if (!s)
        return nullptr;
    *result = SQL_ERROR;
    if (!Restart(s))
        return nullptr;
    s->prepared = false;
    if (!s->connection->source) {
        *result = NotConnected(s);
        return nullptr;
    }
    return s;
}

} // namespace

bool EndStatement(StatementHandle *s) {
    s->cursorOpen = false;
    if (!s->writer)
        return true;
    Diag diag;
    bool ok = s->writer->Finish(&diag);
    s->writer.reset();
    if (!ok)
        s->diags.push_back(diag);
    return ok;
}

} // namespace odbctext

using namespace odbctext;

SQLRETURN SQLAllocStmt(SQLHDBC connection, SQLHSTMT *statement) {
    auto *c = static_cast<Connection *>(connection);
    if (!c || !statement)
        return SQL_INVALID_HANDLE;
    auto *s = new StatementHandle();
    s->connection = c;
    c->statements.push_back(s);
    *statement = s;
    return SQL_SUCCESS;
}

SQLRETURN SQLFreeStmt(SQLHSTMT statement, SQLUSMALLINT option) {
    StatementHandle *s = Cast(statement);
    if (!s)
        return SQL_INVALID_HANDLE;
    s->diags.clear();
    switch (option) {
    case SQL_CLOSE:
        return EndStatement(s) ? SQL_SUCCESS : SQL_ERROR;
    case SQL_DROP: {
        // A failed rename is reported on the connection: the statement goes.
        bool ok = EndStatement(s);
        Connection *c = s->connection;
        if (!ok)
            for (Diag &d : s->diags)
                c->diags.push_back(d);
        c->statements.erase(std::remove(c->statements.begin(), c->statements.end(), s), c->statements.end());
        delete s;
        return ok ? SQL_SUCCESS : SQL_ERROR;
    }
    case SQL_UNBIND:
        s->columns.clear();
        return SQL_SUCCESS;
    case SQL_RESET_PARAMS:
        s->parameters.clear();
        return SQL_SUCCESS;
    default:
        return Report(s, "S1092", "The option is not one of SQLFreeStmt's.");
    }
}

SQLRETURN SQLPrepare(SQLHSTMT statement, SQLCHAR *text, SQLINTEGER length) {
    StatementHandle *s = Cast(statement);
    if (!s)
        return SQL_INVALID_HANDLE;
    return Prepare(s, InputText(text, length));
}

SQLRETURN SQLExecute(SQLHSTMT statement) {
    StatementHandle *s = Cast(statement);
    if (!s)
        return SQL_INVALID_HANDLE;
    s->diags.clear();
    return Execute(s);
}

SQLRETURN SQLExecDirect(SQLHSTMT statement, SQLCHAR *text, SQLINTEGER length) {
    StatementHandle *s = Cast(statement);
    if (!s)
        return SQL_INVALID_HANDLE;
    SQLRETURN r = Prepare(s, InputText(text, length));
    return r == SQL_SUCCESS ? Execute(s) : r;
}

SQLRETURN SQLBindParameter(SQLHSTMT statement, SQLUSMALLINT number, SQLSMALLINT, SQLSMALLINT cType, SQLSMALLINT sqlType,
                           SQLULEN, SQLSMALLINT, SQLPOINTER value, SQLLEN, SQLLEN *indicator) {
    StatementHandle *s = Cast(statement);
    if (!s)
        return SQL_INVALID_HANDLE;
    s->diags.clear();
    if (number < 1)
        return Report(s, "S1093", "Parameters are numbered from 1.");
    s->parameters[number] = {cType, sqlType, value, indicator};
    return SQL_SUCCESS;
}

SQLRETURN SQLBindCol(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER target, SQLLEN size,
                     SQLLEN *indicator) {
    StatementHandle *s = Cast(statement);
    if (!s)
        return SQL_INVALID_HANDLE;
    s->diags.clear();
    if (column < 1)
        return Report(s, "S1002", "Columns are numbered from 1.");
    if (!target)
        s->columns.erase(column);
    else
        s->columns[column] = {cType, target, size, indicator};
    return SQL_SUCCESS;
}

SQLRETURN SQLFetch(SQLHSTMT statement) {
    StatementHandle *s = Cast(statement);
    if (!s)
        return SQL_INVALID_HANDLE;
    s->diags.clear();
    if (!s->cursorOpen)
        return Report(s, "24000", "No result set is open.");
    if (s->nextRow >= s->result.rows.size())
        return SQL_NO_DATA_FOUND;
    const Row &row = s->result.rows[s->nextRow++];
    Diags diags;
    Result result = Result::kOk;
    for (const auto &[number, binding] : s->columns) {
        if (number > s->result.columns.size())
            return Report(s, "S1002", "There is no column " + std::to_string(number) + ".");
        Result r = PutValue(s->result.columns[number - 1], row[number - 1], binding, &diags);
        if (r == Result::kError || (r == Result::kInfo && result == Result::kOk))
            result = r;
    }
    return Report(s, result, &diags);
}

SQLRETURN SQLNumResultCols(SQLHSTMT statement, SQLSMALLINT *count) {
    StatementHandle *s = Cast(statement);
    if (!s)
        return SQL_INVALID_HANDLE;
    s->diags.clear();
    if (count)
        *count = s->cursorOpen ? static_cast<SQLSMALLINT>(s->result.columns.size()) : 0;
    return SQL_SUCCESS;
}

SQLRETURN SQLTables(SQLHSTMT statement, SQLCHAR *, SQLSMALLINT, SQLCHAR *, SQLSMALLINT, SQLCHAR *table,
                    SQLSMALLINT tableLength, SQLCHAR *type, SQLSMALLINT typeLength) {
    SQLRETURN result;
    StatementHandle *s = CatalogueStatement(statement, &result);
    if (!s)
        return result;
    std::vector<std::string> names, kept;
    Diag diag;
    if (!s->connection->source->ListTables(&names, &diag))
        return Report(s, diag.state, diag.message);
    const std::string pattern = Argument(table, tableLength);
    // Every table is of the type TABLE: a list of types without it selects none.
    std::string types = Argument(type, typeLength);
    for (char &c : types)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    const bool wanted = types.empty() || types == "%" || types.find("TABLE") != std::string::npos;
    for (std::string &n : names)
        if (wanted && MatchesPattern(n, pattern))
            kept.push_back(std::move(n));
    return OpenResult(s, TablesResult(kept));
}

SQLRETURN SQLColumns(SQLHSTMT statement, SQLCHAR *, SQLSMALLINT, SQLCHAR *, SQLSMALLINT, SQLCHAR *table,
                     SQLSMALLINT tableLength, SQLCHAR *column, SQLSMALLINT columnLength) {
    SQLRETURN result;
    StatementHandle *s = CatalogueStatement(statement, &result);
    if (!s)
        return result;
    const std::string name = Argument(table, tableLength);
    ResultSet contents;
    Diag diag;
    std::vector<Column> kept;
    if (!s->connection->source->ReadTable(name, &contents, &diag)) {
        // A table that is not there has no columns; a file that cannot be
        // read is an error.
        if (diag.state != "S0002")
            return Report(s, diag.state, diag.message);
    }
    const std::string pattern = Argument(column, columnLength);
    for (Column &c : contents.columns)
        if (MatchesPattern(c.name, pattern))
            kept.push_back(std::move(c));
    return OpenResult(s, ColumnsResult(name, kept));
}

SQLRETURN SQLGetTypeInfo(SQLHSTMT statement, SQLSMALLINT type) {
    SQLRETURN result;
    StatementHandle *s = CatalogueStatement(statement, &result);
    if (!s)
        return result;
    ResultSet types = TypeCatalogue(s->connection->source->Kind());
    if (type != SQL_ALL_TYPES)
        types.rows.erase(std::remove_if(types.rows.begin(), types.rows.end(),
                                        [&](const Row &r) { return std::stoi(*r[1]) != type; }),
                         types.rows.end());
    return OpenResult(s, std::move(types));
}
