// The focus keys and focus by press: the direction each key asks for, the
// default focus when nothing has it, and a press taking the focus.
#include <vector>

#include "alm32b/foundation.h"
#include "book/engine/tests/engine_test_util.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/input.h"

using namespace enginetest;

namespace {

std::vector<WPARAM> g_directions;
POBJECTTREE g_next;

int32_t CALLBACK FindNext(PEVENTPARMBLOCK b, POBJECTTREE, POBJECTDATA) {
    g_directions.push_back(b->wParam);
    b->result = reinterpret_cast<LRESULT>(g_next);
    return PUMP_HANDLED;
}

int32_t CALLBACK FindDefault(PEVENTPARMBLOCK b, PSTATICEVENTDATA) {
    b->result = reinterpret_cast<LRESULT>(g_next);
    return PUMP_CONTINUE;
}

class BookFocus : public EngineTest {
  protected:
    void SetUp() override {
        flags_ = FM_SELECTION;
        EngineTest::SetUp();
        g_directions.clear();
        first_ = Add(1, RECT{10, 10, 50, 30});
        second_ = Add(2, RECT{60, 10, 100, 30});
        ASSERT_TRUE(first_ && second_);
        g_next = second_;
        SetFocus(window_);
        testkit::PumpUntilIdle();
    }
    void TearDown() override {
        ReleaseCapture();
        EngineTest::TearDown();
    }
    POBJECTTREE Add(uint32_t id, RECT r) {
        OBJECTDATA d = Data(PUMP_CLASS_PLAIN, id, r, OBJ_FOCUSABLE);
        POBJECTTREE node = PumpAppendChildObject(window_, PumpGetRootObject(window_), &d, nullptr, nullptr);
        if (node) {
            EXPECT_TRUE(PumpAddObjectEvent(window_, node, PUMP_LIST_A, PUMP_POS_END, PE_FINDNEXTFOCUS, FindNext));
            EXPECT_TRUE(PumpAddObjectEvent(window_, node, PUMP_LIST_A, PUMP_POS_END, PE_FOCUSHITTEST,
                                           PumpFMObjectReturnStopChain));
        }
        return node;
    }
    POBJECTTREE Focused() { return PumpGetFocusObject(window_)->object; }
    POBJECTTREE first_{}, second_{};
};

TEST_F(BookFocus, EachKeyAsksForItsDirection) {
    struct Case {
        const char *what;
        std::vector<UINT> modifiers;
        UINT key;
        WPARAM direction;
    } cases[] = {
        {"Down", {}, VK_DOWN, 5},
        {"Up", {}, VK_UP, 4},
        {"Left", {}, VK_LEFT, 2},
        {"Right", {}, VK_RIGHT, 3},
        {"Tab", {}, VK_TAB, 11},
        {"Shift+Tab", {VK_SHIFT}, VK_TAB, 10},
        {"Home", {}, VK_HOME, 0},
        {"Ctrl+Home", {VK_CONTROL}, VK_HOME, 13},
        {"End", {}, VK_END, 1},
        {"Ctrl+End", {VK_CONTROL}, VK_END, 14},
        {"Shift+Down", {VK_SHIFT}, VK_DOWN, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(PumpFocusObject(window_, first_));
        g_directions.clear();
        for (UINT m : c.modifiers)
            testkit::KeyDown(m);
        testkit::KeyPress(c.key);
        for (UINT m : c.modifiers)
            testkit::KeyUp(m);
        testkit::PumpUntilIdle();
        EXPECT_EQ(g_directions, std::vector<WPARAM>{c.direction});
        EXPECT_EQ(Focused(), second_);
    }
    // Other keys ask nothing.
    g_directions.clear();
    testkit::KeyPress('A');
    testkit::PumpUntilIdle();
    EXPECT_TRUE(g_directions.empty());
}

TEST_F(BookFocus, WithoutAFocusTheDefaultIsAskedFor) {
    ASSERT_TRUE(PumpAddEventEvent(window_, PE_FINDDEFAULTFOCUS, PUMP_POS_END, nullptr, FindDefault, nullptr));
    ASSERT_EQ(Focused(), nullptr);
    testkit::KeyPress(VK_DOWN);
    testkit::PumpUntilIdle();
    EXPECT_TRUE(g_directions.empty());
    EXPECT_EQ(Focused(), second_);
}

TEST_F(BookFocus, APressTakesTheFocus) {
    testkit::Click(window_, 20, 20);
    testkit::PumpUntilIdle();
    EXPECT_EQ(Focused(), first_);
    testkit::Click(window_, 70, 20);
    testkit::PumpUntilIdle();
    EXPECT_EQ(Focused(), second_);
    ASSERT_TRUE(PumpFMFocusObject(window_, nullptr, FALSE, FALSE));
    EXPECT_EQ(Focused(), nullptr);
}

} // namespace
