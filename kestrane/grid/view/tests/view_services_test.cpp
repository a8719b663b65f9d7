// The grid view window's services for other subsystems, over a worksheet of
// 40 records: stepping the current cell, making the first cell current,
// showing a text match in its cell, the item of a cell, whether the
// selection's fields qualify, advancing a record position.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>

#include "kestrane/grid/model/items.h"
#include "kestrane/grid/panes/tests/grid_view_fixture.h"
#include "kestrane/grid/view/view_services.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/dbcore/join_arrays.h"
#include "zvsqry01/join.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewwin/cell_editor.h"
#include "platform/user/user.h"

namespace {

using namespace grid_view_test;

class ViewServicesTest : public GridCellsTest {};

TEST_F(ViewServicesTest, StepsMoveTheCurrentCellAsTabAndShiftTabDo) {
    StepActiveCellBack(view_); // no active pane: nothing
    Mouse(WM_LBUTTONDOWN, Cell(1, 2));
    Mouse(WM_LBUTTONUP, Cell(1, 2));
    ASSERT_EQ(view_->activePane, view_->panes[0]);
    StepActiveCellForward(view_);
    EXPECT_EQ(Column(), 2);
    EXPECT_EQ(Row(), 2);
    StepActiveCellBack(view_);
    StepActiveCellBack(view_);
    EXPECT_EQ(Column(), 0);
    EXPECT_EQ(Row(), 2);

    // Within a selected block the steps visit its cells and stay inside it.
    Drag(Cell(1, 1), Cell(2, 2));
    std::set<std::pair<int, int>> visited;
    for (int step = 0; step < 6; ++step) {
        StepActiveCellForward(view_);
        visited.insert({Column(), Row()});
        EXPECT_TRUE(Column() >= 1 && Column() <= 2 && Row() >= 1 && Row() <= 2) << Column() << "," << Row();
    }
    EXPECT_GT(visited.size(), 1u);
    EXPECT_EQ(Block(), (std::vector<int>{1, 1, 2, 2}));
}

TEST_F(ViewServicesTest, TheFirstCellBecomesCurrentInTheFirstPane) {
    Mouse(WM_LBUTTONDOWN, Cell(3, 4));
    Mouse(WM_LBUTTONUP, Cell(3, 4));
    view_->activePane = nullptr;
    StepActiveCellForward(view_); // a selection without an active pane
    EXPECT_EQ(view_->activePane, view_->panes[0]);
    EXPECT_EQ(Column(), 0);
    auto *records = static_cast<VRecordAxis *>(view_->yAxis);
    EXPECT_EQ(Row(), records->position.record ? records->position.GetIndex() : 0);
}

TEST_F(ViewServicesTest, AMatchFarDownIsScrolledToEditedAndSelected) {
    // Clones: the axis keeps the position it walks.
    std::unique_ptr<VPos> column(view_->xAxis->PositionAt(1)->Clone()); // NAME
    std::unique_ptr<VPos> row(view_->yAxis->PositionAt(30)->Clone());
    ASSERT_TRUE(column && row);
    GridTextMatch match;
    match.flags = 1;
    match.pane = view_->panes[0];
    match.column = column.get();
    match.row = row.get();
    match.start = 1;
    match.end = 3;
    const HWND editor = ShowTextMatchInCell(view_, match);
    ASSERT_TRUE(editor);
    EXPECT_GT(Rows()->firstPosition->GetIndex(), 0);
    EXPECT_EQ(Row(), 30);
    EXPECT_EQ(Column(), 1);
    DWORD start = 0, end = 0;
    SendMessageA(editor, 0x00B0 /* EM_GETSEL */, WPARAM(&start), LPARAM(&end));
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(end, 3u);
    EXPECT_FALSE(GetPropA(window_, kTextMatchProperty)) << "the property is removed";

    // Without the flag the cell is only made current.
    std::unique_ptr<VPos> other(view_->xAxis->PositionAt(2)->Clone());
    std::unique_ptr<VPos> top(view_->yAxis->PositionAt(5)->Clone());
    match.flags = 0;
    match.column = other.get();
    match.row = top.get();
    ShowTextMatchInCell(view_, match);
    EXPECT_EQ(Row(), 5);
    EXPECT_EQ(Column(), 2);
    EXPECT_FALSE(GetPropA(window_, kTextMatchProperty));

    match.pane = nullptr;
    EXPECT_FALSE(ShowTextMatchInCell(view_, match));
}

TEST_F(ViewServicesTest, TheCellItemIsTheOneWithAField) {
    VColumn named(grid_test::kName, "NAME", 100), unbound(kNoFieldId, "X", 100);
    VRecordItem record;
    struct Case {
        VItem *column, *row, *expected;
    } cases[] = {
        {&named, &record, &named},
        {&unbound, &record, nullptr},
        {&unbound, &named, &named},
        {nullptr, nullptr, nullptr},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PickCellItem(view_, c.column, c.row), c.expected);
}

TEST_F(ViewServicesTest, SelectionsOfTextFieldsQualify) {
    EXPECT_FALSE(SelectionFieldsQualify(view_)) << "nothing selected";
    struct Case {
        int from, to;
        bool qualifies;
    } cases[] = {
        {1, 1, true},  // NAME
        {3, 3, true},  // NOTES
        {0, 1, true},  // NUM and NAME
        {0, 0, false}, // NUM alone
        {2, 2, false}, // BORN
    };
    for (const Case &c : cases) {
        Drag(Cell(c.from, 1), Cell(c.to, 2));
        EXPECT_EQ(SelectionFieldsQualify(view_), c.qualifies) << c.from << "-" << c.to;
    }
}

// The current cell's field, then what the calculated columns read.
TEST_F(ViewServicesTest, TheGridsFieldsIncludeWhatItsFormulasRead) {
    AJoin *join = static_cast<AJoin *>(AppState().currentJoin);
    FieldID twice = 0, hidden = 0;
    ASSERT_EQ(JoinAddCalculatedFieldText(join, "Twice", "NUM * 2", 1, 0, 0, &twice), 0);
    ASSERT_EQ(JoinAddCalculatedFieldText(join, "Label", "NAME + 'x'", 1, 0, 0, &hidden), 0);
    JoinGetCalcFieldInfo(join, hidden)->flags |= kCalcFieldNotResolved;
    auto *columns = static_cast<VListAxis *>(view_->xAxis);
    columns->items.push_back(new VColumn(twice, "Twice", 100));
    columns->items.push_back(new VColumn(hidden, "Label", 100));
    Mouse(WM_LBUTTONDOWN, Cell(1, 0));
    Mouse(WM_LBUTTONUP, Cell(1, 0));

    AFieldIDArray fields;
    EXPECT_EQ(ResolveGridFieldExpression(view_, &fields), 1);
    ASSERT_EQ(fields.GetSize(), 2);
    EXPECT_EQ(fields.GetAt(0), grid_test::kName);
    EXPECT_EQ(fields.GetAt(1), grid_test::kNum);
    EXPECT_EQ(ResolveGridFieldExpression(nullptr, &fields), 1);
    EXPECT_EQ(fields.GetSize(), 2);
}

// A document frame hands its view window to the tree; any other window is
// taken as it is.
TEST_F(ViewServicesTest, ATreeTakesItsHostFromADocumentFrame) {
    const HWND client =
        CreateWindowExA(0, "STATIC", "", WS_VISIBLE, 0, 0, 100, 100, HWND(), HMENU(), HINSTANCE(), nullptr);
    const HWND frame = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 90, 90, client, HMENU(), HINSTANCE(), nullptr);
    const HWND shown = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 80, 80, frame, HMENU::FromValue(kViewWindowId),
                                       HINSTANCE(), nullptr);
    ASSERT_TRUE(client && frame && shown);
    AppState().mdiClient = client;
    SetTreeHostWindow(view_, frame);
    EXPECT_EQ(view_->HostWindow(), shown);
    EXPECT_EQ(view_->panes[3]->HostWindow(), shown);
    SetTreeHostWindow(view_, client);
    EXPECT_EQ(view_->panes[0]->HostWindow(), client);
    SetTreeHostWindow(nullptr, frame);
    AppState().mdiClient = HWND();
    SetTreeHostWindow(view_, window_);
    EXPECT_EQ(view_->columnHeaders[0]->HostWindow(), window_);
    DestroyWindow(client);
}

TEST_F(ViewServicesTest, ARecordPositionAdvancesUnlessAtItsStart) {
    VRecordPos position;
    position.index = 5;
    position.flags = kPosEstimated;
    AdvanceRecordPosIndex(&position, 3);
    EXPECT_EQ(position.index, 8);
    EXPECT_EQ(position.rowNumber, 8);
    EXPECT_FALSE(position.flags & kPosEstimated);

    position.flags = kPosAtStart | kPosEstimated;
    AdvanceRecordPosIndex(&position, 3);
    EXPECT_EQ(position.index, 8);
    EXPECT_TRUE(position.flags & kPosEstimated);
    AdvanceRecordPosIndex(nullptr, 1);
}

} // namespace

namespace {

// Only the current cell is painted again: the paint's rectangle is the
// cell's, in the window's pixels.
TEST_F(ViewServicesTest, InvalidatingTheCellAreaRepaintsTheCurrentCellAlone) {
    Mouse(WM_LBUTTONDOWN, Cell(2, 3));
    Mouse(WM_LBUTTONUP, Cell(2, 3));
    UpdateWindow(window_);
    view_->paintRect = RECT{};
    InvalidateCellArea(view_, view_->panes[0]);
    const RECT r = view_->paintRect;
    EXPECT_TRUE(PtInRect(&r, Cell(2, 3))) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    for (POINT outside : {Cell(1, 3), Cell(3, 3), Cell(2, 2), Cell(2, 4)})
        EXPECT_FALSE(PtInRect(&r, outside));
    view_->paintRect = RECT{};
    InvalidateCellArea(view_, nullptr);
    EXPECT_TRUE(IsRectEmpty(&view_->paintRect));
}

} // namespace
