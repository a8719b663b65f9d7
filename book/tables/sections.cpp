// "__SECTIONS": one record per section of the book, in the order of its
// sequence numbers. Every book has it; File New, archiving, customising and
// conversion make it here.
#include <iterator>

#include "alm32b/covers.h"
#include "alm32b/tables.h"
#include "book/tables/tables_private.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr char kTable[] = "__SECTIONS";

const FIELDDEF kFields[BOOK_SECTION_FIELDS] = {
    {BOOK_SECTION_FIELD_NAME, "Table Name", RS_FIELD_TEXT, 1},
    {BOOK_SECTION_FIELD_COLOR, "Page Color", RS_FIELD_COLOUR, 1},
    {BOOK_SECTION_FIELD_TYPE, "Section Type", RS_FIELD_DWORD, 1},
    {BOOK_SECTION_FIELD_SEQUENCE, "Sequence", RS_FIELD_DWORD | RS_FIELD_ORDERED_KEY, 1},
    {BOOK_SECTION_FIELD_USERNAME, "User Name", RS_FIELD_TEXT, 1},
    {BOOK_SECTION_FIELD_HEADERCOLOR, "Header Color", RS_FIELD_COLOUR, 1},
    {BOOK_SECTION_FIELD_FOOTERCOLOR, "Footer Color", RS_FIELD_COLOUR, 1},
    {BOOK_SECTION_FIELD_SECONDTABLE, "Secondary Table", RS_FIELD_TEXT, 1},
    {BOOK_SECTION_FIELD_ASSOCIATEDTYPE, "Associated Type", RS_FIELD_DWORD, 1},
    {BOOK_SECTION_FIELD_HEURISTICS, "Heuristics", RS_FIELD_DWORD, 1},
    {COVER_FIELD_RIGHTBITMAP, "Front Bitmap", RS_FIELD_BITMAP, 1},
    {COVER_FIELD_LEFTBITMAP, "Back Bitmap", RS_FIELD_BITMAP, 1},
    {COVER_FIELD_RIGHTMETAFILE, "Front metafile", RS_FIELD_METAFILE, 1},
    {COVER_FIELD_LEFTMETAFILE, "Back metafile", RS_FIELD_METAFILE, 1},
    {COVER_FIELD_RIGHTFLAGS, "Front details", RS_FIELD_DWORD, 1},
    {COVER_FIELD_LEFTFLAGS, "Back details", RS_FIELD_DWORD, 1},
    {BOOK_SECTION_FIELD_DETAILS, "Divider Text", RS_FIELD_TEXT, 1},
    {BOOK_SECTION_FIELD_IMPORTID, "Import Record ID", RS_FIELD_ID, 1},
    {BOOK_SECTION_FIELD_EXPORTID, "Export Record ID", RS_FIELD_ID, 1},
};

// Opens the table by name: -1 is already reported, none is error 86.
MEMTABLE *OpenSections(MEMFILE *file) {
    MEMTABLE *t = RsOpenTable(file, kTable);
    if (t == RS_FAILED_TABLE)
        return nullptr;
    if (!t)
        PlReportError(kTablesErrMissing, kTable);
    return t;
}

} // namespace

MEMTABLE *Book_CreateSectionTable(MEMFILE *file) {
    if (!RsCreateTable(file, kTable, BOOK_TABLE_SECTIONS))
        return nullptr;
    MEMTABLE *t = OpenSections(file);
    if (!t)
        return nullptr;
    PlStepWait(0);
    if (RsDefineFields(t, kFields, std::size(kFields)) != BOOK_SECTION_FIELDS) {
        PlReportError(kTablesErrMissing, kTable);
        RsCloseTable(t, 0);
        return nullptr;
    }
    // Reopened, so that the caller's handle knows every field.
    RsCloseTable(t, 0);
    return OpenSections(file);
}
