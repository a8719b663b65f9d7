// Bar series of a two-dimensional chart: side by side within each category
// (clustered) or one stack per value axis (stacked), one bar element per
// data point; and the stack tables, the running sums of the stacked series
// of each plot kind on a value axis, that the stacked drawers and the stack
// totals read.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"

// Pass codes: 31 draws every series; with bit 2 the bars of one series
// (the selection), with bit 0 the lines of one series.
constexpr int32_t CHT_PASS_ALL = 31;
constexpr int32_t CHT_PASS_ONE_LINE = 0x01;
constexpr int32_t CHT_PASS_ONE_BAR = 0x04;
// Whether a pass draws series s of the kind whose pass bit is given.
bool chPassDraws(int32_t pass, int32_t bit, int32_t selection, int32_t series);

// The stack table slot of a plot kind (lines 0, bars 1, areas 2); -1 else.
int32_t chStackSlot(uint8_t kind);

// The bar geometry: width W along the category direction (device units,
// at least 1), the step between the bars of a cluster, the cluster's width.
struct ChtBarGeometry {
    int32_t width, step, cluster, half;
};
ChtBarGeometry chBarGeometry(const ChtInstance *chart, int32_t bars);

// Builds the stack tables of the kinds in `kinds` on both value axes that
// are not built yet: per category the running sums of the drawn series of
// that kind (positive and negative apart); 0 or 333.
int32_t chBuildStackTables(ChtInstance *chart, uint8_t kinds);
// Gives every stack table back to the heap.
void chFreeStackTables(ChtInstance *chart);

// The fill of point `point` of a series: the point's own style (kept with
// the items of series, where the selection's style changes put it), else
// the point styles of the drawing, else the series' fill.
uint16_t chPointFill(ChtInstance *chart, const ChtSeriesRecord *r, int32_t point);

// 0, the first drawing error, or 777 when the host asks to stop.
int32_t chDrawClusteredBars(ChtInstance *chart, int32_t pass, int32_t selection);
// The same, or 333 when the stack positions cannot be allocated.
int32_t chDrawStackedBars(ChtInstance *chart, int32_t pass, int32_t selection);
