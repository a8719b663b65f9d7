// The ODBC services of import and export: the error check by SQLSTATE, the
// driver's type catalogue and limits, the columns of a table, the choice of
// a column type for a field, the file-type lists of the dialogs and the
// module's private data source.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "book/exchange/exchange_private.h"
#include "odbctext/odbctext.h"
#include "platform/kernel/module.h"
#include "vyiso32/vyiso32.h"

using namespace exchange;

namespace {

constexpr SQLSMALLINT kMessageSize = 256;
constexpr size_t kVersionSize = 10;
constexpr UINT kStrImportTypes = 1321, kStrExportTypes = 1231;
constexpr char kOdbcIni[] = "ODBC.INI";
constexpr char kDataSources[] = "ODBC Data Sources";
constexpr char kDescription[] = "Almerind Import/ Export Data Source";

// The handlers of the states that end an operation. An import or export
// has no report of its own after them: the driver's error is held like any
// other (kind 1) and shown at the command's end.
int32_t HoldState(void *context);
int32_t ODBCError22005(void *context) { return HoldState(context); }
int32_t ODBCError08001(void *context) { return HoldState(context); }

struct StateRow {
    const char *state;
    int32_t (*handler)(void *context); // a state handler, or none
    uint32_t error;                    // an error to report, or 0
};
// In the order in which they are compared; a row with neither a handler nor
// an error is ignored: the operation goes on.
const StateRow kStates[] = {
    {"01000", nullptr, 0},                  // general warning
    {"01004", nullptr, 0},                  // data truncated
    {"S1001", nullptr, PL_ERROR_NO_GLOBAL}, // memory allocation failure
    {"22005", ODBCError22005, 0},           // error in assignment
    {"21S01", ODBCError22005, 0},           // insert value list does not match column list
    {"08001", ODBCError08001, 0},           // unable to connect to data source
};

// The diagnostic the error check is looking at, for the state handlers.
struct Diagnostic {
    SQLRETURN rc;
    SQLINTEGER native;
    const char *state;
    const char *message;
};
int32_t HoldState(void *context) {
    const auto *d = static_cast<const Diagnostic *>(context);
    HoldReport(kReportOdbc, 0, d->rc, d->native, d->state, d->message);
    return 0;
}

// The C type and the SQL types tried, in order, for a field type of the
// record store; SQL_CHAR ends every list.
struct TypeRow {
    uint32_t fieldType; // 0: every other type (the last row)
    int16_t cType;
    int16_t sqlTypes[7];
};
const TypeRow kTypes[] = {
    {RS_FIELD_BYTE, SQL_C_BINARY, {SQL_SMALLINT, SQL_INTEGER, SQL_NUMERIC, SQL_VARCHAR, SQL_LONGVARCHAR, SQL_CHAR}},
    {RS_FIELD_WORD, SQL_C_SHORT, {SQL_SMALLINT, SQL_INTEGER, SQL_NUMERIC, SQL_VARCHAR, SQL_CHAR}},
    {RS_FIELD_DWORD, SQL_C_LONG, {SQL_INTEGER, SQL_NUMERIC, SQL_VARCHAR, SQL_CHAR}},
    {RS_FIELD_BOOL, SQL_C_SHORT, {SQL_BIT, SQL_NUMERIC, SQL_VARCHAR, SQL_CHAR}},
    {RS_FIELD_TEXT, SQL_C_CHAR, {SQL_VARCHAR, SQL_LONGVARCHAR, SQL_CHAR}},
    {RS_FIELD_DATETIME, SQL_C_TIMESTAMP, {SQL_TIMESTAMP, SQL_VARCHAR, SQL_CHAR}},
    {RS_FIELD_BITMAP, SQL_C_BINARY, {SQL_BINARY, SQL_VARCHAR, SQL_LONGVARCHAR, SQL_CHAR}},
    {RS_FIELD_METAFILE, SQL_C_BINARY, {SQL_BINARY, SQL_VARCHAR, SQL_LONGVARCHAR, SQL_CHAR}},
    {11, SQL_C_BINARY, {SQL_BINARY, SQL_VARCHAR, SQL_LONGVARCHAR, SQL_CHAR}},
    {12, SQL_C_CHAR, {SQL_VARCHAR, SQL_LONGVARCHAR, SQL_CHAR}},
    {RS_FIELD_COLOUR, SQL_C_BINARY, {SQL_VARCHAR, SQL_CHAR}},
    {15, SQL_C_CHAR, {SQL_BINARY, SQL_VARCHAR, SQL_CHAR}},
    {0, SQL_C_BINARY, {SQL_INTEGER, SQL_NUMERIC, SQL_VARCHAR, SQL_CHAR}},
};

const TypeRow &RowOf(uint32_t fieldType) {
    for (const TypeRow &row : kTypes)
        if (row.fieldType == fieldType)
            return row;
    return kTypes[std::size(kTypes) - 1];
}

bool IsCharacter(int16_t sqlType) {
    return sqlType == SQL_CHAR || sqlType == SQL_VARCHAR || sqlType == SQL_LONGVARCHAR;
}

int32_t CountParams(const char *params) {
    if (!params[0])
        return 0;
    int32_t n = 1;
    for (const char *c = params; *c; ++c)
        n += *c == ',';
    return n;
}

// A bound character value: "" for NULL, and always ended within its buffer.
void Ended(char *text, size_t size, SQLLEN indicator) {
    if (indicator == SQL_NULL_DATA)
        text[0] = '\0';
    text[size - 1] = '\0';
}

// Fetches the statement's rows until there are none: each row (its bound
// values emptied by reset first) becomes a new node that fill completes,
// appended to the list.
template <typename Node, typename Check, typename Reset, typename Fill>
bool FetchRows(SQLHSTMT statement, Node **list, Check check, Reset reset, Fill fill) {
    OdbcEntries o = Odbc();
    for (;;) {
        reset();
        SQLRETURN rc = o.Fetch(statement);
        if (rc == SQL_NO_DATA_FOUND)
            return true;
        if (!check(rc))
            return false;
        auto *node = static_cast<Node *>(LocalZero(sizeof(Node)));
        if (!node)
            return false;
        fill(node);
        if (!ListInsertAfter(reinterpret_cast<Link **>(list), nullptr, AsLink(node))) {
            LocalRelease(node);
            return false;
        }
    }
}

template <typename T> bool CloseList(T **list, bool stopAtFailure) {
    bool ok = true;
    while (*list) {
        T *node = *list;
        if (!ListUnlink(reinterpret_cast<Link **>(list), AsLink(node))) {
            ok = false;
            if (stopAtFailure)
                return false;
            *list = node->next; // the list is damaged: go on past the node
            continue;
        }
        LocalRelease(node);
    }
    return ok;
}

} // namespace

namespace exchange {

int32_t CheckSQL(void *, SQLHENV environment, SQLHDBC connection, SQLHSTMT statement, SQLRETURN rc,
                 char state[SQL_SQLSTATE_SIZE + 1]) {
    OdbcEntries o = Odbc();
    SQLCHAR message[kMessageSize] = "";
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    state[0] = '\0';
    SQLRETURN e = o.Error ? o.Error(environment, connection, statement, reinterpret_cast<SQLCHAR *>(state), &native,
                                    message, kMessageSize, &length)
                          : SQL_ERROR;
    if (e != SQL_SUCCESS && e != SQL_SUCCESS_WITH_INFO) {
        state[0] = '\0';
        message[0] = '\0';
    }
    state[SQL_SQLSTATE_SIZE] = '\0';
    message[kMessageSize - 1] = '\0';
    const Diagnostic diagnostic{rc, native, state, reinterpret_cast<char *>(message)};
    for (const StateRow &row : kStates) {
        if (std::strncmp(state, row.state, std::strlen(row.state)) != 0)
            continue;
        if (row.handler)
            return row.handler(const_cast<Diagnostic *>(&diagnostic));
        if (row.error)
            return PlReportError(row.error, 0u);
        return 1;
    }
    HoldReport(kReportOdbc, 0, rc, native, state, reinterpret_cast<char *>(message));
    return 0;
}

} // namespace exchange

int32_t HandleSQLError(void *context, SQLHENV environment, SQLHDBC connection, SQLHSTMT statement, SQLRETURN rc) {
    char state[SQL_SQLSTATE_SIZE + 1];
    return CheckSQL(context, environment, connection, statement, rc, state);
}

// ---- The type catalogue ------------------------------------------------------------------

int32_t GetDriverTypeInfo(SQLHENV environment, SQLHDBC connection, int32_t, PDRIVERTYPEINFO *list, PDRIVERINFO info) {
    OdbcEntries o = Odbc();
    SQLHSTMT statement = nullptr;
    if (o.AllocStmt(connection, &statement) != SQL_SUCCESS)
        return PlReportError(PL_ERROR_INTERNAL);
    // Errors of the statement's calls are the statement's diagnostics.
    auto check = [&](SQLRETURN rc) {
        return rc == SQL_SUCCESS || HandleSQLError(nullptr, environment, connection, statement, rc);
    };
    DRIVERTYPEINFO row{};
    SQLSMALLINT sqlType = 0;
    SQLINTEGER precision = 0;
    SQLLEN lengths[5] = {};
    bool ok = check(o.GetTypeInfo(statement, SQL_ALL_TYPES)) &&
              check(o.BindCol(statement, 1, SQL_C_CHAR, row.typeName, sizeof row.typeName, &lengths[0])) &&
              check(o.BindCol(statement, 2, SQL_C_SHORT, &sqlType, sizeof sqlType, &lengths[1])) &&
              check(o.BindCol(statement, 3, SQL_C_LONG, &precision, sizeof precision, &lengths[2])) &&
              check(o.BindCol(statement, 6, SQL_C_CHAR, row.createParams, sizeof row.createParams, &lengths[3])) &&
              check(o.BindCol(statement, 13, SQL_C_CHAR, row.localTypeName, sizeof row.localTypeName, &lengths[4]));
    auto reset = [&] {
        row = DRIVERTYPEINFO{};
        sqlType = 0;
        precision = 0;
    };
    auto fill = [&](PDRIVERTYPEINFO node) {
        Ended(row.typeName, sizeof row.typeName, lengths[0]);
        Ended(row.createParams, sizeof row.createParams, lengths[3]);
        Ended(row.localTypeName, sizeof row.localTypeName, lengths[4]);
        std::memcpy(node->typeName, row.typeName, sizeof node->typeName);
        std::memcpy(node->createParams, row.createParams, sizeof node->createParams);
        std::memcpy(node->localTypeName, row.localTypeName, sizeof node->localTypeName);
        node->sqlType = lengths[1] == SQL_NULL_DATA ? 0 : sqlType;
        node->precision = lengths[2] == SQL_NULL_DATA || precision < 0 ? 0 : static_cast<uint32_t>(precision);
        node->paramCount = CountParams(node->createParams);
    };
    ok = ok && FetchRows(statement, list, check, reset, fill);
    if (ok && info) {
        char version[kVersionSize] = "";
        uint16_t nameLength = 0;
        SQLSMALLINT length = 0;
        ok = check(o.GetInfo(connection, SQL_DRIVER_ODBC_VER, version, sizeof version, &length)) &&
             check(o.GetInfo(connection, SQL_MAX_COLUMN_NAME_LEN, &nameLength, sizeof nameLength, &length));
        version[sizeof version - 1] = '\0';
        info->odbcVersion = static_cast<uint32_t>(std::strtoul(version, nullptr, 10));
        info->maxColumnNameLength = nameLength > EXCHANGE_MAX_COLUMN_NAME ? EXCHANGE_MAX_COLUMN_NAME : nameLength;
        uint32_t statementLength = EXCHANGE_ODBC1_STATEMENT_MAX;
        if (ok && info->odbcVersion >= 2)
            ok = check(o.GetInfo(connection, SQL_MAX_STATEMENT_LEN, &statementLength, sizeof statementLength, &length));
        info->maxStatementLength = statementLength;
    }
    o.FreeStmt(statement, SQL_DROP);
    if (!ok)
        CloseDriverTypeInfo(list);
    return ok ? 1 : 0;
}

int32_t CloseDriverTypeInfo(PDRIVERTYPEINFO *list) { return CloseList(list, true) ? 1 : 0; }

PDRIVERTYPEINFO GetSQLDriverTypeInfo(PDRIVERTYPEINFO list, int16_t sqlType) {
    for (PDRIVERTYPEINFO t = list; t; t = t->next)
        if (t->sqlType == sqlType)
            return t;
    return nullptr;
}

PDRIVERTYPEINFO GetSupportedTypeInfo(int32_t, PDRIVERTYPEINFO list, uint32_t fieldType) {
    for (int16_t sqlType : RowOf(fieldType).sqlTypes) {
        if (sqlType == 0)
            break;
        if (PDRIVERTYPEINFO t = GetSQLDriverTypeInfo(list, sqlType))
            return t;
    }
    return GetSQLDriverTypeInfo(list, SQL_CHAR);
}

int16_t GetfCType(uint32_t fieldType) { return RowOf(fieldType).cType; }

// ---- Columns ------------------------------------------------------------------------------

int32_t ColumnBufferLength(int16_t sqlType, int32_t length) {
    if (!IsCharacter(sqlType))
        return length;
    return length > EXCHANGE_COLUMN_BUFFER_MAX ? EXCHANGE_COLUMN_BUFFER_MAX : length + 1;
}

int32_t GetColumnInfo(SQLHENV environment, SQLHDBC connection, LPCSTR table, int32_t, PODBC_COLUMNDESC *list) {
    OdbcEntries o = Odbc();
    SQLHSTMT statement = nullptr;
    if (!table || o.AllocStmt(connection, &statement) != SQL_SUCCESS)
        return PlReportError(PL_ERROR_INTERNAL);
    auto check = [&](SQLRETURN rc) {
        return rc == SQL_SUCCESS || HandleSQLError(nullptr, environment, connection, statement, rc);
    };
    ODBC_COLUMNDESC row{};
    SQLSMALLINT sqlType = 0, scale = 0;
    SQLINTEGER precision = 0, length = 0;
    SQLLEN lengths[5] = {};
    auto *name = reinterpret_cast<SQLCHAR *>(const_cast<char *>(table));
    bool ok = check(o.Columns(statement, nullptr, 0, nullptr, 0, name, SQL_NTS, nullptr, 0)) &&
              check(o.BindCol(statement, 5, SQL_C_SHORT, &sqlType, sizeof sqlType, &lengths[0])) &&
              check(o.BindCol(statement, 4, SQL_C_CHAR, row.columnName, sizeof row.columnName, &lengths[1])) &&
              check(o.BindCol(statement, 7, SQL_C_LONG, &precision, sizeof precision, &lengths[2])) &&
              check(o.BindCol(statement, 8, SQL_C_LONG, &length, sizeof length, &lengths[3])) &&
              check(o.BindCol(statement, 9, SQL_C_SHORT, &scale, sizeof scale, &lengths[4]));
    uint16_t number = 0;
    auto reset = [&] {
        row.columnName[0] = '\0';
        sqlType = scale = 0;
        precision = length = 0;
    };
    auto fill = [&](PODBC_COLUMNDESC node) {
        Ended(row.columnName, sizeof row.columnName, lengths[1]);
        std::memcpy(node->columnName, row.columnName, sizeof node->columnName);
        node->columnNumber = ++number;
        node->sqlType = sqlType;
        node->precision = precision < 0 ? 0 : static_cast<uint32_t>(precision);
        node->bufferLength = ColumnBufferLength(sqlType, length < 0 ? 0 : length);
        node->scale = scale;
    };
    ok = ok && FetchRows(statement, list, check, reset, fill);
    o.FreeStmt(statement, SQL_DROP);
    if (!ok)
        CloseColumnInfo(list);
    return ok ? 1 : 0;
}

int32_t CloseColumnInfo(PODBC_COLUMNDESC *list) { return CloseList(list, true) ? 1 : 0; }

// ---- File types ---------------------------------------------------------------------------

PFILETYPE LoadFileTypeList(int32_t, BOOL import) {
    const UINT base = import ? kStrImportTypes : kStrExportTypes;
    std::string text;
    if (!LoadText(base, &text))
        return nullptr;
    long count = std::strtol(text.c_str(), nullptr, 10);
    // The last import type is the groupware database's own.
    if (import && g.StorageKind != BOOK_STORAGE_GROUPWARE)
        --count;
    PFILETYPE list = nullptr;
    for (long i = 1; i <= count; ++i) {
        if (!LoadText(base + static_cast<UINT>(i), &text))
            break;
        // kind|default|name|pattern
        size_t a = text.find('|'), b = a == std::string::npos ? a : text.find('|', a + 1),
               c = b == std::string::npos ? b : text.find('|', b + 1);
        std::string name = c == std::string::npos ? std::string() : text.substr(b + 1, c - b - 1);
        std::string pattern = c == std::string::npos ? std::string() : text.substr(c + 1);
        if (name.empty() || name.size() >= EXCHANGE_NAME_SIZE || pattern.empty() ||
            pattern.size() >= EXCHANGE_PATTERN_SIZE) {
            PlReportError(PL_ERROR_INTERNAL);
            break;
        }
        auto *type = static_cast<PFILETYPE>(LocalZero(sizeof(FILETYPE)));
        if (!type)
            break;
        type->kind = static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
        type->isDefault = static_cast<int32_t>(std::strtol(text.c_str() + a + 1, nullptr, 10));
        std::memcpy(type->name, name.c_str(), name.size() + 1);
        std::memcpy(type->pattern, pattern.c_str(), pattern.size() + 1);
        if (!ListInsertAfter(reinterpret_cast<Link **>(&list), nullptr, AsLink(type))) {
            LocalRelease(type);
            break;
        }
        if (i == count)
            return list;
    }
    CloseFileTypeList(&list);
    return nullptr;
}

int32_t CloseFileTypeList(PFILETYPE *list) {
    CloseList(list, false);
    return 0;
}

// ---- The private data source -------------------------------------------------------------------

namespace {

// The driver manager keeps what it read of the installer's files in memory
// that only its own library reaches: once it has been used it stays loaded
// for the process (one more reference to both modules), so that memory is
// never cut off by the book manager's release of the modules.
void KeepDriverManager() {
    static bool kept = false;
    if (kept)
        return;
    kept = LoadLibraryA("ODBC.DLL") && LoadLibraryA("ODBCCP.DLL");
}

void RemoveDataSource(const OdbcEntries &o) {
    o.WriteProfile(BOOK_ODBC_DATA_SOURCE, nullptr, nullptr, kOdbcIni);
    o.WriteProfile(kDataSources, BOOK_ODBC_DATA_SOURCE, nullptr, kOdbcIni);
}

} // namespace

int32_t CreateDataSource(PIMPORTDIALOG dialog) {
    if (!dialog || !dialog->fileType)
        return PlReportError(PL_ERROR_INTERNAL);
    KeepDriverManager();
    OdbcEntries o = Odbc();
    RemoveDataSource(o);
    const std::string directory = DirectoryOf(dialog->path);
    if (directory.empty())
        return PlReportError(PL_ERROR_INTERNAL);
    const int32_t kind = dialog->fileType->kind;
    const bool text = EXCHANGE_IS_TEXT_KIND(kind);
    if (!text && kind != EXCHANGE_KIND_DBASE && kind != EXCHANGE_KIND_FOXPRO)
        return 0;
    const char *driver = text ? ODBCTEXT_DRIVER_TEXT : ODBCTEXT_DRIVER_DBASE;
    const int32_t names = dialog->direction == EXCHANGE_DIRECTION_IMPORT ? dialog->firstLineNamesImport
                                                                         : dialog->exportOptions.firstLineNames;
    struct Key {
        const char *key, *value;
    };
    const Key textKeys[] = {
        {"Driver", driver},
        {"Description", kDescription},
        {"Database", directory.c_str()},
        {"ScanRows", "0"},
        {"TableType", "Comma"},
        {"UndefinedTable", "GUESS"},
        {"ExtraExtensions", "csv,txt"},
        {"FirstLineNames", names ? "1" : "0"},
        {"CacheSize", "4"},
        {"FileOpenCache", "0"},
        {"IntlSort", "0"},
        {"Charset", "ANSI"},
        {"UseLongQualifiers", "1"},
        {"UseLongNames", "1"},
    };
    const Key dbaseKeys[] = {
        {"Driver", driver},
        {"Description", kDescription},
        {"Database", directory.c_str()},
        {"CreateType", kind == EXCHANGE_KIND_FOXPRO ? "FoxPro1" : "dBASE5"},
        {"Locking", "RECORD"},
        {"LockCompatibility", kind == EXCHANGE_KIND_FOXPRO ? "Fox" : "dBASE"},
        {"FileOpenCache", "0"},
        {"CacheSize", "4"},
        {"IntlSort", "0"},
        {"Charset", "ANSI"},
        {"UseLongQualifiers", "1"},
        {"UseLongNames", "1"},
    };
    bool ok = o.WriteProfile(kDataSources, BOOK_ODBC_DATA_SOURCE, driver, kOdbcIni) != 0;
    const Key *keys = text ? textKeys : dbaseKeys;
    const size_t count = text ? std::size(textKeys) : std::size(dbaseKeys);
    for (size_t i = 0; ok && i < count; ++i)
        ok = o.WriteProfile(BOOK_ODBC_DATA_SOURCE, keys[i].key, keys[i].value, kOdbcIni) != 0;
    ok = ok && o.WriteProfile(nullptr, nullptr, nullptr, kOdbcIni) != 0;
    if (!ok) {
        RemoveDataSource(o);
        return 0;
    }
    return 1;
}

int32_t DeleteDataSource(PIMPORTDIALOG) {
    OdbcEntries o = Odbc();
    RemoveDataSource(o);
    o.WriteProfile(nullptr, nullptr, nullptr, kOdbcIni);
    return 0;
}
