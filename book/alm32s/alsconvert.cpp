// What the book's conversion of older books and its upgrade of older-line
// books ask of the section types: a creator per type (a divider and a
// content section in a book being made, named as given, at the next
// position), the planner's hidden table and its options table, and the
// upgrade's per-section and import answers.
//
// Each creator answers 1 and advances *position by 2 (the next section's
// place), 0 with an error pending.
#include "book/alm32s/alm32s.h"
#include "book/alm32s/alslist.h"

namespace {

// The planner: no pages of its own yet; its entries are kept for the day
// they get them.
constexpr FIELDDEF kPlannerFields[] = {
    {6, "Start", RS_FIELD_DATETIME, 1},
    {7, "End", RS_FIELD_DATETIME, 1},
    {15, "Half Day", RS_FIELD_WORD, 1},
    {16, "Column", RS_FIELD_WORD, 1},
};
constexpr FIELDDEF kPlannerOptionFields[] = {
    {2, "Section", RS_FIELD_DWORD, 1},      {3, "Shown", RS_FIELD_WORD, 1},
    {4, "Columns Kind", RS_FIELD_DWORD, 1}, {5, "Reserved", RS_FIELD_DWORD, 1},
    {6, "Last Minute", RS_FIELD_WORD, 1},   {7, "First Hour", RS_FIELD_WORD, 1},
    {8, "Last Hour", RS_FIELD_WORD, 1},     {9, "Column Names", RS_FIELD_TEXT | RS_FIELD_LIST, 1},
    {10, "Colour", RS_FIELD_COLOUR, 1},
};
constexpr char kPlannerOptions[] = "PlannerOptions";
constexpr uint32_t kSectionColour = 0xFFFFFFu;

bool Create(const AlsListType *type, MEMFILE *file, MEMTABLE *sections, LPCSTR name, int32_t *position) {
    if (!position)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "position") != 0;
    if (!AlsCreateListSection(type, file, sections, *position, name, name))
        return false;
    *position += 2;
    return true;
}

bool SectionRecord(MEMTABLE *sections, uint32_t type, LPCSTR name, int32_t sequence) {
    MEMREC *r = RsNewRecord(sections);
    if (!r || r == RS_FAILED_RECORD)
        return r ? false : PlReportError(RS_ERROR_FAILED) != 0;
    const uint32_t colour = kSectionColour, none = 0;
    bool ok = RsSetField(r, BOOK_SECTION_FIELD_NAME, name, -1) && RsSetField(r, BOOK_SECTION_FIELD_COLOR, &colour, 1) &&
              RsSetField(r, BOOK_SECTION_FIELD_TYPE, &type, 1) &&
              RsSetField(r, BOOK_SECTION_FIELD_SEQUENCE, &sequence, 1) &&
              RsSetField(r, BOOK_SECTION_FIELD_HEURISTICS, &none, 1) && RsWriteRecord(r);
    RsReleaseRecord(r, 0);
    return ok;
}

bool Table(MEMFILE *file, LPCSTR name, uint32_t type, const FIELDDEF *fields, uint32_t count) {
    if (!RsCreateTable(file, name, type))
        return false;
    MEMTABLE *t = RsOpenTable(file, name);
    if (!t || t == RS_FAILED_TABLE)
        return t ? false : PlReportError(RS_ERROR_FAILED, name) != 0;
    bool ok = RsDefineFields(t, fields, count) == static_cast<int32_t>(count);
    RsCloseTable(t, 0);
    return ok;
}

} // namespace

extern "C" {
KST_EXPORT BOOL AlsCreateAddressSection(HWND, MEMFILE *file, MEMTABLE *sections, LPCSTR name, int32_t *position) {
    return Create(&kAlsAddressType, file, sections, name, position);
}
KST_EXPORT BOOL AlsCreateCalendarSection(HWND, MEMFILE *file, MEMTABLE *sections, LPCSTR name, int32_t *position) {
    return Create(&kAlsCalendarType, file, sections, name, position);
}
KST_EXPORT BOOL AlsCreateAnniversarySection(HWND, MEMFILE *file, MEMTABLE *sections, LPCSTR name, int32_t *position) {
    return Create(&kAlsAnniversaryType, file, sections, name, position);
}
KST_EXPORT BOOL AlsCreateTodoSection(HWND, MEMFILE *file, MEMTABLE *sections, LPCSTR name, int32_t *position) {
    return Create(&kAlsTodoType, file, sections, name, position);
}
KST_EXPORT BOOL AlsCreateNotepadSection(HWND, MEMFILE *file, MEMTABLE *sections, LPCSTR name, int32_t *position) {
    return Create(&kAlsNotepadType, file, sections, name, position);
}
KST_EXPORT BOOL AlsCreatePhoneCallSection(HWND, MEMFILE *file, MEMTABLE *sections, LPCSTR name, int32_t *position) {
    return Create(&kAlsPhoneCallType, file, sections, name, position);
}
// The planner: its records and table, and the book's "PlannerOptions"
// table when it has none; *identifier is the section's sequence number.
KST_EXPORT BOOL AlsCreatePlannerSection(HWND, MEMFILE *file, MEMTABLE *sections, LPCSTR name, int32_t *position,
                                        uint32_t *identifier) {
    if (!file || !sections || !name || !name[0] || !position || !identifier)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "planner");
    int32_t sequence = *position;
    if (!SectionRecord(sections, DBID_DIVIDER, name, sequence) ||
        !SectionRecord(sections, DBID_PLANNER, name, sequence) ||
        !Table(file, name, DBID_PLANNER, kPlannerFields, sizeof kPlannerFields / sizeof *kPlannerFields))
        return FALSE;
    MEMTABLE *options = RsOpenTable(file, kPlannerOptions);
    if (options == RS_FAILED_TABLE)
        return FALSE;
    if (options)
        RsCloseTable(options, 0);
    else if (!Table(file, kPlannerOptions, 0, kPlannerOptionFields,
                    sizeof kPlannerOptionFields / sizeof *kPlannerOptionFields))
        return FALSE;
    *identifier = static_cast<uint32_t>(sequence);
    *position += 2;
    return TRUE;
}

// The upgrade of an older-line book: its sections are of this store's
// layout already (an older notepad's type reads as the current one), so a
// section needs nothing more; the import data is not used.
KST_EXPORT BOOL AlsConvertImportSection(HWND, void *, int32_t, int32_t) { return TRUE; }
KST_EXPORT BOOL AlsSetImportData(void *, uint32_t) { return TRUE; }
// The groupware import's steps: there is no converter library here, so an
// imported file is never prepared; the rest have nothing to do.
KST_EXPORT BOOL AlsPrepareImportFile(HWND, const VIRTUALFILE *) { return PlReportError(RS_ERROR_FAILED); }
KST_EXPORT BOOL AlsFinishImport(HMODULE, void *, void *, uint32_t, uint32_t) { return TRUE; }
KST_EXPORT BOOL AlsFixImportedRecord(uint32_t, MEMREC *) { return TRUE; }
}
