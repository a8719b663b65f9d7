// The current-chart stack: counting, activation, the empty stack, the limit.
#include "chart/tests/engine_fixture.h"

namespace {

class ChartStack : public ::testing::Test {
  protected:
    void SetUp() override { chResetModuleState(); }
    void TearDown() override { chResetModuleState(); }
    ChtInstance a = {}, b = {};
};

} // namespace

TEST_F(ChartStack, TheSameChartThreeTimesActivatesOnce) {
    ChtEngineState &e = chModule().engine;
    a.scratch_word = 1;
    ASSERT_EQ(chPushChart(&a), CHT_OK);
    EXPECT_EQ(e.scratch_word, 1);
    a.scratch_word = 2; // a second activation would load it
    chPushChart(&a);
    chPushChart(&a);
    EXPECT_EQ(e.scratch_word, 1);
    EXPECT_EQ(chModule().stack.top, 0);
    EXPECT_EQ(chModule().stack.counts[0], 3);
    chPopChart();
    chPopChart();
    chPopChart();
    EXPECT_EQ(chModule().stack.top, -1);
    EXPECT_EQ(chCurrentChart(), nullptr);
}

TEST_F(ChartStack, PoppingBackToAnotherChartReloadsItsPointers) {
    ChtEngineState &e = chModule().engine;
    a.scratch_word = 10;
    b.scratch_word = 20;
    chPushChart(&a);
    chPushChart(&b);
    EXPECT_EQ(chCurrentChart(), &b);
    EXPECT_EQ(e.scratch_word, 20);
    EXPECT_EQ(e.element_list, &b.element_list);
    chPopChart();
    EXPECT_EQ(chCurrentChart(), &a);
    EXPECT_EQ(e.active_chart, &a);
    EXPECT_EQ(e.scratch_word, 10);
    // The last pop leaves no current chart but the pointers of the last one.
    chPopChart();
    EXPECT_EQ(chCurrentChart(), nullptr);
    EXPECT_EQ(e.active_chart, &a);
    EXPECT_EQ(e.element_list, &a.element_list);
    // A pop on the empty stack does nothing.
    chPopChart();
    EXPECT_EQ(chModule().stack.top, -1);
}

TEST_F(ChartStack, ASeventhDistinctChartIsRefused) {
    ChtInstance charts[7] = {};
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(chPushChart(&charts[i]), CHT_OK);
    EXPECT_EQ(chPushChart(&charts[6]), CHT_ERR_STACK_FULL);
    EXPECT_EQ(chCurrentChart(), &charts[5]);
    EXPECT_EQ(chModule().stack.top, 5);
    // The chart on top may still nest.
    EXPECT_EQ(chPushChart(&charts[5]), CHT_OK);
    EXPECT_EQ(chModule().stack.counts[5], 2);
    {
        ChtChartScope refused(&charts[6]);
        EXPECT_FALSE(refused.pushed());
    }
    EXPECT_EQ(chModule().stack.counts[5], 2); // the refused scope popped nothing
}
