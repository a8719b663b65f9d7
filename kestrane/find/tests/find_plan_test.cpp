// Whether the current found set may stand for a find's records, by how the
// found set was made: a find result still held, the strategy word of its
// find, its record count and the table's; which table a key part orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/tests/records_fixture.h"
#include "kestrane/find/find_plan.h"
#include "zvsqry01/find_execution.h"

namespace {

TEST(FindPlanReuse, TheFoundSetIsReusedByHowItWasMade) {
    AFoundSet set;
    struct Case {
        bool foundSet, held, noReuse;
        int32_t strategy, count, tableCount;
        bool reusable;
    };
    const Case cases[] = {
        {true, false, false, kFndStrategyBitmap, 10, 100, true},
        {true, true, false, kFndStrategyBitmap, 10, 100, false}, // a find result held
        {false, true, false, -1, -1, -1, false},
        {true, false, false, kFndStrategyBitmap | kStrategyNoReuse, 500, 1000, false},
        // A driver-side find: 50 records and more.
        {true, false, false, kFndStrategyDriver, 49, 1000, false},
        {true, false, false, kFndStrategyDriver, 50, 1000, true},
        {true, false, false, kFndStrategyDriver, -1, 1000, true}, // count unknown
        // A scan: half of the table and more.
        {true, false, false, kFndStrategyScan, 49, 100, false},
        {true, false, false, kFndStrategyScan, 50, 100, true},
        {true, false, false, kFndStrategyMultiTable, 50, 101, false},
        {true, false, false, kFndStrategyMultiTable, 51, 101, true},
        {true, false, false, kFndStrategyScan, 10, -1, true}, // the table's count unknown
        // Without a found set (or a strategy) only a stale mark decides.
        {false, false, false, kFndStrategyDriver, 3, 100, true},
        {false, false, true, -1, -1, -1, false},
        {true, false, true, kFndStrategyBitmap, 10, 100, false},
    };
    for (const Case &c : cases) {
        FindPlanContext context;
        context.foundSet = c.foundSet ? &set : nullptr;
        context.findResultHeld = c.held;
        context.noReuse = c.noReuse;
        context.strategy = c.strategy;
        context.recordCount = c.count;
        context.tableRecordCount = c.tableCount;
        EXPECT_EQ(FoundSetReusable(context), c.reusable)
            << "strategy " << c.strategy << ", " << c.count << " of " << c.tableCount;
    }
}

} // namespace

namespace {

using records_test::kCustomers;
using records_test::kOrders;

class FindPlanTablesTest : public records_test::RecordsTest {};

// A key part orders the main table when its table reaches the main table
// over plain tables; it stops at a repeating panel's table.
TEST_F(FindPlanTablesTest, KeyPartsMoveTowardsTheMainTableUntilAPanelsTable) {
    struct Case {
        TableID main;
        std::vector<TableID> panels;
        TableID part, orders;
    };
    const Case cases[] = {
        {kCustomers, {kOrders}, kOrders, kOrders}, // the orders a panel shows
        {kCustomers, {kOrders}, kCustomers, kCustomers},
        {kCustomers, {kOrders}, kTableCalc, kCustomers}, // a calculated field: the whole record
        {kOrders, {}, kCustomers, kOrders},              // each order's customer
        {kOrders, {kCustomers}, kCustomers, kCustomers},
        {kCustomers, {}, kOrders, kCustomers},
    };
    for (const Case &c : cases) {
        FindPlanContext context;
        context.join = join_;
        context.mainTable = c.main;
        context.panelTables = c.panels;
        const std::vector<uint16_t> flags = MarkSummaryTables(context);
        ASSERT_EQ(flags.size(), size_t(JoinGetTableCount(join_)) + 1);
        for (TableID t = 1; t < flags.size(); ++t) {
            const bool grouped = t != c.main && std::find(c.panels.begin(), c.panels.end(), t) != c.panels.end();
            EXPECT_EQ(flags[t], grouped ? kTableFlagGrouped : kTableFlagPlain) << t;
        }
        EXPECT_EQ(KeyPartTable(context, flags, c.part), c.orders) << c.main << " " << c.part;
    }
}

} // namespace
