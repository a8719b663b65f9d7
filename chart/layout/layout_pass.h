// The layout pass: the chart's geometry recomputed from its settings and
// data before it is painted. Series values and axis scales, the frame
// objects (title, note, legend, plot) placed by the composition rules, the
// plot laid out by chart kind, the number table under the plot, and the
// axis-chart driver that gives the axes their sides and fits them.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"
#include "chart/core/module_state.h"
#include "chart/layout/composition_rules.h"

constexpr int32_t CHT_SCRATCH_SLOTS = 22;
constexpr int32_t CHT_SLOT_MANUAL_TITLE = 18;
constexpr int32_t CHT_SLOT_MANUAL_NOTE = 19;
constexpr int32_t CHT_SLOT_MANUAL_LEGEND = 20;
constexpr int32_t CHT_SLOT_MANUAL_PLOT = 21;
constexpr uint8_t CHT_LAYOUT_FAILED = 0x02;
constexpr uint8_t CHT_PLACE_MANUAL = 0x10;
constexpr uint8_t CHT_PLACE_KEEP = 0x20;
constexpr uint8_t CHT_TABLE_UNDER_PLOT = 0x80;

// The layout's measuring hooks (chart/core/module_state.h).
ChtLayoutHooks &chLayoutHooks();

// The layout pass; errors are kept in the layout state (bit 1), not returned.
int32_t chLayoutChart(ChtInstance *chart, int32_t flag);
int32_t chLayoutByKind(ChtInstance *chart);
int32_t chLayoutWithTable(ChtInstance *chart);
int32_t chLayoutAxisChart(ChtInstance *chart);
int32_t chApplyCompositionRule(ChtInstance *chart, const ChtCompositionRule &rule);
// Puts manually placed frame object `area` back at the place kept in
// scratch slot `slot`; the displacement of its origin.
ChtPoint32 chPlaceManualObject(ChtInstance *chart, uint32_t area, int32_t slot);
// The instance's rectangle of an area code (1 frame: scratch slot 0); none
// for unknown codes.
ChtUnitRect *chAreaRect(ChtInstance *chart, uint32_t code);
// A scratch rectangle by code (16 and 32: the plot and data rectangles).
ChtUnitRect *chScratchSlot(ChtInstance *chart, uint32_t code);
// The axes on the plot's left, right, bottom and top (none for a side
// without one); copies made for an axis on two sides are listed in copies.
struct ChtAxisSides {
    ChtAxisRecord *side[4]; // left, right, bottom, top
    ChtAxisRecord *copies[2];
    ChtAxisRecord *originals[2];
};
void chAssignAxisSides(ChtInstance *chart, ChtAxisSides *sides);
void chReleaseAxisCopies(ChtAxisSides *sides);
// Gaps (title, label) and square margins of the axis frame layout.
struct ChtAxisMargins {
    ChtPoint32 title_gap, label_gap;
    ChtPoint32 square[2];
};
void chDefaultAxisMargins(const ChtInstance *chart, ChtAxisMargins *margins);
bool chMissingPointOptionsInUse(ChtInstance *chart);
int32_t chRefreshSeriesHasData(ChtInstance *chart);
int32_t chGatherSeriesData(ChtInstance *chart, double minimum[CHT_AXIS_COUNT], double maximum[CHT_AXIS_COUNT]);
void chScaleRadarSpoke(ChtInstance *chart, int axis, double maximum, double minimum);
