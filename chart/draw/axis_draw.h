// The drawing of an axis as elements of the walk: its line, tick marks
// (kinds 59-64), tick labels (65-70), reference-line labels, title (53-55)
// and scale-factor label (71-73), and the texts of the tick labels.
//
// Label boxes. A label hangs from the edge of the axis's label area nearest
// the axis: under (or over) its tick and centred on it on a horizontal
// axis, beside its tick and centred on it on a vertical one (right-aligned
// to the area on the left side). Staggered labels put every other label a
// row further out (its height plus the font's external leading). Turned
// labels (90 and 270 degrees) exchange width and height; a slanted label
// (45 degrees) takes a square of 0.707 of its width, ending at its tick.
//
// One-sided tick marks stand outside the axis line (toward its labels) for
// placement codes other than 1 and 2, inside for 1; 2 crosses the line.
// Which side is outside follows where the label area lies, so the marks
// flip with the labels.
//
// An upright 3D chart's category labels hang from points below the box's
// front edge instead (ch3DCategoryLabelPoint), each centred under its
// point (a slanted one ending at it), stepping down the edge with the
// stored label offsets.
#pragma once

#include <cstdint>

#include "chart/core/element_kinds.h"
#include "chart/core/instance.h"
#include "chart/layout/tick_marks.h"

constexpr uint8_t CHT_MARK_INSIDE = 1;
constexpr uint8_t CHT_MARK_ACROSS = 2;
constexpr uint32_t CHT_ITEM_AXIS_TITLE = 231; // + 4 x axis number

// The text of tick i (0-based) made to fit the width one label has: cut
// from its end, or asterisks for a numeric label of a fixed width. Length.
int32_t chTickLabelForIndex(ChtInstance *chart, bool numeric, int32_t tick, const ChtAxisRecord &axis, char *buffer,
                            uint32_t size);
// The width one label of the axis may take (0: not limited).
int32_t chLabelWidthLimit(const ChtInstance *chart, const ChtAxisRecord &axis);

// The length of a tick mark of a style (its edge width), or the default.
int32_t chTickLength(const ChtInstance *chart, uint16_t style);
// The axis's tick marks, minor or major.
int32_t chDrawTickMarks(ChtInstance *chart, bool major, const ChtAxisRecord &axis);
// The axis's tick labels as one element with one element per label.
int32_t chDrawTickLabels(ChtInstance *chart, const ChtAxisRecord &axis, const ChtAxisRecord &partner,
                         int32_t text_flag);
// An axis line from `from` to `to` (kind 56 + axis number).
int32_t chEmitAxisLine(ChtInstance *chart, const ChtAxisRecord &axis, ChtPoint32 from, ChtPoint32 to);
int32_t chDrawRefLineLabels(ChtInstance *chart, const ChtAxisRecord &axis);
int32_t chDrawAxisTitle(ChtInstance *chart, const ChtAxisRecord &axis);
int32_t chDrawAxisScaleLabel(ChtInstance *chart, const ChtAxisRecord &axis);
// Fills the layout's measuring of tick labels and axis texts (sizes in
// layout units, measured on the chart's drawing context) when it is empty.
void chInstallAxisMeasuring(void);

// The whole axis: line, marks, labels (on both sides for side code 48),
// reference-line labels, scale-factor label and title. A second crossing of
// the category axis in a chart with a first value axis draws nothing more
// than its line.
int32_t chDrawAxis(ChtInstance *chart, ChtAxisRecord *axis, const ChtAxisRecord &partner, bool second_crossing);
