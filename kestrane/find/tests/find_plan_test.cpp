// Whether the current found set may stand for a find's records, by how the
// found set was made: a find result still held, the strategy word of its
// find, its record count and the table's; which table a key part orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/tests/records_fixture.h"
#include "kestrane/find/find_plan.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/find/tests/lines_fixture.h"
#include "kestrane/find/tests/summary_fixture.h"
#include "kstrexpr/key.h"
#include "zvsqry01/find_execution.h"
#include "zvsqry01/join.h"

namespace {

TEST(FindPlanReuse, TheFoundSetIsReusedByHowItWasMade) {
    AFoundSet set;
    struct Case {
        bool foundSet, held, noReuse;
        int32_t strategy, count, tableCount;
        bool reusable;
        bool added = false; // records added since the find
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
        // Records added since the find: only the found set holds them, so
        // the strategies' thresholds do not count; a held result or a
        // stale mark still do.
        {true, false, false, kFndStrategyScan, 10, 100, true, true},
        {true, false, false, kFndStrategyDriver, 3, 100, true, true},
        {true, false, true, kFndStrategyScan, 10, 100, false, true},
        {true, true, false, kFndStrategyScan, 10, 100, false, true},
    };
    for (const Case &c : cases) {
        FindPlanContext context;
        context.foundSet = c.foundSet ? &set : nullptr;
        context.findResultHeld = c.held;
        context.noReuse = c.noReuse;
        context.strategy = c.strategy;
        context.recordCount = c.count;
        context.tableRecordCount = c.tableCount;
        context.recordsAdded = c.added;
        EXPECT_EQ(FoundSetReusable(context), c.reusable)
            << "strategy " << c.strategy << ", " << c.count << " of " << c.tableCount << (c.added ? ", added" : "");
    }
}

} // namespace

namespace {

using records_test::kCustId;
using records_test::kCustName;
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

// The main table's own record order follows the sort's parts: each part of
// its default key whose field the sort does not number yet; alone when
// nothing else orders the main table.
TEST_F(FindPlanTablesTest, TheMainTablesDefaultKeyFollowsTheSortsOwnParts) {
    auto keyOn = [&](std::vector<FieldID> fields) {
        KeyExpression *key = nullptr;
        EXPECT_EQ(exprCreateS(&key), 0);
        for (FieldID f : fields) {
            CompiledExpressionRecord *code = JoinCompileFieldExpression(join_, f, 0);
            EXPECT_NE(code, nullptr);
            if (!code)
                continue;
            EXPECT_EQ(exprAddS(code->code, int32_t(code->codeLength), code->resultType, code->resultSize, 0, &key), 0);
            FreeCompiledExpression(code);
        }
        return key;
    };
    ATableDescriptor *customers = JoinGetTable(join_, kCustomers);
    ASSERT_NE(customers, nullptr);
    struct Case {
        const char *what;
        std::vector<FieldID> standing, sort, numbered, expected; // empty expected: no step
    };
    const Case cases[] = {
        {"appended after the sort's part", {kCustName}, {kCustId}, {}, {kCustId, kCustName}},
        {"a part the sort numbers is left out", {kCustName, kCustId}, {kCustId}, {kCustId}, {kCustId, kCustName}},
        {"alone without a sort", {kCustName, kCustId}, {}, {}, {kCustName, kCustId}},
        {"no default key", {}, {kCustName}, {}, {kCustName}},
        {"neither: no step", {}, {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        customers->sortKey = c.standing.empty() ? nullptr : keyOn(c.standing);
        for (FieldID f : c.numbered)
            JoinSetFieldMapping(join_, f, 1);
        KeyExpression *sort = c.sort.empty() ? nullptr : keyOn(c.sort);
        FindPlanContext context;
        context.join = join_;
        context.mainTable = kCustomers;
        bool quick = false;
        int32_t noMainKey = 0;
        FindPlanStep *plan = BuildFindPlan(context, 0, &sort, &quick, &noMainKey, 0);
        if (c.expected.empty()) {
            EXPECT_EQ(plan, nullptr);
        } else {
            ASSERT_NE(plan, nullptr);
            EXPECT_EQ(plan->next, nullptr);
            KeyExpression *expected = keyOn(c.expected);
            ASSERT_NE(plan->key, nullptr);
            EXPECT_EQ(exprCmpS(plan->key, expected), 0);
            exprDelS(expected);
        }
        FreeFindPlan(plan);
        if (sort)
            exprDelS(sort);
        if (customers->sortKey)
            exprDelS(customers->sortKey);
        customers->sortKey = nullptr;
        JoinClearFieldMappings(join_);
    }
}

// The steps of a plan: equal sorts of the main table merge into one step
// that keeps the pass; a part on a panel's table is a step of that table
// (nothing orders the main table then); a sort alone starts from the
// current records; a pass the current found set had is run again when that
// set cannot stand for the find (it is found again, without its pass).
TEST_F(FindPlanTablesTest, ThePlansStepsFollowItsKeysAndPasses) {
    InstallStoredFinds();
    auto keyOn = [&](FieldID field) {
        KeyExpression *key = nullptr;
        EXPECT_EQ(exprCreateS(&key), 0);
        CompiledExpressionRecord *code = JoinCompileFieldExpression(join_, field, 0);
        EXPECT_NE(code, nullptr);
        if (code) {
            EXPECT_EQ(exprAddS(code->code, int32_t(code->codeLength), code->resultType, code->resultSize, 1, &key), 0);
        }
        FreeCompiledExpression(code);
        return key;
    };
    auto duplicatesFind = [&]() {
        const uint16_t n = FindAllocate(join_, false);
        StoredFind *f = JoinStoredFind(join_, n);
        EXPECT_NE(f, nullptr);
        if (!f)
            return uint16_t(0);
        f->mainTable = kCustomers;
        f->duplicatesKey = keyOn(kCustName);
        f->duplicatesKind = kDuplicatesFirstOnly;
        return n;
    };
    struct Step {
        TableID table;
        FieldID keyField; // 0: no key
        uint16_t duplicatesKind;
        uint16_t flags;
    };
    struct Case {
        const char *what;
        bool find, currentHasPass, quick;
        FieldID sortField;
        std::vector<TableID> panels;
        std::vector<Step> steps;
        bool quickAfter;
        int32_t noMainKey;
    };
    const Case cases[] = {
        {"equal sorts merge",
         true,
         false,
         false,
         kCustName,
         {},
         {{kCustomers, kCustName, kDuplicatesFirstOnly, 0}},
         false,
         0},
        {"a panel's table", false, false, false, kOrderItem, {kOrders}, {{kOrders, kOrderItem, 0, 0}}, false, 1},
        {"a sort from the current records",
         false,
         false,
         true,
         kCustName,
         {},
         {{kCustomers, kCustName, 0, kStepFromCurrent}},
         true,
         0},
        {"a pass found again", true, true, true, 0, {}, {{kCustomers, kCustName, kDuplicatesFirstOnly, 0}}, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FindPlanContext context;
        context.join = join_;
        context.mainTable = kCustomers;
        context.panelTables = c.panels;
        const uint16_t n = c.find ? duplicatesFind() : 0;
        context.foundFind = c.currentHasPass ? duplicatesFind() : 0;
        KeyExpression *sort = c.sortField ? keyOn(c.sortField) : nullptr;
        bool quick = c.quick;
        int32_t noMainKey = 0;
        FindPlanStep *plan = BuildFindPlan(context, n, &sort, &quick, &noMainKey, 0);
        std::vector<Step> steps;
        for (FindPlanStep *s = plan; s; s = s->next) {
            FieldID keyField = 0;
            if (s->key) {
                KeyExpression *one = keyOn(kCustName), *two = keyOn(kOrderItem);
                keyField = exprCmpS(s->key, one) == 0 ? kCustName : exprCmpS(s->key, two) == 0 ? kOrderItem : 1;
                exprDelS(one);
                exprDelS(two);
            }
            steps.push_back(Step{s->table, keyField, s->duplicatesKind, s->flags});
        }
        ASSERT_EQ(steps.size(), c.steps.size());
        for (size_t i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(steps[i].table, c.steps[i].table) << i;
            EXPECT_EQ(steps[i].keyField, c.steps[i].keyField) << i;
            EXPECT_EQ(steps[i].duplicatesKind, c.steps[i].duplicatesKind) << i;
            EXPECT_EQ(steps[i].flags, c.steps[i].flags) << i;
        }
        EXPECT_EQ(quick, c.quickAfter);
        EXPECT_EQ(noMainKey, c.noMainKey);
        FreeFindPlan(plan);
        if (sort)
            exprDelS(sort);
        for (uint16_t f : {n, context.foundFind})
            if (StoredFind *found = f ? JoinStoredFind(join_, f) : nullptr) {
                exprDelS(found->duplicatesKey);
                found->duplicatesKey = nullptr;
            }
    }
}

// Customers 1, orders 2, lines 3: each table's path leads through the one
// before it.
class PathTableTest : public lines_test::LinesTest {};

TEST_F(PathTableTest, TheAccessorsReadThePathTable) {
    using lines_test::kLines;
    struct Entry {
        TableID row, index, next;
    };
    for (const Entry &e : {Entry{kCustomers, kLines, kOrders},
                           {kCustomers, kOrders, kCustomers},
                           {kLines, kCustomers, kOrders},
                           {kCustomers, 4, 0},
                           {0, kOrders, 0}})
        EXPECT_EQ(PathTableEntry(join_, e.row, e.index), e.next) << e.row << " " << e.index;
    EXPECT_EQ(PathTableEntry(nullptr, kCustomers, kOrders), 0);
    struct Chain {
        TableID row, table, start;
        bool passes;
    };
    for (const Chain &c : {Chain{kCustomers, kOrders, kLines, true},
                           {kCustomers, kCustomers, kLines, true},
                           {kLines, kOrders, kCustomers, true},
                           {kCustomers, kLines, kOrders, false},
                           {kCustomers, kLines, kLines, true},
                           {kCustomers, kOrders, 0, false}})
        EXPECT_EQ(PathChainContains(join_, c.row, c.table, c.start), c.passes)
            << c.row << " " << c.table << " " << c.start;
    EXPECT_EQ(ZeroTerminatedListSize(0), 4);
    EXPECT_EQ(ZeroTerminatedListSize(3), 16);
}

// Whether a key part over a field can order a table's records: fields of
// the table and of tables on its way to the main table can; a field further
// down only over plain tables.
TEST_F(PathTableTest, AFieldReachesATableOverPlainTablesOnly) {
    using lines_test::kLineQty;
    using lines_test::kLines;
    const FieldID doubled = summary_test::AddCalculatedField(join_, kLines, "Doubled", "QTY * 2");
    ASSERT_NE(doubled, 0u);
    const FieldID variable = MakeFieldID(kTableVars, 1);
    struct Case {
        TableID main;
        std::vector<TableID> panels;
        TableID table;
        FieldID field;
        TableID fieldTable;
        bool reachable;
    };
    const Case cases[] = {
        {kCustomers, {}, kOrders, records_test::kOrderItem, kOrders, true},   // its own table
        {kCustomers, {}, kOrders, records_test::kCustName, kCustomers, true}, // on the way to the main table
        {kCustomers, {}, kCustomers, kLineQty, kLines, true},                 // over plain orders and lines
        {kCustomers, {kOrders}, kCustomers, kLineQty, kLines, false},         // the orders a panel groups
        {kCustomers, {kLines}, kOrders, kLineQty, kLines, false},             // the lines a panel groups
        {kCustomers, {kLines}, kLines, kLineQty, kLines, true},               // the panel's own table
        {kCustomers, {}, kOrders, doubled, kLines, true},                     // a formula: the table it reads
        {kCustomers, {kLines}, kOrders, doubled, kLines, false},
        {kCustomers, {}, kLines, variable, kCustomers, true}, // a variable: the main table
        {kOrders, {}, kCustomers, kLineQty, kLines, false},   // another branch of the links
    };
    for (const Case &c : cases) {
        FindPlanContext context;
        context.join = join_;
        context.mainTable = c.main;
        context.panelTables = c.panels;
        const ScopedReachableContext scope(context);
        uint16_t fieldTable = 0;
        EXPECT_EQ(FieldTableReachable(c.table, c.field, &fieldTable), c.reachable ? 1 : 0)
            << c.main << " " << c.table << " " << c.field;
        EXPECT_EQ(fieldTable, c.fieldTable) << c.field;
    }
    // Outside a plan nobody asks: every field is reachable from its own table.
    uint16_t fieldTable = 0;
    EXPECT_EQ(FieldTableReachable(kCustomers, kLineQty, &fieldTable), 1);
    EXPECT_EQ(fieldTable, kLines);
}

} // namespace
