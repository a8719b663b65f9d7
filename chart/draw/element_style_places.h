// Where each element kind keeps its style number, and the styles of the
// selection gathered into the chart's current-style record.
//
// A kind's style lives in the chart instance (plot, title, note, legend,
// stack totals), in the record of the element's axis (gridlines, lines,
// ticks, labels, titles) or in the record of its series (labels, markers,
// lines, bars and areas). Variant 2 asks for the second style of an area:
// its edge rather than its fill. Kinds whose owners do not exist yet (pies,
// 3D parts, number tables) have no place.
#pragma once

#include <cstdint>

#include "chart/draw/element_list.h"
#include "chart/core/instance.h"

constexpr int32_t CHT_STYLE_VARIANT_EDGE = 2;

// The place of an element's style; null when its kind keeps none here.
uint16_t *chElementStylePlace(ChtInstance *chart, const ChtElementRecord &element, int32_t variant);
// Reads or writes an element's style number; false when it has no place.
bool chGetElementStyle(ChtInstance *chart, const ChtElementRecord &element, uint16_t *style, int32_t variant);
bool chSetElementStyle(ChtInstance *chart, const ChtElementRecord &element, uint16_t style, int32_t variant);

// Records the styles of one selected element in a current-style record
// (the chart's when null): an item's override when it has one, else its
// kind's style, the series's text style for kinds with text, and the edge
// of an area without an override. Legend entries are skipped. 0.
int32_t chResolveElementStyles(ChtInstance *chart, ChtCurrentStyle *record, const ChtElementRecord &element);
