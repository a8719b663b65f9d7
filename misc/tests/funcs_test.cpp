// The function library: calls compile and evaluate, with the edge cases that
// matter, as tables of formula and expected result.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kstrexpr/kstrexpr.h"
#include "kstrexpr/text.h"
#include "misc/exprstate.h"
#include "misc/tests/test_support.h"
#include "platform/base/codepage.h"

using exprtest::Compile;
using exprtest::FieldValues;
using exprtest::Record;
using exprtest::Show;
using exprtest::Start;

namespace {

std::string Eval(const std::string &formula, const Record &rec = Record()) {
    std::vector<uint8_t> code = Compile(formula);
    if (code.empty())
        return "compile failed";
    ExprResult r{};
    const int32_t depth = kx::gExprLibrary.depth;
    int32_t st = exprEval(code.data(), &r, FieldValues, nullptr, const_cast<Record *>(&rec));
    EXPECT_EQ(kx::gExprLibrary.depth, depth) << formula;
    if (st != 0)
        return "status " + std::to_string(st);
    return Show(r);
}

struct Case {
    const char *formula;
    const char *expected;
};

void RunTable(const std::vector<Case> &cases) {
    ASSERT_TRUE(Start());
    for (const Case &c : cases)
        EXPECT_EQ(Eval(c.formula), c.expected) << c.formula;
}

TEST(Functions, GeneralAndNumeric) {
    RunTable({
        // Remainder takes the divisor's sign; a zero divisor is blank.
        {"Mod(-7, 3)", "N:2"},
        {"Mod(7, -3)", "N:-2"},
        {"Mod(5.5, 0)", "N:blank"},
        {"Mod(Price, 3)", "N:0"},
        {"Mod(Price, Price)", "N:0"},
        // Rounding adds a tolerance and goes through the floor.
        {"Round(2.5)", "N:3"},
        {"Round(-2.5)", "N:-2"},
        {"Round(1.005, 2)", "N:1.01"},
        {"Round(1.23456789, 70)", "N:1.23456789"},
        {"Round(Price)", "N:0"},
        {"Trunc(-1.5)", "N:-2"},
        {"Trunc(2.999, 2)", "N:2.99"},
        {"Round(2.5, Price)", "N:3"},
        // Factorial.
        {"IsBlank(Fact(170))", "B:0"},
        {"Fact(171)", "N:blank"},
        {"Fact(3.9)", "N:6"},
        {"Fact(Price)", "N:1"},
        {"Fact(-4)", "N:1"},
        // Power.
        {"Pow(0, 0)", "N:blank"},
        {"Pow(-8, 1/3)", "N:blank"},
        {"Pow(-8, 3)", "N:-512"},
        {"Pow(Price, 2)", "N:0"},
        // Trigonometry and logarithms.
        {"Tan(Pi() / 2)", "N:blank"},
        {"Tan(0)", "N:0"},
        {"Tan(Price)", "N:blank"},
        {"Cos(Price)", "N:1"},
        {"Acos(2)", "N:blank"},
        {"Atan2(0, 0)", "N:blank"},
        {"Ln(0)", "N:blank"},
        {"Log(1000)", "N:3"},
        {"Sqrt(-1)", "N:blank"},
        {"Sqrt(Price)", "N:0"},
        {"Abs(-3)", "N:3"},
        {"Sign(-2)", "N:-1"},
        {"Exp(Price)", "N:1"},
        // Statistics over the non-blank arguments.
        {"Avg(1, Price, 3)", "N:2"},
        {"Avg(Price, Price)", "N:blank"},
        {"StdDev(2, 4)", "N:1"},
        {"Var(2, 4)", "N:1"},
        {"StdDev(3, 3, 3)", "N:0"},
        // Financial functions.
        {"Pmt(1000, 0, 12)", "N:blank"},
        {"SLN(1000, 100, 0)", "N:blank"},
        {"SLN(1000, 100, 9)", "N:100"},
        {"FV(100, 0.1, 2)", "N:210"},
        {"Round(Pmt(1000, 0.1, 2), 2)", "N:576.19"},
        {"Term(0.1, 1000, 100)", "N:blank"},
        {"Pmt(Price, 0.1, 2)", "N:blank"},
        // Conditions, blanks, lists and ranges.
        {"If(Price, 1, 'x')", "T:x"},
        {"If(1 = 1, 5, 'x')", "T:5"},
        {"If(1 = 2, 'a', 7)", "T:7"},
        {"If(1 = 2, 5, '12')", "T:12"},
        {"Blank(Price, 7)", "N:7"},
        {"Blank(Price, 'none')", "T:none"},
        {"Blank(4, 'none')", "T:4"},
        {"IsBlank('   ')", "B:1"},
        {"IsBlank(' a ')", "B:0"},
        {"IsBlank(Note)", "B:1"},
        {"In(3, 1, 2, 3)", "B:1"},
        {"In(3, 1, 2)", "B:0"},
        {"In(3)", "B:0"},
        {"In('b', 'a', 'B')", "B:1"},
        {"Between(5, 5, 5)", "B:1"},
        {"Between(6, 1, 5)", "B:0"},
        {"ToBool('No')", "B:0"},
        {"ToDate(730179)", "D:730179"},
        {"ToTime(Price)", "I:blank"},
        {"RecordTest()", "B:0"},
    });
}

TEST(Functions, Text) {
    RunTable({
        {"Left('abc', 2)", "T:ab"},
        {"Left('abc', -1)", "T:abc"},
        {"Left('abc', 0)", "T:"},
        {"Left(Note, 2)", "T:blank"},
        {"Right('abc', 2)", "T:bc"},
        {"Mid('abc', 0, 1)", "T:blank"},
        {"Mid('abc', 2, 100)", "T:bc"},
        {"Mid('abc', 4, 1)", "T:blank"},
        {"Replace('abc', 2, 1, 'X')", "T:aXc"},
        {"Replace('abc', 10, 0, 'X')", "T:abXc"},
        {"Replace('abc', 1, 5, Note)", "T:"},
        {"Position('abcb', 'b', 3)", "N:4"},
        {"Position('abcb', 'b', 5)", "N:0"},
        {"Position('abcb', 'b', -2)", "N:2"},
        {"Trim('   ')", "T:blank"},
        {"Trim('  a b ')", "T:a b"},
        {"Translate('banana', 'a', Note)", "T:bnn"},
        {"Translate('banana', 'a', 'o')", "T:bonono"},
        {"Translate('banana', Note, 'o')", "T:blank"},
        {"Asc('')", "N:0"},
        {"Asc('A')", "N:65"},
        {"Chr(65)", "T:A"},
        {"Chr(300)", "T:\xff"},
        {"Fill('ab', 3)", "T:ababab"},
        {"Length(Fill('ab', 40000))", "N:65534"},
        {"Length(Note)", "N:0"},
        {"Proper('jOHN smith-jones')", "T:John Smith-Jones"},
        {"Capital('2nd PLACE')", "T:2Nd place"},
        {"Upper('abc')", "T:ABC"},
        {"Lower('ABC')", "T:abc"},
        {"Concat('a', Note, 'b', 1)", "T:ab1"},
        {"Concat(Note, Note)", "T:blank"},
        {"Exact('a', 'A')", "B:0"},
        {"Exact('a', 'a')", "B:1"},
        {"Exact(Note, Note)", "B:1"},
        {"Exact(Note, 'a')", "B:0"},
        {"Prefix('AB', 'abc')", "B:1"},
        {"Prefix('abd', 'abc')", "B:0"},
        {"Prefix(Note, 'abc')", "B:0"},
        {"Span('aab', 'a')", "N:2"},
        {"SpanExcluding('xxa', 'a')", "N:2"},
        {"NumWords(-5, 2)", "T:Minus five"},
        {"NumWords(1234.5, 2)", "T:One thousand two hundred thirty-four and fifty hundredths"},
        {"NumWords(0.25, 1)", "T:Zero and two tenths"},
        {"NumWords(2000000000000, 0)", "T:OVERFLOW"},
        {"SoundsLike('Robert', 'Rupert')", "B:1"},
        {"SoundsLike('Smith', 'Jones')", "B:0"},
        {"SoundsLike(Note, 'x')", "B:blank"},
    });
}

TEST(Functions, PatternMatching) {
    RunTable({
        {"Like('ab', 'ab*')", "B:1"},
        {"Like('abc', 'ab*')", "B:1"},
        {"Like('abc', 'a?c')", "B:1"},
        {"Like('ac', 'a?c')", "B:0"},
        {"Like('a*c', 'a\\*c')", "B:1"},
        {"Like('abc', 'a\\*c')", "B:0"},
        {"Like(Note, 'a*')", "B:0"},
        {"Like(Note, '*')", "B:1"},
        {"Like('abc', 'ABC')", "B:1"},
        {"Like('abcabd', '*ab?')", "B:1"},
        {"SqlLike('100 pct', '100%%')", "B:1"},
        {"SqlLike('abc', 'a_c')", "B:1"},
        {"SqlLike('a*c', 'a*c')", "B:1"},
        {"SqlLike('abc', 'a*c')", "B:0"},
    });
    char t1[] = "abc", p1[] = "ABC";
    EXPECT_EQ(cmpLike(t1, p1, 0, 0), 1);
    EXPECT_EQ(cmpLike(t1, p1, 0, 1), 0);
    char a[] = "ab", b[] = "ABC";
    EXPECT_EQ(CmpPrefix(a, 0, b, 0, 0, 0), 1);
    EXPECT_EQ(CmpPrefix(a, 0, b, 0, 1, 0), 0);
    EXPECT_EQ(CmpPrefix(a, 1, b, 1, 1, 0), 1);
    EXPECT_EQ(CmpPrefix(b, 0, a, 0, 0, 0), 0);
}

// The case-sensitive prefix test compares the texts' OEM forms: for every
// pair of bytes, in both OEM pages, it says what the converted texts say
// (two bytes with one OEM form are the same character to it).
TEST(Functions, ExactPrefixAgreesWithTheOemFormsOfEveryByte) {
    for (UINT page : {850u, 437u}) {
        ASSERT_TRUE(kst::SetOemCodePage(page));
        int32_t sameForm = 0;
        for (int x = 1; x < 256; ++x)
            for (int y = 1; y < 256; ++y) {
                char a[] = {'Q', char(x), 0}, b[] = {'Q', char(y), 'Z', 0};
                char oa[3], ob[3];
                CharToOemBuffA(a, oa, 2);
                CharToOemBuffA(b, ob, 2);
                const int32_t expected = std::memcmp(oa, ob, 2) == 0 ? 1 : 0;
                sameForm += expected && x != y;
                ASSERT_EQ(CmpPrefix(a, 0, b, 0, 1, 0), expected) << page << ": " << x << " and " << y;
            }
        EXPECT_GT(sameForm, 0) << page; // some bytes share an OEM form
    }
    kst::SetOemCodePage(850);
}

TEST(Functions, DatesAndTimes) {
    RunTable({
        {"Date(2, 29, 2000)", "D:730179"},
        {"Date(2, 29, 1900)", "D:blank"},
        {"Date(13, 1, 2000)", "D:blank"},
        {"Date(1, 1, Price)", "D:blank"},
        {"DayOfWeek(Date(1, 1, 1900))", "N:2"},
        {"WeekOfYear(Date(1, 1, 2007))", "N:1"},
        {"WeekOfYear(Date(12, 31, 2000))", "N:54"},
        {"WeekOfYear(Date(12, 31, 2005))", "N:53"},
        {"WeekOfYear(Due)", "N:0"},
        {"DayOfYear(Date(3, 1, 2000))", "N:61"},
        {"DayOfYear(Date(3, 1, 1999))", "N:60"},
        {"Day(Due)", "N:blank"},
        {"Year(Due)", "N:0"},
        {"Month(Date(12, 25, 1999))", "N:12"},
        {"Time(10, 75, 30, 0)", "I:3957000"},
        {"Time(-1, 0, 0, 0)", "I:blank"},
        {"Time(Price, 0, 0, 0)", "I:blank"},
        {"Hour(Time(13, 5, 7, 25))", "N:13"},
        {"Minute(Time(13, 5, 7, 25))", "N:5"},
        {"Second(Time(13, 5, 7, 25))", "N:7"},
        {"Hundredths(Time(13, 5, 7, 25))", "N:25"},
        {"Hour(Price)", "N:0"},
        {"DayName(7)", "T:Saturday"},
        {"DayName(8)", "T:blank"},
        {"DayName(Price)", "T:Sunday"},
        {"DayName('3')", "T:Tuesday"},
        {"DayName(Date(12, 25, 1999))", "T:Saturday"},
        {"MonthName(12)", "T:December"},
        {"MonthName(0)", "T:blank"},
        {"MonthName(Price)", "T:January"},
        {"DateText(Date(12, 25, 1999), '-', 1)", "T:12-25-99"},
        {"DateText(Date(12, 25, 1999), '-', 3)", "T:99-12-25"},
        {"DateText(Date(12, 25, 1999), '-', 14)", "T:Q4 1999"},
        {"DateText(Date(12, 25, 1999), '-', 15)", "T:4th Quarter, 1999"},
        {"DateText(Date(12, 25, 1999), '-', 12)", "T:Saturday, December 25, 1999"},
        {"DateText(Date(12, 25, 1999), '-', 18)", "T:blank"},
        {"DateText(Date(12, 25, 1999), '-', 0)", "T:blank"},
        {"DateText(Date(5, 1, 2005), Note, 1)", "T:5/1/5"},
        {"TimeText(Time(13, 5, 7, 25), -3, 0, ' AM', ' PM', ':')", "T:01:05 PM"},
        {"TimeText(Time(13, 5, 7, 25), 1, 0, ' AM', ' PM', ':')", "T:1:05:07.25 PM"},
        {"TimeText(Time(13, 5, 7, 25), 1, 1, ' AM', Note, ':', ',')", "T:13:05:07,25"},
        {"TimeText(Time(0, 5, 7, 25), 4, 0, 'am', 'pm', ':')", "T:12am"},
        {"TimeText(Time(13, 5, 7, 25), 5, 0, ' AM', ' PM', ':')", "T:blank"},
        {"TimeText(Time(13, 5, 7, 25), 1, 0, ' AM', ' PM')", "T:blank"},
        // Date pictures compiled from constants: quarter and ordinal words.
        {"DateToText(Date(12, 25, 1999), 'MMM DD YYYY')", "T:Dec 25 1999"},
        {"DateToText(Date(12, 25, 1999), 'Q')", "T:4"},
        {"DateToText(Date(12, 25, 1999), 'QQ \"Quarter\" YY')", "T:fourth Quarter 99"},
        {"DateToText(Date(2, 5, 2001), 'QQQ/HH/TTT DDDD M/D')", "T:1st/first/1st Monday 2/5"},
        {"DateToText(Due, 'MM')", "T:blank"},
        {"DateToText(Date(12, 25, 1999), 5)", "T:5"},
    });
}

TEST(Functions, NumberPictures) {
    RunTable({
        {"Format(1234567.891, '#,##0.00')", "T:1,234,567.89"},
        {"Format(0.5, '#,##0.00')", "T:0.50"},
        {"Format(5, '#,##0.##')", "T:5"},
        {"Format(5.5, '#,##0.##')", "T:5.5"},
        {"Format(-5, '0;(0)')", "T:(5)"},
        {"Format(5, '0;(0)')", "T:5"},
        {"Format(-5, '0')", "T:-5"},
        {"Format(12345, '0.00E+00')", "T:1.23E+04"},
        {"Format(0.000123, '0.00E+00')", "T:1.23E-04"},
        {"Format(0.256, '0.0%')", "T:25.6%"},
        {"Format(5000, '>3\"big\"|=3\"mid\"|\"small\"')", "T:big"},
        {"Format(500, '>3\"big\"|=3\"mid\"|\"small\"')", "T:mid"},
        {"Format(5, '>3\"big\"|=3\"mid\"|\"small\"')", "T:small"},
        {"Format(5, '>3\"big\"')", "T:"},
        {"Format(Price, '0.00')", "T:blank"},
        {"Format(3, Price)", "T:blank"},
        {"Format(3, 4)", "T:4"},
        {"Length(Format(Pow(10, 300), '#'))", "N:301"},
    });
}

TEST(Functions, PlaceholderFunctionsStayOutOfLists) {
    ExprLocale *l = Start();
    ASSERT_TRUE(l);
    for (int fn = 86; fn <= 122; ++fn) {
        if (fn > 105 && fn < 111)
            continue;
        ASSERT_TRUE(l->functionNames[fn]) << fn;
        EXPECT_EQ(l->functionNames[fn][0], 1) << fn;
    }
    EXPECT_EQ(l->argCountTable[99], 4);
    EXPECT_EQ(l->argCountTable[119], 3);
}

} // namespace
