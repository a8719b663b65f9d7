// Neutral answers of the object model and persistence (seam_model.h).
#include "chart/host/seam_model.h"

#include "chart/data/host_ranges.h"

// The host's data changed: a chart drawn from the host's ranges reads them
// again (a chart of its own sheet keeps its data).
int32_t chDataChanged(ChtInstance *chart, const void *, int32_t) {
    if (!chart || (chart->sheet_flags & CHT_SHEET_OWN_DATA))
        return 0;
    chart->range_flags |= CHT_RANGES_WANTED;
    chart->creating_ranges = 1;
    chCreateRanges(chart);
    chart->creating_ranges = 0;
    chart->needs_layout = 1;
    return 1;
}

void chFreeTextPairs(ChtInstance *) {}