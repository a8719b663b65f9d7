// Placement shared by the part generators: a part's grid rectangle scaled
// to document units, cut to the bounds of its area and its top-left corner
// snapped to the document grid, then added as a design object.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

class APartAssistant;
struct DesignObject;
struct AreaRef;

// The grid rectangle scaled by the units.
RECT ScalePartRect(const RECT &grid, int32_t xUnit, int32_t yUnit);
// Clamps the corners into bounds (each axis only where bounds has extent)
// and snaps the top-left corner to a grid of spacingX x spacingY (0: the
// grid is off on that axis). The bottom-right corner is not snapped.
RECT PlaceInBounds(const RECT &rect, const RECT &bounds, int32_t spacingX, int32_t spacingY);
// Places a body object of the part in the new view's root container area:
// the object number AddDesignObject gives (0 when it refused).
uint16_t PlaceBodyObject(const APartAssistant &part, int32_t xUnit, int32_t yUnit, DesignObject &templ,
                         const void *kindData);
