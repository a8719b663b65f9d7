// A crosstab view of the cities (NAME, three values) by year (BORN, two
// values) with the sum of NUM: its text, its status-bar description, its
// commands (a summary kind for the selected items, a total added down the
// rows) and a find, during which it shows a worksheet of its years and
// after which it is a crosstab again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "kestrane/grid/data/grid_attach.h"
#include "kestrane/grid/model/crosstab_values.h"
#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/grid/panes/tests/grid_view_fixture.h"
#include "kestrane/grid/view/crosstab_view.h"
#include "kestrane/grid/view/grid_undo.h"
#include "kestrane/grid/view/item_drop.h"
#include "kestrane/grid/view/record_commands.h"
#include "kestrane/grid/view/view_render.h"
#include "kestrane/dbcore/records/record_hooks.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/testkit.h"
#include "platform/user/clipboard.h"

namespace {

using namespace grid_view_test;
using grid_test::kBorn;
using grid_test::kName;
using grid_test::kNum;

int g_values = 0;
const void *ValueSource(const FieldID *, int32_t) { return &g_values; }
// Break field 0 is the city, 1 the year; the number of cities and years
// as the found set has them.
int32_t g_cities = 3, g_years = 2;
int32_t ValueCount(const void *, int32_t index, const int32_t *, int32_t) { return index == 0 ? g_cities : g_years; }
void ValueText(char *buffer, int32_t size, const void *, int32_t index, const int32_t *path, int32_t, int32_t) {
    std::snprintf(buffer, size_t(size), index == 0 ? "City%d" : "Year%d", path[index]);
}
// A summary cell: the kind of its summary field ("own" the summarised
// field itself) and the path.
void SummaryText(char *buffer, int32_t size, FieldID field, int32_t, AJoinRecord *, uint32_t, const int32_t *path) {
    if ((field & 0xFF000000u) == 0x70000000u)
        std::snprintf(buffer, size_t(size), "k%u:%d,%d", (field >> 8) & 0xFFu, path[0], path[1]);
    else
        std::snprintf(buffer, size_t(size), "own:%d,%d", path[0], path[1]);
}
FieldID KindField(AJoin *, uint32_t command, FieldID, int32_t) {
    return 0x70000000u | ((command - kSummaryCommandBase) << 8);
}

class CrosstabViewTest : public GridViewTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GridViewTest::SetUp());
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        GridDataServices().crosstabValueSource = ValueSource;
        GridCrosstabHooks() = CrosstabHooks{ValueCount, ValueText, SummaryText};
        GridAxisItemHooks().findOrMakeSummaryField = KindField;
        ASSERT_NO_FATAL_FAILURE(ShowCrosstab(true));
    }
    void TearDown() override {
        g_cities = 3;
        g_years = 2;
        AppState().mainFrame = HWND();
        RecordHooksTable().dropRequest = nullptr;
        GridDataServices() = GridDataHooks{};
        GridCrosstabHooks() = CrosstabHooks{};
        GridAxisItemHooks() = AxisItemHooks{};
        RecordViewServices().addFindRequest = nullptr;
        FreeLanguageModule();
        GridViewTest::TearDown();
    }
    // Cities down (or the first rowLevels of four fields), years across
    // with the summary of NUM inside them.
    void ShowCrosstab(bool totals, int32_t rowLevels = 1) {
        const FieldID down[] = {kName, grid_test::kOk, grid_test::kNotes, kBorn}, born[] = {kBorn}, num[] = {kNum};
        std::unique_ptr<AGridData> grid(AGridData::FromAxes({down, rowLevels}, {born, 1, num, 1}, nullptr, totals));
        ASSERT_NE(grid, nullptr);
        grid->BuildSummaryCells();
        LoadGridIntoView(view_, grid.get(), nullptr);
        RecalculateCrosstab(view_);
        ASSERT_TRUE(view_->IsSelectionInComposite());
    }
    AGridAxis *Down() { return static_cast<AGridAxis *>(view_->yAxis); }
    AGridAxis *Across() { return static_cast<AGridAxis *>(view_->xAxis); }
    std::string Text(uint32_t format) {
        HGLOBAL block = RenderGridText(view_, format);
        if (!block)
            return "<none>";
        std::string text = static_cast<const char *>(GlobalLock(block));
        GlobalUnlock(block);
        GlobalFree(block);
        return text;
    }
};

TEST_F(CrosstabViewTest, TheTextOfCitiesByYear) {
    const std::string total = LoadTextString(kTotalHeadingText);
    ASSERT_FALSE(total.empty());
    // The years (and their total) over the summaries of NUM; then a line per
    // city and one for the cities' total. The years' total sums by kind 2.
    std::string expected = "\tYear0\tYear1\t" + total + "\t\r\n" + "\tNUM\tNUM\tNUM\t\r\n";
    for (int city = 0; city < 3; ++city) {
        const std::string c = std::to_string(city);
        expected += "City" + c + "\town:" + c + ",0\town:" + c + ",1\tk2:" + c + ",0\r\n";
    }
    // The cities' total groups by the year alone: the year leads its path.
    expected += total + "\tk2:0,0\tk2:1,0\tk2:0,0\r\n";
    EXPECT_EQ(Text(CF_TEXT), expected);
    // The crosstab's text is the same in either dialect.
    EXPECT_EQ(Text(TvTextFormat()), expected);
    // Edit > Copy is open to it, as to a worksheet's cells.
    EXPECT_EQ(GridCommandEnabled(view_, IDM_COPY), 1);
}

TEST_F(CrosstabViewTest, TheStatusBarNamesTheSummaryAndTheLevels) {
    char status[128];
    ASSERT_EQ(DescribeGridSelection(view_, status, sizeof status), 1);
    EXPECT_EQ(std::string(status), "Total of NUM by NAME and BORN");
}

TEST_F(CrosstabViewTest, SummaryKindsAndTotalsByCommand) {
    ASSERT_NO_FATAL_FAILURE(ShowCrosstab(false));
    // The summary item selected across: 4428 makes it a minimum (kind 3).
    AGridAxisItem *summary = AGridAxis::AsAxisItem(Across()->Level(0)->FirstItem());
    ASSERT_NE(summary, nullptr);
    ASSERT_TRUE(summary->IsSummary());
    std::unique_ptr<VPos> first(Across()->FirstPosition()->Clone());
    first->SetLevel(1);
    Across()->span.start.reset(first->Clone());
    Across()->span.end.reset(first->Clone());
    EXPECT_EQ(CrosstabCommand(view_, kSummaryCommandBase + 3), 1);
    EXPECT_EQ(summary->summaryKind, 3);

    // No totals yet: the rows have no summary level (2), the columns have.
    EXPECT_EQ(SetAxisSummaryLevel(view_, view_->yAxis, 2, 1), 2);
    EXPECT_EQ(SetAxisSummaryLevel(view_, view_->xAxis, 2, 1), 1);
    EXPECT_EQ(Down()->CellCount(), 3);
    EXPECT_EQ(CrosstabCommand(view_, 4442), 1);
    ASSERT_NE(Down()->FindItemInLevel(0, kAxisItemTotal), nullptr);
    EXPECT_EQ(Down()->CellCount(), 4);
    // The total asks for a summary cell of its own: every year.
    ASSERT_TRUE(view_->levelCells[kSummaryMatrixSide]);
    EXPECT_EQ(view_->levelCells[kSummaryMatrixSide]->breakFields, (std::vector<FieldID>{kBorn}));
    // A second total at the same level is not made.
    EXPECT_EQ(CrosstabCommand(view_, 4442), 1);
    EXPECT_EQ(Down()->CellCount(), 4);
    EXPECT_EQ(CrosstabCommand(view_, IDM_FIND), -1) << "not a crosstab command";
}

// A total added down is undone: the crosstab loaded back is counted again,
// three cities without the total row, and stays a crosstab.
TEST_F(CrosstabViewTest, ATotalAddedDownIsUndone) {
    ASSERT_NO_FATAL_FAILURE(ShowCrosstab(false));
    ASSERT_EQ(Down()->CellCount(), 3);
    EXPECT_EQ(CrosstabCommand(view_, 4442), 1);
    ASSERT_EQ(Down()->CellCount(), 4);
    ASSERT_TRUE(view_->undoRecord);
    EXPECT_EQ(UndoGridChange(view_), 1);
    ASSERT_TRUE(view_->IsSelectionInComposite());
    EXPECT_EQ(Down()->FindItemInLevel(0, kAxisItemTotal), nullptr);
    EXPECT_EQ(Down()->CellCount(), 3);
    EXPECT_EQ(view_->renderFlags & kRenderRecalcPending, 0u);
}

TEST_F(CrosstabViewTest, APaintCountsTheCrosstabFirst) {
    ResetGridDisplay(view_, 1, 1);
    ASSERT_TRUE(view_->renderFlags & kRenderRecalcPending);
    // The values are forgotten, as if read before the find changed.
    Down()->FirstFieldItem(0)->valueCount = 0;
    testkit::DcJournal journal;
    InvalidateRect(window_, nullptr, TRUE);
    UpdateWindow(window_);
    EXPECT_FALSE(view_->renderFlags & kRenderRecalcPending);
    EXPECT_EQ(Down()->CellCount(), 4);
    const std::vector<std::string> texts = journal.Texts();
    for (const char *shown : {"City2", "Year1", "own:2,1", "k2:1,0"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), shown), texts.end()) << shown;
}

// Items dropped on the cells are summarised across (the view's crosstab
// flag 0x0001, set from the start), else down the rows.
TEST_F(CrosstabViewTest, TheYearsDroppedOnTheCellsAreSummarised) {
    const RECT cells = view_->panes[0]->GetRectInRoot();
    const POINT onCells{(cells.left + cells.right) / 2, (cells.top + cells.bottom) / 2};
    const auto summariesOfYears = [](AGridAxis *axis) {
        int n = 0;
        for (int32_t level = 0; level < axis->levelCount; ++level)
            for (VItem *v : axis->Level(level)->items)
                if (const AGridAxisItem *item = AGridAxis::AsAxisItem(v); item->IsSummary())
                    n += item->summarisedField == kBorn;
        return n;
    };
    for (uint16_t flags : {uint16_t(3), uint16_t(0)}) {
        SCOPED_TRACE(testing::Message() << "crosstab flags " << flags);
        ASSERT_NO_FATAL_FAILURE(ShowCrosstab(true));
        view_->crosstabFlags = flags;
        std::unique_ptr<VPos> years(Across()->FirstPosition()->Clone());
        years->SetLevel(2);
        Across()->span.start.reset(years->Clone());
        Across()->span.end.reset(years->Clone());
        ASSERT_EQ(DropOnCrosstab(view_, onCells, view_->columnHeaders[0], view_->panes[0]), 1);
        EXPECT_EQ(summariesOfYears(Down()) > 0, flags == 0);
        EXPECT_EQ(summariesOfYears(Across()) > 0, flags != 0);
        // The years stay across.
        EXPECT_EQ(Across()->FieldLevelCount(), 1);
        EXPECT_FALSE(view_->renderFlags & kRenderRecalcPending);
    }
    // Nothing is dropped on a view of no crosstab.
    RevertToWorksheet(view_);
    EXPECT_EQ(DropOnCrosstab(view_, onCells, view_->columnHeaders[0], view_->panes[0]), 0);
}

// The view data carries the crosstab mark (0x1000 beside the worksheet
// kind) while the view shows a crosstab; a table view showing another grid
// keeps its kind.
TEST_F(CrosstabViewTest, TheViewDataIsMarkedWhileACrosstabIsShown) {
    ViewData data{};
    AppState().currentViewData = &data;
    struct Restore {
        ~Restore() { AppState().currentViewData = nullptr; }
    } restore;
    std::unique_ptr<AGridData> table(AGridData::FromViewFields());
    const struct Step {
        const char *what;
        uint16_t before;
        bool crosstab;
        uint16_t after;
    } steps[] = {
        {"a crosstab shown", kViewKindWorksheet, true, kViewGridKinds},
        {"back to a worksheet", kViewGridKinds, false, kViewKindWorksheet},
        {"a table view's own grid", kViewGridKinds, false, kViewGridKinds},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        data.viewFlags = step.before;
        if (step.crosstab) {
            ASSERT_NO_FATAL_FAILURE(ShowCrosstab(true));
        } else {
            LoadGridIntoView(view_, table.get(), nullptr);
        }
        EXPECT_EQ(data.viewFlags, step.after);
    }
}

TEST_F(CrosstabViewTest, AHeaderOfFourFieldLevelsTakesNoMore) {
    for (int32_t levels : {1, 3, 4}) {
        SCOPED_TRACE(testing::Message() << levels << " row levels");
        ASSERT_NO_FATAL_FAILURE(ShowCrosstab(false, levels));
        ASSERT_EQ(Down()->FieldLevelCount(), levels);
        EXPECT_EQ(CanDropOn(view_, view_->rowHeaders[0], view_->columnHeaders[0]), levels < 4);
        // Across: one field level beside the summaries.
        EXPECT_TRUE(CanDropOn(view_, view_->columnHeaders[0], view_->rowHeaders[0]));
    }
}

// A band of several items, or a drag a crosstab axis refused at its start,
// lands on no crosstab header; the cells still take it, and a worksheet's
// headers do not ask.
TEST_F(CrosstabViewTest, AHeaderTakesOneItemAtATime) {
    const struct Case {
        uint16_t state;
        bool header;
    } cases[] = {{0, true}, {kDragSeveralItems, false}, {kDragRefused, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        view_->dragState = c.state;
        EXPECT_EQ(CanDropOn(view_, view_->rowHeaders[0], view_->columnHeaders[0]), c.header);
        EXPECT_EQ(CanDropOn(view_, view_->columnHeaders[0], view_->rowHeaders[0]), c.header);
        EXPECT_TRUE(CanDropOn(view_, view_->panes[0], view_->columnHeaders[0]));
        EXPECT_TRUE(CanDropOn(view_, view_->rowHeaders[0], nullptr)) << "no source: the add-field list's fields";
    }
    view_->dragState = 0;
}

TEST_F(CrosstabViewTest, AFindShowsTheYearsAsAWorksheetUntilItEnds) {
    RecordViewServices().addFindRequest = [] { return int32_t(1); };
    ASSERT_EQ(GridFindCommand(view_, IDM_FIND, 0), 1);
    EXPECT_FALSE(view_->IsSelectionInComposite());
    ASSERT_EQ(view_->xAxis->Kind(), kKindListAxis);
    const auto *columns = static_cast<VListAxis *>(view_->xAxis);
    ASSERT_EQ(columns->items.size(), 1u);
    EXPECT_STREQ(columns->items.front()->GetHeading(), "BORN");
    ASSERT_NE(view_->gridData, nullptr);
    EXPECT_TRUE(view_->gridData->IsCrosstab());

    // The find ended elsewhere: the crosstab is back, measured.
    ASSERT_EQ(GridFindCommand(view_, IDM_LEAVE_VIEW_FIND, 0), 1);
    ASSERT_TRUE(view_->IsSelectionInComposite());
    EXPECT_EQ(view_->gridData, nullptr);
    EXPECT_EQ(Down()->CellCount(), 4);
    EXPECT_EQ(Across()->CellCount(), 3);
}

// A refresh of a crosstab's data counts it again when it is next painted
// and keeps its layout that once (the main frame's "StopResize"); a
// worksheet, which is not counted again, leaves no such property.
TEST_F(CrosstabViewTest, ARefreshCountsAgainAndKeepsTheLayoutOnce) {
    AppState().mainFrame = window_;
    RECT client{};
    GetClientRect(window_, &client);
    g_cities = 5;
    ASSERT_EQ(view_->HandleCommand(window_, IDM_REFRESH_DATA, 0, 0), 1);
    EXPECT_TRUE(view_->renderFlags & kRenderRecalcPending);
    EXPECT_TRUE(GetPropA(window_, kStopResizeProperty));
    // A layout would give the view the window's client area again.
    const RECT kept{0, 0, 40, 30};
    view_->SetGeometry(kept);
    RecalculateCrosstab(view_);
    EXPECT_EQ(Down()->CellCount(), 6) << "five cities and their total";
    EXPECT_FALSE(GetPropA(window_, kStopResizeProperty));
    EXPECT_TRUE(EqualRect(&view_->Geometry(), &kept));
    RecalculateCrosstab(view_);
    EXPECT_TRUE(EqualRect(&view_->Geometry(), &client));

    RevertToWorksheet(view_);
    ASSERT_EQ(view_->HandleCommand(window_, IDM_REFRESH_DATA, 0, 0), 1);
    EXPECT_FALSE(GetPropA(window_, kStopResizeProperty));
}

// A crosstab of more than 50,000,000 cells (cities by years down) puts the
// document in its totals mode, where each item counts once, and says so
// through command 798 once the command in hand is done; outside the list
// layout the totals mode cannot make it smaller.
TEST_F(CrosstabViewTest, ACrosstabOfTooManyCellsShowsItsTotals) {
    ASSERT_NO_FATAL_FAILURE(ShowCrosstab(true, 2));
    // A grid made from axes bounds its rows of one table by the record
    // count (40 here): without that bound the values count.
    view_->gridFlags = 0;
    const struct Case {
        const char *what;
        int32_t values; // of each field
        uint16_t listLayout;
        int32_t fits;
        bool totals;
        int32_t cities; // as the outer level counts them, -1 unchecked
    } cases[] = {
        {"3 x 3 rows", 3, kModeListLayout, 1, false, 3},
        {"8000 x 8000 rows", 8000, kModeListLayout, 1, true, 1},
        {"8000 x 8000 rows, no list layout", 8000, 0, 0, true, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        doc_.modeWord = c.listLayout;
        doc_.displayFlags = 0;
        g_cities = g_years = c.values;
        EXPECT_EQ(RecalculateCrosstab(view_), c.fits);
        EXPECT_EQ((doc_.displayFlags & kDocumentTotalsMode) != 0, c.totals);
        if (c.cities >= 0) {
            EXPECT_EQ(Down()->FirstFieldItem(1)->valueCount, c.cities);
        }
        int told = 0;
        for (MSG m{}; PeekMessageA(&m, window_, WM_COMMAND, WM_COMMAND, PM_REMOVE);)
            told += m.wParam == IDM_SHOW_MESSAGE && m.lParam == IDS_GRID_TOO_LARGE;
        EXPECT_EQ(told, c.totals ? 1 : 0);
    }
}

// The totals mode that a crosstab too large turned on is turned off from
// the grid (and on again) by either command: in design the records shown
// follow, the crosstab is counted again at its next paint, selection gone.
TEST_F(CrosstabViewTest, TheTotalsModeIsSwitchedFromTheGrid) {
    constexpr uint16_t kBrowse = kModeListLayout | kModeRecordsShown;
    constexpr uint16_t kDesign = kModeListLayout | kModeDesign | kModeRecordsShown;
    const struct Case {
        uint32_t id;
        uint16_t mode;
        bool totals; // before the command
        uint16_t modeAfter;
    } cases[] = {
        {IDM_VIEW_REDRAW, kBrowse, true, kBrowse},
        {IDM_VIEW_REDRAW_2, kBrowse, false, kBrowse},
        {IDM_VIEW_REDRAW_2, kDesign, false, uint16_t(kDesign & ~kModeRecordsShown)},
        {IDM_VIEW_REDRAW, uint16_t(kDesign & ~kModeRecordsShown), true, kDesign},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " mode " << c.mode);
        doc_.modeWord = c.mode;
        doc_.displayFlags = c.totals ? kDocumentTotalsMode : 0;
        view_->renderFlags &= ~uint32_t(kRenderRecalcPending);
        EXPECT_EQ(GridCommandEnabled(view_, IDM_SELECT_ALL), 1);
        ASSERT_EQ(view_->HandleCommand(window_, IDM_SELECT_ALL, 0, 0), 1);
        ASSERT_NE(view_->selection->corners.startX, nullptr);
        EXPECT_EQ(view_->HandleCommand(window_, c.id, 0, 0), 1);
        EXPECT_EQ((doc_.displayFlags & kDocumentTotalsMode) != 0, !c.totals);
        EXPECT_EQ(doc_.modeWord, c.modeAfter);
        EXPECT_NE(view_->renderFlags & kRenderRecalcPending, 0u);
        EXPECT_EQ(view_->selection->corners.startX, nullptr);
    }
    // Design entered from the crosstab shows the records only outside the
    // totals mode.
    for (const bool totals : {true, false}) {
        SCOPED_TRACE(totals);
        doc_.modeWord = kBrowse;
        doc_.displayFlags = totals ? kDocumentTotalsMode : 0;
        ASSERT_EQ(SwitchDocumentMode(view_, kModeDesign), 1);
        // The switch makes the host window's document current: ours has none.
        AppState().currentDocumentData = &doc_;
        EXPECT_EQ(doc_.modeWord, totals ? uint16_t(kDesign & ~kModeRecordsShown) : kDesign);
    }
}

// Escape in find mode drops the requests and shows the crosstab again at
// once, counted and laid out; the next find's end has nothing left to load.
TEST_F(CrosstabViewTest, EscapeFromAFindShowsTheCrosstabAtOnce) {
    RecordViewServices().addFindRequest = [] {
        static_cast<DocumentData *>(AppState().currentDocumentData)->modeWord |= kModeFind;
        return int32_t(1);
    };
    RecordHooksTable().dropRequest = [](AJoin *) {
        static_cast<DocumentData *>(AppState().currentDocumentData)->modeWord &= uint16_t(~kModeFind);
    };
    ASSERT_EQ(GridFindCommand(view_, IDM_FIND, 0), 1);
    ASSERT_TRUE(doc_.modeWord & kModeFind);
    ASSERT_FALSE(view_->IsSelectionInComposite());
    // The values are forgotten, as if the find had changed them.
    auto *kept = dynamic_cast<AGridAxis *>(view_->gridData->rows);
    ASSERT_TRUE(kept && kept->FirstFieldItem(0));
    kept->FirstFieldItem(0)->valueCount = 0;
    Char(27);
    EXPECT_FALSE(doc_.modeWord & kModeFind);
    ASSERT_TRUE(view_->IsSelectionInComposite());
    EXPECT_EQ(view_->gridData, nullptr);
    // Counted and laid out before anything is painted.
    EXPECT_FALSE(view_->renderFlags & kRenderRecalcPending);
    EXPECT_EQ(Down()->CellCount(), 4);
    EXPECT_EQ(Across()->CellCount(), 3);
    const RECT cells = view_->panes[0]->Geometry();
    EXPECT_FALSE(IsRectEmpty(&cells));
}

} // namespace
