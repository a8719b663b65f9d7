// The table lists of the relation dialog: list boxes in movable frames,
// between which the user drags a line from a field of one table to a field
// of another to relate them. Each list keeps its position in its parent's
// scrolled coordinates; the parent hears of activations (message 1048),
// selections and, when a line is dropped on another list's field, command
// 102 (relate the two fields).
//
// The dialogs that make such lists name RelationListProc in
// RelationListProcedure() before they create their frames; each list box
// gets it in place of its class's procedure, which RelationListClassProc()
// keeps.
#pragma once

#include "platform/user/user.h"

// The parent's private messages the lists send and post.
enum : UINT {
    kRelSelectLink = 1046,    // sent when a link was selected and a list is pressed
    kRelSelectedLink = 1047,  // asks the parent for its selected link
    kRelListActivated = 1048, // posted with the list in lParam
};
constexpr int kRelateCommand = 102;

LRESULT CALLBACK RelationListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam);
// The procedure dialogs put on their table lists (null: none).
WNDPROC &RelationListProcedure();
// The list-box class's own procedure, which RelationListProc calls on.
WNDPROC &RelationListClassProc();
// The relation dialog's test of a list's new selection: told of every
// LB_SETCURSEL (the lists' parent, list, item; -1 for none) before the
// list makes it.
using RelationSelectionProc = void (*)(HWND parent, HWND list, int item);
RelationSelectionProc &RelationSelectionTest();
// Puts RelationListProc on list (the class's procedure kept).
void SubclassRelationList(HWND list);
// The drag state's phase: 0 none, 1 pressed in a list, 2 dragging a line.
int RelationDragPhase();
