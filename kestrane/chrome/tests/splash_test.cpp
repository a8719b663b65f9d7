// The splash screen and the about box.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kestrane/chrome/splash.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/foundation.h"
#include "kestrane/shell/resources.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/testkit/virtual_clock.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "platform/user/user_hooks.h"
#include "platform/user/window.h"

namespace {

// A BITMAPINFOHEADER of the given width, height, bits, colours used and
// image size, followed by extra bytes.
std::vector<uint8_t> Dib(int32_t width, int32_t height, uint16_t bits, uint32_t used, uint32_t sizeImage,
                         size_t extra) {
    std::vector<uint8_t> b(40 + extra, 0);
    const auto put32 = [&b](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    put32(0, 40);
    put32(4, uint32_t(width));
    put32(8, uint32_t(height));
    b[12] = 1;
    b[14] = uint8_t(bits);
    put32(20, sizeImage);
    put32(32, used);
    return b;
}

TEST(SplashPictureTest, ColourTableAndRowsAreMeasuredWithinTheBytes) {
    struct Case {
        std::vector<uint8_t> bytes;
        bool whole;
        uint32_t colours, image;
    };
    const Case cases[] = {
        {Dib(2, 2, 24, 0, 0, 16), true, 0, 16},              // 24 bits: no table; rows of 8 bytes
        {Dib(30, 1, 8, 0, 0, 1024 + 32), true, 256, 32},     // 8 bits, width 30: rows of 32 bytes
        {Dib(30, 1, 8, 2, 0, 8 + 32), true, 2, 32},          // colours used count
        {Dib(30, 2, 8, 0, 0, 1024 + 32), false, 0, 0},       // the second row is missing
        {Dib(4, 4, 8, 0, 0xFFFFFF, 1024 + 16), false, 0, 0}, // a size beyond the bytes
        {Dib(0, 4, 8, 0, 0, 2000), false, 0, 0},             // no width
        {std::vector<uint8_t>(20, 0), false, 0, 0},          // no whole header
    };
    for (const Case &c : cases) {
        SplashDibLayout layout{};
        EXPECT_EQ(MeasureSplashDib(c.bytes.data(), c.bytes.size(), &layout), c.whole);
        if (c.whole) {
            EXPECT_EQ(layout.colours, c.colours);
            EXPECT_EQ(layout.imageSize, c.image);
        }
    }
}

TEST(SplashPictureTest, TextLinesAndBuildStamp) {
    EXPECT_EQ(SplashFirstTextLine(10), 4); // lines 4 to 9 of 10
    EXPECT_EQ(SplashVersionTop(200), 94);
    char stamp[32];
    FormatBuildStamp("Jun  1 1999", stamp, sizeof stamp);
    EXPECT_STREQ(stamp, " 6 1999");
    FormatBuildStamp("Xyz  1 1999", stamp, sizeof stamp);
    EXPECT_STREQ(stamp, " -- 1999");
}

class SplashTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        ASSERT_TRUE(StartShellFoundation());
        frame_ = CreateWindowExA(0, "STATIC", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, HWND(),
                                 HMENU(), HINSTANCE(), nullptr);
        AppState().mainFrame = frame_;
    }
    void TearDown() override {
        KstUserFailTimers(false);
        if (AppState().splashWindow)
            DestroyWindow(AppState().splashWindow);
        AppState().splashWindow = HWND();
        AppState().mainFrame = HWND();
        DestroyWindow(frame_);
        StopShellFoundation();
        FreeLanguageModule();
    }
    int StartupMessages() {
        int n = 0;
        MSG m;
        while (PeekMessageA(&m, frame_, kMsgStartupDone, kMsgStartupDone, PM_REMOVE))
            ++n;
        return n;
    }
    HWND frame_;
    testkit::VirtualClock clock_;
};

TEST_F(SplashTest, ClosesAfterTwoSecondsAndLetsTheStartGoOn) {
    ASSERT_TRUE(ShowSplashWindow());
    HWND splash = AppState().splashWindow;
    ASSERT_TRUE(IsWindow(splash));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(splash, IDOK)));
    // Its lines are drawn over the picture.
    testkit::DcJournal journal;
    RedrawWindow(splash, nullptr, HRGN(), RDW_INVALIDATE | RDW_UPDATENOW);
    const std::vector<std::string> drawn = journal.Texts(splash);
    ASSERT_GE(drawn.size(), 7u);
    EXPECT_EQ(drawn[0], LoadTextString(IDS_SPLASH_LINE_FIRST));
    EXPECT_EQ(drawn[6], LoadTextString(IDS_SPLASH_VERSION));
    testkit::AdvanceAndPump(clock_, 1900);
    EXPECT_TRUE(IsWindow(splash));
    EXPECT_EQ(StartupMessages(), 0);
    clock_.Advance(200);
    MSG m;
    while (PeekMessageA(&m, splash, 0, 0, PM_REMOVE))
        DispatchMessageA(&m);
    EXPECT_FALSE(IsWindow(splash));
    EXPECT_EQ(AppState().splashWindow, HWND());
    EXPECT_FALSE(IsWindowEnabled(frame_)); // until 0x404 is served
    EXPECT_EQ(StartupMessages(), 1);
}

TEST_F(SplashTest, WithoutATimerItsOkButtonCloses) {
    KstUserFailTimers(true);
    ASSERT_TRUE(ShowSplashWindow());
    HWND splash = AppState().splashWindow;
    HWND ok = GetDlgItem(splash, IDOK);
    EXPECT_TRUE(IsWindowVisible(ok));
    KstUserFailTimers(false);
    SendMessageA(splash, WM_COMMAND, IDOK, LPARAM(ok.Value()));
    EXPECT_FALSE(IsWindow(splash));
    EXPECT_EQ(StartupMessages(), 1);
}

// The about box: the version after item 105's text (a further ".0" while
// Alt is down) and the program's build month and year.
TEST_F(SplashTest, AboutBoxShowsTheVersionAndBuildStamp) {
    char stamp[32];
    FormatBuildStamp(__DATE__, stamp, sizeof stamp);
    struct Case {
        bool alt;
        const char *version;
    };
    const Case cases[] = {{false, "Kestrane Version 97.00"}, {true, "Kestrane Version 97.00.0"}};
    for (const Case &c : cases) {
        SetFocus(frame_);
        if (c.alt)
            testkit::KeyDown(VK_MENU);
        testkit::PumpUntilIdle();
        HWND about =
            CreateDialogParamA(AppState().languageModule, MAKEINTRESOURCEA(IDD_ABOUT), frame_, AboutDialogProc, 0);
        ASSERT_TRUE(about);
        if (c.alt) {
            testkit::KeyUp(VK_MENU);
            testkit::PumpUntilIdle();
        }
        char text[64] = "";
        GetDlgItemTextA(about, 105, text, sizeof text);
        EXPECT_STREQ(text, c.version);
        GetDlgItemTextA(about, 114, text, sizeof text);
        EXPECT_STREQ(text, stamp);
        EXPECT_NE(std::string(stamp).find(&__DATE__[7]), std::string::npos) << stamp;
        EXPECT_EQ(std::string(stamp).find("--"), std::string::npos) << stamp;
        SendMessageA(about, WM_COMMAND, IDOK, 0);
        DestroyWindow(about);
    }
}

} // namespace
