// The flow layout of a body container's columns: when a list is built,
// headings matched to their fields, the gap a deleted column leaves and
// what a column carries along.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "kestrane/formview/design_flow.h"
#include "kestrane/formview/design_undo.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/formview/tests/design_view_fixture.h"

namespace {

using namespace design_fixture;

class DesignFlowTest : public DesignViewTest {
  protected:
    void SetUp() override {
        DesignViewTest::SetUp();
        doc_.stateFlags |= kStateFlowLayout;
    }
    // A column of the container's space, in document units.
    uint16_t Column(int32_t left, int32_t right, int32_t top = 1600) {
        DesignObject t{};
        SetObjectKindProc(ObjRect, &t);
        t.rect = RECT{left, top, right, top + 400};
        return AddDesignObject(t, 0, AreaRef{kAreaContainerBody, root_});
    }
    // A heading: a flow object of the top strip.
    uint16_t Heading(int32_t left, int32_t right) {
        DesignObject t{};
        SetObjectKindProc(ObjRect, &t);
        t.rect = RECT{left, 0, right, 300};
        const uint16_t i = AddDesignObject(t, 0, AreaRef{1, nullptr});
        ObjectAt(i)->areaWord |= kFlowObjectBit;
        return i;
    }
    int32_t Left(uint16_t index) {
        DesignObject *o = ObjectAt(index);
        SetAreaOriginFromRef(o->area);
        return GetObjectRect(o).left;
    }
    // The object alone selected, as a click without the flow layout would.
    void SelectOnly(uint16_t index) {
        ObjectAt(index)->selected = 1;
        view_.selectionCount = 1;
    }
    std::vector<uint16_t> Listed(const FlowList *list) {
        std::vector<uint16_t> out;
        for (const FlowEntry &e : list->entries)
            out.push_back(e.index);
        return out;
    }
};

TEST(DesignFlowToleranceTest, EdgesWithinTheBandToleranceStandInOneColumn) {
    struct Case {
        int32_t a, b;
        bool near;
    } cases[] = {
        {1000, 1000, true},
        {1000, 1640, true},
        {1640, 1000, true},
        {1000, 1641, false},
        {1641, 1000, false},
        {-320, 320, true},
        {-321, 320, false},
        {INT32_MIN, INT32_MAX, false},
        {INT32_MAX, INT32_MAX - 640, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsWithinBandTolerance(c.a, c.b), c.near) << c.a << " " << c.b;
}

TEST_F(DesignFlowTest, NothingIsBuiltWithTheFlagClearUnlessForced) {
    const uint16_t b = Column(3000, 4000), a = Column(1000, 2000);
    SendMessageA(window_, WM_COMMAND, kCmdFlowLayout, 0); // off
    EXPECT_FALSE(FlowLayoutActive());
    EXPECT_EQ(BuildFlowList(nullptr, false), nullptr);
    FlowList *forced = BuildFlowList(nullptr, true);
    ASSERT_NE(forced, nullptr);
    EXPECT_EQ(Listed(forced), (std::vector<uint16_t>{a, b})) << "by left edge";
    FreeFlowList(forced);
    const AreaRef panel{0x101, root_};
    EXPECT_EQ(BuildFlowList(&panel, true), nullptr) << "only the container's space flows";
    SendMessageA(window_, WM_COMMAND, kCmdFlowLayout2, 0); // on again
    EXPECT_TRUE(FlowLayoutActive());
}

// A heading within 640 units of its field takes the field's left edge; one
// farther away loses its flow flag and stays out of the list.
TEST_F(DesignFlowTest, HeadingsMatchTheirFieldsWithinTheTolerance) {
    const uint16_t field = Column(2000, 3000), other = Column(6000, 7000);
    const uint16_t near = Heading(2640, 3000), far = Heading(6641, 7000);
    FlowList *list = BuildFlowList(nullptr, false);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Listed(list), (std::vector<uint16_t>{field, near, other}));
    EXPECT_EQ(list->entries[1].rect.left, 2000);
    EXPECT_TRUE(ObjectAt(near)->areaWord & kFlowObjectBit);
    EXPECT_FALSE(ObjectAt(far)->areaWord & kFlowObjectBit);
    FreeFlowList(list);
}

// Deleting a column: 1006 marks what stands within the selection's span
// (its heading) and 1007 lets it go again; 2 moves the columns to its
// right left by that width.
TEST_F(DesignFlowTest, AColumnCarriesItsHeadingAndLeavesNoGap) {
    const uint16_t a = Column(0, 1000), b = Column(1000, 2000), c = Column(2000, 3000);
    const uint16_t heading = Heading(1100, 2000);
    SelectOnly(b);
    FlowList *list = BuildFlowList(nullptr, false);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(FlowLayoutChange(list, kFlowMarkCarried, 0, nullptr, nullptr), 1000);
    EXPECT_EQ(ObjectAt(heading)->selected, kFlowCarried);
    EXPECT_EQ(ObjectAt(a)->selected, 0);
    EXPECT_EQ(LowestCarriedBottom(list, AreaRef{1, nullptr}), 300);
    EXPECT_EQ(FlowLayoutChange(list, kFlowClearCarried, 0, nullptr, nullptr), 1000);
    EXPECT_EQ(ObjectAt(heading)->selected, 0);
    EXPECT_EQ(FlowLayoutChange(list, kFlowCloseGap, 0, nullptr, nullptr), 1000);
    EXPECT_EQ(Left(c), 1000);
    FreeFlowList(list);
    DeselectAllObjects();
    FlowList *none = BuildFlowList(nullptr, false);
    EXPECT_EQ(FlowLayoutChange(none, kFlowCloseGap, 0, nullptr, nullptr), -1) << "no selection";
    FreeFlowList(none);
}

// An unselected field that still covers part of the deleted column's span
// keeps that part: only the uncovered width closes.
TEST_F(DesignFlowTest, ClosingAGapTakesOnlyTheUncoveredWidth) {
    const uint16_t a = Column(0, 1000), b = Column(1000, 2000), stay = Column(1000, 1300, 2400), c = Column(2000, 3000),
                   d = Column(3000, 3500);
    SelectOnly(b);
    FlowList *list = BuildFlowList(nullptr, false);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(FlowLayoutChange(list, kFlowCloseGap, 0, nullptr, nullptr), 700);
    EXPECT_EQ(Left(a), 0);
    EXPECT_EQ(Left(b), 1000) << "the selection itself stays for its deletion";
    EXPECT_EQ(Left(stay), 1000);
    EXPECT_EQ(Left(c), 1300);
    EXPECT_EQ(Left(d), 2300);
    FreeFlowList(list);
}

// A click on a column selects its band: a flow object 640 units left of
// the band joins the column, 641 does not; the heading comes along.
TEST_F(DesignFlowTest, AClickSelectsTheColumnBand) {
    const uint16_t a = Column(0, 1000), b = Column(2000, 3000), near = Column(1360, 2500, 2400),
                   far = Column(1359, 2500, 3000), heading = Heading(2000, 3000);
    EXPECT_EQ(SelectDesignObject(b, 0), 1);
    EXPECT_TRUE(Selected(b));
    EXPECT_TRUE(Selected(near));
    EXPECT_FALSE(Selected(far));
    EXPECT_FALSE(Selected(a));
    EXPECT_TRUE(Selected(heading));
    EXPECT_EQ(view_.selectionCount, 3);
    // Extending to the first column's right edge: the band runs from the
    // selection's left, so the first column (left of it) starts anew.
    EXPECT_EQ(SelectDesignObject(a, kSelectAdd), 1);
    EXPECT_TRUE(Selected(a));
    EXPECT_FALSE(Selected(b));
    EXPECT_EQ(view_.selectionCount, 1);
}

// Widening a column: its heading (whose right edge is near the old one)
// widens with it, and the columns to its right move by the change.
TEST_F(DesignFlowTest, AWidenedColumnPushesTheColumnsRightOfIt) {
    const uint16_t a = Column(0, 1000), b = Column(1000, 2000), c = Column(2000, 3000);
    const uint16_t heading = Heading(1000, 1900), narrow = Column(1000, 1300, 2400);
    FlowList *list = BuildFlowList(nullptr, false);
    ASSERT_NE(list, nullptr);
    const RECT wider{1000, 1600, 2500, 2000};
    EXPECT_EQ(FlowLayoutChange(list, kFlowResize, b, &wider, nullptr), 500);
    FreeFlowList(list);
    auto right = [](uint16_t i) {
        SetAreaOriginFromRef(ObjectAt(i)->area);
        return GetObjectRect(ObjectAt(i)).right;
    };
    EXPECT_EQ(right(b), 2500);
    EXPECT_EQ(right(heading), 2500);
    EXPECT_EQ(right(narrow), 1300) << "neither beyond nor within 640 of the old edge";
    EXPECT_EQ(Left(c), 2500);
    EXPECT_EQ(right(a), 1000);
}

// A flow change's undo entry moves the columns from the selection's left
// by its offset, and back again at the next undo.
TEST_F(DesignFlowTest, AFlowUndoShiftsAndShiftsBack) {
    const uint16_t a = Column(0, 1000), b = Column(1000, 2000), c = Column(2000, 3000);
    SelectOnly(b);
    SetFlowUndo(300);
    SendMessageA(window_, WM_COMMAND, IDM_UNDO, 0);
    EXPECT_EQ(Left(a), 0);
    EXPECT_EQ(Left(b), 1300);
    EXPECT_EQ(Left(c), 2300);
    EXPECT_EQ(UndoKind(), kUndoFlow);
    SendMessageA(window_, WM_COMMAND, IDM_UNDO, 0);
    EXPECT_EQ(Left(b), 1000);
    EXPECT_EQ(Left(c), 2000);
    ClearUndoState();
}

// Moving a column: within its own place the columns right of it follow
// by the same offset; dropped past the next column's middle, the two swap.
TEST_F(DesignFlowTest, MovingAColumnWithinItsPlaceOrPastAnother) {
    const uint16_t a = Column(0, 1000), b = Column(1000, 2000), c = Column(2000, 3000), d = Column(3000, 4000);
    SelectOnly(b);
    FlowList *list = BuildFlowList(nullptr, false);
    ASSERT_NE(list, nullptr);
    const RECT within{1200, 1600, 2200, 2000};
    EXPECT_EQ(FlowLayoutChange(list, kFlowMoveColumns, b, &within, nullptr), 200);
    FreeFlowList(list);
    EXPECT_EQ(Left(b), 1200);
    EXPECT_EQ(Left(c), 2200);
    EXPECT_EQ(Left(d), 3200);
    EXPECT_EQ(UndoKind(), kUndoFlow);
    SendMessageA(window_, WM_COMMAND, IDM_UNDO, 0);
    EXPECT_EQ(Left(b), 1000);
    EXPECT_EQ(Left(d), 3000);
    ClearUndoState();

    list = BuildFlowList(nullptr, false);
    const RECT past{2600, 1600, 3600, 2000};
    EXPECT_EQ(FlowLayoutChange(list, kFlowMoveColumns, b, &past, nullptr), 1000);
    FreeFlowList(list);
    EXPECT_EQ(Left(a), 0);
    EXPECT_EQ(Left(c), 1000) << "c takes b's place";
    EXPECT_EQ(Left(b), 2000);
    EXPECT_EQ(Left(d), 3000);
}

// A column dragged with the mouse past the next column's middle swaps
// places with it.
TEST_F(DesignFlowTest, DraggingAColumnReordersTheColumns) {
    const uint16_t a = Column(0, 1600), b = Column(1600, 3200), c = Column(3200, 4800);
    doc_.gridSpacingX = doc_.gridSpacingY = 16; // no snapping beyond a pixel
    Drag(150, 110, 330, 110);                   // b's left to 4480, past c's middle (4000)
    EXPECT_EQ(Left(a), 0);
    EXPECT_EQ(Left(c), 1600);
    EXPECT_EQ(Left(b), 3200);
    SetAreaOriginFromRef(ObjectAt(b)->area);
    EXPECT_EQ(GetObjectRect(ObjectAt(b)).top, 1600) << "columns move sideways only";
}

// The Delete key on a column of a flowing body: the heading goes with it
// and the gap closes; Undo puts both back and opens the gap again.
TEST_F(DesignFlowTest, DeletingAColumnAndUndoingIt) {
    const uint16_t a = Column(0, 1000), b = Column(1000, 2000), c = Column(2000, 3000);
    const uint16_t heading = Heading(1000, 2000);
    SelectDesignObject(b, 0);
    SendMessageA(window_, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(ObjectAt(b)->proc, nullptr);
    EXPECT_EQ(ObjectAt(heading)->proc, nullptr) << "the heading went along";
    EXPECT_EQ(Left(c), 1000);
    ASSERT_EQ(UndoKind(), kUndoObjects);
    SendMessageA(window_, WM_COMMAND, IDM_UNDO, 0);
    ASSERT_NE(ObjectAt(b)->proc, nullptr);
    ASSERT_NE(ObjectAt(heading)->proc, nullptr);
    EXPECT_EQ(Left(b), 1000);
    EXPECT_EQ(Left(heading), 1000);
    EXPECT_EQ(Left(c), 2000) << "the gap opened again";
    EXPECT_EQ(Left(a), 0);
    ClearUndoState();
}

} // namespace

namespace {

// A new field dropped among the columns (1009) stands at the left edge of
// the column whose midpoint lies right of it, or where it is; the columns
// it would overlap from there on move right by the overlap, and the field
// goes to the top of its area.
TEST_F(DesignFlowTest, ANewFieldMakesRoomAmongTheColumns) {
    struct Case {
        int32_t fieldLeft;
        int32_t left, bLeft, cLeft;
    } cases[] = {
        {3200, 3000, 4000, 6000}, // inside b, left of its midpoint: takes b's place
        {2100, 2100, 3100, 5100}, // in the gap: stays, b moves by the overlap
        {6800, 6800, 3000, 5000}, // beyond the last column: nothing moves
    };
    for (const Case &k : cases) {
        const uint16_t a = Column(1000, 2000), b = Column(3000, 4000), c = Column(5000, 6000);
        const uint16_t field = Column(k.fieldLeft, k.fieldLeft + 1000, 5000);
        SelectOnly(field);
        FlowList *list = BuildFlowList(nullptr, false);
        ASSERT_NE(list, nullptr);
        FlowLayoutChange(list, kFlowMakeRoom, field, nullptr, nullptr);
        FreeFlowList(list);
        EXPECT_EQ(Left(field), k.left) << k.fieldLeft;
        EXPECT_EQ(ObjectAt(field)->rect.top, 0) << k.fieldLeft;
        EXPECT_EQ(Left(a), 1000) << k.fieldLeft;
        EXPECT_EQ(Left(b), k.bLeft) << k.fieldLeft;
        EXPECT_EQ(Left(c), k.cLeft) << k.fieldLeft;
        ObjectAt(field)->selected = 0;
        view_.selectionCount = 0;
        for (uint16_t i : {a, b, c, field})
            DeleteDesignObject(i, 0, 1);
    }
}

} // namespace

namespace {

// An object drawn by hand ends the document's flow layout; a click with a
// tool that draws nothing leaves it on.
TEST_F(DesignFlowTest, DrawingByHandEndsTheFlowLayout) {
    SendMessageA(window_, WM_COMMAND, 3412, 0); // the rectangle tool
    Press(300, 200);
    Up(300, 200);
    EXPECT_TRUE(FlowLayoutActive());
    SendMessageA(window_, WM_COMMAND, 3412, 0);
    const uint16_t last = CurrentObjectTable()->lastObject;
    Drag(50, 50, 150, 100);
    ASSERT_NE(CurrentObjectTable()->lastObject, last);
    EXPECT_FALSE(FlowLayoutActive());
}

} // namespace
