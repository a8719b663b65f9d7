// Fuzz target: the whole chart loader over arbitrary bytes (header, style
// pool, compatibility section, text scale, object records, data sheet), and
// chartdump's record listing of the same bytes. Seeds: streams the engine
// saves (chart/tests/data/make_chart_streams.py and chartdump --save).
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "chart/data/data_sheet.h"
#include "chart/host/engine.h"
#include "chart/host/seam_data.h"
#include "chart/store/chart_stream.h"
#include "chart/store/record_dump.h"
#include "outside/zvsso31/zvsso31.h"
#include "zglo11/zglo11_chart.h"
#include "zglo11/zglo11_styles.h"

namespace {

struct Input {
    const uint8_t *data;
    size_t size;
    size_t position;
};

int32_t ReadInput(intptr_t user, intptr_t, void *buffer, int32_t count) {
    auto *in = reinterpret_cast<Input *>(user);
    const size_t n = std::min(size_t(count), in->size - in->position);
    std::memcpy(buffer, in->data + in->position, n);
    in->position += n;
    return int32_t(n);
}

int32_t SeekInput(intptr_t user, intptr_t, int32_t offset, int32_t origin) {
    auto *in = reinterpret_cast<Input *>(user);
    const int64_t base = origin == 1 ? int64_t(in->position) : origin == 2 ? int64_t(in->size) : 0;
    const int64_t target = base + offset;
    if (target < 0 || target > int64_t(in->size))
        return -1;
    in->position = size_t(target);
    return int32_t(target);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string listing;
    chDumpRecords(data, size, &listing);

    // The graphics library, started once (its font list lives as long as it
    // does) and ended at exit.
    static const bool graphics = WGLSInit() == 0 && std::atexit([] { WGLSTerm(); }) == 0;
    if (!graphics)
        return 0;
    // The chart heap over the shared services compiled in.
    chModule().services.interfaces[0] = VKEServiceInterface(VKE_SERVICE_MEM);
    auto *chart = new ChtInstance();
    if (chCreateChartArrays(chart) != CHT_OK) {
        delete chart;
        return 0;
    }
    chSetAxisDefaults(chart);
    chSheetCreate(&chart->data_sheet);
    chart->sheet_flags = CHT_SHEET_OWN_DATA;
    chart->styles_created = 1;
    chPushChart(chart);
    Input in{data, size, 0};
    ChtStream stream = {&ReadInput, nullptr, &SeekInput, reinterpret_cast<intptr_t>(&in), 0};
    // A stream that starts with a file header is read as a style file.
    const int32_t style_file = size > 1 && data[0] == 0x4E && data[1] == 0x20 ? 1 : 0;
    chLoadChart(&stream, chart, style_file);
    chPopChart();
    // What a host does with the instance whatever the load answered.
    chFreeChartArrays(chart);
    if (chart->data_sheet)
        chSheetRelease(chart->data_sheet);
    if (chart->style_pool)
        WSMSTerm(chart->style_pool);
    if (chModule().engine.style_pool == chart->style_pool)
        chModule().engine.style_pool = nullptr;
    delete chart;
    return 0;
}
