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
// The sheet's notices 7 and 8: a tab-separated text (argument, terminated)
// pasted into the chart's sheet from its corner on, the host told when
// anything was pasted; the host's ranges read into the sheet (the block's
// second sheet when second is set), each item the host holds replacing the
// sheet's. Both 1.
int32_t chPasteSheetData(ChtInstance *chart, void *argument);
int32_t chLoadSheetData(ChtInstance *chart, void *argument, int32_t second);
// The host's paste, copy, cut and clear commands available (flag nonzero)
// or not.
void chSetDataEditCommands(ChtInstance *chart, int32_t flag);
// A sheet window's clipboard request (1 cut, 2 copy, 3 paste, 6 clear);
// window 0 names the running data window's grid. The result of the request;
// a clear for a window without a data word does nothing.
int32_t chSheetWindowClipboard(uint32_t window, int32_t request);
