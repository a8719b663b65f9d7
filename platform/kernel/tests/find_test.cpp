#include "platform/kernel/file.h"

#include "platform/kernel/tests/file_test_util.h"

#include <gtest/gtest.h>
#include <set>

namespace {

// Every name a search reports, or the error when it finds nothing.
std::set<std::string> Names(const std::string &spec, DWORD *error = nullptr) {
    std::set<std::string> out;
    WIN32_FIND_DATAA d;
    HANDLE h = FindFirstFileA(spec.c_str(), &d);
    if (h == INVALID_HANDLE_VALUE) {
        if (error)
            *error = GetLastError();
        return out;
    }
    do
        out.insert(d.cFileName);
    while (FindNextFileA(h, &d));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    FindClose(h);
    return out;
}

} // namespace

TEST(FindFile, WildcardsIgnoreCase) {
    const std::string t = testkit::TempDir();
    for (const char *f : {"Alpha.TXT", "beta.txt", "gamma.dat", "NOEXT", "sub/x"})
        ASSERT_TRUE(testkit::WriteFile(t + "/" + f, "12345"));
    using S = std::set<std::string>;
    struct Case {
        std::string pattern;
        S names;
    } cases[] = {
        {"*.txt", S{"Alpha.TXT", "beta.txt"}},
        {"A*", S{"Alpha.TXT"}},
        {"?ETA.*", S{"beta.txt"}},
        {"noext.*", S{"NOEXT"}},
        {"*.*", S{".", "..", "Alpha.TXT", "beta.txt", "gamma.dat", "NOEXT", "sub"}},
        {"GAMMA.DAT", S{"gamma.dat"}},
        {"*a*a*", S{"Alpha.TXT", "gamma.dat"}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Names(t + "\\" + c.pattern), c.names) << c.pattern;
    }
    WIN32_FIND_DATAA d;
    HANDLE h = FindFirstFileA((t + "/SUB").c_str(), &d);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    FindClose(h);
    h = FindFirstFileA((t + "/beta.txt").c_str(), &d);
    EXPECT_EQ(d.nFileSizeLow, 5u);
    EXPECT_NE(d.ftLastWriteTime.dwHighDateTime, 0u);
    FindClose(h);

    DWORD err = 0;
    EXPECT_TRUE(Names(t + "/*.xyz", &err).empty());
    EXPECT_EQ(err, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(Names(t + "/nodir/*.*", &err).empty());
    EXPECT_EQ(err, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST(FindFile, ModulesInTheProgramDirectoryByModuleName) {
    const std::string p = testkit::ProgramDir();
    for (const char *f : {"dbwtab.so", "dbwtab.res", "dbquill.res", "other.so", "db.txt"})
        ASSERT_TRUE(testkit::WriteFile(p + "/" + f, f));
    EXPECT_EQ(Names(p + "/db*.dll"), (std::set<std::string>{"DBQUILL.DLL", "DBWTAB.DLL"}));
    WIN32_FIND_DATAA d;
    HANDLE h = FindFirstFileA((p + "/DBWTAB.DLL").c_str(), &d);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(d.nFileSizeLow, sizeof("dbwtab.so") - 1); // the code module's file
    FindClose(h);

    // Elsewhere a .so is just a file.
    const std::string t = testkit::TempDir();
    ASSERT_TRUE(testkit::WriteFile(t + "/dbwtab.so", "x"));
    DWORD err = 0;
    EXPECT_TRUE(Names(t + "/db*.dll", &err).empty());
    EXPECT_EQ(Names(t + "/db*"), (std::set<std::string>{"dbwtab.so"}));
}
