// The legend's measures and its text block: how big a sample is and where
// it stands beside or under its name, the entries laid out in balanced
// columns within the room the layout offers, and the legend's size for the
// layout. The drawing lays the same block out again from the same room, so
// the instance keeps no block of its own.
#pragma once

#include <cstdint>

#include "chart/draw/text_block.h"
#include "chart/core/instance.h"

// The legend's spacing from its font's ascent A and descent D (device units).
struct ChtLegendSpacing {
    int32_t row_layout;   // entries run in rows (legend above or below the plot)
    int32_t sample_under; // the sample stands centred under its name
    int32_t cell_inset[4];
    int32_t sample_width;
    int32_t sample_height;
    int32_t side_gap;  // between a sample and its name
    int32_t below_gap; // between a name and the sample under it
    // High-low charts: the role samples' width and height, the gap between
    // a sample and its name or between columns, and a quarter character.
    int32_t role_sample_width, role_sample_height, role_gap, role_quarter;
};

// Whether a shown series is drawn as a line (not three-dimensional).
bool chLegendShowsLine(ChtInstance *chart);
void chLegendSpacing(ChtInstance *chart, int32_t ascent, int32_t descent, ChtLegendSpacing *out);

// The legend's entries laid out within limit (layout units); 0, 333 or an
// error of the layout. A chart without named entries gives an empty block.
int32_t chLayoutLegendBlock(ChtInstance *chart, ChtPoint32 limit, ChtTextBlock *block);
// The layout's measuring of the legend (the room kept for the drawing). A
// legend too big for its room shrinks its font step by step while the fit
// text setting is on.
ChtPoint32 chSizeLegend(ChtInstance *chart, ChtPoint32 limit);
