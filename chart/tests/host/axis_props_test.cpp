// The axis properties through the component interface: scale type, limits
// and intervals, cross point, units, tick marks and labels, gridlines and
// the axis texts' placement. Each is set through LibPropertySet, read back
// through LibProperty and, where the chart stream carries it, read back
// again after a save, a load into a fresh instance and a second save that
// gives the same bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/core/instance.h"
#include "chart/core/object_types.h"
#include "chart/core/property_ids.h"
#include "chart/layout/axis_scale.h"
#include "chart/tests/host/chart_test_host.h"
#include "chart/tests/host/host_fixture.h"

namespace {

// Request states besides CHT_STATE_DONE.
constexpr uint16_t kNotApplicable = 1, kBadValue = 5, kMissing = 6;
constexpr int32_t kScatterStyle = 27, kPercentBarStyle = 2;

intptr_t P(double *d) { return reinterpret_cast<intptr_t>(d); }

class AxisPropsTest : public charttest::HostChartProps {
  protected:
    uint16_t SetDouble(uint16_t id, double value) {
        double v = value;
        return Set(id, P(&v));
    }
    double GetDouble(uint16_t id, uint16_t *state = nullptr) {
        double v = -1.0;
        ChtPropertyRecord list[2] = {{id, 0, 0, 0, P(&v)}, {}};
        EXPECT_EQ(host.lib().LibProperty(chart, list), CHT_LIB_OK);
        if (state)
            *state = list[0].state;
        return v;
    }
};

TEST_F(AxisPropsTest, FixedLogarithmicScaleChangesThePictureAndSurvivesALoad) {
    Reload(); // pictures compared across a load are both of loaded charts
    Select(ChtObjYAxis);
    const std::string linear = Paint();
    ASSERT_EQ(Set(CHT_PROP_AXIS_SCALE_TYPE, 2), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_AXIS_SCALE_TYPE), 2);
    const std::string log = Paint();
    EXPECT_NE(log, linear);

    // Manual limits are stored as whole powers of ten, rounded outward.
    ASSERT_EQ(SetDouble(CHT_PROP_MAXIMUM, 1000.0), CHT_STATE_DONE);
    EXPECT_EQ(chart->axes[1].scale.user_maximum, 3.0);
    ASSERT_EQ(SetDouble(CHT_PROP_MINIMUM, 0.5), CHT_STATE_DONE);
    EXPECT_EQ(chart->axes[1].scale.user_minimum, -1.0);
    EXPECT_DOUBLE_EQ(GetDouble(CHT_PROP_MAXIMUM), 1000.0);
    EXPECT_DOUBLE_EQ(GetDouble(CHT_PROP_MINIMUM), 0.1);
    const std::string fixed = Paint();
    EXPECT_NE(fixed, log);

    // A maximum of 0 cannot be a power of ten: nothing changes, and the host
    // is told to read the properties again.
    const int refreshes = host.count(CHT_HOST_REFRESH);
    EXPECT_EQ(SetDouble(CHT_PROP_MAXIMUM, 0.0), kBadValue);
    EXPECT_EQ(chart->axes[1].scale.user_maximum, 3.0);
    EXPECT_GT(host.count(CHT_HOST_REFRESH), refreshes);
    // Intervals have no meaning on a logarithmic axis.
    uint16_t state = 0;
    GetDouble(CHT_PROP_MAJOR_INTERVAL, &state);
    EXPECT_EQ(state, kNotApplicable);

    Reload();
    Select(ChtObjYAxis);
    EXPECT_EQ(Get(CHT_PROP_AXIS_SCALE_TYPE), 2);
    EXPECT_DOUBLE_EQ(GetDouble(CHT_PROP_MAXIMUM), 1000.0);
    EXPECT_EQ(Get(CHT_PROP_MAXIMUM_IS_MANUAL), 1);
    EXPECT_DOUBLE_EQ(GetDouble(CHT_PROP_MINIMUM), 0.1);
    EXPECT_EQ(Paint(), fixed);

    // Back to linear: every limit automatic again.
    ASSERT_EQ(Set(CHT_PROP_AXIS_SCALE_TYPE, 0), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_MAXIMUM_IS_MANUAL), 0);
    EXPECT_EQ(Get(CHT_PROP_MINIMUM_IS_MANUAL), 0);
    Reload();
    Select(ChtObjYAxis);
    EXPECT_EQ(Get(CHT_PROP_AXIS_SCALE_TYPE), 0);
}

TEST_F(AxisPropsTest, LimitsAndIntervalsOnALinearAxis) {
    Select(ChtObjYAxis);
    ASSERT_EQ(SetDouble(CHT_PROP_MINIMUM, 0.0), CHT_STATE_DONE);
    ASSERT_EQ(SetDouble(CHT_PROP_MAXIMUM, 100.0), CHT_STATE_DONE);
    const struct {
        uint16_t id;
        double value;
        uint16_t state;
        double read;
    } cases[] = {
        {CHT_PROP_MAJOR_INTERVAL, 0.5, CHT_STATE_DONE, 1.0}, // at most 100 intervals
        {CHT_PROP_MAJOR_INTERVAL, -20.0, CHT_STATE_DONE, 20.0},  {CHT_PROP_MAJOR_INTERVAL, 0.0, kBadValue, 20.0},
        {CHT_PROP_MAJOR_INTERVAL, 1e-320, CHT_STATE_DONE, 20.0}, // too small to hold: ignored
        {CHT_PROP_MINOR_INTERVAL, 0.5, CHT_STATE_DONE, 0.5},     // minor intervals have no limit
        {CHT_PROP_MAXIMUM, 1.79e308, CHT_STATE_DONE, 100.0},     {CHT_PROP_MAXIMUM, 80.0, CHT_STATE_DONE, 80.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.id << " " << c.value);
        EXPECT_EQ(SetDouble(c.id, c.value), c.state);
        EXPECT_DOUBLE_EQ(GetDouble(c.id), c.read);
    }
    EXPECT_EQ(Get(CHT_PROP_MAJOR_INTERVAL_IS_MANUAL), 1);
    // A number where a double is wanted.
    EXPECT_EQ(Set(CHT_PROP_MAXIMUM, 5), kMissing);

    Reload();
    Select(ChtObjYAxis);
    EXPECT_DOUBLE_EQ(GetDouble(CHT_PROP_MAXIMUM), 80.0);
    EXPECT_DOUBLE_EQ(GetDouble(CHT_PROP_MINIMUM), 0.0);
    EXPECT_DOUBLE_EQ(GetDouble(CHT_PROP_MAJOR_INTERVAL), 20.0);
    EXPECT_DOUBLE_EQ(GetDouble(CHT_PROP_MINOR_INTERVAL), 0.5);
    EXPECT_EQ(Get(CHT_PROP_MAJOR_INTERVAL_IS_MANUAL), 1);

    // Automatic again: the limit is the layout's.
    ASSERT_EQ(Set(CHT_PROP_MAXIMUM_IS_MANUAL, 0), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_MAXIMUM_IS_MANUAL), 0);
    Paint();
    EXPECT_NE(GetDouble(CHT_PROP_MAXIMUM), 80.0);
}

TEST_F(AxisPropsTest, ScaleTypeWhereItApplies) {
    const struct {
        int32_t style; // -1: the bar chart as made
        uint8_t axis;
        int32_t value;
        uint16_t state;
        int32_t read;
    } cases[] = {
        {-1, ChtObjYAxis, 1, CHT_STATE_DONE, 1},
        {-1, ChtObjYAxis, 3, kBadValue, 1},
        {-1, ChtObjXAxis, 2, kNotApplicable, -1},
        {kPercentBarStyle, ChtObjYAxis, 2, kNotApplicable, -1},
        {kScatterStyle, ChtObjYAxis, 1, CHT_STATE_DONE, 0}, // percent is linear on a scatter chart
        {kScatterStyle, ChtObjXAxis, 2, CHT_STATE_DONE, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.style << " " << int(c.axis) << " " << c.value);
        if (c.style >= 0) {
            Select(ChtObjChart);
            ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, c.style), CHT_STATE_DONE);
        }
        Select(c.axis);
        EXPECT_EQ(Set(CHT_PROP_AXIS_SCALE_TYPE, c.value), c.state);
        uint16_t state = 0;
        const intptr_t read = Get(CHT_PROP_AXIS_SCALE_TYPE, &state);
        if (c.read >= 0)
            EXPECT_EQ(read, c.read);
        else
            EXPECT_EQ(state, kNotApplicable);
    }
    Reload();
    Select(ChtObjXAxis);
    EXPECT_EQ(Get(CHT_PROP_AXIS_SCALE_TYPE), 2);
}

TEST_F(AxisPropsTest, CrossPointOfAScatterChartsValueAxis) {
    // Value axes of a chart that is not a scatter chart have none.
    Select(ChtObjYAxis);
    uint16_t state = 0;
    Get(CHT_PROP_CROSS_POINT_IS_MANUAL, &state);
    EXPECT_EQ(state, kNotApplicable);
    // A title has no axis.
    Select(ChtObjTitle);
    EXPECT_EQ(SetDouble(CHT_PROP_MAXIMUM, 10.0), kNotApplicable);

    Select(ChtObjChart);
    ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, kScatterStyle), CHT_STATE_DONE);
    Reload();
    Select(ChtObjYAxis);
    ASSERT_EQ(Set(CHT_PROP_CROSS_POINT_IS_MANUAL, 0), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_CROSS_POINT_IS_MANUAL), 0);
    EXPECT_DOUBLE_EQ(GetDouble(CHT_PROP_CROSS_POINT), 0.0);
    ASSERT_EQ(SetDouble(CHT_PROP_CROSS_POINT, 2.5), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_CROSS_POINT_IS_MANUAL), 1);
    EXPECT_DOUBLE_EQ(GetDouble(CHT_PROP_CROSS_POINT), 2.5);
    // On a logarithmic X axis the point must lie above 0.
    Select(ChtObjXAxis);
    ASSERT_EQ(Set(CHT_PROP_AXIS_SCALE_TYPE, 2), CHT_STATE_DONE);
    Select(ChtObjYAxis);
    EXPECT_EQ(SetDouble(CHT_PROP_CROSS_POINT, -1.0), kBadValue);
    EXPECT_DOUBLE_EQ(GetDouble(CHT_PROP_CROSS_POINT), 2.5);
    Select(ChtObjXAxis);
    ASSERT_EQ(Set(CHT_PROP_AXIS_SCALE_TYPE, 0), CHT_STATE_DONE);
    Reload();
    Select(ChtObjYAxis);
    EXPECT_EQ(Get(CHT_PROP_CROSS_POINT_IS_MANUAL), 1);
    EXPECT_DOUBLE_EQ(GetDouble(CHT_PROP_CROSS_POINT), 2.5);
    ASSERT_EQ(Set(CHT_PROP_CROSS_POINT_IS_MANUAL, 0), CHT_STATE_DONE);
    EXPECT_DOUBLE_EQ(GetDouble(CHT_PROP_CROSS_POINT), 0.0);
}

TEST_F(AxisPropsTest, UnitsExponentAndItsName) {
    Select(ChtObjYAxis);
    EXPECT_EQ(Get(CHT_PROP_SCALE_UNITS), 98); // the layout chooses
    // Exponents the language names read as they are; others are custom.
    const struct { int32_t set, read; } cases[] = {{6, 6}, {-3, -3}, {2, 2}, {4, 99}, {10, 99}, {-4, 99}, {0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.set);
        ASSERT_EQ(Set(CHT_PROP_SCALE_UNITS, c.set), CHT_STATE_DONE);
        EXPECT_EQ(Get(CHT_PROP_SCALE_UNITS), c.read);
    }
    ASSERT_EQ(Set(CHT_PROP_EXPONENT, 12), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_EXPONENT), 12);
    EXPECT_EQ(Get(CHT_PROP_SCALE_UNITS), 12);
    // 99 keeps the exponent; 98 gives the choice back to the layout.
    ASSERT_EQ(Set(CHT_PROP_SCALE_UNITS, 99), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_EXPONENT), 12);
    ASSERT_EQ(Set(CHT_PROP_SCALE_UNITS, 98), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_SCALE_UNITS), 98);
    // Not on the category axis, nor on a logarithmic one.
    Select(ChtObjXAxis);
    uint16_t state = 0;
    Get(CHT_PROP_EXPONENT, &state);
    EXPECT_EQ(state, kNotApplicable);
    Select(ChtObjSecondYAxis);
    ASSERT_EQ(Set(CHT_PROP_AXIS_SCALE_TYPE, 2), CHT_STATE_DONE);
    EXPECT_EQ(Set(CHT_PROP_SCALE_UNITS, 3), kNotApplicable);
    Reload();
}

TEST_F(AxisPropsTest, TickMarks) {
    Select(ChtObjYAxis);
    EXPECT_EQ(Get(CHT_PROP_MINOR_TICKMARK_PLACEMENT), 3);
    const struct {
        uint16_t id;
        int32_t value;
        uint16_t state;
        int32_t read;
    } cases[] = {
        {CHT_PROP_MAJOR_TICKMARK_PLACEMENT, 0, CHT_STATE_DONE, 0},
        {CHT_PROP_MAJOR_TICKMARK_PLACEMENT, 2, CHT_STATE_DONE, 2},
        {CHT_PROP_MAJOR_TICKMARK_PLACEMENT, 4, kBadValue, 2},
        {CHT_PROP_MINOR_TICKMARK_PLACEMENT, 1, CHT_STATE_DONE, 1},
        {CHT_PROP_MINOR_TICKMARK_PLACEMENT, 3, CHT_STATE_DONE, 3},
        {CHT_PROP_MAJOR_TICKMARK_PLACEMENT, 3, CHT_STATE_DONE, 3},
    };
    std::string last = Paint();
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.id << " " << c.value);
        EXPECT_EQ(Set(c.id, c.value), c.state);
        EXPECT_EQ(Get(c.id), c.read);
        const std::string now = Paint();
        if (c.state == CHT_STATE_DONE) {
            EXPECT_NE(now, last);
        }
        last = now;
    }
    // 0xB502 stands for the major marks, or the minor ones at index 6.
    ASSERT_EQ(Set(CHT_PROP_TICKMARKS_OF_INDEX, 1), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_MAJOR_TICKMARK_PLACEMENT), 1);
    Select(ChtObjYAxis, 6);
    ASSERT_EQ(Set(CHT_PROP_TICKMARKS_OF_INDEX, 2), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_TICKMARKS_OF_INDEX), 2);
    Select(ChtObjYAxis);
    EXPECT_EQ(Get(CHT_PROP_MINOR_TICKMARK_PLACEMENT), 2);
    ASSERT_EQ(Set(CHT_PROP_MINOR_TICKMARK_PLACEMENT, 3), CHT_STATE_DONE);
    Reload();
    Select(ChtObjYAxis);
    EXPECT_EQ(Get(CHT_PROP_MAJOR_TICKMARK_PLACEMENT), 1);
    EXPECT_EQ(Get(CHT_PROP_MINOR_TICKMARK_PLACEMENT), 3);
}

TEST_F(AxisPropsTest, TickLabels) {
    Select(ChtObjYAxis);
    const struct {
        uint16_t id;
        int32_t value;
        uint16_t state;
        int32_t read;
    } cases[] = {
        {CHT_PROP_AXIS_TICK_LABEL_SKIP, 3, CHT_STATE_DONE, 3},
        {CHT_PROP_AXIS_TICK_LABEL_SKIP, 10000, kBadValue, 3},
        {CHT_PROP_AXIS_TICK_LABEL_SKIP, 0, kBadValue, 3},
        {CHT_PROP_AXIS_TICK_LABEL_SKIP, 9999, CHT_STATE_DONE, 9999},
        {CHT_PROP_TICK_LABEL_PLACEMENT, 6, CHT_STATE_DONE, 6},
        {CHT_PROP_TICK_LABEL_PLACEMENT, 5, kBadValue, 6},
        {CHT_PROP_TICK_LABEL_PLACEMENT, 2, CHT_STATE_DONE, 2},
        {CHT_PROP_TICK_LABEL_CHAR_WIDTH, 255, CHT_STATE_DONE, 255},
        {CHT_PROP_TICK_LABEL_CHAR_WIDTH, 256, kBadValue, 255},
        {CHT_PROP_TICK_LABEL_CHAR_WIDTH, 12, CHT_STATE_DONE, 12},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.id << " " << std::dec << c.value);
        EXPECT_EQ(Set(c.id, c.value), c.state);
        EXPECT_EQ(Get(c.id), c.read);
    }
    EXPECT_EQ(Get(CHT_PROP_TICK_LABEL_WIDTH_IS_MANUAL), 1);
    Select(ChtObjXAxis);
    ASSERT_EQ(Set(CHT_PROP_AXIS_TICK_LABEL_SKIP, 2), CHT_STATE_DONE);
    Reload();
    Select(ChtObjYAxis);
    EXPECT_EQ(Get(CHT_PROP_AXIS_TICK_LABEL_SKIP), 9999);
    EXPECT_EQ(Get(CHT_PROP_TICK_LABEL_PLACEMENT), 2);
    EXPECT_EQ(Get(CHT_PROP_TICK_LABEL_CHAR_WIDTH), 12);
    Select(ChtObjXAxis);
    EXPECT_EQ(Get(CHT_PROP_AXIS_TICK_LABEL_SKIP), 2);
}

TEST_F(AxisPropsTest, ManualGridlines) {
    Reload();
    Select(ChtObjYAxis);
    ASSERT_EQ(SetDouble(CHT_PROP_MINIMUM, 0.0), CHT_STATE_DONE);
    ASSERT_EQ(SetDouble(CHT_PROP_MAXIMUM, 50.0), CHT_STATE_DONE);
    ASSERT_EQ(SetDouble(CHT_PROP_MAJOR_INTERVAL, 10.0), CHT_STATE_DONE);
    Paint(); // the values come from the scale the layout computed
    uint16_t state = 0;
    EXPECT_EQ(Get(CHT_PROP_GRIDLINE_COUNT), 0);
    GetDouble(CHT_PROP_GRIDLINE_VALUE, &state);
    EXPECT_EQ(state, kNotApplicable);

    // 21 is ignored; the first count fills the values from the scale.
    EXPECT_EQ(Set(CHT_PROP_GRIDLINE_COUNT, 21), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_GRIDLINE_COUNT), 0);
    ASSERT_EQ(Set(CHT_PROP_GRIDLINE_COUNT, 4), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_GRIDLINE_COUNT), 4);
    // No current gridline yet: 0 with done.
    EXPECT_DOUBLE_EQ(GetDouble(CHT_PROP_GRIDLINE_VALUE, &state), 0.0);
    EXPECT_EQ(state, CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_CURRENT_GRIDLINE), 1);
    const double filled[] = {0.0, 10.0, 20.0, 30.0};
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(Set(CHT_PROP_CURRENT_GRIDLINE, i + 1), CHT_STATE_DONE);
        EXPECT_DOUBLE_EQ(GetDouble(CHT_PROP_GRIDLINE_VALUE), filled[i]) << i;
    }
    ASSERT_EQ(SetDouble(CHT_PROP_GRIDLINE_VALUE, 37.5), CHT_STATE_DONE);
    EXPECT_EQ(Set(CHT_PROP_CURRENT_GRIDLINE, 5), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_CURRENT_GRIDLINE), 4); // beyond the count: kept

    const std::string before = Paint();
    ASSERT_EQ(Set(CHT_PROP_ARE_VALUES_MANUAL, 1), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_ARE_VALUES_MANUAL), 1);
    EXPECT_EQ(Get(CHT_PROP_SHOW_LABELS), 1);
    ASSERT_EQ(Set(CHT_PROP_CURRENT_GRIDLINE, 4), CHT_STATE_DONE);
    ASSERT_EQ(SetDouble(CHT_PROP_GRIDLINE_VALUE, 37.5), CHT_STATE_DONE);
    ASSERT_EQ(Set(CHT_PROP_SHOW_LABELS, 0), CHT_STATE_DONE);
    const std::string manual = Paint();
    EXPECT_NE(manual, before);

    // A lower count takes the current gridline with it.
    ASSERT_EQ(Set(CHT_PROP_GRIDLINE_COUNT, 2), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_CURRENT_GRIDLINE), 2);
    ASSERT_EQ(Set(CHT_PROP_GRIDLINE_COUNT, 4), CHT_STATE_DONE);

    Reload();
    Select(ChtObjYAxis);
    EXPECT_EQ(Get(CHT_PROP_GRIDLINE_COUNT), 4);
    EXPECT_EQ(Get(CHT_PROP_ARE_VALUES_MANUAL), 1);
    EXPECT_EQ(Get(CHT_PROP_SHOW_LABELS), 0);
    ASSERT_EQ(Set(CHT_PROP_CURRENT_GRIDLINE, 4), CHT_STATE_DONE);
    EXPECT_DOUBLE_EQ(GetDouble(CHT_PROP_GRIDLINE_VALUE), 37.5);
    EXPECT_EQ(Paint(), manual);
}

// Settings the chart stream has no place for: read back within the chart.
TEST_F(AxisPropsTest, DirectionAndAxisTextPlacement) {
    Select(ChtObjYAxis);
    EXPECT_EQ(Get(CHT_PROP_IS_ASCENDING), 1);
    ASSERT_EQ(Set(CHT_PROP_IS_ASCENDING, 0), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_IS_ASCENDING), 0);
    EXPECT_EQ(Get(CHT_PROP_TITLE_PLACEMENT), 1);
    ASSERT_EQ(Set(CHT_PROP_TITLE_PLACEMENT, 0), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_TITLE_PLACEMENT), 0);

    // The subtitle: hidden until made manual.
    uint16_t state = 0;
    chart->axes[1].layout.text_shown &= uint8_t(~0x40);
    Get(CHT_PROP_SUBTITLE_PLACEMENT, &state);
    EXPECT_EQ(state, kNotApplicable);
    ASSERT_EQ(Set(CHT_PROP_SUBTITLE_IS_MANUAL, 1), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_SUBTITLE_IS_MANUAL), 1);
    EXPECT_EQ(Get(CHT_PROP_SUBTITLE_MODE), 1);
    ASSERT_EQ(Set(CHT_PROP_SUBTITLE_PLACEMENT, 1), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_SUBTITLE_PLACEMENT), 1);
    const struct { int32_t set, mode; } modes[] = {{0, 2}, {2, 0}, {1, 1}};
    for (const auto &m : modes) {
        ASSERT_EQ(Set(CHT_PROP_SUBTITLE_MODE, m.set), CHT_STATE_DONE);
        EXPECT_EQ(chart->axes[1].layout.caption_placement, m.mode);
        EXPECT_EQ(Get(CHT_PROP_SUBTITLE_MODE), m.set);
    }
    EXPECT_EQ(Set(CHT_PROP_SUBTITLE_MODE, 3), kBadValue);
    // The category axis of a 3D chart has no direction.
    Select(ChtObjChart);
    ASSERT_EQ(Set(CHT_PROP_IS_3D, 1), CHT_STATE_DONE);
    Select(ChtObjXAxis);
    Get(CHT_PROP_IS_ASCENDING, &state);
    EXPECT_EQ(state, kNotApplicable);
    Reload();
}

// What the axis records carry besides the scale: the layout bits (laid out
// horizontally, direction, units and label width chosen by the user,
// subtitle manual), the shown parts (here minor ticks a new chart hides)
// and the label rotation, which keeps clear of the direction.
TEST_F(AxisPropsTest, LayoutShownPartsAndRotationSurviveALoad) {
    Select(ChtObjChart);
    ASSERT_EQ(Set(CHT_PROP_IS_HORIZONTAL, 1), CHT_STATE_DONE);
    Select(ChtObjXAxis);
    ASSERT_EQ(Set(CHT_PROP_ROTATION, 90), CHT_STATE_DONE);
    Select(ChtObjYAxis);
    ASSERT_EQ(Get(CHT_PROP_MINOR_TICKMARK_PLACEMENT), 3);
    const struct {
        uint16_t id;
        int32_t value;
    } settings[] = {{CHT_PROP_IS_ASCENDING, 0},
                    {CHT_PROP_MINOR_TICKMARK_PLACEMENT, 1},
                    {CHT_PROP_SCALE_UNITS, 6},
                    {CHT_PROP_TICK_LABEL_CHAR_WIDTH, 12},
                    {CHT_PROP_SUBTITLE_IS_MANUAL, 1}};
    for (const auto &c : settings)
        ASSERT_EQ(Set(c.id, c.value), CHT_STATE_DONE) << std::hex << c.id;
    ASSERT_EQ(Get(CHT_PROP_TICK_LABEL_WIDTH_IS_MANUAL), 1);
    Reload();
    Select(ChtObjChart);
    EXPECT_EQ(Get(CHT_PROP_IS_HORIZONTAL), 1);
    Select(ChtObjXAxis);
    EXPECT_EQ(Get(CHT_PROP_ROTATION), 90);
    EXPECT_EQ(Get(CHT_PROP_IS_ASCENDING), 1);
    Select(ChtObjYAxis);
    for (const auto &c : settings)
        EXPECT_EQ(Get(c.id), c.value) << std::hex << c.id;
    EXPECT_EQ(Get(CHT_PROP_TICK_LABEL_WIDTH_IS_MANUAL), 1);
    // Given back to the layout, the units and the label width stay so
    // through a second load.
    ASSERT_EQ(Set(CHT_PROP_SCALE_UNITS, 98), CHT_STATE_DONE);
    ASSERT_EQ(Set(CHT_PROP_TICK_LABEL_WIDTH_IS_MANUAL, 0), CHT_STATE_DONE);
    Select(ChtObjChart);
    ASSERT_EQ(Set(CHT_PROP_IS_HORIZONTAL, 0), CHT_STATE_DONE);
    Reload();
    EXPECT_EQ(Get(CHT_PROP_IS_HORIZONTAL), 0);
    Select(ChtObjYAxis);
    EXPECT_EQ(Get(CHT_PROP_SCALE_UNITS), 98);
    EXPECT_EQ(Get(CHT_PROP_TICK_LABEL_WIDTH_IS_MANUAL), 0);
}

} // namespace
