// Where items dragged from a header pane of a worksheet land: the pane
// under the pointer, whether it takes them, and what the drop does. A drag
// along its own axis moves the items (the header pane does that itself);
// dropped away from every pane they leave the worksheet (undoable); dropped
// on the other axis's header they turn the worksheet into a crosstab
// (crosstab_view.h).
#pragma once

#include <cstdint>

#include "platform/base/types.h"

class mmViewWin;
class VAxis;
class VItem;
class VPane;
class VHeaderPane;

// The view's drag fields while items are dragged from source: item is the
// one pressed, the state kDragSeveralItems for a band of several items, the
// band's track rectangle rect (twips of the view window). EndItemDrag
// clears them (the items handed over are deleted).
// The cursor shows the items carried (kCursorItemDrag) from the start.
void BeginItemDrag(mmViewWin *view, VHeaderPane *source, VItem *item, const RECT &rect);
void EndItemDrag(mmViewWin *view);
// The pointer of the drag moved to point (client pixels of the view
// window): the pane under it (PaneAtPoint for a drop) becomes dropTarget.
// Leaving every pane the cursor becomes kCursorNoDropTarget, coming back
// over one kCursorItemDrag.
void TrackItemDrag(mmViewWin *view, POINT point);

// The header or data pane of view under point (the view window's client
// pixels), or null. Headers first (column header 0, row header 0, column
// header 1, row header 1): a column header reaches 5 pixels above its top
// and, with widenHeaders, twice the horizontal scroll bar's height below
// its bottom; a row header, with widenHeaders, twice the vertical scroll
// bar's width beyond its right edge. Then the data panes: for a drop
// (forDrop) on a worksheet, a data pane answers its column header when the
// rows are records, else its row header.
VPane *PaneAtPoint(mmViewWin *view, POINT point, bool widenHeaders, bool forDrop);

// Whether pane takes the items dragged from source: always with no pane or
// on a stand-alone view; never while the document's data cannot be used,
// nor on a worksheet's data pane; in find mode only the header of a list of
// columns; never a crosstab header whose axis has four field levels
// already; on a crosstab never a total (the item last hit in source) and
// never a summary dropped on the cells.
bool CanDropOn(mmViewWin *view, VPane *pane, VHeaderPane *source);

// The selected items of source (without a source, the view's dragItems)
// dropped on a crosstab at point (client pixels): on the cells they go to that pane's row header (its column
// header with crosstabFlags 0x0001) as summaries; the header places them
// (InsertItemsAt). On success the display is reset and the crosstab
// recalculated: 1; else 0.
int32_t DropOnCrosstab(mmViewWin *view, POINT point, VHeaderPane *source, VPane *target);

// The end of a drag of source's selected items at point (client pixels of
// the view window): 0 when it is a move along source's own axis (the
// caller moves the items), else 1 after the drop was carried out or
// refused. On a crosstab the drop goes to DropOnCrosstab, or away from
// every pane takes the items out; a crosstab left with no rows and no
// field level across goes back to a worksheet. The view's drag
// fields are cleared either way.
int32_t DropHeaderItems(mmViewWin *view, VHeaderPane *source, POINT point);
