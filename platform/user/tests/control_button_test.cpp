// Buttons and statics: check states by click and key, radio groups,
// notifications, owner-drawn buttons and statics, and the control classes
// subclassed and superclassed like any other.
#include <gtest/gtest.h>

#include "control_host.h"
#include "platform/testkit/user_kit.h"

using namespace usertest;

namespace {

void ClickCenter(HWND h) {
    RECT rc;
    GetClientRect(h, &rc);
    testkit::Click(h, rc.right / 2, rc.bottom / 2);
    testkit::PumpUntilIdle();
}

TEST(ButtonControl, CheckStatesByClickKeyAndMessage) {
    HWND host = MakeHost();
    struct Case {
        DWORD style;
        std::vector<UINT> after_clicks; // the state after each of three clicks
        LRESULT code;
    };
    const Case cases[] = {
        {BS_AUTOCHECKBOX, {1, 0, 1}, DLGC_BUTTON},
        {BS_AUTO3STATE, {1, 2, 0}, DLGC_BUTTON},
        {BS_CHECKBOX, {0, 0, 0}, DLGC_BUTTON}, // not automatic: only BM_SETCHECK changes it
        {BS_PUSHBUTTON, {0, 0, 0}, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {BS_DEFPUSHBUTTON, {0, 0, 0}, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
    };
    for (const Case &c : cases) {
        HWND b = MakeControl(host, "Button", "&Check", c.style | WS_TABSTOP, 50, 10, 10, 100, 20);
        EXPECT_EQ(c.code, SendMessageA(b, WM_GETDLGCODE, 0, 0));
        Host().Clear();
        for (UINT want : c.after_clicks) {
            ClickCenter(b);
            EXPECT_EQ(want, SendMessageA(b, BM_GETCHECK, 0, 0)) << c.style;
        }
        EXPECT_EQ((std::vector<int>{BN_CLICKED, BN_CLICKED, BN_CLICKED}), Host().Codes(50));
        DestroyWindow(b);
    }
    // Space presses a focused button; a press dragged off does not click.
    HWND b = MakeControl(host, "Button", "Push", BS_PUSHBUTTON, 51, 10, 10, 100, 20);
    SetFocus(b);
    Host().Clear();
    testkit::KeyDown(VK_SPACE);
    testkit::PumpUntilIdle();
    EXPECT_TRUE(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
    testkit::KeyUp(VK_SPACE);
    testkit::PumpUntilIdle();
    EXPECT_EQ(std::vector<int>{BN_CLICKED}, Host().Codes(51));
    POINT in{50, 10}, out{300, 200};
    ClientToScreen(b, &in);
    ClientToScreen(b, &out);
    Host().Clear();
    testkit::MouseDown(in.x, in.y);
    testkit::MouseMove(out.x, out.y);
    testkit::MouseUp(out.x, out.y);
    testkit::PumpUntilIdle();
    EXPECT_TRUE(Host().Codes(51).empty());
    EnableWindow(b, FALSE);
    SendMessageA(b, BM_CLICK, 0, 0);
    EXPECT_TRUE(Host().Codes(51).empty());
    DestroyWindow(host);
}

TEST(ButtonControl, AutomaticRadioButtonsKeepOneCheckedInTheirGroup) {
    HWND host = MakeHost();
    HWND r1 = MakeControl(host, "Button", "One", BS_AUTORADIOBUTTON | WS_GROUP, 61, 10, 10, 80, 20);
    HWND r2 = MakeControl(host, "Button", "Two", BS_AUTORADIOBUTTON, 62, 10, 30, 80, 20);
    HWND r3 = MakeControl(host, "Button", "Three", BS_AUTORADIOBUTTON, 63, 10, 50, 80, 20);
    HWND other = MakeControl(host, "Button", "Other", BS_AUTORADIOBUTTON | WS_GROUP, 64, 10, 70, 80, 20);
    // Groups run in z-order, top to bottom: placed so here, as a dialog
    // places its controls in template order.
    for (HWND h : {r1, r2, r3, other})
        SetWindowPos(h, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SendMessageA(other, BM_SETCHECK, BST_CHECKED, 0);
    ClickCenter(r2);
    EXPECT_EQ(BST_CHECKED, SendMessageA(r2, BM_GETCHECK, 0, 0));
    ClickCenter(r3);
    EXPECT_EQ(BST_UNCHECKED, SendMessageA(r2, BM_GETCHECK, 0, 0));
    EXPECT_EQ(BST_CHECKED, SendMessageA(r3, BM_GETCHECK, 0, 0));
    EXPECT_EQ(BST_CHECKED, SendMessageA(other, BM_GETCHECK, 0, 0)); // another group
    // The checked one is the group's tab stop.
    EXPECT_TRUE(GetWindowLongA(r3, GWL_STYLE) & WS_TABSTOP);
    EXPECT_FALSE(GetWindowLongA(r2, GWL_STYLE) & WS_TABSTOP);
    EXPECT_EQ(static_cast<LRESULT>(DLGC_BUTTON | DLGC_RADIOBUTTON), SendMessageA(r1, WM_GETDLGCODE, 0, 0));
    DestroyWindow(host);
}

TEST(ButtonControl, OwnerDrawnButtonAndStaticAskTheirParent) {
    HWND host = MakeHost();
    HWND b = MakeControl(host, "Button", "", BS_OWNERDRAW, 70, 10, 10, 60, 20);
    HWND s = MakeControl(host, "Static", "", SS_OWNERDRAW, 71, 10, 40, 60, 20);
    Host().Clear();
    testkit::PumpUntilIdle();
    ASSERT_EQ(2u, Host().draws.size());
    EXPECT_EQ(static_cast<UINT>(ODT_BUTTON), Host().draws[0].CtlType);
    EXPECT_EQ(70u, Host().draws[0].CtlID);
    EXPECT_EQ(static_cast<UINT>(ODT_STATIC), Host().draws[1].CtlType);
    EXPECT_EQ(s, Host().draws[1].hwndItem);
    // Pressed, the button is drawn selected.
    RECT rc;
    GetClientRect(b, &rc);
    POINT p{rc.right / 2, rc.bottom / 2};
    ClientToScreen(b, &p);
    Host().Clear();
    testkit::MouseDown(p.x, p.y);
    testkit::PumpUntilIdle();
    // Pressing and releasing are drawn as selection changes, so that the
    // owner can tell them from a plain repaint.
    ASSERT_FALSE(Host().draws.empty());
    EXPECT_TRUE(Host().draws.back().itemState & ODS_SELECTED);
    EXPECT_EQ(static_cast<UINT>(ODA_SELECT), Host().draws.back().itemAction);
    testkit::MouseUp(p.x, p.y);
    testkit::PumpUntilIdle();
    EXPECT_FALSE(Host().draws.back().itemState & ODS_SELECTED);
    EXPECT_EQ(static_cast<UINT>(ODA_SELECT), Host().draws.back().itemAction);
    // A repaint draws the whole button.
    InvalidateRect(b, nullptr, TRUE);
    testkit::PumpUntilIdle();
    EXPECT_EQ(static_cast<UINT>(ODA_DRAWENTIRE), Host().draws.back().itemAction);
    // Losing the focus is drawn as a focus change.
    SetFocus(b);
    SetFocus(s);
    testkit::PumpUntilIdle();
    EXPECT_EQ(static_cast<UINT>(ODA_FOCUS), Host().draws.back().itemAction);
    EXPECT_FALSE(Host().draws.back().itemState & ODS_FOCUS);
    EXPECT_EQ(std::vector<int>{BN_CLICKED}, Host().Codes(70));
    DestroyWindow(host);
}

WNDPROC g_button_proc = nullptr;
int g_seen_clicks = 0;

LRESULT CALLBACK CountingButton(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == BM_CLICK)
        ++g_seen_clicks;
    return CallWindowProcA(g_button_proc, h, msg, wp, lp);
}

TEST(ButtonControl, SubclassedAndSuperclassed) {
    HWND host = MakeHost();
    // Superclass: a new class with the button's procedure under it.
    WNDCLASSA wc{};
    ASSERT_TRUE(GetClassInfoA(HINSTANCE(), "Button", &wc));
    g_button_proc = wc.lpfnWndProc;
    wc.lpfnWndProc = CountingButton;
    wc.lpszClassName = "CountingButton";
    wc.hInstance = HINSTANCE();
    ASSERT_TRUE(RegisterClassA(&wc));
    HWND b = MakeControl(host, "CountingButton", "x", BS_AUTOCHECKBOX, 80, 10, 10, 80, 20);
    g_seen_clicks = 0;
    SendMessageA(b, BM_CLICK, 0, 0);
    EXPECT_EQ(1, g_seen_clicks);
    EXPECT_EQ(BST_CHECKED, SendMessageA(b, BM_GETCHECK, 0, 0));
    // Subclass: one window of the standard class.
    HWND c = MakeControl(host, "Button", "y", BS_AUTOCHECKBOX, 81, 10, 40, 80, 20);
    SetWindowLongPtrA(c, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(CountingButton));
    SendMessageA(c, BM_CLICK, 0, 0);
    EXPECT_EQ(2, g_seen_clicks);
    EXPECT_EQ(BST_CHECKED, SendMessageA(c, BM_GETCHECK, 0, 0));
    DestroyWindow(host);
    UnregisterClassA("CountingButton", HINSTANCE());
}

TEST(StaticControl, TextStylesHitTestingAndImages) {
    HWND host = MakeHost();
    HWND plain = MakeControl(host, "Static", "&Label", SS_LEFT, 90, 10, 10, 80, 20);
    HWND notify = MakeControl(host, "Static", "Link", SS_NOTIFY, 91, 10, 40, 80, 20);
    EXPECT_EQ(static_cast<LRESULT>(DLGC_STATIC), SendMessageA(plain, WM_GETDLGCODE, 0, 0));
    // A plain static is transparent to the mouse; SS_NOTIFY reports clicks.
    POINT p{5, 5};
    ClientToScreen(plain, &p);
    EXPECT_EQ(HTTRANSPARENT, SendMessageA(plain, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)));
    Host().Clear();
    testkit::Click(notify, 5, 5);
    testkit::PumpUntilIdle();
    EXPECT_EQ(std::vector<int>{STN_CLICKED}, Host().Codes(91));
    HANDLE img = HANDLE::FromValue(1234);
    EXPECT_EQ(0, SendMessageA(plain, STM_SETIMAGE, IMAGE_BITMAP, static_cast<LPARAM>(img.Value())));
    EXPECT_EQ(1234, SendMessageA(plain, STM_GETIMAGE, IMAGE_BITMAP, 0));
    SetWindowTextA(plain, "Changed");
    char buf[16];
    GetWindowTextA(plain, buf, sizeof buf);
    EXPECT_STREQ("Changed", buf);
    DestroyWindow(host);
}

} // namespace
