// Layout units and axis positions (layout_units.h).
#include "chart/layout/layout_units.h"

#include <cmath>
#include <cstdlib>

#include "chart/core/numeric.h"

namespace {

constexpr int32_t kHalfUnit = 16383;
constexpr int32_t kHundredths = 10000;
constexpr int32_t kHalfHundredths = 5000;
constexpr int32_t kPointsPerInch = 720;
constexpr int32_t kDefaultMarker = 27;

int32_t Width(const ChtRect32 &r) { return r.right - r.left; }
int32_t Height(const ChtRect32 &r) { return r.bottom - r.top; }

int32_t ToUnits(int32_t d, int32_t size) {
    if (size <= 0)
        return 0;
    if (int64_t(d) >= 2 * int64_t(size))
        return CHT_UNITS_BEYOND;
    return int32_t(int64_t(d) * CHT_UNITS / size);
}

int32_t ToDevice(int32_t u, int32_t size) { return int32_t((int64_t(u) * size + kHalfUnit) / CHT_UNITS); }

int32_t Limit(int32_t v) {
    return v < -CHT_MARKER_LIMIT ? -CHT_MARKER_LIMIT : (v > CHT_MARKER_LIMIT ? CHT_MARKER_LIMIT : v);
}

} // namespace

int32_t chPercentToUnits(int32_t percent) { return int32_t(int64_t(percent) * CHT_UNITS / 100); }
int32_t chHundredthsToUnits(int32_t h) { return int32_t((int64_t(h) * CHT_UNITS + kHalfHundredths) / kHundredths); }
uint16_t chUnitsToHundredths(int32_t u) { return uint16_t((int64_t(u) * kHundredths + kHalfUnit) / CHT_UNITS); }

ChtUnitPoint chUnitsToDevice(bool offset, ChtUnitPoint u, const ChtRect32 &frame) {
    ChtUnitPoint d = {ToDevice(u.x, Width(frame)), ToDevice(u.y, Height(frame))};
    if (offset) {
        d.x += frame.left;
        d.y += frame.top;
    }
    return d;
}

ChtUnitPoint chDeviceToUnits(ChtUnitPoint d, const ChtRect32 &frame) {
    return {ToUnits(d.x, Width(frame)), ToUnits(d.y, Height(frame))};
}

int32_t chHeightToUnits(int32_t h, const ChtRect32 &frame) {
    const int32_t height = Height(frame);
    if (height <= 0)
        return 0;
    return h < height ? int32_t(int64_t(h) * CHT_UNITS / height) : CHT_UNITS;
}

void chRectToUnits(const ChtRect32 &rect, const ChtRect32 &frame, ChtUnitPoint *origin, ChtUnitPoint *extent) {
    if (origin)
        *origin = chDeviceToUnits({rect.left - frame.left, rect.top - frame.top}, frame);
    if (extent)
        *extent = chDeviceToUnits({Width(rect), Height(rect)}, frame);
}

ChtRect32 chUnitsRectToDevice(ChtUnitPoint origin, ChtUnitPoint extent, const ChtRect32 &frame) {
    const ChtUnitPoint a = chUnitsToDevice(true, origin, frame);
    const ChtUnitPoint b = chUnitsToDevice(true, {origin.x + extent.x, origin.y + extent.y}, frame);
    return {a.x, a.y, b.x, b.y};
}

ChtUnitPoint chSquareMargin(int32_t percent, const ChtRect32 &frame) {
    const int32_t w = Width(frame), h = Height(frame);
    const int32_t side = w < h ? w : h;
    const int32_t d = int32_t(int64_t(side) * percent / 100);
    return {w > 0 ? int32_t(int64_t(d) * CHT_UNITS / w) : 0, h > 0 ? int32_t(int64_t(d) * CHT_UNITS / h) : 0};
}

int32_t chClampToFrame(int32_t position, int32_t difference, int32_t extent) {
    if (position < difference || extent > CHT_UNITS)
        return 0;
    if (int64_t(position) + extent - difference < CHT_UNITS + 1)
        return position - difference;
    return CHT_UNITS - extent;
}

int32_t chCentreOn(int32_t position, int32_t extent, int32_t reference) {
    if (reference > extent)
        return position + (reference - extent) / 2;
    const int32_t moved = position - (extent - reference) / 2;
    return moved < 0 ? 0 : moved;
}

int32_t chCompareExtent(ChtUnitPoint a, ChtUnitPoint b) {
    if (a.x == b.x && a.y == b.y)
        return 0;
    return a.x < b.x || a.y < b.y ? 1 : 2;
}

int32_t chSpreadPosition(int32_t item, int32_t count, int32_t first, int32_t last) {
    const int64_t span = int64_t(last) - first;
    if (count <= 1)
        return int32_t(first + span / 2);
    return int32_t(first + int64_t(item) * span / (count - 1));
}

int32_t chMarkerCode(int32_t number) {
    const int32_t n = std::abs(number);
    if (n > 15)
        return kDefaultMarker;
    switch (n) {
    case 2:
        return 1;
    case 3:
        return 2;
    case 7:
    case 8:
    case 9:
    case 15:
        return 18;
    case 10:
    case 11:
    case 12:
        return 19;
    case 13:
    case 14:
        return 35;
    default:
        return kDefaultMarker;
    }
}

ChtRect32 chMarkerBox(ChtUnitPoint p, int32_t marker_size, int32_t resolution) {
    const int32_t s = marker_size < 3 ? 6 : marker_size + 4;
    const int32_t grow = int32_t((int64_t(resolution) * s / kPointsPerInch + 1) / 2);
    const int32_t x = Limit(p.x), y = Limit(p.y);
    return {Limit(x - grow), Limit(y - grow), Limit(x + grow), Limit(y + grow)};
}

double chValueToAxisUnits(const ChtAxisScale &a, double value) {
    if (a.scale_range == 0)
        return 0;
    const double v = a.scale_kind == CHT_SCALE_LOG ? (value > 0 ? std::log10(value) : a.scale_minimum) : value;
    return (v - a.scale_minimum) * CHT_UNITS / a.scale_range;
}

int32_t chCategoryMargin(bool category_axis, bool three_d, int32_t count, int32_t chart_margin) {
    if (!category_axis)
        return 0;
    if (three_d)
        return count > 0 ? CHT_UNITS / (2 * count) : 0;
    return chart_margin;
}

int32_t chCategoryToAxisUnits(bool exact, int32_t count, int32_t margin, int32_t category) {
    if (count <= 1)
        return margin;
    const int64_t inner = int64_t(CHT_UNITS) - 2 * int64_t(margin);
    if (exact)
        return int32_t(margin + int64_t(category) * inner / (count - 1));
    return int32_t(margin + chDoubleToInteger(double(inner) / double(count - 1) * double(category)));
}

ChtRect32 chUnitRectToDevice(const ChtInstance *chart, const ChtUnitRect &r) {
    return chUnitsRectToDevice({r.x, r.y}, {r.w, r.h}, chart->element_list.frame);
}
