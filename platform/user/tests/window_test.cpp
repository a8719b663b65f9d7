// Classes and windows: message order through a window's life, longs and
// extra bytes, subclassing and derived classes, properties, trees and
// positions.
#include <gtest/gtest.h>

#include "platform/base/atom.h"
#include "platform/base/error.h"
#include "platform/testkit/user_kit.h"
#include "test_util.h"

using namespace usertest;
using Seq = std::vector<std::string>;

namespace {

TEST(WindowLife, MessageOrderOnCreateShowSizeAndDestroy) {
    RegisterClasses();
    Watch() = {WM_GETMINMAXINFO, WM_NCCREATE,          WM_NCCALCSIZE,       WM_CREATE,      WM_SIZE,        WM_MOVE,
               WM_SHOWWINDOW,    WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_ACTIVATEAPP, WM_NCACTIVATE,  WM_ACTIVATE,
               WM_SETFOCUS,      WM_KILLFOCUS,         WM_DESTROY,          WM_NCDESTROY,   WM_PARENTNOTIFY};
    Log().clear();
    HWND top = MakeTop();
    ASSERT_TRUE(top);
    Tag(top, "top");
    EXPECT_EQ(Names(), (Seq{"WM_GETMINMAXINFO", "WM_NCCREATE", "WM_NCCALCSIZE", "WM_CREATE", "WM_SIZE", "WM_MOVE",
                            "WM_SHOWWINDOW", "WM_WINDOWPOSCHANGING", "WM_ACTIVATEAPP", "WM_NCACTIVATE", "WM_ACTIVATE",
                            "WM_SETFOCUS", "WM_WINDOWPOSCHANGED"}));
    EXPECT_EQ(GetActiveWindow(), top);
    EXPECT_EQ(GetFocus(), top);

    Log().clear();
    HWND child = MakeChild(top, 5, 10, 10, 50, 40);
    Tag(child, "child");
    EXPECT_EQ(Names(true), (Seq{"WM_NCCREATE@child", "WM_NCCALCSIZE@child", "WM_CREATE@child", "WM_SIZE@child",
                                "WM_MOVE@child", "WM_PARENTNOTIFY@top", "WM_SHOWWINDOW@child",
                                "WM_WINDOWPOSCHANGING@child", "WM_WINDOWPOSCHANGED@child"}));
    EXPECT_EQ(LOWORD(Log()[5].wp), WM_CREATE);
    EXPECT_EQ(HIWORD(Log()[5].wp), 5);
    EXPECT_EQ(Log()[5].lp, static_cast<LPARAM>(child.Value()));

    Log().clear();
    MoveWindow(top, 30, 40, 320, 240, TRUE);
    EXPECT_EQ(Names(), (Seq{"WM_WINDOWPOSCHANGING", "WM_GETMINMAXINFO", "WM_NCCALCSIZE", "WM_WINDOWPOSCHANGED",
                            "WM_SIZE", "WM_MOVE"}));
    RECT rc;
    GetClientRect(top, &rc);
    // Classic overlapped frame: 4-pixel sizing border, 19-pixel caption.
    EXPECT_EQ(rc.right, 320 - 8);
    EXPECT_EQ(rc.bottom, 240 - 8 - 19);
    EXPECT_EQ(Log()[4].lp, MAKELPARAM(312, 213));
    EXPECT_EQ(Log()[5].lp, MAKELPARAM(34, 63));

    Log().clear();
    EXPECT_TRUE(DestroyWindow(top));
    EXPECT_EQ(Names(true), (Seq{"WM_WINDOWPOSCHANGING@top", "WM_NCACTIVATE@top", "WM_ACTIVATE@top",
                                "WM_ACTIVATEAPP@top", "WM_KILLFOCUS@top", "WM_WINDOWPOSCHANGED@top", "WM_DESTROY@top",
                                "WM_DESTROY@child", "WM_NCDESTROY@child", "WM_NCDESTROY@top"}));
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(GetActiveWindow());
    EXPECT_FALSE(GetFocus());
}

LRESULT CALLBACK FailCreateProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT r = RecordingProc(h, msg, wp, lp);
    return msg == WM_CREATE ? -1 : r;
}

TEST(WindowLife, CreateFailsCleanlyWhenWmCreateRefuses) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = FailCreateProc;
    wc.lpszClassName = "Refuse";
    ASSERT_TRUE(RegisterClassA(&wc));
    Watch() = {WM_CREATE, WM_DESTROY, WM_NCDESTROY};
    Log().clear();
    HWND h = CreateWindowExA(0, "Refuse", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
    EXPECT_FALSE(h);
    EXPECT_EQ(Names(), (Seq{"WM_CREATE", "WM_DESTROY", "WM_NCDESTROY"}));
    EXPECT_FALSE(UnregisterClassA("Nope", HINSTANCE()));
    EXPECT_TRUE(UnregisterClassA("refuse", HINSTANCE())); // no windows left, any case
    SetLastError(0);
    EXPECT_FALSE(CreateWindowExA(0, "Refuse", "", 0, 0, 0, 1, 1, HWND(), HMENU(), HINSTANCE(), nullptr));
    EXPECT_EQ(GetLastError(), 1407u);
    EXPECT_FALSE(CreateWindowExA(0, "Rec", "", WS_CHILD, 0, 0, 1, 1, HWND(), HMENU(), HINSTANCE(), nullptr));
}

TEST(WindowLongs, StylesUserDataAndExtraBytesByOffset) {
    HWND h = MakeTop("t", WS_OVERLAPPEDWINDOW);
    EXPECT_EQ(GetWindowLongA(h, GWL_STYLE) & WS_CAPTION, static_cast<LONG>(WS_CAPTION));
    EXPECT_EQ(SetWindowLongA(h, GWL_USERDATA, 1234), 0);
    EXPECT_EQ(GetWindowLongA(h, GWL_USERDATA), 1234);
    EXPECT_EQ(SetWindowLongA(h, 0, 0x11223344), 0);
    EXPECT_EQ(SetWindowLongA(h, 4, -5), 0);
    EXPECT_EQ(GetWindowLongA(h, 0), 0x11223344);
    EXPECT_EQ(GetWindowWord(h, 2), 0x1122); // bytes are little-endian
    EXPECT_EQ(GetWindowLongA(h, 4), -5);
    // An address does not fit a long: refused, the long kept.
    int local = 0;
    SetLastError(0);
    EXPECT_EQ(SetWindowLongPtrA(h, 0, reinterpret_cast<LONG_PTR>(&local)), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(GetWindowLongA(h, 0), 0x11223344);
    EXPECT_EQ(SetWindowLongPtrA(h, 0, LONG_PTR(0xFFFFFFFFu)), 0x11223344); // an unsigned long fits
    EXPECT_EQ(GetWindowLongA(h, 0), -1);
    SetLastError(0);
    EXPECT_EQ(GetWindowLongA(h, 5), 0); // past the 8 extra bytes
    EXPECT_EQ(GetLastError(), 1413u);
    EXPECT_EQ(SetClassLongA(h, 0, 77), 0u);
    EXPECT_EQ(GetClassLongA(h, 0), 77u);
    EXPECT_EQ(GetClassLongA(h, GCL_CBWNDEXTRA), 8u);
    char name[16];
    EXPECT_EQ(GetClassNameA(h, name, sizeof name), 3);
    EXPECT_STREQ(name, "Rec");
    EXPECT_TRUE(SetWindowTextA(h, "Hello"));
    EXPECT_EQ(GetWindowTextLengthA(h), 5);
    EXPECT_EQ(GetWindowTextA(h, name, 4), 3);
    EXPECT_STREQ(name, "Hel");
    DestroyWindow(h);
    EXPECT_EQ(GetWindowLongA(h, GWL_USERDATA), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

// Subclassing: the new procedure keeps the old one and passes messages on.
LONG g_old_proc;
int g_sub_calls;

LRESULT CALLBACK SubProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_USER + 7) {
        ++g_sub_calls;
        return 100 + CallWindowProcA(reinterpret_cast<WNDPROC>(static_cast<LONG_PTR>(g_old_proc)), h, msg, wp, lp);
    }
    return CallWindowProcA(reinterpret_cast<WNDPROC>(static_cast<LONG_PTR>(g_old_proc)), h, msg, wp, lp);
}

LRESULT CALLBACK BaseProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_USER + 7)
        return 1;
    if (msg == WM_USER + 8)
        return 20;
    return DefWindowProcA(h, msg, wp, lp);
}

WNDPROC g_base_from_class;

LRESULT CALLBACK DerivedProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_USER + 8)
        return 3 + CallWindowProcA(g_base_from_class, h, msg, wp, lp);
    return CallWindowProcA(g_base_from_class, h, msg, wp, lp);
}

TEST(WindowProcs, SubclassingThroughGwlWndprocAndClassesDerivedByProcedure) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = BaseProc;
    wc.lpszClassName = "Base";
    wc.cbWndExtra = 4;
    ASSERT_TRUE(RegisterClassA(&wc));
    HWND h = CreateWindowExA(0, "Base", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(h);
    EXPECT_EQ(SendMessageA(h, WM_USER + 7, 0, 0), 1);
    LONG sub_id = GetWindowLongA(h, GWL_WNDPROC); // an id, not an address: LONG is 32 bits
    g_old_proc = SetWindowLongA(h, GWL_WNDPROC, 0);
    EXPECT_EQ(g_old_proc, 0); // 0 is no procedure: refused
    g_old_proc = static_cast<LONG>(SetWindowLongPtrA(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(SubProc)));
    EXPECT_NE(g_old_proc, 0);
    g_old_proc = sub_id;
    EXPECT_EQ(SendMessageA(h, WM_USER + 7, 0, 0), 101);
    EXPECT_EQ(g_sub_calls, 1);
    EXPECT_EQ(GetWindowLongPtrA(h, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(SubProc));
    // Putting the old id back restores the original procedure.
    SetWindowLongA(h, GWL_WNDPROC, g_old_proc);
    EXPECT_EQ(SendMessageA(h, WM_USER + 7, 0, 0), 1);
    DestroyWindow(h);

    WNDCLASSA base{};
    ASSERT_TRUE(GetClassInfoA(HINSTANCE(), "BASE", &base));
    EXPECT_EQ(base.lpfnWndProc, BaseProc);
    EXPECT_EQ(base.cbWndExtra, 4);
    g_base_from_class = base.lpfnWndProc;
    base.lpfnWndProc = DerivedProc;
    base.lpszClassName = "Derived";
    ASSERT_TRUE(RegisterClassA(&base));
    EXPECT_FALSE(RegisterClassA(&base)); // the name is taken
    HWND d = CreateWindowExA(0, "Derived", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
    EXPECT_EQ(SendMessageA(d, WM_USER + 8, 0, 0), 23);
    EXPECT_EQ(SendMessageA(d, WM_USER + 7, 0, 0), 1);
    DestroyWindow(d);
}

HANDLE g_prop_at_ncdestroy;

LRESULT CALLBACK PropProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCDESTROY)
        g_prop_at_ncdestroy = GetPropA(h, "ZIVEXhwd");
    return DefWindowProcA(h, msg, wp, lp);
}

TEST(WindowProps, NameAndAtomReachTheSamePropertyAndDestroyRemovesThem) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = PropProc;
    wc.lpszClassName = "Props";
    RegisterClassA(&wc);
    HWND h = CreateWindowExA(0, "Props", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
    EXPECT_TRUE(SetPropA(h, "ZIVEXhwd", HANDLE::FromValue(42)));
    ATOM a = GlobalFindAtomA("zivexHWD");
    ASSERT_NE(a, 0);
    EXPECT_EQ(GetPropA(h, MAKEINTATOM(a)).Value(), 42u);
    EXPECT_TRUE(SetPropA(h, MAKEINTATOM(a), HANDLE::FromValue(43)));
    EXPECT_EQ(GetPropA(h, "ZIVEXhwd").Value(), 43u);
    // An integer atom is a key of its own.
    EXPECT_TRUE(SetPropA(h, MAKEINTATOM(7), HANDLE::FromValue(7)));
    EXPECT_EQ(GetPropA(h, MAKEINTATOM(7)).Value(), 7u);
    EXPECT_TRUE(SetPropA(h, "VARIRido", HANDLE::FromValue(9)));
    EXPECT_EQ(RemovePropA(h, "VARIRido").Value(), 9u);
    EXPECT_FALSE(GetPropA(h, "VARIRido"));
    EXPECT_EQ(GlobalFindAtomA("VARIRido"), 0); // its atom use went with it
    EXPECT_FALSE(GetPropA(h, "Missing"));
    DestroyWindow(h);
    EXPECT_EQ(g_prop_at_ncdestroy.Value(), 43u); // still there during WM_NCDESTROY
    EXPECT_EQ(GlobalFindAtomA("ZIVEXhwd"), 0);   // and gone after it
}

TEST(WindowTree, ParentsOwnersZOrderAndPointMapping) {
    HWND top = MakeTop("top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
    HWND a = MakeChild(top, 1, 10, 10, 100, 80);
    HWND b = MakeChild(top, 2, 50, 40, 100, 80);
    HWND popup = CreateWindowExA(0, "Rec", "pop", WS_POPUP, 0, 0, 50, 50, a, HMENU(), HINSTANCE(), nullptr);
    EXPECT_EQ(GetParent(a), top);
    EXPECT_EQ(GetParent(popup), top); // the owner of a popup is the top-level window
    EXPECT_EQ(GetWindow(popup, GW_OWNER), top);
    EXPECT_EQ(GetParent(top), HWND());
    EXPECT_TRUE(IsChild(top, a));
    EXPECT_FALSE(IsChild(a, top));
    EXPECT_EQ(GetWindow(top, GW_CHILD), b); // the newest child is on top
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDPREV), b);
    EXPECT_EQ(GetDlgCtrlID(a), 1);
    SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(top, GW_CHILD), a);
    // Topmost windows stay above the others, even above one activated later.
    HWND tip = CreateWindowExA(WS_EX_TOPMOST, "Rec", "tip", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, HWND(), HMENU(),
                               HINSTANCE(), nullptr);
    HWND later = MakeTop("later");
    EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), tip);
    EXPECT_EQ(GetWindow(tip, GW_HWNDNEXT), later);
    SetWindowPos(tip, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(later, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), later);
    DestroyWindow(tip);
    DestroyWindow(later);
    SetActiveWindow(top);

    POINT p{0, 0};
    ClientToScreen(a, &p);
    EXPECT_EQ(p.x, 100 + 4 + 10);
    EXPECT_EQ(p.y, 100 + 23 + 10);
    ScreenToClient(b, &p);
    EXPECT_EQ(p.x, -40);
    EXPECT_EQ(p.y, -30);
    POINT pts[2] = {{0, 0}, {5, 5}};
    EXPECT_EQ(MapWindowPoints(a, b, pts, 2), MAKELONG(-40, -30));
    EXPECT_EQ(pts[1].x, -35);

    // a is above b now: the overlap belongs to a; outside both, to top.
    POINT in_both{100 + 4 + 60, 100 + 23 + 50};
    EXPECT_EQ(WindowFromPoint(in_both), a);
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{60, 50}), a);
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{250, 150}), top);
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{500, 150}), HWND());
    // The transparent style leaves a child in the way of the mouse.
    SetWindowLongA(a, GWL_EXSTYLE, WS_EX_TRANSPARENT);
    EXPECT_EQ(WindowFromPoint(in_both), a);
    EnableWindow(a, FALSE);
    EXPECT_EQ(WindowFromPoint(in_both), top); // a disabled child gives the point to its parent
    EXPECT_EQ(FindWindowA("rec", "top"), top);
    EXPECT_EQ(FindWindowA(nullptr, "nothing"), HWND());

    int count = 0;
    EnumChildWindows(
        top, [](HWND, LPARAM lp) -> BOOL { return ++*reinterpret_cast<int *>(lp) < 100; },
        reinterpret_cast<LPARAM>(&count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(SetParent(b, a), top);
    EXPECT_EQ(GetParent(b), a);
    EXPECT_FALSE(SetParent(a, b)); // no cycles
    DestroyWindow(top);
    EXPECT_FALSE(IsWindow(popup)); // owned windows go with their owner
}

// A frame change tells the window of a new size only when its client area
// changed: a menu bar put on shrinks it, redrawing the bar does not.
TEST(WindowShow, AFrameChangeSizesOnlyWhenTheClientAreaChanges) {
    RegisterClasses();
    HWND top = MakeTop("framed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 50, 200, 150);
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_STRING, 1, "&File");
    Watch() = {WM_SIZE, WM_NCCALCSIZE};
    Log().clear();
    ASSERT_TRUE(SetMenu(top, bar));
    EXPECT_EQ(Names(), (Seq{"WM_NCCALCSIZE", "WM_SIZE"}));
    Log().clear();
    ASSERT_TRUE(DrawMenuBar(top));
    EXPECT_EQ(Names(), (Seq{"WM_NCCALCSIZE"}));
    Log().clear();
    SetWindowPos(top, HWND(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    EXPECT_EQ(Names(), (Seq{"WM_NCCALCSIZE"}));
    Log().clear();
    ASSERT_TRUE(SetMenu(top, HMENU()));
    EXPECT_EQ(Names(), (Seq{"WM_NCCALCSIZE", "WM_SIZE"}));
    DestroyMenu(bar);
    DestroyWindow(top);
}

TEST(WindowShow, MinimizeMaximizeRestoreAndWindowRects) {
    HWND top = MakeTop("t", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 50, 200, 150);
    RECT rc;
    GetWindowRect(top, &rc);
    EXPECT_EQ(rc.left, 40);
    EXPECT_EQ(rc.bottom, 200);
    Watch() = {WM_SIZE};
    ShowWindow(top, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(IsZoomed(top));
    ASSERT_FALSE(Log().empty());
    EXPECT_EQ(Log().back().wp, static_cast<WPARAM>(SIZE_MAXIMIZED));
    GetClientRect(top, &rc);
    EXPECT_EQ(rc.right, GetSystemMetrics(SM_CXSCREEN));
    ShowWindow(top, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(top));
    EXPECT_EQ(Log().back().wp, static_cast<WPARAM>(SIZE_MINIMIZED));
    ShowWindow(top, SW_RESTORE);
    EXPECT_FALSE(IsIconic(top) || IsZoomed(top));
    GetWindowRect(top, &rc);
    EXPECT_EQ(rc.left, 40);
    EXPECT_EQ(rc.right, 240);
    EXPECT_TRUE(ShowWindow(top, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(top));
    EXPECT_FALSE(ShowWindow(top, SW_HIDE));
    RECT adj{0, 0, 100, 100};
    AdjustWindowRect(&adj, WS_OVERLAPPEDWINDOW, FALSE);
    EXPECT_EQ(adj.left, -4);
    EXPECT_EQ(adj.top, -23);
    EXPECT_EQ(adj.right, 104);
    EXPECT_EQ(adj.bottom, 104);
    DestroyWindow(top);
}

TEST(WindowShow, DraggingTheCaptionMovesAndDraggingTheFrameSizes) {
    HWND top = MakeTop("drag", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 200, 150);
    // A child with a caption of its own moves inside its parent.
    HWND framed = MakeChild(top, 1, 10, 10, 80, 60, "Rec", WS_VISIBLE | WS_CAPTION | WS_THICKFRAME);
    testkit::PumpUntilIdle();
    Watch() = {WM_ENTERSIZEMOVE, WM_MOVING, WM_SIZING, WM_EXITSIZEMOVE};
    Log().clear();
    testkit::MouseDown(150, 110); // the caption
    testkit::MouseMove(170, 120);
    testkit::MouseUp(180, 140);
    testkit::PumpUntilIdle();
    RECT rc;
    GetWindowRect(top, &rc);
    EXPECT_EQ(rc.left, 130);
    EXPECT_EQ(rc.top, 130);
    EXPECT_EQ(rc.right - rc.left, 200);
    EXPECT_EQ(Names(), (Seq{"WM_ENTERSIZEMOVE", "WM_MOVING", "WM_MOVING", "WM_EXITSIZEMOVE"}));
    EXPECT_FALSE(GetCapture());

    Log().clear();
    testkit::MouseDown(rc.right - 1, rc.bottom - 1); // the bottom-right corner
    testkit::MouseUp(rc.right + 19, rc.bottom + 9);
    testkit::PumpUntilIdle();
    GetWindowRect(top, &rc);
    EXPECT_EQ(Names(), (Seq{"WM_ENTERSIZEMOVE", "WM_SIZING", "WM_EXITSIZEMOVE"}));
    EXPECT_EQ(Log()[1].wp, static_cast<WPARAM>(WMSZ_BOTTOMRIGHT));
    EXPECT_EQ(rc.right - rc.left, 220);
    EXPECT_EQ(rc.bottom - rc.top, 160);

    RECT child;
    GetWindowRect(framed, &child);
    testkit::MouseDown(child.left + 20, child.top + 8);
    testkit::MouseUp(child.left + 25, child.top + 18);
    testkit::PumpUntilIdle();
    POINT p{0, 0};
    MapWindowPoints(framed, top, &p, 1);
    RECT after;
    GetWindowRect(framed, &after);
    EXPECT_EQ(after.left - child.left, 5);
    EXPECT_EQ(after.top - child.top, 10);
    EXPECT_EQ(GetParent(framed), top);
    DestroyWindow(top);
}

TEST(WindowShow, CaptionDoubleClickMaximizesAndTheCloseBoxClosesOnRelease) {
    HWND top = MakeTop("box", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 200, 150);
    testkit::PumpUntilIdle();
    testkit::MouseDown(150, 110);
    testkit::MouseUp(150, 110);
    testkit::MouseDown(150, 110);
    testkit::MouseUp(150, 110);
    testkit::PumpUntilIdle();
    EXPECT_TRUE(IsZoomed(top));
    ShowWindow(top, SW_RESTORE);
    // The close box: 4 px frame, button 16 wide ending 2 px before the caption's end.
    POINT close{100 + 200 - 4 - 2 - 8, 100 + 4 + 8};
    EXPECT_EQ(SendMessageA(top, WM_NCHITTEST, 0, MAKELPARAM(close.x, close.y)), HTCLOSE);
    testkit::MouseDown(close.x, close.y);
    testkit::MouseUp(close.x - 60, close.y); // released elsewhere: nothing
    testkit::PumpUntilIdle();
    EXPECT_TRUE(IsWindow(top));
    testkit::MouseDown(close.x, close.y);
    testkit::MouseUp(close.x, close.y);
    testkit::PumpUntilIdle();
    EXPECT_FALSE(IsWindow(top));
}

} // namespace
