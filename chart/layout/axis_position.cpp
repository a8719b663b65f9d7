// Axis positions of anchored elements (axis_position.h).
#include "chart/layout/axis_position.h"

#include <cmath>

namespace {

constexpr int32_t kTop = 32767;
constexpr uint8_t kSelectorPinned = 2;
constexpr uint8_t kCategoryKind = 0x01;
constexpr uint8_t kLogKind = 0x04;
constexpr uint8_t kZeroValueOption = 0x01;

int32_t Truncate(double v) {
    if (!(v > 0.0))
        return 0;
    return v >= kTop ? kTop : int32_t(v);
}

} // namespace

int32_t chAxisPosition(const ChtInstance *chart, ChtAxisAnchor *e) {
    int32_t pos = 0;
    const ChtAxisRecord &axis = e->selector == 0 ? chart->axes[chart->y_axis_choice ? 1 : 2] : chart->axes[0];
    const ChtAxisScale &s = axis.scale;
    const double value = (chart->option_byte2 & kZeroValueOption) ? 0.0 : e->value;
    if (e->selector == kSelectorPinned && (e->options & CHT_ANCHOR_HIGH_END)) {
        pos = kTop;
    } else if (axis.scale_kind & kCategoryKind) {
        const int32_t n = chart->category_count, inset = chart->category_margin;
        if (value < 1.0)
            pos = 0;
        else if (value > double(n))
            pos = kTop;
        else if (value == 1.0 || n <= 1)
            pos = inset;
        else
            pos = Truncate((value - 1.0) * double(kTop - 2 * inset) / double(n - 1) + inset);
    } else {
        const bool log = s.scale_kind & kLogKind;
        const double low = log ? std::pow(10.0, s.scale_minimum) : s.scale_minimum;
        const double high = log ? std::pow(10.0, s.scale_maximum) : s.scale_maximum;
        if (value < low)
            pos = 0;
        else if (value > high)
            pos = kTop;
        else if (s.scale_minimum == s.scale_maximum)
            pos = 0;
        else if (!log)
            pos = Truncate((value - low) * kTop / (high - low));
        else
            pos = value > 0.0
                      ? Truncate((std::log10(value) - s.scale_minimum) * kTop / (s.scale_maximum - s.scale_minimum))
                      : 0;
    }
    e->position = pos;
    return pos;
}

int32_t chCentreSpan(int32_t span_position, int32_t span_size, int32_t extent) {
    if (span_size > extent)
        return span_position + int32_t(uint32_t(span_size - extent) / 2);
    const int32_t back = int32_t(uint32_t(extent - span_size) / 2);
    return span_position < back ? 0 : span_position - back;
}
