// The progress gauge and the progress windows in the running program
// (headless, on the virtual clock).
#include <gtest/gtest.h>

#include "kestrane/dialogs/progress.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/settings.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "kestrane/winmgr/winhooks.h"
#include "platform/testkit/user_kit.h"
#include "platform/testkit/virtual_clock.h"
#include "platform/user/user.h"

namespace {

class ProgressTest : public winmgr_test::RunningProgramTest {
  protected:
    void SetUp() override {
        RunningProgramTest::SetUp();
        clock_.SetAutoStep(1);
    }
    void TearDown() override {
        FreeProgressGaugeRecords();
        RunningProgramTest::TearDown();
    }
    // Steps n times, the clock moving ms before each step; the last answer.
    int32_t Steps(int n, uint32_t ms) {
        int32_t r = 0;
        for (int i = 0; i < n; ++i) {
            clock_.Advance(ms);
            r = StepProgressGauge();
        }
        return r;
    }
    static HWND Bar() { return GetDlgItem(ShownProgressGaugeWindow(), kGaugeBarItem); }
    static int32_t Total() { return int32_t(GetWindowLongA(Bar(), 0)); }
    static int32_t Position() { return int32_t(GetWindowLongA(Bar(), 4)); }

    testkit::VirtualClock clock_;
};

// The gauge's dialog is made hidden and takes the focus; hidden again it
// gives the activation back, so that keys reach the program again.
TEST_F(ProgressTest, AGaugeLeavesTheActiveWindowAsItFoundIt) {
    SetActiveWindow(frame_);
    ASSERT_EQ(GetActiveWindow(), frame_);
    for (uint32_t ms : {100u, 3100u}) { // never shown; shown
        SCOPED_TRACE(ms);
        BeginProgressGauge(1);
        SetProgressGaugeMessage(2, 1);
        Steps(2, ms);
        EXPECT_EQ(ShownProgressGaugeWindow() != HWND(), ms > 3000);
        EndProgressGauge();
        EXPECT_EQ(GetActiveWindow(), frame_);
        const HWND focus = GetFocus();
        EXPECT_TRUE(!focus || IsWindowVisible(focus)) << "no key goes to a hidden window";
    }
}

TEST_F(ProgressTest, AnOperationUnderThreeSecondsShowsNothing) {
    BeginProgressGauge(1);
    SetProgressGaugeMessage(20, 1);
    EXPECT_EQ(Steps(20, 140), 0); // 2.8 s in all
    EXPECT_FALSE(ShownProgressGaugeWindow());
    EXPECT_TRUE(IsWindowEnabled(frame_));
    const uint64_t before = clock_.Now();
    EndProgressGauge();
    // Never shown: no full-bar pause.
    EXPECT_LT(clock_.Now() - before, 20u);
    EXPECT_TRUE(IsWindowEnabled(frame_));
}

TEST_F(ProgressTest, TwoPhasesFillOneBarAndStopAtItsEnd) {
    BeginProgressGauge(2);
    SetProgressGaugeMessage(50, 1);
    EXPECT_EQ(Steps(1, 3100), 0);
    ASSERT_TRUE(ShownProgressGaugeWindow());
    EXPECT_TRUE(IsWindowVisible(ShownProgressGaugeWindow()));
    EXPECT_FALSE(IsWindowEnabled(frame_));
    char text[80] = {};
    GetDlgItemTextA(ShownProgressGaugeWindow(), kGaugeMessageItem, text, sizeof text);
    EXPECT_STRNE(text, "");
    SetProgressGaugeMessage(50, 2);
    testkit::PumpUntilIdle();
    EXPECT_EQ(Total(), 100);
    EXPECT_EQ(Position(), 50);
    Steps(60, 600); // every step repaints
    testkit::PumpUntilIdle();
    EXPECT_EQ(Position(), 100);
    EndProgressGauge();
    EXPECT_TRUE(IsWindowEnabled(frame_));
    EXPECT_FALSE(ShownProgressGaugeWindow());
}

TEST_F(ProgressTest, AShortGaugeShowsItsFullBarAtLeast125Ms) {
    BeginProgressGauge(2);
    SetProgressGaugeMessage(100, 1);
    Steps(1, 3100);
    ASSERT_TRUE(ShownProgressGaugeWindow());
    HWND bar = Bar();
    const uint64_t before = clock_.Now();
    EndProgressGauge();
    EXPECT_GE(clock_.Now() - before, kGaugeFullBarMinimum);
    testkit::PumpUntilIdle();
    EXPECT_EQ(GetWindowLongA(bar, 0), 1); // total 1, position 1: full
    EXPECT_EQ(GetWindowLongA(bar, 4), 1);
}

TEST_F(ProgressTest, CancelInAnInnerGaugeIsSeenByTheOuterOne) {
    BeginProgressGauge(1);
    SetProgressGaugeMessage(10, 1);
    Steps(1, 3100);
    HWND outer = ShownProgressGaugeWindow();
    ASSERT_TRUE(outer);
    BeginProgressGauge(1);
    SetProgressGaugeMessage(10, 2);
    Steps(1, 3100);
    HWND inner = ShownProgressGaugeWindow();
    ASSERT_TRUE(inner);
    EXPECT_NE(inner, outer);
    EXPECT_FALSE(IsWindowEnabled(outer)); // the inner one disabled it
    SendMessageA(inner, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
    EXPECT_NE(StepProgressGauge(), 0);
    EXPECT_FALSE(IsWindow(inner));
    EndProgressGauge();
    EXPECT_TRUE(IsWindowEnabled(outer));
    EXPECT_NE(StepProgressGauge(), 0);
    EXPECT_FALSE(IsWindow(outer));
    EndProgressGauge();
    EXPECT_TRUE(IsWindowEnabled(frame_));
    // The next gauge starts uncancelled with a new dialog.
    BeginProgressGauge(1);
    SetProgressGaugeMessage(10, 1);
    EXPECT_EQ(Steps(1, 3100), 0);
    EXPECT_TRUE(IsWindow(ShownProgressGaugeWindow()));
    EndProgressGauge();
}

TEST_F(ProgressTest, StoredPositionsOutsideTheDesktopAreIgnoredOrPulledBack) {
    RECT desk{};
    GetWindowRect(GetDesktopWindow(), &desk);
    // The gauge: wholly outside is ignored.
    WriteIniInt(kSettingGaugeLeft, desk.right + 500);
    WriteIniInt(kSettingGaugeTop, 10);
    BeginProgressGauge(1);
    SetProgressGaugeMessage(10, 1);
    Steps(1, 3100);
    RECT r{};
    GetWindowRect(ShownProgressGaugeWindow(), &r);
    EXPECT_LT(r.left, desk.right);
    EndProgressGauge();
    // A progress window beyond the right edge ends at it; stored so.
    WriteIniInt(kSettingProgressLeft, desk.right + 40);
    WriteIniInt(kSettingProgressTop, 20);
    ASSERT_TRUE(CreatePrintProgressDialog(kPrintProgressTemplate, nullptr, frame_));
    GetWindowRect(ActiveProgressWindow(), &r);
    EXPECT_EQ(r.right, desk.right);
    EXPECT_EQ(ReadIniInt(kSettingProgressLeft, 0), r.left);
    EXPECT_FALSE(IsWindowEnabled(frame_));
    EnableMainFrameForPrint();
    EXPECT_FALSE(ActiveProgressWindow());
    EXPECT_TRUE(IsWindowEnabled(frame_));
    // Negative values other than -9999 are reset.
    WriteIniInt(kSettingProgressLeft, -5);
    WriteIniInt(kSettingProgressTop, 20);
    ASSERT_TRUE(CreatePrintProgressDialog(kPrintProgressTemplate, nullptr, frame_));
    EXPECT_EQ(ReadIniInt(kSettingProgressLeft, 0), kOffScreenPosition);
    EXPECT_EQ(ReadIniInt(kSettingProgressTop, 0), kOffScreenPosition);
    EnableMainFrameForPrint();
}

TEST_F(ProgressTest, CancelInAProgressWindowEndsThePump) {
    ASSERT_TRUE(CreatePrintProgressDialog(kPrintProgressTemplate, nullptr, frame_));
    HWND window = ActiveProgressWindow();
    EXPECT_EQ(PumpProgressWindowMessages(), 1);
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
    EXPECT_EQ(PumpProgressWindowMessages(), 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(ActiveProgressWindow());
    EXPECT_TRUE(IsWindowEnabled(frame_));
}

TEST_F(ProgressTest, TheDataAccessLibrarysProgressDrivesTheGauge) {
    const auto &w = WindowHooks();
    ASSERT_TRUE(w.progressBegin && w.progressStep && w.progressRange && w.progressMessage && w.progressEnd);
    w.progressBegin();
    w.progressRange(30);
    w.progressMessage(1);
    clock_.Advance(3100);
    EXPECT_EQ(w.progressStep(1), 0);
    ASSERT_TRUE(ShownProgressGaugeWindow());
    testkit::PumpUntilIdle();
    EXPECT_EQ(Total(), 30);
    w.progressEnd();
    EXPECT_FALSE(ShownProgressGaugeWindow());
}

} // namespace
