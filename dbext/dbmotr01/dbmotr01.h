// DBMOTR01, the script database classes: ResultSet, Query and Connection.
// The module's state, the data-source registry, the base every class object
// shares (references, last error, the error methods) and the helpers that
// read arguments and write results.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "zscript/interpreter.h"
#include "zvsqry01/driverinfo.h"

namespace dbmotr {

// Error codes of the three classes; strings of the message module.
enum : uint32_t {
    kNoError = 1000,
    kOutOfRange = 1001, // the message of a code outside 13000-13022
    kErrNoDataAvailable = 13000,
    kErrNoQuery = 13001,
    kErrNoConnection = 13002,
    kErrExecuteOpen = 13003,
    kErrInvalidColumn = 13004,
    kErrReadMemo = 13005,
    kErrPicture = 13006,
    kErrSetConvert = 13007,
    kErrNoRows = 13008,
    kErrUpdate = 13009,
    kErrNoConnSet = 13010,
    kErrInvalidParam = 13011,
    kErrNoDataSource = 13012,
    kErrConnectToFailed = 13013,
    kErrAlreadyConnected = 13014,
    kErrBadDatabaseId = 13015,
    kErrNotConnected = 13016,
    kErrNoDataSources = 13017,
    kErrConnListField = 13018,
    kErrConnListTable = 13019,
    kErrGetValueConvert = 13020,
    kErrOptionUnsupported = 13021,
    kErrExecuteQuery = 13022,
    kExtendedMessageOffset = 16384,
};
// The runtime's own error of a row number that cannot be reached.
constexpr int32_t kErrBadRowNumber = 173;

// Class ids, as the registration and the identifier table number them.
enum : uint16_t { kClassResultSet = 1, kClassQuery = 2, kClassConnection = 3 };
extern const ZsClassId *const kClassIds[4];

// The data sources: the data-access library's drivers, found by name.
struct ZSdb {
    explicit ZSdb(ZsInstance *instance);
    // The index of the first driver named name (ignoring case), -1 if none.
    int32_t Lookup(const char *name) const;
    // The index of the first driver of kind id: 1 and *index, else 0.
    int DBIdToIndex(int32_t *index, uint32_t id) const;
    const DriverInfo *Driver(int32_t index) const {
        return index >= 0 && index < dbCount && lpDBInfo ? &lpDBInfo[index] : nullptr;
    }

    ZsInstance *hInst;
    DriverInfo *lpDBInfo = nullptr;
    int32_t dbCount = 0;
    std::vector<std::string> strMap; // one name per driver, no limit on their number
};

// Whether a driver logs in to a server (its connection flags' server bit),
// and the word that excludes a driver from the list of data sources.
bool DriverNeedsConnection(const DriverInfo &d);
constexpr uint32_t kCategoryExcluded = 4;
constexpr uint32_t kDriverKindWorkTable = 16;

class ZSData;

struct ModuleState {
    std::string szHelpFile;
    HMODULE hEditLib = nullptr;
    HMODULE hResInst = nullptr;
    ZSdb *pDB = nullptr;
    ZSData *pRSList = nullptr;
    ZsInstance *api = nullptr; // the instance the module was initialised with
};
ModuleState &State();

// The text of a message of the message module, "" without one.
std::string MessageText(uint32_t id);

// ---- Cells ------------------------------------------------------------------

// Argument i (1-based) of a call: a copy of the cell (a reference followed),
// or an omitted cell (type 0x80, value 0) when the call carries fewer.
ZsValue Arg(uint16_t count, const ZsValue *args, uint16_t i);
// A property value (a reference followed).
ZsValue Deref(const ZsValue *cell);
inline bool IsOmitted(const ZsValue &v) { return (v.type & ZS_TYPE_OMITTED) != 0; }
inline uint16_t BaseType(const ZsValue &v) { return v.type & 0x7F; }
// A string argument's text, an empty text for other types.
std::string TextOf(const ZsValue &v);
// A number from any numeric cell (truncated toward zero), 0 otherwise.
int32_t IntegerOf(const ZsValue &v);

void SetInteger(ZsValue *cell, int16_t value);
void SetLong(ZsValue *cell, int32_t value);
void SetBool(ZsValue *cell, bool value);
void SetText(ZsValue *cell, const std::string &text);
void SetObject(ZsValue *cell, void *object, uint16_t classId);

// ---- The base of the three classes --------------------------------------------

class ZSBase {
  public:
    virtual ~ZSBase() = default;
    virtual ZSBase *GetOuterObject() { return this; }
    virtual void AddRef() { ++refCount; }
    // The last reference gone: the object destroys itself.
    virtual void DropRef() {
        if (refCount > 0 && --refCount == 0)
            delete this;
    }
    virtual void DoMethod(uint32_t id, uint16_t count, ZsValue *args) = 0;
    virtual void DoGetProperty(int32_t id, ZsValue *value) = 0;
    virtual void DoSetProperty(int32_t id, ZsValue *value) = 0;
    virtual int32_t DoRaiseEvent() { return 0; }

    // Stores code as the last error and raises it in the script.
    void Fail(uint32_t code);
    // The error methods of every class.
    void GetError(ZsValue *result) const;
    void GetErrorMessage(uint16_t count, ZsValue *args) const;
    void GetExtendedErrorMessage(uint16_t count, ZsValue *args) const;

    int32_t refCount = 0;
    uint32_t lastError = kNoError;
};

// Raises code in the running script: codes from 13000 on with their
// message, smaller ones with the runtime's own.
void DBRaiseError(uint32_t code);

} // namespace dbmotr
