// Section instances, section-type descriptors and divider data: the records
// through which the book and the section-type libraries meet. Words are
// named members of native width; the magic words tell a section instance
// (BOOK_SECTION_CHECK) from a descriptor (BOOK_SECTION_TYPE_MAGIC) where a
// list or combo box holds either as item data.
#pragma once

#include <cstdint>

#include "alm32b/book.h"
#include "alm32b/events.h"
#include "vyback32/vyback32.h"

#define BOOK_SECTION_CHECK 0x87654321u
#define BOOK_SECTION_TYPE_MAGIC 0x12345678u

// A bitmap's mask in a resource module lies at the bitmap's id + this.
#define BOOK_MASK_OFFSET 3000u

// Section type numbers the book itself handles.
#define DBID_FRONTCOVER 0xFEFFFFFEu
#define DBID_BACKCOVER 0xFEFFFFFDu
#define DBID_DIVIDER 0xFEFFFFFCu
#define DBID_FALLBACK 0xFEFFFFEFu
// Types of the section-types library (ALM32S) the book knows by number.
#define DBID_DIARY 256u
#define DBID_SHAREDDIARY 258u
#define DBID_PLANNER 512u
#define DBID_SHAREDADDRESSBOOK 514u
#define DBID_TODO 768u
#define DBID_ADDRESSBOOK 1024u
#define DBID_LINKEDTEXT 1296u
#define DBID_ANNIVERSARIES 1536u
#define DBID_PHONECALLS 1792u

// A section type's start entry: fills the descriptor and may register its
// own handlers; nonzero when the type set itself up.
typedef int32_t(CALLBACK *SECTIONSTARTPROC)(HWND window, struct _tagSECTIONTYPE *type);

typedef struct _tagSECTIONTYPE {
    struct _tagSECTIONTYPE *previous;
    struct _tagSECTIONTYPE *next;
    uint32_t magic; // BOOK_SECTION_TYPE_MAGIC
    uint32_t dwSectionType;
    LPSTR name;              // a heap copy, freed with the descriptor
    HMODULE module;          // the add-in library giving the type; 0 for built-in types
    HINSTANCE hResources;    // cursors, bitmaps and texts of the type
    uintptr_t typeWord7;     // the type's own
    uint32_t newEntryBitmap; // its mask is id + BOOK_MASK_OFFSET
    uintptr_t typeWord9;     // the type's own
    int32_t hidden;          // left out of the type lists
    uint32_t dropCursors[4];
    uint32_t magnetCursors[4];
    uint32_t clipboardHelp[2];
    uint32_t clipboardBitmaps[2];
} SECTIONTYPE, *PSECTIONTYPE;

typedef struct _tagSECTIONINST {
    struct _tagSECTIONINST *previous;
    struct _tagSECTIONINST *next;
    uint32_t check; // BOOK_SECTION_CHECK
    uint32_t dwSectionType;
    uint8_t uniqueId[8];
    int32_t pageCount; // -1: not yet counted
    MEMREC *record;    // the section's record in "__SECTIONS"
    void *typeData;    // the type's own data (dividers: DIVIDERDATA)
    PSECTIONTYPE type; // the descriptor that took the section
    int32_t fDivider;
    MEMTABLE *mainTable;
    MEMFILE *file;
    SESSION *session;
    MEMTABLE *secondTable;
    int32_t lastViewedPage; // -1 at creation
    MEMREC *showThrough;    // RS_FAILED_RECORD until looked up, null when none
    int32_t changed;
    // Its record was deleted by another user: 1 noticed, 2 told (a divider
    // that stays until the list is read again).
    int32_t remoteDeleted;
} SECTIONINST, *PSECTIONINST;

// What a section list is filled with (event 5344 for a list box, 5345 for a
// combo box): the control, the sections of one divided type (0 every
// divider), selecting the one at or before the left page, the covers,
// sections whose Heuristics hold every bit of flagMask, sections of the
// fallback type, sections marked as excluded, and only the members of the
// left page's calendar group (else members are left out).
typedef struct _tagSECTIONLISTREQUEST {
    HWND control;
    uint32_t typeFilter;
    uint32_t selectCurrent;
    uint32_t includeCovers;
    uint32_t flagMask;
    uint32_t includeFallback;
    uint32_t excludeMarked;
    uint32_t grouped;
} SECTIONLISTREQUEST;

// What a type list is filled with (event 5346 for a list box, 5347 for a
// combo box): one item per registered type that is not hidden, its
// descriptor as the item data.
typedef struct _tagTYPELISTREQUEST {
    HWND control;
    uint32_t only;  // the one type number to list; 0 every type
    uint32_t word2; // 1 from the add dialog; not read by the fill
    uint32_t unused[5];
    uint32_t leaveOut; // with only 0: the type number not to list
} TYPELISTREQUEST;

// The type data of a divider section.
typedef struct _tagDIVIDERDATA {
    uint32_t createCommand; // 4100 + n
    uint32_t turnToCommand; // 5100 + n
    uintptr_t reserved2;
    void *leftTab;
    void *rightTab;
    PSECTIONTYPE dividedType;
    PSECTIONINST divided;
    int32_t insertShown;
    int32_t notInMenu;
} DIVIDERDATA, *PDIVIDERDATA;

// The page request: lParam of the page-open events (5432 left, 5434 right)
// and of the page questions before them. Zeroed before use.
typedef struct _tagPAGEREQUEST {
    PSECTIONINST section;   // in: the section shown on the page
    int32_t page;           // in: its page number within the section
    int32_t canFold;        // out: nonzero offers the fold commands
    int32_t fold;           // in/out: 1 when the book shows this page alone
    int32_t foldInProgress; // in: the book's fold-in-progress word
    POBJECTTREE client;     // in: the page's client container
    POBJECTTREE header;     // in: the page's header object
    POBJECTTREE footer;     // in: the page's footer object
} PAGEREQUEST, *PPAGEREQUEST;

// The client containers of the left and right page.
#define BOOK_OBJ_LEFTCLIENT 0x80000222u
#define BOOK_OBJ_RIGHTCLIENT 0x80000223u

// The divider a section belongs to (the section itself when it is one):
// null for none, for a null section and for the covers.
BOOK_API PSECTIONINST BookGetDividerFromSection(HWND window, PSECTIONINST section);
// The section's flag word ("Heuristics", field 11 of its record; none set
// when the record lacks it); false with a pending error for a null section
// or a field that is not one 32-bit word.
#define BOOK_SECTION_GROUPED 0x4u    // grouped under another section: no pages of its own
#define BOOK_SECTION_INCLUDED 0x8u   // included from another book file
#define BOOK_SECTION_RICHTEXT 0x100u // shows formatted text (the menu bar offers the Text menu)
#define BOOK_SECTION_JOINED 0x200u   // a divider joined to the divider before it (removed with it)
BOOK_API BOOL BookGetSectionFlags(PSECTIONINST section, uint32_t *flags);
// The format version of the book holding the section's main table; 0 when
// the section has none.
BOOK_API uint32_t BookGetFileVersion(PSECTIONINST section);

// Registers a section type: allocates its descriptor, calls the start entry
// and, when it accepts, binds the descriptor to the add, purge and type-list
// events. An entry that declines shows its pending errors and counts as
// registered.
BOOK_API int32_t BookRegisterSectionType(HWND window, SECTIONSTARTPROC start, LPCSTR name, HMODULE module);
// The library types and the add-in section libraries named in the registry.
BOOK_API int32_t BookStartSectionTypes(HWND window);
// Appends a descriptor to the book instance's list; error 69 when it is
// already the last one.
BOOK_API BOOL BookAppendSectionType(HWND window, PSECTIONTYPE type);

// The built-in types: fallback, front and back covers, dividers.
BOOK_API int32_t CronkStart(HWND window);
BOOK_API int32_t FrontCoverStart(HWND window);
BOOK_API int32_t BackCoverStart(HWND window);
BOOK_API int32_t DividerStart(HWND window);

// Handlers every section type binds: event 5333 (add section) takes the
// section for the context's descriptor; event 5329 (purge) frees it.
BOOK_API int32_t CALLBACK Book_OnAddSection(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Book_OnPurgeDLL(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
