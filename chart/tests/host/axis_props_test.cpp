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
#include "chart/layout/axis_scale.h"
#include "chart/tests/host/chart_test_host.h"
#include "chart/tests/host/host_fixture.h"

namespace {

constexpr uint16_t kScaleType = 0xB300, kCrossIsManual = 0xB301, kCrossPoint = 0xB302, kAscending = 0xB303,
                   kExponent = 0xB304, kMaximum = 0xB305, kMaximumIsManual = 0xB306, kMinimum = 0xB307,
                   kMinimumIsManual = 0xB308, kMajor = 0xB309, kMajorIsManual = 0xB30A, kMinor = 0xB30B,
                   kUnits = 0xB30E;
constexpr uint16_t kLabelWidth = 0xB400, kLabelWidthIsManual = 0xB401, kLabelSkip = 0xB402, kLabelPlacement = 0xB403;
constexpr uint16_t kMajorTicks = 0xB500, kMinorTicks = 0xB501, kTicksOfIndex = 0xB502;
constexpr uint16_t kGridValue = 0xBB01, kGridCount = 0xBC00, kGridManual = 0xBC01, kGridLabels = 0xBC02,
                   kCurrentGrid = 0xBC03;
constexpr uint16_t kTitlePlacement = 0xA202, kSubtitlePlacement = 0xA203, kSubtitleIsManual = 0xA204,
                   kSubtitleMode = 0xA206;
constexpr uint16_t kStyle = 0xA00E, kIsHorizontal = 0xA001, kRotation = 0xCA01;
constexpr uint16_t kHostRefresh = 65526;
// Request states besides CHT_STATE_DONE.
constexpr uint16_t kNotApplicable = 1, kBadValue = 5, kMissing = 6;
constexpr uint8_t kTypeChart = 0, kTypeTitle = 1, kTypeX = 3, kTypeY = 4, kTypeSecondY = 5;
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
    Select(kTypeY);
    const std::string linear = Paint();
    ASSERT_EQ(Set(kScaleType, 2), CHT_STATE_DONE);
    EXPECT_EQ(Get(kScaleType), 2);
    const std::string log = Paint();
    EXPECT_NE(log, linear);

    // Manual limits are stored as whole powers of ten, rounded outward.
    ASSERT_EQ(SetDouble(kMaximum, 1000.0), CHT_STATE_DONE);
    EXPECT_EQ(chart->axes[1].scale.user_maximum, 3.0);
    ASSERT_EQ(SetDouble(kMinimum, 0.5), CHT_STATE_DONE);
    EXPECT_EQ(chart->axes[1].scale.user_minimum, -1.0);
    EXPECT_DOUBLE_EQ(GetDouble(kMaximum), 1000.0);
    EXPECT_DOUBLE_EQ(GetDouble(kMinimum), 0.1);
    const std::string fixed = Paint();
    EXPECT_NE(fixed, log);

    // A maximum of 0 cannot be a power of ten: nothing changes, and the host
    // is told to read the properties again.
    const int refreshes = host.count(kHostRefresh);
    EXPECT_EQ(SetDouble(kMaximum, 0.0), kBadValue);
    EXPECT_EQ(chart->axes[1].scale.user_maximum, 3.0);
    EXPECT_GT(host.count(kHostRefresh), refreshes);
    // Intervals have no meaning on a logarithmic axis.
    uint16_t state = 0;
    GetDouble(kMajor, &state);
    EXPECT_EQ(state, kNotApplicable);

    Reload();
    Select(kTypeY);
    EXPECT_EQ(Get(kScaleType), 2);
    EXPECT_DOUBLE_EQ(GetDouble(kMaximum), 1000.0);
    EXPECT_EQ(Get(kMaximumIsManual), 1);
    EXPECT_DOUBLE_EQ(GetDouble(kMinimum), 0.1);
    EXPECT_EQ(Paint(), fixed);

    // Back to linear: every limit automatic again.
    ASSERT_EQ(Set(kScaleType, 0), CHT_STATE_DONE);
    EXPECT_EQ(Get(kMaximumIsManual), 0);
    EXPECT_EQ(Get(kMinimumIsManual), 0);
    Reload();
    Select(kTypeY);
    EXPECT_EQ(Get(kScaleType), 0);
}

TEST_F(AxisPropsTest, LimitsAndIntervalsOnALinearAxis) {
    Select(kTypeY);
    ASSERT_EQ(SetDouble(kMinimum, 0.0), CHT_STATE_DONE);
    ASSERT_EQ(SetDouble(kMaximum, 100.0), CHT_STATE_DONE);
    const struct {
        uint16_t id;
        double value;
        uint16_t state;
        double read;
    } cases[] = {
        {kMajor, 0.5, CHT_STATE_DONE, 1.0}, // at most 100 intervals
        {kMajor, -20.0, CHT_STATE_DONE, 20.0},       {kMajor, 0.0, kBadValue, 20.0},
        {kMajor, 1e-320, CHT_STATE_DONE, 20.0}, // too small to hold: ignored
        {kMinor, 0.5, CHT_STATE_DONE, 0.5},     // minor intervals have no limit
        {kMaximum, 1.79e308, CHT_STATE_DONE, 100.0}, {kMaximum, 80.0, CHT_STATE_DONE, 80.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.id << " " << c.value);
        EXPECT_EQ(SetDouble(c.id, c.value), c.state);
        EXPECT_DOUBLE_EQ(GetDouble(c.id), c.read);
    }
    EXPECT_EQ(Get(kMajorIsManual), 1);
    // A number where a double is wanted.
    EXPECT_EQ(Set(kMaximum, 5), kMissing);

    Reload();
    Select(kTypeY);
    EXPECT_DOUBLE_EQ(GetDouble(kMaximum), 80.0);
    EXPECT_DOUBLE_EQ(GetDouble(kMinimum), 0.0);
    EXPECT_DOUBLE_EQ(GetDouble(kMajor), 20.0);
    EXPECT_DOUBLE_EQ(GetDouble(kMinor), 0.5);
    EXPECT_EQ(Get(kMajorIsManual), 1);

    // Automatic again: the limit is the layout's.
    ASSERT_EQ(Set(kMaximumIsManual, 0), CHT_STATE_DONE);
    EXPECT_EQ(Get(kMaximumIsManual), 0);
    Paint();
    EXPECT_NE(GetDouble(kMaximum), 80.0);
}

TEST_F(AxisPropsTest, ScaleTypeWhereItApplies) {
    const struct {
        int32_t style; // -1: the bar chart as made
        uint8_t axis;
        int32_t value;
        uint16_t state;
        int32_t read;
    } cases[] = {
        {-1, kTypeY, 1, CHT_STATE_DONE, 1},
        {-1, kTypeY, 3, kBadValue, 1},
        {-1, kTypeX, 2, kNotApplicable, -1},
        {kPercentBarStyle, kTypeY, 2, kNotApplicable, -1},
        {kScatterStyle, kTypeY, 1, CHT_STATE_DONE, 0}, // percent is linear on a scatter chart
        {kScatterStyle, kTypeX, 2, CHT_STATE_DONE, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.style << " " << int(c.axis) << " " << c.value);
        if (c.style >= 0) {
            Select(kTypeChart);
            ASSERT_EQ(Set(kStyle, c.style), CHT_STATE_DONE);
        }
        Select(c.axis);
        EXPECT_EQ(Set(kScaleType, c.value), c.state);
        uint16_t state = 0;
        const intptr_t read = Get(kScaleType, &state);
        if (c.read >= 0)
            EXPECT_EQ(read, c.read);
        else
            EXPECT_EQ(state, kNotApplicable);
    }
    Reload();
    Select(kTypeX);
    EXPECT_EQ(Get(kScaleType), 2);
}

TEST_F(AxisPropsTest, CrossPointOfAScatterChartsValueAxis) {
    // Value axes of a chart that is not a scatter chart have none.
    Select(kTypeY);
    uint16_t state = 0;
    Get(kCrossIsManual, &state);
    EXPECT_EQ(state, kNotApplicable);
    // A title has no axis.
    Select(kTypeTitle);
    EXPECT_EQ(SetDouble(kMaximum, 10.0), kNotApplicable);

    Select(kTypeChart);
    ASSERT_EQ(Set(kStyle, kScatterStyle), CHT_STATE_DONE);
    Reload();
    Select(kTypeY);
    ASSERT_EQ(Set(kCrossIsManual, 0), CHT_STATE_DONE);
    EXPECT_EQ(Get(kCrossIsManual), 0);
    EXPECT_DOUBLE_EQ(GetDouble(kCrossPoint), 0.0);
    ASSERT_EQ(SetDouble(kCrossPoint, 2.5), CHT_STATE_DONE);
    EXPECT_EQ(Get(kCrossIsManual), 1);
    EXPECT_DOUBLE_EQ(GetDouble(kCrossPoint), 2.5);
    // On a logarithmic X axis the point must lie above 0.
    Select(kTypeX);
    ASSERT_EQ(Set(kScaleType, 2), CHT_STATE_DONE);
    Select(kTypeY);
    EXPECT_EQ(SetDouble(kCrossPoint, -1.0), kBadValue);
    EXPECT_DOUBLE_EQ(GetDouble(kCrossPoint), 2.5);
    Select(kTypeX);
    ASSERT_EQ(Set(kScaleType, 0), CHT_STATE_DONE);
    Reload();
    Select(kTypeY);
    EXPECT_EQ(Get(kCrossIsManual), 1);
    EXPECT_DOUBLE_EQ(GetDouble(kCrossPoint), 2.5);
    ASSERT_EQ(Set(kCrossIsManual, 0), CHT_STATE_DONE);
    EXPECT_DOUBLE_EQ(GetDouble(kCrossPoint), 0.0);
}

TEST_F(AxisPropsTest, UnitsExponentAndItsName) {
    Select(kTypeY);
    EXPECT_EQ(Get(kUnits), 98); // the layout chooses
    // Exponents the language names read as they are; others are custom.
    const struct { int32_t set, read; } cases[] = {{6, 6}, {-3, -3}, {2, 2}, {4, 99}, {10, 99}, {-4, 99}, {0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.set);
        ASSERT_EQ(Set(kUnits, c.set), CHT_STATE_DONE);
        EXPECT_EQ(Get(kUnits), c.read);
    }
    ASSERT_EQ(Set(kExponent, 12), CHT_STATE_DONE);
    EXPECT_EQ(Get(kExponent), 12);
    EXPECT_EQ(Get(kUnits), 12);
    // 99 keeps the exponent; 98 gives the choice back to the layout.
    ASSERT_EQ(Set(kUnits, 99), CHT_STATE_DONE);
    EXPECT_EQ(Get(kExponent), 12);
    ASSERT_EQ(Set(kUnits, 98), CHT_STATE_DONE);
    EXPECT_EQ(Get(kUnits), 98);
    // Not on the category axis, nor on a logarithmic one.
    Select(kTypeX);
    uint16_t state = 0;
    Get(kExponent, &state);
    EXPECT_EQ(state, kNotApplicable);
    Select(kTypeSecondY);
    ASSERT_EQ(Set(kScaleType, 2), CHT_STATE_DONE);
    EXPECT_EQ(Set(kUnits, 3), kNotApplicable);
    Reload();
}

TEST_F(AxisPropsTest, TickMarks) {
    Select(kTypeY);
    EXPECT_EQ(Get(kMinorTicks), 3);
    const struct {
        uint16_t id;
        int32_t value;
        uint16_t state;
        int32_t read;
    } cases[] = {
        {kMajorTicks, 0, CHT_STATE_DONE, 0}, {kMajorTicks, 2, CHT_STATE_DONE, 2}, {kMajorTicks, 4, kBadValue, 2},
        {kMinorTicks, 1, CHT_STATE_DONE, 1}, {kMinorTicks, 3, CHT_STATE_DONE, 3}, {kMajorTicks, 3, CHT_STATE_DONE, 3},
    };
    std::string last = Paint();
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.id << " " << c.value);
        EXPECT_EQ(Set(c.id, c.value), c.state);
        EXPECT_EQ(Get(c.id), c.read);
        const std::string now = Paint();
        if (c.state == CHT_STATE_DONE)
            EXPECT_NE(now, last);
        last = now;
    }
    // 0xB502 stands for the major marks, or the minor ones at index 6.
    ASSERT_EQ(Set(kTicksOfIndex, 1), CHT_STATE_DONE);
    EXPECT_EQ(Get(kMajorTicks), 1);
    Select(kTypeY, 6);
    ASSERT_EQ(Set(kTicksOfIndex, 2), CHT_STATE_DONE);
    EXPECT_EQ(Get(kTicksOfIndex), 2);
    Select(kTypeY);
    EXPECT_EQ(Get(kMinorTicks), 2);
    ASSERT_EQ(Set(kMinorTicks, 3), CHT_STATE_DONE);
    Reload();
    Select(kTypeY);
    EXPECT_EQ(Get(kMajorTicks), 1);
    EXPECT_EQ(Get(kMinorTicks), 3);
}

TEST_F(AxisPropsTest, TickLabels) {
    Select(kTypeY);
    const struct {
        uint16_t id;
        int32_t value;
        uint16_t state;
        int32_t read;
    } cases[] = {
        {kLabelSkip, 3, CHT_STATE_DONE, 3},      {kLabelSkip, 10000, kBadValue, 3},
        {kLabelSkip, 0, kBadValue, 3},           {kLabelSkip, 9999, CHT_STATE_DONE, 9999},
        {kLabelPlacement, 6, CHT_STATE_DONE, 6}, {kLabelPlacement, 5, kBadValue, 6},
        {kLabelPlacement, 2, CHT_STATE_DONE, 2}, {kLabelWidth, 255, CHT_STATE_DONE, 255},
        {kLabelWidth, 256, kBadValue, 255},      {kLabelWidth, 12, CHT_STATE_DONE, 12},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.id << " " << std::dec << c.value);
        EXPECT_EQ(Set(c.id, c.value), c.state);
        EXPECT_EQ(Get(c.id), c.read);
    }
    EXPECT_EQ(Get(kLabelWidthIsManual), 1);
    Select(kTypeX);
    ASSERT_EQ(Set(kLabelSkip, 2), CHT_STATE_DONE);
    Reload();
    Select(kTypeY);
    EXPECT_EQ(Get(kLabelSkip), 9999);
    EXPECT_EQ(Get(kLabelPlacement), 2);
    EXPECT_EQ(Get(kLabelWidth), 12);
    Select(kTypeX);
    EXPECT_EQ(Get(kLabelSkip), 2);
}

TEST_F(AxisPropsTest, ManualGridlines) {
    Reload();
    Select(kTypeY);
    ASSERT_EQ(SetDouble(kMinimum, 0.0), CHT_STATE_DONE);
    ASSERT_EQ(SetDouble(kMaximum, 50.0), CHT_STATE_DONE);
    ASSERT_EQ(SetDouble(kMajor, 10.0), CHT_STATE_DONE);
    Paint(); // the values come from the scale the layout computed
    uint16_t state = 0;
    EXPECT_EQ(Get(kGridCount), 0);
    GetDouble(kGridValue, &state);
    EXPECT_EQ(state, kNotApplicable);

    // 21 is ignored; the first count fills the values from the scale.
    EXPECT_EQ(Set(kGridCount, 21), CHT_STATE_DONE);
    EXPECT_EQ(Get(kGridCount), 0);
    ASSERT_EQ(Set(kGridCount, 4), CHT_STATE_DONE);
    EXPECT_EQ(Get(kGridCount), 4);
    // No current gridline yet: 0 with done.
    EXPECT_DOUBLE_EQ(GetDouble(kGridValue, &state), 0.0);
    EXPECT_EQ(state, CHT_STATE_DONE);
    EXPECT_EQ(Get(kCurrentGrid), 1);
    const double filled[] = {0.0, 10.0, 20.0, 30.0};
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(Set(kCurrentGrid, i + 1), CHT_STATE_DONE);
        EXPECT_DOUBLE_EQ(GetDouble(kGridValue), filled[i]) << i;
    }
    ASSERT_EQ(SetDouble(kGridValue, 37.5), CHT_STATE_DONE);
    EXPECT_EQ(Set(kCurrentGrid, 5), CHT_STATE_DONE);
    EXPECT_EQ(Get(kCurrentGrid), 4); // beyond the count: kept

    const std::string before = Paint();
    ASSERT_EQ(Set(kGridManual, 1), CHT_STATE_DONE);
    EXPECT_EQ(Get(kGridManual), 1);
    EXPECT_EQ(Get(kGridLabels), 1);
    ASSERT_EQ(Set(kCurrentGrid, 4), CHT_STATE_DONE);
    ASSERT_EQ(SetDouble(kGridValue, 37.5), CHT_STATE_DONE);
    ASSERT_EQ(Set(kGridLabels, 0), CHT_STATE_DONE);
    const std::string manual = Paint();
    EXPECT_NE(manual, before);

    // A lower count takes the current gridline with it.
    ASSERT_EQ(Set(kGridCount, 2), CHT_STATE_DONE);
    EXPECT_EQ(Get(kCurrentGrid), 2);
    ASSERT_EQ(Set(kGridCount, 4), CHT_STATE_DONE);

    Reload();
    Select(kTypeY);
    EXPECT_EQ(Get(kGridCount), 4);
    EXPECT_EQ(Get(kGridManual), 1);
    EXPECT_EQ(Get(kGridLabels), 0);
    ASSERT_EQ(Set(kCurrentGrid, 4), CHT_STATE_DONE);
    EXPECT_DOUBLE_EQ(GetDouble(kGridValue), 37.5);
    EXPECT_EQ(Paint(), manual);
}

// Settings the chart stream has no place for: read back within the chart.
TEST_F(AxisPropsTest, DirectionAndAxisTextPlacement) {
    Select(kTypeY);
    EXPECT_EQ(Get(kAscending), 1);
    ASSERT_EQ(Set(kAscending, 0), CHT_STATE_DONE);
    EXPECT_EQ(Get(kAscending), 0);
    EXPECT_EQ(Get(kTitlePlacement), 1);
    ASSERT_EQ(Set(kTitlePlacement, 0), CHT_STATE_DONE);
    EXPECT_EQ(Get(kTitlePlacement), 0);

    // The subtitle: hidden until made manual.
    uint16_t state = 0;
    chart->axes[1].layout.text_shown &= uint8_t(~0x40);
    Get(kSubtitlePlacement, &state);
    EXPECT_EQ(state, kNotApplicable);
    ASSERT_EQ(Set(kSubtitleIsManual, 1), CHT_STATE_DONE);
    EXPECT_EQ(Get(kSubtitleIsManual), 1);
    EXPECT_EQ(Get(kSubtitleMode), 1);
    ASSERT_EQ(Set(kSubtitlePlacement, 1), CHT_STATE_DONE);
    EXPECT_EQ(Get(kSubtitlePlacement), 1);
    const struct { int32_t set, mode; } modes[] = {{0, 2}, {2, 0}, {1, 1}};
    for (const auto &m : modes) {
        ASSERT_EQ(Set(kSubtitleMode, m.set), CHT_STATE_DONE);
        EXPECT_EQ(chart->axes[1].layout.caption_placement, m.mode);
        EXPECT_EQ(Get(kSubtitleMode), m.set);
    }
    EXPECT_EQ(Set(kSubtitleMode, 3), kBadValue);
    // The category axis of a 3D chart has no direction.
    Select(kTypeChart);
    ASSERT_EQ(Set(0xA003, 1), CHT_STATE_DONE);
    Select(kTypeX);
    Get(kAscending, &state);
    EXPECT_EQ(state, kNotApplicable);
    Reload();
}

// What the axis records carry besides the scale: the layout bits (laid out
// horizontally, direction, units and label width chosen by the user,
// subtitle manual), the shown parts (here minor ticks a new chart hides)
// and the label rotation, which keeps clear of the direction.
TEST_F(AxisPropsTest, LayoutShownPartsAndRotationSurviveALoad) {
    Select(kTypeChart);
    ASSERT_EQ(Set(kIsHorizontal, 1), CHT_STATE_DONE);
    Select(kTypeX);
    ASSERT_EQ(Set(kRotation, 90), CHT_STATE_DONE);
    Select(kTypeY);
    ASSERT_EQ(Get(kMinorTicks), 3);
    const struct {
        uint16_t id;
        int32_t value;
    } settings[] = {{kAscending, 0}, {kMinorTicks, 1}, {kUnits, 6}, {kLabelWidth, 12}, {kSubtitleIsManual, 1}};
    for (const auto &c : settings)
        ASSERT_EQ(Set(c.id, c.value), CHT_STATE_DONE) << std::hex << c.id;
    ASSERT_EQ(Get(kLabelWidthIsManual), 1);
    Reload();
    Select(kTypeChart);
    EXPECT_EQ(Get(kIsHorizontal), 1);
    Select(kTypeX);
    EXPECT_EQ(Get(kRotation), 90);
    EXPECT_EQ(Get(kAscending), 1);
    Select(kTypeY);
    for (const auto &c : settings)
        EXPECT_EQ(Get(c.id), c.value) << std::hex << c.id;
    EXPECT_EQ(Get(kLabelWidthIsManual), 1);
    // Given back to the layout, the units and the label width stay so
    // through a second load.
    ASSERT_EQ(Set(kUnits, 98), CHT_STATE_DONE);
    ASSERT_EQ(Set(kLabelWidthIsManual, 0), CHT_STATE_DONE);
    Select(kTypeChart);
    ASSERT_EQ(Set(kIsHorizontal, 0), CHT_STATE_DONE);
    Reload();
    EXPECT_EQ(Get(kIsHorizontal), 0);
    Select(kTypeY);
    EXPECT_EQ(Get(kUnits), 98);
    EXPECT_EQ(Get(kLabelWidthIsManual), 0);
}

} // namespace
