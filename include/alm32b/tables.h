// The system tables every book file holds, and the settings kept in them:
// what File New creates ("__SECTIONS", the covers, "__BOOK",
// "__USERSETUP", "__CATEGORIES", "__COSTCODE" and "__COSTCOST",
// "__REMINDER", "__FILTER", "__SHOWTHRU" and the repeat store), the hooks
// that open and close them with the book, and the user's settings that the
// user set-up table and the profile hold.
//
// Results are 1 for success and 0 for failure (reported through the
// portability layer) unless said otherwise. Creators take the new book file
// and leave every table they made closed; open hooks keep the open tables
// in the book instance (BOOKINST::tables) until the close hooks release
// them. Close hooks always answer 1 and may be called when nothing was
// opened.
#pragma once

#include <cstdint>

#include "alm32b/book.h"
#include "alm32b/pump.h"
#include "platform/user/menu.h"
#include "vyback32/vyback32.h"

// The block handed to every default-new handler (lParam of event 5331) and
// to CallAllOnDefaultNewExceptSections; the companion-section request (event
// 5349) uses it too. Zero-filled by its raiser, which keeps it for the length
// of the event.
typedef struct _tagDEFAULTNEWINFO {
    MEMFILE *file;          // the new book file
    MEMTABLE *sections;     // its open "__SECTIONS" table
    int32_t sequence;       // the next free sequence number: 1 from File New; each cover adds 2
    uint32_t sectionType;   // 0 from File New
    LPCSTR tableName;       // none from File New
    LPSTR userName;         // the current user's name (80 characters from File New)
    VIRTUALFILE *vf;        // the new book
    LPSTR path;             // its platform path (260 characters)
    DIRCACHE *cache;        // the session's directory cache
    uint32_t reserved;      // 0
    LPCSTR secondTableName; // none from File New
} DEFAULTNEWINFO, *PDEFAULTNEWINFO;

// Table type numbers of the system tables.
#define BOOK_TABLE_SECTIONS 0xFEFFFFFFu
#define BOOK_TABLE_BOOK 0xFEFFFFF8u
#define BOOK_TABLE_SHOWTHRU 0xFEFFFFF7u
#define BOOK_TABLE_CATEGORIES 0xFEFFFFF6u
#define BOOK_TABLE_REMINDER 0xFEFFFFF5u
#define BOOK_TABLE_COSTCODE 0xFEFFFFF4u
#define BOOK_TABLE_CUSTOMER 0xFEFFFFF3u
#define BOOK_TABLE_FILTER 0xFEFFFFF1u
#define BOOK_TABLE_USERSETUP 0xFEFFFFF0u

// Field 0 of every record: its 8-byte id.
#define BOOK_FIELD_ID 0

// Fields of a section's record in "__SECTIONS"; 12 to 17 hold the pictures
// of covers and dividers (COVER_FIELD_*, covers.h).
#define BOOK_SECTION_FIELD_NAME 2 // "Table Name": the section's table, and its name
#define BOOK_SECTION_FIELD_COLOR 3
#define BOOK_SECTION_FIELD_TYPE 4
#define BOOK_SECTION_FIELD_SEQUENCE 5
#define BOOK_SECTION_FIELD_USERNAME 6
#define BOOK_SECTION_FIELD_HEADERCOLOR 7
#define BOOK_SECTION_FIELD_FOOTERCOLOR 8
#define BOOK_SECTION_FIELD_SECONDTABLE 9
#define BOOK_SECTION_FIELD_ASSOCIATEDTYPE 10
#define BOOK_SECTION_FIELD_HEURISTICS 11 // the section's flags (BOOK_SECTION_*, section.h)
#define BOOK_SECTION_FIELD_DETAILS 18    // "Divider Text"; a cover's personal details
#define BOOK_SECTION_FIELD_IMPORTID 19   // added to older books when they open
#define BOOK_SECTION_FIELD_EXPORTID 20
#define BOOK_SECTION_FIELDS 19

// Fields of the one settings record of "__BOOK".
#define BOOK_SETTING_FIELD_BINDERCOLOR 2
#define BOOK_SETTING_FIELD_BINDERTEXTURE 3
#define BOOK_SETTING_FIELD_TABSIZETONAME 4
#define BOOK_SETTING_FIELD_TABOVERLAP 5
#define BOOK_SETTING_FIELD_TABOVERLAPPERCENT 6
#define BOOK_SETTING_FIELD_TABWIDTH 7
#define BOOK_COVER_COLOR 0xC0C0C0u // light grey
#define BOOK_BACK_COVER_SEQUENCE 0x7FFFFFFF

// ---- File New: the book file being made ------------------------------------------

// "__SECTIONS" with its 19 fields: the reopened, open table (the caller
// closes it), or null (error 86 reported when it cannot be opened or its
// fields cannot all be defined).
BOOK_API MEMTABLE *Book_CreateSectionTable(MEMFILE *file);
// The front cover's record (sequence 0) in the sections table and the table
// "__FRONTCOVER__"; adds 2 to *counter. With record non-null the record is
// handed to the caller (who releases it), else released.
BOOK_API int32_t FrontCover_CreateTable(MEMFILE *file, MEMTABLE *sections, int32_t *counter, MEMREC **record);
// The back cover's record (sequence 0x7FFFFFFF); adds 2 to *counter.
BOOK_API int32_t BackCover_CreateTable(MEMFILE *file, MEMTABLE *sections, int32_t *counter);
BOOK_API int32_t Custom_OnDefaultNew(HWND window, MEMFILE *file);   // "__BOOK" and its settings record
BOOK_API int32_t Repeat_OnDefaultNew(HWND window, MEMFILE *file);   // the repeat store
BOOK_API int32_t ShowThru_OnDefaultNew(HWND window, MEMFILE *file); // "__SHOWTHRU"
BOOK_API int32_t Comcat_CreateCategoryTable(MEMFILE *file);         // with the thirteen default categories
BOOK_API int32_t CostCode_CreateTables(MEMFILE *file);              // "__COSTCODE" and "__COSTCOST"
BOOK_API int32_t Reminder_CreateTable(MEMFILE *file);               // "__REMINDER"
BOOK_API int32_t Filter_CreateTable(MEMFILE *file);                 // "__FILTER"
// The names of the cost-code and customer tables, for the modules that
// open them.
BOOK_API const char CostCodeTableName[];
BOOK_API const char CustTableName[];
BOOK_API int32_t UserSetup_CreateTable(MEMFILE *file); // "__USERSETUP" with its record
// The default settings of a new book once it is open (show-through of the
// first section of type 256); always 1.
BOOK_API int32_t ShowThru_CreateDefault(HWND window);

// Handlers of event 5331 (lParam a PDEFAULTNEWINFO): each runs its creator
// inside an update batch of the new file, ended with its result. The covers'
// handlers are registered by FrontCoverStart and BackCoverStart, the others
// by the deferred initialisation.
BOOK_API int32_t CALLBACK FrontCover_OnDefaultNew(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK BackCover_OnDefaultNew(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Comcat_CatagoryStart(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK CostCode_CostCodeStart(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Reminder_ReminderStart(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Filter_FilterStart(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK UserSetup_UserSetupStart(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);

// ---- Open and close ------------------------------------------------------------------

// Hooks of the open (after "__SECTIONS" is open, in this order) and of its
// unwinding and the close.
BOOK_API int32_t Custom_OnFileOpen(HWND window, MEMFILE *file);
BOOK_API int32_t Repeat_OnFileOpen(HWND window, MEMFILE *file);
BOOK_API int32_t ShowThru_OnFileOpen(HWND window, MEMFILE *file);
BOOK_API int32_t Custom_OnFileClose(HWND window, MEMFILE *file);
BOOK_API int32_t Repeat_OnFileClose(HWND window, MEMFILE *file);
BOOK_API int32_t ShowThru_OnFileClose(HWND window, MEMFILE *file);
BOOK_API int32_t UserSetup_OnFileClose(HWND window, MEMFILE *file);
// Stores the last-opened position when the settings ask for it (the save).
BOOK_API int32_t UserSetup_OnFileSave(HWND window, MEMFILE *file);
// Parameter block of the open (its window is block->hwnd) and its static
// data: loads and applies the user's settings; 0 only when "__USERSETUP"
// cannot be opened.
BOOK_API int32_t UserSetup_OnFileOpen(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// "__REMINDER" opened after event 5361, closed by the close and a failed open.
BOOK_API int32_t Reminder_OnFileOpen(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t Reminder_OnFileClose(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// Handlers of event 5339 (file opened), registered by the deferred
// initialisation, and the close hooks the close calls with its parameter
// block and static data.
BOOK_API int32_t CALLBACK Comcat_OnFileOpen(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK CostCode_OnFileOpen(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Filter_OnFileOpen(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t Comcat_OnFileClose(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);

// ---- Show-through ----------------------------------------------------------------------

// A request of the events raised for each source of a target section: the
// target, and the source section (the one that keeps its entries) set for
// each raise.
typedef struct _tagSHOWTHRUREQUEST {
    struct _tagSECTIONINST *source;
    struct _tagSECTIONINST *target;
    uintptr_t words[4]; // the caller's
} SHOWTHRUREQUEST, *PSHOWTHRUREQUEST;
// Whether the record's section shows through into the target (a section
// never into itself); whether a section has sources; the sections on the
// open pages that a changed record shows through into queued for a rebuild;
// the event raised once for each source of request->target (with none,
// 6236 raises 6244 and 6237 raises 6245 instead, other events nothing;
// with sources that are all gone, once for the target's tab).
// The default: the first calendar (type 256) shows the sections of types
// 768, 1792, 1536 and 512 in book order, when there are any. 1 or 0.
BOOK_API int32_t ShowThru_DoesRecordShowThruIntoSection(HWND window, MEMREC *record, struct _tagSECTIONINST *target);
BOOK_API int32_t ShowThru_IsSectionShownInto(HWND window, struct _tagSECTIONINST *section);
BOOK_API int32_t ShowThru_CheckRecordChange(HWND window, MEMREC *record);
BOOK_API int32_t ShowThru_RaiseEvent(HWND window, uint32_t event, PSHOWTHRUREQUEST request);
// The dialog "SHOWTHRU" (command 5002, offered while a book the user may
// change is open): a target section (combo box 101) and the sections it
// shows (list 102, filled by the section types through event 5470 with a
// SHOWTHRUFILLREQUEST; they may enable 103, whose press raises event 5472).
// OK writes the selected sources. Handler of the command.
typedef struct _tagSHOWTHRUFILLREQUEST {
    HWND list;
    uint32_t targetType;
    HWND settings;
} SHOWTHRUFILLREQUEST;
BOOK_API int32_t CALLBACK ShowShowThruDialogBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// The sources of the section into a list box (combo 0) or combo box, each
// item's data the source section (owner-drawn lists).
BOOK_API int32_t ShowThru_FillSectionListbox(HWND window, struct _tagSECTIONINST *section, HWND control, BOOL combo);

// ---- Cost codes and customers ---------------------------------------------------------

// Registers the text in "__COSTCODE" (cost codes) or "__COSTCOST"
// (customers) unless the list has it exactly; an empty text adds nothing.
// The record's fields (codeField, customerField) into its book's lists, in
// one update of the book; a code and a customer imported; a name written on
// the page (the entry is not used). 1 or 0.
BOOK_API int32_t CostCode_Register(MEMREC *record, uint32_t codeField, uint32_t customerField);
BOOK_API int32_t CostCode_ImportExportRegisterNewCodes(HWND window, LPCSTR code, LPCSTR customer);
BOOK_API int32_t CostCode_OnPageRegisterNewCostCode(HWND window, MEMREC *entry, LPCSTR text);
BOOK_API int32_t CostCode_OnPageRegisterNewCostRate(HWND window, MEMREC *entry, LPCSTR text);
// 1 when the list holds the name, case ignored.
BOOK_API int32_t Cost1_CostCheckItOut(HWND window, LPCSTR text);
BOOK_API int32_t Cost1_CustCheckItOut(HWND window, LPCSTR text);
// A renamed (or deleted: made empty) cost code (entry field 11) or customer
// (field 12) in every entry of the dated sections that holds the old name,
// case ignored; one update per section, a failure dropping that section's
// changes and ending the walk (0). Field 10 stays as it is.
BOOK_API int32_t Cost1_CostUpdateSections(HWND window, LPCSTR old, LPCSTR name);
BOOK_API int32_t Cost1_CustUpdateSections(HWND window, LPCSTR old, LPCSTR name);
BOOK_API int32_t Cost1_CostDeleteSections(HWND window, LPCSTR old);
BOOK_API int32_t Cost1_CustDeleteSections(HWND window, LPCSTR old);
// The cost dialogs. "COST2" on one entry (locked by the caller; its fields
// 10-12 set, not stored); the cost command (11044) runs it on the first
// selected entry and gives its values to the other selected dated entries.
// "COST1" (command 4006 while the book may be changed) keeps both lists.
// 0 when a dialog cannot run, 2 after Cancel, else 1.
BOOK_API int32_t ShowCost2DialogBox(HWND window, MEMREC *entry);
BOOK_API int32_t CostCode_HandleCost2Dialog(HWND window);
BOOK_API int32_t CALLBACK CostCode_OnCostCommand(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK ShowCost1DialogBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);

// ---- Categories ---------------------------------------------------------------------------

// The services on "__CATEGORIES" of the window's book (names compare
// exactly, case counting): a category's symbol (1-88; -1 when no record of
// the name has one), one added with its symbol (the low 16 bits), the first
// of a name deleted, renamed with a new symbol, whether a name (leading
// blanks skipped) is known, and the names of a list (each ended by a zero,
// the list by an empty name) added when unknown. 1 or 0.
BOOK_API int32_t Comcat_GetSymbol(HWND window, LPCSTR name);
BOOK_API int32_t Comcat_AddCategory(HWND window, LPCSTR name, uint32_t symbol);
BOOK_API int32_t Comcat_DeleteCategory(HWND window, LPCSTR name);
BOOK_API int32_t Comcat_UpdateCategory(HWND window, LPCSTR oldName, LPCSTR newName, uint32_t symbol);
BOOK_API int32_t Comcat_CheckNewCatNameAgainstCurrentCatNames(HWND window, LPCSTR name);
BOOK_API int32_t Comcat_AddCategories(HWND window, LPCSTR list);
// A list box of the book's categories in the order of their names, each
// item's data the category's record, held until the items are closed.
BOOK_API int32_t Comcat_ListBoxAddItems(HWND list);
BOOK_API int32_t Comcat_CloseListboxItems(HWND list);
// Container painters of an element showing the entry's category list
// (its field): the category of the row (list value number the row's
// parameter; an empty one string 1511), the names as text joined by the
// list separator, and the symbols one cell apart (measured: a cell a name
// when any has a symbol); the second symbol painter measures one cell for
// an empty list.
BOOK_API BOOL CALLBACK Book_ContainerCategoryIndexPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
BOOK_API BOOL CALLBACK Book_ContainerCategoryListPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
BOOK_API BOOL CALLBACK Book_ContainerCategorySymbolPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
BOOK_API BOOL CALLBACK Book_ContainerCategorySymbolPaint2(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
// The print painters (print definition: output and measuring devices; the
// row's own category left out as on screen; the list joined by the
// separator and a blank; the symbols at the printer's resolution, none
// while the layout prints no pictures).
BOOK_API BOOL CALLBACK Book_ContainerCategoryIndexPrint(uintptr_t unused, struct _tagPRINTDEF *print, POBJECTDATA data);
BOOK_API BOOL CALLBACK Book_ContainerCategoryListPrint(uintptr_t unused, struct _tagPRINTDEF *print, POBJECTDATA data);
BOOK_API BOOL CALLBACK Book_ContainerCategoryListPrintCalc(uintptr_t unused, struct _tagPRINTDEF *print,
                                                           POBJECTDATA data);
BOOK_API BOOL CALLBACK Book_ContainerCategorySymbolPrint(HWND window, struct _tagPRINTDEF *print, POBJECTDATA data);
// Owner-drawn category lists: the height of an item (a symbol cell and a
// line of the window's font); a category item (its symbol, then its name;
// item data the category's record, 0 for string 1510, -1 nothing); a
// symbol item (item data 0-88; 0 draws string 1510); the dispatchers of the
// category dialogs (list 113, symbol combo box 115).
BOOK_API BOOL Category_OnMeasureItem(HWND window, MEASUREITEMSTRUCT *measure);
BOOK_API BOOL Comcat_OnMeasureItemListBox(HWND window, MEASUREITEMSTRUCT *measure);
BOOK_API BOOL Category_OnCategoryItem(HWND window, DRAWITEMSTRUCT *draw);
BOOK_API int32_t Comcat_OnDrawItemListBox(HWND window, DRAWITEMSTRUCT *draw);
BOOK_API BOOL Category_OnSymbolItem(HWND window, DRAWITEMSTRUCT *draw);
BOOK_API BOOL Category_OnDrawItem(HWND window, DRAWITEMSTRUCT *draw);
BOOK_API BOOL CatDlg_OnMeasureItem(HWND window, MEASUREITEMSTRUCT *measure);
// The category dialogs. "CATAGORZ" (command 11050): the selected entries'
// categories chosen in a list or typed, unknown names made categories, the
// set written to every selected entry of a section that takes categories.
// "CATEGORY" (command 4005 while the book may be changed): categories
// added, given symbols, renamed ("RENAMECATEGORY") and deleted, a rename or
// delete carried into every entry as one undo step. 0 when the dialog
// cannot run, 2 after Cancel, else 1.
BOOK_API int32_t CALLBACK ShowCategorizeDialogBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK ShowCategoryDialogBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// name: 256 bytes holding the current name, the new one after OK; *accepted
// 1 when a new name was accepted.
BOOK_API int32_t ShowRenameCategoryDialogBox(HWND owner, LPSTR name, int32_t *accepted);
// The symbol given to the category named exactly name (none: nothing done).
BOOK_API BOOL Category_PutNewSymbolOnOK(HWND window, LPCSTR name, uint32_t symbol);
// oldName renamed to newName (null: removed) in one entry's category list,
// stored through its section; TRUE when nothing needed changing too.
BOOK_API BOOL ChangeCategoryNameInRecord(HWND window, MEMREC *record, LPCSTR oldName, LPCSTR newName, int32_t unused);
// The same for every entry of every section of the book.
BOOK_API BOOL Category_ChangeNameInAllEntries(HWND window, LPCSTR oldName, LPCSTR newName);
BOOK_API int32_t CostCode_OnFileClose(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t Filter_OnFileClose(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);

// ---- Filters --------------------------------------------------------------------

// The request of event BE_REPEATQUERY (lParam) a filter raises for the
// value of field 16 of a day section's entries: a section type that reads
// text as such a value puts it in *value and sets handled.
typedef struct _tagFILTERVALUEQUERY {
    struct _tagSECTIONINST *section;
    int16_t *value;
    int32_t handled;
    LPCSTR text;
} FILTERVALUEQUERY;

// Applies a "__FILTER" record: its lines converted (a value beginning with
// the prompt marker, string 26130, asked for through "PROMPTFILTERS"), the
// record store told, the pages shown again and command 3004 offered to
// clear it. A line that cannot be converted, or a prompt cancelled, shows
// message 11430 and applies nothing. 1 applied, 0 not.
BOOK_API int32_t Filter_Apply(HWND window, MEMREC *filter);
// Builds the filters menu again: the shown filters in name order, the
// first nine as commands 3101 to 3109, a tenth item (3110) opening the
// filters dialog; the popup greyed when none is shown. 1 on success.
BOOK_API int32_t Filter_BuildMenu(HWND window);
// The handler of a filters-menu item: applies the filter its context names
// (a null record clears the filter in force).
BOOK_API int32_t CALLBACK Filter_ExternalApply(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// Command 3004: drops the filter in force and shows the pages again.
BOOK_API int32_t CALLBACK ClearFiltersHandler(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// The dialog "PROMPTFILTERS": the filter's name as its caption, the prompt
// in buffer, the answer read back into it (size bytes with the zero).
// 1 OK, 2 cancelled, 0 failure.
BOOK_API int32_t ShowPromptFiltersDialogBox(HWND owner, LPCSTR name, LPSTR buffer, uint32_t size);
// The dialog "FILTERS" (command 4004 while a book is open): the filters
// listed, the chosen one applied (the first item clears the filter), made,
// edited, copied and deleted. Ends editing in progress first (any answer
// but 1 is returned). 0 when it cannot run, 2 after Cancel, else 1.
BOOK_API int32_t CALLBACK ShowFiltersDialogBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// The dialog "NEWFILTER" on the filter named in name: mode 0 a new filter,
// 1 that filter edited, 2 a copy of it. After OK name (size bytes) holds
// the saved filter's name. 0 when it cannot run, 2 after Cancel, else 1.
BOOK_API int32_t ShowNewFiltDialogBox(HWND owner, LPSTR name, uint32_t size, int32_t mode);
// The section whose entries the tab with that id keeps, and its entries'
// table; null when no tab has the id.
BOOK_API struct _tagSECTIONINST *Filter_GetlpSectionInstFromlpUNIQID(HWND window, const uint8_t *id);
BOOK_API MEMTABLE *Filter_GetlpMemtableFromlpUNIQID(HWND window, const uint8_t *id);
// Section names (the list form) into tab ids (8 bytes each, zero for a
// name no tab has), and tab ids into names (the tab's own section, or with
// divided set the section it divides; " " for an id without a tab). Blocks
// the caller frees with free(); null when they cannot be allocated.
BOOK_API uint8_t *NewFilt_ConvertSectionNameStringListToUNIDList(HWND window, LPCSTR names, uint32_t count);
BOOK_API char *NewFilt_ConvertUNIDListToSectionNameStringList(HWND window, const uint8_t *ids, uint32_t count,
                                                              BOOL divided);

// ---- Repeating entries --------------------------------------------------------------

// The repeat store of the book window's open file (null while none).
BOOK_API REPEATSTORE *Repeats_GetRepeatTable(HWND window);

// The question "CHANGEREP" which occurrences of a repeating entry a change
// (variant 0) or a delete (variant 1) takes, its caption formatted with
// captionArg. The rove form (copy and move) gives its own caption format
// and prompt; value is kept and not used. The answer is the option chosen,
// 101 only this occurrence, 102 this and the later ones, 103 this and the
// earlier ones, 104 all, 105 those from the date it put into *date; 2 for
// Cancel, -1 when it cannot show (the book's window minimised, or no
// dialog).
#define REPEAT_ANSWER_THIS 101
#define REPEAT_ANSWER_LATER 102
#define REPEAT_ANSWER_EARLIER 103
#define REPEAT_ANSWER_ALL 104
#define REPEAT_ANSWER_FROM 105
BOOK_API int32_t ShowChangeRepeatDialogBox(HWND owner, BOOL variant, DATETIME *date, LPCSTR captionArg);
BOOK_API int32_t ShowRoveRepeatDialogBox(HWND owner, LPCSTR captionFormat, int32_t value, LPCSTR prompt, DATETIME *date,
                                         LPCSTR captionArg);

// "REPEATING": the user edits the entry's repeat pattern (dated at date, the
// entry's date, for a pattern not stored yet). *repeat is the pattern the
// store prepares (the entry's, or a new one); section names the section in
// the description. 1 OK: the pattern holds the dialog's values, to be
// committed with Repeats_Commit; 2 cancelled and 0 failed: the pattern is
// dropped and *repeat cleared. The read-only form only shows it.
BOOK_API int32_t ShowRepeatsDialogBox(HWND window, MEMREC *entry, MEMREC **repeat, const DATETIME *date,
                                      LPCSTR section);
BOOK_API int32_t ShowRepeatsDialogBoxEx(HWND window, MEMREC *entry, MEMREC **repeat, const DATETIME *date,
                                        LPCSTR section, BOOL readOnly);
// The store's repeat calls with the book's repeat store (RsCreateRepeat,
// RsCommitRepeat, RsDeleteRepeat, RsDiscardRepeat), the question being
// "CHANGEREP". After a commit of an exception (field 9 non-zero, or field 4
// "3") the undo is flushed (BE_FLUSHUNDO).
BOOK_API int32_t Repeats_CreateRepeatRec(HWND window, const DATETIME *start, MEMREC **repeat);
BOOK_API int32_t Repeats_Commit(HWND window, MEMREC *entry, MEMREC **repeat, const DATETIME *occurrence,
                                MEMREC **exception, LPCSTR captionArg, uintptr_t reserved1, uintptr_t reserved2);
BOOK_API int32_t Repeats_Delete(HWND window, MEMREC *entry, MEMREC **repeat, const DATETIME *occurrence,
                                MEMREC **exception, LPCSTR captionArg, uintptr_t reserved1, uintptr_t reserved2);
// Before the selection is copied or dropped: a single selected entry of a
// dated section that repeats asks which occurrences go (captionFormat,
// prompt and captionArg of the question), the answer into *answer (else
// RS_REPEAT_ALL), and is selected again (Repeat_SelectCallback); 1 for
// anything else, 2 cancelled, 0 failed.
BOOK_API int32_t Repeats_Select(HWND window, LPCSTR captionFormat, LPCSTR prompt, LPCSTR captionArg, int32_t *answer);
BOOK_API int32_t CALLBACK Repeat_SelectCallback(HWND window, MEMREC *record, uintptr_t section);
// 1 when the store dropped the pattern.
BOOK_API int32_t Repeats_Discard(MEMREC **repeat, uintptr_t reserved1, uintptr_t reserved2);

// ---- The user's folders -------------------------------------------------------------

// Into a buffer of RS_PATH_SIZE bytes. The book-files folder is read from
// the profile afresh; the others come from the settings loaded at the open
// (KstDataDir's subfolder of each when nothing is loaded or set).
BOOK_API int32_t UserSetup_GetAlmFilesPath(HWND window, LPSTR buffer);
BOOK_API int32_t UserSetup_GetSamplesPath(HWND window, LPSTR buffer);
BOOK_API int32_t UserSetup_GetLayoutsPath(HWND window, LPSTR buffer);
BOOK_API int32_t UserSetup_GetMeetingNoticesPath(HWND window, LPSTR buffer);
BOOK_API int32_t UserSetup_GetBackupPath(HWND window, LPSTR buffer);
BOOK_API int32_t UserSetup_GetGlyphbarsPath(HWND window, LPSTR buffer);
// The groupware product's data folder (machine-wide setting "DataPath"),
// without a trailing separator, into a 260-byte buffer: 1 found, else 0.
BOOK_API int32_t GetVelumDataPathFromRegistry(LPSTR buffer);
// What the user set-up dialog's OK writes: the profile values (the saving
// ones only for a book that is not read-only) and folders 0, 2, 4 and 5.
// (Exported for the tests; the dialog is their one caller.)
BOOK_API int32_t UserSetup_WriteProfileSettings(HWND window);
BOOK_API int32_t UserSetup_WritePathSettings(HWND window);
// The dial texts of "__USERSETUP" (fields 8 and 9, 260-byte buffers) and
// its flag (field 10). Without a table: empty texts and flag 1. The setter
// makes the record when the table has none.
BOOK_API int32_t UserSetup_GetCreditCardDialModifiers(HWND window, LPSTR prefix, LPSTR suffix, int32_t *flag);
BOOK_API int32_t UserSetup_SetCreditCardDialModifiers(HWND window, LPCSTR prefix, LPCSTR suffix, int32_t flag);
// Whether the book draws for a monochrome display: never.
BOOK_API BOOL Book_IsMonochrome(HWND window);
