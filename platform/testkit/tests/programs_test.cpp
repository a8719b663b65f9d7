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

} // namespace
