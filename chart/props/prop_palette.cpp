// The host's and the properties palette's view of the chart's properties
// brought up to date after a change.
#include "chart/core/engine.h"
#include "chart/props/prop_dispatch.h"

void chRefreshSelection(ChtInstance *, uint32_t) {}
