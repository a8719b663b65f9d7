// Wildcard matching (Like, SqlLike, cmpLike): the same answers as the
// matcher that came before, which tried every split at every star, on every
// short text and pattern over a small alphabet; and patterns that made that
// matcher search for minutes answer at once.
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kstrexpr/kstrexpr.h"
#include "kstrexpr/text.h"
#include "misc/exprplat.h"
#include "misc/tests/test_support.h"

using exprtest::Compile;
using exprtest::Show;
using exprtest::Start;

namespace {

char Lower(char c) {
    kx::LowerBuffer(&c, 1);
    return c;
}

// The earlier matcher, kept as the reference: at a run of stars it tries the
// rest of the pattern at every later text position.
bool ReferenceMatch(const char *t, size_t tn, const char *p, size_t pn, bool sqlMode, bool exactCase) {
    const char many = sqlMode ? '%' : '*';
    const char one = sqlMode ? '_' : '?';
    size_t ti = 0, pi = 0;
    while (ti < tn && pi < pn) {
        char c = p[pi];
        if (c == many) {
            while (pi < pn && p[pi] == many)
                ++pi;
            if (pi == pn)
                return true;
            for (size_t k = ti; k < tn; ++k)
                if (ReferenceMatch(t + k, tn - k, p + pi, pn - pi, sqlMode, exactCase))
                    return true;
            return false;
        }
        if (c == one) {
            ++ti;
            ++pi;
            continue;
        }
        if (!sqlMode && c == '\\' && pi + 1 < pn && (p[pi + 1] == '*' || p[pi + 1] == '?' || p[pi + 1] == '\\')) {
            ++pi;
            c = p[pi];
        }
        if (exactCase ? t[ti] != c : Lower(t[ti]) != Lower(c))
            return false;
        ++ti;
        ++pi;
    }
    if (ti == tn) {
        for (; pi < pn; ++pi)
            if (p[pi] != many)
                return false;
        return true;
    }
    return false;
}

// Every string over the alphabet up to maxLength characters.
std::vector<std::string> AllStrings(const std::string &alphabet, size_t maxLength) {
    std::vector<std::string> out{""};
    for (size_t from = 0; from < out.size(); ++from)
        if (out[from].size() < maxLength)
            for (char c : alphabet)
                out.push_back(out[from] + c);
    return out;
}

struct Mode {
    int32_t sql;
    const char *alphabet; // of the patterns
};

// cmpLike against the earlier matcher on every pattern over each mode's
// alphabet up to patternLength characters (only those with a star when
// starsOnly) and every text, with and without case; both answers must
// occur often enough for the comparison to mean something.
void SameAnswersAsTheEarlierMatcher(const std::vector<std::string> &texts, const std::vector<Mode> &modes,
                                    size_t patternLength, bool starsOnly) {
    size_t matches = 0, tried = 0;
    for (const Mode &m : modes)
        for (const std::string &pat : AllStrings(m.alphabet, patternLength)) {
            if (starsOnly && pat.find(m.sql ? '%' : '*') == std::string::npos)
                continue;
            for (const std::string &text : texts)
                for (int32_t exact = 0; exact < 2; ++exact) {
                    std::string t = text, p = pat;
                    const bool want = ReferenceMatch(t.data(), t.size(), p.data(), p.size(), m.sql != 0, exact != 0);
                    const int32_t got = cmpLike(t.data(), p.data(), m.sql, exact);
                    ASSERT_EQ(got, want ? 1 : 0)
                        << "text '" << text << "' pattern '" << pat << "' sql " << m.sql << " exact " << exact;
                    matches += want;
                    ++tried;
                }
        }
    EXPECT_GT(matches, tried / 50);
    EXPECT_LT(matches, tried / 2);
}

TEST(Like, SameAnswersAsTheEarlierMatcherOnEveryShortPattern) {
    ASSERT_TRUE(Start());
    SameAnswersAsTheEarlierMatcher(AllStrings("aB*\\%", 4), {{0, "Ab*?\\"}, {1, "Ab%_*"}}, 4, false);
}

// Pieces of several plain characters after a run of stars (found by a
// substring search), where their occurrences overlap and repeat in the
// text: the same answers as the earlier matcher on every text of up to 8
// characters and every pattern of up to 6.
TEST(Like, LongPiecesAfterStarsAnswerAsTheEarlierMatcher) {
    ASSERT_TRUE(Start());
    SameAnswersAsTheEarlierMatcher(AllStrings("ab", 8), {{0, "aB*"}, {1, "Ab%"}}, 6, true);
}

// Bytes above 0x7F, whose case the code page maps too (0xC0 and 0xE0, 0x8A
// and 0x9A, 0x9F and 0xFF are pairs; 0xD7 and 0xF7 are not): the same
// answers as the earlier matcher on every short text and pattern.
TEST(Like, HighBytesAnswerAsTheEarlierMatcher) {
    ASSERT_TRUE(Start());
    SameAnswersAsTheEarlierMatcher(AllStrings("a\xC0\xE0\x9F\xFF", 4), {{0, "A\xE0\xC0\xFF*?\\"}}, 4, false);
    SameAnswersAsTheEarlierMatcher(AllStrings("\x8A\x9A\xD7", 5), {{1, "\x9A\x8A\xF7%_"}}, 4, false);
}

// Every pair of byte values, one in the text and one in the pattern, at
// each place the matcher compares bytes: a literal at the start, the
// character a star's search looks for, a short piece after a star and a
// long one (searched differently); with and without case, both modes.
TEST(Like, EveryBytePairComparesAsTheEarlierMatcher) {
    ASSERT_TRUE(Start());
    size_t matches = 0;
    for (int a = 1; a < 256; ++a) {
        const char ca = static_cast<char>(a);
        const std::string texts[] = {std::string(1, ca), "x" + std::string(3, ca) + "y",
                                     "xy" + std::string(12, ca) + "z"};
        for (int b = 1; b < 256; ++b) {
            const char cb = static_cast<char>(b);
            const std::string patterns[] = {std::string(1, cb), "*" + std::string(1, cb) + "?",
                                            "*" + std::string(3, cb) + "*", "*" + std::string(12, cb) + "?"};
            for (const std::string &text : texts)
                for (const std::string &pattern : patterns)
                    for (int32_t sql = 0; sql < 2; ++sql)
                        for (int32_t exact = 0; exact < 2; ++exact) {
                            std::string t = text, p = pattern;
                            const bool want =
                                ReferenceMatch(t.data(), t.size(), p.data(), p.size(), sql != 0, exact != 0);
                            ASSERT_EQ(cmpLike(t.data(), p.data(), sql, exact), want ? 1 : 0)
                                << "text byte " << a << " pattern byte " << b << " '" << pattern << "' sql " << sql
                                << " exact " << exact;
                            matches += want;
                        }
        }
    }
    EXPECT_GT(matches, 255u * 4);
}

// Longer texts in mixed case with pieces of up to 20 plain characters
// between wildcards, cut from the text itself with their case changed or
// made up from its alphabet (so that they overlap themselves and occur
// nearly): the same answers as the earlier matcher, with and without case.
TEST(Like, LongPiecesInMixedCaseAnswerAsTheEarlierMatcher) {
    ASSERT_TRUE(Start());
    uint32_t seed = 17;
    const auto next = [&seed](uint32_t below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % below;
    };
    const std::string alphabet = "aAbB\xC0\xE0";
    const char *wild[] = {"*", "?", "\\*", "\\\\", "*?"};
    size_t matches = 0, tried = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const uint32_t length = 10 + next(50);
        for (uint32_t i = 0; i < length; ++i)
            text += alphabet[next(alphabet.size())];
        std::string pattern = next(4) ? "*" : "";
        for (uint32_t pieces = 1 + next(3); pieces > 0; --pieces) {
            const uint32_t n = 1 + next(20);
            if (next(2)) {
                const uint32_t from = next(length);
                std::string piece = text.substr(from, n);
                for (char &c : piece)
                    if (next(2))
                        c = c == 'a' ? 'A' : c == 'A' ? 'a' : c == 'b' ? 'B' : c == 'B' ? 'b' : c ^ 0x20;
                pattern += piece;
            } else {
                for (uint32_t i = 0; i < n; ++i)
                    pattern += alphabet[next(3)];
            }
            pattern += wild[next(5)];
        }
        for (int32_t exact = 0; exact < 2; ++exact) {
            std::string t = text, p = pattern;
            const bool want = ReferenceMatch(t.data(), t.size(), p.data(), p.size(), false, exact != 0);
            ASSERT_EQ(cmpLike(t.data(), p.data(), 0, exact), want ? 1 : 0)
                << "text '" << text << "' pattern '" << pattern << "' exact " << exact;
            matches += want;
            ++tried;
        }
    }
    EXPECT_GT(matches, tried / 50);
    EXPECT_LT(matches, tried / 2);
}

// Long pieces after a star that overlap themselves (periodic, or one byte
// away from it), followed by what makes the star take one character more
// again and again: each later search for the piece goes on from the
// previous hit. Every text over "ab" of 9 to 12 characters, in both cases
// of the piece, with and without case, both modes.
TEST(Like, RepeatedSearchesForAPieceAnswerAsTheEarlierMatcher) {
    ASSERT_TRUE(Start());
    const char *pieces[] = {"aaaaaaaaa", "ababababa", "aabaabaab", "abaababaa", "aaaaaaaab", "AbAbAbAbA"};
    const char *ends[] = {"", "?", "?b", "*", "a?", "?*b"};
    size_t matches = 0, tried = 0;
    for (const std::string &text : AllStrings("ab", 12)) {
        if (text.size() < 9)
            continue;
        for (const char *piece : pieces)
            for (const char *end : ends)
                for (int32_t sql = 0; sql < 2; ++sql)
                    for (int32_t exact = 0; exact < 2; ++exact) {
                        std::string pattern = std::string(sql ? "%" : "*") + piece + end;
                        for (char &c : pattern)
                            c = sql && c == '?' ? '_' : sql && c == '*' ? '%' : c;
                        std::string t = text, p = pattern;
                        const bool want = ReferenceMatch(t.data(), t.size(), p.data(), p.size(), sql != 0, exact != 0);
                        ASSERT_EQ(cmpLike(t.data(), p.data(), sql, exact), want ? 1 : 0)
                            << "text '" << text << "' pattern '" << pattern << "' exact " << exact;
                        matches += want;
                        ++tried;
                    }
    }
    // Few texts hold a piece of nine: enough of them to mean something.
    EXPECT_GT(matches, 1000u);
    EXPECT_LT(matches, tried / 2);
}

TEST(Like, OrdinaryPatterns) {
    ASSERT_TRUE(Start());
    struct Case {
        const char *text;
        const char *pattern;
        int32_t sql;
        int32_t exact;
        int32_t match;
    } cases[] = {
        {"Smithson", "smith*", 0, 0, 1},
        {"Smithson", "smith*", 0, 1, 0},
        {"Smithson", "*son", 0, 0, 1},
        {"Smithson", "S*h*n", 0, 0, 1},
        {"Smithson", "S*h*x", 0, 0, 0},
        {"Smithson", "Sm?th*", 0, 0, 1},
        {"Smithson", "?????????", 0, 0, 0},
        {"Smithson", "********", 0, 0, 1},
        {"", "*", 0, 0, 1},
        {"", "?", 0, 0, 0},
        {"", "", 0, 0, 1},
        {"a", "", 0, 0, 0},
        {"50% off", "50\\%*", 0, 0, 0},
        {"50% off", "50%*", 0, 0, 1},
        {"50% off", "50%", 1, 0, 1},
        {"a?b", "a\\?b", 0, 0, 1},
        {"axb", "a\\?b", 0, 0, 0},
        {"a\\b", "a\\\\b", 0, 0, 1},
        {"a\\b", "a\\b", 0, 0, 1},
        {"a*", "a\\", 0, 0, 0},
        {"mississippi", "*iss*ppi", 0, 0, 1},
        {"mississippi", "*issi?ppi", 1, 0, 0},
        {"mississippi", "%iss_ppi", 1, 0, 1},
        {"abcabd", "*ab?", 0, 0, 1},
        {"abababc", "*ababc", 0, 1, 1},
        {"abababd", "*abab*c", 0, 1, 0},
        {"xABcaBCy", "*abc?", 0, 0, 1},
        {"xABcaBCy", "*abc?", 0, 1, 0},
        {"a*b*cab*c", "*b\\*c", 0, 1, 1},
        {"aab", "%aab", 1, 1, 1},
        {"aab", "*aab", 1, 1, 0},
        {"mississippi", "*ssi*ssi*", 0, 1, 1},
        {"mississippi", "*ssi*ssi*ssi*", 0, 1, 0},
    };
    for (const Case &c : cases) {
        std::string t = c.text, p = c.pattern;
        EXPECT_EQ(cmpLike(t.data(), p.data(), c.sql, c.exact), c.match) << c.text << " / " << c.pattern;
    }
}

// Patterns with many stars against long texts that almost match: each took
// the earlier matcher time exponential in the number of stars.
TEST(Like, AdversarialPatternsAnswerAtOnce) {
    ASSERT_TRUE(Start());
    const auto start = std::chrono::steady_clock::now();
    std::vector<uint8_t> code = Compile("Like(Fill('a', 40), '*a*a*a*a*a*a*a*a*a*a*b')");
    ASSERT_FALSE(code.empty());
    ExprResult r{};
    ASSERT_EQ(exprEval(code.data(), &r, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(Show(r), "B:0");

    std::string text(1000, 'a');
    std::string stars;
    for (int i = 0; i < 30; ++i)
        stars += "*a";
    std::string noMatch = stars + "*b", match = stars + "*", sqlNoMatch = noMatch;
    for (char &c : sqlNoMatch)
        if (c == '*')
            c = '%';
    EXPECT_EQ(cmpLike(text.data(), noMatch.data(), 0, 0), 0);
    EXPECT_EQ(cmpLike(text.data(), match.data(), 0, 0), 1);
    EXPECT_EQ(cmpLike(text.data(), sqlNoMatch.data(), 1, 1), 0);
    std::string ends = text + "b";
    EXPECT_EQ(cmpLike(ends.data(), noMatch.data(), 0, 0), 1);
    // Far below the minutes the earlier matcher needed, even under the
    // sanitizers on a busy machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

} // namespace
