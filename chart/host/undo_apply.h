// Undo records given back by the host applied (the records:
// chart/model/undo.h).
#pragma once

#include <cstdint>

#include "chart/core/instance.h"

// Applies a live record to the current chart and frees it: 0, or 2 when it
// is no live record or (kind 1) drawing onto the host window cannot begin
// (the record then stays). With an undo setting of 2 or more, applying kind
// 1 records records their reverse as a new group.
int32_t chApplyUndo(ChtInstance *chart, void *record);
