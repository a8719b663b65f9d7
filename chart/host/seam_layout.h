// What the host interface uses of parts of the layout not built yet: the
// default contents of a new chart, the text store, the item table's data
// and the layout's end. Each operation answers its neutral value
// (seam_layout.cpp) until the part that owns it replaces the body.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"

// Creates the default chart contents of a new chart; 0 or an error.
int32_t chCreateDefaultContents(ChtInstance *chart);
// Frees the data blocks of the item table's entries (all with the flag, else
// the unchanged ones) and, with the flag, the table itself; 0.
int32_t chFreeItemTableData(ChtInstance *chart, int32_t all);
void chFreeTextStore(ChtInstance *chart);
// Frees the current chart's element list and layout state.
void chTerminateLayout(void);
