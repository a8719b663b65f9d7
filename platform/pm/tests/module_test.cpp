// The native module calls: loads through the kernel loader, the runtime
// pseudo-module, the failure-name buffer, the registration no-ops.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/kernel/module.h"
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

} // namespace
