// The code-page query.
#include <gtest/gtest.h>

#include "platform/pm/codepage.h"

TEST(PmCodePage, ReportsTheAnsiPageAndChecksItsBuffer) {
    ULONG pages[2] = {0, 0};
    ULONG bytes = 99;
    EXPECT_EQ(DosQueryCp(sizeof pages, pages, &bytes), ULONG(NO_ERROR));
    EXPECT_EQ(pages[0], 1252u);
    EXPECT_EQ(bytes, sizeof(ULONG));

    bytes = 99;
    EXPECT_EQ(DosQueryCp(2, pages, &bytes), ULONG(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(bytes, 0u);
    EXPECT_EQ(DosQueryCp(sizeof pages, nullptr, &bytes), ULONG(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(DosQueryCp(sizeof pages, pages, nullptr), ULONG(ERROR_INVALID_PARAMETER));
}
