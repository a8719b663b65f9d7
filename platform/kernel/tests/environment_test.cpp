// The environment reader and the debugger output log.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/kernel/environment.h"

TEST(Environment, ReadsSetValuesAndReportsMissingOnes) {
    ASSERT_EQ(setenv("KST_ENV_TEST", "65536", 1), 0);
    char buffer[16] = "x";
    EXPECT_EQ(GetEnvironmentVariableA("KST_ENV_TEST", buffer, sizeof buffer), 5u);
    EXPECT_STREQ(buffer, "65536");

    // Too small: the size needed, with the zero, and the buffer untouched.
    char small[3] = "ab";
    EXPECT_EQ(GetEnvironmentVariableA("KST_ENV_TEST", small, sizeof small), 6u);
    EXPECT_STREQ(small, "ab");

    unsetenv("KST_ENV_TEST");
    EXPECT_EQ(GetEnvironmentVariableA("KST_ENV_TEST", buffer, sizeof buffer), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ENVVAR_NOT_FOUND));
}

TEST(Environment, DebugOutputIsKeptInOrderAndBounded) {
    KstDebugOutputClear();
    OutputDebugStringA("one ");
    OutputDebugStringA(nullptr);
    OutputDebugStringA("two\n");
    EXPECT_EQ(KstDebugOutputText(), "one two\n");

    std::string big(kKstDebugOutputLimit, 'a');
    OutputDebugStringA(big.c_str());
    OutputDebugStringA("tail");
    const std::string text = KstDebugOutputText();
    EXPECT_EQ(text.size(), kKstDebugOutputLimit);
    EXPECT_EQ(text.substr(text.size() - 4), "tail");
    KstDebugOutputClear();
    EXPECT_EQ(KstDebugOutputText(), "");
}
