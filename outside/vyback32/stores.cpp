// The alarm table and the repeat store of a book: tables with a field
// layout of the store's own, created, opened and closed here. Their
// contents (due alarms, repeat patterns and instances) are worked on
// through the record calls.
#include <iterator>
#include <new>

#include "outside/vyback32/store.h"
#include "vyiso32/vyiso32.h"

using namespace vyback;

namespace {

const FIELDDEF kAlarmFields[] = {
    {RS_ALARM_ENTRY, "Entry", RS_FIELD_TEXT, 1},
    {RS_ALARM_TIME, "Alarm Time", RS_FIELD_DATETIME, 1},
    {RS_ALARM_OFF, "Off", RS_FIELD_DWORD, 1},
    {RS_ALARM_LEAD, "Lead Minutes", RS_FIELD_WORD, 1},
    {RS_ALARM_BEFORE, "Lead Before", RS_FIELD_DWORD, 1},
    {RS_ALARM_TUNE, "Tune", RS_FIELD_TEXT, 1},
    {RS_ALARM_MESSAGE, "Message", RS_FIELD_TEXT, 1},
    {RS_ALARM_PROGRAM, "Program", RS_FIELD_TEXT, 1},
    {RS_ALARM_SHOW, "Show Message", RS_FIELD_DWORD, 1},
};

constexpr char kRepeatTable[] = "__REPEATS";
constexpr uint32_t kRepeatTableType = 0xFEFFFFF2u;
const FIELDDEF kRepeatFields[] = {
    {2, "Kind", RS_FIELD_WORD, 1},
    {3, "Detail", RS_FIELD_WORD, 1},
    {4, "Items", RS_FIELD_WORD | RS_FIELD_LIST, 1},
    {5, "Start", RS_FIELD_DATETIME, 1},
    {6, "End", RS_FIELD_DATETIME, 1},
    {7, "End Rule", RS_FIELD_WORD, 1},
    {8, "Duration", RS_FIELD_WORD, 1},
    {9, "Duration Unit", RS_FIELD_WORD, 1},
    {10, "Choice", RS_FIELD_WORD, 1},
    {11, "Dates", RS_FIELD_DATETIME | RS_FIELD_LIST, 1},
    {RS_REPEAT_EXCLUDED, "Excluded", RS_FIELD_DATETIME | RS_FIELD_LIST, 1},
    {RS_REPEAT_FROM, "From", RS_FIELD_DATETIME, 1},
};

// Creates a table and defines its whole layout as one change: a book never
// keeps a store's table without its fields.
BOOL CreateWithFields(MEMFILE *file, LPCSTR name, uint32_t type, const FIELDDEF *fields, uint32_t count) {
    if (!file)
        return PlReportError(RS_ERROR_FAILED);
    if (!RsBeginFileUpdate(file, 0))
        return FALSE;
    bool ok = false;
    if (RsCreateTable(file, name, type)) {
        MEMTABLE *t = RsOpenTable(file, name);
        if (t && t != RS_FAILED_TABLE) {
            ok = RsDefineFields(t, fields, count) == static_cast<int32_t>(count);
            RsCloseTable(t, 0);
        } else if (!t) {
            PlReportError(RS_ERROR_FAILED);
        }
    }
    RsEndFileUpdate(file, ok);
    return ok ? TRUE : FALSE;
}

} // namespace

struct _tagREPEATSTORE {
    MEMTABLE *table = nullptr;
};

BOOL RsCreateAlarmTable(MEMFILE *file, LPCSTR name, uint32_t type) {
    return CreateWithFields(file, name, type, kAlarmFields, std::size(kAlarmFields));
}

MEMTABLE *RsOpenAlarmTable(MEMFILE *file, LPCSTR name) { return RsOpenTable(file, name); }

BOOL RsCloseAlarmTable(MEMTABLE *table, uint32_t flags) { return RsCloseTable(table, flags); }

BOOL RsCreateRepeatStore(MEMFILE *file) {
    return CreateWithFields(file, kRepeatTable, kRepeatTableType, kRepeatFields, std::size(kRepeatFields));
}

REPEATSTORE *RsOpenRepeatStore(MEMFILE *file) {
    MEMTABLE *t = RsOpenTable(file, kRepeatTable);
    if (t == RS_FAILED_TABLE)
        return RS_FAILED_REPEATS;
    if (!t)
        return nullptr;
    auto *store = new (std::nothrow) REPEATSTORE;
    if (!store) {
        RsCloseTable(t, 0);
        return PlReportError(3, static_cast<uint32_t>(sizeof(REPEATSTORE))), RS_FAILED_REPEATS;
    }
    store->table = t;
    return store;
}

BOOL RsCloseRepeatStore(REPEATSTORE *store) {
    if (!store || store == RS_FAILED_REPEATS)
        return PlReportError(RS_ERROR_FAILED);
    BOOL ok = RsCloseTable(store->table, 0);
    delete store;
    return ok;
}

MEMTABLE *RsGetRepeatTable(REPEATSTORE *store) { return store && store != RS_FAILED_REPEATS ? store->table : nullptr; }
