// Line series of a two-dimensional chart, and stacked lines and areas. Each
// series keeps its polyline (or area polygon) in its record between paints:
// rebuilt when the layout marks the geometry stale, moved when only the
// plot moved. One plot-wide element per series strokes (or fills) it, then
// emits the series' markers.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"

// The unstacked line series; 0, 333, 777 or a marker's error.
int32_t chDrawLineSeries(ChtInstance *chart, int32_t pass, int32_t selection);
// The markers of a line series: point i of its full list (or polyline) as
// item i, below its marker count; 0 or the first error.
int32_t chDrawLineMarkers(ChtInstance *chart, ChtSeriesRecord *series);

// Stacked lines (kind 1) or every area series (kind 4), in reverse series
// order so that higher layers are painted first; 0, 333, 777 or a marker's
// error.
int32_t chDrawLinesAndAreas(ChtInstance *chart, uint8_t kind, int32_t pass, int32_t selection);
// The outline of one series of the kind on its axis, from the stack table
// (at stack index `rank`) or, with rank -1, from its cells; true when the
// series has its list afterwards.
bool chBuildSeriesOutline(ChtInstance *chart, uint8_t kind, ChtSeriesRecord *series, int32_t rank);
