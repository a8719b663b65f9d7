// Axis scales: automatic and fixed bounds and steps, zero, margins, 1-2-5
// steps, percent and logarithmic axes, exponents and positions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "chart/core/instance.h"
#include "chart/layout/axis_scale.h"

namespace {

ChtAxisScale Axis(uint8_t kind, uint8_t auto_flags = CHT_AUTO_ALL) {
    ChtAxisScale a = {};
    a.axis_number = 1;
    a.scale_kind = kind;
    a.auto_flags = auto_flags;
    return a;
}

ChtScaleChart Chart(bool zero) {
    ChtScaleChart c = {};
    c.kind = 1;
    c.display_byte = zero ? 0x02 : 0;
    return c;
}

bool NamesFour(int32_t e) { return e == 1 || e == 2 || e == 4 || e == 5 || e == 7 || e == 8; }

} // namespace

TEST(ChartAxisScale, LinearAndPercentScales) {
    struct Case {
        const char *what;
        uint8_t kind;
        bool zero;
        double dmin, dmax;
        double minimum, maximum, step;
        int32_t ticks;
    };
    const Case cases[] = {
        {"0-7 with zero", CHT_SCALE_LINEAR, true, 0, 7, 0, 8, 1, 9},
        {"3-3", CHT_SCALE_LINEAR, false, 3, 3, 0, 3.5, 0.5, 8},
        {"12-57", CHT_SCALE_LINEAR, false, 12, 57, 0, 60, 10, 7},
        {"-12..-3 with zero", CHT_SCALE_LINEAR, true, -12, -3, -15, 5, 5, 5},
        {"-12..-3 without", CHT_SCALE_LINEAR, false, -12, -3, -13, -2, 1, 12},
        {"0.0012-0.0047", CHT_SCALE_LINEAR, false, 0.0012, 0.0047, 0.001, 0.005, 0.001, 5},
        {"percent, negative", CHT_SCALE_PERCENT, false, -30, 80, -100, 100, 20, 11},
        {"percent", CHT_SCALE_PERCENT, false, 5, 80, 0, 100, 10, 11},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ChtAxisScale a = Axis(c.kind);
        ASSERT_TRUE(chComputeAxisScale(&a, Chart(c.zero), c.dmin, c.dmax, 0));
        EXPECT_NEAR(a.scale_minimum, c.minimum, 1e-12);
        EXPECT_NEAR(a.scale_maximum, c.maximum, 1e-12);
        EXPECT_NEAR(a.major_step, c.step, 1e-12);
        EXPECT_EQ(a.major_tick_count, c.ticks);
    }
    // 0-7: half steps for the minor ticks, one between each major pair.
    ChtAxisScale a = Axis(CHT_SCALE_LINEAR);
    chComputeAxisScale(&a, Chart(true), 0, 7, 0);
    EXPECT_EQ(a.minor_step, 0.5);
    EXPECT_EQ(a.minor_tick_count, 8);
    // A user maximum on a percent axis has no effect.
    a = Axis(CHT_SCALE_PERCENT, CHT_AUTO_ALL & ~CHT_AUTO_MAXIMUM);
    a.user_maximum = 50;
    chComputeAxisScale(&a, Chart(false), 5, 80, 0);
    EXPECT_EQ(a.scale_maximum, 100);
}

TEST(ChartAxisScale, LogarithmicScales) {
    struct Case {
        double dmin, dmax;
        double minimum, maximum, step;
        int32_t ticks, minor;
    };
    const Case cases[] = {
        {3, 4500, 0, 4, 1, 5, 37},
        {0.5, 200, -1, 3, 1, 5, 37},
        {3, 3e11, 0, 14, 2, 8, 136},
        {1, 1e10, 0, 12, 2, 7, 118},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dmin << "-" << c.dmax);
        ChtAxisScale a = Axis(CHT_SCALE_LOG);
        ASSERT_TRUE(chComputeAxisScale(&a, Chart(false), c.dmin, c.dmax, 0));
        EXPECT_NEAR(a.scale_minimum, c.minimum, 1e-12);
        EXPECT_NEAR(a.scale_maximum, c.maximum, 1e-12);
        EXPECT_EQ(a.major_step, c.step);
        EXPECT_EQ(a.major_tick_count, c.ticks);
        EXPECT_EQ(a.minor_tick_count, c.minor);
    }
}

TEST(ChartAxisScale, FixedBoundsAndSteps) {
    ChtAxisScale a = Axis(CHT_SCALE_LINEAR, CHT_AUTO_MAJOR | CHT_AUTO_MINOR);
    a.user_minimum = 0;
    a.user_maximum = 7;
    ASSERT_TRUE(chComputeAxisScale(&a, Chart(false), 1, 6, 0));
    EXPECT_EQ(a.major_step, 1);
    EXPECT_EQ(a.major_tick_count, 8);
    a.user_maximum = 7.5;
    ASSERT_TRUE(chComputeAxisScale(&a, Chart(false), 1, 6, 0));
    EXPECT_EQ(a.major_tick_count, 9); // 7.5 intervals rounded away from zero
    EXPECT_EQ(a.scale_maximum, 7.5);  // the user's maximum stays exactly
    // A fixed minimum above a fixed maximum: they are swapped, then the
    // maximum is the user's again, so the axis has no range and every value
    // sits at its start.
    a.user_minimum = 10;
    a.user_maximum = 2;
    ASSERT_TRUE(chComputeAxisScale(&a, Chart(false), 1, 6, 0));
    EXPECT_EQ(a.scale_minimum, 2);
    EXPECT_EQ(a.scale_range, 0);
    EXPECT_EQ(chValueToPosition(a, 5), 0);
    // A negative fixed step with both bounds fixed fails the scale and
    // leaves the bounds as they were.
    ChtAxisScale f = Axis(CHT_SCALE_LINEAR, 0);
    f.user_minimum = 0;
    f.user_maximum = 10;
    f.user_major_step = -1;
    f.user_minor_step = 0.5;
    f.scale_minimum = 42;
    EXPECT_FALSE(chComputeAxisScale(&f, Chart(false), 1, 6, 0));
    EXPECT_EQ(f.scale_minimum, 42);
}

TEST(ChartAxisScale, NiceStepsAndIntervalCounts) {
    // The mantissa thresholds are the square roots of 2, 10 and 50.
    struct Case {
        double span;
        int32_t count;
        double step;
    };
    const Case cases[] = {{1.41, 1, 1}, {1.42, 1, 2}, {3.16, 1, 2}, {3.17, 1, 5}, {7.07, 1, 5}, {7.08, 1, 10}};
    for (const Case &c : cases) {
        double lo = 0, hi = c.span, step = 0;
        chNiceLinearStep(&lo, &hi, c.count, &step);
        EXPECT_EQ(step, c.step) << c.span;
    }
    EXPECT_EQ(chNiceIntervalCount(0, 7.35), 8);
    EXPECT_EQ(chNiceIntervalCount(0, 1), 5);
    EXPECT_EQ(chNiceIntervalCount(3, 3), 0);
    // Within 2e-05 steps of a multiple counts as the multiple.
    double lo = 0.99999, hi = 7.00001, step = 0;
    chNiceLinearStep(&lo, &hi, 7, &step);
    EXPECT_EQ(step, 1);
    EXPECT_EQ(lo, 0.99999);
    EXPECT_EQ(hi, 7.00001);
    double whole = 0;
    int32_t first = 0, last = 0;
    EXPECT_EQ(chLogDecadeBounds(1, 1000, &first, &last), 3);
    first = 0;
    last = 13;
    chLogWidenDecades(&first, &last, &whole);
    EXPECT_EQ(last, 14);
    EXPECT_EQ(whole, 2);
}

TEST(ChartAxisScale, ExponentsLabelsAndPositions) {
    ChtAxisScale a = Axis(CHT_SCALE_LINEAR);
    a.major_step = 20000;
    ChtScaleChart c = Chart(false);
    EXPECT_EQ(chAxisExponent(a, c), 3);
    c.power_named = &NamesFour;
    EXPECT_EQ(chAxisExponent(a, c), 4);
    a.major_step = 5000;
    EXPECT_EQ(chAxisExponent(a, c), 3);
    c.power_named = nullptr;
    EXPECT_EQ(chAxisExponent(a, c), 3);
    a.axis_flags = CHT_AXIS_FIXED_EXPONENT;
    a.user_exponent = 2;
    EXPECT_EQ(chAxisExponent(a, c), 0); // the axis is not displayed
    c.display_byte = 1;
    EXPECT_EQ(chAxisExponent(a, c), 2);

    // Labels of 0 to 60000 by 20000 read in thousands.
    ChtAxisScale t = Axis(CHT_SCALE_LINEAR);
    chComputeAxisScale(&t, Chart(false), 1000, 57000, 0);
    char text[32];
    chTickLabelText(t, Chart(false), 2, text, sizeof text, t.scale_minimum);
    EXPECT_EQ(std::string(text), "20");
    // In the axis's label format: two decimals.
    t.label_format.kind = CHT_NF_NUMBER;
    t.label_format.decimals = 2;
    EXPECT_EQ(chTickLabelText(t, Chart(false), 3, text, sizeof text, t.scale_minimum), 5);
    EXPECT_EQ(std::string(text), "30.00");
    // Positions: the ends, the middle, clamped outside.
    EXPECT_EQ(chValueToPosition(t, t.scale_minimum), 0);
    EXPECT_EQ(chValueToPosition(t, t.scale_maximum), 32767);
    EXPECT_EQ(chValueToPosition(t, 1e9), 32767);
    EXPECT_EQ(chValueToPosition(t, -1e9), 0);
    ChtAxisScale cat = Axis(CHT_SCALE_CATEGORY);
    chComputeAxisScale(&cat, Chart(false), 1, 5, 5);
    EXPECT_EQ(cat.major_tick_count, 5);
    EXPECT_EQ(chValueToPosition(cat, 1), 0);
    EXPECT_EQ(chValueToPosition(cat, 5), 32767);
    // A logarithmic axis ignores values not above zero.
    ChtAxisScale lg = Axis(CHT_SCALE_LOG);
    chComputeAxisScale(&lg, Chart(false), 3, 4500, 0);
    EXPECT_EQ(chValueToPosition(lg, -5), 0);
    EXPECT_EQ(chValueToPosition(lg, 100), 16383);
}

TEST(ChartAxisScale, AChartsAxisFailsIntoItsLayoutState) {
    ChtInstance chart = {};
    chart.axis_shown[1] = 0x02; // zero included on the value axis
    chart.axes[1].scale.auto_flags = CHT_AUTO_ALL;
    chComputeChartAxisScale(&chart, 1, -12, -3, 0);
    EXPECT_EQ(chart.axes[1].scale.scale_minimum, -15);
    EXPECT_EQ(chart.axes[1].scale.scale_maximum, 5);
    EXPECT_EQ(chart.layout_state & CHT_LAYOUT_SCALE_FAILED, 0);
    chart.axes[2].scale = {};
    chart.axes[2].scale.user_maximum = 10;
    chart.axes[2].scale.user_major_step = -1;
    chComputeChartAxisScale(&chart, 2, 1, 6, 0);
    EXPECT_NE(chart.layout_state & CHT_LAYOUT_SCALE_FAILED, 0);
}
