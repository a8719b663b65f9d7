// Where the axes stand on the device: their ends placed from the layout's
// data area, points along them, values turned into device positions, and
// the bits of an axis's flags byte that say what is drawn of it.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"

// Bits of an axis's flags byte (ChtAxisLayout::text_shown); bits 4-6, the
// tick labels, title and caption, are the layout's (axis_frame.h).
constexpr uint8_t CHT_AXIS_MAJOR_TICKS = 0x01;
constexpr uint8_t CHT_AXIS_MINOR_TICKS = 0x02;
constexpr uint8_t CHT_AXIS_MAJOR_GRID = 0x04;
constexpr uint8_t CHT_AXIS_MINOR_GRID = 0x08;
constexpr uint8_t CHT_AXIS_LINE = 0x80;
// Bit 7 of the category axis's second flags byte: base lines.
constexpr uint8_t CHT_AXIS_BASE_LINES = 0x80;
// The category axis runs along the bottom (bit 0 of its first attribute).
constexpr uint8_t CHT_AXIS_ATTR_FLAT = 0x01;
// The label side code: own side, opposite side, both.
constexpr uint8_t CHT_LABELS_OWN_SIDE = 0x10;
constexpr uint8_t CHT_LABELS_OPPOSITE = 0x20;
constexpr uint8_t CHT_LABELS_BOTH_SIDES = 0x30;

// The data area in device units of the chart's frame.
ChtRect32 chDataAreaDevice(const ChtInstance *chart);
// Places the three axes' ends, lengths and their places across the data area.
void chPlaceAxisEnds(ChtInstance *chart);
// Whether the axis runs up the device (its two ends share x).
bool chAxisVertical(const ChtAxisRecord &axis);
// Whether the axis's category scale is laid out by category (not a scatter
// chart's numeric X axis).
bool chAxisByCategory(const ChtInstance *chart, const ChtAxisRecord &axis);
// The device point at unit u (0..32767) along the placed axis.
ChtPoint32 chAxisPoint(const ChtAxisRecord &axis, int32_t unit);
// A value's place along a value axis, in axis units clamped to 0..32767.
int32_t chValueToAxisUnit(const ChtAxisRecord &axis, double value);
// The unit of category slot i (0-based) along a category axis.
int32_t chCategoryUnit(const ChtInstance *chart, int32_t category);
// The line across the plot through unit u of an axis, from the partner's
// start to its end.
void chLineAcross(const ChtAxisRecord &axis, const ChtAxisRecord &partner, int32_t unit, ChtPoint32 *from,
                  ChtPoint32 *to);
// The partner an axis is drawn against: the category axis's is the first
// value axis (the second when only it is shown), the value axes' the
// category axis.
ChtAxisRecord *chPartnerAxis(ChtInstance *chart, const ChtAxisRecord &axis);
