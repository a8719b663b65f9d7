// The module's entry, message procedure, start and end, the registration of
// the three classes and 44 constants, and the class-control procedures.
#include <cstring>

#include "classes.h"
#include "outside/rgstio/rgstio.h"
#include "platform/base/lstr.h"
#include "platform/kernel/module.h"
#include "platform/kernel/registry.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/res/resource.h"
#include <type_traits>

namespace dbmotr {

namespace {

constexpr char kCompany[] = "Zorva";
constexpr char kProduct[] = "Kestrane";
constexpr char kIniFile[] = "KESTRANE.INI";
constexpr int kVersionMajor = 97;
constexpr int kVersionMinor = 0;
constexpr char kModuleFile[] = "DBMOTR01.ZSX";
constexpr char kEditLibrary[] = "ZVEDR31.DLL";
constexpr char kNoEditLibrary[] = "Unable to load ZSEDIT";
constexpr char kNoResourceLibrary[] = "Unable to load QMTXT1 resource DLL";
constexpr uint32_t kQueryAnswer = 8; // message 0 answers 1 for this p1
constexpr int32_t kUnknownMessage = -1;
constexpr size_t kMessageBuffer = 512;
constexpr size_t kLoginText = 64;
constexpr uint16_t kMsgCreate = 257, kMsgAddRef = 261, kMsgDropRef = 262, kMsgPropGet = 263, kMsgPropSet = 264,
                   kMsgMethod = 265;

const ZsClassId kResultSetId = {0x1AAF5DBA, 0x41E9, 0x11CE, {0xAE, 0xA9, 0x00, 0x80, 0x5F, 0x68, 0x4C, 0x33}};
const ZsClassId kQueryId = {0x1AAF5DBB, 0x41E9, 0x11CE, {0xAE, 0xA9, 0x00, 0x80, 0x5F, 0x68, 0x4C, 0x33}};
const ZsClassId kConnectionId = {0x1AAF5DBC, 0x41E9, 0x11CE, {0xAE, 0xA9, 0x00, 0x80, 0x5F, 0x68, 0x4C, 0x33}};
const ZsClassId kNoId = {};

// ---- Registration tables ----------------------------------------------------------

// Data-type words of the signatures.
constexpr uint32_t V = ZS_DT_VARIANT, I = ZS_DT_INTEGER, L = ZS_DT_LONG, S = ZS_DT_STRING;
constexpr uint32_t kRs = 0x18209, kQy = 0x28209, kCn = 0x38209;
constexpr uint32_t aV = V | ZS_DT_BYVAL, aI = I | ZS_DT_BYVAL, aS = S | ZS_DT_BYVAL;
constexpr uint32_t oI = aI | ZS_DT_OPTIONAL, oS = aS | ZS_DT_OPTIONAL;
constexpr uint16_t kNewFlags = 0x10;

const uint32_t sRsNew[] = {kRs, kRs}, sRsI[] = {I, kRs}, sRsL[] = {L, kRs}, sRsV_V[] = {V, kRs, aV},
               sRsI_VV[] = {I, kRs, aV, aV}, sRsI_I[] = {I, kRs, aI}, sRsI_S[] = {I, kRs, aS}, sRsS_I[] = {S, kRs, aI},
               sRsI_V[] = {I, kRs, aV}, sRsI_VoI[] = {I, kRs, aV, oI}, sRsL_V[] = {L, kRs, aV}, sRsS_V[] = {S, kRs, aV},
               sRsS_oI[] = {S, kRs, oI};
const char *const nColumn[] = {"Column"}, *const nColumnValue[] = {"Column", "Value"}, *const nOption[] = {"Option"},
                  *const nColumnName[] = {"ColumnName"}, *const nColumnId[] = {"ColumnId"},
                  *const nColumnType[] = {"Column", "Type"}, *const nParamIndex[] = {"ParameterIndex"},
                  *const nParam[] = {"Parameter"}, *const nParamValue[] = {"Parameter", "Value"},
                  *const nErrorCode[] = {"ErrorCode"};

const ZsxMethodDesc kResultSetMethods[] = {
    {"New", kRsNew, sRsNew, nullptr, 1, kNewFlags, 60510, 0},
    {"Execute", kRsExecute, sRsI, nullptr, 1, 0, 60204, 0},
    {"NumColumns", kRsNumColumns, sRsI, nullptr, 1, 0, 60536, 0},
    {"NumRows", kRsNumRows, sRsL, nullptr, 1, 0, 60558, 0},
    {"FirstRow", kRsFirstRow, sRsI, nullptr, 1, 0, 60234, 0},
    {"LastRow", kRsLastRow, sRsI, nullptr, 1, 0, 60376, 0},
    {"NextRow", kRsNextRow, sRsI, nullptr, 1, 0, 60532, 0},
    {"PrevRow", kRsPrevRow, sRsI, nullptr, 1, 0, 60616, 0},
    {"GetValue", kRsGetValue, sRsV_V, nColumn, 2, 0, 60294, 0},
    {"SetValue", kRsSetValue, sRsI_VV, nColumnValue, 3, 0, 60704, 0},
    {"AddRow", kRsAddRow, sRsI, nullptr, 1, 0, 60014, 0},
    {"DeleteRow", kRsDeleteRow, sRsI, nullptr, 1, 0, 60156, 0},
    {"UpdateRow", kRsUpdateRow, sRsI, nullptr, 1, 0, 60782, 0},
    {"Close", kRsClose, sRsI, nullptr, 1, 0, 60100, 0},
    {"Options", kRsOptions, sRsI_I, nOption, 2, 0, 60578, 0},
    {"FieldID", kRsFieldID, sRsI_S, nColumnName, 2, 0, 60212, 0},
    {"FieldName", kRsFieldName, sRsS_I, nColumnId, 2, 0, 60218, 0},
    {"FieldNativeDataType", kRsFieldNativeDataType, sRsI_V, nColumn, 2, 0, 60222, 0},
    {"FieldExpectedDataType", kRsFieldExpectedDataType, sRsI_VoI, nColumnType, 3, 0, 60210, 0},
    {"FieldSize", kRsFieldSize, sRsL_V, nColumn, 2, 0, 60224, 0},
    {"GetParameterName", kRsGetParameterName, sRsS_I, nParamIndex, 2, 0, 60284, 0},
    {"GetParameter", kRsGetParameter, sRsS_V, nParam, 2, 0, 60282, 0},
    {"SetParameter", kRsSetParameter, sRsI_VV, nParamValue, 3, 0, 60696, 0},
    {"NumParameters", kRsNumParameters, sRsI, nullptr, 1, 0, 60548, 0},
    {"GetError", kRsGetError, sRsI, nullptr, 1, 0, 60260, 0},
    {"GetErrorMessage", kRsGetErrorMessage, sRsS_oI, nErrorCode, 2, 0, 60262, 0},
    {"GetExtendedErrorMessage", kRsGetExtendedErrorMessage, sRsS_oI, nErrorCode, 2, 0, 60264, 0},
};
const ZsxPropertyDesc kResultSetProperties[] = {
    {"Query", kRsQuery, kQy, 0, 60626},           {"CurrentRow", kRsCurrentRow, L, 0, 60138},
    {"IsReadOnly", kRsIsReadOnly, I, 1, 60344},   {"IsBeginOfData", kRsIsBeginOfData, I, 1, 60328},
    {"IsEndOfData", kRsIsEndOfData, I, 1, 60342}, {"IsResultSetAvailable", kRsIsResultSetAvailable, I, 1, 60346},
};

const uint32_t sQyNew[] = {kQy, kQy}, sQyI[] = {I, kQy}, sQyS_oI[] = {S, kQy, oI};
const ZsxMethodDesc kQueryMethods[] = {
    {"New", kQyNew, sQyNew, nullptr, 1, kNewFlags, 60502, 0},
    {"GetError", kQyGetError, sQyI, nullptr, 1, 0, 60260, 0},
    {"GetErrorMessage", kQyGetErrorMessage, sQyS_oI, nErrorCode, 2, 0, 60262, 0},
    {"GetExtendedErrorMessage", kQyGetExtendedErrorMessage, sQyS_oI, nErrorCode, 2, 0, 60264, 0},
    {"Execute", kQyExecute, sQyI, nullptr, 1, 0, 60204, 0},
};
const ZsxPropertyDesc kQueryProperties[] = {
    {"SQL", kQySQL, S, 0, 60726},
    {"TableName", kQyTableName, S, 0, 61176},
    {"Connection", kQyConnection, kCn, 0, 60118},
};

const uint32_t sCnNew[] = {kCn, kCn}, sCnI[] = {I, kCn}, sCnConnect[] = {I, kCn, aS, oS, oS, oS}, sCnV[] = {V, kCn},
               sCnV_oS[] = {V, kCn, oS}, sCnV_S[] = {V, kCn, aS}, sCnS_oI[] = {S, kCn, oI}, sCnI_I[] = {I, kCn, aI};
const char *const nConnect[] = {"Source", "UserId", "Password", "Server"}, *const nCategory[] = {"Category"},
                  *const nSource[] = {"Source"}, *const nOptions[] = {"Options"};
const ZsxMethodDesc kConnectionMethods[] = {
    {"New", kCnNew, sCnNew, nullptr, 1, kNewFlags, 60480, 0},
    {"ConnectTo", kCnConnectTo, sCnConnect, nConnect, 5, 0, 60120, 0},
    {"Disconnect", kCnDisconnect, sCnI, nullptr, 1, 0, 60160, 0},
    {"ListDataSources", kCnListDataSources, sCnV, nullptr, 1, 0, 60396, 0},
    {"ListTables", kCnListTables, sCnV_oS, nCategory, 2, 0, 60404, 0},
    {"ListFields", kCnListFields, sCnV_S, nSource, 2, 0, 60398, 0},
    {"GetError", kCnGetError, sCnI, nullptr, 1, 0, 60260, 0},
    {"GetErrorMessage", kCnGetErrorMessage, sCnS_oI, nErrorCode, 2, 0, 60262, 0},
    {"GetExtendedErrorMessage", kCnGetExtendedErrorMessage, sCnS_oI, nErrorCode, 2, 0, 60264, 0},
    {"Transactions", kCnTransactions, sCnI_I, nOptions, 2, 0, 61168, 0},
};
const ZsxPropertyDesc kConnectionProperties[] = {
    {"UserId", kCnUserId, S, 0, 60784},
    {"Password", kCnPassword, S, 0, 60596},
    {"DataSourceName", kCnDataSourceName, S, 1, 60144},
    {"IsConnected", kCnIsConnected, I, 1, 60336},
    {"AutoCommit", kCnAutoCommit, I, 0, 61170},
};

template <size_t P, size_t M>
ZsxClassDesc Record(const char *name, uint16_t id, const ZsxPropertyDesc (&p)[P], const ZsxMethodDesc (&m)[M],
                    uint16_t help) {
    return ZsxClassDesc{0, name, id, 0, 0, 0, uint16_t(P), p, uint16_t(M), m, 0, nullptr, 0, 0, nullptr, help};
}
ZsxClassDesc gResultSetRecord = Record("ResultSet", kClassResultSet, kResultSetProperties, kResultSetMethods, 62037);
ZsxClassDesc gQueryRecord = Record("Query", kClassQuery, kQueryProperties, kQueryMethods, 62032);
ZsxClassDesc gConnectionRecord =
    Record("Connection", kClassConnection, kConnectionProperties, kConnectionMethods, 62011);

struct Constant {
    const char *name;
    int32_t value;
};
const Constant kDataConstants[] = {
    {"DB_UNDEFINED", 1},
    {"DB_CHAR", 8},
    {"DB_SHORT", 2},
    {"DB_LONG", 3},
    {"DB_DOUBLE", 5},
    {"DB_DATE", 7},
    {"DB_TIME", 7},
    {"DB_BOOL", 11},
    {"DB_BOOLEAN", 11},
    {"SQL_CHAR", 1},
    {"SQL_DOUBLE", 0},
    {"SQL_DATE", 2},
    {"SQL_TIME", 3},
    {"SQL_VARCHAR", 4},
    {"SQL_VARBINARY", 6},
    {"SQL_BIT", 5},
    {"DBOPT_OPTIMISTIC", 101},
    {"DBOPT_PESSIMISTIC", 102},
    {"DBOPT_OVERRIDE", 103},
    {"DBERR_NODATAAVAILABLE", 13000},
    {"DBERR_NOQUERY", 13001},
    {"DBERR_NOCONNECTION", 13002},
    {"DBERR_EXECUTE_OPEN", 13003},
    {"DBERR_INVALID_COLUMN", 13004},
    {"DBERR_READMEMO", 13005},
    {"DBERR_PICTURE", 13006},
    {"DBERR_SETCONVERT", 13007},
    {"DBERR_NOROWS", 13008},
    {"DBERR_UPDATE", 13009},
    {"DBERR_NOCONNSET", 13010},
    {"DBERR_INVALIDPARAM", 13011},
    {"DBERR_NODATASOURCE", 13012},
    {"DBERR_CONNECTTOFAILED", 13013},
    {"DBERR_ALREADY_CONNECTED", 13014},
    {"DBERR_BAD_DATABASE_ID", 13015},
    {"DBERR_NOTCONNECTED", 13016},
    {"DBERR_NODATASOURCES", 13017},
    {"DBERR_CONNLISTFIELD", 13018},
    {"DBERR_CONNLISTTABLE", 13019},
    {"DBERR_GETVALUE_CONVERT", 13020},
    {"DBERR_OPTION_UNSUPPORTED", 13021},
    {"DBERR_EXECUTE_QUERY", 13022},
};
const Constant kConnectionConstants[] = {{"KSRTRANSACTIONCOMMIT", 1}, {"KSRTRANSACTIONROLLBACK", 2}};

bool Registered(int32_t r) { return r == ZSX_OK || r == ZSX_ALREADY; }

int32_t RegisterConstants(ZsInstance *in, const Constant *table, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const int32_t r = in->api->ConstRegister(in, 0, table[i].name, 1, 1, &table[i].value, kClassIds, 0);
        if (!Registered(r))
            return r;
    }
    return ZSX_OK;
}

int32_t RegisterClass(ZsInstance *in, const std::string &path, const char *proc, uint32_t n, ZsxClassDesc *record) {
    record->help_file = State().szHelpFile.c_str();
    const int32_t r = in->api->ClassRegister_30(in, 1, path.c_str(), proc, n, kClassIds, record, 0, 0);
    return Registered(r) ? ZSX_OK : r;
}

// The program's folder as the settings of the product keep it ("" when a
// fresh machine has none).
std::string FindKestranePath() {
    std::string key = std::string("Software\\") + kCompany + "\\" + kProduct + "\\" + std::to_string(kVersionMajor) +
                      "." + std::to_string(kVersionMinor);
    HKEY h{};
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return std::string();
    char buffer[MAX_PATH + 1] = {};
    DWORD size = MAX_PATH;
    DWORD type = 0;
    RegQueryValueExA(h, "Path", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
    RegCloseKey(h);
    buffer[MAX_PATH] = 0;
    return buffer;
}

int32_t RegisterDataClasses(ZsInstance *in) {
    const std::string path = FindKestranePath() + "\\" + kModuleFile;
    int32_t r = RegisterClass(in, path, "SAKestraneConnectionControlProc", 2, &gConnectionRecord);
    if (r == ZSX_OK)
        r = RegisterConstants(in, kConnectionConstants, std::size(kConnectionConstants));
    if (r == ZSX_OK)
        r = RegisterClass(in, path, "SAKestraneQueryControlProc", 3, &gQueryRecord);
    if (r == ZSX_OK)
        r = RegisterClass(in, path, "SAKestraneDataControlProc", 4, &gResultSetRecord);
    if (r == ZSX_OK)
        r = RegisterConstants(in, kDataConstants, std::size(kDataConstants));
    return Registered(r) ? ZSX_OK : r;
}

// A folder and a file name joined by one separator (none added when the
// folder already ends in one).
std::string JoinPath(const std::string &folder, const std::string &file) {
    if (folder.empty() || folder.back() == '\\' || folder.back() == '/')
        return folder + file;
    return folder + "\\" + file;
}

void DestroyRegistry() {
    delete State().pDB;
    State().pDB = nullptr;
}

int32_t Initialise(ZsInstance *in) {
    ModuleState &s = State();
    if (!in || !in->api)
        return 1;
    s.api = in;
    const std::string version = std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor);
    const HRGST settings = RgstOpen(kCompany, 0, kProduct, version.c_str(), kIniFile);
    const char *language = in->api->ExecLanguage(in);
    const std::string lang = language ? language : "";
    s.szHelpFile = ("QRSO50" + lang).substr(0, 39);
    if (RegisterDataClasses(in) != ZSX_OK) {
        RgstClose(settings);
        return 1;
    }
    s.pDB = new ZSdb(in);
    s.hEditLib = LoadLibraryA(kEditLibrary);
    if (!s.hEditLib) {
        MessageBoxA(GetActiveWindow(), kNoEditLibrary, "", MB_OK);
        DestroyRegistry();
        RgstClose(settings);
        return 1;
    }
    const std::string resources = "QMTXT1" + lang + ".DLL";
    s.hResInst = LoadLibraryA(resources.c_str());
    if (!s.hResInst) {
        char folder[MAX_PATH + 1] = {};
        RgstReadString(settings, RGST_SCOPE_MACHINE, nullptr, "Path", "", folder, sizeof folder);
        if (folder[0])
            s.hResInst = LoadLibraryA(JoinPath(folder, resources).c_str());
    }
    RgstClose(settings);
    if (!s.hResInst) {
        MessageBoxA(GetActiveWindow(), kNoResourceLibrary, "", MB_OK);
        FreeLibrary(s.hEditLib);
        s.hEditLib = nullptr;
        DestroyRegistry();
        return 1;
    }
    return 0;
}

void Terminate() {
    ModuleState &s = State();
    DestroyRegistry();
    if (s.hResInst)
        FreeLibrary(s.hResInst);
    if (s.hEditLib)
        FreeLibrary(s.hEditLib);
    s.hResInst = s.hEditLib = nullptr;
}

int32_t MsgProc(uint32_t message, intptr_t p1, intptr_t) {
    switch (message) {
    case ZSX_MSG_QUERY:
        return p1 == kQueryAnswer ? 1 : 0;
    case ZSX_MSG_VERSION:
        if (p1)
            reinterpret_cast<ZsxEntryRecord *>(p1)->version = ZSX_VERSION_1;
        return 0;
    case ZSX_MSG_INITIALISE:
        return Initialise(reinterpret_cast<ZsInstance *>(p1));
    case ZSX_MSG_TERMINATE:
        Terminate();
        return 0;
    case 4:
    case 5:
        return 1;
    default:
        return kUnknownMessage;
    }
}

// The class-control protocol shared by the three classes.
template <class T> int16_t Control(void *instance, uint16_t message, ZsValue *cell, void *record, uint16_t classId) {
    if (instance)
        State().api = static_cast<ZsInstance *>(instance);
    if (!cell)
        return 0;
    if (message == kMsgCreate) {
        auto *object = new T;
        cell->type = ZS_TYPE_OBJECT;
        cell->value.object = object;
        cell->class_id = kClassIds[classId];
        if constexpr (std::is_same_v<T, ZSData>) {
            auto *call = static_cast<ZsCallRecord *>(record);
            if (call && call->method == kResultSetPrivateAccess && call->count == 2)
                object->DoMethod(call->method, call->count, call->cells);
        }
        return 0;
    }
    auto *object = static_cast<ZSBase *>(cell->value.object);
    if (!object)
        return 0;
    switch (message) {
    case kMsgAddRef:
        object->AddRef();
        break;
    case kMsgDropRef:
        object->DropRef();
        break;
    case kMsgPropGet:
        if (auto *p = static_cast<ZsPropertyRecord *>(record); p && p->value)
            object->DoGetProperty(p->member_id, p->value);
        break;
    case kMsgPropSet:
        if (auto *p = static_cast<ZsPropertyRecord *>(record); p && p->value)
            object->DoSetProperty(p->member_id, p->value);
        break;
    case kMsgMethod:
        if (auto *c = static_cast<ZsCallRecord *>(record); c && c->cells)
            object->DoMethod(c->method, c->count, c->cells);
        break;
    default:
        break;
    }
    return 0;
}

} // namespace

const ZsClassId *const kClassIds[4] = {&kNoId, &kResultSetId, &kQueryId, &kConnectionId};

ModuleState &State() {
    static ModuleState state;
    return state;
}

ZSdb::ZSdb(ZsInstance *instance) : hInst(instance) {
    const char *language = instance && instance->api ? instance->api->ExecLanguage(instance) : "";
    // A library the program started already only hands back its drivers.
    static HostServices host{};
    uint8_t *intl = nullptr;
    ExprLocale *locale = nullptr;
    char user[kLoginText] = {}, password[kLoginText] = {};
    if (XInit(&lpDBInfo, &dbCount, nullptr, nullptr, &host, &intl, &locale, language, user, password) != 0) {
        lpDBInfo = nullptr;
        dbCount = 0;
    }
    for (int32_t i = 0; i < dbCount; ++i)
        strMap.emplace_back(lpDBInfo[i].displayName, strnlen(lpDBInfo[i].displayName, sizeof lpDBInfo[i].displayName));
}

int32_t ZSdb::Lookup(const char *name) const {
    for (size_t i = 0; name && i < strMap.size(); ++i) {
        if (lstrcmpiA(strMap[i].c_str(), name) == 0)
            return static_cast<int32_t>(i);
    }
    return -1;
}

int ZSdb::DBIdToIndex(int32_t *index, uint32_t id) const {
    for (int32_t i = 0; i < dbCount; ++i) {
        if (lpDBInfo[i].kind == id) {
            *index = i;
            return 1;
        }
    }
    return 0;
}

bool DriverNeedsConnection(const DriverInfo &d) {
    constexpr uint32_t kServerDriver = 0x1; // connection flags: a server driver
    return (d.options & kServerDriver) != 0;
}

std::string MessageText(uint32_t id) {
    char buffer[kMessageBuffer] = {};
    if (!State().hResInst || LoadStringA(State().hResInst, id, buffer, sizeof buffer) <= 0)
        return std::string();
    return buffer;
}

void DBRaiseError(uint32_t code) {
    ZsInstance *in = State().api;
    if (!in || !in->api)
        return;
    if (code >= kErrNoDataAvailable) {
        ZsString *text = in->api->StringCreate(in, MessageText(code).c_str(), 0xFFFF, 0);
        in->api->RaiseError(in, 0, static_cast<int16_t>(code), text, 1, 0, 0);
        ZsStringRelease(text);
        return;
    }
    in->api->RaiseError(in, 0, static_cast<int32_t>(code), nullptr, 0, 0, 0);
}

void ZSBase::Fail(uint32_t code) {
    lastError = code;
    DBRaiseError(code);
}

void ZSBase::GetError(ZsValue *result) const {
    SetInteger(result, lastError == kNoError ? int16_t(0) : static_cast<int16_t>(lastError));
}

void ZSBase::GetErrorMessage(uint16_t count, ZsValue *args) const {
    const uint32_t given = static_cast<uint32_t>(IntegerOf(Arg(count, args, 1)));
    uint32_t id = given == 0 ? lastError : given;
    if (id != kNoError && (id < kErrNoDataAvailable || id > kErrExecuteQuery))
        id = kOutOfRange;
    SetText(&args[0], MessageText(id));
}

void ZSBase::GetExtendedErrorMessage(uint16_t count, ZsValue *args) const {
    const uint32_t given = static_cast<uint32_t>(IntegerOf(Arg(count, args, 1)));
    uint32_t id;
    if (given == kNoError || (given == 0 && lastError == kNoError))
        id = kNoError;
    else if (given == 0)
        id = lastError + kExtendedMessageOffset;
    else if (given < kErrNoDataAvailable || given > kErrExecuteQuery)
        id = kOutOfRange;
    else
        id = given + kExtendedMessageOffset;
    SetText(&args[0], MessageText(id));
}

// ---- Cells --------------------------------------------------------------------------

ZsValue Arg(uint16_t count, const ZsValue *args, uint16_t i) {
    ZsValue v{};
    if (!args || i == 0 || i > count) {
        v.type = ZS_TYPE_OMITTED;
        return v;
    }
    v = args[i];
    if ((v.type & ZS_TYPE_BYREF) && v.value.target)
        v = *v.value.target;
    return v;
}

ZsValue Deref(const ZsValue *cell) {
    ZsValue v = *cell;
    if ((v.type & ZS_TYPE_BYREF) && v.value.target)
        v = *v.value.target;
    return v;
}

std::string TextOf(const ZsValue &v) {
    if (BaseType(v) != ZS_TYPE_STRING || !v.value.text || IsOmitted(v))
        return std::string();
    return std::string(ZsStringText(v.value.text), ZsStringLength(v.value.text));
}

int32_t IntegerOf(const ZsValue &v) {
    if (IsOmitted(v))
        return 0;
    switch (BaseType(v)) {
    case ZS_TYPE_INTEGER:
    case ZS_TYPE_BOOLEAN:
        return v.value.integer;
    case ZS_TYPE_LONG:
        return v.value.long_value;
    case ZS_TYPE_SINGLE:
        return static_cast<int32_t>(v.value.single);
    case ZS_TYPE_DOUBLE:
        return v.value.number >= -2147483648.0 && v.value.number <= 2147483647.0 ? static_cast<int32_t>(v.value.number)
                                                                                 : 0;
    default:
        return 0;
    }
}

void SetInteger(ZsValue *cell, int16_t value) {
    if (!cell)
        return;
    ZsValueClear(cell);
    cell->type = ZS_TYPE_INTEGER;
    cell->value.integer = value;
}

void SetLong(ZsValue *cell, int32_t value) {
    if (!cell)
        return;
    ZsValueClear(cell);
    cell->type = ZS_TYPE_LONG;
    cell->value.long_value = value;
}

void SetBool(ZsValue *cell, bool value) { SetInteger(cell, value ? int16_t(-1) : int16_t(0)); }

void SetText(ZsValue *cell, const std::string &text) {
    if (!cell)
        return;
    ZsValueClear(cell);
    cell->type = ZS_TYPE_STRING;
    cell->value.text = ZsStringCreate(text.data(), static_cast<int32_t>(text.size()));
    if (!cell->value.text)
        cell->type = ZS_TYPE_EMPTY;
}

void SetObject(ZsValue *cell, void *object, uint16_t classId) {
    if (!cell)
        return;
    ZsValueClear(cell);
    cell->type = ZS_TYPE_OBJECT;
    cell->value.object = object;
    cell->class_id = kClassIds[classId];
}

ZSBase *ObjectOf(const ZsValue &v, uint16_t classId) {
    if (BaseType(v) != (ZS_TYPE_OBJECT & 0x7F) || !v.value.object || !v.class_id)
        return nullptr;
    if (std::memcmp(v.class_id, kClassIds[classId], sizeof(ZsClassId)) != 0)
        return nullptr;
    return static_cast<ZSBase *>(v.value.object);
}

} // namespace dbmotr

using namespace dbmotr;

extern "C" {

KST_API ZsxEntryRecord *ZsxEntryPoint(ZsxEntryRecord *record) {
    if (!record)
        return record;
    record->version = ZSX_VERSION_1;
    record->proc = &MsgProc;
    return record;
}

KST_API int16_t SAKestraneConnectionControlProc(void *instance, uint16_t message, ZsValue *cell, void *record) {
    return Control<ZSConn>(instance, message, cell, record, kClassConnection);
}
KST_API int16_t SAKestraneQueryControlProc(void *instance, uint16_t message, ZsValue *cell, void *record) {
    return Control<ZSQuery>(instance, message, cell, record, kClassQuery);
}
KST_API int16_t SAKestraneDataControlProc(void *instance, uint16_t message, ZsValue *cell, void *record) {
    return Control<ZSData>(instance, message, cell, record, kClassResultSet);
}
}

KST_MODULE_ORDINALS({1, "ZsxEntryPoint", (void *)&ZsxEntryPoint},
                    {2, "SAKestraneConnectionControlProc", (void *)&SAKestraneConnectionControlProc},
                    {3, "SAKestraneQueryControlProc", (void *)&SAKestraneQueryControlProc},
                    {4, "SAKestraneDataControlProc", (void *)&SAKestraneDataControlProc});
