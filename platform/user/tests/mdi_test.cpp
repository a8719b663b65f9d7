// MDI: a frame with its client and document windows; creation both ways,
// activation, the window menu, tiling and cascading, maximizing, the MDI
// keys, closing and destroying.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testkit/user_kit.h"
#include "test_util.h"

namespace {

HWND g_client;
std::vector<std::string> g_log;
LPARAM g_create_param = 0;

std::string Title(HWND h) {
    char buf[64];
    GetWindowTextA(h, buf, sizeof buf);
    return buf;
}

LRESULT CALLBACK FrameProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_CREATE) {
        CLIENTCREATESTRUCT ccs{};
        ccs.hWindowMenu = GetSubMenu(GetMenu(h), 1);
        ccs.idFirstChild = 1000;
        g_client = CreateWindowExA(0, "MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 0, 0, h,
                                   HMENU::FromValue(1), HINSTANCE(), &ccs);
        return g_client ? 0 : -1;
    }
    return DefFrameProcA(h, g_client, msg, wp, lp);
}

LRESULT CALLBACK DocProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE: {
        auto cs = reinterpret_cast<const CREATESTRUCTA *>(lp);
        auto mcs = static_cast<const MDICREATESTRUCTA *>(cs->lpCreateParams);
        g_create_param = mcs ? mcs->lParam : -1;
        break;
    }
    case WM_MDIACTIVATE: {
        HWND off = HWND::FromValue(static_cast<uint32_t>(wp)), on = HWND::FromValue(static_cast<uint32_t>(lp));
        g_log.push_back(on == h ? Title(h) + " on, off: " + (off ? Title(off) : "none")
                                : Title(h) + " off, on: " + (on ? Title(on) : "none"));
        break;
    }
    case WM_DESTROY:
        g_log.push_back(Title(h) + " destroyed");
        break;
    }
    return DefMDIChildProcA(h, msg, wp, lp);
}

void Register() {
    static bool done = false;
    if (done)
        return;
    done = true;
    WNDCLASSA wc{};
    wc.lpfnWndProc = FrameProc;
    wc.lpszClassName = "MdiFrame";
    RegisterClassA(&wc);
    wc.lpfnWndProc = DocProc;
    wc.hbrBackground = HBRUSH::FromValue(COLOR_WINDOW + 1);
    wc.lpszClassName = "MdiDoc";
    RegisterClassA(&wc);
}

HMENU MakeBar(const char *window_title) {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, 1, "&New");
    HMENU win = CreatePopupMenu();
    AppendMenuA(win, MF_STRING, 2, "&Tile");
    AppendMenuA(bar, MF_POPUP, file.Value(), "&File");
    AppendMenuA(bar, MF_POPUP, win.Value(), window_title);
    return bar;
}

HWND Active(BOOL *maximized = nullptr) {
    return HWND::FromValue(
        static_cast<uint32_t>(SendMessageA(g_client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(maximized))));
}

std::vector<std::string> WindowMenu(HMENU m) {
    std::vector<std::string> out;
    for (int i = 0; i < GetMenuItemCount(m); ++i) {
        char buf[64] = {};
        UINT state = GetMenuState(m, static_cast<UINT>(i), MF_BYPOSITION);
        GetMenuStringA(m, static_cast<UINT>(i), buf, sizeof buf, MF_BYPOSITION);
        out.push_back((state & MF_SEPARATOR) ? "-"
                                             : std::string(buf) + ((state & MF_CHECKED) ? " *" : "") + " " +
                                                   std::to_string(GetMenuItemID(m, i)));
    }
    return out;
}

RECT ChildRect(HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(HWND(), g_client, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

// Runs the queued input through a loop that offers each message to
// TranslateMDISysAccel first.
void PumpWithMdiKeys() {
    MSG m;
    while (PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE)) {
        if (TranslateMDISysAccel(g_client, &m))
            continue;
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    testkit::PumpUntilIdle();
}

TEST(Mdi, FrameWithChildrenTiledActivatedAndClosed) {
    Register();
    HMENU bar = MakeBar("&Window");
    HMENU win = GetSubMenu(bar, 1);
    HWND frame = CreateWindowExA(0, "MdiFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, HWND(), bar,
                                 HINSTANCE(), nullptr);
    ASSERT_TRUE(frame);
    ASSERT_TRUE(g_client);
    testkit::PumpUntilIdle();
    // The frame's default procedure keeps the client filling the frame.
    RECT fc, cc;
    GetClientRect(frame, &fc);
    GetClientRect(g_client, &cc);
    EXPECT_EQ(fc.right, cc.right);
    EXPECT_EQ(fc.bottom, cc.bottom);

    // A child through WM_MDICREATE, two through CreateWindowExA.
    MDICREATESTRUCTA mcs{"MdiDoc", "A", HANDLE(), CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, 0, 77};
    HWND a =
        HWND::FromValue(static_cast<uint32_t>(SendMessageA(g_client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs))));
    ASSERT_TRUE(a);
    EXPECT_EQ(77, g_create_param);
    HWND b = CreateWindowExA(WS_EX_MDICHILD, "MdiDoc", "B", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, g_client, HMENU(), HINSTANCE(), reinterpret_cast<LPVOID>(88));
    ASSERT_TRUE(b);
    EXPECT_EQ(88, g_create_param);
    HWND c = CreateWindowExA(WS_EX_MDICHILD, "MdiDoc", "C", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, g_client, HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(c);
    testkit::PumpUntilIdle();
    for (HWND h : {a, b, c}) {
        EXPECT_EQ(g_client, GetParent(h));
        EXPECT_TRUE(GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_MDICHILD);
        EXPECT_TRUE(GetWindowLongA(h, GWL_STYLE) & WS_CAPTION);
    }
    EXPECT_EQ(c, Active());
    EXPECT_EQ(c, GetWindow(g_client, GW_CHILD)); // on top
    EXPECT_EQ((std::vector<std::string>{"&Tile 2", "-", "&1 A 1000", "&2 B 1001", "&3 C * 1002"}), WindowMenu(win));
    EXPECT_NE(ChildRect(a).left, ChildRect(b).left); // default places cascade

    // Activation: both children hear of it; the menu's check follows.
    g_log.clear();
    SendMessageA(g_client, WM_MDIACTIVATE, static_cast<WPARAM>(a.Value()), 0);
    EXPECT_EQ(a, Active());
    EXPECT_EQ((std::vector<std::string>{"C off, on: A", "A on, off: C"}), g_log);
    EXPECT_EQ("&1 A * 1000", WindowMenu(win)[2]);
    SendMessageA(g_client, WM_MDINEXT, 0, 0);
    EXPECT_EQ(b, Active());
    SendMessageA(g_client, WM_MDINEXT, 0, 1);
    EXPECT_EQ(a, Active());
    // Choosing a child from the window menu activates it.
    SendMessageA(frame, WM_COMMAND, 1002, 0);
    EXPECT_EQ(c, Active());

    // Tiling: vertically the three stand side by side over the whole height;
    // horizontally they lie one under the other.
    SendMessageA(g_client, WM_MDITILE, MDITILE_VERTICAL, 0);
    RECT ra = ChildRect(a), rb = ChildRect(b), rcc = ChildRect(c);
    EXPECT_EQ(0, ra.left);
    EXPECT_EQ(ra.right, rb.left);
    EXPECT_EQ(rb.right, rcc.left);
    EXPECT_EQ(cc.right, rcc.right);
    for (RECT r : {ra, rb, rcc}) {
        EXPECT_EQ(0, r.top);
        EXPECT_EQ(cc.bottom, r.bottom);
    }
    // A click in a child activates it.
    testkit::Click(b, 10, 10);
    testkit::PumpUntilIdle();
    EXPECT_EQ(b, Active());
    EXPECT_EQ(b, GetWindow(g_client, GW_CHILD));

    SendMessageA(g_client, WM_MDITILE, MDITILE_HORIZONTAL, 0);
    ra = ChildRect(a), rb = ChildRect(b), rcc = ChildRect(c);
    EXPECT_EQ(0, ra.top);
    EXPECT_EQ(ra.bottom, rb.top);
    EXPECT_EQ(rb.bottom, rcc.top);
    EXPECT_EQ(cc.bottom, rcc.bottom);
    EXPECT_EQ(cc.right, ra.right - ra.left);

    // Four children tile as a grid of two by two.
    HWND d = CreateWindowExA(WS_EX_MDICHILD, "MdiDoc", "D", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, g_client, HMENU(), HINSTANCE(), nullptr);
    SendMessageA(g_client, WM_MDITILE, MDITILE_VERTICAL, 0);
    EXPECT_EQ(ChildRect(a).left, ChildRect(b).left);
    EXPECT_EQ(ChildRect(a).bottom, ChildRect(b).top);
    EXPECT_EQ(ChildRect(a).right, ChildRect(c).left);
    EXPECT_EQ(cc.right, ChildRect(d).right);
    EXPECT_EQ(cc.bottom, ChildRect(d).bottom);

    // Minimized children are lined up along the bottom; tiling keeps above
    // that row.
    ShowWindow(a, SW_MINIMIZE);
    ShowWindow(b, SW_MINIMIZE);
    SendMessageA(g_client, WM_MDIICONARRANGE, 0, 0);
    RECT ia = ChildRect(a), ib = ChildRect(b);
    EXPECT_EQ(0, ia.left);
    EXPECT_EQ(ia.right, ib.left);
    EXPECT_EQ(ia.top, ib.top);
    EXPECT_EQ(cc.bottom, ia.bottom);
    SendMessageA(g_client, WM_MDITILE, MDITILE_VERTICAL, 0);
    EXPECT_EQ(ia.top, ChildRect(c).bottom);
    EXPECT_EQ(ia.top, ChildRect(d).bottom);
    ShowWindow(a, SW_RESTORE);
    ShowWindow(b, SW_RESTORE);

    // Cascading: each a step further; the active child ends on top.
    SendMessageA(g_client, WM_MDIACTIVATE, static_cast<WPARAM>(b.Value()), 0);
    SendMessageA(g_client, WM_MDICASCADE, 0, 0);
    EXPECT_EQ(b, GetWindow(g_client, GW_CHILD));
    EXPECT_EQ(0, ChildRect(a).left);
    EXPECT_LT(ChildRect(a).left, ChildRect(c).left);
    EXPECT_LT(ChildRect(c).top, ChildRect(d).top);
    EXPECT_LT(ChildRect(d).left, ChildRect(b).left);

    // Maximized: the active child fills the client, and the next active one
    // takes the maximized state over.
    SendMessageA(g_client, WM_MDIMAXIMIZE, static_cast<WPARAM>(b.Value()), 0);
    BOOL maximized = FALSE;
    EXPECT_EQ(b, Active(&maximized));
    EXPECT_TRUE(maximized);
    SendMessageA(g_client, WM_MDIACTIVATE, static_cast<WPARAM>(d.Value()), 0);
    EXPECT_TRUE(IsZoomed(d));
    EXPECT_FALSE(IsZoomed(b));
    SendMessageA(g_client, WM_MDIRESTORE, static_cast<WPARAM>(d.Value()), 0);
    EXPECT_FALSE(IsZoomed(d));

    // The MDI keys: Ctrl+F6 goes to the next child, Ctrl+F4 closes the
    // active one, and the one before it becomes active.
    testkit::KeyDown(VK_CONTROL);
    testkit::KeyPress(VK_F6);
    testkit::KeyUp(VK_CONTROL);
    PumpWithMdiKeys();
    EXPECT_EQ(a, Active()); // after D comes A again
    g_log.clear();
    testkit::KeyDown(VK_CONTROL);
    testkit::KeyPress(VK_F4);
    testkit::KeyUp(VK_CONTROL);
    PumpWithMdiKeys();
    EXPECT_FALSE(IsWindow(a));
    EXPECT_EQ(d, Active());
    EXPECT_EQ("A destroyed", g_log.back());
    EXPECT_EQ((std::vector<std::string>{"&Tile 2", "-", "&1 B 1000", "&2 C 1001", "&3 D * 1002"}), WindowMenu(win));
    EXPECT_EQ(1000, GetDlgCtrlID(b)); // ids follow the order

    // Maximized, the active child's system menu stands first in the frame's
    // bar; its Close (alt, return, c) closes the child, and the next child
    // takes the maximized state and the place in the bar over.
    HMENU fbar = GetMenu(frame);
    SendMessageA(g_client, WM_MDIMAXIMIZE, static_cast<WPARAM>(d.Value()), 0);
    ASSERT_EQ(3, GetMenuItemCount(fbar));
    EXPECT_EQ(GetSystemMenu(d, FALSE), GetSubMenu(fbar, 0));
    EXPECT_TRUE(GetMenuState(fbar, 0, MF_BYPOSITION) & MF_BITMAP);
    testkit::Respond("return, c", [] {
        testkit::KeyPress(VK_RETURN);
        testkit::TypeText("c");
    });
    testkit::KeyPress(VK_MENU);
    testkit::PumpUntilIdle();
    EXPECT_EQ(0u, testkit::PendingResponses());
    EXPECT_FALSE(IsWindow(d));
    EXPECT_EQ(c, Active());
    EXPECT_TRUE(IsZoomed(c));
    ASSERT_EQ(3, GetMenuItemCount(fbar));
    EXPECT_EQ(GetSystemMenu(c, FALSE), GetSubMenu(fbar, 0));
    SendMessageA(g_client, WM_MDIRESTORE, static_cast<WPARAM>(c.Value()), 0);
    EXPECT_EQ(2, GetMenuItemCount(fbar));
    EXPECT_EQ(GetSubMenu(bar, 1), win);

    // WM_MDIDESTROY and DestroyWindow both take a child off the list.
    SendMessageA(g_client, WM_MDIDESTROY, static_cast<WPARAM>(c.Value()), 0);
    EXPECT_FALSE(IsWindow(c));
    EXPECT_EQ(b, Active());
    HWND e = CreateWindowExA(WS_EX_MDICHILD, "MdiDoc", "E", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, g_client, HMENU(), HINSTANCE(), nullptr);
    EXPECT_EQ(e, Active());
    DestroyWindow(e);
    EXPECT_EQ(b, Active());
    EXPECT_EQ((std::vector<std::string>{"&Tile 2", "-", "&1 B * 1000"}), WindowMenu(win));

    // A new frame menu and window menu: the list moves over.
    HMENU bar2 = MakeBar("&Documents");
    HMENU win2 = GetSubMenu(bar2, 1);
    HMENU old = HMENU::FromValue(static_cast<uint32_t>(
        SendMessageA(g_client, WM_MDISETMENU, static_cast<WPARAM>(bar2.Value()), static_cast<LPARAM>(win2.Value()))));
    EXPECT_EQ(bar, old);
    EXPECT_EQ(bar2, GetMenu(frame));
    EXPECT_EQ((std::vector<std::string>{"&Tile 2"}), WindowMenu(win));
    EXPECT_EQ((std::vector<std::string>{"&Tile 2", "-", "&1 B * 1000"}), WindowMenu(win2));

    DestroyWindow(frame);
    EXPECT_FALSE(IsWindow(b));
    EXPECT_TRUE(IsMenu(bar)); // taken off the frame: the caller's again
    DestroyMenu(bar);
    g_client = HWND();
}

} // namespace
