// A worksheet's cells through their column's template: a script walking
// every cell (or the selected ones) with VisitNextCell, SendCellMessage on
// the current cell while its editor is open, and the editor a cell gets.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/grid/model/cell_template.h"
#include "kestrane/grid/panes/tests/grid_view_fixture.h"
#include "kestrane/grid/view/view_services.h"
#include "kestrane/objects/object.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewwin/cell_editor.h"
#include "platform/kernel/memory.h"
#include "platform/user/user.h"

namespace {

using namespace grid_view_test;
using grid_test::kName;
using grid_test::kNum;

std::string NameIn(AJoinRecord *record) {
    char buf[32] = {};
    GetFieldText(buf, sizeof buf, kName, 0, record);
    return buf;
}

// Two columns (NUM, NAME) over three records.
class SmallGridWalk : public GridViewTest {
  protected:
    int RowCount() const override { return 3; }
    AGridData *MakeGrid() override {
        const FieldID fields[] = {kNum, kName};
        return AGridData::FromViewFields(fields, 2);
    }
};

TEST_F(SmallGridWalk, VisitsEveryCellOnceRowByRowThenFinishes) {
    GridCellWalk walk;
    walk.record = NewViewRecord();
    ASSERT_NE(walk.record, nullptr);
    // (column, row, fill colour of the column's template, name of the row)
    std::vector<std::tuple<int, int, uint32_t, std::string>> seen;
    auto *columns = static_cast<VListAxis *>(view_->xAxis);
    columns->FirstItem()->SetCellFormat(new VCellFormat());
    columns->FirstItem()->GetCellFormat()->style.fillColour = 0x00010203;
    int32_t answer = VisitNextCell(view_, &walk, 1, 0);
    int guard = 0;
    while (answer == 0 && ++guard < 20) {
        ASSERT_TRUE(walk.column && walk.row);
        seen.emplace_back(walk.column->GetIndex(), walk.row->GetIndex(), walk.templ.style.fillColour,
                          NameIn(walk.record));
        answer = VisitNextCell(view_, &walk, 0, 0);
    }
    EXPECT_EQ(answer, 1);
    const uint32_t other = view_->xAxis->cellFormat.style.fillColour;
    const std::vector<std::tuple<int, int, uint32_t, std::string>> expected = {
        {0, 0, 0x00010203, "Ada"}, {1, 0, other, "Ada"},     {0, 1, 0x00010203, "Bob\tTab"},
        {1, 1, other, "Bob\tTab"}, {0, 2, 0x00010203, "Cy"}, {1, 2, other, "Cy"}};
    EXPECT_EQ(seen, expected);
    // Past the end the walk stays on its last cell, and the template is not
    // left made.
    ASSERT_TRUE(walk.column && walk.row);
    EXPECT_EQ(walk.column->GetIndex(), 1);
    EXPECT_EQ(walk.row->GetIndex(), 2);
    EXPECT_EQ(VisitNextCell(view_, &walk, 0, 0), 1);
    EXPECT_EQ(CellTemplate()->proc, nullptr);

    EXPECT_EQ(VisitNextCell(view_, &walk, 0, 1), 1);
    EXPECT_FALSE(walk.column);
    EXPECT_FALSE(walk.row);
    // A walk without positions that does not restart has nowhere to go.
    EXPECT_EQ(VisitNextCell(view_, &walk, 0, 0), 1);
    FreeIfSet(walk.record);
}

// Double clicks a cell of NAME (column 1), then of NUM (column 0): the
// first opens a list of the two values, the second an edit control.
class ListCells : public GridCellsTest {
  protected:
    void ExpectListEditorInNameOnly() {
        for (int column : {1, 0}) {
            Mouse(WM_LBUTTONDOWN, Cell(column, 2));
            Mouse(WM_LBUTTONUP, Cell(column, 2));
            Mouse(WM_LBUTTONDBLCLK, Cell(column, 2));
            ASSERT_NE(view_->cellEditor, nullptr) << column;
            auto *list = dynamic_cast<VValueListEditor *>(view_->cellEditor);
            if (column == 1) {
                ASSERT_NE(list, nullptr);
                EXPECT_EQ(list->kind, kEditorValueListDescribed);
                EXPECT_EQ(list->rows, 2);
                EXPECT_TRUE(list->Window());
            } else {
                EXPECT_EQ(list, nullptr);
                EXPECT_EQ(view_->cellEditor->kind, kEditorText);
            }
            EXPECT_EQ(view_->panes[0]->EndCellEdit(1), 1);
            EXPECT_EQ(view_->cellEditor, nullptr);
        }
    }
};

class CellWalk : public ListCells {};

TEST_F(CellWalk, WithItsFlagTheWalkKeepsToTheSelectedBlock) {
    Drag(Cell(1, 2), Cell(2, 3));
    ASSERT_EQ(Block(), (std::vector<int>{1, 2, 2, 3}));
    GridCellWalk walk;
    walk.flags = 1;
    std::vector<std::pair<int, int>> seen;
    for (int32_t answer = VisitNextCell(view_, &walk, 1, 0); answer == 0 && seen.size() < 10;
         answer = VisitNextCell(view_, &walk, 0, 0))
        seen.emplace_back(walk.column->GetIndex(), walk.row->GetIndex());
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}, {1, 3}, {2, 3}}));
    EXPECT_EQ(walk.column->GetIndex(), 2);
    EXPECT_EQ(walk.row->GetIndex(), 3);
    VisitNextCell(view_, &walk, 0, 1);
}

TEST_F(CellWalk, SendCellMessageEndsTheOpenEditWithoutStoringIt) {
    Mouse(WM_LBUTTONDOWN, Cell(1, 2));
    Mouse(WM_LBUTTONUP, Cell(1, 2));
    Char('Z');
    ASSERT_NE(view_->cellEditor, nullptr);
    GridCellObject cell;
    cell.pane = view_->panes[0];
    cell.record = NewViewRecord();
    ASSERT_NE(cell.record, nullptr);
    EXPECT_EQ(SendCellMessage(view_, &cell), 1);
    EXPECT_EQ(view_->cellEditor, nullptr);
    // The cell's record as stored: the typed Z was dropped.
    EXPECT_EQ(NameIn(cell.record), "Cy");
    VItem *column = view_->xAxis->ItemAt(view_->selection->anchor.first);
    EXPECT_EQ(cell.templ.rect.right - cell.templ.rect.left, column->size * 16 / ZoomDivisor());
    EXPECT_EQ(Column(), 1);
    EXPECT_EQ(Row(), 2);
    // Without an editor it still hands the cell out.
    FreeIfSet(cell.record);
    AJoinRecord *again = NewViewRecord();
    cell.record = again;
    EXPECT_EQ(SendCellMessage(view_, &cell), 1);
    EXPECT_EQ(NameIn(again), "Cy");
    FreeIfSet(again);
    // A cell object without a pane reaches nothing.
    GridCellObject lost;
    EXPECT_EQ(SendCellMessage(view_, &lost), 0);
}

// A column with a value list edits its cells in a list; one without in an
// edit control.
TEST_F(CellWalk, AColumnWithAValueListEditsItsCellsInAList) {
    auto *name = static_cast<VColumn *>(view_->xAxis->ItemAt(view_->xAxis->PositionAt(1)));
    ASSERT_EQ(name->GetFieldId(), kName);
    name->list = std::make_unique<VColumnList>(nullptr, grid_test::TwoListValues(), 0);
    ExpectListEditorInNameOnly();
    EXPECT_EQ(CellTemplate()->proc, nullptr);
}

// A worksheet made while a form is the current view: the form shows NAME
// in a list box with its own two values, so the new worksheet's NAME column
// edits in that list, and the NUM column (a plain box on the form) in an
// edit control.
class FormWorksheet : public ListCells {
  protected:
    AGridData *MakeGrid() override {
        form_ = std::make_unique<ViewData>();
        *form_ = ViewData{};
        table_ = CreateObjectTable(4);
        form_->objectTable = table_;
        AppState().currentViewData = form_.get();
        const FieldID fields[] = {kName, kNum};
        for (uint16_t i = 1; i <= 2; ++i) {
            DesignObject &box = table_->records[i];
            box.styleRef = kNoStyleRef;
            SetObjectKindProc(ObjField, &box);
            FieldBoxCreateSpec spec;
            spec.field = fields[i - 1];
            spec.text = "";
            spec.rect = RECT{0, 400 * i, 2000, 400 * i + 300};
            spec.labelBits = 0;
            made_ += SendObjectMessage(&box, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(&spec)) ? 1 : 0;
        }
        SetFieldObjectValueList(&table_->records[1], nullptr, grid_test::TwoListValues());
        table_->records[1].flags |= kFieldListKind;
        AGridData *grid = ListCells::MakeGrid();
        // The worksheet is the document's view from here on.
        AppState().currentViewData = nullptr;
        return grid;
    }
    void TearDown() override {
        // The boxes' kind data lives in the join's heap: they go first.
        form_->objectTable = nullptr;
        FreeObjectTable(table_);
        ListCells::TearDown();
    }
    std::unique_ptr<ViewData> form_;
    ObjectTableDescriptor *table_ = nullptr;
    int made_ = 0;
};

TEST_F(FormWorksheet, ANewWorksheetEditsAListFieldOfTheFormInItsList) {
    ASSERT_EQ(made_, 2);
    auto *name = static_cast<VColumn *>(view_->xAxis->ItemAt(view_->xAxis->PositionAt(1)));
    auto *num = static_cast<VColumn *>(view_->xAxis->ItemAt(view_->xAxis->PositionAt(0)));
    ASSERT_EQ(name->GetFieldId(), kName);
    ASSERT_EQ(num->GetFieldId(), kNum);
    ASSERT_TRUE(name->list);
    EXPECT_EQ(name->list->listFlags & kFieldListKind, kFieldListKind);
    EXPECT_EQ(name->flags & (kItemListFromField20 | kItemListFromField40), kItemListFromField20 | kItemListFromField40);
    EXPECT_FALSE(num->list);
    ExpectListEditorInNameOnly();
}

} // namespace
