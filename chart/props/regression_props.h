// The regression properties of a scatter chart's series (group 0xB2): the
// type, the first and last point fitted, the curve's own X range (which
// widens the X axis when it reaches beyond), the note, and the results read
// as text. On any other chart, or without a series, they answer 1. With
// separate X values a series' regression is that of its Y record.
#pragma once

#include <cstdint>

#include "chart/model/prop_request.h"

// Type (0xB200): shares its table entry with ScatterUseSeparateXValues.
ChtPropStatus chPropRegressionType(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                                   int32_t reading);
// A result as the property gives it: empty for none, else the single
// precision value in the language format (352), or "%.3e" when that takes
// 12 characters or more.
void chRegressionResultText(double value, char *out, uint32_t size);
