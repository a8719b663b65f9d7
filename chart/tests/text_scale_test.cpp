// Text scale steps: the step of a value and of a geometry, the fixed-point
// scale, the design step's round trip through its saved size.
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

#include "chart/layout/text_scale.h"
#include "chart/tests/drawing_fixture.h"

namespace {

TEST(ChartTextScale, StepOfAValue) {
    struct Case {
        double x;
        int32_t step;
    };
    const Case cases[] = {
        {0.0, 20},
        {-1.0, 20},
        {0.001, 0},
        {2.0, 0},
        {2.0000001, 1},
        {3.0, 1},
        {3.25, 2},
        {5.5, 6},
        {5.51, 7},
        {7.5, 10},
        {8.0, 11},
        {9.0, 11},
        {12.0, 12},
        {35.9, 20},
        {36.0, 20},
        {36.5, 20},
        {1e300, 20},
        {std::numeric_limits<double>::quiet_NaN(), 20},
        {std::numeric_limits<double>::infinity(), 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(chTextScaleStep(c.x), c.step);
    }
}

// The smaller side in inches at resolutions of ten times the units per inch.
TEST(ChartTextScale, StepOfAGeometry) {
    struct Case {
        ChtRect32 object;
        uint16_t rx, ry;
        int32_t step;
    };
    const Case cases[] = {
        {{0, 0, 400, 300}, 1000, 1000, 1},               // 4 by 3 inches: 3.0, on the limit of step 1
        {{400, 300, 0, 0}, 1000, 1000, 1},               // reversed corners: the same sides
        {{0, 0, 1200, 1500}, 1000, 1000, 12},            // 12 by 15: 12.0
        {{0, 0, 300, 400}, 1000, 500, 1},                // 3.0 across, 8.0 down: the smaller
        {{0, 0, 4000, 4000}, 1000, 1000, 20},            // 40 inches: above the table
        {{0, 0, 400, 300}, 0, 1000, 20},                 // no resolution: no division
        {{0, 0, 400, 300}, 1000, 0, 20},                 //
        {{0, 0, 0, 0}, 1000, 1000, 20},                  // no size
        {{INT32_MIN, 0, INT32_MAX, 100}, 1000, 1000, 0}, // a side wider than 32 bits
        {{0, 0, 400, 300}, 65535, 65535, 0},             // resolutions are unsigned
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.object.right << "x" << c.object.bottom << " @" << c.rx << "," << c.ry);
        ChtGeometry g = {};
        g.object = c.object;
        g.resolution_x = c.rx;
        g.resolution_y = c.ry;
        EXPECT_EQ(chGeometryTextStep(nullptr, &g), c.step);
    }
}

TEST(ChartTextScale, FixedPointRatio) {
    struct Case {
        double ratio;
        int32_t fixed;
    };
    const Case cases[] = {
        {1.0, 0x10000}, {3.6, 0x39999}, {0.5, 0x7FFF}, {22.0, 0x160000}, {1.5 / 33.0, 2978},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ratio);
        EXPECT_EQ(chTextScaleFixed(c.ratio), c.fixed);
    }
}

// The saved record keeps only the upper word of the size; the lower word
// read back is the record's own first four bytes.
double AsReadBack(double size) {
    uint64_t bits = 0;
    std::memcpy(&bits, &size, sizeof bits);
    bits = (bits & 0xFFFFFFFF00000000ull) | 0x0008271Aull;
    double back = 0;
    std::memcpy(&back, &bits, sizeof back);
    return back;
}

TEST(ChartTextScale, DesignStepsSurviveTheirSavedSize) {
    ChtInstance chart = {};
    for (int32_t step = 0; step <= CHT_TEXT_STEP_LAST; ++step) {
        SCOPED_TRACE(step);
        chart.design_text_step = uint16_t(step);
        double size = 0;
        chDesignTextSize(&chart, &size);
        EXPECT_EQ(size, chTextStepSize(step));
        chart.design_text_step = 99;
        chSetDesignTextScale(&chart, AsReadBack(size));
        EXPECT_EQ(chart.design_text_step, step);
    }
    // A value that is no step's size takes the step lookup.
    chSetDesignTextScale(&chart, 3.2);
    EXPECT_EQ(chart.design_text_step, 2);
    chSetDesignTextScale(&chart, 0.0);
    EXPECT_EQ(chart.design_text_step, 20);
}

class ChartTextScaleContext : public charttest::ChartOnMemoryDc {};

TEST_F(ChartTextScaleContext, SetsTheContextsScale) {
    chart->drawing_context = context;
    chActivateChart(); // the module's copy of the current drawing context
    struct Case {
        uint16_t design;
        ChtRect32 object;
        int32_t step;
        int32_t scale;
    };
    const Case cases[] = {
        {1, {0, 0, 400, 300}, 1, 0x10000},    // the design step itself
        {1, {0, 0, 1200, 1500}, 12, 0x39999}, // 9.0 / 2.5 = 3.6
        {12, {0, 0, 400, 300}, 1, chTextScaleFixed(2.5 / 9.0)},
        {0, {0, 0, 4000, 4000}, 20, 0x160000}, // 33 / 1.5 = 22
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.step);
        chart->design_text_step = c.design;
        ChtGeometry g = {};
        g.object = c.object;
        g.resolution_x = g.resolution_y = 1000;
        EXPECT_EQ(chSetTextScale(chart, &g), c.scale);
        EXPECT_EQ(chart->current_text_step, c.step);
        EXPECT_EQ(WGLSGetTextScale(context), c.scale);
    }
    // Sizes through the current context's scale (22 here) and back.
    EXPECT_EQ(chScaledTextSize(100), 2200);
    EXPECT_EQ(chUnscaledTextSize(2200), 100);
    chart->drawing_context = nullptr;
    chActivateChart();
}

} // namespace
