// Items measured to fill their control.
#include <gtest/gtest.h>

#include "kestrane/dialogs/list_items.h"
#include "platform/user/menu.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

namespace {

LRESULT CALLBACK Plain(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

} // namespace

TEST(MeasureItemToControl, TheItemTakesTheControlsClientSize) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Plain;
    wc.lpszClassName = "MeasureItemDialog";
    RegisterClassA(&wc);
    HWND dialog = CreateWindowExA(0, "MeasureItemDialog", "", WS_OVERLAPPED, 0, 0, 300, 200, HWND(), HMENU(),
                                  HINSTANCE(), nullptr);
    ASSERT_TRUE(dialog);
    struct Case {
        int width, height;
    };
    for (const Case &c : {Case{120, 18}, Case{1, 40}}) {
        HWND control = CreateWindowExA(0, "MeasureItemDialog", "", WS_CHILD, 5, 5, c.width, c.height, dialog,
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
