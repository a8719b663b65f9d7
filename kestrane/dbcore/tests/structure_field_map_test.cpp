// Field maps between two joins: tables paired by name, fields by name, type
// and length (or by position), short names when restructuring.
#include <gtest/gtest.h>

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

} // namespace
