// Menu bars: the menu given at creation or named by the class, keyboard and
// mouse access to the bar, and submenus cascading from popup menus.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/gdi/text.h"
#include "platform/kernel/thread.h"
#include "platform/testkit/user_kit.h"
#include "test_util.h"

using namespace usertest;

namespace {

std::vector<std::string> g_log;

LRESULT CALLBACK BarOwnerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INITMENU:
        g_log.push_back("initmenu");
        break;
    case WM_INITMENUPOPUP:
        g_log.push_back("initmenupopup " + std::to_string(LOWORD(lp)) + " n" +
                        std::to_string(GetMenuItemCount(HMENU::FromValue(static_cast<uint32_t>(wp)))));
        break;
    case WM_MENUSELECT:
        if (HIWORD(wp) == 0xFFFF)
            g_log.push_back("menuselect closed");
        else
            g_log.push_back("menuselect " + std::to_string(LOWORD(wp)) + ((HIWORD(wp) & MF_POPUP) ? " popup" : "") +
                            ((HIWORD(wp) & MF_SYSMENU) ? " sys" : ""));
        break;
    case WM_COMMAND:
        g_log.push_back("command " + std::to_string(LOWORD(wp)));
        return 0;
    case WM_ENTERIDLE:
        if (wp == MSGF_MENU && (g_log.empty() || g_log.back() != "idle"))
            g_log.push_back("idle");
        return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

void RegisterBarClasses() {
    static bool done = false;
    if (done)
        return;
    done = true;
    WNDCLASSA wc{};
    wc.lpfnWndProc = BarOwnerProc;
    wc.hbrBackground = HBRUSH::FromValue(COLOR_WINDOW + 1);
    wc.lpszClassName = "BarOwner";
    RegisterClassA(&wc);
    wc.lpszClassName = "BarOwnerWithMenu";
    wc.lpszMenuName = MAKEINTRESOURCEA(2); // tests/data/user.rc
    RegisterClassA(&wc);
}

HWND MakeBarOwner(const char *cls, HMENU menu = HMENU()) {
    RegisterBarClasses();
    HWND w = CreateWindowExA(0, cls, "Bar", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 400, 300, HWND(), menu,
                             HINSTANCE(), nullptr);
    testkit::PumpUntilIdle();
    g_log.clear();
    return w;
}

bool Has(const std::string &s) { return std::find(g_log.begin(), g_log.end(), s) != g_log.end(); }

// The screen point in the middle of bar item index (items are their label
// wide with 6 pixels either side, from 6 pixels into the bar).
POINT BarItemPoint(HWND w, const std::vector<std::string> &labels, size_t index) {
    RECT bar{};
    EXPECT_TRUE(KstUserMenuBarRect(w, &bar));
    HDC dc = GetDC(HWND());
    int x = bar.left + 6;
    POINT p{};
    for (size_t i = 0; i <= index; ++i) {
        SIZE sz{};
        GetTextExtentPoint32A(dc, labels[i].c_str(), static_cast<int>(labels[i].size()), &sz);
        if (i == index)
            p = POINT{x + sz.cx / 2, (bar.top + bar.bottom) / 2};
        x += sz.cx + 12;
    }
    ReleaseDC(HWND(), dc);
    return p;
}

// The newest popup menu window (the top of the z-order).
HWND NewestPopup() { return FindWindowA("#32768", nullptr); }

TEST(MenuBars, MenuGivenAtCreationOrNamedByTheClassShowsAtOnce) {
    RegisterBarClasses();
    HWND plain = MakeBarOwner("BarOwner");
    HWND named = MakeBarOwner("BarOwnerWithMenu");
    HMENU given = CreateMenu();
    AppendMenuA(given, MF_STRING, 7, "&Go");
    HWND with = MakeBarOwner("BarOwner", given);

    EXPECT_FALSE(GetMenu(plain));
    HMENU loaded = GetMenu(named);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(3, GetMenuItemCount(loaded));
    EXPECT_EQ(given, GetMenu(with));
    RECT a, b, c;
    GetClientRect(plain, &a);
    GetClientRect(named, &b);
    GetClientRect(with, &c);
    EXPECT_EQ(a.bottom - GetSystemMetrics(SM_CYMENU), b.bottom); // the bar has its room from the start
    EXPECT_EQ(b.bottom, c.bottom);
    RECT bar;
    EXPECT_TRUE(KstUserMenuBarRect(named, &bar));
    EXPECT_FALSE(KstUserMenuBarRect(plain, &bar));

    // Both bars are destroyed with their windows.
    DestroyWindow(named);
    DestroyWindow(with);
    DestroyWindow(plain);
    EXPECT_FALSE(IsMenu(loaded));
    EXPECT_FALSE(IsMenu(given));
}

TEST(MenuBars, KeyboardReachesTheBar) {
    HWND w = MakeBarOwner("BarOwnerWithMenu"); // File (Open, -, Exit grayed), View (Wrap), About

    // Alt+F opens File with Open selected; return chooses it.
    testkit::Respond("return", [] { testkit::KeyPress(VK_RETURN); });
    testkit::KeyDown(VK_MENU);
    testkit::KeyPress('F');
    testkit::KeyUp(VK_MENU);
    testkit::PumpUntilIdle();
    EXPECT_EQ(0u, testkit::PendingResponses());
    EXPECT_EQ((std::vector<std::string>{"initmenu", "menuselect 0 popup", "initmenupopup 0 n3", "menuselect 201",
                                        "idle", "menuselect closed", "command 201"}),
              g_log);

    // Alt alone selects the bar; right twice reaches About, a plain item on
    // the bar, and return chooses it.
    g_log.clear();
    testkit::Respond("right, right, return", [] {
        testkit::KeyPress(VK_RIGHT);
        testkit::KeyPress(VK_RIGHT);
        testkit::KeyPress(VK_RETURN);
    });
    testkit::KeyPress(VK_MENU);
    testkit::PumpUntilIdle();
    EXPECT_EQ((std::vector<std::string>{"initmenu", "menuselect 0 popup", "idle", "menuselect 1 popup",
                                        "menuselect 204", "menuselect closed", "command 204"}),
              g_log);

    // F10 then down opens File; right moves on to View's popup; the grayed
    // Exit cannot be chosen, so the loop ends with escape twice.
    g_log.clear();
    testkit::Respond("down, right, return", [] {
        testkit::KeyPress(VK_DOWN);
        testkit::KeyPress(VK_RIGHT);
        testkit::KeyPress(VK_RETURN);
    });
    testkit::KeyPress(VK_F10);
    testkit::PumpUntilIdle();
    EXPECT_TRUE(Has("initmenupopup 1 n1"));
    EXPECT_EQ("command 203", g_log.back());

    g_log.clear();
    testkit::Respond("up (to Exit), return, escape, escape", [] {
        testkit::KeyPress(VK_UP);
        testkit::KeyPress(VK_RETURN);
        testkit::KeyPress(VK_ESCAPE);
        testkit::KeyPress(VK_ESCAPE);
    });
    testkit::KeyDown(VK_MENU);
    testkit::KeyPress('F');
    testkit::KeyUp(VK_MENU);
    testkit::PumpUntilIdle();
    EXPECT_TRUE(Has("menuselect 202"));
    EXPECT_TRUE(Has("menuselect closed"));
    for (const std::string &s : g_log)
        EXPECT_NE(0u, s.rfind("command", 0)) << s;
    EXPECT_FALSE(NewestPopup());

    // A letter no item has beeps and opens nothing.
    g_log.clear();
    UINT type = 0;
    int beeps = KstUserBeeps(&type);
    testkit::KeyDown(VK_MENU);
    testkit::KeyPress('Q');
    testkit::KeyUp(VK_MENU);
    testkit::PumpUntilIdle();
    EXPECT_EQ(beeps + 1, KstUserBeeps(&type));
    EXPECT_FALSE(Has("initmenupopup 0 n3"));

    // Alt+Space opens the system menu; its choices come as WM_SYSCOMMAND.
    g_log.clear();
    testkit::Respond("n (Minimize)", [] { testkit::TypeText("n"); });
    testkit::KeyDown(VK_MENU);
    testkit::KeyPress(VK_SPACE);
    testkit::KeyUp(VK_MENU);
    testkit::PumpUntilIdle();
    EXPECT_TRUE(Has("menuselect " + std::to_string(SC_RESTORE) + " sys"));
    EXPECT_TRUE(IsIconic(w));
    for (const std::string &s : g_log)
        EXPECT_NE(0u, s.rfind("command", 0)) << s;
    DestroyWindow(w);
}

TEST(MenuBars, SystemMenuCanBeChangedAndReverted) {
    HWND w = MakeBarOwner("BarOwner");
    HMENU sys = GetSystemMenu(w, FALSE);
    ASSERT_TRUE(sys);
    EXPECT_EQ(sys, GetSystemMenu(w, FALSE));
    EXPECT_EQ(static_cast<UINT>(MF_GRAYED), GetMenuState(sys, SC_RESTORE, MF_BYCOMMAND)); // not minimized or maximized
    EnableMenuItem(sys, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    EXPECT_EQ(static_cast<UINT>(MF_GRAYED), GetMenuState(GetSystemMenu(w, FALSE), SC_CLOSE, MF_BYCOMMAND));
    EXPECT_FALSE(GetSystemMenu(w, TRUE));
    EXPECT_FALSE(IsMenu(sys));
    EXPECT_EQ(0u, GetMenuState(GetSystemMenu(w, FALSE), SC_CLOSE, MF_BYCOMMAND));
    sys = GetSystemMenu(w, FALSE);
    DestroyWindow(w);
    EXPECT_FALSE(IsMenu(sys)); // destroyed with the window

    LONG check = GetMenuCheckMarkDimensions();
    EXPECT_EQ(GetSystemMetrics(SM_CXMENUCHECK), LOWORD(check));
    EXPECT_EQ(GetSystemMetrics(SM_CYMENUCHECK), HIWORD(check));
}

TEST(MenuBars, MouseOnTheBar) {
    HWND w = MakeBarOwner("BarOwnerWithMenu");
    const std::vector<std::string> labels{"File", "View", "About"};
    POINT file = BarItemPoint(w, labels, 0);
    POINT view = BarItemPoint(w, labels, 1);
    POINT about = BarItemPoint(w, labels, 2);

    // A press on File opens it; moving to View switches popups; a click on
    // Wrap chooses it.
    testkit::Respond("move to View, click Wrap", [view] {
        testkit::MouseMove(view.x, view.y);
        testkit::Respond("click Wrap", [] {
            HWND p = NewestPopup();
            ASSERT_TRUE(p);
            RECT r;
            GetWindowRect(p, &r);
            testkit::MouseDown(r.left + 20, r.top + 9);
            testkit::MouseUp(r.left + 20, r.top + 9);
        });
    });
    testkit::MouseDown(file.x, file.y);
    testkit::MouseUp(file.x, file.y);
    testkit::PumpUntilIdle();
    EXPECT_EQ(0u, testkit::PendingResponses());
    EXPECT_TRUE(Has("initmenu"));
    EXPECT_TRUE(Has("initmenupopup 0 n3"));
    EXPECT_TRUE(Has("initmenupopup 1 n1"));
    EXPECT_EQ("command 203", g_log.back());

    // A click on About, a plain item on the bar, chooses it.
    g_log.clear();
    testkit::MouseDown(about.x, about.y);
    testkit::MouseUp(about.x, about.y);
    testkit::PumpUntilIdle();
    EXPECT_EQ("command 204", g_log.back());

    // A press outside the menus ends the loop without a command.
    g_log.clear();
    testkit::Respond("press in the client area", [w] {
        RECT r;
        GetWindowRect(w, &r);
        testkit::MouseDown(r.right - 20, r.bottom - 20);
        testkit::MouseUp(r.right - 20, r.bottom - 20);
    });
    testkit::MouseDown(file.x, file.y);
    testkit::MouseUp(file.x, file.y);
    testkit::PumpUntilIdle();
    EXPECT_TRUE(Has("menuselect closed"));
    EXPECT_FALSE(Has("command 201"));
    EXPECT_FALSE(NewestPopup());
    DestroyWindow(w);
}

// A message filter that turns right-button messages into left-button ones
// and records where the mouse moved, as a program may do.
std::vector<POINT> g_moves;
LRESULT CALLBACK RightAsLeft(int code, WPARAM wp, LPARAM lp) {
    auto *m = reinterpret_cast<MSG *>(lp);
    if (code == MSGF_MENU) {
        if (m->message == WM_RBUTTONDOWN)
            m->message = WM_LBUTTONDOWN;
        else if (m->message == WM_RBUTTONUP)
            m->message = WM_LBUTTONUP;
        else if (m->message == WM_MOUSEMOVE)
            g_moves.push_back(POINT{GET_X_LPARAM(m->lParam), GET_Y_LPARAM(m->lParam)});
        else if (m->message == WM_KEYDOWN && m->wParam == VK_RETURN)
            return TRUE; // taken: the menu never sees it
    }
    return CallNextHookEx(HHOOK(), code, wp, lp);
}

TEST(PopupMenus, TheMessageFilterSeesScreenPositionsAndMayChangeMessages) {
    HWND w = MakeBarOwner("BarOwner");
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 70, "&One");
    AppendMenuA(menu, MF_STRING, 71, "&Two");
    HHOOK hook = SetWindowsHookExA(WH_MSGFILTER, RightAsLeft, HINSTANCE(), GetCurrentThreadId());
    ASSERT_TRUE(hook);
    g_moves.clear();
    testkit::Respond("return (taken by the filter), then a right click on Two", [] {
        testkit::KeyPress(VK_DOWN);
        testkit::KeyPress(VK_RETURN);
        testkit::Respond("right click", [] {
            RECT r;
            GetWindowRect(NewestPopup(), &r);
            int y = r.top + (r.bottom - r.top) * 3 / 4;
            testkit::MouseMove(r.left + 12, y);
            testkit::MouseDown(r.left + 12, y, KstMouseButton::Right);
            testkit::MouseUp(r.left + 12, y, KstMouseButton::Right);
        });
    });
    EXPECT_EQ(71, TrackPopupMenu(menu, TPM_RETURNCMD, 200, 150, 0, w, nullptr));
    ASSERT_FALSE(g_moves.empty());
    EXPECT_EQ(212, g_moves.back().x); // the screen position, not the popup's client one
    UnhookWindowsHookEx(hook);
    DestroyMenu(menu);
    DestroyWindow(w);
}

TEST(PopupMenus, SubmenusCascade) {
    HWND w = MakeBarOwner("BarOwner");
    HMENU deep = CreatePopupMenu();
    AppendMenuA(deep, MF_STRING, 60, "&Deeper");
    HMENU more = CreatePopupMenu();
    AppendMenuA(more, MF_STRING, 51, "&First");
    AppendMenuA(more, MF_POPUP, deep.Value(), "D&eep");
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 50, "&Top");
    AppendMenuA(menu, MF_POPUP, more.Value(), "&More");

    // Keys: down to More, right opens it with First selected, down and
    // right open Deep, left closes it again, return chooses Deep's sibling.
    testkit::Respond("keys through the cascade", [] {
        for (UINT vk : {VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RIGHT, VK_LEFT, VK_UP, VK_RETURN})
            testkit::KeyPress(vk);
    });
    EXPECT_EQ(51, TrackPopupMenu(menu, TPM_RETURNCMD, 100, 100, 0, w, nullptr));
    EXPECT_TRUE(Has("initmenupopup 1 n2"));
    EXPECT_TRUE(Has("initmenupopup 1 n1"));
    EXPECT_TRUE(Has("menuselect 1 popup"));
    EXPECT_FALSE(NewestPopup());

    // Mnemonics open submenus on the way: m, e, d.
    g_log.clear();
    testkit::Respond("m e d", [] { testkit::TypeText("med"); });
    EXPECT_EQ(60, TrackPopupMenu(menu, TPM_RETURNCMD, 100, 100, 0, w, nullptr));

    // The mouse: resting on More opens it beside the item; a click in the
    // submenu chooses.
    g_log.clear();
    testkit::Respond("hover More", [] {
        RECT pr; // two text items of one height: More is the lower half
        GetWindowRect(NewestPopup(), &pr);
        testkit::MouseMove(pr.left + 10, pr.top + (pr.bottom - pr.top) * 3 / 4);
        testkit::Respond("click First", [] {
            HWND p = NewestPopup();
            ASSERT_TRUE(p);
            RECT r;
            GetWindowRect(p, &r);
            EXPECT_GE(r.left, 110);
            testkit::MouseDown(r.left + 20, r.top + 9);
            testkit::MouseUp(r.left + 20, r.top + 9);
        });
    });
    EXPECT_EQ(51, TrackPopupMenu(menu, TPM_RETURNCMD, 100, 100, 0, w, nullptr));
    EXPECT_TRUE(Has("initmenupopup 1 n2"));
    EXPECT_FALSE(NewestPopup());

    // Escape closes one level at a time; the last one ends the menu.
    testkit::Respond("down down right escape escape", [] {
        for (UINT vk : {VK_DOWN, VK_DOWN, VK_RIGHT, VK_ESCAPE, VK_ESCAPE})
            testkit::KeyPress(vk);
    });
    EXPECT_EQ(0, TrackPopupMenu(menu, TPM_RETURNCMD, 100, 100, 0, w, nullptr));
    DestroyMenu(menu);
    EXPECT_FALSE(IsMenu(deep));
    DestroyWindow(w);
}

// A menu break starts a column to the right of the one before; right and
// left move between the columns, and the mouse finds the items there.
TEST(PopupMenus, AMenuBreakStartsAColumnToTheRight) {
    HWND w = MakeBarOwner("BarOwner");
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 70, "&One");
    AppendMenuA(menu, MF_STRING, 71, "T&wo");
    AppendMenuA(menu, MF_STRING, 72, "Three");
    AppendMenuA(menu, MF_STRING | MF_MENUBREAK, 73, "&Beside");
    AppendMenuA(menu, MF_STRING, 74, "&Under");

    // Down selects One, right goes across to Beside, down to Under, left
    // back to the row of Under in the first column (Two).
    RECT popup{};
    testkit::Respond("across the columns", [&popup] {
        GetWindowRect(NewestPopup(), &popup);
        for (UINT vk : {VK_DOWN, VK_RIGHT, VK_DOWN, VK_LEFT, VK_RETURN})
            testkit::KeyPress(vk);
    });
    EXPECT_EQ(71, TrackPopupMenu(menu, TPM_RETURNCMD, 100, 100, 0, w, nullptr));
    EXPECT_TRUE(Has("menuselect 73"));
    EXPECT_TRUE(Has("menuselect 74"));
    // Three items high, not five; wider than one column of these labels.
    int rows = popup.bottom - popup.top - 2 * GetSystemMetrics(SM_CYBORDER);
    EXPECT_LT(rows, 4 * 18);
    EXPECT_GE(rows, 3 * 18);

    // The mouse: the top of the right half is Beside.
    testkit::Respond("click Beside", [] {
        RECT r;
        GetWindowRect(NewestPopup(), &r);
        int x = r.right - 5, y = r.top + 5;
        testkit::MouseDown(x, y);
        testkit::MouseUp(x, y);
    });
    EXPECT_EQ(73, TrackPopupMenu(menu, TPM_RETURNCMD, 100, 100, 0, w, nullptr));
    // Right on the last column without a submenu stays where it is.
    testkit::Respond("right at the edge", [] {
        for (UINT vk : {VK_DOWN, VK_RIGHT, VK_RIGHT, VK_RETURN})
            testkit::KeyPress(vk);
    });
    EXPECT_EQ(73, TrackPopupMenu(menu, TPM_RETURNCMD, 100, 100, 0, w, nullptr));
    DestroyMenu(menu);
    DestroyWindow(w);
}

// A menu taller than the display goes on in a column to the right, so
// that its last items can still be seen and clicked.
TEST(PopupMenus, AMenuTallerThanTheDisplayWrapsIntoColumns) {
    HWND w = MakeBarOwner("BarOwner");
    HMENU menu = CreatePopupMenu();
    constexpr UINT kFirst = 100, kCount = 60;
    for (UINT i = 0; i < kCount; ++i)
        AppendMenuA(menu, MF_STRING, kFirst + i, ("Entry " + std::to_string(i)).c_str());
    RECT popup{};
    testkit::Respond("the top of the last column", [&popup] {
        GetWindowRect(NewestPopup(), &popup);
        int x = popup.right - 5, y = popup.top + 5;
        testkit::MouseDown(x, y);
        testkit::MouseUp(x, y);
    });
    const int chosen = TrackPopupMenu(menu, TPM_RETURNCMD, 100, 100, 0, w, nullptr);
    EXPECT_LE(popup.bottom - popup.top, KstDisplayHeight());
    EXPECT_GE(popup.top, 0);
    // The top of a later column holds an entry past the first column's.
    EXPECT_GT(chosen, static_cast<int>(kFirst) + 20);
    EXPECT_LT(chosen, static_cast<int>(kFirst + kCount));
    DestroyMenu(menu);
    DestroyWindow(w);
}

} // namespace
