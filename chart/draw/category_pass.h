// The category pass of the charts drawn a category at a time: 3D charts
// (series3d.h) and the flat high-low charts. A flat chart's category is
// drawn phase by phase so that later things cover earlier ones: its area
// pieces, its bars, its line pieces and markers, then the high-low marks
// (the line from high to low, open and close ticks or the open-close box).
#pragma once

#include <cstdint>

#include "chart/draw/primitives.h"
#include "chart/core/instance.h"

struct ChtPlotPass;

// The phases of a flat category.
constexpr int32_t CHT_PHASE_AREAS = 1;
constexpr int32_t CHT_PHASE_BARS = 3;
constexpr int32_t CHT_PHASE_LINES = 4;
constexpr int32_t CHT_PHASE_HIGH_LOW = 5;

// The price series of a high-low chart, by series number.
constexpr int32_t CHT_HIGH_SERIES = 0;
constexpr int32_t CHT_LOW_SERIES = 1;
constexpr int32_t CHT_CLOSE_SERIES = 2;
constexpr int32_t CHT_OPEN_SERIES = 3;

// The plot entry's category pass: a 3D chart's pieces, or a flat chart's
// phases. 0, 777 when the host stopped the drawing, or the first error.
int32_t chDrawCategoryPass(ChtInstance *chart, ChtPlotPass *pass, int32_t category);

// Whether the flat pass ends after the series in hand: it never does on
// its own account (0); the pass asks after each series.
int32_t chCategoryPassStop(void);

// Both points held within the first value axis' extent, `margin` units
// inside its ends, so no mark leaves the plot (nor the 16-bit coordinates
// of metafile output however far a value lies off the scale).
void chClampToPlotHeight(const ChtInstance *chart, ChtPoint *a, ChtPoint *b, int32_t margin);

// The length of the open and close ticks: half the bar width (at least 2
// units), held to the step between two categories (the category axis's
// length less its margins over the categories less one; no limit with one
// category).
int32_t chHighLowTickLength(const ChtInstance *chart, int32_t bar_width);
