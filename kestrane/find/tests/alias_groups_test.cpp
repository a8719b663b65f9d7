// Top and lowest finds over customers by an alias of a summary of their
// orders: the alias bound to the orders' table group, or to the table band
// of a nested orders container, reads each customer's summary over his own
// orders (Ada three orders 10, 12, 13; Bob one, 11; Cy none). A field band
// of the nested container splits a customer's orders over several groups:
// such an alias reads as a plain key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrane/dbcore/tests/records_fixture.h"
#include "kestrane/find/alias_groups.h"
#include "kestrane/find/field_values.h"
#include "kestrane/find/find_exec.h"
#include "kestrane/find/find_plan.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/find/summary_plan.h"
#include "kestrane/find/tests/summary_fixture.h"
#include "kestrane/objects/containers.h"
#include "kstrexpr/key.h"
#include "platform/base/byteio.h"

namespace {

using namespace records_test;

constexpr uint32_t kView = 7;

class AliasGroupsTest : public RecordsTest {
  protected:
    void SetUp() override {
        RecordsTest::SetUp();
        InstallFindSortStateRelease();
        InstallStoredFinds();
        InstallFieldValues();
        root_.tableNumber = kCustomers;
        orders_.tableNumber = kOrders;
        root_.children[root_.childCount++] = &orders_;
        orders_.parent = &root_;
        AddPanel(orders_, kPanelFixedBand | kPanelTrailing, 0);
        AddPanel(orders_, kPanelFieldBreak | kPanelTrailing, int32_t(kOrderItem));
        fields_ = {kCustName};
        source_.join = join_;
        source_.mainTable = kCustomers;
        source_.root = &root_;
        source_.fields = fields_.data();
        source_.fieldCount = fields_.size();
        source_.answerSortQuestion = true;
        context_.join = join_;
        context_.mainTable = kCustomers;
        context_.viewSource = &source_;
        context_.viewHandle = kView;
    }
    void TearDown() override {
        RecordsTest::TearDown();
        FoundSetHooksTable() = FoundSetHooks{};
    }
    static void AddPanel(PanelContainer &c, uint16_t flags, int32_t key) {
        PanelEntry &p = c.panels[c.panelCount++];
        p.code = uint16_t(257 + c.panelCount);
        p.flags = flags;
        p.breakKey = key;
    }
    FieldID Alias(FieldID summary, uint16_t code, uint32_t place) {
        uint8_t context[6] = {};
        kst::StoreLE16(context, code);
        kst::StoreLE32(context + 2, place);
        return JoinAddAlias(join_, summary, kView, context);
    }
    // The customers the top-N find by alias keeps, in its order.
    std::vector<std::string> Top(FieldID alias, int32_t direction, uint16_t count) {
        const uint16_t n = FindAllocate(join_, false);
        StoredFind *f = JoinStoredFind(join_, n);
        f->mainTable = kCustomers;
        CompiledExpressionRecord *code = CompileGroupFieldExpression(join_, alias);
        EXPECT_NE(code, nullptr);
        std::vector<std::string> names;
        if (!code)
            return names;
        EXPECT_EQ(exprCreateS(&f->topNKey), 0);
        EXPECT_EQ(
            exprAddS(code->code, int32_t(code->codeLength), code->resultType, code->resultSize, direction, &f->topNKey),
            0);
        FreeCompiledExpression(code);
        f->topNKind = kTopCount;
        f->topNValue = count;
        bool quick = false;
        int32_t noMainKey = 0;
        KeyExpression *key = nullptr;
        FindPlanStep *plan = BuildFindPlan(context_, n, &key, &quick, &noMainKey, 0);
        EXPECT_NE(plan, nullptr);
        FoundSetRecord out;
        const int32_t rc = plan ? ExecuteFindPlan(context_, plan, &out) : -1;
        FreeFindPlan(plan);
        EXPECT_EQ(rc, 0);
        if (rc != 0)
            return names;
        EXPECT_EQ(FoundSetAssign(set_, out.ids.data(), out.Count(), out.idSize), 0);
        for (int32_t i = 0; i < out.Count(); ++i) {
            EXPECT_NE(i == 0 ? ReadFirstRecordForObject(record_, kCustomers)
                             : ReadNextRecordForObject(record_, kCustomers),
                      0);
            names.push_back(Text(kCustName));
        }
        return names;
    }

    PanelContainer root_{};
    PanelContainer orders_{};
    std::vector<FieldID> fields_;
    SummaryPlanSource source_{};
    FindPlanContext context_;
};

TEST_F(AliasGroupsTest, TopAndLowestReadEachCustomersOwnOrders) {
    const FieldID total = summary_test::AddCalculatedField(join_, kOrders, "OrderTotal", "SSum(CUSTID)");
    const FieldID count = summary_test::AddCalculatedField(join_, kOrders, "OrderCount", "SCount(CUSTID)");
    ASSERT_NE(total, 0u);
    ASSERT_NE(count, 0u);
    const uint16_t tableBand = orders_.panels[0].code, itemBand = orders_.panels[1].code;
    struct Case {
        const char *what;
        FieldID alias;
        int32_t direction; // 0 highest, 1 lowest
        uint16_t count;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"the orders' table group: highest total", Alias(total, 0, kOrders), 0, 1, {"Ada"}},
        {"the orders' table group: two highest", Alias(total, 0, kOrders), 0, 2, {"Ada", "Bob"}},
        {"the nested band: highest count", Alias(count, tableBand, 2), 0, 1, {"Ada"}},
        {"the nested band: lowest count", Alias(count, tableBand, 2), 1, 1, {"Cy"}},
        {"the nested band: two lowest totals", Alias(total, tableBand, 2), 1, 2, {"Cy", "Bob"}},
        // Not computed: every customer reads the same value and ties.
        {"a field band of the nested container", Alias(total, itemBand, 2), 0, 1, {"Ada", "Bob", "Cy"}},
        {"a container the view does not have", Alias(total, tableBand, 5), 0, 1, {"Ada", "Bob", "Cy"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(FieldTable(c.alias), kTableAlias);
        EXPECT_EQ(Top(c.alias, c.direction, c.count), c.names);
    }
}

} // namespace
