// Changing the book's list of sections: order numbers, the rebuild after a
// change and removing a section.
#pragma once

#include <cstdint>

#include "alm32b/pump.h"
#include "alm32b/section.h"
#include "platform/base/types.h"

#ifndef BOOK_API
#define BOOK_API KST_API
#endif

// Rewrites every section's order number ("Sequence"): the front cover 0,
// the back cover 0x7FFFFFFF, the others odd numbers from 3 in list order,
// raised by 2 at each divider (its content sections share its number).
BOOK_API BOOL Customize_Renumber(HWND window);
// Rebuilds the book's pages and tabs from the section list; always 1.
BOOK_API BOOL Customize_Rebuild(HWND window);
// Section records another user deleted: pages showing them turn to the front
// cover, a divider is told (message 10109, or 10110 over a modeless dialog),
// a content section falls back to the fallback type; then the list is read
// again. The book is held by one user here, so the store reports none.
BOOK_API BOOL Remote_CustomizeChecks(HWND window);
// Removes the section with its content sections (and, unless it is itself
// joined, the joined dividers after it with theirs). ask: asks the user
// first. Pages showing what goes turn to the front cover first. A failure
// leaves the sections removed so far removed and the rest in place.
BOOK_API BOOL Book_DeleteSection(HWND window, PSECTIONINST section, BOOL ask);

// What the section dialogs are asked: their owner and, for removal, whether
// the members of a calendar group are listed.
typedef struct _tagSECTIONREQUEST {
    HWND owner;
    int32_t calendar;
} SECTIONREQUEST;
// The section a dialog starts with: a list index + 1 (0 none) or a section.
typedef struct _tagSECTIONSELECTION {
    int32_t index;
    PSECTIONINST section;
} SECTIONSELECTION, *PSECTIONSELECTION;

// The dialogs: 0 failure or refused, 1 done, 2 cancelled. Removal sets the
// selection's index to the removed item's index + 1. Adding puts the new
// divider and its section after the selection's section (before the back
// cover when that is the one selected).
BOOK_API int32_t ShowAddSectionDialogBox(const SECTIONREQUEST *request, PSECTIONSELECTION selection);
BOOK_API int32_t ShowRenameSectionDialogBox(const SECTIONREQUEST *request, PSECTIONSELECTION selection);
BOOK_API int32_t ShowRemoveSectionDialogBox(const SECTIONREQUEST *request, PSECTIONSELECTION selection);
// Fills a dialog's list box with the book's dividers (and the covers when
// asked; calendar: only the members of the left page's calendar group);
// each item's data is its section.
BOOK_API BOOL Customize_FillSectionListBox(HWND list, BOOL covers, BOOL calendar);
// Writes the section records (a rename's new name) and rebuilds the book.
BOOK_API BOOL Custom_Commit(HWND window);

// Adds a section of the type with that name and order number without a
// dialog and without rebuilding the book (the section list is read again
// and renumbered): 1 added, 0 failed or refused (a name another divider has
// in the same case: code 87; no free table name: a message); nothing is
// kept of a failed add.
BOOK_API BOOL AddNamedSection_NoRebuild(HWND window, LPCSTR name, uint32_t type, int32_t sequence);
// Reads the section list again, rebuilds the book and answers the first
// section whose order number is sequence; null when reading fails or no
// section has it.
BOOK_API PSECTIONINST Customize_ReopenSections(HWND window, int32_t sequence);

// Command 5001: the customize dialog "CUSTOMIZE" (section order and page
// colours, adding, renaming and removing sections, the binder, the tabs,
// the start page and the text size). Everything changed is committed in one
// update of the book file on OK, or before an add, rename or remove runs;
// a failed commit keeps the dialog open. 0 failure, 2 when the modes in
// progress refused to end, otherwise 1.
BOOK_API int32_t CALLBACK ShowCustomizeDialogBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// Command 1011: the user set-up dialog "ALMSETUP" (saving, the start and
// new-book files, alarms, cursors, clock, page turns, sounds, folders). OK
// refuses a folder with a doubled separator (message 8019) and book-files
// and backup folders that are the same but for case (code 104), keeping the
// dialog open. 0 failure (code 5), 2 cancelled, otherwise 1.
BOOK_API int32_t CALLBACK Book_OnToolsUserSetup(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
