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
#include "chart/tests/host/paint_golden.h"
#include "platform/testkit/golden.h"
#include "platform/testkit/user_kit.h"
#include "platform/gdi/gdi.h"
#include "platform/user/dialog.h"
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
    // The chart painted through LibPaint into 500 x 375 against a golden.
    void ExpectPicture(const char *golden) {
        charttest::HeadlessDevice picture(500, 375);
        ASSERT_EQ(host.lib().LibPaint(chart, &picture.device, &picture.geometry, 1), 0);
        EXPECT_TRUE(testkit::MatchesGolden(picture.dc, charttest::ChartTestData(golden), {16, 40}));
    }
    bool HostHeardChange() const {
        return std::find(host.codes.begin(), host.codes.end(), CHT_HOST_CHANGED) != host.codes.end();
    }
};

TEST_F(ChartDataWindow, OkAfterAnEditChangesThePictureAndTellsTheHost) {
    ExpectPicture("data_window_before_500x375.png");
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
    ExpectPicture("data_window_after_500x375.png");
}

uint32_t g_data_tool_command = 0;
LRESULT CALLBACK DataToolProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return m == 1038 ? LRESULT(g_data_tool_command) : DefWindowProcA(w, m, wp, lp);
}

TEST_F(ChartDataWindow, EachOfTheDataCommandsOpensTheWindow) {
    // The data command and the second sheet's command.
    for (uint32_t id : {kEditData, 10014u}) {
        SCOPED_TRACE(id);
        testkit::Respond("the data window", [] { testkit::PressButton(2); });
        EXPECT_EQ(Command(id), 1);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        testkit::ClearResponses();
    }
    // The tool command, through the command hook with the tool's window.
    ASSERT_FALSE(host.hooks.empty());
    using Hook = intptr_t (*)(uint32_t, uint32_t, uint32_t, intptr_t, uintptr_t, int32_t *);
    const auto hook = reinterpret_cast<Hook>(host.hooks.back().first);
    HWND tool = charttest::MakeChartWindow("DataToolWindow", DataToolProc);
    ASSERT_TRUE(bool(tool));
    g_data_tool_command = 10303;
    testkit::Respond("the data window", [] { testkit::PressButton(2); });
    int32_t handled = -1;
    EXPECT_EQ(hook(Handle(window), Handle(tool), 8, 0, uintptr_t(host.hooks.back().second), &handled), 1);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    testkit::ClearResponses();
    DestroyWindow(tool);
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
    ExpectPicture("data_window_before_500x375.png");
    charttest::ExpectSameStream(Save(), saved);
}

TEST_F(ChartDataWindow, ThePreviewShowsTheChartAndFollowsTheData) {
    // The preview's pixels: the chart's picture, fitted into the item.
    auto preview = [] {
        HWND item = GetDlgItem(testkit::ActiveDialog(), 1460);
        RECT rc{};
        GetClientRect(item, &rc);
        HDC dc = GetDC(item);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < rc.bottom; y += 2)
            for (int x = 0; x < rc.right; x += 2)
                pixels.push_back(GetPixel(dc, x, y));
        ReleaseDC(item, dc);
        return pixels;
    };
    std::vector<COLORREF> before, after;
    testkit::Respond("the data window", [&] {
        testkit::PumpUntilIdle();
        before = preview();
        testkit::TypeText("90");
        testkit::KeyPress(VK_RETURN);
        testkit::PumpUntilIdle();
        after = preview();
        // The window as a person sees it, the chart's picture above its data.
        HDC dc = GetWindowDC(testkit::ActiveDialog());
        EXPECT_TRUE(
            testkit::MatchesGolden(dc, std::string(KESTRANE_CHART_TEST_DATA) + "/data_window_preview.png", {16, 400}));
        ReleaseDC(testkit::ActiveDialog(), dc);
        testkit::PressButton(2);
    });
    EXPECT_EQ(Command(kEditData), 1);
    ASSERT_FALSE(before.empty());
    std::vector<COLORREF> colours = before;
    std::sort(colours.begin(), colours.end());
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    EXPECT_GE(colours.size(), 4u); // the series' colours, the axes, the background
    EXPECT_NE(before, after);
}

} // namespace
