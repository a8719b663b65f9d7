// The values at which an axis gets tick marks and labels, the label step,
// the box of a label by its orientation, and a label's text made to fit
// its width.
#pragma once

#include <cstdint>
#include <vector>

#include "chart/core/instance.h"
#include "chart/layout/chart_texts.h"

// Room for one label's text.
constexpr int32_t CHT_LABEL_BYTES = 256;

constexpr uint8_t CHT_LABEL_STAGGERED = 1;
constexpr uint8_t CHT_LABEL_SLANTED = 4;
constexpr uint8_t CHT_LABEL_QUARTER = 2;
constexpr uint8_t CHT_LABEL_THREE_QUARTERS = 5;
constexpr double CHT_SLANT_FACTOR = 0.707;

// The tick values of an axis: on a category or logarithmic axis the
// positions 0..count-1, else from the scale minimum (or the first whole
// step at or above it) step by step to the maximum; minor values on a major
// step are left out when `skip_major` is given.
std::vector<double> chTickValues(const ChtInstance *chart, const ChtAxisRecord &axis, bool major, bool skip_major,
                                 bool fixed_minimum);
// Every how many ticks a label is drawn (at least 1).
int32_t chLabelStep(const ChtInstance *chart, const ChtAxisRecord &axis);
// The placement an axis's labels are drawn in: the stored one, or the turn
// the layout gave automatic ones.
inline uint8_t chLabelPlacement(const ChtAxisRecord &axis) {
    return axis.layout.label_turn ? axis.layout.label_turn : axis.layout.label_orientation;
}
// Whether a placement turns its labels (a quarter, three quarters, slanted).
inline bool chLabelTurned(uint8_t placement) {
    return placement == CHT_LABEL_QUARTER || placement == CHT_LABEL_THREE_QUARTERS || placement == CHT_LABEL_SLANTED;
}
// The box a label of width w and height h takes for an orientation.
ChtPoint32 chLabelBox(uint8_t orientation, int32_t w, int32_t h);
// Cuts text from its end until it measures at most width; a numeric label
// of an axis with a fixed width that still does not fit becomes `stars`
// asterisks. The length.
int32_t chFitLabelText(char *text, uint32_t size, int32_t width, bool numeric, bool fixed_width, int32_t stars,
                       ChtMeasureFn measure, void *context);

// The text of category n (1-based): its label cell, or its number without
// one; at most width wide when width > 0. Length, 0 when empty.
int32_t chCategoryLabelText(ChtInstance *chart, int32_t category, char *buffer, uint32_t size, int32_t width);
