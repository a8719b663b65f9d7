#include "platform/base/error.h"

#include <gtest/gtest.h>

#include <thread>

TEST(LastError, IsPerThread) {
    SetLastError(ERROR_LOCK_VIOLATION);
    DWORD other = 0;
    std::thread t([&] {
        SetLastError(ERROR_SHARING_VIOLATION);
        other = GetLastError();
    });
    t.join();
    EXPECT_EQ(other, 32u);
    EXPECT_EQ(GetLastError(), 33u);
}
