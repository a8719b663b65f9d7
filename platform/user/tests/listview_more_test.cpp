// The list view's measuring and style queries: string widths in the
// control's font, the style-bits query, and columns sized to contents.
#include <gtest/gtest.h>

#include <string>

#include "control_host.h"
#include "platform/testkit/user_kit.h"

using namespace usertest;

namespace {

int Insert(HWND lv, int at, const char *text) {
    LVITEMA it{};
    it.mask = LVIF_TEXT;
    it.iItem = at;
    it.pszText = const_cast<char *>(text);
    return static_cast<int>(SendMessageA(lv, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it)));
}

int Width(HWND lv, const char *s) {
    return static_cast<int>(SendMessageA(lv, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(s)));
}

TEST(ListViewMore, StringWidthFollowsTextAndFont) {
    HWND host = MakeHost();
    HWND lv = MakeControl(host, WC_LISTVIEWA, "", LVS_REPORT, 60, 10, 10, 300, 150);
    ASSERT_TRUE(lv);
    EXPECT_EQ(0, Width(lv, nullptr));
    EXPECT_EQ(0, Width(lv, ""));
    int one = Width(lv, "W");
    EXPECT_GT(one, 0);
    EXPECT_GT(Width(lv, "WWWWWWWWWW"), one * 5);
    EXPECT_LT(Width(lv, "i"), Width(lv, "WWWW"));
    DestroyWindow(host);
}

TEST(ListViewMore, StyleQueryAnswersWindowStyle) {
    HWND host = MakeHost();
    struct Case {
        DWORD style;
        bool owner_report;
    } cases[] = {
        {LVS_REPORT | LVS_OWNERDRAWFIXED, true},
        {LVS_REPORT, false},
        {LVS_SMALLICON | LVS_OWNERDRAWFIXED, false},
    };
    for (const auto &c : cases) {
        HWND lv = MakeControl(host, WC_LISTVIEWA, "", c.style, 61, 10, 10, 200, 100);
        ASSERT_TRUE(lv);
        DWORD bits = static_cast<DWORD>(SendMessageA(lv, 0x1035, 0, 0));
        EXPECT_EQ(c.style, bits & 0xFFFF) << std::hex << c.style;
        EXPECT_EQ(c.owner_report, (bits & 0x401) == 0x401) << std::hex << c.style;
        EXPECT_NE(0u, bits & WS_CHILD);
        DestroyWindow(lv);
    }
    DestroyWindow(host);
}

TEST(ListViewMore, OwnerDrawnReportRowsAnswerEveryPartOfAHit) {
    HWND host = MakeHost();
    struct Case {
        DWORD style;
        UINT flags;
    } cases[] = {
        {LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_NOCOLUMNHEADER, LVHT_ONITEM},
        {LVS_REPORT | LVS_NOCOLUMNHEADER, LVHT_ONITEMLABEL},
    };
    for (const auto &c : cases) {
        HWND lv = MakeControl(host, WC_LISTVIEWA, "", c.style, 62, 10, 10, 200, 100);
        ASSERT_TRUE(lv);
        LVCOLUMNA column{};
        column.mask = LVCF_WIDTH;
        column.cx = 150;
        SendMessageA(lv, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
        Insert(lv, 0, "first");
        LVHITTESTINFO hi{};
        hi.pt = POINT{3, 2};
        EXPECT_EQ(0, SendMessageA(lv, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hi)));
        EXPECT_EQ(c.flags, hi.flags) << std::hex << c.style;
        DestroyWindow(lv);
    }
    DestroyWindow(host);
}

TEST(ListViewMore, AutoSizeColumnFitsContents) {
    HWND host = MakeHost();
    HWND lv = MakeControl(host, WC_LISTVIEWA, "", LVS_REPORT, 60, 10, 10, 300, 150);
    LVCOLUMNA col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.pszText = const_cast<char *>("A rather long header");
    col.cx = 10;
    ASSERT_EQ(0, SendMessageA(lv, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&col)));
    Insert(lv, 0, "ab");
    const char *long_text = "A much longer item text here";
    Insert(lv, 1, long_text);

    ASSERT_TRUE(SendMessageA(lv, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(LVSCW_AUTOSIZE, 0)));
    int fit = static_cast<int>(SendMessageA(lv, LVM_GETCOLUMNWIDTH, 0, 0));
    EXPECT_GE(fit, Width(lv, long_text));
    EXPECT_LT(fit, Width(lv, long_text) + 40);

    // Removing the long item and sizing again shrinks the column.
    SendMessageA(lv, LVM_DELETEITEM, 1, 0);
    SendMessageA(lv, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(LVSCW_AUTOSIZE, 0));
    int small = static_cast<int>(SendMessageA(lv, LVM_GETCOLUMNWIDTH, 0, 0));
    EXPECT_LT(small, fit);
    EXPECT_GE(small, Width(lv, "ab"));

    // With the header counted, the header text fits too.
    SendMessageA(lv, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(LVSCW_AUTOSIZE_USEHEADER, 0));
    EXPECT_GE(SendMessageA(lv, LVM_GETCOLUMNWIDTH, 0, 0), Width(lv, "A rather long header"));

    // A plain width still sets exactly; a column that does not exist fails.
    EXPECT_TRUE(SendMessageA(lv, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(77, 0)));
    EXPECT_EQ(77, SendMessageA(lv, LVM_GETCOLUMNWIDTH, 0, 0));
    EXPECT_FALSE(SendMessageA(lv, LVM_SETCOLUMNWIDTH, 3, MAKELPARAM(LVSCW_AUTOSIZE, 0)));
    DestroyWindow(host);
}

} // namespace
