// Device metrics, mapping and resolution of a paint (paint.h).
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "chart/core/engine.h"
#include "chart/host/paint.h"
#include "platform/gdi/gdi.h"
#include "zglo11/zglo11_chart.h"

namespace {

constexpr int64_t kScaledLimit = 0x7FFF;
constexpr int64_t kDividedLimit = 0xFFFF;
constexpr int32_t kMappingBoth = 3;
constexpr const char *kBoxHostPrefix = "bbw:";

// Set while a chart is painted into a context of the engine's own choosing
// (a preview): the geometry's resolutions are taken as when the host keeps
// the chart.
int32_t g_geometry_resolution = 0;

bool EmptyRect(const ChtRect32 &r) { return r.right == r.left || r.bottom == r.top; }

} // namespace

int32_t chReadDeviceMetrics(ChtInstance *chart, uint32_t dc_value) {
    if (!chart || !dc_value)
        return 0;
    const HDC dc = HDC(dc_value);
    POINT wo = {}, vo = {};
    SIZE we = {}, ve = {};
    if (!GetWindowOrgEx(dc, &wo) || !GetWindowExtEx(dc, &we) || !GetViewportOrgEx(dc, &vo) ||
        !GetViewportExtEx(dc, &ve))
        return 0;
    ChtDeviceMetrics &m = chart->metrics;
    m.window_origin = {wo.x, wo.y};
    m.window_extent = {we.cx, we.cy};
    m.viewport_origin = {vo.x, vo.y};
    m.viewport_extent = {ve.cx, ve.cy};
    m.dpi_x = GetDeviceCaps(dc, LOGPIXELSX);
    m.dpi_y = GetDeviceCaps(dc, LOGPIXELSY);
    int64_t v[4] = {ve.cx, ve.cy, we.cx, we.cy};
    if (m.dpi_x && m.dpi_y && m.dpi_x != m.dpi_y) {
        // Unequal pixels: the extents weighed by the resolutions, divided by
        // a power of two into 16 bits when they grow too large.
        v[0] = int64_t(m.dpi_x) * ve.cx;
        v[1] = int64_t(m.dpi_x) * ve.cy;
        v[2] = int64_t(m.dpi_y) * we.cx;
        v[3] = int64_t(m.dpi_x) * we.cy;
        int64_t largest = 0;
        for (int64_t x : v)
            largest = std::max<int64_t>(largest, x < 0 ? -x : x);
        if (largest > kScaledLimit) {
            int k = 1;
            while ((largest >> (k - 1)) > kDividedLimit)
                ++k;
            for (int64_t &x : v)
                x /= int64_t(1) << k;
        }
    }
    for (int i = 0; i < 4; ++i)
        chart->metric_scale[i] = v[i] == 0 ? 1 : int32_t(v[i]);
    return chWorksInLogicalUnits(chart) ? 1 : 0;
}

bool chWorksInLogicalUnits(const ChtInstance *chart) {
    const ChtDeviceMetrics &m = chart->metrics;
    return m.window_extent.x != m.viewport_extent.x || m.window_extent.y != m.viewport_extent.y ||
           m.window_origin.x != m.viewport_origin.x || m.window_origin.y != m.viewport_origin.y;
}

void chSetMapping(ChtInstance *chart, const ChtGeometry *geometry) {
    if (chart->drawing_context) {
        const ChtDeviceMetrics &m = chart->metrics;
        const WGLRect logical = {m.window_origin.x, m.window_origin.y, chart->metric_scale[2], chart->metric_scale[3]};
        const WGLRect device = {m.viewport_origin.x, m.viewport_origin.y, chart->metric_scale[0],
                                chart->metric_scale[1]};
        WGLSSetMapping(chart->drawing_context, &logical, &device, kMappingBoth);
    }
    if (!geometry)
        return;
    ChtRect32 r = geometry->visible;
    if (EmptyRect(r) || std::strncmp(chart->host_window_class, kBoxHostPrefix, std::strlen(kBoxHostPrefix)) == 0)
        r = geometry->object;
    const ChtRect32 &frame = chart->element_list.frame;
    if (r.right - r.left != frame.right - frame.left || r.bottom - r.top != frame.bottom - frame.top)
        chart->change_flags[CHT_CHANGE_SIZE] = 1;
    if (r.left != chart->chart_rect.left || r.top != chart->chart_rect.top)
        chart->change_flags[CHT_CHANGE_MOVED] = 1;
    chart->previous_rect = chart->chart_rect;
    chart->chart_rect = r;
    chart->paint_rect = r;
    if (geometry->extent_x != chart->extent[0] || geometry->extent_y != chart->extent[1])
        chart->change_flags[CHT_CHANGE_RESOLUTION] = 1;
    chart->extent[0] = geometry->extent_x;
    chart->extent[1] = geometry->extent_y;
}

void chTakeGeometryResolution(int32_t on) { g_geometry_resolution = on; }

void chSetResolution(ChtInstance *chart, const ChtGeometry *geometry) {
    int32_t res[2] = {CHT_RESOLUTION_OWN, CHT_RESOLUTION_OWN};
    if ((g_geometry_resolution || chCallHost(chart, CHT_HOST_STORAGE, 0, 0)) && geometry) {
        res[0] = geometry->resolution_x;
        res[1] = geometry->resolution_y;
    }
    chart->resolution[0] = res[0];
    chart->resolution[1] = res[1];
    if (chart->drawing_context)
        WGLSSetResolution(chart->drawing_context, 0, res[1]);
    // The pixel scales: a zero extent or resolution keeps the last ones.
    for (int i = 0; i < 2; ++i) {
        const int64_t extent = chart->metric_scale[2 + i];
        if (extent == 0 || res[i] == 0)
            continue;
        const int64_t scale = int64_t(res[i]) * chart->metric_scale[i] / extent;
        chart->pixel_scale[i] = int32_t(scale < 0 ? -scale : scale);
    }
}
