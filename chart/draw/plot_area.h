// The plot area of an axis chart: its background, the grid, reference and
// base lines of each axis, the series (through the plot drawing entry), the
// plot frame, and the axes with their marks, labels and titles, in this
// order; the same in every walk mode.
#pragma once

#include <cstdint>
#include <utility>

#include "chart/draw/element_clip.h"
#include "chart/draw/element_walk.h"
#include "chart/draw/primitives.h"
#include "chart/core/instance.h"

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

// The plot (element kind plot, item 1) over `plot`, drawn by `draw` when the
// walk enters it; `bounds_test` as the element spec's.
template <class F> int32_t chWalkPlotElement(const ChtRect32 &plot, uint8_t bounds_test, F draw) {
    ChtElementSpec spec;
    spec.kind = CHT_KIND_PLOT;
    spec.item = 1;
    spec.index = 0;
    spec.bounds = plot;
    spec.bounds_test = bounds_test;
    return chWalkElementWith(spec, std::move(draw));
}
// `draw` (the series) clipped to the plot while painting straight onto a DC;
// its result.
template <class F> int32_t chDrawClippedToPlot(const ChtRect32 &plot, F draw) {
    ChtClipState clip = {};
    const bool direct = chWalkState().mode == CHT_WALK_PAINT && chDrawState().dc;
    if (direct)
        chBeginElementClip(chDrawState().dc, &clip, plot);
    const int32_t rc = draw();
    if (direct)
        chEndElementClip(&clip);
    return rc;
}
// The gridlines and reference lines of the category axis and of each value
// axis shown, then the base lines; 0 or the first error.
int32_t chDrawPlotGrids(ChtInstance *chart);
// The plot's frame, when the chart's frame flags ask for one, as the plot
// element.
int32_t chDrawPlotBorder(ChtInstance *chart, const ChtRect32 &plot);
