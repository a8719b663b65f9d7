// Bulk copies of a document's tables (saving with copies) and temporary
// table sets.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kestrane/dbcore/structure/structure.h"
#include "kestrane/dbcore/tests/structure_tables.h"
#include "kstrexpr/key.h"

namespace {

using structure_test::Column;
using structure_test::Row;

int g_steps = 0;
int g_cancelAt = 0;
std::vector<int32_t> g_reported;

class StructureCopyTest : public structure_test::TablesTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TablesTest::SetUp());
        StructureHooksTable() = StructureHooks{};
        g_steps = 0;
        g_cancelAt = 0;
        g_reported.clear();
        StructureHooksTable().reportDbError = [](AJoin *, int32_t status, const char *) {
            g_reported.push_back(status);
        };
        JoinHooks().services.progressBegin = [] { return 0; };
        JoinHooks().services.progressStep = [](int32_t) { return ++g_steps == g_cancelAt ? 1 : 0; };
        ASSERT_NO_FATAL_FAILURE(Create(
            "cust.dbf",
            {Column("ID", kFieldNumber, 8), Column("NAME", kFieldText, 20), Column("NOTES", kFieldMemo, 10)},
            {{{"ID", "1"}, {"NAME", "Ames"}, {"NOTES", "likes tea"}}, {{"ID", "2"}, {"NAME", "Bell"}, {"NOTES", ""}}}));
        ASSERT_NO_FATAL_FAILURE(Create(
            "ord.dbf", {Column("ID", kFieldNumber, 8), Column("CUSTID", kFieldNumber, 8)},
            {{{"ID", "10"}, {"CUSTID", "1"}}, {{"ID", "11"}, {"CUSTID", "2"}}, {{"ID", "12"}, {"CUSTID", "1"}}}));
        join_ = CreateDocumentJoin(Path("doc.ksr").c_str(), 0);
        ASSERT_NE(join_, nullptr);
        ASSERT_EQ(AddTable("cust.dbf"), 1);
        ASSERT_EQ(AddTable("ord.dbf"), 2);
        // An index on the orders' customer field: its ".kdx" companion.
        KeyExpression *key = JoinFieldKeyExpression(join_, MakeFieldID(2, 2));
        ASSERT_NE(key, nullptr);
        JoinKeyRecord rec{key, exprSizeS(key), 0};
        ASSERT_EQ(JoinCreateIndex(join_, 2, &rec, 0, 0, 0), 0);
        exprDelS(key);
        ASSERT_TRUE(Exists(Path("ord.kdx")));
        ASSERT_TRUE(Exists(Path("cust.dbt")));
        CreateDirectoryA(Path("out").c_str(), nullptr);
    }
    void TearDown() override {
        StructureHooksTable() = StructureHooks{};
        TablesTest::TearDown();
    }
};

TEST_F(StructureCopyTest, CopyModes) {
    const struct {
        uint32_t mode;
        uint8_t flags;
    } cases[] = {{1, 3}, {2, 5}, {3, 9}, {4, 1}, {6, 16}, {5, 0}, {0, 0}, {0x4001, 3}, {0x8006, 16}, {7, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(CopyFlagsForMode(c.mode), c.flags) << c.mode;
}

TEST_F(StructureCopyTest, SavingWithCopiesCopiesTablesAndCompanions) {
    AJoin *clone = JoinClone(join_, 1, 0);
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(MarkTableCopy(join_, clone, 1, Path("out/cust.dbf").c_str(), driver_, nullptr, 1), 0);
    ASSERT_EQ(MarkTableCopy(join_, clone, 2, Path("out/ord.dbf").c_str(), driver_, nullptr, 4), 0);
    EXPECT_EQ(MarkTableCopy(join_, clone, 3, "x.dbf", driver_, nullptr, 1), -1);
    EXPECT_EQ(MarkTableCopy(join_, clone, 2, "", driver_, nullptr, 1), -1);
    TableHandle *original = JoinGetTable(join_, 1)->handle;

    ASSERT_EQ(CopyMarkedTables(join_, clone), 1) << (g_reported.empty() ? 0 : g_reported[0]);
    for (const char *f : {"out/cust.dbf", "out/cust.dbt", "out/ord.dbf", "out/ord.kdx"})
        EXPECT_TRUE(Exists(Path(f))) << f;
    EXPECT_FALSE(Exists(Path("out/ord.dbt")));
    // The document now works on the copies; the clone holds the originals.
    EXPECT_EQ(std::string(JoinGetTable(join_, 1)->path), Path("out/cust.dbf"));
    EXPECT_NE(JoinGetTable(join_, 1)->handle, nullptr);
    EXPECT_NE(JoinGetTable(join_, 1)->handle, original);
    EXPECT_EQ(JoinGetTable(clone, 1)->handle, original);
    EXPECT_EQ(JoinGetTable(join_, 1)->id, 1);
    const std::vector<Row> rows = Read(Path("out/cust.dbf"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("NAME"), "Ames");
    EXPECT_EQ(rows[0].at("NOTES"), "likes tea");
    EXPECT_EQ(Read(Path("out/ord.dbf")).size(), 3u);
    // The originals are no copies: never deleted as one.
    EXPECT_EQ(DeleteTableOfDescriptor(JoinGetTable(clone, 1)), -1);

    // Save a copy: the descriptors go back, then the copies are deleted.
    for (TableID t = 2; t >= 1; --t)
        ASSERT_EQ(SwapTableDescriptors(JoinGetTable(clone, t), JoinGetTable(join_, t)), 0);
    EXPECT_EQ(JoinGetTable(join_, 1)->handle, original);
    EXPECT_EQ(JoinGetTable(join_, 1)->copyFlags, 0);
    for (TableID t = 2; t >= 1; --t)
        EXPECT_EQ(DeleteTableOfDescriptor(JoinGetTable(clone, t)), 0);
    for (const char *f : {"out/cust.dbf", "out/cust.dbt", "out/ord.dbf", "out/ord.kdx"})
        EXPECT_FALSE(Exists(Path(f))) << f;
    JoinFree(clone, 1);
    EXPECT_EQ(Read(Path("cust.dbf")).size(), 2u);
    int32_t count = 0;
    EXPECT_EQ(XRecordCount(JoinGetTable(join_, 2)->handle, &count, 1), 0);
    EXPECT_EQ(count, 3);
}

TEST_F(StructureCopyTest, CopiesKeepTheFieldIds) {
    // A field deleted earlier leaves a blank entry: the copy keeps it.
    AJoin *changed = JoinClone(join_, 1, 0);
    ASSERT_NE(changed, nullptr);
    ASSERT_EQ(JoinDeleteField(changed, MakeFieldID(1, 2)), 0);
    ASSERT_EQ(JoinApplyStructureChanges(join_, changed, nullptr), join_);
    AJoin *clone = JoinClone(join_, 1, 0);
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(MarkTableCopy(join_, clone, 1, Path("out/cust.dbf").c_str(), driver_, nullptr, 4), 0);
    ASSERT_EQ(CopyMarkedTables(join_, clone), 1);
    ATableDescriptor *copy = JoinGetTable(join_, 1);
    EXPECT_EQ(std::string(copy->path), Path("out/cust.dbf"));
    ASSERT_EQ(copy->fieldCount, 3);
    EXPECT_EQ(copy->fields[1].desc.name[0], 0);
    EXPECT_STREQ(JoinGetField(join_, MakeFieldID(1, 3))->desc.name, "NOTES");
    EXPECT_EQ(JoinGetDriverFieldNumber(join_, MakeFieldID(1, 3)), 1);
    EXPECT_EQ(Read(Path("out/cust.dbf"))[0].at("NOTES"), "likes tea");
    JoinFree(clone, 1);
}

TEST_F(StructureCopyTest, KeptAndFailedCopies) {
    AJoin *clone = JoinClone(join_, 1, 0);
    ASSERT_NE(clone, nullptr);
    // Table 1 kept, table 2 onto itself: refused, nothing exchanged.
    ASSERT_EQ(MarkTableCopy(join_, clone, 1, Path("out/cust.dbf").c_str(), driver_, nullptr, 6), 0);
    ASSERT_EQ(MarkTableCopy(join_, clone, 2, Path("ord.dbf").c_str(), driver_, nullptr, 1), 0);
    EXPECT_EQ(CopyMarkedTables(join_, clone), 0);
    EXPECT_EQ(g_reported, (std::vector<int32_t>{-9944}));
    EXPECT_FALSE(Exists(Path("out/cust.dbf")));
    EXPECT_EQ(std::string(JoinGetTable(clone, 1)->path), Path("cust.dbf"));
    EXPECT_EQ(SwapTableDescriptors(JoinGetTable(clone, 1), JoinGetTable(join_, 1)), 0);
    EXPECT_NE(JoinGetTable(join_, 1)->handle, nullptr); // a kept table never moves
    EXPECT_EQ(DeleteTableOfDescriptor(JoinGetTable(clone, 1)), -1);
    EXPECT_EQ(DeleteTableOfDescriptor(JoinGetTable(clone, 2)), -1); // never written
    EXPECT_TRUE(Exists(Path("cust.dbf")));
    EXPECT_TRUE(Exists(Path("ord.dbf")));
    JoinFree(clone, 1);
}

TEST_F(StructureCopyTest, AnotherDriverGetsANewTableWithTheRecords) {
    const int32_t text = FindDriverByType(4); // delimited text
    ASSERT_GE(text, 0);
    AJoin *clone = JoinClone(join_, 1, 0);
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(MarkTableCopy(join_, clone, 2, Path("out/ord.txt").c_str(), text, nullptr, 1), 0);
    ASSERT_EQ(CopyMarkedTables(join_, clone), 1);
    EXPECT_EQ(g_steps, 3); // one gauge step per record
    ATableDescriptor *copy = JoinGetTable(join_, 2);
    EXPECT_EQ(copy->driverIndex, text);
    EXPECT_EQ(copy->fieldCount, 2);
    CloseTableDescriptor(copy); // the text driver writes out on closing
    std::ifstream in(Path("out/ord.txt"));
    std::stringstream all;
    all << in.rdbuf();
    std::vector<std::string> lines;
    for (std::string line; std::getline(all, line);)
        if (!line.empty())
            lines.push_back(line.back() == '\r' ? line.substr(0, line.size() - 1) : line);
    ASSERT_EQ(lines.size(), 3u) << all.str();
    EXPECT_EQ(lines[0].substr(0, 2), "10");
    EXPECT_NE(lines[0].find(','), std::string::npos);
    EXPECT_EQ(lines[2].substr(0, 2), "12");
    JoinFree(clone, 1);

    // Cancelled through the gauge: the half-made table is removed.
    clone = JoinClone(join_, 1, 0);
    ASSERT_NE(clone, nullptr);
    g_steps = 0;
    g_cancelAt = 2;
    ASSERT_EQ(MarkTableCopy(join_, clone, 1, Path("out/cust.txt").c_str(), text, nullptr, 1), 0);
    EXPECT_EQ(CopyMarkedTables(join_, clone), 0);
    EXPECT_FALSE(Exists(Path("out/cust.txt")));
    JoinFree(clone, 1);
}

TEST_F(StructureCopyTest, TemporaryTableSetSwappedInAndBack) {
    ATableDescriptor *own1 = JoinGetTable(join_, 1);
    TableHandle *handle = own1->handle;
    static int layouts = 0;
    layouts = 0;
    StructureHooksTable().layoutRecord = [](AJoin *) { ++layouts; };
    EXPECT_EQ(JoinTemporaryTableSet(join_), nullptr);
    EXPECT_EQ(BeginTemporaryTableSet(join_, 9, 0), -1);
    ASSERT_EQ(BeginTemporaryTableSet(join_, 1, 1), 0);
    EXPECT_EQ(BeginTemporaryTableSet(join_, 1, 1), -1); // one at a time
    TemporaryTableSet *set = JoinTemporaryTableSet(join_);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->table, 1);
    ATableDescriptor *temp1 = JoinGetTable(join_, 1);
    EXPECT_NE(temp1, own1);
    EXPECT_EQ(temp1->handle, handle); // the same driver table, buffers of its own
    EXPECT_NE(temp1->buffer, own1->buffer);
    EXPECT_EQ(JoinGetTableCount(join_), 2);
    std::memset(temp1->buffer, 0x5A, 16); // preview reads land in the set only

    EXPECT_EQ(SwapTemporaryTableSet(join_, 2), -1);
    ASSERT_EQ(SwapTemporaryTableSet(join_, 1), 0);
    EXPECT_EQ(JoinGetTable(join_, 1), own1);
    EXPECT_EQ(SwapTemporaryTableSet(join_, 1), -1);
    ASSERT_EQ(SwapTemporaryTableSet(join_, 2), 0);
    EXPECT_EQ(JoinGetTable(join_, 1), temp1);
    EXPECT_EQ(SwapTemporaryTableSet(join_, 3), -1);

    ASSERT_EQ(EndTemporaryTableSet(join_), 0);
    EXPECT_EQ(EndTemporaryTableSet(join_), -1);
    EXPECT_EQ(layouts, 4);
    EXPECT_EQ(JoinGetTable(join_, 1), own1);
    EXPECT_EQ(own1->handle, handle);
    const std::vector<uint8_t> marked(16, 0x5A);
    EXPECT_NE(std::memcmp(own1->buffer, marked.data(), marked.size()), 0);
    EXPECT_EQ(Read(Path("cust.dbf")).size(), 2u);
    int32_t count = 0;
    EXPECT_EQ(XRecordCount(handle, &count, 1), 0);
    EXPECT_EQ(count, 2);

    // A join freed with a set in force frees both arrays once.
    ASSERT_EQ(BeginTemporaryTableSet(join_, 2, 0), 0);
    ASSERT_EQ(SwapTemporaryTableSet(join_, 1), 0);
    JoinFree(join_, 1);
    join_ = nullptr;
}

} // namespace
