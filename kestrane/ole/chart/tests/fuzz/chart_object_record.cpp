// The readers of a chart's stored part over arbitrary bytes: the first
// byte picks the form (the list record at an old or a newer version, the
// record head, the transfer block); whatever they take is written again.
#include <cstdint>
#include <vector>

#include "kestrane/ole/chart/chart_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    const uint8_t form = data[0] % 4;
    const uint8_t *rest = data + 1;
    const size_t length = size - 1;
    ChartDefinition definition;
    std::vector<uint8_t> state, out;
    size_t used = 0;
    int32_t type = 0;
    switch (form) {
    case 0:
        ReadChartRecordLists(rest, length, kChartVersionLabels, &definition, &state, &used);
        break;
    case 1:
        ReadChartRecordLists(rest, length, kChartVersionKindEach, &definition, &state, &used);
        break;
    case 2:
        if (ReadChartRecordHead(rest, length, &type, &state, &used))
            WriteChartRecordHead(type, state, &out);
        break;
    default:
        if (ReadChartTransferBlock(rest, length, &definition, &state, &used))
            WriteChartTransferBlock(definition, state, &out);
        break;
    }
    return 0;
}
