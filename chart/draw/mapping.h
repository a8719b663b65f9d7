// Coordinate mapping of the current chart: points, rectangles, point lists
// and lengths between the engine's coordinates and the host's logical
// coordinates (through the window and viewport of the device the chart was
// last painted on), on to the host device context's device units, and
// lengths between the two pixel directions. Integer arithmetic throughout,
// quotients truncated toward zero.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"

struct ChtPointList;

// Host logical to engine: x = ((x - wx) * vex + wex / 2) / wex + vx, and so
// for y. A zero window extent scales by 1.
ChtPoint32 chHostToEngine(ChtPoint32 p);
// Engine to host logical: x = ((x - vx) * wex + vex / 2) / vex + wx. A zero
// viewport extent scales by 1.
ChtPoint32 chEngineToHost(ChtPoint32 p);
// Both corners of a rectangle converted.
void chRectHostToEngine(ChtRect32 *out, const ChtRect32 &r);
void chRectEngineToHost(ChtRect32 *out, const ChtRect32 &r);
// Every point of a list and its bounding rectangle converted in place.
void chPointsHostToEngine(ChtPointList *list);
void chPointsEngineToHost(ChtPointList *list);
// Engine to the host device context's device units and back; without a
// host device context the host's logical coordinates are taken as they are.
ChtPoint32 chEngineToDevice(ChtPoint32 p);
ChtPoint32 chDeviceToEngine(ChtPoint32 p);
// |length * vey / wey| when vertical, else |length * vex / wex|.
int32_t chLengthHostToEngine(int32_t length, bool vertical);
// |length * wey / vey| when vertical, else |length * wex / vex|.
int32_t chLengthEngineToHost(int32_t length, bool vertical);
// |length * py / px| with the flag, else |length|.
int32_t chLengthByResolution(int32_t length, bool flag);
// |length * px / py| with the flag, else |length|.
int32_t chLengthByResolutionInverse(int32_t length, bool flag);
