// "__SECTIONS": one record per section of the book, in the order of its
// sequence numbers. Every book has it; File New, archiving, customising and
// conversion make it here.
#include <iterator>

#include "book/tables/tables_private.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr char kTable[] = "__SECTIONS";

const FIELDDEF kFields[BOOK_SECTION_FIELDS] = {
    {2, "Table Name", RS_FIELD_TEXT, 1},          {3, "Page Color", RS_FIELD_COLOUR, 1},
    {4, "Section Type", RS_FIELD_DWORD, 1},       {5, "Sequence", RS_FIELD_DWORD | RS_FIELD_ORDERED_KEY, 1},
    {6, "User Name", RS_FIELD_TEXT, 1},           {7, "Header Color", RS_FIELD_COLOUR, 1},
    {8, "Footer Color", RS_FIELD_COLOUR, 1},      {9, "Secondary Table", RS_FIELD_TEXT, 1},
    {10, "Associated Type", RS_FIELD_DWORD, 1},   {11, "Heuristics", RS_FIELD_DWORD, 1},
    {12, "Front Bitmap", RS_FIELD_BITMAP, 1},     {13, "Back Bitmap", RS_FIELD_BITMAP, 1},
    {14, "Front metafile", RS_FIELD_METAFILE, 1}, {15, "Back metafile", RS_FIELD_METAFILE, 1},
    {16, "Front details", RS_FIELD_DWORD, 1},     {17, "Back details", RS_FIELD_DWORD, 1},
    {18, "Divider Text", RS_FIELD_TEXT, 1},       {19, "Import Record ID", RS_FIELD_ID, 1},
    {20, "Export Record ID", RS_FIELD_ID, 1},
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
