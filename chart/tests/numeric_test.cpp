// The double-to-integer helper.
#include <gtest/gtest.h>

#include <limits>

#include "chart/core/numeric.h"

TEST(ChartNumeric, TruncatesTowardZeroAndZeroesWhatCannotConvert) {
    struct Case {
        double value;
        int64_t expected;
    };
    const Case cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {4294967295.0, 4294967295LL},
        {-4294967295.0, -4294967295LL},
        {4294967296.0, 0},
        {-1e308, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(chDoubleToInteger(c.value), c.expected);
    }
    EXPECT_EQ(chDoubleToInt32(-7.5), -7);
    EXPECT_EQ(chDoubleToInt32(1e300), 0);
}
