// Previews and painting into a context (preview.h).
#include "chart/host/preview.h"

#include <cstring>

#include "chart/core/engine.h"
#include "chart/core/module_state.h"
#include "chart/core/property_ids.h"
#include "chart/host/paint.h"
#include "chart/layout/pie_set.h"
#include "chart/model/designator.h"
#include "chart/props/prop_dispatch.h"
#include "chart/stream/chart_stream.h"
#include "platform/user/paint.h"

namespace {

// The host link of one instance lent to another for a while.
struct LentHost {
    ChtInstance *to;
    uintptr_t value;
    ChtHostCallback callback;
    LentHost(ChtInstance *from, ChtInstance *target)
        : to(target), value(target->host_value), callback(target->host_callback) {
        if (from) {
            target->host_value = from->host_value;
            target->host_callback = from->host_callback;
        }
    }
    ~LentHost() {
        to->host_value = value;
        to->host_callback = callback;
    }
    LentHost(const LentHost &) = delete;
    LentHost &operator=(const LentHost &) = delete;
};

} // namespace

int32_t chPreviewResolutionX(int32_t width) { return int32_t((int64_t(10) * width + 2) / 4); }

int32_t chPreviewResolutionY(int32_t resolution_x, int32_t px, int32_t py) {
    if (px == 0)
        return resolution_x;
    return int32_t((int64_t(py) * resolution_x + px / 2) / px);
}

void chPaintIntoContext(ChtInstance *chart, HDC dc, const ChtRect32 &rect, int32_t resolution_x, int32_t resolution_y) {
    if (!chart || !dc || rect.right == rect.left || rect.bottom == rect.top)
        return;
    const int old_mode = SetMapMode(dc, MM_TEXT);
    ChtDeviceInfo device = {};
    device.output_dc = device.reference_dc = uint32_t(dc.Value());
    ChtGeometry g = {};
    g.object = g.visible = g.window = rect;
    g.resolution_x = uint16_t(resolution_x);
    g.resolution_y = uint16_t(resolution_y);
    chart->needs_layout = 1;
    chMarkPiesStale(chart, CHT_PIE_STALE_ALL);

    const ChtRect32 chart_rect = chart->chart_rect, previous_rect = chart->previous_rect,
                    paint_rect = chart->paint_rect;
    const intptr_t storage = chart->host_storage;
    const ChtDeviceMetrics metrics = chart->metrics;
    int32_t metric_scale[4], pixel_scale[2], extent[2];
    std::memcpy(metric_scale, chart->metric_scale, sizeof metric_scale);
    std::memcpy(pixel_scale, chart->pixel_scale, sizeof pixel_scale);
    std::memcpy(extent, chart->extent, sizeof extent);
    // The host keeps the chart for the time of this paint: the geometry's
    // resolutions are the ones drawn at.
    chart->host_storage = 1;
    chTakeGeometryResolution(1);
    chPaint(chart, &device, &g, CHT_PAINT_ALL, 1);
    chTakeGeometryResolution(0);
    chart->host_storage = storage;
    chart->chart_rect = chart_rect;
    chart->previous_rect = previous_rect;
    chart->paint_rect = paint_rect;
    chart->metrics = metrics;
    std::memcpy(chart->metric_scale, metric_scale, sizeof metric_scale);
    std::memcpy(chart->pixel_scale, pixel_scale, sizeof pixel_scale);
    std::memcpy(chart->extent, extent, sizeof extent);
    // The layout now fits the context's rectangle: the next paint lays the
    // chart out for its own device again.
    chart->needs_layout = 1;
    chMarkPiesStale(chart, CHT_PIE_STALE_ALL);
    if (old_mode)
        SetMapMode(dc, old_mode);
}

void chRenderToDevice(ChtInstance *chart, HDC dc, int32_t width, int32_t height) {
    if (!chart || !dc)
        return;
    const int32_t horizontal = chPreviewResolutionX(width);
    const int32_t vertical =
        chPreviewResolutionY(horizontal, GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY));
    chPaintIntoContext(chart, dc, {0, 0, width, height}, horizontal, vertical);
}

HBITMAP chRenderPreview(uintptr_t language_library, int32_t width, int32_t height, int32_t style,
                        const char *style_path, int32_t host_colours) {
    (void)language_library;
    (void)host_colours; // the host's colour scheme is not applied to styles yet
    ChtInstance *preview = chModule().default_instance;
    if (!preview || width <= 0 || height <= 0)
        return HBITMAP();
    ChtInstance *current = chCurrentChart();
    LentHost lent(current, preview);
    ChtChartScope scope(preview);
    if (current != preview) {
        ChtPropRequest list[2] = {};
        list[0].id = CHT_PROP_CHART_STYLE;
        list[0].value = style;
        chSetProperties(CHT_DESIGNATOR_SELECTION, list, 0);
    }
    char *path = preview->style_settings.file_path;
    path[0] = 0;
    if (style_path)
        std::strncat(path, style_path, CHT_STYLE_PATH_BYTES - 1);
    if (path[0])
        chLoadFromFile(preview, path, 1); // a style that does not load: the chart style alone

    HDC screen = GetDC(HWND());
    if (!screen)
        return HBITMAP();
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(HWND(), screen);
    if (!memory || !bitmap) {
        if (memory)
            DeleteDC(memory);
        if (bitmap)
            DeleteObject(bitmap);
        return HBITMAP();
    }
    HGDIOBJ old = SelectObject(memory, bitmap);
    BITMAP bm = {};
    if (GetObjectA(bitmap, sizeof bm, &bm))
        chRenderToDevice(preview, memory, bm.bmWidth, bm.bmHeight);
    SelectObject(memory, old);
    DeleteDC(memory);
    return bitmap;
}
