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
// Every object of a container or panel leaves the order (its links reset);
// the command states are brought up to date and the join marked changed.
void ClearTabOrder();
// Empties the order and appends every object of a container or panel in
// drawing order (object message 58, append).
void RebuildTabOrder();

// Keeps the order on window (the property); 1, 0 without memory.
int SaveTabOrderList(HWND window);
// Gives the objects back the links kept on window; the count of objects
// (0 without a kept order). The kept order stays.
uint16_t RestoreTabOrderList(HWND window);
// Lets go of the order kept on window.
void DropTabOrderList(HWND window);
