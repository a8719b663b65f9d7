// The pie chart properties through the component interface: set through
// LibPropertySet, read back through LibProperty, and read back again after
// a save, a load into a fresh instance and a second save that gives the
// same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "chart/core/instance.h"
#include "chart/core/object_types.h"
#include "chart/core/property_ids.h"
#include "chart/layout/pie_set.h"
#include "chart/tests/host/chart_test_host.h"
#include "chart/tests/host/host_fixture.h"
#include "platform/testkit/dc_journal.h"

namespace {

constexpr uint16_t kNotApplicable = 1, kBadValue = 5, kTooSmall = 7;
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
        Select(ChtObjChart);
        ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, style), CHT_STATE_DONE);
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
    Select(ChtObjChart);
    const std::string before = Paint();
    ASSERT_EQ(Set(CHT_PROP_START_ANGLE, 90), CHT_STATE_DONE);
    EXPECT_NE(Paint(), before); // the slices turned
    const Case cases[] = {
        {CHT_PROP_START_ANGLE, -30, 330},
        {CHT_PROP_START_ANGLE, 720, 0},
        {CHT_PROP_START_ANGLE, 405, 45},
        {CHT_PROP_SLICE_DIRECTION, 1, 1},
        {CHT_PROP_SLICE_DIRECTION, 0, 2},
        {CHT_PROP_SLICE_DIRECTION, 1, 1},
        {CHT_PROP_SLICE_EXPLOSION, 150, 100},
        {CHT_PROP_SLICE_EXPLOSION, 20, 20},
        {CHT_PROP_SLICE_SORT, 7, 0},
        {CHT_PROP_SLICE_SORT, 2, 2},
        {CHT_PROP_ELEVATION, 2, 5},
        {CHT_PROP_ELEVATION, 95, 90},
        {CHT_PROP_ELEVATION, 40, 40},
        {CHT_PROP_DEPTH_PERCENT, 120, 100},
        {CHT_PROP_DEPTH_PERCENT, 3, 5},
        {CHT_PROP_DEPTH_PERCENT, 60, 60},
        {CHT_PROP_SHADOW_PLACEMENT, 2, 2},
        {CHT_PROP_LIGHT_ANGLE, 60, 60},
        {CHT_PROP_LIGHT_ANGLE, 20, 30},
        {CHT_PROP_LIGHT_ANGLE, 45, 45},
        {CHT_PROP_SLICES_BEFORE_OTHER, 50, 39},
        {CHT_PROP_SLICES_BEFORE_OTHER, 0, 1},
        {CHT_PROP_SLICES_BEFORE_OTHER, 12, 12},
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
    ASSERT_EQ(Set(CHT_PROP_SLICE_EXPLOSION, 0), CHT_STATE_DONE);
    EXPECT_EQ(chart->pie_label_flags & 0x03, 0);
    ASSERT_EQ(Set(CHT_PROP_SLICE_EXPLOSION, 20), CHT_STATE_DONE);

    Reload();
    Select(ChtObjChart);
    const Case kept[] = {
        {CHT_PROP_START_ANGLE, 0, 45},     {CHT_PROP_SLICE_DIRECTION, 0, 1}, {CHT_PROP_SLICE_EXPLOSION, 0, 20},
        {CHT_PROP_SLICE_SORT, 0, 2},       {CHT_PROP_ELEVATION, 0, 40},      {CHT_PROP_DEPTH_PERCENT, 0, 60},
        {CHT_PROP_SHADOW_PLACEMENT, 0, 2}, {CHT_PROP_LIGHT_ANGLE, 0, 45},    {CHT_PROP_SLICES_BEFORE_OTHER, 0, 12}};
    for (const Case &c : kept) {
        SCOPED_TRACE(testing::Message() << std::hex << c.id);
        EXPECT_EQ(Get(c.id), c.read);
    }
    // The shadow has no light angle while there is none.
    ASSERT_EQ(Set(CHT_PROP_SHADOW_PLACEMENT, 1), CHT_STATE_DONE);
    EXPECT_EQ(State(CHT_PROP_LIGHT_ANGLE), kNotApplicable);
}

TEST_F(PiePropsTest, OnePieFlat) {
    MakeStyle(kPie);
    Select(ChtObjChart);
    // 3D settings and the scaling of several pies do not apply.
    for (uint16_t id : {CHT_PROP_ELEVATION, CHT_PROP_DEPTH_PERCENT, CHT_PROP_LIGHT_ANGLE, CHT_PROP_PIES_SCALE_TYPE,
                        CHT_PROP_USE_SEPARATE_LABEL_RANGES})
        EXPECT_EQ(State(id), kNotApplicable) << std::hex << id;
    ASSERT_EQ(Set(CHT_PROP_USE_B_RANGE, 1), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_USE_B_RANGE), 1);
    EXPECT_EQ(Set(CHT_PROP_USE_SEPARATE_LABEL_RANGES, 1), kNotApplicable);
    Reload();
    Select(ChtObjChart);
    EXPECT_EQ(Get(CHT_PROP_USE_B_RANGE), 1);
}

TEST_F(PiePropsTest, SeveralPiesInAGridOfValidRows) {
    MakeStyle(kMultiplePie);
    Select(ChtObjChart);
    EXPECT_EQ(State(CHT_PROP_LAYOUT_ROW_COUNT), kNotApplicable); // not laid out by hand
    EXPECT_EQ(Set(CHT_PROP_LAYOUT_ROW_COUNT, 2), kNotApplicable);
    ASSERT_EQ(Set(CHT_PROP_LAYOUT_IS_MANUAL, 1), CHT_STATE_DONE);
    // Six pies: 4 rows would leave a row empty, 3 is the nearest valid count.
    const Case rows[] = {{CHT_PROP_LAYOUT_ROW_COUNT, 4, 3},
                         {CHT_PROP_LAYOUT_ROW_COUNT, 6, 6},
                         {CHT_PROP_LAYOUT_ROW_COUNT, 5, 3},
                         {CHT_PROP_LAYOUT_ROW_COUNT, 9, 6},
                         {CHT_PROP_LAYOUT_ROW_COUNT, 2, 2}};
    for (const Case &c : rows) {
        SCOPED_TRACE(c.value);
        ASSERT_EQ(Set(c.id, c.value), CHT_STATE_DONE);
        EXPECT_EQ(Get(c.id), c.read);
    }
    ASSERT_EQ(Set(CHT_PROP_PIES_SCALE_TYPE, 1), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_PIES_SCALE_TYPE), 1);
    ASSERT_EQ(Set(CHT_PROP_PIES_SCALE_TYPE, 2), CHT_STATE_DONE); // by height only in 3D
    EXPECT_EQ(Get(CHT_PROP_PIES_SCALE_TYPE), 0);
    ASSERT_EQ(Set(CHT_PROP_PIES_SCALE_TYPE, 1), CHT_STATE_DONE);
    ASSERT_EQ(Set(CHT_PROP_USE_SEPARATE_LABEL_RANGES, 1), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_USE_SEPARATE_LABEL_RANGES), 1);
    EXPECT_EQ(State(CHT_PROP_USE_B_RANGE), kNotApplicable);

    // Titles: shown on several pies; placed below; by hand only on a doughnut.
    Select(ChtObjPieTitles, 0);
    ASSERT_EQ(Set(CHT_PROP_PIE_TITLES_PLACEMENT, 1), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_PIE_TITLES_PLACEMENT), 1);
    EXPECT_EQ(Set(CHT_PROP_PIE_TITLES_PLACEMENT, 2), kBadValue);
    Select(ChtObjPieTitles, 1);
    EXPECT_EQ(State(CHT_PROP_PIE_TITLES_PLACEMENT), kNotApplicable); // no subtitles shown
    ASSERT_EQ(Set(CHT_PROP_VISIBLE, 1), CHT_STATE_DONE);
    ASSERT_EQ(Set(CHT_PROP_PIE_TITLES_PLACEMENT, 0), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_PIE_TITLES_PLACEMENT), 0);

    // One pie hidden.
    Select(ChtObjPies, 0, 4);
    ASSERT_EQ(Set(CHT_PROP_VISIBLE, 0), CHT_STATE_DONE);
    Paint();
    EXPECT_EQ(chPieSetOf(chart)->pie_count, 5);

    Reload();
    Select(ChtObjChart);
    EXPECT_EQ(Get(CHT_PROP_LAYOUT_IS_MANUAL), 1);
    EXPECT_EQ(Get(CHT_PROP_LAYOUT_ROW_COUNT), 2);
    EXPECT_EQ(Get(CHT_PROP_PIES_SCALE_TYPE), 1);
    EXPECT_EQ(Get(CHT_PROP_USE_SEPARATE_LABEL_RANGES), 1);
    Select(ChtObjPieTitles, 0);
    EXPECT_EQ(Get(CHT_PROP_PIE_TITLES_PLACEMENT), 1);
    Select(ChtObjPieTitles, 1);
    EXPECT_EQ(Get(CHT_PROP_PIE_TITLES_PLACEMENT), 0);
    EXPECT_EQ(chPieSetOf(chart)->pie_count, 5);
}

TEST_F(PiePropsTest, SliceLabelsShownAndPlaced) {
    MakeStyle(kPie);
    Select(ChtObjChart);
    EXPECT_EQ(State(CHT_PROP_VALUE_LABEL_PLACEMENT), kNotApplicable); // value labels hidden
    ASSERT_EQ(Set(CHT_PROP_PIE_VALUE_LABELS_SHOWN, 1), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_PIE_VALUE_LABELS_SHOWN), 1);
    ASSERT_EQ(Set(CHT_PROP_VALUE_LABEL_PLACEMENT, 1), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_VALUE_LABEL_PLACEMENT), 1);
    // Percent labels shown through their object's visibility.
    Select(ChtObjPiePercentLabels);
    ASSERT_EQ(Set(CHT_PROP_VISIBLE, 1), CHT_STATE_DONE);
    EXPECT_EQ(chart->pie_label_flags & CHT_PIE_LABEL_PERCENT, CHT_PIE_LABEL_PERCENT);
    EXPECT_EQ(Get(CHT_PROP_PIES_LABEL_PLACEMENT), 0);
    Select(ChtObjPieLabels);
    ASSERT_EQ(Set(CHT_PROP_PIES_LABEL_PLACEMENT, 1), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_PIES_LABEL_PLACEMENT), 1);
    Select(ChtObjChart);
    EXPECT_EQ(Get(CHT_PROP_PERCENT_LABEL_PLACEMENT), 1);
    Select(ChtObjPieValueLabels);
    ASSERT_EQ(Set(CHT_PROP_PIES_LABEL_PLACEMENT, 0), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_PIES_LABEL_PLACEMENT), 0);

    Reload();
    Select(ChtObjChart);
    EXPECT_EQ(Get(CHT_PROP_PIE_VALUE_LABELS_SHOWN), 1);
    EXPECT_EQ(Get(CHT_PROP_VALUE_LABEL_PLACEMENT), 0);
    EXPECT_EQ(Get(CHT_PROP_PERCENT_LABEL_PLACEMENT), 1);
}

TEST_F(PiePropsTest, OneSliceStandsOut) {
    MakeStyle(kPie);
    Select(ChtObjChart);
    ASSERT_EQ(Set(CHT_PROP_SLICE_EXPLOSION, 10), CHT_STATE_DONE);
    Select(ChtObjPieSlices, 2, 0);
    ASSERT_EQ(Set(CHT_PROP_EXPLODE_PERCENT, 30), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_EXPLODE_PERCENT), 30);
    Select(ChtObjPieSlices, 1, 0);
    EXPECT_EQ(Get(CHT_PROP_EXPLODE_PERCENT), 10); // the chart's
    // Only slices of a pie the chart has.
    Select(ChtObjPieSlices, 1, 3);
    EXPECT_EQ(Set(CHT_PROP_EXPLODE_PERCENT, 30), kNotApplicable);
    // A hidden slice keeps its explosion.
    Select(ChtObjPieSlices, 2, 0);
    ASSERT_EQ(Set(CHT_PROP_VISIBLE, 0), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_EXPLODE_PERCENT), 30);

    Reload();
    // The slice stays hidden; its own explosion has no place in the slice
    // label record, the chart's comes back.
    Select(ChtObjPieSlices, 2, 0);
    EXPECT_EQ(Get(CHT_PROP_VISIBLE), 0);
    EXPECT_EQ(Get(CHT_PROP_EXPLODE_PERCENT), 10);
    ASSERT_EQ(Set(CHT_PROP_EXPLODE_PERCENT, 30), CHT_STATE_DONE);
    // The chart's explosion clears every slice's own.
    Select(ChtObjChart);
    ASSERT_EQ(Set(CHT_PROP_SLICE_EXPLOSION, 5), CHT_STATE_DONE);
    Select(ChtObjPieSlices, 2, 0);
    EXPECT_EQ(Get(CHT_PROP_EXPLODE_PERCENT), 5);
}

TEST_F(PiePropsTest, OtherSliceTextThroughTheCallersBuffer) {
    MakeStyle(kPie);
    Select(ChtObjPies, 0, 0);
    char text[] = "The rest";
    ASSERT_EQ(Set(CHT_PROP_OTHER_SLICE_TEXT, reinterpret_cast<intptr_t>(text)), CHT_STATE_DONE);
    char out[32] = {};
    ChtPropertyRecord list[2] = {{CHT_PROP_OTHER_SLICE_TEXT, sizeof out, 0, 0, reinterpret_cast<intptr_t>(out)}, {}};
    ASSERT_EQ(host.lib().LibProperty(chart, list), CHT_LIB_OK);
    EXPECT_EQ(list[0].state, CHT_STATE_DONE);
    EXPECT_STREQ(out, "The rest");
    // The text's length plus 2 is needed: plus 1 is not enough.
    char small[9] = {};
    list[0] = {CHT_PROP_OTHER_SLICE_TEXT, sizeof small, 0, 0, reinterpret_cast<intptr_t>(small)};
    ASSERT_EQ(host.lib().LibProperty(chart, list), CHT_LIB_OK);
    EXPECT_EQ(list[0].state, kTooSmall);
    EXPECT_EQ(list[0].size, std::strlen("The rest") + 2);
    Reload();
    Select(ChtObjPies, 0, 0);
    std::memset(out, 0, sizeof out);
    list[0] = {CHT_PROP_OTHER_SLICE_TEXT, sizeof out, 0, 0, reinterpret_cast<intptr_t>(out)};
    ASSERT_EQ(host.lib().LibProperty(chart, list), CHT_LIB_OK);
    EXPECT_STREQ(out, "The rest");
}

} // namespace

// The number format of the pie labels (the value axis's, which the chart
// saves): fixed with two decimals shows in the value labels, reads back and
// comes back after a load; a pie title reads the same format.
TEST_F(PiePropsTest, ThePieLabelsNumberFormatShowsAndSurvivesALoad) {
    MakeStyle(kPie);
    Select(ChtObjChart);
    ASSERT_EQ(Set(CHT_PROP_PIE_VALUE_LABELS_SHOWN, 1), CHT_STATE_DONE);
    const auto texts = [&] {
        charttest::HeadlessDevice device(500, 375);
        testkit::DcJournal journal;
        EXPECT_EQ(host.lib().LibPaint(chart, &device.device, &device.geometry, 1), 0);
        return journal.Texts();
    };
    const auto has = [](const std::vector<std::string> &all, const char *text) {
        return std::find(all.begin(), all.end(), text) != all.end();
    };
    EXPECT_TRUE(has(texts(), "2"));
    Select(ChtObjPieLabels);
    EXPECT_EQ(Get(CHT_PROP_NUMBER_FORMAT_TYPE), 0);
    ASSERT_EQ(Set(CHT_PROP_NUMBER_FORMAT_TYPE, 1), CHT_STATE_DONE); // Fixed
    ASSERT_EQ(Set(CHT_PROP_NUMBER_FORMAT_PRECISION, 2), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_NUMBER_FORMAT_PRECISION), 2);
    EXPECT_TRUE(has(texts(), "2.00"));
    Select(ChtObjPieTitles);
    EXPECT_EQ(Get(CHT_PROP_NUMBER_FORMAT_PRECISION), 2);
    Reload();
    EXPECT_TRUE(has(texts(), "2.00"));
    Select(ChtObjPieLabels);
    EXPECT_EQ(Get(CHT_PROP_NUMBER_FORMAT_TYPE), 7);
    EXPECT_EQ(Get(CHT_PROP_NUMBER_FORMAT_PRECISION), 2);
}
