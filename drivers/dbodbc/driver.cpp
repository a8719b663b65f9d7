// The DBODBC plug-in: its three descriptions (DBInfo), its vector
// (GetFuncVec), logins and the table-level entries.
#include <cstring>
#include <new>
#include <string>

#include <sodium.h>

#include "dbodbc.h"
#include "outside/odbc/shim.h"
#include "platform/base/lstr.h"
#include "zvsqry01/dbplugin.h"
#include "zvsqry01/xapi.h"

namespace dbo {

namespace {

constexpr uint32_t kNoLimit = 0xFFFF;
constexpr uint32_t kNoLength = 0xFFFFFFFFu;
constexpr uint32_t kNameLength = 32;
// GetPKProperty: 1 the driver runs statement text itself, 2 it works
// through a server.
constexpr int32_t kPropTakesStatements = 1;
constexpr int32_t kPropServer = 2;
constexpr int32_t kPropConfigureOffered = 11; // Configure lists the servers again
constexpr int32_t kPropConnectOffered = 12;   // the open dialog offers Connect
constexpr int32_t kPropConnectByButton = 14;  // Connect is its button's (the login dialog)
constexpr int32_t kPropNoDriveAfterLogout = 28;
// The open dialog's words: a server driver with a server list (the data
// sources), of the dialogs' server class. The servers list no categories
// of their own (hostWords[2] without its categories bit): choosing a data
// source connects through the login dialog, and the tables are listed.
constexpr uint32_t kConnServerList = 0x1;
constexpr uint32_t kClassServer = 2;

struct Kind {
    uint32_t code;
    const char *name;
    Dialect dialect;
};
constexpr Kind kKinds[] = {
    {kDriverKindOdbcServer, "SQL Server (ODBC)", Dialect::Generic},
    {kDriverKindOdbcPostgres, "PostgreSQL (ODBC)", Dialect::PostgreSQL},
    {kDriverKindOdbcSqlite, "SQLite (ODBC)", Dialect::SQLite},
};
constexpr int32_t kKindCount = static_cast<int32_t>(sizeof kKinds / sizeof kKinds[0]);

const Kind *KindOf(uint32_t code) {
    for (const Kind &k : kKinds)
        if (k.code == code)
            return &k;
    return nullptr;
}

void SetLimits(DriverTypeLimits *t, uint32_t maxLength, uint32_t maxDecimals) {
    *t = DriverTypeLimits{maxLength, maxDecimals, kNoLimit, kNameLength, 1, 1, 0};
}

int32_t DBInfoImpl(DriverInfo *info, int32_t *driverCount) {
    if (info == nullptr)
        return kDbOk;
    // The library asks once per driver, in order, with the same count.
    static int32_t described = 0;
    if (driverCount != nullptr && *driverCount == 1 && described == 0)
        *driverCount = kKindCount;
    const Kind &kind = kKinds[described];
    described = (described + 1) % kKindCount;
    for (DriverTypeLimits &t : info->types)
        t = DriverTypeLimits{0, kNoLimit, kNoLimit, kNameLength, 1, 0, 0};
    SetLimits(&info->types[kFieldNumber], 20, 15);
    SetLimits(&info->types[kFieldText], static_cast<uint32_t>(kMaxTextWidth), kNoLimit);
    SetLimits(&info->types[kFieldDate], kNoLength, kNoLimit);
    SetLimits(&info->types[kFieldTime], kNoLength, kNoLimit);
    SetLimits(&info->types[kFieldBool], kNoLength, kNoLimit);
    SetLimits(&info->types[kFieldMemo], kNoLimit, kNoLimit);
    info->kind = kind.code;
    info->word494 = kNoLimit;
    std::strncpy(info->displayName, kind.name, sizeof info->displayName - 1);
    info->options = kConnServerList;
    info->hostWords[0] = kClassServer;
    const std::string filter = std::string(kind.name) + "|*.*|";
    std::strncpy(reinterpret_cast<char *>(info->filter), filter.c_str(), sizeof info->filter - 1);
    return kDbOk;
}

int32_t InitDB() {
    // unixODBC's files live in the program's settings directory.
    odbcshim::SetUpFiles();
    return LinkStart() == 0 ? kDbOk : kDbLoadFailed;
}
int32_t ExitDB(HMODULE) {
    LinkStop();
    return kDbOk;
}

// A value of a connection string. One holding a character that could end
// it or start another keyword (";", "{", "}", "=", or spaces around it) is
// braced, embedded "}" doubled, so that it stays one value; a server
// driver that does not read braces then refuses the login instead of
// reading another keyword.
void AppendValue(std::string *out, const char *keyword, const char *value) {
    *out += ";";
    *out += keyword;
    *out += "=";
    const size_t n = std::strlen(value);
    const bool plain = std::strpbrk(value, ";{}=") == nullptr && n > 0 && value[0] != ' ' && value[n - 1] != ' ';
    if (plain) {
        *out += value;
        return;
    }
    *out += "{";
    for (const char *p = value; *p; ++p) {
        *out += *p;
        if (*p == '}')
            *out += '}';
    }
    *out += "}";
}

int32_t DBLogin(int32_t kind, const char *user, const char *password, const char *source, const char *, void **login,
                DriverInfo *, HMODULE) {
    if (!login)
        return kDbSyntax;
    *login = nullptr;
    const Kind *k = KindOf(static_cast<uint32_t>(kind));
    if (!k || !source || !*source)
        return kDbSyntax;
    std::string text = source;
    if (text.find('=') == std::string::npos) {
        text.clear();
        AppendValue(&text, "DSN", source);
        text.erase(0, 1);
    }
    if (user && *user)
        AppendValue(&text, "UID", user);
    if (password && *password)
        AppendValue(&text, "PWD", password);
    Conn *conn = nullptr;
    std::string error;
    const int32_t r = Connect(text, &conn, &error);
    sodium_memzero(text.data(), text.size());
    if (r != 0)
        return kOdbcLoginFailed;
    auto *l = new (std::nothrow) Login;
    if (!l) {
        Disconnect(conn);
        return kDbNoMemory;
    }
    l->conn = conn;
    l->kind = k->code;
    l->dialect = k->dialect;
    l->quote = IdentifierQuote(conn);
    *login = l;
    return kDbOk;
}

int32_t DBLogout(void *login) {
    auto *l = static_cast<Login *>(login);
    if (!l)
        return kDbOk;
    Disconnect(l->conn);
    delete l;
    return kDbOk;
}

// Connection property 1: the login's auto-commit (1 on, 0 off). Off, every
// change joins the login's transaction until Transaction ends it.
constexpr DrvArg kConnPropAutoCommit = 1;
// Transaction's options.
constexpr DrvArg kTransactionCommit = 1, kTransactionRollback = 2;

int32_t GetConnectionProperty(DrvArg login, DrvArg property, DrvArg value) {
    auto *l = reinterpret_cast<Login *>(login);
    auto *out = reinterpret_cast<int32_t *>(value);
    if (!l || !out)
        return kDbSyntax;
    if (property != kConnPropAutoCommit)
        return kDbNotOffered;
    bool on = true;
    if (int32_t rc = GetAutoCommit(l->conn, &on))
        return ReadStatus(rc);
    *out = on ? 1 : 0;
    return kDbOk;
}

int32_t SetConnectionProperty(DrvArg login, DrvArg property, DrvArg value) {
    auto *l = reinterpret_cast<Login *>(login);
    if (!l)
        return kDbSyntax;
    if (property != kConnPropAutoCommit)
        return kDbNotOffered;
    if (int32_t rc = SetAutoCommit(l->conn, value != 0))
        return WriteStatus(rc);
    return kDbOk;
}

// Commits (option 1) or rolls back (option 2) the login's transaction.
int32_t Transaction(DrvArg login, DrvArg option) {
    auto *l = reinterpret_cast<Login *>(login);
    if (!l || (option != kTransactionCommit && option != kTransactionRollback))
        return kDbSyntax;
    if (int32_t rc = EndTransaction(l->conn, option == kTransactionCommit))
        return WriteStatus(rc);
    return kDbOk;
}

int32_t GetPKProperty(int32_t kind, DrvArg, int32_t property, int32_t *value) {
    if (!KindOf(static_cast<uint32_t>(kind)) || !value)
        return kDbNotOffered;
    switch (property) {
    case kPropTakesStatements:
    case kPropServer:
    case kPropConfigureOffered:
    case kPropConnectOffered:
    case kPropConnectByButton:
        *value = 1;
        return kDbOk;
    case kPropNoDriveAfterLogout:
        *value = 0;
        return kDbOk;
    default:
        return kDbNotOffered;
    }
}

// Whether a data source's driver serves the kind: the generic kind takes
// every source.
bool SourceOfKind(const Kind &k, const std::string &driver) {
    auto has = [&](const char *word) {
        std::string lower = driver;
        for (char &c : lower)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        return lower.find(word) != std::string::npos;
    };
    switch (k.dialect) {
    case Dialect::PostgreSQL:
        return has("postgres") || has("psqlodbc");
    case Dialect::SQLite:
        return has("sqlite");
    default:
        return true;
    }
}

// The servers of the open dialog: the data sources of the program's
// ODBC.INI whose driver serves the kind, each to callback(name, record).
int32_t GetServers(int32_t kind, HMODULE, DrvArg callback, DrvArg record) {
    auto *add = reinterpret_cast<int32_t (*)(const char *, void *)>(callback);
    const Kind *k = KindOf(static_cast<uint32_t>(kind));
    if (!add || !k)
        return kDbSyntax;
    for (const auto &[name, driver] : DataSources())
        if (SourceOfKind(*k, driver) && add(FromServerText(name).c_str(), reinterpret_cast<void *>(record)) != 0)
            break;
    return kDbOk;
}

// Configure: the servers again (the program's ODBC.INI may have changed),
// each to the item request's callback (its first member), which answers
// non-zero to stop.
int32_t Configure(int32_t kind, HMODULE, DrvArg, DrvArg request) {
    struct ItemRequest {
        int32_t (*add)(const char *name, void *request);
    };
    auto *r = reinterpret_cast<ItemRequest *>(request);
    const Kind *k = KindOf(static_cast<uint32_t>(kind));
    if (!r || !r->add || !k)
        return kDbSyntax;
    for (const auto &[name, driver] : DataSources())
        if (SourceOfKind(*k, driver) && r->add(FromServerText(name).c_str(), r) != 0)
            break;
    return kDbOk;
}

// The login's tables whose names begin as the pattern's part before its
// first "*" (after its last backslash), each to the item request's
// callback (its first member), which answers non-zero to stop.
int32_t GetTables(DrvArg login, DrvArg pattern, DrvArg request) {
    auto *l = reinterpret_cast<Login *>(login);
    struct ItemRequest {
        int32_t (*add)(const char *name, void *request);
    };
    auto *r = reinterpret_cast<ItemRequest *>(request);
    if (!l || !r || !r->add)
        return kDbSyntax;
    std::string prefix = pattern ? reinterpret_cast<const char *>(pattern) : "*";
    if (const size_t cut = prefix.rfind('\\'); cut != std::string::npos)
        prefix = prefix.substr(cut + 1);
    prefix = prefix.substr(0, prefix.find('*'));
    std::vector<std::string> names;
    if (int32_t rc = TableNames(l->conn, &names))
        return ReadStatus(rc);
    for (const std::string &name : names) {
        const std::string shown = FromServerText(name);
        if (shown.compare(0, prefix.size(), prefix) == 0 && r->add(shown.c_str(), r) != 0)
            break;
    }
    return kDbOk;
}

int32_t OpenTable(void *connection, const char *path, TableHandle **table, OpenOptions *options, HMODULE) {
    if (!table)
        return kDbSyntax;
    OdbcTable *t = nullptr;
    if (int32_t r = OpenOdbcTable(static_cast<Login *>(connection), path, &t))
        return r;
    if (options && (options->word[0] & kOpenReadOnly))
        t->readOnly = true;
    // A table without a key is open read-only: the caller sees it so.
    if (t->readOnly && options)
        options->word[0] |= kOpenReadOnly;
    *table = &t->head;
    return kDbOk;
}

int32_t CloseTable(TableHandle *table) {
    FreeOdbcTable(table ? &TableOf(table) : nullptr);
    return kDbOk;
}

int32_t GetTableProperty(TableHandle *table, int32_t property, int32_t *value) {
    if (!table || !value)
        return kDbSyntax;
    switch (property) {
    case kTablePropForwardOnly:
        *value = 0;
        return kDbOk;
    case kTablePropDriverQueries:
        *value = TableOf(table).readOnly ? 0 : 1;
        return kDbOk;
    case kTablePropDriverSummaries:
        // Grouped rows carry a record of their group (one-column keys), or
        // the group's values alone in a record buffer.
        if (TableOf(table).readOnly)
            return kDbNotOffered;
        *value = 1;
        return kDbOk;
    default:
        return kDbNotOffered;
    }
}

int32_t FieldList(TableHandle *table, int32_t *count, FieldDescriptor **fields) {
    if (count)
        *count = static_cast<int32_t>(table->fieldCount);
    if (fields)
        *fields = table->fields;
    return kDbOk;
}

int32_t RecIdSz(TableHandle *, uint32_t *size) {
    if (size)
        *size = kRecordIdSize;
    return kDbOk;
}

int32_t RecordSize(TableHandle *table, uint32_t *size) {
    if (size)
        *size = table->recordSize;
    return kDbOk;
}

// Text is compared without case, as finds on the server compare it.
int32_t GetCaseSensitivity(TableHandle *, int32_t *flag) {
    if (flag)
        *flag = 0;
    return kDbOk;
}

int32_t IsLocal(TableHandle *) { return 0; }

// Every change is on the server when its entry returns: nothing waits.
int32_t Flush(TableHandle *, int32_t) { return kDbOk; }
int32_t Hold(TableHandle *, int32_t) { return kDbOk; }

// 1 for a field of the key that names the table's rows (field from 0).
int32_t IsKeyField(TableHandle *table, int32_t field) {
    if (!table)
        return 0;
    for (int k : TableOf(table).key)
        if (k == field)
            return 1;
    return 0;
}

int32_t IsSameTable(TableHandle *table, TableHandle *other) {
    if (!table || !other)
        return 0;
    const OdbcTable &a = TableOf(table), &b = TableOf(other);
    return a.login == b.login && a.from == b.from ? 1 : 0;
}

int32_t CmpFldNm(int32_t, DrvArg, const char *a, const char *b) {
    if (!a || !b)
        return 0;
    return lstrcmpiA(a, b) == 0 ? 1 : 0;
}

DriverVector MakeVector() {
    DriverVector v{};
    v.InitDB = InitDB;
    v.ExitDB = ExitDB;
    v.OpenTable = OpenTable;
    v.CloseTable = CloseTable;
    v.ReadRecord = ReadRecord;
    v.ReadFirst = ReadFirst;
    v.ReadNext = ReadNext;
    v.ReadLast = ReadLast;
    v.ReadPrev = ReadPrev;
    v.Search = Search;
    v.SearchNext = SearchNext;
    v.DeleteRecord = DeleteRecord;
    v.ModifyRecord = ModifyRecord;
    v.InsertRecord = InsertRecord;
    v.DBLogin = DBLogin;
    v.DBLogout = DBLogout;
    v.UnlockRecord = UnlockRecord;
    v.RecordCount = RecordCount;
    v.ReadMemo = ReadMemo;
    v.WriteMemo = WriteMemo;
    v.IsLocal = IsLocal;
    v.Flush = Flush;
    v.Hold = Hold;
    v.IsKeyField = IsKeyField;
    v.DeleteIndex = DeleteIndex;
    v.IsSameTable = IsSameTable;
    v.CmpFldNm = CmpFldNm;
    v.SearchCount = SearchCount;
    v.ExtCreate = ExtCreate;
    v.ExtAddExpr = ExtAddExpr;
    v.ExtJoinTrue = ExtJoinTrue;
    v.RecIdSz = RecIdSz;
    v.RecordSize = RecordSize;
    v.FieldList = FieldList;
    v.GetCaseSensitivity = GetCaseSensitivity;
    v.GetTableProperty = GetTableProperty;
    v.ExtAddGroupBy = ExtAddGroupBy;
    v.ExtAddSummary = ExtAddSummary;
    v.GetPKProperty = GetPKProperty;
    v.GetServers = GetServers;
    v.Configure = Configure;
    v.GetTables = GetTables;
    v.SearchIdx = SearchIdx;
    v.SearchNextIdx = SearchNextIdx;
    v.OpenSelect = OpenSelect;
    v.CloseSelect = CloseSelect;
    v.ReadSelect = ReadSelect;
    v.GetConnectionProperty = GetConnectionProperty;
    v.SetConnectionProperty = SetConnectionProperty;
    v.Transaction = Transaction;
    return v;
}

} // namespace

} // namespace dbo

KST_DRIVER_EXPORT int32_t DBInfo(DriverInfo *info, HMODULE, const HostServices *, int32_t, int32_t *driverCount,
                                 const char *) {
    return dbo::DBInfoImpl(info, driverCount);
}

KST_DRIVER_EXPORT const DriverVector *GetFuncVec(void) {
    static const DriverVector vector = dbo::MakeVector();
    return &vector;
}
