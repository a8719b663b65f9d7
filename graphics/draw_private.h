// Helpers the drawing files share: the current device data, its slot, and
// mapping long point lists to device units.
#pragma once

#include <cstdint>

#include "zglo11/zglo11_context.h"

namespace zgl {

// Angles of the library's calls are in tenths of a degree.
inline constexpr int32_t kTenthsPerDegree = 10;
inline constexpr int32_t kFullCircle = 360 * kTenthsPerDegree;
// WGLMapRelPts's direction towards device units without the offset (the
// interface names only the other directions).
inline constexpr uint32_t kToDevice = 0x0002;
// Block flags of a metafile record (WGLMetafile) in the style heap.
inline constexpr uint32_t kMetafileRecordFlags = 0;

inline WGLDCData *CurrentData(WGLContext *c) { return c && c->device ? c->device->current : nullptr; }
inline int32_t CurrentSlot(WGLContext *c) { return c && c->device ? c->device->current_slot : -1; }

// Maps logical points to device units in place (any count).
void MapToDevice(WGLContext *c, WGLPoint *points, int32_t count);
// The dash pattern's starting bit of a single horizontal or vertical
// segment, aligned to the brush origin; 0 for anything else.
uint32_t DashStartPosition(WGLDCData *d, const WGLPoint *points, int32_t count, int32_t repeat, int32_t bits);

} // namespace zgl
