// Helpers the drawing files share: the current device data, its slot, and
// mapping long point lists to device units.
#pragma once

#include <cstdint>

#include "zglo11/zglo11_context.h"

namespace zgl {

inline WGLDCData *CurrentData(WGLContext *c) { return c && c->device ? c->device->current : nullptr; }
inline int32_t CurrentSlot(WGLContext *c) { return c && c->device ? c->device->current_slot : -1; }

// Maps logical points to device units in place (any count).
void MapToDevice(WGLContext *c, WGLPoint *points, int32_t count);
// The dash pattern's starting bit of a single horizontal or vertical
// segment, aligned to the brush origin; 0 for anything else.
uint32_t DashStartPosition(WGLDCData *d, const WGLPoint *points, int32_t count, int32_t repeat, int32_t bits);

} // namespace zgl
