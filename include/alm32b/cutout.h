// Cut-outs: the column of small tabs along the outer edge of an open page
// that index its section's content (a decade of years, the months or
// quarters of a year, the letters of an alphabet, or tabs a section library
// makes itself). The section's type chooses the kind by answering the
// cut-out query (event 5461) with the request below; the book builds one tab
// object (class 20) per entry in the page's cut-out container (class 12),
// paints them, marks the current one and answers their clicks.
#pragma once

#include <cstdint>

#include "alm32b/section.h"
#include "vyiso32/vyiso32.h"

// Kinds a section puts into the request.
#define CS_NONE 0
#define CS_YEARS 1           // previous decade, the ten years, next decade
#define CS_MONTHS 2          // previous year, twelve months, next year
#define CS_LETTERS 3         // one per character of alphabet string 1691
#define CS_CUSTOM 4          // the entries the section put into the request
#define CS_LETTERS_ALT 5     // one per character of alphabet string 1692
#define CS_QUARTERS 6        // previous year, four quarters, next year
#define CS_MONTHS_SIDEWAYS 7 // as CS_MONTHS, labels drawn sideways

// Object classes and ids.
#define BOOK_CLASS_CUTOUTS 12u
#define BOOK_CLASS_CUTOUT 20u
#define BOOK_OBJ_CUTOUT0 0x80000400u // + n in building order

// Tab flag bits (besides OBJ_HIDDEN): the current tab, and hidden by the
// current-tab logic of the two-page view (the engine's no-hit bit).
#define CUTOUT_CURRENT 0x1u
#define CUTOUT_PASSED 0x10000000u

// Stock fonts of the labels.
#define CUTOUT_FONT BOOK_STOCK_FONT_TEXT
#define CUTOUT_FONT_STEP BOOK_STOCK_FONT_BOLD // previous and next tabs of the date kinds

// BookCutoutSetCurrent: find the tab by key, or by its number n.
#define CUTOUT_BY_KEY 0u
#define CUTOUT_BY_NUMBER 0x400u

// A tab's entry: made by the book's builders or, for CS_CUSTOM, by the
// section, in the request's doubly linked list; owned by its tab object
// once made, freed by its purge procedure (which must free the entry and
// what it holds) when the object goes or a build is abandoned.
typedef struct _tagCUTOUTENTRY {
    struct _tagCUTOUTENTRY *previous;
    struct _tagCUTOUTENTRY *next;
    int32_t sideways;       // nonzero: label drawn and measured sideways
    uint32_t font;          // stock font of the label
    LPSTR label;            // zero-terminated, owned by the entry
    void *key;              // date kinds: a DATETIME; CS_CUSTOM: the section's key bytes (owned)
    uintptr_t reserved;     //
    PUMPOBJEVENTPROC purge; // (block, node, data); data->owner11 is the entry
    PUMPPAINTPROC paint;    // null: Book_CutoutPaint
    PSECTIONINST section;   // set when the tab object is made
    int32_t fixed;          // nonzero: exactly as high as the label needs
    COLORREF textColor;     // 0: the context's text colour
} CUTOUTENTRY, *PCUTOUTENTRY;

// The cut-out request: lParam of event 5461. Zeroed, then filled by the
// book; the section sets the kind, may narrow the dates and, for CS_CUSTOM,
// fills the entry list.
typedef struct _tagCUTOUTREQUEST {
    PSECTIONINST section; // whose tabs are wanted
    int32_t side;         // 0 left page, 1 right page
    uint8_t kind;         // CS_*
    uint8_t reserved;
    DATETIME first; // tabs before it are left out
    DATETIME last;  // tabs after it are left out
    DATETIME focus; // the date the date kinds are built around
    uint16_t reserved2;
    PCUTOUTENTRY entries; // first entry
    int32_t page;         // page open on that side (0 when only the width is asked)
} CUTOUTREQUEST, *PCUTOUTREQUEST;

// The turn-to-date request a click on a date tab raises (event 5444).
typedef struct _tagTURNTODATE {
    PSECTIONINST section;
    DATETIME date;
    int32_t one; // 1
    int32_t reserved;
} TURNTODATE;

// Object words: a container keeps its kind (owner9), its paint stuff
// (owner10) and its section (owner17); a tab keeps its entry (owner11) and
// its section (owner17).
inline PCUTOUTENTRY CutoutEntry(const OBJECTDATA *d) { return reinterpret_cast<PCUTOUTENTRY>(d->owner11); }

// Rebuilds the tabs of one side (0 left, 1 right) around today's date.
BOOK_API BOOL BookCutoutCreate(HWND window, int32_t side);
// Marks the current tab of a section's column(s): how CUTOUT_BY_KEY (key
// read by the container's kind: a DATETIME, a zero-terminated label, or
// keyLength key bytes) or CUTOUT_BY_NUMBER (the low 16 bits of key).
BOOK_API BOOL BookCutoutSetCurrent(HWND window, PSECTIONINST section, uint32_t how, const void *key,
                                   uint32_t keyLength);
// Width in pixels the section's right-side tabs would need (0 for none).
BOOK_API int32_t BookCutoutCalcWidth(HWND window, PSECTIONINST section);
// Drops both containers' cached brushes (and invalidates them when asked).
BOOK_API BOOL Cutouts_PurgeCachedInfo(HWND window, BOOL invalidate);
// Registers the class handlers of containers and tabs (deferred start).
BOOK_API BOOL Cutouts_InstallHandlers(HWND window);

// Click handlers of tabs and containers (exported for sections' own objects).
BOOK_API int32_t CALLBACK Cutout_OnClick(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK CutoutContainer_OnClick(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Book_OnCutoutContainerCreate(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Book_OnCutoutContainerDestroy(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Cutout_OnCutoutEntryPurge(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API BOOL CALLBACK Book_CutoutContainerPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
BOOK_API BOOL CALLBACK Book_CutoutPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
