// A find's records over a table larger than one of the find engine's
// batches: the found set is what a record-by-record test of the condition
// gives; the batches come in order, and the user may cancel between two.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kestrane/find/find_exec.h"
#include "kestrane/find/find_plan.h"
#include "kestrane/find/tests/lines_fixture.h"
#include "platform/base/byteio.h"
#include "zvsqry01/find.h"

namespace {

using records_test::Field;

constexpr TableID kItems = 4;
constexpr FieldID kItemId = MakeFieldID(kItems, 1), kItemOrder = MakeFieldID(kItems, 2);
// More records than the engine hands over in one batch.
constexpr int32_t kItemCount = 1200;

// What the gauge was told after each batch, and the step that cancels.
std::vector<int32_t> g_steps;
size_t g_cancelAtStep = 0;

class FindBatchesTest : public lines_test::LinesTest {
  protected:
    void SetUp() override {
        LinesTest::SetUp();
        g_steps.clear();
        g_cancelAtStep = 0;
        // Items numbered 1..1200, item n on order n; the link from the
        // orders indexes ORDERID.
        std::vector<std::vector<double>> rows;
        for (int32_t n = 1; n <= kItemCount; ++n)
            rows.push_back({double(n), double(n)});
        ASSERT_NO_FATAL_FAILURE(AddOrdersChild("items.dbf",
                                               {Field("ID", kFieldNumber, 8), Field("ORDERID", kFieldNumber, 8)}, rows,
                                               kItems, 3, kItemOrder));
        JoinHooks().services.progressStep = [](int32_t done) {
            g_steps.push_back(done);
            return int32_t(g_cancelAtStep && g_steps.size() >= g_cancelAtStep ? 1 : 0);
        };
        context_.join = join_;
        context_.mainTable = kItems;
    }
    // A plan of one step: the find of one condition on field.
    FindPlanStep *Plan(FieldID field, const char *condition) {
        uint8_t *block = FndAlloc(1, 1);
        int32_t first = -1;
        EXPECT_EQ(FndParse(condition, &block, FieldTable(field), uint16_t(FieldNumber(field) - 1), &first, join_), 0);
        EXPECT_EQ(FndAddTblPtr(&block, 0, FieldTable(field), first), 0);
        kst::StoreLE16(block + kFndHeaderSize + (kst::LoadLE16(block + 252) - 1u) * kFndPartSize + 2, kFndEndTable);
        FindPlanStep *head = nullptr, *tail = nullptr;
        EXPECT_NE(AddFindPlanStep(kItems, kItems, block, nullptr, &head, &tail), nullptr);
        return head;
    }
    // The record IDs of items first..last (1-based) in the table's order.
    std::vector<uint8_t> Items(int32_t first, int32_t last, uint32_t *idSize) {
        AFoundSet *all = CreateFoundSet(join_, kItems);
        EXPECT_NE(all, nullptr);
        std::vector<uint8_t> ids;
        if (!all)
            return ids;
        EXPECT_EQ(FoundSetLoadAll(all), 0);
        *idSize = all->idSize;
        for (int32_t n = first; n <= last; ++n)
            if (const uint8_t *id = FoundSetRecordId(all, n - 1))
                ids.insert(ids.end(), id, id + all->idSize);
        FreeFoundSet(all);
        return ids;
    }

    FindPlanContext context_;
};

TEST_F(FindBatchesTest, AFindGivesTheSameRecordsInBatchesAsAtOnce) {
    struct Case {
        const char *name;
        FieldID field;
        const char *condition;
        int32_t first, last; // the items it finds
        size_t batches;      // at least
    };
    const Case cases[] = {
        {"many batches", kItemOrder, ">=100", 100, kItemCount, 3},
        {"two batches", kItemOrder, "<=700", 1, 700, 2},
        {"one record", kItemOrder, "1200", kItemCount, kItemCount, 1},
        {"a field no link indexes", kItemId, ">=100", 100, kItemCount, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        g_steps.clear();
        FindPlanStep *plan = Plan(c.field, c.condition);
        ASSERT_NE(plan, nullptr);
        FoundSetRecord out;
        const int32_t rc = ExecuteFindPlan(context_, plan, &out);
        const int32_t resultCount = plan->resultCount;
        FreeFindPlan(plan);
        ASSERT_EQ(rc, 0);
        uint32_t idSize = 0;
        const std::vector<uint8_t> expected = Items(c.first, c.last, &idSize);
        EXPECT_EQ(out.idSize, idSize);
        EXPECT_EQ(out.Count(), c.last - c.first + 1);
        EXPECT_EQ(resultCount, out.Count());
        EXPECT_TRUE(out.ids == expected);
        EXPECT_FALSE(out.MoreToFetch());
        // The gauge hears the records handed over after each batch: in
        // order, ending with every record.
        ASSERT_GE(g_steps.size(), c.batches);
        for (size_t i = 1; i < g_steps.size(); ++i)
            EXPECT_LT(g_steps[i - 1], g_steps[i]);
        EXPECT_EQ(g_steps.back(), out.Count());
    }
}

TEST_F(FindBatchesTest, ACancelBetweenBatchesEndsTheFind) {
    g_cancelAtStep = 1;
    FindPlanStep *plan = Plan(kItemOrder, ">=100");
    ASSERT_NE(plan, nullptr);
    FoundSetRecord out;
    EXPECT_EQ(ExecuteFindPlan(context_, plan, &out), kFindStatusCancelled);
    FreeFindPlan(plan);
    EXPECT_EQ(g_steps.size(), 1u);
    EXPECT_EQ(out.Count(), 0);
    EXPECT_FALSE(out.MoreToFetch());
}

// A later step's find keeps only the records both steps found, in the
// first step's order.
TEST_F(FindBatchesTest, ALaterStepNarrowsTheRecordsFoundBefore) {
    FindPlanStep *plan = Plan(kItemOrder, ">=100");
    ASSERT_NE(plan, nullptr);
    FindPlanStep *second = Plan(kItemId, "<=1000");
    ASSERT_NE(second, nullptr);
    plan->next = second;
    FoundSetRecord out;
    const int32_t rc = ExecuteFindPlan(context_, plan, &out);
    FreeFindPlan(plan);
    ASSERT_EQ(rc, 0);
    uint32_t idSize = 0;
    const std::vector<uint8_t> expected = Items(100, 1000, &idSize);
    EXPECT_EQ(out.Count(), 901);
    EXPECT_TRUE(out.ids == expected);
}

TEST(FindRecordCallbackTest, EachRecordIsCopiedAndCounted) {
    int32_t resultCount = 0;
    FindRecordContext context;
    context.table = kItems;
    context.idSize = 4;
    context.resultCount = &resultCount;
    const uint8_t records[2][4] = {{1, 0, 0, 0}, {7, 0, 0, 0}};
    for (const auto &record : records) {
        const uint8_t *kept = nullptr;
        ASSERT_EQ(FindRecordCallback(record, &kept, &context), 0);
        EXPECT_EQ(kept, record); // the sort keeps the record ID
    }
    EXPECT_EQ(resultCount, 2);
    EXPECT_EQ(context.tableCount, 2);
    const std::vector<uint8_t> work = {1, 7, 0, 0, 0};
    EXPECT_EQ(context.workRecord, work);
}

} // namespace
