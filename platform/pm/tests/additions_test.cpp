// The profile query, presentation parameters, the physical key state and the
// error mode.
#include <gtest/gtest.h>

#include <set>

#include "platform/kernel/profile.h"
#include "platform/pm/errormode.h"
#include "platform/pm/keyboard.h"
#include "platform/pm/presparam.h"
#include "platform/pm/profile.h"
#include "platform/pm/window.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/input.h"
#include "platform/gdi/gdi.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/user.h"

namespace {

TEST(PmProfile, TheUserProfileComesFirstAndAbsentKeysKeepTheDefault) {
    const char app[] = "PM_ControlPanel", key[] = "LogoDisplayTime";
    EXPECT_EQ(PrfQueryProfileInt(HINI_PROFILE, app, key, 1), 1);
    ASSERT_TRUE(WritePrivateProfileStringA(app, key, "250", KST_PM_SYSTEM_PROFILE));
    EXPECT_EQ(PrfQueryProfileInt(HINI_PROFILE, app, key, 1), 250);
    EXPECT_EQ(PrfQueryProfileInt(HINI_USERPROFILE, app, key, 1), 1);
    ASSERT_TRUE(WritePrivateProfileStringA(app, key, "0", KST_PM_USER_PROFILE));
    EXPECT_EQ(PrfQueryProfileInt(HINI_PROFILE, app, key, 1), 0);
    EXPECT_EQ(PrfQueryProfileInt(HINI_SYSTEMPROFILE, app, key, 1), 250);
    ASSERT_TRUE(WritePrivateProfileStringA(app, key, "-12abc", KST_PM_USER_PROFILE));
    EXPECT_EQ(PrfQueryProfileInt(HINI_USERPROFILE, app, key, 1), -12);
    ASSERT_TRUE(WritePrivateProfileStringA(app, key, "none", KST_PM_USER_PROFILE));
    EXPECT_EQ(PrfQueryProfileInt(HINI_USERPROFILE, app, key, 1), 0);
    EXPECT_EQ(PrfQueryProfileInt(7, app, key, 5), 5);
    EXPECT_EQ(PrfQueryProfileInt(HINI_PROFILE, nullptr, key, 5), 5);
}

TEST(PmPresParam, AValueIsKeptPerWindowUntilTheWindowGoes) {
    HWND w = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 50, 50, HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(w);
    const char font[] = "8.Helv";
    EXPECT_TRUE(WinSetPresParam(w, PP_FONTNAMESIZE, sizeof font, font));
    EXPECT_EQ(KstPmPresParam(w, PP_FONTNAMESIZE), std::string(font, sizeof font));
    EXPECT_EQ(KstPmPresParam(w, 1), "");
    EXPECT_FALSE(WinSetPresParam(w, PP_FONTNAMESIZE, 0, font));
    EXPECT_FALSE(WinSetPresParam(w, PP_FONTNAMESIZE, sizeof font, nullptr));
    DestroyWindow(w);
    EXPECT_EQ(KstPmPresParam(w, PP_FONTNAMESIZE), "");
    EXPECT_FALSE(WinSetPresParam(w, PP_FONTNAMESIZE, sizeof font, font));
}

TEST(PmPresParam, RemovingTakesOneValueAway) {
    HWND w = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 50, 50, HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(w);
    const ULONG colour = 0x102030;
    ASSERT_TRUE(WinSetPresParam(w, PP_INACTIVECOLOR, sizeof colour, &colour));
    ASSERT_TRUE(WinSetPresParam(w, PP_INACTIVETEXTFGNDCOLOR, sizeof colour, &colour));
    EXPECT_TRUE(WinRemovePresParam(w, PP_INACTIVECOLOR));
    EXPECT_EQ(KstPmPresParam(w, PP_INACTIVECOLOR), "");
    EXPECT_EQ(KstPmPresParam(w, PP_INACTIVETEXTFGNDCOLOR).size(), sizeof colour);
    EXPECT_FALSE(WinRemovePresParam(w, PP_INACTIVECOLOR));
    DestroyWindow(w);
    EXPECT_FALSE(WinRemovePresParam(w, PP_INACTIVETEXTFGNDCOLOR));
}

TEST(PmSysColor, TitleColoursAreTheSystemColoursAsRedGreenBlue) {
    const struct {
        LONG index;
        int sysColor;
    } cases[] = {{SYSCLR_ACTIVETITLE, COLOR_ACTIVECAPTION},
                 {SYSCLR_ACTIVETITLETEXT, COLOR_CAPTIONTEXT},
                 {SYSCLR_INACTIVETITLE, COLOR_INACTIVECAPTION},
                 {SYSCLR_ENTRYFIELD, COLOR_WINDOW}};
    for (const auto &c : cases) {
        const COLORREF v = GetSysColor(c.sysColor);
        EXPECT_EQ(WinQuerySysColor(HWND_DESKTOP, c.index, 0),
                  LONG(GetRValue(v)) << 16 | LONG(GetGValue(v)) << 8 | LONG(GetBValue(v)))
            << c.index;
    }
    EXPECT_EQ(WinQuerySysColor(HWND_DESKTOP, -1000, 0), CLR_ERROR);
}

TEST(PmKeys, CtrlAndEscapeReadAsTheyArePhysicallyNow) {
    HWND w =
        CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(w);
    SetFocus(w);
    EXPECT_EQ(WinGetPhysKeyState(HWND_DESKTOP, KST_PM_KEY_CTRL), 0);
    testkit::KeyDown(VK_CONTROL);
    testkit::KeyDown(VK_ESCAPE);
    // Before the messages are read: the physical state already says down.
    EXPECT_NE(WinGetPhysKeyState(HWND_DESKTOP, KST_PM_KEY_CTRL) & 0x8000, 0);
    EXPECT_NE(WinGetPhysKeyState(HWND_DESKTOP, KST_PM_KEY_ESC) & 0x8000, 0);
    EXPECT_EQ(WinGetPhysKeyState(HWND_DESKTOP, 0x1D), 0);
    testkit::KeyUp(VK_CONTROL);
    testkit::KeyUp(VK_ESCAPE);
    testkit::PumpUntilIdle();
    EXPECT_EQ(WinGetPhysKeyState(HWND_DESKTOP, KST_PM_KEY_CTRL), 0);
    EXPECT_EQ(WinGetPhysKeyState(HWND_DESKTOP, KST_PM_KEY_ESC), 0);
    DestroyWindow(w);
}

TEST(PmErrorMode, TheModeIsKept) {
    EXPECT_EQ(DosError(0x8001), 0u);
    EXPECT_EQ(KstPmErrorMode(), 0x8001u);
    EXPECT_EQ(DosError(FERR_DISABLEHARDERR), 0u);
    EXPECT_EQ(KstPmErrorMode(), FERR_DISABLEHARDERR);
}

} // namespace

namespace {

TEST(PmWindows, ProcessQueryAndChildEnumeration) {
    HWND parent =
        CreateWindowExA(0, "STATIC", "p", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    HWND a = CreateWindowExA(0, "STATIC", "a", WS_CHILD, 0, 0, 5, 5, parent, nullptr, nullptr, nullptr);
    HWND b = CreateWindowExA(0, "STATIC", "b", WS_CHILD, 0, 0, 5, 5, parent, nullptr, nullptr, nullptr);
    PID mine = 0, theirs = 0;
    TID thread = 0;
    EXPECT_TRUE(WinQueryWindowProcess(GetDesktopWindow(), &mine, &thread));
    EXPECT_TRUE(WinQueryWindowProcess(a, &theirs, &thread));
    EXPECT_EQ(mine, theirs);
    HENUM e = WinBeginEnumWindows(parent);
    std::set<HWND> seen;
    for (HWND w = WinGetNextWindow(e); w; w = WinGetNextWindow(e))
        seen.insert(w);
    EXPECT_TRUE(WinEndEnumWindows(e));
    EXPECT_EQ(seen, (std::set<HWND>{a, b}));
    EXPECT_EQ(WinGetNextWindow(e), nullptr);
    DestroyWindow(parent);
    EXPECT_FALSE(WinQueryWindowProcess(a, &theirs, &thread));
}

} // namespace

namespace {

// A child found by its id is enabled and disabled and hears a message
// sent to it; a gone window answers nothing.
TEST(PmWindows, ChildByIdEnableAndSend) {
    HWND parent =
        CreateWindowExA(0, "STATIC", "p", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    HWND child =
        CreateWindowExA(0, "EDIT", "abc", WS_CHILD, 0, 0, 40, 12, parent, HMENU::FromValue(105), nullptr, nullptr);
    EXPECT_EQ(WinWindowFromID(parent, 105), child);
    EXPECT_EQ(WinWindowFromID(parent, 106), nullptr);
    EXPECT_TRUE(WinEnableWindow(child, FALSE));
    EXPECT_FALSE(IsWindowEnabled(child));
    EXPECT_TRUE(WinEnableWindow(child, TRUE));
    EXPECT_TRUE(IsWindowEnabled(child));
    EXPECT_EQ(WinSendMsg(child, WM_GETTEXTLENGTH, 0, 0), 3u);
    DestroyWindow(parent);
    EXPECT_FALSE(WinEnableWindow(child, TRUE));
    EXPECT_EQ(WinSendMsg(child, WM_GETTEXTLENGTH, 0, 0), 0u);
    EXPECT_EQ(WinWindowFromID(parent, 105), nullptr);
}

} // namespace
