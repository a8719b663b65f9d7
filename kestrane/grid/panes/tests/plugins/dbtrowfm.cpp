// Test plug-in "DBTROWFM.DLL": the dBASE-style tables of DBXBASE.DLL as
// they are, except that every record names a form of its own, "Row form"
// (GetRowForm answers it), as a table whose records name their forms does.
// Everything else is DBXBASE's own: its description and its vector.
#include <cstring>

#include "platform/kernel/module.h"
#include "zvsqry01/dbplugin.h"

namespace {

constexpr const char *kBaseModule = "DBXBASE.DLL";
constexpr char kFormName[] = "Row form";
constexpr int32_t kNoForm = -1;

HMODULE Base() {
    static const HMODULE module = LoadLibraryA(kBaseModule);
    return module;
}

// (table, record id, name buffer): the form's name into the buffer.
int32_t GetRowForm(TableHandle *, DrvArg, DrvArg buffer) {
    if (!buffer)
        return kNoForm;
    std::memcpy(reinterpret_cast<char *>(buffer), kFormName, sizeof kFormName);
    return 0;
}

} // namespace

KST_DRIVER_EXPORT int32_t DBInfo(DriverInfo *info, HMODULE resources, const HostServices *host, int32_t flag,
                                 int32_t *driverCount, const char *language) {
    const auto base = reinterpret_cast<DBInfoFn>(GetProcAddress(Base(), "DBInfo"));
    return base ? base(info, resources, host, flag, driverCount, language) : kNoForm;
}

KST_DRIVER_EXPORT const DriverVector *GetFuncVec(void) {
    static const DriverVector vector = [] {
        DriverVector v{};
        const auto base = reinterpret_cast<GetFuncVecFn>(GetProcAddress(Base(), "GetFuncVec"));
        if (const DriverVector *b = base ? base() : nullptr)
            v = *b;
        v.GetRowForm = GetRowForm;
        return v;
    }();
    return &vector;
}
