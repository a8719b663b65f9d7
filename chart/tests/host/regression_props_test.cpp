// The regression properties of a scatter chart's series through the test
// host: settings read back after they were set and after a save and a load,
// the points a fit may use, one series in the note, the curve's X range
// widening the X axis, the results as texts after a paint, and what other
// charts answer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "chart/core/property_ids.h"
#include "chart/tests/host/scatter_fixture.h"

namespace {

using namespace charttest;

constexpr uint16_t kRegNotApplicable = 1, kRegBadValue = 5;
constexpr uint8_t kNoteShown = 0x04;

using RegressionPropsTest = ScatterChart;

TEST_F(RegressionPropsTest, SettingsReadBackAfterTheyAreSetAndAfterALoad) {
    Select(ChtObjSeries, 1);
    ASSERT_EQ(Set(CHT_PROP_REGRESSION_TYPE, 2), CHT_STATE_DONE);
    struct Case {
        uint16_t id;
        double value;
        bool real;
    };
    const Case cases[] = {{CHT_PROP_START_POINT, 2, false},
                          {CHT_PROP_END_POINT, 4, false},
                          {CHT_PROP_X_AXIS_MINIMUM, 1.5, true},
                          {CHT_PROP_X_AXIS_MAXIMUM, 6.5, true},
                          {CHT_PROP_PLACE_IN_NOTE, 1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(c.real ? SetDouble(c.id, c.value) : Set(c.id, intptr_t(c.value)), CHT_STATE_DONE);
        EXPECT_EQ(c.real ? GetDouble(c.id) : double(Get(c.id)), c.value);
    }
    ASSERT_NO_FATAL_FAILURE(Reload());
    Select(ChtObjSeries, 1);
    EXPECT_EQ(Get(CHT_PROP_REGRESSION_TYPE), 2);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.real ? GetDouble(c.id) : double(Get(c.id)), c.value);
    }
    // The other series has none.
    Select(ChtObjSeries, 0);
    EXPECT_EQ(Get(CHT_PROP_REGRESSION_TYPE), 0);
}

TEST_F(RegressionPropsTest, FirstAndLastPointsStayWithinTheSeriesAndInOrder) {
    Select(ChtObjSeries, 0);
    uint16_t state = 0;
    EXPECT_EQ(Get(CHT_PROP_END_POINT, &state), kScatterPoints);
    EXPECT_EQ(state, kRegNotApplicable); // no regression yet
    ASSERT_EQ(Set(CHT_PROP_REGRESSION_TYPE, 1), CHT_STATE_DONE);
    struct Case {
        uint16_t id;
        int32_t value, start, end; // read back afterwards
    };
    const Case cases[] = {
        {CHT_PROP_START_POINT, 0, 1, 5},                                  // 0 ignored
        {CHT_PROP_START_POINT, 5, 1, 5},                                  // not below the point count
        {CHT_PROP_START_POINT, 3, 3, 5}, {CHT_PROP_END_POINT, 3, 3, 5},   // not above the first point
        {CHT_PROP_END_POINT, 1, 3, 5},   {CHT_PROP_END_POINT, 6, 3, 5},   // beyond the points
        {CHT_PROP_END_POINT, 4, 3, 4},   {CHT_PROP_START_POINT, 4, 3, 4}, // not below the last point
        {CHT_PROP_END_POINT, 5, 3, 5},                                    // the point count itself
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.id << std::dec << " = " << c.value);
        EXPECT_EQ(Set(c.id, c.value), CHT_STATE_DONE);
        EXPECT_EQ(Get(CHT_PROP_START_POINT), c.start);
        EXPECT_EQ(Get(CHT_PROP_END_POINT), c.end);
    }
}

TEST_F(RegressionPropsTest, TypeShowsTheSeriesAndOneSeriesAtATimeIsInTheNote) {
    Select(ChtObjSeries, 1);
    ASSERT_EQ(Set(CHT_PROP_VISIBLE, 0), CHT_STATE_DONE);
    EXPECT_EQ(Set(CHT_PROP_REGRESSION_TYPE, 7), kRegBadValue);
    ASSERT_EQ(Set(CHT_PROP_REGRESSION_TYPE, 1), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_VISIBLE), 1);
    EXPECT_TRUE(chart->frame_flags & kNoteShown);
    uint16_t state = 0;
    Select(ChtObjSeries, 0);
    Get(CHT_PROP_PLACE_IN_NOTE, &state);
    EXPECT_EQ(state, kRegNotApplicable); // no regression on series 0
    ASSERT_EQ(Set(CHT_PROP_REGRESSION_TYPE, 3), CHT_STATE_DONE);
    ASSERT_EQ(Set(CHT_PROP_PLACE_IN_NOTE, 1), CHT_STATE_DONE);
    Select(ChtObjSeries, 1);
    ASSERT_EQ(Set(CHT_PROP_PLACE_IN_NOTE, 1), CHT_STATE_DONE);
    Select(ChtObjSeries, 0);
    EXPECT_EQ(Get(CHT_PROP_PLACE_IN_NOTE), 0);
    Select(ChtObjSeries, 1);
    EXPECT_EQ(Get(CHT_PROP_PLACE_IN_NOTE), 1);
    EXPECT_TRUE(chart->frame_flags & kNoteShown);
    // No regression: out of the note, and the note hidden.
    ASSERT_EQ(Set(CHT_PROP_REGRESSION_TYPE, 0), CHT_STATE_DONE);
    EXPECT_FALSE(chart->frame_flags & kNoteShown);
    ASSERT_EQ(Set(CHT_PROP_REGRESSION_TYPE, 1), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_PLACE_IN_NOTE), 0);
}

// The curve's X maximum below the X axis's leaves the axis alone; beyond
// it the axis maximum becomes manual at that value (its power of ten on a
// logarithmic axis). The minimum likewise; neither passes the other.
TEST_F(RegressionPropsTest, TheCurvesXRangeWidensTheXAxis) {
    Paint(); // the axis scaled
    const double top = chart->axes[0].scale.scale_maximum, bottom = chart->axes[0].scale.scale_minimum;
    Select(ChtObjSeries, 0);
    ASSERT_EQ(Set(CHT_PROP_REGRESSION_TYPE, 1), CHT_STATE_DONE);
    EXPECT_EQ(GetDouble(CHT_PROP_X_AXIS_MAXIMUM), top);
    ASSERT_EQ(SetDouble(CHT_PROP_X_AXIS_MAXIMUM, top - 1), CHT_STATE_DONE);
    EXPECT_EQ(GetDouble(CHT_PROP_X_AXIS_MAXIMUM), top - 1);
    ASSERT_EQ(SetDouble(CHT_PROP_X_AXIS_MINIMUM, top), CHT_STATE_DONE); // above the maximum: ignored
    EXPECT_EQ(GetDouble(CHT_PROP_X_AXIS_MINIMUM), bottom);
    Select(ChtObjXAxis);
    EXPECT_EQ(Get(CHT_PROP_MAXIMUM_IS_MANUAL), 0);

    Select(ChtObjSeries, 0);
    ASSERT_EQ(SetDouble(CHT_PROP_X_AXIS_MAXIMUM, top + 2.5), CHT_STATE_DONE);
    ASSERT_EQ(SetDouble(CHT_PROP_X_AXIS_MINIMUM, bottom - 2), CHT_STATE_DONE);
    Select(ChtObjXAxis);
    EXPECT_EQ(Get(CHT_PROP_MAXIMUM_IS_MANUAL), 1);
    EXPECT_EQ(GetDouble(CHT_PROP_MAXIMUM), top + 2.5);
    EXPECT_EQ(Get(CHT_PROP_MINIMUM_IS_MANUAL), 1);
    EXPECT_EQ(GetDouble(CHT_PROP_MINIMUM), bottom - 2);

    ASSERT_EQ(Set(CHT_PROP_AXIS_SCALE_TYPE, 2), CHT_STATE_DONE); // logarithmic
    Paint();
    Select(ChtObjSeries, 0);
    ASSERT_EQ(SetDouble(CHT_PROP_X_AXIS_MAXIMUM, 5000), CHT_STATE_DONE);
    EXPECT_DOUBLE_EQ(chart->axes[0].scale.user_maximum, std::log10(5000.0));
    EXPECT_DOUBLE_EQ(GetDouble(CHT_PROP_X_AXIS_MAXIMUM), 5000);
}

// The results after a paint: each the single-precision value as %g (the
// language format), computed here from the points; before a paint, none.
TEST_F(RegressionPropsTest, ResultsAreTextsAfterAPaint) {
    Select(ChtObjSeries, 1);
    ASSERT_EQ(Set(CHT_PROP_REGRESSION_TYPE, 1), CHT_STATE_DONE);
    uint16_t state = 0;
    EXPECT_EQ(GetText(CHT_PROP_R_SQUARED, &state), "");
    EXPECT_EQ(state, CHT_STATE_DONE);
    Paint();
    double sx = 0, sy = 0, sxy = 0, sxx = 0, syy = 0;
    for (int p = 0; p < kScatterPoints; ++p) {
        sx += kScatterX[p];
        sy += kFallY[p];
        sxy += kScatterX[p] * kFallY[p];
        sxx += kScatterX[p] * kScatterX[p];
        syy += kFallY[p] * kFallY[p];
    }
    const int n = kScatterPoints;
    const double slope = (sxy - sx * sy / n) / (sxx - sx * sx / n);
    const double intercept = sy / n - sx / n * slope;
    const double r2 = (sxy - sx * sy / n) * (sxy - sx * sy / n) / (sxx - sx * sx / n) / (syy - sy * sy / n);
    const struct {
        uint16_t id;
        double value;
    } cases[] = {{CHT_PROP_R_SQUARED, r2}, {CHT_PROP_SLOPE, slope}, {CHT_PROP_Y_INTERCEPT, intercept}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        char want[32];
        std::snprintf(want, sizeof want, "%g", double(float(c.value)));
        if (std::strlen(want) >= 12)
            std::snprintf(want, sizeof want, "%.3e", double(float(c.value)));
        EXPECT_EQ(GetText(c.id, &state), want);
        EXPECT_EQ(state, CHT_STATE_DONE);
    }
    // A buffer too short: the size needed.
    char small[2] = "";
    ChtPropertyRecord list[2] = {{CHT_PROP_SLOPE, sizeof small, 0, 0, reinterpret_cast<intptr_t>(small)}, {}};
    host.lib().LibProperty(chart, list);
    EXPECT_EQ(list[0].state, CHT_STATE_TOO_SMALL);
    char slope_text[32];
    std::snprintf(slope_text, sizeof slope_text, "%g", double(float(slope)));
    EXPECT_EQ(list[0].size, std::strlen(slope_text) + 1);
}

TEST_F(RegressionPropsTest, OtherChartsAndSeriesWithoutARegressionAnswerNotApplicable) {
    Select(ChtObjSeries, 1);
    uint16_t state = 0;
    GetText(CHT_PROP_R_SQUARED, &state);
    EXPECT_EQ(state, kRegNotApplicable);
    GetDouble(CHT_PROP_X_AXIS_MAXIMUM, &state);
    EXPECT_EQ(state, kRegNotApplicable);
    Select(ChtObjChart);
    ASSERT_EQ(Set(CHT_PROP_CHART_TYPE, 1), CHT_STATE_DONE); // a bar chart
    Select(ChtObjSeries, 1);
    EXPECT_EQ(Set(CHT_PROP_REGRESSION_TYPE, 1), kRegNotApplicable);
    Get(CHT_PROP_REGRESSION_TYPE, &state);
    EXPECT_EQ(state, kRegNotApplicable);
    Get(CHT_PROP_START_POINT, &state);
    EXPECT_EQ(state, kRegNotApplicable);
}

} // namespace
