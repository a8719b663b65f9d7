// Scatter charts (chart kind 2): the plot with its gridlines, the series
// as points placed by an X and a Y value (joined by lines, marked and
// labelled as each series asks), their regression curves, then the axes.
//
// A point whose X or Y value is missing or lies outside its axis's scale is
// neither marked nor labelled and breaks the series' line. A series of at
// least three points is fitted and its regression curve drawn
// (regression_fit.h).
#pragma once

#include <cstdint>

#include "chart/core/instance.h"
#include "chart/core/rect.h"

// Bits of a scatter series' first attribute byte: the line joining its
// points, its markers. Bits of its label flags: the X value, the Y value.
constexpr uint8_t CHT_SCATTER_LINE = 0x10;
constexpr uint8_t CHT_SCATTER_MARKERS = 0x20;
constexpr uint8_t CHT_SCATTER_X_LABEL = 0x01;
constexpr uint8_t CHT_SCATTER_Y_LABEL = 0x02;

// The whole plot of a scatter chart; 0, 333, 777 or the first drawing error.
int32_t chDrawScatter(ChtInstance *chart);
// The series first .. first + slots - 1 (pairs counted once when the chart
// pairs its series); 0, 333 or 777.
int32_t chDrawScatterSeries(ChtInstance *chart, int32_t first, int32_t slots);
// One point of series `series`, step by step. Its X value placed on the X
// axis (*at, the axis coordinate); false when it is missing or off the
// axis's scale, and the series' out-of-range bit is set.
bool chScatterPointValues(ChtInstance *chart, int32_t series, double x, int32_t *at);
// Its device point: the Y value on the series' value axis at X coordinate
// x_at; false when the Y value is missing or off that axis's scale.
bool chScatterPointPosition(ChtInstance *chart, const ChtSeriesRecord *r, int32_t x_at, double y, ChtPoint *out);
// What the series shows of it: the line from the previous point (null: the
// line broke before it), its marker, its label. 0 or the walk's answer.
int32_t chScatterPointLabel(ChtInstance *chart, ChtSeriesRecord *r, ChtPoint p, const ChtPoint *previous, double x,
                            double y, int32_t point);
// Makes these the walk's scatter drawer and the plot entry's series range.
void chInstallScatterDrawers(void);
