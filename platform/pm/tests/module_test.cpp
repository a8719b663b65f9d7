// The native module calls: loads through the kernel loader, the runtime
// pseudo-module, the failure-name buffer, the registration no-ops.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/kernel/module.h"
#include "platform/kernel/module_search.h"
#include "platform/pm/module.h"
#include "platform/testkit/testkit.h"

namespace {

using AddFn = int (*)(int, int);

TEST(PmModuleTest, LoadsAndFreesThroughTheKernelLoader) {
    ASSERT_TRUE(testkit::CopyFromBuild("ktestmod.so"));
    char failed[16] = "untouched";
    HMODULE h = nullptr;
    ASSERT_EQ(DosLoadModule(failed, sizeof failed, "KTESTMOD", &h), NO_ERROR);
    ASSERT_TRUE(h);
    EXPECT_STREQ(failed, "untouched"); // success writes no failure name
    EXPECT_EQ(GetModuleHandleA("ktestmod.dll"), h);
    auto add = reinterpret_cast<AddFn>(GetProcAddress(h, "KtAdd"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(20, 22), 42);
    EXPECT_EQ(DosFreeModule(h), NO_ERROR);
    EXPECT_EQ(GetModuleHandleA("ktestmod.dll"), nullptr);
    EXPECT_EQ(DosFreeModule(h), static_cast<APIRET>(ERROR_INVALID_HANDLE));
}

TEST(PmModuleTest, AMissingModuleReportsItsNameCutToTheBuffer) {
    struct {
        ULONG size;
        const char *want;
    } cases[] = {{32, "NOSUCHMOD.DLL"}, {6, "NOSUC"}, {1, ""}};
    for (const auto &c : cases) {
        char failed[40];
        std::memset(failed, 'x', sizeof failed);
        HMODULE h = HMODULE::FromValue(5u);
        EXPECT_EQ(DosLoadModule(failed, c.size, "NOSUCHMOD.DLL", &h), static_cast<APIRET>(ERROR_FILE_NOT_FOUND));
        EXPECT_FALSE(h);
        EXPECT_STREQ(failed, c.want);
        EXPECT_EQ(failed[c.size], 'x'); // nothing past the buffer
    }
    HMODULE h;
    EXPECT_EQ(DosLoadModule(nullptr, 0, "NOSUCHMOD", &h), static_cast<APIRET>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(DosLoadModule(nullptr, 0, nullptr, &h), static_cast<APIRET>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(DosLoadModule(nullptr, 0, "ZVPLR30", nullptr), static_cast<APIRET>(ERROR_INVALID_PARAMETER));
}

TEST(PmModuleTest, TheRuntimeModuleIsBuiltInAndCountsUses) {
    HMODULE a = nullptr, b = nullptr;
    ASSERT_EQ(DosLoadModule(nullptr, 0, "ZVPLR30", &a), NO_ERROR);
    ASSERT_EQ(DosLoadModule(nullptr, 0, "zvplr30.dll", &b), NO_ERROR);
    EXPECT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(DosFreeModule(a), NO_ERROR);
    EXPECT_EQ(DosFreeModule(b), NO_ERROR);
    EXPECT_EQ(DosFreeModule(a), static_cast<APIRET>(ERROR_INVALID_HANDLE)); // every use ended
    EXPECT_EQ(DosFreeModule(nullptr), static_cast<APIRET>(ERROR_INVALID_HANDLE));
}

TEST(PmModuleTest, Win32RegistrationSucceedsAndChangesNothing) {
    HMODULE rt = nullptr;
    ASSERT_EQ(DosLoadModule(nullptr, 0, "ZVPLR30", &rt), NO_ERROR);
    EXPECT_TRUE(KstWin32RegisterModule(rt, 0));
    EXPECT_TRUE(KstWin32DeregisterModule(rt, 0));
    EXPECT_EQ(DosFreeModule(rt), NO_ERROR);
}

// The begin part of the library path: searched first for a bare module
// name, handed back through the buffer so that a second call restores it.
TEST(PmModuleTest, BeginLibpathIsSearchedFirstAndTwoCallsRestoreIt) {
    const std::string dir = testkit::TempDir() + "/mods";
    ASSERT_TRUE(testkit::WriteFile(dir + "/.keep", ""));
    {
        std::ifstream in(testkit::BuildBinDir() + "/ktestmod.so", std::ios::binary);
        std::ofstream out(dir + "/ktestmod.so", std::ios::binary);
        out << in.rdbuf();
        ASSERT_TRUE(in && out);
    }
    HMODULE h = nullptr;
    EXPECT_EQ(DosLoadModule(nullptr, 0, "KTESTMOD", &h), static_cast<APIRET>(ERROR_FILE_NOT_FOUND));

    char buffer[KST_PM_LIBPATH_MAX] = {};
    std::snprintf(buffer, sizeof buffer, "%s;", dir.c_str());
    ASSERT_EQ(SetBeginLibpath(buffer, sizeof buffer), NO_ERROR);
    EXPECT_STREQ(buffer, ""); // nothing was set before
    EXPECT_EQ(KstModuleSearchPrefix(), dir + ";");
    ASSERT_EQ(DosLoadModule(nullptr, 0, "KTESTMOD", &h), NO_ERROR);
    char file[512] = {};
    ASSERT_GT(GetModuleFileNameA(h, file, sizeof file), 0u);
    EXPECT_NE(std::string(file).find("mods"), std::string::npos) << file;
    EXPECT_EQ(DosFreeModule(h), NO_ERROR);

    // A buffer too small for the previous value changes nothing.
    char tiny[4] = "x;";
    EXPECT_EQ(SetBeginLibpath(tiny, sizeof tiny), static_cast<APIRET>(ERROR_BUFFER_OVERFLOW));
    EXPECT_STREQ(tiny, "x;");
    char unterminated[3] = {'a', 'b', 'c'};
    EXPECT_EQ(SetBeginLibpath(unterminated, sizeof unterminated), static_cast<APIRET>(ERROR_FILENAME_EXCED_RANGE));
    EXPECT_EQ(SetBeginLibpath(nullptr, 10), static_cast<APIRET>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(KstModuleSearchPrefix(), dir + ";");

    ASSERT_EQ(SetBeginLibpath(buffer, sizeof buffer), NO_ERROR); // the same buffer again
    EXPECT_EQ(KstModuleSearchPrefix(), "");
    EXPECT_EQ(std::string(buffer), dir + ";");
    EXPECT_EQ(DosLoadModule(nullptr, 0, "KTESTMOD", &h), static_cast<APIRET>(ERROR_FILE_NOT_FOUND));
}

} // namespace
