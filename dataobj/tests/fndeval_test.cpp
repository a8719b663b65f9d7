// Testing records against finds: chains left to right, requests, calculated
// fields, linked tables, blanks, errors from value sources, find results.
#include "dataobj/tests/fnd_test_support.h"
#include "kstrexpr/kstrexpr.h"

using namespace fndtest;

namespace {

class EvalTest : public FindTest {
  protected:
    void SetUp() override {
        FindTest::SetUp();
        ASSERT_EQ(FndCompositeNew(&composite_), 0);
        ASSERT_EQ(FndCompositeAdd(&composite_, 1, nullptr, join_), 0);
        ASSERT_EQ(FndCompositeAdd(&composite_, 2, nullptr, join_), 0);
        ASSERT_EQ(FndCompositeSetRecord(composite_, 1, JoinGetTable(join_, 1)->buffer), 0);
        ASSERT_EQ(FndCompositeSetRecord(composite_, 2, JoinGetTable(join_, 2)->buffer), 0);
        source_ = FndSourceContext{composite_, nullptr, nullptr, 1};
    }
    void TearDown() override {
        FndFree(block_);
        FndCompositeFree(composite_);
        FindTest::TearDown();
    }
    void Set(TableID table, uint16_t field, const void *value) {
        ATableDescriptor *t = JoinGetTable(join_, table);
        AFieldEntry *f = JoinGetField(join_, MakeFieldID(table, field));
        ASSERT_EQ(DataBuffSetValue(&f->desc, t->buffer, t->totalSize, value), 0u);
    }
    void Person(double id, const char *name, const char *city) {
        Set(1, 1, &id);
        Set(1, 2, name);
        Set(1, 3, city);
    }
    // Adds criteria text for (table, field from 0) as the cell of request.
    void Criteria(int32_t request, uint16_t table, uint16_t field, const char *text) {
        int32_t first = -1;
        ASSERT_EQ(FndParse(text, &block_, table, field, &first, join_), 0) << text;
        ASSERT_EQ(FndAddTblPtr(&block_, request, table, first), 0);
    }
    int32_t Match(uint16_t skip = 0xAAAA) {
        int32_t match = -1;
        source_.find = block_;
        EXPECT_EQ(FndEvalAll(block_, nullptr, &source_, &match, skip, join_), 0);
        return match;
    }

    uint8_t *block_ = nullptr;
    FindCompositeRecord *composite_ = nullptr;
    FndSourceContext source_{};
};

// Value source over one number: every field reads as g_id.
double g_id = 0;
int32_t g_sourceError = 0;
int32_t NumberSource(uint32_t, void **value, int32_t *blank, void *) {
    if (g_sourceError)
        return g_sourceError;
    *value = &g_id;
    *blank = 0;
    return 0;
}

void NumberPart(uint8_t **b, double v, uint16_t connector) {
    uint8_t op[12] = {};
    std::memcpy(op + 4, &v, 8);
    int32_t part = -1;
    ASSERT_EQ(FndAddExpr(&part, 7, 1, 0, op, nullptr, 0, b), 0);
    std::memcpy(*b + 276 + 32 * part + 2, &connector, 2);
}

TEST_F(EvalTest, ChainsRunLeftToRight) {
    struct Case {
        uint16_t c1, c2;
        double id;
        int32_t holds;
    } cases[] = {
        {1, 0, 1, 0}, // A OR B AND C, A true, C false: fails
        {0, 1, 3, 1}, // A AND B OR C, A false, C true: holds
        {1, 1, 2, 1}, // A OR B OR C, B true
        {0, 0, 1, 0}, // A AND B AND C
    };
    for (const Case &c : cases) {
        uint8_t *b = FndAlloc(1, 1);
        NumberPart(&b, 1, c.c1);
        NumberPart(&b, 2, c.c2);
        NumberPart(&b, 3, 0x80);
        g_id = c.id;
        EXPECT_EQ(FndEvalChain(b, nullptr, b + 276, 0, 0, NumberSource, nullptr, nullptr, join_), c.holds)
            << c.c1 << " " << c.c2 << " " << c.id;
        // Parts answered by an index count as true and are not tested.
        for (int i = 0; i < 3; ++i)
            b[276 + 32 * i + 8 + 2] = 255;
        g_id = 99;
        EXPECT_EQ(FndEvalChain(b, nullptr, b + 276, 1, 0, NumberSource, nullptr, nullptr, join_), 1);
        FndFree(b);
    }
}

TEST_F(EvalTest, RequestsAreAlternatives) {
    block_ = FndAlloc(2, 2);
    Criteria(0, 1, 2, "Bergen");
    Criteria(1, 1, 2, "Oslo; Trondheim");
    Criteria(1, 1, 1, "'O''Brien'");
    const uint16_t two = 2;
    // Request 1 holds two fields: City's chain, then Name's.
    std::memcpy(block_ + 276 + 32 * 2 + 2, &two, 2);
    ASSERT_EQ(FndAddTblPtr(&block_, 1, 1, 1), 0);
    struct Case {
        const char *name, *city;
        int32_t match;
    } cases[] = {
        {"Smith", "Bergen", 1}, {"O'Brien", "Oslo", 1},      {"O'Brien", "oslo", 1},
        {"Smith", "Oslo", 0},   {"O'Brien", "Stavanger", 0}, {"O'Brien", "Trondheim", 1},
    };
    for (const Case &c : cases) {
        Person(1, c.name, c.city);
        EXPECT_EQ(Match(), c.match) << c.name << " " << c.city;
    }
    // Skipping the only table leaves nothing to test: the first request holds.
    Person(1, "Smith", "Oslo");
    EXPECT_EQ(Match(1), 1);
}

TEST_F(EvalTest, OperatorsOnRecords) {
    struct Case {
        uint16_t field;
        const char *criteria;
        double id;
        const char *name;
        int32_t match;
    } cases[] = {
        {0, "> 5", 6, "A", 1},        {0, "> 5", 5, "A", 0},        {0, "3...7", 7, "A", 1},
        {0, "3...7", 8, "A", 0},      {0, "<> 4", 4, "A", 0},       {1, "Jo*n", 0, "Johnson", 1},
        {1, "Jo*n", 0, "Jones", 0},   {1, "^jo", 0, "Johnson", 0},  {1, "jo", 0, "Johnson", 1},
        {1, "~Smith", 0, "smith", 1}, {1, "= 'Ann'", 0, "Anne", 0}, {1, "A...C", 0, "Bob", 1},
    };
    for (const Case &c : cases) {
        FndFree(block_);
        block_ = FndAlloc(1, 1);
        Criteria(0, 1, c.field, c.criteria);
        Person(c.id, c.name, "X");
        EXPECT_EQ(Match(), c.match) << c.criteria << " / " << c.name;
    }
}

TEST_F(EvalTest, BlankValues) {
    block_ = FndAlloc(1, 1);
    Criteria(0, 1, 3, "=");
    EXPECT_EQ(Match(), 1); // Born has no value
    const uint32_t day = 730000;
    Set(1, 4, &day);
    EXPECT_EQ(Match(), 0);
}

TEST_F(EvalTest, CalculatedFields) {
    CompiledExpressionRecord *rec = nullptr;
    ASSERT_EQ(JoinCompileExpression(join_, "Id * 2", 1, 0, &rec), 0);
    const FieldID twice = JoinAddCalculatedField(join_, "Twice", rec, 0, 0);
    ASSERT_NE(twice, 0u);
    block_ = FndAlloc(1, 2);
    Criteria(0, kTableCalc, 0, "> 5");
    EXPECT_EQ(U16(block_, 268) & 4, 4);
    Person(3, "A", "B");
    EXPECT_EQ(Match(), 1);
    Person(2, "A", "B");
    EXPECT_EQ(Match(), 0);

    // In a criteria expression too.
    FndFree(block_);
    block_ = FndAlloc(1, 1);
    Criteria(0, 1, 0, "?=Twice > Id + 1");
    Person(2, "A", "B");
    EXPECT_EQ(Match(), 1);
    Person(1, "A", "B");
    EXPECT_EQ(Match(), 0);

    // A field that may not stand in criteria.
    rec->flags |= kCalcNoWalk;
    int32_t first = -1;
    EXPECT_EQ(FndParse("?=Twice > 1", &block_, 1, 0, &first, join_), kFndCalcNotAllowed);
}

TEST_F(EvalTest, LinkedTables) {
    ASSERT_NE(JoinAddLink(join_, MakeFieldID(1, 1), MakeFieldID(2, 1), 1, 0), nullptr);
    ASSERT_EQ(JoinBuildPathTable(join_), 0);
    block_ = FndAlloc(1, 2);
    Criteria(0, 1, 2, "Oslo");
    Criteria(0, 2, 1, "Rome");
    FindResults *results = nullptr;
    // Visits' link field has no index: the find cannot reach the table.
    EXPECT_EQ(FndCriteriaResults(block_, 1, &results, 1, join_), kFndNoLinkIndex);
    EXPECT_EQ(results, nullptr);

    JoinLinkEndBetween(join_, 2, 1)->index = 3;
    ASSERT_EQ(FndCriteriaResults(block_, 1, &results, 1, join_), 0);
    ASSERT_EQ(FndResultsCount(results), 1u);
    uint16_t from = 0, to = 0, flags = 0;
    FndResultsStep(results, 0, &from, &to, &flags);
    EXPECT_EQ(from, 1);
    EXPECT_EQ(to, 2);
    EXPECT_EQ(flags, 2 | 4);
    // A composite of the main table alone gets a batch for Visits.
    FindCompositeRecord *fresh = nullptr;
    ASSERT_EQ(FndCompositeNew(&fresh), 0);
    ASSERT_EQ(FndCompositeAdd(&fresh, 1, nullptr, join_), 0);
    ASSERT_EQ(FndResultsPrepare(&fresh, results, join_), 0);
    const uint32_t recordSize = JoinGetTable(join_, 2)->totalSize;
    EXPECT_EQ(FndResultsStep(results, 0, nullptr, nullptr, nullptr), 16384 / recordSize);
    uint32_t bytes = 0;
    ASSERT_NE(FndCompositeBuffer(fresh, 2, &bytes), nullptr);
    EXPECT_EQ(bytes, (16384 / recordSize) * recordSize);
    EXPECT_EQ(FndCompositePosition(fresh, 2, 0), 0);
    EXPECT_EQ(FndCompositeRecord(fresh, 2), FndCompositeBuffer(fresh, 2, nullptr));
    EXPECT_EQ(FndCompositePosition(fresh, 2, 100000), kDbSyntax);
    FndCompositeFree(fresh);
    FndResultsFree(results);

    // The composite record holds the linked record.
    Person(1, "A", "Oslo");
    Set(2, 2, "Rome");
    EXPECT_EQ(Match(), 1);
    Set(2, 2, "Paris");
    EXPECT_EQ(Match(), 0);
    EXPECT_EQ(Match(2), 1);

    // A criterion reading the linked table from an expression.
    FndFree(block_);
    block_ = FndAlloc(1, 1);
    Criteria(0, 1, 0, "?=Place = 'Paris'");
    EXPECT_EQ(U16(block_, 268) & 2, 2);
    EXPECT_EQ(Match(), 1);
}

TEST_F(EvalTest, SourceErrorsAreReported) {
    block_ = FndAlloc(1, 1);
    Criteria(0, 1, 0, "5");
    int32_t match = -1;
    g_id = 5;
    g_sourceError = 0;
    EXPECT_EQ(FndEvalAll(block_, NumberSource, nullptr, &match, 0xAAAA, join_), 0);
    EXPECT_EQ(match, 1);
    g_sourceError = -4711;
    EXPECT_EQ(FndEvalAll(block_, NumberSource, nullptr, &match, 0xAAAA, join_), -4711);
    EXPECT_EQ(match, 0);
    g_sourceError = 0;
}

} // namespace

namespace {

TEST_F(EvalTest, VariablesAndConversions) {
    const FieldID city = JoinAddVariableField(join_, "HomeCity", kFieldText);
    ASSERT_NE(city, 0u);
    block_ = FndAlloc(1, 1);
    Criteria(0, 1, 2, "@HomeCity");
    // Blank variable: a blank equality.
    ASSERT_EQ(FndResolveVariables(&block_, 0, 1, join_), 0);
    EXPECT_EQ(Part(block_, 0)[0], 7);
    EXPECT_EQ(Part(block_, 0)[8 + 3], 0x80);

    FndFree(block_);
    block_ = FndAlloc(1, 1);
    Criteria(0, 1, 2, "@HomeCity");
    ASSERT_EQ(SetVariableFieldValue(join_, city, "Oslo"), 0);
    ASSERT_EQ(FndResolveVariables(&block_, 0, 1, join_), 0);
    EXPECT_EQ(U16(Part(block_, 0) + 8, 0), 1);
    EXPECT_EQ(OperandText(block_, Part(block_, 0) + 8), "Oslo");
    Person(1, "A", "Oslo");
    EXPECT_EQ(Match(), 1);

    // Literal conversions before a run.
    FndFree(block_);
    block_ = FndAlloc(1, 1);
    Criteria(0, 1, 1, "= 42");
    ValueDesc number{EXPR_NUMBER, 0, -1}, memo{EXPR_LONGTEXT, 0, -1};
    EXPECT_EQ(FndConvertValue(&block_, block_ + 276, 1, &memo), 1);
    EXPECT_EQ(U16(Part(block_, 0) + 8, 0), 4);
    EXPECT_EQ(FndConvertValue(&block_, block_ + 276, 1, &number), 1);
    double d = 0;
    std::memcpy(&d, Part(block_, 0) + 12, 8);
    EXPECT_EQ(d, 42.0);
    FndFree(block_);
    block_ = FndAlloc(1, 1);
    Criteria(0, 1, 1, "= abc");
    EXPECT_EQ(FndConvertValue(&block_, block_ + 276, 1, &number), 0);
    EXPECT_EQ(U16(Part(block_, 0) + 8, 0), 1); // unchanged
}

} // namespace
