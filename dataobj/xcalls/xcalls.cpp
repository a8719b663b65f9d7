// The X* table calls: dispatch through the driver vector, the busy retry, and
// the calls with rules of their own. The plain forwarding calls are generated
// (xcalls_generated.inc); opening and creating tables is in xopen.cpp.
#include <cstring>
#include <type_traits>

#include "dataobj/xcalls/dispatch.h"
#include "dataobj/drivertable/drivers.h"
#include "dataobj/state/state.h"
#include "platform/base/codepage.h"
#include "platform/base/lstr.h"
#include "zvsqry01/xapi.h"

namespace dataobj {

const DriverVector *HandleVector(const TableHandle *table) { return table ? VectorAt(table->vectorIndex) : nullptr; }

int32_t NumberVector(int32_t driver, bool load, const DriverVector **vector) {
    return DriverVectorFor(driver, load, vector);
}

int32_t DriverKindOf(int32_t driver) {
    uint32_t kind = 0;
    DriverKind(driver, &kind);
    return static_cast<int32_t>(kind);
}

HMODULE LibraryInstance() { return State().ownModule; }

void ResetLockBudget() { State().lockWaitBudget = kLockWaitBudget; }

int32_t AskHostToRetry(const char *name) {
    const HostServices &host = State().host;
    return host.busyRetry ? host.busyRetry(name) : 0;
}

} // namespace dataobj

using namespace dataobj;

#include "dataobj/xcalls/xcalls_generated.inc"

namespace {

// The field-name check of the join module for drivers without ChkFldName:
// 0, or -5011 empty, -5012 too long, -5013 unclosed quote, -5014 a character
// a name may not hold. A quoted name is unquoted in place.
int32_t CheckFieldName(char *name) {
    size_t n = std::strlen(name);
    if (n > 0 && name[0] == '"') {
        if (n < 2 || name[n - 1] != '"')
            return -5013;
        if (n == 2)
            return -5011;
        if (n - 2 > kFieldNameChars)
            return -5012;
        for (size_t i = 1; i + 1 < n; ++i)
            if (name[i] == '"')
                return -5014;
        std::memmove(name, name + 1, n - 2);
        name[n - 2] = 0;
        return 0;
    }
    if (n == 0)
        return -5011;
    if (n > kFieldNameChars)
        return -5012;
    if (std::strpbrk(name, "'<>=+-/*(),.\t\"") != nullptr)
        return -5014;
    return 0;
}

} // namespace

KST_API int32_t XExecEnd(void) {
    LibraryState &s = State();
    for (size_t i = 0; i < s.drivers.size(); ++i) {
        const DriverInfo &d = s.drivers[i];
        if (d.moduleName[0] == 0 || d.module == 0)
            continue;
        const DriverVector *v = VectorAt(d.vectorIndex);
        if (v && v->ExecEnd) {
            int32_t r = v->ExecEnd();
            if (r != 0)
                return r;
        }
    }
    return 0;
}

KST_API int32_t XAlterTable(TableHandle **table, int32_t count, FieldDescriptor *descriptions) {
    const DriverVector *v = table ? HandleVector(*table) : nullptr;
    if (v == nullptr || v->AlterTable == nullptr)
        return kDbNotOffered;
    // The driver may replace the handle: the retry asks with a copy of the name.
    char name[kTableNameSize];
    lstrcpynA(name, (*table)->tableName, sizeof name);
    return BusyRetry(name, nullptr, [&] { return v->AlterTable(table, count, descriptions); });
}

KST_API int32_t XIndex(TableHandle *table, void *key, void *indexOut, int32_t option1, int32_t option2) {
    const DriverVector *v = HandleVector(table);
    if (v == nullptr || v->Index == nullptr)
        return kDbNotOffered;
    for (;;) {
        int32_t r = v->Index(table, key, indexOut, option1, option2);
        ResetLockBudget();
        if (r != kDbBusy)
            return r;
        const int32_t *noRetry = State().host.noBusyRetry;
        if (noRetry && *noRetry)
            return kDbBusy;
        if (!AskHostToRetry(table->tableName))
            return kDbDeclined;
        ResetLockBudget();
    }
}

KST_API int32_t XDBLogin(int32_t driver, const char *user, const char *password, const char *source,
                         const char *connectionName, void **login) {
    const DriverVector *v = nullptr;
    int32_t r = NumberVector(driver, true, &v);
    if (r != 0)
        return r;
    if (v->DBLogin == nullptr)
        return kDbNotOffered;
    return v->DBLogin(DriverKindOf(driver), user, password, source, connectionName, login, &State().drivers[driver],
                      LibraryInstance());
}

KST_API int32_t XChkFldName(int32_t driver, DrvArg a, int32_t convert, char *name, DrvArg d, DrvArg e) {
    const DriverVector *v = nullptr;
    int32_t r = NumberVector(driver, true, &v);
    if (r != 0)
        return r;
    if (v->ChkFldName != nullptr)
        return v->ChkFldName(DriverKindOf(driver), a, convert, name, d, e);
    r = CheckFieldName(name);
    if (r == 0 && convert) {
        // Through the OEM code page and back: characters it lacks are replaced.
        CharToOemA(name, name);
        OemToCharA(name, name);
    }
    return r;
}

KST_API int32_t XCmpFldNm(int32_t driver, DrvArg b, const char *name1, const char *name2) {
    const DriverVector *v = nullptr;
    int32_t r = NumberVector(driver, true, &v);
    if (r != 0)
        return r;
    if (v->CmpFldNm != nullptr)
        return v->CmpFldNm(DriverKindOf(driver), b, name1, name2);
    return lstrcmpiA(name1, name2) == 0 ? 1 : 0;
}

KST_API int32_t XFldNmConvert(int32_t driver, DrvArg b, char *name) {
    const DriverVector *v = nullptr;
    int32_t r = NumberVector(driver, true, &v);
    if (r != 0)
        return r;
    if (v->FldNmConvert != nullptr)
        return v->FldNmConvert(DriverKindOf(driver), b, name);
    size_t n = std::strlen(name);
    if (n == 0 || std::strpbrk(name, " \\\t/*+-=<>().,'") == nullptr)
        return 0;
    if (n >= 2 && name[0] == '"' && name[n - 1] == '"')
        return 0;
    std::memmove(name + 1, name, n);
    name[0] = '"';
    name[n + 1] = '"';
    name[n + 2] = 0;
    return 0;
}

KST_API int32_t XIsKeyField(TableHandle *table, int32_t field) {
    const DriverVector *v = HandleVector(table);
    return v && v->IsKeyField ? v->IsKeyField(table, field) : 0;
}

KST_API int32_t XIsSameTable(TableHandle *table, TableHandle *other) {
    if (table == nullptr || other == nullptr || table->vectorIndex != other->vectorIndex)
        return 0;
    const DriverVector *v = HandleVector(table);
    return v && v->IsSameTable ? v->IsSameTable(table, other) : 0;
}

KST_API int32_t XRecIdSize(TableHandle *table, uint32_t *size) {
    const DriverVector *v = HandleVector(table);
    if (v && v->RecIdSz)
        return v->RecIdSz(table, size);
    *size = table->recordIdSize;
    return 0;
}

KST_API int32_t XRecordSize(TableHandle *table, uint32_t *size) {
    const DriverVector *v = HandleVector(table);
    if (v && v->RecordSize)
        return v->RecordSize(table, size);
    *size = table->recordSize;
    return 0;
}

KST_API int32_t XFieldList(TableHandle *table, int32_t *count, FieldDescriptor **fields) {
    const DriverVector *v = HandleVector(table);
    if (v && v->FieldList)
        return v->FieldList(table, count, fields);
    uint32_t n = table->fieldCount;
    if (n > 0 && table->fields[n - 1].type == kFieldVariable)
        --n; // a trailing variable-length field is the driver's own
    *count = static_cast<int32_t>(n);
    *fields = table->fields;
    return 0;
}

KST_API int32_t XGetCaseSensitivity(TableHandle *table, int32_t *flag) {
    const DriverVector *v = HandleVector(table);
    if (v && v->GetCaseSensitivity)
        return v->GetCaseSensitivity(table, flag);
    *flag = 1;
    return 0;
}

KST_API int32_t XIsFieldTypeModifiable(int32_t driver, DrvArg a0, DrvArg a1, DrvArg a2) {
    const DriverVector *v = nullptr;
    int32_t r = NumberVector(driver, true, &v);
    if (r != 0)
        return r;
    return v->IsFieldTypeModifiable ? v->IsFieldTypeModifiable(a0, a1, a2) : 1;
}

KST_API int32_t XRefreshPKState(int32_t driver) {
    const DriverVector *v = nullptr;
    int32_t r = NumberVector(driver, false, &v);
    if (r != 0)
        return r;
    return v->RefreshPKState ? v->RefreshPKState(DriverKindOf(driver)) : kDbNotOffered;
}

KST_API int32_t XGetType(TableHandle *table) {
    LibraryState &s = State();
    for (size_t i = 0; i < s.drivers.size(); ++i)
        if (s.drivers[i].vectorIndex == table->vectorIndex)
            return static_cast<int32_t>(i);
    return -1;
}

KST_API const char *XTableName(TableHandle *table) { return table->tableName; }
