// Text scale steps (text_scale.h).
#include "chart/layout/text_scale.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "chart/core/module_state.h"
#include "zglo11/zglo11_chart.h"

namespace {

struct TextStep {
    double limit; // the largest smaller side in inches of the step
    double size;  // the text size factor
};

constexpr TextStep kSteps[CHT_TEXT_STEP_LAST + 1] = {
    {2.0, 1.5},   {3.0, 2.5},   {3.5, 3.0},   {4.0, 3.5},   {4.5, 4.0},   {5.0, 4.5},   {5.5, 4.85},
    {6.0, 5.15},  {6.5, 5.45},  {7.0, 5.75},  {7.5, 6.1},   {9.0, 7.5},   {12.0, 9.0},  {15.0, 12.0},
    {18.0, 15.0}, {21.0, 18.0}, {24.0, 21.0}, {27.0, 24.0}, {30.0, 27.0}, {33.0, 30.0}, {36.0, 33.0},
};

constexpr double kFractionFactor = 65535.0;
constexpr double kResolutionPerInch = 10.0;

uint32_t UpperWord(double x) {
    uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return uint32_t(bits >> 32);
}

// One side of the object rectangle in inches; negative (no step) when the
// resolution is 0.
double Inches(int32_t from, int32_t to, uint16_t resolution) {
    if (resolution == 0)
        return -1.0;
    const double length = double(std::llabs(int64_t(to) - int64_t(from)));
    return length / (double(resolution) / kResolutionPerInch);
}

} // namespace

int32_t chTextScaleStep(double x) {
    double below = 0.0;
    for (int32_t step = 0; step <= CHT_TEXT_STEP_LAST; ++step) {
        if (below < x && x <= kSteps[step].limit)
            return step;
        below = kSteps[step].limit;
    }
    return CHT_TEXT_STEP_LAST;
}

double chTextStepSize(int32_t step) {
    return kSteps[step >= 0 && step <= CHT_TEXT_STEP_LAST ? step : CHT_TEXT_STEP_LAST].size;
}

int32_t chGeometryTextStep(const ChtInstance *, const ChtGeometry *geometry) {
    if (!geometry)
        return CHT_TEXT_STEP_LAST;
    const ChtRect32 &r = geometry->object;
    const double sx = Inches(r.left, r.right, geometry->resolution_x);
    const double sy = Inches(r.top, r.bottom, geometry->resolution_y);
    if (sx < 0.0 || sy < 0.0)
        return CHT_TEXT_STEP_LAST;
    return chTextScaleStep(sy < sx ? sy : sx);
}

int32_t chTextScaleFixed(double ratio) {
    const double whole = std::trunc(ratio);
    const double fraction = std::trunc((ratio - whole) * kFractionFactor);
    return int32_t(whole) * CHT_TEXT_SCALE_ONE + int32_t(fraction);
}

int32_t chSetTextScale(ChtInstance *chart, const ChtGeometry *geometry) {
    const int32_t step = chGeometryTextStep(chart, geometry);
    chart->current_text_step = uint16_t(step);
    const int32_t scale = step == chart->design_text_step
                              ? CHT_TEXT_SCALE_ONE
                              : chTextScaleFixed(chTextStepSize(step) / chTextStepSize(chart->design_text_step));
    WGLSSetTextScale(chart->drawing_context, scale);
    return scale;
}

void chSetDesignTextScale(ChtInstance *chart, double x) {
    const uint32_t upper = UpperWord(x);
    for (int32_t step = 0; step <= CHT_TEXT_STEP_LAST; ++step) {
        if (UpperWord(kSteps[step].size) == upper) {
            chart->design_text_step = uint16_t(step);
            return;
        }
    }
    chart->design_text_step = uint16_t(chTextScaleStep(x));
}

void chDesignTextSize(const ChtInstance *chart, double *out) { *out = chTextStepSize(chart->design_text_step); }

int32_t chScaledTextSize(int32_t size) { return WGLSGetScaledTextSize(chModule().engine.drawing_context, size); }

int32_t chUnscaledTextSize(int32_t size) { return WGLSGetUnScaledTextSize(chModule().engine.drawing_context, size); }
