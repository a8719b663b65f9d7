// The list view: items and columns, selection by mouse and keys with its
// notifications, hit tests, owner-drawn rows, and image lists drawn through
// their module's hooks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "control_host.h"
#include "platform/testkit/user_kit.h"

using namespace usertest;

namespace {

int Insert(HWND lv, int at, const char *text, LPARAM param, int image = 0) {
    LVITEMA it{};
    it.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
    it.iItem = at;
    it.pszText = const_cast<char *>(text);
    it.lParam = param;
    it.iImage = image;
    return static_cast<int>(SendMessageA(lv, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it)));
}

HWND MakeReport(HWND host, DWORD style) {
    HWND lv = MakeControl(host, WC_LISTVIEWA, "", LVS_REPORT | style, 60, 10, 10, 300, 150);
    const char *names[] = {"Field", "Type"};
    for (int c = 0; c < 2; ++c) {
        LVCOLUMNA col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.pszText = const_cast<char *>(names[c]);
        col.cx = 120;
        SendMessageA(lv, LVM_INSERTCOLUMNA, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col));
    }
    return lv;
}

// The host, refusing every item change.
WNDPROC g_host_proc = nullptr;
LRESULT CALLBACK RefusingHost(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_NOTIFY && reinterpret_cast<NMHDR *>(l)->code == LVN_ITEMCHANGING)
        return TRUE;
    return CallWindowProcA(g_host_proc, h, m, w, l);
}

size_t CountCode(UINT code) {
    return static_cast<size_t>(std::count(Host().notify_codes.begin(), Host().notify_codes.end(), code));
}

TEST(ListViewControl, ItemsSelectionNotificationsAndHitTests) {
    HWND host = MakeHost();
    HWND lv = MakeReport(host, LVS_SINGLESEL | LVS_SHOWSELALWAYS);
    EXPECT_EQ(0, Insert(lv, 0, "Name", 101));
    EXPECT_EQ(1, Insert(lv, 5, "Amount", 102)); // past the end: appended
    EXPECT_EQ(0, Insert(lv, 0, "Id", 100));
    EXPECT_EQ(3, SendMessageA(lv, LVM_GETITEMCOUNT, 0, 0));
    EXPECT_EQ(3u, CountCode(LVN_INSERTITEM));
    LVITEMA sub{};
    sub.iSubItem = 1;
    sub.pszText = const_cast<char *>("Number");
    EXPECT_TRUE(SendMessageA(lv, LVM_SETITEMTEXTA, 2, reinterpret_cast<LPARAM>(&sub)));

    // The read the owner-draw handlers make: text, image and state.
    char buf[32];
    LVITEMA it{};
    it.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_STATE;
    it.iItem = 2;
    it.stateMask = 0xFFFF;
    it.pszText = buf;
    it.cchTextMax = sizeof buf;
    ASSERT_TRUE(SendMessageA(lv, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it)));
    EXPECT_STREQ("Amount", buf);
    EXPECT_EQ(0u, it.state);
    it.iSubItem = 1;
    SendMessageA(lv, LVM_GETITEMTEXTA, 2, reinterpret_cast<LPARAM>(&it));
    EXPECT_STREQ("Number", buf);
    it.iItem = 7;
    EXPECT_FALSE(SendMessageA(lv, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it)));

    // A click selects and focuses the row, with the changing/changed pair.
    RECT r{LVIR_BOUNDS, 0, 0, 0};
    ASSERT_TRUE(SendMessageA(lv, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r)));
    Host().Clear();
    testkit::Click(lv, 20, (r.top + r.bottom) / 2);
    testkit::PumpUntilIdle();
    EXPECT_EQ(LVIS_SELECTED | LVIS_FOCUSED, SendMessageA(lv, LVM_GETITEMSTATE, 1, LVIS_SELECTED | LVIS_FOCUSED));
    ASSERT_FALSE(Host().list_notes.empty());
    const NMLISTVIEW &changed = Host().list_notes.back();
    EXPECT_EQ(LVN_ITEMCHANGED, changed.hdr.code);
    EXPECT_EQ(1, changed.iItem);
    EXPECT_EQ(101, changed.lParam);
    EXPECT_TRUE(changed.uNewState & LVIS_SELECTED);
    EXPECT_EQ(1u, CountCode(NM_CLICK));
    EXPECT_EQ(1, SendMessageA(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));

    // Down moves the single selection.
    testkit::KeyPress(VK_DOWN);
    testkit::PumpUntilIdle();
    EXPECT_EQ(2, SendMessageA(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    EXPECT_EQ(1, SendMessageA(lv, LVM_GETSELECTEDCOUNT, 0, 0));

    LVHITTESTINFO hi{};
    hi.pt = POINT{20, (r.top + r.bottom) / 2};
    EXPECT_EQ(1, SendMessageA(lv, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hi)));
    EXPECT_TRUE(hi.flags & LVHT_ONITEM);
    hi.pt = POINT{20, 140};
    EXPECT_EQ(-1, SendMessageA(lv, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hi)));

    // The parent may refuse a change.
    g_host_proc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(host, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&RefusingHost)));
    LVITEMA st{};
    st.state = LVIS_SELECTED;
    st.stateMask = LVIS_SELECTED;
    EXPECT_FALSE(SendMessageA(lv, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&st)));
    SetWindowLongPtrA(host, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(g_host_proc));
    EXPECT_EQ(0, SendMessageA(lv, LVM_GETITEMSTATE, 0, LVIS_SELECTED));

    Host().Clear();
    EXPECT_TRUE(SendMessageA(lv, LVM_DELETEITEM, 0, 0));
    ASSERT_EQ(1u, Host().list_notes.size());
    EXPECT_EQ(100, Host().list_notes[0].lParam);
    EXPECT_TRUE(SendMessageA(lv, LVM_DELETEALLITEMS, 0, 0));
    EXPECT_EQ(0, SendMessageA(lv, LVM_GETITEMCOUNT, 0, 0));
    EXPECT_EQ(1u, CountCode(LVN_DELETEALLITEMS));
    DestroyWindow(host);
}

TEST(ListViewControl, OwnerDrawnRowsAndImageLists) {
    HWND host = MakeHost();
    Host().Clear();
    HWND lv = MakeReport(host, LVS_OWNERDRAWFIXED);
    ASSERT_FALSE(Host().measures.empty());
    EXPECT_EQ(static_cast<UINT>(ODT_LISTVIEW), Host().measures[0].CtlType);
    Insert(lv, 0, "a", 7);
    Insert(lv, 1, "b", 8);
    Host().Clear();
    UpdateWindow(lv);
    ASSERT_EQ(2u, Host().draws.size());
    EXPECT_EQ(static_cast<UINT>(ODT_LISTVIEW), Host().draws[1].CtlType);
    EXPECT_EQ(8u, Host().draws[1].itemData);
    EXPECT_EQ(18, Host().draws[1].rcItem.bottom - Host().draws[1].rcItem.top); // the measured height
    DestroyWindow(lv);

    // Images come from the image-list module through its hooks.
    static std::vector<int> drawn;
    static const KstImageListHooks hooks = {[](HIMAGELIST, int i, HDC, int, int, UINT) -> BOOL {
                                                drawn.push_back(i);
                                                return TRUE;
                                            },
                                            [](HIMAGELIST, int *cx, int *cy) -> BOOL {
                                                *cx = 16;
                                                *cy = 16;
                                                return TRUE;
                                            }};
    KstUserSetImageListHooks(&hooks);
    HWND plain = MakeReport(host, 0);
    HIMAGELIST list = reinterpret_cast<HIMAGELIST>(static_cast<uintptr_t>(0x1234));
    EXPECT_EQ(0, SendMessageA(plain, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(list)));
    EXPECT_EQ(reinterpret_cast<LRESULT>(list), SendMessageA(plain, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
    EXPECT_EQ(0, SendMessageA(plain, LVM_GETIMAGELIST, LVSIL_STATE, 0));
    Insert(plain, 0, "x", 1, 4);
    Insert(plain, 1, "y", 2, 9);
    drawn.clear();
    UpdateWindow(plain);
    EXPECT_EQ((std::vector<int>{4, 9}), drawn);
    RECT label{LVIR_LABEL, 0, 0, 0};
    SendMessageA(plain, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&label));
    EXPECT_GE(label.left, 16);
    KstUserSetImageListHooks(nullptr);
    DestroyWindow(host);
}

} // namespace
