// The check for installed programs: found ones pass, missing ones fail with
// the package to install.
#include "platform/testkit/programs.h"

#include <gtest/gtest.h>

namespace {

TEST(RequireProgram, FindsProgramsOnThePathAndByPath) {
    EXPECT_TRUE(testkit::RequireProgram("sh", "dash"));
    EXPECT_TRUE(testkit::RequireProgram("/bin/sh", "dash"));
    testing::AssertionResult missing = testkit::RequireProgram("kst-no-such-program", "kst-package");
    ASSERT_FALSE(missing);
    EXPECT_NE(std::string(missing.message()).find("kst-no-such-program"), std::string::npos) << missing.message();
    EXPECT_NE(std::string(missing.message()).find("install the package kst-package"), std::string::npos)
        << missing.message();
    EXPECT_FALSE(testkit::RequireProgram("/bin/kst-no-such-program", "kst-package"));
}

TEST(RequirePythonModule, ImportsTheModuleOrNamesThePackage) {
    ASSERT_TRUE(testkit::RequireProgram("/usr/bin/python3", "python3"));
    EXPECT_TRUE(testkit::RequirePythonModule("sys", "python3"));
    testing::AssertionResult missing = testkit::RequirePythonModule("kst_no_such_module", "python3-kst");
    ASSERT_FALSE(missing);
    EXPECT_NE(std::string(missing.message()).find("install the package python3-kst"), std::string::npos)
        << missing.message();
}

TEST(RunCommand, GivesTheOutputAndTheExitStatus) {
    struct Case {
        const char *command;
        const char *output;
        int status;
    } cases[] = {
        {"printf 'one\\ntwo'", "one\ntwo", 0},
        {"printf out; printf err >&2; exit 3", "out", 3},
        {"kill -9 $$", "", -1}, // ended by a signal: no exit status
    };
    for (const Case &c : cases) {
        int status = 99;
        EXPECT_EQ(testkit::RunCommand(c.command, &status), c.output) << c.command;
        EXPECT_EQ(status, c.status) << c.command;
    }
}

} // namespace
