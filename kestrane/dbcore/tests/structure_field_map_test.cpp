// Field maps between two joins: tables paired by name, fields by name, type
// and length (or by position), short names when restructuring.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/structure/field_map.h"
#include "kestrane/dbcore/tests/structure_tables.h"

namespace {

using structure_test::Column;

using Table = std::pair<const char *, std::vector<FieldDescriptor>>;

class FieldMapTest : public structure_test::TablesTest {
  protected:
    void TearDown() override {
        FreeBlock(rows_);
        JoinFree(source_, 1);
        TablesTest::TearDown();
    }
    // A join of tables defined without files.
    AJoin *MakeJoin(const std::vector<Table> &tables) {
        AJoin *join = CreateDocumentJoin("doc", 0);
        EXPECT_NE(join, nullptr);
        for (const Table &t : tables) {
            const TableID id =
                JoinAddTableDefinition(join, Path(std::string(t.first) + ".dbf").c_str(), t.first, driver_,
                                       structure_test::kKindDbase, t.second.data(), int32_t(t.second.size()));
            EXPECT_NE(id, 0);
        }
        return join;
    }
    void Make(const std::vector<Table> &target, const std::vector<Table> &source) {
        join_ = MakeJoin(target);
        source_ = MakeJoin(source);
    }
    int32_t Build(TableID targetTable, TableID sourceTable, int32_t flags, bool byPosition = false) {
        FreeBlock(rows_);
        rows_ = nullptr;
        rowCount_ = 0;
        return byPosition
                   ? BuildFieldMappingByPosition(join_, targetTable, source_, sourceTable, &rows_, &rowCount_, flags)
                   : BuildFieldMapping(join_, targetTable, source_, sourceTable, &rows_, &rowCount_, flags);
    }
    // The transferred pairs as "source>target" names.
    std::vector<std::string> Transfers() {
        std::vector<std::string> out;
        for (uint16_t i = 0; i < rowCount_; ++i)
            if (rows_[i].flags & kFieldMapTransfer)
                out.push_back(std::string(JoinGetField(source_, rows_[i].source)->desc.name) + ">" +
                              JoinGetField(join_, rows_[i].target)->desc.name + "@" +
                              std::to_string(FieldTable(rows_[i].target)));
        return out;
    }

    AJoin *source_ = nullptr;
    AFieldMapEntry *rows_ = nullptr;
    uint16_t rowCount_ = 0;
};

const std::vector<FieldDescriptor> kCust = {Column("NAME", kFieldText, 20), Column("CITY", kFieldText, 20)};
const std::vector<FieldDescriptor> kOrders = {Column("NUM", kFieldNumber, 6), Column("DUE", kFieldDate, 8)};

TEST_F(FieldMapTest, TablesPairByNameAndFieldsByNameTypeAndLength) {
    Make({{"orders", kOrders}, {"cust", {Column("CITY", kFieldText, 20), Column("NAME", kFieldText, 20)}}},
         {{"cust", kCust}, {"orders", kOrders}});
    EXPECT_EQ(Build(0, 0, kMapImportDocument), 0);
    ASSERT_EQ(rowCount_, 4);
    // The first pair is the customers though they stand second in the target.
    EXPECT_EQ(FieldTable(rows_[0].target), 2u);
    EXPECT_EQ(Transfers(), (std::vector<std::string>{"NAME>NAME@2", "CITY>CITY@2", "NUM>NUM@1", "DUE>DUE@1"}));
    EXPECT_EQ(FieldMapHasTransfers(rowCount_, rows_), 1);
    // By position the tables still pair by name; their fields by place.
    EXPECT_EQ(Build(0, 0, kMapImportDocument, true), 0);
    EXPECT_EQ(Transfers(), (std::vector<std::string>{"NAME>CITY@2", "CITY>NAME@2", "NUM>NUM@1", "DUE>DUE@1"}));

    // More tables in the target than in the source: told, built all the same.
    JoinFree(join_, 1);
    join_ = MakeJoin({{"cust", kCust}, {"orders", kOrders}, {"extra", kOrders}});
    EXPECT_EQ(Build(0, 0, kMapImportDocument), kMapUnmatched);
    EXPECT_EQ(rowCount_, 6);
}

TEST_F(FieldMapTest, ANameOfAnotherTypeOrLengthStaysUnpaired) {
    Make({{"cust", {Column("NAME", kFieldText, 30), Column("CITY", kFieldText, 20)}}}, {{"cust", kCust}});
    EXPECT_EQ(Build(1, 1, kMapImportTable), kMapUnmatched);
    ASSERT_EQ(rowCount_, 2);
    EXPECT_EQ(Transfers(), (std::vector<std::string>{"CITY>CITY@1"}));
    EXPECT_EQ(rows_[0].flags, 0u);
}

TEST_F(FieldMapTest, RestructuringMatchesTheShortFormOfANewName) {
    Make({{"cust", {Column("ORDER_DATE", kFieldDate, 8)}}}, {{"cust", {Column("order date", kFieldDate, 8)}}});
    JoinGetTable(source_, 1)->tableKind = int32_t(structure_test::kKindDbase);
    EXPECT_EQ(Build(1, 1, kMapImportTable), kMapUnmatched);
    EXPECT_EQ(Build(1, 1, kMapRestructure), 0);
    EXPECT_EQ(Transfers(), (std::vector<std::string>{"order date>ORDER_DATE@1"}));
    char shortName[11];
    const std::pair<const char *, const char *> names[] = {
        {"order date", "ORDER_DATE"}, {"1st-place", "_ST_PLACE"}, {"averylongfieldname", "AVERYLONGF"}, {"", ""}};
    for (const auto &[name, expected] : names) {
        MakeShortFieldName(name, shortName);
        EXPECT_STREQ(shortName, expected) << name;
    }
}

TEST_F(FieldMapTest, ByPositionEveryRowWithBothFieldsTransfers) {
    const std::vector<FieldDescriptor> five = {Column("A", kFieldText, 5), Column("B", kFieldText, 5),
                                               Column("C", kFieldText, 5), Column("D", kFieldText, 5),
                                               Column("E", kFieldText, 5)};
    Make({{"t", five}},
         {{"s", {Column("X", kFieldNumber, 4), Column("Y", kFieldText, 9), Column("Z", kFieldDate, 8)}}});
    EXPECT_EQ(Build(1, 1, kMapImportTable, true), 0);
    ASSERT_EQ(rowCount_, 5);
    EXPECT_EQ(Transfers(), (std::vector<std::string>{"X>A@1", "Y>B@1", "Z>C@1"}));
    EXPECT_EQ(rows_[3].source, kFieldNone);
    EXPECT_EQ(rows_[4].flags, 0u);
    // An empty source table against four fields: four rows without a source.
    JoinFree(source_, 1);
    source_ = MakeJoin({{"s", {}}});
    EXPECT_EQ(Build(1, 1, kMapImportTable), 0);
    ASSERT_EQ(rowCount_, 5);
    EXPECT_EQ(FieldMapHasTransfers(rowCount_, rows_), 0);
    EXPECT_EQ(AllocFieldMapEntries(0), nullptr);
    EXPECT_EQ(FreeBlock(nullptr), 0);
}

// What a view import copies through a confirmed map: the variables and
// calculated fields the target lacks (a formula naming another that comes
// later waits for it; one naming a field the target lacks is left out) and
// the links between paired tables the target does not link yet, over the
// target's own numbers.
TEST_F(FieldMapTest, ImportCopiesUnpairedFieldsAndLinksOfPairedTables) {
    const std::vector<FieldDescriptor> orders = {Column("NUM", kFieldNumber, 6), Column("CUST", kFieldText, 20),
                                                 Column("DUE", kFieldDate, 8)};
    Make({{"orders", {Column("NUM", kFieldNumber, 6), Column("CUST", kFieldText, 20)}}, {"cust", kCust}},
         {{"cust", kCust}, {"orders", orders}});
    FieldID own = 0, quad = 0, doubled = 0, orphan = 0;
    ASSERT_EQ(JoinAddCalculatedFieldText(join_, "OWN", "NUM + 1", 1, 0, 0, &own), 0);
    ASSERT_EQ(JoinAddCalculatedFieldText(source_, "QUAD", "NUM * 4", 2, 0, 0, &quad), 0);
    ASSERT_EQ(JoinAddCalculatedFieldText(source_, "DOUBLED", "NUM * 2", 2, 0, 0, &doubled), 0);
    ASSERT_EQ(JoinAddCalculatedFieldText(source_, "ORPHAN", "DUE + 1", 2, 0, 0, &orphan), 0);
    CompiledExpressionRecord *twice = nullptr;
    ASSERT_EQ(JoinCompileExpression(source_, "DOUBLED * 2", 2, 0, &twice), 0);
    ASSERT_EQ(JoinReplaceCalcExpression(source_, quad, twice), 1);
    ASSERT_NE(JoinAddLink(source_, MakeFieldID(1, 1), MakeFieldID(2, 2), 0, 0), nullptr);
    // A pair naming the field the target lacks stays behind.
    ASSERT_EQ(JoinLinkAddFieldPair(source_, 1, MakeFieldID(2, 3), MakeFieldID(1, 2)), 0);

    // A variable both have pairs by name; the other one is made, with its
    // initial value.
    const FieldID shared = JoinAddVariableField(source_, "SHARED", kFieldText);
    const FieldID counter = JoinAddVariableField(source_, "COUNTER", kFieldNumber);
    ASSERT_TRUE(shared && counter && JoinAddVariableField(join_, "SHARED", kFieldText));
    ASSERT_EQ(JoinSetVariableDefinition(source_, counter, kFieldNumber, "5"), 0);

    EXPECT_EQ(Build(0, 0, kMapImportDocument), kMapUnmatched);
    EXPECT_EQ(CopyUnpairedVariableFields(join_, source_, rows_, rowCount_), 1);
    EXPECT_EQ(MappedField(rows_, rowCount_, shared), MakeFieldID(kTableVars, 1));
    const FieldID counterCopy = MappedField(rows_, rowCount_, counter);
    ASSERT_EQ(counterCopy, MakeFieldID(kTableVars, 2));
    EXPECT_STREQ(JoinGetField(join_, counterCopy)->desc.name, "COUNTER");
    EXPECT_STREQ(JoinGetVariableDefinition(join_, counterCopy) + 1, "5");
    EXPECT_EQ(MappedTable(rows_, rowCount_, 1), 2u);
    EXPECT_EQ(MappedTable(rows_, rowCount_, 2), 1u);
    EXPECT_EQ(CopyUnpairedCalculatedFields(join_, source_, rows_, rowCount_), 2);
    const FieldID doubledCopy = MappedField(rows_, rowCount_, doubled), quadCopy = MappedField(rows_, rowCount_, quad);
    EXPECT_EQ(doubledCopy, MakeFieldID(kTableCalc, 2));
    EXPECT_EQ(quadCopy, MakeFieldID(kTableCalc, 3));
    EXPECT_EQ(MappedField(rows_, rowCount_, orphan), kFieldNone);
    EXPECT_EQ(JoinGetFieldCount(join_, kTableCalc), 3);
    char text[80] = "";
    ASSERT_EQ(JoinCalcFieldText(join_, quadCopy, text, sizeof text), 0);
    EXPECT_NE(std::string(text).find("DOUBLED"), std::string::npos) << text;
    EXPECT_EQ(CopyUnpairedCalculatedFields(join_, source_, rows_, rowCount_), 0) << "the rows now pair them";

    EXPECT_EQ(CopyPairedLinks(join_, source_, rows_, rowCount_), 1);
    ASSERT_EQ(JoinLinkCount(join_), 1);
    const int32_t link = JoinFindLink(join_, 2, 1);
    ASSERT_NE(link, 0);
    EXPECT_EQ(JoinLinkPairCount(join_, link), 1);
    FieldID a = 0, b = 0;
    ASSERT_EQ(JoinLinkGetFieldPair(join_, link, 0, &a, &b), 0);
    EXPECT_EQ((std::vector<FieldID>{std::min(a, b), std::max(a, b)}),
              (std::vector<FieldID>{MakeFieldID(1, 2), MakeFieldID(2, 1)}));
    EXPECT_EQ(CopyPairedLinks(join_, source_, rows_, rowCount_), 0) << "linked already";
}

} // namespace
