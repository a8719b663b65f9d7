// The Table script class (document_classes.h).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "dbmotr01/result_set_access.h"
#include "kestrane/dbcore/join_open.h"
#include "kestrane/find/formula_analysis.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/macro/scripthost/interpreter_host.h"
#include "kestrane/macro/scripthost/object_registry.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/scriptobj/document_classes.h"
#include "kestrane/scriptobj/script_cells.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/modules.h"
#include "platform/base/lstr.h"
#include "platform/kernel/module.h"
#include "zvsqry01/connect.h"
#include "zvsqry01/services.h"
#include "zvsqry01/sql.h"
#include "zvsqry01/xapi.h"

namespace {

enum : int32_t {
    kFileName = 45000,
    kTableName = 45001,
    kNumFields = 45002,
    kNumRecords = 45003,
    kFieldNames = 45004,
    kParent = 45005,
    kPath = 45006,
    kFullName = 45007,
};

enum : uint32_t {
    kCreateResultSet = ZS_METHOD_FLAG | 45000,
    kReplaceWithResultSet = ZS_METHOD_FLAG | 45001,
    kGetFieldType = ZS_METHOD_FLAG | 45002,
    kGetFieldSize = ZS_METHOD_FLAG | 45003,
    kGetFieldOptions = ZS_METHOD_FLAG | 45004,
    kGetFieldFormula = ZS_METHOD_FLAG | 45005,
    kGetImeState = ZS_METHOD_FLAG | 45006,
    kGetImeMode = ZS_METHOD_FLAG | 45007,
    kGetFuriganaMode = ZS_METHOD_FLAG | 45008,
    kGetFuriganaField = ZS_METHOD_FLAG | 45009,
    kSetIme = ZS_METHOD_FLAG | 45010,
    kSetFurigana = ZS_METHOD_FLAG | 45011,
};

// The script library's constants of field types, input-method states and
// modes and furigana modes.
constexpr int32_t kFieldTypeBase = 0x3F100160;
constexpr int32_t kFieldTypeByCode[] = {0x3F100160, 0x3F100161, 0x3F100163, 0x3F100166,
                                        0x3F100165, 0x3F100164, 0x3F100162};
constexpr int32_t kFieldTypeCalculated = 0x3F100167;
constexpr int32_t kFieldTypeVariable = 0x3F100168;
constexpr int32_t kImeStateBase = 0x3F100200;
constexpr int32_t kImeModeBase = 0x3F100210;
constexpr int32_t kFuriganaBase = 0x3F100220;
constexpr int32_t kImeStateCount = 3; // 0-2
constexpr int32_t kImeModeCount = 6;  // 0-5
constexpr int32_t kFuriganaModeCount = 3;
constexpr size_t kTableNameMax = 25;
constexpr TableID kCalcAliasTable = 0x7FFD;
// A method of a table whose object has gone from the registry.
constexpr int32_t kMessageNotRegistered = 11008;

bool IsCalculatedTable(TableID table) { return table == kCalcAliasTable || table >= kTableCalc; }

// The script database classes' module (index 16 of the optional modules)
// and its three class procedures, fetched once: a module or entry that is
// missing is not looked for again.
constexpr int kDatabaseClassModule = 16;
constexpr const char *kDatabaseClassEntries[] = {"SAKestraneConnectionControlProc", "SAKestraneQueryControlProc",
                                                 "SAKestraneDataControlProc"};
struct DatabaseClassProcs {
    bool tried = false;
    HMODULE module;
    FARPROC procs[3] = {};
};

DatabaseClassProcs &DatabaseClasses() {
    static DatabaseClassProcs classes;
    return classes;
}

// The formula text of a calculated or summary field, empty when it has none.
std::string CalcFormulaText(AJoin *join, const AFieldEntry *entry) {
    std::string text;
    if (entry && entry->calc && CompiledExpressionDisplayText(entry->calc, join, 0, 0, &text) != 0)
        text.clear();
    return text;
}

std::string FileNameOf(const std::string &path) {
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
std::string FolderOf(const std::string &path) {
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The name of a table opened from an SQL statement.
constexpr char kStatementTableName[] = "SQL_Statement";

// Lets go of an object of the data class that nobody holds.
void DatabaseClassDropRef(ZsValue *instance) {
    auto proc = reinterpret_cast<ZsClassProc>(DatabaseClasses().procs[2]);
    proc(ScriptInterpreter(), ZS_MSG_ADD_REF, instance, nullptr);
    proc(ScriptInterpreter(), ZS_MSG_DROP_REF, instance, nullptr);
}

// The data class's control procedure with the private exchange as the
// argument record (two cells: the status, then the block); the status.
int32_t CallDataClass(uint16_t message, ZsValue *instance, ResultSetPrivateAccess *access) {
    auto proc = reinterpret_cast<ZsClassProc>(DatabaseClasses().procs[2]);
    ZsValue cells[3] = {};
    cells[0].type = ZS_TYPE_LONG;
    cells[0].value.long_value = -1;
    cells[1].type = ZS_TYPE_OBJECT;
    cells[1].value.object = access;
    ZsCallRecord call{cells, 2, kResultSetPrivateAccess, nullptr};
    proc(ScriptInterpreter(), message, instance, &call);
    int32_t status = -1;
    if ((cells[0].type & 0x7F) == ZS_TYPE_INTEGER)
        status = cells[0].value.integer;
    else if ((cells[0].type & 0x7F) == ZS_TYPE_LONG)
        status = cells[0].value.long_value;
    ZsValueClear(&cells[0]);
    return status;
}

} // namespace

void ATableScriptObject::CreateResultSet(ZsValue *result) {
    // A new ResultSet of the database classes opens the table again by its
    // path, on the table's driver and connection.
    ResultSetPrivateAccess access;
    access.action = kResultSetOpenTable;
    access.hDB = table_->handle;
    access.extInfo.word[1] = table_->driverKind;
    access.mode = 1;
    access.lpSQL = table_->path;
    access.dbIndex = uint32_t(table_->driverIndex);
    access.pConnect = static_cast<ConnectionRecord *>(table_->connection);
    ZsValue instance{};
    const int32_t status = CallDataClass(ZS_MSG_CREATE, &instance, &access);
    if (!instance.value.object || status != 0) {
        if (instance.value.object) {
            // Made but not opened: the object is let go again.
            DatabaseClassDropRef(&instance);
        }
        RaiseScriptError(kScriptErrorResultSetNotMade);
        return;
    }
    ZsValueClear(result);
    result->type = ZS_TYPE_OBJECT;
    result->value.object = instance.value.object;
    result->class_id = access.ClassHdl;
}

int32_t BuildResultSetOpenRecord(const ZsValue *value, TableOpenSpec *spec, const char *name) {
    if (!value || (value->type & 0x7F) != (ZS_TYPE_OBJECT & 0x7F) || !value->value.object) {
        RaiseScriptError(kScriptErrorBadResultSet);
        return -1;
    }
    ResultSetPrivateAccess access;
    access.action = kResultSetReadTable;
    ZsValue instance = *value;
    if (CallDataClass(ZS_MSG_METHOD, &instance, &access) != 0) {
        RaiseScriptError(kScriptErrorBadResultSet);
        return -1;
    }
    // The result set's own source, opened once more for the join: a table
    // by its name, a statement through the statement reader.
    auto *connection = access.pConnect;
    const std::string text = access.lpSQL ? access.lpSQL : "";
    *spec = TableOpenSpec{};
    spec->driverIndex = connection ? connection->driver : int32_t(access.dbIndex);
    spec->connection = connection;
    int32_t status = 0;
    if (access.mode == 0) {
        status = SQLOpen(connection, spec->driverIndex, text.c_str(), &spec->query, &spec->openOptions);
    } else {
        std::string name = text;
        if (connection) {
            std::vector<char> spare(text.size() + MAX_PATH + 1), location(spare.size()), table(spare.size());
            status = opsav_ParsePath(connection->driver, text.c_str(), spare.data(), location.data(), table.data(),
                                     uint32_t(spare.size()));
            if (status == 0 && location[0])
                XOpenCategory(connection->driver, connection->login, 1, location.data());
            name = table.data();
        }
        if (status == 0)
            status = XOpenTable(spec->driverIndex, connection ? connection->login : nullptr, name.c_str(), &spec->query,
                                &spec->openOptions);
    }
    if (status != 0 || !spec->query) {
        spec->query = nullptr;
        return status != 0 ? status : -1;
    }
    if (name && *name) {
        std::snprintf(spec->name, sizeof spec->name, "%s", name);
    } else if (access.mode != 0) {
        // The table's file name without its folder and extension.
        std::string base = FileNameOf(text);
        base = base.substr(0, base.find('.'));
        std::snprintf(spec->name, sizeof spec->name, "%s", base.c_str());
    } else {
        std::snprintf(spec->name, sizeof spec->name, "%s", kStatementTableName);
    }
    if (connection)
        UseConnection(connection);
    return 0;
}

int32_t ATableScriptObject::ReplaceTableRecords(const ZsCallRecord *call) {
    TableOpenSpec spec{};
    if (BuildResultSetOpenRecord(ScriptArgument(call, 1), &spec, table_->name) != 0)
        return -1;
    auto closeSource = [&spec] {
        XCloseTable(spec.query);
        if (spec.connection)
            UnuseConnection(static_cast<ConnectionRecord *>(spec.connection));
    };
    // FieldPairs: an array of strings with two columns (target, source).
    const ZsValue *pairs = ScriptArgument(call, 2);
    ZsArray *array = pairs && (pairs->type & ZS_TYPE_ARRAY) ? pairs->value.array : nullptr;
    if (!array || ZsArrayElementType(array) != ZS_TYPE_STRING || ZsArrayDims(array) != 2 ||
        ZsArrayUpperBound(array, 1) - ZsArrayLowerBound(array, 1) != 1) {
        closeSource();
        RaiseScriptError(kScriptErrorBadFieldPairs);
        return -1;
    }
    int32_t count = 0;
    FieldDescriptor *sourceFields = nullptr;
    XFieldList(spec.query, &count, &sourceFields);
    std::vector<uint16_t> mapping(table_->fieldCount, 0);
    bool mapped = false;
    const int32_t column = ZsArrayLowerBound(array, 1);
    for (int32_t row = ZsArrayLowerBound(array, 0); row <= ZsArrayUpperBound(array, 0); ++row) {
        std::string names[2];
        for (int k = 0; k < 2; ++k) {
            const int32_t at[2] = {row, column + k};
            ZsValue cell{};
            if (ZsArrayGet(array, at, &cell) == 0)
                names[k] = ScriptCellText(&cell);
            ZsValueClear(&cell);
        }
        if (names[0].empty() || names[1].empty())
            continue;
        int32_t target = -1, source = -1;
        for (uint16_t i = 0; i < table_->fieldCount && target < 0; ++i)
            if (lstrcmpiA(table_->fields[i].desc.name, names[0].c_str()) == 0)
                target = i;
        for (int32_t i = 0; i < count && sourceFields && source < 0; ++i)
            if (lstrcmpiA(sourceFields[i].name, names[1].c_str()) == 0)
                source = i;
        if (target < 0 || source < 0 || mapping[size_t(target)] != 0) {
            closeSource();
            RaiseScriptError(kScriptErrorNoField);
            return -1;
        }
        mapping[size_t(target)] = uint16_t(source + 1);
        mapped = true;
    }
    if (!mapped) {
        closeSource();
        RaiseScriptError(kScriptErrorNoField);
        return -1;
    }
    CommitCurrentRecord(0, 0);
    if (ReplaceJoinTables(join_, table_->id, kReplaceRebind, &spec, mapping.data()) != 0) {
        closeSource();
        RaiseScriptError(kScriptErrorReplaceFailed);
        return -1;
    }
    RefreshViewDisplay();
    return 0;
}

void ForgetDatabaseClassProcs() {
    DatabaseClassProcs &c = DatabaseClasses();
    if (c.module)
        FreeLibrary(c.module);
    c = DatabaseClassProcs{false, HMODULE(), {}};
}

bool FetchDatabaseClassProcs() {
    DatabaseClassProcs &c = DatabaseClasses();
    if (c.tried)
        return c.module != HMODULE();
    c.tried = true;
    HMODULE module = LoadHelperDll(kDatabaseClassModule);
    if (!module)
        return false;
    for (size_t i = 0; i < std::size(kDatabaseClassEntries); ++i) {
        c.procs[i] = GetHelperProc(module, kDatabaseClassEntries[i]);
        if (!c.procs[i]) {
            FreeLibrary(module);
            c = DatabaseClassProcs{true, HMODULE(), {}};
            return false;
        }
    }
    c.module = module;
    return true;
}

ATableScriptObject::~ATableScriptObject() {
    Detach();
    join_ = nullptr;
    table_ = nullptr;
}

int32_t ATableScriptObject::GetName(char *buffer) {
    if (!buffer || !table_)
        return 0;
    std::string name = table_->name;
    name.resize(std::min(name.size(), kTableNameMax));
    std::snprintf(buffer, kScriptObjectNameBuffer, "%s", name.c_str());
    return int32_t(name.size());
}

int32_t ATableScriptObject::GetDocumentName(char *buffer) {
    ScriptObjectNode *document = GetParent();
    return document && buffer ? static_cast<AScriptObject *>(document)->GetDocumentName(buffer) : 0;
}

void ATableScriptObject::Describe(ScriptObjectDescription *out) { DescribeAs(out, kScriptClassTable); }

ScriptObjectNode *ATableScriptObject::GetParent() {
    if (parent)
        return parent;
    return join_ ? FindScriptObject(join_) : nullptr;
}

int16_t ATableScriptObject::HandleEngineMessage(void *engine, uint16_t message, ZsValue *cell, void *record) {
    if (message == ZS_MSG_PROP_GET && record) {
        auto *property = static_cast<ZsPropertyRecord *>(record);
        if (property->value && table_)
            GetProperty(property->member_id, property->value);
        return 0;
    }
    if (message == ZS_MSG_METHOD && record) {
        if (!IsScriptObjectRegistered(this)) {
            ShowMessageById(kMessageNotRegistered, 0);
            return 0;
        }
        CallMethod(static_cast<ZsCallRecord *>(record));
        return 0;
    }
    return AScriptObject::HandleEngineMessage(engine, message, cell, record);
}

void ATableScriptObject::GetProperty(int32_t id, ZsValue *result) {
    switch (id) {
    case kFileName:
        SetScriptText(result, FileNameOf(table_->path).c_str());
        break;
    case kTableName:
        SetScriptText(result, table_->name);
        break;
    case kNumFields:
        SetScriptInteger(result, int16_t(table_->fieldCount));
        break;
    case kNumRecords:
        SetScriptLong(result, table_->recordCount);
        break;
    case kFieldNames: {
        std::vector<std::string> names;
        for (uint16_t i = 0; i < table_->fieldCount; ++i)
            names.push_back(table_->fields[i].desc.name);
        SetScriptTextArray(result, names);
        break;
    }
    case kParent:
        SetScriptObject(result, GetParent());
        break;
    case kPath:
        SetScriptText(result, FolderOf(table_->path).c_str());
        break;
    case kFullName:
        SetScriptText(result, table_->path);
        break;
    default: {
        ZsPropertyRecord property{result, id, nullptr};
        AScriptObject::HandleEngineMessage(nullptr, ZS_MSG_PROP_GET, nullptr, &property);
        break;
    }
    }
}

FieldID ATableScriptObject::FieldNamed(const ZsCallRecord *call) {
    const std::string name = ScriptCellText(ScriptArgument(call, 1)).substr(0, kScriptNameLimit);
    const FieldID field = join_ && table_ ? JoinFindFieldByName(join_, name.c_str(), table_->id) : 0;
    if (!field) {
        RaiseScriptError(kScriptErrorNoField);
        if (ZsValue *result = ScriptResultCell(call))
            ZsValueClear(result);
    }
    return field;
}

void ATableScriptObject::CallMethod(ZsCallRecord *call) {
    ZsValue *result = ScriptResultCell(call);
    switch (call->method) {
    case kCreateResultSet:
    case kReplaceWithResultSet:
        // Result sets belong to the script database classes' module; the
        // calculated-field and variable tables never take one. Without the
        // module nothing is made or replaced (what it would do with them
        // comes with it).
        if (call->method == kReplaceWithResultSet)
            SetScriptInteger(result, 0);
        if (table_ && (table_->id == kTableCalc || table_->id == kTableVars)) {
            RaiseScriptError(kScriptErrorNoResultSet);
            return;
        }
        if (!FetchDatabaseClassProcs() || !table_)
            return;
        if (call->method == kCreateResultSet)
            CreateResultSet(result);
        else
            SetScriptInteger(result, ReplaceTableRecords(call) == 0 ? int16_t(-1) : int16_t(0));
        return;
    default:
        break;
    }
    const FieldID field = FieldNamed(call);
    AFieldEntry *entry = field ? JoinGetField(join_, field) : nullptr;
    if (!entry)
        return;
    const TableID table = FieldTable(field);
    const uint32_t type = entry->desc.type;
    switch (call->method) {
    case kGetFieldType: {
        int32_t constant = kFieldTypeBase;
        if (table == kTableVars)
            constant = kFieldTypeVariable;
        else if (IsCalculatedTable(table))
            constant = kFieldTypeCalculated;
        else if (type < std::size(kFieldTypeByCode))
            constant = kFieldTypeByCode[type];
        SetScriptConstant(result, constant);
        break;
    }
    case kGetFieldSize:
        SetScriptInteger(result, type == kFieldText ? int16_t(entry->desc.width) : int16_t(-1));
        break;
    case kGetFieldOptions: {
        // Calculated and summary fields: their formula; the other fields'
        // option texts are the field definitions' (empty while none is
        // there to give them).
        std::string text;
        if (IsCalculatedTable(table))
            text = CalcFormulaText(join_, entry);
        else if (DocumentClassServices().fieldOptionsText)
            DocumentClassServices().fieldOptionsText(join_, field, &text);
        if (!text.empty())
            SetScriptText(result, text.substr(0, kScriptValueMax).c_str());
        break;
    }
    case kGetFieldFormula:
        if (!IsCalculatedTable(table)) {
            RaiseScriptError(kScriptErrorNoFormula);
            break;
        }
        SetScriptText(result, CalcFormulaText(join_, entry).substr(0, kScriptValueMax).c_str());
        break;
    case kGetImeState:
        SetScriptConstant(result, (entry->imeState & 3) == 3 ? 0 : kImeStateBase + (entry->imeState & 3));
        break;
    case kGetImeMode:
        SetScriptConstant(result, entry->imeMode > 5 ? 0 : kImeModeBase + entry->imeMode);
        break;
    case kGetFuriganaMode:
        SetScriptConstant(result, (entry->furiganaMode & 3) == 3 ? 0 : kFuriganaBase + (entry->furiganaMode & 3));
        break;
    case kGetFuriganaField:
        if (const AFieldEntry *target = entry->furiganaField ? JoinGetField(join_, entry->furiganaField) : nullptr)
            SetScriptText(result, target->desc.name);
        break;
    case kSetIme: {
        const int32_t state = ScriptCellNumber(ScriptArgument(call, 2)) - kImeStateBase;
        const int32_t mode = ScriptCellNumber(ScriptArgument(call, 3)) - kImeModeBase;
        entry->imeState = uint16_t(state >= 0 && state < kImeStateCount ? state : 0);
        entry->imeMode = uint16_t(mode >= 0 && mode < kImeModeCount ? mode : 0);
        break;
    }
    case kSetFurigana: {
        const int32_t mode = ScriptCellNumber(ScriptArgument(call, 2)) - kFuriganaBase;
        if (mode < 0 || mode >= kFuriganaModeCount) {
            entry->furiganaMode = 0;
            entry->furiganaField = 0;
            break;
        }
        const std::string target = ScriptCellText(ScriptArgument(call, 3)).substr(0, kScriptNameLimit);
        entry->furiganaMode = uint16_t(mode);
        entry->furiganaField = JoinFindFieldByName(join_, target.c_str(), table);
        break;
    }
    default:
        break;
    }
}

namespace {

// The objects by table descriptor (the owner's own list: see the windows').
std::map<ATableDescriptor *, ATableScriptObject *> &TableObjects() {
    static std::map<ATableDescriptor *, ATableScriptObject *> objects;
    return objects;
}

} // namespace

void CreateTableScriptObject(AJoin *join, TableID table) {
    ATableDescriptor *descriptor = join ? JoinGetTable(join, table) : nullptr;
    if (!descriptor || TableObjects().count(descriptor))
        return;
    auto *object = new ATableScriptObject(join, descriptor);
    TableObjects()[descriptor] = object;
    RegisterScriptObject(object, 0);
}

int32_t ReleaseTableScriptObject(ATableDescriptor *table) {
    auto it = TableObjects().find(table);
    if (it == TableObjects().end())
        return 0;
    ATableScriptObject *object = it->second;
    TableObjects().erase(it);
    ReleaseScriptObject(object, ScriptHostState() == kScriptHostRunning ? 0 : 1);
    return 1;
}
