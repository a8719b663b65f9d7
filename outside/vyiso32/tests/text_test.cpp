// Bounded formatting, the scanner, numbers and comparisons.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "vyiso32/vyiso32.h"

TEST(Text, BoundedFormattingRefusesWhatDoesNotFit) {
    char buf[8];
    EXPECT_EQ(PlFormatText(buf, sizeof buf, "%s-%d", "ab", 42), 5);
    EXPECT_STREQ(buf, "ab-42");
    EXPECT_EQ(PlFormatText(buf, sizeof buf, "%s", "1234567"), 7);
    PlClearError();
    EXPECT_EQ(PlFormatText(buf, sizeof buf, "%s", "12345678"), -1);
    EXPECT_EQ(PlGetPendingError(), PL_ERROR_TOO_LONG);
    EXPECT_STREQ(buf, "");
    PlClearError();
}

TEST(Text, TheScannerReadsNumbersAndWordsByItsFormat) {
    const char *fmt = " %fd , %fd , %fd , %fd ";
    int32_t a = 0, b = 0, c = 0, d = 0;
    uint32_t pos = 0;
    EXPECT_EQ(PlScanText("10,10,300,200", &pos, fmt, &a, &b, &c, &d), 4);
    EXPECT_EQ(a, 10);
    EXPECT_EQ(d, 200);
    EXPECT_EQ(pos, 13u);

    a = b = 0;
    pos = 0;
    EXPECT_EQ(PlScanText(" 7 , x", &pos, fmt, &a, &b, &c, &d), 1);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(pos, 5u); // stopped before the x

    char word[8], rest[8];
    int32_t n = 0;
    pos = 0;
    EXPECT_EQ(PlScanText("Font,12 Arial", &pos, "%s,%d %s", word, 8u, &n, rest, 8u), 3);
    EXPECT_STREQ(word, "Font");
    EXPECT_EQ(n, 12);
    EXPECT_STREQ(rest, "Arial");

    // Widths limit what a conversion takes.
    uint32_t u = 0;
    pos = 0;
    EXPECT_EQ(PlScanText("123456", &pos, "%3s%2u", word, 8u, &u), 2);
    EXPECT_STREQ(word, "123");
    EXPECT_EQ(u, 45u);
    EXPECT_EQ(pos, 5u);

    // A word longer than its buffer is refused.
    char tiny[4];
    pos = 0;
    PlClearError();
    EXPECT_EQ(PlScanText("Helvetica", &pos, "%s", tiny, 4u), -1);
    EXPECT_EQ(PlGetPendingError(), PL_ERROR_TOO_LONG);
    PlClearError();

    // Numbers out of range stop the scan.
    pos = 0;
    EXPECT_EQ(PlScanText("99999999999", &pos, "%d", &n), 0);
    pos = 100;
    EXPECT_EQ(PlScanText("abc", &pos, "%d", &n), -1);
    PlClearError();
}

TEST(Text, NumbersTidyingAndComparisons) {
    int32_t l;
    uint32_t u;
    uint8_t b;
    int16_t s;
    EXPECT_TRUE(PlTextToLong("  -2147483648", &l));
    EXPECT_EQ(l, INT32_MIN);
    EXPECT_FALSE(PlTextToLong("2147483648", &l));
    EXPECT_FALSE(PlTextToLong("x1", &l));
    EXPECT_TRUE(PlTextToUnsigned("4294967295", &u));
    EXPECT_FALSE(PlTextToUnsigned("-1", &u));
    EXPECT_TRUE(PlTextToByte("255", &b));
    EXPECT_FALSE(PlTextToByte("256", &b));
    EXPECT_TRUE(PlParseNumber("-32768", &s));
    EXPECT_FALSE(PlParseNumber("32768", &s));

    char t[] = "  a\tb\r\n  ";
    EXPECT_EQ(PlTidyText(t), 3);
    EXPECT_STREQ(t, "a b");
    char r[] = "abc  ";
    EXPECT_EQ(PlTrimRight(r), 3);
    EXPECT_STREQ(PlSkipBlanks("  x"), "x");

    EXPECT_EQ(PlMatchText("FORMATS", "formats(x)", 7), 0);
    EXPECT_NE(PlComparePrefix("FORMATS", "formats", 7), 0);
    EXPECT_EQ(PlComparePrefix("FORMAT(\"a\")", "FORMATS", 6), 0);
    EXPECT_NE(PlMatchText("FORMAT(", "FORMATS", 7), 0);
}
