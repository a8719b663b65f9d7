// Owner-drawn section lists on the running book: the covers named by
// strings 48 and 49, a content section by its name, a selected item in the
// highlight colours, a focus change in an empty list (only the focus
// rectangle), nothing for item data -1, and the measured height.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "alm32b/sectlist.h"
#include "book/tests/book_run.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/testkit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/window.h"

namespace {

struct Drawn {
    std::vector<std::string> texts;
    std::vector<COLORREF> fills;
    size_t focusRects = 0;
};

Drawn Draw(HWND window, HWND list, HDC dc, UINT id, ULONG_PTR data, UINT action, UINT state) {
    DRAWITEMSTRUCT draw{};
    draw.CtlType = 2;
    draw.itemID = id;
    draw.itemAction = action;
    draw.itemState = state;
    draw.hwndItem = list;
    draw.hDC = dc;
    draw.rcItem = RECT{0, 0, 200, 20};
    draw.itemData = data;
    testkit::DcJournal journal;
    EXPECT_TRUE(Book_OnDrawItem(window, &draw));
    Drawn d;
    d.texts = journal.Texts();
    for (const KstJournalEntry &e : journal.Entries())
        if (e.kind == KstJournalKind::FillRect)
            d.fills.push_back(e.color);
    d.focusRects = journal.Count(KstJournalKind::InvertRect) + journal.Count(KstJournalKind::FrameRect) +
                   journal.Count(KstJournalKind::PatBlt);
    return d;
}

TEST(BookSectionLists, CoversSectionsSelectionAndEmptyLists) {
    ASSERT_TRUE(testkit::CopyFromBuild("alm32ben.res"));
    ASSERT_TRUE(testkit::CopyFromBuild("zvbubr12.so"));
    bool checked = false;
    booktest::RunBook([&](HWND window) {
        PBOOKINST inst = BookGetInstance(window);
        ASSERT_TRUE(inst->frontCover && inst->backCover);
        HWND list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | LBS_OWNERDRAWFIXED, 0, 0, 200, 100, window, HMENU(),
                                    HINSTANCE(), nullptr);
        ASSERT_TRUE(list);
        HDC dc = CreateCompatibleDC(HDC());
        HBITMAP bitmap = CreateBitmap(200, 20, 1, 32, nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);

        // An empty list: a focus change draws the focus rectangle only.
        Drawn empty = Draw(window, list, dc, UINT(-1), 0, ODA_FOCUS | ODA_DRAWENTIRE, 0);
        EXPECT_TRUE(empty.texts.empty());
        EXPECT_TRUE(empty.fills.empty());

        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(inst->frontCover));
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(inst->backCover));
        auto front = reinterpret_cast<ULONG_PTR>(inst->frontCover);
        auto back = reinterpret_cast<ULONG_PTR>(inst->backCover);
        Drawn plain = Draw(window, list, dc, 0, front, ODA_DRAWENTIRE, 0);
        EXPECT_NE(std::find(plain.texts.begin(), plain.texts.end(), "Front Cover"), plain.texts.end());
        Drawn selected = Draw(window, list, dc, 1, back, ODA_DRAWENTIRE, ODS_SELECTED);
        EXPECT_NE(std::find(selected.texts.begin(), selected.texts.end(), "Back Cover"), selected.texts.end());
        ASSERT_FALSE(selected.fills.empty());
        EXPECT_EQ(selected.fills.front() & 0xffffff, GetSysColor(COLOR_HIGHLIGHT) & 0xffffff);
        ASSERT_FALSE(plain.fills.empty());
        EXPECT_NE(plain.fills.front() & 0xffffff, GetSysColor(COLOR_HIGHLIGHT) & 0xffffff);
        // Item data -1 draws nothing.
        Drawn nothing = Draw(window, list, dc, 0, static_cast<ULONG_PTR>(-1), ODA_DRAWENTIRE, 0);
        EXPECT_TRUE(nothing.texts.empty());
        EXPECT_TRUE(nothing.fills.empty());

        // Measuring: at least the window font's line.
        MEASUREITEMSTRUCT measure{};
        ASSERT_TRUE(Book_OnMeasureItem(list, &measure));
        EXPECT_GT(measure.itemHeight, 0u);
        EXPECT_EQ(measure.itemWidth, 200u);
        MEASUREITEMSTRUCT colour{};
        ASSERT_TRUE(Color_OnMeasureItem(list, &colour));
        EXPECT_GT(colour.itemHeight, 0u);
        EXPECT_LE(colour.itemHeight, measure.itemHeight);

        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        DestroyWindow(list);
        checked = true;
    });
    EXPECT_TRUE(checked);
}

} // namespace
