// Tick values, label steps, label boxes and label texts (tick_marks.h).
#include "chart/layout/tick_marks.h"
#include "chart/data/data_sheet.h"
#include "chart/data/host_ranges.h"
#include "chart/style/text_measure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint8_t kCategoryKind = 0x01;
constexpr uint8_t kLogKind = 0x04;
constexpr int32_t kMaxTicks = 32767;
// A value this small against the scale's range counts as 0.
constexpr double kNegligible = 1e-10;

} // namespace

std::vector<double> chTickValues(const ChtInstance *chart, const ChtAxisRecord &axis, bool major, bool skip_major,
                                 bool fixed_minimum) {
    std::vector<double> values;
    const ChtAxisScale &s = axis.scale;
    const bool category = (axis.scale_kind & kCategoryKind) && chart->kind != CHT_KIND_SCATTER;
    if (category || (s.scale_kind & kLogKind)) {
        const int32_t n = category && major ? chart->category_count
                                            : std::clamp(major ? s.major_tick_count : s.minor_tick_count, 0, kMaxTicks);
        for (int32_t i = 0; i < n; ++i)
            values.push_back(double(i));
        return values;
    }
    const double step = major ? s.major_step : s.minor_step;
    if (!(step > 0.0))
        return values;
    const double range = s.scale_maximum - s.scale_minimum;
    double v = fixed_minimum ? s.scale_minimum : std::ceil(s.scale_minimum / step - kNegligible) * step;
    for (int32_t i = 0; i < kMaxTicks && v <= s.scale_maximum + std::fabs(range) * kNegligible; ++i, v += step) {
        double value = std::fabs(v) < std::fabs(range) * kNegligible ? 0.0 : v;
        if (!major && skip_major && s.major_step > 0.0) {
            const double k = value / s.major_step;
            if (std::fabs(k - std::round(k)) < kNegligible)
                continue;
        }
        values.push_back(value);
    }
    return values;
}

int32_t chLabelStep(const ChtInstance *chart, const ChtAxisRecord &axis) {
    const bool category = (axis.scale_kind & kCategoryKind) && chart->kind != CHT_KIND_SCATTER;
    const int32_t user = axis.layout.user_label_skip;
    if (category && user == 1)
        return 1;
    if (user >= 2)
        return user;
    return std::max<int32_t>(1, chart->label_skip[axis.number % CHT_AXIS_COUNT]);
}

ChtPoint32 chLabelBox(uint8_t orientation, int32_t w, int32_t h) {
    switch (orientation) {
    case CHT_LABEL_QUARTER:
    case CHT_LABEL_THREE_QUARTERS:
        return {h, w};
    case CHT_LABEL_SLANTED: {
        const int32_t side = int32_t(std::trunc(CHT_SLANT_FACTOR * w));
        return {side, side};
    }
    default:
        return {w, h};
    }
}

int32_t chFitLabelText(char *text, uint32_t size, int32_t width, bool numeric, bool fixed_width, int32_t stars,
                       ChtMeasureFn measure, void *context) {
    if (!text || size == 0)
        return 0;
    text[size - 1] = 0;
    uint32_t n = uint32_t(std::strlen(text));
    if (!measure)
        return int32_t(n);
    const bool fits = measure(text, n, context) <= width;
    if (!fits && numeric && fixed_width) {
        const uint32_t count = std::min<uint32_t>(uint32_t(std::max(stars, 1)), size - 1);
        std::memset(text, '*', count);
        text[count] = 0;
        return int32_t(count);
    }
    while (n > 0 && measure(text, n, context) > width)
        text[--n] = 0;
    return int32_t(n);
}

int32_t chCategoryLabelText(ChtInstance *chart, int32_t category, char *buffer, uint32_t size, int32_t width) {
    if (!buffer || size == 0)
        return 0;
    buffer[0] = 0;
    if (chart->data_sheet && (chart->sheet_flags & CHT_SHEET_OWN_DATA))
        chSheetGetCellText(chart->data_sheet, CHT_ITEM_CATEGORIES, uint32_t(category), buffer, size, 1);
    else if (category >= 1)
        // The host's data: the label from its categories range.
        chCellText(CHT_ITEM_CATEGORIES, uint32_t(category - 1), buffer, size);
    buffer[size - 1] = 0;
    if (!buffer[0])
        std::snprintf(buffer, size, "%d", category);
    if (width > 0) {
        uint16_t style = chart->axes[0].styles.label_text;
        chFitLabelText(buffer, size, width, false, false, 0, &chTextPrefixWidth, &style);
    }
    return int32_t(std::strlen(buffer));
}
