// The chart engine as a component: registered in a tools INI, loaded by the
// registry, created, activated, saved into a host stream and loaded back.
#include <gtest/gtest.h>

#include "kestrane/ole/afid/afid_api.h"
#include "kestrane/ole/afid/afid_registry.h"
#include "kestrane/ole/afid/tests/afid_test_host.h"
#include "platform/testkit/programs.h"
#include "platform/testkit/testkit.h"
#include "zvcher22/chart_component.h"

namespace afidtest {
namespace {

constexpr uint16_t kChartStyle = 0xA00E;

intptr_t ChartHostAnswers(TestHost *, AfidInstance *, uint32_t code, intptr_t first, intptr_t second) {
    if (code == CHT_HOST_HAS_NEW_DATA)
        return 1; // a new chart takes the default style, no dialog
    if (code == CHT_HOST_LANGUAGE && second == 0 && first) {
        std::memcpy(reinterpret_cast<char *>(first), "EN", 2);
        return 1;
    }
    return 0;
}

TEST(AfidEngine, ChartThroughTheRegistrySavedAndLoadedBack) {
    for (const char *file : {"zvcher22.so", "zvsso31.so", "zvscmo10.so", "zvuir21.so", "zvsiso11.so", "zchr22en.res",
                             "zchn22en.res", "zvbkgr.res", "zvedr31.so"})
        ASSERT_TRUE(testkit::CopyFromBuild(file)) << file;
    TestHost host;
    host.other = &ChartHostAnswers;
    host.ini_path = testkit::TempDir() + "/zvstools.ini";
    host.tbl_path = testkit::TempDir() + "/kestrane.tbl";
    ASSERT_TRUE(testkit::WriteFile(host.ini_path, "[Kestrane Servers]\n"
                                                  "Zorva Chart=ZVCHER22.DLL\n"
                                                  "Zorva Chart\\DataFormat=Kestrane Chart\n"
                                                  "Zorva Chart\\ContextFormat=Zorva Chart\n"));
    AfidSession *session = host.CreateSession(AFID_SESSION_LOAD_REGISTRY);
    ASSERT_NE(session, nullptr);
    AfidComponentClass *chart_class = AFIDGetClassWithName(session, "Zorva Chart");
    ASSERT_NE(chart_class, nullptr);
    // The engine answers 2, 4, 5, 6, 8, 9 and 37 with non-zero values and
    // 3, 7 and 35 with 0; 38, 40 and 54 it does not know.
    const uint32_t expected =
        1u << 0 | 1u << 2 | 1u << 3 | 1u << 4 | 1u << 6 | 1u << 7 | 1u << 10 | 1u << 11 | 1u << 13 | 1u << 18;
    EXPECT_EQ(chart_class->capabilities, expected);

    AfidInstance *chart = AFIDCreateNew(session, chart_class);
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(AFIDActivate(chart), 1);
    EXPECT_EQ(AFIDSetInstanceLongProperty(chart, kChartStyle, 5), AFID_ANSWERED);
    const intptr_t style = AFIDGetInstanceLongProperty(chart, kChartStyle);
    EXPECT_NE(style, -1);
    const intptr_t token = host.NewStream();
    ASSERT_EQ(AFIDSaveToStream(chart, token), 1);
    EXPECT_GT(host.stream(token).bytes.size(), 100u);

    AfidInstance *loaded = AFIDCreateFromStream(session, token);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(AFIDActivate(loaded), 1);
    EXPECT_EQ(AFIDInstanceGetClass(loaded), chart_class);
    EXPECT_EQ(AFIDGetInstanceLongProperty(loaded, kChartStyle), style);
    AFIDDestroySession(session);

    // The cache, read by a reader of its own.
    int status = -1;
    const std::string listing = testkit::RunCommand(
        "/usr/bin/python3 " KESTRANE_AFID_TEST_DIR "/read_registry_cache.py " + host.tbl_path, &status);
    ASSERT_EQ(status, 0) << listing;
    AfidSession *stamp_session = host.CreateSession();
    AfidProfile profile(stamp_session);
    const uint32_t stamp = profile.Stamp();
    AFIDDestroySession(stamp_session);
    EXPECT_EQ(listing, "format 520\nstamp " + std::to_string(stamp) +
                           "\nclass Zorva Chart|ZVCHER22.DLL|Kestrane Chart|Zorva Chart||" + std::to_string(expected) +
                           "\nend 3\n");
}

} // namespace
} // namespace afidtest
