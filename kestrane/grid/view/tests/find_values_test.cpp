// The find made from a worksheet's selected values, over a table of 40
// records, with the find subsystem stood in for by hooks that log what
// they are asked: the requests and conditions each selection makes, the
// requests of the found set's own find each cell joins, the enable test,
// and the stop message of every failure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrane/grid/model/items.h"
#include "kestrane/grid/panes/tests/grid_view_fixture.h"
#include "kestrane/grid/view/record_commands.h"
#include "kestrane/grid/view/view_services.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "platform/testkit/testkit.h"

namespace {

using namespace grid_view_test;
using grid_test::kName;
using grid_test::kNum;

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

} // namespace
