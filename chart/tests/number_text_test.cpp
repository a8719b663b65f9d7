// The number-text reader.
#include <gtest/gtest.h>

#include <string>

#include "chart/data/data_sheet.h"
#include "chart/data/number_text.h"
#include "chart/tests/engine_fixture.h"
#include "platform/kernel/memory.h"

TEST(ChartNumberText, ReadsTheFormsPeopleType) {
    struct Case {
        const char *text;
        bool number;
        double value;
    };
    const Case cases[] = {
        {"$1,234.50", true, 1234.5}, {"1,234", true, 1234},  {"(12)", true, -12},   {"12-", true, -12},
        {"-12", true, -12},          {"50%", true, 0.5},     {"1.5e3", true, 1500}, {"2E-2", true, 0.02},
        {"1,23", false, 0},          {"1,234,56", false, 0}, {"--12", false, 0},    {"12-3", false, 0},
        {"12/5", false, 0},          {"A1", false, 0},       {"1.2.3", false, 0},   {"1.5,000", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        char plain[CHT_NUMBER_PLAIN_BYTES];
        EXPECT_EQ(chReadNumberText(c.text, plain, sizeof plain), c.number ? 1 : 0);
        if (c.number) {
            EXPECT_DOUBLE_EQ(chTextNumber(c.text), c.value);
        } else {
            EXPECT_EQ(chTextNumber(c.text), CHT_NO_NUMBER);
        }
    }
    // Blanks and the empty text read as numbers without digits: no value.
    EXPECT_EQ(chReadNumberText("  ", nullptr, 0), 1);
    EXPECT_EQ(chTextNumber(""), CHT_NO_NUMBER);
    // A text beyond the limit is cut, never overrun.
    const std::string digits(2000, '7');
    char small[8];
    EXPECT_EQ(chReadNumberText(digits.c_str(), small, sizeof small), 1);
    EXPECT_EQ(std::string(small), "7777777");
}

namespace {
class SheetNumbers : public charttest::EngineParts {};
} // namespace

TEST_F(SheetNumbers, TextCellsReadAsNumbersThroughTheReader) {
    ChtDataSheet *sheet = nullptr;
    ASSERT_EQ(chSheetCreate(&sheet), 1);
    chSheetSetGridText(sheet, 1, 1, "1,234");
    chSheetSetGridText(sheet, 1, 2, "abc");
    EXPECT_EQ(chSheetGetGridNumber(sheet, 1, 1), 1234.0);
    EXPECT_EQ(chSheetGetCellInteger(sheet, 1, 1), 1234);
    EXPECT_EQ(chSheetGetGridNumber(sheet, 1, 2), CHT_NO_NUMBER);
    EXPECT_EQ(chSheetGetGridNumber(sheet, 1, 3), CHT_NO_NUMBER);
    EXPECT_EQ(chSheetGetCellInteger(sheet, 1, 3), 0);
    chSheetRelease(sheet);
}

TEST_F(SheetNumbers, PastedLinesFillTheGridFromColumnOne) {
    struct Case {
        const char *text;
        uint16_t end_column, end_row;
    };
    const Case cases[] = {
        {"a\tb\tc\r\n1\t2\t3\r\n", 4, 2}, // two full lines
        {"a\tb\tc\r\n1\t2\t3", 4, 2},     // the last line without its end still counts
        {"", 2, 1},
        {"x\t", 3, 2},
        {"p\r\n\fq", 2, 2}, // a page break is one line end
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ChtSheetRange range = {};
        ASSERT_EQ(chTextToSheet(c.text, &range), 0);
        ASSERT_NE(range.sheet, nullptr);
        EXPECT_EQ(range.first_column, 1);
        EXPECT_EQ(range.end_column, c.end_column);
        EXPECT_EQ(range.end_row, c.end_row);
        chSheetRelease(range.sheet);
    }
    ChtSheetRange range = {};
    ASSERT_EQ(chTextToSheet("a\tb\tc\r\n1\t2\t3", &range), 0);
    char text[16];
    chSheetGetGridText(range.sheet, 3, 1, text, sizeof text);
    EXPECT_STREQ(text, "3");
    EXPECT_EQ(chSheetGetGridNumber(range.sheet, 2, 1), 2.0);
    chSheetGetGridText(range.sheet, 1, 0, text, sizeof text);
    EXPECT_STREQ(text, "a");
    chSheetRelease(range.sheet);
    // An overlong field is cut at 511 characters; its rest starts a new line.
    const std::string longer(600, 'z');
    ASSERT_EQ(chTextToSheet(longer.c_str(), &range), 0);
    char big[1024];
    chSheetGetGridText(range.sheet, 1, 0, big, sizeof big);
    EXPECT_EQ(std::string(big).size(), 511u);
    chSheetGetGridText(range.sheet, 1, 1, big, sizeof big);
    EXPECT_EQ(std::string(big).size(), 88u);
    chSheetRelease(range.sheet);
}

TEST_F(SheetNumbers, ARangeCopiedAsTextPastesBackTheSame) {
    ChtDataSheet *sheet = nullptr;
    ASSERT_EQ(chSheetCreate(&sheet), 1);
    chSheetSetGridText(sheet, 1, 0, "Name");
    chSheetSetGridNumber(sheet, 2, 0, 1.5);
    chSheetSetGridNumber(sheet, 3, 0, -2);
    chSheetSetGridText(sheet, 1, 1, "x y");
    chSheetSetGridNumber(sheet, 3, 1, 1e6);
    const ChtSheetRange range = {sheet, 1, 0, 4, 2, 0, 0};
    const uint32_t handle = chSheetRangeToText(&range);
    ASSERT_NE(handle, 0u);
    const char *text = static_cast<const char *>(GlobalLock(HGLOBAL(handle)));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "Name\t1.5\t-2\r\nx y\t\t1000000\r\n");

    ChtSheetRange pasted = {};
    ASSERT_EQ(chTextToSheet(text, &pasted), 0);
    GlobalUnlock(HGLOBAL(handle));
    GlobalFree(HGLOBAL(handle));
    EXPECT_EQ(pasted.end_column, 4);
    EXPECT_EQ(pasted.end_row, 2);
    for (uint16_t row = 0; row < 2; ++row)
        for (uint16_t column = 1; column < 4; ++column) {
            char a[64], b[64];
            chSheetGetGridText(sheet, column, row, a, sizeof a);
            chSheetGetGridText(pasted.sheet, column, row, b, sizeof b);
            EXPECT_STREQ(a, b) << column << "," << row;
            EXPECT_EQ(chSheetGetGridNumber(sheet, column, row), chSheetGetGridNumber(pasted.sheet, column, row));
        }
    chSheetRelease(pasted.sheet);
    chSheetRelease(sheet);
}
