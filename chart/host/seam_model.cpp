// Neutral answers of the object model and persistence (seam_model.h).
#include "chart/host/seam_model.h"

int32_t chDataChanged(ChtInstance *, const void *, int32_t) { return 0; }

void chFreeTextPairs(ChtInstance *) {}