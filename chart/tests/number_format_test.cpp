// Number and date formats: number forms, general, dates, times, currency,
// the capacity, the international items and their reset.
#include <gtest/gtest.h>

#include <string>

#include "chart/store/number_format.h"
#include "chart/tests/engine_fixture.h"
#include "platform/kernel/profile.h"

namespace {

class NumberFormats : public charttest::EngineParts {
  protected:
    void SetUp() override {
        EngineParts::SetUp();
        chIntlReset();
    }
    void TearDown() override {
        WriteProfileStringA("intl", "sDecimal", ".");
        WriteProfileStringA("intl", "sThousand", ",");
        WriteProfileStringA("intl", "iTLZero", "0");
        chIntlReset();
        EngineParts::TearDown();
    }
    static std::string Text(double v, const ChtNumberFormat &f, uint32_t capacity = CHT_NF_TEXT_CAPACITY) {
        char out[64] = {};
        chFormatNumber(v, f, out, capacity);
        return out;
    }
};

ChtNumberFormat Fixed(int16_t decimals, bool thousands = false) {
    ChtNumberFormat f = {};
    f.kind = CHT_NF_NUMBER;
    f.decimals = decimals;
    f.thousands = thousands;
    return f;
}

} // namespace

TEST_F(NumberFormats, NumberForms) {
    EXPECT_EQ(Text(1234.5, Fixed(2, true)), "1,234.50");
    EXPECT_EQ(Text(-1234.5, Fixed(2, true)), "(1,234.50)");
    EXPECT_EQ(Text(-1234.5, Fixed(2)), "-1234.50");
    EXPECT_EQ(Text(1234567.891, Fixed(1, true)), "1,234,567.9");
    ChtNumberFormat percent = Fixed(1);
    percent.percent = 1;
    EXPECT_EQ(Text(0.125, percent), "12.5%");
    ChtNumberFormat sci = Fixed(2);
    sci.scientific = 1;
    EXPECT_EQ(Text(1234.5, sci), "1.23E+3");
    EXPECT_EQ(Text(0.00015, sci), "1.50E-4");
    ChtNumberFormat paren = Fixed(0);
    paren.parentheses = 1;
    EXPECT_EQ(Text(7, paren), "(7)");
    char out[32];
    EXPECT_EQ(chFormatNumber(1, Fixed(0), out, sizeof out), 5);
    ChtNumberFormat general = {};
    EXPECT_EQ(chFormatNumber(3.0, general, out, sizeof out), 0);
    EXPECT_STREQ(out, "3");
    EXPECT_EQ(Text(0.1, general), "0.1");
    EXPECT_EQ(Text(2.50, general), "2.5");
    EXPECT_EQ(Text(1e20, general), "1e+20");
}

TEST_F(NumberFormats, TheCapacityIsNeverPassed) {
    // A fixed number that cannot fit shows asterisks.
    EXPECT_EQ(Text(1e40, Fixed(2), 30), std::string(29, '*'));
    // Thousands separators only while room remains: 12 digits and two
    // decimals fill 15 of 16 characters, room for one separator.
    EXPECT_EQ(Text(123456789012.0, Fixed(2, true), 17), "123456789,012.00");
    // Other texts are cut.
    ChtNumberFormat date = {};
    date.kind = CHT_NF_DATE;
    date.sub = 5;
    EXPECT_EQ(Text(36951, date, 6), "01-Ma");
}

TEST_F(NumberFormats, Currencies) {
    ChtNumberFormat dollars = Fixed(2);
    dollars.sub = 1;
    EXPECT_EQ(Text(-12, dollars), "($12.00)");
    ChtNumberFormat marks = Fixed(2);
    marks.sub = 4; // the symbol after the number
    EXPECT_EQ(Text(1500, marks), "1,500.00DM");
    marks.sub = -4; // the code form, always before
    EXPECT_EQ(Text(1500, marks), "DEM1,500.00");
    ChtNumberFormat euro = Fixed(2);
    euro.sub = 12;
    EXPECT_EQ(Text(12, euro), "\x80 12.00");
    ChtNumberFormat ecu = Fixed(2);
    ecu.sub = 45;
    EXPECT_EQ(Text(45, ecu), "ECU45.00");
    EXPECT_EQ(chFormatValid(CHT_NF_NUMBER, 12), 422);
    EXPECT_EQ(chFormatValid(CHT_NF_NUMBER, 45), 0);
    EXPECT_EQ(chFormatValid(CHT_NF_NUMBER, 0), 411);
}

TEST_F(NumberFormats, SerialDates) {
    struct Case {
        double serial;
        int32_t day, month, year;
    };
    const Case cases[] = {{1, 1, 1, 0},       {60, 29, 2, 0},       {61, 1, 3, 0},
                          {36526, 1, 1, 100}, {73050, 31, 12, 199}, {36951, 1, 3, 101}};
    for (const Case &c : cases) {
        const ChtDate d = chSerialToDate(c.serial);
        EXPECT_EQ(d.day, c.day) << c.serial;
        EXPECT_EQ(d.month, c.month) << c.serial;
        EXPECT_EQ(d.year, c.year) << c.serial;
    }
    ChtNumberFormat date = {};
    date.kind = CHT_NF_DATE;
    EXPECT_EQ(Text(36951, date), "01-Mar-01");
    date.sub = 3;
    EXPECT_EQ(Text(36951, date), "03/01/01");
    date.sub = 7;
    EXPECT_EQ(Text(36951, date), "03/01/2001");
    date.sub = 9;
    EXPECT_EQ(Text(36951, date), "");
    // Serials below 1 have no date.
    date.sub = 0;
    EXPECT_EQ(Text(0.5, date), "*********");
    EXPECT_EQ(Text(-3, date), "*********");
    EXPECT_NE(chFormatValid(CHT_NF_DATE, 7), 0);
    EXPECT_EQ(chFormatValid(CHT_NF_DATE, 8), 0);
}

TEST_F(NumberFormats, Times) {
    ChtNumberFormat time = {};
    time.kind = CHT_NF_TIME;
    const char *expected[] = {"6:00:00 PM", "6:00 PM", "18:00:00", "18:00"};
    for (int16_t sub = 0; sub < 4; ++sub) {
        time.sub = sub;
        EXPECT_EQ(Text(0.75, time), expected[sub]) << sub;
    }
    time.sub = 0;
    EXPECT_EQ(Text(0.0, time), "12:00:00 AM");
    EXPECT_NE(chFormatValid(CHT_NF_TIME, 3), 0);
    EXPECT_EQ(chFormatValid(CHT_NF_TIME, 4), 0);
    // Hours with a leading zero when the setting says so.
    WriteProfileStringA("intl", "iTLZero", "1");
    chIntlReset();
    EXPECT_EQ(Text(0.75, time), "06:00:00 PM");
}

TEST_F(NumberFormats, ACommaDecimalSeparatorChangesEveryForm) {
    WriteProfileStringA("intl", "sDecimal", ",");
    WriteProfileStringA("intl", "sThousand", ".");
    chIntlReset();
    EXPECT_EQ(Text(1234.5, Fixed(2, true)), "1.234,50");
    ChtNumberFormat general = {};
    EXPECT_EQ(Text(0.1, general), "0,1");
    ChtNumberFormat sci = Fixed(2);
    sci.scientific = 1;
    EXPECT_EQ(Text(1234.5, sci), "1,23E+3");
    ChtNumberFormat percent = Fixed(1);
    percent.percent = 1;
    EXPECT_EQ(Text(0.125, percent), "12,5%");
    EXPECT_STREQ(chMonthName(3), "Mar");
}

TEST(ChartNumberFormatRecord, StoredFormRoundTrips) {
    ChtNumberFormat f = {CHT_NF_NUMBER, -4, 1, 0, 1, 0, 3};
    uint8_t bytes[CHT_NF_RECORD_BYTES];
    chEncodeNumberFormat(f, bytes);
    EXPECT_EQ(bytes[1], 0xFC);
    EXPECT_EQ(bytes[19], 3);
    ChtNumberFormat back = {};
    ASSERT_TRUE(chDecodeNumberFormat(bytes, sizeof bytes, &back));
    EXPECT_EQ(back.sub, -4);
    EXPECT_EQ(back.scientific, 1);
    EXPECT_EQ(back.decimals, 3);
    EXPECT_FALSE(chDecodeNumberFormat(bytes, 20, &back));
}
