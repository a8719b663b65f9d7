// Items measured to fill their control.
#include <gtest/gtest.h>

#include <algorithm>

#include "kestrane/dialogs/list_items.h"
#include "platform/user/controls/controls.h"
#include "platform/user/menu.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

namespace {

LRESULT CALLBACK Plain(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

// A plain top-level window standing in for a dialog.
HWND MakePlainDialog(int width, int height) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Plain;
    wc.lpszClassName = "ListItemsDialog";
    RegisterClassA(&wc);
    return CreateWindowExA(0, "ListItemsDialog", "", WS_OVERLAPPED, 0, 0, width, height, HWND(), HMENU(), HINSTANCE(),
                           nullptr);
}

} // namespace

TEST(MeasureItemToControl, TheItemTakesTheControlsClientSize) {
    HWND dialog = MakePlainDialog(300, 200);
    ASSERT_TRUE(dialog);
    struct Case {
        int width, height;
    };
    for (const Case &c : {Case{120, 18}, Case{1, 40}}) {
        HWND control = CreateWindowExA(0, "ListItemsDialog", "", WS_CHILD, 5, 5, c.width, c.height, dialog,
                                       HMENU::FromValue(92), HINSTANCE(), nullptr);
        MEASUREITEMSTRUCT record{};
        record.CtlID = 92;
        record.itemID = 4;
        record.itemData = 77;
        MeasureItemToControl(dialog, &record);
        EXPECT_EQ(record.itemWidth, UINT(c.width));
        EXPECT_EQ(record.itemHeight, UINT(c.height));
        EXPECT_EQ(record.itemID, 4u);
        EXPECT_EQ(record.itemData, 77u);
        DestroyWindow(control);
    }
    // No such control: the record stays as it was.
    MEASUREITEMSTRUCT record{};
    record.CtlID = 93;
    record.itemWidth = 9;
    MeasureItemToControl(dialog, &record);
    EXPECT_EQ(record.itemWidth, 9u);
    EXPECT_EQ(record.itemHeight, 0u);
    MeasureItemToControl(dialog, nullptr);
    DestroyWindow(dialog);
}

// A list scrolls as little as it takes to show the entry: down so that it
// is the last row shown, up so that it is the first, not at all when it is
// shown already; -1 finds the selected entry (the first selected one of a
// multiple-choice list); no such entry, or another class, answers 0.
TEST(EnsureListItemVisible, ScrollsTheEntryIntoViewAsLittleAsItTakes) {
    HWND dialog = MakePlainDialog(300, 400);
    ASSERT_TRUE(dialog);
    for (const long style : {0L, long(LBS_EXTENDEDSEL)}) {
        HWND list = CreateWindowExA(0, "ListBox", "", WS_CHILD | LBS_NOINTEGRALHEIGHT | style, 0, 0, 150, 100, dialog,
                                    HMENU::FromValue(101), HINSTANCE(), nullptr);
        ASSERT_TRUE(list);
        for (int i = 0; i < 12; ++i)
            SendMessageA(list, LB_ADDSTRING, 0, LPARAM("entry"));
        const int height = int(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
        ASSERT_GT(height, 0);
        MoveWindow(list, 0, 0, 150, 3 * height, FALSE);
        RECT client{};
        GetClientRect(list, &client);
        const int rows = std::max(1, int(client.bottom) / height);
        SendMessageA(list, LB_SETTOPINDEX, 0, 0);

        struct Case {
            int32_t index, answer, top;
        };
        const Case cases[] = {{7, 1, 7 - rows + 1}, {2, 1, 2}, {2 + rows - 1, 1, 2}, {12, 0, 2}, {-5, 0, 2}};
        for (const Case &c : cases) {
            EXPECT_EQ(EnsureListItemVisible(list, c.index), c.answer) << style << " " << c.index;
            EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), c.top) << style << " " << c.index;
        }
        EXPECT_EQ(EnsureListItemVisible(list, -1), 0) << "nothing selected";
        if (style)
            SendMessageA(list, LB_SETSEL, TRUE, 10);
        else
            SendMessageA(list, LB_SETCURSEL, 10, 0);
        SendMessageA(list, LB_SETTOPINDEX, 0, 0);
        EXPECT_EQ(EnsureListItemVisible(list, -1), 1);
        EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 10 - rows + 1) << style;
        DestroyWindow(list);
    }
    EXPECT_EQ(EnsureListItemVisible(dialog, 0), 0) << "not a list";
    EXPECT_EQ(EnsureListItemVisible(HWND(), 0), 0);
    DestroyWindow(dialog);
}
