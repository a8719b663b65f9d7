// Columns dragged across a worksheet: the pane a point falls in, a drop
// along the column header moves, a drop away from the worksheet removes
// the columns (undoable), a drop on the row header refuses picture and memo
// fields by name and changes nothing, and in find mode only the column
// header takes a drop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrane/grid/panes/tests/grid_view_fixture.h"
#include "kestrane/grid/view/grid_undo.h"
#include "kestrane/grid/view/item_drop.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/testkit.h"
#include "platform/user/user.h"

namespace {

using namespace grid_view_test;

std::vector<std::string> g_texts;

class ItemDropTest : public HeaderBandTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(HeaderBandTest::SetUp());
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        g_texts.clear();
        MessageHooks().messageBox = [](HWND, const char *text, const char *, UINT style) {
            EXPECT_TRUE(style & MB_ICONSTOP) << text;
            g_texts.push_back(text ? text : "");
            return IDOK;
        };
    }
    void TearDown() override {
        MessageHooks().messageBox = nullptr;
        doc_.modeWord &= uint16_t(~kModeFind);
        FreeLanguageModule();
        HeaderBandTest::TearDown();
    }
    int Middle(int column) { return band_.left + 60 * column + 30; }
    // Selects column, then drags it to (x, y) and lets go.
    void DragColumn(int column, int x, int y) {
        Mouse(WM_LBUTTONDOWN, Middle(column), y_);
        Mouse(WM_LBUTTONUP, Middle(column), y_);
        ASSERT_TRUE(List()->span.start);
        ASSERT_EQ(List()->span.start->GetIndex(), column);
        Mouse(WM_LBUTTONDOWN, Middle(column), y_);
        Mouse(WM_MOUSEMOVE, Middle(column) + 20, y_, MK_LBUTTON);
        Mouse(WM_MOUSEMOVE, x, y, MK_LBUTTON);
        Mouse(WM_LBUTTONUP, x, y);
    }
};

TEST_F(ItemDropTest, ThePaneUnderAPoint) {
    const RECT rows = Rows()->GetRectInRoot();
    const RECT data = view_->panes[0]->GetRectInRoot();
    const int x = Middle(1), inData = (data.top + data.bottom) / 2;
    const struct Case {
        POINT point;
        bool widen, forDrop;
        VPane *pane;
    } cases[] = {
        {{x, band_.top + 1}, false, false, Columns()},
        {{x, band_.top - 4}, false, false, Columns()}, // the reach above the top
        {{x, inData}, false, false, view_->panes[0]},
        {{x, inData}, false, true, Columns()}, // a drop on the rows: the column header
        {{rows.left + 2, inData}, false, true, Rows()},
        {{rows.right + 1, inData}, false, true, Columns()},        // the data pane's answer
        {{data.right + 40, band_.top + 1}, false, false, nullptr}, // past every pane
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y << " drop " << c.forDrop);
        EXPECT_EQ(PaneAtPoint(view_, c.point, c.widen, c.forDrop), c.pane);
    }
    // Widened, the row header reaches twice the scroll bar's width further.
    view_->vScrollWidth = 10;
    EXPECT_EQ(PaneAtPoint(view_, POINT{rows.right + 5, inData}, true, false), Rows());
    EXPECT_EQ(PaneAtPoint(view_, POINT{rows.right + 5, inData}, false, false), view_->panes[0]);
}

TEST_F(ItemDropTest, WhichPanesTakeADrop) {
    EXPECT_TRUE(CanDropOn(view_, nullptr, Columns()));
    EXPECT_TRUE(CanDropOn(view_, Columns(), Columns()));
    EXPECT_TRUE(CanDropOn(view_, Rows(), Columns()));
    EXPECT_FALSE(CanDropOn(view_, view_->panes[0], Columns()));
    doc_.modeWord |= kModeFind;
    EXPECT_TRUE(CanDropOn(view_, Columns(), Columns()));
    EXPECT_FALSE(CanDropOn(view_, Rows(), Columns())) << "the record header in find mode";
    doc_.modeWord &= uint16_t(~kModeFind);
    ViewServices().checkDataReady = [](HGLOBAL, int) { return 0; };
    EXPECT_FALSE(CanDropOn(view_, Columns(), Columns())) << "the data cannot be used now";
    EXPECT_TRUE(CanDropOn(view_, nullptr, Columns()));
    ViewServices().checkDataReady = nullptr;
}

// While a column is dragged the view knows the drag: the header it came
// from, the column pressed and the pane under the pointer (none away from
// the worksheet); the drop clears it all.
TEST_F(ItemDropTest, TheViewFollowsAnItemDrag) {
    const RECT rows = Rows()->GetRectInRoot();
    const RECT data = view_->panes[0]->GetRectInRoot();
    enum Target { kRowHeader, kNothing, kColumnHeader };
    const struct Case {
        POINT point;
        Target target;
    } cases[] = {
        {{rows.left + 2, (rows.top + rows.bottom) / 2}, kRowHeader},
        {{data.right + 40, y_}, kNothing},
        {{Middle(3), y_}, kColumnHeader},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        const std::vector<std::string> start = Headings();
        Mouse(WM_LBUTTONDOWN, Middle(1), y_);
        Mouse(WM_LBUTTONUP, Middle(1), y_);
        VItem *pressed = List()->ItemAt(List()->span.start.get());
        Mouse(WM_LBUTTONDOWN, Middle(1), y_);
        Mouse(WM_MOUSEMOVE, Middle(1) + 20, y_, MK_LBUTTON);
        Mouse(WM_MOUSEMOVE, c.point.x, c.point.y, MK_LBUTTON);
        // The panes of this moment (an undo below makes them anew).
        VPane *const targets[] = {Rows(), nullptr, Columns()};
        EXPECT_EQ(view_->dragSource, Columns());
        EXPECT_EQ(view_->dragItem, pressed);
        EXPECT_EQ(view_->dragState, 0);
        EXPECT_EQ(view_->dropTarget, targets[c.target]);
        Mouse(WM_LBUTTONUP, c.point.x, c.point.y);
        EXPECT_EQ(view_->dragSource, nullptr);
        EXPECT_EQ(view_->dragItem, nullptr);
        EXPECT_EQ(view_->dropTarget, nullptr);
        EXPECT_FALSE(view_->dragItems);
        if (Headings() != start)
            UndoGridChange(view_);
    }
}

// A column whose heading is being edited, dragged away from the worksheet:
// the heading's edit ends before the column leaves, and Undo brings the
// column back (the editor never works on a column that has gone).
TEST_F(ItemDropTest, ADraggedColumnEndsItsHeadingsEditFirst) {
    const std::vector<std::string> start = Headings();
    const RECT data = view_->panes[0]->GetRectInRoot();
    Mouse(WM_LBUTTONDOWN, Middle(1), y_);
    Mouse(WM_LBUTTONUP, Middle(1), y_);
    Mouse(WM_LBUTTONDOWN, Middle(1), y_);
    Mouse(WM_LBUTTONUP, Middle(1), y_);
    ASSERT_TRUE(view_->cellEditor) << "a second click edits the heading";
    Mouse(WM_LBUTTONDOWN, Middle(1), y_);
    Mouse(WM_MOUSEMOVE, Middle(1) + 20, y_, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, data.right + 40, y_, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, data.right + 40, y_);
    EXPECT_FALSE(view_->cellEditor);
    EXPECT_EQ(Headings().size(), start.size() - 1);
    EXPECT_EQ(UndoGridChange(view_), 1);
    EXPECT_EQ(Headings(), start);
}

TEST_F(ItemDropTest, AColumnDroppedAwayFromTheWorksheetLeavesItUntilUndone) {
    const std::vector<std::string> start = Headings();
    const RECT data = view_->panes[0]->GetRectInRoot();
    ASSERT_EQ(PaneAtPoint(view_, POINT{data.right + 40, y_}, true, true), nullptr);
    DragColumn(1, data.right + 40, y_);
    std::vector<std::string> without = start;
    without.erase(without.begin() + 1);
    EXPECT_EQ(Headings(), without);
    EXPECT_TRUE(g_texts.empty());
    EXPECT_EQ(UndoGridChange(view_), 1);
    EXPECT_EQ(Headings(), start);
}

TEST_F(ItemDropTest, ADropOnTheRowHeaderRefusesMemoFieldsAndChangesNothing) {
    const std::vector<std::string> start = Headings();
    ASSERT_EQ(start.size(), 5u);
    ASSERT_EQ(start[3], "NOTES"); // the memo field
    const RECT rows = Rows()->GetRectInRoot();
    const POINT onRows{rows.left + 2, (rows.top + rows.bottom) / 2};
    std::string memo = LoadTextString(kDropMemoFieldMessage);
    const std::string none = LoadTextString(kDropNothingLeftMessage);
    ASSERT_NE(memo.find("%s"), std::string::npos);
    ASSERT_FALSE(none.empty());
    memo.replace(memo.find("%s"), 2, "NOTES");
    const struct Case {
        int column;
        bool find;
        std::vector<std::string> texts;
    } cases[] = {
        {3, false, {memo, none}},
        {1, false, {}}, // taken, but no crosstab is made
        {3, true, {}},  // find mode: the record header takes nothing
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.column << " find " << c.find);
        g_texts.clear();
        if (c.find)
            doc_.modeWord |= kModeFind;
        ASSERT_NO_FATAL_FAILURE(DragColumn(c.column, onRows.x, onRows.y));
        doc_.modeWord &= uint16_t(~kModeFind);
        EXPECT_EQ(g_texts, c.texts);
        EXPECT_EQ(Headings(), start);
    }
}

TEST_F(ItemDropTest, ADropOnTheRowsMovesAlongTheColumns) {
    const std::vector<std::string> start = Headings();
    const RECT data = view_->panes[0]->GetRectInRoot();
    // Over the rows below column 3's right half: the column header's drop.
    DragColumn(0, Middle(3) + 10, (data.top + data.bottom) / 2);
    EXPECT_TRUE(g_texts.empty());
    EXPECT_EQ(Headings(), (std::vector<std::string>{start[1], start[2], start[3], start[0], start[4]}));
}

// The drop marks: over the rows of the record header a light-yellow
// pattern inversion, along the column header an inverted edge band.
TEST_F(ItemDropTest, TheDropMarksOfTheTwoHeaders) {
    const RECT rect{100, 200, 1300, 440};
    const struct Case {
        VHeaderPane *pane;
        DWORD rop;
        bool yellow;
    } cases[] = {{Rows(), PATINVERT, true}, {Columns(), DSTINVERT, false}};
    for (const Case &c : cases) {
        testkit::DcJournal journal;
        c.pane->DrawDropMark(rect);
        std::vector<KstJournalEntry> blits;
        for (const KstJournalEntry &e : journal.Entries())
            if (e.kind == KstJournalKind::PatBlt)
                blits.push_back(e);
        ASSERT_EQ(blits.size(), 1u) << (c.pane == Rows() ? "rows" : "columns");
        EXPECT_EQ(blits[0].rop, c.rop);
        if (c.yellow) {
            EXPECT_EQ(blits[0].color, COLORREF(0x80FFFF));
        }
    }
    testkit::DcJournal journal;
    HighlightBand(view_, rect, 0);
    EXPECT_EQ(journal.Count(KstJournalKind::PatBlt), 0u);
}

} // namespace
