#include "platform/base/collate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/base/error.h"
#include "platform/base/lstr.h"

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

int Compare(DWORD flags, const std::string &a, const std::string &b) {
    return CompareStringA(LOCALE_USER_DEFAULT, flags, a.data(), static_cast<int>(a.size()), b.data(),
                          static_cast<int>(b.size()));
}

// Strictly ascending in the case-sensitive order, as collate.h documents it.
const std::vector<std::string> kOrdered = {
    "",
    "\x01",
    " ",
    "\xA0",
    "!",
    "-",
    "~",
    "\x80",
    "\xBF",
    "\xD7",
    "\xF7",
    "0",
    "1",
    "\xB9",
    "10",
    "2",
    "9",
    "a",
    "\xAA",
    "\xE0",
    "\xE1",
    "A",
    "\xC0",
    "ab",
    "\xE0"
    "b",
    "Ab",
    "ac",
    "\xE6",
    "\xC6",
    "b",
    "c",
    "\xE7",
    "cz",
    "d",
    "\xF0",
    "e",
    "\xE9",
    "f",
    "\x83",
    "o",
    "\xF8",
    "\x9C",
    "p",
    "s",
    "\x9A",
    "\x8A",
    "\xDF",
    "t",
    "\xFE",
    "u",
    "\xFC",
    "y",
    "\xFF",
    "Y",
    "\x9F",
    "\xDD",
    "z",
    "\x9E",
    "Z",
    "\xB5",
};

std::string RandomString(std::mt19937 &rng) {
    // Mostly letters and a few of everything else, so that ties are common.
    static const std::string alphabet = "aAbB \xE0\xC0\xE9\xC9\xFF\x9F\xDF-1\xB9\x8A\x9A";
    std::uniform_int_distribution<int> len(0, 5), pick(0, 9), any(1, 255),
        letter(0, static_cast<int>(alphabet.size()) - 1);
    std::string s;
    for (int n = len(rng); n > 0; --n)
        s.push_back(pick(rng) == 0 ? static_cast<char>(any(rng)) : alphabet[letter(rng)]);
    return s;
}

} // namespace

TEST(Collation, OrdersTheDocumentedTable) {
    for (size_t i = 0; i < kOrdered.size(); ++i) {
        for (size_t j = 0; j < kOrdered.size(); ++j) {
            int expected = i < j ? -1 : i > j ? 1 : 0;
            EXPECT_EQ(Sign(lstrcmpA(kOrdered[i].c_str(), kOrdered[j].c_str())), expected)
                << "\"" << kOrdered[i] << "\" vs \"" << kOrdered[j] << "\"";
            EXPECT_EQ(Compare(0, kOrdered[i], kOrdered[j]), expected + 2);
        }
    }
}

TEST(Collation, IgnoringCaseEqualsOnlyCaseVariants) {
    struct Case {
        const char *a;
        const char *b;
        int expected;
    } const cases[] = {
        {"abc", "ABC", 0},
        {"aBc", "AbC", 0},
        {"\xE9t\xE9", "\xC9T\xC9", 0},
        {"\xFF", "\x9F", 0},
        {"stra\xDF"
         "e",
         "STRA\xDF"
         "E",
         0},
        {"a", "\xE0", -1},
        {"\xC0", "ab", -1},
        {"\xE0"
         "b",
         "AC", -1},
        {"AB", "abc", -1},
        {"Z", "\xB5", -1},
        {"resume", "r\xE9sum\xE9", -1},
        {"", "a", -1},
        {"\xE6", "B", -1},
        {"\x9C", "P", -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Sign(lstrcmpiA(c.a, c.b)), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(Sign(lstrcmpiA(c.b, c.a)), -c.expected) << c.b << " vs " << c.a;
        EXPECT_EQ(Compare(NORM_IGNORECASE, c.a, c.b), c.expected + 2) << c.a << " vs " << c.b;
    }
}

// lstrcmpA / lstrcmpiA and CompareStringA are one order, and that order is
// total: sorting with it leaves every pair consistent, and equality (ignoring
// case) holds exactly for strings equal up to case.
TEST(Collation, CompareStringAndLstrcmpAgreeAndOrderIsTotal) {
    std::mt19937 rng(1252);
    std::vector<std::string> words(kOrdered.begin(), kOrdered.end());
    for (int i = 0; i < 250; ++i)
        words.push_back(RandomString(rng));
    for (DWORD flags : {DWORD(0), DWORD(NORM_IGNORECASE)}) {
        auto less = [flags](const std::string &a, const std::string &b) { return Compare(flags, a, b) == 1; };
        std::vector<std::string> sorted = words;
        std::sort(sorted.begin(), sorted.end(), less);
        for (size_t i = 0; i < sorted.size(); ++i) {
            for (size_t j = i; j < sorted.size(); ++j) {
                const std::string &a = sorted[i], &b = sorted[j];
                int r = Compare(flags, a, b);
                ASSERT_NE(r, 0);
                ASSERT_LE(r, 2) << "order not transitive at \"" << a << "\" / \"" << b << "\"";
                int l = flags ? lstrcmpiA(a.c_str(), b.c_str()) : lstrcmpA(a.c_str(), b.c_str());
                ASSERT_EQ(Sign(l), r - 2) << a << " / " << b;
                std::string ua = a, ub = b;
                if (flags) {
                    CharUpperBuffA(ua.data(), static_cast<DWORD>(ua.size()));
                    CharUpperBuffA(ub.data(), static_cast<DWORD>(ub.size()));
                }
                ASSERT_EQ(r == 2, ua == ub) << a << " / " << b;
            }
        }
    }
}

TEST(Collation, FlagsAndCounts) {
    EXPECT_EQ(Compare(NORM_IGNORENONSPACE, "resume", "r\xE9sum\xE9"), CSTR_EQUAL);
    EXPECT_EQ(Compare(NORM_IGNORENONSPACE, "resume", "R\xC9SUM\xC9"), CSTR_LESS_THAN);
    EXPECT_EQ(Compare(NORM_IGNORENONSPACE | NORM_IGNORECASE, "resume", "R\xC9SUM\xC9"), CSTR_EQUAL);
    EXPECT_EQ(Compare(NORM_IGNORESYMBOLS, "co-op", "coop"), CSTR_EQUAL);
    EXPECT_EQ(Compare(NORM_IGNORESYMBOLS, "a b", "ab!"), CSTR_EQUAL);
    EXPECT_EQ(Compare(0, "co-op", "coop"), CSTR_LESS_THAN);
    EXPECT_EQ(Compare(SORT_STRINGSORT | NORM_IGNOREWIDTH | NORM_IGNOREKANATYPE, "x", "x"), CSTR_EQUAL);
    // Counts: a count cuts the string; -1 reads to the NUL; a counted NUL sorts first.
    EXPECT_EQ(CompareStringA(0, 0, "abcdef", 3, "abc", -1), CSTR_EQUAL);
    EXPECT_EQ(CompareStringA(0, 0, "ab\0c", 4, "ab", 2), CSTR_GREATER_THAN);
    EXPECT_EQ(CompareStringA(0, 0, "ab\0c", 4, "ab ", 3), CSTR_LESS_THAN);
    SetLastError(0);
    EXPECT_EQ(CompareStringA(0, 0x40000000, "a", -1, "b", -1), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
    SetLastError(0);
    EXPECT_EQ(CompareStringA(0, 0, nullptr, -1, "b", -1), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(CompareStringA(0, 0, "a", -2, "b", -1), 0);
    // lstrcmp and null pointers.
    EXPECT_EQ(lstrcmpA(nullptr, nullptr), 0);
    EXPECT_LT(lstrcmpA(nullptr, ""), 0);
    EXPECT_GT(lstrcmpiA("", nullptr), 0);
}

TEST(Collation, PrimaryWeightsGroupAsDocumented) {
    EXPECT_EQ(kst::CollatePrimary('a'), kst::CollatePrimary('A'));
    EXPECT_EQ(kst::CollatePrimary('a'), kst::CollatePrimary(0xE5));
    EXPECT_EQ(kst::CollatePrimary(' '), kst::CollatePrimary(0xA0));
    EXPECT_EQ(kst::CollatePrimary('2'), kst::CollatePrimary(0xB2));
    EXPECT_EQ(kst::CollatePrimary(0xE6) - 1, kst::CollatePrimary('a'));
    EXPECT_EQ(kst::CollatePrimary('b') - 1, kst::CollatePrimary(0xE6));
    EXPECT_LT(kst::CollatePrimary(0xF7), kst::CollatePrimary('0'));
    EXPECT_LT(kst::CollatePrimary('9'), kst::CollatePrimary('a'));
    // Every byte has a weight; all distinct except the documented groups.
    int distinct = 0;
    std::vector<bool> seen(1024);
    for (int c = 0; c < 256; ++c) {
        int w = kst::CollatePrimary(static_cast<BYTE>(c));
        ASSERT_GT(w, 0);
        ASSERT_LT(w, 1024);
        if (!seen[w]) {
            seen[w] = true;
            ++distinct;
        }
    }
    // 118 controls and symbols (space and no-break space as one), 10 digit
    // groups, 32 letter groups.
    EXPECT_EQ(distinct, 117 + 10 + 32);
}
