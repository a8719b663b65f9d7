// The instance's states: activation (new, stored, from host data), opening,
// closing and termination.
#include <algorithm>
#include <cstring>
#include <vector>

#include "chart/core/property_ids.h"
#include "chart/data/host_ranges.h"
#include "chart/host/activation.h"
#include "chart/host/chart_defaults.h"
#include "chart/host/chart_init.h"
#include "chart/host/dialogs.h"
#include "chart/core/engine.h"
#include "chart/host/messages.h"
#include "chart/host/paint.h"
#include "chart/host/palette_link.h"
#include "chart/data/data_sheet.h"
#include "chart/host/menus.h"
#include "chart/data/param_props.h"
#include "chart/host/seam_layout.h"
#include "chart/host/text_edit.h"
#include "chart/model/designator.h"
#include "chart/props/prop_dispatch.h"
#include "chart/stream/chart_stream.h"
#include "platform/kernel/file.h"
#include "platform/gdi/gdi.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "zglo11/zglo11_chart.h"
#include "zglo11/zglo11_styles.h"

namespace {

constexpr uint32_t kWholeRangeItem = 255;
constexpr int kFormatNameBytes = 64;

// Sample data of the default instance: columns 1 to 4, rows 1 to 3.
constexpr int kSampleRows = 3;
constexpr int kSampleColumns = 4;
constexpr int kSampleTextBytes = 64;
constexpr double kSampleValues[kSampleRows][kSampleColumns] = {{20, 10, 15, 12}, {30, 25, 27, 29}, {25, 15, 21, 17}};

void PrepareDataCoupling(ChtInstance *chart) {
    if (chart->sheet_flags & CHT_SHEET_LAYOUT_DECIDED)
        return;
    if (!chart->data_sheet)
        chSheetCreate(&chart->data_sheet);
}

int32_t ActivateStored(ChtInstance *chart) {
    chart->change_counter = 1;
    PrepareDataCoupling(chart);
    if (chCallHost(chart, CHT_HOST_HOLDS_RANGE, 0, kWholeRangeItem))
        chart->sheet_flags &= uint8_t(~CHT_SHEET_OWN_DATA);
    else
        chart->sheet_flags |= CHT_SHEET_OWN_DATA;
    int32_t result = chLoadFromHost(chart);
    chart->range_flags |= CHT_RANGES_CREATED;
    if (result == CHT_OK && (chart->sheet_flags & CHT_SHEET_OWN_DATA)) {
        chart->creating_ranges = 1;
        chCreateRanges(chart);
        chart->creating_ranges = 0;
        chart->sheet_flags |= CHT_SHEET_LAYOUT_DECIDED;
    }
    return result;
}

int32_t ActivateFromData(ChtInstance *chart) {
    PrepareDataCoupling(chart);
    chart->sheet_flags |= CHT_SHEET_OWN_DATA;
    char format[kFormatNameBytes] = "";
    if (!chCallHost(chart, CHT_HOST_FORMAT_NAME, reinterpret_cast<intptr_t>(format), 0) || !format[0])
        std::memcpy(format, chModule().native_format_name, kFormatNameBytes);
    format[kFormatNameBytes - 1] = 0;
    if (!chCallHost(chart, CHT_HOST_OPEN_FORMAT_READ, reinterpret_cast<intptr_t>(format), 0))
        return 1;
    const int32_t result = chLoadFromHost(chart);
    chCallHost(chart, CHT_HOST_READ_ENDED, 0, 0);
    return result;
}

// A chart stream over bytes in memory (written at the end, read from the
// place reached).
struct MemoryBytes {
    std::vector<uint8_t> bytes;
    size_t at = 0;
};

int32_t MemoryRead(intptr_t user, intptr_t, void *buffer, int32_t count) {
    auto *m = reinterpret_cast<MemoryBytes *>(user);
    if (count < 0)
        return -1;
    const size_t n = std::min(size_t(count), m->bytes.size() - m->at);
    std::memcpy(buffer, m->bytes.data() + m->at, n);
    m->at += n;
    return int32_t(n);
}

int32_t MemoryWrite(intptr_t user, intptr_t, const void *buffer, int32_t count) {
    if (count < 0)
        return -1;
    auto *m = reinterpret_cast<MemoryBytes *>(user);
    const auto *p = static_cast<const uint8_t *>(buffer);
    m->bytes.insert(m->bytes.end(), p, p + count);
    return count;
}

int32_t MemorySeek(intptr_t user, intptr_t, int32_t offset, int32_t origin) {
    auto *m = reinterpret_cast<MemoryBytes *>(user);
    const int64_t base = origin == 0 ? 0 : origin == 1 ? int64_t(m->at) : int64_t(m->bytes.size());
    const int64_t to = base + offset;
    if (to < 0 || to > int64_t(m->bytes.size()))
        return -1;
    m->at = size_t(to);
    return int32_t(to);
}

// A new chart takes its look from the style file its style settings name,
// when that is an existing file (none named, a missing file or a directory:
// the default look stays). A file that is no style file, or breaks off
// part-way, leaves the default look too, silently: the look is kept in
// memory first and taken back after a failed load.
int32_t LoadStyleFile(ChtInstance *chart) {
    const char *path = chart->style_settings.file_path;
    if (!path[0] || strnlen(path, CHT_STYLE_PATH_BYTES) == CHT_STYLE_PATH_BYTES)
        return CHT_OK;
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return CHT_OK;
    MemoryBytes kept;
    ChtStream out = {nullptr, &MemoryWrite, nullptr, reinterpret_cast<intptr_t>(&kept), 0};
    if (chSaveChart(&out, chart, 1) != CHT_STREAM_OK)
        return CHT_OK;
    if (chLoad(chart, 1) == CHT_STREAM_OK)
        return CHT_OK;
    ChtStream in = {&MemoryRead, nullptr, &MemorySeek, reinterpret_cast<intptr_t>(&kept), 0};
    return chLoadChart(&in, chart, 1);
}

int32_t ActivateNew(ChtInstance *chart) {
    const bool defines_whole = chCallHost(chart, CHT_HOST_DEFINES_RANGE, 0, kWholeRangeItem) != 0;
    bool holds_whole = false;
    if (defines_whole) {
        holds_whole = chCallHost(chart, CHT_HOST_HOLDS_RANGE, 0, kWholeRangeItem) != 0;
        if (holds_whole)
            chart->range_flags |= CHT_RANGES_WHOLE_HELD;
    }
    const bool host_data = chCallHost(chart, CHT_HOST_HAS_NEW_DATA, 0, 0) != 0;
    if (host_data || holds_whole) {
        // No dialog: the user's default style file and subtype.
        chApplyChartDefaults(chart);
        chart->sheet_flags |= CHT_SHEET_LAYOUT_DECIDED;
    } else if (!chRunChartTypeDialog(chart)) {
        return CHT_LIB_CANCELLED;
    }
    int32_t result = chCreateDefaultContents(chart);
    if (result == CHT_OK)
        result = LoadStyleFile(chart);
    // The host's colours chosen in the chart-type dialog hold over the
    // style file's.
    if (result == CHT_OK && chart->style_settings.host_colours)
        chApplyHostColours(chart);
    if (result == CHT_OK)
        chDecideRanges(chart);
    return result;
}

} // namespace

int32_t chCreateDrawingState(ChtInstance *chart) {
    ChtModuleState &m = chModule();
    WSMStylePool *pool = nullptr;
    if (WSMSInit(&pool) != 0 || !pool)
        return CHT_LIB_NO_RESOURCE;
    chart->style_pool = pool;
    m.engine.style_pool = pool;
    if (chGraphicsStart() != 0)
        return CHT_LIB_NO_RESOURCE;
    chConfigureGraphics(1);
    chart->drawing_context = WGLSCreateContext(HDC(uint32_t(chart->host_dc[0])));
    if (!chart->drawing_context) {
        chConfigureGraphics(0);
        chGraphicsEnd();
        return CHT_LIB_NO_RESOURCE;
    }
    m.engine.drawing_context = chart->drawing_context;
    WGLSSetStyleMgr(chart->drawing_context, pool);
    // The arrays, defaults and default element styles of the chart.
    return chInitChart(1, 0);
}

int32_t chActivateDefaultInstance(ChtInstance *chart) {
    ChtChartScope scope(chart);
    chart->activated = 1;
    int32_t result = chCreateDrawingState(chart);
    if (result != CHT_OK)
        return result;
    ChtPropertyRecord kind = {CHT_PROP_CHART_STYLE, 0, 0, 0, 0};
    chPropertySet(chart, &kind, CHT_DESIGNATOR_SELECTION, 1);
    chart->sheet_flags |= CHT_SHEET_LAYOUT_DECIDED | CHT_SHEET_OWN_DATA;

    // The sample block, then the series names and the category labels.
    double values[kSampleRows * kSampleColumns];
    for (int row = 0; row < kSampleRows; ++row)
        for (int column = 0; column < kSampleColumns; ++column)
            values[row * kSampleColumns + column] = kSampleValues[row][column];
    ChtDataBlockRequest block = {1, 1, kSampleColumns, kSampleRows, values};
    char texts[kSampleColumns + kSampleRows][kSampleTextBytes] = {};
    ChtDataLabelRequest labels[kSampleColumns + kSampleRows] = {};
    ChtParamPropertyRecord records[1 + kSampleColumns + kSampleRows + 1] = {};
    records[0] = {CHT_PARAM_DATA, 0, 0, 0, reinterpret_cast<intptr_t>(&block), CHT_DATA_BLOCK, 0};
    for (int i = 0; i < kSampleColumns + kSampleRows; ++i) {
        chLoadResString(CHT_STR_SAMPLE_SERIES + uint32_t(i), texts[i], kSampleTextBytes);
        const bool series = i < kSampleColumns;
        labels[i] = {uint16_t(series ? i + 1 : i - kSampleColumns + 1), 0, texts[i]};
        records[1 + i] = {CHT_PARAM_DATA,
                          0,
                          0,
                          0,
                          reinterpret_cast<intptr_t>(&labels[i]),
                          series ? CHT_DATA_SERIES_LABEL : CHT_DATA_OTHER_LABEL,
                          0};
    }
    LibParamPropertySet(chart, records);
    return CHT_OK;
}

KST_API int32_t LibActivate(ChtInstance *chart, int32_t mode) {
    if (!chart)
        return CHT_LIB_NO_INSTANCE;
    ChtChartScope scope(chart);
    if (chart->activated)
        return CHT_LIB_WRONG_STATE;
    chAcquireHostDC(chart);
    chart->activation_words[0] = chart->activation_words[1] = 0;
    chart->activated = 1;
    int32_t result = chCreateDrawingState(chart);
    if (result == CHT_OK) {
        if (mode == CHT_ACTIVATE_STORED)
            result = ActivateStored(chart);
        else if (mode == CHT_ACTIVATE_FROM_DATA)
            result = ActivateFromData(chart);
        else
            result = ActivateNew(chart);
        if (result == CHT_OK) {
            chart->creating_ranges = 1;
            chCreateRanges(chart);
            chart->creating_ranges = 0;
        }
    }
    chReleaseHostDC(chart);
    return result & 0xFF;
}

KST_API int32_t LibOpen(ChtInstance *chart, const uint32_t windows[2], const ChtDeviceInfo *device,
                        const ChtGeometry *geometry, int32_t mode) {
    if (!chart)
        return CHT_LIB_NO_INSTANCE;
    ChtChartScope scope(chart);
    if (!chart->activated || (chart->opened && chart->open_mode == uint16_t(mode)))
        return CHT_LIB_WRONG_STATE;
    if (mode == 0)
        chPaletteKillCloseTimer();
    chart->opened = 1;
    chart->open_mode = uint16_t(mode);
    chart->in_place = mode == 0 ? 1 : 0;
    chart->host_window = windows ? windows[0] : 0;
    chart->second_window = windows ? windows[1] : 0;
    // With a window of its own the chart marks a new selection on it at
    // once (the handles of a clicked bar), not only at the next paint.
    chart->redraw_enable = chart->host_window ? 1 : 0;
    if (device && device->output_dc)
        chart->device_technology = uint16_t(GetDeviceCaps(HDC(device->output_dc), TECHNOLOGY));
    chCallHost(chart, CHT_HOST_COMMAND_HOOK, reinterpret_cast<intptr_t>(&chCommandHook),
               reinterpret_cast<intptr_t>(chart));
    if (mode == 0) {
        // The host's edit commands are its own only once it took the
        // chart's menu.
        if (chCreateChartMenu(chart))
            chTakeEditCommands(chart);
        chSetupGeometry(chart, device, geometry);
    }
    return CHT_LIB_OK;
}

KST_API int32_t LibClose(ChtInstance *chart, const uint32_t *close_record, const ChtDeviceInfo *device, intptr_t) {
    if (!chart)
        return CHT_LIB_NO_INSTANCE;
    ChtChartScope scope(chart);
    if (!chart->activated || !chart->opened)
        return CHT_LIB_WRONG_STATE;
    chCommitTextEdit(chart);
    if (chart->open_mode == 0) {
        chRemoveChartMenu(chart);
        if (chart->in_place && close_record && close_record[1])
            chLayoutWithDevice(chart, device);
        chPaletteUnregister(chart, (chart->instance_flags & CHT_IFLAG_PALETTE_FROM_HOST) ? 0 : 1);
    }
    chCallHost(chart, CHT_HOST_COMMAND_HOOK, 0, 0);
    chart->opened = 0;
    chart->redraw_enable = 0;
    return CHT_LIB_OK;
}

KST_API int32_t LibTerminate(ChtInstance *chart) {
    if (!chart)
        return CHT_LIB_NO_INSTANCE;
    ChtChartScope scope(chart);
    if (!chart->activated)
        return CHT_LIB_WRONG_STATE;
    if (chart->opened)
        LibClose(chart, nullptr, nullptr, 0);
    chart->activated = 0;
    chTerminateLayout();
    chDestroyChart();
    ChtModuleState &m = chModule();
    if (chart->drawing_context) {
        WGLSDestroyContext(chart->drawing_context);
        if (m.engine.drawing_context == chart->drawing_context)
            m.engine.drawing_context = nullptr;
        chart->drawing_context = nullptr;
        chConfigureGraphics(0);
        chGraphicsEnd();
    }
    if (chart->style_pool && !(chart->instance_flags & CHT_IFLAG_POOL_NOT_OWNED))
        WSMSTerm(chart->style_pool);
    if (m.engine.style_pool == chart->style_pool)
        m.engine.style_pool = nullptr;
    chart->style_pool = nullptr;
    return CHT_LIB_OK;
}
