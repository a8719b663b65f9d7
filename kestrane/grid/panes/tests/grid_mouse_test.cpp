// The mouse over the data panes of a worksheet view window: pressing,
// dragging a block in any direction, scrolling past the pane's edge,
// shift-clicks, a release that arrives while the view is busy, what a
// release tells the program's frame, how clicks and double clicks edit
// (a formula cell's formula in the formula dialog), and an open editor
// following its cell when the split bar is dragged.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kestrane/grid/model/display_items.h"
#include "kestrane/grid/panes/grid_pane.h"
#include "kestrane/grid/panes/header_pane.h"
#include "kestrane/grid/panes/tests/grid_view_fixture.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/neighbour_services.h"
#include "kestrane/viewwin/cell_editor.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/input.h"
#include "platform/user/user.h"

namespace {

using namespace grid_view_test;

// The formula dialog's stand-in: whether it ran, whether a compiled formula
// came in, and the formula it chooses (null: cancelled).
struct FormulaDialogPlay {
    bool ran = false;
    bool given = false;
    const char *answer = nullptr;
};
FormulaDialogPlay g_formulaDialog;

int32_t StandInFormulaDialog(HWND, AJoin *join, CompiledExpressionRecord **formula, std::string *text) {
    g_formulaDialog.ran = true;
    g_formulaDialog.given = *formula != nullptr;
    CompiledExpressionRecord *chosen = nullptr;
    if (!g_formulaDialog.answer || JoinCompileExpression(join, g_formulaDialog.answer, 1, 0, &chosen) != 0)
        return 0;
    if (*formula)
        FreeCompiledExpression(*formula);
    *formula = chosen;
    *text = g_formulaDialog.answer;
    return 1;
}

// A grid view that stands alone, as a dialog's grid window does.
class StandaloneView : public mmViewWin {
  public:
    using mmViewWin::mmViewWin;
    int32_t IsStandaloneView() override { return 1; }
};

class GridMouseTest : public GridCellsTest {
  protected:
    void TearDown() override {
        NeighbourServices().runFormulaDialog = nullptr;
        if (frame_)
            DestroyWindow(frame_);
        AppState().mainFrame = HWND();
        GridCellsTest::TearDown();
    }
    // Whether the program's frame got the command-state refresh.
    bool FrameRefreshed() {
        MSG m{};
        bool seen = false;
        while (PeekMessageA(&m, frame_, 0, 0, PM_REMOVE))
            seen = seen || m.message == 1058;
        return seen;
    }
    void MakeFrame() {
        frame_ = CreateWindowExA(0, kHostClass, "frame", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, HWND(), HMENU(),
                                 HINSTANCE(), nullptr);
        AppState().mainFrame = frame_;
    }

    HWND frame_ = HWND();
};

// Dragging from an anchor in any direction keeps the block's start corner
// upper-left and the current cell where the press was.
TEST_F(GridMouseTest, DraggingInAnyDirectionOrdersTheBlock) {
    struct Case {
        POINT from, to;
        std::vector<int> block;
    } cases[] = {
        {Cell(1, 1), Cell(3, 4), {1, 1, 3, 4}},
        {Cell(3, 5), Cell(1, 2), {1, 2, 3, 5}}, // up and left
        {Cell(0, 6), Cell(2, 3), {0, 3, 2, 6}}, // up and right
        {Cell(4, 1), Cell(2, 2), {2, 1, 4, 2}}, // down and left
    };
    for (const Case &c : cases) {
        Mouse(WM_LBUTTONDOWN, c.from);
        EXPECT_EQ(view_->panes[0]->mouseMode, 1);
        EXPECT_EQ(CaptureObject(), view_->panes[0]);
        Mouse(WM_MOUSEMOVE, c.to);
        Mouse(WM_LBUTTONUP, c.to);
        EXPECT_EQ(Block(), c.block) << c.from.x << "," << c.from.y;
        EXPECT_EQ(view_->panes[0]->mouseMode, 0);
        EXPECT_EQ(CaptureObject(), nullptr);
        EXPECT_EQ(Column(), c.block[c.from.x > c.to.x ? 2 : 0]);
        EXPECT_EQ(Row(), c.block[c.from.y > c.to.y ? 3 : 1]);
    }
}

// A press beyond the last column answers 0 and selects nothing; a double
// click never starts a selection.
TEST_F(GridMouseTest, PressesThatStartNoSelection) {
    Mouse(WM_LBUTTONDOWN, Cell(1, 1));
    Mouse(WM_LBUTTONUP, Cell(1, 1));
    const std::vector<int> before = Block();
    MessageRecord beyond{uint32_t(uint16_t(5 * kColumnPixels + 10)) | uint32_t(8u << 16), 0, WM_LBUTTONDOWN, window_};
    EXPECT_EQ(view_->panes[0]->OnButtonDown(beyond), 0);
    EXPECT_EQ(view_->panes[0]->mouseMode, 0);
    EXPECT_EQ(CaptureObject(), nullptr);
    EXPECT_EQ(Column(), 1);
    EXPECT_EQ(Block(), before);

    Mouse(WM_LBUTTONDBLCLK, Cell(2, 2));
    EXPECT_EQ(view_->panes[0]->mouseMode, 0);
    EXPECT_EQ(CaptureObject(), nullptr);
    EXPECT_EQ(Column(), 2);
    EXPECT_EQ(Row(), 2);
}

// Held past the pane's bottom edge, the drag reaches the last shown row at
// once, and each auto-scroll step extends the block by the row scrolled in.
TEST_F(GridMouseTest, AutoScrollPastThePaneExtendsTheBlock) {
    const int shown = (pane_.bottom - pane_.top) / kRowPixels;
    Mouse(WM_LBUTTONDOWN, Cell(1, 0));
    const POINT below{Cell(2, 0).x, pane_.bottom + 30};
    Mouse(WM_MOUSEMOVE, below);
    ASSERT_EQ(Block().size(), 4u);
    const int last = Block()[3];
    EXPECT_GE(last, shown - 1);
    POINT screen = below;
    ClientToScreen(window_, &screen);
    SetCursorPos(screen.x, screen.y);
    SendMessageA(window_, WM_TIMER, kAutoScrollRepeatTimer, 0);
    SendMessageA(window_, WM_TIMER, kAutoScrollRepeatTimer, 0);
    ASSERT_EQ(Block().size(), 4u);
    EXPECT_EQ(Block()[3], last + 2);
    EXPECT_EQ(Block()[0], 1);
    EXPECT_EQ(Block()[2], 2);
    Mouse(WM_LBUTTONUP, below);
    EXPECT_EQ(CaptureObject(), nullptr);
}

// A shift-click stretches the block from the current cell; with a header
// selection on either axis it moves the current cell instead.
TEST_F(GridMouseTest, ShiftClickExtendsUnlessAHeaderIsSelected) {
    Mouse(WM_LBUTTONDOWN, Cell(1, 1));
    Mouse(WM_MOUSEMOVE, Cell(2, 2));
    Mouse(WM_LBUTTONUP, Cell(2, 2));
    Mouse(WM_LBUTTONDOWN, Cell(3, 5), MK_SHIFT);
    Mouse(WM_LBUTTONUP, Cell(3, 5), MK_SHIFT);
    EXPECT_EQ(Block(), (std::vector<int>{1, 1, 3, 5}));
    EXPECT_EQ(Column(), 1);
    EXPECT_EQ(Row(), 1);

    SelectAll(view_);
    ASSERT_TRUE(view_->xAxis->span.start);
    Mouse(WM_LBUTTONDOWN, Cell(4, 3), MK_SHIFT);
    Mouse(WM_LBUTTONUP, Cell(4, 3), MK_SHIFT);
    EXPECT_EQ(Column(), 4);
    EXPECT_EQ(Row(), 3);
}

// A release that arrives while the view moves the current cell is kept and
// posted again once the press is done: the selecting still ends.
TEST_F(GridMouseTest, AReleaseDuringTheMoveEndsTheSelectionLater) {
    AGridPane *pane = view_->panes[0];
    pane->busy = 1;
    MessageRecord up{uint32_t(8u | 8u << 16), 0, WM_LBUTTONUP, window_};
    EXPECT_EQ(pane->OnButtonUp(up), 1);
    EXPECT_EQ(pane->deferred.window, window_);
    pane->busy = 0;
    Mouse(WM_LBUTTONDOWN, Cell(2, 3));
    EXPECT_EQ(pane->deferred.window, HWND());
    EXPECT_EQ(pane->mouseMode, 1);
    // Posted once, and handled once: it is not kept and posted again.
    int releases = 0;
    MSG m{};
    while (releases < 5 && PeekMessageA(&m, window_, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE)) {
        ++releases;
        DispatchMessageA(&m);
    }
    EXPECT_EQ(releases, 1);
    testkit::PumpUntilIdle();
    EXPECT_EQ(pane->mouseMode, 0);
    EXPECT_EQ(CaptureObject(), nullptr);
}

// A release in a document's grid asks the frame to refresh the command
// states; a stand-alone grid tells the frame nothing.
TEST_F(GridMouseTest, OnlyADocumentsGridTellsTheFrame) {
    MakeFrame();
    Mouse(WM_LBUTTONDOWN, Cell(1, 1));
    Mouse(WM_LBUTTONUP, Cell(1, 1));
    EXPECT_TRUE(FrameRefreshed());

    g_view = nullptr;
    delete view_;
    g_view = view_ = new StandaloneView(window_, grid_.get(), 0);
    ASSERT_NO_FATAL_FAILURE(Prepare());
    FrameRefreshed();
    Mouse(WM_LBUTTONDOWN, Cell(2, 2));
    Mouse(WM_MOUSEMOVE, Cell(3, 3));
    Mouse(WM_LBUTTONUP, Cell(3, 3));
    EXPECT_EQ(Block(), (std::vector<int>{2, 2, 3, 3}));
    EXPECT_FALSE(FrameRefreshed());
}

// Where Space starts the editing (the default) a click only moves and a
// double click edits, a column without a field in the formula dialog (the
// edit ends with it);
// elsewhere the pressed cell is edited at once, such a column's text as
// text. A view that opens rows in their forms edits the same when the
// row's table names no form (the test table names none).
TEST_F(GridMouseTest, ClicksAndDoubleClicksEditByTheViewsEditMode) {
    // Column 1 becomes a column without a field.
    ASSERT_EQ(Columns()->InsertBlankColumn(view_->xAxis->PositionAt(0)), 1);
    ASSERT_EQ(view_->xAxis->ItemAt(view_->xAxis->PositionAt(1))->GetFieldId(), kNoFieldId);
    ASSERT_NO_FATAL_FAILURE(Prepare());
    ViewData rowForms{};
    rowForms.viewFlags2 = 0x20; // rows open their forms on a double click
    enum Editor { kNone, kText, kFormula };
    NeighbourServices().runFormulaDialog = StandInFormulaDialog;
    const struct Case {
        const char *name;
        bool spaceStarts, rowForms, doubleClick;
        int column;
        Editor editor;
    } cases[] = {
        {"click", true, false, false, 2, kNone},
        {"double click", true, false, true, 2, kText},
        {"double click, no field", true, false, true, 1, kFormula},
        {"double click, no field, rows to forms", true, true, true, 1, kFormula},
        {"click, editing at once", false, false, false, 2, kText},
        {"double click, no field, editing at once", false, false, true, 1, kText},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (view_->cellEditor)
            view_->panes[0]->EndCellEdit(1);
        ASSERT_EQ(view_->SetActivePane(view_->panes[0],
                                       VRange(view_->xAxis->PositionAt(0), view_->yAxis->FirstPosition()), 0, 0),
                  1);
        ASSERT_EQ(view_->cellEditor, nullptr);
        view_->editFlags = c.spaceStarts ? kEditSpaceStarts : 0;
        AppState().currentViewData = c.rowForms ? &rowForms : nullptr;
        doc_.modeWord = c.rowForms ? kModeRecordsShown : 0;
        g_formulaDialog = FormulaDialogPlay{};
        const POINT at = Cell(c.column, 3);
        Mouse(WM_LBUTTONDOWN, at);
        Mouse(WM_LBUTTONUP, at);
        if (c.doubleClick) {
            Mouse(WM_LBUTTONDBLCLK, at);
            Mouse(WM_LBUTTONUP, at);
        }
        EXPECT_EQ(Column(), c.column);
        EXPECT_EQ(Row(), 3);
        const Editor made = g_formulaDialog.ran ? kFormula : view_->cellEditor ? kText : kNone;
        EXPECT_EQ(made, c.editor);
        if (made == kFormula) {
            EXPECT_EQ(view_->cellEditor, nullptr);
        }
    }
    if (view_->cellEditor)
        view_->panes[0]->EndCellEdit(1);
    AppState().currentViewData = nullptr;
    doc_.modeWord = 0;
}

// A double click on a formula cell: the dialog starts from the column's
// formula, and the formula it chooses becomes the column's calculated
// field; a cancelled dialog changes nothing. Each case goes on from the
// one before.
TEST_F(GridMouseTest, ADoubleClickedFormulaCellTakesTheDialogsFormula) {
    ASSERT_EQ(Columns()->InsertBlankColumn(view_->xAxis->PositionAt(0)), 1);
    ASSERT_NO_FATAL_FAILURE(Prepare());
    NeighbourServices().runFormulaDialog = StandInFormulaDialog;
    VItem *column = view_->xAxis->ItemAt(view_->xAxis->PositionAt(1));
    auto Formula = [&]() -> std::string {
        if (FieldTable(column->GetFieldId()) != kFieldTableCalculated)
            return "<no calculated field>";
        char text[64] = {};
        return JoinCalcFieldText(join_, column->GetFieldId(), text, sizeof text) == 0 ? text : "<none>";
    };
    const struct Case {
        const char *name;
        const char *answer;
        bool given; // the dialog got the column's formula compiled
        const char *formula;
    } cases[] = {
        {"no field yet: cancelled", nullptr, false, "<no calculated field>"},
        {"no field yet: a formula chosen", "1 + 2", false, "1 + 2"},
        {"a calculated field: cancelled", nullptr, true, "1 + 2"},
        {"a calculated field: another formula", "2 * 5", true, "2 * 5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(view_->SetActivePane(view_->panes[0],
                                       VRange(view_->xAxis->PositionAt(0), view_->yAxis->FirstPosition()), 0, 0),
                  1);
        view_->editFlags = kEditSpaceStarts;
        g_formulaDialog = FormulaDialogPlay{};
        g_formulaDialog.answer = c.answer;
        const POINT at = Cell(1, 2);
        Mouse(WM_LBUTTONDOWN, at);
        Mouse(WM_LBUTTONUP, at);
        Mouse(WM_LBUTTONDBLCLK, at);
        Mouse(WM_LBUTTONUP, at);
        EXPECT_TRUE(g_formulaDialog.ran);
        EXPECT_EQ(g_formulaDialog.given, c.given);
        EXPECT_EQ(view_->cellEditor, nullptr);
        EXPECT_EQ(Formula(), c.formula);
    }
}

// The formula dialog ends the edit it opened for: no cell is left being
// edited, so the arrow key that follows only moves the current cell (a
// text cell is not opened by it), however the dialog was reached.
TEST_F(GridMouseTest, TheFormulaDialogLeavesNoEditOpen) {
    ASSERT_EQ(Columns()->InsertBlankColumn(view_->xAxis->PositionAt(0)), 1);
    ASSERT_NO_FATAL_FAILURE(Prepare());
    NeighbourServices().runFormulaDialog = StandInFormulaDialog;
    enum Way { kDoubleClick, kSpace, kTyped };
    const struct Case {
        const char *name;
        Way way;
        const char *answer;
    } cases[] = {
        {"double click, a formula chosen", kDoubleClick, "1 + 2"},
        {"double click, cancelled", kDoubleClick, nullptr},
        {"space", kSpace, "3 + 4"},
        {"a typed character", kTyped, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        view_->editFlags = kEditSpaceStarts;
        ASSERT_EQ(view_->SetActivePane(view_->panes[0],
                                       VRange(view_->xAxis->PositionAt(1), view_->yAxis->PositionAt(2)), 0, 0),
                  1);
        ASSERT_EQ(view_->cellEditor, nullptr);
        g_formulaDialog = FormulaDialogPlay{};
        g_formulaDialog.answer = c.answer;
        const POINT at = Cell(1, 2);
        switch (c.way) {
        case kDoubleClick:
            Mouse(WM_LBUTTONDOWN, at);
            Mouse(WM_LBUTTONUP, at);
            Mouse(WM_LBUTTONDBLCLK, at);
            Mouse(WM_LBUTTONUP, at);
            break;
        case kSpace:
            Char(' ');
            break;
        case kTyped:
            Char('7');
            break;
        }
        ASSERT_TRUE(g_formulaDialog.ran);
        EXPECT_EQ(view_->cellEditor, nullptr);
        EXPECT_EQ(view_->editFlags & kEditCellOpen, 0);
        Key(VK_RIGHT);
        EXPECT_EQ(Column(), 2);
        EXPECT_EQ(Row(), 2);
        EXPECT_EQ(view_->cellEditor, nullptr) << "the move opened the next cell's editor";
        EXPECT_EQ(view_->editFlags & kEditCellOpen, 0);
    }
}

// An editor open in the right pane of a split follows its cell when the
// split bar is dragged, and hides when the split is removed with its pane.
TEST_F(GridMouseTest, AnOpenEditorFollowsItsCellWhenTheSplitMoves) {
    auto Centre = [](const RECT &r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
    auto DragBar = [&](POINT from, int x) {
        Mouse(WM_LBUTTONDOWN, from);
        Mouse(WM_MOUSEMOVE, POINT{x, from.y});
        Mouse(WM_LBUTTONUP, POINT{x, from.y});
    };
    // The editor's control, in client pixels of the view's window.
    auto EditorLeft = [&] {
        RECT r{};
        GetWindowRect(view_->cellEditor->Window(), &r);
        POINT p{r.left, r.top};
        ScreenToClient(window_, &p);
        return p.x;
    };
    const int split = pane_.left + 160;
    DragBar(Centre(GetSplitRect(view_, 1, 0)), split);
    ASSERT_EQ(view_->splitX, split);
    AGridPane *right = view_->panes[1];
    const RECT shown = right->GetRectInRoot();
    ASSERT_GT(shown.right, shown.left + 3 * kColumnPixels);
    // Column 2 of the right pane (it starts at column 0, as the left one).
    const POINT cell{shown.left + 2 * kColumnPixels + kColumnPixels / 2, shown.top + 3 * kRowPixels + 8};
    view_->editFlags = 0; // a click edits at once
    Mouse(WM_LBUTTONDOWN, cell);
    Mouse(WM_LBUTTONUP, cell);
    ASSERT_EQ(view_->activePane, right);
    ASSERT_TRUE(view_->cellEditor && view_->cellEditor->Window());
    const int before = EditorLeft();
    EXPECT_EQ(before, shown.left + 2 * kColumnPixels + 1);
    const struct Case {
        int moveBy; // the bar moves by this many pixels; 0: back against the row band
        bool shown;
    } cases[] = {{-40, true}, {0, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.moveBy);
        const int x = c.moveBy ? view_->splitX + c.moveBy : Rows()->GetRectInRoot().right + 1;
        DragBar(Centre(GetSplitRect(view_, 1, 1)), x);
        ASSERT_TRUE(view_->cellEditor);
        EXPECT_EQ(view_->cellEditor->active != 0, c.shown);
        if (c.shown) {
            EXPECT_EQ(EditorLeft(), before + c.moveBy);
        } else {
            EXPECT_LT(EditorLeft(), 0) << "moved out of sight";
        }
    }
    view_->panes[1]->EndCellEdit(1);
}

// The same worksheet over a table whose records name their forms (the
// test driver DBTROWFM.DLL, present only for these tests).
class RowFormTest : public GridMouseTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("dbtrowfm.so"));
        ASSERT_NO_FATAL_FAILURE(GridMouseTest::SetUp());
        ASSERT_STREQ(drivers_[driver_].moduleName, "DBTROWFM.DLL");
    }
    void TearDown() override {
        NeighbourServices() = NeighbourServiceHooks{};
        AppState().currentViewData = nullptr;
        GridMouseTest::TearDown();
        std::remove((testkit::ProgramDir() + "/dbtrowfm.so").c_str());
    }
};

// In browse mode a view that opens rows in their forms shows a record
// double-clicked on a cell or on its row heading in the form the table
// names (the view of that name is asked for); the cell is not edited.
// Without the option, or outside browse mode, the double click edits.
TEST_F(RowFormTest, ADoubleClickShowsTheRecordInItsForm) {
    static std::vector<std::string> s_views;
    NeighbourServices().makeNamedView = [](const char *name) {
        s_views.push_back(name);
        return HGLOBAL();
    };
    ViewData view{};
    AppState().currentViewData = &view;
    const RECT rows = Rows()->GetRectInRoot();
    const POINT heading{(rows.left + rows.right) / 2, Cell(0, 3).y};
    const struct Case {
        const char *name;
        uint32_t option;
        uint16_t mode;
        bool onHeading;
        std::vector<std::string> views;
        bool edited;
    } cases[] = {
        {"browse", 0x20, kModeRecordsShown, false, {"Row form"}, false},
        {"browse, row heading", 0x20, kModeRecordsShown, true, {"Row form"}, false},
        {"no option", 0, kModeRecordsShown, false, {}, true},
        {"design", 0x20, kModeDesign | kModeRecordsShown, false, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (view_->cellEditor)
            view_->panes[0]->EndCellEdit(1);
        ASSERT_EQ(view_->SetActivePane(view_->panes[0],
                                       VRange(view_->xAxis->PositionAt(0), view_->yAxis->FirstPosition()), 0, 0),
                  1);
        view.viewFlags2 = c.option;
        doc_.modeWord = c.mode;
        s_views.clear();
        const POINT at = c.onHeading ? heading : Cell(1, 3);
        Mouse(WM_LBUTTONDOWN, at);
        Mouse(WM_LBUTTONUP, at);
        Mouse(WM_LBUTTONDBLCLK, at);
        Mouse(WM_LBUTTONUP, at);
        EXPECT_EQ(s_views, c.views);
        EXPECT_EQ(Row(), 3);
        EXPECT_EQ(view_->cellEditor != nullptr, c.edited);
    }
    if (view_->cellEditor)
        view_->panes[0]->EndCellEdit(1);
    doc_.modeWord = 0;
}

} // namespace
