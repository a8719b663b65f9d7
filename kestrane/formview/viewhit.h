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
// Fills the column-mapping slots of the lower layers.
void InstallColumnMapping();

// The topmost object whose rectangle meets the 3 by 3 rectangle around the
// view-DC point (x, y); 0 when none. The hit instance is kept.
uint16_t HitTestTopObjectAt(int32_t x, int32_t y);
// The instance the last hit test kept (its record is the document's).
const RecordInstance &GetHitInstance();
// Invalidates, with erase, every shown instance of the area (area 17 counts
// as its container's own space 16).
void RedrawViewArea(const AreaRef &area);
