// The 8-byte date record: checks, arithmetic, formatting, parsing, the grid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/profile.h"
#include "platform/testkit/virtual_clock.h"
#include "vyiso32/vyiso32.h"

namespace {

DATETIME D(int y, int m, int d, int h = 0, int mi = 0, int s = 0, int hs = 0) {
    return DATETIME{static_cast<uint16_t>(y), static_cast<uint8_t>(m), static_cast<uint8_t>(d), static_cast<uint8_t>(h),
                    static_cast<uint8_t>(mi), static_cast<uint8_t>(s), static_cast<uint8_t>(hs)};
}

std::string Str(const DATETIME &d) {
    char b[40];
    snprintf(b, sizeof b, "%04u-%02u-%02u %02u:%02u:%02u.%02u", d.year, d.month, d.day, d.hour, d.minute, d.second,
             d.hundredths);
    return b;
}

} // namespace

static_assert(sizeof(DATETIME) == 8, "the date record is 8 bytes");

TEST(Dates, ValidityAndMonthEnds) {
    struct Case {
        DATETIME d;
        bool valid;
    } cases[] = {
        {D(1900, 2, 29), false},
        {D(2000, 2, 29), true},
        {D(2100, 2, 29), false},
        {D(2024, 2, 29), true},
        {D(2023, 4, 31), false},
        {D(2023, 12, 31), true},
        {D(2023, 13, 1), false},
        {D(0, 1, 1), false},
        {D(2023, 1, 0), false},
        {D(2023, 1, 1, 24), false},
        {D(2023, 1, 1, 23, 59, 59, 99), true},
        {D(2023, 1, 1, 0, 0, 0, 100), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PlIsDateValid(&c.d), c.valid) << Str(c.d);
    EXPECT_EQ(PlGetDaysInMonth(2024, 2), 29);
    EXPECT_EQ(PlGetDaysInMonth(1900, 2), 28);
    EXPECT_EQ(PlGetDaysInMonth(2023, 11), 30);
    EXPECT_EQ(PlGetDaysInMonth(2023, 0), 0);
}

TEST(Dates, ArithmeticCarriesAndRefusesTheEdges) {
    struct Case {
        DATETIME from;
        int y, mo, d, h, mi, s, hs;
        const char *to; // null: refused
    } cases[] = {
        {D(2024, 1, 31), 0, 1, 0, 0, 0, 0, 0, "2024-02-29 00:00:00.00"},
        {D(2023, 1, 31), 0, 1, 0, 0, 0, 0, 0, "2023-02-28 00:00:00.00"},
        {D(2024, 2, 29), 1, 0, 0, 0, 0, 0, 0, "2025-02-28 00:00:00.00"},
        {D(2023, 12, 31, 23, 59, 59, 99), 0, 0, 0, 0, 0, 0, 1, "2024-01-01 00:00:00.00"},
        {D(2024, 3, 1), 0, 0, -1, 0, 0, 0, 0, "2024-02-29 00:00:00.00"},
        {D(2024, 3, 1, 0, 30), 0, 0, 0, 0, -31, 0, 0, "2024-02-29 23:59:00.00"},
        {D(2024, 1, 15), 0, -13, 0, 0, 0, 0, 0, "2022-12-15 00:00:00.00"},
        {D(65535, 12, 31), 0, 0, 1, 0, 0, 0, 0, nullptr},
        {D(65535, 12, 1), 0, 1, 0, 0, 0, 0, 0, nullptr},
        {D(1, 1, 1), 0, 0, 0, 0, 0, -1, 0, nullptr},
        {D(1, 6, 1), -1, 0, 0, 0, 0, 0, 0, nullptr},
    };
    for (const Case &c : cases) {
        DATETIME d = c.from;
        BOOL ok = PlAddToDate(&d, c.y, c.mo, c.d, c.h, c.mi, c.s, c.hs);
        if (c.to) {
            EXPECT_TRUE(ok) << Str(c.from);
            EXPECT_EQ(Str(d), c.to);
        } else {
            EXPECT_FALSE(ok) << Str(c.from);
            EXPECT_EQ(Str(d), Str(c.from)); // unchanged
        }
    }
    PlClearError();
}

TEST(Dates, CompareWeekdaysWeekendsAndEnds) {
    DATETIME a = D(2024, 5, 1, 10), b = D(2024, 5, 1, 11);
    EXPECT_EQ(PlCompareDates(&a, &b), -1);
    EXPECT_EQ(PlCompareDates(&b, &a), 1);
    EXPECT_EQ(PlCompareDates(&a, &a), 0);
    EXPECT_EQ(PlCompareDays(&a, &b), 0);
    DATETIME thu = D(2024, 2, 1), sat = D(2024, 2, 3), sun = D(2024, 2, 4), mon = D(2024, 2, 5);
    EXPECT_EQ(PlGetWeekday(&thu), 4);
    EXPECT_FALSE(PlIsWeekend(&thu));
    EXPECT_TRUE(PlIsWeekend(&sat));
    EXPECT_TRUE(PlIsWeekend(&sun));
    EXPECT_FALSE(PlIsWeekend(&mon));
    DATETIME first = D(1, 1, 1);
    EXPECT_EQ(PlGetWeekday(&first), 1); // a Monday
    char name[16];
    EXPECT_EQ(PlGetWeekdayName(4, FALSE, name, sizeof name), 8);
    EXPECT_STREQ(name, "Thursday");
    DATETIME lo, hi;
    PlGetEarliestDate(&lo);
    PlGetLatestDate(&hi);
    EXPECT_TRUE(PlIsDateValid(&lo));
    EXPECT_TRUE(PlIsDateValid(&hi));
    EXPECT_EQ(PlCompareDates(&lo, &hi), -1);
}

namespace {
struct Cell {
    uint32_t day, column, row;
};
BOOL CALLBACK Collect(uint32_t day, uint32_t column, uint32_t row, void *data) {
    static_cast<std::vector<Cell> *>(data)->push_back({day, column, row});
    return TRUE;
}
} // namespace

TEST(Dates, MonthGridOfFebruary2024WithMondayFirst) {
    DATETIME feb = D(2024, 2, 14);
    std::vector<Cell> cells;
    ASSERT_TRUE(PlWalkMonthGrid(&feb, 1, Collect, &cells));
    ASSERT_EQ(cells.size(), 29u);
    EXPECT_EQ(cells[0].column, 3u); // Thursday the 1st
    EXPECT_EQ(cells[0].row, 0u);
    EXPECT_EQ(cells[3].column, 6u); // Sunday the 4th ends the first row
    EXPECT_EQ(cells[4].column, 0u); // Monday the 5th starts the second
    EXPECT_EQ(cells[4].row, 1u);
    EXPECT_EQ(cells[28].column, 3u); // Thursday the 29th
    EXPECT_EQ(cells[28].row, 4u);
    // Sunday first moves every column one on.
    cells.clear();
    ASSERT_TRUE(PlWalkMonthGrid(&feb, 0, Collect, &cells));
    EXPECT_EQ(cells[0].column, 4u);
    EXPECT_EQ(cells[3].row, 1u);
}

TEST(Dates, ZodiacBoundaries) {
    struct Case {
        int m, d, sign;
    } cases[] = {{3, 20, 11}, {3, 21, 0}, {4, 19, 0},  {4, 20, 1},  {12, 21, 8}, {12, 22, 9},
                 {1, 1, 9},   {1, 19, 9}, {1, 20, 10}, {2, 18, 10}, {2, 19, 11}, {2, 29, 11}};
    for (const Case &c : cases) {
        DATETIME d = D(2024, c.m, c.d);
        EXPECT_EQ(PlGetZodiacSign(&d), c.sign) << c.m << "/" << c.d;
    }
    DATETIME bad = D(2023, 2, 30);
    EXPECT_EQ(PlGetZodiacSign(&bad), PL_ZODIAC_NONE);
}

TEST(Dates, FormattingByStyleAndPictureAndTheNoDateValues) {
    PlReloadSettings(0);
    DATETIME d = D(2026, 1, 5, 21, 7, 3);
    char buf[64];
    EXPECT_STREQ(PlFormatDate(&d, buf, nullptr, PL_FORMAT_SHORT_DATE, sizeof buf), "1/5/26");
    EXPECT_STREQ(PlFormatDate(&d, buf, nullptr, PL_FORMAT_LONG_DATE, sizeof buf), "Monday, January 05, 2026");
    EXPECT_STREQ(PlFormatDate(&d, buf, nullptr, PL_FORMAT_TIME, sizeof buf), "9:07 PM");
    EXPECT_STREQ(PlFormatDate(&d, buf, "yyyy-MM-dd HH:mm:ss 'at' ddd", 0, sizeof buf), "2026-01-05 21:07:03 at Mon");
    // Without a buffer the layer's own holds the text.
    EXPECT_STREQ(PlFormatDate(&d, nullptr, "MMM yy", 0, 0), "Jan 26");
    // Both no-date values format as empty.
    for (int v : {1, 2}) {
        DATETIME none = D(v, v, v, v, v, v, v);
        EXPECT_STREQ(PlFormatDate(&none, buf, nullptr, PL_FORMAT_LONG_DATE, sizeof buf), "");
    }
    // Too small: refused, not cut.
    char small[5];
    EXPECT_EQ(PlFormatDate(&d, small, nullptr, PL_FORMAT_SHORT_DATE, sizeof small), nullptr);
    EXPECT_EQ(PlGetPendingError(), PL_ERROR_TOO_LONG);
    PlClearError();
}

TEST(Dates, ParsingInTheLocalesOrderWithTwoDigitYears) {
    struct Case {
        const char *text;
        const char *want; // null: refused
    } cases[] = {
        {"1/5/2026", "2026-01-05 00:00:00.00"},
        {" 12-31-1999 ", "1999-12-31 00:00:00.00"},
        {"2/29/24", "2024-02-29 00:00:00.00"},
        {"3/1/85", "1985-03-01 00:00:00.00"},
        {"3/1/79", "2079-03-01 00:00:00.00"},
        {"1/5/2026 9:05 PM", "2026-01-05 21:05:00.00"},
        {"1/5/2026 12:00 am", "2026-01-05 00:00:00.00"},
        {"1/5/2026 21:05:30", "2026-01-05 21:05:30.00"},
        {"2/29/1900", nullptr},
        {"13/1/2026", nullptr},
        {"1/5", nullptr},
        {"1/5/2026 25:00", nullptr},
        {"1/5/2026 x", nullptr},
        {"1/5/999999", nullptr},
        {"", nullptr},
    };
    for (const Case &c : cases) {
        DATETIME d = D(7, 7, 7);
        BOOL ok = PlParseDate(c.text, &d, 0);
        EXPECT_EQ(ok != 0, c.want != nullptr) << c.text;
        if (c.want && ok) {
            EXPECT_EQ(Str(d), c.want) << c.text;
        }
    }
    // Day-month-year order from WIN.INI.
    ASSERT_TRUE(WriteProfileStringA("intl", "iDate", "1"));
    PlReloadSettings(0);
    DATETIME d;
    ASSERT_TRUE(PlParseDate("5.1.2026", &d, PL_PARSE_DATE_ONLY));
    EXPECT_EQ(Str(d), "2026-01-05 00:00:00.00");
}

TEST(Dates, NowComesFromTheKernelClock) {
    testkit::VirtualClock clock;
    DATETIME now;
    ASSERT_TRUE(PlGetNow(&now));
    EXPECT_EQ(Str(now), "2026-01-05 09:00:00.00");
    clock.Advance(90 * 1000 + 250);
    ASSERT_TRUE(PlGetNow(&now));
    EXPECT_EQ(now.minute, 1);
    EXPECT_EQ(now.second, 30);
}
