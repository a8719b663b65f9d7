// Data labels of the series of a chart drawn series by series: after the
// series themselves, each labelled series' points get the value, its share
// of the category total and the category text, anchored where the series
// drew the point (a bar's end, a stack segment's end, a line or area point).
#pragma once

#include <cstdint>

#include "chart/core/instance.h"

struct ChtPlotPass;

// Labels of every labelled series, the second value axis first and within
// an axis from series 29 down to 0; while one selected element is redrawn,
// only the labels of the pass's series. 0, 777 (the host asked to stop) or
// the first error.
int32_t chDrawDataLabels(ChtInstance *chart, const ChtPlotPass *pass);
// The labels of one series by its plot kind; 0 or the first error.
int32_t chDrawBarLabels(ChtInstance *chart, ChtSeriesRecord *series);
int32_t chDrawStackedBarLabels(ChtInstance *chart, ChtSeriesRecord *series);
int32_t chDrawLineLabels(ChtInstance *chart, ChtSeriesRecord *series);
// A value's share of its category's total of the same sign, in whole
// percent of its magnitude (a negative -10 of a -50 total: 20); 0 without
// a total.
double chLabelPercent(double value, double total);
// Fills the plot entry's data-label drawer (an empty slot only).
void chInstallDataLabels(void);
