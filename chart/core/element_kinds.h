// Element kinds: what a drawn element of a chart is (17 to 92), as the
// element walk records it, the selection keeps it and hit tests answer it.
#pragma once

#include <cstdint>

// The element kinds of series: data label, marker, line segment, bar (and
// the plot-wide element of a series' polyline or area), stack total.
constexpr uint8_t CHT_KIND_DATA_LABEL = 0x20;
constexpr uint8_t CHT_KIND_MARKER = 0x21;
constexpr uint8_t CHT_KIND_SEGMENT = 0x22;
constexpr uint8_t CHT_KIND_BAR = 0x23;
constexpr uint8_t CHT_KIND_STACK_TOTAL = 91;
