// Undo's chart copies: the whole chart saved into a temporary file and
// recorded as an undo record of kind 3 (chart/model/undo.h), and such a copy
// loaded back into the chart.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"

// The chart saved (style-file form) into a new temporary file "ZVCH...",
// recorded as kind 3: 0, or the save's status (no file is left behind).
int32_t chUndoSnapshotFile(ChtInstance *chart);
// Loads a chart copy of a kind 3 record into the chart through the
// style-file rules (the data stay, the look comes from the copy): the load
// status.
int32_t chLoadChartCopy(ChtInstance *chart, const char *file);
