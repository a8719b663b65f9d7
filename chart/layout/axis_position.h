// Positions on an axis's fixed 0..32767 scale of elements anchored at a
// value, and the centring of an extent on a span.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"

constexpr uint8_t CHT_ANCHOR_HIGH_END = 0x20;

// An element of the layout placed at a value on an axis.
struct ChtAxisAnchor {
    uint8_t selector; // 0 the value axis, other the X axis
    uint8_t options;  // bit 5: pinned to the high end (selector 2)
    double value;
    int32_t position; // result, 0..32767
};

// Computes and stores the anchor's position; the position.
int32_t chAxisPosition(const ChtInstance *chart, ChtAxisAnchor *anchor);
// The position at which an extent is centred on a span: forward by half the
// difference when the span is larger, else back by it but not below 0.
int32_t chCentreSpan(int32_t span_position, int32_t span_size, int32_t extent);
