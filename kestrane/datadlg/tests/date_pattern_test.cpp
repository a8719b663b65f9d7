// The date pattern model: patterns taken apart into their parts and order,
// patterns the parts cannot hold, and the parts put together again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrane/datadlg/date_pattern.h"
#include "kestrane/datadlg/formatcode.h"
#include "kestrane/datadlg/tests/dialog_shell.h"
#include "kestrane/dbcore/tests/library_fixture.h"

namespace {

class DatePatternTest : public dbcore_test::LibraryTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(datadlg_test::StartDialogShell(false));
        ASSERT_NO_FATAL_FAILURE(StartLibrary({}));
    }
    void TearDown() override {
        StopLibrary();
        datadlg_test::StopDialogShell();
    }
};

} // namespace

TEST_F(DatePatternTest, PatternsDecomposeIntoPartsAndOrder) {
    struct Case {
        const char *pattern;
        int weekday, month, day, year, order;
        std::vector<std::string> separators;
        const char *assembled; // separators quoted with the locale's quote
    };
    const Case cases[] = {
        {"DDDD, MMMM D, YYYY", 2, 4, 1, 2, kDateOrderMonthDayYear, {", ", " ", ", "}, "DDDD\", \"MMMM\" \"D\", \"YYYY"},
        {"YY/MM/DD", 0, 2, 2, 1, kDateOrderYearMonthDay, {"", "/", "/"}, "YY\"/\"MM\"/\"DD"},
        {"MMMM YYYY", 0, 4, 0, 2, kDateOrderMonthDayYear, {"", " ", ""}, "MMMM\" \"YYYY"},
        {"ddd d.m.yy", 1, 1, 1, 1, kDateOrderDayMonthYear, {" ", ".", "."}, "DDD\" \"D\".\"M\".\"YY"},
        {"D'. 'MMMM", 0, 4, 1, 0, kDateOrderDayMonthYear, {"", ". ", ""}, "D\". \"MMMM"},
        {"DD-YYYY", 0, 0, 2, 2, kDateOrderDayMonthYear, {"", "-", ""}, "DD\"-\"YYYY"},
        // Only three separator and part pairs are read.
        {"MM/DD/YY 4", 0, 2, 2, 1, kDateOrderMonthDayYear, {"", "/", "/"}, "MM\"/\"DD\"/\"YY"},
    };
    for (const Case &c : cases) {
        DatePatternParts p;
        ASSERT_TRUE(DecomposeDatePattern(c.pattern, false, &p)) << c.pattern;
        EXPECT_EQ(p.weekday, c.weekday) << c.pattern;
        EXPECT_EQ(p.month, c.month) << c.pattern;
        EXPECT_EQ(p.day, c.day) << c.pattern;
        EXPECT_EQ(p.year, c.year) << c.pattern;
        EXPECT_EQ(p.order, c.order) << c.pattern;
        EXPECT_EQ((std::vector<std::string>{p.separators[0], p.separators[1], p.separators[2]}), c.separators)
            << c.pattern;
        EXPECT_EQ(AssembleDatePattern(p), c.assembled) << c.pattern;
    }
}

TEST_F(DatePatternTest, PatternsThePartsCannotHoldStayPatterns) {
    for (const char *pattern : {"YYY-MM-DD", "DD-YY-MM", "MM-YY-DD", "YY-DD-MM", "D.M.Y", "D:MMMMM", "DD.MM.DD",
                                "D'sixsix'M", "D 'of' M", "D2M", "MM/2/YY"}) {
        DatePatternParts p;
        p.order = kDateOrderYearMonthDay;
        EXPECT_FALSE(DecomposeDatePattern(pattern, false, &p)) << pattern;
        EXPECT_EQ(p.order, kDateOrderYearMonthDay) << pattern; // untouched
    }
}

TEST_F(DatePatternTest, InternalCodesDecomposeAndNonePartsDropTheirSeparators) {
    const char internal[] = {2, 2, 7, '/', 7, 1, 1, 7, '/', 7, 3, 3, 3, 3, 0};
    DatePatternParts p;
    ASSERT_TRUE(DecomposeDatePattern(internal, true, &p));
    EXPECT_EQ(p.day, 2);
    EXPECT_EQ(p.month, 2);
    EXPECT_EQ(p.year, 2);
    EXPECT_EQ(p.separators[1], "/");
    p.weekday = 0;
    p.separators[0] = ", ";
    p.day = 0;
    EXPECT_EQ(AssembleDatePattern(p), "MM\"/\"YYYY");
    // Quotes in a separator: apostrophes doubled, double quotes left out.
    p.separators[1] = "it\"s'";
    p.day = 1;
    EXPECT_EQ(AssembleDatePattern(p), "D\"its''\"MM\"/\"YYYY");
}

TEST_F(DatePatternTest, WithoutItsTemplateTheDateFormatLeavesTheRecord) {
    std::vector<uint8_t> record(kFormatRecordSize, 0x5A);
    ASSERT_GT(CompileFormulaWithArgument(kFormulaDate, record.data(), "DD.MM.YYYY"), kFormatRecordHead);
    const std::vector<uint8_t> built = record;
    FreeLanguageModule();
    EXPECT_EQ(CompileFormulaWithArgument(kFormulaDate, record.data(), "YYYY"), 0);
    EXPECT_EQ(record, built);
    ASSERT_TRUE(LoadLanguageModule());
}
