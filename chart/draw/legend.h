// The legend drawn: its box, then per named series a sample of how the
// series is drawn (kind 31) and its name (kind 30), inside the legend
// element (kind 29). The entries stand where the legend's text block puts
// them (legend_layout.h).
#pragma once

#include <cstdint>

#include "chart/core/element_kinds.h"
#include "chart/core/instance.h"

// The legend in its device box. samples is 1 from the frame-object drawing
// and 0 while a selected entry name is redrawn (no samples, no box: handles
// around every name). 0 or the first error; nothing without entry texts.
int32_t chDrawLegend(ChtInstance *chart, const ChtRect32 &box, uint8_t samples);
// The sample of series s in box.
// A pie legend's sample of one slice: the box filled with the slice's
// fill, framed with the pie set's edge. 0 or the walk's answer.
int32_t chDrawPieLegendSample(ChtInstance *chart, int32_t slice, uint16_t fill, const ChtRect32 &q);
int32_t chDrawLegendSample(ChtInstance *chart, int32_t s, const ChtRect32 &box);
// The name of series s on one line at box's top-left corner (element kind
// 30 over box); 0.
int32_t chDrawLegendName(ChtInstance *chart, int32_t s, const ChtRect32 &box, const char *name);
// While a selected entry name is redrawn, every name gets corner handles
// instead of being drawn.
bool chLegendNamesHandled(const ChtInstance *chart);
