// Key expressions and key buffers: exact buffer bytes, key order (blanks
// first, direction, collation, case), editing the parts, and the current and
// older stored layouts.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kstrexpr/kstrexpr.h"
#include "kstrexpr/key.h"
#include "misc/exprstate.h"
#include "misc/tests/test_support.h"
#include "platform/base/codepage.h"
#include "platform/base/collate.h"
#include "platform/base/lstr.h"

using exprtest::Compile;
using exprtest::FieldValues;
using exprtest::Record;
using exprtest::Start;

namespace {

std::vector<uint8_t> Block(const KeyExpression *k) {
    const auto *p = reinterpret_cast<const uint8_t *>(k);
    return std::vector<uint8_t>(p, p + exprBlockSizeS(k));
}

// A key of Note ascending (text, 20 characters) and Price descending.
KeyExpression *NotePriceKey() {
    KeyExpression *k = nullptr;
    EXPECT_EQ(exprCreateS(&k), 0);
    std::vector<uint8_t> note = Compile("Note"), price = Compile("Price");
    int32_t type = 0, size = 0;
    EXPECT_EQ(exprType(note.data(), &type, &size), 0);
    EXPECT_EQ(type, EXPR_TEXT);
    EXPECT_EQ(exprAddS(note.data(), static_cast<int32_t>(note.size()), type, size + 1, 1, &k), 0);
    EXPECT_EQ(exprAddS(price.data(), static_cast<int32_t>(price.size()), EXPR_NUMBER, 8, 0, &k), 0);
    return k;
}

std::vector<uint8_t> KeyOf(const KeyExpression *k, const Record &r) {
    uint8_t *key = nullptr;
    EXPECT_EQ(exprEvalS(k, FieldValues, const_cast<Record *>(&r), &key), 0);
    return std::vector<uint8_t>(key, key + exprSizeS(k));
}

Record Rec(const char *note, double price, bool hasPrice = true) {
    Record r;
    if (note)
        r.texts[102] = note;
    if (hasPrice)
        r.numbers[101] = price;
    return r;
}

TEST(KeyExpressions, TwoPartKeyBufferBytes) {
    ASSERT_TRUE(Start());
    KeyExpression *k = NotePriceKey();
    ASSERT_TRUE(k);
    EXPECT_EQ(exprSizeS(k), 1 + 21 + 1 + 8);
    std::vector<uint8_t> key = KeyOf(k, Rec("abc", 2.5));
    std::vector<uint8_t> want(31, 0);
    std::memcpy(want.data() + 1, "abc", 3);
    const uint8_t twoAndHalf[8] = {0, 0, 0, 0, 0, 0, 0x04, 0x40}; // 2.5, little-endian
    std::memcpy(want.data() + 23, twoAndHalf, 8);
    EXPECT_EQ(key, want);
    // Blank parts: flag 0x80 and zero bytes.
    key = KeyOf(k, Rec(nullptr, 0, false));
    std::vector<uint8_t> blank(31, 0);
    blank[0] = KEY_BLANK_FLAG;
    blank[22] = KEY_BLANK_FLAG;
    EXPECT_EQ(key, blank);
    EXPECT_EQ(exprIsBlankS(k, key.data()), 1);
    EXPECT_EQ(exprIsBlankS(k, KeyOf(k, Rec(nullptr, 1)).data()), 0);
    exprDelS(k);
    // A text longer than its part is cut to the part's size.
    ASSERT_EQ(exprCreateS(&k), 0);
    std::vector<uint8_t> note = Compile("Note");
    ASSERT_EQ(exprAddS(note.data(), static_cast<int32_t>(note.size()), EXPR_TEXT, 6, 1, &k), 0);
    key = KeyOf(k, Rec("abcdefgh", 1));
    const uint8_t cut[7] = {0, 'a', 'b', 'c', 'd', 'e', 0};
    EXPECT_EQ(key, std::vector<uint8_t>(cut, cut + 7));
    exprDelS(k);
}

TEST(KeyExpressions, KeyOrder) {
    ASSERT_TRUE(Start());
    KeyExpression *k = NotePriceKey();
    struct Case {
        Record a, b;
        int expected;
    };
    const std::vector<Case> cases = {
        {Rec(nullptr, 1), Rec("a", 1), -1},        // blank text first (ascending)
        {Rec("a", 1), Rec("a", 1, false), -1},     // blank number last (descending)
        {Rec("abc", 1), Rec("ABC", 1), 0},         // without case
        {Rec("AB", 5), Rec("ABC", 1), -1},         // a leading part first
        {Rec("b", 1), Rec("a", 2), 1},             // first part decides
        {Rec("a", 2), Rec("a", 1), -1},            // second part descending
        {Rec("a", 1.00000000001), Rec("a", 1), 0}, // numbers within 1e-10
        {Rec("a", 1.0000001), Rec("a", 1), -1},    // ... and beyond (descending)
        {Rec("\xe9t\xe9", 1), Rec("ete", 1), 1},   // accents beside their letter, ties by byte
        {Rec("\xe9t\xe9", 1), Rec("f", 1), -1},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        std::vector<uint8_t> a = KeyOf(k, cases[i].a), b = KeyOf(k, cases[i].b);
        int r = exprCmpValS(a.data(), b.data(), k);
        EXPECT_EQ(r < 0 ? -1 : r > 0 ? 1 : 0, cases[i].expected) << "case " << i;
        int back = exprCmpValS(b.data(), a.data(), k);
        EXPECT_EQ(back < 0 ? -1 : back > 0 ? 1 : 0, -cases[i].expected) << "case " << i;
    }
    exprDelS(k);
}

// Texts compared by case: the order of their bytes after both are put
// through the OEM page whole (random texts of plain, accented and
// unmappable characters, prefixes of one another, empty).
TEST(KeyExpressions, CaseSensitiveTextsFollowTheOemPage) {
    ASSERT_TRUE(Start());
    const uint8_t alphabet[] = {'a', 'B', 'z', 0xE9, 0xC9, 0x80, 0x81, 0x8D, 0x90, 0xA0, 0xFF};
    std::mt19937 rng(11);
    auto random = [&] {
        std::vector<uint8_t> v(1, 0);
        const size_t n = rng() % 5;
        for (size_t i = 0; i < n; ++i)
            v.push_back(alphabet[rng() % sizeof alphabet]);
        v.push_back(0);
        return v;
    };
    auto reference = [](const std::vector<uint8_t> &a, const std::vector<uint8_t> &b) {
        std::string x(reinterpret_cast<const char *>(a.data() + 1)), y(reinterpret_cast<const char *>(b.data() + 1));
        CharToOemBuffA(x.data(), x.data(), static_cast<DWORD>(x.size()));
        CharToOemBuffA(y.data(), y.data(), static_cast<DWORD>(y.size()));
        const int c = std::strcmp(x.c_str(), y.c_str());
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    };
    for (int i = 0; i < 3000; ++i) {
        std::vector<uint8_t> a = random(), b = i % 3 == 0 ? a : random();
        if (i % 5 == 0 && b.size() > 2)
            b.insert(b.end() - 1, alphabet[rng() % sizeof alphabet]); // a longer text with a as its start
        ASSERT_EQ(CmpValues(a.data(), b.data(), EXPR_TEXT, 1), reference(a, b)) << i;
    }
}

// Ignoring case, texts order as their capitals collate (the collation's
// weights, then the capitals' bytes), whatever bytes they hold.
TEST(KeyExpressions, CaseInsensitiveTextsOrderAsTheirCapitalsCollate) {
    ASSERT_TRUE(Start());
    auto reference = [](const std::vector<uint8_t> &a, const std::vector<uint8_t> &b) {
        std::string x(reinterpret_cast<const char *>(a.data() + 1)), y(reinterpret_cast<const char *>(b.data() + 1));
        CharUpperA(x.data());
        CharUpperA(y.data());
        const int c = CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, x.data(), static_cast<int>(x.size()),
                                     y.data(), static_cast<int>(y.size())) -
                      CSTR_EQUAL;
        const int r = c < 0 ? -1 : c > 0 ? 1 : 0;
        // A text sorts after every text that is a leading part of it.
        if (r < 0 && y.size() <= x.size() && x.compare(0, y.size(), y) == 0)
            return x.size() == y.size() ? 0 : 1;
        if (r > 0 && x.size() <= y.size() && y.compare(0, x.size(), x) == 0)
            return x.size() == y.size() ? 0 : -1;
        return r;
    };
    auto text = [](const std::string &s) {
        std::vector<uint8_t> v(1, 0);
        v.insert(v.end(), s.begin(), s.end());
        v.push_back(0);
        return v;
    };
    const std::vector<std::string> table = {
        "",
        "a",
        "A",
        "ab",
        "aB",
        "AB",
        "abc",
        "b",
        "\xE9",
        "\xC9",
        "e",
        "E",
        "\xE9t\xE9",
        "ETE",
        "\xC9T\xC9",
        "\xDF",
        "ss",
        "SS",
        "\xFF",
        "\x9F",
        "y",
        "Y",
        "\xAA",
        "\xBA",
        "\xB5",
        "\x8A",
        "\x9A",
        "s",
        "\xC6",
        "\xE6",
        "ae",
        "1",
        "\xB9",
        "2",
        " ",
        "\xA0",
        " a",
        "\xA0"
        "a",
        "a ",
        "-",
        "!",
        "\x80",
        "\x81",
        "\x8D",
        "\x90",
        "row12",
        "ROW12",
        "row120",
        "row2",
        "Row1",
        "\xD0",
        "\xF0",
        "d",
        "\xDE",
        "\xFE",
        "t",
        "\xD8",
        "\xF8",
        "o",
        "\x83",
        "f",
        "\xD7",
        "\xF7",
        "~",
    };
    for (const std::string &x : table)
        for (const std::string &y : table) {
            const std::vector<uint8_t> a = text(x), b = text(y);
            ASSERT_EQ(CmpValues(a.data(), b.data(), EXPR_TEXT, 0), reference(a, b)) << x << " / " << y;
        }
    // Random texts over letters of both cases, accented letters, digits,
    // spaces and symbols, with equal and leading parts among them.
    const uint8_t alphabet[] = {'a',  'A', 'b',  'B', 'e',  'E', 0xE9, 0xC9, 0xDF, 's',  'S',  0xFF,
                                0x9F, '1', 0xB9, ' ', 0xA0, '-', 0x80, 0x8D, 0xE6, 0xC6, 0xB5, 0xF7};
    std::mt19937 rng(29);
    auto random = [&] {
        std::string s;
        const size_t n = rng() % 6;
        for (size_t i = 0; i < n; ++i)
            s.push_back(static_cast<char>(alphabet[rng() % sizeof alphabet]));
        return s;
    };
    for (int i = 0; i < 20000; ++i) {
        const std::string x = random();
        std::string y = i % 4 == 0 ? x : random();
        if (i % 7 == 0)
            y = x + random(); // x leads y
        const std::vector<uint8_t> a = text(x), b = text(y);
        ASSERT_EQ(CmpValues(a.data(), b.data(), EXPR_TEXT, 0), reference(a, b)) << i;
        ASSERT_EQ(CmpValues(b.data(), a.data(), EXPR_TEXT, 0), reference(b, a)) << i;
    }
}

TEST(KeyExpressions, ValueComparisons) {
    ASSERT_TRUE(Start());
    auto text = [](const char *s) {
        std::vector<uint8_t> v(1, 0);
        v.insert(v.end(), s, s + std::strlen(s) + 1);
        return v;
    };
    // Case-sensitive: byte order after OEM conversion.
    EXPECT_EQ(CmpValues(text("B").data(), text("a").data(), EXPR_TEXT, 1), -1);
    EXPECT_EQ(CmpValues(text("a").data(), text("A").data(), EXPR_TEXT, 0), 0);
    EXPECT_EQ(CmpValues(text("ab").data(), text("a").data(), EXPR_TEXT, 1), 1);
    const uint8_t t1[2] = {1, 0}, t5[2] = {5, 0}, f0[2] = {0, 0};
    EXPECT_EQ(CmpValues2(t1, 0, t5, 0, EXPR_BOOL, 0), 0);
    EXPECT_EQ(CmpValues2(f0, 0, t1, 0, EXPR_BOOL, 0), -1);
    EXPECT_EQ(CmpValues2(f0, 1, t1, 1, EXPR_BOOL, 0), 0);
    EXPECT_EQ(CmpValues2(f0, 1, t1, 0, EXPR_DATE, 0), -1);
    const uint8_t d1[4] = {1, 0, 0, 0}, dbig[4] = {0, 0, 0, 0x80};
    EXPECT_EQ(CmpValues2(dbig, 0, d1, 0, EXPR_DATE, 0), 1); // unsigned
}

TEST(KeyExpressions, EditingParts) {
    ASSERT_TRUE(Start());
    KeyExpression *k = NotePriceKey();
    std::vector<uint8_t> due = Compile("Due");
    // Inserting at 0 keeps every code offset on its own code.
    ASSERT_EQ(exprInsPartS(&k, 0, due.data(), static_cast<int32_t>(due.size()), EXPR_DATE, 4, 1), 0);
    ASSERT_EQ(exprPartCountS(k), 3u);
    const char *names[] = {"Due", "Note", "Price"};
    for (uint32_t i = 0; i < 3; ++i) {
        const uint8_t *code = nullptr;
        int32_t len = 0;
        ASSERT_EQ(exprPartS(k, i, &code, &len, nullptr, nullptr, nullptr), 0);
        std::vector<uint8_t> want = Compile(names[i]);
        EXPECT_EQ(std::vector<uint8_t>(code, code + len), want) << i;
    }
    uint32_t id = 0;
    int32_t dir = -1;
    EXPECT_EQ(GetSortField(k, &id, &dir, 2), 0);
    EXPECT_EQ(id, 101u);
    EXPECT_EQ(dir, 0);
    EXPECT_EQ(GetSortField(k, &id, &dir, -1), EXPR_ERR_NOTOFFERED);
    EXPECT_EQ(exprUsesFldS(k, 104), 1);
    EXPECT_EQ(exprUsesFldS(k, 105), 0);
    // Value type 4, a size that does not fit the type, an index outside the
    // parts: refused, nothing changed.
    const std::vector<uint8_t> before = Block(k);
    EXPECT_EQ(exprInsPartS(&k, 0, due.data(), static_cast<int32_t>(due.size()), EXPR_LONGTEXT, 4, 1), EXPR_ERR_NOFUNC);
    EXPECT_EQ(exprInsPartS(&k, 0, due.data(), static_cast<int32_t>(due.size()), EXPR_NUMBER, 4, 1), EXPR_ERR_NOFUNC);
    EXPECT_EQ(exprDelPartS(k, 3), EXPR_ERR_NOFUNC);
    EXPECT_EQ(exprDelPartS(k, -1), EXPR_ERR_NOFUNC);
    EXPECT_EQ(Block(k), before);
    // Deleting keeps the size; re-adding the same part makes it differ.
    KeyExpression *copy = nullptr;
    ASSERT_EQ(exprLoadS(before.data(), static_cast<uint32_t>(before.size()), &copy), 0);
    EXPECT_EQ(exprCmpS(k, copy), 0);
    EXPECT_EQ(exprDelPartS(k, 0), 0);
    EXPECT_EQ(exprBlockSizeS(k), before.size());
    EXPECT_EQ(exprInsPartS(&k, 0, due.data(), static_cast<int32_t>(due.size()), EXPR_DATE, 4, 1), 0);
    EXPECT_NE(exprCmpS(k, copy), 0);
    exprDelS(copy);
    exprDelS(k);
}

TEST(KeyExpressions, StoredLayouts) {
    ASSERT_TRUE(Start());
    KeyExpression *k = NotePriceKey();
    std::vector<uint8_t> bytes = Block(k);
    // Header: size, reserved word, count; entries in order.
    EXPECT_EQ(kst::LoadLE32(bytes.data() + 4), bytes.size());
    EXPECT_EQ(kst::LoadLE32(bytes.data() + 10), 2u);
    EXPECT_EQ(kst::LoadLE32(bytes.data() + 14), 14u + 40u);    // first code offset
    EXPECT_EQ(kst::LoadLE32(bytes.data() + 14 + 8), 21u);      // text size
    EXPECT_EQ(kst::LoadLE32(bytes.data() + 14 + 20 + 16), 0u); // descending
    KeyExpression *read = nullptr;
    ASSERT_EQ(exprLoadS(bytes.data(), static_cast<uint32_t>(bytes.size()), &read), 0);
    EXPECT_EQ(exprCmpS(k, read), 0);
    exprDelS(read);

    // The older layout, written and read back.
    auto *old = static_cast<uint8_t *>(SortExprToSortExpr3(k));
    ASSERT_TRUE(old);
    const uint32_t oldSize = kst::LoadLE16(old + 2);
    EXPECT_EQ(oldSize, 8u + 20u + 10u + 10u);
    EXPECT_EQ(kst::LoadLE16(old + 6), 2u);
    EXPECT_EQ(kst::LoadLE16(old + 8), 28u);     // code offset of part 0
    EXPECT_EQ(kst::LoadLE16(old + 8 + 4), 21u); // its value size
    EXPECT_EQ(kst::LoadLE16(old + 18 + 8), 0u); // part 1 descending
    ASSERT_EQ(exprLoadS302(old, oldSize, &read), 0);
    EXPECT_EQ(exprCmpS(k, read), 0);
    KeyExpression *conv = exprConvertS_From302(old);
    ASSERT_TRUE(conv);
    EXPECT_EQ(exprCmpS(k, conv), 0);
    exprDelS(conv);
    exprDelS(read);

    // Damaged bytes are refused: a size that lies, a part outside the
    // block, code that does not end.
    std::vector<uint8_t> bad = bytes;
    kst::StoreLE32(bad.data() + 4, static_cast<uint32_t>(bad.size() + 1));
    EXPECT_EQ(exprLoadS(bad.data(), static_cast<uint32_t>(bad.size()), &read), EXPR_ERR_SYNTAX);
    bad = bytes;
    kst::StoreLE32(bad.data() + 14 + 12, 200);
    EXPECT_EQ(exprLoadS(bad.data(), static_cast<uint32_t>(bad.size()), &read), EXPR_ERR_SYNTAX);
    bad = bytes;
    bad[bytes.size() - 1] = 1;
    EXPECT_EQ(exprLoadS(bad.data(), static_cast<uint32_t>(bad.size()), &read), EXPR_ERR_SYNTAX);
    std::vector<uint8_t> bad302(old, old + oldSize);
    kst::StoreLE16(bad302.data() + 6, 9);
    EXPECT_EQ(exprLoadS302(bad302.data(), oldSize, &read), EXPR_ERR_SYNTAX);
    EXPECT_EQ(read, nullptr);
    dfreeGFixed(old);
    exprDelS(k);
}

TEST(KeyExpressions, ConvertBuffersAndExtract) {
    ASSERT_TRUE(Start());
    KeyExpression *src = NotePriceKey();
    KeyExpression *dst = nullptr;
    ASSERT_EQ(exprCreateS(&dst), 0);
    std::vector<uint8_t> price = Compile("Price"), note = Compile("Note");
    // Number to text, text to number, and a third part left blank.
    ASSERT_EQ(exprAddS(price.data(), static_cast<int32_t>(price.size()), EXPR_TEXT, 10, 1, &dst), 0);
    ASSERT_EQ(exprAddS(note.data(), static_cast<int32_t>(note.size()), EXPR_NUMBER, 8, 1, &dst), 0);
    ASSERT_EQ(exprAddS(note.data(), static_cast<int32_t>(note.size()), EXPR_TEXT, 4, 1, &dst), 0);
    std::vector<uint8_t> in = KeyOf(src, Rec("12.5", 3));
    std::vector<uint8_t> out(static_cast<size_t>(exprSizeS(dst)) + 4, 0xEE);
    EXPECT_EQ(exprConvertValS(in.data(), out.data(), src, dst), 0);
    EXPECT_EQ(out[0], 0);
    EXPECT_STREQ(reinterpret_cast<char *>(out.data() + 1), "12.5");
    EXPECT_EQ(out[11], 0);
    EXPECT_EQ(kst::LoadLEDouble(out.data() + 12), 3.0);
    EXPECT_EQ(out[20], KEY_BLANK_FLAG);
    EXPECT_EQ(out[25], 0xEE); // nothing written beyond the last part
    exprDelS(dst);

    // Extraction: 0xAAAA copies all; a table no part uses gives none.
    KeyExpression *x = nullptr;
    uint8_t *map = reinterpret_cast<uint8_t *>(1);
    ASSERT_EQ(exprExtractS(src, 0xAAAA, &x, &map, nullptr), 0);
    EXPECT_EQ(exprCmpS(src, x), 0);
    EXPECT_EQ(map, reinterpret_cast<uint8_t *>(1));
    exprDelS(x);
    ASSERT_EQ(exprExtractS(src, 3, &x, &map, nullptr), 0);
    EXPECT_EQ(exprPartCountS(x), 2u); // fields of table 0 are accepted
    EXPECT_EQ(map, nullptr);
    exprDelS(x);
    exprDelS(src);
}

TEST(KeyExpressions, ExtractFollowsTablesAndCalculatedFields) {
    ExprLocale *l = Start();
    ASSERT_TRUE(l);
    ExprHostHooks *hooks = kx::gExprLibrary.hooks;
    ASSERT_TRUE(hooks);
    // Parts on table 2, table 3 (linked to 2 only through the hook) and a
    // calculated field whose code reads table 3.
    auto fieldCode = [](uint32_t id) {
        std::vector<uint8_t> c = {25, 21, 0, 0, 0, 0, 0, 8, 0, 0};
        kst::StoreLE32(c.data() + 3, id);
        return c;
    };
    static std::vector<uint8_t> calc = fieldCode(0x00030002);
    KeyExpression *k = nullptr;
    ASSERT_EQ(exprCreateS(&k), 0);
    for (uint32_t id : {0x00020001u, 0x00030001u, 0x7FFF0001u}) {
        std::vector<uint8_t> c = fieldCode(id);
        ASSERT_EQ(exprAddS(c.data(), static_cast<int32_t>(c.size()), EXPR_NUMBER, 8, 1, &k), 0);
    }
    hooks->calcFieldCode = [](uint32_t, void *) -> const uint8_t * { return calc.data(); };
    hooks->tableLink = [](uint16_t, uint32_t, uint16_t *t) -> int32_t { return *t == 3 ? 1 : 0; };
    KeyExpression *x = nullptr;
    uint8_t *map = nullptr;
    ASSERT_EQ(exprExtractS(k, 2, &x, &map, nullptr), 0);
    EXPECT_EQ(exprPartCountS(x), 3u);
    ASSERT_TRUE(map);
    EXPECT_EQ(map[1], 1);
    EXPECT_EQ(map[2], 1);
    EXPECT_EQ(map[0], 0);
    dfreeGFixed(map);
    exprDelS(x);
    hooks->tableLink = [](uint16_t, uint32_t, uint16_t *) -> int32_t { return 0; };
    ASSERT_EQ(exprExtractS(k, 2, &x, &map, nullptr), 0);
    EXPECT_EQ(exprPartCountS(x), 1u);
    EXPECT_EQ(map, nullptr);
    exprDelS(x);
    // A calculated field that reaches itself ends the walk (part rejected).
    calc = fieldCode(0x7FFF0001);
    hooks->tableLink = nullptr;
    ASSERT_EQ(exprExtractS(k, 2, &x, &map, nullptr), 0);
    EXPECT_EQ(exprPartCountS(x), 2u);
    exprDelS(x);
    hooks->calcFieldCode = nullptr;
    exprDelS(k);
}

int32_t CountField(uint8_t *, void *value) {
    ++*static_cast<int *>(value);
    return 0;
}

TEST(KeyExpressions, RetypingFromTheCode) {
    ASSERT_TRUE(Start());
    KeyExpression *k = nullptr;
    ASSERT_EQ(exprCreateS(&k), 0);
    std::vector<uint8_t> code = Compile("Concat(Left(Note, 3), Price)");
    ASSERT_EQ(exprAddS(code.data(), static_cast<int32_t>(code.size()), EXPR_NUMBER, 8, 1, &k), 0);
    int fields = 0;
    EXPECT_EQ(exprFindFldS(k, CountField, &fields), 0);
    EXPECT_EQ(fields, 2);
    int32_t type = -1, size = -1;
    ASSERT_EQ(exprPartS(k, 0, nullptr, nullptr, &type, &size, nullptr), 0);
    EXPECT_EQ(type, EXPR_TEXT);
    EXPECT_EQ(size, 40); // the display widths of a text of 20 and a number
    // The re-typed part evaluates as text within its size.
    Record r = Rec("abcdef", 1);
    std::vector<uint8_t> key = KeyOf(k, r);
    EXPECT_STREQ(reinterpret_cast<char *>(key.data() + 1), "abc1");
    exprDelS(k);
}

TEST(KeyExpressions, CaseBytes) {
    ASSERT_TRUE(Start());
    KeyExpression *k = nullptr;
    ASSERT_EQ(exprCreateS(&k), 0);
    std::vector<uint8_t> code = Compile("Note");
    // A part without its case byte (older code) gets one.
    ASSERT_EQ(exprAddS(code.data() + 1, static_cast<int32_t>(code.size() - 1), EXPR_TEXT, 21, 1, &k), 0);
    ASSERT_EQ(exprAddS(code.data(), static_cast<int32_t>(code.size()), EXPR_TEXT, 21, 1, &k), 0);
    ASSERT_EQ(exprSetCaseS(
                  &k, [](uint32_t, int32_t *flag, void *) { *flag = 1; }, nullptr),
              0);
    for (uint32_t i = 0; i < 2; ++i) {
        const uint8_t *c = nullptr;
        int32_t len = 0;
        ASSERT_EQ(exprPartS(k, i, &c, &len, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(c[0], 24) << i;
        EXPECT_EQ(len, static_cast<int32_t>(code.size())) << i;
    }
    // Case-sensitive parts order "B" before "a".
    KeyExpression *one = nullptr;
    ASSERT_EQ(exprCreateS(&one), 0);
    const uint8_t *c = nullptr;
    int32_t len = 0;
    exprPartS(k, 0, &c, &len, nullptr, nullptr, nullptr);
    ASSERT_EQ(exprAddS(c, len, EXPR_TEXT, 21, 1, &one), 0);
    std::vector<uint8_t> a = KeyOf(one, Rec("B", 0)), b = KeyOf(one, Rec("a", 0));
    EXPECT_LT(exprCmpValS(a.data(), b.data(), one), 0);
    exprDelS(one);
    exprDelS(k);
}

} // namespace

namespace {

TEST(KeyExpressions, LayoutsDifferByCountTypeOrSize) {
    ASSERT_TRUE(Start());
    KeyExpression *a = NotePriceKey(), *b = NotePriceKey();
    EXPECT_EQ(exprLayoutsDifferS(a, b), 0);
    // Direction and code do not matter; a part's type or size does.
    std::vector<uint8_t> price = Compile("Price");
    KeyExpression *shorter = nullptr, *retyped = nullptr;
    ASSERT_EQ(exprCreateS(&shorter), 0);
    ASSERT_EQ(exprCreateS(&retyped), 0);
    ASSERT_EQ(exprAddS(price.data(), static_cast<int32_t>(price.size()), EXPR_NUMBER, 8, 1, &shorter), 0);
    EXPECT_EQ(exprLayoutsDifferS(a, shorter), 1);
    std::vector<uint8_t> note = Compile("Note");
    ASSERT_EQ(exprAddS(note.data(), static_cast<int32_t>(note.size()), EXPR_TEXT, 21, 0, &retyped), 0);
    ASSERT_EQ(exprAddS(price.data(), static_cast<int32_t>(price.size()), EXPR_TEXT, 8, 0, &retyped), 0);
    EXPECT_EQ(exprLayoutsDifferS(a, retyped), 1);
    exprDelS(a);
    exprDelS(b);
    exprDelS(shorter);
    exprDelS(retyped);
}

} // namespace

namespace {

// A key of the given parts: (source, part type, part size, ascending).
struct PartSpec {
    const char *source;
    int32_t type;
    int32_t size;
    bool ascending;
};
KeyExpression *KeyOfParts(const std::vector<PartSpec> &parts) {
    KeyExpression *k = nullptr;
    EXPECT_EQ(exprCreateS(&k), 0);
    for (const PartSpec &p : parts) {
        std::vector<uint8_t> code = Compile(p.source);
        EXPECT_EQ(exprAddS(code.data(), static_cast<int32_t>(code.size()), p.type, p.size, p.ascending ? 1 : 0, &k), 0)
            << p.source;
    }
    return k;
}

// The value a record holds for a field in its record-buffer form (null when
// blank), as a caller of exprStoreFieldPartS hands it over.
const uint8_t *ValueOf(const Record &r, uint32_t id, std::vector<uint8_t> *room) {
    room->assign(32, 0);
    if (auto n = r.numbers.find(id); n != r.numbers.end())
        std::memcpy(room->data(), &n->second, 8);
    else if (auto t = r.texts.find(id); t != r.texts.end())
        return reinterpret_cast<const uint8_t *>(t->second.c_str());
    else if (auto d = r.integers.find(id); d != r.integers.end())
        std::memcpy(room->data(), &d->second, 4);
    else if (auto b = r.bools.find(id); b != r.bools.end())
        std::memcpy(room->data(), &b->second, 2);
    else
        return nullptr;
    return room->data();
}

// Keys of plain fields made from the values are the evaluation's keys byte
// for byte, for every value type, blanks, empty and cut texts, case-marked
// parts and both directions; parts that run code, convert or keep long
// texts are refused.
TEST(KeyExpressions, FieldPartsStoreWhatTheEvaluationStores) {
    ASSERT_TRUE(Start());
    const std::vector<std::vector<PartSpec>> plain = {
        {{"Note", EXPR_TEXT, 21, true}},
        {{"Note", EXPR_TEXT, 6, false}}, // cut to five characters
        {{"Note", EXPR_TEXT, 2, true}},
        {{"Code", EXPR_TEXT, 9, true}, {"Price", EXPR_NUMBER, 8, false}}, // Code compares with case
        {{"Due", EXPR_DATE, 4, false}, {"At", EXPR_TIME, 4, true}, {"Paid", EXPR_BOOL, 2, true}},
        {{"Price", EXPR_NUMBER, 8, true}, {"Note", EXPR_TEXT, 21, true}, {"Due", EXPR_DATE, 4, true}},
    };
    std::vector<Record> records(1); // all blank
    const char *notes[] = {"", "a", "abcde", "abcdef", "ABCDEFGHIJKLMNOPQRST", "\xE9t\xE9", " lead"};
    const double prices[] = {0.0, -0.0, 2.5, -1e300, 1e-12, 123456789.25};
    const uint32_t dates[] = {1, 730179, 3652059, EXPR_BLANK_DATE};
    for (size_t i = 0; i < 7 * 6; ++i) {
        Record r;
        r.texts[102] = notes[i % 7];
        r.texts[103] = std::string(notes[(i + 3) % 7]).substr(0, 8);
        r.numbers[101] = prices[i % 6];
        r.integers[104] = dates[i % 4];
        r.integers[105] = static_cast<uint32_t>(i * 99991 % EXPR_DAY_TICKS);
        r.bools[106] = static_cast<uint16_t>(i % 3);
        if (i % 5 == 0)
            r.numbers.erase(101);
        if (i % 4 == 1)
            r.integers.erase(104);
        records.push_back(r);
    }
    for (size_t k = 0; k < plain.size(); ++k) {
        SCOPED_TRACE(k);
        KeyExpression *key = KeyOfParts(plain[k]);
        ASSERT_TRUE(key);
        std::vector<ExprFieldPart> parts(plain[k].size() + 1);
        uint32_t count = 0;
        ASSERT_EQ(exprFieldPartsS(key, parts.data(), static_cast<uint32_t>(parts.size()), &count), 0);
        ASSERT_EQ(count, plain[k].size());
        EXPECT_EQ(exprFieldPartsS(key, parts.data(), count - 1, &count), EXPR_ERR_NOTOFFERED);
        ASSERT_EQ(exprFieldPartsS(key, parts.data(), static_cast<uint32_t>(parts.size()), &count), 0);
        for (size_t i = 0; i < count; ++i) {
            EXPECT_EQ(parts[i].type, plain[k][i].type);
            EXPECT_EQ(parts[i].size, static_cast<uint32_t>(plain[k][i].size));
        }
        for (size_t i = 0; i < records.size(); ++i) {
            std::vector<uint8_t> made(static_cast<size_t>(exprSizeS(key)), 0xEE), room;
            uint8_t *at = made.data();
            for (uint32_t p = 0; p < count; ++p) {
                exprStoreFieldPartS(&parts[p], ValueOf(records[i], parts[p].fieldId, &room), at);
                at += parts[p].size + 1;
            }
            EXPECT_EQ(made, KeyOf(key, records[i])) << "record " << i;
        }
        exprDelS(key);
    }
    const std::vector<std::vector<PartSpec>> computed = {
        {{"Price + 1", EXPR_NUMBER, 8, true}}, {{"Note", EXPR_TEXT, 21, true}, {"Left(Note, 3)", EXPR_TEXT, 4, true}},
        {{"Price", EXPR_TEXT, 12, true}},                                      // converted to text
        {{"Due", EXPR_NUMBER, 8, true}},       {{"Note", EXPR_TEXT, 1, true}}, // no room for a character
    };
    for (size_t k = 0; k < computed.size(); ++k) {
        KeyExpression *key = KeyOfParts(computed[k]);
        ASSERT_TRUE(key);
        ExprFieldPart parts[4];
        uint32_t count = 9;
        EXPECT_EQ(exprFieldPartsS(key, parts, 4, &count), EXPR_ERR_NOTOFFERED) << k;
        EXPECT_EQ(count, 0u);
        exprDelS(key);
    }
}

} // namespace
