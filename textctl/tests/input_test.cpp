// Keyboard and mouse input through the window system's queue: typing,
// cursor keys with Shift and Ctrl, clicks, drags, double clicks and Delete.
#include "platform/testkit/user_kit.h"
#include "platform/testkit/virtual_clock.h"
#include "platform/user/user_hooks.h"
#include "textctl/tests/selection_fixture.h"
#include "textctl/tests/test_host.h"

namespace txtest {
namespace {

TEST_F(TextControlTest, TypedKeysEditAndMoveTheCaret) {
    HWND c = Create(10, 10, 300, 120);
    ASSERT_TRUE(c);
    ShowWindow(c, SW_SHOWNA);
    SetFocus(c);
    testkit::PumpUntilIdle();
    Notifications().clear();
    testkit::TypeText("one two");
    testkit::PumpUntilIdle();
    EXPECT_EQ(Text(c), "one two");
    EXPECT_TRUE(Notified(TXN_CHANGE));
    struct Case {
        std::vector<UINT> keys; // pressed in order, modifiers held while the last is pressed
        Sel to;
    };
    const std::vector<Case> cases = {
        {{VK_HOME}, {0, 0}},
        {{VK_RIGHT}, {1, 1}},
        {{VK_SHIFT, VK_RIGHT}, {2, 1}},
        {{VK_CONTROL, VK_RIGHT}, {4, 4}},
        {{VK_SHIFT, VK_CONTROL, VK_END}, {7, 4}},
        {{VK_LEFT}, {6, 6}},
        {{VK_CONTROL, VK_HOME}, {0, 0}},
    };
    for (const Case &k : cases) {
        for (size_t i = 0; i + 1 < k.keys.size(); i++)
            testkit::KeyDown(k.keys[i]);
        testkit::KeyPress(k.keys.back());
        for (size_t i = k.keys.size() - 1; i-- > 0;)
            testkit::KeyUp(k.keys[i]);
        testkit::PumpUntilIdle();
        EXPECT_EQ(SelOf(c), k.to) << k.keys.back();
    }
    // Delete removes the character after the caret; Backspace the one before.
    testkit::KeyPress(VK_DELETE);
    testkit::PumpUntilIdle();
    EXPECT_EQ(Text(c), "ne two");
    testkit::KeyPress(VK_END);
    testkit::KeyPress(VK_BACK);
    testkit::PumpUntilIdle();
    EXPECT_EQ(Text(c), "ne tw");
}

TEST_F(TextControlTest, ClicksDragsAndDoubleClicksSelect) {
    HWND c = Create(10, 10, 300, 120);
    ASSERT_TRUE(c);
    ShowWindow(c, SW_SHOWNA);
    Insert(c, "alpha beta gamma");
    Relayout(c);
    testkit::PumpUntilIdle();
    // A click far right of the text puts the caret at the end of the line.
    testkit::Click(c, 280, 8);
    testkit::PumpUntilIdle();
    EXPECT_EQ(GetFocus(), c);
    EXPECT_EQ(SelOf(c), (Sel{16, 16}));
    // A click at the left edge, then a drag to the right extends.
    POINT from{1, 8}, to{290, 8};
    ClientToScreen(c, &from);
    ClientToScreen(c, &to);
    // The drag reads the button's physical state, so each step is handled
    // before the next happens.
    testkit::MouseDown(from.x, from.y);
    testkit::PumpUntilIdle();
    EXPECT_EQ(GetCapture(), c);
    testkit::MouseMove(to.x, to.y);
    testkit::PumpUntilIdle();
    testkit::MouseUp(to.x, to.y);
    testkit::PumpUntilIdle();
    EXPECT_EQ(SelOf(c), (Sel{16, 0}));
    EXPECT_FALSE(GetCapture());
    // A double click on "beta" selects it without its spaces.
    Select(c, 8, 8);
    Relayout(c, tx::kModeCaret);
    const int x = Locked(c)->caretX / 15;
    testkit::VirtualClock clock;
    testkit::DoubleClick(c, x, 8);
    testkit::PumpUntilIdle();
    EXPECT_EQ(SelOf(c), (Sel{8, 8})); // the word waits for the timer
    testkit::AdvanceAndPump(clock, tx::kDoubleClickMs);
    EXPECT_EQ(SelOf(c), (Sel{10, 6}));
}

} // namespace
} // namespace txtest

namespace txtest {
namespace {

TEST_F(TextControlTest, SetTextFocusAndSetSelection) {
    HWND c = Create(10, 10, 300, 120);
    ASSERT_TRUE(c);
    ShowWindow(c, SW_SHOWNA);
    EXPECT_EQ(SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("a\r\nb")), 2);
    EXPECT_EQ(Text(c), "a\nb");
    EXPECT_EQ(ParaRuns(c), "[1,2] [3,4]");
    EXPECT_EQ(Runs(c), "(1,3)");
    EXPECT_EQ(Lines(c).lines.size(), 2u);
    // A text over the limit keeps the old one.
    Locked(c)->textLimit = 4;
    EXPECT_EQ(SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("too long")), 1);
    EXPECT_EQ(Text(c), "a\nb");
    EXPECT_EQ(SendMessageA(c, WM_SETTEXT, 0, 0), 0);
    // Selecting all: 0 and 0xFFFF, the anchor clamped to the text.
    EXPECT_EQ(SendMessageA(c, TXM_SETSEL, 0, MAKELPARAM(0, 0xFFFF)), 1);
    EXPECT_EQ(Locked(c)->selCaret, 0);
    EXPECT_EQ(Locked(c)->selAnchor, 3);
    // Focus changes are told to the parent.
    Notifications().clear();
    SetFocus(c);
    SetFocus(parent_);
    testkit::PumpUntilIdle();
    std::vector<WORD> got;
    for (const Notification &n : Notifications())
        if (n.code == TXN_SETFOCUS || n.code == TXN_KILLFOCUS)
            got.push_back(n.code);
    EXPECT_EQ(got, (std::vector<WORD>{TXN_SETFOCUS, TXN_KILLFOCUS}));
}

} // namespace
} // namespace txtest

namespace txtest {
namespace {

void Keys(std::initializer_list<UINT> held, UINT key) {
    for (UINT k : held)
        testkit::KeyDown(k);
    testkit::KeyPress(key);
    for (UINT k : held)
        testkit::KeyUp(k);
    testkit::PumpUntilIdle();
}

TEST_F(TextControlTest, KeysThatMoveNothingAndTheGoalColumn) {
    HWND c = Create(10, 10, 300, 120);
    ASSERT_TRUE(c);
    ShowWindow(c, SW_SHOWNA);
    SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("abcdefgh\nab\nabcdefgh"));
    SetFocus(c);
    SendMessageA(c, TXM_SETSEL, 0, MAKELPARAM(18, 18)); // after "abcdef" of line 3
    testkit::PumpUntilIdle();
    const int beeps = KstUserBeeps(nullptr);
    // Insert alone, Ctrl+Up and Ctrl+Down do nothing.
    Keys({}, VK_INSERT);
    Keys({VK_CONTROL}, VK_UP);
    Keys({VK_CONTROL}, VK_DOWN);
    EXPECT_EQ(SelOf(c), (Sel{18, 18}));
    EXPECT_EQ(Text(c), "abcdefgh\nab\nabcdefgh");
    EXPECT_EQ(KstUserBeeps(nullptr), beeps);
    // Up, Up, Down: the short line does not lose the first move's x.
    Keys({}, VK_UP);
    EXPECT_EQ(SelOf(c), (Sel{11, 11}));
    Keys({}, VK_UP);
    EXPECT_EQ(SelOf(c), (Sel{6, 6}));
    Keys({}, VK_DOWN);
    Keys({}, VK_DOWN);
    EXPECT_EQ(SelOf(c), (Sel{18, 18}));
    // Left forgets it: the next vertical moves aim at the new x.
    Keys({}, VK_UP);
    Keys({}, VK_LEFT);
    Keys({}, VK_LEFT);
    Keys({}, VK_UP);
    Keys({}, VK_DOWN);
    EXPECT_EQ(SelOf(c), (Sel{9, 9}));
    // Shift+Right extends; Ctrl+minus types an optional hyphen.
    Keys({VK_SHIFT}, VK_RIGHT);
    EXPECT_EQ(SelOf(c), (Sel{10, 9}));
    Keys({}, VK_END);
    Keys({VK_CONTROL}, 189);
    EXPECT_EQ(Text(c), std::string("abcdefgh\nab\x1f\nabcdefgh"));
}

TEST_F(TextControlTest, TenQueuedCharactersGoInAsOneEdit) {
    HWND c = Create(10, 10, 300, 120);
    ASSERT_TRUE(c);
    ShowWindow(c, SW_SHOWNA);
    SetFocus(c);
    testkit::PumpUntilIdle();
    for (char ch = 'a'; ch <= 'k'; ch++)
        PostMessageA(c, WM_CHAR, static_cast<WPARAM>(ch), 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, c, WM_CHAR, WM_CHAR, PM_REMOVE));
    DispatchMessageA(&msg);
    EXPECT_EQ(Text(c), "abcdefghij");
    testkit::PumpUntilIdle();
    EXPECT_EQ(Text(c), "abcdefghijk");
    // A queued backspace takes back the last character and ends the batch.
    for (char ch : {'x', 'y', '\b', 'z'})
        PostMessageA(c, WM_CHAR, static_cast<WPARAM>(ch), 0);
    ASSERT_TRUE(PeekMessageA(&msg, c, WM_CHAR, WM_CHAR, PM_REMOVE));
    DispatchMessageA(&msg);
    EXPECT_EQ(Text(c), "abcdefghijkx");
    testkit::PumpUntilIdle();
    EXPECT_EQ(Text(c), "abcdefghijkxz");
}

TEST_F(TextControlTest, ATripleClickSelectsTheLineAndNoWordFollows) {
    testkit::VirtualClock clock;
    HWND c = Create(10, 10, 300, 120);
    ASSERT_TRUE(c);
    ShowWindow(c, SW_SHOWNA);
    SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("alpha beta gamma\nnext"));
    testkit::PumpUntilIdle();
    testkit::DoubleClick(c, 60, 8);
    testkit::Click(c, 60, 8);
    testkit::PumpUntilIdle();
    EXPECT_EQ(SelOf(c), (Sel{16, 0}));
    testkit::AdvanceAndPump(clock, tx::kDoubleClickMs + 10);
    EXPECT_EQ(SelOf(c), (Sel{16, 0}));
    // Shift+double click neither captures nor moves the caret.
    testkit::Click(c, 20, 8);
    testkit::PumpUntilIdle();
    testkit::AdvanceAndPump(clock, tx::kDoubleClickMs + 10);
    const Sel before = SelOf(c);
    SendMessageA(c, WM_LBUTTONDBLCLK, MK_SHIFT | MK_LBUTTON, MAKELPARAM(200, 8));
    EXPECT_FALSE(GetCapture());
    testkit::AdvanceAndPump(clock, tx::kDoubleClickMs + 10);
    EXPECT_EQ(SelOf(c), before);
    // The cursor: the I-beam over the text.
    SendMessageA(c, WM_MOUSEMOVE, 0, MAKELPARAM(20, 8));
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_IBEAM));
}

} // namespace
} // namespace txtest
