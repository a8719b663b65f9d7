// Module start: the stack-use log by CHARTCHECKSTACK.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "chart/tests/host/chart_test_host.h"
#include "platform/kernel/file.h"
#include "platform/testkit/testkit.h"

namespace {

// Loads and unloads the engine with the variable set (null: unset), in the
// test's temporary directory; the log's text, or "(none)".
std::string RunWithStackCheck(const char *value) {
    if (value)
        setenv("CHARTCHECKSTACK", value, 1);
    else
        unsetenv("CHARTCHECKSTACK");
    char previous[600] = "";
    GetCurrentDirectoryA(sizeof previous, previous);
    SetCurrentDirectoryA(testkit::TempDir().c_str());
    {
        charttest::ChartTestHost host;
        EXPECT_TRUE(host.Load());
        uintptr_t handle = 0;
        ChtInstance *chart = host.CreateLocked(&handle);
        EXPECT_NE(chart, nullptr);
        if (chart)
            host.Destroy(handle, chart);
        host.Unload();
    }
    SetCurrentDirectoryA(previous);
    unsetenv("CHARTCHECKSTACK");
    std::ifstream log(testkit::TempDir() + "/stack.log");
    if (!log)
        return "(none)";
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    std::remove((testkit::TempDir() + "/stack.log").c_str());
    return text;
}

} // namespace

TEST(ChartModule, TheStackLogIsWrittenOnlyWhenAsked) {
    ASSERT_TRUE(charttest::CopyEngineFiles());
    EXPECT_EQ(RunWithStackCheck(nullptr), "(none)");
    EXPECT_EQ(RunWithStackCheck("0"), "(none)");
    EXPECT_EQ(RunWithStackCheck("many"), "(none)");
    const std::string line = RunWithStackCheck("65536");
    ASSERT_EQ(line.rfind("Engine stack used: ", 0), 0u) << line;
    ASSERT_EQ(line.back(), '\n');
    const long used = std::strtol(line.c_str() + 19, nullptr, 10);
    EXPECT_GE(used, 0);
    EXPECT_LE(used, 65536);
    EXPECT_EQ(line.find('\n'), line.size() - 1); // one line
}
