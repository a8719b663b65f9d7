// The condition pages on the test sheet over a small customer table: a
// find page over the current join and a query page over a work join, their
// lists, value grids, New condition, navigation inside the grids, and
// restoring saved conditions.
#include <gtest/gtest.h>

#include "kestrane/query/tests/condition_sheet.h"
#include "kestrane/query/tests/test_sql_driver.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/shell/intl.h"

namespace condition_pages_test {

using condition_sheet::RecordingSink;
using ConditionPagesTest = condition_sheet::ConditionSheetTest;
using structure_test::Column;

TEST_F(ConditionPagesTest, AFindPageListsTheJoinAndDescribesItsCondition) {
    auto *page = Add<AFirstConditionPage>(nullptr);
    HWND w = page->window;
    EXPECT_EQ(LivingConditionPages(), 1);
    EXPECT_EQ(SendDlgItemMessageA(w, kConditionTable, CB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(SendDlgItemMessageA(w, kConditionField, LB_GETCOUNT, 0, 0), 4);
    ChooseField(w, "TOWN");
    EXPECT_EQ(page->currentGrid, page->Grid(kGridValueList));
    const std::vector<std::string> textOps = Operators(w);
    EXPECT_EQ(textOps.front(), "is one of");
    EXPECT_EQ(textOps.back(), "is not empty"); // a find page can look for empty values
    // Another text field keeps the list and its selection.
    ChooseOperator(w, kOpBeginsWith);
    ChooseField(w, "NAME");
    EXPECT_EQ(GetItemText(GetDlgItem(w, kConditionOperator),
                          int32_t(SendDlgItemMessageA(w, kConditionOperator, LB_GETCURSEL, 0, 0))),
              "begins with");
    ChooseField(w, "PAID");
    EXPECT_EQ(Operators(w).front(), "equals");

    ChooseField(w, "TOWN");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, kConditionNew)));
    Type(page, 0, 0, "Leeds");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, kConditionNew)));
    Type(page, 0, 1, "York");
    char description[200] = {};
    GetDlgItemTextA(w, kConditionDescriptionText, description, sizeof description);
    EXPECT_STREQ(description, "TOWN of cust.dbf is one of \"Leeds\" or \"York\"");

    RecordingSink sink;
    page->findSink = &sink;
    EXPECT_EQ(page->GetText(kConditionFind), nullptr);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"='Leeds'" + std::string(1, IntlListSeparator()) + "='York'"}));

    // New condition: the sheet is asked for the next page and the button
    // stays off on this one.
    int added = 0;
    page->addContext = &added;
    page->addConditionPage = [](AConditionPage *, void *context) { ++*static_cast<int *>(context); };
    Command(w, kConditionNew, BN_CLICKED);
    EXPECT_EQ(added, 1);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, kConditionNew)));
}

TEST_F(ConditionPagesTest, AFindPageStartsOnTheFoundSetsMainTable) {
    ASSERT_NO_FATAL_FAILURE(Create("orders.dbf", {Column("ORDNO", kFieldNumber, 6)}, {}));
    ASSERT_EQ(AddTable("orders.dbf"), 2);
    StoredFindHooks &hooks = StoredFindServices();
    const StoredFindHooks saved = hooks;
    hooks.foundSet = [](AJoin *, uint16_t *find, const KeyExpression **sortKey, TableID *mainTable) {
        *find = 0;
        *sortKey = nullptr;
        *mainTable = 2;
        return true;
    };
    auto *page = Add<AFirstConditionPage>(nullptr);
    hooks = saved;
    HWND combo = GetDlgItem(page->window, kConditionTable);
    EXPECT_EQ(SendMessageA(combo, CB_GETITEMDATA, WPARAM(SendMessageA(combo, CB_GETCURSEL, 0, 0)), 0), 2);
    EXPECT_EQ(GetItemText(GetDlgItem(page->window, kConditionField), 0), "ORDNO");
    // Without a found set: the first table.
    auto *next = Add<ANextConditionPage>(nullptr);
    EXPECT_EQ(SendDlgItemMessageA(next->window, kConditionTable, CB_GETCURSEL, 0, 0), 0);
}

TEST_F(ConditionPagesTest, TabInsideTheGridsKeepsAFreeRow) {
    auto *page = Add<AFirstConditionPage>(nullptr);
    HWND w = page->window;
    ChooseField(w, "TOWN");
    HWND list = page->currentGrid;
    const int32_t rows = ValueGridRowCount(list);
    ASSERT_GE(rows, 2);
    for (int32_t r = 0; r < rows; ++r)
        Type(page, 0, r, ("T" + std::to_string(r)).c_str());
    Tab(page, 0, rows - 1);
    EXPECT_EQ(ValueGridRowCount(list), rows + 1);
    EXPECT_EQ(ValueGridCurrentRow(list), rows); // moved onto the new row
    Tab(page, 0, rows);                         // its cell is empty: no row, no move
    EXPECT_EQ(ValueGridRowCount(list), rows + 1);
    EXPECT_EQ(ValueGridCurrentRow(list), rows);
    Tab(page, 0, rows, true);
    EXPECT_EQ(ValueGridCurrentRow(list), rows - 1);

    // The range grid needs both cells of its last row.
    ChooseField(w, "PAID");
    ChooseOperator(w, 40104);
    HWND range = page->currentGrid;
    ASSERT_EQ(range, page->Grid(kGridRange));
    const int32_t ranges = ValueGridRowCount(range);
    EXPECT_EQ(ValueGridCell(range, 1, 0), "and");
    Type(page, 0, ranges - 1, "1");
    Tab(page, 0, ranges - 1);
    EXPECT_EQ(ValueGridRowCount(range), ranges);
    EXPECT_EQ(ValueGridCurrentColumn(range), 2); // from the from-cell to the to-cell
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, kConditionNew)));
    Type(page, 2, ranges - 1, "5");
    Tab(page, 2, ranges - 1);
    EXPECT_EQ(ValueGridRowCount(range), ranges + 1);
    EXPECT_EQ(ValueGridCell(range, 1, ranges), "and");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, kConditionNew)));
}

TEST_F(ConditionPagesTest, TabReachesTheGridAndMovesInsideIt) {
    auto *page = Add<AFirstConditionPage>(nullptr);
    HWND w = page->window;
    ChooseField(w, "TOWN");
    Type(page, 0, 0, "Leeds");
    const auto key = [page](HWND focus, bool shift) {
        SetFocus(focus);
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(keys);
        MSG msg{focus, WM_KEYDOWN, VK_TAB, 0, 0, {}};
        const bool consumed = page->PreTranslateMessage(&msg);
        keys[VK_SHIFT] = 0;
        SetKeyboardState(keys);
        return consumed;
    };
    // Tab from the operator list, Shift+Tab from New condition: the grid.
    EXPECT_TRUE(key(GetDlgItem(w, kConditionOperator), false));
    EXPECT_EQ(GetFocus(), page->currentGrid);
    EXPECT_TRUE(key(GetDlgItem(w, kConditionNew), true));
    EXPECT_EQ(GetFocus(), page->currentGrid);
    // Inside the grid Tab moves to the next row.
    ValueGridGoTo(page->currentGrid, 0, 0);
    EXPECT_TRUE(key(page->currentGrid, false));
    EXPECT_EQ(ValueGridCurrentRow(page->currentGrid), 1);

    // A single-value operator takes over the first typed value.
    ChooseOperator(w, kOpTextNot);
    EXPECT_EQ(page->currentGrid, page->Grid(kGridSingle));
    EXPECT_EQ(ValueGridCell(page->currentGrid, 0, 0), "Leeds");
}

TEST_F(ConditionPagesTest, AQueryPageWritesSqlAndRestoresNamedConditions) {
    AWorkJoin *work = Work();
    auto *first = Add<AFirstConditionPage>(work);
    ChooseField(first->window, "TOWN");
    Type(first, 0, 0, "O'Brien");
    EXPECT_EQ(Text(first, kConditionSql), "(CUSTOMERS.TOWN = 'O''Brien')");
    // Without the query extensions a query page cannot test for empty values.
    EXPECT_EQ(Operators(first->window).back(), "ends with");
    std::unique_ptr<AQueryItem> item(static_cast<AQueryItem *>(first->GetText(kConditionNamedItem)));
    ASSERT_NE(item, nullptr);

    auto *next = Add<ANextConditionPage>(work);
    CheckRadioButton(next->window, kConditionAnd, kConditionOr, kConditionOr);
    EXPECT_EQ(Text(next, kConditionSql), ""); // never null on a next page
    auto *named = static_cast<ANamedConditionItem *>(item.get());
    named->connector = kConnectorOr;
    named->firstOperands = {"Leeds", "York"};
    named->secondOperands = {"", ""};
    EXPECT_EQ(next->SetFromSavedForm(item.get()), 1);
    EXPECT_TRUE(next->successor);
    EXPECT_EQ(Text(next, kConditionSql), " OR (CUSTOMERS.TOWN = 'Leeds' or CUSTOMERS.TOWN = 'York')");
    EXPECT_EQ(Text(next, kConditionDescription), "OR TOWN of CUSTOMERS is one of \"Leeds\" or \"York\"");

    // A named condition whose table is gone fails and leaves the page reset.
    named->tableName = "GONE";
    auto *third = Add<ANextConditionPage>(work);
    EXPECT_EQ(third->SetFromSavedForm(item.get()), 0);
    EXPECT_EQ(Text(third, kConditionSql), "");

    // The driver's answers reach the page: property 1 lets it test for
    // empty values, property 19 = 0 takes the memo field out.
    query_test::TestSqlDriver driver;
    driver.numbers[19] = 0;
    third->driver = &driver;
    third->rememberedMask = 0;
    third->FillFieldList();
    EXPECT_EQ(SendDlgItemMessageA(third->window, kConditionField, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("NOTES")),
              LB_ERR);
    ChooseField(third->window, "TOWN");
    ChooseOperator(third->window, kOpIsEmpty);
    EXPECT_EQ(third->currentGrid, third->Grid(kGridNone));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(third->window, kConditionNew)));
    // The connector the failed restore set stays.
    EXPECT_EQ(Text(third, kConditionSql), " OR (CUSTOMERS.TOWN IS NULL)");
}

TEST_F(ConditionPagesTest, AQueryPageFollowsTheWorkJoinsTables) {
    AWorkJoin *work = Work();
    auto *first = Add<AFirstConditionPage>(work);
    Add<ANextConditionPage>(work); // a page to leave the first one for
    HWND combo = GetDlgItem(first->window, kConditionTable);
    EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 1);
    // Another table: the page shown again lists it and keeps its choice.
    const TableID id = JoinAddTableDefinition(work->join, Path("cust.dbf").c_str(), "MORE", driver_,
                                              structure_test::kKindDbase, nullptr, 0);
    ASSERT_EQ(JoinOpenTable(work->join, id, 0, nullptr), 0);
    work->AddTableEntry(JoinGetTable(work->join, id));
    sheet_->SelectPage(0);
    EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(GetWindowTextString(combo), "CUSTOMERS");
    // The table it showed is gone: the first one left is chosen.
    ASSERT_TRUE(work->RemoveTableEntry(work->tables.front().get()));
    sheet_->SelectPage(1);
    sheet_->SelectPage(0);
    EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(GetWindowTextString(combo), "MORE");
    EXPECT_GT(SendDlgItemMessageA(first->window, kConditionField, LB_GETCOUNT, 0, 0), 0);

    // The list services on the page's controls.
    EXPECT_TRUE(SelectTableInCombo(combo, 0x7fff)); // a pseudo-table: entry 0
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(FindItemByData(combo, 12345), -1);
    EXPECT_FALSE(DeleteItemByData(combo, 12345));
    EXPECT_EQ(GetItemText(GetDlgItem(first->window, kConditionNew), 0), "");
    EXPECT_EQ(GetItemText(combo, -1), "");
    // Enter on the page goes to the sheet too.
    SendMessageA(first->window, WM_KEYDOWN, VK_RETURN, 0);
    MSG posted{};
    EXPECT_TRUE(PeekMessageA(&posted, sheet_->window, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    EXPECT_EQ(posted.wParam, WPARAM(VK_RETURN));
}

TEST_F(ConditionPagesTest, AFieldConditionRestoresIntoTheFindPage) {
    auto *page = Add<AFirstConditionPage>(nullptr);
    AFieldConditionItem item;
    item.fields = {MakeFieldID(1, 3)};
    item.operatorIndex = uint16_t(OperatorRowOfLabel(40104));
    item.firstOperands = {"10", "30"};
    item.secondOperands = {"20", ""};
    ASSERT_EQ(page->SetFromSavedForm(&item), 1);
    EXPECT_EQ(page->currentGrid, page->Grid(kGridRange));
    EXPECT_EQ(ValueGridCell(page->currentGrid, 2, 0), "20");
    std::unique_ptr<AQueryItem> back(static_cast<AQueryItem *>(page->GetText(kConditionFieldItem)));
    ASSERT_NE(back, nullptr);
    const auto *field = static_cast<const AFieldConditionItem *>(back.get());
    EXPECT_EQ(field->Field(), MakeFieldID(1, 3));
    EXPECT_EQ(field->firstOperands, (std::vector<std::string>{"10"})); // the half row is left out
    EXPECT_EQ(field->secondOperands, (std::vector<std::string>{"20"}));

    // A table that is gone keeps the lists and still writes the operands.
    item.fields = {MakeFieldID(9, 1)};
    item.firstOperands = {"7"};
    item.secondOperands = {"8"};
    ASSERT_EQ(page->SetFromSavedForm(&item), 1);
    EXPECT_EQ(ValueGridCell(page->currentGrid, 0, 0), "7");
    EXPECT_EQ(ValueGridCell(page->currentGrid, 2, 0), "8");
}

} // namespace condition_pages_test
