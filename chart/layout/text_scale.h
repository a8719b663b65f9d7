// Text scale steps: the texts of a chart grow and shrink with its physical
// size, in 21 steps (0 to 20) by the chart's smaller side in inches. A
// chart keeps the step it was designed at (saved with it); painted for a
// geometry, its texts are scaled by the ratio of the two steps' text sizes.
#pragma once

#include <cstdint>

#include "zvcher22/chart_component.h"

struct ChtInstance;

constexpr int32_t CHT_TEXT_STEP_LAST = 20;
// 1.0 as the drawing context's 16.16 text scale.
constexpr int32_t CHT_TEXT_SCALE_ONE = 0x10000;

// The step of a value (the chart's smaller side in inches): the first step
// whose upper limit the value does not exceed, above the step before's; 20
// for a value of 0 or less, above 36, or not a number.
int32_t chTextScaleStep(double x);
// The text size factor of a step (steps outside 0..20 count as 20).
double chTextStepSize(int32_t step);
// The step of a geometry: the smaller of its object rectangle's width and
// height, each divided by a tenth of its resolution (the resolution values
// are ten times the units per inch); a resolution of 0 gives step 20.
int32_t chGeometryTextStep(const ChtInstance *chart, const ChtGeometry *geometry);
// The 16.16 form of a ratio of text sizes: the fraction is taken times
// 65535, not 65536, so 3.6 gives 0x00039999.
int32_t chTextScaleFixed(double ratio);
// Makes the geometry's step the chart's current step and sets the chart's
// drawing context's text scale to size(current) / size(design step) (1.0
// when they are one step); answers the scale it set. Painting calls it
// before laying out. A geometry's resolution values are ten times its
// device units per inch, the unit the drawing context sizes fonts by too.
int32_t chSetTextScale(ChtInstance *chart, const ChtGeometry *geometry);
// Sets the design step from a text size read back from a saved chart. A
// saved size comes back with only its upper 32 bits intact, so a value
// whose upper word is a step's size's upper word is that step exactly; any
// other value takes chTextScaleStep.
void chSetDesignTextScale(ChtInstance *chart, double x);
// The text size of the design step, as saved with the chart.
void chDesignTextSize(const ChtInstance *chart, double *out);
// Text sizes between the stored form and the form scaled by the current
// drawing context's text scale.
int32_t chScaledTextSize(int32_t size);
int32_t chUnscaledTextSize(int32_t size);
