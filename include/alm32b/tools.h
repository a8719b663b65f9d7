// The tool modes of the tool strip (pointer 15500, magnet 15501, anchor
// 15502, axe 15503: command numbers and button ids at once) and what the
// book does when the selection or the focus on its pages changes. Every
// registration a tool mode makes ends at event 5358 (BE_ENDTOOLMODE).
#pragma once

#include <cstdint>

#include "alm32b/book.h"
#include "alm32b/pump.h"
#include "vyback32/vyback32.h"

// Event 5453 for kinds 1 and 2: a record's "Alternate Link Description"
// (kind 2; registered first), and the book's own description of records of
// the system tables and of any table ("name:number").
BOOK_API int32_t CALLBACK Book_OnAlternateLinkDescription(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Book_OnGetObjectDescription(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);

// Registers the four tool commands for the open book (until 5338).
BOOK_API BOOL Book_AddToolModeHandlers(HWND window);

// Event 5361: the current tool's button (static word five) set (wParam 0)
// or cleared (wParam non-zero).
BOOK_API int32_t CALLBACK Book_OnSetCurrentStateButton(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// Command 15500, and BE_CANCELMODE in a tool mode: back to the pointer. A
// cancel whose wParam lacks bit 0x2 leaves the mode running.
BOOK_API int32_t CALLBACK Book_OnPointerSelect(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);

// The magnet: a press on an entry starts a drag of the selection, the next
// press drops it (with Ctrl a copy, after which the magnet stays).
BOOK_API int32_t CALLBACK Book_OnMagnetSelect(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Book_OnMagnetDrag(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Book_OnMouseMove_MagnetDrag(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Book_OnMagnetDrop(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Book_OnMouseMove_MagnetDrop(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// The drag cursor of a magnet drag: drag->word4 what is selected
// (Book_WhatIsSelected), word5 the first entry's section. 0 (error 86) for
// nothing selected.
BOOK_API BOOL Book_SetMagnetDragCursor(PEVENTPARMBLOCK block, PSTATICEVENTDATA drag);

// The anchor: the first press on a stored entry holds it as the start
// record until the mode ends.
BOOK_API int32_t CALLBACK Book_OnAnchorSelect(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Link_OnAnchorStart(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Link_OnMouseMove_AnchorStart(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Link_OnAnchorStop(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Link_OnMouseMove_AnchorStop(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Book_CloseStartLink(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// The anchor's start record while it waits for its target, else null.
BOOK_API MEMREC *Book_GetStartLinkRecord(void);

// The axe: links under the pointer (event 5371) show cursor 54.
BOOK_API int32_t CALLBACK Book_OnAxeSelect(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Link_OnAxeMouseDown(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Link_OnAxeMouseMove(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);

// ---- Selection and focus ----------------------------------------------------------------

// Registers the selection and focus handlers and the tool commands for the
// open book (until 5338).
BOOK_API BOOL Book_AddSelectionHandlers(HWND window);
// Event 13723: the commands that act on the selection (until 5356).
BOOK_API int32_t CALLBACK Book_OnSelChange(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// Event 13724: the commands of the focused entry and the object menu (until
// 5373).
BOOK_API int32_t CALLBACK Book_OnFocusChange(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// The object menu of the current section without a focused entry.
BOOK_API BOOL Book_BuildEmptyObjectMenu(HWND window);
BOOK_API int32_t CALLBACK Book_OnPurgeObjectMenu(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);

// The entry clipboard's selection commands (Cut's second half and Clear
// delete the selection through event 5930; Copy and Copy Special are
// answered by the clipboard of the book).
BOOK_API int32_t CALLBACK Clipbrd_OnSelectionClear(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
