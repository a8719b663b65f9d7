// Neutral answers of the object model and persistence (seam_model.h).
#include "chart/host/seam_model.h"

int32_t chDataChanged(ChtInstance *, const void *, int32_t) { return 0; }

void chFreeTextPairs(ChtInstance *) {}
// The data sheet's windows are not built yet: nothing shows, nothing
// changes, nothing is confirmed.
bool chRunSheetWindow(ChtInstance *, uint32_t, int32_t) { return false; }
