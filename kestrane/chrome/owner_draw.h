// The shared owner-draw handlers of the program's dialogs: list boxes,
// combo boxes and list views measured by the dialog's font and drawn with
// the system highlight colours for selected items, the entry-field
// background for the others, and an italic font for items that stand for
// calculated, variable or alias fields of a join. Dialog procedures call
// them for WM_MEASUREITEM and WM_DRAWITEM with their own window.
#pragma once

#include <cstdint>

#include "platform/user/user.h"

// Sets the record's item height to the text height of the dialog's font
// (8-point "Helv" when the dialog has none and no dialog font was measured
// before; then the first measured dialog font's height).
void MeasureOwnerDrawItem(HWND dialog, MEASUREITEMSTRUCT *item);
// The same entry under its second name.
void MeasureOwnerDrawItemAlias(HWND dialog, MEASUREITEMSTRUCT *item);
// Draws a list box, combo box or list view item (list views: the small
// image, the state image, then the text).
void DrawOwnerDrawItem(HWND dialog, DRAWITEMSTRUCT *item);

// The variants for icon lists of chosen fields: measured at least 18
// pixels high, and drawn as list-view items.
void MeasureOwnerDrawItemMin18(HWND dialog, MEASUREITEMSTRUCT *item);
void DrawOwnerDrawItem102(HWND dialog, DRAWITEMSTRUCT *item);

// The system colour index of the platform's entry-field background, the
// colour of unselected items.
constexpr int kEntryFieldColor = -47;

// Item data of a field whose table is one of these is drawn in italics.
bool IsPseudoTableItemData(uint32_t data);

// The program-wide cached height (0 until a dialog font was measured);
// tests reset it.
int32_t &OwnerDrawCachedHeight();
