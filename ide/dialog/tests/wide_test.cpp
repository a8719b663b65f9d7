// The wide strings and the wide formatter.
#include <gtest/gtest.h>

#include <vector>

#include "ide/dialog/tests/dialog_fixture.h"
#include "ide/dialog/wide.h"

using dialog_test::Narrow;
using dialog_test::U;
using namespace zsdo;

namespace {

std::u16string Out(const wchar16 *s) { return std::u16string(reinterpret_cast<const char16_t *>(s)); }

TEST(WideFormat, ConversionsAsTheEditorUsesThem) {
    const std::u16string label = U("Label"), abc = U("abc"), abcdef = U("abcdef"), empty = U(""), bc = U("bc");
    struct Case {
        const char *format;
        std::u16string expected;
        int kind; // 0 one number, 1 string then number, 2 one string, 3 char then string, 4 nothing
        uint32_t number;
        const std::u16string *text;
    };
    const Case cases[] = {
        {"|#%X", U("|#FF"), 0, 255, nullptr},
        {"%s%d", U("Label3"), 1, 3, &label},
        {"*%08.8lX", U("*00001A2B"), 0, 6699, nullptr},
        {"%5s", U("  abc"), 2, 0, &abc},
        {"%-5s", U("abc  "), 2, 0, &abc},
        {"%5.2s", U("   ab"), 2, 0, &abcdef},
        {"%-5.2s", U("ab   "), 2, 0, &abcdef},
        {"%.2s", U("ab"), 2, 0, &abcdef},
        {"%5s", U("     "), 2, 0, nullptr},
        {"%c%s", U("Abc"), 3, 'A', &bc},
        {"50%", U("50%"), 4, 0, nullptr},
        {"%k", U("%k"), 4, 0, nullptr},
        {"%%d", U("%d"), 4, 0, nullptr},
        {"%hd", U("-1"), 0, 0x1FFFF, nullptr},
        {"[%-4d]", U("[12  ]"), 0, 12, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        std::vector<wchar16> dst(128, 0xFFFF);
        const std::u16string format = U(c.format);
        const wchar16 *text = c.text ? W(*c.text) : nullptr;
        int32_t status = 0;
        switch (c.kind) {
        case 0:
            status = widePrintf(dst.data(), W(format), c.number);
            break;
        case 1:
            status = widePrintf(dst.data(), W(format), text, c.number);
            break;
        case 2:
            status = widePrintf(dst.data(), W(format), text);
            break;
        case 3:
            status = widePrintf(dst.data(), W(format), c.number, text);
            break;
        default:
            status = widePrintf(dst.data(), W(format));
            break;
        }
        EXPECT_EQ(status, 0);
        EXPECT_EQ(Narrow(Out(dst.data())), Narrow(c.expected));
    }
}

TEST(WideFormat, EmptyResultsAndNullArgumentsAnswer0x8600AndLeaveTheDestination) {
    std::vector<wchar16> dst(8, 0x1234);
    const std::u16string s = U("%s"), empty = U("");
    EXPECT_EQ(widePrintf(dst.data(), W(s), W(empty)), kWideFormatEmpty);
    EXPECT_EQ(dst[0], 0x1234);
    EXPECT_EQ(widePrintf(nullptr, W(s), W(empty)), kWideFormatEmpty);
    EXPECT_EQ(widePrintf(dst.data(), nullptr), kWideFormatEmpty);
}

TEST(WideFormat, AHugeFloatingConversionIsCutAtTheNarrowBuffer) {
    std::vector<wchar16> dst(1024, 0);
    dst[1000] = 0xABCD;
    const std::u16string f = U("%f");
    ASSERT_EQ(widePrintf(dst.data(), W(f), 1e300), 0);
    const size_t n = wideLength(dst.data());
    EXPECT_EQ(n, 263u); // the 264-byte buffer, its terminator included
    EXPECT_EQ(dst[0], '1');
    EXPECT_EQ(dst[1000], 0xABCD);
}

TEST(WideStrings, TokensSpansAndComparisons) {
    std::u16string s = U(",,ab,c");
    const std::u16string comma = U(",");
    wchar16 *token = wideFirstToken(const_cast<wchar16 *>(W(s)), W(comma));
    ASSERT_NE(token, nullptr);
    EXPECT_EQ(Narrow(Out(token)), "ab");
    EXPECT_EQ(Narrow(Out(W(s))), ",,ab");
    std::u16string only = U(",,,");
    EXPECT_EQ(wideFirstToken(const_cast<wchar16 *>(W(only)), W(comma)), nullptr);
    const std::u16string none = U("");
    EXPECT_EQ(wideFirstToken(const_cast<wchar16 *>(W(only)), W(none)), W(only));

    // Exactly n units are compared, past a terminator too.
    const wchar16 a[] = {'a', 0, 'x'}, b[] = {'a', 0, 'y'};
    EXPECT_EQ(wideCompareLimited(a, b, 2), 0);
    EXPECT_EQ(wideCompareLimited(a, b, 3), -1);
    EXPECT_EQ(wideCompare(a, b), 0);
    const wchar16 accented[] = {0xE9, 0};
    EXPECT_EQ(wideCompareBasic(accented, accented, 1), 1);

    const std::u16string text = U("hello world"), set = U("leh"), world = U("wor");
    EXPECT_EQ(wideSpan(W(text), W(set)), 4u);
    const std::u16string space = U(" ");
    EXPECT_EQ(wideSpanNot(W(text), W(space)), 5u);
    EXPECT_EQ(wideFindSubstring(W(text), W(world)) - W(text), 6);
    EXPECT_EQ(wideFindSubstring(W(none), W(world)), nullptr);
    EXPECT_EQ(wideFindLast(W(text), 'o') - W(text), 7);
}

TEST(WideStrings, CopiesStopAtTheirLimitWithoutATerminator) {
    const std::u16string src = U("abcdef");
    std::vector<wchar16> dst(8, 0x7777);
    wideCopyLimited(dst.data(), W(src), 3);
    EXPECT_EQ(dst[2], 'c');
    EXPECT_EQ(dst[3], 0x7777);
    std::vector<wchar16> joined(16, 0);
    wideFromNarrow(joined.data(), "ab");
    wchar16 *end = wideAppendNarrow(joined.data(), "cd");
    EXPECT_EQ(end - joined.data(), 4);
    EXPECT_EQ(Narrow(Out(joined.data())), "abcd");
}

TEST(WideStrings, CaseChangesHandBackWhatIsNotBasicToTheConverter) {
    dialog_test::FakeIde ide;
    setWideServices(&ide.converter, 1);
    std::u16string s = U("abc");
    s += char16_t(0xE9);
    s += U("x");
    wideUpper(const_cast<wchar16 *>(W(s)));
    EXPECT_EQ(s[0], u'A');
    EXPECT_EQ(s[3], 0xC9);
    EXPECT_EQ(s[4], u'X');
    EXPECT_EQ(wideCharUpper(0xFF41, kFullWidthFlag), 0xFF21);
    EXPECT_EQ(wideCharLower(0xFF21, kFullWidthFlag), 0xFF41);
    EXPECT_FALSE(wideServicesInUse());
    setWideServices(nullptr, 0);
}

} // namespace

namespace {

TEST(WideServices, WhatIsNotBasicGoesThroughTheConverter) {
    dialog_test::FakeIde ide;
    setWideServices(&ide.converter, 1);
    // The stand-in converter turns the bytes from 0xC0 up into units 0x100
    // higher, and back.
    wchar16 wide[16] = {};
    EXPECT_EQ(narrowToWide(wide, "ab\xE9z"), 0);
    EXPECT_EQ(wide[0], 'a');
    EXPECT_EQ(wide[2], 0x1E9);
    EXPECT_EQ(wide[3], 'z');
    EXPECT_EQ(wide[4], 0);
    char narrow[16] = {};
    EXPECT_EQ(wideToNarrow(narrow, wide), 0);
    EXPECT_STREQ(narrow, "ab\xE9z");
    const std::u16string plain = U("plain");
    EXPECT_EQ(wideToNarrow(narrow, W(plain)), 0);
    EXPECT_STREQ(narrow, "plain");

    // Collation: basic units directly, the rests as narrow text.
    const wchar16 a[] = {'x', 0x1C1, 0}, b[] = {'x', 0x1C2, 0}, c[] = {'y', 0x1C1, 0};
    EXPECT_EQ(wideCollateLimited(a, b, 3), -1);
    EXPECT_EQ(wideCollateLimited(b, a, 3), 1);
    EXPECT_EQ(wideCollateLimited(a, a, 3), 0);
    EXPECT_EQ(wideCollateLimited(a, c, 3), -1);
    EXPECT_EQ(wideCollateLimited(a, b, 1), 0);

    // Full-width letters shift before the converter upper-cases each segment.
    wchar16 mixed[] = {0xFF41, 'b', 0, 0xE9, 'c'};
    wideUpperLimited(mixed, 5);
    EXPECT_EQ(mixed[0], 0xFF21);
    EXPECT_EQ(mixed[1], 'B');
    EXPECT_EQ(mixed[3], 0xC9);
    EXPECT_EQ(mixed[4], 'C');
    wideLowerLimited(mixed, 2);
    EXPECT_EQ(mixed[0], 0xFF41);
    EXPECT_EQ(mixed[1], 'b');

    EXPECT_EQ(wideByteLengthOrServices(W(plain), 1), 10u);
    EXPECT_EQ(wideByteLengthOrServices(W(plain), 0), 15u);
    wchar16 number[64] = {};
    wideFromNumber(number, 2.5);
    EXPECT_EQ(Narrow(Out(number)), "2.500000");
    EXPECT_FALSE(wideServicesInUse());
    setWideServices(nullptr, 0);
    // Without a converter what is not basic is cut to a byte.
    EXPECT_EQ(wideToNarrow(narrow, a), 1);
    EXPECT_EQ(narrow[1], '?');
}

} // namespace
