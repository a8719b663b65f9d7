// Test plug-in "DBTHOSTQ.DLL": the result tables of a host query, as the
// host-query kind of driver (4) brings them: dBASE-style tables of
// DBXBASE.DLL under the extension "hqt", whose tables answer the host-form
// property (17) with a global block holding the form file's name, taken
// from the environment variable KST_TEST_HOST_FORM (none when it is unset
// or empty). Everything else is DBXBASE's own.
#include <cstdlib>
#include <cstring>

#include "platform/kernel/memory.h"
#include "platform/kernel/module.h"
#include "zvsqry01/dbplugin.h"
#include "zvsqry01/driverinfo.h"
#include "zvsqry01/types.h"

namespace {

constexpr const char *kBaseModule = "DBXBASE.DLL";
constexpr int32_t kNotLoaded = -1;

HMODULE Base() {
    static const HMODULE module = LoadLibraryA(kBaseModule);
    return module;
}

DrvGetTablePropertyFn g_baseProperty = nullptr;

int32_t GetTableProperty(TableHandle *table, int32_t property, int32_t *value) {
    if (property == kTablePropHostFormName) {
        const char *name = std::getenv("KST_TEST_HOST_FORM");
        if (!name || !*name || !value)
            return kDbNotOffered;
        const size_t size = std::strlen(name) + 1;
        const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
        if (!block)
            return kDbNotOffered;
        std::memcpy(GlobalLock(block), name, size);
        GlobalUnlock(block);
        *value = int32_t(block.Value());
        return 0;
    }
    return g_baseProperty ? g_baseProperty(table, property, value) : kDbNotOffered;
}

} // namespace

KST_DRIVER_EXPORT int32_t DBInfo(DriverInfo *info, HMODULE resources, const HostServices *host, int32_t flag,
                                 int32_t *driverCount, const char *language) {
    const auto base = reinterpret_cast<DBInfoFn>(GetProcAddress(Base(), "DBInfo"));
    const int32_t result = base ? base(info, resources, host, flag, driverCount, language) : kNotLoaded;
    if (info && result == 0) {
        info->kind = kDriverKindDelimited;
        info->extensionList = "hqt";
        std::strcpy(info->displayName, "Host Query Results");
        static const char kFilter[] = "Host Query Results (*.hqt)|*.hqt|";
        std::memset(info->filter, 0, sizeof info->filter);
        std::memcpy(info->filter, kFilter, sizeof kFilter);
    }
    return result;
}

KST_DRIVER_EXPORT const DriverVector *GetFuncVec(void) {
    static const DriverVector vector = [] {
        DriverVector v{};
        const auto base = reinterpret_cast<GetFuncVecFn>(GetProcAddress(Base(), "GetFuncVec"));
        if (const DriverVector *b = base ? base() : nullptr)
            v = *b;
        g_baseProperty = v.GetTableProperty;
        v.GetTableProperty = GetTableProperty;
        return v;
    }();
    return &vector;
}
