// The data window's data-file button: the data-file dialog over the
// window's request takes the fixture's ranges, and after OK in both the
// chart shows the file's data through its links.
#include <gtest/gtest.h>

#include <string>

#include "chart/core/instance.h"
#include "chart/data/data_sheet.h"
#include "chart/data/link_manager.h"
#include "chart/tests/host/chart_test_host.h"
#include "chart/tests/host/host_fixture.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/golden.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/dialog.h"
#include "platform/user/paint.h"

namespace {

constexpr uint32_t kOpenDataWindow = 10013;
constexpr int kDataFileButtonId = 5;

class DataFileButtonTest : public charttest::HostChartWindow {
  protected:
    DataFileButtonTest() { files.sheet_reader = true; }
    int32_t Command(uint32_t id) {
        const ChtMessageRecord m = {Handle(window), 273, id, 0};
        return host.lib().LibMessage(chart, &m, &device.device, &device.geometry);
    }
    std::string LinkText(uint32_t item) {
        char text[256] = "";
        uint32_t size = sizeof text;
        if (auto *links = static_cast<ChtLinkList *>(chart->data_sheet->links))
            chLinkGetText(links, item, 1, text, &size);
        return text;
    }
};

TEST_F(DataFileButtonTest, TheDialogsRangesBecomeTheChartsLinkedData) {
    const std::string dbf = std::string(KESTRANE_CHART_TEST_DATA) + "/paid.dbf";
    std::string seen_data;
    testkit::Respond("the data window", [] {
        testkit::PressButton(kDataFileButtonId);
        testkit::PressButton(IDOK);
    });
    testkit::Respond("the file", [&] { testkit::ChooseFile(dbf); });
    testkit::Respond("the data-file dialog", [&] {
        testkit::TypeInto(1103, "A1..A4");
        testkit::TypeInto(1104, "B1..B4");
        testkit::TypeInto(1102, "");
        seen_data = testkit::ControlText(1104);
        testkit::PumpUntilIdle();
        HWND dialog = testkit::ActiveDialog();
        HDC dc = GetWindowDC(dialog);
        EXPECT_TRUE(
            testkit::MatchesGolden(dc, std::string(KESTRANE_CHART_TEST_DATA) + "/data_file_dialog.png", {16, 400}));
        ReleaseDC(dialog, dc);
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(Command(kOpenDataWindow), 1);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(seen_data, "B1..B4");
    EXPECT_EQ(LinkText(226), dbf + "!B1..B4");
    EXPECT_EQ(LinkText(225), dbf + "!A1..A4");
    charttest::HeadlessDevice picture(500, 375);
    ASSERT_EQ(host.lib().LibPaint(chart, &picture.device, &picture.geometry, 1), 0);
    EXPECT_TRUE(testkit::MatchesGolden(picture.dc, charttest::ChartTestData("data_file_chart_500x375.png"), {16, 40}));
}

} // namespace
