// The Query and Connection classes.
#include <cstring>

#include "classes.h"
#include "platform/kernel/file.h"
#include "platform/kernel/path.h"
#include "zvsqry01/services.h"
#include "zvsqry01/sql.h"

namespace dbmotr {

namespace {

// The connection property that switches auto-commit.
constexpr int32_t kPropertyAutoCommit = 1;
constexpr int32_t kTransactionCommit = 1, kTransactionRollback = 2;
constexpr int32_t kNoResultRows = -7016; // a statement that returns no rows ran
constexpr int32_t kNoDriverStatus = -500, kBadRecordStatus = -501;
constexpr size_t kCurrentFolderMax = 130;

// A one-dimensional string array from lower with names, made the result.
void ResultArray(ZsValue *result, int16_t lower, int16_t upper, const std::vector<std::string> &names) {
    ZsInstance *in = State().api;
    if (!in)
        return;
    const ZsxArrayCreateInfo info{ZS_DT_STRING, 1, {lower, upper, 0, 0}};
    ZsArray *array = nullptr;
    if (in->api->ArrayCreate(in, &info, kClassIds, &array) != ZSX_OK || !array)
        return;
    for (size_t i = 0; i < names.size(); ++i) {
        int32_t index = lower + static_cast<int32_t>(i);
        ZsValue cell{};
        SetText(&cell, names[i]);
        ZsArraySet(array, &index, &cell);
        ZsValueClear(&cell);
    }
    in->api->ArrayPushValue(in, array, result, 0);
}

// The first file extension of a driver ("DBF").
std::string ExtensionOf(const DriverInfo &d) {
    std::string list =
        d.extensionList ? d.extensionList : std::string(d.inlineExtension, strnlen(d.inlineExtension, 4));
    const size_t end = list.find(';');
    return end == std::string::npos ? list : list.substr(0, end);
}

} // namespace

// ---- Query ------------------------------------------------------------------------------

ZSQuery::ZSQuery() { DoClearQuery(); }

ZSQuery::ZSQuery(int32_t mode, const char *text, ZSConn *connection) {
    SetConnection(connection);
    DoClearQuery();
    SQL = text ? text : "";
    Mode = mode;
}

ZSQuery::~ZSQuery() {
    DoClearQuery();
    SetConnection(nullptr);
}

void ZSQuery::SetConnection(ZSConn *connection) {
    if (connection)
        connection->AddRef();
    if (pConnection)
        pConnection->DropRef();
    pConnection = connection;
}

void ZSQuery::DoClearQuery() {
    SQL.clear();
    Mode = 0;
    for (ZSData *rs = State().pRSList; rs; rs = rs->pNextRS) {
        if (rs->pQuery == this)
            rs->ClearQuery();
    }
}

void ZSQuery::DoCreateParamInfo(const std::string &text) {
    for (ZSData *rs = State().pRSList; rs; rs = rs->pNextRS) {
        if (rs->pQuery == this)
            rs->CreateParamInfo(text);
    }
}

bool ZSQuery::Execute() {
    lastError = kNoError;
    if (!pConnection) {
        Fail(kErrNoConnection);
        return false;
    }
    if (!pConnection->pConnect && pConnection->dbIndex < 0) {
        Fail(kErrNotConnected);
        return false;
    }
    ConnectionRecord *record = pConnection->pConnect;
    TableHandle *table = nullptr;
    OpenOptions info{};
    int32_t status = -1;
    if (Mode == 0) {
        status = SQLOpen(record, record ? record->driver : pConnection->dbIndex, SQL.c_str(), &table, &info);
        if (status == kNoResultRows)
            status = 0;
    }
    if (status != 0) {
        if (table)
            XCloseTable(table);
        Fail(kErrExecuteQuery);
        return false;
    }
    if (table) {
        if (record)
            UseConnection(record);
        XCloseTable(table);
        if (record)
            UnuseConnection(record);
    }
    return true;
}

void ZSQuery::DoMethod(uint32_t id, uint16_t count, ZsValue *args) {
    switch (id) {
    case kQyGetError:
        GetError(&args[0]);
        break;
    case kQyGetErrorMessage:
        GetErrorMessage(count, args);
        break;
    case kQyGetExtendedErrorMessage:
        GetExtendedErrorMessage(count, args);
        break;
    case kQyExecute:
        SetBool(&args[0], Execute());
        break;
    default:
        break;
    }
}

void ZSQuery::DoGetProperty(int32_t id, ZsValue *value) {
    lastError = kNoError;
    switch (id) {
    case kQySQL:
        if (Mode == 0)
            SetText(value, SQL);
        break;
    case kQyTableName:
        if (Mode == 1)
            SetText(value, SQL);
        break;
    case kQyConnection:
        if (!pConnection) {
            Fail(kErrNoConnSet);
            break;
        }
        SetObject(value, pConnection, kClassConnection);
        break;
    default:
        break;
    }
}

void ZSQuery::DoSetProperty(int32_t id, ZsValue *value) {
    const ZsValue v = Deref(value);
    switch (id) {
    case kQySQL: {
        const std::string text = TextOf(v);
        DoClearQuery();
        DoCreateParamInfo(text);
        SQL = text;
        Mode = 0;
        break;
    }
    case kQyTableName: {
        const std::string text = TextOf(v);
        DoClearQuery();
        SQL = text;
        Mode = 1;
        break;
    }
    case kQyConnection:
        SetConnection(static_cast<ZSConn *>(ObjectOf(v, kClassConnection)));
        break;
    default:
        break;
    }
}

// ---- Connection -------------------------------------------------------------------------

ZSConn::ZSConn(int32_t driver, ConnectionRecord *record) : pConnect(record), dbIndex(driver) {
    if (State().pDB && State().pDB->Driver(driver))
        DataSourceName = State().pDB->strMap[static_cast<size_t>(driver)];
    if (record) {
        UserId = std::string(record->user, strnlen(record->user, sizeof record->user));
        ConnectString = std::string(record->source, strnlen(record->source, sizeof record->source));
    }
}

ZSConn::~ZSConn() {
    if (!pConnect)
        return;
    if (AutoCommitFlag != SetToFalse) {
        XTransaction(pConnect->driver, reinterpret_cast<DrvArg>(pConnect->login), kTransactionCommit);
    } else {
        XTransaction(pConnect->driver, reinterpret_cast<DrvArg>(pConnect->login), kTransactionRollback);
        if (XSetConnectionProperty(pConnect->driver, reinterpret_cast<DrvArg>(pConnect->login), kPropertyAutoCommit,
                                   1) != 0)
            Fail(kErrOptionUnsupported);
    }
    Disconnect(pConnect);
}

bool ZSConn::ConnectTo(uint16_t count, ZsValue *args) {
    const std::string source = TextOf(Arg(count, args, 1));
    const ZsValue user = Arg(count, args, 2), password = Arg(count, args, 3), server = Arg(count, args, 4);
    lastError = kNoError;
    if (IsConnected())
        DoDisconnect();
    lastError = kNoError;
    const ZSdb *db = State().pDB;
    const int32_t found = source.empty() || !db ? -1 : db->Lookup(source.c_str());
    int32_t status = 0;
    if (found < 0) {
        status = static_cast<int32_t>(kErrNoDataSource);
    } else {
        dbIndex = found;
        DataSourceName = source;
        if (!TextOf(user).empty())
            UserId = TextOf(user);
        if (!TextOf(password).empty())
            Password = TextOf(password);
        if (!TextOf(server).empty())
            ConnectString = source.find("DB2") != std::string::npos ? "!!" + TextOf(server) : TextOf(server);
        const DriverInfo &d = *db->Driver(found);
        if (DriverNeedsConnection(d)) {
            XRefreshPKState(found);
            const std::string secret = Password;
            status =
                MakeConnection(d.kind, ConnectString.c_str(), nullptr, UserId.c_str(), 1, secret.c_str(), 0, &pConnect);
        } else {
            ConnectDefaults(found);
        }
    }
    if (status != 0) {
        UserId.clear();
        Password.clear();
        DataSourceName.clear();
        ConnectString.clear();
        dbIndex = -1;
        pConnect = nullptr;
        Fail(status == kNoDriverStatus                          ? kErrBadDatabaseId
             : status == kBadRecordStatus                       ? kErrAlreadyConnected
             : status == static_cast<int32_t>(kErrNoDataSource) ? kErrNoDataSource
                                                                : kErrConnectToFailed);
        return false;
    }
    if (AutoCommitFlag != NotSetYet) {
        if (pConnect) {
            if (XSetConnectionProperty(pConnect->driver, reinterpret_cast<DrvArg>(pConnect->login), kPropertyAutoCommit,
                                       AutoCommitFlag) != 0)
                AutoCommitFlag = NotSetYet;
        } else if (AutoCommitFlag == SetToFalse) {
            AutoCommitFlag = NotSetYet;
        }
    }
    return true;
}

bool ZSConn::DoDisconnect() {
    lastError = kNoError;
    if (!IsConnected()) {
        Fail(kErrNotConnected);
        return false;
    }
    if (pConnect)
        Disconnect(pConnect);
    pConnect = nullptr;
    dbIndex = -1;
    AutoCommitFlag = NotSetYet;
    return true;
}

void ZSConn::ListDataSources(ZsValue *result) {
    lastError = kNoError;
    const ZSdb *db = State().pDB;
    if (!db || db->dbCount <= 0) {
        Fail(kErrNoDataSources);
        return;
    }
    std::vector<std::string> names;
    for (int32_t i = 0; i < db->dbCount; ++i) {
        const DriverInfo &d = db->lpDBInfo[i];
        if (d.kind != kDriverKindWorkTable && d.hostWords[0] != kCategoryExcluded)
            names.push_back(db->strMap[static_cast<size_t>(i)]);
    }
    ResultArray(result, 0, static_cast<int16_t>(db->dbCount - 1), names);
}

namespace {

// The request a driver's table listing calls back with each name: its
// callback first, as the drivers take it.
struct NameRequest {
    int32_t (*add)(const char *name, void *request);
    std::vector<std::string> *names;
};

// Adds a name to the list; -1 (stop) when the list cannot grow.
int32_t AddStringToArray(const char *name, void *request) {
    auto *r = static_cast<NameRequest *>(request);
    if (!name || !r)
        return -1;
    try {
        r->names->push_back(name);
    } catch (const std::bad_alloc &) {
        return -1;
    }
    return 0;
}

} // namespace

void ZSConn::ListTables(uint16_t count, ZsValue *args) {
    lastError = kNoError;
    if (!IsConnected()) {
        Fail(kErrNotConnected);
        return;
    }
    const std::string category = TextOf(Arg(count, args, 1));
    std::vector<std::string> names;
    const DriverInfo *d = State().pDB ? State().pDB->Driver(dbIndex) : nullptr;
    if (!d) {
        Fail(kErrConnListTable);
        return;
    }
    if (!DriverNeedsConnection(*d)) {
        const UINT mode = SetErrorMode(0x8001);
        std::string folder = category;
        if (folder.empty()) {
            char current[MAX_PATH + 1] = {};
            GetCurrentDirectoryA(sizeof current, current);
            folder.assign(current, strnlen(current, kCurrentFolderMax));
        }
        if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
            folder += "\\";
        const std::string pattern = folder + "*." + ExtensionOf(*d);
        WIN32_FIND_DATAA data{};
        HANDLE h = FindFirstFileA(pattern.c_str(), &data);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                names.push_back(data.cFileName);
            } while (FindNextFileA(h, &data));
            FindClose(h);
        }
        SetErrorMode(mode);
    } else if (pConnect) {
        int32_t status = 0;
        if (!category.empty())
            status = XOpenCategory(pConnect->driver, pConnect->login, 1, category.c_str());
        if (status == 0) {
            NameRequest request{&AddStringToArray, &names};
            status = XGetTables(pConnect->driver, reinterpret_cast<DrvArg>(pConnect->login),
                                reinterpret_cast<DrvArg>("*"), reinterpret_cast<DrvArg>(&request));
        }
        if (status != 0) {
            Fail(kErrConnListTable);
            return;
        }
    }
    if (!names.empty())
        ResultArray(&args[0], 1, static_cast<int16_t>(names.size()), names);
}

void ZSConn::ListFields(uint16_t count, ZsValue *args) {
    lastError = kNoError;
    if (!IsConnected()) {
        Fail(kErrNotConnected);
        return;
    }
    const std::string source = TextOf(Arg(count, args, 1));
    OpenOptions info{};
    info.word[0] = 0x8;
    TableHandle *table = nullptr;
    int32_t status = 0;
    if (pConnect) {
        const size_t size = source.size() + MAX_PATH + 1;
        std::vector<char> spare(size), location(size), name(size);
        status = opsav_ParsePath(pConnect->driver, source.c_str(), spare.data(), location.data(), name.data(),
                                 uint32_t(size));
        if (status == 0 && location[0])
            XOpenCategory(pConnect->driver, pConnect->login, 1, location.data());
        if (status == 0)
            status = XOpenTable(pConnect->driver, pConnect->login, name.data(), &table, &info);
    } else {
        status = XOpenTable(dbIndex, nullptr, source.c_str(), &table, &info);
    }
    if (status != 0 || !table) {
        Fail(kErrConnListField);
        return;
    }
    int32_t n = 0;
    FieldDescriptor *fields = nullptr;
    XFieldList(table, &n, &fields);
    std::vector<std::string> names;
    for (int32_t i = 0; i < n && fields; ++i)
        names.push_back(fields[i].name);
    XCloseTable(table);
    if (!names.empty())
        ResultArray(&args[0], 1, static_cast<int16_t>(names.size()), names);
}

bool ZSConn::Transactions(int32_t option) {
    lastError = kNoError;
    if ((option != kTransactionCommit && option != kTransactionRollback) || !pConnect) {
        Fail(kErrOptionUnsupported);
        return false;
    }
    const int32_t status = XTransaction(pConnect->driver, reinterpret_cast<DrvArg>(pConnect->login), option);
    if (status != 0) {
        Fail(static_cast<uint32_t>(status));
        return false;
    }
    return true;
}

void ZSConn::DoMethod(uint32_t id, uint16_t count, ZsValue *args) {
    ZsValue *result = &args[0];
    switch (id) {
    case kCnConnectTo:
        SetBool(result, ConnectTo(count, args));
        break;
    case kCnDisconnect:
        SetBool(result, DoDisconnect());
        break;
    case kCnListDataSources:
        ListDataSources(result);
        break;
    case kCnListTables:
        ListTables(count, args);
        break;
    case kCnListFields:
        ListFields(count, args);
        break;
    case kCnGetError:
        GetError(result);
        break;
    case kCnGetErrorMessage:
        GetErrorMessage(count, args);
        break;
    case kCnGetExtendedErrorMessage:
        GetExtendedErrorMessage(count, args);
        break;
    case kCnTransactions:
        SetBool(result, Transactions(IntegerOf(Arg(count, args, 1))));
        break;
    default:
        break;
    }
}

void ZSConn::DoGetProperty(int32_t id, ZsValue *value) {
    switch (id) {
    case kCnUserId:
        SetText(value, UserId);
        break;
    case kCnPassword:
        SetText(value, std::string()); // never read back
        break;
    case kCnDataSourceName:
        SetText(value, DataSourceName);
        break;
    case kCnIsConnected:
        SetBool(value, IsConnected());
        break;
    case kCnAutoCommit:
        SetBool(value, AutoCommitFlag != SetToFalse);
        break;
    default:
        break;
    }
}

void ZSConn::DoSetProperty(int32_t id, ZsValue *value) {
    const ZsValue v = Deref(value);
    switch (id) {
    case kCnUserId:
        UserId = TextOf(v);
        break;
    case kCnPassword:
        Password = TextOf(v);
        break;
    case kCnAutoCommit: {
        lastError = kNoError;
        const int32_t on = IntegerOf(v) != 0 ? 1 : 0;
        if (!IsConnected()) {
            AutoCommitFlag = on ? SetToTrue : SetToFalse;
        } else if (pConnect) {
            if (XSetConnectionProperty(pConnect->driver, reinterpret_cast<DrvArg>(pConnect->login), kPropertyAutoCommit,
                                       on) != 0) {
                Fail(kErrOptionUnsupported);
                break;
            }
            AutoCommitFlag = on ? SetToTrue : SetToFalse;
        } else if (!on) {
            Fail(kErrOptionUnsupported);
        } else {
            AutoCommitFlag = SetToTrue;
        }
        break;
    }
    default:
        break;
    }
}

} // namespace dbmotr
