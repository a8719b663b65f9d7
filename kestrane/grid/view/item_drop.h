// Where items dragged from a header pane of a worksheet land: the pane
// under the pointer, whether it takes them, and what the drop does. A drag
// along its own axis moves the items (the header pane does that itself);
// dropped away from every pane they leave the worksheet (undoable); dropped
// on the other axis's header they would turn the worksheet into a crosstab,
// which this program does not make yet: the fields that could never head a
// crosstab's rows or columns are refused by name, and the worksheet stays
// as it was.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

class mmViewWin;
class VAxis;
class VItem;
class VPane;
class VHeaderPane;

// Messages of a drop on the other axis.
enum : int32_t {
    kDropPictureFieldMessage = 33600, // "%s" a picture field (type 6)
    kDropMemoFieldMessage = 33601,    // "%s" a memo field (type 4)
    kDropNothingLeftMessage = 33602,  // no dropped item could be taken
};

// The view's drag fields while items are dragged from source: item is the
// one pressed, the state kDragSeveralItems for a band of several items, the
// band's track rectangle rect (twips of the view window). EndItemDrag
// clears them (the items handed over are deleted).
constexpr uint16_t kDragSeveralItems = 0x4000;
void BeginItemDrag(mmViewWin *view, VHeaderPane *source, VItem *item, const RECT &rect);
void EndItemDrag(mmViewWin *view);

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
// columns.
bool CanDropOn(mmViewWin *view, VPane *pane, VHeaderPane *source);

// The worksheet's selected items of source dropped on target, the header
// of its other axis: the current record is left first (else 0); each item
// of a picture or memo field (types 6 and 4) is refused with 33600 or 33601
// (stop icon, naming the field); with none left 33602 is shown. The
// worksheet is never converted: 0, nothing changed.
int32_t ConvertToCrosstab(mmViewWin *view, VHeaderPane *source, VPane *target, VAxis *items);

// The end of a drag of source's selected items at point (client pixels of
// the view window): 0 when it is a move along source's own axis (the
// caller moves the items), else 1 after the drop was carried out or
// refused. The view's drag fields are cleared either way.
int32_t DropHeaderItems(mmViewWin *view, VHeaderPane *source, POINT point);
