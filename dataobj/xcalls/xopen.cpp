// Opening and creating tables: the open-options block, the busy retry with the
// block restored, the handle's library words, the open count, and the
// wrapping of a table in a cache table of the work-table driver when its
// driver asks for one.
#include <cstring>

#include "dataobj/xcalls/dispatch.h"
#include "dataobj/drivertable/drivers.h"
#include "dataobj/state/state.h"
#include "zvsqry01/cache.h"
#include "zvsqry01/connect.h"
#include "zvsqry01/sql.h"
#include "zvsqry01/xapi.h"

using namespace dataobj;

namespace {

// Kinds whose open-options block belongs to the driver.
bool OwnsOptions(uint32_t kind) {
    return kind == kDriverKindDelimited || kind == kDriverKindFixedLength || kind == kDriverKindWorkTable;
}

// The library's words of a new handle, and the open count.
void AdoptHandle(int32_t driver, TableHandle *table) {
    LibraryState &s = State();
    if (table == nullptr)
        return;
    table->vectorIndex = s.drivers[driver].vectorIndex;
    table->libraryInstance = LibraryInstance();
    ++s.drivers[driver].openCount;
}

// Calls an open or create entry with busy retry, the options block put back
// as it was (and the kind written again) before each attempt.
template <class Call> int32_t OpenWithRetry(int32_t driver, const char *retryName, OpenOptions *options, Call call) {
    OpenOptions saved{};
    if (options)
        saved = *options;
    uint32_t kind = static_cast<uint32_t>(DriverKindOf(driver));
    for (;;) {
        if (options && !OwnsOptions(kind))
            options->word[1] = kind;
        int32_t r = call();
        ResetLockBudget();
        if (r != kDbBusy)
            return r;
        if (!AskHostToRetry(retryName ? retryName : ""))
            return kDbDeclined;
        ResetLockBudget();
        if (options)
            *options = saved;
    }
}

// Wraps an opened table in a cache table that reads it (property 11).
int32_t WrapInCache(TableHandle *table, OpenOptions *options, TableHandle **out) {
    CacheSource source{};
    source.recordIdSize = table->recordIdSize;
    source.readOnly = options ? (options->word[0] & kOpenReadOnly) : 0;
    source.directTable = 1;
    source.table = table;
    TableHandle *cache = nullptr;
    int32_t r = XCreateCache(static_cast<int32_t>(table->fieldCount), table->fields, &source, &cache, options);
    if (r != 0) {
        XCloseTable(table);
        return r;
    }
    *out = cache;
    return 0;
}

int32_t Property(TableHandle *table, int32_t property) {
    int32_t value = 0;
    return XGetTableProperty(table, property, &value) == 0 ? value : 0;
}

} // namespace

KST_API int32_t XOpenTable(int32_t driver, void *connection, const char *path, TableHandle **table,
                           OpenOptions *options) {
    const DriverVector *v = nullptr;
    int32_t r = NumberVector(driver, true, &v);
    if (r != 0)
        return r;
    // The connection defaults of the driver's kind, once while the library
    // runs; callers of the open do not see their result.
    ConnectDefaults(driver);
    uint32_t kind = static_cast<uint32_t>(DriverKindOf(driver));
    if (kind == kDriverKindSavedQuery)
        return OpenQueryFile(path, table, options); // the file names the driver that opens its statement
    if (v->OpenTable == nullptr)
        return kDbNotOffered;
    bool noWrap = options && (options->word[0] & kOpenNoWrap);
    r = OpenWithRetry(driver, path, options,
                      [&] { return v->OpenTable(connection, path, table, options, LibraryInstance()); });
    bool driverBit10 = options && (options->word[0] & kOpenDriverBit10);
    if (r == 0) {
        AdoptHandle(driver, *table);
        if (!noWrap && Property(*table, kTablePropWantsCache) != 0) {
            r = WrapInCache(*table, options, table);
        } else if (!noWrap && Property(*table, kTablePropWantsSelect) != 0) {
            // Reading through a driver select comes with the SQL result
            // tables; until then the table is used as opened.
        }
    }
    // A driver that cannot open the table in the ordinary way answers -3006 or
    // -1021. Nothing has reported that failure, so it goes to the caller as it
    // is (the host's error report names it) rather than as -999.
    if (driverBit10 && options)
        options->word[0] |= kOpenDriverBit10;
    return r;
}

KST_API int32_t XCreateTable(int32_t driver, void *connection, const char *path, int32_t fieldCount,
                             const FieldDescriptor *fields, TableHandle **table, OpenOptions *options) {
    const DriverVector *v = nullptr;
    int32_t r = NumberVector(driver, true, &v);
    if (r != 0)
        return r;
    if (v->CreateTable == nullptr)
        return kDbNotOffered;
    r = OpenWithRetry(driver, path, options, [&] {
        return v->CreateTable(connection, path, fieldCount, fields, table, options, LibraryInstance());
    });
    if (r == 0 || (r >= kDbCreatedRemarkFirst && r <= kDbCreatedRemarkLast)) {
        AdoptHandle(driver, *table);
        if (Property(*table, kTablePropWantsCache) != 0)
            r = WrapInCache(*table, options, table);
    }
    return r;
}

KST_API int32_t XCreateCache(int32_t fieldCount, const FieldDescriptor *fields, CacheSource *source,
                             TableHandle **table, OpenOptions *openInfo) {
    int32_t driver = 0;
    if (FindDriverByKind(kDriverKindWorkTable, &driver) != 0)
        return kDbNotAvailable;
    OpenOptions options{};
    options.word[0] = kOpenCacheSource;
    options.cacheSource = source;
    int32_t r = XCreateTable(driver, nullptr, nullptr, fieldCount, fields, table, &options);
    if (r != 0)
        return r;
    if (openInfo) {
        openInfo->word[0] = Property(*table, kTablePropForwardOnly) != 0 ? 1 : 0;
        openInfo->word[1] = kDriverKindWorkTable;
    }
    return 0;
}

KST_API int32_t XCreateKeyTable(int32_t driver, const char *path, DrvArg b, TableHandle **table, DrvArg c,
                                OpenOptions *options, DrvArg d) {
    const DriverVector *v = nullptr;
    int32_t r = NumberVector(driver, true, &v);
    if (r != 0)
        return r;
    if (v->CreateKeyTable == nullptr)
        return kDbNotOffered;
    OpenOptions saved{};
    if (options)
        saved = *options;
    r = BusyRetry(path ? path : "", nullptr, [&] {
        if (options)
            *options = saved;
        return v->CreateKeyTable(path, b, table, c, options, d);
    });
    if (r == 0)
        AdoptHandle(driver, *table);
    return r;
}

KST_API int32_t XOpenSelect(int32_t driver, void *connection, const char *text, TableHandle **select,
                            OpenOptions *options, TableHandle *table, int32_t readOnly) {
    const DriverVector *v = nullptr;
    int32_t r = NumberVector(driver, true, &v);
    if (r != 0)
        return r;
    if (v->OpenSelect == nullptr)
        return kDbNotOffered;
    r = BusyRetry("Query", nullptr, [&] { return v->OpenSelect(connection, text, select, options, table, readOnly); });
    if (r == 0)
        AdoptHandle(driver, *select);
    return r;
}
