// The program's build of the join module: a document's join with its
// document part, tables given by definition, multi-field links, calculated
// and variable fields by formula text, lookups and copies.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "zvsqry01/join.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_arrays.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/join_views.h"
#include "kestrane/dbcore/privileges.h"
#include "kestrane/dbcore/query_items.h"
#include "kestrane/dbcore/tests/library_fixture.h"
#include "platform/testkit/testkit.h"
#include "zvsqry01/xapi.h"

namespace {

using dbcore_test::Field;

class HostJoinTest : public dbcore_test::LibraryTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartLibrary());
        join_ = CreateDocumentJoin("C:\\docs\\Sales.ksr", 0);
        ASSERT_NE(join_, nullptr);
        const std::vector<FieldDescriptor> customers{Field("Id", kFieldNumber), Field("Name", kFieldText, 20),
                                                     Field("City", kFieldText, 20)};
        const std::vector<FieldDescriptor> orders{Field("Id", kFieldNumber), Field("CustId", kFieldNumber),
                                                  Field("Total", kFieldNumber), Field("City", kFieldText, 20)};
        ASSERT_EQ(JoinAddTableDefinition(join_, "C:\\data\\Customers.dbf", "", 0, 1, customers.data(), 3), 1);
        ASSERT_EQ(JoinAddTableDefinition(join_, "/data/Orders.dbf", "", 0, 1, orders.data(), 4), 2);
    }
    void TearDown() override {
        JoinFree(join_, 1);
        StopLibrary();
    }

    AJoin *join_ = nullptr;
};

TEST_F(HostJoinTest, DocumentJoinHasItsDocumentPart) {
    ASSERT_NE(JoinDocument(join_), nullptr);
    EXPECT_EQ(JoinDocument(join_)->views.Count(), 0);
    EXPECT_STREQ(JoinGetTableName(join_, 1), "Customers.dbf");
    EXPECT_STREQ(JoinGetTableName(join_, 2), "Orders.dbf");
    EXPECT_EQ(JoinGetTableName(join_, 3), nullptr);
    EXPECT_EQ(JoinGetFieldCount(join_, 2), 4);
    EXPECT_EQ(JoinGetFieldCount(join_, 9), 0);
    EXPECT_EQ(JoinGetFieldLength(join_, MakeFieldID(1, 2)), 20);
    EXPECT_EQ(JoinGetFieldDecimals(join_, MakeFieldID(1, 2)), 0xFFFF);
    EXPECT_EQ(JoinGetFieldDecimals(join_, MakeFieldID(1, 1)), 2);
    EXPECT_EQ(JoinGetFieldLength(join_, MakeFieldID(1, 9)), 0xFFFF);
    int32_t x = 0, y = 0;
    ASSERT_EQ(JoinGetTablePosition(join_, 2, &x, &y), 0);
    EXPECT_EQ(x, -1);
    ASSERT_EQ(JoinSetTablePosition(join_, 2, 40, 70), 0);
    ASSERT_EQ(JoinGetTablePosition(join_, 2, &x, &y), 0);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 70);
    EXPECT_EQ(JoinSetTablePosition(join_, 5, 1, 1), -1);

    // A damaged definition (a text width no driver has) is refused whole.
    const FieldDescriptor bad[2] = {Field("A", kFieldNumber), Field("B", kFieldText, -3)};
    EXPECT_EQ(JoinAddTableDefinition(join_, "/data/Bad.dbf", "", 0, 1, bad, 2), 0);
    EXPECT_EQ(JoinGetTableCount(join_), 2);
    ATableDescriptor *t = JoinGetTable(join_, 2);
    EXPECT_EQ(JoinSetTableFields(t, bad, 2), 0);
    EXPECT_EQ(t->fieldCount, 4); // unchanged
}

TEST_F(HostJoinTest, LinksHoldSeveralPairsOrderedToTheirSides) {
    JoinLink *link = JoinNewLink(join_, 1, 2, 1);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(JoinNewLink(join_, 2, 1, 1), nullptr); // linked already
    EXPECT_EQ(JoinNewLink(join_, 1, 7, 1), nullptr);
    const int32_t n = JoinLinkCount(join_);
    ASSERT_EQ(n, 1);
    // Given the other way round, the pair is put to the link's sides.
    ASSERT_EQ(JoinLinkAddFieldPair(join_, n, MakeFieldID(2, 2), MakeFieldID(1, 1)), 0);
    ASSERT_EQ(JoinLinkAddFieldPair(join_, n, MakeFieldID(1, 3), MakeFieldID(2, 4)), 0);
    EXPECT_EQ(JoinLinkAddFieldPair(join_, n, MakeFieldID(1, 3), MakeFieldID(1, 2)), -1); // not the link's tables
    EXPECT_EQ(JoinLinkAddFieldPair(join_, n, MakeFieldID(1, 3), MakeFieldID(2, 9)), -1); // no such field
    // Beyond four pairs the arrays grow.
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(JoinLinkAddFieldPair(join_, n, MakeFieldID(1, 2), MakeFieldID(2, 4)), 0);
    EXPECT_EQ(JoinLinkPairCount(join_, n), 7);
    FieldID a = 0, b = 0;
    ASSERT_EQ(JoinLinkGetFieldPair(join_, n, 0, &a, &b), 0);
    EXPECT_EQ(a, MakeFieldID(1, 1));
    EXPECT_EQ(b, MakeFieldID(2, 2));
    EXPECT_EQ(JoinLinkGetFieldPair(join_, n, 7, &a, &b), 1);
    EXPECT_EQ(a, kFieldNone);
    EXPECT_EQ(link->ends[0].field, MakeFieldID(1, 1)); // the first pair, as the find engine reads it

    ASSERT_EQ(JoinLinkClearFieldPair(join_, n, 0), 0);
    EXPECT_EQ(JoinLinkGetFieldPair(join_, n, 0, &a, &b), 1);
    EXPECT_EQ(JoinLinkClearFieldPair(join_, n, 9), 1);
    EXPECT_EQ(JoinLinkGetKind(join_, n), 1);
    EXPECT_EQ(JoinLinkSetKind(join_, n, 3), 1);
    EXPECT_EQ(JoinLinkSetKind(join_, n, 4), 0);
    EXPECT_EQ(JoinLinkGetKind(join_, n), 3);
    EXPECT_EQ(JoinLinkGetKind(join_, 2), 0);
    JoinLinkSetFlags(join_, n, 2);
    EXPECT_EQ(JoinLinkGetFlags(join_, n), 2);
    TableID ta = 0, tb = 0;
    uint16_t kind = 0;
    ASSERT_EQ(JoinLinkGetInfo(join_, n, &ta, &tb, &kind), 0);
    EXPECT_EQ(ta, 1);
    EXPECT_EQ(tb, 2);
    EXPECT_EQ(JoinLinkGetInfo(join_, 5, &ta, &tb, &kind), 1);
    JoinLink *l = nullptr;
    JoinLinkEnd *e1 = nullptr, *e2 = nullptr;
    ASSERT_EQ(JoinFindLinkEnds(join_, 2, 1, &l, &e1, &e2), 1);
    EXPECT_EQ(e1->table, 2);
    EXPECT_EQ(e2->table, 1);

    // Compacting drops the cleared pair; the link stays.
    EXPECT_EQ(CompactJoinLinks(join_), 0);
    EXPECT_EQ(JoinLinkPairCount(join_, n), 6);
    EXPECT_EQ(link->ends[0].field, MakeFieldID(1, 3));
    // Building the paths again leaves the field display order (bits 2-3) be.
    join_->flags = kJoinFlagFieldOrder;
    join_->rebuildPaths = true;
    ASSERT_EQ(RebuildJoinPaths(join_), 0);
    EXPECT_FALSE(join_->rebuildPaths);
    EXPECT_EQ(join_->flags, kJoinFlagFieldOrder);
    EXPECT_EQ(JoinNextTableOnPath(join_, 1, 2), 1);
    EXPECT_EQ(JoinIsTableOnPath(join_, 1, 1, 2), 1);
    EXPECT_EQ(JoinIsTableOnPath(join_, 2, 1, 1), 1);

    // A calculated field counts for the table its formula reads.
    FieldID twice = 0;
    ASSERT_EQ(JoinAddCalculatedFieldText(join_, "Twice", "Total * 2", 2, 0, 0, &twice), 0);
    ASSERT_EQ(JoinLinkAddFieldPair(join_, n, twice, MakeFieldID(1, 1)), 0);
    ASSERT_EQ(JoinLinkGetFieldPair(join_, n, JoinLinkPairCount(join_, n) - 1, &a, &b), 0);
    EXPECT_EQ(a, MakeFieldID(1, 1));
    EXPECT_EQ(b, twice);

    // A link left with only cleared pairs does not connect its tables, and
    // compacting removes it.
    for (int32_t i = 0; i < JoinLinkPairCount(join_, n); ++i)
        JoinLinkClearFieldPair(join_, n, i);
    ASSERT_EQ(RebuildJoinPaths(join_), 1); // table 2 cannot be reached
    EXPECT_TRUE(link->unlinked);
    EXPECT_EQ(JoinNextTableOnPath(join_, 1, 2), 0);
    EXPECT_EQ(CompactJoinLinks(join_), 1);
    EXPECT_EQ(JoinLinkCount(join_), 0);
}

TEST_F(HostJoinTest, CalculatedFieldsByFormulaText) {
    FieldID twice = 0;
    ASSERT_EQ(JoinAddCalculatedFieldText(join_, "Twice", "Total * 2", 2, 0, 0, &twice), 0);
    EXPECT_EQ(twice, MakeFieldID(kTableCalc, 1));
    EXPECT_EQ(GetFieldTableId(join_, twice), 2);
    EXPECT_EQ(GetFieldTableId(join_, MakeFieldID(1, 2)), 1);
    // City is in both tables: the text names its table, and reads back.
    FieldID label = 0;
    ASSERT_EQ(JoinAddCalculatedFieldText(join_, "Label", "\"Customers.dbf\".City + '/' + Name", 1, 1, 0, &label), 0);
    FieldID more = 0;
    ASSERT_EQ(JoinAddCalculatedFieldText(join_, "More", "Twice + \"Orders.dbf\".Id", 1, 0, 1, &more), 0);
    FieldID dup = 0;
    EXPECT_EQ(JoinAddCalculatedFieldText(join_, "twice", "1", 1, 0, 0, &dup), kJoinNameTaken);
    EXPECT_EQ(JoinAddCalculatedFieldText(join_, "Bad", "Total *", 1, 0, 0, &dup) != 0, true);
    EXPECT_EQ(JoinAddCalculatedFieldText(join_, "a.b", "1", 1, 0, 0, &dup), kJoinNameBadChar);
    EXPECT_EQ(dup, 0u);

    for (FieldID f : {twice, label, more}) {
        char text[300];
        ASSERT_EQ(JoinCalcFieldText(join_, f, text, sizeof text), 0);
        CompiledExpressionRecord *back = nullptr;
        ASSERT_EQ(JoinCompileExpression(join_, text, 1, 0, &back), 0) << text;
        const CompiledExpressionRecord *orig = JoinGetCalcFieldInfo(join_, f);
        ASSERT_EQ(back->codeLength, orig->codeLength) << text;
        EXPECT_EQ(std::memcmp(back->code, orig->code, orig->codeLength), 0) << text;
        FreeCompiledExpression(back);
    }
    char small[4];
    EXPECT_EQ(JoinCalcFieldText(join_, label, small, sizeof small), -2000);
    EXPECT_EQ(JoinCalcFieldText(join_, MakeFieldID(1, 1), small, sizeof small), -1);
    EXPECT_EQ(JoinGetField(join_, label)->options & kFieldOptReadOnly, kFieldOptReadOnly);

    // Replacing a formula; removing keeps the later numbers.
    CompiledExpressionRecord *rec = nullptr;
    ASSERT_EQ(JoinCompileExpression(join_, "Name", 1, 0, &rec), 0);
    EXPECT_EQ(JoinReplaceCalcExpression(join_, MakeFieldID(kTableCalc, 9), rec), 0);
    ASSERT_EQ(JoinReplaceCalcExpression(join_, twice, rec), 1);
    EXPECT_EQ(JoinGetFieldType(join_, twice), kFieldText);
    EXPECT_EQ(JoinRemoveCalculatedField(join_, twice), 1);
    EXPECT_EQ(JoinRemoveCalculatedField(join_, twice), 0);
    EXPECT_EQ(JoinFindFieldByName(join_, "Twice", kTableAllPseudo), 0u);
    EXPECT_EQ(JoinFindFieldByName(join_, "Label", kTableAllPseudo), label);
}

TEST_F(HostJoinTest, VariableFieldsAndTheirDefinitions) {
    JoinSetVariableBaseName("Var");
    const FieldID v1 = JoinAddVariableField(join_, nullptr, kFieldNumber);
    const FieldID v2 = JoinAddVariableField(join_, nullptr, kFieldText);
    ASSERT_NE(v1, 0u);
    EXPECT_STREQ(JoinGetField(join_, v1)->desc.name, "Var_1");
    EXPECT_STREQ(JoinGetField(join_, v2)->desc.name, "Var_2");
    EXPECT_EQ(JoinAddVariableField(join_, "var_1", kFieldDate), 0u); // taken
    EXPECT_EQ(JoinAddVariableField(join_, nullptr, kFieldMemo), 0u);

    ASSERT_EQ(JoinSetVariableDefinition(join_, v1, kFieldDate, "1.2.2020"), 0);
    const char *def = JoinGetVariableDefinition(join_, v1);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def[0], kFieldDate);
    EXPECT_STREQ(def + 1, "1.2.2020");
    EXPECT_EQ(JoinGetFieldType(join_, v1), kFieldDate);
    EXPECT_EQ(JoinSetVariableDefinition(join_, v1, kFieldMemo, ""), -1);
    EXPECT_EQ(JoinSetVariableDefinition(join_, MakeFieldID(1, 1), kFieldText, ""), -1);

    struct Case {
        int32_t tag;
        int32_t width, decimals;
        uint32_t size;
        int32_t result;
    } cases[] = {{kFieldNumber, 0, -1, 8, 0}, {kFieldText, 254, -1, 255, 0}, {kFieldDate, 0, -1, 4, 0},
                 {kFieldTime, 0, -1, 4, 0},   {kFieldBool, 0, -1, 2, 0},     {kFieldMemo, 0, 0, 0, -1},
                 {0xFF, 0, 0, 0, -1}};
    for (const Case &c : cases) {
        AFieldEntry e{};
        char *tagged = AllocTaggedString(c.tag, "x");
        ASSERT_NE(tagged, nullptr);
        EXPECT_EQ(ApplyVariableDefinition(&e, tagged), c.result) << c.tag;
        if (c.result == 0) {
            EXPECT_EQ(e.desc.width, c.width) << c.tag;
            EXPECT_EQ(e.desc.decimals, c.decimals) << c.tag;
            EXPECT_EQ(e.valueSize, c.size) << c.tag;
        }
        AFieldEntry copy{};
        e.variableDefinition = tagged;
        ASSERT_EQ(CopyVariableDefinition(&copy, &e), 0);
        EXPECT_STREQ(copy.variableDefinition + 1, "x");
        EXPECT_NE(copy.variableDefinition, tagged);
        dfreeGFixed(copy.variableDefinition);
        dfreeGFixed(tagged);
    }

    ASSERT_EQ(SetVariableFieldExchangeMark(join_, v2, 7), 0);
    VariableFieldInfo list[4];
    ASSERT_EQ(ListVariableFields(join_, list, 4), 2);
    EXPECT_EQ(list[1].id, v2);
    EXPECT_STREQ(list[1].name, "Var_2");
    EXPECT_EQ(list[1].type, kFieldText);
    EXPECT_EQ(list[1].exchangeMark, 7u);
    EXPECT_EQ(ListVariableFields(join_, nullptr, 0), 2);
    JoinSetVariableBaseName("Variable");
}

TEST_F(HostJoinTest, AnAliasIsOnePerFieldOwnerAndContext) {
    const FieldID name = MakeFieldID(1, 2);
    const uint8_t panelA[6] = {1, 1, 1, 0, 0, 0}, panelB[6] = {2, 1, 1, 0, 0, 0}, none[6] = {};
    const FieldID a = JoinAddAlias(join_, name, 3, panelA);
    ASSERT_EQ(FieldTable(a), kTableAlias);
    EXPECT_EQ(JoinAddAlias(join_, name, 3, panelA), a);
    const FieldID b = JoinAddAlias(join_, name, 3, panelB);
    EXPECT_NE(b, a);
    EXPECT_EQ(JoinGetAliasEntry(join_, b)->context[0], 2);
    EXPECT_NE(JoinAddAlias(join_, name, 4, panelA), a);
    const FieldID plain = JoinAddAlias(join_, name, 3, nullptr);
    EXPECT_NE(plain, a);
    EXPECT_EQ(JoinAddAlias(join_, name, 3, none), plain);
}

TEST_F(HostJoinTest, NamesForDisplayAndLookup) {
    struct Case {
        FieldID field;
        int32_t options;
        const char *name;
    } cases[] = {
        {MakeFieldID(1, 2), 0, "Customers.dbf.Name"},
        {MakeFieldID(1, 2), kDisplayNameBare, "Name"},
        {MakeFieldID(1, 2), kDisplayNameQualified, "Customers.dbf.Name"},
        {MakeFieldID(1, 2), kDisplayNameBare | kDisplayNameQuoted, "Name"},
        {MakeFieldID(1, 2), kDisplayNameQuoted, "\"Customers.dbf\".Name"},
        {kFieldNone, 0, "none"},
    };
    for (const Case &c : cases) {
        char buf[80];
        ASSERT_GE(JoinFieldDisplayName(join_, c.field, buf, sizeof buf, c.options), 0) << c.name;
        EXPECT_STREQ(buf, c.name);
    }
    char buf[8];
    EXPECT_EQ(JoinFieldDisplayName(join_, MakeFieldID(1, 2), buf, sizeof buf, 0), -1);
    EXPECT_EQ(JoinFieldDisplayName(join_, MakeFieldID(3, 1), buf, sizeof buf, 0), -1);

    FieldID id = 0;
    EXPECT_EQ(ResolveQualifiedFieldName("Orders.dbf.Total", join_, 1, &id), -3); // the dot splits first
    EXPECT_EQ(ResolveQualifiedFieldName("\"Orders.dbf\".Total", join_, 1, &id), 0);
    EXPECT_EQ(id, MakeFieldID(2, 3));
    EXPECT_EQ(ResolveQualifiedFieldName("City", join_, 1, &id), -2); // in both tables
    EXPECT_EQ(ResolveQualifiedFieldName("Nowhere.City", join_, 1, &id), -3);
    EXPECT_EQ(ResolveQualifiedFieldName("\"Open.City", join_, 1, &id), -1);
    EXPECT_EQ(ResolveQualifiedFieldName("", join_, 1, &id), -1);
    EXPECT_EQ(JoinFindFieldByName(join_, "custid", 2), MakeFieldID(2, 2));
    EXPECT_EQ(JoinFindFieldByName(join_, "CustId", 1), 0u);
    EXPECT_EQ(JoinFindFieldByName(join_, "City", kTableAllPseudo), MakeFieldID(1, 3));

    EXPECT_EQ(ValidateObjectName("Form 1"), 0);
    EXPECT_EQ(ValidateObjectName(""), kJoinNameEmpty);
    EXPECT_EQ(ValidateObjectName("a/b"), kJoinNameBadChar);
    EXPECT_EQ(ValidateObjectName("\"open"), kJoinNameUnclosed);
    EXPECT_EQ(ValidateObjectName(std::string(40, 'x').c_str()), kJoinNameTooLong);
    char q[16];
    EXPECT_EQ(QuoteNameIfNeeded("Plain_1", q, sizeof q), 7);
    EXPECT_EQ(QuoteNameIfNeeded("Two words", q, sizeof q), 11);
    EXPECT_STREQ(q, "\"Two words\"");
    EXPECT_EQ(QuoteNameIfNeeded("Two words", q, 5), -1);
    char shortName[40];
    ShortTableName("SALES:dbo.Orders:2024", shortName, sizeof shortName);
    EXPECT_STREQ(shortName, "Orders_2024");
    ShortTableName("Orders.dbf", shortName, sizeof shortName);
    EXPECT_STREQ(shortName, "Orders.dbf");
}

TEST_F(HostJoinTest, UsageMarksAndMappings) {
    const FieldID f = MakeFieldID(2, 3);
    EXPECT_EQ(IncrementFieldUsage(join_, f), 1);
    EXPECT_EQ(IncrementFieldUsage(join_, f), 2);
    EXPECT_EQ(DecrementFieldUsage(join_, f), 1);
    EXPECT_EQ(DecrementFieldUsage(join_, f), 0);
    EXPECT_EQ(DecrementFieldUsage(join_, f), 0);
    EXPECT_EQ(IncrementFieldUsage(join_, MakeFieldID(2, 9)), 0xFFFE);

    JoinSetFieldMapping(join_, f, 5);
    const uint8_t ctx[6] = {1, 0, 2, 0, 0, 0};
    const FieldID alias = JoinAddAlias(join_, MakeFieldID(1, 2), 3, ctx);
    ASSERT_EQ(FieldTable(alias), kTableAlias);
    JoinSetFieldMapping(join_, alias, 9);
    EXPECT_EQ(JoinGetFieldMapping(join_, f), 5u);
    EXPECT_EQ(JoinGetFieldMapping(join_, alias), 9u);
    EXPECT_EQ(JoinGetFieldMapping(join_, MakeFieldID(1, 2)), 0u); // the alias keeps its own
    JoinClearFieldMappings(join_);
    EXPECT_EQ(JoinGetFieldMapping(join_, f), 0u);
    EXPECT_EQ(JoinGetFieldMapping(join_, alias), 0u);

    JoinGetField(join_, MakeFieldID(1, 1))->flagByte |= kFieldNewMark;
    JoinGetField(join_, f)->flagByte |= kFieldNewMark;
    AFieldIDArray marked;
    CollectMarkedFields(join_, &marked);
    ASSERT_EQ(marked.GetSize(), 2);
    EXPECT_EQ(marked.GetAt(1), f);
    ClearJoinFieldMarks(join_);
    CollectMarkedFields(join_, &marked);
    EXPECT_EQ(marked.GetSize(), 0);

    // Changing table 1 marks table 2 below it once they are linked.
    ASSERT_NE(JoinAddLink(join_, MakeFieldID(1, 1), MakeFieldID(2, 2), 0, 0), nullptr);
    ASSERT_EQ(JoinBuildPathTable(join_), 0);
    MarkTableChanged(join_, 1, 1);
    EXPECT_EQ(JoinGetTable(join_, 2)->changeMark, 1);
    EXPECT_EQ(JoinGetField(join_, f)->flagByte & kFieldChangeMark, kFieldChangeMark);
    ClearJoinChangeMarks(join_);
    EXPECT_EQ(JoinGetTable(join_, 2)->changeMark, 0);
    EXPECT_EQ(JoinGetField(join_, f)->flagByte & kFieldChangeMark, 0);

    AFieldIDArray fields;
    fields.Add(MakeFieldID(1, 2));
    fields.Add(f);
    fields.Add(MakeFieldID(7, 1));
    EXPECT_EQ(FieldArrayTypeMask(fields, join_), (1u << kFieldText) | (1u << kFieldNumber));
    EXPECT_EQ(JoinSetMark(join_, 4), 0);
    EXPECT_EQ(JoinSetMark(join_, 0), 4);
}

TEST_F(HostJoinTest, DescribesEveryFieldForLayouts) {
    FieldID calc = 0;
    ASSERT_EQ(JoinAddCalculatedFieldText(join_, "Twice", "Total * 2", 2, 0, 0, &calc), 0);
    ASSERT_NE(JoinAddVariableField(join_, "Rate", kFieldNumber), 0u);
    JoinFieldDescription d{};
    int32_t pos = 0;
    std::vector<FieldID> seen;
    while (DescribeJoinFieldsForLayout(join_, &pos, &d))
        seen.push_back(d.id);
    const std::vector<FieldID> want{MakeFieldID(1, 1),         MakeFieldID(1, 2), MakeFieldID(1, 3), MakeFieldID(2, 1),
                                    MakeFieldID(2, 2),         MakeFieldID(2, 3), MakeFieldID(2, 4), calc,
                                    MakeFieldID(kTableVars, 1)};
    EXPECT_EQ(seen, want);
    EXPECT_EQ(DescribeJoinFieldsForLayout(join_, &pos, &d), 0);
    ASSERT_EQ(JoinDescribeField(join_, MakeFieldID(1, 2), &d), 1);
    EXPECT_STREQ(d.name, "Name");
    EXPECT_EQ(d.displayWidth, 20);
    EXPECT_EQ(JoinDescribeField(join_, MakeFieldID(1, 8), &d), 0);
}

TEST_F(HostJoinTest, CloneIsIndependentOfItsOriginal) {
    FieldID calc = 0;
    ASSERT_EQ(JoinAddCalculatedFieldText(join_, "Twice", "Total * 2", 2, 0, 0, &calc), 0);
    const FieldID var = JoinAddVariableField(join_, "Rate", kFieldNumber);
    ASSERT_EQ(JoinSetVariableDefinition(join_, var, kFieldNumber, "1.5"), 0);
    ASSERT_NE(JoinNewLink(join_, 1, 2, 2), nullptr);
    ASSERT_EQ(JoinLinkAddFieldPair(join_, 1, MakeFieldID(1, 1), MakeFieldID(2, 2)), 0);
    ASSERT_EQ(JoinLinkAddFieldPair(join_, 1, MakeFieldID(1, 3), MakeFieldID(2, 4)), 0);
    ASSERT_EQ(JoinLinkClearFieldPair(join_, 1, 1), 0);
    ASSERT_EQ(JoinSetTableTexts(join_, 2, "Ord", "SELECT 1"), 0);
    join_->optionWord = 0x140;

    AJoin *copy = JoinClone(join_, 1, 0);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(JoinDocument(copy), nullptr);
    EXPECT_EQ(JoinGetTableCount(copy), 2);
    EXPECT_STREQ(JoinGetTable(copy, 2)->path, "/data/Orders.dbf");
    EXPECT_STREQ(JoinGetTable(copy, 2)->aliasText, "Ord");
    EXPECT_NE(JoinGetTable(copy, 2)->aliasText, JoinGetTable(join_, 2)->aliasText);
    EXPECT_EQ(JoinGetFieldCount(copy, 2), 4);
    EXPECT_EQ(JoinLinkGetKind(copy, 1), 2);
    EXPECT_EQ(JoinLinkPairCount(copy, 1), 2);
    FieldID a = 0, b = 0;
    EXPECT_EQ(JoinLinkGetFieldPair(copy, 1, 1, &a, &b), 1); // still cleared
    EXPECT_EQ(copy->optionWord, 0x140);
    JoinFree(join_, 1);
    join_ = copy;
    char text[100];
    ASSERT_EQ(JoinCalcFieldText(copy, calc, text, sizeof text), 0);
    EXPECT_STREQ(text, "Total * 2");
    EXPECT_STREQ(JoinGetVariableDefinition(copy, var) + 1, "1.5");
}

TEST_F(HostJoinTest, DefinitionsCopyIntoAnotherJoinByName) {
    FieldID twice = 0, label = 0;
    ASSERT_EQ(JoinAddCalculatedFieldText(join_, "Twice", "Total * 2", 2, 0, 0, &twice), 0);
    ASSERT_EQ(JoinAddCalculatedFieldText(join_, "Label", "Name + Twice", 1, 0, 0, &label), 0);
    FieldID memo = 0;
    ASSERT_EQ(JoinAddCalculatedFieldText(join_, "Only", "CustId", 2, 0, 0, &memo), 0);
    ASSERT_NE(JoinNewLink(join_, 1, 2, 2), nullptr);
    ASSERT_EQ(JoinLinkAddFieldPair(join_, 1, MakeFieldID(1, 1), MakeFieldID(2, 2)), 0);

    // The target holds the same tables the other way round, and no CustId.
    AJoin *target = CreateDocumentJoin("other", 0);
    ASSERT_NE(target, nullptr);
    const FieldDescriptor orders[3] = {Field("Total", kFieldNumber), Field("Id", kFieldNumber),
                                       Field("CustId", kFieldNumber)};
    const FieldDescriptor customers[2] = {Field("Name", kFieldText, 20), Field("Id", kFieldNumber)};
    ASSERT_EQ(JoinAddTableDefinition(target, "/x/Orders.dbf", "", 0, 1, orders, 2), 1); // without CustId
    ASSERT_EQ(JoinAddTableDefinition(target, "/x/Customers.dbf", "", 0, 1, customers, 2), 2);
    struct Ctx {
        AJoin *from, *to;
    } ctx{join_, target};
    auto byName = [](FieldID f, void *c) -> FieldID {
        auto *x = static_cast<Ctx *>(c);
        return MapFieldIdByName(x->from, x->to, f);
    };
    EXPECT_EQ(MapFieldIdByName(join_, target, MakeFieldID(2, 3)), MakeFieldID(1, 1));
    EXPECT_EQ(MapFieldIdByName(join_, target, MakeFieldID(2, 2)), kFieldNone);
    // Only the formulas whose fields exist there come along.
    EXPECT_EQ(JoinCopyCalcFields(target, join_, byName, &ctx), 2);
    char text[100];
    const FieldID copied = JoinFindFieldByName(target, "Label", kTableCalc);
    ASSERT_NE(copied, 0u);
    ASSERT_EQ(JoinCalcFieldText(target, copied, text, sizeof text), 0);
    EXPECT_STREQ(text, "Name + Twice");
    EXPECT_EQ(GetFieldTableId(target, JoinFindFieldByName(target, "Twice", kTableCalc)), 1);
    EXPECT_EQ(JoinFindFieldByName(target, "Only", kTableCalc), 0u);
    // The link's pair names CustId, which the target lacks: no link.
    EXPECT_EQ(JoinCopyLinks(target, join_, byName, &ctx), 0);
    JoinFree(target, 1);

    // A remap that cannot map one reference leaves the code unchanged.
    CompiledExpressionRecord *rec = nullptr;
    ASSERT_EQ(JoinCompileExpression(join_, "Total + CustId", 2, 0, &rec), 0);
    std::vector<uint8_t> before(rec->code, rec->code + rec->codeLength);
    auto onlyTotal = [](FieldID f, void *) -> FieldID {
        return f == MakeFieldID(2, 3) ? MakeFieldID(3, 1) : kFieldNone;
    };
    EXPECT_EQ(RemapFormulaFields(rec->code, onlyTotal, nullptr), -1);
    EXPECT_EQ(std::vector<uint8_t>(rec->code, rec->code + rec->codeLength), before);
    auto shift = [](FieldID f, void *) -> FieldID { return f + 0x10000; };
    EXPECT_EQ(RemapFormulaFields(rec->code, shift, nullptr), 0);
    uint32_t id = 0;
    std::memcpy(&id, rec->code + 3, 4);
    EXPECT_EQ(id, MakeFieldID(3, 3));
    FreeCompiledExpression(rec);
}

} // namespace
