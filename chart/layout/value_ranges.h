// Series value ranges: the per-category extremes over all series and the
// stacked range of one value axis, read through the series' range cursors
// with a scan context that says which series are read and how.
#pragma once

#include <cstdint>

#include "chart/data/range_cursor.h"
#include "chart/core/instance.h"

constexpr uint8_t CHT_SCAN_NO_POSITIVE = 0x01;
constexpr uint8_t CHT_SCAN_NO_NEGATIVE = 0x02;
constexpr uint8_t CHT_SCAN_NO_VALUE = 0x04;
constexpr uint8_t CHT_SCAN_NOTHING_FINISHED = 0x08;
constexpr uint16_t CHT_SCAN_USE_LIMIT = 0x7FFF;
constexpr uint16_t CHT_STACKED_STYLE = 40;
constexpr double CHT_NO_LOW = 1.0e99;

struct ChtRangeScanAxis {
    bool log;
    bool scale_flag;
    uint8_t option; // 255 when the axis option bits 0-1 are clear
    uint8_t mode;   // 1: negative values and zeros do not count
    bool own_counter;
};

struct ChtRangeScanSeries {
    uint8_t axis; // 1 or 2
    bool active;  // has an open cursor
    bool hidden;
    ChtRangeCursor cursor;
    uint8_t key;
    uint8_t flags;
    uint16_t uses;
    uint16_t flags2;
};

struct ChtRangeScan {
    ChtInstance *chart;
    ChtRangeScanAxis axes[CHT_AXIS_COUNT];
    uint8_t kind;
    uint8_t chart_flags; // bit 0 lines, bit 2 areas, bit 3 bars stacked
    ChtRangeScanSeries series[CHT_SERIES_COUNT];
    ChtRangeCursor categories;
    uint8_t key_mask;
    uint8_t state;
    double cross_value; // the X axis's, taken off stacked values
    bool keep_cross;    // the X axis flag 0x20 or the chart's second option bit 0
    bool three_d;
    // The stacked registers: first negative, negative side, first positive,
    // positive side; and the extremes of the categories finished.
    double n, ns, p, ps;
    double low, high;
};

// Fills the scan context from the chart and opens the cursors of the series
// with data that are not hidden.
void chBuildRangeScan(ChtInstance *chart, ChtRangeScan *scan);
void chCloseRangeScan(ChtRangeScan *scan);
// The next value of a series (non-numbers read as the missing value); false
// at the end of its range.
bool chNextSeriesValue(ChtRangeScan *scan, int32_t series, double *value, uint32_t *cell);
int32_t chCountSeriesUse(ChtRangeScan *scan, int32_t series);
// low[k], high[k] for categories 0..n-1 over all shown series (summed by
// sign when the chart's style code is 40); a category without values keeps
// low 1e99 and, unstacked, high never falls below 0.
int32_t chCategoryExtremes(ChtInstance *chart, int32_t n, double *low, double *high);
// The stacked range of value axis `axis` for series of `key`: 1 and the
// range, or 0 when none was found (only without the single flag).
int32_t chStackedRange(ChtRangeScan *scan, int32_t axis, uint8_t key, bool single, double *high, double *low);

// The series plot table's cursors: one slot per series (0-29) and slot 30
// for the categories, each with its data item (0: none) and point counter.
constexpr int32_t CHT_PLOT_TABLE_SLOTS = 31;
constexpr uint16_t CHT_POINT_COUNT_LIMIT = 40;
struct ChtSeriesPlotTable {
    ChtRangeCursor cursors[CHT_PLOT_TABLE_SLOTS];
    uint32_t items[CHT_PLOT_TABLE_SLOTS];
    uint16_t points[CHT_PLOT_TABLE_SLOTS];
    bool open[CHT_PLOT_TABLE_SLOTS];
};
// Starts a slot's cursor again (with reset, its point counter from 0).
void chRestartRangeCursor(ChtSeriesPlotTable *table, int32_t slot, bool reset);
void chRestartAllRangeCursors(ChtSeriesPlotTable *table, bool reset);
void chCloseRangeCursors(ChtSeriesPlotTable *table);
// Counts a point of the slot; false once it has counted 40.
bool chCountPoint(ChtSeriesPlotTable *table, int32_t slot);
