// The summary plan over the document core's two linked tables: a view
// without groups and summary fields gets no plan but marks the tables it
// shows, panels with one group definition share an entry, the fields are
// numbered by the sort and the sort question is asked once, summary levels
// nest up to the plan's room, and find mode builds no plan.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/tests/records_fixture.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/hooks.h"
#include "kestrane/find/summary_compute.h"
#include "kestrane/find/summary_plan.h"
#include "kestrane/find/tests/summary_fixture.h"
#include "kestrane/objects/containers.h"
#include "kstrexpr/key.h"
#include "kstrexpr/kstrexpr.h"

namespace {

using namespace records_test;

int g_asked = 0;
bool g_answer = false;
std::string g_askedFor;

class SummaryPlanTest : public RecordsTest {
  protected:
    void SetUp() override {
        RecordsTest::SetUp();
        InstallFindSortStateRelease(); // the state goes with the found set
        g_asked = 0;
        g_answer = false;
        g_askedFor.clear();
        root_.tableNumber = kCustomers;
        orders_box_.tableNumber = kOrders;
    }
    void TearDown() override {
        RecordsTest::TearDown();
        FoundSetHooksTable() = FoundSetHooks{};
    }
    FindSortState *State() { return FindSortStateOf(set_, true); }
    static void AddPanel(PanelContainer &c, uint16_t flags, int32_t key) {
        PanelEntry &p = c.panels[c.panelCount++];
        p.code = uint16_t(257 + c.panelCount);
        p.flags = flags;
        p.breakKey = key;
    }
    void NestOrders() {
        root_.children[root_.childCount++] = &orders_box_;
        orders_box_.parent = &root_;
    }
    int Rebuild(std::vector<FieldID> fields, bool find = false) {
        fields_ = std::move(fields);
        SummaryPlanSource s{};
        s.join = join_;
        s.mainTable = kCustomers;
        s.root = &root_;
        s.fields = fields_.data();
        s.fieldCount = fields_.size();
        s.findMode = find;
        s.askSortQuestion = [](const char *name) {
            ++g_asked;
            g_askedFor = name;
            return g_answer;
        };
        return RebuildSummaryPlan(State(), s);
    }
    const SummaryPlan &Plan() { return State()->plan; }
    // A calculated field whose formula may call summary functions.
    FieldID Calc(const char *name, const char *text) {
        return summary_test::AddCalculatedField(join_, kCustomers, name, text);
    }
    // A sort key over one field.
    KeyExpression *KeyOf(FieldID field) {
        CompiledExpressionRecord *c = JoinCompileFieldExpression(join_, field, 0);
        EXPECT_NE(c, nullptr);
        KeyExpression *key = nullptr;
        EXPECT_EQ(exprCreateS(&key), 0);
        EXPECT_EQ(exprAddS(c->code, int32_t(c->codeLength), c->resultType, c->resultSize, 1, &key), 0);
        FreeCompiledExpression(c);
        return key;
    }

    PanelContainer root_{};
    PanelContainer orders_box_{};
    std::vector<FieldID> fields_;
};

TEST_F(SummaryPlanTest, AViewWithoutGroupsOrSummariesHasNoPlanButMarksItsTables) {
    AddPanel(root_, kPanelTop, 0); // a plain band groups nothing
    EXPECT_EQ(Rebuild({kCustName}), 0);
    EXPECT_TRUE(Plan().entries.empty());
    EXPECT_EQ(Plan().levelCount, 1);
    EXPECT_TRUE(IsTableMarkedInUse(set_, kCustomers));
    EXPECT_FALSE(IsTableMarkedInUse(set_, kOrders));
    // A calculated field marks the tables its formula reads.
    const FieldID both = Calc("Both", "NAME + \"ord.dbf\".ITEM");
    ASSERT_NE(both, 0u);
    EXPECT_EQ(Rebuild({both}), 0);
    EXPECT_TRUE(IsTableMarkedInUse(set_, kCustomers));
    EXPECT_TRUE(IsTableMarkedInUse(set_, kOrders));
    // Rebuilt without it: marked again from nothing.
    EXPECT_EQ(Rebuild({}), 0);
    EXPECT_FALSE(IsTableMarkedInUse(set_, kCustomers));
}

TEST_F(SummaryPlanTest, PanelsWithOneGroupShareAnEntry) {
    NestOrders();
    AddPanel(root_, kPanelFieldBreak, int32_t(kCustName));                  // leading
    AddPanel(root_, kPanelFieldBreak | kPanelTrailing, int32_t(kCustName)); // trailing, same group
    AddPanel(root_, kPanelNumberedBreak, 5);
    AddPanel(orders_box_, kPanelFixedBand | kPanelTrailing, 0);
    EXPECT_EQ(Rebuild({kCustName, kOrderItem}), 1);
    const SummaryPlan &plan = Plan();
    ASSERT_EQ(plan.entries.size(), 4u); // entry 0 is never used
    struct Want {
        uint16_t kind, use, table;
        uint32_t key;
        const PanelContainer *container;
    };
    const Want want[] = {
        {kGroupByField, kSummaryUseLeading | kSummaryUseTrailing, kCustomers, kCustName, &root_},
        {kGroupEveryN, kSummaryUseLeading, kCustomers, 5, &root_},
        // A table group: no container; its key is the table before it.
        {kGroupByTable, kSummaryUseTrailing, kOrders, kCustomers, nullptr},
    };
    for (size_t i = 0; i < std::size(want); ++i) {
        const SummaryEntry &e = plan.entries[i + 1];
        EXPECT_EQ(e.kind, want[i].kind) << i;
        EXPECT_EQ(e.use, want[i].use) << i;
        EXPECT_EQ(e.table, want[i].table) << i;
        EXPECT_EQ(e.key, want[i].key) << i;
        EXPECT_EQ(e.container, want[i].container) << i;
    }
    EXPECT_TRUE(IsTableMarkedInUse(set_, kOrders));
    // Without a sort the field panels are numbered in container order.
    EXPECT_EQ(JoinGetFieldMapping(join_, kCustName), 1u);
    EXPECT_EQ(g_asked, 0);
}

TEST_F(SummaryPlanTest, TheSortQuestionIsAskedOnce) {
    AddPanel(root_, kPanelFieldBreak, int32_t(kCustName));
    // Sorted by ID: the panel's Name is not in the sort.
    SetFoundSetSortKey(set_, KeyOf(kCustId));
    EXPECT_EQ(Rebuild({kCustName}), 1);
    EXPECT_EQ(g_asked, 1);
    EXPECT_NE(g_askedFor.find("NAME"), std::string::npos);
    EXPECT_EQ(JoinGetFieldMapping(join_, kCustId), 1u);
    EXPECT_EQ(JoinGetFieldMapping(join_, kCustName), 0u);
    EXPECT_NE(State()->flags & kFindNoSortQuestion, 0);
    EXPECT_NE(State()->sortKey, nullptr); // no: the order stays
    EXPECT_EQ(Rebuild({kCustName}), 1);
    EXPECT_EQ(g_asked, 1); // not asked again for this state

    // Yes drops the sort: the panels are numbered instead.
    State()->flags = 0;
    g_answer = true;
    EXPECT_EQ(Rebuild({kCustName}), 1);
    EXPECT_EQ(g_asked, 2);
    EXPECT_EQ(State()->sortKey, nullptr);
    EXPECT_EQ(JoinGetFieldMapping(join_, kCustName), 1u);
    EXPECT_EQ(JoinGetFieldMapping(join_, kCustId), 0u);

    // A sort that holds the panel's field asks nothing.
    SetFoundSetSortKey(set_, KeyOf(kCustName));
    EXPECT_EQ(Rebuild({kCustName}), 1);
    EXPECT_EQ(g_asked, 2);
}

TEST_F(SummaryPlanTest, SummaryLevelsNestUpToTheRoomOfThePlan) {
    const FieldID total = Calc("Total", "SSum(CUSTID)");
    ASSERT_NE(total, 0u);
    EXPECT_EQ(SummaryFieldLevel(join_, total), 0);
    EXPECT_EQ(SummaryFieldLevel(join_, kCustId), -1); // no summary field
    // A summary field alone makes a plan: the main table's group.
    EXPECT_EQ(Rebuild({kCustName, total}), 1);
    ASSERT_EQ(Plan().entries.size(), 2u);
    const SummaryEntry &e = Plan().entries[1];
    EXPECT_EQ(e.kind, kGroupByTable);
    EXPECT_EQ(e.use, kSummaryUseForField);
    EXPECT_EQ(e.fieldCapacity, 1);
    EXPECT_EQ(e.takesPart[0], 1u);
    EXPECT_EQ(Plan().levelCount, 1);

    // Summaries of summaries: each one level up, to the eighth level.
    std::vector<FieldID> chain{total};
    for (int level = 1; level < kSummaryLevelMax + 1; ++level) {
        const std::string name = "Level" + std::to_string(level);
        const std::string text =
            "SSum(" + std::string(level == 1 ? "Total" : "Level" + std::to_string(level - 1)) + ")";
        chain.push_back(Calc(name.c_str(), text.c_str()));
        ASSERT_NE(chain.back(), 0u);
    }
    EXPECT_EQ(SummaryFieldLevel(join_, chain[3]), 3);
    EXPECT_EQ(Rebuild({chain[0], chain[3]}), 1);
    EXPECT_EQ(Plan().levelCount, 4);
    EXPECT_EQ(Plan().entries[1].fieldCapacity, 2);
    EXPECT_EQ(Rebuild({chain[kSummaryLevelMax - 1]}), 1);
    EXPECT_EQ(Plan().levelCount, kSummaryLevelMax);
    // A ninth level does not fit: no plan, its summaries are not shown.
    EXPECT_EQ(SummaryFieldLevel(join_, chain[kSummaryLevelMax]), -1);
    EXPECT_EQ(Rebuild({chain[0], chain[kSummaryLevelMax]}), 0);
    EXPECT_TRUE(Plan().entries.empty());
    EXPECT_EQ(Plan().levelCount, 1);
    EXPECT_TRUE(IsTableMarkedInUse(set_, kOrders)); // what the summaries read

    // Find mode builds no plan; the tables are still marked.
    AddPanel(root_, kPanelFieldBreak, int32_t(kCustName));
    EXPECT_EQ(Rebuild({total, kCustName}, true), 0);
    EXPECT_TRUE(Plan().entries.empty());
    EXPECT_TRUE(IsTableMarkedInUse(set_, kCustomers));
}

// A plan over a found set in no order sorts it by the view's field groups
// (through the find subsystem's sort); a set that has an order keeps it.
TEST_F(SummaryPlanTest, AnUnsortedSetIsSortedByTheGroups) {
    NestOrders();
    AddPanel(root_, kPanelFieldBreak, int32_t(kCustName));
    AddPanel(orders_box_, kPanelFieldBreak, int32_t(kOrderItem));
    AddPanel(root_, kPanelFieldBreak | kPanelTrailing, int32_t(kCustName)); // once only
    KeyExpression *key = SortKeyFromPanels(join_, &root_);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(exprPartCountS(key), 2u);
    uint32_t field = 0;
    int32_t direction = 0;
    ASSERT_EQ(GetSortField(key, &field, &direction, 0), 0);
    EXPECT_EQ(field, kCustName);
    EXPECT_NE(direction, 0); // ascending
    ASSERT_EQ(GetSortField(key, &field, &direction, 1), 0);
    EXPECT_EQ(field, kOrderItem);
    EXPECT_EQ(JoinGetFieldMapping(join_, kOrderItem), 2u);
    exprDelS(key);
    PanelContainer plain{};
    EXPECT_EQ(SortKeyFromPanels(join_, &plain), nullptr);

    static int sorts;
    static int32_t answer;
    sorts = 0;
    answer = 0;
    FindServices().sortFoundSet = [](AFoundSet *, KeyExpression *) {
        ++sorts;
        return answer;
    };
    answer = -1; // refused: the order stays, the key is not kept
    EXPECT_EQ(Rebuild({kCustName}), 1);
    EXPECT_EQ(sorts, 1);
    EXPECT_EQ(State()->sortKey, nullptr);
    answer = 0;
    EXPECT_EQ(Rebuild({kCustName}), 1);
    EXPECT_EQ(sorts, 2);
    ASSERT_NE(State()->sortKey, nullptr); // the set's order now
    EXPECT_EQ(Rebuild({kCustName}), 1);
    EXPECT_EQ(sorts, 2); // in order already
    FindServices().sortFoundSet = nullptr;
}

TEST_F(SummaryPlanTest, PanelsAreVisitedContainerByContainerAndAZeroStops) {
    NestOrders();
    AddPanel(root_, 0, 1);
    AddPanel(orders_box_, 0, 2);
    AddPanel(root_, 0, 3);
    std::vector<int32_t> seen;
    auto visit = [](PanelContainer *, PanelEntry *p, void *c) {
        static_cast<std::vector<int32_t> *>(c)->push_back(p->breakKey);
        return p->breakKey == 2 ? 0 : 1;
    };
    EXPECT_EQ(EnumeratePanels(&root_, visit, &seen), 0);
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 3, 2}));
    struct Case {
        uint16_t flags, kind;
    } cases[] = {{1, kGroupEveryN}, {2, kGroupByField}, {4, kGroupByTable},   {0, kGroupNone},
                 {3, kGroupNone},   {7, kGroupNone},    {0x42, kGroupByField}};
    for (const Case &c : cases)
        EXPECT_EQ(PanelGroupKind(c.flags), c.kind) << c.flags;
}

// How groups nest: by the depth of their tables on the link paths, then
// table groups outermost, field groups in the sort's order and count groups
// innermost (the larger count outside the smaller). The levels are driven
// by the outermost entry taking part.
TEST_F(SummaryPlanTest, GroupsNestByTableDepthThenKindSortAndCount) {
    SummaryPlan plan;
    ASSERT_TRUE(plan.Start());
    EXPECT_EQ(AssignTableDepths(plan, join_, kCustomers, kCustomers, 1), 3);
    EXPECT_EQ(TableDepth(plan, kCustomers), 1);
    EXPECT_EQ(TableDepth(plan, kOrders), 2);
    EXPECT_EQ(TableDepth(plan, 7), 0); // no such table
    JoinClearFieldMappings(join_);
    JoinSetFieldMapping(join_, kCustName, 1);
    JoinSetFieldMapping(join_, kCustId, 2);
    auto group = [](TableID table, uint16_t kind, uint32_t key) {
        SummaryEntry e{};
        e.table = table;
        e.kind = kind;
        e.key = key;
        return e;
    };
    const SummaryEntry whole = group(kCustomers, kGroupByTable, 0), name = group(kCustomers, kGroupByField, kCustName),
                       id = group(kCustomers, kGroupByField, kCustId),
                       unsorted = group(kCustomers, kGroupByField, kOrderCust),
                       threes = group(kCustomers, kGroupEveryN, 3), fives = group(kCustomers, kGroupEveryN, 5),
                       orders = group(kOrders, kGroupByTable, kCustomers);
    struct Case {
        const char *what;
        const SummaryEntry &a, &b;
        int expected;
    };
    for (const Case &c : {Case{"whole set over a field group", whole, name, 1},
                          {"the first sorted field outside the second", name, id, 1},
                          {"the second inside the first", id, name, -1},
                          {"a sorted field outside an unsorted one", id, unsorted, 1},
                          {"a field group outside a count group", unsorted, threes, 1},
                          {"the larger count outside", fives, threes, 1},
                          {"a count group inside the whole set", threes, whole, -1},
                          {"a nearer table outside a deeper one", threes, orders, 1},
                          {"a deeper table inside", orders, whole, -1},
                          {"one group", name, name, 0}})
        EXPECT_EQ(CompareGroups(join_, plan, c.a, c.b), c.expected) << c.what;

    // Entries given by number + 255 stand for their tables.
    plan.entries.push_back(orders);
    plan.entries.push_back(id);
    plan.entries.push_back(fives);
    EXPECT_EQ(TableDepth(plan, kJoinMaxTables + 1), 2);
    EXPECT_EQ(TableDepth(plan, kJoinMaxTables + 9), 0);
    plan.levelCount = 2;
    plan.entries[3].takesPart[1] = 1;
    SetLevelDrivers(join_, plan);
    EXPECT_EQ(plan.levels[0].drivingEntry, -1);
    EXPECT_EQ(plan.levels[1].drivingEntry, 3);
    ResetLevelEntries(join_, plan);
    EXPECT_EQ(plan.levels[0].drivingEntry, 2); // the field group, outermost of the main table's
    EXPECT_EQ(plan.levels[1].drivingEntry, 2);
    EXPECT_EQ(plan.entries[1].takesPart[1], 1u);
    EXPECT_EQ(plan.entries[3].takesPart[2], 0u); // no third level
}

// A node's record (the room of one group's summaries) is rounded up to a
// power of two: each finished group lies one record behind the one before.
TEST_F(SummaryPlanTest, FinishedGroupsLieAPowerOfTwoApart) {
    const FieldID total = Calc("Total", "SSum(CUSTID)");
    ASSERT_NE(total, 0u);
    AddPanel(root_, kPanelNumberedBreak, 1); // every record a group
    ASSERT_EQ(Rebuild({total}), 1);
    ASSERT_EQ(Plan().entries[1].kind, kGroupEveryN);
    ASSERT_EQ(FoundSetLoadAll(set_), 0);
    ASSERT_EQ(ComputeAllSummaries(set_), 0);
    const uint32_t record = GetPositionWord(set_, 1, 0) & kPositionOffsetMask;
    EXPECT_GT(record, 32u); // the accumulators and the result
    EXPECT_EQ(record & (record - 1), 0u) << record;
    for (int32_t n = 1; n < 3; ++n)
        EXPECT_EQ(GetPositionWord(set_, 1, n) & kPositionOffsetMask, record * uint32_t(n + 1)) << n;
}

} // namespace
