// Record services of the book window that the section libraries, add-ins
// and the book's own handlers share: locking an entry for editing and
// giving an entry or an object the focus. Each takes the book window.
#pragma once

#include <cstdint>

#include "alm32b/book.h"
#include "alm32b/pump.h"

// Why Book_LockRecord2 refused (its out code).
#define BOOK_LOCK_REFUSED 0 // the record store refused (its error is pending)
#define BOOK_LOCK_OTHER 2   // another user holds the lock and the user cancelled (error 10)
#define BOOK_LOCK_EDITING 3 // the entry is in another edit

// Locks a stored entry for editing: 1 locked (an entry that is not stored
// needs no lock: 1 too), 0 refused, with the reason through code when it is
// given. Another user's lock asks Retry or Cancel; another edit of the entry
// is told unless this book itself is editing it.
BOOK_API BOOL Book_LockRecord2(HWND window, MEMREC *record, int32_t *code);

// Focuses an object as a click would (useKeys: with the Shift and Ctrl
// states as they are now; else neither). An object that cannot take the
// focus is left alone (1); null removes the focus and the selection.
BOOK_API BOOL Book_FocusObjectEx(HWND window, POBJECTTREE node, BOOL useKeys);
BOOK_API BOOL Book_FocusObject(HWND window, POBJECTTREE node);
// Focuses the object that shows the entry or, when none does, the entry
// itself, which then becomes the selection (tagged with its section).
BOOK_API BOOL Book_FocusRecord(HWND window, MEMREC *record);

// Event 5930: deletes the selected entries (lParam non-zero: the second half
// of a cut) and focuses what comes after them.
BOOK_API int32_t CALLBACK Book_OnDelete(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
