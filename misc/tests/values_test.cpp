// Values and value conversion: calendar, text to and from date, time, number
// and true/false by the locale, ConvertVal, and the locale texts of the
// language resource module.
#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "kstrexpr/kstrexpr.h"
#include "misc/exprplat.h"
#include "misc/exprstate.h"
#include "misc/tests/test_support.h"
#include "platform/kernel/registry.h"

using exprtest::Start;

namespace {

uint32_t Today(uint32_t *y, uint32_t *m, uint32_t *d) {
    kx::LocalDate(y, m, d);
    return toDate(*y, *m, *d);
}

TEST(Calendar, DayNumbersAndTimes) {
    EXPECT_EQ(toDate(1, 1, 1), 1u);
    EXPECT_EQ(toDate(1900, 1, 1), 693596u);
    EXPECT_EQ(toDate(2000, 2, 29), 730179u);
    EXPECT_EQ(toDate(9999, 12, 31), 3652059u);
    EXPECT_EQ(toDate(1900, 2, 29), EXPR_BLANK_DATE);
    EXPECT_EQ(toDate(0, 1, 1), EXPR_BLANK_DATE);
    EXPECT_EQ(toDate(2000, 13, 1), EXPR_BLANK_DATE);
    EXPECT_EQ(toDate(2000, 4, 31), EXPR_BLANK_DATE);
    // Every day of a few leap and common years splits back to itself.
    for (uint32_t y : {1u, 4u, 100u, 1900u, 1999u, 2000u, 2024u, 9999u})
        for (uint32_t m = 1; m <= 12; ++m)
            for (uint32_t d = 1; d <= 31; ++d) {
                uint32_t n = toDate(y, m, d);
                if (n == EXPR_BLANK_DATE)
                    continue;
                uint32_t yy, mm, dd;
                ASSERT_EQ(convDate(n, &yy, &mm, &dd), 0);
                ASSERT_EQ(yy * 10000 + mm * 100 + dd, y * 10000 + m * 100 + d);
            }
    uint32_t y, m, d;
    EXPECT_EQ(convDate(EXPR_BLANK_DATE, &y, &m, &d), -1);
    EXPECT_EQ(convDate(0, &y, &m, &d), -1);
    EXPECT_EQ(toDate(2026, 12, 13) % 7, 0u); // a Sunday
    EXPECT_EQ(toTime(10, 60, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(toTime(23, 59, 59, 99), 8639999u);
    uint32_t h, mi, s, hs;
    EXPECT_EQ(convTime(4530512, &h, &mi, &s, &hs), 12u);
    EXPECT_EQ(mi * 10000 + s * 100 + hs, 350512u); // 12:35:05.12
}

TEST(Conversion, TextToDateByLocaleOrderAndYearWindow) {
    ExprLocale *l = Start();
    ASSERT_TRUE(l);
    uint32_t cy, cm, cd;
    Today(&cy, &cm, &cd);
    kx::SetYearWindow(80);
    uint32_t base = cy - 80;
    auto twoDigit = [base](uint32_t yy) {
        uint32_t y = base / 100 * 100 + yy;
        return y < base ? y + 100 : y;
    };
    struct Case {
        int32_t order;
        const char *text;
        uint32_t y, m, d;
        int32_t error;
    } cases[] = {
        {0, "12/25/1999", 1999, 12, 25, 0},
        {0, "25/12/1999", 1999, 12, 25, 0}, // only day-month-year is plausible
        {0, "1999-12-25", 1999, 12, 25, 0}, // only year-month-day is plausible
        {1, "3/4/2001", 2001, 4, 3, 0},     // the locale's order decides
        {0, "3/4/2001", 2001, 3, 4, 0},
        {2, "2001.3.4", 2001, 3, 4, 0},
        {0, "3/4", cy, 3, 4, 0},
        {1, "3/4", cy, 4, 3, 0},
        {0, "15", cy, cm, 15, 0},
        {0, "1/1/46", twoDigit(46), 1, 1, 0},
        {0, "1/1/45", twoDigit(45), 1, 1, 0},
        {0, "1/1/2045", 2045, 1, 1, 0},
        {0, "1/1/45 ", 45, 1, 1, 0}, // more than two characters: as written
        {0, "2/30/2001", 0, 0, 0, 1},
        {0, "none", 0, 0, 0, 1},
    };
    for (const Case &c : cases) {
        l->dateOrder = c.order;
        char buf[32];
        std::strcpy(buf, c.text);
        int32_t err = -1;
        uint32_t v = atodate(buf, &err);
        EXPECT_EQ(err, c.error) << c.text;
        EXPECT_STREQ(buf, c.text); // the text is left as it was
        if (!c.error)
            EXPECT_EQ(v, toDate(c.y, c.m, c.d)) << c.text;
        else
            EXPECT_EQ(v, EXPR_BLANK_DATE) << c.text;
    }
    char empty[1] = "";
    int32_t err = 0;
    EXPECT_EQ(atodate(empty, &err), 0u);
    EXPECT_EQ(err, 1);
    // With window 80 in 2026 the hundred years run from 1946.
    if (cy == 2026) {
        EXPECT_EQ(twoDigit(46), 1946u);
        EXPECT_EQ(twoDigit(45), 2045u);
    }
    kx::SetYearWindow(0);
    Start();
}

TEST(Conversion, DateToText) {
    ExprLocale *l = Start();
    ASSERT_TRUE(l);
    struct Case {
        int32_t order, dayZero, monthZero, yearFlag, fourDigit, size;
        const char *text;
        int32_t error;
    } cases[] = {
        {0, 0, 0, 1, 0, 10, "3/4/2001", 0}, {1, 0, 0, 1, 0, 10, "4/3/2001", 0},
        {2, 0, 0, 1, 0, 10, "2001/3/4", 0}, {0, 1, 1, 1, 0, 10, "03/04/2001", 0},
        {0, 0, 0, 0, 0, 10, "3/4/01", 0},   {0, 0, 0, 0, 1, 10, "3/4/2001", 0},
        {0, 0, 0, 1, 0, 9, "", 1},
    };
    for (const Case &c : cases) {
        l->dateOrder = c.order;
        l->dayLeadingZero = c.dayZero;
        l->monthLeadingZero = c.monthZero;
        l->yearFlag = c.yearFlag;
        char buf[16] = "";
        int32_t err = -1;
        datetoa(toDate(2001, 3, 4), c.size, buf, &err, c.fourDigit);
        EXPECT_EQ(err, c.error) << c.text;
        if (!c.error) {
            EXPECT_STREQ(buf, c.text);
        }
    }
    Start();
}

TEST(Conversion, TimesFromAndToText) {
    ExprLocale *l = Start();
    ASSERT_TRUE(l);
    struct Case {
        int32_t h24;
        const char *text;
        uint32_t h, m, s, hs;
        int32_t error;
    } cases[] = {
        {0, "12:30 AM", 0, 30, 0, 0, 0},  {0, "12:30 PM", 12, 30, 0, 0, 0},   {0, "1:05 pm", 13, 5, 0, 0, 0},
        {0, "1:05", 1, 5, 0, 0, 0},       {1, "1:05 PM", 1, 5, 0, 0, 0},      {0, "10:75", 11, 15, 0, 0, 0},
        {0, "8:01:02.5", 8, 1, 2, 50, 0}, {0, "8:01:02.567", 8, 1, 2, 56, 0}, {0, "noon", 0, 0, 0, 0, 1},
    };
    for (const Case &c : cases) {
        l->time24Hour = c.h24;
        char buf[32];
        std::strcpy(buf, c.text);
        int32_t err = -1;
        uint32_t v = atotime(buf, &err);
        EXPECT_EQ(err, c.error) << c.text;
        EXPECT_EQ(v, c.error ? 0u : toTime(c.h, c.m, c.s, c.hs)) << c.text;
    }
    struct Out {
        int32_t h24, hourZero;
        uint32_t time;
        int32_t size, detail;
        const char *text;
        int32_t error;
    } outs[] = {
        {0, 0, toTime(13, 5, 0, 0), 20, 3, "1:05 PM", 0},
        {0, 0, toTime(0, 5, 7, 0), 20, 3, "12:05:07 AM", 0},
        {0, 0, toTime(9, 5, 7, 12), 20, 3, "9:05:07.12 AM", 0},
        {0, 1, toTime(9, 5, 7, 12), 20, 2, "09:05:07 AM", 0},
        {0, 0, toTime(9, 5, 7, 12), 20, 0, "9 AM", 0},
        {1, 0, toTime(21, 5, 0, 0), 20, 3, "21:05 PM", 0}, // the 24-hour suffix is pmText
        {0, 0, toTime(9, 5, 0, 0), 5, 3, "9 AM", 0},       // no room for the minutes
        {0, 0, toTime(9, 5, 0, 0), 4, 3, "", 1},           // no room for the suffix
        {0, 0, toTime(9, 5, 0, 0), 20, 4, "", 1},
    };
    for (const Out &o : outs) {
        l->time24Hour = o.h24;
        l->hourLeadingZero = o.hourZero;
        char buf[32] = "";
        int32_t err = -1;
        timetoa(o.time, o.size, o.detail, buf, &err);
        EXPECT_EQ(err, o.error) << o.text;
        if (!o.error) {
            EXPECT_STREQ(buf, o.text);
        }
    }
    Start();
}

TEST(Conversion, NumbersToText) {
    ASSERT_TRUE(Start());
    struct Case {
        double v;
        int32_t size;
        const char *text;
    } cases[] = {
        {1.0 / 3, 40, "0.333333333333333"},
        {1e20, 40, "100000000000000000000"},
        {1e200, 40, "[OVERFLOW]"},
        {INFINITY, 40, "[OVERFLOW]"},
        {987.65, 3, "**"},
        {987.65, 6, "987.6"}, // fraction cut, not rounded
        {987.65, 5, "987"},   // fewer than two places: no separator
        {-2.5, 10, "-2.5"},
        {-0.0, 10, "0"},
        {1e-12, 10, "0"},
        {1e-11, 10, "0.0000000"}, // cut to the room, not rounded
        {0.001, 10, "0.001"},
        {0.125, 4, "0.1"},
        {0.125, 3, "0"},
        {123456789.125, 40, "123456789.125"},
        {-1234.5, 40, "-1234.5"},
    };
    for (const Case &c : cases) {
        char buf[64];
        std::memset(buf, 'x', sizeof buf);
        doubletoa(c.v, c.size, buf);
        EXPECT_STREQ(buf, c.text) << c.v << " size " << c.size;
    }
}

TEST(Conversion, TextToNumbers) {
    ASSERT_TRUE(Start());
    struct Case {
        const char *text;
        int32_t size, decimals;
        double v;
        int32_t error;
    } cases[] = {
        {"(1,234.50)", 10, 2, -1234.5, 0},
        {"1,234,567", 10, 0, 1234567, 0},
        {"12-", 10, 0, -12, 0},
        {"-12", 10, 0, -12, 0},
        {"$ 12.5", 10, 2, 12.5, 0},
        {"50%", 10, 2, 0.5, 0},
        {"12.5%", 10, -1, 0.125, 0},
        {"%50", 10, 2, 0, 1},
        {"1e5", 10, 0, 1, 0},
        {"--5", 10, 0, 0, 1},
        {"(5", 10, 0, 0, 1},
        {"0", 10, 0, 0, 0},
        {"abc", 10, 0, 0, 1},
        {"3.14159", 10, 2, 3.14, 0}, // fraction truncated to the decimals
        {"123456", 3, 0, 123, 0},    // digits beyond the width are ignored
        {"0.05", 10, 2, 0.05, 0},
    };
    for (const Case &c : cases) {
        char buf[32];
        std::strcpy(buf, c.text);
        int32_t err = -1;
        double v = atodouble(buf, c.size, c.decimals, &err);
        EXPECT_EQ(err, c.error) << c.text;
        EXPECT_NEAR(v, c.v, 1e-9) << c.text;
        EXPECT_STREQ(buf, c.text);
    }
}

TEST(Conversion, TrueFalseAndDigitRuns) {
    ASSERT_TRUE(Start());
    for (const char *t : {"no", "No", "N", "Nope", "0", ""}) {
        char buf[16];
        std::strcpy(buf, t);
        EXPECT_EQ(atobool(buf), 0) << t;
    }
    for (const char *t : {"Yes", "1", "x", "true"}) {
        char buf[16];
        std::strcpy(buf, t);
        EXPECT_NE(atobool(buf), 0) << t;
    }
    char out[8];
    EXPECT_STREQ(booltoa(1, out, 7), "Yes");
    EXPECT_STREQ(booltoa(0, out, 1), "N");
    EXPECT_EQ(atoword("ab12cd34", 8), 12u);
    EXPECT_EQ(atodword("  4294967297", 20), 1u); // modulo 2^32
    EXPECT_EQ(atoword("12345", 3), 123u);
    EXPECT_EQ(atoword("none", 4), 0u);
    ExprBoolTexts bt{};
    EXPECT_EQ(exprGetValue(1, &bt), 0);
    EXPECT_STREQ(bt.trueText, "Yes");
    EXPECT_EQ(bt.falseTextLength, 2);
    EXPECT_EQ(exprGetValue(2, &bt), EXPR_ERR_NOTOFFERED);
}

// The whole ConvertVal matrix: every source type to every target type.
TEST(Conversion, ConvertValMatrix) {
    ASSERT_TRUE(Start());
    const double num = 730179.75;
    const char *text = "2/29/2000";
    const uint32_t date = 730179, time = toTime(13, 5, 0, 0);
    const uint16_t yes = 1;
    const void *sources[6] = {&num, text, &date, &time, text, &yes};
    struct Expect {
        int32_t error;
        const char *asText; // for text targets; the value's text otherwise
    };
    // [target][source]
    const Expect matrix[6][6] = {
        /* number */ {{0, "730179.75"}, {0, "2"}, {0, "730179"}, {0, "4710000"}, {0, "2"}, {0, "1"}},
        /* text   */
        {{0, "730179.75"}, {0, "2/29/2000"}, {0, "2/29/2000"}, {0, "1:05 PM"}, {0, "2/29/2000"}, {0, "Yes"}},
        /* date   */ {{0, "730179"}, {0, "730179"}, {0, "730179"}, {1, ""}, {0, "730179"}, {1, ""}},
        /* time   */ {{0, "730179"}, {0, "1094000"}, {1, ""}, {0, "4710000"}, {0, "1094000"}, {1, ""}},
        /* long   */
        {{0, "730179.75"}, {0, "2/29/2000"}, {0, "2/29/2000"}, {0, "1:05 PM"}, {0, "2/29/2000"}, {0, "Yes"}},
        /* bool   */ {{0, "1"}, {0, "1"}, {0, "1"}, {0, "1"}, {0, "1"}, {0, "1"}},
    };
    for (int32_t t = 0; t < 6; ++t)
        for (int32_t s = 0; s < 6; ++s) {
            ValueDesc src{s, 20, 2};
            ValueDesc dst{t, 20, 2};
            uint8_t out[64];
            std::memset(out, 0xAB, sizeof out);
            int32_t err = -1;
            EXPECT_EQ(ConvertVal(&src, 0, sources[s], &dst, &err, out), 0);
            const Expect &e = matrix[t][s];
            ASSERT_EQ(err, e.error) << "target " << t << " source " << s;
            if (err)
                continue;
            std::string got;
            switch (t) {
            case EXPR_NUMBER: {
                double d;
                std::memcpy(&d, out, 8);
                char b[64];
                doubletoa(d, sizeof b, b);
                got = b;
                break;
            }
            case EXPR_DATE:
            case EXPR_TIME: {
                uint32_t u;
                std::memcpy(&u, out, 4);
                got = std::to_string(u);
                break;
            }
            case EXPR_BOOL: {
                uint16_t b;
                std::memcpy(&b, out, 2);
                got = std::to_string(b);
                break;
            }
            default:
                got = reinterpret_cast<const char *>(out);
                break;
            }
            EXPECT_EQ(got, e.asText) << "target " << t << " source " << s;
            if (t == EXPR_TEXT) { // the rest of the size is zero-filled
                for (size_t i = got.size(); i <= 20; ++i)
                    ASSERT_EQ(out[i], 0);
            }
        }
    // A blank source converts nothing; an unknown type is an error; a number
    // to a date is limited to 3,000,000; a text without digits is no date.
    ValueDesc n{0, 8, 2}, d{2, 4, 0}, bad{9, 4, 0}, tx{1, 10, 0};
    int32_t err = 0;
    uint32_t u = 7;
    double big = 5e6;
    ConvertVal(&n, 1, &big, &d, &err, &u);
    EXPECT_EQ(err, 1);
    EXPECT_EQ(u, 7u);
    ConvertVal(&n, 0, &big, &d, &err, &u);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(u, 3000000u);
    ConvertVal(&n, 0, &big, &bad, &err, &u);
    EXPECT_EQ(err, 1);
    ConvertVal(&tx, 0, "none", &d, &err, &u);
    EXPECT_EQ(err, 1);
    char t0[4];
    ValueDesc b0{1, 0, 0}, bo{5, 2, 0};
    ConvertVal(&bo, 0, &yes, &b0, &err, t0);
    EXPECT_EQ(err, 1);
}

TEST(Library, LocaleTextsComeFromTheResourceModule) {
    ExprLocale *l = Start();
    ASSERT_TRUE(l);
    EXPECT_STREQ(l->monthNames[0], "January");
    EXPECT_STREQ(l->monthShortNames[11], "Dec");
    EXPECT_EQ(l->monthNames[12], nullptr);
    EXPECT_STREQ(l->dayNames[0], "Sunday");
    EXPECT_STREQ(l->functionNames[23], "If");
    EXPECT_EQ(l->functionNames[86][0], 1); // left out of lists
    EXPECT_STREQ(l->keywordTexts[0], "AND");
    EXPECT_STREQ(l->numberWords[42], "forty-two");
    EXPECT_STREQ(l->hundredsWord, "hundred");
    EXPECT_STREQ(l->overflowText, "OVERFLOW");
    EXPECT_EQ(l->scaleWordsFlag, 1);
    ASSERT_GT(l->soundsLikeRuleCount, 10u);
    EXPECT_STREQ(l->soundsLikeRules[0], "<PH");
    EXPECT_EQ(l->soundsLikeCodes[0], 'F');
    EXPECT_EQ(l->pictureLetters[0], 'M');
    EXPECT_EQ(l->pictureLetters[6], '"');
    EXPECT_EQ(l->bitCountTable[255], 8);
    EXPECT_EQ(l->functionInfo[5], 1);   // Atan2: the math category
    EXPECT_EQ(l->functionInfo[61], 16); // SAvg: the summary category
    EXPECT_EQ(l->functionInfo[86], 0);  // hidden
    EXPECT_EQ(l->argCountTable[43], 4);
    EXPECT_EQ(l->summarySizeTable[66], 20);
    EXPECT_STREQ(l->trueText, "Yes");
    EXPECT_EQ(l->trueTextLength, 3);
}

TEST(Library, MemoryBlocks) {
    EXPECT_EQ(dfreeGFixed(nullptr), 0);
    EXPECT_EQ(dfreeFixed(nullptr), 0);
    auto *p = static_cast<uint8_t *>(dallocGFixed(16));
    ASSERT_TRUE(p);
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ(p[i], 0); // zero-initialised
    std::memcpy(p, "0123456789abcdef", 16);
    void *q = p;
    ASSERT_EQ(dreallocGFixed(&q, 100000), 0);
    EXPECT_EQ(std::memcmp(q, "0123456789abcdef", 16), 0);
    ASSERT_EQ(dreallocGFixed(&q, 0), 0);
    EXPECT_EQ(q, nullptr);
    void *f = dallocFixed(8);
    ASSERT_TRUE(f);
    EXPECT_EQ(dfreeFixed(f), 0);
    HGLOBAL h;
    void *a = nullptr;
    ASSERT_EQ(dallocG(&h, &a, 32), 0);
    EXPECT_TRUE(a);
    EXPECT_EQ(dfreeG(h), 0);
}

TEST(Library, StringPoolSlotsAndMoves) {
    ASSERT_TRUE(Start());
    using namespace kx;
    // Fill every free slot; the next one is refused.
    std::vector<int32_t> taken;
    for (;;) {
        int32_t s = PoolNewSlot();
        if (s < 0)
            break;
        PoolAppendChar('t');
        PoolAppendChar(0);
        taken.push_back(s);
    }
    EXPECT_GE(taken.size(), 1u);
    EXPECT_EQ(PoolNewSlot(), -1);
    for (int32_t s : taken)
        PoolFreeSlot(s);
    // A stack text survives compaction and growth: its pointer follows.
    int32_t slot = PoolNewSlot();
    for (const char *c = "survivor"; *c; ++c)
        PoolAppendChar(*c);
    PoolAppendChar(0);
    StackValue *sv = Push(EXPR_TEXT);
    ASSERT_TRUE(sv);
    sv->slot = slot;
    sv->text = PoolSlotText(slot);
    sv->textLength = 8;
    ASSERT_EQ(PoolEnsureRoom(64 * 1024), 0);
    EXPECT_EQ(std::string(gExprLibrary.stack[gExprLibrary.depth - 1].text, 8), "survivor");
    EXPECT_EQ(gExprLibrary.stack[gExprLibrary.depth - 1].text, PoolSlotText(slot));
    PopRelease();
    EXPECT_EQ(PoolSlotText(slot), nullptr);
}

} // namespace

namespace {

// The two-digit-year window from the registry value "Range".
TEST(Conversion, YearWindowFromRegistry) {
    kx::SetYearWindow(0);
    // A fresh settings directory holds the installed value 80.
    EXPECT_EQ(InitConvert(), 0);
    EXPECT_EQ(kx::YearWindow(), 80);
    HKEY key;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Zorva\\Y2K", &key), ERROR_SUCCESS);
    DWORD fifty = 50;
    ASSERT_EQ(RegSetValueExA(key, "Range", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&fifty), sizeof fifty),
              ERROR_SUCCESS);
    EXPECT_EQ(InitConvert(), 0);
    EXPECT_EQ(kx::YearWindow(), 50);
    // The value unreadable (not a 32-bit number): 80; the key missing: the
    // window stays as it was.
    ASSERT_EQ(RegSetValueExA(key, "Range", 0, 1 /* REG_SZ */, reinterpret_cast<const BYTE *>("x"), 2), ERROR_SUCCESS);
    EXPECT_NE(InitConvert(), 0);
    EXPECT_EQ(kx::YearWindow(), 80);
    RegCloseKey(key);
    kx::SetYearWindow(33);
    ASSERT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Zorva\\Y2K"), ERROR_SUCCESS);
    EXPECT_NE(InitConvert(), 0);
    EXPECT_EQ(kx::YearWindow(), 33);
    kx::SetYearWindow(0);
}

} // namespace
