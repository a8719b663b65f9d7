// The plot area of an axis chart: its background, the grid, reference and
// base lines of each axis, the series (through the plot drawing entry), the
// plot frame, and the axes with their marks, labels and titles, in this
// order; the same in every walk mode.
#pragma once

#include <cstdint>

#include "chart/host/instance.h"

// Bit 0 of the chart's frame flags: the plot has a frame.
constexpr uint8_t CHT_FRAME_PLOT_BORDER = 0x01;

// 0, 777 when the host asked to stop, or the first drawing error.
int32_t chDrawPlotArea(ChtInstance *chart);
// Whether the category axis is drawn a second time, against the second
// value axis.
bool chWantsSecondCrossing(const ChtInstance *chart);
// Sets the engine's plot-limit flag (1 for any nonzero flag).
void chSetPlotLimitFlag(int32_t flag);
// Makes the plot area the walk's drawer of two-dimensional plots.
void chInstallPlotDrawers(void);
