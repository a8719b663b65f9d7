// The title and caption bands of the axes, fitted around the data area once
// the tick-label areas are known.
//
// Each band takes the outermost strip of the plot on its axis's side: from
// the label area outward come the gap, the title, half a gap and the
// caption (or, for an axis that stacks its blocks, the title and the
// caption side by side along the axis in one strip as thick as the larger).
// The data area loses exactly the room the bands take on that side, and the
// label areas move with the data area's edges, so that they keep their gap
// to the data and never meet a band. A band spans the label area along the
// axis; its text is drawn centred in it.
//
// Extents are those the axis frame layout measured: x across the chart, y
// up and down it, whatever way the text runs.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"

// Which side of the data area each axis given to chLayoutAxisBands stands on.
enum ChtBandSide : int { CHT_BAND_BOTTOM, CHT_BAND_LEFT, CHT_BAND_RIGHT, CHT_BAND_TOP };

// The gap between a label area and its first band, across each direction
// (x for the left and right sides, y for the bottom and top).
struct ChtBandGaps {
    ChtPoint32 gap;
};

// The room a band set takes across its side (0 without bands).
int32_t chAxisBandRoom(const ChtInstance *chart, const ChtAxisRecord *axis, bool vertical_side,
                       const ChtBandGaps &gaps);

// Fits the bands of the X axis (bottom), the Y axis (left), the third axis
// (right) and the fourth axis (top); any may be null, and only axes the
// chart shows take part. The chart's data area shrinks by the bands' room,
// the label areas of the four sides are placed against its new edges (and
// span them) and the axes receive their title and caption rectangles.
void chLayoutAxisBands(ChtInstance *chart, ChtAxisRecord *x_axis, ChtAxisRecord *y_axis, ChtAxisRecord *third,
                       ChtAxisRecord *fourth, const ChtBandGaps &gaps);
