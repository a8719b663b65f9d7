// Stack total labels: the total of each stack of stacked bars written
// beyond the stack's end (above a column, right of a horizontal bar, the
// other way for negative stacks), optionally turned; one element (kind 91)
// per label.
#pragma once

#include <cstdint>

#include "chart/draw/primitives.h"
#include "chart/core/instance.h"

// The totals of the stacked bars of both value axes (the second first);
// 0 or the first drawing error. Nothing without stacked bar tables.
int32_t chDrawStackTotals(ChtInstance *chart);
// One total at a stack end point; nothing for a missing value.
int32_t chDrawStackTotal(ChtInstance *chart, ChtPoint point, double value);

// Where a total's text goes: the box placed at the point (before, centred
// on or after it along each direction) and turned by the angle, and the
// reference point the text is drawn from.
struct ChtTotalPlace {
    ChtRect32 box;    // placed and moved for the turning
    ChtRect32 bounds; // of the turned text
    ChtPoint anchor;  // the text's reference point
    uint8_t x_align, y_align;
};
ChtTotalPlace chPlaceTotalLabel(const ChtInstance *chart, ChtPoint point, bool negative, int32_t width, int32_t height,
                                int32_t leading, const ChtRect32 &plot);
// The bounds of a box turned by 45, 90, 270 or 315 degrees (others: as is).
ChtRect32 chTurnLabelBounds(const ChtRect32 &box, int32_t angle);
