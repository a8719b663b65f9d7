#include "platform/testkit/programs.h"
#include "platform/testkit/testkit.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Directories seen by earlier tests of this process.
std::set<std::string> &Seen() {
    static std::set<std::string> seen;
    return seen;
}

void ExpectFreshAndPublished() {
    const std::pair<const char *, const std::string *> dirs[] = {
        {"KESTRANE_PROGRAM_DIR", &testkit::ProgramDir()},
        {"KESTRANE_SETTINGS_DIR", &testkit::SettingsDir()},
        {"KESTRANE_TEMP_DIR", &testkit::TempDir()},
    };
    for (const auto &[var, dir] : dirs) {
        const char *env = std::getenv(var);
        ASSERT_NE(env, nullptr) << var;
        EXPECT_EQ(*dir, env) << var;
        ASSERT_TRUE(fs::is_directory(*dir)) << *dir;
        EXPECT_TRUE(fs::is_empty(*dir)) << *dir << " is left over from another test";
        EXPECT_TRUE(Seen().insert(*dir).second) << *dir << " was used by an earlier test";
    }
    EXPECT_STREQ(std::getenv("TMPDIR"), testkit::TempDir().c_str());
}

// Each test leaves files behind in all three directories; the next test must
// not see them, and the finished test's directories must be gone.
TEST(TestKitIsolation, FirstTestGetsFreshDirectories) {
    ExpectFreshAndPublished();
    for (const std::string *dir : {&testkit::ProgramDir(), &testkit::SettingsDir(), &testkit::TempDir()})
        ASSERT_TRUE(testkit::WriteFile(*dir + "/left-behind.ini", "[x]\nk=1\n"));
}

TEST(TestKitIsolation, SecondTestSeesNothingOfTheFirst) {
    ExpectFreshAndPublished();
    for (const std::string &dir : Seen()) {
        if (dir != testkit::ProgramDir() && dir != testkit::SettingsDir() && dir != testkit::TempDir()) {
            EXPECT_FALSE(fs::exists(dir)) << dir << " outlived its test";
        }
    }
}

// Process-wide state an earlier test leaves behind (a library it started).
int g_leftOver = 0;

TEST(TestKitIsolation, ATestLeavesProcessState) { g_leftOver = 1; }

// In the one-process run the test above ran first in this process; the body
// below must still find the process as it was at start.
TEST(TestKitIsolation, AFreshProcessSeesNothingOfEarlierTests) {
    if (testkit::RanInFreshProcess())
        return;
    EXPECT_EQ(g_leftOver, 0);
}

// A test that needs a fresh process changes it; a test after it must not
// see the change, also when the first ran first in its process.
int g_changedByFresh = 0;

TEST(TestKitIsolation, AFreshProcessTestChangesItsProcess) {
    if (testkit::RanInFreshProcess())
        return;
    g_changedByFresh = 1;
}

TEST(TestKitIsolation, ALaterTestSeesNothingOfAFreshProcessTest) { EXPECT_EQ(g_changedByFresh, 0); }

TEST(TestKitIsolation, AFreshProcessTestRunFirstLeavesNothingToTheNext) {
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = 0;
    int status = -1;
    const std::string out =
        testkit::RunCommand(std::string("'") + self +
                                "' --gtest_filter=TestKitIsolation.AFreshProcessTestChangesItsProcess:"
                                "TestKitIsolation.ALaterTestSeesNothingOfAFreshProcessTest 2>&1",
                            &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("2 tests"), std::string::npos) << out;
}

TEST(TestKitIsolation, CopyFromBuildReportsMissingFiles) {
    EXPECT_FALSE(testkit::CopyFromBuild("no-such-module.so"));
    EXPECT_FALSE(fs::exists(testkit::ProgramDir() + "/no-such-module.so"));
}

} // namespace
