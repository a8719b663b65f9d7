// Axis device geometry (axis_geometry.h).
#include "chart/draw/axis_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "chart/layout/layout_units.h"

namespace {

constexpr uint8_t kCategoryKind = 0x01;

int32_t Along(int32_t a, int32_t b, int32_t unit) { return int32_t(a + (int64_t(b) - a) * unit / CHT_UNITS); }

} // namespace

ChtRect32 chDataAreaDevice(const ChtInstance *chart) { return chUnitRectToDevice(chart, chart->data_rect); }

bool chAxisByCategory(const ChtInstance *chart, const ChtAxisRecord &axis) {
    return (axis.scale_kind & kCategoryKind) && chart->kind != CHT_KIND_SCATTER;
}

bool chAxisVertical(const ChtAxisRecord &axis) { return axis.device.start.x == axis.device.end.x; }

void chPlaceAxisEnds(ChtInstance *chart) {
    const ChtRect32 d = chDataAreaDevice(chart);
    const bool flat = chart->axes[0].attr[0] & CHT_AXIS_ATTR_FLAT;
    for (int i = 0; i < CHT_AXIS_COUNT; ++i) {
        ChtAxisRecord &a = chart->axes[i];
        const bool horizontal = (i == 0) == flat;
        // The category axis stands on its labels' side of the data area,
        // running from its far end when it does not ascend; a value axis
        // stands where it crosses the category axis.
        const int32_t cross = std::clamp(a.cross_position, 0, CHT_UNITS);
        if (horizontal) {
            int32_t y =
                i == 0 ? ((a.byte_16 & CHT_LABELS_OWN_SIDE) || !(a.byte_16 & CHT_LABELS_OPPOSITE) ? d.bottom : d.top)
                       : Along(d.bottom, d.top, cross);
            a.device.start = {d.left, y};
            a.device.end = {d.right, y};
            if (i == 0 && !(a.attr[0] & CHT_AXIS_ATTR_ASCENDING))
                std::swap(a.device.start, a.device.end);
        } else {
            int32_t x =
                i == 0 ? ((a.byte_16 & CHT_LABELS_OWN_SIDE) || !(a.byte_16 & CHT_LABELS_OPPOSITE) ? d.left : d.right)
                       : Along(d.left, d.right, cross);
            a.device.start = {x, d.bottom};
            a.device.end = {x, d.top};
            if (i == 0 && !(a.attr[0] & CHT_AXIS_ATTR_ASCENDING))
                std::swap(a.device.start, a.device.end);
        }
        a.device.length =
            a.device.start.x == a.device.end.x ? a.device.end.y - a.device.start.y : a.device.end.x - a.device.start.x;
    }
}

ChtPoint32 chAxisPoint(const ChtAxisRecord &axis, int32_t unit) {
    return {Along(axis.device.start.x, axis.device.end.x, unit), Along(axis.device.start.y, axis.device.end.y, unit)};
}

int32_t chValueToAxisUnit(const ChtAxisRecord &axis, double value) {
    const double u = chValueToAxisUnits(axis.scale, value);
    if (!(u > 0.0))
        return 0;
    return u >= CHT_UNITS ? CHT_UNITS : int32_t(u);
}

int32_t chCategoryUnit(const ChtInstance *chart, int32_t category) {
    return chCategoryToAxisUnits(true, chart->category_count, chart->first_category_pos, category);
}

void chLineAcross(const ChtAxisRecord &axis, const ChtAxisRecord &partner, int32_t unit, ChtPoint32 *from,
                  ChtPoint32 *to) {
    const ChtPoint32 p = chAxisPoint(axis, unit);
    if (chAxisVertical(axis)) {
        *from = {partner.device.start.x, p.y};
        *to = {partner.device.end.x, p.y};
    } else {
        *from = {p.x, partner.device.start.y};
        *to = {p.x, partner.device.end.y};
    }
}

ChtAxisRecord *chPartnerAxis(ChtInstance *chart, const ChtAxisRecord &axis) {
    if (axis.number != 0)
        return &chart->axes[0];
    return chart->axis_shown[1] || !chart->axis_shown[2] ? &chart->axes[1] : &chart->axes[2];
}
