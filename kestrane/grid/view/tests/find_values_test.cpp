// The find made from the selected values of a worksheet over a table of 40
// records, and of a crosstab of its cities by years, with the find
// subsystem stood in for by hooks that log what they are asked: the
// requests and conditions each selection makes, the requests of the found
// set's own find each cell joins, the enable test, and the stop message of
// every failure.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/grid/data/grid_attach.h"
#include "kestrane/grid/model/crosstab_values.h"
#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/grid/model/items.h"
#include "kestrane/grid/panes/tests/grid_view_fixture.h"
#include "kestrane/grid/view/crosstab_view.h"
#include "kestrane/grid/view/record_commands.h"
#include "kestrane/grid/view/view_services.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "platform/testkit/testkit.h"

namespace {

using namespace grid_view_test;
using grid_test::kBorn;
using grid_test::kName;
using grid_test::kNum;
using grid_test::kOk;

// What the stand-in find subsystem was asked, in order, and how it answers.
struct FindLog {
    std::vector<std::string> calls;
    std::vector<std::string> stops; // texts of the stop messages shown
    uint16_t criteriaFind = 0;
    uint16_t criteriaRequests = 0;
    bool editable = true;
    bool refuseConditions = false;
    int32_t found = 3;
    int32_t viewMade = 1;
};
FindLog g_log;

std::string FieldName(FieldID field) {
    static const char *names[] = {"NUM", "NAME", "BORN", "NOTES", "OK"};
    const uint16_t n = FieldNumber(field);
    return n >= 1 && n <= 5 ? names[n - 1] : "?";
}

GridFindHooks LoggingHooks() {
    GridFindHooks h{};
    h.beginFindMode = [] {
        g_log.calls.push_back("begin");
        return true;
    };
    h.newRequest = []() -> uint16_t {
        g_log.calls.push_back("new");
        return 1;
    };
    h.setEqualsCondition = [](FieldID field, const char *value) -> int32_t {
        g_log.calls.push_back(FieldName(field) + "=" + value);
        return g_log.refuseConditions ? 0 : 1;
    };
    h.criteriaFind = [] { return g_log.criteriaFind; };
    h.criteriaRequestCount = [](uint16_t find) -> uint16_t {
        return find == g_log.criteriaFind ? g_log.criteriaRequests : 0;
    };
    h.addCriteriaRequest = [](uint16_t find, uint16_t request) -> uint16_t {
        g_log.calls.push_back("add " + std::to_string(find) + "/" + std::to_string(request));
        return request;
    };
    h.positionRequestRecord = []() -> int32_t {
        g_log.calls.push_back("position");
        return 0;
    };
    h.endFindMode = []() -> uint16_t {
        g_log.calls.push_back("end");
        return 9;
    };
    h.dropFindMode = [] { g_log.calls.push_back("drop"); };
    h.foundSetEditable = [] { return g_log.editable; };
    h.createFindResult = [](uint8_t kind, uint16_t find) -> int32_t {
        g_log.calls.push_back("result " + std::to_string(kind) + " " + std::to_string(find));
        return g_log.found;
    };
    h.generateDesignObjects = [](const void *fieldList) {
        g_log.calls.push_back(fieldList ? "view of fields" : "view");
        return g_log.viewMade ? HGLOBAL::FromValue(0x51) : HGLOBAL();
    };
    h.switchToView = [](HGLOBAL made) -> int32_t { return made == HGLOBAL::FromValue(0x51) ? 1 : 0; };
    return h;
}

class FindValuesTest : public GridCellsTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GridCellsTest::SetUp());
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        g_log = FindLog{};
        GridFindServices() = LoggingHooks();
        MessageHooks().messageBox = [](HWND, const char *text, const char *, UINT style) {
            if (style & MB_ICONSTOP)
                g_log.stops.push_back(text ? text : "");
            return int(IDOK);
        };
    }
    void TearDown() override {
        MessageHooks().messageBox = nullptr;
        GridFindServices() = GridFindHooks{};
        FreeLanguageModule();
        GridCellsTest::TearDown();
    }
    // Clicks the row header beside the shown row.
    void ClickRowHeader(int row, uint32_t keys = 0) {
        const RECT header = view_->rowHeaders[0]->GetRectInRoot();
        const POINT p{(header.left + header.right) / 2, pane_.top + row * kRowPixels + kRowPixels / 2};
        Mouse(WM_LBUTTONDOWN, p, keys);
        Mouse(WM_LBUTTONUP, p, keys);
    }
    static constexpr const char *kFailed = "The find cannot be carried out.";
};

// Rows hold NUM 1.50, 2.50, ... and NAME Ada, "Bob<TAB>Tab", Cy in turn;
// NOTES (a memo) is empty.
TEST_F(FindValuesTest, EachSelectedCellMakesARequestOfItsOwn) {
    struct Case {
        const char *name;
        int fromColumn, fromRow, toColumn, toRow;
        std::vector<std::string> calls;
    } cases[] = {
        {"one cell", 1, 0, 1, 0, {"begin", "NAME=Ada", "end", "result 3 9", "view"}},
        {"a block, row by row",
         0,
         1,
         1,
         2,
         {"begin", "NUM=2.50", "new", "NAME=Bob\tTab", "new", "NUM=3.50", "new", "NAME=Cy", "end", "result 3 9",
          "view"}},
        // The empty memo cell adds no condition (its request stays empty).
        {"an empty value", 3, 0, 4, 0, {"begin", "new", "OK=Yes", "end", "result 3 9", "view"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        g_log.calls.clear();
        Drag(Cell(c.fromColumn, c.fromRow), Cell(c.toColumn, c.toRow));
        EXPECT_EQ(CanFindSelectedValues(view_), 1);
        EXPECT_EQ(FindSelectedValues(view_), 1);
        EXPECT_EQ(g_log.calls, c.calls);
        EXPECT_TRUE(g_log.stops.empty());
    }
}

// With the found set's own criteria find of three requests, every cell is
// entered into a copy of each of them; a read-only found set makes requests
// of its own and a find result of kind 2.
TEST_F(FindValuesTest, CellsJoinEveryRequestOfTheFoundSetsFind) {
    g_log.criteriaFind = 7;
    g_log.criteriaRequests = 3;
    Drag(Cell(1, 0), Cell(1, 1));
    EXPECT_EQ(FindSelectedValues(view_), 1);
    // Each copy is appended, the request record moved on to it, then the
    // cell's condition entered.
    std::vector<std::string> calls{"begin"};
    for (const char *value : {"Ada", "Bob\tTab"})
        for (const char *request : {"7/1", "7/2", "7/3"})
            calls.insert(calls.end(), {std::string("add ") + request, "position", std::string("NAME=") + value});
    calls.insert(calls.end(), {"end", "result 3 9", "view"});
    EXPECT_EQ(g_log.calls, calls);
    g_log.calls.clear();
    g_log.editable = false;
    Drag(Cell(1, 0), Cell(1, 0));
    EXPECT_EQ(FindSelectedValues(view_), 1);
    EXPECT_EQ(g_log.calls, (std::vector<std::string>{"begin", "NAME=Ada", "end", "result 2 9", "view"}));
}

// A band of rows asks for records like each row: one request per row with
// the values of all its cells.
TEST_F(FindValuesTest, ABandOfRowsMakesARequestPerRow) {
    ClickRowHeader(0);
    ClickRowHeader(1, MK_SHIFT);
    ASSERT_TRUE(view_->yAxis->span.start);
    ASSERT_EQ(Block(), (std::vector<int>{0, 0, 4, 1}));
    EXPECT_EQ(FindSelectedValues(view_), 1);
    ASSERT_GE(g_log.calls.size(), 2u);
    const std::vector<std::string> expected = {"begin",    "NUM=1.50",      "NAME=Ada", "BORN=",  "OK=Yes", "new",
                                               "NUM=2.50", "NAME=Bob\tTab", "BORN=",    "OK=Yes", "end"};
    // The dates are written as the locale writes them: compared by field.
    ASSERT_EQ(g_log.calls.size(), expected.size() + 2) << ::testing::PrintToString(g_log.calls);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(g_log.calls[i].substr(0, expected[i].size()), expected[i]) << i;
    EXPECT_GT(g_log.calls[3].size(), 5u) << "the date cell's value";
}

// Whether the command is offered for a band of a column (every record of
// the found set) shows in its first row: the records below are not read.
TEST_F(FindValuesTest, AColumnBandIsOfferedWithoutReadingItsRecords) {
    const RECT header = view_->columnHeaders[0]->GetRectInRoot();
    const POINT p{Cell(1, 0).x, (header.top + header.bottom) / 2};
    Mouse(WM_LBUTTONDOWN, p, 0);
    Mouse(WM_LBUTTONUP, p, 0);
    ASSERT_TRUE(view_->xAxis->span.start) << "a band of columns";
    const uint64_t before = FoundSetDriverReads();
    EXPECT_EQ(CanFindSelectedValues(view_), 1);
    EXPECT_EQ(GridCommandEnabled(view_, IDM_FIND_SELECTED_VALUES), 1);
    EXPECT_LE(FoundSetDriverReads() - before, 4u);
}

TEST_F(FindValuesTest, EveryFailureShowsTheStopMessageAndAnswersZero) {
    struct Case {
        const char *name;
        void (*prepare)();
        std::vector<std::string> calls;
    } cases[] = {
        {"a refused condition", [] { g_log.refuseConditions = true; }, {"begin", "NAME=Ada", "drop"}},
        {"nothing found", [] { g_log.found = 0; }, {"begin", "NAME=Ada", "end", "result 3 9"}},
        {"find mode refused",
         [] {
             GridFindServices().beginFindMode = [] {
                 g_log.calls.push_back("begin");
                 return false;
             };
         },
         {"begin"}},
        {"no find subsystem", [] { GridFindServices() = GridFindHooks{}; }, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        g_log = FindLog{};
        GridFindServices() = LoggingHooks();
        c.prepare();
        Drag(Cell(1, 0), Cell(1, 0));
        EXPECT_EQ(FindSelectedValues(view_), 0);
        EXPECT_EQ(g_log.calls, c.calls);
        EXPECT_EQ(g_log.stops, std::vector<std::string>{kFailed});
    }
}

// Without a view of its own for the records found, the grid shows them.
TEST_F(FindValuesTest, WithoutANewViewTheGridIsReloaded) {
    g_log.viewMade = 0;
    Drag(Cell(1, 0), Cell(1, 0));
    ASSERT_EQ(Row(), 0);
    Rows()->EnsureVisible(view_->yAxis->PositionAt(30));
    ASSERT_GT(Rows()->firstPosition->GetIndex(), 0);
    EXPECT_EQ(FindSelectedValues(view_), 1);
    EXPECT_EQ(g_log.calls.back(), "view");
    EXPECT_EQ(Rows()->firstPosition->GetIndex(), 0) << "the rows from the first record";
}

TEST_F(FindValuesTest, TheFindNeedsASelectionOfCellsWithFields) {
    SelectAll(view_);
    SelectAll(view_); // everything selected: cleared
    ASSERT_TRUE(Block().empty());
    EXPECT_EQ(CanFindSelectedValues(view_), 0) << "nothing selected";
    EXPECT_EQ(FindSelectedValues(view_), 1) << "nothing to do";
    EXPECT_TRUE(g_log.calls.empty());
    auto *columns = static_cast<VListAxis *>(view_->xAxis);
    columns->items.push_back(new VColumn(kNoFieldId, "X", 100 * AppState().twipsPerPixel));
    Prepare();
    Drag(Cell(4, 0), Cell(5, 0));
    ASSERT_EQ(Block(), (std::vector<int>{4, 0, 5, 0}));
    EXPECT_EQ(CanFindSelectedValues(view_), 0) << "a column without a field";
    EXPECT_EQ(GridCommandEnabled(view_, IDM_FIND_SELECTED_VALUES), 0);
    EXPECT_EQ(FindSelectedValues(view_), 0);
    EXPECT_EQ(g_log.stops, std::vector<std::string>{kFailed});
    Drag(Cell(0, 0), Cell(4, 0));
    EXPECT_EQ(CanFindSelectedValues(view_), 1);
    EXPECT_EQ(GridCommandEnabled(view_, IDM_FIND_SELECTED_VALUES), 1);
}

// The crosstab's values: the cities (NAME; the third city's value is
// empty, as for records without one), optionally the OK values inside them,
// then the years (BORN).
int g_source = 0;
int32_t g_rowLevels = 1;
const void *CrosstabSource(const FieldID *, int32_t) { return &g_source; }
// The break field at index: 0 the cities, then OK when shown, then years.
char BreakField(int32_t index) { return index == 0 ? 'C' : index < g_rowLevels ? 'K' : 'Y'; }
int32_t CrosstabValueCount(const void *, int32_t index, const int32_t *, int32_t) {
    return BreakField(index) == 'C' ? 3 : 2;
}
void CrosstabValue(char *buffer, int32_t size, const void *, int32_t index, const int32_t *path, int32_t, int32_t) {
    const char field = BreakField(index);
    if (field == 'C' && path[index] == 2)
        buffer[0] = '\0';
    else
        std::snprintf(buffer, size_t(size), field == 'C' ? "City%d" : field == 'K' ? "Ok%d" : "Year%d", path[index]);
}
FieldID SummaryKindField(AJoin *, uint32_t command, FieldID, int32_t) {
    return 0x70000000u | ((command - kSummaryCommandBase) << 8);
}

class CrosstabFindTest : public GridViewTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GridViewTest::SetUp());
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        g_log = FindLog{};
        GridFindServices() = LoggingHooks();
        MessageHooks().messageBox = [](HWND, const char *text, const char *, UINT style) {
            if (style & MB_ICONSTOP)
                g_log.stops.push_back(text ? text : "");
            return int(IDOK);
        };
        GridDataServices().crosstabValueSource = CrosstabSource;
        GridCrosstabHooks() = CrosstabHooks{CrosstabValueCount, CrosstabValue, nullptr};
        GridAxisItemHooks().findOrMakeSummaryField = SummaryKindField;
        // Measured as shown, so that the headers are cells a press can hit.
        AppState().measuringDC = AppState().viewDC;
        ASSERT_NO_FATAL_FAILURE(ShowCrosstab(1));
    }
    void TearDown() override {
        g_rowLevels = 1;
        AppState().measuringDC = HDC();
        MessageHooks().messageBox = nullptr;
        GridFindServices() = GridFindHooks{};
        GridDataServices() = GridDataHooks{};
        GridCrosstabHooks() = CrosstabHooks{};
        GridAxisItemHooks() = AxisItemHooks{};
        FreeLanguageModule();
        GridViewTest::TearDown();
    }
    // Cities (and OK inside them) down with their total, years across
    // with their total over the sum of NUM.
    void ShowCrosstab(int32_t rowLevels) {
        g_rowLevels = rowLevels;
        const FieldID down[] = {kName, kOk}, born[] = {kBorn}, num[] = {kNum};
        std::unique_ptr<AGridData> grid(AGridData::FromAxes({down, rowLevels}, {born, 1, num, 1}, nullptr, true));
        ASSERT_NE(grid, nullptr);
        grid->BuildSummaryCells();
        LoadGridIntoView(view_, grid.get(), nullptr);
        RecalculateCrosstab(view_);
        ASSERT_TRUE(view_->IsSelectionInComposite());
    }
    AGridAxis *Down() { return static_cast<AGridAxis *>(view_->yAxis); }
    AGridAxis *Across() { return static_cast<AGridAxis *>(view_->xAxis); }
    // The cells from (column, row) to (toColumn, toRow), the first current.
    void SelectCells(int column, int row, int toColumn, int toRow) {
        std::unique_ptr<VPos> x(Across()->PositionAt(column)->Clone()), y(Down()->PositionAt(row)->Clone());
        ASSERT_EQ(view_->SetActivePane(view_->panes[0], VRange(x.get(), y.get()), 0, 0), 1);
        VCellCorners range;
        range.startX = x->Clone();
        range.startY = y->Clone();
        range.endX = Across()->PositionAt(toColumn)->Clone();
        range.endY = Down()->PositionAt(toRow)->Clone();
        view_->ChangeSelection(range, 3);
    }
    // A press and release at p (client pixels) with the keys.
    void Click(POINT p, uint32_t keys = 0) {
        SendMessageA(window_, WM_LBUTTONDOWN, keys | MK_LBUTTON, MAKELPARAM(p.x, p.y));
        SendMessageA(window_, WM_LBUTTONUP, keys, MAKELPARAM(p.x, p.y));
    }
    // The middle of the header cell (client pixels) of the header pane's
    // axis at depth (the level from the innermost, 1 up), index cells on.
    POINT HeaderCell(VHeaderPane *header, int32_t depth, int index) {
        AGridAxis *axis = header == view_->rowHeaders[0] ? Down() : Across();
        std::unique_ptr<VPos> at(axis->FirstPosition()->Clone());
        at->SetLevel(depth);
        for (int i = 0; i < index; ++i)
            at->Next();
        VAxisSpan cell;
        SetSpan(&cell, at.get(), at.get());
        RECT r{};
        EXPECT_EQ(header->GetRangeExtent(AppState().viewDC, cell, &r), 1);
        const int32_t p = AppState().twipsPerPixel;
        const RECT root = header->GetRectInRoot();
        return POINT{root.left + (r.left + r.right) / 2 / p, root.top + (r.top + r.bottom) / 2 / p};
    }
    static std::vector<std::string> Found(std::vector<std::string> conditions) {
        std::vector<std::string> calls{"begin"};
        calls.insert(calls.end(), conditions.begin(), conditions.end());
        calls.insert(calls.end(), {"end", "result 3 9", "view"});
        return calls;
    }
};

// Columns: Year0, Year1, the years' total; rows: City0, City1, the empty
// city, the cities' total (with OK inside the cities: Ok0, Ok1 and their
// total in each city).
TEST_F(CrosstabFindTest, EachSelectedCellAsksForItsHeadersValues) {
    struct Case {
        const char *name;
        int32_t rowLevels;
        int fromColumn, fromRow, toColumn, toRow;
        std::vector<std::string> conditions;
    } cases[] = {
        {"one cell", 1, 1, 1, 1, 1, {"NAME=City1", "BORN=Year1"}},
        {"in the years' total", 1, 2, 0, 2, 0, {"NAME=City0"}},
        {"in the cities' total", 1, 0, 3, 0, 3, {"BORN=Year0"}},
        {"the empty city", 1, 1, 2, 1, 2, {"BORN=Year1"}},
        {"the grand total", 1, 2, 3, 2, 3, {}},
        {"a block, row by row",
         1,
         0,
         0,
         1,
         1,
         {"NAME=City0", "BORN=Year0", "new", "NAME=City0", "BORN=Year1", "new", "NAME=City1", "BORN=Year0", "new",
          "NAME=City1", "BORN=Year1"}},
        // Every level down, from the inner one out.
        {"two levels down", 2, 0, 1, 0, 1, {"OK=Ok1", "NAME=City0", "BORN=Year0"}},
        {"in a city's total", 2, 1, 2, 1, 2, {"NAME=City0", "BORN=Year1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.rowLevels != g_rowLevels) {
            ASSERT_NO_FATAL_FAILURE(ShowCrosstab(c.rowLevels));
        }
        g_log.calls.clear();
        ASSERT_NO_FATAL_FAILURE(SelectCells(c.fromColumn, c.fromRow, c.toColumn, c.toRow));
        EXPECT_EQ(CanFindSelectedValues(view_), 1);
        EXPECT_EQ(GridCommandEnabled(view_, IDM_FIND_SELECTED_VALUES), 1);
        EXPECT_EQ(FindSelectedValues(view_), 1);
        EXPECT_EQ(g_log.calls, Found(c.conditions));
        EXPECT_TRUE(g_log.stops.empty());
    }
}

// With the found set's own find of three requests, the cell's values join
// a copy of each of them.
TEST_F(CrosstabFindTest, ACellJoinsEveryRequestOfTheFoundSetsFind) {
    g_log.criteriaFind = 7;
    g_log.criteriaRequests = 3;
    ASSERT_NO_FATAL_FAILURE(SelectCells(0, 1, 0, 1));
    EXPECT_EQ(FindSelectedValues(view_), 1);
    std::vector<std::string> conditions;
    for (const char *request : {"7/1", "7/2", "7/3"})
        conditions.insert(conditions.end(), {std::string("add ") + request, "position", "NAME=City1", "BORN=Year0"});
    EXPECT_EQ(g_log.calls, Found(conditions));
}

// A header band pressed with the mouse: each of its positions asks for the
// value of its level and those of the levels around it; a band of the
// summaries reads the cells under it.
TEST_F(CrosstabFindTest, ASelectedHeaderBandAsksForItsValues) {
    const struct Case {
        const char *name;
        int32_t rowLevels;
        bool rows;
        int32_t depth;
        int from, to; // the header cells pressed, then shift-pressed
        std::vector<std::string> conditions;
    } cases[] = {
        {"a city", 1, true, 1, 1, 1, {"NAME=City1"}},
        {"two cities", 1, true, 1, 0, 1, {"NAME=City0", "new", "NAME=City1"}},
        {"the empty city", 1, true, 1, 2, 2, {}},
        {"the cities' total", 1, true, 1, 3, 3, {}},
        {"a year", 1, false, 2, 1, 1, {"BORN=Year1"}},
        // The summaries' band under the first year: the cells of its column.
        {"the summary of a year",
         1,
         false,
         1,
         0,
         0,
         {"NAME=City0", "BORN=Year0", "new", "NAME=City1", "BORN=Year0", "new", "BORN=Year0", "new", "BORN=Year0"}},
        // Two levels down: a city stands for its OK values; an OK value
        // inside a city asks for both (from the inner level out).
        {"a city over its OK values", 2, true, 2, 0, 0, {"NAME=City0"}},
        {"an OK value inside a city", 2, true, 1, 1, 1, {"OK=Ok1", "NAME=City0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(ShowCrosstab(c.rowLevels));
        // The panes of the crosstab just shown.
        VHeaderPane *header = c.rows ? view_->rowHeaders[0] : view_->columnHeaders[0];
        Click(HeaderCell(header, c.depth, c.from));
        if (c.to != c.from)
            Click(HeaderCell(header, c.depth, c.to), MK_SHIFT);
        VAxis *axis = c.rows ? view_->yAxis : view_->xAxis;
        ASSERT_TRUE(axis->span.start) << "a band is selected";
        EXPECT_EQ(axis->span.start->GetLevel(), c.depth);
        g_log.calls.clear();
        EXPECT_EQ(CanFindSelectedValues(view_), 1);
        EXPECT_EQ(FindSelectedValues(view_), 1);
        EXPECT_EQ(g_log.calls, Found(c.conditions));
    }
}

// A header of a level whose item names no field makes the find impossible:
// the command is off and the find stops with its message.
TEST_F(CrosstabFindTest, AHeaderWithoutAFieldTurnsTheFindOff) {
    ASSERT_NO_FATAL_FAILURE(SelectCells(0, 0, 0, 0));
    ASSERT_EQ(CanFindSelectedValues(view_), 1);
    for (AGridAxis *axis : {Down(), Across()}) {
        SCOPED_TRACE(axis == Down() ? "down" : "across");
        AGridAxisItem *item = axis->FirstFieldItem(axis->levelCount - 1);
        ASSERT_NE(item, nullptr);
        const FieldID field = item->fieldId;
        item->fieldId = kNoFieldId;
        EXPECT_EQ(CanFindSelectedValues(view_), 0);
        EXPECT_EQ(GridCommandEnabled(view_, IDM_FIND_SELECTED_VALUES), 0);
        g_log = FindLog{};
        EXPECT_EQ(FindSelectedValues(view_), 0);
        EXPECT_EQ(g_log.stops, std::vector<std::string>{"The find cannot be carried out."});
        item->fieldId = field;
    }
    EXPECT_EQ(GridCommandEnabled(view_, IDM_FIND_SELECTED_VALUES), 1);
}

} // namespace
