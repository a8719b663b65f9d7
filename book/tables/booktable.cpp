// "__BOOK": the binder and tab settings of a book, one record created with
// defaults in every new book, held unlocked from the open to the close so
// that the painters can read it at any time.
#include <iterator>

#include "alm32b/tables.h"
#include "book/tables/tables_private.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr char kTable[] = "__BOOK";

const FIELDDEF kFields[] = {
    {BOOK_SETTING_FIELD_BINDERCOLOR, "Binder Color", RS_FIELD_COLOUR, 1},
    {BOOK_SETTING_FIELD_BINDERTEXTURE, "Binder Texture", RS_FIELD_WORD, 1},
    {BOOK_SETTING_FIELD_TABSIZETONAME, "Tab Size To Name ?", RS_FIELD_BOOL, 1},
    {BOOK_SETTING_FIELD_TABOVERLAP, "Tab Overlap ?", RS_FIELD_BOOL, 1},
    {BOOK_SETTING_FIELD_TABOVERLAPPERCENT, "Tab Overlap %", RS_FIELD_WORD, 1},
    {BOOK_SETTING_FIELD_TABWIDTH, "Tab Width", RS_FIELD_WORD, 1},
};

constexpr uint32_t kBinderColor = 0x808080, kSizeToName = 1, kOverlap = 1;
constexpr uint16_t kOverlapPercent = 15, kTabWidth = 1;

bool WriteDefaults(MEMREC *r) {
    return RsSetField(r, BOOK_SETTING_FIELD_BINDERCOLOR, &kBinderColor, 1) &&
           RsSetField(r, BOOK_SETTING_FIELD_TABSIZETONAME, &kSizeToName, 1) &&
           RsSetField(r, BOOK_SETTING_FIELD_TABOVERLAP, &kOverlap, 1) &&
           RsSetField(r, BOOK_SETTING_FIELD_TABOVERLAPPERCENT, &kOverlapPercent, 1) &&
           RsSetField(r, BOOK_SETTING_FIELD_TABWIDTH, &kTabWidth, 1) && RsWriteRecord(r);
}

} // namespace

int32_t Custom_OnDefaultNew(HWND, MEMFILE *file) {
    MEMTABLE *t = TablesCreate(file, kTable, BOOK_TABLE_BOOK, kFields, std::size(kFields), kTablesErrMissing);
    if (!t)
        return 0;
    int32_t result = 0;
    if (MEMREC *r = RsNewRecord(t)) {
        result = WriteDefaults(r) ? 1 : 0;
        RsReleaseRecord(r, 0);
    }
    RsCloseTable(t, 0);
    return result;
}

int32_t Custom_OnFileOpen(HWND window, MEMFILE *) {
    PBOOKINST inst = TablesInstance(window);
    if (!inst || !TablesOpen(inst->hFile, kTable, kTablesErrMissing, &inst->tables.book))
        return 0;
    MEMREC *r = RsFetchRecord(inst->tables.book, 0, RS_FETCH_FIRST);
    if (r == RS_FAILED_RECORD)
        return 0;
    if (!r)
        return PlReportError(kTablesErrMissing, kTable);
    inst->tables.bookSettings = r;
    return 1;
}

int32_t Custom_OnFileClose(HWND window, MEMFILE *) {
    PBOOKINST inst = TablesInstance(window);
    if (!inst)
        return 1;
    if (inst->tables.bookSettings) {
        RsReleaseRecord(inst->tables.bookSettings, 0);
        inst->tables.bookSettings = nullptr;
    }
    TablesClose(&inst->tables.book);
    return 1;
}
