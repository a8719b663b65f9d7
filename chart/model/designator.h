// Designators (chart/core/object_types.h) resolved: what a designator
// names in the laid-out chart, and back; the selection made from one.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"
#include "chart/core/object_types.h"
#include "chart/draw/element_walk.h"

// What a designator resolves to is the walk's element record
// (ChtObjectRecord, chart/draw/element_walk.h): bounds in device units of the
// current drawing context, the element kind (0 none), the item (-1 no item)
// and the index; resolution leaves the other fields alone.

// The current selection of the chart as a designator (type, index, item).
uint32_t chSelectionDesignator(const ChtInstance *chart);

// Fills record for designator; returns 1, or 0 for a series index of 30 or
// more given with an item, or for series labels with such an index.
int32_t chResolveDesignator(ChtInstance *chart, uint32_t designator, ChtObjectRecord *record);
// The designator of a laid-out element (255 for kinds outside 18-92); writes
// the element's category byte.
uint32_t chElementToDesignator(ChtInstance *chart, const ChtObjectRecord *element, uint8_t *category);
// A radar chart whose axes carry scales of their own (the radar settings'
// independent scales bit, as set, before any layout): its value axis is a
// radar axis per spoke.
bool chRadarOwnScales(ChtInstance *chart);
// The designator a click on the object selects.
uint32_t chWidenDesignator(ChtInstance *chart, uint32_t designator, int32_t drill_down);
// 1 when type, index and item equal the current chart's selection.
int32_t chIsCurrentSelection(uint32_t designator);
// Makes the object the current selection: 0, or 2 when it cannot be resolved.
int32_t chSelectObject(ChtInstance *chart, uint32_t designator, int32_t flag);
// Adds the element of an object (kind, object number, item as the kind
// keeps it, its kept rectangle) to the current chart's selection in a
// directly drawing element group, then tells the host and the palette
// that the chart changed (chNotifyChanged); the host's answer.
int32_t chSelectObject(uint8_t kind, int32_t object, int32_t item);
