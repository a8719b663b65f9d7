// Series records and their plot kinds, item texts, the iteration over the
// series in legend order, the has-data flags, and the series values read
// into the axes' value ranges.
#pragma once

#include <cstdint>

#include "chart/core/data_items.h"
#include "chart/core/instance.h"
#include "chart/data/host_ranges.h"
#include "chart/layout/pie_set.h"

constexpr uint32_t CHT_ITEM_TEXT_BYTES = 256;
constexpr int32_t CHT_SERIES_POINT_LIMIT = 32767;

// Iteration modes.
constexpr uint32_t CHT_ITER_HIDDEN = 0x4;
constexpr uint32_t CHT_ITER_UNPAIRED = 0x8;
constexpr uint32_t CHT_ITER_LEGEND = 0x20;
constexpr uint32_t CHT_ITER_PIE = 0x100;
constexpr uint32_t CHT_ITER_BY_INDEX = 0x200;
constexpr uint32_t CHT_ITER_PAIRS = 0x400;
constexpr uint32_t CHT_ITER_SKIP_FIRST_TWO = 0x800;
constexpr uint32_t CHT_ITER_ORDERED = 0x1000;

uint8_t chSeriesPlotKind(const ChtInstance *chart, const ChtSeriesRecord *series);
// Stores a series' plot kind and moves its label place to one the kind has.
ChtSeriesRecord *chSetSeriesPlotType(ChtInstance *chart, int32_t series, uint8_t kind);
int32_t chCountSeriesData(ChtInstance *chart);
// The text of a data item (the first cell of its range); its length.
int32_t chItemText(ChtInstance *chart, uint32_t item, char *buffer, uint32_t size);
bool chLegendHasText(ChtInstance *chart);
// The series with data in legend order (areas, bars, lines, others; a
// stacked group reversed); their count.
int32_t chBuildLegendOrder(ChtInstance *chart, int32_t order[CHT_SERIES_COUNT]);

// Whether the series' data item can be had and it has data.
bool chSeriesExists(ChtInstance *chart, int32_t series);
// Makes series s a series with data (with the flag, named `name`); 0 or 333.
int32_t chEnableSeries(ChtInstance *chart, int32_t series, bool named, const char *name);
// Empties an existing series' name, values and second range; 0.
int32_t chDeleteSeries(ChtInstance *chart, int32_t series);
// An axis takes a range's number format when it is general, or fixed with
// any of its other settings set.
void chSetAxisNumberFormat(ChtInstance *chart, int32_t axis, const ChtNumberFormat &format);

// A pie chart's legend runs over the slices of its first shown pie
// instead: each entry the slice's point number, its label text and its
// fill (`fill`, of the entry just delivered).
struct ChtSeriesIter {
    ChtInstance *chart;
    int32_t order[CHT_SERIES_COUNT];
    int32_t count;
    int32_t position;
    uint32_t mode;
    char text[CHT_ITEM_TEXT_BYTES];
    ChtPieIteration slices;
    bool by_slice;
    uint16_t fill;
};
bool chIterBegin(ChtInstance *chart, ChtSeriesIter *iter, uint32_t mode);
// The next series and its name; false at the end.
bool chIterNext(ChtSeriesIter *iter, const char **text, int32_t *series);
void chIterEnd(ChtSeriesIter *iter);
int32_t chIterCount(ChtInstance *chart, uint32_t mode);

// The extremes of the series of plot kind `kind` on value axis `axis`
// (1 or 2), summed per category when stacked; false when no value counted.
// Points beyond the per-series limit are not read; the sums grow with the
// categories read, so any count of categories is summed.
bool chStackRange(ChtInstance *chart, int32_t axis, uint8_t kind, bool stacked, bool logarithmic, double *low,
                  double *high, int32_t *points);

// Whether a series of the chart is drawn: present, with data, not hidden.
ChtSeriesRecord *chDrawnSeries(ChtInstance *chart, int32_t series);
// Whether the chart is drawn in three dimensions.
bool chThreeD(const ChtInstance *chart);
// The next cell of a series: false at the end; the value is the missing
// value for a missing cell, one that is no number or, on a logarithmic
// axis, a value of 0 or below.
struct ChtRangeCursor;
bool chNextSeriesValue(ChtRangeCursor *cursor, bool logarithmic, double *value);
