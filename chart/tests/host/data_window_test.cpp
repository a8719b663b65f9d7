// The data window opened on a chart through the chart's command: OK after
// an edit changes the chart's picture and tells the host; Cancel leaves the
// picture and the saved chart as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chart/core/instance.h"
#include "chart/data/data_sheet.h"
#include "chart/tests/host/chart_test_host.h"
#include "chart/tests/host/host_fixture.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/input.h"
#include "zvcher22/chart_component.h"

namespace {

constexpr uint32_t kEditData = 10013;

class ChartDataWindow : public charttest::HostChartWindow {
  protected:
    int32_t Command(uint32_t id) {
        const ChtMessageRecord m = {Handle(window), 273, id, 0};
        return host.lib().LibMessage(chart, &m, &device.device, &device.geometry);
    }
    bool HostHeardChange() const {
        return std::find(host.codes.begin(), host.codes.end(), CHT_HOST_CHANGED) != host.codes.end();
    }
};

TEST_F(ChartDataWindow, OkAfterAnEditChangesThePictureAndTellsTheHost) {
    const std::string before = Paint();
    const uint16_t counter = chart->change_counter;
    host.codes.clear();
    testkit::Respond("the data window", [] {
        testkit::TypeText("90");
        testkit::KeyPress(VK_RETURN);
        testkit::PumpUntilIdle();
        testkit::PressButton(1);
    });
    EXPECT_EQ(Command(kEditData), 1);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(chSheetGetCellNumber(chart->data_sheet, 1, 1), 90);
    EXPECT_TRUE(HostHeardChange());
    EXPECT_GT(chart->change_counter, counter);
    EXPECT_NE(Paint(), before);
}

TEST_F(ChartDataWindow, CancelLeavesThePictureAndTheSavedChart) {
    const std::string before = Paint();
    const std::vector<uint8_t> saved = Save();
    const double first = chSheetGetCellNumber(chart->data_sheet, 1, 1);
    testkit::Respond("the data window", [] {
        testkit::TypeText("90");
        testkit::KeyPress(VK_RETURN);
        testkit::PumpUntilIdle();
        testkit::PressButton(2);
    });
    EXPECT_EQ(Command(kEditData), 1);
    EXPECT_EQ(chSheetGetCellNumber(chart->data_sheet, 1, 1), first);
    EXPECT_EQ(Paint(), before);
    charttest::ExpectSameStream(Save(), saved);
}

} // namespace
