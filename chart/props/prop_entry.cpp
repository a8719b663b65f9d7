// One property record of the host interface through the dispatchers, on
// the chart made current for the call.
#include "chart/core/engine.h"
#include "chart/props/prop_dispatch.h"

int32_t chPropertyGet(ChtInstance *chart, ChtPropertyRecord *record, uint32_t designator) {
    ChtChartScope scope(chart);
    ChtPropRequest list[2] = {*record, {}};
    chGetProperties(designator, list);
    *record = list[0];
    return 0;
}

int32_t chPropertySet(ChtInstance *chart, ChtPropertyRecord *record, uint32_t designator, int32_t undo) {
    ChtChartScope scope(chart);
    ChtPropRequest list[2] = {*record, {}};
    chSetProperties(designator, list, undo);
    *record = list[0];
    return 0;
}
