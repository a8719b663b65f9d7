// Styles of single items kept as overrides of their object's style (one
// record per item in a label array), and the chart's current-style record
// that gathers the styles of the selection.
//
// An override record owns one use of its style in the chart's style pool:
// setting an attribute changes the record's style in place (the pool may
// give it a new number), removing the record gives the use back.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"

// Style groups: the top four bits of a style number.
constexpr uint16_t CHT_STYLE_GROUP_TEXT = 0;
constexpr uint16_t CHT_STYLE_GROUP_LINE = 1;
constexpr uint16_t CHT_STYLE_GROUP_FILL = 2;
constexpr uint16_t CHT_STYLE_GROUP_MARKER = 3;
constexpr uint16_t CHT_STYLE_GROUP_AREA = 4; // a filled area with its edge
constexpr uint16_t CHT_STYLE_KEPT_LAST = 0x4FFF;

// Records a style in its fields of a current-style record (the chart's
// when record is null): text, line or fill by its group, an area as line,
// marker and fill. 0 when kept; group + 1 when the style is not kept
// (markers, numbers above 0x4fff), the record unchanged.
int32_t chRecordStyle(ChtInstance *chart, ChtCurrentStyle *record, uint16_t style);

// The override of an item of an object in a label array: true and its
// style and index when found; index 0 otherwise.
bool chFindItemStyle(uint32_t item, uint32_t object, ChtArray *labels, uint16_t *style, uint32_t *index);

// Sets an attribute (a style element) of an item's override; the first set
// makes the override from the object's style. 0, or 333 when the record
// cannot be made (nothing changed then).
int32_t chSetItemStyle(ChtInstance *chart, uint32_t item, uint32_t object, uint16_t object_style, ChtArray *labels,
                       int16_t attribute, uintptr_t value);

// Removes every override whose item key (or object key, by_object) is key,
// newest first, giving back their styles' uses; the last record removed is
// copied to *removed (when given). The number removed.
uint32_t chRemoveItemStyles(ChtInstance *chart, uint32_t key, bool by_object, ChtArray *labels,
                            ChtLabelRecord *removed);
// Removes the one override of an item of an object; whether there was one.
bool chRemoveItemStyle(ChtInstance *chart, uint32_t item, uint32_t object, ChtArray *labels);
