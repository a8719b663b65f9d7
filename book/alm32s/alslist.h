// The list-of-entries section engine: one engine for the section types
// whose pages show their entries one after the other in a sort order, a
// fixed number to a page, each entry a page container built from the type's
// element list, with letter tabs that turn to the first entry of a letter
// and a dialog that makes and edits an entry. A type is a table of its own
// (AlsListType); the engine answers the book's events for the sections of
// every type registered with AlsListStart.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <cstdint>

#include "alm32b/container.h"
#include "alm32b/section.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"

// A control of the entry dialog and the field it edits. A field of the
// address part names its first-form number; the entry's form moves it
// (AlsListType::secondForm).
struct AlsDialogField {
    int control;
    uint32_t field;
    bool addressPart;
    bool date; // the control holds the field's date (an 8-byte date) as text
};

struct AlsListType {
    uint32_t number;    // the section type
    UINT defaultName;   // string (library module) naming a new book's section; 0: none made
    UINT dialogCaption; // string of the new-entry caption (the edit caption is the next one)
    const char *dialog; // the entry dialog's template (library module)
    const FIELDDEF *fields;
    uint32_t fieldCount;
    const UINT *labels;              // string id of each field's label by field number (0: none)
    uint32_t lastField;              // the highest field number (labels has lastField + 1 ids)
    const CONTAINERCREATE *elements; // the entry's element list
    int32_t perPage;                 // entries on one page
    const AlsDialogField *dialogFields;
    uint32_t dialogFieldCount;
    // The form field (16-bit: 1 the second form) and the distance of the
    // second form's address fields from the first's; 0: one form only.
    uint32_t formField;
    uint32_t secondForm;
    // Which form a new or edited entry takes from what the dialog holds:
    // the form field's value (0 or 1).
    uint16_t (*chooseForm)(HWND dialog);
    // Orders two entries (<0, 0, >0), and gives an entry's tab letter (an
    // upper-case letter, or 0 for the "#" tab of the rest).
    int (*compare)(MEMREC *a, MEMREC *b);
    char (*tabLetter)(MEMREC *record);
    // Writes the fields kept for grouping and looking up (the tab keys)
    // before the entry is stored; false with an error pending.
    bool (*writeKeys)(MEMREC *record);
    // The one-line description of an entry.
    void (*describe)(MEMREC *record, char *buffer, uint32_t size);
    // Strings (library module): the edit-entry menu item (section string
    // 1) and the name of the type's entries (5, the object menu's title),
    // at editItem and editItem + 1.
    UINT editItem;
    // Cursors of dragged entries: one moved, several moved, one copied,
    // several copied (the book's drops and the magnet use them; a type
    // with them takes new entries).
    uint32_t dropCursors[4];
    // The new-entry button's picture (its mask at + 3000).
    uint32_t newEntryBitmap;
    // The clipboard tool's pictures and help texts while the clipboard
    // holds one entry of the type, and several.
    uint32_t clipboardBitmaps[2];
    uint32_t clipboardHelp[2];
    // The entry as a vCard (text, lines ended by CR LF); null for a type
    // without one.
    std::string (*vcard)(MEMREC *record);
    // The content section's option bits (its "Heuristics" field).
    uint32_t sectionFlags;
    // Fills a new section's table (a notepad starts with its first page);
    // null: it starts empty. False with an error pending.
    bool (*seed)(MEMTABLE *table);
    // Whether an entry shows through on a day of a dated section's page
    // (the anniversaries on their day of every year, the to-do items on
    // their day shown); null: the type's entries show through nowhere.
    bool (*showsOnDay)(MEMREC *record, const DATETIME &day);
};

// What a type of dated entries adds to its table: its pages are days (or
// weeks), each showing the entries of its day in their order, with year
// and month cut-outs; the book's turn to a date goes to the date's page.
struct AlsDatedType {
    uint32_t dateField; // the entry's date and time (an 8-byte date)
    // The section option bit that asks for a week to a page (else a day).
    uint32_t weekFlag;
    // The entry dialog of the type, new (record null) on the given day or
    // edit. Answers IDOK, IDCANCEL or -1.
    INT_PTR (*runDialog)(HWND window, PSECTIONINST section, MEMREC *record, const DATETIME *day);
};

// Registers the engine's handlers for type on the book window and fills the
// descriptor; nonzero on success. dated: the type's dated pages, or null.
int32_t AlsListStart(HWND window, PSECTIONTYPE descriptor, const AlsListType *type,
                     const AlsDatedType *dated = nullptr);
// The engine's answers to import and export (alsexchange.cpp), with the
// context of AlsListStart's handlers.
bool AlsExchangeStart(HWND window, PSTATICEVENTDATA context);
// The places a type's sections turn to (alsgoto.cpp): what the go-to
// dialog and the speed search hand over (events 5485-5487), with the
// context of AlsListStart's handlers.
bool AlsGotoStart(HWND window, PSTATICEVENTDATA context);
// The address type's answers to the dialing dialog (alsdial.cpp).
bool AlsDialStart(HWND window, PSTATICEVENTDATA context);
// The print layouts the types ship, and their print tasks (alsprint.cpp),
// with the context of AlsListStart's handlers.
bool AlsPrintStart(HWND window, PSTATICEVENTDATA context);
// A list section's entries in their order (loaded when they were not);
// null for a section of another type or when they cannot be read.
const std::vector<MEMREC *> *AlsSectionEntries(PSECTIONINST section);
bool AlsIsDatedSection(PSECTIONINST section);
// A day of a dated section as printed: its long date, then each of its
// entries' descriptions (a repeating entry's on each day it falls on),
// then those of the entries that show through into it on that day.
void AlsDayLines(HWND window, PSECTIONINST section, const DATETIME &day, std::vector<std::string> *lines);
// The first and the last day a dated section's entries are on; false when
// it has none.
bool AlsEntryDays(PSECTIONINST section, DATETIME *first, DATETIME *last);
// The lines of an address entry below its name: the company, the street,
// postcode and city, state, country, the telephones and the e-mail.
void AlsAddressLines(MEMREC *record, std::vector<std::string> *lines);
// Show-through (alsshowthru.cpp). The Heuristics bit of a dated section's
// divider by which the show-through dialog offers the section as a target.
constexpr uint32_t kAlsDividerShownInto = 0x10;
// The Heuristics bit of a divider whose entries the archive command offers
// to move (the calendar's, set beside the show-through mark).
constexpr uint32_t kAlsDividerArchivable = 0x80;
constexpr uint32_t kAlsDatedDividerFlags = kAlsDividerShownInto | kAlsDividerArchivable;
// Registers the answers beyond the pages' own, with the context of
// AlsListStart's handlers: the type's sections as sources of a printed day,
// and for a dated type its sections as targets without sources and the
// target mark of older books' dividers.
bool AlsShowThroughStart(HWND window, PSTATICEVENTDATA context, bool dated);
// Whether an entry of a source of the type shows on one of the span of days
// from firstDay and shows through into the target.
bool AlsShowsThroughOn(HWND window, const AlsListType *type, MEMREC *record, PSECTIONINST target, int64_t firstDay,
                       int32_t span);
// Adds to lines the descriptions of the entries that show through into the
// dated section on the day (each source asked in turn); false on failure.
bool AlsShownThroughLines(HWND window, PSECTIONINST target, const DATETIME &day, std::vector<std::string> *lines);
// Reads the section's entries again and rebuilds its pages (a section of
// another type: nothing to do).
bool AlsListChanged(HWND window, PSECTIONINST section);

// An element of an entry that shows one field on its own line or after
// the element before it (layout CL_NEWLINE or 0, x its distance), as wide
// and high as its content, painted by paint; callback (or null) may leave
// it out. The end of an element list is AlsEndElement().
constexpr CONTAINERCREATE AlsFieldElement(uint32_t field, uint32_t id, int32_t font, uint16_t layout, int32_t x,
                                          PUMPPAINTPROC paint, CONTAINERCALLBACK callback = nullptr,
                                          uint32_t valueType = CV_TEXT) {
    CONTAINERCREATE e{};
    e.field = static_cast<int32_t>(field);
    e.kind = CK_FIELD;
    e.valueType = valueType;
    e.x = x;
    e.layout = layout;
    e.size = CSZ_WCONTENT | CSZ_HCONTENT;
    e.object.id = id;
    e.font = font;
    e.paint = paint;
    e.callback = callback;
    return e;
}

constexpr CONTAINERCREATE AlsEndElement() {
    CONTAINERCREATE e{};
    e.field = -1;
    return e;
}

// The longest text of one field of an entry.
constexpr int kAlsTextLimit = 127;

// The address book's table.
// A new section of a list type in a book being made (the converters'
// creators): the divider's and the content section's records at sequence
// and the table with the type's fields; false with an error pending.
bool AlsCreateListSection(const AlsListType *type, MEMFILE *file, MEMTABLE *sections, int32_t sequence, LPCSTR name,
                          LPCSTR tableName);
extern const AlsListType kAlsAddressType;
// The notepad's table: one note to a page.
extern const AlsListType kAlsNotepadType;
// The anniversaries' and the to-do list's tables.
extern const AlsListType kAlsAnniversaryType;
extern const AlsListType kAlsTodoType;
// The phone calls' table (a hidden type: no new book or added section has one).
extern const AlsListType kAlsPhoneCallType;
// The calendar's table and its dated pages.
extern const AlsListType kAlsCalendarType;
extern const AlsDatedType kAlsCalendarDated;

// Day numbers of the dated pages: days since 1 January of year 1 (that day
// is 0), and back; the first day of the page that holds day on, and how
// many days it shows.
int64_t AlsDayNumber(const DATETIME &date);
DATETIME AlsDayOfNumber(int64_t number);
// Where a dated section's page shows a given day, and the day a page
// starts with (-1 / a no-date when the section is not dated).
int32_t AlsPageOfDay(PSECTIONINST section, const DATETIME &day);
bool AlsDayOfPage(PSECTIONINST section, int32_t page, DATETIME *day);

// The painter of a one-line text field: measured, it takes the text's
// width and height (no height for an empty text); painted, it draws the
// text in the element's stock font.
BOOL CALLBACK AlsFieldTextPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
// The same for a date field in the short date form (empty without a date).
BOOL CALLBACK AlsShortDatePaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
// The same for a given text.
BOOL AlsPaintText(HWND window, HDC dc, POBJECTDATA data, const char *text);

// The library's own module (its dialogs and texts).
HINSTANCE AlsModule();

// A text field of an entry into buffer (an empty text when it has none or
// holds no ending zero within its size).
void AlsFieldText(MEMREC *record, uint32_t field, char *buffer, uint32_t size);

// The type of a section the engine shows, or null.
const AlsListType *AlsTypeOfSection(PSECTIONINST section);

// The content section of the type (data: its registration's context) whose
// main table holds the record, or null.
PSECTIONINST AlsSectionOfRecord(HWND window, PSTATICEVENTDATA data, MEMREC *record);

// A date field of an entry: false when it holds no valid 8-byte date.
bool AlsFieldDate(MEMREC *record, uint32_t field, DATETIME *date);

// "<date> <text>" of an entry's date and text fields, the date in the
// given PlFormatDate style.
void AlsDescribeDated(MEMREC *record, uint32_t dateField, uint32_t textField, uint32_t style, char *buffer,
                      uint32_t size);
// Orders two entries by a text field, then by id (<0, 0, >0).
int AlsCompareText(MEMREC *a, MEMREC *b, uint32_t field);
// Orders two entries by a date field's date and time (entries without one
// last), then by a text field, then by id.
int AlsCompareDated(MEMREC *a, MEMREC *b, uint32_t dateField, uint32_t textField);

// What the entry dialogs share: the entry stored through the book (event
// 5474; false with an error pending when no section stored it), the turn
// to its page (5452), and OK (store, then end; a failed store shows its
// error and leaves the dialog open) and Cancel of a dialog's commands
// (TRUE when the command was one of them).
bool AlsStoreEntry(HWND window, MEMREC *record);
bool AlsShowEntry(HWND window, PSECTIONINST section, MEMREC *record);
BOOL AlsEntryDialogCommand(HWND dialog, UINT command, const std::function<bool()> &store);

// The entry dialog: new (record null) or edit. Answers IDOK, IDCANCEL or -1.
INT_PTR AlsRunEntryDialog(HWND window, PSECTIONINST section, const AlsListType *type, MEMREC *record);
