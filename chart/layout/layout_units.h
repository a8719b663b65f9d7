// Layout units (0..32767 across the chart frame), axis units (0..32767
// along an axis) and device coordinates: the conversions between them, the
// small point and rectangle helpers, marker boxes, and category and value
// positions along an axis.
#pragma once

#include <cstdint>

#include "chart/layout/axis_scale.h"
#include "zvcher22/chart_component.h"

constexpr int32_t CHT_UNITS = 32767;
constexpr int32_t CHT_UNITS_BEYOND = 36044; // 110 % of the frame
constexpr int32_t CHT_MARKER_LIMIT = 16380;

struct ChtUnitPoint {
    int32_t x, y;
};

int32_t chPercentToUnits(int32_t percent);
int32_t chHundredthsToUnits(int32_t hundredths);
uint16_t chUnitsToHundredths(int32_t units);
ChtUnitPoint chUnitsToDevice(bool offset, ChtUnitPoint units, const ChtRect32 &frame);
ChtUnitPoint chDeviceToUnits(ChtUnitPoint device, const ChtRect32 &frame);
int32_t chHeightToUnits(int32_t height, const ChtRect32 &frame);
// A device rectangle as origin and extent in units of the frame, and back.
void chRectToUnits(const ChtRect32 &rect, const ChtRect32 &frame, ChtUnitPoint *origin, ChtUnitPoint *extent);
ChtRect32 chUnitsRectToDevice(ChtUnitPoint origin, ChtUnitPoint extent, const ChtRect32 &frame);
// percent % of the frame's smaller side, in units along each direction.
ChtUnitPoint chSquareMargin(int32_t percent, const ChtRect32 &frame);
int32_t chClampToFrame(int32_t position, int32_t difference, int32_t extent);
int32_t chCentreOn(int32_t position, int32_t extent, int32_t reference);
int32_t chCompareExtent(ChtUnitPoint a, ChtUnitPoint b);
int32_t chSpreadPosition(int32_t item, int32_t count, int32_t first, int32_t last);
int32_t chMarkerCode(int32_t number);
// A box around point for a marker of size (resolution: dots per inch),
// within -16380..16380.
ChtRect32 chMarkerBox(ChtUnitPoint point, int32_t marker_size, int32_t resolution);

// A value's place along an axis in axis units (not clamped).
double chValueToAxisUnits(const ChtAxisScale &axis, double value);
// Category a of n along an axis with margin m (axis units); exact places
// the categories evenly between the margins.
int32_t chCategoryToAxisUnits(bool exact, int32_t count, int32_t margin, int32_t category);
// The category margin of an axis: 0 for value axes, 32767 / (2 n) on
// three-dimensional charts, else the chart's margin.
int32_t chCategoryMargin(bool category_axis, bool three_d, int32_t count, int32_t chart_margin);

// A layout rectangle (units of the chart frame) in device units of the
// chart's frame.
ChtRect32 chUnitRectToDevice(const ChtInstance *chart, const ChtUnitRect &rect);
