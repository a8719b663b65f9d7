// "__SHOWTHRU": for each section that shows the entries of others, the
// sections it shows; created with every new book, opened and closed with
// it. What the sections draw from their sources, the questions the section
// types ask and the dialog come with the show-through itself.
#include <iterator>

#include "book/tables/tables_private.h"

namespace {

constexpr char kTable[] = "__SHOWTHRU";
const FIELDDEF kFields[] = {
    {2, "Show into", RS_FIELD_ID | RS_FIELD_ORDERED_KEY, 1},
    {3, "From", RS_FIELD_ID | RS_FIELD_LIST, 1},
};

} // namespace

int32_t ShowThru_OnDefaultNew(HWND, MEMFILE *file) {
    return TablesCreateClosed(file, kTable, BOOK_TABLE_SHOWTHRU, kFields, std::size(kFields), kTablesErrFailed);
}

// The default sources of a new book's first section of type 256 come with
// the section types that show through; until then there is nothing to set.
int32_t ShowThru_CreateDefault(HWND) { return 1; }

int32_t ShowThru_OnFileOpen(HWND window, MEMFILE *) {
    PBOOKINST inst = TablesInstance(window);
    if (!inst || !PumpPrepareForStateChange(window))
        return 0;
    bool ok = TablesOpen(inst->hFile, kTable, kTablesErrFailed, &inst->tables.showThru);
    PumpFinishedStateChange(window, ok);
    return ok ? 1 : 0;
}

int32_t ShowThru_OnFileClose(HWND window, MEMFILE *) {
    if (PBOOKINST inst = TablesInstance(window))
        TablesClose(&inst->tables.showThru);
    return 1;
}
