// The tab box over a parent that records its notifications: list box
// messages it answers itself (invalid indexes, long texts, the ones it
// refuses), keys that skip disabled tabs and wrap only with two tabs or
// more, deleting the selected last tab, and sideways scrolling that stops
// at both ends.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kestrane/dialogs/tab_box.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/testkit/screenshot.h"
#include "platform/testkit/user_kit.h"
#include "platform/testkit/testkit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/cursor_image.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "platform/user/user_hooks.h"

namespace {

constexpr int kTabBoxId = 77;
std::vector<UINT> g_tabNotes; // notification codes the parent got
LPARAM g_tabLastParam = 0;

LRESULT CALLBACK TabParentProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && LOWORD(wParam) == kTabBoxId) {
        g_tabNotes.push_back(HIWORD(wParam));
        g_tabLastParam = lParam;
    }
    return DefWindowProcA(h, message, wParam, lParam);
}

class TabBoxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(RegisterTabBoxClass(HINSTANCE()));
        EXPECT_TRUE(RegisterTabBoxClass(HINSTANCE())); // once
        WNDCLASSA wc{};
        wc.lpfnWndProc = TabParentProc;
        wc.lpszClassName = "TabBoxTestParent";
        RegisterClassA(&wc);
        parent_ = CreateWindowExA(0, "TabBoxTestParent", "", WS_OVERLAPPED, 0, 0, 400, 200, HWND(), HMENU(),
                                  HINSTANCE(), nullptr);
        ASSERT_TRUE(parent_);
        box_ = CreateWindowExA(0, kTabBoxClassName, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, width_, 30, parent_,
                               HMENU(uintptr_t(kTabBoxId)), HINSTANCE(), nullptr);
        ASSERT_TRUE(box_);
        g_tabNotes.clear();
    }
    void TearDown() override { DestroyWindow(parent_); }
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return SendMessageA(box_, message, wParam, lParam);
    }
    void Add(const std::vector<std::string> &texts) {
        for (const std::string &t : texts)
            ASSERT_GE(Send(LB_ADDSTRING, 0, LPARAM(t.c_str())), 0) << t;
    }
    // The dialog manager's question before it handles a key.
    void Key(UINT vk) {
        MSG m{};
        m.hwnd = box_;
        m.message = WM_KEYDOWN;
        m.wParam = vk;
        Send(WM_GETDLGCODE, vk, LPARAM(&m));
    }
    HWND parent_, box_;
    int width_ = 300;
};

TEST_F(TabBoxTest, ListBoxMessagesItAnswersItself) {
    Add({"One", "Two", "Three"});
    EXPECT_EQ(Send(LB_GETCOUNT), 3);
    EXPECT_EQ(Send(LB_GETCURSEL), LB_ERR);
    EXPECT_EQ(Send(LB_GETTOPINDEX), 0);
    EXPECT_EQ(GetWindowLongA(box_, GWL_STYLE) & WS_VSCROLL, 0); // no scroll bar of the list box's own
    EXPECT_GT(TabBoxTabHeight(box_), 0);
    // A text of 90 characters is refused, one of 89 taken.
    EXPECT_EQ(Send(LB_ADDSTRING, 0, LPARAM(std::string(90, 'x').c_str())), LB_ERR);
    EXPECT_EQ(Send(LB_ADDSTRING, 0, LPARAM(std::string(89, 'x').c_str())), 3);
    EXPECT_EQ(Send(LB_DELETESTRING, 3), 0);
    const struct {
        UINT message;
        WPARAM index;
    } invalid[] = {{LB_DELETESTRING, 3}, {LB_SETCURSEL, 5},     {LB_GETITEMDATA, 3}, {LB_SETITEMDATA, 7},
                   {LB_SETTOPINDEX, 3},  {LB_GETITEMHEIGHT, 9}, {kTabEnable, 3},     {kTabIsEnabled, 4},
                   {kTabSetText, 3},     {LB_SETSEL, 0},        {LB_GETSELCOUNT, 0}, {LB_SELITEMRANGE, 0},
                   {LB_GETCARETINDEX, 0}};
    for (const auto &c : invalid)
        EXPECT_EQ(Send(c.message, c.index, LPARAM("x")), LB_ERR) << std::hex << c.message;
    EXPECT_EQ(Send(LB_GETCOUNT), 3);
    EXPECT_EQ(Send(LB_GETCURSEL), LB_ERR); // an invalid index changed nothing
    EXPECT_EQ(Send(LB_SETITEMDATA, 1, 4711), 0);
    EXPECT_EQ(Send(LB_GETITEMDATA, 1), 4711);
    EXPECT_EQ(Send(LB_SETCURSEL, 2), 0);
    EXPECT_EQ(Send(LB_GETSEL, 2), 1);
    EXPECT_EQ(Send(LB_GETSEL, 1), 0);
    EXPECT_TRUE(g_tabNotes.empty()); // selecting by message notifies nobody
    // A new text keeps the tab's data.
    EXPECT_EQ(Send(kTabSetText, 1, LPARAM("Zwei")), 0);
    char text[16] = {};
    Send(LB_GETTEXT, 1, LPARAM(text));
    EXPECT_STREQ(text, "Zwei");
    EXPECT_EQ(Send(LB_GETITEMDATA, 1), 4711);
    // Tabs lie side by side.
    RECT first{}, second{};
    ASSERT_EQ(Send(LB_GETITEMRECT, 0, LPARAM(&first)), 0);
    ASSERT_EQ(Send(LB_GETITEMRECT, 1, LPARAM(&second)), 0);
    EXPECT_EQ(first.left, 0);
    EXPECT_EQ(second.left, first.right);
}

TEST_F(TabBoxTest, KeysSkipDisabledTabsAndWrapOnlyWithTwoOrMore) {
    Add({"A"});
    Send(LB_SETCURSEL, 0);
    for (UINT vk : {UINT(VK_RIGHT), UINT(VK_LEFT)}) {
        Key(vk);
        EXPECT_EQ(Send(LB_GETCURSEL), 0) << vk;
    }
    EXPECT_TRUE(g_tabNotes.empty());
    Add({"B", "C", "D"});
    ASSERT_EQ(Send(kTabEnable, 1, 0), 0);
    EXPECT_EQ(Send(kTabIsEnabled, 1), 0);
    const struct {
        UINT vk;
        int selection;
    } steps[] = {{VK_RIGHT, 2}, {VK_DOWN, 3}, {VK_RIGHT, 0}, {VK_LEFT, 3}, {VK_UP, 2}, {VK_LEFT, 0}};
    for (const auto &s : steps) {
        Key(s.vk);
        EXPECT_EQ(Send(LB_GETCURSEL), s.selection) << s.vk;
    }
    EXPECT_EQ(g_tabNotes, std::vector<UINT>(6, kTabSelected));
    // Characters do not skip a disabled tab, but do not select it either.
    g_tabNotes.clear();
    Send(WM_CHAR, 39);
    EXPECT_EQ(Send(LB_GETCURSEL), 0);
    EXPECT_TRUE(g_tabNotes.empty());
    Send(WM_CHAR, 37);
    EXPECT_EQ(Send(LB_GETCURSEL), 3);
    EXPECT_EQ(g_tabNotes, std::vector<UINT>{kTabSelected});
}

TEST_F(TabBoxTest, DeletingTheSelectedLastTabSelectsTheNewLast) {
    Add({"A", "B", "C"});
    Send(LB_SETCURSEL, 2);
    EXPECT_EQ(Send(LB_DELETESTRING, 2), 0);
    EXPECT_EQ(Send(LB_GETCURSEL), 1);
    // Emptied, the selection is kept until a tab comes again.
    Send(LB_RESETCONTENT);
    EXPECT_EQ(Send(LB_GETCOUNT), 0);
    Add({"Only"});
    EXPECT_EQ(Send(LB_GETCURSEL), 0);
}

TEST_F(TabBoxTest, ScrollingStopsAtBothEnds) {
    // Four tabs of 100 pixels in a box of 300.
    Add({"A", "B", "C", "D"});
    for (WPARAM i = 0; i < 4; ++i)
        ASSERT_EQ(Send(LB_SETITEMHEIGHT, i, 100), 0);
    EXPECT_EQ(Send(LB_GETITEMHEIGHT, 2), 100);
    EXPECT_EQ(Send(kTabScroll, WPARAM(30)), 0);
    EXPECT_EQ(Send(LB_GETTOPINDEX), 0);
    EXPECT_EQ(Send(kTabGetScrollOffset), 30);
    EXPECT_EQ(Send(kTabScroll, WPARAM(150)), 0);
    EXPECT_EQ(Send(LB_GETTOPINDEX), 1);
    EXPECT_EQ(Send(kTabGetScrollOffset), 80);
    // Far right: stops once the last tab is wholly in the strip.
    Send(kTabScroll, WPARAM(1000));
    RECT last{};
    ASSERT_EQ(Send(LB_GETITEMRECT, 3, LPARAM(&last)), 0);
    EXPECT_LE(last.right, width_ - 1);
    EXPECT_GT(last.right, width_ - 1 - 100);
    // Far left: tab 0 at offset 0.
    Send(kTabScroll, WPARAM(-1000));
    EXPECT_EQ(Send(LB_GETTOPINDEX), 0);
    EXPECT_EQ(Send(kTabGetScrollOffset), 0);
    // Clicks land on the tab under them; a disabled tab takes none.
    Send(kTabEnable, 1, 0);
    Send(WM_LBUTTONDOWN, 0, MAKELPARAM(150, 2));
    EXPECT_EQ(Send(LB_GETCURSEL), LB_ERR);
    Send(WM_LBUTTONDOWN, 0, MAKELPARAM(250, 2));
    EXPECT_EQ(Send(LB_GETCURSEL), 2);
    EXPECT_EQ(g_tabNotes, std::vector<UINT>{kTabSelected});
    // Painting the row draws without failing (nothing to compare: the
    // bitmap pieces are the language module's).
    InvalidateRect(box_, nullptr, TRUE);
    UpdateWindow(box_);
}

// Dragging the selected tab (style 0x8000): released over the box, the
// parent hears where; near the right end the row scrolls on each tick.
TEST_F(TabBoxTest, DraggingTheSelectedTab) {
    Add({"A", "B", "C", "D"});
    for (WPARAM i = 0; i < 4; ++i)
        Send(LB_SETITEMHEIGHT, i, 100);
    Send(LB_SETCURSEL, 0);
    // Without the style a press on the selected tab starts nothing.
    Send(WM_LBUTTONDOWN, 0, MAKELPARAM(20, 2));
    EXPECT_NE(GetCapture(), box_);
    Send(kTabSetStyle, 0, kTabDefaultStyle | kTabDraggable);
    Send(WM_LBUTTONDOWN, 0, MAKELPARAM(20, 2));
    EXPECT_EQ(GetCapture(), box_);
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(290, 2));
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(290, 2)); // the same place: the row is to scroll right
    Send(WM_TIMER, 2);
    EXPECT_EQ(Send(kTabGetScrollOffset), 10);
    Send(WM_TIMER, 1); // not the running timer
    EXPECT_EQ(Send(kTabGetScrollOffset), 10);
    Send(WM_LBUTTONUP, 0, MAKELPARAM(150, 2));
    EXPECT_NE(GetCapture(), box_);
    EXPECT_EQ(g_tabNotes, std::vector<UINT>{kTabDroppedCode});
    EXPECT_EQ(LOWORD(g_tabLastParam), 150);
    EXPECT_EQ(HIWORD(g_tabLastParam), kTabDroppedCode);
    // After the drag the timer ticks nothing.
    Send(WM_TIMER, 2);
    EXPECT_EQ(Send(kTabGetScrollOffset), 10);
}

// A tick whose timer cannot be set again scrolls once more and ends the
// auto-scroll: later ticks of that timer move nothing.
TEST_F(TabBoxTest, AFailingTimerEndsAutoScroll) {
    Add({"A", "B", "C", "D"});
    for (WPARAM i = 0; i < 4; ++i)
        Send(LB_SETITEMHEIGHT, i, 100);
    Send(LB_SETCURSEL, 0);
    Send(kTabSetStyle, 0, kTabDefaultStyle | kTabDraggable);
    Send(WM_LBUTTONDOWN, 0, MAKELPARAM(20, 2));
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(290, 2));
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(290, 2));
    Send(WM_TIMER, 2);
    EXPECT_EQ(Send(kTabGetScrollOffset), 10);
    const bool failedBefore = KstUserFailTimers(true);
    Send(WM_TIMER, 2);
    KstUserFailTimers(failedBefore);
    EXPECT_EQ(Send(kTabGetScrollOffset), 20);
    Send(WM_TIMER, 2);
    EXPECT_EQ(Send(kTabGetScrollOffset), 20);
    Send(WM_LBUTTONUP, 0, MAKELPARAM(150, 2));
    EXPECT_NE(GetCapture(), box_);
}

// The tabs drawn from the language module's pieces: a tab is its text
// with an edge on either side, and the scroll arrows come and go with the
// row's width and take the row sideways.
class TabBoxPiecesTest : public TabBoxTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        TabBoxTest::SetUp();
        ShowWindow(parent_, SW_SHOW);
        UseFont(box_, kDialogFontHeight);
    }
    void TearDown() override {
        TabBoxTest::TearDown();
        for (HFONT font : fonts_)
            DeleteObject(font);
        FreeLanguageModule();
    }
    // The dialogs' font (8 points at 96 dots an inch), or a larger one.
    static constexpr int kDialogFontHeight = -11;
    void UseFont(HWND box, int height) {
        LOGFONTA font{};
        font.lfHeight = height;
        std::strcpy(font.lfFaceName, "MS Sans Serif");
        fonts_.push_back(CreateFontIndirectA(&font));
        SendMessageA(box, WM_SETFONT, WPARAM(fonts_.back().Value()), 0);
    }
    std::vector<HFONT> fonts_;
    // The width of text in the font of box.
    int TextWidth(const char *text, HWND box = HWND()) {
        box = box ? box : box_;
        HDC dc = GetDC(box);
        HFONT font = HFONT::FromValue(uint32_t(SendMessageA(box, WM_GETFONT, 0, 0)));
        HGDIOBJ old = font ? SelectObject(dc, font) : HGDIOBJ();
        SIZE size{};
        GetTextExtentPointA(dc, text, int(std::strlen(text)), &size);
        if (font)
            SelectObject(dc, old);
        ReleaseDC(box, dc);
        return size.cx;
    }
    HWND Arrows() { return GetDlgItem(box_, 1234); }
};

// A drag shows the module's own cursors: 21 where the tab can go, 16 where
// it cannot; the release puts back the cursor it found.
TEST_F(TabBoxPiecesTest, DraggingShowsTheModulesDropAndNoDropCursors) {
    auto own = [](int id) { return LoadCursorA(AppState().languageModule, MAKEINTRESOURCEA(id)); };
    for (int id : {21, 16}) {
        ASSERT_TRUE(own(id)) << "the module has cursor " << id;
        EXPECT_TRUE(KstUserGetCursorImage(own(id), nullptr)) << "cursor " << id << " has an image";
    }
    EXPECT_NE(own(21), own(16));
    Add({"First", "Second", "Third"});
    Send(LB_SETCURSEL, 0);
    Send(kTabSetStyle, 0, kTabDefaultStyle | kTabDraggable);
    const HCURSOR before = LoadCursorA(HINSTANCE(), IDC_ARROW);
    SetCursor(before);
    Send(WM_LBUTTONDOWN, 0, MAKELPARAM(4, 2));
    ASSERT_EQ(GetCapture(), box_);
    const int second = int(Send(LB_GETITEMHEIGHT, 0)) + 4;
    const struct {
        const char *where;
        int x, y;
        int cursor;
    } moves[] = {
        {"over the second tab", second, 2, 21},
        {"below the box", second, 100, 16},
        {"over the third tab again", second + int(Send(LB_GETITEMHEIGHT, 1)), 2, 21},
    };
    for (const auto &m : moves) {
        Send(WM_MOUSEMOVE, 0, MAKELPARAM(m.x, m.y));
        EXPECT_EQ(GetCursor(), own(m.cursor)) << m.where;
    }
    Send(WM_LBUTTONUP, 0, MAKELPARAM(second, 2));
    EXPECT_EQ(GetCursor(), before);
}

TEST_F(TabBoxPiecesTest, TabsAreDrawnFromThePieces) {
    Add({"First", "Second", "Third"});
    // The small set: edges of 8 pixels, pieces 16 high.
    EXPECT_EQ(Send(LB_GETITEMHEIGHT, 1), 2 * 8 + TextWidth("Second"));
    EXPECT_GE(TabBoxTabHeight(box_), 16);
    Send(LB_SETCURSEL, 1);
    InvalidateRect(box_, nullptr, TRUE);
    UpdateWindow(box_);
    const std::string png = testkit::TempDir() + "/tabs.png";
    ASSERT_TRUE(testkit::Screenshot(box_, png));
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(testkit::ReadPng(png, &width, &height, &pixels));
    auto at = [&](int x, int y) { return pixels[size_t(y * width + x)]; };
    RECT first{}, second{}, third{};
    ASSERT_EQ(Send(LB_GETITEMRECT, 0, LPARAM(&first)), 0);
    ASSERT_EQ(Send(LB_GETITEMRECT, 1, LPARAM(&second)), 0);
    ASSERT_EQ(Send(LB_GETITEMRECT, 2, LPARAM(&third)), 0);
    const int bottom = TabBoxTabHeight(box_) - 1, base = bottom - 1;
    // Tab 0's left side rises in white from the base line.
    EXPECT_EQ(at(0, base), 0xFFFFFFu);
    // The last tab's right side falls in black to its base line.
    EXPECT_EQ(at(third.right - 1, base), 0x000000u);
    // A tab that is not selected stands on a white base line; the
    // selected one opens onto the page below.
    EXPECT_EQ(at((first.left + first.right) / 2, base), 0xFFFFFFu);
    EXPECT_NE(at((second.left + second.right) / 2, base), 0xFFFFFFu);
    // Where the selected tab meets the next, its own black side comes down
    // to the bottom; the next tab's white side rises to its top line.
    EXPECT_EQ(at(second.right - 1, bottom), 0x000000u);
    EXPECT_EQ(at(second.right + 3, 2), 0xFFFFFFu);

    // A large font takes the large set: edges of 10 pixels, 22 high.
    HWND large = CreateWindowExA(0, kTabBoxClassName, "", WS_CHILD | WS_VISIBLE, 0, 40, width_, 30, parent_,
                                 HMENU(uintptr_t(kTabBoxId + 1)), HINSTANCE(), nullptr);
    ASSERT_TRUE(large);
    UseFont(large, -16);
    ASSERT_EQ(SendMessageA(large, LB_ADDSTRING, 0, LPARAM("Second")), 0);
    EXPECT_GE(TabBoxTabHeight(large), 22);
    EXPECT_EQ(SendMessageA(large, LB_GETITEMHEIGHT, 0, 0), 2 * 10 + TextWidth("Second", large));
    DestroyWindow(large);
}

TEST_F(TabBoxPiecesTest, ScrollArrowsComeWithAWideRowAndScrollIt) {
    Add({"A", "B", "C"});
    EXPECT_FALSE(Arrows()) << "narrow tabs, style 0x801: no arrows";
    for (WPARAM i = 0; i < 3; ++i)
        Send(LB_SETITEMHEIGHT, i, 150);
    HWND arrows = Arrows();
    ASSERT_TRUE(arrows);
    RECT square{};
    GetWindowRect(arrows, &square);
    MapWindowPoints(HWND(), box_, reinterpret_cast<POINT *>(&square), 2);
    const int side = TabBoxTabHeight(box_) - 1;
    EXPECT_EQ(square.right, width_);
    EXPECT_EQ(square.right - square.left, side);
    EXPECT_EQ(square.top, 1);
    // The right arrow scrolls 10 pixels towards the end, the left one back.
    const struct {
        int x;
        int offset;
    } presses[] = {{side - 2, 10}, {side - 2, 20}, {1, 10}, {1, 0}, {1, 0}};
    for (const auto &p : presses) {
        SendMessageA(arrows, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, side / 2));
        SendMessageA(arrows, WM_LBUTTONUP, 0, MAKELPARAM(p.x, side / 2));
        EXPECT_EQ(Send(kTabGetScrollOffset), p.offset) << p.x;
    }
    EXPECT_TRUE(g_tabNotes.empty()) << "the arrows are not the tabs: no notification";
    // Narrow tabs again: the arrows go; the style can ask for them always.
    for (WPARAM i = 0; i < 3; ++i)
        Send(LB_SETITEMHEIGHT, i, 20);
    EXPECT_FALSE(Arrows());
    Send(kTabSetStyle, 0, kTabDefaultStyle | kTabAlwaysArrows);
    SetWindowPos(box_, HWND(), 0, 0, width_ + 10, 30, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_TRUE(Arrows());
}

} // namespace
