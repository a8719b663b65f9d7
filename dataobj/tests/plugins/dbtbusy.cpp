// Test plug-in: two drivers in one module (kinds 300 and 203), entries found
// by their names (no GetFuncVec). ReadNext answers busy (-3) as many times
// as the test asks, writing 0 into the caller's count each time, and records
// the count it was given at every call.
#include <cstring>
#include <new>

#include "zvsqry01/dbplugin.h"
#include "marker.h"

namespace {
int32_t g_busyLeft = 0;
int32_t g_calls = 0;
int32_t g_seenCounts[16];
} // namespace

KST_DRIVER_EXPORT void TestSetBusy(int32_t times) {
    g_busyLeft = times;
    g_calls = 0;
}
KST_DRIVER_EXPORT int32_t TestCalls(void) { return g_calls; }
KST_DRIVER_EXPORT int32_t TestSeenCount(int32_t call) { return call >= 0 && call < 16 ? g_seenCounts[call] : -1; }

KST_DRIVER_EXPORT int32_t DBInfo(DriverInfo *info, HMODULE, const HostServices *, int32_t, int32_t *count,
                                 const char *) {
    if (info == nullptr)
        return 0;
    static int32_t described = 0;
    if (*count == 1 && described == 0)
        *count = 2;
    info->kind = described == 0 ? 300u : 203u; // 203: never creates, alters or deletes tables
    std::strcpy(info->displayName, described == 0 ? "Busy One" : "Busy Two");
    info->extensionList = described == 0 ? "bsy;bs2" : "bs3";
    described = (described + 1) % 2;
    return 0;
}

KST_DRIVER_EXPORT int32_t InitDB(void) {
    LeaveLoadMarker("DBTBUSY.DLL");
    return 0;
}

// "unusual" cannot be opened in the ordinary way; "wrapme" asks to be read
// through a cache table.
KST_DRIVER_EXPORT int32_t OpenTable(void *, const char *path, TableHandle **out, OpenOptions *, HMODULE) {
    if (std::strcmp(path, "unusual") == 0)
        return -3006;
    auto *t = new (std::nothrow) TableHandle{};
    if (t == nullptr)
        return -1000;
    std::strncpy(t->tableName, path, sizeof t->tableName - 1);
    t->recordIdSize = 4;
    *out = t;
    return 0;
}

KST_DRIVER_EXPORT int32_t CloseTable(TableHandle *table) {
    delete table;
    return 0;
}

KST_DRIVER_EXPORT int32_t ReadNext(TableHandle *, DrvArg, const void *, const void *, int32_t *count, uint32_t,
                                   void *) {
    if (g_calls < 16)
        g_seenCounts[g_calls] = *count;
    ++g_calls;
    if (g_busyLeft > 0) {
        --g_busyLeft;
        *count = 0;
        return -3;
    }
    *count = 1;
    return 0;
}

KST_DRIVER_EXPORT int32_t Index(TableHandle *, void *, void *, int32_t, int32_t) {
    ++g_calls;
    if (g_busyLeft > 0) {
        --g_busyLeft;
        return -3;
    }
    return 0;
}

KST_DRIVER_EXPORT int32_t GetTableProperty(TableHandle *table, int32_t property, int32_t *value) {
    if (property == kTablePropWantsCache && std::strcmp(table->tableName, "wrapme") == 0) {
        *value = 1;
        return 0;
    }
    return -3001;
}

KST_DRIVER_EXPORT int32_t CreateTable(void *, const char *, int32_t, const FieldDescriptor *, TableHandle **,
                                      OpenOptions *, HMODULE) {
    return -3001;
}
