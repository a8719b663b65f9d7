// The span a progress bar's drawing changes.
#include "ide/controls/zc_numeric.h"

#include <algorithm>

namespace zorva {

// A range whose ends meet is one wider, and a value at its top is full.
void ProgressWidenRange(int16_t min, int16_t *max, int16_t *value) {
    if (*max != min)
        return;
    const int16_t old = *max;
    *max = static_cast<int16_t>(min + 1);
    if (*value == old)
        *value = *max;
}

int16_t ProgressClamp(int16_t v, int16_t min, int16_t max) { return std::min(std::max(v, min), max); }

ProgressSpan ProgressSpanFor(int16_t min, int16_t max, int16_t value, int16_t last, int32_t width) {
    ProgressSpan span;
    if (max < min)
        max = min;
    ProgressWidenRange(min, &max, &value);
    value = ProgressClamp(value, min, max);
    const int64_t range = static_cast<int64_t>(max) - min;
    const auto x = [&](int16_t v) { return static_cast<int32_t>(width * (static_cast<int64_t>(v) - min) / range); };
    const int32_t newX = x(value);
    if (last == -1) {
        span.from = 0;
        span.to = newX;
        return span;
    }
    last = ProgressClamp(last, min, max);
    const int32_t oldX = x(last);
    if (value > last) {
        span.from = oldX;
        span.to = newX;
    } else {
        span.from = newX;
        span.to = oldX;
        span.fill = false;
    }
    return span;
}

} // namespace zorva
