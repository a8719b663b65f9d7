// List boxes and combo boxes: sorting, selection by mouse and keys in each
// mode, notifications, item data, LB_DIR, owner-drawn items, and the combo
// box's drop-down list with its CBN_* sequence.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "control_host.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"

using namespace usertest;

namespace {

LPARAM S(const char *s) { return reinterpret_cast<LPARAM>(s); }

std::string ItemText(HWND lb, int i) {
    char buf[128] = {};
    SendMessageA(lb, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
    return buf;
}

void ClickItem(HWND lb, int i, UINT mod = 0) {
    RECT rc;
    SendMessageA(lb, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&rc));
    if (mod)
        testkit::KeyDown(mod);
    testkit::Click(lb, rc.left + 5, (rc.top + rc.bottom) / 2);
    if (mod)
        testkit::KeyUp(mod);
    testkit::PumpUntilIdle();
}

std::vector<int> Selected(HWND lb) {
    int items[32];
    int n = static_cast<int>(SendMessageA(lb, LB_GETSELITEMS, 32, reinterpret_cast<LPARAM>(items)));
    return std::vector<int>(items, items + std::max(n, 0));
}

TEST(ListBoxControl, SortedSingleSelectionKeysAndNotifications) {
    HWND host = MakeHost();
    HWND lb = MakeControl(host, "ListBox", "", LBS_STANDARD, 30, 10, 10, 150, 100);
    for (const char *s : {"pear", "Apple", "fig", "banana"})
        SendMessageA(lb, LB_ADDSTRING, 0, S(s));
    EXPECT_EQ(4, SendMessageA(lb, LB_GETCOUNT, 0, 0));
    EXPECT_EQ("Apple", ItemText(lb, 0));
    EXPECT_EQ("banana", ItemText(lb, 1));
    EXPECT_EQ("pear", ItemText(lb, 3));
    EXPECT_EQ(2, SendMessageA(lb, LB_FINDSTRING, static_cast<WPARAM>(-1), S("F")));
    EXPECT_EQ(LB_ERR, SendMessageA(lb, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), S("fi")));
    EXPECT_EQ(0, SendMessageA(lb, LB_FINDSTRING, 2, S("a"))); // searches on from the item, wrapping
    EXPECT_EQ(LB_ERR, SendMessageA(lb, LB_GETCURSEL, 0, 0));
    SendMessageA(lb, LB_SETITEMDATA, 2, 0x1234);
    EXPECT_EQ(0x1234, SendMessageA(lb, LB_GETITEMDATA, 2, 0));

    // Programmatic selection sends nothing; the user's does.
    Host().Clear();
    SendMessageA(lb, LB_SETCURSEL, 1, 0);
    EXPECT_TRUE(Host().Codes(30).empty());
    SetFocus(lb);
    Host().Clear();
    testkit::KeyPress(VK_DOWN);
    testkit::PumpUntilIdle();
    EXPECT_EQ(2, SendMessageA(lb, LB_GETCURSEL, 0, 0));
    EXPECT_EQ(std::vector<int>{LBN_SELCHANGE}, Host().Codes(30));
    testkit::TypeText("p"); // the first item from the caret on with that letter
    testkit::PumpUntilIdle();
    EXPECT_EQ(3, SendMessageA(lb, LB_GETCURSEL, 0, 0));
    testkit::KeyPress(VK_HOME);
    testkit::PumpUntilIdle();
    EXPECT_EQ(0, SendMessageA(lb, LB_GETCURSEL, 0, 0));
    Host().Clear();
    RECT rc;
    SendMessageA(lb, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&rc));
    testkit::DoubleClick(lb, rc.left + 3, rc.top + 2);
    testkit::PumpUntilIdle();
    EXPECT_EQ(1, SendMessageA(lb, LB_GETCURSEL, 0, 0));
    std::vector<int> codes = Host().Codes(30);
    EXPECT_NE(std::find(codes.begin(), codes.end(), LBN_DBLCLK), codes.end());

    // Deleting keeps the selection on its item; data gone with it.
    SendMessageA(lb, LB_DELETESTRING, 0, 0);
    EXPECT_EQ(0, SendMessageA(lb, LB_GETCURSEL, 0, 0));
    EXPECT_EQ(0x1234, SendMessageA(lb, LB_GETITEMDATA, 1, 0));
    EXPECT_EQ(LB_ERR, SendMessageA(lb, LB_DELETESTRING, 7, 0));
    EXPECT_EQ(LB_ERR, SendMessageA(lb, LB_GETTEXTLEN, 7, 0));
    EXPECT_EQ(LB_ERR, SendMessageA(lb, LB_SETSEL, TRUE, 0)); // single selection has no LB_SETSEL
    DestroyWindow(host);
}

TEST(ListBoxControl, MultipleAndExtendedSelection) {
    HWND host = MakeHost();
    HWND multi = MakeControl(host, "ListBox", "", LBS_NOTIFY | LBS_MULTIPLESEL, 31, 10, 10, 120, 120);
    HWND ext = MakeControl(host, "ListBox", "", LBS_NOTIFY | LBS_EXTENDEDSEL, 32, 150, 10, 120, 120);
    for (HWND lb : {multi, ext})
        for (const char *s : {"a", "b", "c", "d", "e"})
            SendMessageA(lb, LB_ADDSTRING, 0, S(s));
    ClickItem(multi, 1);
    ClickItem(multi, 3);
    EXPECT_EQ((std::vector<int>{1, 3}), Selected(multi));
    ClickItem(multi, 1); // a click toggles
    EXPECT_EQ((std::vector<int>{3}), Selected(multi));
    SendMessageA(multi, LB_SETSEL, TRUE, -1);
    EXPECT_EQ(5, SendMessageA(multi, LB_GETSELCOUNT, 0, 0));

    ClickItem(ext, 1);
    ClickItem(ext, 3, VK_SHIFT); // a range from the anchor
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Selected(ext));
    ClickItem(ext, 0, VK_CONTROL); // adds one
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), Selected(ext));
    ClickItem(ext, 4); // a plain click selects only it
    EXPECT_EQ((std::vector<int>{4}), Selected(ext));
    SetFocus(ext);
    testkit::KeyDown(VK_SHIFT);
    testkit::KeyPress(VK_UP);
    testkit::KeyPress(VK_UP);
    testkit::KeyUp(VK_SHIFT);
    testkit::PumpUntilIdle();
    EXPECT_EQ((std::vector<int>{2, 3, 4}), Selected(ext));
    SendMessageA(ext, LB_SELITEMRANGEEX, 3, 0); // last < first: deselects
    EXPECT_EQ((std::vector<int>{4}), Selected(ext));
    DestroyWindow(host);
}

TEST(ListBoxControl, OwnerDrawnVariableItemsAreMeasuredSortedAndDrawn) {
    HWND host = MakeHost();
    HWND lb = MakeControl(host, "ListBox", "", LBS_NOTIFY | LBS_OWNERDRAWVARIABLE | LBS_SORT, 33, 10, 10, 120, 100);
    Host().Clear();
    for (ULONG_PTR h : {30, 12, 20})
        SendMessageA(lb, LB_ADDSTRING, 0, static_cast<LPARAM>(h));
    // Sorted through WM_COMPAREITEM; each item measured with its data.
    EXPECT_GT(Host().compares, 0);
    EXPECT_EQ(3u, Host().measures.size());
    EXPECT_EQ(12, SendMessageA(lb, LB_GETITEMDATA, 0, 0));
    EXPECT_EQ(30, SendMessageA(lb, LB_GETITEMDATA, 2, 0));
    EXPECT_EQ(20, SendMessageA(lb, LB_GETITEMHEIGHT, 1, 0));
    RECT r2;
    SendMessageA(lb, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r2));
    EXPECT_EQ(32, r2.top);
    EXPECT_EQ(62, r2.bottom);

    Host().Clear();
    SendMessageA(lb, LB_SETCURSEL, 1, 0);
    UpdateWindow(lb);
    ASSERT_EQ(3u, Host().draws.size());
    const DRAWITEMSTRUCT &d = Host().draws[1];
    EXPECT_EQ(static_cast<UINT>(ODT_LISTBOX), d.CtlType);
    EXPECT_EQ(33u, d.CtlID);
    EXPECT_EQ(1u, d.itemID);
    EXPECT_EQ(20u, d.itemData);
    EXPECT_TRUE(d.itemState & ODS_SELECTED);
    EXPECT_FALSE(Host().draws[0].itemState & ODS_SELECTED);
    EXPECT_EQ(12, d.rcItem.top);
    EXPECT_EQ(lb, d.hwndItem);

    // Owner-drawn items with data are announced when they go.
    SendMessageA(lb, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(3u, Host().deletes.size());
    DestroyWindow(host);
}

TEST(ListBoxControl, DirectoryListing) {
    std::string dir = testkit::TempDir() + "/lbdir";
    std::string cmd = "mkdir -p '" + dir + "/sub' && touch '" + dir + "/a.txt' '" + dir + "/b.txt' '" + dir + "/c.dat'";
    ASSERT_EQ(0, std::system(cmd.c_str()));
    HWND host = MakeHost();
    HWND lb = MakeControl(host, "ListBox", "", LBS_SORT, 34, 10, 10, 120, 100);
    std::string spec = dir + "/*.txt";
    EXPECT_EQ(1, SendMessageA(lb, LB_DIR, DDL_READWRITE, S(spec.c_str())));
    EXPECT_EQ(2, SendMessageA(lb, LB_GETCOUNT, 0, 0));
    EXPECT_EQ(0, SendMessageA(lb, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), S("A.TXT")) < 0 ? 1 : 0);
    SendMessageA(lb, LB_RESETCONTENT, 0, 0);
    spec = dir + "/*";
    SendMessageA(lb, LB_DIR, DDL_DIRECTORY, S(spec.c_str()));
    EXPECT_GE(SendMessageA(lb, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), S("[sub]")), 0);
    EXPECT_EQ(LB_ERR, SendMessageA(lb, LB_DIR, 0, 0));
    DestroyWindow(host);
}

TEST(ComboBoxControl, DropDownListChosenByMouseAndKeys) {
    HWND host = MakeHost();
    HWND cb = MakeControl(host, "ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL, 40, 10, 10, 120, 100);
    for (const char *s : {"Red", "Green", "Blue"})
        SendMessageA(cb, CB_ADDSTRING, 0, S(s));
    RECT wr;
    GetWindowRect(cb, &wr);
    EXPECT_LT(wr.bottom - wr.top, 40); // only the selection field
    EXPECT_EQ(CB_ERR, SendMessageA(cb, CB_GETCURSEL, 0, 0));
    SendMessageA(cb, CB_SETCURSEL, 1, 0);
    char buf[32];
    GetWindowTextA(cb, buf, sizeof buf);
    EXPECT_STREQ("Green", buf);

    // A click on the field drops the list; a click on an item chooses it.
    Host().Clear();
    testkit::Click(cb, 10, 5);
    testkit::PumpUntilIdle();
    EXPECT_TRUE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(cb, GetFocus());
    std::vector<int> first = Host().Codes(40);
    EXPECT_EQ((std::vector<int>{CBN_SETFOCUS, CBN_DROPDOWN}), first);
    HWND list = FindWindowA("ComboLBox", nullptr);
    ASSERT_TRUE(list);
    EXPECT_TRUE(IsWindowVisible(list));
    Host().Clear();
    ClickItem(list, 2);
    EXPECT_FALSE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_FALSE(IsWindowVisible(list));
    EXPECT_EQ(2, SendMessageA(cb, CB_GETCURSEL, 0, 0));
    EXPECT_EQ((std::vector<int>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}), Host().Codes(40));

    // Keys: Alt+Down drops, Up moves, Escape closes unchosen.
    Host().Clear();
    testkit::KeyDown(VK_MENU);
    testkit::KeyPress(VK_DOWN);
    testkit::KeyUp(VK_MENU);
    testkit::KeyPress(VK_UP);
    testkit::KeyPress(VK_ESCAPE);
    testkit::PumpUntilIdle();
    EXPECT_EQ((std::vector<int>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDCANCEL, CBN_CLOSEUP}), Host().Codes(40));
    EXPECT_EQ(1, SendMessageA(cb, CB_GETCURSEL, 0, 0));
    // F4 drops, Enter chooses; closed, a letter selects.
    Host().Clear();
    testkit::KeyPress(VK_F4);
    testkit::KeyPress(VK_DOWN);
    testkit::KeyPress(VK_RETURN);
    testkit::PumpUntilIdle();
    EXPECT_EQ((std::vector<int>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}), Host().Codes(40));
    testkit::TypeText("r");
    testkit::PumpUntilIdle();
    EXPECT_EQ(0, SendMessageA(cb, CB_GETCURSEL, 0, 0));
    DestroyWindow(host);
    EXPECT_FALSE(IsWindow(list));
}

// A combo box in a topmost tool window drops its list over that window;
// rolled up, the list is an ordinary window again.
TEST(ComboBoxControl, TheDroppedListLiesOverATopmostOwner) {
    HWND tool = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, HWND(), HMENU(),
                                HINSTANCE(), nullptr);
    ASSERT_TRUE(tool);
    HWND cb = CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, 10, 10, 120,
                              100, tool, HMENU::FromValue(41), HINSTANCE(), nullptr);
    ASSERT_TRUE(cb);
    for (const char *s : {"Red", "Green", "Blue"})
        SendMessageA(cb, CB_ADDSTRING, 0, S(s));
    SendMessageA(cb, CB_SHOWDROPDOWN, TRUE, 0);
    HWND list = FindWindowA("ComboLBox", nullptr);
    ASSERT_TRUE(list);
    EXPECT_TRUE(IsWindowVisible(list));
    EXPECT_TRUE(GetWindowLongA(list, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // Above the tool window in the order of the top-level windows.
    bool above = false;
    for (HWND w = GetWindow(tool, GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV))
        above = above || w == list;
    EXPECT_TRUE(above);
    SendMessageA(cb, CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_FALSE(IsWindowVisible(list));
    EXPECT_FALSE(GetWindowLongA(list, GWL_EXSTYLE) & WS_EX_TOPMOST);
    DestroyWindow(tool);
}

// Resizing a drop-down combo box keeps it as tall as its field: a taller
// height is the height of field and list when dropped, a lower one leaves
// the list as it was.
TEST(ComboBoxControl, ResizedDropDownKeepsItsFieldHeight) {
    HWND host = MakeHost();
    HWND cb = MakeControl(host, "ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL, 41, 10, 10, 120, 100);
    RECT field;
    GetWindowRect(cb, &field);
    const int fieldHeight = field.bottom - field.top;
    ASSERT_LT(fieldHeight, 40);
    struct Case {
        int asked, dropped; // the height asked for; field and list when dropped
    };
    for (const Case c : {Case{200, 200}, Case{5, 200}, Case{150, 150}}) {
        SetWindowPos(cb, HWND(), 0, 0, 120, c.asked, SWP_NOMOVE | SWP_NOZORDER);
        RECT wr, dropped;
        GetWindowRect(cb, &wr);
        EXPECT_EQ(wr.bottom - wr.top, fieldHeight) << c.asked;
        SendMessageA(cb, CB_GETDROPPEDCONTROLRECT, 0, LPARAM(&dropped));
        EXPECT_EQ(dropped.bottom - dropped.top, c.dropped) << c.asked;
    }
    DestroyWindow(host);
}

TEST(ComboBoxControl, EditPartOfSimpleAndDropDownCombos) {
    HWND host = MakeHost();
    HWND simple = MakeControl(host, "ComboBox", "", CBS_SIMPLE | CBS_SORT, 41, 10, 10, 120, 100);
    for (const char *s : {"beta", "alpha", "gamma"})
        SendMessageA(simple, CB_ADDSTRING, 0, S(s));
    HWND edit = GetWindow(simple, GW_CHILD);
    HWND list = FindWindowExA(simple, HWND(), "ComboLBox", nullptr);
    ASSERT_TRUE(list);
    Host().Clear();
    ClickItem(list, 0);
    char buf[32];
    GetWindowTextA(simple, buf, sizeof buf);
    EXPECT_STREQ("alpha", buf);
    EXPECT_EQ(std::vector<int>{CBN_SELCHANGE}, Host().Codes(41));

    HWND drop = MakeControl(host, "ComboBox", "", CBS_DROPDOWN, 42, 150, 10, 120, 100);
    SendMessageA(drop, CB_ADDSTRING, 0, S("one"));
    SendMessageA(drop, CB_LIMITTEXT, 5, 0);
    SetFocus(drop); // the focus goes to its edit
    EXPECT_NE(drop, GetFocus());
    EXPECT_EQ(drop, GetParent(GetFocus()));
    Host().Clear();
    testkit::TypeText("twelve");
    testkit::PumpUntilIdle();
    GetWindowTextA(drop, buf, sizeof buf);
    EXPECT_STREQ("twelv", buf);
    std::vector<int> codes = Host().Codes(42);
    EXPECT_NE(std::find(codes.begin(), codes.end(), CBN_EDITCHANGE), codes.end());
    EXPECT_NE(std::find(codes.begin(), codes.end(), CBN_EDITUPDATE), codes.end());
    EXPECT_EQ(CB_ERR, SendMessageA(drop, CB_GETCURSEL, 0, 0));
    (void)edit;
    // The parts a combo box names: its edit and its list (a popup while
    // dropped); a drop-down list has no edit part.
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(SendMessageA(drop, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info)));
    EXPECT_EQ(info.hwndCombo, drop);
    EXPECT_EQ(info.hwndItem, GetFocus());
    char cls[32] = "";
    GetClassNameA(info.hwndList, cls, sizeof cls);
    EXPECT_STREQ(cls, "ComboLBox");
    EXPECT_TRUE(GetWindowLongA(info.hwndList, GWL_STYLE) & WS_POPUP); // not a child of the combo box
    EXPECT_EQ(info.rcButton.right, 120);
    EXPECT_LT(info.rcItem.right, info.rcButton.left);
    HWND list2 = MakeControl(host, "ComboBox", "", CBS_DROPDOWNLIST, 43, 300, 10, 120, 100);
    info = COMBOBOXINFO{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(SendMessageA(list2, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info)));
    EXPECT_EQ(info.hwndItem, HWND());
    EXPECT_TRUE(info.hwndList);
    info.cbSize = 4;
    EXPECT_FALSE(SendMessageA(list2, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info)));
    DestroyWindow(host);
}

TEST(ComboBoxControl, OwnerDrawnComboDrawsItsFieldAndList) {
    HWND host = MakeHost();
    Host().Clear();
    HWND cb = MakeControl(host, "ComboBox", "", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, 43, 10, 10, 120, 100);
    // The field was measured as item -1, the list's items once.
    ASSERT_GE(Host().measures.size(), 2u);
    EXPECT_EQ(static_cast<UINT>(-1), Host().measures[0].itemID);
    EXPECT_EQ(static_cast<UINT>(ODT_COMBOBOX), Host().measures[0].CtlType);
    for (ULONG_PTR v : {7, 8})
        SendMessageA(cb, CB_ADDSTRING, 0, static_cast<LPARAM>(v));
    SendMessageA(cb, CB_SETCURSEL, 1, 0);
    Host().Clear();
    InvalidateRect(cb, nullptr, TRUE);
    UpdateWindow(cb);
    ASSERT_EQ(1u, Host().draws.size());
    EXPECT_TRUE(Host().draws[0].itemState & ODS_COMBOBOXEDIT);
    EXPECT_EQ(1u, Host().draws[0].itemID);
    EXPECT_EQ(8u, Host().draws[0].itemData);
    EXPECT_EQ(cb, Host().draws[0].hwndItem);

    Host().Clear();
    SendMessageA(cb, CB_SHOWDROPDOWN, TRUE, 0);
    testkit::PumpUntilIdle();
    int list_draws = 0;
    for (const DRAWITEMSTRUCT &d : Host().draws)
        if (!(d.itemState & ODS_COMBOBOXEDIT)) {
            ++list_draws;
            EXPECT_EQ(static_cast<UINT>(ODT_COMBOBOX), d.CtlType);
            EXPECT_EQ(43u, d.CtlID);
            EXPECT_EQ(cb, d.hwndItem);
        }
    EXPECT_EQ(2, list_draws);
    SendMessageA(cb, CB_SHOWDROPDOWN, FALSE, 0);
    DestroyWindow(host);
}

} // namespace

namespace {

WNDPROC g_host_proc = nullptr;

// A parent that destroys the control that notifies it.
LRESULT CALLBACK DestroyingHost(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_COMMAND && (HIWORD(w) == LBN_SELCHANGE || HIWORD(w) == BN_CLICKED))
        DestroyWindow(HWND::FromValue(static_cast<uint32_t>(l)));
    return CallWindowProcA(g_host_proc, h, m, w, l);
}

TEST(ListBoxControl, ControlDestroyedByItsOwnNotification) {
    HWND host = MakeHost();
    HWND lb = MakeControl(host, "ListBox", "", LBS_NOTIFY, 35, 10, 10, 120, 100);
    HWND b = MakeControl(host, "Button", "x", BS_AUTOCHECKBOX, 36, 150, 10, 80, 20);
    SendMessageA(lb, LB_ADDSTRING, 0, S("one"));
    g_host_proc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(host, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&DestroyingHost)));
    testkit::DoubleClick(lb, 5, 5);
    testkit::Click(b, 5, 5);
    testkit::PumpUntilIdle();
    EXPECT_FALSE(IsWindow(lb));
    EXPECT_FALSE(IsWindow(b));
    SetWindowLongPtrA(host, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(g_host_proc));
    DestroyWindow(host);
}

// A parent that runs a modal loop when told of the selection, the way a
// message box does: its window is disabled meanwhile and the button goes up
// inside the loop.
LRESULT CALLBACK ModalHost(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_COMMAND && HIWORD(w) == LBN_SELCHANGE) {
        EnableWindow(h, FALSE);
        testkit::MouseUp(0, 0);
        testkit::PumpUntilIdle();
        EnableWindow(h, TRUE);
    }
    return CallWindowProcA(g_host_proc, h, m, w, l);
}

TEST(ListBoxControl, ANotificationsModalLoopLeavesTheListWithoutTheCapture) {
    HWND host = MakeHost();
    HWND lb = MakeControl(host, "ListBox", "", LBS_NOTIFY, 37, 10, 10, 120, 100);
    SendMessageA(lb, LB_ADDSTRING, 0, S("one"));
    SendMessageA(lb, LB_ADDSTRING, 0, S("two"));
    g_host_proc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(host, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&ModalHost)));
    POINT p{5, 5};
    ClientToScreen(lb, &p);
    testkit::MouseDown(p.x, p.y);
    testkit::PumpUntilIdle();
    EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 0);
    EXPECT_FALSE(GetCapture()); // the list would keep every later press
    SetWindowLongPtrA(host, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(g_host_proc));
    DestroyWindow(host);
}

} // namespace

namespace {

TEST(ListBoxControl, MultipleColumnsAndTabStops) {
    HWND host = MakeHost();
    HWND lb =
        MakeControl(host, "ListBox", "", LBS_NOTIFY | LBS_MULTICOLUMN | LBS_NOINTEGRALHEIGHT, 37, 10, 10, 200, 60);
    SendMessageA(lb, LB_SETCOLUMNWIDTH, 50, 0);
    for (int i = 0; i < 20; ++i) {
        std::string s = std::string("i") + static_cast<char>('a' + i);
        SendMessageA(lb, LB_ADDSTRING, 0, S(s.c_str()));
    }
    int rows = static_cast<int>(60 / SendMessageA(lb, LB_GETITEMHEIGHT, 0, 0));
    ASSERT_GT(rows, 0);
    // Item 'rows' starts the second column.
    RECT r;
    SendMessageA(lb, LB_GETITEMRECT, static_cast<WPARAM>(rows), reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(50, r.left);
    EXPECT_EQ(0, r.top);
    SetFocus(lb);
    SendMessageA(lb, LB_SETCURSEL, 0, 0);
    testkit::KeyPress(VK_RIGHT); // a column to the right
    testkit::PumpUntilIdle();
    EXPECT_EQ(rows, SendMessageA(lb, LB_GETCURSEL, 0, 0));
    LRESULT hit = SendMessageA(lb, LB_ITEMFROMPOINT, 0, MAKELPARAM(60, 1));
    EXPECT_EQ(rows, LOWORD(hit));
    EXPECT_EQ(0, HIWORD(hit));

    HWND tabs = MakeControl(host, "ListBox", "", LBS_USETABSTOPS, 38, 10, 100, 200, 60);
    INT stops[] = {40};
    EXPECT_TRUE(SendMessageA(tabs, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(stops)));
    SendMessageA(tabs, LB_ADDSTRING, 0, S("a\tb"));
    UpdateWindow(tabs); // drawn with the tab expanded (no crash, no overrun)
    char buf[8];
    SendMessageA(tabs, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(buf));
    EXPECT_STREQ("a\tb", buf);
    DestroyWindow(host);
}

} // namespace
