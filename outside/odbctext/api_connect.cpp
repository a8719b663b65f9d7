// The driver's entries for environments, connections, diagnostics,
// information and data-source set-up (ODBC 2).
#include <algorithm>
#include <cstring>

#include "odbctext/odbctext.h"
#include "outside/odbctext/api_private.h"

namespace odbctext {
namespace {

// The driver's own version of ODBC: the entries are those of ODBC 2.
constexpr char kDriverOdbcVersion[] = "02.50";
constexpr char kDriverVersion[] = "01.00.0000";
// Room for one value and the key list of a data source's section.
constexpr int kValueSize = 1024;
constexpr size_t kKeyListSize = 8192;
// Where the installer keeps the data sources.
constexpr char kDataSources[] = "ODBC.INI";

// Every key of a data source's section (Driver aside), read through the
// installer.
void ReadDataSource(const std::string &name, Attributes *out) {
    // The installer answers the length of the first key only: the list is
    // read up to its empty entry, in a zeroed buffer one byte longer than
    // the installer is told.
    std::vector<char> keys(kKeyListSize + 1, '\0');
    if (SQLGetPrivateProfileString(name.c_str(), nullptr, "", keys.data(), static_cast<int>(kKeyListSize),
                                   kDataSources) < 0)
        return;
    for (size_t at = 0; at < kKeyListSize && keys[at];) {
        std::string key(&keys[at]);
        at += key.size() + 1;
        char value[kValueSize] = "";
        SQLGetPrivateProfileString(name.c_str(), key.c_str(), "", value, kValueSize, kDataSources);
        if (!out->count(key))
            (*out)[key] = value;
    }
}

// "KEY=value;KEY={value; with semicolons};..." into attributes.
void ParseConnectionString(const std::string &text, Attributes *out) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t eq = text.find('=', pos);
        if (eq == std::string::npos)
            break;
        std::string key = text.substr(pos, eq - pos);
        key.erase(0, key.find_first_not_of(' '));
        key.erase(key.find_last_not_of(' ') + 1);
        std::string value;
        pos = eq + 1;
        if (pos < text.size() && text[pos] == '{') {
            size_t close = text.find('}', pos + 1);
            value = text.substr(pos + 1, close == std::string::npos ? std::string::npos : close - pos - 1);
            pos = close == std::string::npos ? text.size() : close + 1;
            size_t semi = text.find(';', pos);
            pos = semi == std::string::npos ? text.size() : semi + 1;
        } else {
            size_t semi = text.find(';', pos);
            value = text.substr(pos, semi == std::string::npos ? std::string::npos : semi - pos);
            pos = semi == std::string::npos ? text.size() : semi + 1;
        }
        if (!key.empty())
            (*out)[key] = value;
    }
}

bool SameKey(const std::string &a, const std::string &b) { return !NoCaseLess()(a, b) && !NoCaseLess()(b, a); }

SQLRETURN Connect(Connection *c, const Attributes &attributes) {
    if (c->source)
        return Report(c, "08002", "The connection is open already.");
    Diag diag;
    c->source = DataSource::Open(attributes, &diag);
    if (!c->source)
        return Report(c, diag.state, diag.message);
    return SQL_SUCCESS;
}

// A number of the width that SQLGetInfo's type asks for.
template <typename T> SQLRETURN PutInfo(T value, SQLPOINTER out, SQLSMALLINT *length) {
    if (out)
        std::memcpy(out, &value, sizeof value);
    if (length)
        *length = sizeof value;
    return SQL_SUCCESS;
}

} // namespace

SQLRETURN Report(Handle *handle, const std::string &state, const std::string &message) {
    handle->diags.push_back({state, message});
    return state.compare(0, 2, "01") == 0 ? SQL_SUCCESS_WITH_INFO : SQL_ERROR;
}

SQLRETURN Report(Handle *handle, Result result, Diags *diags) {
    for (Diag &d : *diags)
        handle->diags.push_back(std::move(d));
    diags->clear();
    return result == Result::kOk ? SQL_SUCCESS : result == Result::kInfo ? SQL_SUCCESS_WITH_INFO : SQL_ERROR;
}

std::string InputText(const SQLCHAR *text, SQLINTEGER length) {
    if (!text)
        return std::string();
    const char *p = reinterpret_cast<const char *>(text);
    return length == SQL_NTS || length < 0 ? std::string(p) : std::string(p, static_cast<size_t>(length));
}

bool OutputText(const std::string &text, SQLCHAR *buffer, SQLLEN size, SQLSMALLINT *length) {
    if (length)
        *length = static_cast<SQLSMALLINT>(std::min<size_t>(text.size(), INT16_MAX));
    if (!buffer || size <= 0)
        return text.empty();
    const size_t n = std::min(static_cast<size_t>(size) - 1, text.size());
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return n == text.size();
}

} // namespace odbctext

using namespace odbctext;

SQLRETURN SQLAllocEnv(SQLHENV *environment) {
    if (!environment)
        return SQL_ERROR;
    *environment = new Environment();
    return SQL_SUCCESS;
}

SQLRETURN SQLFreeEnv(SQLHENV environment) {
    delete static_cast<Environment *>(environment);
    return SQL_SUCCESS;
}

SQLRETURN SQLAllocConnect(SQLHENV environment, SQLHDBC *connection) {
    if (!environment || !connection)
        return SQL_INVALID_HANDLE;
    auto *c = new Connection();
    c->environment = static_cast<Environment *>(environment);
    *connection = c;
    return SQL_SUCCESS;
}

SQLRETURN SQLFreeConnect(SQLHDBC connection) {
    auto *c = static_cast<Connection *>(connection);
    if (!c)
        return SQL_INVALID_HANDLE;
    for (StatementHandle *s : c->statements)
        delete s;
    delete c;
    return SQL_SUCCESS;
}

SQLRETURN SQLConnect(SQLHDBC connection, SQLCHAR *dataSource, SQLSMALLINT dataSourceLength, SQLCHAR *, SQLSMALLINT,
                     SQLCHAR *, SQLSMALLINT) {
    auto *c = static_cast<Connection *>(connection);
    if (!c)
        return SQL_INVALID_HANDLE;
    c->diags.clear();
    Attributes attributes;
    ReadDataSource(InputText(dataSource, dataSourceLength), &attributes);
    return Connect(c, attributes);
}

SQLRETURN SQLDriverConnect(SQLHDBC connection, SQLHWND, SQLCHAR *in, SQLSMALLINT inLength, SQLCHAR *out,
                           SQLSMALLINT outSize, SQLSMALLINT *outLength, SQLUSMALLINT) {
    auto *c = static_cast<Connection *>(connection);
    if (!c)
        return SQL_INVALID_HANDLE;
    c->diags.clear();
    // The string's own keys first; the data source's fill in the rest. No
    // dialog is ever shown: there is no one to ask.
    const std::string text = InputText(in, inLength);
    Attributes attributes;
    ParseConnectionString(text, &attributes);
    if (attributes.count("DSN"))
        ReadDataSource(attributes["DSN"], &attributes);
    SQLRETURN r = Connect(c, attributes);
    if (r == SQL_SUCCESS && !OutputText(text, out, outSize, outLength))
        return Report(c, "01004", "The connection string was cut to fit.");
    return r;
}

SQLRETURN SQLDisconnect(SQLHDBC connection) {
    auto *c = static_cast<Connection *>(connection);
    if (!c)
        return SQL_INVALID_HANDLE;
    c->diags.clear();
    // Inserts still open end here: their rows go into place.
    bool ok = true;
    for (StatementHandle *s : c->statements)
        if (!EndStatement(s)) {
            ok = false;
            for (Diag &d : s->diags)
                c->diags.push_back(d);
        }
    c->source.reset();
    return ok ? SQL_SUCCESS : SQL_ERROR;
}

SQLRETURN SQLError(SQLHENV environment, SQLHDBC connection, SQLHSTMT statement, SQLCHAR *state, SQLINTEGER *nativeError,
                   SQLCHAR *message, SQLSMALLINT messageSize, SQLSMALLINT *messageLength) {
    Handle *h = statement     ? static_cast<Handle *>(static_cast<StatementHandle *>(statement))
                : connection  ? static_cast<Handle *>(static_cast<Connection *>(connection))
                : environment ? static_cast<Handle *>(static_cast<Environment *>(environment))
                              : nullptr;
    if (!h)
        return SQL_INVALID_HANDLE;
    if (h->diags.empty())
        return SQL_NO_DATA_FOUND;
    Diag d = std::move(h->diags.front());
    h->diags.erase(h->diags.begin());
    if (state)
        OutputText(d.state, state, SQL_SQLSTATE_SIZE + 1, nullptr);
    if (nativeError)
        *nativeError = 0;
    return OutputText("[odbctext]" + d.message, message, messageSize, messageLength) ? SQL_SUCCESS
                                                                                     : SQL_SUCCESS_WITH_INFO;
}

SQLRETURN SQLGetInfo(SQLHDBC connection, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT size, SQLSMALLINT *length) {
    auto *c = static_cast<Connection *>(connection);
    if (!c)
        return SQL_INVALID_HANDLE;
    c->diags.clear();
    std::string text;
    switch (type) {
    case SQL_DRIVER_ODBC_VER:
        text = kDriverOdbcVersion;
        break;
    case SQL_DRIVER_NAME:
        text = ODBCTEXT_MODULE;
        break;
    case SQL_DRIVER_VER:
        text = kDriverVersion;
        break;
    case SQL_IDENTIFIER_QUOTE_CHAR:
        text = "`";
        break;
    case SQL_MAX_COLUMN_NAME_LEN:
        if (!c->source)
            return Report(c, "08003", "The connection is not open.");
        return PutInfo<SQLUSMALLINT>(c->source->Kind() == SourceKind::kDbase ? kMaxDbaseColumnName : kMaxTextColumnName,
                                     value, length);
    case SQL_MAX_STATEMENT_LEN:
        return PutInfo<SQLUINTEGER>(kMaxStatementLength, value, length);
    case SQL_CURSOR_COMMIT_BEHAVIOR:
    case SQL_CURSOR_ROLLBACK_BEHAVIOR:
        return PutInfo<SQLUSMALLINT>(SQL_CB_PRESERVE, value, length);
    case SQL_TXN_CAPABLE:
        return PutInfo<SQLUSMALLINT>(SQL_TC_NONE, value, length);
    default:
        return Report(c, "S1096", "The driver does not answer information type " + std::to_string(type) + ".");
    }
    return OutputText(text, static_cast<SQLCHAR *>(value), size, length)
               ? SQL_SUCCESS
               : Report(c, "01004", "The information was cut to fit.");
}

BOOL ConfigDSN(HWND, WORD request, LPCSTR driver, LPCSTR attributes) {
    // "KEY=value", each ending with a zero, the list with another.
    std::string name;
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const char *p = attributes; p && *p; p += std::strlen(p) + 1) {
        std::string pair(p);
        size_t eq = pair.find('=');
        if (eq == std::string::npos)
            continue;
        std::string key = pair.substr(0, eq), value = pair.substr(eq + 1);
        if (SameKey(key, "DSN"))
            name = value;
        else
            pairs.emplace_back(key, value);
    }
    if (name.empty())
        return 0;
    switch (request) {
    case ODBC_ADD_DSN:
        if (!driver || !SQLWriteDSNToIni(name.c_str(), driver))
            return 0;
        break;
    case ODBC_CONFIG_DSN:
        break;
    case ODBC_REMOVE_DSN:
        return SQLRemoveDSNFromIni(name.c_str());
    default:
        return 0;
    }
    for (const auto &[key, value] : pairs)
        if (!SQLWritePrivateProfileString(name.c_str(), key.c_str(), value.c_str(), kDataSources))
            return 0;
    return 1;
}
