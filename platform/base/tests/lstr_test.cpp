#include "platform/base/lstr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/base/error.h"

TEST(CharCase, TablesPairEveryLetterOverAllBytes) {
    int upper = 0, lower = 0, alpha = 0;
    for (int b = 0; b < 256; ++b) {
        char c = static_cast<char>(b);
        char up = c, low = c;
        CharUpperBuffA(&up, 1);
        CharLowerBuffA(&low, 1);
        upper += IsCharUpperA(c) ? 1 : 0;
        alpha += IsCharAlphaA(c) ? 1 : 0;
        if (IsCharUpperA(c)) {
            EXPECT_TRUE(IsCharAlphaA(c)) << b;
            EXPECT_EQ(up, c) << b;
            EXPECT_NE(low, c) << b;
            char back = low;
            CharUpperBuffA(&back, 1);
            EXPECT_EQ(back, c) << b; // lower then upper gives the capital again
        } else if (low == c && up != c) {
            ++lower;
        } else {
            EXPECT_EQ(up, c) << b;
            EXPECT_EQ(low, c) << b;
        }
        if (IsCharAlphaNumericA(c) && !IsCharAlphaA(c)) {
            EXPECT_TRUE(b >= '0' && b <= '9') << b;
        }
    }
    EXPECT_EQ(upper, 60);
    EXPECT_EQ(lower, 60);
    EXPECT_EQ(alpha, 125); // five lower-case letters have no capital
    struct Pair {
        BYTE lower, upper;
    } const pairs[] = {{'q', 'Q'}, {0xE9, 0xC9}, {0x9A, 0x8A}, {0x9C, 0x8C}, {0xFF, 0x9F}, {0xFE, 0xDE}};
    for (const Pair &p : pairs) {
        char s[2] = {static_cast<char>(p.lower), 0};
        CharUpperA(s);
        EXPECT_EQ(static_cast<BYTE>(s[0]), p.upper);
    }
    for (BYTE b : {0xDF, 0xB5, 0xF7, 0xD7, 0xAA}) {
        char s[2] = {static_cast<char>(b), 0};
        CharUpperA(s);
        EXPECT_EQ(static_cast<BYTE>(s[0]), b) << int(b);
    }
}

TEST(CharCase, StringCharacterAndBufferForms) {
    char text[] = "Stra\xDF"
                  "e \xE9t\xE9";
    EXPECT_EQ(CharUpperA(text), text);
    EXPECT_STREQ(text, "STRA\xDF"
                       "E \xC9T\xC9");
    EXPECT_EQ(CharLowerA(text), text);
    EXPECT_STREQ(text, "stra\xDF"
                       "e \xE9t\xE9");
    // The character form: the argument's high word is 0.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(CharUpperA(reinterpret_cast<LPSTR>(uintptr_t{0xE9}))), 0xC9u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(CharLowerA(reinterpret_cast<LPSTR>(uintptr_t{'Q'}))),
              static_cast<uintptr_t>('q'));
    // The buffer form goes past NULs and exactly as far as told.
    char buf[] = "ab\0cd";
    EXPECT_EQ(CharUpperBuffA(buf, 4), 4u);
    EXPECT_EQ(std::string(buf, 5), std::string("AB\0Cd", 5));
    EXPECT_EQ(CharLowerBuffA(nullptr, 3), 0u);
}

TEST(CharStep, NextAndPrevStayInsideTheString) {
    const char text[] = "ab";
    EXPECT_EQ(CharNextA(text), text + 1);
    EXPECT_EQ(CharNextA(text + 2), text + 2);
    EXPECT_EQ(CharPrevA(text, text + 2), text + 1);
    EXPECT_EQ(CharPrevA(text, text), text);
}

TEST(CharType, FirstTypeSetFlags) {
    const char text[] = "aZ5 \t\xA0!\x01\xE9\x81";
    WORD types[11] = {};
    ASSERT_TRUE(GetStringTypeA(LOCALE_SYSTEM_DEFAULT, CT_CTYPE1, text, -1, types));
    const WORD expected[] = {
        C1_ALPHA | C1_LOWER | C1_XDIGIT | C1_DEFINED,
        C1_ALPHA | C1_UPPER | C1_DEFINED,
        C1_DIGIT | C1_XDIGIT | C1_DEFINED,
        C1_SPACE | C1_BLANK | C1_DEFINED,
        C1_SPACE | C1_BLANK | C1_CNTRL | C1_DEFINED,
        C1_SPACE | C1_BLANK | C1_DEFINED,
        C1_PUNCT | C1_DEFINED,
        C1_CNTRL | C1_DEFINED,
        C1_ALPHA | C1_LOWER | C1_DEFINED,
        C1_CNTRL,
        C1_CNTRL | C1_DEFINED, // the terminating NUL, counted with -1
    };
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(types[i], expected[i]) << i;
    WORD one[2] = {0xFFFF, 0xFFFF};
    ASSERT_TRUE(GetStringTypeA(0, CT_CTYPE1, "\xB2x", 1, one));
    EXPECT_EQ(one[0], C1_PUNCT | C1_DEFINED); // superscript two is no digit
    EXPECT_EQ(one[1], 0xFFFF);
    SetLastError(0);
    EXPECT_FALSE(GetStringTypeA(0, 2, "a", 1, one));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
    EXPECT_FALSE(GetStringTypeA(0, CT_CTYPE1, "a", 0, one));
}

TEST(Lstr, LengthAndCopy) {
    EXPECT_EQ(lstrlenA(nullptr), 0);
    EXPECT_EQ(lstrlenA("abc"), 3);
    char buf[8];
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(lstrcpynA(buf, "abcdef", 4), buf);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(buf[4], 'x');
    EXPECT_EQ(lstrcpynA(buf, "ab", 8), buf);
    EXPECT_STREQ(buf, "ab");
    EXPECT_EQ(lstrcpynA(buf, "zz", 1), buf);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(lstrcpynA(buf, "zz", 0), buf);
    EXPECT_EQ(buf[0], '\0');
    EXPECT_EQ(lstrcpynA(buf, nullptr, 4), nullptr);
    EXPECT_EQ(lstrcpyA(buf, "hello"), buf);
    EXPECT_STREQ(buf, "hello");
}

TEST(Wsprintf, FormatsTheDocumentedSubset) {
    const WCHAR wide[] = {'w', 0x00E9, 0x0160, 0};
    char out[1100];
    auto run = [&out](int n) { return std::make_pair(n, std::string(out)); };
    std::pair<int, std::string> r;

    r = run(wsprintfA(out, "%d|%i|%u|%x|%X|%ld|%lu", -42, 7, 4000000000u, 0xBEEF, 0xBEEF, -5, 5u));
    EXPECT_EQ(r.second, "-42|7|4000000000|beef|BEEF|-5|5");
    EXPECT_EQ(r.first, static_cast<int>(r.second.size()));
    r = run(wsprintfA(out, "[%5d][%-5d][%05d][%.3d][%#x][%#X][%#x]", 42, 42, -42, 7, 255, 255, 0));
    EXPECT_EQ(r.second, "[   42][42   ][-0042][007][0xff][0XFF][0]");
    r = run(wsprintfA(out, "%hd|%hu|%hx", 70000, 70000, 0x12345));
    EXPECT_EQ(r.second, "4464|4464|2345");
    r = run(wsprintfA(out, "[%s][%6s][%-6s][%.2s][%c][%3c]", "abc", "abc", "abc", "abc", 'z', 'y'));
    EXPECT_EQ(r.second, "[abc][   abc][abc   ][ab][z][  y]");
    r = run(wsprintfA(out, "%S|%ls|%C|%lc|%hs", wide, wide, 0x00E9, 'q', "narrow"));
    EXPECT_EQ(r.second, "w\xE9\x8A|w\xE9\x8A|\xE9|q|narrow");
    r = run(wsprintfA(out, "100%% %s %y %", static_cast<const char *>(nullptr)));
    EXPECT_EQ(r.second, "100% (null) y %");
    EXPECT_EQ(wsprintfA(out, "%d", INT32_MIN), 11);
    EXPECT_STREQ(out, "-2147483648");
}

TEST(Wsprintf, NeverWritesMoreThan1024Bytes) {
    std::string big(3000, 'a');
    char out[2048];
    std::memset(out, 'Z', sizeof out);
    int n = wsprintfA(out, "%s%s", big.c_str(), "tail");
    EXPECT_EQ(n, 1023);
    EXPECT_EQ(out[1023], '\0');
    EXPECT_EQ(out[1024], 'Z');
    n = wsprintfA(out, "%2000d", 1);
    EXPECT_EQ(n, 1023);
    EXPECT_EQ(out[1024], 'Z');
}
