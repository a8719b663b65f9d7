// Owner-drawn section lists: every dialog whose list or combo box shows
// sections or section types passes WM_MEASUREITEM (and the private measure
// message 1162) and WM_DRAWITEM here. Item data is a section instance, a
// section-type descriptor, 0 (a plain combo text) or -1 (nothing).
#pragma once

#include "alm32b/book.h"
#include "platform/user/menu.h"

// The item's height (the larger of the sample picture's height + 2 and the
// window font's line) and width (the window's client width); the dialog
// answers 0 after it.
BOOK_API BOOL Book_OnMeasureItem(HWND window, MEASUREITEMSTRUCT *measure);
// Draws the item: the type's picture with its mask, then the name (covers:
// strings 48 and 49), in the highlight colours when selected; the dialog
// answers 1 after it.
BOOK_API BOOL Book_OnDrawItem(HWND window, DRAWITEMSTRUCT *draw);

// Colour lists: the height of the window font's line; the others do nothing.
BOOK_API BOOL Color_OnMeasureItem(HWND window, MEASUREITEMSTRUCT *measure);
BOOK_API BOOL Color_OnDrawItem(void);
BOOK_API BOOL Color_FillCombo(void);
BOOK_API BOOL Color_SetColorString(LPCSTR text);
