// Menus: building and changing them, states, menu bars on windows, popup
// menus answered by the responder queue, owner-drawn items.
#include <gtest/gtest.h>

#include <string>

#include "platform/base/error.h"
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

} // namespace
