// Control objects over the window system's list box and combo box.
#include <gtest/gtest.h>

#include "platform/fw/controls.h"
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
    ASSERT_TRUE(combo.CreateEx(0, "COMBOBOX", nullptr, WS_CHILD | WS_VISIBLE | 3 /* drop-down list */, r,
                               &host.owner, 11));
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
