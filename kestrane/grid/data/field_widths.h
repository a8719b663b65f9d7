// How wide the columns of a new worksheet are: the widest text each field
// shows, its display name and its values in the first records of the found
// set.
#pragma once

#include <cstdint>
#include <vector>

#include "zvsqry01/join.h"

// The number of records a measure reads at most.
constexpr int32_t kMeasuredRecords = 100;

// The widest text of each field (in the units of the drawing context the
// grid measures in: its measuring context, else the view's; without one
// average characters of averageChar each): its display name with names,
// and its values in the first limit records of the current found set. One
// width for each field, in order.
std::vector<int32_t> MeasureFieldWidths(const FieldID *fields, int32_t count, bool names, int32_t limit,
                                        int32_t averageChar);
