// "__CATEGORIES": the categories a book knows, created with thirteen
// defaults (names from the language module), opened with the book; and the
// services on it: a category's symbol, categories added, renamed and
// deleted, the names for a list box. Names compare exactly (case counts).
#include <cstring>
#include <iterator>
#include <string>

#include "alm32b/commands.h"
#include "alm32b/events.h"
#include "alm32b/globals.h"
#include "alm32b/pump.h"
#include "alm32b/shell.h"
#include "book/tables/tables_private.h"
#include "platform/user/controls/controls.h"
#include "platform/user/messages.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr char kTable[] = "__CATEGORIES";
constexpr uint32_t kFieldName = 2, kFieldSymbol = 3;
constexpr uint32_t kChangeLevel = 2; // a level above it may change the book

const FIELDDEF kFields[] = {
    {2, "CategoryName", RS_FIELD_TEXT | RS_FIELD_ORDERED_KEY, 10},
    {3, "Symbol", RS_FIELD_WORD, 1},
};

// The default categories in their order: the name's string id, the symbol.
struct DefaultCategory {
    UINT name;
    uint16_t symbol;
};
const DefaultCategory kDefaults[] = {
    {1530, 16}, {1531, 12}, {1532, 13}, {1533, 15}, {1534, 11}, {1535, 65}, {1536, 14},
    {1537, 2},  {1538, 3},  {1539, 21}, {1540, 30}, {1541, 26}, {1542, 28},
};

bool AddDefault(MEMTABLE *t, const DefaultCategory &row) {
    LPSTR name = BookLoadString(g.hResources, row.name);
    if (!name)
        return false;
    bool ok = false;
    if (MEMREC *r = RsNewRecord(t)) {
        ok = RsSetField(r, 2, name, -1) && RsSetField(r, 3, &row.symbol, 1) && RsWriteRecord(r);
        RsReleaseRecord(r, 0);
    }
    BookFreeString(name);
    return ok;
}

} // namespace

int32_t Comcat_CreateCategoryTable(MEMFILE *file) {
    MEMTABLE *t = TablesCreate(file, kTable, BOOK_TABLE_CATEGORIES, kFields, std::size(kFields), kTablesErrFailed);
    if (!t)
        return 0;
    bool ok = true;
    for (const DefaultCategory &row : kDefaults)
        if (!(ok = AddDefault(t, row)))
            break;
    RsCloseTable(t, 0);
    return ok ? 1 : 0;
}

int32_t CALLBACK Comcat_CatagoryStart(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    return TablesDefaultNew(block, Comcat_CreateCategoryTable);
}

int32_t CALLBACK Comcat_OnFileOpen(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    PBOOKINST inst = TablesInstance(window);
    if (!inst || !TablesOpen(inst->hFile, kTable, kTablesErrFailed, &inst->tables.categories))
        return 0;
    // The categorize dialog is offered until the book closes; managing the
    // categories needs a book the user may change.
    bool ok = PumpAddEventTransientCommandEvent(window, BOOK_CMD_CATEGORIZE, PUMP_POS_END, nullptr,
                                                ShowCategorizeDialogBox, nullptr, BE_FILECLOSED) != FALSE;
    if (ok && RsGetFileLevel(inst->hFile) > kChangeLevel)
        ok = PumpAddEventTransientCommandEvent(window, BOOK_CMD_CATEGORIES, PUMP_POS_END, nullptr,
                                               ShowCategoryDialogBox, nullptr, BE_FILECLOSED) != FALSE;
    return ok ? 1 : 0;
}

int32_t Comcat_OnFileClose(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    if (PBOOKINST inst = TablesInstance(block->hwnd))
        TablesClose(&inst->tables.categories);
    return 1;
}

namespace {

MEMTABLE *Table(HWND window) {
    PBOOKINST inst = TablesInstance(window);
    MEMTABLE *t = inst ? inst->tables.categories : nullptr;
    if (!t || t == RS_FAILED_TABLE) {
        PlReportError(kTablesErrFailed);
        return nullptr;
    }
    return t;
}

bool NameIs(MEMREC *r, LPCSTR name) {
    const auto *stored = static_cast<const char *>(RsGetField(r, kFieldName));
    const int32_t size = RsGetFieldSize(r, kFieldName);
    return stored && size > 0 && stored[size - 1] == '\0' && std::strcmp(stored, name) == 0;
}

// The first record of exactly that name in the order of the names (a
// handle the caller releases), or null.
MEMREC *FirstNamed(MEMTABLE *t, LPCSTR name) {
    for (MEMREC *r = RsFetchRecord(t, kFieldName, RS_FETCH_FIRST); r && r != RS_FAILED_RECORD;
         r = RsFetchRecord(t, kFieldName, RS_FETCH_NEXT)) {
        if (NameIs(r, name))
            return r;
        RsReleaseRecord(r, 0);
    }
    return nullptr;
}

bool Known(MEMTABLE *t, LPCSTR name) {
    MEMREC *r = RsFindRecord(t, kFieldName, name, static_cast<uint32_t>(std::strlen(name) + 1));
    if (r == RS_FAILED_RECORD)
        PlClearError();
    if (!r || r == RS_FAILED_RECORD)
        return false;
    RsReleaseRecord(r, 0);
    return true;
}

bool AddNamed(MEMTABLE *t, LPCSTR name, uint16_t symbol) {
    MEMREC *r = RsNewRecord(t);
    if (!r || r == RS_FAILED_RECORD)
        return false;
    const bool ok = RsSetField(r, kFieldName, name, -1) && RsSetField(r, kFieldSymbol, &symbol, 1) && RsWriteRecord(r);
    RsReleaseRecord(r, 0);
    return ok;
}

} // namespace

int32_t Comcat_GetSymbol(HWND window, LPCSTR name) {
    MEMTABLE *t = name ? Table(window) : nullptr;
    if (!t)
        return -1;
    // From the first record of the name on, in the order of the names: the
    // first symbol that is not 0.
    MEMREC *r = RsFindRecord(t, kFieldName, name, static_cast<uint32_t>(std::strlen(name) + 1));
    if (!r || r == RS_FAILED_RECORD)
        return -1;
    int32_t at = RsGetRecordPosition(r, kFieldName);
    int32_t symbol = -1;
    while (r && r != RS_FAILED_RECORD && NameIs(r, name)) {
        uint16_t value = 0;
        if (RsGetFieldSize(r, kFieldSymbol) != static_cast<int32_t>(sizeof value)) {
            RsReleaseRecord(r, 0);
            return -1;
        }
        std::memcpy(&value, RsGetField(r, kFieldSymbol), sizeof value);
        RsReleaseRecord(r, 0);
        if (value)
            return value;
        r = at > 0 ? RsFetchRecord(t, kFieldName, at++) : nullptr;
    }
    if (r && r != RS_FAILED_RECORD)
        RsReleaseRecord(r, 0);
    return symbol;
}

int32_t Comcat_AddCategory(HWND window, LPCSTR name, uint32_t symbol) {
    MEMTABLE *t = name ? Table(window) : nullptr;
    return t && AddNamed(t, name, static_cast<uint16_t>(symbol & 0xFFFFu)) ? 1 : 0;
}

int32_t Comcat_DeleteCategory(HWND window, LPCSTR name) {
    MEMTABLE *t = name ? Table(window) : nullptr;
    MEMREC *r = t ? FirstNamed(t, name) : nullptr;
    if (!r)
        return 0;
    const bool ok = RsLockRecord(r) == 1 && RsDeleteRecord(r);
    RsReleaseRecord(r, 0);
    return ok ? 1 : 0;
}

int32_t Comcat_UpdateCategory(HWND window, LPCSTR oldName, LPCSTR newName, uint32_t symbol) {
    MEMTABLE *t = oldName && newName ? Table(window) : nullptr;
    MEMREC *r = t ? FirstNamed(t, oldName) : nullptr;
    if (!r)
        return 0;
    const auto value = static_cast<uint16_t>(symbol & 0xFFFFu);
    bool ok = RsLockRecord(r) == 1;
    ok = ok && RsSetField(r, kFieldName, newName, -1) && RsSetField(r, kFieldSymbol, &value, 1) && RsWriteRecord(r);
    if (!ok && RsIsRecordLocked(r))
        RsUnlockRecord(r);
    RsReleaseRecord(r, 0);
    return ok ? 1 : 0;
}

int32_t Comcat_CheckNewCatNameAgainstCurrentCatNames(HWND window, LPCSTR name) {
    MEMTABLE *t = name ? Table(window) : nullptr;
    if (!t || !RsBeginTableRead(t))
        return 0;
    const bool known = Known(t, PlSkipBlanks(name));
    RsEndTableRead(t);
    return known ? 1 : 0;
}

int32_t Comcat_AddCategories(HWND window, LPCSTR list) {
    MEMTABLE *t = list ? Table(window) : nullptr;
    if (!t || !RsBeginTableUpdate(t, 0))
        return 0;
    bool ok = true;
    for (LPCSTR name = list; ok && *name; name += std::strlen(name) + 1)
        if (!Known(t, PlSkipBlanks(name)))
            ok = AddNamed(t, name, 0);
    RsEndTableUpdate(t, ok ? TRUE : FALSE);
    return ok ? 1 : 0;
}

int32_t Comcat_ListBoxAddItems(HWND list) {
    MEMTABLE *t = Table(list);
    if (!t || !RsBeginTableRead(t))
        return 0;
    bool ok = true;
    MEMREC *r = RsFetchRecord(t, kFieldName, RS_FETCH_FIRST);
    for (; ok && r && r != RS_FAILED_RECORD; r = RsFetchRecord(t, kFieldName, RS_FETCH_NEXT)) {
        const auto *name = static_cast<const char *>(RsGetField(r, kFieldName));
        const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name ? name : ""));
        // The list box keeps the record until its items are closed.
        ok = at >= 0 &&
             SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(r)) != LB_ERR;
        if (!ok)
            RsReleaseRecord(r, 0);
    }
    if (r == RS_FAILED_RECORD)
        ok = false;
    else if (r)
        RsReleaseRecord(r, 0);
    RsEndTableRead(t);
    return ok ? 1 : 0;
}

int32_t Comcat_CloseListboxItems(HWND list) {
    const auto count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        auto *r = reinterpret_cast<MEMREC *>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        if (r && reinterpret_cast<LRESULT>(r) != LB_ERR) {
            RsReleaseRecord(r, 0);
            SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(i), 0);
        }
    }
    return 1;
}
