// The trackers behind object messages 6 (move), 8 (create) and 9 (resize):
// one step per mouse message, the state kept in the process's create
// record between steps. Outlines are drawn by inverting (not-XOR), so the
// same outline drawn twice is gone; every step removes the outline the
// previous one drew before drawing its own.
//
// Grid snapping rounds each coordinate to the nearest line of the
// document's grid, counted from the body's top-left corner.
#pragma once

#include <cstdint>

#include "kestrane/objects/object.h"
#include "platform/base/types.h"

// What the view code sends with messages 6, 8 and 9 (the phase travels in
// the message flags: 1 begin, 2 move, 4 end).
struct TrackingRequest {
    RECT bounds; // the tracked point stays inside (document units; an empty axis is free)
    AreaRef area;
    POINT point;   // view DC units
    uint32_t keys; // MK_SHIFT, MK_CONTROL; kTrackLineKeys asks for the line constraints
};
constexpr uint32_t kTrackLineKeys = 0x40000000u;
constexpr uint32_t kTrackPhaseMask = 7;
constexpr uint32_t kTrackBegin = 1;
constexpr uint32_t kTrackMove = 2;
constexpr uint32_t kTrackEnd = 4;
// The drag codes of a repeating panel's row: moved, or an object made or
// sized inside it (the vertical extent then comes from the row).
constexpr uint16_t kDragPanelRowMove = 1005;
constexpr uint16_t kDragPanelRowCreate = 1010;
constexpr int32_t kChartMinimumSize = 11520;

// The drag in progress (set by the view code for the drag's time).
uint16_t &TrackingDragCode();

using OutlineDrawer = void (*)(DesignObject *object, const RECT &rect);
// Called with current and anchor null at the begin phase; may change point.
using TrackConstraint = void (*)(const TrackingRequest &request, POINT *point, const POINT *current,
                                 const POINT *anchor, DesignObject *object);

// The create record at the end phase, else null.
struct CreateRecord *TrackRubberBand(OutlineDrawer draw, TrackConstraint constrain, DesignObject *object,
                                     const TrackingRequest &request, uint32_t flags);
struct CreateRecord *TrackFromCorners(OutlineDrawer draw, TrackConstraint constrain, DesignObject *object,
                                      const TrackingRequest &request, uint32_t flags, POINT fixed, POINT start);
// objectRect: the object's absolute rectangle. The create record holding
// the moved rectangle at the end phase when the object moved, else null.
struct CreateRecord *TrackMove(OutlineDrawer draw, DesignObject *object, const TrackingRequest &request, uint32_t flags,
                               const RECT &objectRect);
struct CreateRecord *TrackResize(DesignObject *object, const TrackingRequest &request, uint32_t flags);

// Snapping (only with the document's snap switch; then clamped into bounds
// when given) and the same rounding always, without clamping.
void SnapPointToGrid(const RECT *bounds, POINT *point);
void SnapPointToGridAlways(POINT *point);
// The constraint of objects that hold lines of text: the height grows by
// whole lines above the object's minimum; charts keep their minimum size.
void ResizeConstraint(const TrackingRequest &request, POINT *point, const POINT *current, const POINT *anchor,
                      DesignObject *object);

void OutlineCallback(DesignObject *object, const RECT &rect);
void LineOutlineCallback(DesignObject *object, const RECT &rect);

// Fills the tracker slots of the object services.
void InstallTrackingServices();
