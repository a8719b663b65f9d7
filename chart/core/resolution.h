// A chart's resolution values (`ChtInstance::resolution`, from the geometry
// the host paints with) are ten times its drawing context's units per inch:
// the unit the graphics library sizes fonts and lines by and the text scale
// steps measure a chart in. Lengths kept in inches' parts (twips of pies and
// text blocks) convert through the units per inch.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"

constexpr int32_t CHT_RESOLUTION_PER_INCH = 10;
// The units per inch of a chart without resolution values (a screen's).
constexpr int32_t CHT_FALLBACK_UNITS_PER_INCH = 96;

// The drawing context's units per inch along x (axis 0) or y (axis 1).
inline int32_t chUnitsPerInch(const ChtInstance *chart, int axis) {
    const int32_t units = chart ? chart->resolution[axis] / CHT_RESOLUTION_PER_INCH : 0;
    return units > 0 ? units : CHT_FALLBACK_UNITS_PER_INCH;
}
// The resolution value along an axis, the fallback's without one: what
// lengths in points (shadows, markers) are scaled by, over 720.
inline int32_t chResolutionOf(const ChtInstance *chart, int axis) {
    return chUnitsPerInch(chart, axis) * CHT_RESOLUTION_PER_INCH;
}
