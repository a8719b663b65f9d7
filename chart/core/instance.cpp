// The instance's records reached by index (instance.h).
#include "chart/core/instance.h"

#include "chart/core/containers.h"

ChtSeriesRecord *chSeriesAt(ChtInstance *chart, int32_t series) {
    if (!chart || series < 0 || uint32_t(series) >= chart->series.count)
        return nullptr;
    return static_cast<ChtSeriesRecord *>(chArrayAt(&chart->series, uint32_t(series)));
}
