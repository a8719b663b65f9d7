// Tracking an area of the design view with the mouse: one of its edges
// dragged (a strip, the body, a container or a panel changes its extent)
// or the area moved whole. Each tracker runs the phases begin, move and
// end over the process's create record (its rect is the tracked
// rectangle, its anchor the last pointer position) and the area tracking
// record (the tracked area and the limit rectangle); an inverted dotted
// outline shows the rectangle while it is tracked and is gone at the end.
#pragma once

#include <cstdint>

#include "kestrane/objects/object.h"
#include "platform/base/types.h"

// Phases; auto-scroll: the pointer is outside the view's client area.
constexpr uint32_t kAreaTrackBegin = 1, kAreaTrackMove = 2, kAreaTrackEnd = 4, kAreaTrackAutoScroll = 8;
constexpr int32_t kAreaMinimumHeight = 1280; // an edge drag with record data shown

// The rectangle an area may be dragged within (document units).
void GetAreaDragLimits(const AreaRef &ref, RECT *out);
// Moves the tracked edge (AreaTracking's, from HitTestAreaEdge) to the
// point, snapped to the grid and kept inside the limit; the new coordinate.
int32_t ClampTrackedEdge(POINT point);
// The phases of an edge drag; at the end the final rectangle (null before).
const RECT *TrackAreaEdge(const AreaRef &ref, POINT devicePoint, uint32_t phase);
// The phases of moving an area whole; at the end the final rectangle.
const RECT *TrackAreaMove(const AreaRef &ref, POINT devicePoint, uint32_t phase);
// Puts a panel at another place among the panels docked on its side: the
// one whose edge the rectangle meets (or that holds its top-left corner);
// with step -1 or 1 one place up or down. 1 when a place was found.
int MovePanelInList(const AreaRef &ref, const RECT &rect, int step);

// A point on a page (page 1-based, y from the page's top) in the view's
// coordinates: pages lie one below the other from the document's current
// page.
POINT PagePointToViewPoint(int32_t page, int32_t x, int32_t y);
// Moves the rectangle (size kept) so that its top-left corner is the view
// position of the selection's placement; nothing while design shows no
// record data.
void MoveRectToSelectionPlacement(RECT *rect);
// Moves the rectangle (size kept) so that its top-left corner is that of
// the selected area entry; nothing without a selected entry.
void MoveRectToSelectedArea(RECT *rect);
