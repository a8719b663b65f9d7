// Series read category by category (charts drawn a category at a time: 3D
// views and high-low charts): a range cursor on every series' values, and
// for each category every series' value, percentage and device point, with
// missing values (interpolated across gaps when the chart connects missing
// points), stacking per row and sign, the shares of a 100 % axis, a bar's
// place in its cluster, and the category's data labels.
#pragma once

#include <cstdint>

#include "chart/data/range_cursor.h"
#include "chart/draw/primitives.h"
#include "chart/draw/series_points.h"
#include "chart/core/instance.h"

// Data items of a series beside its values (series number + these).
constexpr uint32_t CHT_ITEM_SECOND_VALUES = 31;
constexpr uint32_t CHT_ITEM_X_VALUES = 61;
constexpr uint32_t CHT_ITEM_SIZES = 91;
// Stacking rows: lines, bars, areas, the others.
constexpr int CHT_STACK_ROWS = 4;

struct ChtSeriesCursors {
    ChtRangeCursor values[CHT_SERIES_COUNT];
    ChtRangeCursor second[CHT_SERIES_COUNT];
    ChtRangeCursor x_values[CHT_SERIES_COUNT];
    uint32_t with_data;   // a cursor on the values is open
    uint32_t with_second; // a cursor on the second values is open
    uint32_t with_x;      // scatter: a cursor on the x values is open
    uint32_t labelled;    // the series shows labels (or has second values)
    bool percent_labels;
    int32_t stacked[CHT_STACK_ROWS]; // stacked line, bar and area series
};

// Opens the cursors of the shown series (walk 0 also the second values, a
// scatter chart's x values and the label needs); true for a high-low chart
// with both value axes in use.
bool chOpenSeriesCursors(ChtInstance *chart, uint8_t stacked_kinds, int32_t walk, ChtSeriesCursors *cursors);
void chCloseSeriesCursors(ChtSeriesCursors *cursors);

// What one category gives every series.
struct ChtCategoryState {
    int32_t walk; // 0, or 1: the drawing walk
    ChtPoint point[CHT_SERIES_COUNT];
    double value[CHT_SERIES_COUNT];
    double percent[CHT_SERIES_COUNT];
    uint32_t missing; // series missing in this category
    uint32_t below;   // series below the axis base
    // The last value read of each series (connect-missing interpolation).
    double previous[CHT_SERIES_COUNT];
    ChtCategoryTotals totals[CHT_AXIS_COUNT][CHT_STACK_ROWS];
    bool totalled[CHT_AXIS_COUNT][CHT_STACK_ROWS];
};
// The category coordinate of series s: the next of its x values placed on
// the category axis while it has them (a missing one: the category's
// place), the category's place once they end.
int32_t chSeriesCategoryCoordinate(const ChtInstance *chart, int32_t category, int32_t s, ChtSeriesCursors *cursors);

// The extremes of the series of one plot kind on a value axis, as values
// and as device positions along the axis.
struct ChtKindRange {
    bool any; // some value counted
    double low, high;
    int32_t low_position, high_position;
};
// Plot kinds of the ranges, in their order: lines, high-low, areas, and
// the kind 16 no series of a 2D chart has.
constexpr int CHT_RANGE_KINDS = 4;
constexpr uint8_t CHT_RANGE_KIND_CODES[CHT_RANGE_KINDS] = {CHT_PLOT_LINE, CHT_PLOT_HIGH_LOW, CHT_PLOT_AREA, 16};
struct ChtSeriesAxisRanges {
    ChtKindRange kinds[CHT_AXIS_COUNT][CHT_RANGE_KINDS]; // value axes 1 and 2
};
// Every kind's range on value axes 1 and 2: the stacked kinds summed per
// category from the base value (a 100 % axis from 0).
void chSeriesAxisRanges(ChtInstance *chart, uint8_t stacked_kinds, ChtSeriesAxisRanges *out);

// Starts the walk's state: every series' previous value missing.
void chBeginCategoryWalk(ChtCategoryState *state, int32_t walk);

// Category c of every series with data, in series order; 0, or the first
// label drawing's error. pass: 31 draws the labels of every series in walk
// 1, an odd pass those of series `selection`.
int32_t chCategoryValues(ChtInstance *chart, int32_t pass, int32_t selection, int32_t category, uint8_t stacked_kinds,
                         ChtSeriesCursors *cursors, ChtCategoryState *state);

// One data label of a point: the value (value flag), its percentage as a
// whole percent (percent flag, not in high-low charts), the category text
// (text flag); nothing for a missing value.
int32_t chDrawPointLabel(ChtInstance *chart, ChtSeriesRecord *series, int32_t category, double value, double percent,
                         ChtPoint point, bool below);
