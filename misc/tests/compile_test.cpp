// The compiler: exact code, texts and names, errors, parsed length, summary
// functions, and stored code that is checked, decoded and re-encoded.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kstrexpr/kstrexpr.h"
#include "misc/exprcode.h"
#include "misc/exprstate.h"
#include "misc/tests/test_support.h"

using exprtest::Compile;
using exprtest::FieldNames;
using exprtest::Start;

namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> b) {
    std::vector<uint8_t> v;
    for (int x : b)
        v.push_back(static_cast<uint8_t>(x));
    return v;
}

int32_t Parse(const std::string &text, std::vector<uint8_t> *code, int32_t *parsed, int32_t *sumSize = nullptr,
              int32_t cap = 512) {
    code->assign(static_cast<size_t>(cap), 0xEE);
    int32_t len = cap;
    int32_t st = exprParse(text.c_str(), &len, code->data(), FieldNames, sumSize, parsed, nullptr);
    if (st == 0)
        code->resize(static_cast<size_t>(len));
    return st;
}

TEST(Compile, PriceTimesFactorAboveLimitGivesExactCode) {
    ASSERT_TRUE(Start());
    std::vector<uint8_t> code;
    int32_t parsed = -1;
    ASSERT_EQ(Parse("Price * 1.2 > 100", &code, &parsed), 0);
    EXPECT_EQ(code, Bytes({25, 21,   0,    101,  0,    0,    0,    8,    0,    // field Price
                           16, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0xF3, 0x3F, // 1.2
                           12,                                                 // *
                           16, 0,    0,    0,    0,    0,    0,    0x59, 0x40, // 100
                           2,  0}));                                           // >, end
    EXPECT_EQ(parsed, 17);
}

TEST(Compile, TextsNamesAndCaseMarker) {
    ASSERT_TRUE(Start());
    struct Case {
        const char *text;
        std::vector<uint8_t> code;
    } cases[] = {
        // doubled quote inside a text constant stands for one
        {"Note = 'it''s'", Bytes({25, 21, 1, 102, 0, 0, 0, 20, 0, 17, 4, 'i', 't', '\'', 's', 0, 8, 0})},
        // a double-quoted field name reaches the callback with its quotes
        {"\"Unit Price\"", Bytes({25, 21, 0, 108, 0, 0, 0, 8, 0, 0})},
        {"Orders.Qty", Bytes({25, 21, 0, 109, 0, 0, 0, 8, 0, 0})},
        // a field that compares with case marks the whole code
        {"Code = 'abc'", Bytes({24, 21, 1, 103, 0, 0, 0, 8, 0, 17, 3, 'a', 'b', 'c', 0, 8, 0})},
        {"'abc' = 'ABC'", Bytes({25, 17, 3, 'a', 'b', 'c', 0, 17, 3, 'A', 'B', 'C', 0, 8, 0})},
        // precedence and grouping
        {"NOT 1 = 2 OR 3", Bytes({25, 16, 0,    0, 0, 0,  0, 0, 0xF0, 0x3F, 16, 0, 0,    0,    0, 0,
                                  0,  0,  0x40, 8, 5, 16, 0, 0, 0,    0,    0,  0, 0x08, 0x40, 7, 0})},
        {"-(1 - 2)", Bytes({25, 16, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 16, 0, 0, 0, 0, 0, 0, 0, 0x40, 11, 18, 14, 0})},
        {"If(Paid, 1, 2)", Bytes({25, 21, 5, 106, 0, 0, 0, 2, 0, 16,   0,  0,  0,  0, 0, 0, 0xF0, 0x3F,
                                  19, 16, 0, 0,   0, 0, 0, 0, 0, 0x40, 19, 15, 23, 0, 3, 0, 0})},
        {"pi()", Bytes({25, 20, 15, 36, 0, 0, 0, 0})},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> code;
        int32_t parsed = 0;
        ASSERT_EQ(Parse(c.text, &code, &parsed), 0) << c.text;
        EXPECT_EQ(code, c.code) << c.text;
        EXPECT_EQ(parsed, static_cast<int32_t>(std::strlen(c.text))) << c.text;
    }
}

TEST(Compile, ErrorsAndParsedLength) {
    ASSERT_TRUE(Start());
    struct Case {
        const char *text;
        int32_t status;
        int32_t parsed;
    } cases[] = {
        {"(Price + 1", EXPR_MSG_OPEN_PAREN, 0},
        {"((1)", EXPR_MSG_OPEN_PAREN, 0},
        {"Price + 1)", EXPR_MSG_CLOSE_PAREN, 9},
        {"Note = 'open", EXPR_MSG_OPEN_TEXT, 4},
        {"\"Unit Price", EXPR_MSG_OPEN_NAME, 0},
        {"Price = 1; Note", EXPR_ERR_SYNTAX, 9}, // the criteria parser splits here
        {"Price +", EXPR_ERR_SYNTAX, 5},
        {"", EXPR_ERR_SYNTAX, 0},
        {"Nothing = 1", EXPR_ERR_FIELD, 0},
        {"Blob", EXPR_ERR_FIELD, 0},
        {"Nofunc(1)", EXPR_ERR_NOFUNC, 0},
        {"Ext90(1)", EXPR_ERR_NOFUNC, 0}, // a function number without a name
        {"Abs(1, 2)", EXPR_ERR_ARGCOUNT, 0},
        {"SSum(Price)", EXPR_ERR_NOSUMMARY, 0},
        {"12abc", EXPR_ERR_FIELD, 0}, // digits followed by letters are one name
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> code;
        int32_t parsed = -1;
        EXPECT_EQ(Parse(c.text, &code, &parsed), c.status) << c.text;
        EXPECT_EQ(parsed, c.parsed) << c.text;
    }
    // A text constant of 256 bytes is refused; 255 is the longest.
    std::vector<uint8_t> code;
    int32_t parsed;
    EXPECT_EQ(Parse("'" + std::string(256, 'x') + "'", &code, &parsed), EXPR_ERR_SYNTAX);
    EXPECT_EQ(Parse("'" + std::string(255, 'x') + "'", &code, &parsed), 0);
}

// Nesting past the compiler's limit is a syntax failure with the result and
// parsed length of a parse that stopped there; the deepest accepted formula
// and the 20,000-deep ones a user might paste compile within the default
// stack. Each row opens one nesting level per repetition; the last row holds
// every precedence level open inside each level, the most stack per level.
TEST(Compile, NestingLimit) {
    ASSERT_TRUE(Start());
    struct Case {
        const char *open;
        const char *close;
        int32_t status; // one level too deep
        int32_t parsed;
    } cases[] = {
        {"(", ")", EXPR_MSG_OPEN_PAREN, 0},
        {"-", "", EXPR_ERR_SYNTAX, 0},
        {"NOT ", "", EXPR_ERR_SYNTAX, 0},
        {"Abs(", ")", EXPR_MSG_OPEN_PAREN, 0},
        {"1 OR 1 AND 1 = 1 + 1 * (", ")", EXPR_MSG_OPEN_PAREN, 1},
    };
    auto nested = [](const Case &c, int32_t depth) {
        std::string text;
        for (int32_t i = 0; i < depth; ++i)
            text += c.open;
        text += "1";
        for (int32_t i = 0; i < depth; ++i)
            text += c.close;
        return text;
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> code;
        int32_t parsed = -1;
        const std::string deepest = nested(c, kx::kMaxNesting);
        EXPECT_EQ(Parse(deepest, &code, &parsed, nullptr, 1 << 16), 0) << c.open;
        EXPECT_EQ(parsed, static_cast<int32_t>(deepest.size())) << c.open;
        for (int32_t depth : {kx::kMaxNesting + 1, 20000}) {
            parsed = -1;
            EXPECT_EQ(Parse(nested(c, depth), &code, &parsed, nullptr, 1 << 16), c.status) << c.open << depth;
            EXPECT_EQ(parsed, c.parsed) << c.open << depth;
        }
    }
    // The limit counts open levels, not how many there are one after another.
    std::string flat;
    for (int32_t i = 0; i < 2 * kx::kMaxNesting; ++i)
        flat += "(-1) + ";
    flat += "1";
    std::vector<uint8_t> code;
    int32_t parsed = -1;
    EXPECT_EQ(Parse(flat, &code, &parsed, nullptr, 1 << 16), 0);
}

// Without picture letters from the host a date picture compiles to itself:
// no character is a letter, and the compiler reads no letters that are not
// there.
TEST(Compile, DatePictureWithoutLetters) {
    ExprLocale *l = Start();
    ASSERT_TRUE(l);
    const char *letters = l->pictureLetters;
    l->pictureLetters = nullptr;
    std::vector<uint8_t> code;
    int32_t parsed = 0;
    const int32_t st = Parse("DateToText(Due, 'MM/DD')", &code, &parsed);
    l->pictureLetters = letters;
    ASSERT_EQ(st, 0);
    std::vector<kx::Instr> in;
    ASSERT_EQ(kx::DecodeCode(code.data(), code.size(), &in, nullptr), 0);
    ASSERT_GE(in.size(), 3u);
    EXPECT_EQ(in[2].op, kx::kOpDatePicture);
    EXPECT_EQ(std::string(in[2].text.begin(), in[2].text.end()), "MM/DD");
}

TEST(Compile, CodeBufferLimits) {
    ASSERT_TRUE(Start());
    std::vector<uint8_t> code;
    int32_t parsed;
    // "Price" needs 10 bytes: one byte less leaves no room for the end opcode.
    EXPECT_EQ(Parse("Price", &code, &parsed, nullptr, 10), 0);
    EXPECT_EQ(code.size(), 10u);
    EXPECT_EQ(Parse("Price", &code, &parsed, nullptr, 9), EXPR_ERR_FULL);
    EXPECT_EQ(Parse("Price", &code, &parsed, nullptr, 0), EXPR_ERR_FULL);
    // A hundred digits in the whole part are too many.
    EXPECT_EQ(Parse(std::string(100, '9'), &code, &parsed), EXPR_ERR_FULL);
    EXPECT_EQ(Parse(std::string(99, '9'), &code, &parsed), 0);
}

TEST(Compile, DecimalCommaAndListSeparator) {
    ExprLocale *l = Start();
    ASSERT_TRUE(l);
    l->decimalSeparator = ',';
    l->thousandsSeparator = '.';
    std::vector<uint8_t> code;
    int32_t parsed;
    ASSERT_EQ(Parse("Round(1,5; 0)", &code, &parsed), 0);
    std::vector<kx::Instr> in;
    ASSERT_EQ(kx::DecodeCode(code.data(), code.size(), &in, nullptr), 0);
    ASSERT_GE(in.size(), 3u);
    EXPECT_EQ(in[1].op, kx::kOpNumber);
    EXPECT_DOUBLE_EQ(in[1].number, 1.5);
    EXPECT_EQ(in.back().op, kx::kOpEnd);
    Start(); // back to US conventions
}

TEST(Compile, SummaryFunctions) {
    ASSERT_TRUE(Start());
    std::vector<uint8_t> code;
    int32_t parsed, sum = -1;
    ASSERT_EQ(Parse("SSum(Price) * 2", &code, &parsed, &sum), 0);
    EXPECT_EQ(code, Bytes({25, 22, 8, 0, 21, 0, 101, 0, 0, 0, 8, 0, 15,   63, 0,
                           1,  0,  0, 0, 16, 0, 0,   0, 0, 0, 0, 0, 0x40, 12, 0}));
    EXPECT_EQ(sum, 8);
    EXPECT_EQ(Parse("SSum(Price) + Price", &code, &parsed, &sum), EXPR_ERR_SUMFIELD);
    EXPECT_EQ(Parse("Price + SSum(Price)", &code, &parsed, &sum), EXPR_ERR_SUMFIELD);
    EXPECT_EQ(Parse("SSum(1) + SMax(2)", &code, &parsed, &sum), EXPR_ERR_TWOSUMMARIES);
    ASSERT_EQ(Parse("Price > 1", &code, &parsed, &sum), 0);
    EXPECT_EQ(sum, 0);
}

TEST(StoredCode, SurvivesDecodeEncodeAndChecks) {
    ASSERT_TRUE(Start());
    const char *formulas[] = {"Price * 1.2 > 100", "Note = 'it''s' AND NOT Paid", "If(Due > 1, 'a', 'b')",
                              "-(1 - 2) / 3"};
    for (const char *f : formulas) {
        std::vector<uint8_t> code = Compile(f);
        uint32_t len = 0;
        ASSERT_EQ(exprCheckCode(code.data(), static_cast<uint32_t>(code.size()), &len), 0) << f;
        EXPECT_EQ(len, code.size());
        std::vector<kx::Instr> in;
        ASSERT_EQ(kx::DecodeCode(code.data(), code.size(), &in, &len), 0);
        std::vector<uint8_t> again;
        kx::EncodeCode(in, &again);
        EXPECT_EQ(again, code) << f;
    }
}

TEST(StoredCode, DamagedOrTruncatedCodeIsRefused) {
    ASSERT_TRUE(Start());
    std::vector<uint8_t> good = Compile("Price * 1.2 > 100");
    for (size_t cut = 0; cut < good.size(); ++cut) // every truncation
        EXPECT_EQ(exprCheckCode(good.data(), static_cast<uint32_t>(cut), nullptr), EXPR_ERR_SYNTAX) << cut;
    // What the evaluator and the type walk, bounded by the same size, make
    // of it: they stop with an error rather than read on (a code without
    // case marker or with a value too many still runs or types).
    struct Case {
        const char *what;
        std::vector<uint8_t> code;
        bool evalFails, typeFails;
    } cases[] = {
        {"no case marker", Bytes({16, 0, 0, 0, 0, 0, 0, 0, 0, 0}), false, false},
        {"operator without operands", Bytes({25, 10, 0}), true, true},
        {"two values at the end", Bytes({25, 16, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0}), true, false},
        {"nothing at the end", Bytes({25, 0}), true, true},
        {"text without its NUL", Bytes({25, 17, 2, 'a', 'b', 'c', 0}), true, true},
        {"call with too few arguments", Bytes({25, 16, 0, 0, 0, 0, 0, 0, 0, 0, 15, 5, 0, 2, 0, 0}), true, true},
        {"unknown function", Bytes({25, 16, 0, 0, 0, 0, 0, 0, 0, 0, 15, 200, 0, 1, 0, 0}), true, true},
        {"skip past the end", Bytes({25, 22, 50, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0}), true, false},
        {"skip into an operand", Bytes({25, 22, 2, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0}), true, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(exprCheckCode(c.code.data(), static_cast<uint32_t>(c.code.size()), nullptr), EXPR_ERR_SYNTAX)
            << c.what;
        // The evaluator and the type walk, bounded by the same size, stop
        // with an error rather than read on.
        ExprResult r{};
        exprtest::Record rec;
        EXPECT_EQ(kx::Evaluate(c.code.data(), c.code.size(), &r, exprtest::FieldValues, nullptr, &rec) != 0,
                  c.evalFails)
            << c.what;
        int32_t t, s;
        EXPECT_EQ(kx::TypeOf(c.code.data(), c.code.size(), &t, &s) != 0, c.typeFails) << c.what;
    }
}

} // namespace

namespace {

// Names and texts of a compilation are pool texts given up at its end; their
// bytes are reused, so compiling again and again does not grow the pool.
TEST(Compile, RepeatedCompilationsReuseThePool) {
    ASSERT_TRUE(Start());
    Compile("Note = 'warm up' AND Price > 1");
    const uint32_t cap = kx::gExprLibrary.poolCap;
    for (int i = 0; i < 3000; ++i)
        Compile("Note = 'some text constant' AND \"Unit Price\" > Price");
    EXPECT_LE(kx::gExprLibrary.poolCap, cap + 256);
    EXPECT_EQ(kx::gExprLibrary.poolStatus, 0);
}

} // namespace
