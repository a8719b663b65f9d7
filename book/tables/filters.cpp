// "__FILTER": the filters a book keeps, one record each; created with every
// new book, opened and closed with it. Applying filters, their menu and
// their dialogs come with the filters themselves.
#include <iterator>

#include "alm32b/commands.h"
#include "alm32b/events.h"
#include "book/tables/tables_private.h"
#include "platform/user/messages.h"

namespace {

constexpr char kTable[] = "__FILTER";

const FIELDDEF kFields[] = {
    {2, "FilterName", RS_FIELD_TEXT | RS_FIELD_ORDERED_KEY, 60},
    {3, "FilterSection", 0x40e, 1},
    {4, "FilterField", RS_FIELD_TEXT | RS_FIELD_LIST, 1},
    {5, "FilterTest", RS_FIELD_TEXT | RS_FIELD_LIST, 1},
    {6, "FilterValue", RS_FIELD_TEXT | RS_FIELD_LIST, 1},
    {7, "FilterOp", RS_FIELD_TEXT | RS_FIELD_LIST, 1},
    {8, "FilterNumLines", RS_FIELD_WORD, 1},
    {9, "FilterShow", RS_FIELD_BOOL, 1},
};

} // namespace

int32_t Filter_CreateTable(MEMFILE *file) {
    return TablesCreateClosed(file, kTable, BOOK_TABLE_FILTER, kFields, std::size(kFields), kTablesErrFailed);
}

int32_t CALLBACK Filter_FilterStart(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    return TablesDefaultNew(block, Filter_CreateTable);
}

int32_t CALLBACK Filter_OnFileOpen(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    PBOOKINST inst = TablesInstance(window);
    if (!inst || !PumpPrepareForStateChange(window))
        return 0;
    // A table the user may not read at all fails the event.
    bool ok = TablesOpen(inst->hFile, kTable, kTablesErrFailed, &inst->tables.filters) &&
              RsGetTableAccess(inst->tables.filters) != 0;
    PumpFinishedStateChange(window, ok);
    return ok ? 1 : 0;
}

int32_t Filter_OnFileClose(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    PBOOKINST inst = TablesInstance(window);
    if (!inst)
        return 1;
    // An applied filter is cleared and the filters menu's commands end
    // before the table goes.
    if (!PumpRaiseObjectEvent(window, WM_COMMAND, BOOK_CMD_CLEARFILTERS, 0, nullptr, nullptr) ||
        !PumpRaiseObjectEvent(window, BE_ENDFILTER, 0, 0, nullptr, nullptr))
        return 0;
    TablesClose(&inst->tables.filters);
    return 1;
}
