// The engine through the test host: binding, creation, states, destruction.
#include <gtest/gtest.h>

#include "chart/tests/host/chart_test_host.h"
#include "platform/testkit/user_kit.h"
#include "platform/kernel/module.h"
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

TEST_F(ChartHostTest, TheSameLanguageTwiceEndsTheSearch) {
    host.languages = {"FR", "FR", "FR", "FR"};
    EXPECT_EQ(host.Create(), 0u);
    EXPECT_EQ(host.count(CHT_HOST_LANGUAGE), 2);
    EXPECT_EQ(host.count(CHT_HOST_INTERFACES), 0); // nothing else was set up

    host.languages = {"FR", "EN"};
    uintptr_t handle = 0;
    ChtInstance *chart = host.CreateLocked(&handle);
    ASSERT_NE(chart, nullptr);
    host.Destroy(handle, chart);
}

TEST_F(ChartHostTest, TheHostNameChoosesWhoseMemoryHoldsTheInstance) {
    struct Case {
        const char *name;
        bool host_memory;
    };
    for (const Case &c : {Case{"Cellix", false}, Case{"", false}, Case{"Kestrane", true}, Case{"Folianto", true}}) {
        SCOPED_TRACE(c.name);
        host.name = c.name;
        host.counts.clear();
        uintptr_t handle = 0;
        ChtInstance *chart = host.CreateLocked(&handle);
        ASSERT_NE(chart, nullptr);
        // Host memory asks for the memory services and the abort check.
        EXPECT_EQ(host.count(CHT_HOST_SERVICES), c.host_memory ? 2 : 0);
        host.Destroy(handle, chart);
    }
    // Allocate and lock without unlock: no instance.
    host.services = {7, 9, 12, 13};
    EXPECT_EQ(host.Create(), 0u);
}

TEST_F(ChartHostTest, TheLastDestroyFreesTheLanguageLibrary) {
    uintptr_t h1 = 0, h2 = 0;
    ChtInstance *a = host.CreateLocked(&h1);
    ChtInstance *b = host.CreateLocked(&h2);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(host.count(CHT_HOST_LANGUAGE), 1);
    EXPECT_TRUE(bool(GetModuleHandleA("ZCHR22EN.DLL")));
    host.Destroy(h1, a);
    EXPECT_TRUE(bool(GetModuleHandleA("ZCHR22EN.DLL")));
    host.Destroy(h2, b);
    EXPECT_FALSE(bool(GetModuleHandleA("ZCHR22EN.DLL")));
    uintptr_t h3 = 0;
    ChtInstance *c = host.CreateLocked(&h3);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(host.count(CHT_HOST_LANGUAGE), 2);
    host.Destroy(h3, c);
}

TEST_F(ChartHostTest, NullInstancesAndRecordsAreRefusedFirst) {
    const auto &lib = host.lib();
    ChtPropertyRecord end = {};
    EXPECT_EQ(lib.LibDestroy(nullptr), CHT_LIB_NO_INSTANCE_DESTROY);
    EXPECT_EQ(lib.LibActivate(nullptr, 0), CHT_LIB_NO_INSTANCE);
    EXPECT_EQ(lib.LibTerminate(nullptr), CHT_LIB_NO_INSTANCE);
    EXPECT_EQ(lib.LibPropertySet(nullptr, &end), CHT_LIB_NO_INSTANCE);
    EXPECT_EQ(lib.LibProperty(nullptr, nullptr), CHT_LIB_WRONG_STATE);
    EXPECT_EQ(lib.LibPropertyType(nullptr, nullptr), CHT_LIB_WRONG_STATE);
    EXPECT_EQ(lib.LibParamProperty(nullptr, nullptr), CHT_LIB_WRONG_STATE);
    int record = 0;
    EXPECT_EQ(lib.LibUndo(nullptr, nullptr), CHT_LIB_WRONG_STATE);
    EXPECT_EQ(lib.LibUndo(nullptr, &record), CHT_LIB_NO_INSTANCE);
    EXPECT_EQ(lib.LibFreeUndo(nullptr, &record), CHT_LIB_NO_INSTANCE);
    // A message the engine does not take answers 0 without an instance.
    ChtMessageRecord message = {0, 15, 0, 0};
    EXPECT_EQ(lib.LibMessage(nullptr, &message, nullptr, nullptr), 0);
    message.message = 513;
    EXPECT_EQ(lib.LibMessage(nullptr, &message, nullptr, nullptr), CHT_LIB_NO_INSTANCE);
}

TEST_F(ChartHostTest, ClassPropertiesWithoutAnInstance) {
    char small[10] = "";
    char big[32] = "";
    ChtPropertyRecord list[] = {
        {2, 0, 0, 0, 0},
        {3, 0, 0, 0, 7},
        {19, 10, 0, 0, reinterpret_cast<intptr_t>(small)},
        {19, 0, 0, 0, 0},
        {19, 32, 0, 0, reinterpret_cast<intptr_t>(big)},
        {999, 0, 0, 0, 0},
        {0, 0, 0, 0, 0},
    };
    EXPECT_EQ(host.lib().LibProperty(nullptr, list), CHT_LIB_OK);
    EXPECT_EQ(list[0].state, CHT_STATE_DONE);
    EXPECT_EQ(list[0].value, 1);
    EXPECT_EQ(list[1].value, 0);
    EXPECT_EQ(list[2].state, CHT_STATE_TOO_SMALL);
    EXPECT_EQ(list[2].size, 14);
    EXPECT_EQ(small[0], 0);
    EXPECT_EQ(list[3].state, CHT_STATE_NO_BUFFER);
    EXPECT_EQ(list[3].size, 14);
    EXPECT_EQ(list[4].state, CHT_STATE_DONE);
    EXPECT_STREQ(big, "2.2.9810.1400");
    EXPECT_EQ(list[5].state, CHT_STATE_UNKNOWN);
}

TEST_F(ChartHostTest, DuplicateOnlyWritesInModesOneAndTwo) {
    host.has_new_data = 1;
    uintptr_t handle = 0;
    ChtInstance *chart = host.CreateLocked(&handle);
    ASSERT_NE(chart, nullptr);
    const auto &lib = host.lib();
    intptr_t out = 5;
    EXPECT_EQ(lib.LibDuplicate(chart, &out, 1), CHT_LIB_WRONG_STATE); // not activated
    ASSERT_EQ(lib.LibActivate(chart, CHT_ACTIVATE_NEW), CHT_LIB_OK);
    const int asked = host.count(CHT_HOST_SERVICES);
    out = 5;
    EXPECT_EQ(lib.LibDuplicate(chart, &out, 0), CHT_LIB_OK);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(host.count(CHT_HOST_SERVICES), asked);
    EXPECT_EQ(lib.LibDuplicate(chart, &out, 1), CHT_LIB_OK);
    EXPECT_EQ(host.count(CHT_HOST_SERVICES), asked + 1);
    host.Destroy(handle, chart); // destroy terminates
}

TEST_F(ChartHostTest, AStoredChartWithoutStreamServicesCannotActivate) {
    host.services = {7, 9, 10, 12};
    uintptr_t handle = 0;
    ChtInstance *chart = host.CreateLocked(&handle);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(host.lib().LibActivate(chart, CHT_ACTIVATE_STORED), CHT_LIB_NO_RESOURCE);
    host.Destroy(handle, chart);
}

TEST_F(ChartHostTest, ANewChartWithoutHostDataAsksForItsTypeAndMayBeCancelled) {
    uintptr_t handle = 0;
    ChtInstance *chart = host.CreateLocked(&handle);
    ASSERT_NE(chart, nullptr);
    bool shown = false;
    testkit::Respond("cancel the chart type", [&] {
        shown = testkit::ActiveDialog() != HWND();
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(host.lib().LibActivate(chart, CHT_ACTIVATE_NEW), CHT_LIB_CANCELLED);
    EXPECT_TRUE(shown);
    EXPECT_EQ(host.count(CHT_HOST_DIALOG_OPENING), 1);
    EXPECT_EQ(host.count(CHT_HOST_DIALOG_CLOSED), 1);
    host.Destroy(handle, chart);
}

TEST_F(ChartHostTest, UndoRecordsTheEngineNeverHandedOutAreRefused) {
    host.has_new_data = 1;
    uintptr_t handle = 0;
    ChtInstance *chart = host.CreateLocked(&handle);
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(host.lib().LibActivate(chart, CHT_ACTIVATE_NEW), CHT_LIB_OK);
    int forged[8] = {};
    EXPECT_EQ(host.lib().LibUndo(chart, forged), CHT_LIB_WRONG_STATE);
    EXPECT_EQ(host.lib().LibFreeUndo(chart, forged), CHT_LIB_WRONG_STATE);
    EXPECT_EQ(host.lib().LibClassGenPurpose(2006, reinterpret_cast<intptr_t>(forged), 0, 0, 0, 0), CHT_LIB_WRONG_STATE);
    EXPECT_EQ(host.lib().LibClassGenPurpose(1, 0, 0, 0, 0, 0), CHT_LIB_UNKNOWN_REQUEST);
    ChtRect32 rect = {};
    int32_t extent[2] = {-1, -1};
    EXPECT_EQ(host.lib().LibSize(chart, 0, &rect, extent), CHT_LIB_OK);
    EXPECT_EQ(rect.right, 6480);
    EXPECT_EQ(rect.bottom, 5040);
    EXPECT_EQ(extent[0], 0);
    host.Destroy(handle, chart);
}

TEST_F(ChartHostTest, TheHostFillsAndReadsTheSampleBlock) {
    host.has_new_data = 1;
    uintptr_t handle = 0;
    ChtInstance *chart = host.CreateLocked(&handle);
    ASSERT_NE(chart, nullptr);
    const auto &lib = host.lib();
    uint16_t extents[4] = {9, 9, 9, 9};
    ChtParamPropertyRecord read_extents[] = {{51, 0, 0, 0, reinterpret_cast<intptr_t>(extents), 3, 0}, {}};
    EXPECT_EQ(lib.LibParamProperty(chart, read_extents), CHT_LIB_OK);
    EXPECT_EQ(read_extents[0].state, CHT_STATE_DONE);
    EXPECT_EQ(extents[0], 1);
    EXPECT_EQ(extents[1], 1);
    EXPECT_EQ(extents[2], 0);
    EXPECT_EQ(extents[3], 0);

    double values[12] = {20, 10, 15, 12, 30, 25, 27, 29, 25, 15, 21, 17};
    struct {
        uint16_t c1, r1, c2, r2;
        double *values;
    } block = {1, 1, 4, 3, values};
    ChtParamPropertyRecord write[] = {{51, 0, 0, 0, reinterpret_cast<intptr_t>(&block), 2, 0}, {}};
    EXPECT_EQ(lib.LibParamPropertySet(chart, write), CHT_LIB_OK);
    EXPECT_EQ(write[0].state, CHT_STATE_DONE);
    EXPECT_EQ(lib.LibParamProperty(chart, read_extents), CHT_LIB_OK);
    EXPECT_EQ(extents[2], 4);
    EXPECT_EQ(extents[3], 3);

    double back[12] = {};
    block.values = back;
    ChtParamPropertyRecord read[] = {{51, 0, 0, 0, reinterpret_cast<intptr_t>(&block), 2, 0}, {}};
    EXPECT_EQ(lib.LibParamProperty(chart, read), CHT_LIB_OK);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(back[i], values[i]) << i;

    // By series and point: series 0 is the first column, series 3 the last.
    double value = 0;
    ChtParamPropertyRecord by_series[] = {{51, 0, 0, 0, reinterpret_cast<intptr_t>(&value), 8, 1}, {}};
    EXPECT_EQ(lib.LibParamProperty(chart, by_series), CHT_LIB_OK);
    EXPECT_EQ(by_series[0].state, CHT_STATE_DONE);
    EXPECT_EQ(value, 20);
    value = 99;
    by_series[0].parameter2 = 3 << 16 | 3;
    EXPECT_EQ(lib.LibParamPropertySet(chart, by_series), CHT_LIB_OK);
    EXPECT_EQ(lib.LibParamProperty(chart, read), CHT_LIB_OK);
    EXPECT_EQ(back[11], 99);
    // X values belong to scatter charts only.
    ChtParamPropertyRecord x_value[] = {{51, 0, 0, 0, reinterpret_cast<intptr_t>(&value), 9, 1}, {}};
    EXPECT_EQ(lib.LibParamProperty(chart, x_value), CHT_LIB_OK);
    EXPECT_EQ(x_value[0].state, CHT_STATE_UNKNOWN);
    EXPECT_EQ(value, -1e308);
    // Series names, written and read back.
    char name[32] = "Sales";
    ChtParamPropertyRecord series_name[] = {{51, 32, 0, 0, reinterpret_cast<intptr_t>(name), 10, 2 << 16}, {}};
    EXPECT_EQ(lib.LibParamPropertySet(chart, series_name), CHT_LIB_OK);
    name[0] = 0;
    EXPECT_EQ(lib.LibParamProperty(chart, series_name), CHT_LIB_OK);
    EXPECT_STREQ(name, "Sales");
    // Ids the data access does not know answer state 1.
    ChtParamPropertyRecord other[] = {{517, 0, 0, 0, 0, 0, 0}, {}};
    lib.LibParamProperty(chart, other);
    EXPECT_EQ(other[0].state, CHT_STATE_UNKNOWN);
    host.Destroy(handle, chart);
}

TEST_F(ChartHostTest, DataOfANamedFormatThatTheHostCannotOpenGivesOne) {
    uintptr_t handle = 0;
    ChtInstance *chart = host.CreateLocked(&handle);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(host.lib().LibActivate(chart, CHT_ACTIVATE_FROM_DATA), 1);
    EXPECT_EQ(host.count(CHT_HOST_FORMAT_NAME), 1);
    EXPECT_EQ(host.count(CHT_HOST_OPEN_FORMAT_READ), 1);
    host.Destroy(handle, chart);
    EXPECT_TRUE(host.unexpected.empty());
}
