// The radar chart drawn as elements of the walk: the plot area inside its
// boundary (a circle, or a polygon through the spoke ends), area series,
// spokes, rings and tick marks, line series and markers, the boundary's
// outline, data labels, value labels and category labels; and each kind
// of element drawn again on its own for the selection.
//
// Elements: 20 the plot (item 1); 32 data labels (series, point); 33
// markers, 34 line pieces, 35 area pieces (series, point); 45 and 48 minor
// and major rings; 57 a spoke; 60 and 63 minor and major tick marks; 65 a
// category label (item: the category); 66 a value label inside the value
// labels of its spoke (69). Spoke elements carry item 1 with shared scales
// and the spoke's number + 10 with scales of their own.
#pragma once

#include <cstdint>
#include <vector>

#include "chart/draw/element_list.h"
#include "chart/core/instance.h"
#include "chart/layout/radar_layout.h"

// One point of a series on its spoke: its value (the stacked sum when the
// series stacks), the point, the base it stands on (the sums below it, or
// the centre) and the base of the other sign there.
struct ChtRadarPoint {
    int32_t spoke;
    double value;
    int32_t radius; // of the point
    ChtPoint32 at;
    ChtPoint32 base;
    ChtPoint32 other_base;
};

// The running sums of the stacked series of one kind, per spoke.
struct ChtRadarStack {
    double positive[CHT_RADAR_MAX_AXES];
    double negative[CHT_RADAR_MAX_AXES];
};

// The points of a series with a value on the spokes, in spoke order
// (missing values left out); stacks: the running sums when the series
// stacks (updated), else null.
std::vector<ChtRadarPoint> chWalkRadarSeries(ChtInstance *chart, const ChtSeriesRecord *series, ChtRadarStack *stack);

// The whole radar: 0, 333, or 777 when the host asked to stop.
int32_t chDrawRadar(ChtInstance *chart);
// Single kinds of elements (drawn again for the selection); a spoke's own
// parts (-1: every spoke's; with shared scales always every spoke's).
int32_t chDrawRadarSeries(ChtInstance *chart, uint8_t kind, int32_t series);
int32_t chDrawRadarSeriesLabels(ChtInstance *chart, int32_t series);
int32_t chDrawRadarGridlines(ChtInstance *chart, bool major);
int32_t chDrawRadarAxes(ChtInstance *chart);
int32_t chDrawRadarAxis(ChtInstance *chart, int32_t spoke);
int32_t chDrawRadarTicks(ChtInstance *chart, bool major);
int32_t chDrawRadarAxisTicks(ChtInstance *chart, bool major, int32_t spoke);
int32_t chDrawRadarCategoryLabels(ChtInstance *chart);
int32_t chDrawRadarValueLabels(ChtInstance *chart);
int32_t chDrawRadarAxisLabels(ChtInstance *chart, int32_t spoke);

// Fills the walk's radar drawer and the selection's radar redraw when empty.
void chInstallRadarDrawers(void);
