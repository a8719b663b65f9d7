// The tab order of the current view page: numbering its objects, putting
// one at a number, emptying and rebuilding the order, and the copy of the
// order kept on the view window ("TAB_ORDER_LIST") while a change of it may
// still be taken back. The links themselves live in the object table
// (objtable.h: AppendToTabOrder, RemoveFromTabOrder).
//
// Numbers count only the objects of containers and panels: an object of a
// top or bottom strip has no number of its own and goes to the end.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr const char *kTabOrderListProperty = "TAB_ORDER_LIST";

// Whether the object is reached by walking the order from its first object.
bool IsInTabOrder(uint16_t index);
// The object's number in the order; 0 when it takes no part in tab order
// (object message 44 with no flags) or is not placed.
uint16_t GetTabOrderNumber(uint16_t index);
// Moves the object so that it becomes number n (n of 0 changes nothing; a
// number beyond the end appends it).
void SetTabOrderNumber(uint16_t index, uint16_t n);
// Puts an object taken out of the order (RemoveFromTabOrder) back between
// the neighbours it had then, when those are still next to each other;
// false, changing nothing, otherwise (the caller then appends it). An
// object that was never placed has no place to go back to.
bool RelinkAtRecordedPlace(uint16_t index);
// As RelinkAtRecordedPlace, but a neighbour that has left the order too is
// passed over along the links it had then, up to the nearest objects still
// in the order on either side; false when the walk comes to an end of the
// order or to an object never placed, or when those two are not next to
// each other.
bool RestoreTabOrderPosition(uint16_t index);
// Every object of a container or panel leaves the order (its links reset);
// the command states are brought up to date and the join marked changed.
void ClearTabOrder();
// Empties the order and appends every object of a container or panel in
// drawing order (object message 58, append).
void RebuildTabOrder();

// The order changed: the command states are brought up to date and the
// join marked changed.
void NoteTabOrderChanged();

// Keeps the order on window (the property); 1, 0 without memory.
int SaveTabOrderList(HWND window);
// Gives the objects back the links kept on window; the count of objects
// (0 without a kept order). The kept order stays.
uint16_t RestoreTabOrderList(HWND window);
// Lets go of the order kept on window.
void DropTabOrderList(HWND window);

// The display of the order in design mode: a numbered badge window (class
// "FSTab") at the corner of every object in the order.
//
// Whether the document shows the order (its mode word's bit 0x08).
bool TabOrderShown();
// Every object of the page takes the cached "in the order" mark afresh
// (message 111: 0 for all, then 1 for the objects of the order).
void RefreshTabOrderMarks();
// Shows the badges; the view is drawn as the layout alone meanwhile (the
// design-drawing state is kept to be given back by HideTabOrder).
void ShowTabOrder();
// Only while shown: the badges go, an object that takes part but was never
// placed joins the order at the end, and the drawing state comes back.
void HideTabOrder();
// The object windows of the current view rebuilt for the document's mode:
// every badge standing on the view window goes (whichever page it was made
// for), and in design with the order shown the objects of the order on the
// page shown get theirs. A page turn calls it on the page left (an open
// number edit is taken for its own object) and on the page shown.
void RefreshObjectWindowsForMode();
// While shown: every badge of a container or panel object moves to its
// object and shows (show) or hides; is redrawn (erase: its background too);
// or finishes an open number edit.
void RepositionTabBadges(bool show);
void RedrawTabBadges(bool erase);
void CommitTabBadgeEdits();

// The "FSTab" badge: shows its object's number; a click on a numbered badge
// opens a small edit for a new number (taken on Tab, Enter, Escape or the
// next click elsewhere), a click on an unnumbered one appends its object,
// and a double click empties the order.
LRESULT CALLBACK TabBadgeWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
