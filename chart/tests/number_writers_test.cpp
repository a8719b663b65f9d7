// Numbers written as text, the small conversions, and received text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/data/data_sheet.h"
#include "chart/data/number_text.h"
#include "platform/kernel/profile.h"

namespace {

std::string General(double value, uint32_t width = 15) {
    char text[128];
    chNumberToText(value, text, sizeof text, width);
    return text;
}

// Sets the decimal separator for one test and puts "." back.
struct DecimalSeparator {
    explicit DecimalSeparator(const char *separator) { WriteProfileStringA("intl", "sDecimal", separator); }
    ~DecimalSeparator() { WriteProfileStringA("intl", "sDecimal", "."); }
};

} // namespace

TEST(ChartNumberWriters, GeneralTextChoosesFixedOrScientific) {
    struct Case {
        double value;
        uint32_t width;
        const char *text;
    };
    const Case cases[] = {
        {1e20, 15, "1.0E+20"},
        {0.25, 15, "0.25"},
        {0, 15, "0"},
        {-12.5, 15, "-12.5"},
        {1500, 15, "1500"},
        {123456789012345.0, 15, "123456789012345"},
        {1e15, 15, "1.0E+15"},
        {-1e14, 15, "-1.0E+14"},
        {1e-13, 15, "0.0000000000001"},
        {1e-15, 15, "1.0E-15"},
        {1e-12, 15, "0.000000000001"},
        {0.1 + 0.2, 15, "0.3"},
        {2.5e-5, 4, "2.5E-5"},
        {1234, 3, "1.2E+3"},
        {-123, 4, "-123"},
        {1.96e20, 15, "2.0E+20"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(General(c.value, c.width), c.text);
    }
    EXPECT_EQ(General(CHT_NO_NUMBER), "");
    // A small buffer is never overrun.
    char small[4];
    chNumberToText(123456.0, small, sizeof small, 15);
    EXPECT_STREQ(small, "123");
}

TEST(ChartNumberWriters, ScientificFixedAndDigitLayouts) {
    char text[128];
    chNumberToScientific(1234.5, 2, text, sizeof text);
    EXPECT_STREQ(text, "1.23E+3");
    chNumberToScientific(-0.00016, 0, text, sizeof text);
    EXPECT_STREQ(text, "-2E-4");
    chNumberToScientific(CHT_NO_NUMBER, 2, text, sizeof text);
    EXPECT_STREQ(text, "");
    chNumberToFixed(2.5, 3, text, sizeof text);
    EXPECT_STREQ(text, "2.500");
    chNumberToFixed(-7, 0, text, sizeof text);
    EXPECT_STREQ(text, "-7");
    chDigitsToFixed("125", -2, true, true, text, sizeof text);
    EXPECT_STREQ(text, "-0.00125");
    chDigitsToFixed("1200", 6, false, true, text, sizeof text);
    EXPECT_STREQ(text, "120000");
    chDigitsToFixed("1250", 2, false, false, text, sizeof text);
    EXPECT_STREQ(text, "12.50");
    // The layout stops at 80 characters whatever the point position.
    chDigitsToFixed("1", 500, false, true, text, sizeof text);
    EXPECT_EQ(std::string(text).size(), CHT_FIXED_LIMIT);
}

TEST(ChartNumberWriters, TheCurrentDecimalSeparatorIsShownButNeverRead) {
    DecimalSeparator comma(",");
    EXPECT_EQ(General(0.25), "0,25");
    EXPECT_EQ(General(1e20), "1,0E+20");
    // The reader's plain form stays in the runtime's notation.
    char plain[CHT_NUMBER_PLAIN_BYTES];
    ASSERT_EQ(chReadNumberText("50%", plain, sizeof plain), 1);
    EXPECT_STREQ(plain, "0.5");
    double value = 0;
    EXPECT_EQ(chTextToNumber("1,5", &value), 1);
    EXPECT_EQ(value, 1.5);
    EXPECT_EQ(chTextToNumber("1.5", &value), 0);
}

TEST(ChartNumberWriters, NumberTextAcceptance) {
    struct Case {
        const char *text;
        int32_t number;
    };
    const Case cases[] = {
        {" 12 ", 1}, {"-1.5", 1}, {"+.5", 1},   {"5.", 1}, {"1e99", 1},  {"1E-99", 1}, {"\t3e+5\t", 1},
        {"-", 0},    {".", 0},    {"1e100", 0}, {"1e", 0}, {"1.2.3", 0}, {"12a", 0},   {"", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(chIsNumberText(c.text, '.'), c.number);
    }
    double value = 0;
    ASSERT_EQ(chTextToNumber(" -2.5e2 ", &value), 1);
    EXPECT_EQ(value, -250);
}

TEST(ChartNumberWriters, SmallConversions) {
    const char *end = nullptr;
    EXPECT_EQ(chHexTextToNumber("1aF!", &end), 0x1AFu);
    EXPECT_STREQ(end, "!");
    char text[16];
    EXPECT_STREQ(chUnsignedToText(4294967295u, text) - 10, "4294967295");
    chUnsignedToText(0, text);
    EXPECT_STREQ(text, "0");
    EXPECT_EQ(chTextToLong("-1234x"), -1234);
    EXPECT_EQ(chTextToLong(std::string(200, '1').c_str()) != 0, true);
    chDoubleAmpersands("A&B&&", text, sizeof text);
    EXPECT_STREQ(text, "A&&B&&&&");
    // Cut to fit, never half of a doubled ampersand.
    char small[4];
    chDoubleAmpersands("AB&C", small, sizeof small);
    EXPECT_STREQ(small, "AB");
}

TEST(ChartReceivedText, Shapes) {
    struct Case {
        const char *text;
        int32_t result;
        uint16_t fields, lines, pages;
    };
    const Case cases[] = {
        {"a\tb\tc\r\nd\te\r\n", 2, 3, 2, 1},    // two lines, three fields at most
        {"a\tb\r\nc\td", 2, 2, 2, 1},           // the last line needs no end
        {"a\tb\r\n\fc\td\r\n", 1, 4, 1, 2},     // one line per page: one long line
        {"a\r\nb\r\n\f\r\nc\r\nd", 2, 1, 4, 2}, // the pair after the break is swallowed
        {"a\rb\nc\fd", 4, 1, 4, 1},             // lone ends each end a line
        {"x\t", 1, 2, 1, 1},                    // one line of two fields
        {"", 0, 0, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        uint16_t shape[6] = {9, 9, 9, 9, 9, 9};
        EXPECT_EQ(chTextShape(c.text, shape), c.result);
        EXPECT_EQ(shape[0], 0);
        EXPECT_EQ(shape[1], c.fields);
        EXPECT_EQ(shape[3], c.lines);
        EXPECT_EQ(shape[5], c.pages);
    }
}

namespace {

struct Delivered {
    uint16_t field, line;
    int32_t index;
    std::string text;
};

int32_t Collect(uintptr_t user, int32_t a, int32_t b, ChtFieldPosition *position) {
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    reinterpret_cast<std::vector<Delivered> *>(user)->push_back(
        {position->field, position->line, position->index, position->text});
    return 0;
}

} // namespace

TEST(ChartReceivedText, FieldsAreDeliveredWithTheirPlaces) {
    std::vector<Delivered> got;
    const ChtFieldReceiver receiver = {&Collect, reinterpret_cast<uintptr_t>(&got)};
    // A step of 2 or more starts each line again.
    ChtFieldPosition position = {0, 0, 2, 0, nullptr};
    ASSERT_EQ(chTextDeliverFields(&receiver, "a\tb\r\nc\td\r\n", &position), 1);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].text, "a");
    EXPECT_EQ(got[0].line, 1);
    EXPECT_EQ(got[0].index, 1);
    EXPECT_EQ(got[1].field, 2);
    EXPECT_EQ(got[1].index, 3);
    EXPECT_EQ(got[2].text, "c");
    EXPECT_EQ(got[2].field, 1);
    EXPECT_EQ(got[2].line, 2);
    EXPECT_EQ(got[2].index, 2);
    EXPECT_EQ(got[3].index, 4);
    // A step of 1 runs the index on across lines.
    got.clear();
    position = {0, 0, 1, 0, nullptr};
    ASSERT_EQ(chTextDeliverFields(&receiver, "a\tb\r\nc", &position), 1);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].index, 1);
    EXPECT_EQ(got[1].index, 2);
    EXPECT_EQ(got[2].index, 3);
    EXPECT_EQ(got[2].field, 3);
    EXPECT_EQ(chTextDeliverFields(nullptr, "a", &position), 0);
}
