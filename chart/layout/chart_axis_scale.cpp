// The axis scale of a chart instance's axis (axis_scale.h): the chart's
// settings the computation reads, and the failure bit.
#include "chart/core/instance.h"
#include "chart/layout/axis_scale.h"
#include "chart/layout/radar_layout.h"

ChtScaleChart chScaleChartOf(const ChtInstance *chart, int axis) {
    ChtScaleChart c = {};
    c.kind = chart->kind;
    c.variant = chart->variant;
    c.style_flags = chart->style_flags;
    c.display_byte = chart->axis_shown[axis % CHT_AXIS_COUNT];
    c.radar_independent = chIsRadarIndependentScale(chart) != 0;
    return c;
}

void chComputeChartAxisScale(ChtInstance *chart, int axis, double data_minimum, double data_maximum, int32_t count) {
    if (!chart || axis < 0 || axis >= CHT_AXIS_COUNT)
        return;
    const ChtScaleChart c = chScaleChartOf(chart, axis);
    ChtAxisScale &scale = chart->axes[axis].scale;
    scale.axis_number = uint32_t(axis);
    if (!chComputeAxisScale(&scale, c, data_minimum, data_maximum, count))
        chart->layout_state |= CHT_LAYOUT_SCALE_FAILED;
}
