// Axis scales: the minimum, maximum, major and minor steps and tick counts
// of an axis from the data drawn against it (automatic or user-fixed
// bounds and steps; linear, logarithmic, percent and category scales; zero
// included or not; 5 % margins and 1-2-5 steps), the power of ten by which
// tick labels are divided, one tick label's value and text, and a value's
// place along the axis. All arithmetic is 64-bit floating point.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"

// The working record of one computation.
struct ChtScaleWork {
    double minimum, maximum, major_step, minor_step;
    uint16_t minimum_fixed, maximum_fixed, major_fixed, minor_fixed;
    uint16_t already_log;
    int32_t scale_type; // 0 linear, 1 logarithmic, 3 percent
};
constexpr int32_t CHT_SCALE_TYPE_LINEAR = 0;
constexpr int32_t CHT_SCALE_TYPE_LOG = 1;
constexpr int32_t CHT_SCALE_TYPE_PERCENT = 3;

// What the computation reads of the chart.
struct ChtScaleChart {
    uint8_t kind;           // chart kind (2: scatter, its category axis is numeric)
    uint16_t variant;       // chart variant (style number)
    uint16_t style_flags;   // bit 5 and bit 7 (zero included)
    uint8_t display_byte;   // this axis's display byte (bits 1, 2: zero included)
    bool radar_independent; // a radar chart with one scale per spoke
    // Whether the language names the power of ten e; none: no names.
    bool (*power_named)(int32_t e);
};

// Fills the axis's results; answers false when the scale failed (the
// caller sets its layout state's failure bit), leaving bounds and steps.
bool chComputeAxisScale(ChtAxisScale *axis, const ChtScaleChart &chart, double data_minimum, double data_maximum,
                        int32_t count);
int32_t chScaleRange(ChtScaleWork *w, double *dmin, double *dmax, bool include_zero, int32_t count);
void chScaleMargins(double dmin, double dmax, double *cmin, double *cmax, double *margin, bool linear);
int32_t chNiceIntervalCount(double minimum, double maximum);
void chNiceLinearStep(double *minimum, double *maximum, int32_t count, double *step);
int32_t chLogDecadeBounds(double minimum, double maximum, int32_t *first, int32_t *last);
int32_t chLogWidenDecades(int32_t *first, int32_t *last, double *step);
int32_t chLogDecadeStep(double *minimum, double *maximum, bool minimum_fixed, bool maximum_fixed, double *step);
int32_t chAxisExponent(const ChtAxisScale &axis, const ChtScaleChart &chart);
// The value of major tick i (from start), as its label shows it.
double chTickValue(const ChtAxisScale &axis, const ChtScaleChart &chart, int32_t tick, double start);
// The label of major tick i in the axis's label format (at most 30
// characters); its length.
int32_t chTickLabelText(const ChtAxisScale &axis, const ChtScaleChart &chart, int32_t tick, char *buffer, uint32_t size,
                        double start);
// A value's place along the axis, 0..32767.
int32_t chValueToPosition(const ChtAxisScale &axis, double value);

// The chart instance's axis: the scale computed with the chart's settings;
// a failed scale sets bit 6 of the chart's layout state.
struct ChtInstance;
constexpr uint8_t CHT_LAYOUT_SCALE_FAILED = 0x40;
void chComputeChartAxisScale(ChtInstance *chart, int axis, double data_minimum, double data_maximum, int32_t count);
// What the scale computation and the tick labels read of the chart.
ChtScaleChart chScaleChartOf(const ChtInstance *chart, int axis);
