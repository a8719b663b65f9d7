// Grid lines, reference lines and base lines of the plot: where they fall
// on an axis and their elements (kinds 44-49, one per line).
#pragma once

#include <cstdint>
#include <vector>

#include "chart/core/element_kinds.h"
#include "chart/core/instance.h"

constexpr int16_t CHT_REF_LINE_ITEM = 1000; // + reference line index
constexpr uint8_t CHT_REF_LINES_SHOWN = 0x01;
constexpr uint8_t CHT_REF_LABELS_SHOWN = 0x02;
constexpr uint8_t CHT_REF_LINES_SET = 0x04;
// A distance this small against the larger bound counts as none.
constexpr double CHT_NEGLIGIBLE = 0.0001;

// The first grid value of a linear scale with minimum m and step s: the
// first whole step inside the range (truncated toward zero).
double chGridStart(double minimum, double step);
// Whether a distance is negligible against the axis's larger bound.
bool chIsNegligible(const ChtAxisRecord &axis, double value);

// One line: its value (or tick index on a category or logarithmic axis),
// its unit along the axis and its item number.
struct ChtGridValue {
    double value;
    int32_t unit;
    int16_t item;
};
// The grid lines an axis draws (minor or major).
std::vector<ChtGridValue> chGridLineValues(const ChtInstance *chart, const ChtAxisRecord &axis, bool minor);
// The reference lines inside the axis's range.
std::vector<ChtGridValue> chRefLineValues(const ChtAxisRecord &axis);
// Sets the axis's reference lines once: one line at the partner's crossing
// value (1 on a logarithmic axis, 0 otherwise, when the partner crosses
// automatically).
void chInitRefLines(ChtAxisRecord *axis, const ChtAxisRecord &partner, bool partner_crosses_automatically);

// One grid line as an element of kind 44/47 + axis number (nothing while
// the element list only measures).
int32_t chDrawGridlineElement(ChtInstance *chart, bool major, bool direct, const ChtAxisRecord &axis, ChtPoint32 from,
                              ChtPoint32 to, int16_t item);
// The drawing of an axis's grid: minor lines, major lines, reference lines.
int32_t chDrawGridLines(ChtInstance *chart, bool minor, const ChtAxisRecord &axis, const ChtAxisRecord &partner);
int32_t chDrawRefLines(ChtInstance *chart, const ChtAxisRecord &axis, const ChtAxisRecord &partner);
int32_t chDrawAxisGrids(ChtInstance *chart, const ChtAxisRecord &axis, const ChtAxisRecord &partner);
// The category axis's lines where it crosses the value axes.
int32_t chDrawBaseLines(ChtInstance *chart);
// The base value the category axis crosses at, held within the first value
// axis's range.
double chBaseValue(const ChtInstance *chart);
