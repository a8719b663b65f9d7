// Drags of the foundation on the headless host: the slop before a drag
// starts, dragger drags onto a target with its feedback and cursors, the
// modifier keys re-evaluating a target, and draggy buttons kept inside the
// window.
#include <vector>

#include "alm32b/foundation.h"
#include "book/engine/tests/engine_test_util.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/input.h"

using namespace enginetest;

namespace {

struct Seen {
    uint32_t event;
    WPARAM wParam;
    uint32_t id;
};
std::vector<Seen> g_seen;
HCURSOR g_dragCursor;

int32_t CALLBACK See(PEVENTPARMBLOCK b, POBJECTTREE, POBJECTDATA d) {
    g_seen.push_back({b->event, b->wParam, d->id});
    return PUMP_CONTINUE;
}

int32_t CALLBACK AnswerCursor(PEVENTPARMBLOCK b, POBJECTTREE n, POBJECTDATA d) {
    See(b, n, d);
    b->result = static_cast<LRESULT>(g_dragCursor.Value());
    return PUMP_CONTINUE;
}

int32_t CALLBACK AnswerTarget(PEVENTPARMBLOCK b, POBJECTTREE n, POBJECTDATA d) {
    See(b, n, d);
    b->result = reinterpret_cast<LRESULT>(n);
    return PUMP_CONTINUE;
}

std::vector<uint32_t> Events() {
    std::vector<uint32_t> out;
    for (const Seen &s : g_seen)
        out.push_back(s.event == PE_DROPFEEDBACK ? s.event * 10 + static_cast<uint32_t>(s.wParam) : s.event);
    return out;
}

constexpr uint32_t kFeedbackOn = PE_DROPFEEDBACK * 10 + 1, kFeedbackOff = PE_DROPFEEDBACK * 10;

class BookDrag : public EngineTest {
  protected:
    void SetUp() override {
        flags_ = FM_BUTTONS | FM_DRAGGERS;
        EngineTest::SetUp();
        g_seen.clear();
        g_dragCursor = LoadCursorA(HINSTANCE(), IDC_CROSS);
        testkit::PumpUntilIdle();
    }
    void TearDown() override {
        ReleaseCapture();
        EngineTest::TearDown();
    }
    POBJECTTREE Add(uint32_t cls, uint32_t id, RECT r) {
        OBJECTDATA d = Data(cls, id, r, FMF_SHAREDBITMAP);
        return PumpAppendChildObject(window_, PumpGetRootObject(window_), &d, nullptr, nullptr);
    }
    // A dragger at (10,10)-(40,40) that answers the cross cursor, and a
    // target at (100,10)-(150,60) that takes drops.
    void AddDraggerAndTarget() {
        dragger_ = Add(FM_CLASS_DRAGGER, 1, RECT{10, 10, 40, 40});
        target_ = Add(PUMP_CLASS_PLAIN, 2, RECT{100, 10, 150, 60});
        ASSERT_TRUE(dragger_ && target_);
        ASSERT_TRUE(PumpAddObjectEvent(window_, dragger_, PUMP_LIST_A, PUMP_POS_END, PE_QUERYDRAGGER, AnswerCursor));
        ASSERT_TRUE(PumpAddObjectEvent(window_, target_, PUMP_LIST_A, PUMP_POS_END, PE_QUERYDRAGGERDROP, AnswerTarget));
        for (uint32_t e : {PE_DROPFEEDBACK, PE_DRAGGERDROP})
            ASSERT_TRUE(PumpAddObjectEvent(window_, target_, PUMP_LIST_A, PUMP_POS_END, e, See));
    }
    static void Input(void (*action)(int, int), int x, int y) {
        action(x, y);
        testkit::PumpUntilIdle();
    }
    static void Down(int x, int y) { testkit::MouseDown(x, y); }
    static void Move(int x, int y) { testkit::MouseMove(x, y); }
    static void Up(int x, int y) { testkit::MouseUp(x, y); }
    POBJECTTREE dragger_{}, target_{};
};

TEST_F(BookDrag, ThreePixelsStartADragTwoNever) {
    AddDraggerAndTarget();
    struct Case {
        int dx, dy;
        bool drags;
    } cases[] = {{2, 2, false}, {-2, 2, false}, {3, 0, true}, {0, -3, true}, {-3, 3, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        g_seen.clear();
        Input(Down, 20, 20);
        Input(Move, 20 + c.dx, 20 + c.dy);
        Input(Up, 20 + c.dx, 20 + c.dy);
        EXPECT_EQ(Events(), c.drags ? std::vector<uint32_t>{PE_QUERYDRAGGER} : std::vector<uint32_t>{});
    }
}

TEST_F(BookDrag, ADraggerDragEntersTheTargetOnceAndDropsOnIt) {
    AddDraggerAndTarget();
    Input(Down, 20, 20);
    Input(Move, 25, 20);
    EXPECT_EQ(GetCursor(), g_dragCursor);
    Input(Move, 110, 20);
    Input(Move, 120, 30); // the same target again: no second feedback
    Input(Up, 120, 30);
    EXPECT_EQ(Events(), (std::vector<uint32_t>{PE_QUERYDRAGGER, PE_QUERYDRAGGERDROP, kFeedbackOn, PE_QUERYDRAGGERDROP,
                                               kFeedbackOff, PE_DRAGGERDROP}));
    // Back over the dragged object the target stays, and the drop goes there.
    g_seen.clear();
    Input(Down, 20, 20);
    Input(Move, 25, 20);
    Input(Move, 110, 20);
    Input(Move, 22, 22);
    Input(Up, 22, 22);
    EXPECT_EQ(Events(),
              (std::vector<uint32_t>{PE_QUERYDRAGGER, PE_QUERYDRAGGERDROP, kFeedbackOn, kFeedbackOff, PE_DRAGGERDROP}));
    // Over nothing: the no-drop cursor, the feedback goes, no drop.
    g_seen.clear();
    Input(Down, 20, 20);
    Input(Move, 25, 20);
    Input(Move, 110, 20);
    Input(Move, 70, 90);
    Input(Up, 70, 90);
    EXPECT_EQ(Events(), (std::vector<uint32_t>{PE_QUERYDRAGGER, PE_QUERYDRAGGERDROP, kFeedbackOn, kFeedbackOff}));
}

TEST_F(BookDrag, ShiftDuringADragReevaluatesTheTargetWithoutAMove) {
    AddDraggerAndTarget();
    SetFocus(window_);
    Input(Down, 20, 20);
    Input(Move, 25, 20);
    Input(Move, 110, 20);
    g_seen.clear();
    testkit::KeyDown(VK_SHIFT);
    testkit::PumpUntilIdle();
    EXPECT_EQ(Events(), (std::vector<uint32_t>{kFeedbackOff, PE_QUERYDRAGGERDROP, kFeedbackOn}));
    g_seen.clear();
    testkit::KeyUp(VK_SHIFT);
    testkit::PumpUntilIdle();
    EXPECT_EQ(Events(), (std::vector<uint32_t>{kFeedbackOff, PE_QUERYDRAGGERDROP, kFeedbackOn}));
    Input(Up, 110, 20);
}

TEST_F(BookDrag, ADraggyButtonIsPutBackInsideTheWindow) {
    POBJECTTREE draggy = Add(FM_CLASS_DRAGGYBUTTON, 3, RECT{150, 80, 190, 110});
    ASSERT_TRUE(draggy);
    // Two pixels: no move.
    Input(Down, 160, 90);
    Input(Move, 162, 92);
    Input(Up, 162, 92);
    RECT r = PumpObjectAttributes(draggy)->rect;
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{150, 80, 190, 110}));
    // Dropped partly outside on the right: kept at the right edge.
    Input(Down, 160, 90);
    Input(Move, 175, 95);
    Input(Move, 190, 100);
    Input(Up, 190, 100);
    r = PumpObjectAttributes(draggy)->rect;
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
              (std::vector<LONG>{kHostWidth - 40, 90, kHostWidth, 120}));
    EXPECT_EQ(GetCapture(), HWND());
}

int32_t CALLBACK SelectHit(PEVENTPARMBLOCK b, POBJECTTREE n, POBJECTDATA) {
    b->result = reinterpret_cast<LRESULT>(n);
    return PUMP_CONTINUE;
}

class BookSelectionDrag : public BookDrag {
  protected:
    void SetUp() override {
        flags_ = FM_SELECTION;
        EngineTest::SetUp();
        g_seen.clear();
        g_dragCursor = LoadCursorA(HINSTANCE(), IDC_CROSS);
        testkit::PumpUntilIdle();
    }
};

TEST_F(BookSelectionDrag, APressedSelectableObjectDragsOntoATarget) {
    POBJECTTREE source = Add(PUMP_CLASS_PLAIN, 1, RECT{10, 10, 40, 40});
    POBJECTTREE target = Add(PUMP_CLASS_PLAIN, 2, RECT{100, 10, 150, 60});
    ASSERT_TRUE(source && target);
    ASSERT_TRUE(PumpAddObjectEvent(window_, source, PUMP_LIST_A, PUMP_POS_END, PE_SELECTHITTEST, SelectHit));
    ASSERT_TRUE(PumpAddObjectEvent(window_, source, PUMP_LIST_A, PUMP_POS_END, PE_QUERYDRAG, AnswerCursor));
    ASSERT_TRUE(PumpAddObjectEvent(window_, target, PUMP_LIST_A, PUMP_POS_END, PE_QUERYDROP, AnswerTarget));
    for (uint32_t e : {PE_DROPFEEDBACK, PE_DROP})
        ASSERT_TRUE(PumpAddObjectEvent(window_, target, PUMP_LIST_A, PUMP_POS_END, e, See));
    Input(Down, 20, 20);
    Input(Move, 24, 20);
    // One object or none selected: the answered cursor stays.
    EXPECT_EQ(GetCursor(), g_dragCursor);
    Input(Move, 110, 20);
    Input(Up, 110, 20);
    EXPECT_EQ(Events(), (std::vector<uint32_t>{PE_QUERYDRAG, PE_QUERYDROP, kFeedbackOn, kFeedbackOff, PE_DROP}));
}

} // namespace
