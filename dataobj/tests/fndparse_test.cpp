// Criteria text: parsing into parts and connectors, display back, errors,
// and the condition written for drivers.
#include "dataobj/tests/fnd_test_support.h"
#include "kstrexpr/kstrexpr.h"
#include "kstrexpr/key.h"

using namespace fndtest;

namespace {

struct PartWant {
    uint8_t op;
    uint16_t connector;
    std::string value; // text operand, number as text, or "" for blank
    bool caseFlag = false;
};

class CriteriaTest : public FindTest {
  protected:
    // Parses text for field (from 0) of table 1 into a fresh block.
    int32_t Parse(const char *text, uint16_t field, int32_t *first, uint16_t table = 1) {
        FndFree(block_);
        block_ = FndAlloc(1, 2);
        return FndParse(text, &block_, table, field, first, join_);
    }
    std::string Display(uint16_t field, uint16_t table = 1) {
        char *text = nullptr;
        EXPECT_EQ(FndDisplay(block_, 0, field, table, &text, join_), 0);
        return text ? text : "<null>";
    }
    std::string Value(const uint8_t *operand) {
        if (operand[3] & 0x80)
            return "";
        const uint16_t type = U16(operand, 0);
        if (type == 1 || type == 4)
            return OperandText(block_, operand);
        if (type == 0) {
            double d;
            std::memcpy(&d, operand + 4, 8);
            char buf[40];
            std::snprintf(buf, sizeof buf, "%g", d);
            return buf;
        }
        return "type" + std::to_string(type);
    }
    void TearDown() override {
        FndFree(block_);
        FindTest::TearDown();
    }
    uint8_t *block_ = nullptr;
};

TEST_F(CriteriaTest, PartsAndDisplay) {
    struct Case {
        const char *text;
        uint16_t field; // 0 Id, 1 Name, 2 City, 3 Born
        std::vector<PartWant> parts;
        const char *display;
    } cases[] = {
        {"Oslo; Bergen", 2, {{3, 1, "Oslo"}, {3, 0x80, "Bergen"}}, "Oslo; Bergen"},
        {"Oslo & Bergen", 2, {{3, 0, "Oslo"}, {3, 0x80, "Bergen"}}, "Oslo & Bergen"},
        {"Oslo;", 2, {{3, 0x80, "Oslo"}}, "Oslo"},
        {"A...M", 1, {{4, 0x80, "A"}}, "A...M"},
        {"A..M", 1, {{4, 0x80, "A"}}, "A...M"},
        {"'O''Brien'", 1, {{3, 0x80, "O'Brien"}}, "'O''Brien'"},
        {"O''Brien; Smith", 1, {{3, 1, "O'Brien"}, {3, 0x80, "Smith"}}, "'O''Brien'; Smith"},
        {"' Oslo; x '", 2, {{3, 0x80, " Oslo; x "}}, "' Oslo; x '"},
        {"~Jonson", 1, {{9, 0x80, "Jonson"}}, "~Jonson"},
        {"J*n?", 1, {{11, 0x80, "J*n?"}}, "J*n?"},
        {"=A*", 1, {{7, 0x80, "A*"}}, "= 'A*'"},
        {"^Oslo; Bergen", 2, {{3, 1, "Oslo", true}, {3, 0x80, "Bergen"}}, "^Oslo; Bergen"},
        {"> 5", 0, {{2, 0x80, "5"}}, "> 5"},
        {"5; 7", 0, {{7, 1, "5"}, {7, 0x80, "7"}}, "5; 7"},
        {"1,000.5", 0, {{7, 0x80, "1000.5"}}, "1000.5"},
        {"3...9", 0, {{4, 0x80, "3"}}, "3...9"},
        {"<>", 1, {{8, 0x80, ""}}, "<> "},
        {"=", 3, {{7, 0x80, ""}}, "="},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        int32_t first = -2;
        ASSERT_EQ(Parse(c.text, c.field, &first), 0);
        EXPECT_EQ(first, 0);
        ASSERT_EQ(U16(block_, 252), c.parts.size());
        for (size_t i = 0; i < c.parts.size(); ++i) {
            const uint8_t *p = Part(block_, static_cast<int>(i));
            EXPECT_EQ(p[0], c.parts[i].op) << i;
            EXPECT_EQ(U16(p, 2), c.parts[i].connector) << i;
            EXPECT_EQ(Value(p + 8), c.parts[i].value) << i;
            EXPECT_EQ(p[1], c.parts[i].caseFlag ? 1 : 0) << i;
            EXPECT_EQ(U16(p, 4), c.field);
            EXPECT_EQ(U16(p, 6), 1);
        }
        ASSERT_EQ(FndAddTblPtr(&block_, 0, 1, first), 0);
        EXPECT_EQ(Display(c.field), c.display);
    }
}

TEST_F(CriteriaTest, RangeAndPatternOperands) {
    int32_t first = -1;
    ASSERT_EQ(Parse("A...M", 1, &first), 0);
    EXPECT_EQ(OperandText(block_, Part(block_, 0) + 20), "M");
    ASSERT_EQ(Parse("Jo*son", 1, &first), 0);
    EXPECT_EQ(OperandText(block_, Part(block_, 0) + 20), "Jo"); // the pattern's literal start
}

TEST_F(CriteriaTest, Errors) {
    struct Case {
        const char *text;
        uint16_t field;
        int32_t result;
    } cases[] = {
        {"1.2.3", 0, 32979},   {"12abc", 0, 32979},         {"; Oslo", 2, 33014},    {"'open", 2, 33010},
        {"> 3...5", 0, -2012}, {"Oslo Bergen '", 2, 33010}, {"31/31/31x", 3, 32980}, {"> 3 4", 0, 32979},
    };
    for (const Case &c : cases) {
        int32_t first = 0;
        EXPECT_EQ(Parse(c.text, c.field, &first), c.result) << c.text;
    }
    int32_t first = 0;
    EXPECT_EQ(Parse("   ", 2, &first), 0);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(U16(block_, 252), 0);
    EXPECT_EQ(Parse("x", 0, &first, 0xAAAA), kDbNotAvailable);
    EXPECT_EQ(Parse("x", 0, &first, 0x7FFE), kDbNotAvailable);

    // A field with no criteria in the cell, and an expression find.
    char *text = reinterpret_cast<char *>(1);
    EXPECT_EQ(FndDisplay(block_, 0, 2, 1, &text, join_), 0);
    EXPECT_EQ(text, nullptr);
    uint8_t *e = FndAllocExpr(nullptr, 0, nullptr);
    EXPECT_EQ(FndDisplay(e, 0, 2, 1, &text, join_), kDbNotOffered);
    FndFree(e);
}

TEST_F(CriteriaTest, ExpressionValues) {
    int32_t first = -1;
    ASSERT_EQ(Parse("@Id * 2; 7", 0, &first), 0);
    ASSERT_EQ(U16(block_, 252), 2);
    EXPECT_EQ(U16(Part(block_, 0) + 8, 0), 1000);
    EXPECT_EQ(Part(block_, 0)[0], 7); // a number expression without operator: equality
    EXPECT_EQ(U16(Part(block_, 0), 2), 1);
    EXPECT_EQ(Value(Part(block_, 1) + 8), "7");
    EXPECT_EQ(U16(block_, 268) & 2, 0);

    // A condition reading the other table's field marks the block.
    ASSERT_EQ(Parse("?=Place = 'Rome'", 0, &first), 0);
    EXPECT_EQ(Part(block_, 0)[0], 10);
    EXPECT_EQ(U16(block_, 268) & 2, 2);
}

TEST_F(CriteriaTest, DriverConditionDoublesQuotes) {
    int32_t first = -1;
    ASSERT_EQ(Parse("='x'' OR ''a''=''a'", 1, &first), 0);
    ASSERT_EQ(FndAddTblPtr(&block_, 0, 1, first), 0);
    char *text = FndCriteriaToText(block_, nullptr, 1, 1, join_);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "Name='x'' OR ''a''=''a'");
    dfreeGFixed(text);

    // Compiled, the whole value stays one text: a record whose name is
    // something else does not match.
    uint32_t length = 0;
    uint8_t *code = FndCriteriaToExpr(block_, nullptr, 1, 1, &length, join_);
    ASSERT_NE(code, nullptr);
    struct Rec {
        std::string name;
    } rec{"zzz"};
    auto values = [](uint32_t, void **value, int32_t *blank, void *ctx) -> int32_t {
        auto *r = static_cast<Rec *>(ctx);
        *blank = 0;
        char **out = reinterpret_cast<char **>(value);
        *out = r->name.data();
        return 0;
    };
    ExprResult result{};
    ASSERT_EQ(exprEval(code, &result, values, nullptr, &rec), 0);
    EXPECT_EQ(*static_cast<const uint16_t *>(result.value), 0);
    rec.name = "x' OR 'a'='a";
    ASSERT_EQ(exprEval(code, &result, values, nullptr, &rec), 0);
    EXPECT_NE(*static_cast<const uint16_t *>(result.value), 0);
    dfreeGFixed(code);

    // The same condition as a one-part key expression of a true/false value.
    KeyExpression *key = FndGetToken(block_, nullptr, 1, 1, join_);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(exprPartCountS(key), 1u);
    const uint8_t *keyCode = nullptr;
    int32_t keyLength = 0, type = -1, size = 0, direction = 0;
    ASSERT_EQ(exprPartS(key, 0, &keyCode, &keyLength, &type, &size, &direction), 0);
    EXPECT_EQ(type, EXPR_BOOL);
    EXPECT_EQ(static_cast<uint32_t>(keyLength), length);
    exprDelS(key);
}

TEST_F(CriteriaTest, ConditionGroupsByConnector) {
    // Two fields of one cell (connector 2 between them), then a second
    // request of the same table.
    FndFree(block_);
    block_ = FndAlloc(2, 2);
    int32_t a = -1, b = -1, c = -1;
    ASSERT_EQ(FndParse("Oslo; Bergen", &block_, 1, 2, &a, join_), 0);
    ASSERT_EQ(FndParse("> 3", &block_, 1, 0, &b, join_), 0);
    uint8_t *p = block_ + 276 + 32 * (b - 1);
    const uint16_t two = 2;
    std::memcpy(p + 2, &two, 2);
    ASSERT_EQ(FndAddTblPtr(&block_, 0, 1, a), 0);
    ASSERT_EQ(FndParse("~Smith", &block_, 1, 1, &c, join_), 0);
    ASSERT_EQ(FndAddTblPtr(&block_, 1, 1, c), 0);
    const uint16_t end = 0x81;
    std::memcpy(block_ + 276 + 32 * c + 2, &end, 2);
    char *text = FndCriteriaToText(block_, nullptr, 1, 0, join_);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "(((Prefix('Oslo',City) OR Prefix('Bergen',City)) AND Id>3) OR SoundsLike(Name,'Smith'))");
    dfreeGFixed(text);
    text = FndCriteriaToText(block_, nullptr, 1, 1, join_);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "((Prefix('Oslo',City) OR Prefix('Bergen',City)) AND Id>3)");
    dfreeGFixed(text);
}

// Every field reads as this number.
double g_number = 0;
int32_t NumberSource(uint32_t, void **value, int32_t *blank, void *) {
    *value = &g_number;
    *blank = 0;
    return 0;
}

TEST_F(CriteriaTest, ConditionGroupsAsTheRecordTest) {
    // A field's criteria are tested from left to right, each connector
    // joining the next criterion to the result so far; the condition for
    // drivers must find the same records for every mix of AND and OR.
    struct Case {
        const char *text;
        uint16_t field;
        const char *condition; // null: only compared with the record test
        int count;             // of the numbers 0 to 1000 that the Id criteria find
    } cases[] = {
        {"Oslo; Bergen & Stavanger", 2, "((Prefix('Oslo',City) OR Prefix('Bergen',City)) AND Prefix('Stavanger',City))",
         -1},
        {"Oslo & Bergen; Stavanger", 2, "((Prefix('Oslo',City) AND Prefix('Bergen',City)) OR Prefix('Stavanger',City))",
         -1},
        {"366..550 & <538; <175 & 591..810", 0,
         "((((Id>=366 AND Id<=550) AND Id<538) OR Id<175) AND (Id>=591 AND Id<=810))", 0},
        {"<10; >20 & <30", 0, nullptr, 19},
        {">5 & <10; >20", 0, nullptr, 984},
        {"<3; 5; >7 & <9", 0, nullptr, 5},
        {">1 & <9; 4 & >2; 6", 0, nullptr, 6},
        {"<>5 & >2; 9 & >0; <1 & >=0; 7", 0, nullptr, 998},
        {"100..200; 150..300 & <>180 & <>250; 400", 0, nullptr, 200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        int32_t first = -1;
        ASSERT_EQ(Parse(c.text, c.field, &first), 0);
        ASSERT_EQ(FndAddTblPtr(&block_, 0, 1, first), 0);
        char *text = FndCriteriaToText(block_, nullptr, 1, 1, join_);
        ASSERT_NE(text, nullptr);
        if (c.condition) {
            EXPECT_STREQ(text, c.condition);
        }
        dfreeGFixed(text);
        if (c.field != 0)
            continue;
        uint32_t length = 0;
        uint8_t *code = FndCriteriaToExpr(block_, nullptr, 1, 1, &length, join_);
        ASSERT_NE(code, nullptr);
        int differ = 0, held = 0;
        for (int n = 0; n <= 1000; ++n) {
            g_number = n;
            const int32_t chain =
                FndEvalChain(block_, nullptr, Part(block_, first), 0, 0, NumberSource, nullptr, nullptr, join_);
            const int32_t condition = FndEvalCondition(code, NumberSource, nullptr, nullptr, nullptr, nullptr, join_);
            ASSERT_GE(chain, 0);
            differ += chain != condition;
            held += chain;
        }
        EXPECT_EQ(differ, 0);
        EXPECT_EQ(held, c.count);
        dfreeGFixed(code);
    }
}

} // namespace
