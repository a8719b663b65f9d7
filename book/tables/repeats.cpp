// The repeat store of a book: created with every new book, opened with it
// right after the sections table and its settings, closed with it. The
// repeat dialogs and the store's operations on entries come with the
// repeating entries.
#include "book/tables/tables_private.h"
#include "vyiso32/vyiso32.h"

int32_t Repeat_OnDefaultNew(HWND, MEMFILE *file) { return RsCreateRepeatStore(file) ? 1 : 0; }

int32_t Repeat_OnFileOpen(HWND window, MEMFILE *) {
    PBOOKINST inst = TablesInstance(window);
    if (!inst)
        return 0;
    REPEATSTORE *store = RsOpenRepeatStore(inst->hFile);
    if (!store)
        PlReportError(kTablesErrFailed);
    inst->tables.repeats = store == RS_FAILED_REPEATS ? nullptr : store;
    return inst->tables.repeats ? 1 : 0;
}

int32_t Repeat_OnFileClose(HWND window, MEMFILE *) {
    PBOOKINST inst = TablesInstance(window);
    if (inst && inst->tables.repeats) {
        RsCloseRepeatStore(inst->tables.repeats);
        inst->tables.repeats = nullptr;
    }
    return 1;
}
