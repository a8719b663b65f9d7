// Record services of the book window that the section libraries, add-ins
// and the book's own handlers share: locking an entry for editing and
// giving an entry or an object the focus. Each takes the book window.
#pragma once

#include <cstdint>

#include "alm32b/book.h"
#include "alm32b/pump.h"
#include "alm32b/section.h"
#include "vyback32/vyback32.h"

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

// ---- Sections and the book's file ---------------------------------------------------
// These accept any window of the book (they find its book window).

// The section whose unique id is the 8 bytes given; null when none.
BOOK_API PSECTIONINST Book_GetSectionFromID(HWND window, const uint8_t *uniqueId);
// The head of the section list while a page shows a section, else null.
BOOK_API PSECTIONINST Book_GetTopSectionInst(HWND window);
BOOK_API PSECTIONINST Book_GetCurrentLeftSectionInst(HWND window);
BOOK_API PSECTIONINST Book_GetCurrentRightSectionInst(HWND window);
// Copies the open book's file descriptor into file: whatever block file
// held is freed first; the copy owns a new block (kind 255). A failed
// allocation leaves a null block. Answers 1.
BOOK_API BOOL BookGetVirtualFile(HWND window, VIRTUALFILE *file);
BOOK_API BOOL BookIsFileUntitled(HWND window);

// lParam of event 5446: a section's string of the given kind. A handler
// writes it into buffer (size bytes); when it needs more it sets needed and
// reports PL_ERROR_TOO_LONG, and the raise is repeated with a buffer of that
// size.
typedef struct _tagSECTIONSTRINGREQUEST {
    PSECTIONINST section;
    uint32_t kind;
    LPSTR buffer;
    uint32_t needed;
    uint32_t size;
} SECTIONSTRINGREQUEST, *PSECTIONSTRINGREQUEST;
// The largest string a section may ask for (a handler asking more is stopped).
#define BOOK_SECTION_STRING_MAX 65536u

// A section's string of the given kind (event 5446), in a fixed block of the
// local heap that the caller frees (LocalFree(LocalHandle(text))); null for a null section, an empty
// string or a failure.
BOOK_API LPSTR BookGetSectionString(HWND window, PSECTIONINST section, uint32_t kind);

// ---- The selection -------------------------------------------------------------------

// The next entry of the record's table (in id order) that is not selected,
// as a new reference the caller releases; null at the end; RS_FAILED_RECORD
// on failure or for an entry that is not stored.
BOOK_API MEMREC *Book_GetNextRecordNotSelected(HWND window, MEMREC *record);
// What is selected: -1 failure, 0 nothing, 1 one entry, 2 several entries of
// one table type, 3 entries of several types. For 1 and 2 the table type goes
// to type when it is given.
BOOK_API int32_t Book_WhatIsSelected(HWND window, uint32_t *type);

// ---- Copy special --------------------------------------------------------------------

// Flags of a copy-special field.
#define COPYSPECIAL_BREAK 0x1u         // a line break after the field when the line holds text
#define COPYSPECIAL_EMPTYLABEL 0x2u    // the label even for an empty value
#define COPYSPECIAL_PREFIX 0x4u        // the label goes before the value (else after it)
#define COPYSPECIAL_NOVALUE 0x400u     // no value of its own (label or callback only)
#define COPYSPECIAL_ALWAYSLABEL 0x800u // the label even at a line's start (prefix) or after an empty value (suffix)

// What a copy-special callback answers.
#define COPYSPECIAL_FAIL 0    // the whole copy fails
#define COPYSPECIAL_SKIP 1    // this field gives nothing
#define COPYSPECIAL_KEEP 2    // the field as it is
#define COPYSPECIAL_REPLACE 3 // *text holds the value's text (a global block the copy frees)

struct _tagCOPYSPECIALFIELD;
// Called for its field in both passes (pass 0 measures, pass 1 writes).
typedef int32_t(CALLBACK *COPYSPECIALPROC)(HWND window, uintptr_t callerValue, int32_t pass, MEMREC *record,
                                           const struct _tagCOPYSPECIALFIELD *field, HGLOBAL *text);
typedef struct _tagCOPYSPECIALFIELD {
    uint32_t field;
    uint16_t dateFlags;       // the date style of a date field (PL_FORMAT_...)
    HMODULE labelModule;      // the label's module, or null
    uintptr_t label;          // with a module the label's string id, else its text (or 0: none)
    uint16_t flags;           // COPYSPECIAL_...
    COPYSPECIALPROC callback; // or null
} COPYSPECIALFIELD;

// The plain text of one entry built from the fields given, in a moveable
// global block (unlocked; its size, with the ending zero, into size); 0 on
// failure.
BOOK_API HGLOBAL Book_CopySpecial(HWND window, uintptr_t callerValue, MEMREC *record, uint32_t *size,
                                  const COPYSPECIALFIELD *fields, int32_t count);

// Event 5930: deletes the selected entries (lParam non-zero: the second half
// of a cut) and focuses what comes after them.
BOOK_API int32_t CALLBACK Book_OnDelete(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);

// Speed dial (command 6002, registered for the focused entry while it is
// focused): whether the entry can be dialled (always 1), and the command,
// which starts the telephony layer first (the window's title names the
// wait); without telephony on the system the user is told so.
BOOK_API BOOL Book_CanSpeedDial(MEMREC *record);
BOOK_API int32_t CALLBACK Book_SpeedDial(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
