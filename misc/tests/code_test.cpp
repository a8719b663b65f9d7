// Pictures compiled and turned back, display and condition trees, walkers,
// sounds-like keys and summary accumulators.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kstrexpr/kstrexpr.h"
#include "kstrexpr/code.h"
#include "kstrexpr/text.h"
#include "misc/exprstate.h"
#include "misc/tests/test_support.h"

using exprtest::Compile;
using exprtest::FieldValues;
using exprtest::Record;
using exprtest::Start;

namespace {

std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b)
        s += static_cast<char>(c);
    return s;
}

TEST(Pictures, NumberCodesFormatExactly) {
    ASSERT_TRUE(Start());
    struct Case {
        std::string picture;
        double value;
        const char *expected;
    };
    const std::string grouped = Bytes({11, 5, 10, 10, 8, 6, 8, 8});
    const std::string optional = Bytes({11, 5, 10, 10, 8, 6, 10, 10});
    const std::string paren = Bytes({9, 1, '(', 9, ')'});
    const std::string sci = Bytes({9, 6, 8, 8, 3, 13, 9, 8});
    const std::string cond =
        Bytes({17, 3, 12, 'b', 'i', 'g', 12, 18, 15, 3, 12, 'm', 'i', 'd', 12, 18, 12, 's', 'm', 'a', 'l', 'l', 12});
    const std::vector<Case> cases = {
        {grouped, 1234567.891, "1,234,567.89"},
        {grouped, 0.5, "0.50"},
        {optional, 5, "5"},
        {optional, 5.5, "5.5"},
        {paren, -5, "(5)"},
        {paren, 5, "5"},
        {sci, 12345, "1.23E+04"},
        {sci, 0.000123, "1.23E-04"},
        {cond, 5000, "big"},
        {cond, 500, "mid"},
        {cond, 5, "small"},
        {Bytes({9, 12, 'x'}), 5, ""},
    };
    for (const Case &c : cases) {
        char out[128];
        std::string pic = c.picture;
        uint16_t n = NumFormat(pic.data(), c.value, out);
        EXPECT_STREQ(out, c.expected) << c.value;
        EXPECT_EQ(n, std::strlen(c.expected) + 1);
        EXPECT_EQ(pic, c.picture); // the picture is left as it was
    }
    char small[4];
    EXPECT_EQ(NumFormatN(grouped.c_str(), 1234567.891, small, sizeof small), 13u);
    EXPECT_STREQ(small, "1,2");
    std::string pic = cond;
    int32_t len = 0;
    char *s = NumFmtMaxDigit(pic.data(), &len);
    EXPECT_EQ(std::string(s, static_cast<size_t>(len)), Bytes({12, 'b', 'i', 'g', 12}));
    std::string plain = grouped;
    EXPECT_EQ(NumFmtMaxDigit(plain.data(), &len), plain.data());
    EXPECT_EQ(len, 8);
}

TEST(Pictures, CompileAndTurnBack) {
    ASSERT_TRUE(Start());
    struct Case {
        const char *typed;
        std::string codes;
    };
    const std::vector<Case> cases = {
        {"#,##0.00", Bytes({11, 5, 10, 10, 8, 6, 8, 8})},
        {"0;(0)", Bytes({9, 1, '(', 9, ')'})},
        {"0.00E+00", Bytes({9, 6, 8, 8, 3, 13, 9, 8})},
        {".00", Bytes({7, 9, 8})},
        {"<10#", Bytes({16, 10, ' ', 11})},
        {"<1#", Bytes({'<', '1', 11})},
        {"=0#", Bytes({'=', 9, 10})},
        {"0\"a\"\"b\"", Bytes({9, 12, 'a', '"', '"', 'b', 12})},
    };
    for (const Case &c : cases) {
        std::string t = c.typed;
        EXPECT_EQ(ConvNumFmtTo(t.data()), 0) << c.typed;
        EXPECT_EQ(t, c.codes) << c.typed;
        ConvNumFmtFrm(t.data());
        EXPECT_STREQ(t.c_str(), c.typed);
    }
    char open[] = "0\"abc";
    EXPECT_EQ(ConvNumFmtTo(open), EXPR_ERR_SYNTAX);

    // Date pictures: letters to codes, a literal between double quotes, and
    // back again.
    const char *letters = kx::gExprLibrary.hooks->pictureLetters;
    char date[] = "MMM dd, yyyy \"Q\"\"Q\" q";
    EXPECT_EQ(ConvDateFmtTo(date, letters), 0);
    EXPECT_EQ(std::string(date),
              Bytes({1, 1, 1, ' ', 2, 2, ',', ' ', 3, 3, 3, 3, ' ', 7, 'Q', '"', 9, 'Q', 7, ' ', 4}));
    EXPECT_EQ(ConvDateFmtFrm(date), 0);
    EXPECT_STREQ(date, "MMM DD, YYYY \"Q\"\"Q\" Q");
}

TEST(Pictures, DateFormat) {
    ASSERT_TRUE(Start());
    const uint32_t christmas = toDate(1999, 12, 25);
    char out[64];
    const std::string pic = Bytes({1, 1, 1, ' ', 2, 2, ' ', 3, 3, 3, 3});
    EXPECT_EQ(DateFormat(pic.c_str(), christmas, sizeof out, out), 0);
    EXPECT_STREQ(out, "Dec 25 1999");
    EXPECT_EQ(DateFormat(Bytes({4}).c_str(), christmas, sizeof out, out), 0);
    EXPECT_STREQ(out, "4");
    EXPECT_EQ(DateFormat(Bytes({4, 4, ' ', 5, 5, 5, ' ', 6, 6, ' ', 2, 2, 2, 2}).c_str(), christmas, sizeof out, out),
              0);
    EXPECT_STREQ(out, "fourth 3rd second Saturday");
    EXPECT_EQ(DateFormat(Bytes({8, 'o', '\'', 9, 'c', 8, 3, 3}).c_str(), christmas, sizeof out, out), 0);
    EXPECT_STREQ(out, "o'c99");
    EXPECT_EQ(DateFormat(pic.c_str(), EXPR_BLANK_DATE, sizeof out, out), EXPR_ERR_MALFORMED);
    EXPECT_EQ(DateFormat(Bytes({3, 3, 3, 3}).c_str(), christmas, 3, out), EXPR_ERR_FULL);
}

// Field names for the display.
int32_t Names(uint32_t id, int32_t *room, char *at, void *) {
    for (const auto &f : exprtest::Fields())
        if (f.id == id) {
            if (static_cast<int32_t>(f.name.size()) + 1 > *room)
                return EXPR_ERR_FULL;
            std::strcpy(at, f.name.c_str());
            return 0;
        }
    return -77;
}

std::string Display(const std::string &formula, int32_t room = 256, int32_t *status = nullptr) {
    std::vector<uint8_t> code = Compile(formula);
    std::vector<char> buf(static_cast<size_t>(room) + 1, 0);
    int32_t r = room;
    int32_t st = exprDisplay(code.data(), &r, buf.data(), Names, nullptr);
    if (status)
        *status = st;
    else
        EXPECT_EQ(st, 0) << formula;
    return buf.data();
}

TEST(Display, FormulaTextComesBack) {
    ASSERT_TRUE(Start());
    const char *same[] = {
        "Price + Orders.Qty > 10",
        "Pi()",
        "'it''s' = Note",
        "(Price + 1) * 2",
        "Left(Note, 2) <> 'ab'",
        "Price >= 1 AND Price <= 5 OR Paid",
        "Format(Price, '#,##0.00')",
        "DateToText(Due, 'MMM DD \"Q\"')",
        "- Price",
    };
    for (const char *f : same) {
        std::string want = f;
        if (want == "- Price")
            want = " -Price";
        EXPECT_EQ(Display(f), want);
    }
    EXPECT_EQ(Display("NOT Paid"), " NOT Paid");
    EXPECT_EQ(Display("Round(2.50, 1)"), "Round(2.5, 1)");
    // Room: exactly enough, then one byte short.
    const std::string text = Display("Price + 1");
    int32_t st = 0;
    EXPECT_EQ(Display("Price + 1", static_cast<int32_t>(text.size()) + 1, &st), text);
    EXPECT_EQ(st, 0);
    Display("Price + 1", static_cast<int32_t>(text.size()), &st);
    EXPECT_EQ(st, EXPR_ERR_FULL);
    // The callback's failure, and damaged code.
    std::vector<uint8_t> code = Compile("Price + 1");
    kst::StoreLE32(code.data() + 3, 999);
    std::vector<char> buf(64);
    int32_t room = 64;
    EXPECT_EQ(exprDisplay(code.data(), &room, buf.data(), Names, nullptr), -77);
    const uint8_t twoItems[] = {25, 16, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    room = 64;
    EXPECT_EQ(exprDisplay(twoItems, &room, buf.data(), Names, nullptr), EXPR_ERR_MALFORMED);
    // Date and time constants step over their 5 bytes.
    const uint8_t dated[] = {25, 27, 0x43, 0x24, 0x0B, 0, 0};
    room = 64;
    EXPECT_EQ(exprDisplay(dated, &room, buf.data(), Names, nullptr), 0);
    EXPECT_STREQ(buf.data(), "'2/29/2000'");
}

TEST(Display, ConditionTree) {
    ASSERT_TRUE(Start());
    std::vector<uint8_t> code = Compile("Price > 1 + 2 AND (Note = 'x' OR NOT Paid)");
    ExprTreeNode *root = nullptr;
    ASSERT_EQ(exprCreateTree(code.data(), Names, nullptr, &root), 0);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->kind, 2); // AND
    ASSERT_TRUE(root->left && root->right);
    EXPECT_EQ(root->left->kind, 5); // >
    EXPECT_STREQ(root->left->left->text, "Price");
    EXPECT_STREQ(root->left->right->text, "1 + 2");
    EXPECT_EQ(root->right->kind, 1); // OR, in parentheses
    EXPECT_STREQ(root->right->text, "()");
    EXPECT_EQ(root->right->left->kind, 3);
    EXPECT_STREQ(root->right->left->right->text, "'x'");
    EXPECT_STREQ(root->right->right->text, " NOT Paid");
    exprDestroyTree(root);
    exprDestroyTree(nullptr);
}

// A million ANDed terms compile; the tree of that chain is a million nodes
// deep, and it is built, freed, evaluated, typed and shown without recursion.
TEST(Display, MillionTermConditionTree) {
    ASSERT_TRUE(Start());
    constexpr int32_t kTerms = 1000000;
    std::string text = "1";
    text.reserve(static_cast<size_t>(kTerms) * 6);
    for (int32_t i = 1; i < kTerms; ++i)
        text += " AND 1";
    std::vector<uint8_t> code(static_cast<size_t>(kTerms) * 10 + 16);
    int32_t length = static_cast<int32_t>(code.size()), parsed = 0;
    ASSERT_EQ(exprParse(text.c_str(), &length, code.data(), nullptr, nullptr, &parsed, nullptr), 0);
    EXPECT_EQ(parsed, static_cast<int32_t>(text.size()));

    ExprTreeNode *root = nullptr;
    ASSERT_EQ(exprCreateTree(code.data(), Names, nullptr, &root), 0);
    ASSERT_TRUE(root);
    int32_t depth = 0;
    for (const ExprTreeNode *n = root; n->left; n = n->left)
        ++depth;
    EXPECT_EQ(depth, kTerms - 1);
    exprDestroyTree(root);

    ExprResult r{};
    ASSERT_EQ(exprEval(code.data(), &r, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(exprtest::Show(r), "B:1");
    int32_t type = 0, size = 0;
    EXPECT_EQ(exprType(code.data(), &type, &size), 0);
    EXPECT_EQ(type, EXPR_BOOL);
    std::vector<char> shown(text.size() + 16);
    int32_t room = static_cast<int32_t>(shown.size());
    ASSERT_EQ(exprDisplay(code.data(), &room, shown.data(), Names, nullptr), 0);
    EXPECT_EQ(std::string(shown.data()).size(), text.size());
}

int32_t CountFields(uint8_t *operands, void *value) {
    ++*static_cast<int *>(value);
    return operands[0] == EXPR_DATE ? 5 : 0;
}

TEST(Walkers, FieldsSummariesAndCase) {
    ASSERT_TRUE(Start());
    uint32_t id = 0;
    std::vector<uint8_t> one = Compile("Price");
    EXPECT_EQ(GetExprField(one.data(), &id), 0);
    EXPECT_EQ(id, 101u);
    EXPECT_EQ(GetExprField(one.data() + 1, &id), 0);
    EXPECT_EQ(GetExprField(Compile("Price + 1").data(), &id), EXPR_ERR_NOTOFFERED);
    std::vector<uint8_t> code(256);
    int32_t len = 256, sum = 0, parsed = 0;
    ASSERT_EQ(exprParse("2 * SSum(Price + Due * 0)", &len, code.data(), exprtest::FieldNames, &sum, &parsed, nullptr),
              0);
    EXPECT_EQ(exprGetSummaryFunction(code.data()), 63);
    int count = 0;
    EXPECT_EQ(exprFindFld(code.data(), CountFields, &count), 5); // the date field stops the walk
    EXPECT_EQ(count, 2);
    EXPECT_EQ(exprUsesFld(code.data(), 104), 1);
    EXPECT_EQ(exprFindFldSpecial(Compile("Price + Random()").data(), nullptr, nullptr), 42);
    EXPECT_EQ(exprFindFldSpecial(Compile("Price + Abs(1)").data(), nullptr, nullptr), 0);
    std::vector<uint8_t> c = Compile("Note = Code");
    EXPECT_EQ(exprIsCaseSens(c.data()), 1);
    EXPECT_EQ(exprSetCase(
                  c.data(), [](uint32_t, int32_t *, void *) {}, nullptr),
              0);
    EXPECT_EQ(exprIsCaseSens(c.data()), 0);
    uint8_t noMarker[] = {16, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(exprSetCase(noMarker, nullptr, nullptr), -1);
    // Date and time constants are 5 bytes long for every walker.
    const uint8_t dated[] = {25, 27, 21, 21, 21, 21, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(exprUsesFld(dated, 0x1515), 0);
}

TEST(Walkers, StoredPicturesPrepared) {
    ASSERT_TRUE(Start());
    // A document's number picture with "." and "," becomes the locale's.
    kx::gExprLibrary.locale->decimalSeparator = ',';
    kx::gExprLibrary.locale->thousandsSeparator = '.';
    const uint8_t stored[] = {25, 16, 0, 0, 0, 0, 0, 0, 0, 0, 17, 4, '0', '.', '0', '0', 0, 19, 15, 84, 0, 2, 0, 0};
    std::vector<uint8_t> code(stored, stored + sizeof stored);
    EXPECT_EQ(exprFmtCvt(code.data(), 0), 0);
    EXPECT_EQ(code[10], 23);
    EXPECT_EQ(code[13], 6); // the decimal point
    ExprResult r{};
    Record rec;
    ASSERT_EQ(exprEval(code.data(), &r, FieldValues, nullptr, &rec), 0);
    EXPECT_EQ(std::string(static_cast<const char *>(r.value), static_cast<size_t>(r.size)), "0,00");
    Start(); // back to the US conventions
}

TEST(SoundsLike, EnglishKeys) {
    ASSERT_TRUE(Start());
    auto key = [](const char *t) {
        std::vector<char> k(std::strlen(t) + 1);
        int32_t n = MakeSound(t, k.data());
        EXPECT_EQ(n, static_cast<int32_t>(std::strlen(k.data())) + 1);
        return std::string(k.data());
    };
    EXPECT_EQ(key(""), "");
    EXPECT_EQ(key("Robert"), "R163");
    EXPECT_EQ(key("Robert"), key("Rupert"));
    EXPECT_EQ(key("Smith"), key("Smyth"));
    EXPECT_EQ(key("Lee"), key("Leigh"));
    EXPECT_EQ(key("Phil"), key("Fill"));
    EXPECT_EQ(key("Knight"), key("Night"));
    EXPECT_NE(key("Smith"), key("Jones"));
    EXPECT_EQ(key("Mary-Ann 22"), "M6A52");
    EXPECT_EQ(key("abba"), "A1");      // equal codes squeezed
    EXPECT_EQ(key("Tuttut"), "T33");   // a vowel keeps equal codes apart
    EXPECT_EQ(key("bob 117"), "B117"); // digits pass; a separator ends the word
}

struct Summary {
    std::vector<uint8_t> code;
    std::vector<uint8_t> area;
};

Summary SummaryOf(const char *formula) {
    Summary s;
    s.code.resize(256);
    int32_t len = 256, sum = 0, parsed = 0;
    EXPECT_EQ(exprParse(formula, &len, s.code.data(), exprtest::FieldNames, &sum, &parsed, nullptr), 0) << formula;
    s.code.resize(static_cast<size_t>(len));
    s.area.assign(static_cast<size_t>(sum), 0xAB);
    EXPECT_EQ(exprSumInit(s.code.data(), s.area.data()), 0);
    return s;
}

std::string Result(Summary &s) {
    ExprResult r{};
    Record none;
    EXPECT_EQ(exprEval(s.code.data(), &r, FieldValues, s.area.data(), &none), 0);
    if (r.blank)
        return "blank";
    if (r.type == EXPR_NUMBER) {
        double d;
        std::memcpy(&d, r.value, 8);
        char b[64];
        doubletoa(d, sizeof b, b);
        return b;
    }
    uint32_t u;
    std::memcpy(&u, r.value, 4);
    return (r.type == EXPR_DATE ? "D" : "I") + std::to_string(u);
}

TEST(Summaries, OverTablesOfValues) {
    ASSERT_TRUE(Start());
    struct Case {
        const char *formula;
        std::vector<double> prices; // NaN = a blank record
        const char *expected;
    };
    const double blank = NAN;
    const std::vector<Case> cases = {
        {"SAvg(Price)", {}, "blank"},
        {"SAvg(Price)", {blank, blank}, "blank"},
        {"SAvg(Price)", {10, blank, 13}, "11.5"},
        {"SCount(Price)", {1, blank, 3, 0}, "3"},
        {"SSum(Price)", {1.5, blank, 3}, "4.5"},
        {"SMin(Price)", {5, blank, 7}, "5"},
        {"SMax(Price)", {5, blank, 7, -1}, "7"},
        {"SMin(Price)", {}, "blank"},
        {"SStdDev(Price)", {2, 4}, "1"},
        {"SVar(Price)", {2, 4}, "1"},
        {"SVar(Price)", {}, "blank"},
        {"SNPV(Price, 0.1)", {110, 121}, "200"},
        {"SSum(Price) * 2 + 1", {1, 2}, "7"},
    };
    for (const Case &c : cases) {
        Summary s = SummaryOf(c.formula);
        for (double p : c.prices) {
            Record r;
            if (p == p)
                r.numbers[101] = p;
            EXPECT_EQ(exprSumInc(s.code.data(), FieldValues, s.area.data(), &r), 0);
        }
        EXPECT_EQ(Result(s), c.expected) << c.formula;
    }
}

TEST(Summaries, DecrementsAndDates) {
    ASSERT_TRUE(Start());
    Summary avg = SummaryOf("SAvg(Due)");
    for (uint32_t d : {10u, 13u}) {
        Record r;
        r.integers[104] = d;
        ASSERT_EQ(exprSumInc(avg.code.data(), FieldValues, avg.area.data(), &r), 0);
    }
    EXPECT_EQ(Result(avg), "D11");
    // Thousands of dates: the sum runs past 32 bits.
    Summary many = SummaryOf("SAvg(Due)");
    Record r;
    r.integers[104] = 730000;
    for (int i = 0; i < 10000; ++i)
        ASSERT_EQ(exprSumInc(many.code.data(), FieldValues, many.area.data(), &r), 0);
    EXPECT_EQ(Result(many), "D730000");

    Summary min = SummaryOf("SMin(Price)");
    Record five;
    five.numbers[101] = 5;
    exprSumInc(min.code.data(), FieldValues, min.area.data(), &five);
    exprSumDec(min.code.data(), FieldValues, min.area.data(), &five);
    EXPECT_EQ(Result(min), "5"); // minimum cannot take a record out
    Summary sum = SummaryOf("SSum(Price)");
    exprSumInc(sum.code.data(), FieldValues, sum.area.data(), &five);
    exprSumInc(sum.code.data(), FieldValues, sum.area.data(), &five);
    exprSumDec(sum.code.data(), FieldValues, sum.area.data(), &five);
    EXPECT_EQ(Result(sum), "5");
    // Date and time constants are stepped over by their 5 bytes: the date's
    // bytes here would read as a call if taken one by one.
    const uint8_t dated[] = {25, 27, 15,   15,   15, 15, 22, 9, 0, 16, 0, 0,  0, 0,
                             0,  0,  0x14, 0x40, 15, 63, 0,  1, 0, 0,  0, 10, 0};
    std::vector<uint8_t> area(8, 0xAB);
    EXPECT_EQ(exprSumInit(dated, area.data()), 0);
    EXPECT_EQ(area, std::vector<uint8_t>(8, 0));
    EXPECT_EQ(exprSumInc(dated, FieldValues, area.data(), &five), 0);
    EXPECT_EQ(kst::LoadLEDouble(area.data()), 5.0);
    // A summary call without its argument marker is misplaced.
    const uint8_t bad[] = {25, 16, 0, 0, 0, 0, 0, 0, 0, 0, 15, 63, 0, 1, 0, 0, 0, 0};
    EXPECT_EQ(exprSumInc(bad, FieldValues, sum.area.data(), &five), EXPR_ERR_SUMMARY);
    EXPECT_EQ(kx::gExprLibrary.depth, 0);
}

} // namespace
