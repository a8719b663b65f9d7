// Menus: building and changing them, states, menu bars on windows, popup
// menus answered by the responder queue, owner-drawn items.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/error.h"
#include "platform/kernel/thread.h"
#include "platform/testkit/user_kit.h"
#include "test_util.h"

using namespace usertest;

namespace {

UINT_PTR Sub(HMENU m) { return m.Value(); }

std::string Str(HMENU m, UINT item, UINT flags) {
    char buf[64];
    int n = GetMenuStringA(m, item, buf, sizeof buf, flags);
    return std::string(buf, static_cast<size_t>(n));
}

TEST(Menus, BuildChangeAndQuery) {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuA(file, MF_STRING, 10, "&Open\tCtrl+O"));
    AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(file, MF_STRING | MF_GRAYED, 12, "E&xit");
    InsertMenuA(file, 12, MF_BYCOMMAND | MF_STRING, 11, "&Save"); // before Exit
    ASSERT_TRUE(AppendMenuA(bar, MF_POPUP, Sub(file), "&File"));
    AppendMenuA(bar, MF_STRING, 20, "&Help");

    EXPECT_EQ(2, GetMenuItemCount(bar));
    EXPECT_EQ(4, GetMenuItemCount(file));
    EXPECT_EQ(file, GetSubMenu(bar, 0));
    EXPECT_FALSE(GetSubMenu(bar, 1));
    EXPECT_EQ(0xFFFFFFFFu, GetMenuItemID(bar, 0)); // a submenu has no id
    EXPECT_EQ(11u, GetMenuItemID(file, 2));
    EXPECT_EQ("&Save", Str(file, 2, MF_BYPOSITION));
    EXPECT_EQ("E&xit", Str(bar, 12, MF_BYCOMMAND)); // found in the submenu
    EXPECT_EQ(static_cast<UINT>(MF_GRAYED), GetMenuState(bar, 12, MF_BYCOMMAND));
    EXPECT_EQ(static_cast<UINT>(MF_SEPARATOR), GetMenuState(file, 1, MF_BYPOSITION));
    EXPECT_EQ(static_cast<UINT>((4 << 8) | MF_POPUP), GetMenuState(bar, 0, MF_BYPOSITION));

    EXPECT_EQ(static_cast<DWORD>(MF_UNCHECKED), CheckMenuItem(bar, 10, MF_BYCOMMAND | MF_CHECKED));
    EXPECT_EQ(static_cast<DWORD>(MF_CHECKED), CheckMenuItem(bar, 10, MF_BYCOMMAND | MF_UNCHECKED));
    EXPECT_EQ(MF_GRAYED, EnableMenuItem(file, 12, MF_BYCOMMAND | MF_ENABLED));
    EXPECT_EQ(0u, GetMenuState(file, 12, MF_BYCOMMAND));
    EXPECT_EQ(0xFFFFFFFFu, CheckMenuItem(bar, 99, MF_BYCOMMAND));
    EXPECT_EQ(-1, EnableMenuItem(bar, 99, MF_BYCOMMAND));

    ASSERT_TRUE(ModifyMenuA(file, 10, MF_BYCOMMAND | MF_STRING, 13, "&Open..."));
    EXPECT_EQ("&Open...", Str(file, 13, MF_BYCOMMAND));
    EXPECT_FALSE(ModifyMenuA(file, 10, MF_BYCOMMAND | MF_STRING, 13, "x"));
    EXPECT_EQ(ERROR_MENU_ITEM_NOT_FOUND, static_cast<long>(GetLastError()));

    // RemoveMenu gives the submenu back; DeleteMenu destroys it.
    ASSERT_TRUE(RemoveMenu(bar, 0, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(file));
    AppendMenuA(bar, MF_POPUP, Sub(file), "&File");
    ASSERT_TRUE(DeleteMenu(bar, 1, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(file));
    EXPECT_EQ(1, GetMenuItemCount(bar));
    EXPECT_FALSE(DeleteMenu(bar, 5, MF_BYPOSITION));
    EXPECT_FALSE(AppendMenuA(bar, MF_POPUP, Sub(file), "gone")); // not a menu any more

    // DestroyMenu takes the submenus along.
    HMENU sub = CreatePopupMenu();
    AppendMenuA(bar, MF_POPUP, Sub(sub), "&View");
    ASSERT_TRUE(DestroyMenu(bar));
    EXPECT_FALSE(IsMenu(sub));
    EXPECT_FALSE(DestroyMenu(bar));
    EXPECT_EQ(-1, GetMenuItemCount(bar));
}

TEST(Menus, LoadedFromACompiledMenu) {
    HMENU bar = LoadMenuA(HINSTANCE(), MAKEINTRESOURCEA(2)); // tests/data/user.rc
    ASSERT_TRUE(bar) << GetLastError();
    ASSERT_EQ(3, GetMenuItemCount(bar));
    HMENU file = GetSubMenu(bar, 0);
    ASSERT_TRUE(file);
    EXPECT_EQ("&File", Str(bar, 0, MF_BYPOSITION));
    EXPECT_EQ(3, GetMenuItemCount(file));
    EXPECT_EQ("&Open\tCtrl+O", Str(file, 201, MF_BYCOMMAND));
    EXPECT_EQ(static_cast<UINT>(MF_SEPARATOR), GetMenuState(file, 1, MF_BYPOSITION));
    EXPECT_EQ(static_cast<UINT>(MF_GRAYED), GetMenuState(bar, 202, MF_BYCOMMAND));
    EXPECT_EQ(static_cast<UINT>(MF_CHECKED), GetMenuState(bar, 203, MF_BYCOMMAND));
    EXPECT_EQ(static_cast<UINT>(MF_HELP), GetMenuState(bar, 204, MF_BYCOMMAND));
    EXPECT_FALSE(LoadMenuA(HINSTANCE(), MAKEINTRESOURCEA(99)));
    DestroyMenu(bar);
}

TEST(Menus, MenuBarOnAWindowGoesWithIt) {
    RegisterClasses();
    HWND w = MakeTop("Bar");
    testkit::PumpUntilIdle();
    RECT before;
    GetClientRect(w, &before);
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_STRING, 1, "&File");
    AppendMenuA(bar, MF_STRING | MF_GRAYED, 2, "&Edit");
    ASSERT_TRUE(SetMenu(w, bar));
    EXPECT_EQ(bar, GetMenu(w));
    RECT after;
    GetClientRect(w, &after);
    EXPECT_EQ(before.bottom - GetSystemMetrics(SM_CYMENU), after.bottom); // the bar takes its room
    EXPECT_TRUE(DrawMenuBar(w));
    testkit::PumpUntilIdle();

    // A child window has no menu bar.
    HWND child = MakeChild(w, 5, 0, 0, 10, 10);
    EXPECT_FALSE(SetMenu(child, bar));

    // Taking the bar off gives it back to the caller; the next one goes with
    // the window.
    ASSERT_TRUE(SetMenu(w, HMENU()));
    EXPECT_FALSE(GetMenu(w));
    GetClientRect(w, &after);
    EXPECT_EQ(before.bottom, after.bottom);
    HMENU second = CreateMenu();
    SetMenu(w, second);
    DestroyWindow(w);
    EXPECT_TRUE(IsMenu(bar));
    EXPECT_FALSE(IsMenu(second));
    DestroyMenu(bar);
}

// A window that records the menu messages and answers owner-drawn items.
std::vector<std::string> g_menu_log;
std::vector<std::string> g_filtered;

LRESULT CALLBACK OwnerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INITMENUPOPUP:
        g_menu_log.push_back("initmenupopup");
        // Changes made here show in the popup.
        CheckMenuItem(HMENU::FromValue(static_cast<uint32_t>(wp)), 31, MF_BYCOMMAND | MF_CHECKED);
        return 0;
    case WM_MENUSELECT:
        g_menu_log.push_back("menuselect " + std::to_string(LOWORD(wp)) + (HIWORD(wp) == 0xFFFF ? " closed" : ""));
        return 0;
    case WM_MEASUREITEM: {
        auto *mis = reinterpret_cast<MEASUREITEMSTRUCT *>(lp);
        g_menu_log.push_back("measure " + std::to_string(mis->itemID) + " data " + std::to_string(mis->itemData));
        mis->itemWidth = 80;
        mis->itemHeight = 30;
        return TRUE;
    }
    case WM_DRAWITEM: {
        auto *dis = reinterpret_cast<DRAWITEMSTRUCT *>(lp);
        g_menu_log.push_back("draw " + std::to_string(dis->itemID) + " h" +
                             std::to_string(dis->rcItem.bottom - dis->rcItem.top) +
                             ((dis->itemState & ODS_SELECTED) ? " selected" : ""));
        EXPECT_TRUE(dis->hDC);
        return TRUE;
    }
    case WM_COMMAND:
        g_menu_log.push_back("command " + std::to_string(LOWORD(wp)));
        return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

LRESULT CALLBACK FilterProc(int code, WPARAM wp, LPARAM lp) {
    const MSG *m = reinterpret_cast<const MSG *>(lp);
    if (code == MSGF_MENU && m->message == WM_KEYDOWN)
        g_filtered.push_back("key " + std::to_string(m->wParam));
    return CallNextHookEx(HHOOK(), code, wp, lp);
}

HWND MakeOwner() {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = OwnerProc;
        wc.lpszClassName = "MenuOwner";
        RegisterClassA(&wc);
        registered = true;
    }
    HWND w = CreateWindowExA(0, "MenuOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200, HWND(),
                             HMENU(), HINSTANCE(), nullptr);
    testkit::PumpUntilIdle();
    return w;
}

TEST(PopupMenus, AnsweredByTheResponderWithTheFilterHookWatching) {
    HWND w = MakeOwner();
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 30, "&Cut\tCtrl+X");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, 31, "C&opy");
    AppendMenuA(menu, MF_STRING | MF_GRAYED, 32, "&Paste");
    HHOOK hook = SetWindowsHookExA(WH_MSGFILTER, FilterProc, HINSTANCE(), GetCurrentThreadId());
    ASSERT_TRUE(hook);

    // Down twice skips the separator; return chooses Copy.
    g_menu_log.clear();
    g_filtered.clear();
    testkit::Respond("down, down, return", [] {
        testkit::KeyPress(VK_DOWN);
        testkit::KeyPress(VK_DOWN);
        testkit::KeyPress(VK_RETURN);
    });
    ASSERT_TRUE(TrackPopupMenu(menu, TPM_LEFTALIGN, 50, 50, 0, w, nullptr));
    EXPECT_EQ(0u, testkit::PendingResponses());
    EXPECT_EQ(static_cast<UINT>(MF_CHECKED), GetMenuState(menu, 31, MF_BYCOMMAND));
    testkit::PumpUntilIdle(); // the posted WM_COMMAND
    EXPECT_EQ((std::vector<std::string>{"initmenupopup", "menuselect 30", "menuselect 31", "menuselect 0 closed",
                                        "command 31"}),
              g_menu_log);
    EXPECT_EQ((std::vector<std::string>{"key " + std::to_string(VK_DOWN), "key " + std::to_string(VK_DOWN),
                                        "key " + std::to_string(VK_RETURN)}),
              g_filtered);

    // A grayed item's mnemonic chooses nothing; escape dismisses. With
    // TPM_RETURNCMD the choice comes back instead of a WM_COMMAND.
    g_menu_log.clear();
    testkit::Respond("p then escape", [] {
        testkit::TypeText("p");
        testkit::KeyPress(VK_ESCAPE);
    });
    EXPECT_EQ(0, TrackPopupMenu(menu, TPM_RETURNCMD, 50, 50, 0, w, nullptr));
    testkit::Respond("alt-less mnemonic c", [] { testkit::TypeText("c"); });
    EXPECT_EQ(30, TrackPopupMenu(menu, TPM_RETURNCMD, 50, 50, 0, w, nullptr));
    testkit::PumpUntilIdle();
    for (const std::string &s : g_menu_log)
        EXPECT_NE(0u, s.rfind("command", 0)) << "no WM_COMMAND with TPM_RETURNCMD: " << s;

    UnhookWindowsHookEx(hook);
    DestroyMenu(menu);
    DestroyWindow(w);
}

TEST(PopupMenus, OwnerDrawnItemsAreMeasuredDrawnAndChosenByMouse) {
    HWND w = MakeOwner();
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_OWNERDRAW, 40, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(1234)));
    AppendMenuA(menu, MF_OWNERDRAW, 41, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(5678)));
    g_menu_log.clear();
    // Items 30 high from (100, 100) inside the border: the second is at y 45.
    testkit::Respond("click the second item", [] {
        int b = GetSystemMetrics(SM_CYBORDER);
        testkit::MouseDown(110, 100 + b + 45);
        testkit::MouseUp(110, 100 + b + 45);
    });
    EXPECT_EQ(41, TrackPopupMenu(menu, TPM_RETURNCMD, 100, 100, 0, w, nullptr));
    auto has = [](const std::string &s) {
        return std::find(g_menu_log.begin(), g_menu_log.end(), s) != g_menu_log.end();
    };
    EXPECT_TRUE(has("measure 40 data 1234"));
    EXPECT_TRUE(has("measure 41 data 5678"));
    EXPECT_TRUE(has("draw 40 h30"));
    EXPECT_TRUE(has("draw 41 h30"));
    EXPECT_TRUE(has("menuselect 41"));

    // A press outside (on the owner) dismisses.
    testkit::Respond("click outside", [] {
        testkit::MouseDown(250, 190);
        testkit::MouseUp(250, 190);
    });
    EXPECT_EQ(0, TrackPopupMenu(menu, TPM_RETURNCMD, 100, 100, 0, w, nullptr));
    testkit::PumpUntilIdle();
    DestroyMenu(menu);
    DestroyWindow(w);
}

} // namespace
