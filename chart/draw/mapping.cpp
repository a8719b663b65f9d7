// Coordinate mapping of the current chart (mapping.h).
#include "chart/draw/mapping.h"

#include "chart/draw/primitives.h"
#include "chart/core/engine.h"
#include "platform/gdi/gdi.h"

namespace {

// The metrics of the current chart; a chart never painted has none (zero
// extents and origins: every conversion keeps its value).
ChtDeviceMetrics Metrics() {
    const ChtInstance *chart = chCurrentChart();
    return chart ? chart->metrics : ChtDeviceMetrics{};
}

// One coordinate from one space into the other: ((v - from) * to_extent +
// from_extent / 2) / from_extent + to. A zero extent on either side keeps
// the scale at 1.
int32_t Convert(int32_t v, int32_t from, int32_t from_extent, int32_t to, int32_t to_extent) {
    if (from_extent == 0 || to_extent == 0)
        return int32_t(int64_t(v) - from + to);
    return int32_t((int64_t(v - int64_t(from)) * to_extent + from_extent / 2) / from_extent + to);
}

// |length * numerator / denominator|; the length itself for a zero
// denominator.
int32_t Scaled(int32_t length, int32_t numerator, int32_t denominator) {
    const int64_t v = denominator == 0 ? int64_t(length) : int64_t(length) * numerator / denominator;
    return int32_t(v < 0 ? -v : v);
}

HDC HostDc() {
    const ChtInstance *chart = chCurrentChart();
    return chart ? HDC(uint32_t(chart->host_dc[0])) : HDC();
}

template <ChtPoint32 (*Map)(ChtPoint32)> void MapList(ChtPointList *list) {
    if (!list)
        return;
    for (uint16_t i = 0; i < list->count; ++i) {
        const ChtPoint32 p = Map({list->points[i].x, list->points[i].y});
        list->points[i] = {p.x, p.y};
    }
    const ChtPoint32 a = Map({list->bounds.left, list->bounds.top});
    const ChtPoint32 b = Map({list->bounds.right, list->bounds.bottom});
    list->bounds = {a.x, a.y, b.x, b.y};
}

} // namespace

ChtPoint32 chHostToEngine(ChtPoint32 p) {
    const ChtDeviceMetrics m = Metrics();
    return {Convert(p.x, m.window_origin.x, m.window_extent.x, m.viewport_origin.x, m.viewport_extent.x),
            Convert(p.y, m.window_origin.y, m.window_extent.y, m.viewport_origin.y, m.viewport_extent.y)};
}

ChtPoint32 chEngineToHost(ChtPoint32 p) {
    const ChtDeviceMetrics m = Metrics();
    return {Convert(p.x, m.viewport_origin.x, m.viewport_extent.x, m.window_origin.x, m.window_extent.x),
            Convert(p.y, m.viewport_origin.y, m.viewport_extent.y, m.window_origin.y, m.window_extent.y)};
}

void chRectHostToEngine(ChtRect32 *out, const ChtRect32 &r) {
    const ChtPoint32 a = chHostToEngine({r.left, r.top}), b = chHostToEngine({r.right, r.bottom});
    *out = {a.x, a.y, b.x, b.y};
}

void chRectEngineToHost(ChtRect32 *out, const ChtRect32 &r) {
    const ChtPoint32 a = chEngineToHost({r.left, r.top}), b = chEngineToHost({r.right, r.bottom});
    *out = {a.x, a.y, b.x, b.y};
}

void chPointsHostToEngine(ChtPointList *list) { MapList<chHostToEngine>(list); }
void chPointsEngineToHost(ChtPointList *list) { MapList<chEngineToHost>(list); }

ChtPoint32 chEngineToDevice(ChtPoint32 p) {
    const ChtPoint32 host = chEngineToHost(p);
    POINT d = {host.x, host.y};
    if (HDC dc = HostDc())
        LPtoDP(dc, &d, 1);
    return {d.x, d.y};
}

ChtPoint32 chDeviceToEngine(ChtPoint32 p) {
    POINT l = {p.x, p.y};
    if (HDC dc = HostDc())
        DPtoLP(dc, &l, 1);
    return chHostToEngine({l.x, l.y});
}

int32_t chLengthHostToEngine(int32_t length, bool vertical) {
    const ChtDeviceMetrics m = Metrics();
    return vertical ? Scaled(length, m.viewport_extent.y, m.window_extent.y)
                    : Scaled(length, m.viewport_extent.x, m.window_extent.x);
}

int32_t chLengthEngineToHost(int32_t length, bool vertical) {
    const ChtDeviceMetrics m = Metrics();
    return vertical ? Scaled(length, m.window_extent.y, m.viewport_extent.y)
                    : Scaled(length, m.window_extent.x, m.viewport_extent.x);
}

int32_t chLengthByResolution(int32_t length, bool flag) {
    const ChtDeviceMetrics m = Metrics();
    return flag ? Scaled(length, m.dpi_y, m.dpi_x) : Scaled(length, 1, 1);
}

int32_t chLengthByResolutionInverse(int32_t length, bool flag) {
    const ChtDeviceMetrics m = Metrics();
    return flag ? Scaled(length, m.dpi_x, m.dpi_y) : Scaled(length, 1, 1);
}
