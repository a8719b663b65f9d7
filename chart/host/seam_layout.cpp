// Neutral answers of the layout and drawing operations (seam_layout.h).
#include "chart/host/seam_layout.h"

int32_t chCreateDefaultContents(ChtInstance *) { return 0; }
int32_t chFreeItemTableData(ChtInstance *, int32_t) { return 0; }

void chFreeTextStore(ChtInstance *chart) {
    if (chart)
        chart->text_store = nullptr;
}

void chTerminateLayout(void) {}
