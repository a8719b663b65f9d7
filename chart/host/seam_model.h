// What the host entries hand to parts of the engine not built yet: the
// data changed, the two-part texts, the data sheet's windows (true when
// the user changed data). Each answers its neutral value (seam_model.cpp) until the part
// that owns it replaces the body.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"

struct ChtDataSheet;

int32_t chDataChanged(ChtInstance *chart, const void *change, int32_t kind);
void chFreeTextPairs(ChtInstance *chart);
// The data window over the chart's own sheet (sheet_window.cpp): true when
// the user changed the data.
bool chRunSheetWindow(ChtInstance *chart, uint32_t window, int32_t second);
// The chart drawn over the data of sheet into target on dc, fitted and
// centred with its proportions kept (the data window's preview).
void chFitChartInRect(ChtInstance *chart, ChtDataSheet *sheet, uint32_t dc, const ChtRect32 *target);
