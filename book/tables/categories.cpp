// "__CATEGORIES": the categories a book knows, created with thirteen
// defaults (names from the language module), opened with the book.
#include <iterator>

#include "alm32b/globals.h"
#include "alm32b/shell.h"
#include "book/tables/tables_private.h"

namespace {

constexpr char kTable[] = "__CATEGORIES";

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
    PBOOKINST inst = TablesInstance(block->hwnd);
    return inst ? TablesOpen(inst->hFile, kTable, kTablesErrFailed, &inst->tables.categories) : 0;
}

int32_t Comcat_OnFileClose(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    if (PBOOKINST inst = TablesInstance(block->hwnd))
        TablesClose(&inst->tables.categories);
    return 1;
}
