// Columns dragged across a worksheet: the pane a point falls in, a drop
// along the column header moves, a drop away from the worksheet removes
// the columns (undoable), a drop on the row header refuses picture and memo
// fields by name and changes nothing, and in find mode only the column
// header takes a drop. A column taken by the row header makes the
// worksheet a crosstab of the other columns' summaries, which copies as a
// table of text, describes itself in the status bar and goes back to a
// worksheet. Fields dragged from the add-field list land as dragged columns
// do, at the place the column header's insertion hit gives, and mark a
// watching view when the join hides one of them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kestrane/grid/model/crosstab_values.h"
#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/grid/panes/tests/grid_view_fixture.h"
#include "kestrane/formview/field_drag.h"
#include "kestrane/grid/view/crosstab_view.h"
#include "kestrane/grid/view/grid_undo.h"
#include "kestrane/grid/view/item_drop.h"
#include "kestrane/grid/view/record_commands.h"
#include "kestrane/grid/view/view_render.h"
#include "platform/user/clipboard.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/winmgr/winhooks.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/testkit.h"
#include "platform/user/input.h"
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
        GridDataServices() = GridDataHooks{};
        GridCrosstabHooks() = CrosstabHooks{};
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
// the worksheet); the drop clears it all. The cursor shows the column
// carried over a pane and the no-target cursor away from every pane.
TEST_F(ItemDropTest, TheViewFollowsAnItemDrag) {
    const HCURSOR carried = GridCursor(kCursorItemDrag), away = GridCursor(kCursorNoDropTarget);
    ASSERT_NE(carried, away);
    const RECT rows = Rows()->GetRectInRoot();
    const RECT data = view_->panes[0]->GetRectInRoot();
    enum Target { kRowHeader, kNothing, kColumnHeader };
    const struct Case {
        POINT point;
        Target target;
    } cases[] = {
        {{data.right + 40, y_}, kNothing},
        {{Middle(3), y_}, kColumnHeader},
        // Last: a drop on the row header makes the worksheet a crosstab.
        {{rows.left + 2, (rows.top + rows.bottom) / 2}, kRowHeader},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        const std::vector<std::string> start = Headings();
        Mouse(WM_LBUTTONDOWN, Middle(1), y_);
        Mouse(WM_LBUTTONUP, Middle(1), y_);
        VItem *pressed = List()->ItemAt(List()->span.start.get());
        Mouse(WM_LBUTTONDOWN, Middle(1), y_);
        Mouse(WM_MOUSEMOVE, Middle(1) + 20, y_, MK_LBUTTON);
        EXPECT_EQ(GetCursor(), carried);
        Mouse(WM_MOUSEMOVE, c.point.x, c.point.y, MK_LBUTTON);
        EXPECT_EQ(GetCursor(), c.target == kNothing ? away : carried);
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
        if (c.target == kRowHeader) {
            EXPECT_TRUE(view_->IsSelectionInComposite());
            break;
        }
        if (Headings() != start)
            UndoGridChange(view_);
    }
}

// As a drag of columns begins the view marks what no crosstab band would
// take: a band of several columns, or one column whose field a crosstab
// cannot group by (here NOTES, made unsortable).
TEST_F(ItemDropTest, ADragBeginsMarkedByWhatACrosstabBandTakes) {
    GridAxisItemHooks().isFieldSortable = [](AJoin *, FieldID field) { return field != grid_test::kNotes; };
    const struct Case {
        int first, last;
        uint16_t state;
    } cases[] = {{0, 0, 0}, {3, 3, kDragRefused}, {1, 2, kDragSeveralItems}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
        Mouse(WM_LBUTTONDOWN, Middle(c.first), y_);
        Mouse(WM_LBUTTONUP, Middle(c.first), y_);
        if (c.last != c.first) {
            Mouse(WM_LBUTTONDOWN, Middle(c.last), y_, MK_SHIFT);
            Mouse(WM_LBUTTONUP, Middle(c.last), y_, MK_SHIFT);
        }
        ASSERT_TRUE(List()->span.start && List()->span.end);
        ASSERT_EQ(List()->span.end->GetIndex() - List()->span.start->GetIndex(), c.last - c.first);
        Mouse(WM_LBUTTONDOWN, Middle(c.first), y_);
        Mouse(WM_MOUSEMOVE, Middle(c.first) + 20, y_, MK_LBUTTON);
        EXPECT_EQ(view_->dragSource, Columns());
        EXPECT_EQ(view_->dragState, c.state);
        Mouse(WM_LBUTTONUP, Middle(c.first) + 20, y_);
        EXPECT_EQ(view_->dragState, 0);
    }
    GridAxisItemHooks() = AxisItemHooks{};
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
        {3, false, {memo, none}}, {3, true, {}}, // find mode: the record header takes nothing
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

// The crosstab's values: three cities down; a summary cell's text names
// its field and its city.
int g_cityValues = 0;
const void *CitySource(const FieldID *, int32_t) { return &g_cityValues; }
int32_t CityCount(const void *, int32_t index, const int32_t *, int32_t) { return index == 0 ? 3 : 1; }
void CityText(char *buffer, int32_t size, const void *, int32_t index, const int32_t *path, int32_t, int32_t) {
    std::snprintf(buffer, size_t(size), "City%d", path[index]);
}
void CitySummaryText(char *buffer, int32_t size, FieldID field, int32_t, AJoinRecord *, uint32_t, const int32_t *path) {
    std::snprintf(buffer, size_t(size), "%u@%d", field & 0xFFu, path[0]);
}

TEST_F(ItemDropTest, AColumnOnTheRowHeaderMakesACrosstabAndBack) {
    GridDataServices().crosstabValueSource = CitySource;
    GridCrosstabHooks().valueCount = CityCount;
    GridCrosstabHooks().valueText = CityText;
    GridCrosstabHooks().summaryText = CitySummaryText;
    const RECT rows = Rows()->GetRectInRoot();
    ASSERT_NO_FATAL_FAILURE(DragColumn(1, rows.left + 2, (rows.top + rows.bottom) / 2));
    EXPECT_TRUE(g_texts.empty());
    ASSERT_TRUE(view_->IsSelectionInComposite());
    EXPECT_TRUE(view_->gridFlags & kGridFromAxes);
    auto *down = dynamic_cast<AGridAxis *>(view_->yAxis);
    auto *across = dynamic_cast<AGridAxis *>(view_->xAxis);
    ASSERT_TRUE(down && across);
    ASSERT_NE(down->FirstFieldItem(0), nullptr);
    EXPECT_EQ(down->FirstFieldItem(0)->fieldId, grid_test::kName);
    EXPECT_EQ(across->CountSummaryItems(), 4);
    ASSERT_TRUE(view_->levelCells[0]);
    EXPECT_EQ(view_->levelCells[0]->breakFields, (std::vector<FieldID>{grid_test::kName}));
    EXPECT_EQ(down->CellCount(), 3);

    // The text: a tab before the headings of the summaries, then a line per
    // city with its cells. The same with "TV Text" on the clipboard.
    std::string expected = "\tNUM\tBORN\tNOTES\tOK\t\r\n";
    for (int city = 0; city < 3; ++city) {
        expected += "City" + std::to_string(city);
        for (FieldID f : {grid_test::kNum, grid_test::kBorn, grid_test::kNotes, grid_test::kOk})
            expected += "\t" + std::to_string(f & 0xFFu) + "@" + std::to_string(city);
        expected += "\r\n";
    }
    HGLOBAL text = RenderGridText(view_, CF_TEXT);
    ASSERT_TRUE(text);
    EXPECT_EQ(std::string(static_cast<const char *>(GlobalLock(text))), expected);
    GlobalUnlock(text);
    GlobalFree(text);
    text = RenderGridText(view_, TvTextFormat());
    ASSERT_TRUE(text);
    EXPECT_EQ(std::string(static_cast<const char *>(GlobalLock(text))), expected);
    GlobalUnlock(text);
    GlobalFree(text);

    // The status bar: more summaries than the setting names, by the city.
    char status[128];
    ASSERT_EQ(DescribeGridSelection(view_, status, sizeof status), 1);
    EXPECT_EQ(std::string(status), LoadTextString(8785) + " by NAME");

    // Back to a worksheet of the summarised fields.
    RevertToWorksheet(view_);
    EXPECT_FALSE(view_->IsSelectionInComposite());
    ASSERT_EQ(view_->xAxis->Kind(), kKindListAxis);
    EXPECT_EQ(Headings(), (std::vector<std::string>{"NUM", "BORN", "NOTES", "OK"}));
    EXPECT_EQ(view_->yAxis->Kind(), kKindRecordAxis);
}

// A column dropped on the record header makes a crosstab undoably: Edit >
// Undo loads the worksheet back as it was, its columns, its records and
// its current view; the undo is then spent.
TEST_F(ItemDropTest, ACrosstabMadeByADropIsUndone) {
    GridDataServices().crosstabValueSource = CitySource;
    GridCrosstabHooks().valueCount = CityCount;
    GridCrosstabHooks().valueText = CityText;
    GridCrosstabHooks().summaryText = CitySummaryText;
    static std::vector<HWND> s_activated;
    s_activated.clear();
    WindowHooks().activateViewWindow = [](HWND window, int, int) { s_activated.push_back(window); };
    const std::vector<std::string> start = Headings();
    const int32_t records = view_->yAxis->CellCount();
    const RECT rows = Rows()->GetRectInRoot();
    ASSERT_NO_FATAL_FAILURE(DragColumn(1, rows.left + 2, (rows.top + rows.bottom) / 2));
    ASSERT_TRUE(view_->IsSelectionInComposite());
    ASSERT_TRUE(view_->undoRecord);
    s_activated.clear();
    EXPECT_EQ(UndoGridChange(view_), 1);
    EXPECT_FALSE(view_->IsSelectionInComposite());
    ASSERT_EQ(view_->xAxis->Kind(), kKindListAxis);
    ASSERT_EQ(view_->yAxis->Kind(), kKindRecordAxis);
    EXPECT_EQ(Headings(), start);
    EXPECT_EQ(view_->yAxis->CellCount(), records);
    EXPECT_EQ(s_activated, std::vector<HWND>{window_});
    EXPECT_EQ(view_->undoRecord, nullptr);
    EXPECT_EQ(UndoGridChange(view_), 0);
    EXPECT_EQ(Headings(), start);
    WindowHooks().activateViewWindow = nullptr;
}

// A worksheet of NUM and NAME, the current view's grid, that fields are
// dragged onto from the add-field list (the drag's record reaches the
// view by address, as the program's view window hands it on).
class FieldDropTest : public ItemDropTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ItemDropTest::SetUp());
        worksheet_.viewFlags = kViewKindWorksheet;
        worksheet_.gridObject = view_;
        AppState().currentViewData = &worksheet_;
    }
    void TearDown() override {
        AppState().currentViewData = nullptr;
        ItemDropTest::TearDown();
    }
    AGridData *MakeGrid() override {
        const FieldID fields[] = {grid_test::kNum, grid_test::kName};
        return AGridData::FromViewFields(fields, 2);
    }
    intptr_t Step(WPARAM code, std::initializer_list<FieldID> fields, POINT at) {
        FieldDragRecord record;
        for (FieldID f : fields)
            record.fields.Add(f);
        record.x = at.x;
        record.y = at.y;
        intptr_t answer = -1;
        EXPECT_EQ(RouteGridViewMessage(window_, kMsgFieldDrag, code, reinterpret_cast<LPARAM>(&record), &answer), 1);
        return answer;
    }

    ViewData worksheet_{};
};

// Over the column header a place is offered (the header shows its mark
// until the drag leaves); over the record header too, except in find mode;
// away from every pane nothing is. Dropped on NUM's far half, two fields
// become columns after it in their order, undoably; dropped on the record
// header a field makes the worksheet a crosstab grouped by it, which
// becomes the active view.
TEST_F(FieldDropTest, DroppedFieldsLandAsDraggedColumnsDo) {
    static std::vector<HWND> s_activated;
    WindowHooks().activateViewWindow = [](HWND window, int, int) { s_activated.push_back(window); };
    ASSERT_EQ(Headings(), (std::vector<std::string>{"NUM", "NAME"}));
    const RECT rows = Rows()->GetRectInRoot();
    const RECT data = view_->panes[0]->GetRectInRoot();
    const POINT afterNum{band_.left + 45, y_}, onRows{rows.left + 2, (rows.top + rows.bottom) / 2};
    const POINT away{data.right + 40, y_};
    const struct Case {
        POINT at;
        bool find;
        int32_t offered;
        VPane *marked;
    } cases[] = {
        {afterNum, false, 1, Columns()}, {onRows, false, 1, Rows()}, {away, false, 0, nullptr},
        {afterNum, true, 1, Columns()},  {onRows, true, 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y << " find " << c.find);
        if (c.find)
            doc_.modeWord |= kModeFind;
        EXPECT_EQ(Step(kFieldDragQuery, {grid_test::kBorn}, c.at), c.offered);
        doc_.modeWord &= uint16_t(~kModeFind);
        EXPECT_EQ(view_->dropTarget, c.marked);
        Step(kFieldDragLeave, {grid_test::kBorn}, c.at);
        EXPECT_EQ(view_->dropTarget, nullptr);
        EXPECT_EQ(Columns()->mouseMode & 1, 0) << "the column header's mark is gone";
    }
    EXPECT_EQ(Headings(), (std::vector<std::string>{"NUM", "NAME"}));

    EXPECT_EQ(Step(kFieldDragDrop, {grid_test::kBorn, grid_test::kOk}, afterNum), 1);
    EXPECT_EQ(Headings(), (std::vector<std::string>{"NUM", "BORN", "OK", "NAME"}));
    EXPECT_TRUE(s_activated.empty());
    UndoGridChange(view_);
    EXPECT_EQ(Headings(), (std::vector<std::string>{"NUM", "NAME"}));
    // The undo makes the view the active one again.
    EXPECT_EQ(s_activated, std::vector<HWND>{window_});
    s_activated.clear();

    EXPECT_EQ(Step(kFieldDragDrop, {grid_test::kBorn}, onRows), 1);
    WindowHooks().activateViewWindow = nullptr;
    EXPECT_EQ(s_activated, std::vector<HWND>{window_});
    EXPECT_TRUE(g_texts.empty());
    ASSERT_TRUE(view_->IsSelectionInComposite());
    auto *down = dynamic_cast<AGridAxis *>(view_->yAxis);
    ASSERT_TRUE(down && down->FirstFieldItem(0));
    EXPECT_EQ(down->FirstFieldItem(0)->fieldId, grid_test::kBorn);
}

// A field dropped on the column header goes before a column when dropped
// on its near half, before the next one on its far half, and after the
// last column on the last one's far half or beyond it.
TEST_F(FieldDropTest, ADroppedFieldGoesWhereTheInsertionHitSays) {
    const struct Case {
        int x; // pixels from the band's left edge (columns are 60 wide)
        std::vector<std::string> headings;
    } cases[] = {
        {10, {"BORN", "NUM", "NAME"}},  {45, {"NUM", "BORN", "NAME"}},  {70, {"NUM", "BORN", "NAME"}},
        {105, {"NUM", "NAME", "BORN"}}, {160, {"NUM", "NAME", "BORN"}},
    };
    ASSERT_GT(band_.right, band_.left + 200);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(Step(kFieldDragDrop, {grid_test::kBorn}, POINT{band_.left + c.x, y_}), 1);
        EXPECT_EQ(Headings(), c.headings);
        UndoGridChange(view_);
        ASSERT_EQ(Headings(), (std::vector<std::string>{"NUM", "NAME"}));
    }
}

// A view that watches the fields dropped on it is marked when the join
// hides one of them; the walk over the fields stops at the first one the
// join cannot describe, and a refused drop marks nothing. The view's other
// flags stay.
TEST_F(FieldDropTest, AWatchingViewIsMarkedWhenAHiddenFieldIsDropped) {
    constexpr uint8_t kWatches = 0x20, kHiddenDropped = 0x80, kOther = 0x01;
    const FieldID unknown = MakeFieldID(grid_test::kTable, 99);
    const POINT afterNum{band_.left + 45, y_};
    const POINT away{view_->panes[0]->GetRectInRoot().right + 40, y_};
    const struct Case {
        const char *what;
        bool watches;
        FieldID hidden;
        std::vector<FieldID> fields;
        POINT at;
        bool marked;
    } cases[] = {
        {"hidden field", true, grid_test::kBorn, {grid_test::kBorn}, afterNum, true},
        {"not watching", false, grid_test::kBorn, {grid_test::kBorn}, afterNum, false},
        {"nothing hidden", true, 0, {grid_test::kBorn, grid_test::kOk}, afterNum, false},
        {"hidden second field", true, grid_test::kOk, {grid_test::kBorn, grid_test::kOk}, afterNum, true},
        {"after an unknown field", true, grid_test::kOk, {grid_test::kBorn, unknown, grid_test::kOk}, afterNum, false},
        {"refused drop", true, grid_test::kBorn, {grid_test::kBorn}, away, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        worksheet_.viewFlags3 = uint8_t(kOther | (c.watches ? kWatches : 0));
        AFieldEntry *hidden = c.hidden ? JoinGetField(join_, c.hidden) : nullptr;
        if (c.hidden) {
            ASSERT_NE(hidden, nullptr);
        }
        if (hidden)
            hidden->flagByte |= kFieldHidden;
        FieldDragRecord record;
        for (FieldID f : c.fields)
            record.fields.Add(f);
        record.x = c.at.x;
        record.y = c.at.y;
        intptr_t answer = -1;
        EXPECT_EQ(
            RouteGridViewMessage(window_, kMsgFieldDrag, kFieldDragDrop, reinterpret_cast<LPARAM>(&record), &answer),
            1);
        if (hidden)
            hidden->flagByte &= uint8_t(~kFieldHidden);
        EXPECT_EQ(answer, c.at.x == away.x ? 0 : 1);
        EXPECT_EQ(worksheet_.viewFlags3 & kHiddenDropped, c.marked ? kHiddenDropped : 0);
        EXPECT_EQ(worksheet_.viewFlags3 & (kOther | kWatches), kOther | (c.watches ? kWatches : 0));
        if (answer == 1)
            UndoGridChange(view_);
        EXPECT_EQ(Headings(), (std::vector<std::string>{"NUM", "NAME"}));
    }
}

} // namespace
