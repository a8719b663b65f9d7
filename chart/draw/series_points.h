// What every series drawer shares: which value axis a series is drawn
// against, its cells read as values (missing, not a number, not positive on
// a logarithmic axis), the device point of a category and a value, the base
// the bars and areas stand on, percentages of a 100 % axis, the plot origin
// that moves cached geometry, and point lists split into runs.
#pragma once

#include <cstdint>
#include <vector>

#include "chart/core/element_kinds.h"
#include "chart/draw/primitives.h"
#include "chart/core/instance.h"

struct ChtRangeCursor;

constexpr int16_t CHT_ITEM_SERIES_WIDE = int16_t(0xffff);

// The value axis (1 or 2) of a series.
int32_t chSeriesValueAxis(const ChtInstance *chart, const ChtSeriesRecord *series);
// Whether a series shows its markers (its bit, and 2D or markers in 3D).
bool chShowsMarkers(const ChtInstance *chart, const ChtSeriesRecord *series);
bool chIsLogAxis(const ChtAxisRecord &axis);
bool chIsPercentAxis(const ChtAxisRecord &axis);
// An axis running against its usual direction (down, or to the left).
bool chAxisReversed(const ChtAxisRecord &axis);
// The category axis runs horizontally (columns, lines along x).
bool chCategoriesAcross(const ChtInstance *chart);

// Device coordinates: category i along the category direction, a value
// along the value direction (clamped to the axis or not: then held to a
// safe range), the point of the two, the base the bars stand on.
int32_t chCategoryCoordinate(const ChtInstance *chart, int32_t category);
int32_t chValueCoordinate(const ChtAxisRecord &axis, double value, bool clamp);
ChtPoint chPlotPoint(const ChtInstance *chart, int32_t category_coord, int32_t value_coord);
int32_t chBasePosition(const ChtInstance *chart, const ChtAxisRecord &axis);
// The value the bars and areas of value axis 1 or 2 stand on: the first
// axis's base value, 0 held within the second axis's scale.
double chAxisBaseValue(const ChtInstance *chart, int32_t axis);
// Layout units of the chart frame in device units, both directions.
ChtPoint chRelToDevice(const ChtInstance *chart, int32_t units);

// Per category of a value axis: the positive and negative totals of the
// series of one plot kind (a 100 % axis shows values as their share).
struct ChtCategoryTotals {
    std::vector<double> positive, negative;
};
void chCategoryTotals(ChtInstance *chart, int32_t axis, uint8_t kind, ChtCategoryTotals *totals);
// A value as its percentage of its category's total of its sign; a total
// of 0 gives 0; no total: the value unchanged.
double chPercentOfTotal(const ChtCategoryTotals &totals, int32_t category, double value);

// The point of category 0 at value 0 on the first value axis; whether the
// plot moved since the stored origin (the shift), the origin then stored.
ChtPoint chLineOriginPoint(const ChtInstance *chart);
bool chOriginShift(const ChtInstance *chart, int32_t *dx, int32_t *dy);
// Drops the runs of a single point: a new list of the longer runs, run
// lengths and count rewritten; true when a new list was built (the old one
// is then the caller's). A new list failing to allocate keeps the old.
bool chDropLonePoints(ChtPointList **list, int32_t *run_count, int32_t *runs);
// The runs of a list drawn as polylines or polygons: each run of the list
// from its first point; the counts beyond the list's points are cut.
void chDrawRuns(const ChtPointList *list, int32_t run_count, const int32_t *runs, bool polygon, uint16_t style,
                uint16_t edge);
// The cached lists of a series freed (and its runs).
void chFreeSeriesGeometry(ChtSeriesRecord *series);
// Every series' cached lists and every axis's stack tables freed.
void chFreeChartGeometry(ChtInstance *chart);
