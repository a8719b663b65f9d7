#include "platform/kernel/file.h"

#include "platform/kernel/tests/file_test_util.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

using filetest::Exists;
using filetest::Slurp;

TEST(TempName, TempPathIsTheTestsTemporaryDirectory) {
    char buf[MAX_PATH];
    DWORD n = GetTempPathA(sizeof buf, buf);
    EXPECT_EQ(std::string(buf), testkit::TempDir() + "/");
    EXPECT_EQ(n, testkit::TempDir().size() + 1);
    EXPECT_EQ(GetTempPathA(2, buf), n + 1);
}

TEST(TempName, UniqueZeroMakesAFreshFileAndNumbersRebuildIt) {
    const std::string dir = testkit::TempDir();
    char name[MAX_PATH];
    UINT first = GetTempFileNameA(dir.c_str(), "KSRX", 0, name);
    ASSERT_NE(first, 0u);
    char expect[16];
    std::snprintf(expect, sizeof expect, "KSR%04X.TMP", first);
    EXPECT_EQ(std::string(name), dir + "/" + expect);
    EXPECT_TRUE(Exists(name));
    struct stat st {};
    ASSERT_EQ(stat(name, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u); // its owner's alone

    // Names already in use, also under another case, are passed over.
    std::set<std::string> taken;
    for (UINT k = 1; k <= 40; ++k) {
        char n[16];
        std::snprintf(n, sizeof n, (k % 2) ? "ksr%04x.tmp" : "KSR%04X.TMP", (first + k) & 0xFFFF);
        ASSERT_TRUE(testkit::WriteFile(dir + "/" + n, "in use"));
        taken.insert(n);
    }
    std::set<UINT> seen{first};
    for (int i = 0; i < 20; ++i) {
        UINT u = GetTempFileNameA(dir.c_str(), "KSR", 0, name);
        ASSERT_NE(u, 0u);
        EXPECT_TRUE(seen.insert(u).second) << u;
        EXPECT_EQ(Slurp(name), "");
    }
    for (const std::string &n : taken)
        EXPECT_EQ(Slurp(dir + "/" + n), "in use") << n;

    // A number builds the name only.
    char rebuilt[MAX_PATH];
    EXPECT_EQ(GetTempFileNameA((dir + "\\SUB").c_str(), "AIDX", 0x1ABCD, rebuilt), 0xABCDu);
    EXPECT_EQ(std::string(rebuilt), dir + "\\SUB\\AIDABCD.TMP");
    EXPECT_EQ(GetTempFileNameA(dir.c_str(), "KSR", first, rebuilt), first);
    EXPECT_STREQ(rebuilt, (dir + "/" + expect).c_str());
    EXPECT_FALSE(Exists(dir + "/SUB"));
}

TEST(TempName, Errors) {
    char name[MAX_PATH];
    EXPECT_EQ(GetTempFileNameA((testkit::TempDir() + "/missing").c_str(), "KSR", 0, name), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    std::string longdir(MAX_PATH, 'd');
    EXPECT_EQ(GetTempFileNameA(longdir.c_str(), "KSR", 5, name), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
}
