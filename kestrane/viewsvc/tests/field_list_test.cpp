// The list controls of field boxes over a value-list cursor made here (a
// sorted vector of texts): both ends of a short list loaded at once, the
// estimate of a long one until its bottom is reached, the position bar, the
// thumb, typing past the loaded rows, Tab handed to the view, and lists of
// values in one text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kestrane/shell/appstate.h"
#include "kestrane/shell/intl.h"
#include "kestrane/viewsvc/field_list.h"
#include "platform/base/lstr.h"
#include "platform/kernel/memory.h"
#include "platform/user/controls/controls.h"
#include "platform/user/scroll.h"
#include "platform/user/user.h"

namespace {

struct FakeCursor {
    std::vector<std::string> values;
    uint32_t counted = 0; // values reached so far
};

HGLOBAL FakeFetch(void *cursor, const uint32_t *, int32_t *count, bool forward, const char *start, int32_t *position) {
    auto *c = static_cast<FakeCursor *>(cursor);
    const auto n = int32_t(c->values.size());
    int32_t i = forward ? 0 : n - 1;
    if (start) {
        if (forward) {
            i = 0;
            while (i < n && lstrcmpiA(c->values[size_t(i)].c_str(), start) < 0)
                ++i;
        } else {
            i = n - 1;
            while (i >= 0 && lstrcmpiA(c->values[size_t(i)].c_str(), start) > 0)
                --i;
        }
    }
    std::string block;
    int32_t made = 0;
    for (; made < *count && i >= 0 && i < n; ++made, i += forward ? 1 : -1) {
        block += c->values[size_t(i)];
        block += '\0';
        if (forward)
            c->counted = std::max<uint32_t>(c->counted, uint32_t(i + 1));
    }
    if (!forward && made && !start)
        c->counted = std::max<uint32_t>(c->counted, uint32_t(n)); // reading from the end counts the whole list
    *count = made;
    *position = i;
    if (!made)
        return HGLOBAL();
    HGLOBAL h = GlobalAlloc(GHND, block.size() + 1);
    std::memcpy(GlobalLock(h), block.data(), block.size());
    GlobalUnlock(h);
    return h;
}

FakeCursor *g_next = nullptr;

class FieldListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FieldListHooks() = FieldListServices{};
        FieldListHooks().buildCursor = [](const uint32_t *, void *) -> void * { return g_next; };
        FieldListHooks().fetch = FakeFetch;
        FieldListHooks().count = [](void *cursor, uint32_t *count) -> int32_t {
            auto *c = static_cast<FakeCursor *>(cursor);
            *count = c->counted;
            return c->counted >= c->values.size();
        };
        parent_ = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 400, HWND(), HMENU(), HINSTANCE(),
                                  nullptr);
    }
    void TearDown() override {
        DestroyWindow(parent_);
        FieldListHooks() = FieldListServices{};
        g_next = nullptr;
    }
    HWND Make(FakeCursor *cursor, uint32_t style = kListControlListBox, const char *current = "") {
        g_next = cursor;
        FieldListState templ{};
        std::snprintf(templ.currentText, sizeof templ.currentText, "%s", current);
        return CreateFieldListControl(style, RECT{10, 10, 210, 210}, parent_, kFieldListBoxId, HINSTANCE(), &templ,
                                      HFONT());
    }
    static FieldListState Snapshot(HWND list) {
        FieldListState *s = LockListState(list);
        FieldListState copy = *s;
        ReleaseListState(list);
        return copy;
    }
    static std::string Row(HWND list, int i) {
        char text[256] = "";
        SendMessageA(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        return text;
    }
    static FakeCursor Values(int n) {
        FakeCursor c;
        for (int i = 0; i < n; ++i) {
            char text[16];
            std::snprintf(text, sizeof text, "V%04d", i);
            c.values.push_back(text);
        }
        return c;
    }
    HWND parent_ = HWND();
};

TEST_F(FieldListTest, AShortListLoadsBothEndsAtOnceWithoutAPositionBar) {
    FakeCursor c{{"Bergen", "Oslo", "Tromso"}};
    HWND box = Make(&c);
    ASSERT_TRUE(box);
    HWND list = GetListControlOfWindow(box);
    ASSERT_EQ(list, box);
    const FieldListState s = Snapshot(list);
    ASSERT_GE(s.pageRows, 4);
    EXPECT_EQ(s.listFlags & (kListTopLoaded | kListBottomLoaded | kListTotalExact),
              kListTopLoaded | kListBottomLoaded | kListTotalExact);
    EXPECT_EQ(s.positionBar, HWND());
    EXPECT_FALSE(GetDlgItem(list, kPositionBarId));
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(Row(list, 2), "Tromso");
    DestroyListControl(box);
}

TEST_F(FieldListTest, ALongListEstimatesUntilItsBottomIsReached) {
    FakeCursor c = Values(1000);
    HWND box = Make(&c);
    HWND list = GetListControlOfWindow(box);
    FieldListState s = Snapshot(list);
    ASSERT_TRUE(s.positionBar);
    EXPECT_EQ(GetDlgItem(list, kPositionBarId), s.positionBar);
    EXPECT_EQ(s.loadedCount, s.pageRows);
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), LRESULT(s.loadedCount * 3 / 2));
    // A page down keeps one window of rows and moves it on.
    ScrollFieldList(list, SB_PAGEDOWN, 0);
    s = Snapshot(list);
    EXPECT_EQ(s.firstIndex, s.pageRows);
    EXPECT_EQ(Row(list, 0), c.values[s.pageRows]);
    EXPECT_FALSE(s.listFlags & kListTotalExact);
    ScrollFieldList(list, SB_BOTTOM, 0);
    s = Snapshot(list);
    EXPECT_TRUE(s.listFlags & kListBottomLoaded);
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 1000);
    EXPECT_EQ(Row(list, s.loadedCount - 1), "V0999");
    // The bar's last place: its range (100) less its visible portion (10), plus one.
    EXPECT_EQ(GetScrollPos(s.positionBar, SB_CTL), 91);
    DestroyListControl(box);
}

TEST_F(FieldListTest, TheThumbMovesTheWindowOfRows) {
    FakeCursor c = Values(1000);
    HWND box = Make(&c);
    HWND list = GetListControlOfWindow(box);
    // Some pages down: the estimate grows with the values reached.
    for (int i = 0; i < 20; ++i)
        ScrollFieldList(list, SB_PAGEDOWN, 0);
    FieldListState s = Snapshot(list);
    const uint32_t before = s.firstIndex;
    ASSERT_GT(s.totalEstimate, before + s.pageRows);
    ScrollFieldList(list, SB_THUMBPOSITION, 50);
    s = Snapshot(list);
    const uint32_t target = (s.totalEstimate - s.pageRows + 1) / 2;
    EXPECT_GE(s.firstIndex + 1, target);
    EXPECT_LE(s.firstIndex, target + 1);
    EXPECT_LT(s.firstIndex, before); // half the estimate lies before the rows shown
    EXPECT_FALSE(s.listFlags & kListTopLoaded);
    EXPECT_EQ(Row(list, 0), c.values[s.firstIndex]);
    ScrollFieldList(list, SB_THUMBPOSITION, 1);
    s = Snapshot(list);
    EXPECT_EQ(s.firstIndex, 0u);
    EXPECT_EQ(Row(list, 0), "V0000");
    ScrollFieldList(list, SB_THUMBPOSITION, 99);
    s = Snapshot(list);
    EXPECT_TRUE(s.listFlags & kListBottomLoaded);
    EXPECT_EQ(Row(list, s.loadedCount - 1), "V0999");
    DestroyListControl(box);
}

TEST_F(FieldListTest, TypingPastTheLoadedRowsFetchesAPageFromTheText) {
    FakeCursor c;
    for (char first = 'A'; first <= 'Z'; ++first)
        for (int i = 0; i < 20; ++i)
            c.values.push_back(std::string(1, first) + char('a' + i));
    HWND box = Make(&c);
    HWND list = GetListControlOfWindow(box);
    EXPECT_EQ(SendMessageA(list, WM_CHAR, 'T', 0), 0);
    const FieldListState s = Snapshot(list);
    EXPECT_EQ(Row(list, 0), "Ta");
    EXPECT_EQ(s.firstIndex, 19u * 20u);
    EXPECT_STREQ(s.currentText, "Ta");
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 0);
    DestroyListControl(box);
}

std::vector<WPARAM> g_viewChars;
LRESULT CALLBACK ViewStandIn(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CHAR)
        g_viewChars.push_back(wParam);
    return DefWindowProcA(w, message, wParam, lParam);
}

TEST_F(FieldListTest, TabInTheListMovesOnInTheView) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ViewStandIn;
    wc.lpszClassName = "FieldListTestView";
    RegisterClassA(&wc);
    HWND view =
        CreateWindowExA(0, "FieldListTestView", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
    const HWND saved = AppState().currentViewWindow;
    AppState().currentViewWindow = view;
    g_viewChars.clear();
    FakeCursor c{{"Bergen", "Oslo", "Tromso"}};
    HWND box = Make(&c, kListControlListBox, "Oslo");
    HWND list = GetListControlOfWindow(box);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1); // the current text chosen
    SendMessageA(list, WM_CHAR, VK_TAB, 0);
    EXPECT_EQ(g_viewChars, std::vector<WPARAM>{VK_TAB});
    EXPECT_STREQ(Snapshot(list).currentText, "Oslo"); // no search for a tab
    // The arrow keys move the choice.
    SendMessageA(list, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_STREQ(Snapshot(list).currentText, "Tromso");
    char text[256] = "";
    EXPECT_EQ(SendMessageA(list, kListMsgGetText, 0, reinterpret_cast<LPARAM>(text)), 1);
    EXPECT_STREQ(text, "Tromso");
    DestroyListControl(box);
    AppState().currentViewWindow = saved;
    DestroyWindow(view);
}

TEST_F(FieldListTest, ListsOfValuesSplitAtUnquotedSeparatorsAndJoinBack) {
    RefreshIntlSettings();
    const char sep = IntlListSeparator();
    const std::string quoted = std::string("'Smith") + sep + " John'" + sep + " Oslo";
    std::string first, second;
    const char *rest = NextListValue(quoted.c_str(), &first);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(NextListValue(rest, &second), nullptr); // exactly two
    EXPECT_EQ(UnquoteListValue(first), std::string("Smith") + sep + " John");
    EXPECT_EQ(second, "Oslo");
    EXPECT_EQ(UnquoteListValue("='it''s'"), "it's");
    EXPECT_EQ(UnquoteListValue("= plain"), "plain");
    // Joined values come apart into the same values.
    const std::vector<std::string> values = {std::string("a") + sep + " b", "it's", "plain"};
    std::vector<std::string> back;
    const std::string joined = JoinListValues(values);
    for (const char *p = joined.c_str(); p;) {
        std::string v;
        p = NextListValue(p, &v);
        back.push_back(UnquoteListValue(v));
    }
    EXPECT_EQ(back, values);
    // A multiple-choice list takes the joined text and gives it back.
    FakeCursor c{{values[0], "Oslo", "it's", "plain"}};
    HWND box = Make(&c, kListControlListBox | kListMultipleStyle);
    HWND list = GetListControlOfWindow(box);
    SendMessageA(list, kListMsgChoose, WPARAM(-1), reinterpret_cast<LPARAM>(joined.c_str()));
    EXPECT_EQ(SendMessageA(list, kListMsgTextLength, 0, 0), LRESULT(joined.size() + 1));
    std::string out(joined.size() + 1, '\0');
    EXPECT_EQ(SendMessageA(list, kListMsgGetText, 0, reinterpret_cast<LPARAM>(out.data())), 1);
    EXPECT_EQ(std::string(out.c_str()), joined);
    EXPECT_EQ(SendMessageA(list, LB_GETSELCOUNT, 0, 0), 3);
    DestroyListControl(box);
}

// F4 in a combo's list opens and closes the combo's list; in a list box it
// changes nothing.
TEST_F(FieldListTest, F4InAComboListOpensAndClosesIt) {
    for (uint32_t style : {kListControlCombo, kListControlDropDownList}) {
        FakeCursor c{{"Arendal", "Bergen", "Tromso"}};
        HWND combo = Make(&c, style, "Arendal");
        ASSERT_TRUE(combo);
        HWND list = GetListControlOfWindow(combo);
        ASSERT_TRUE(list);
        ASSERT_EQ(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0), 0);
        for (bool dropped : {true, false, true}) {
            SendMessageA(list, WM_KEYDOWN, VK_F4, 0);
            EXPECT_EQ(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) != 0, dropped) << style;
        }
        DestroyListControl(combo);
    }
    FakeCursor d{{"Arendal", "Bergen"}};
    HWND box = Make(&d, kListControlListBox, "Bergen");
    ASSERT_TRUE(box);
    HWND boxList = GetListControlOfWindow(box);
    const LRESULT before = SendMessageA(boxList, LB_GETCURSEL, 0, 0);
    SendMessageA(boxList, WM_KEYDOWN, VK_F4, 0);
    EXPECT_EQ(SendMessageA(boxList, LB_GETCURSEL, 0, 0), before);
    DestroyListControl(box);
}

} // namespace

namespace {

TEST_F(FieldListTest, AComboBoxNamesItsDroppedListAsTheListPart) {
    FakeCursor c{{"Arendal", "Bergen", "Tromso"}};
    HWND combo = Make(&c, kListControlCombo, "Arendal");
    ASSERT_TRUE(combo);
    HWND list = GetListControlOfWindow(combo);
    ASSERT_TRUE(list);
    EXPECT_NE(list, combo);
    char name[32] = "";
    GetClassNameA(list, name, sizeof name);
    EXPECT_STREQ(name, "ComboLBox");
    const FieldListState s = Snapshot(list);
    EXPECT_EQ(s.control, combo);
    EXPECT_TRUE(s.comboEdit);
    char text[64] = "";
    GetWindowTextA(s.comboEdit, text, sizeof text);
    EXPECT_STREQ(text, "Arendal");
    DestroyListControl(combo);
}

// A drag held below or above the list moves the selection a row per mouse
// message, past the loaded rows too; back on the pressed row the list no
// longer counts as changed.
TEST_F(FieldListTest, ADragHeldOutsideTheListMovesTheSelectionOn) {
    FakeCursor c = Values(1000);
    HWND box = Make(&c);
    HWND list = GetListControlOfWindow(box);
    RECT client{};
    GetClientRect(list, &client);
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 2));
    ASSERT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 0);
    const LPARAM below = MAKELPARAM(5, client.bottom + 5), above = MAKELPARAM(5, -5);
    struct Step {
        LPARAM at;
        const char *chosen;
        bool changed;
    } steps[] = {
        {below, "V0001", true},  {below, "V0002", true},  {above, "V0001", true},
        {above, "V0000", false}, {above, "V0000", false},
    };
    for (const Step &st : steps) {
        SendMessageA(list, WM_MOUSEMOVE, MK_LBUTTON, st.at);
        const FieldListState s = Snapshot(list);
        EXPECT_STREQ(s.currentText, st.chosen);
        EXPECT_EQ((s.listFlags & kListChangedWhileHeld) != 0, st.changed) << st.chosen;
    }
    // Past the loaded rows the next rows are fetched.
    const int32_t loaded = Snapshot(list).loadedCount;
    for (int32_t i = 0; i < loaded + 3; ++i)
        SendMessageA(list, WM_MOUSEMOVE, MK_LBUTTON, below);
    const FieldListState s = Snapshot(list);
    EXPECT_EQ(std::string(s.currentText), c.values[size_t(loaded + 3)]);
    SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(5, client.bottom + 5));
    EXPECT_FALSE(Snapshot(list).listFlags & kListButtonHeld);
    // Without a press a move changes nothing.
    SendMessageA(list, WM_MOUSEMOVE, 0, below);
    EXPECT_STREQ(Snapshot(list).currentText, s.currentText);
    DestroyListControl(box);
}

} // namespace
