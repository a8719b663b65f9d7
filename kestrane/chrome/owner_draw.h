// The shared owner-draw handlers of the program's dialogs: list boxes,
// combo boxes and list views measured by the dialog's font and drawn with
// the system highlight colours for selected items, the entry-field
// background for the others, and an italic font for items that stand for
// calculated, variable or alias fields of a join. Dialog procedures call
// them for WM_MEASUREITEM and WM_DRAWITEM with their own window.
#pragma once

#include <cstddef>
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
// A dialog's WM_DRAWITEM and WM_MEASUREITEM go to the two above: true
// when message was one of them (the dialog procedure then answers TRUE).
bool ForwardOwnerDrawMessage(HWND dialog, UINT message, LPARAM lParam);

// The variants for icon lists of chosen fields: measured at least 18
// pixels high, and drawn as list-view items.
void MeasureOwnerDrawItemMin18(HWND dialog, MEASUREITEMSTRUCT *item);
void DrawOwnerDrawItem102(HWND dialog, DRAWITEMSTRUCT *item);

// The variants of a few data-source dialogs. Each draws only a real item
// (id other than -1) for a draw-entire or select action, reads a list box
// entry's text, shows the low-memory message when it cannot hold it, and
// puts the DC's colours back.
//
// Height from the dialog's font: tmHeight for control 101, else tmHeight
// less the internal leading, and 16 when that is below 17.
void MeasureItemByFontLeading(HWND dialog, MEASUREITEMSTRUCT *item);
// Highlight colours when selected, else the entry-field background; the
// item filled, its text at left + 3.
void DrawPlainListItem(HWND dialog, DRAWITEMSTRUCT *item);
// Every item greyed on the window colour.
void DrawGrayedListItem(HWND dialog, DRAWITEMSTRUCT *item);
// A directory entry: indented by its level (the item data's high word) x 6
// - 6, after a folder of bitmap 576 (open for the list's current entry,
// kept in the list's property of atom 1, and for an entry followed by a
// deeper one; else closed), its text at indent + 19.
void DrawDirectoryListItem(HWND dialog, DRAWITEMSTRUCT *item);
// Greyed on the highlight colour when selected, else the window colour;
// italic when asked.
void DrawGrayedFieldItem(HWND dialog, DRAWITEMSTRUCT *item, bool italic);
// The field lists of a relation dialog: an unselected item that marked
// answers true for (control id, item data) is filled with the grey-text
// colour and written in the window-text colour (highlight text when the
// two are equal), italic for fields of the pseudo-tables, at left + 1;
// every other item as DrawOwnerDrawItem draws it.
using RelationItemTest = bool (*)(HWND dialog, UINT controlId, uint32_t itemData);
void DrawRelationFieldItem(HWND dialog, DRAWITEMSTRUCT *item, RelationItemTest marked);

// The field list of an import view: the kind of the source chosen in the
// view's combo box 262 (its selection indexes sourceKinds) decides. From a
// table source (kind 2) an item that `taken` refuses (its field has no slot
// in the table's field map, or the data-access library refuses the field)
// is greyed, italic for the pseudo-tables; from a kind-4 source the items
// of the pseudo-tables are greyed and italic. Every other item is drawn as
// DrawOwnerDrawItem draws it.
constexpr int kImportSourceCombo = 262;
enum : uint8_t { kImportSourceTable = 2, kImportSourceServer = 4 };
using ImportFieldTest = bool (*)(HWND dialog, uint32_t itemData);
void DrawImportFieldItem(HWND dialog, DRAWITEMSTRUCT *item, const uint8_t *sourceKinds, size_t sourceCount,
                         ImportFieldTest taken);

// The system colour index of the platform's entry-field background, the
// colour of unselected items.
constexpr int kEntryFieldColor = -47;

// Item data of a field whose table is one of these is drawn in italics.
bool IsPseudoTableItemData(uint32_t data);

// The program-wide cached height (0 until a dialog font was measured);
// tests reset it.
int32_t &OwnerDrawCachedHeight();
