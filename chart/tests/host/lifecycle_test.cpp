// The engine through the test host: binding, creation, states, destruction.
#include <gtest/gtest.h>

#include "chart/tests/host/chart_test_host.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/dialog.h"

using charttest::ChartTestHost;

namespace {

class ChartHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(charttest::CopyEngineFiles(files));
        ASSERT_TRUE(host.Load());
    }
    charttest::EngineFiles files;
    ChartTestHost host;
};

} // namespace

TEST_F(ChartHostTest, BindsTwelveRequiredAndTenOptionalEntries) {
    EXPECT_EQ(host.lib().required_bound, 12);
    EXPECT_EQ(host.lib().optional_bound, 10);
}

TEST_F(ChartHostTest, CreatesActivatesOpensAndDestroys) {
    uintptr_t handle = 0;
    host.has_new_data = 1;
    ChtInstance *chart = host.CreateLocked(&handle);
    ASSERT_NE(chart, nullptr);
    const auto &lib = host.lib();
    EXPECT_EQ(lib.LibActivate(chart, CHT_ACTIVATE_NEW), CHT_LIB_OK);
    EXPECT_EQ(lib.LibActivate(chart, CHT_ACTIVATE_NEW), CHT_LIB_WRONG_STATE);
    charttest::HeadlessDevice device;
    const uint32_t windows[2] = {0, 0};
    EXPECT_EQ(lib.LibOpen(chart, windows, &device.device, &device.geometry, 1), CHT_LIB_OK);
    EXPECT_EQ(lib.LibOpen(chart, windows, &device.device, &device.geometry, 1), CHT_LIB_WRONG_STATE);
    EXPECT_EQ(lib.LibOpen(chart, windows, &device.device, &device.geometry, 0), CHT_LIB_OK);
    // Terminate closes first (the hook is removed), destroy after it.
    EXPECT_EQ(lib.LibTerminate(chart), CHT_LIB_OK);
    ASSERT_FALSE(host.hooks.empty());
    EXPECT_EQ(host.hooks.back().first, 0);
    EXPECT_EQ(lib.LibTerminate(chart), CHT_LIB_WRONG_STATE);
    host.Destroy(handle, chart);
    EXPECT_TRUE(host.unexpected.empty());
}
