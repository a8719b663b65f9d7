// Control objects over the window system's list box and combo box.
#include <gtest/gtest.h>

#include "platform/fw/controls.h"
#include "platform/fw/gdiobj.h"
#include "platform/fw/imagelist.h"
#include "platform/testkit/user_kit.h"

namespace {

struct Host {
    Host() {
        RECT r{0, 0, 300, 200};
        owner.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, r, nullptr, 0);
    }
    ~Host() { owner.DestroyWindow(); }
    FwWnd owner;
};

} // namespace

TEST(FwListBox, ItemsTextsAndDataThroughTheObject) {
    Host host;
    FwListBox list;
    RECT r{0, 0, 120, 100};
    ASSERT_TRUE(list.CreateEx(0, "LISTBOX", nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL, r, &host.owner, 10));
    EXPECT_EQ(list.AddString("alpha"), 0);
    EXPECT_EQ(list.AddString("beta"), 1);
    EXPECT_EQ(list.InsertString(0, "first"), 0);
    EXPECT_EQ(list.GetCount(), 3);
    list.SetItemData(2, 0xAAAABBBB);
    EXPECT_EQ(list.GetItemData(2), 0xAAAABBBBu);
    FwString text;
    EXPECT_EQ(list.GetText(1, text), 5);
    EXPECT_TRUE(text == "alpha");
    EXPECT_EQ(list.GetText(9, text), -1); // no such item
    EXPECT_TRUE(text == "");
    EXPECT_EQ(list.FindStringExact(-1, "beta"), 2);
    EXPECT_EQ(list.SetCurSel(1), 1);
    EXPECT_EQ(list.GetCurSel(), 1);
    EXPECT_EQ(list.DeleteString(0), 2);
    list.ResetContent();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetCurSel(), -1);
}

TEST(FwComboBox, ItemsAndTheSelectionThroughTheObject) {
    Host host;
    FwComboBox combo;
    RECT r{0, 0, 120, 100};
    ASSERT_TRUE(
        combo.CreateEx(0, "COMBOBOX", nullptr, WS_CHILD | WS_VISIBLE | 3 /* drop-down list */, r, &host.owner, 11));
    for (const char *t : {"8", "9", "10"})
        combo.AddString(t);
    combo.SetItemData(2, 10);
    EXPECT_EQ(combo.GetCount(), 3);
    EXPECT_EQ(combo.SelectString(-1, "10"), 2);
    EXPECT_EQ(combo.GetCurSel(), 2);
    EXPECT_EQ(combo.GetItemData(combo.GetCurSel()), 10u);
    FwString text;
    combo.GetLBText(0, text);
    EXPECT_TRUE(text == "8");
    EXPECT_FALSE(combo.GetDroppedState());
}

TEST(FwListCtrl, ItemsColumnsStatesAndImageListsThroughTheObject) {
    Host host;
    FwListCtrl list;
    RECT r{0, 0, 200, 120};
    ASSERT_TRUE(list.CreateEx(0, "SysListView32", nullptr, WS_CHILD | WS_VISIBLE | 1 /* report */, r, &host.owner, 12));
    EXPECT_EQ(list.InsertColumn(0, "Name", 0, 80), 0);
    EXPECT_EQ(list.GetColumnWidth(0), 80);
    EXPECT_TRUE(list.SetColumnWidth(0, 100));
    EXPECT_EQ(list.GetColumnWidth(0), 100);

    EXPECT_EQ(list.InsertItem(0, "first", 1), 0);
    EXPECT_EQ(list.InsertItem(FW_LVIF_TEXT | FW_LVIF_PARAM, 1, "second", 0, 0, 0, 0x1234), 1);
    EXPECT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemData(1), 0x1234);
    EXPECT_TRUE(list.SetItemData(0, 77));
    EXPECT_EQ(list.GetItemData(0), 77);
    EXPECT_TRUE(list.GetItemText(1, 0) == "second");
    EXPECT_TRUE(list.SetItemText(1, 0, "renamed"));
    EXPECT_TRUE(list.GetItemText(1, 0) == "renamed");
    int image = -1;
    FwString text;
    ASSERT_TRUE(list.GetItem(0, FW_LVIF_TEXT | FW_LVIF_IMAGE, &text, &image, nullptr, nullptr));
    EXPECT_TRUE(text == "first");
    EXPECT_EQ(image, 1);
    EXPECT_FALSE(list.GetItem(9, FW_LVIF_TEXT, &text, nullptr, nullptr, nullptr));

    EXPECT_TRUE(list.SetItemState(1, FW_LVIS_SELECTED, FW_LVIS_SELECTED));
    EXPECT_EQ(list.GetItemState(1, FW_LVIS_SELECTED), static_cast<UINT>(FW_LVIS_SELECTED));
    EXPECT_EQ(list.GetNextItem(-1, FW_LVIS_SELECTED), 1);
    EXPECT_EQ(list.GetSelectedCount(), 1);
    EXPECT_GT(list.GetStringWidth("renamed"), list.GetStringWidth("r"));

    // A framework image list installed as the small images.
    FwImageList icons;
    ASSERT_TRUE(icons.Create(16, 16, FW_ILC_MASK, 2, 2));
    EXPECT_EQ(list.SetImageList(icons.GetSafeHandle(), FW_LVSIL_SMALL), 0u);
    EXPECT_EQ(list.GetImageList(FW_LVSIL_SMALL), icons.GetSafeHandle());

    EXPECT_TRUE(list.DeleteItem(0));
    EXPECT_EQ(list.GetItemCount(), 1);
    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetItemCount(), 0);
    UINT flags = 0;
    EXPECT_EQ(list.HitTest(POINT{5, 60}, &flags), -1);
    list.SetImageList(0, FW_LVSIL_SMALL);
}

TEST(FwListCtrl, TheListViewDrawsTheImagesOfAFrameworkImageList) {
    Host host;
    FwListCtrl list;
    RECT r{0, 0, 200, 120};
    ASSERT_TRUE(list.CreateEx(0, "SysListView32", nullptr, WS_CHILD | WS_VISIBLE | 1 /* report */, r, &host.owner, 12));
    list.InsertColumn(0, "Name", 0, 150);
    FwImageList icons;
    ASSERT_TRUE(icons.Create(16, 16, FW_ILC_COLORDDB, 1, 1));
    HDC screen = GetDC(HWND());
    HBITMAP red = CreateCompatibleBitmap(screen, 16, 16);
    ReleaseDC(HWND(), screen);
    {
        FwDC dc;
        dc.CreateCompatibleDC(HDC());
        HGDIOBJ old = dc.SelectObject(red);
        dc.FillSolidRect(RECT{0, 0, 16, 16}, RGB(255, 0, 0));
        dc.SelectObject(old);
    }
    ASSERT_EQ(icons.Add(red, HBITMAP()), 0);
    DeleteObject(red);
    list.SetImageList(icons.GetSafeHandle(), FW_LVSIL_SMALL);
    ASSERT_EQ(list.InsertItem(0, "item", 0), 0);
    UpdateWindow(list);

    RECT icon{1 /* the icon's rectangle */, 0, 0, 0};
    ASSERT_TRUE(list.SendMessage(0x100E /* LVM_GETITEMRECT */, 0, reinterpret_cast<LPARAM>(&icon)));
    EXPECT_GE(icon.right - icon.left, 16); // room for the image, by the size hook
    HDC dc = GetDC(list);
    EXPECT_EQ(GetPixel(dc, (icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2), RGB(255, 0, 0));
    ReleaseDC(list, dc);
    list.SetImageList(0, FW_LVSIL_SMALL);
}
