// Number validation of typed texts.
#include <gtest/gtest.h>

#include "zvsqry01/xapi.h"

namespace {

FieldDescriptor NumberField(int32_t width, int32_t decimals) {
    FieldDescriptor d{};
    d.type = kFieldNumber;
    d.width = width;
    d.decimals = decimals;
    return d;
}

TEST(ValidNum, AcceptsAndRefusesTexts) {
    struct Case {
        const char *text;
        int32_t width, decimals;
        int valid;
        double value;
    } cases[] = {
        {"123", 5, 0, 1, 123},
        {"  -12.5 ", 6, 2, 1, -12.5},
        {"(42)", 5, 0, 1, -42},
        {"$1,234.50", 8, 2, 1, 1234.5},
        {"12%", 4, 2, 1, 0.12},    // a percentage
        {"12345", 4, 0, 0, 0},     // too many integer digits
        {"-1234", 4, 0, 0, 0},     // the sign takes a place
        {"1,234,567", 3, 0, 0, 0}, // grouped digits all count
        {"000123", 3, 0, 1, 123},  // leading zeros do not
        {"--5", 5, 0, 0, 0},       // repeated marker
        {"$$5", 5, 0, 0, 0},
        {"(5", 5, 0, 0, 0}, // "(" without ")"
        {")5", 5, 0, 0, 0}, // ")" before the number
        {"5x", 5, 0, 0, 0}, // left over
        {"1.2.3", 5, 2, 0, 0},
        {"123456", 5, -1, 0, 0}, // precision 5
        {"12345", 5, -1, 1, 12345},
        {"40000", 15, -2, 0, 0}, // integer range check
        {"-32767", 15, -2, 1, -32767},
        {"40000", 10, -2, 1, 40000},
    };
    for (const Case &c : cases) {
        FieldDescriptor f = NumberField(c.width, c.decimals);
        double v = -99;
        int32_t status = -99;
        int r = XValidNum(&f, c.text, &v, &status);
        EXPECT_EQ(r, c.valid) << c.text;
        if (r == 1 && c.valid == 1) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
            EXPECT_EQ(status, 0) << c.text;
        }
    }
}

TEST(ValidNum, PrecisionCountsSignificantIntegerDigits) {
    struct Case {
        int32_t precision;
        const char *digits;
        int valid;
    } cases[] = {{3, "1234", 0},  {4, "1234", 1}, {4, "0001234", 1}, {4, "1,234", 1},
                 {3, "1,234", 0}, {0, "0.5", 1},  {0, "5", 0}};
    for (const Case &c : cases)
        EXPECT_EQ(XvalidPrec(c.precision, c.digits), c.valid) << c.precision << " " << c.digits;
}

TEST(ValidNum, MarkersOnlyOnce) {
    int32_t cur = 0, pct = 0, open = 0, close = 0, minus = 0;
    const char *p = " $ ( - 12";
    EXPECT_EQ(XValidNumXtra(&p, &cur, &pct, &open, &close, &minus, 1), 1);
    EXPECT_STREQ(p, "12");
    EXPECT_EQ(cur + open + minus, 3);
    p = "%%";
    pct = 0;
    EXPECT_EQ(XValidNumXtra(&p, &cur, &pct, &open, &close, &minus, 1), 0);
}

} // namespace
