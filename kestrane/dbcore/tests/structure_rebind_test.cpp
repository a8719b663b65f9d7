// A table of the join re-bound to an opened source through a field mapping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrane/dbcore/tests/structure_tables.h"

namespace {

using structure_test::Column;

class StructureRebindTest : public structure_test::TablesTest {};

TEST_F(StructureRebindTest, FieldsKeepTheirIdsAndReadTheMappedSource) {
    ASSERT_NO_FATAL_FAILURE(Create(
        "cust.dbf", {Column("ID", kFieldNumber, 8), Column("NAME", kFieldText, 20), Column("CITY", kFieldText, 20)},
        {{{"ID", "1"}, {"NAME", "Ames"}, {"CITY", "Oslo"}}}));
    ASSERT_NO_FATAL_FAILURE(Create("result.dbf", {Column("LABEL", kFieldText, 30), Column("CODE", kFieldNumber, 8)},
                                   {{{"LABEL", "Zeta"}, {"CODE", "42"}}}));
    join_ = CreateDocumentJoin("doc", 0);
    ASSERT_NE(join_, nullptr);
    ASSERT_EQ(AddTable("cust.dbf"), 1);
    JoinGetField(join_, MakeFieldID(1, 2))->mapping = 5; // the join's own part stays
    TableHandle *const old = JoinGetTable(join_, 1)->handle;

    TableOpenSpec spec{};
    spec.driverIndex = driver_;
    std::strcpy(spec.name, Path("result.dbf").c_str());
    OpenOptions o{};
    ASSERT_EQ(XOpenTable(driver_, nullptr, spec.name, &spec.query, &o), 0);

    // Bad mappings change nothing: beyond the source, or another type.
    const uint16_t beyond[3] = {2, 3, 0};
    EXPECT_EQ(ReplaceJoinTables(join_, 1, kReplaceRebind, &spec, beyond), kDbNotAvailable);
    const uint16_t mixed[3] = {1, 2, 0};
    EXPECT_EQ(ReplaceJoinTables(join_, 1, kReplaceRebind, &spec, mixed), kJoinFieldsDiffer);
    EXPECT_EQ(ReplaceJoinTables(join_, 1, kReplaceRebind, &spec, nullptr), kDbNotAvailable);
    EXPECT_EQ(JoinGetTable(join_, 1)->handle, old);
    EXPECT_EQ(JoinGetDriverFieldNumber(join_, MakeFieldID(1, 3)), 2);

    const uint16_t mapping[3] = {2, 1, 0};
    ASSERT_EQ(ReplaceJoinTables(join_, 1, kReplaceRebind, &spec, mapping), 0);
    ATableDescriptor *t = JoinGetTable(join_, 1);
    EXPECT_EQ(t->handle, spec.query);
    EXPECT_STREQ(t->name, "cust.dbf");
    ASSERT_EQ(t->fieldCount, 3);
    EXPECT_STREQ(JoinGetField(join_, MakeFieldID(1, 1))->desc.name, "ID");
    EXPECT_STREQ(JoinGetField(join_, MakeFieldID(1, 2))->desc.name, "NAME");
    EXPECT_EQ(JoinGetField(join_, MakeFieldID(1, 2))->mapping, 5u);
    EXPECT_EQ(JoinGetDriverFieldNumber(join_, MakeFieldID(1, 1)), 1);
    EXPECT_EQ(JoinGetDriverFieldNumber(join_, MakeFieldID(1, 3)), -1);

    // A record of the source read into the table's buffer: each field
    // gives its mapped value, the unmapped one none.
    int32_t got = 1;
    ASSERT_EQ(XReadFirst(t->handle, 0, &got, t->recordSize, t->buffer), 0);
    ASSERT_EQ(got, 1);
    const auto *name = static_cast<const char *>(DataBuffGetValuePtr(&t->fields[1].desc, t->buffer));
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "Zeta");
    const auto *id = static_cast<const uint8_t *>(DataBuffGetValuePtr(&t->fields[0].desc, t->buffer));
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(std::bit_cast<double>(kst::LoadLE64(id)), 42.0);
    EXPECT_EQ(DataBuffGetValuePtr(&t->fields[2].desc, t->buffer), nullptr);
}

} // namespace
