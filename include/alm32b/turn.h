// Turning the book's pages: the turn kinds and modifier bits of
// Book_TurnTo (declared with the book files, alm32b/file.h), the page count
// of a section, the back-track list, the rebuilds after a section changed or
// the window needs a new layout, and the section the user works in.
//
// The book shows two facing pages: page nLeftPage of pLeftSection and page
// nRightPage of pRightSection (book instance). A turn records where the book
// was, lets every mode end, closes both pages, binds the sections of the new
// pages and opens them; when a step fails it turns back to where it started.
#pragma once

#include <cstdint>

#include "alm32b/commands.h"
#include "alm32b/file.h"
#include "alm32b/section.h"

// Turn kinds: the low byte of the kind.
#define BOOK_TURN_NEXT 0u            // the next spread
#define BOOK_TURN_PREVIOUS 1u        // the previous spread
#define BOOK_TURN_SECTIONSTART 2u    // page 0 of the given section (the right page's when none)
#define BOOK_TURN_SECTIONEND 3u      // the last page of the given section
#define BOOK_TURN_NEXTSECTION 4u     // page 0 of the next section with pages
#define BOOK_TURN_PREVIOUSSECTION 5u // page 0 of the previous section with pages
#define BOOK_TURN_FRONTCOVER 6u      // page 0 of the front cover
#define BOOK_TURN_BACKCOVER 7u       // page 1 of the back cover
#define BOOK_TURN_PAGE 8u            // the given section, page and side
#define BOOK_TURN_KINDMASK 0xFFu

// Modifier bits of the kind.
#define BOOK_TURN_SHOWWINDOW 0x100u // show, restore and raise the window first
#define BOOK_TURN_NORECORD 0x200u   // leave the back-track list alone
#define BOOK_TURN_KEEPFOCUS 0x1000u // do not move the keyboard focus afterwards
#define BOOK_TURN_FORCE 0x2000u     // turn even when the target is open (rebuilds the pages)
#define BOOK_TURN_NOANIMATION 0x4000u

// The back-track list keeps at most this many positions.
#define BOOK_BACKTRACK_MAX 500

// A recorded position (the book instance's pBackTrak is the newest).
typedef struct _tagBACKTRAK {
    struct _tagBACKTRAK *newer; // null for the newest
    struct _tagBACKTRAK *older;
    PSECTIONINST section;
    int32_t page;
    int32_t side; // 0 left, 1 right
} BACKTRAK, *PBACKTRAK;

// The go-to request of event 5487, which the section types answer (a
// non-zero result word: the place is shown).
#define BOOK_GOTO_DATE 3u    // date: today's date or another, time 00:00:00
#define BOOK_GOTO_HEADING 5u // heading: section is the heading's first value
typedef struct _tagGOTOREQUEST {
    uintptr_t section;
    uint32_t kind;
    uint8_t date[8];  // kind 3: the portability layer's date, its time zero
    const char *text; // kinds 1 and 6: the control's text
    int32_t number;   // kind 2
    uintptr_t item;   // kinds 1 and 4: the selected list item's data
    PHEADING heading; // kind 5
    uintptr_t value;  // kind 6: the value of the control's inner window
} GOTOREQUEST;

// Command 2015 while a book is open: the modeless go-to dialog "GOTO". Its
// start raises 5488, which takes the command away while it is open; its
// end registers the command again (until 5488).
BOOK_API int32_t CALLBACK ShowGotoDialogBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);

// Speed search: WM_CHAR collects the characters typed on the book window
// (not Tab, Enter, Escape, space or a character of no single-byte code;
// Backspace takes the last one back; at most 255), each restarting timer
// 88; when it fires (WM_TIMER) the text goes to the section on the pages
// through 5485 and 5487 and is let go. Event 5369 stops the timer and keeps
// the text for the next character.
BOOK_API int32_t CALLBACK Book_OnSpeedSearchChar(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Book_OnSpeedSearchTimer(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Book_OnKillSpeedSearchTimer(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);

// The section's page count; -1 for a null section or when the count is
// still -1 after asking its type (event 5436, with the count first set to
// defaultCount).
BOOK_API int32_t Book_GetNoOfPages(HWND window, PSECTIONINST section, int32_t defaultCount);

// Back-track: turn to the newest recorded position and drop it (1 also when
// the list is empty; 0 when the turn failed, the entry kept). Positions in
// sections that no longer exist are dropped on the way.
BOOK_API BOOL Book_BackTrak(HWND window);
BOOK_API BOOL Book_PushBackTrak(PBOOKINST inst, PSECTIONINST section, int32_t page, int32_t side);
// Command 11049 while a book is open, and its clean-up (frees the list).
BOOK_API int32_t CALLBACK Book_OnBackTrak(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API BOOL CALLBACK Book_OnKillBackTrak(HWND window, PSTATICEVENTDATA data);

// Rebuild after a section changed (page -1: any of its pages): reopens the
// open pages of that section, or turns when the change moved them.
BOOK_API BOOL BookReconstructPages(HWND window, PSECTIONINST section, int32_t page);
// Posts the window rebuild (message 5398) once: 0 when it posted, 1 when
// nothing was posted (layout not enabled yet, or a rebuild already pending).
BOOK_API int32_t BookReconstructWindow(HWND window);
// Handler of 5398: removes the whole tree and lays the window out again.
BOOK_API int32_t CALLBACK Book_OnInternalReconstructWindow(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);

// The section the user works in: with both pages open the divider's current
// section (the front cover when it is on the left).
BOOK_API PSECTIONINST Book_GetCurrentSection(HWND window);
// Event 13681 while a book is open: a key came while a record or heading has
// the focus but no object shows it; turns to it.
BOOK_API int32_t CALLBACK Book_OnTurnToFocus(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);

// The leaf animation between the two pages (backward: from the left page to
// the right one); draws inverted outlines and leaves the screen unchanged.
BOOK_API BOOL Book_AnimateTurn(HWND window, BOOL backward);
