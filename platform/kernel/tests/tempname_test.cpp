#include "platform/kernel/file.h"

#include "platform/kernel/tests/file_test_util.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>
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

TEST(TempName, PrivateDirectoriesAreNewAndOwnedAlone) {
    char a[MAX_PATH] = {}, b[MAX_PATH] = {};
    const DWORD n = KstCreateTempDirectory("KSR", a, sizeof a);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(n, std::strlen(a));
    ASSERT_GT(KstCreateTempDirectory("KSR", b, sizeof b), 0u);
    EXPECT_STRNE(a, b);
    const std::string first(a);
    EXPECT_EQ(first.rfind(testkit::TempDir() + "/KSR", 0), 0u) << first;
    EXPECT_NE(GetFileAttributesA(a) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    struct stat st {};
    ASSERT_EQ(stat(a, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A buffer too small: nothing is left behind.
    char small[8];
    EXPECT_EQ(KstCreateTempDirectory("KSR", small, sizeof small), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
    EXPECT_TRUE(RemoveDirectoryA(a));
    EXPECT_TRUE(RemoveDirectoryA(b));
}

TEST(TempName, ReadOnlyAttributeComesAndGoes) {
    const std::string file = testkit::TempDir() + "/attr.txt";
    ASSERT_TRUE(testkit::WriteFile(file, "x"));
    const struct {
        DWORD set;
        mode_t writeBits;
    } cases[] = {{FILE_ATTRIBUTE_READONLY, 0}, {FILE_ATTRIBUTE_NORMAL, S_IWUSR}};
    for (const auto &c : cases) {
        ASSERT_TRUE(SetFileAttributesA(file.c_str(), c.set));
        struct stat st {};
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH), c.writeBits) << c.set;
    }
    EXPECT_FALSE(SetFileAttributesA((testkit::TempDir() + "/missing.txt").c_str(), FILE_ATTRIBUTE_NORMAL));
}
