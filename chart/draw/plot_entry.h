// The plot drawing entry: the series of an axis chart drawn in one pass
// (cursors opened, plot kinds and stacking decided, drawn by kind, data
// labels and stack totals, cursors closed). The series, label and total
// drawers are hooks that the series drawing fills; empty ones draw nothing.
#pragma once

#include <cstdint>

#include "chart/core/drawing_state.h"
#include "chart/core/instance.h"

struct ChtCategoryState;

// Mode bits of chDrawPlot: the data-label pass, the stack-total pass; the
// low bits are the pass code of the category pass.
constexpr uint8_t CHT_PLOT_LABEL_PASS = 8;
constexpr uint8_t CHT_PLOT_TOTAL_PASS = 16;
constexpr uint8_t CHT_PLOT_PASS_CODE = 0x07;
constexpr uint8_t CHT_PLOT_ALL_PASSES = 31;
// Stacking flags of the chart's style flags, and as plot kind bits.
constexpr uint16_t CHT_STACK_LINES = 0x80;
constexpr uint16_t CHT_STACK_BARS = 0x40;
constexpr uint16_t CHT_STACK_AREAS = 0x20;
constexpr uint32_t CHT_PLOT_WORK_BYTES = 4096;
constexpr int CHT_SERIES_OFFSET_PAIRS = 30;

// What one drawing of the plot found and shares with its drawers.
struct ChtPlotPass {
    uint8_t mode;
    uint16_t selection;
    uint8_t kinds;      // plot kind bits of the shown series
    uint8_t stacked;    // plot kind bits drawn stacked
    uint8_t labels;     // union of the shown series' label flags (label pass)
    uint32_t with_data; // the series whose values can be read (bit per series)
    // Drawing category by category: every series' value and point of the
    // category in hand (ChtCategoryState of series_cursors.h).
    const ChtCategoryState *category;
    bool small_gap;    // a 2D chart's bars with a gap below 5 %
    int32_t bar_width; // device units
    void *work;        // the working block (cursors and per-category buffers)
};

ChtPlotDrawers &chPlotDrawers();

// The plot's series; 0, 333, 777 or an error of the series drawing.
int32_t chDrawPlot(ChtInstance *chart, uint8_t mode, uint16_t selection);
// For the element walk: clipped to the data area while painting, the axes
// placed, then a scatter chart's series range or chDrawPlot.
int32_t chDrawPlotSeries(ChtInstance *chart, uint16_t selection, uint8_t mode);
// The series range drawing of a scatter chart (the scatter drawing fills the
// hook; series first .. end - 1).
int32_t chDrawSeriesRange(ChtInstance *chart, int32_t mode, int32_t first, int32_t end);
// The plot kinds drawn stacked for a chart's stacking flags.
uint8_t chStackedKinds(const ChtInstance *chart);
