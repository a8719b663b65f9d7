// Fuzz target: the whole chart loader over arbitrary bytes (header, style
// pool, compatibility section, text scale, object records, data sheet), a
// chart it took saved again, and chartdump's record listing of the same
// bytes. Seeds: streams the engine
// saves (chart/tests/data/make_chart_streams.py and chartdump --save).
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "chart/data/data_sheet.h"
#include "chart/core/engine.h"
#include "chart/host/chart_init.h"
#include "chart/stream/chart_stream.h"
#include "chart/store/record_dump.h"
#include "chart/tests/fuzz/byte_stream.h"
#include "outside/zvsso31/zvsso31.h"
#include "zglo11/zglo11_chart.h"
#include "zglo11/zglo11_styles.h"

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
    chart->palette_registration = -1; // not registered with a palette
    if (chCreateChartArrays(chart) != CHT_OK) {
        delete chart;
        return 0;
    }
    chSetAxisDefaults(chart);
    chSheetCreate(&chart->data_sheet);
    chart->sheet_flags = CHT_SHEET_OWN_DATA;
    chart->styles_created = 1;
    chPushChart(chart);
    chartfuzz::ByteInput in{data, size, 0};
    ChtStream stream = {&chartfuzz::ReadBytes, nullptr, &chartfuzz::SeekBytes, reinterpret_cast<intptr_t>(&in), 0};
    // A stream that starts with a file header is read as a style file.
    const int32_t style_file = size > 1 && data[0] == 0x4E && data[1] == 0x20 ? 1 : 0;
    // A chart the loader took is saved again: whatever records it kept from
    // the bytes, the writers keep to their buffers (their assertions).
    if (chLoadChart(&stream, chart, style_file) == CHT_STREAM_OK) {
        size_t written = 0;
        ChtStream sink = {nullptr, &chartfuzz::CountBytes, nullptr, reinterpret_cast<intptr_t>(&written), 0};
        chSaveChart(&sink, chart, style_file);
    }
    chPopChart(chart);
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
