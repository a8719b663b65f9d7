// Error reports through the test host: an error kept while the chart has no
// window is shown over the window at the first paint after it has one, and
// only once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/core/instance.h"
#include "chart/tests/host/chart_test_host.h"
#include "chart/tests/host/host_fixture.h"
#include "chart/tests/host/paint_golden.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/dialog.h"
#include "platform/user/window.h"

namespace {

class ChartErrorReports : public charttest::HostChartProps {
  protected:
    void TearDown() override {
        HostChartProps::TearDown();
        chart = nullptr;
        if (window)
            DestroyWindow(window);
    }
    HWND window{};
};

TEST_F(ChartErrorReports, AKeptErrorIsShownAtTheNextPaintOnce) {
    // What building the host's ranges of more than 30 series leaves in a
    // chart that has no window yet (the raise itself: host_ranges_test).
    chart->pending_error = 1;
    Paint(); // a paint without a window to show it over keeps it
    EXPECT_EQ(chart->pending_error, 1);

    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "ChartErrorWindow";
    RegisterClassA(&wc);
    window = CreateWindowExA(0, "ChartErrorWindow", "chart", WS_OVERLAPPEDWINDOW, 0, 0, 500, 375, HWND(), HMENU(),
                             HINSTANCE(), nullptr);
    ASSERT_TRUE(bool(window));
    charttest::HeadlessDevice device(500, 375);
    const uint32_t windows[2] = {uint32_t(uintptr_t(window.Value())), 0};
    ASSERT_EQ(host.lib().LibOpen(chart, windows, &device.device, &device.geometry, 2), CHT_LIB_OK);

    std::string text, title;
    testkit::Respond("the message of too many series", [&] {
        text = testkit::ControlText(0xFFFF);
        char caption[128] = "";
        GetWindowTextA(testkit::ActiveDialog(), caption, sizeof caption);
        title = caption;
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(host.lib().LibPaint(chart, &device.device, &device.geometry, 1), 0);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_NE(text.find("30 series"), std::string::npos) << text;
    EXPECT_EQ(title, "Chart");
    EXPECT_EQ(chart->pending_error, 0);
    // A second paint shows nothing (a message box without an answer would
    // fail the test).
    EXPECT_EQ(host.lib().LibPaint(chart, &device.device, &device.geometry, 1), 0);
}

// A chart whose layout failed shows the notice in its place: the heading
// and the explanation, and none of the chart's own texts; its picture is a
// golden file (see tests/data/README.md).
TEST_F(ChartErrorReports, AFailedLayoutShowsTheNotice) {
    charttest::HeadlessDevice device(500, 375);
    const auto texts = [&] {
        const RECT all_device = {0, 0, 500, 375};
        FillRect(device.dc, &all_device, HBRUSH(GetStockObject(WHITE_BRUSH)));
        testkit::DcJournal journal;
        EXPECT_EQ(host.lib().LibPaint(chart, &device.device, &device.geometry, 1), 0);
        std::string all;
        for (const std::string &t : journal.Texts())
            all += t + "|";
        return all;
    };
    const std::string chart_texts = texts();
    EXPECT_EQ(chart_texts.find("cannot be drawn"), std::string::npos);
    ASSERT_NE(chart_texts.find("Q1"), std::string::npos) << chart_texts;
    // The layout core's mark of a failed pass, as a pass that failed leaves it.
    chart->layout_state |= 0x02;
    const std::string notice = texts();
    EXPECT_NE(notice.find("This chart cannot be drawn|"), std::string::npos) << notice;
    EXPECT_NE(notice.find("laid out"), std::string::npos) << notice;
    EXPECT_EQ(notice.find("Q1"), std::string::npos) << notice; // no category label drawn
    EXPECT_TRUE(testkit::MatchesGolden(device.dc, charttest::ChartTestData("chart_notice_500x375.png"), {16, 40}));
}

} // namespace
