// The in-place edit's own loop (how it ends, what it lets through) and the
// relation dialog's table lists (dragging a line from a field of one list
// to another's, moves that only reflect a scroll).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "kestrane/chrome/inplace_edit.h"
#include "kestrane/chrome/relation_lists.h"
#include "kestrane/shell/propatoms.h"
#include "platform/pm/presparam.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "platform/user/user_hooks.h"
#include "platform/user/window.h"

namespace inplace_edit_test {

// What the host windows heard.
std::vector<UINT> g_heard;
std::vector<WPARAM> g_commands;
int g_sizes = 0;

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SYSCOMMAND:
    case WM_CLOSE:
    case WM_INITMENUPOPUP:
        g_heard.push_back(message);
        return 0;
    case WM_COMMAND:
        if (HIWORD(wParam) == 0) // commands, not the lists' notifications
            g_commands.push_back(wParam);
        return 0;
    case WM_SIZE:
        ++g_sizes;
        break;
    case kRelSelectedLink:
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class InPlaceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_heard.clear();
        g_commands.clear();
        g_sizes = 0;
        static bool registered = false;
        if (!registered) {
            WNDCLASSA wc{};
            wc.lpfnWndProc = HostProc;
            wc.lpszClassName = "InPlaceHost";
            RegisterClassA(&wc);
            registered = true;
        }
        host_ = CreateWindowExA(0, "InPlaceHost", "host", WS_OVERLAPPED | WS_VISIBLE, 40, 40, 500, 400, HWND(), HMENU(),
                                HINSTANCE(), nullptr);
        ASSERT_TRUE(host_);
        other_ = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 10, 200, 100, 20, host_, HMENU(), HINSTANCE(),
                                 nullptr);
    }
    void TearDown() override {
        testkit::ClearResponses();
        DestroyWindow(host_);
        testkit::PumpUntilIdle();
    }
    // Runs an edit over "abc" allowing "xyz" (letters outside it refused).
    bool Edit(std::function<void(HWND)> act, AString *text) {
        *text = "abc";
        AInPlaceEdit edit;
        testkit::Respond("act on the edit", [&] { act(edit.GetSafeHwnd()); });
        const RECT at{10, 10, 150, 30};
        return edit.Run(FwWnd::FromHandle(host_), at, text, AString("xyz"), nullptr, 55);
    }

    HWND host_, other_;
};

TEST_F(InPlaceTest, EnterAcceptsEscapeCancelsAndTheTextComesBack) {
    AString text;
    EXPECT_TRUE(Edit(
        [](HWND) {
            testkit::TypeText("x");
            testkit::KeyPress(VK_RETURN);
        },
        &text));
    EXPECT_STREQ(text.c_str(), "x"); // the text was selected: typing replaced it
    EXPECT_FALSE(Edit([](HWND edit) { PostMessageA(edit, WM_CHAR, VK_ESCAPE, 0); }, &text));
    EXPECT_STREQ(text.c_str(), "abc");
}

TEST_F(InPlaceTest, ALetterNotAllowedBeepsAndASpacePasses) {
    UINT type = 0;
    const int before = KstUserBeeps(&type);
    AString text;
    EXPECT_TRUE(Edit(
        [](HWND) {
            testkit::KeyPress(VK_END);
            testkit::TypeText("q y");
            testkit::KeyPress(VK_RETURN);
        },
        &text));
    EXPECT_STREQ(text.c_str(), "abc y");
    EXPECT_EQ(KstUserBeeps(&type), before + 1);
}

TEST_F(InPlaceTest, AClickElsewhereCancelsAndTheFocusMovingAccepts) {
    AString text;
    EXPECT_FALSE(Edit([](HWND) { testkit::Click(HWND(), 300, 300); }, &text));
    EXPECT_TRUE(Edit([this](HWND) { SetFocus(other_); }, &text));
}

TEST_F(InPlaceTest, CloseIsCarriedOutAfterwardsAndAMenuOnlyEndsTheEdit) {
    AString text;
    EXPECT_FALSE(Edit([this](HWND) { PostMessageA(host_, WM_SYSCOMMAND, SC_CLOSE, 0); }, &text));
    EXPECT_TRUE(g_heard.empty()); // not yet: the edit's loop took it
    testkit::PumpUntilIdle();
    ASSERT_EQ(g_heard.size(), 1u);
    EXPECT_EQ(g_heard[0], UINT(WM_SYSCOMMAND));
    g_heard.clear();
    EXPECT_FALSE(Edit([this](HWND) { PostMessageA(host_, WM_INITMENUPOPUP, 0, 0); }, &text));
    testkit::PumpUntilIdle();
    EXPECT_TRUE(g_heard.empty()); // the menu message is not posted again
}

// Two table lists in a client window inside the host ("the dialog").
class RelationListTest : public InPlaceTest {
  protected:
    void SetUp() override {
        InPlaceTest::SetUp();
        ASSERT_TRUE(CreatePropertyAtoms());
        client_ = CreateWindowExA(0, "InPlaceHost", "", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, 0, 0, 480, 360,
                                  host_, HMENU(), HINSTANCE(), nullptr);
        for (int i = 0; i < 2; ++i) {
            lists_[i] = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_NOTIFY, 20 + 250 * i, 40, 150,
                                        120, client_, HMENU::FromValue(uint32_t(i + 1)), HINSTANCE(), nullptr);
            for (const char *f : {"ID", "NAME", "CITY"})
                SendMessageA(lists_[i], LB_ADDSTRING, 0, LPARAM(f));
            SubclassRelationList(lists_[i]);
        }
    }
    void TearDown() override {
        RelationSelectionTest() = nullptr;
        InPlaceTest::TearDown();
        DestroyPropertyAtoms();
    }
    POINT Item(int list, int item) {
        RECT r{};
        SendMessageA(lists_[list], LB_GETITEMRECT, WPARAM(item), LPARAM(&r));
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(lists_[list], &p);
        return p;
    }
    void Drag(POINT from, POINT to) {
        testkit::MouseDown(from.x, from.y);
        testkit::MouseMove((from.x + to.x) / 2, to.y);
        testkit::MouseMove(to.x, to.y);
        testkit::MouseUp(to.x, to.y);
        testkit::PumpUntilIdle();
    }

    HWND client_, lists_[2];
};

TEST_F(RelationListTest, ALineDroppedOnAFieldRelatesAndOnEmptySpaceNothing) {
    Drag(Item(0, 1), Item(1, 2));
    EXPECT_EQ(RelationDragPhase(), 0);
    ASSERT_EQ(g_commands.size(), 1u);
    EXPECT_EQ(LOWORD(g_commands[0]), kRelateCommand);
    EXPECT_EQ(SendMessageA(lists_[1], LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessageA(lists_[0], LB_GETCURSEL, 0, 0), 1);
    g_commands.clear();
    POINT empty{Item(0, 1).x + 180, Item(0, 1).y + 150};
    Drag(Item(0, 0), empty);
    EXPECT_TRUE(g_commands.empty());
    EXPECT_EQ(RelationDragPhase(), 0);
}

// The parent's test hears of every new selection before the list makes it;
// the frame of the list pressed on keeps the active title colours until
// the list loses the focus.
std::vector<std::pair<int, int>> g_selections;

TEST_F(RelationListTest, SelectionsAreTestedAndThePressedFrameLooksActive) {
    HWND frame = CreateWindowExA(0, "STATIC", "CUSTOMERS", WS_CHILD | WS_VISIBLE, 20, 20, 150, 20, client_, HMENU(),
                                 HINSTANCE(), nullptr);
    HWND title = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 150, 20, frame, HMENU::FromValue(32771u),
                                 HINSTANCE(), nullptr);
    ASSERT_TRUE(frame && title);
    SetWindowLongPtrA(lists_[0], GWLP_USERDATA, LONG_PTR(frame.Value()));
    g_selections.clear();
    RelationSelectionTest() = [](HWND parent, HWND list, int item) {
        EXPECT_EQ(GetParent(list), parent);
        // Told before the list makes the selection: the first one finds
        // the list without it.
        if (g_selections.empty()) {
            EXPECT_NE(SendMessageA(list, LB_GETCURSEL, 0, 0), item);
        }
        g_selections.emplace_back(GetDlgCtrlID(list), item);
    };
    const POINT p = Item(0, 2);
    testkit::MouseDown(p.x, p.y);
    testkit::MouseUp(p.x, p.y);
    testkit::PumpUntilIdle();
    EXPECT_NE(std::find(g_selections.begin(), g_selections.end(), std::make_pair(1, 2)), g_selections.end());
    const struct {
        ULONG param;
        LONG colour;
    } colours[] = {{PP_INACTIVETEXTFGNDCOLOR, SYSCLR_ACTIVETITLETEXT},
                   {PP_INACTIVETEXTBGNDCOLOR, SYSCLR_ACTIVETITLETEXTBGND},
                   {PP_INACTIVECOLOR, SYSCLR_ACTIVETITLE}};
    for (const auto &c : colours) {
        const LONG want = WinQuerySysColor(HWND_DESKTOP, c.colour, 0);
        EXPECT_EQ(KstPmPresParam(title, c.param), std::string(reinterpret_cast<const char *>(&want), sizeof want))
            << c.param;
    }
    g_selections.clear();
    Drag(Item(0, 1), Item(1, 2));
    EXPECT_NE(std::find(g_selections.begin(), g_selections.end(), std::make_pair(2, 2)), g_selections.end());
    SetFocus(other_);
    testkit::PumpUntilIdle();
    for (const auto &c : colours)
        EXPECT_EQ(KstPmPresParam(title, c.param), "") << c.param;
}

TEST_F(RelationListTest, AMoveThatOnlyFollowsAScrollRedrawsNothing) {
    const int sizes = g_sizes;
    MoveWindow(lists_[0], 60, 40, 150, 120, TRUE);
    testkit::PumpUntilIdle();
    EXPECT_EQ(g_sizes, sizes + 1); // a real move: the parent sizes its ranges again
    // The parent scrolled 30 to the right: the list moves 30 left but stays
    // where it was in scrolled coordinates.
    SetScrollRange(client_, SB_HORZ, 0, 100, FALSE);
    SetScrollPos(client_, SB_HORZ, 30, FALSE);
    MoveWindow(lists_[0], 30, 40, 150, 120, TRUE);
    testkit::PumpUntilIdle();
    EXPECT_EQ(g_sizes, sizes + 1);
}

} // namespace inplace_edit_test
