#include "platform/kernel/path.h"

#include "platform/kernel/file.h"
#include "platform/kernel/tests/file_test_util.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

using filetest::CurrentDirectoryGuard;

namespace filetest {
CurrentDirectoryGuard::CurrentDirectoryGuard() : saved_(KstCurrentDirectory()) {}
CurrentDirectoryGuard::~CurrentDirectoryGuard() { KstSetCurrentDirectory(saved_); }
} // namespace filetest

TEST(PathMap, SeparatorsDrivesAndCaseFallback) {
    const std::string t = testkit::TempDir();
    ASSERT_TRUE(testkit::WriteFile(t + "/Data/Sub/File.TXT", "x"));
    setenv("KESTRANE_DRIVE_ROOT", t.c_str(), 1);
    struct Case {
        std::string in, out;
    } cases[] = {
        {t + "/Data/Sub/File.TXT", t + "/Data/Sub/File.TXT"},    // exact
        {t + "\\data\\SUB\\file.txt", t + "/Data/Sub/File.TXT"}, // backslashes, other case
        {t + "//Data/./x/../Sub//File.TXT", t + "/Data/Sub/File.TXT"},
        {t + "/DATA/sub/New.Txt", t + "/Data/Sub/New.Txt"}, // a new name keeps its spelling
        {t + "/data/Missing/File.TXT", t + "/Data/Missing/File.TXT"},
        {"C:\\DATA\\Sub\\FILE.TXT", t + "/Data/Sub/File.TXT"}, // the drive root
        {"c:data/sub", t + "/Data/Sub"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KstMapPath(c.in.c_str()), c.out) << c.in;
    unsetenv("KESTRANE_DRIVE_ROOT");
    EXPECT_EQ(KstMapPath("C:\\tmp"), "/tmp");
}

TEST(PathMap, CodePageNamesBecomeUtf8) {
    for (int c = 1; c < 256; ++c) {
        std::string ansi(1, static_cast<char>(c)), back;
        ASSERT_TRUE(KstUtf8ToAnsi(KstAnsiToUtf8(ansi), &back)) << c;
        EXPECT_EQ(back, ansi) << c;
    }
    EXPECT_EQ(KstAnsiToUtf8("caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC");
    std::string out;
    EXPECT_FALSE(KstUtf8ToAnsi("\xE4\xB8\xAD", &out)); // not in the page
    EXPECT_FALSE(KstUtf8ToAnsi("\xC3", &out));         // cut short

    // A file made under a code-page name is found under its other case.
    std::string name = testkit::TempDir() + "/CAF\xC9.TXT";
    HANDLE h = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    EXPECT_TRUE(filetest::Exists(testkit::TempDir() + "/CAF\xC3\x89.TXT"));
    std::string lower = testkit::TempDir() + "/caf\xE9.txt";
    EXPECT_NE(GetFileAttributesA(lower.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(CurrentDirectory, IsThisLayersOwnValue) {
    CurrentDirectoryGuard guard;
    char before[4096];
    ASSERT_TRUE(getcwd(before, sizeof before));
    const std::string t = testkit::TempDir();
    ASSERT_TRUE(testkit::WriteFile(t + "/Work/a.txt", "abc"));

    ASSERT_TRUE(SetCurrentDirectoryA((t + "\\WORK").c_str()));
    char after[4096];
    ASSERT_TRUE(getcwd(after, sizeof after));
    EXPECT_STREQ(before, after); // the process's own never moves

    char buf[MAX_PATH];
    DWORD n = GetCurrentDirectoryA(sizeof buf, buf);
    EXPECT_EQ(std::string(buf), t + "/Work");
    EXPECT_EQ(n, t.size() + 5);
    EXPECT_EQ(GetCurrentDirectoryA(3, buf), n + 1); // too small: size needed

    EXPECT_NE(GetFileAttributesA("A.TXT"), INVALID_FILE_ATTRIBUTES); // relative to it
    HANDLE h = CreateFileA("new.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    EXPECT_TRUE(filetest::Exists(t + "/Work/new.txt"));

    struct Bad {
        std::string path;
        DWORD error;
    } bad[] = {{t + "/nothing", ERROR_FILE_NOT_FOUND},
               {t + "/no/such/dir", ERROR_PATH_NOT_FOUND},
               {t + "/Work/a.txt", ERROR_DIRECTORY}};
    for (const Bad &b : bad) {
        EXPECT_FALSE(SetCurrentDirectoryA(b.path.c_str())) << b.path;
        EXPECT_EQ(GetLastError(), b.error) << b.path;
    }
}

TEST(FullPathName, ResolvesByNameAndPointsAtTheFilePart) {
    CurrentDirectoryGuard guard;
    KstSetCurrentDirectory("/base/dir");
    struct Case {
        const char *in;
        const char *full;
        const char *part; // null: none
    } cases[] = {
        {"x.dbf", "/base/dir/x.dbf", "x.dbf"},
        {"..\\up\\Y.QRY", "/base/up/Y.QRY", "Y.QRY"},
        {"\\abs\\z", "/abs/z", "z"},
        {"sub\\", "/base/dir/sub/", nullptr},
    };
    for (const Case &c : cases) {
        char buf[MAX_PATH];
        LPSTR part = nullptr;
        DWORD n = GetFullPathNameA(c.in, sizeof buf, buf, &part);
        EXPECT_EQ(std::string(buf), c.full) << c.in;
        EXPECT_EQ(n, std::strlen(c.full));
        if (c.part) {
            EXPECT_STREQ(part, c.part);
        } else {
            EXPECT_EQ(part, nullptr);
        }
    }
    char small[4];
    EXPECT_EQ(GetFullPathNameA("x.dbf", sizeof small, small, nullptr), std::strlen("/base/dir/x.dbf") + 1);
}

TEST(Directories, CreateRemoveAndTheirErrors) {
    const std::string d = testkit::TempDir() + "/NewDir";
    EXPECT_TRUE(CreateDirectoryA(d.c_str(), nullptr));
    EXPECT_EQ(GetFileAttributesA((testkit::TempDir() + "\\newdir").c_str()) & FILE_ATTRIBUTE_DIRECTORY,
              static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_FALSE(CreateDirectoryA(d.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_FALSE(CreateDirectoryA((d + "/a/b").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    ASSERT_TRUE(testkit::WriteFile(d + "/f", "x"));
    EXPECT_FALSE(RemoveDirectoryA(d.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
    EXPECT_TRUE(DeleteFileA((d + "/F").c_str()));
    EXPECT_TRUE(RemoveDirectoryA(d.c_str()));
    EXPECT_EQ(GetFileAttributesA(d.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(SetErrorMode(SEM_FAILCRITICALERRORS), 0u);
    EXPECT_EQ(SetErrorMode(0), static_cast<UINT>(SEM_FAILCRITICALERRORS));
    EXPECT_EQ(SetHandleCount(255), 255u);
}

TEST(DriveType, OnlyAnExistingRootIsADrive) {
    struct Case {
        const char *in;
        UINT type;
    } cases[] = {
        {nullptr, DRIVE_FIXED},     {"C:\\", DRIVE_FIXED},       {"c:", DRIVE_FIXED},
        {"\\", DRIVE_FIXED},        {"/", DRIVE_FIXED},          {"C:\\tmp", DRIVE_NO_ROOT_DIR},
        {"", DRIVE_NO_ROOT_DIR},    {"1:\\", DRIVE_NO_ROOT_DIR}, {"C:x", DRIVE_NO_ROOT_DIR},
        {"tmp", DRIVE_NO_ROOT_DIR},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetDriveTypeA(c.in), c.type) << (c.in ? c.in : "(null)");
}
