// The steps every system table shares: create, open and define; open into
// the book instance; close.
#include "book/tables/tables_private.h"
#include "vyiso32/vyiso32.h"

MEMTABLE *TablesCreate(MEMFILE *file, LPCSTR name, uint32_t type, const FIELDDEF *fields, uint32_t count,
                       uint32_t missingError) {
    if (!RsCreateTable(file, name, type))
        return nullptr;
    MEMTABLE *t = RsOpenTable(file, name);
    if (t == RS_FAILED_TABLE)
        return nullptr;
    if (!t)
        return PlReportError(missingError, name), nullptr;
    if (RsDefineFields(t, fields, count) != static_cast<int32_t>(count)) {
        PlReportError(missingError, name);
        RsCloseTable(t, 0);
        return nullptr;
    }
    return t;
}

int32_t TablesCreateClosed(MEMFILE *file, LPCSTR name, uint32_t type, const FIELDDEF *fields, uint32_t count,
                           uint32_t missingError) {
    MEMTABLE *t = TablesCreate(file, name, type, fields, count, missingError);
    return t && RsCloseTable(t, 0) ? 1 : 0;
}

int32_t TablesOpen(MEMFILE *file, LPCSTR name, uint32_t missingError, MEMTABLE **slot) {
    MEMTABLE *t = file ? RsOpenTable(file, name) : nullptr;
    if (t == RS_FAILED_TABLE)
        t = nullptr;
    else if (!t)
        PlReportError(missingError, name);
    *slot = t;
    return t ? 1 : 0;
}

void TablesClose(MEMTABLE **slot) {
    if (*slot && *slot != RS_FAILED_TABLE)
        RsCloseTable(*slot, 0);
    *slot = nullptr;
}

PBOOKINST TablesInstance(HWND window) {
    PBOOKINST inst = BookGetInstance(window);
    return inst ? inst : BookGetInstance(BookGetBookWindow(window));
}
