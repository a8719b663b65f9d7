// The reported system version and its published layout.
#include <gtest/gtest.h>

#include "platform/kernel/version.h"

TEST(Version, PartsSitWhereThePublishedLayoutPutsThem) {
    const DWORD v = GetVersion();
    EXPECT_EQ(v & 0xFF, 4u);        // major
    EXPECT_EQ((v >> 8) & 0xFF, 0u); // minor
    EXPECT_EQ(v >> 16, 1381u);      // build
    EXPECT_EQ(v & 0x80000000u, 0u); // not the 16-bit based system
    // Callers that swap the bytes to major.minor compare against 3.9 (777).
    const DWORD swapped = ((v & 0xFF) << 8) | ((v >> 8) & 0xFF);
    EXPECT_GT(swapped, 777u);
}
