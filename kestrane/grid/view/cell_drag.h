// Dragging a worksheet's selected cells. A press on a data pane leaves a
// drag pending; moving the pointer beyond the drag threshold or letting the
// button go ends it, and the press goes on as a selection. When the drag
// timer fires first (the button held still), the selecting ends and the
// selected block is dragged as text through the OLE drag loop: over a
// worksheet window (its drop target hands the steps to the view,
// grid_drop.h) it shows the drop frame, and let go on a cell it is pasted
// there. Escape cancels. Drags reach the windows of this program only.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

class mmViewWin;

// The drag timer on the pressed window, and the program's drag delay (ms)
// and drag threshold (pixels in either direction).
constexpr UINT_PTR kDragPendingTimer = 7621;
constexpr uint32_t kDragDelay = 200;
constexpr int32_t kDragThreshold = 2;

// A drag pending from point (the press, client pixels of window): its timer
// runs delayFactor (1 when 0) times the drag delay. The timer's id, or 0
// when a drag is pending already or there is no window.
UINT_PTR BeginDragPending(POINT point, int32_t delayFactor, HWND window);
// Whether a drag is pending.
bool IsDragPending();
// Whether point lies farther than the drag threshold from the press in
// either direction.
bool IsBeyondDragThreshold(POINT point);
// Ends a pending drag: its timer on window killed. 1.
int32_t CancelDragPending(HWND window);

// The drag timer of the view's window fired: while a data pane of the view
// still holds the mouse, a pending drag ends its selecting and drags the
// selected block (DragSelectedCells). 1.
int32_t OnDragPendingTimer(mmViewWin *view, HWND window);
// Drags the selected block's text until the button is let go (dropped on
// the window under the pointer when its drop target takes it) or Escape is
// pressed. 1 when a target took it.
int32_t DragSelectedCells(mmViewWin *view);
