// Activation helpers shared by LibActivate and the default instance.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"

// Style pool, graphics configuration, drawing context and default styles of
// an instance being activated; 0 or 12 (CHT_LIB_NO_RESOURCE).
int32_t chCreateDrawingState(ChtInstance *chart);
// Activates the default instance as a new chart with sample data.
int32_t chActivateDefaultInstance(ChtInstance *chart);

// The graphics library's start and end for a chart; each is one call of the
// graphics library's chart-facing interface.
int32_t chGraphicsStart(void);
void chGraphicsEnd(void);
// The graphics configuration's use count: acquire 1 raises it, 0 lowers it.
int32_t chConfigureGraphics(int32_t acquire);
