// Object geometry: the area origin, absolute and relative rectangles,
// shadows, shape tests and the shared records of the object code.
//
// Object rectangles are relative to the current area origin; the absolute
// rectangle is rect + origin. While no area is current (SetAreaOrigin with
// null) every hit test of the default procedure and the shapes answers 0.
#pragma once

#include <cstdint>

#include "kestrane/objects/object.h"
#include "platform/base/types.h"

// The record of message 1 and of the rubber-band tracker: one for the
// process.
struct CreateRecord {
    RECT rect; // absolute document units
    POINT anchor;
    POINT current;
    int32_t phase;
    int32_t tracking[5];
    int32_t styleRef;
};
CreateRecord &ProcessCreateRecord();
// The tracking origin point: the create record's second and third tracking
// words, the area origin while an area is tracked.
constexpr int kTrackingOriginX = 1;
constexpr int kTrackingOriginY = 2;
POINT TrackingOrigin();

// What the area trackers share with the area hit tests: the area being
// tracked (the selected one, read by the frame hit test) and the limit
// rectangle, which also receives the rectangle of the area a hit test last
// found.
struct AreaTrackingRecord {
    AreaRef trackedArea;
    RECT limitRect;
};
AreaTrackingRecord &AreaTracking();

const POINT *SetAreaOrigin(const POINT *point);
bool IsAreaOriginSet();
// The relative rectangle from an absolute one (the current origin).
DesignObject *SetObjectRect(DesignObject *object, const RECT &absRect);
// The absolute rectangle (through the column mapping or the paging shift
// when the form view has them on).
RECT GetObjectRect(DesignObject *object);

// Coordinates no document reaches bound every rectangle read from outside
// bytes, so no later sum of coordinates overflows.
constexpr int32_t kDocumentCoordinateLimit = 1 << 26;
bool RectInDocumentRange(const RECT &rect);

const RECT *ClampPointToRect(const RECT *rect, POINT *point);
int RectInside(const RECT &outer, const RECT &inner);
int RectHasExtent(const RECT &rect);
// The arc tangent of a slope (a line's direction), radians.
void DirectionAngle(double slope, double *angle);

// The bit as it was; with flags 0x2000 data nonzero sets it, 0 clears it.
uint16_t ObjectFlagBit(DesignObject *object, uint32_t flags, uintptr_t data, uint16_t bit);

// Shadows: offset w/2 + 5u (w the pen width of the last selection, u the
// pixel unit); nothing for the colour none.
void AddObjectShadowToRect(const DesignObject *object, RECT *deviceRect);
using ShapeDrawer = BOOL (*)(HDC dc, int left, int top, int right, int bottom);
void DrawObjectShadow(const DesignObject *object, ShapeDrawer draw, const RECT &deviceRect);

// Shape tests, device units.
int PointInEllipse(const RECT &rect, POINT point);
int RectTouchesEllipse(const RECT &ellipse, const RECT &rect);
int PointInRoundRect(const RECT &rect, POINT point, int32_t corner, int query);
int PointNearLine(const RECT &rect, int32_t tolerance, int rising, POINT point, int side);

// 1 when every selected object from first on is a text (6) or field box
// (13), groups by their first member; 1 for first 0; 0 without selection.
int SelectionAllTextOrField(uint16_t first, uint16_t selectionCount);

// The frame of buttons: four pattern fills, one pixel unit wide.
void DrawFrameBars(HDC dc, int x, int y, int width, int height, DWORD opA, DWORD opB);
