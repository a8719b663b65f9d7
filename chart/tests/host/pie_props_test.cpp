// The pie chart properties through the component interface: set through
// LibPropertySet, read back through LibProperty, and read back again after
// a save, a load into a fresh instance and a second save that gives the
// same bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "chart/core/instance.h"
#include "chart/layout/pie_set.h"
#include "chart/tests/host/chart_test_host.h"
#include "chart/tests/host/host_fixture.h"

namespace {

constexpr uint16_t kStartAngle = 0xA300, kSliceDirection = 0xA301, kSliceExplosion = 0xA302, kSliceSort = 0xA303,
                   kLayoutIsManual = 0xA304, kLayoutRowCount = 0xA305, kScaleType = 0xA306, kUseBRange = 0xA307,
                   kSeparateLabelRanges = 0xA309, kValueLabelsShown = 0xA30C;
constexpr uint16_t kElevation = 0xA600, kShadowPlacement = 0xA601, kDepthPercent = 0xA603, kLightAngle = 0xA604;
constexpr uint16_t kExplodePercent = 0xAB00, kPlacement = 0xC000, kSlicesBeforeOther = 0xC100, kOtherSliceText = 0xC101;
constexpr uint16_t kLabelPlacement = 0xC200, kValueLabelPlacement = 0xC201, kPercentLabelPlacement = 0xC202;
constexpr uint16_t kVisible = 0x4804, kStyle = 0xA00E;
constexpr uint16_t kNotApplicable = 1, kBadValue = 5, kTooSmall = 7;
constexpr uint8_t kTypeChart = 0, kTypeValueLabels = 11, kTypePercentLabels = 12, kTypeAllLabels = 13, kTypeSlices = 23,
                  kTypePies = 24, kTypeTitles = 25;
constexpr int32_t kPie = 13, kMultiplePie = 14, kThreeDPie = 18;

class PiePropsTest : public charttest::HostChartProps {
  protected:
    // Six series of three values: six pies when several are shown.
    ChtInstance *MakeChart() override {
        static const char *const names[] = {"A", "B", "C", "D", "E", "F", "x", "y", "z"};
        static const double values[] = {1, 2, 3, 4, 5, 6, 2, 3, 4, 5, 6, 7, 3, 4, 5, 6, 7, 8};
        return charttest::CreateDataChart(host, &handle, 6, 3, names, values);
    }
    void MakeStyle(int32_t style) {
        Select(kTypeChart);
        ASSERT_EQ(Set(kStyle, style), CHT_STATE_DONE);
        Paint();
    }
    uint16_t State(uint16_t id) {
        uint16_t state = 0;
        Get(id, &state);
        return state;
    }
    // The round trip, the loaded chart then painted.
    void Reload() {
        ASSERT_NO_FATAL_FAILURE(HostChartProps::Reload());
        Paint();
    }
};

struct Case {
    uint16_t id;
    int32_t value, read;
};

TEST_F(PiePropsTest, SettingsOfA3DPieAreKeptInRangeAndSurviveALoad) {
    MakeStyle(kThreeDPie);
    Select(kTypeChart);
    const std::string before = Paint();
    ASSERT_EQ(Set(kStartAngle, 90), CHT_STATE_DONE);
    EXPECT_NE(Paint(), before); // the slices turned
    const Case cases[] = {
        {kStartAngle, -30, 330},     {kStartAngle, 720, 0},        {kStartAngle, 405, 45},
        {kSliceDirection, 1, 1},     {kSliceDirection, 0, 2},      {kSliceDirection, 1, 1},
        {kSliceExplosion, 150, 100}, {kSliceExplosion, 20, 20},    {kSliceSort, 7, 0},
        {kSliceSort, 2, 2},          {kElevation, 2, 5},           {kElevation, 95, 90},
        {kElevation, 40, 40},        {kDepthPercent, 120, 100},    {kDepthPercent, 3, 5},
        {kDepthPercent, 60, 60},     {kShadowPlacement, 2, 2},     {kLightAngle, 60, 60},
        {kLightAngle, 20, 30},       {kLightAngle, 45, 45},        {kSlicesBeforeOther, 50, 39},
        {kSlicesBeforeOther, 0, 1},  {kSlicesBeforeOther, 12, 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.id << std::dec << " " << c.value);
        ASSERT_EQ(Set(c.id, c.value), CHT_STATE_DONE);
        EXPECT_EQ(Get(c.id), c.read);
    }
    ChtPieSet *set = chPieSetOf(chart);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->shadow_size, 1); // 45 degrees is the medium shadow
    // An explosion above 0 sets label-flag bit 0.
    EXPECT_EQ(chart->pie_label_flags & 0x03, 0x01);
    ASSERT_EQ(Set(kSliceExplosion, 0), CHT_STATE_DONE);
    EXPECT_EQ(chart->pie_label_flags & 0x03, 0);
    ASSERT_EQ(Set(kSliceExplosion, 20), CHT_STATE_DONE);

    Reload();
    Select(kTypeChart);
    const Case kept[] = {{kStartAngle, 0, 45},     {kSliceDirection, 0, 1}, {kSliceExplosion, 0, 20},
                         {kSliceSort, 0, 2},       {kElevation, 0, 40},     {kDepthPercent, 0, 60},
                         {kShadowPlacement, 0, 2}, {kLightAngle, 0, 45},    {kSlicesBeforeOther, 0, 12}};
    for (const Case &c : kept) {
        SCOPED_TRACE(testing::Message() << std::hex << c.id);
        EXPECT_EQ(Get(c.id), c.read);
    }
    // The shadow has no light angle while there is none.
    ASSERT_EQ(Set(kShadowPlacement, 1), CHT_STATE_DONE);
    EXPECT_EQ(State(kLightAngle), kNotApplicable);
}

TEST_F(PiePropsTest, OnePieFlat) {
    MakeStyle(kPie);
    Select(kTypeChart);
    // 3D settings and the scaling of several pies do not apply.
    for (uint16_t id : {kElevation, kDepthPercent, kLightAngle, kScaleType, kSeparateLabelRanges})
        EXPECT_EQ(State(id), kNotApplicable) << std::hex << id;
    ASSERT_EQ(Set(kUseBRange, 1), CHT_STATE_DONE);
    EXPECT_EQ(Get(kUseBRange), 1);
    EXPECT_EQ(Set(kSeparateLabelRanges, 1), kNotApplicable);
    Reload();
    Select(kTypeChart);
    EXPECT_EQ(Get(kUseBRange), 1);
}

TEST_F(PiePropsTest, SeveralPiesInAGridOfValidRows) {
    MakeStyle(kMultiplePie);
    Select(kTypeChart);
    EXPECT_EQ(State(kLayoutRowCount), kNotApplicable); // not laid out by hand
    EXPECT_EQ(Set(kLayoutRowCount, 2), kNotApplicable);
    ASSERT_EQ(Set(kLayoutIsManual, 1), CHT_STATE_DONE);
    // Six pies: 4 rows would leave a row empty, 3 is the nearest valid count.
    const Case rows[] = {{kLayoutRowCount, 4, 3},
                         {kLayoutRowCount, 6, 6},
                         {kLayoutRowCount, 5, 3},
                         {kLayoutRowCount, 9, 6},
                         {kLayoutRowCount, 2, 2}};
    for (const Case &c : rows) {
        SCOPED_TRACE(c.value);
        ASSERT_EQ(Set(c.id, c.value), CHT_STATE_DONE);
        EXPECT_EQ(Get(c.id), c.read);
    }
    ASSERT_EQ(Set(kScaleType, 1), CHT_STATE_DONE);
    EXPECT_EQ(Get(kScaleType), 1);
    ASSERT_EQ(Set(kScaleType, 2), CHT_STATE_DONE); // by height only in 3D
    EXPECT_EQ(Get(kScaleType), 0);
    ASSERT_EQ(Set(kScaleType, 1), CHT_STATE_DONE);
    ASSERT_EQ(Set(kSeparateLabelRanges, 1), CHT_STATE_DONE);
    EXPECT_EQ(Get(kSeparateLabelRanges), 1);
    EXPECT_EQ(State(kUseBRange), kNotApplicable);

    // Titles: shown on several pies; placed below; by hand only on a doughnut.
    Select(kTypeTitles, 0);
    ASSERT_EQ(Set(kPlacement, 1), CHT_STATE_DONE);
    EXPECT_EQ(Get(kPlacement), 1);
    EXPECT_EQ(Set(kPlacement, 2), kBadValue);
    Select(kTypeTitles, 1);
    EXPECT_EQ(State(kPlacement), kNotApplicable); // no subtitles shown
    ASSERT_EQ(Set(kVisible, 1), CHT_STATE_DONE);
    ASSERT_EQ(Set(kPlacement, 0), CHT_STATE_DONE);
    EXPECT_EQ(Get(kPlacement), 0);

    // One pie hidden.
    Select(kTypePies, 0, 4);
    ASSERT_EQ(Set(kVisible, 0), CHT_STATE_DONE);
    Paint();
    EXPECT_EQ(chPieSetOf(chart)->pie_count, 5);

    Reload();
    Select(kTypeChart);
    EXPECT_EQ(Get(kLayoutIsManual), 1);
    EXPECT_EQ(Get(kLayoutRowCount), 2);
    EXPECT_EQ(Get(kScaleType), 1);
    EXPECT_EQ(Get(kSeparateLabelRanges), 1);
    Select(kTypeTitles, 0);
    EXPECT_EQ(Get(kPlacement), 1);
    Select(kTypeTitles, 1);
    EXPECT_EQ(Get(kPlacement), 0);
    EXPECT_EQ(chPieSetOf(chart)->pie_count, 5);
}

TEST_F(PiePropsTest, SliceLabelsShownAndPlaced) {
    MakeStyle(kPie);
    Select(kTypeChart);
    EXPECT_EQ(State(kValueLabelPlacement), kNotApplicable); // value labels hidden
    ASSERT_EQ(Set(kValueLabelsShown, 1), CHT_STATE_DONE);
    EXPECT_EQ(Get(kValueLabelsShown), 1);
    ASSERT_EQ(Set(kValueLabelPlacement, 1), CHT_STATE_DONE);
    EXPECT_EQ(Get(kValueLabelPlacement), 1);
    // Percent labels shown through their object's visibility.
    Select(kTypePercentLabels);
    ASSERT_EQ(Set(kVisible, 1), CHT_STATE_DONE);
    EXPECT_EQ(chart->pie_label_flags & CHT_PIE_LABEL_PERCENT, CHT_PIE_LABEL_PERCENT);
    EXPECT_EQ(Get(kLabelPlacement), 0);
    Select(kTypeAllLabels);
    ASSERT_EQ(Set(kLabelPlacement, 1), CHT_STATE_DONE);
    EXPECT_EQ(Get(kLabelPlacement), 1);
    Select(kTypeChart);
    EXPECT_EQ(Get(kPercentLabelPlacement), 1);
    Select(kTypeValueLabels);
    ASSERT_EQ(Set(kLabelPlacement, 0), CHT_STATE_DONE);
    EXPECT_EQ(Get(kLabelPlacement), 0);

    Reload();
    Select(kTypeChart);
    EXPECT_EQ(Get(kValueLabelsShown), 1);
    EXPECT_EQ(Get(kValueLabelPlacement), 0);
    EXPECT_EQ(Get(kPercentLabelPlacement), 1);
}

TEST_F(PiePropsTest, OneSliceStandsOut) {
    MakeStyle(kPie);
    Select(kTypeChart);
    ASSERT_EQ(Set(kSliceExplosion, 10), CHT_STATE_DONE);
    Select(kTypeSlices, 2, 0);
    ASSERT_EQ(Set(kExplodePercent, 30), CHT_STATE_DONE);
    EXPECT_EQ(Get(kExplodePercent), 30);
    Select(kTypeSlices, 1, 0);
    EXPECT_EQ(Get(kExplodePercent), 10); // the chart's
    // Only slices of a pie the chart has.
    Select(kTypeSlices, 1, 3);
    EXPECT_EQ(Set(kExplodePercent, 30), kNotApplicable);
    // A hidden slice keeps its explosion.
    Select(kTypeSlices, 2, 0);
    ASSERT_EQ(Set(kVisible, 0), CHT_STATE_DONE);
    EXPECT_EQ(Get(kExplodePercent), 30);

    Reload();
    // The slice stays hidden; its own explosion has no place in the slice
    // label record, the chart's comes back.
    Select(kTypeSlices, 2, 0);
    EXPECT_EQ(Get(kVisible), 0);
    EXPECT_EQ(Get(kExplodePercent), 10);
    ASSERT_EQ(Set(kExplodePercent, 30), CHT_STATE_DONE);
    // The chart's explosion clears every slice's own.
    Select(kTypeChart);
    ASSERT_EQ(Set(kSliceExplosion, 5), CHT_STATE_DONE);
    Select(kTypeSlices, 2, 0);
    EXPECT_EQ(Get(kExplodePercent), 5);
}

TEST_F(PiePropsTest, OtherSliceTextThroughTheCallersBuffer) {
    MakeStyle(kPie);
    Select(kTypePies, 0, 0);
    char text[] = "The rest";
    ASSERT_EQ(Set(kOtherSliceText, reinterpret_cast<intptr_t>(text)), CHT_STATE_DONE);
    char out[32] = {};
    ChtPropertyRecord list[2] = {{kOtherSliceText, sizeof out, 0, 0, reinterpret_cast<intptr_t>(out)}, {}};
    ASSERT_EQ(host.lib().LibProperty(chart, list), CHT_LIB_OK);
    EXPECT_EQ(list[0].state, CHT_STATE_DONE);
    EXPECT_STREQ(out, "The rest");
    // The text's length plus 2 is needed: plus 1 is not enough.
    char small[9] = {};
    list[0] = {kOtherSliceText, sizeof small, 0, 0, reinterpret_cast<intptr_t>(small)};
    ASSERT_EQ(host.lib().LibProperty(chart, list), CHT_LIB_OK);
    EXPECT_EQ(list[0].state, kTooSmall);
    EXPECT_EQ(list[0].size, std::strlen("The rest") + 2);
    Reload();
    Select(kTypePies, 0, 0);
    std::memset(out, 0, sizeof out);
    list[0] = {kOtherSliceText, sizeof out, 0, 0, reinterpret_cast<intptr_t>(out)};
    ASSERT_EQ(host.lib().LibProperty(chart, list), CHT_LIB_OK);
    EXPECT_STREQ(out, "The rest");
}

} // namespace
