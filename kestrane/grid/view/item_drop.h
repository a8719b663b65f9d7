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
class VPane;
class VHeaderPane;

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
// on a stand-alone view; never a worksheet's data pane; in find mode only
// the header of a list of columns; never a crosstab header whose axis has
// four field levels already.
bool CanDropOn(mmViewWin *view, VPane *pane, VHeaderPane *source);

// The end of a drag of source's selected items at point (client pixels of
// the view window): 0 when it is a move along source's own axis (the
// caller moves the items), else 1 after the drop was carried out or
// refused. On a crosstab only a drop away from every pane is done here
// (the items leave it; with no rows and no field level across left it goes
// back to a worksheet); between its headers 0.
int32_t DropHeaderItems(mmViewWin *view, VHeaderPane *source, POINT point);
