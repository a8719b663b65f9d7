// A style attribute chosen by the user applied to the selected elements:
// each element's style changed in its place (or, for a single data point,
// legend entry or slice of a kind that keeps item styles, in the item's
// override), and the chart laid out again when the change can alter text
// sizes.
#pragma once

#include <cstdint>

#include "chart/draw/element_list.h"
#include "chart/core/instance.h"

// An attribute: the style element in the low byte, its group in the high
// byte (4 fills, 5 texts).
constexpr uint16_t CHT_ATTR_GROUP_FILL = 4;
constexpr uint16_t CHT_ATTR_GROUP_TEXT = 5;

// Applies attribute = value to one element (or, with none, to every
// selected element, newest first). *changed is set when any element was
// looked at. 0, or the first error (333 when an override cannot be made).
int32_t chApplyStyleToSelection(ChtInstance *chart, const ChtElementRecord *element, bool *changed, uint16_t attribute,
                                uintptr_t value);
