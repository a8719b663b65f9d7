// Hit-testing over the shown objects of a view, redrawing one area, and the
// column mapping of multi-column views.
//
// A view with extra body widths (ViewData::columnCount) shows its columns
// side by side one column step apart (the body width, plus a gap in design
// and preview); its objects are laid out in one continuous row of columns,
// each the body's width. While the column mapping is on (design mode), the
// conversions between the window and the document (DeviceRectToDoc and
// GetObjectRect) go through the mapping below; off, they are the identity.
#pragma once

#include <cstdint>

#include "kestrane/formview/viewwalk.h"
#include "kestrane/objects/object.h"
#include "platform/base/types.h"

// Sets both column-mapping switches (design mode only, and not while the
// state flag 0x40 of the document is set); returns the previous point
// switch.
int SetColumnMapping(int on);
// x of a rectangle from the columns as shown to the continuous layout: a
// point left of the body in a later column belongs to the previous
// column's right edge; x is capped at the layout's right limit.
RECT ColumnsToView(const RECT &rect);
// The inverse for a point: the continuous layout to the columns as shown.
POINT ViewToColumns(POINT point);
// The same for a rectangle's edges (an edge left of the body stays).
RECT DocToViewOrigin(const RECT &rect);
// Where a drag of the design view may take the pointer: the body
// rectangle, in a form. In other views a move (kind 6) reaches across all
// columns (with the state flag 0x40 set: body widths from 0; otherwise
// column steps from 0, with no limit up and down); a resize (kind 9) has
// the body rectangle shifted to the object's edge that stays (its right
// edge for handles 1 and 3, else its left edge), with no limit up and down
// unless the state flag 0x40 is set. A top equal to the bottom sets no
// vertical limit.
enum : int { kDragLimitMove = 6, kDragLimitSize = 9 };
enum : int { kHandleTopLeft = 1, kHandleBottomLeft = 3 };
RECT DragLimitRect(int kind, int handle, DesignObject *object);
// Fills the column-mapping slots of the lower layers.
void InstallColumnMapping();

// The topmost object whose rectangle meets the 3 by 3 rectangle around the
// view-DC point (x, y); 0 when none. The hit instance is kept.
uint16_t HitTestTopObjectAt(int32_t x, int32_t y);
// The instance the last hit test kept (its record is the document's).
const RecordInstance &GetHitInstance();
const Placement &GetHitInstancePlacement();

// The shown instances of the view's areas (each entry of the area list, per
// record instance of the walk).
//
// With a point (document units): the innermost instance whose rectangle
// holds the point (edges included); a later hit replaces an earlier one
// only when its rectangle is not larger. In list and multi-column views the
// search stops at the first hit in a container's own space, a panel or
// strip 1 or 2. The hit is kept (its record becomes the hit record) and
// *area receives its reference; 1 + the index of its area-list entry, or 0.
//
// Without a point: the first instance of *area (for a container's own space
// or a panel, one of its container and, when a hit record is kept, of that
// record) is kept, and its placement becomes the view's remembered position
// (ViewData::selectionPlacement). 0.
uint16_t HitTestViewPoint(const POINT *point, AreaRef *area);
// The same search after the kept hit record is dropped, so that a point
// that hits nothing leaves no record of an earlier search behind to limit
// the next search without a point.
uint16_t HitTestViewPointFresh(const POINT *point, AreaRef *area);
// Invalidates, with erase, every shown instance of the area (area 17 counts
// as its container's own space 16).
void RedrawViewArea(const AreaRef &area);
