// The evaluator, the stack coercions and the type check.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kstrexpr/kstrexpr.h"
#include "misc/exprcode.h"
#include "misc/exprplat.h"
#include "misc/exprstate.h"
#include "misc/tests/test_support.h"

using exprtest::Compile;
using exprtest::FieldValues;
using exprtest::Record;
using exprtest::Show;
using exprtest::Start;

namespace {

std::string Eval(const std::string &formula, const Record &rec) {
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

TEST(Evaluate, PriceTimesFactorAboveLimit) {
    ASSERT_TRUE(Start());
    Record r;
    r.numbers[101] = 90;
    EXPECT_EQ(Eval("Price * 1.2 > 100", r), "B:1");
    r.numbers[101] = 80;
    EXPECT_EQ(Eval("Price * 1.2 > 100", r), "B:0");
    r.numbers.erase(101); // blank Price
    EXPECT_EQ(Eval("Price * 1.2 > 100", r), "B:0");
}

TEST(Evaluate, OperatorsOnValuesAndBlanks) {
    ASSERT_TRUE(Start());
    Record full;
    full.numbers[101] = 7;
    full.texts[102] = "hello";
    full.texts[103] = "ABC";
    full.integers[104] = toDate(2000, 2, 28);
    full.integers[105] = toTime(23, 0, 0, 0);
    full.bools[106] = 1;
    full.texts[107] = std::string("long memo") + '\0';
    Record blank; // every field blank
    struct Case {
        const char *formula;
        const Record *rec;
        const char *result;
    } cases[] = {
        {"Price / 0", &full, "N:blank"},
        {"Price / Price", &blank, "N:blank"},
        {"0 / 5", &full, "N:0"},
        {"Price + 3", &blank, "N:3"},
        {"3 - Price", &blank, "N:3"},
        {"Price - 3", &blank, "N:-3"},
        {"Price * 2", &blank, "N:0"},
        {"-Price", &blank, "N:0"},
        {"-Price", &full, "N:-7"},
        {"2 + 3 * 4 - 6 / 2", &full, "N:11"},
        {"Due + 1", &full, "D:730179"},
        {"Due - 1", &full, "D:730177"},
        {"Due - Due", &full, "N:0"},
        {"Due - '1/1/2000'", &full, "D:730177"}, // a text is read as a number: 1
        {"At + 720000", &full, "I:360000"},      // 23:00 plus two hours wraps to 01:00
        {"At - At", &full, "N:0"},
        {"1 = 1.00000000001", &full, "B:1"},
        {"1 = 1.000000001", &full, "B:0"},
        {"Note = 'hello'", &full, "B:1"},
        {"Note > 'HELLN'", &full, "B:1"},
        {"Price = '7'", &full, "B:1"},  // the number formatted, texts compared
        {"'10' < Price", &full, "B:1"}, // as texts: "10" before "7"
        {"Due = '2/28/2000'", &full, "B:1"},
        {"Due < '3/1/2000'", &full, "B:1"},
        {"Price < Due", &full, "B:1"},
        {"Paid = (1 = 2)", &blank, "B:1"}, // a blank true/false equals false
        {"NOT Paid", &blank, "B:1"},
        {"NOT Paid", &full, "B:0"},
        {"Paid AND 1 = 1", &blank, "B:0"},
        {"Paid OR 1 = 1", &blank, "B:1"},
        {"Paid OR Paid", &blank, "B:0"},
        {"Price = Price", &blank, "B:1"}, // two blanks are equal
        {"Price < 0", &blank, "B:1"},     // a blank is less than any value
        {"'abc' = 'ABC'", &full, "B:1"},
        {"Code = 'abc'", &full, "B:0"}, // Code compares with case
        {"Code = 'ABC'", &full, "B:1"},
        {"Note", &blank, "T:blank"},
        {"Memo", &full, "T:long memo"},
        {"Memo", &blank, "T:blank"},
        {"Note + 1", &full, "N:1"}, // a text that is no number reads as blank
    };
    for (const Case &c : cases)
        EXPECT_EQ(Eval(c.formula, *c.rec), c.result) << c.formula;
}

TEST(Evaluate, CaseMarkerSwitchesTextComparison) {
    ASSERT_TRUE(Start());
    std::vector<uint8_t> code = Compile("'abc' = 'ABC'");
    ASSERT_EQ(code[0], 25);
    Record rec;
    ExprResult r{};
    ASSERT_EQ(exprEval(code.data(), &r, FieldValues, nullptr, &rec), 0);
    EXPECT_EQ(Show(r), "B:1");
    code[0] = 24;
    ASSERT_EQ(exprEval(code.data(), &r, FieldValues, nullptr, &rec), 0);
    EXPECT_EQ(Show(r), "B:0");
    // With case, the shorter text comes first on equal bytes.
    std::vector<uint8_t> shorter = Compile("'ab' < 'abc'");
    shorter[0] = 24;
    ASSERT_EQ(exprEval(shorter.data(), &r, FieldValues, nullptr, &rec), 0);
    EXPECT_EQ(Show(r), "B:1");
}

// A text field whose callback writes nothing shows the size letters; one that
// points at its own text is used where it lies.
int32_t Untouched(uint32_t, void **, int32_t *blank, void *) {
    *blank = 0;
    return 0;
}
int32_t OwnText(uint32_t, void **value, int32_t *blank, void *) {
    static const char kText[] = "elsewhere";
    *value = const_cast<char *>(kText);
    *blank = 0;
    return 0;
}
int32_t FailingRecord(uint32_t, void **, int32_t *, void *) { return 5; }

TEST(Evaluate, FieldCallbackForms) {
    ASSERT_TRUE(Start());
    std::vector<uint8_t> code = Compile("Code");
    ExprResult r{};
    ASSERT_EQ(exprEval(code.data(), &r, Untouched, nullptr, nullptr), 0);
    EXPECT_EQ(Show(r), "T:AAAAAAAA");
    ASSERT_EQ(exprEval(code.data(), &r, OwnText, nullptr, nullptr), 0);
    EXPECT_EQ(Show(r), "T:elsewhere");
    EXPECT_EQ(exprEval(code.data(), &r, FailingRecord, nullptr, nullptr), EXPR_ERR_FIELD);
    EXPECT_EQ(kx::gExprLibrary.depth, 0);
    // A field type above 5 in stored code fails without a call.
    const uint8_t bad[] = {25, 21, 7, 1, 0, 0, 0, 4, 0, 0};
    EXPECT_EQ(exprEval(bad, &r, FieldValues, nullptr, nullptr), EXPR_ERR_FIELD);
}

// Evaluation nests through the field callback: the inner run grows the
// string pool, and the outer run's texts follow their moved bytes.
struct Nest {
    std::vector<uint8_t> inner;
    int32_t innerStatus = -1;
};
int32_t Nesting(uint32_t id, void **value, int32_t *blank, void *context) {
    Nest &n = *static_cast<Nest *>(context);
    *blank = 0;
    if (id == 102) {
        std::strcpy(*reinterpret_cast<char **>(value), "outer");
        return 0;
    }
    if (id == 103) { // the inner formula's big text field
        std::memset(*reinterpret_cast<char **>(value), 'z', 4000);
        (*reinterpret_cast<char **>(value))[4000] = 0;
        return 0;
    }
    ExprResult r{};
    n.innerStatus = exprEval(n.inner.data(), &r, Nesting, nullptr, context);
    // Whatever the inner run did, move every text down and spoil the space
    // they left: the outer run must follow its texts to their new place.
    kx::PoolCompact();
    std::memset(kx::gExprLibrary.pool + kx::gExprLibrary.poolUsed, 'X',
                kx::gExprLibrary.poolCap - kx::gExprLibrary.poolUsed);
    double d = 7;
    std::memcpy(*value, &d, 8);
    return 0;
}

TEST(Evaluate, NestedEvaluationKeepsOuterEntries) {
    ASSERT_TRUE(Start());
    Nest n;
    // The inner formula reads Code with a size of 4000 (hand-made code).
    n.inner = {25, 21, 1, 103, 0, 0, 0, 0xA0, 0x0F, 17, 1, 'z', 0, 2, 0};
    ExprResult r{};
    uint32_t before = kx::gExprLibrary.compactions;
    // A freed text at the pool's start leaves a hole for the compaction.
    int32_t hole = kx::PoolNewSlot();
    for (char c : std::string("hole"))
        kx::PoolAppendChar(c);
    kx::PoolAppendChar(0);
    kx::PoolFreeSlot(hole);
    std::vector<uint8_t> both = Compile("Note = 'outer' AND Price = 7");
    ASSERT_EQ(exprEval(both.data(), &r, Nesting, nullptr, &n), 0);
    EXPECT_EQ(n.innerStatus, 0);
    EXPECT_EQ(Show(r), "B:1");
    // The text entry pushed before the nested run survives it.
    std::vector<uint8_t> keep = Compile("Note > Price");
    ASSERT_EQ(exprEval(keep.data(), &r, Nesting, nullptr, &n), 0);
    EXPECT_EQ(Show(r), "B:1"); // "outer" after "7" as texts
    EXPECT_GT(kx::gExprLibrary.compactions, before);
}

TEST(Evaluate, StoredCodeRoundTrip) {
    ASSERT_TRUE(Start());
    Record rec;
    rec.numbers[101] = 90;
    rec.texts[102] = "it's";
    for (const char *f : {"Price * 1.2 > 100", "Note = 'it''s' AND NOT (Price < 0)", "-(Price - 100) / 2"}) {
        std::vector<uint8_t> code = Compile(f);
        ExprResult r1{}, r2{};
        ASSERT_EQ(exprEval(code.data(), &r1, FieldValues, nullptr, &rec), 0);
        std::string first = Show(r1);
        // Stored, read back through the decoder and the encoder, evaluated.
        std::vector<kx::Instr> in;
        uint32_t len = 0;
        ASSERT_EQ(exprCheckCode(code.data(), static_cast<uint32_t>(code.size()), &len), 0);
        ASSERT_EQ(kx::DecodeCode(code.data(), len, &in, nullptr), 0);
        std::vector<uint8_t> stored;
        kx::EncodeCode(in, &stored);
        ASSERT_EQ(stored, code);
        ASSERT_EQ(kx::Evaluate(stored.data(), stored.size(), &r2, FieldValues, nullptr, &rec), 0);
        EXPECT_EQ(Show(r2), first) << f;
    }
}

TEST(Evaluate, ValueStackOverflow) {
    ASSERT_TRUE(Start());
    // 221 constants pushed before any operator: the stack holds 220.
    std::vector<uint8_t> code = {25};
    for (int i = 0; i < 221; ++i) {
        code.push_back(16);
        for (int k = 0; k < 8; ++k)
            code.push_back(0);
    }
    for (int i = 0; i < 220; ++i)
        code.push_back(10);
    code.push_back(0);
    ExprResult r{};
    EXPECT_EQ(exprEval(code.data(), &r, FieldValues, nullptr, nullptr), EXPR_ERR_STACK);
    EXPECT_EQ(kx::gExprLibrary.depth, 0);
    int32_t t, s;
    EXPECT_EQ(exprType(code.data(), &t, &s), EXPR_ERR_STACK);
}

// Every value type coerced to every other, and blanks.
TEST(Coercion, EveryPairOfTypes) {
    ASSERT_TRUE(Start());
    using namespace kx;
    uint32_t cy, cm, cd;
    LocalDate(&cy, &cm, &cd);
    static const char kTwelve[] = "12";
    auto make = [&](int32_t type, bool isBlank) {
        StackValue *sv = Push(type);
        sv->blank = isBlank;
        switch (type) {
        case EXPR_NUMBER:
            sv->v.num = 9000000;
            break;
        case EXPR_TEXT:
            sv->text = kTwelve;
            sv->textLength = 2;
            break;
        case EXPR_DATE:
            sv->v.u32 = 730179;
            break;
        case EXPR_TIME:
            sv->v.u32 = toTime(13, 5, 0, 0);
            break;
        case EXPR_BOOL:
            sv->v.b = 1;
            break;
        }
        return sv;
    };
    auto show = [](const StackValue *sv) -> std::string {
        if (sv->blank)
            return "blank";
        switch (sv->type) {
        case EXPR_NUMBER: {
            char b[64];
            doubletoa(sv->v.num, sizeof b, b);
            return b;
        }
        case EXPR_TEXT:
            return std::string(sv->text, sv->textLength);
        case EXPR_BOOL:
            return sv->v.b ? "1" : "0";
        default:
            return std::to_string(sv->v.u32);
        }
    };
    const int32_t types[5] = {EXPR_NUMBER, EXPR_TEXT, EXPR_DATE, EXPR_TIME, EXPR_BOOL};
    const std::string twelfth = std::to_string(toDate(cy, cm, 12));
    // [source][target] in the order number, text, date, time, true/false.
    const std::string expect[5][5] = {
        {"9000000", "9000000", "2000000", "8639999", "1"},
        {"12", "12", twelfth, "4320000", "1"},
        {"730179", "2/29/2000", "730179", "730179", "1"},
        {"4710000", "1:05 PM", "4710000", "4710000", "1"},
        {"1", "Yes", "1", "1", "1"},
    };
    for (int s = 0; s < 5; ++s)
        for (int t = 0; t < 5; ++t) {
            StackValue *sv = make(types[s], false);
            CoerceTo(sv, types[t]);
            EXPECT_EQ(sv->type, types[t]);
            EXPECT_EQ(show(sv), expect[s][t]) << "from " << types[s] << " to " << types[t];
            PopRelease();
            sv = make(types[s], true);
            CoerceTo(sv, types[t]);
            EXPECT_EQ(sv->type, types[t]);
            EXPECT_TRUE(sv->blank);
            PopRelease();
        }
    // The longest time text (two-digit hour, seconds, hundredths and a
    // suffix) is kept whole.
    StackValue *sv = Push(EXPR_TIME);
    sv->v.u32 = (12 * 3600 + 34 * 60 + 56) * 100 + 78;
    EXPECT_EQ(show(ToText(sv)), "12:34:56.78 PM");
    PopRelease();
    // The tolerance of true/false; type 4 leaves the value alone.
    sv = Push(EXPR_NUMBER);
    sv->v.num = 1e-11;
    EXPECT_EQ(ToBool(sv)->v.b, 0);
    sv->type = EXPR_NUMBER;
    sv->v.num = -0.5;
    EXPECT_EQ(ToBool(sv)->v.b, 1);
    EXPECT_EQ(CoerceTo(sv, 4)->type, EXPR_BOOL);
    PopRelease();
    // A pool text read as a number gives up its slot.
    sv = Push(EXPR_NUMBER);
    sv->v.num = 12;
    ToText(sv);
    int32_t slot = sv->slot;
    ASSERT_GE(slot, 0);
    ToNumber(sv);
    EXPECT_EQ(sv->v.num, 12);
    EXPECT_EQ(PoolSlotText(slot), nullptr);
    PopRelease();
    EXPECT_EQ(gExprLibrary.depth, 0);
}

TEST(Typing, ResultTypeAndSize) {
    ASSERT_TRUE(Start());
    struct Case {
        const char *formula;
        int32_t type, size;
    } cases[] = {
        {"'abcde'", EXPR_TEXT, 6},
        {"Due - Due", EXPR_NUMBER, 8},
        {"Due - 1", EXPR_DATE, 4},
        {"1 + Due", EXPR_DATE, 4},
        {"Due + At", EXPR_TIME, 4},
        {"At - At", EXPR_NUMBER, 8},
        {"Note > 1", EXPR_BOOL, 2},
        {"NOT Note", EXPR_BOOL, 2},
        {"-Note", EXPR_NUMBER, 8},
        {"Note", EXPR_TEXT, 20},
        {"Memo", EXPR_LONGTEXT, 4},
        {"Paid", EXPR_BOOL, 2},
        {"If(Paid, 'ab', 'abcdef')", EXPR_TEXT, 7}, // texts: the larger display width
        {"If(Paid, Price, 'abcdef')", EXPR_TEXT, 20},
        {"If(Paid, Price, Due)", EXPR_NUMBER, 8},
        {"Left(Price, 2)", EXPR_TEXT, 20},
        {"Left(Note, 2)", EXPR_TEXT, 20},
        {"Concat(Note, Price, Due)", EXPR_TEXT, 55},
        {"Concat(Note, Memo, Price)", EXPR_LONGTEXT, 21},
        {"Fill(Due, 3)", EXPR_TEXT, 256},
        {"Today()", EXPR_DATE, 4},
        {"Year(Due)", EXPR_NUMBER, 8},
        {"SMin(Due)", EXPR_DATE, 4},
        {"SSum(Due)", EXPR_NUMBER, 8},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> code(512);
        int32_t len = 512, parsed, sum;
        ASSERT_EQ(exprParse(c.formula, &len, code.data(), exprtest::FieldNames, &sum, &parsed, nullptr), 0)
            << c.formula;
        int32_t t = -1, s = -1;
        ASSERT_EQ(exprType(code.data(), &t, &s), 0) << c.formula;
        EXPECT_EQ(t, c.type) << c.formula;
        EXPECT_EQ(s, c.size) << c.formula;
        EXPECT_EQ(kx::gExprLibrary.depth, 0);
    }
    const uint8_t sixth[] = {25, 16, 0, 0, 0, 0, 0, 0, 0, 0, 21, 6, 1, 0, 0, 0, 4, 0, 8, 0};
    int32_t t, s;
    EXPECT_EQ(exprType(sixth, &t, &s), EXPR_ERR_FIELDTYPE);
    EXPECT_EQ(kx::gExprLibrary.depth, 0);
}

} // namespace

namespace {

// A record whose field failId (0 none) fails in the callback.
struct OneFieldFails {
    const Record *rec;
    uint32_t failId;
};
int32_t FailingValues(uint32_t fieldId, void **value, int32_t *blank, void *context) {
    const auto *f = static_cast<const OneFieldFails *>(context);
    if (fieldId == f->failId)
        return -1;
    return FieldValues(fieldId, value, blank, const_cast<Record *>(f->rec));
}

// Runs code alone: its status, and B:1 / B:0 for a true/false result.
std::string RunAlone(const std::vector<uint8_t> &code, const OneFieldFails &f) {
    ExprResult r{};
    const int32_t st = exprEval(code.data(), &r, FailingValues, nullptr, const_cast<OneFieldFails *>(&f));
    return st != 0 ? "status " + std::to_string(st) : Show(r);
}

} // namespace

// A condition split at its ANDs: the operands run one by one in order give
// the whole condition's result and its first failure, blanks and failing
// field reads included; leaving out a quiet operand once one before it is
// false changes no result while the field reads succeed.
TEST(AndOperands, OperandsInOrderGiveTheWholeCondition) {
    ASSERT_TRUE(Start());
    struct Case {
        std::string formula;
        const char *operands; // Q quiet, L may fail otherwise; empty: no split
    };
    const Case cases[] = {
        {"Price > 5 AND Orders.Qty < 3", "QQ"},
        {"Price > 5 AND Note = 'a'", "QL"},
        {"(Price > 5 AND Paid = 1) AND NOT Paid", "QQQ"},
        {"Price > 5 AND (Orders.Qty < 3 AND Due > At)", "QQQ"},
        {"Price > 5 AND (Orders.Qty < 3 OR Note = 'a')", "QL"},
        {"Abs(Price) > 2 AND Price / Orders.Qty <> -Orders.Qty * 2", "LQ"},
        {"(Note <> 'b') AND Due - 1 < Due", "LQ"},
        {"Price > 5 OR Orders.Qty < 3", ""},
        {"Paid AND Price > 5", ""},
        {"Price > 5", ""},
    };
    std::vector<Record> records;
    for (int p = 0; p < 3; ++p)
        for (int q = 0; q < 3; ++q)
            for (int b = 0; b < 3; ++b)
                for (int n = 0; n < 3; ++n) {
                    Record r;
                    if (p)
                        r.numbers[101] = p == 1 ? 3 : 7;
                    if (q)
                        r.numbers[109] = q == 1 ? 2 : 5;
                    if (b)
                        r.bools[106] = static_cast<uint16_t>(b - 1);
                    if (n)
                        r.texts[102] = n == 1 ? "a" : "b";
                    if (p != 1)
                        r.integers[104] = 730000;
                    if (q != 2)
                        r.integers[105] = 360000;
                    records.push_back(r);
                }
    for (const Case &c : cases) {
        const std::vector<uint8_t> code = Compile(c.formula);
        ExprAndOperand ops[8];
        const int32_t n = exprAndOperands(code.data(), static_cast<uint32_t>(code.size()), ops, 8);
        std::string kinds;
        std::vector<std::vector<uint8_t>> parts;
        for (int32_t i = 0; i < n; ++i) {
            kinds += ops[i].quiet ? 'Q' : 'L';
            std::vector<uint8_t> part{code[0]};
            part.insert(part.end(), code.begin() + ops[i].start, code.begin() + ops[i].end);
            part.push_back(kx::kOpEnd);
            parts.push_back(part);
        }
        EXPECT_EQ(kinds, c.operands) << c.formula;
        if (parts.empty())
            continue;
        for (const Record &r : records)
            for (const uint32_t failId : {0u, 101u, 109u, 102u}) {
                const OneFieldFails f{&r, failId};
                const std::string whole = RunAlone(code, f);
                std::string inOrder = "B:1", shortCut = "B:1";
                for (size_t i = 0; i < parts.size(); ++i) {
                    const std::string one = RunAlone(parts[i], f);
                    if (inOrder == "B:1" || inOrder == "B:0")
                        inOrder = one[0] == 's' ? one : one == "B:1" ? inOrder : "B:0";
                    if (shortCut == "B:1" || (shortCut == "B:0" && kinds[i] == 'L'))
                        shortCut = one[0] == 's' ? one : one == "B:1" ? shortCut : "B:0";
                }
                EXPECT_EQ(inOrder, whole) << c.formula << " failing " << failId;
                if (failId == 0) {
                    EXPECT_EQ(shortCut, whole) << c.formula;
                }
            }
    }
    // Stored code Price > 5 AND Price < 1 + 1 + ... whose right operand
    // pushes its ones first: split only while its stack need stays far
    // below the stack, so that no operand overflows it on its own where the
    // whole does not, or the other way round.
    for (const int ones : {50, kx::kStackEntries / 2}) {
        std::vector<uint8_t> code = Compile("Price > 5 AND Price < 1");
        const std::vector<uint8_t> one(code.end() - 12, code.end() - 3); // the constant 1
        const std::vector<uint8_t> tail(code.end() - 3, code.end());     // LT, AND, end
        code.resize(code.size() - 12);
        for (int i = 0; i < ones; ++i)
            code.insert(code.end(), one.begin(), one.end());
        code.insert(code.end(), static_cast<size_t>(ones - 1), kx::kOpAdd);
        code.insert(code.end(), tail.begin(), tail.end());
        ExprAndOperand ops[2];
        EXPECT_EQ(exprAndOperands(code.data(), static_cast<uint32_t>(code.size()), ops, 2), ones == 50 ? 2 : 0);
    }
}

// A comparison of a number field with a constant is recognised with its
// field, operator, constant and order, and nothing else is; the result it
// gives for a value is the evaluator's result of running the code over a
// record with that value, blanks and values within the evaluator's
// tolerance included.
TEST(NumberComparison, RecognisedAndAgreesWithTheEvaluator) {
    ASSERT_TRUE(Start());
    struct Case {
        const char *formula;
        bool recognised;
        uint32_t field;
        uint8_t op;
        bool constantFirst;
        double constant;
    };
    const Case cases[] = {
        {"Price > 900", true, 101, EXPR_CMP_GT, false, 900},
        {"Price < 2.5", true, 101, EXPR_CMP_LT, false, 2.5},
        {"Price <= 7", true, 101, EXPR_CMP_LE, false, 7},
        {"Price >= 7", true, 101, EXPR_CMP_GE, false, 7},
        {"Price = 7", true, 101, EXPR_CMP_EQ, false, 7},
        {"Price <> 7", true, 101, EXPR_CMP_NE, false, 7},
        {"7 < Orders.Qty", true, 109, EXPR_CMP_LT, true, 7},
        {"(Price) >= (0)", true, 101, EXPR_CMP_GE, false, 0},
        {"(7 = Price)", true, 101, EXPR_CMP_EQ, true, 7},
        {"Price > -5", false, 0, 0, false, 0},
        {"Price + 1 > 5", false, 0, 0, false, 0},
        {"Price > Orders.Qty", false, 0, 0, false, 0},
        {"5 > 4", false, 0, 0, false, 0},
        {"Price > 5 AND Price < 9", false, 0, 0, false, 0},
        {"NOT Price > 5", false, 0, 0, false, 0},
        {"Note > 'a'", false, 0, 0, false, 0},
        {"Due > 5", false, 0, 0, false, 0},
        {"Paid = 1", false, 0, 0, false, 0},
        {"Price", false, 0, 0, false, 0},
        {"Abs(Price) > 5", false, 0, 0, false, 0},
    };
    const double values[] = {-1, 0, 6.99999999999, 7, 7.00000000001, 7.0001, 900, 901, 2.5};
    for (const Case &c : cases) {
        const std::vector<uint8_t> code = Compile(c.formula);
        ASSERT_FALSE(code.empty()) << c.formula;
        ExprNumberComparison n{};
        const int32_t got = exprNumberComparison(code.data(), static_cast<uint32_t>(code.size()), &n);
        EXPECT_EQ(got != 0, c.recognised) << c.formula;
        if (!got)
            continue;
        EXPECT_EQ(n.field, c.field) << c.formula;
        EXPECT_EQ(n.op, c.op) << c.formula;
        EXPECT_EQ(n.constantFirst != 0, c.constantFirst) << c.formula;
        EXPECT_EQ(n.constant, c.constant) << c.formula;
        // The code cut short, or without its end, is no comparison.
        for (size_t cut = 1; cut < code.size(); ++cut)
            EXPECT_EQ(exprNumberComparison(code.data(), static_cast<uint32_t>(cut), &n), 0) << c.formula << cut;
        for (int blank = 0; blank < 2; ++blank)
            for (const double v : values) {
                Record r;
                if (!blank)
                    r.numbers[c.field] = v;
                const std::string run = Eval(c.formula, r);
                const bool holds = exprNumberComparisonHolds(n, v, blank != 0);
                EXPECT_EQ(run, holds ? "B:1" : "B:0") << c.formula << " value " << v << " blank " << blank;
            }
    }
    // A code whose first byte is no case marker is refused.
    std::vector<uint8_t> code = Compile("Price > 900");
    code[0] = kx::kOpGroup;
    ExprNumberComparison n{};
    EXPECT_EQ(exprNumberComparison(code.data(), static_cast<uint32_t>(code.size()), &n), 0);
}
