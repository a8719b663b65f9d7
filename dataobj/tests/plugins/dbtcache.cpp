// Test plug-in: a work-table driver (kind 16) whose cache tables pull their
// rows from the CacheSource that XCreateCache hands over.
#include <cstring>
#include <new>

#include "zvsqry01/cache.h"
#include "zvsqry01/dbplugin.h"
#include "marker.h"
#include "zvsqry01/xapi.h"

namespace {

struct CacheTable {
    TableHandle head;
    CacheSource source;
    int32_t rows;
};

int32_t InitDB() {
    LeaveLoadMarker("DBTCACHE.DLL");
    return 0;
}
int32_t ExitDB(HMODULE) { return 0; }

int32_t CreateTable(void *, const char *, int32_t fieldCount, const FieldDescriptor *fields, TableHandle **out,
                    OpenOptions *options, HMODULE) {
    if (options == nullptr || options->word[0] != kOpenCacheSource || options->cacheSource == nullptr)
        return -1010;
    auto *t = new (std::nothrow) CacheTable{};
    if (t == nullptr)
        return -1000;
    t->head.fieldCount = static_cast<uint32_t>(fieldCount);
    t->head.fields = const_cast<FieldDescriptor *>(fields);
    t->head.recordIdSize = 4;
    std::strcpy(t->head.tableName, "cache");
    t->source = *options->cacheSource;
    uint8_t buffer[1024];
    // A table read directly (a plain cache wrap) is not pulled here.
    for (; t->source.directTable == 0;) {
        int32_t r = t->source.readNext(&t->head, t->source.context, sizeof buffer, buffer);
        if (r == 1000)
            break;
        if (r != 0) {
            delete t;
            return r;
        }
        ++t->rows;
    }
    *out = &t->head;
    return 0;
}

int32_t CloseTable(TableHandle *table) {
    auto *t = reinterpret_cast<CacheTable *>(table);
    int32_t r = t->source.close ? t->source.close(1, t->source.context) : 0;
    if (t->source.directTable && t->source.table)
        r = XCloseTable(t->source.table); // the wrapped table closes with its cache
    delete t;
    return r;
}

int32_t RecordCount(TableHandle *table, int32_t *count, int32_t) {
    *count = reinterpret_cast<CacheTable *>(table)->rows;
    return 0;
}

int32_t GetTableProperty(TableHandle *, int32_t property, int32_t *value) {
    if (property != kTablePropForwardOnly)
        return kDbNotOffered;
    *value = 1;
    return 0;
}

DriverVector MakeVector() {
    DriverVector v{};
    v.InitDB = InitDB;
    v.ExitDB = ExitDB;
    v.CreateTable = CreateTable;
    v.CloseTable = CloseTable;
    v.RecordCount = RecordCount;
    v.GetTableProperty = GetTableProperty;
    return v;
}

const DriverVector g_vector = MakeVector();

} // namespace

KST_DRIVER_EXPORT int32_t DBInfo(DriverInfo *info, HMODULE, const HostServices *, int32_t, int32_t *, const char *) {
    if (info == nullptr)
        return 0;
    for (DriverTypeLimits &t : info->types)
        t = DriverTypeLimits{0xFFFF, 0xFFFF, 0xFFFF, 32, 1, 1, 0};
    info->types[kFieldText].maxLength = 256;
    info->types[kFieldDate].maxDecimals = 0;
    info->kind = kDriverKindWorkTable;
    std::strcpy(info->displayName, "ZZZ Data");
    std::strcpy(info->inlineExtension, "ZZZ");
    info->extensionList = info->inlineExtension;
    info->hostWords[2] = 32;
    info->word494 = 256;
    std::memcpy(info->filter, "Work tables|*.ZZZ|", 19);
    return 0;
}

KST_DRIVER_EXPORT const DriverVector *GetFuncVec(void) { return &g_vector; }
