// Input: focus, activation by click, capture, keys and characters, key
// state, double clicks, the caret.
#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform/testkit/user_kit.h"
#include "platform/testkit/virtual_clock.h"
#include "test_util.h"

using namespace usertest;
using Seq = std::vector<std::string>;

namespace {

TEST(Focus, SetFocusSendsKillAndSetWithTheOtherWindow) {
    HWND top = MakeTop();
    HWND a = MakeChild(top, 1, 10, 10, 50, 20);
    HWND b = MakeChild(top, 2, 10, 40, 50, 20);
    Tag(top, "top");
    Tag(a, "a");
    Tag(b, "b");
    Watch() = {WM_SETFOCUS, WM_KILLFOCUS};
    Log().clear();
    EXPECT_EQ(SetFocus(a), top);
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(Names(true), (Seq{"WM_KILLFOCUS@top", "WM_SETFOCUS@a", "WM_KILLFOCUS@a", "WM_SETFOCUS@b"}));
    EXPECT_EQ(Log()[2].wp, static_cast<WPARAM>(b.Value()));
    EXPECT_EQ(Log()[3].wp, static_cast<WPARAM>(a.Value()));
    EXPECT_EQ(GetFocus(), b);
    // Keys go to the focus window.
    Watch() = {WM_KEYDOWN, WM_KEYUP, WM_CHAR};
    Log().clear();
    testkit::KeyPress('Q');
    testkit::PumpUntilIdle();
    EXPECT_EQ(Names(true), (Seq{"WM_KEYDOWN@b", "WM_CHAR@b", "WM_KEYUP@b"}));
    // Keys typed ahead of a focus change go where the focus went, as the
    // window of a key is the focus window when the key is read.
    Log().clear();
    testkit::KeyPress('W');
    SetFocus(a);
    testkit::PumpUntilIdle();
    EXPECT_EQ(Names(true), (Seq{"WM_KEYDOWN@a", "WM_CHAR@a", "WM_KEYUP@a"}));
    SetFocus(b);
    // Focus leaves a window that is disabled.
    EnableWindow(b, FALSE);
    EXPECT_FALSE(GetFocus());
    DestroyWindow(top);
}

TEST(Focus, ClickActivatesAnInactiveTopLevelWindow) {
    HWND one = MakeTop("one", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 150);
    HWND two = MakeTop("two", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 10, 200, 150);
    testkit::PumpUntilIdle();
    EXPECT_EQ(GetActiveWindow(), two);
    Tag(one, "one");
    Tag(two, "two");
    Watch() = {WM_MOUSEACTIVATE, WM_ACTIVATE, WM_SETCURSOR, WM_LBUTTONDOWN, WM_LBUTTONUP};
    Log().clear();
    testkit::Click(one, 20, 20);
    testkit::PumpUntilIdle();
    EXPECT_EQ(Names(true), (Seq{"WM_SETCURSOR@one", "WM_MOUSEACTIVATE@one", "WM_ACTIVATE@two", "WM_ACTIVATE@one",
                                "WM_SETCURSOR@one", "WM_LBUTTONDOWN@one", "WM_SETCURSOR@one", "WM_LBUTTONUP@one"}));
    EXPECT_EQ(LOWORD(Log()[3].wp), WA_CLICKACTIVE);
    EXPECT_EQ(GetActiveWindow(), one);
    EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), one); // now on top
    // Mouse coordinates and key flags packed as Win32 packs them.
    const Rec &down = Log()[5];
    EXPECT_EQ(down.wp, static_cast<WPARAM>(MK_LBUTTON));
    EXPECT_EQ(down.lp, MAKELPARAM(20, 20));
    EXPECT_EQ(Log()[7].wp, 0u);
    DestroyWindow(one);
    DestroyWindow(two);
}

TEST(Capture, MouseGoesToTheCaptureWindowInItsClientCoordinates) {
    HWND top = MakeTop("t", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
    HWND a = MakeChild(top, 1, 10, 10, 50, 50);
    HWND b = MakeChild(top, 2, 100, 10, 50, 50);
    testkit::PumpUntilIdle();
    Tag(a, "a");
    Tag(b, "b");
    Watch() = {WM_MOUSEMOVE, WM_LBUTTONUP, WM_CAPTURECHANGED};
    Log().clear();
    EXPECT_FALSE(SetCapture(a));
    EXPECT_EQ(GetCapture(), a);
    POINT over_b{120, 20};
    ClientToScreen(top, &over_b);
    testkit::MouseMove(over_b.x, over_b.y);
    testkit::MouseUp(over_b.x, over_b.y);
    testkit::PumpUntilIdle();
    ReleaseCapture();
    EXPECT_FALSE(GetCapture());
    testkit::MouseMove(over_b.x, over_b.y + 1);
    testkit::PumpUntilIdle();
    EXPECT_EQ(Names(true), (Seq{"WM_MOUSEMOVE@a", "WM_LBUTTONUP@a", "WM_CAPTURECHANGED@a", "WM_MOUSEMOVE@b"}));
    EXPECT_EQ(Log()[0].lp, MAKELPARAM(110, 10)); // b's spot in a's coordinates
    EXPECT_EQ(Log()[3].lp, MAKELPARAM(20, 11));
    // Moving the capture to another window tells the old one.
    SetCapture(a);
    Log().clear();
    SetCapture(b);
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].hwnd, a);
    EXPECT_EQ(Log()[0].lp, static_cast<LPARAM>(b.Value()));
    DestroyWindow(top);
    EXPECT_FALSE(GetCapture());
}

// A key released while its window closes: the release is not delivered, but
// the key no longer reads as held.
TEST(Keys, AReleaseQueuedForAClosedWindowStillReleasesTheKey) {
    HWND h = MakeTop();
    SetFocus(h);
    testkit::PumpUntilIdle();
    testkit::KeyDown(VK_RETURN);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, HWND(), WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
    EXPECT_LT(GetKeyState(VK_RETURN), 0);
    testkit::KeyUp(VK_RETURN);
    DestroyWindow(h);
    EXPECT_FALSE(PeekMessageA(&m, HWND(), WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
    EXPECT_GE(GetKeyState(VK_RETURN), 0);
}

TEST(Keys, CharactersKeyStateAndKeyFlags) {
    HWND h = MakeTop();
    testkit::PumpUntilIdle();
    Watch() = {WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN, WM_SYSCHAR};
    Log().clear();
    testkit::TypeText("aB1!");
    testkit::PumpUntilIdle();
    std::string chars;
    for (const Rec &r : Log())
        if (r.msg == WM_CHAR)
            chars += static_cast<char>(r.wp);
    EXPECT_EQ(chars, "aB1!");
    // Key flags: scan code, previous state, transition.
    const Rec &first = Log()[0];
    EXPECT_EQ(first.msg, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(first.wp, static_cast<WPARAM>('A'));
    EXPECT_EQ(first.lp, static_cast<LPARAM>(0x001E0001));
    const Rec &up = Log()[2];
    EXPECT_EQ(up.msg, static_cast<UINT>(WM_KEYUP));
    EXPECT_EQ(static_cast<DWORD>(up.lp), 0xC01E0001u);

    testkit::KeyDown(VK_SHIFT);
    testkit::KeyDown(VK_LEFT);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE));
    EXPECT_LT(GetKeyState(VK_SHIFT), 0); // the state as of the message just taken
    EXPECT_GE(GetKeyState(VK_LEFT), 0);  // not down: the arrow's message is still in the queue
    EXPECT_NE(GetAsyncKeyState(VK_LEFT) & 0x8000, 0);
    ASSERT_TRUE(PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE));
    EXPECT_LT(GetKeyState(VK_LEFT), 0);
    EXPECT_NE(m.lParam & (1L << 24), 0); // an extended key
    testkit::KeyUp(VK_LEFT);
    testkit::KeyUp(VK_SHIFT);
    testkit::PumpUntilIdle();
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
    BYTE keys[256];
    ASSERT_TRUE(GetKeyboardState(keys));
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    EXPECT_LT(GetKeyState(VK_CONTROL), 0);
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);

    // Alt with a key: system keys and characters.
    Log().clear();
    testkit::KeyDown(VK_MENU);
    testkit::KeyPress('F');
    testkit::KeyUp(VK_MENU);
    testkit::PumpUntilIdle();
    ASSERT_GE(Log().size(), 3u);
    EXPECT_EQ(Log()[1].msg, static_cast<UINT>(WM_SYSKEYDOWN));
    EXPECT_NE(Log()[1].lp & (1L << 29), 0);
    EXPECT_EQ(Log()[2].msg, static_cast<UINT>(WM_SYSCHAR));
    EXPECT_EQ(Log()[2].wp, static_cast<WPARAM>('f'));
    DestroyWindow(h);
}

TEST(Keys, KeyboardLayoutStartsUsAndTheKitChangesItWithBothMessages) {
    EXPECT_EQ(GetKeyboardLayout(0).Value(), KST_HKL_US_ENGLISH);
    HWND top = MakeTop();
    Tag(top, "top");
    Watch() = {WM_INPUTLANGCHANGEREQUEST, WM_INPUTLANGCHANGE};
    Log().clear();
    const HKL russian = HKL::FromValue(0x04190419u);
    testkit::ChangeKeyboardLayout(top, russian, 204);
    EXPECT_EQ(Names(true), (Seq{"WM_INPUTLANGCHANGEREQUEST@top", "WM_INPUTLANGCHANGE@top"}));
    ASSERT_EQ(Log().size(), 2u);
    EXPECT_EQ(static_cast<DWORD>(Log()[0].lp), 0x04190419u);
    EXPECT_EQ(Log()[1].wp, 204u);
    EXPECT_EQ(GetKeyboardLayout(0), russian);
    KstUserSetKeyboardLayout(HKL::FromValue(KST_HKL_US_ENGLISH));
    DestroyWindow(top);
}

TEST(Mouse, DoubleClicksOnlyForClassesThatAskAndOnlyInTime) {
    testkit::VirtualClock clock;
    clock.SetAutoStep(0);
    HWND top = MakeTop("t", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200);
    HWND dbl = MakeChild(top, 1, 0, 0, 100, 100, "RecDbl");
    HWND plain = MakeChild(top, 2, 150, 0, 100, 100, "Rec");
    testkit::PumpUntilIdle();
    Watch() = {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK};
    struct Case {
        HWND w;
        uint64_t gap;
        int dx;
        Seq expect;
    } cases[] = {
        {dbl, 100, 0, {"WM_LBUTTONDOWN", "WM_LBUTTONDBLCLK"}},
        {dbl, 600, 0, {"WM_LBUTTONDOWN", "WM_LBUTTONDOWN"}}, // too slow
        {dbl, 100, 5, {"WM_LBUTTONDOWN", "WM_LBUTTONDOWN"}}, // moved too far
        {plain, 100, 0, {"WM_LBUTTONDOWN", "WM_LBUTTONDOWN"}},
    };
    for (const Case &c : cases) {
        Log().clear();
        clock.Advance(2000);
        testkit::Click(c.w, 10, 10);
        clock.Advance(c.gap);
        testkit::Click(c.w, 10 + c.dx, 10);
        testkit::PumpUntilIdle();
        EXPECT_EQ(Names(), c.expect) << "gap " << c.gap << " dx " << c.dx;
    }
    EXPECT_EQ(GetDoubleClickTime(), 500u);
    DestroyWindow(top);
}

TEST(Caret, ShownByInvertingAndHiddenWhilePainting) {
    HWND top = MakeTop("t", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100);
    testkit::PumpUntilIdle();
    HDC dc = GetDC(top);
    COLORREF before = GetPixel(dc, 11, 11);
    EXPECT_EQ(before, RGB(255, 255, 255));
    ASSERT_TRUE(CreateCaret(top, HBITMAP(), 2, 12));
    SetCaretPos(10, 10);
    EXPECT_EQ(GetPixel(dc, 11, 11), before); // hidden until shown
    ShowCaret(top);
    EXPECT_EQ(GetPixel(dc, 11, 11), RGB(0, 0, 0));
    HideCaret(top);
    HideCaret(top);
    ShowCaret(top);
    EXPECT_EQ(GetPixel(dc, 11, 11), before); // hides are counted
    ShowCaret(top);
    SetCaretPos(30, 10);
    EXPECT_EQ(GetPixel(dc, 11, 11), before);
    EXPECT_EQ(GetPixel(dc, 31, 11), RGB(0, 0, 0));
    // A repaint does not leave a stale caret behind.
    InvalidateRect(top, nullptr, TRUE);
    testkit::PumpUntilIdle();
    EXPECT_EQ(GetPixel(dc, 31, 11), RGB(0, 0, 0));
    POINT p;
    EXPECT_TRUE(GetCaretPos(&p));
    EXPECT_EQ(p.x, 30);
    DestroyCaret();
    EXPECT_EQ(GetPixel(dc, 31, 11), before);
    ReleaseDC(top, dc);
    DestroyWindow(top);
}

TEST(Keys, F1AsksTheFocusWindowForHelpAndItGoesUpToTheTopLevelWindow) {
    HWND top = MakeTop();
    HWND child = MakeChild(top, 42, 10, 10, 50, 20);
    SetFocus(child);
    testkit::PumpUntilIdle();
    Watch() = {WM_HELP};
    Log().clear();
    testkit::KeyPress(VK_F1);
    testkit::PumpUntilIdle();
    ASSERT_EQ(Log().size(), 2u);
    EXPECT_EQ(Log()[0].hwnd, child);
    EXPECT_EQ(Log()[1].hwnd, top);
    EXPECT_EQ(Log()[0].lp, Log()[1].lp); // the same HELPINFO travels up
    DestroyWindow(top);
}

} // namespace
