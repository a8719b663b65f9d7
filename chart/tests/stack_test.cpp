// The current-chart stack: counting, activation, the empty stack, the limit,
// pops that match their pushes.
#include "chart/tests/engine_fixture.h"
#include "platform/base/check.h"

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
    // A pop on the empty stack is its caller's fault: the check build stops
    // there, a release build leaves the stack empty.
#ifdef KST_ASSERTIONS_ON
    EXPECT_DEATH(chPopChart(), "assertion failed: s.top >= 0");
#else
    chPopChart();
#endif
    EXPECT_EQ(chModule().stack.top, -1);
}

#ifdef KST_ASSERTIONS_ON
// A scope pops the chart it pushed: another chart on top at its end means an
// unbalanced push or pop between, which the check build stops at.
TEST_F(ChartStack, APopOfAnotherChartThanPushedStops) {
    chPushChart(&a);
    chPushChart(&b);
    EXPECT_DEATH(chPopChart(&a), "assertion failed: !expected");
    chPopChart(&b);
    chPopChart(&a);
    EXPECT_EQ(chModule().stack.top, -1);
}
#endif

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
