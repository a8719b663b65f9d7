// Tables of a join built from definitions, opened through the dBASE-style
// driver; the indexes the links need.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kestrane/dbcore/found_set.h"
#include "zvsqry01/join.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/join_open.h"
#include "kstrexpr/key.h"
#include "kestrane/dbcore/tests/library_fixture.h"
#include "platform/testkit/testkit.h"
#include "zvsqry01/xapi.h"

namespace {

constexpr uint32_t kKindDbase = 7;

FieldDescriptor Field(const char *name, uint32_t type, int32_t width, int32_t decimals = 0) {
    FieldDescriptor d{};
    std::strncpy(d.name, name, 32);
    d.type = type;
    d.width = width;
    d.decimals = decimals;
    return d;
}

class HostOpenTest : public dbcore_test::LibraryTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartLibrary({"dbxbase.so"}));
        JoinHooks().drivers = drivers_;
        JoinHooks().driverCount = count_;
        driver_ = FindDriverByType(kKindDbase);
        ASSERT_GE(driver_, 0);
        EXPECT_EQ(FindDriverByType(0xFFFF), -1);
        customers_ = {Field("ID", kFieldNumber, 8), Field("NAME", kFieldText, 20)};
        orders_ = {Field("ID", kFieldNumber, 8), Field("CUSTID", kFieldNumber, 8), Field("TOTAL", kFieldNumber, 10, 2)};
        Create("cust.dbf", customers_);
        Create("ord.dbf", orders_);
        join_ = CreateDocumentJoin("doc", 0);
        ASSERT_NE(join_, nullptr);
    }
    void TearDown() override {
        JoinFree(join_, 1);
        JoinHooks() = JoinHostHooks{};
        StopLibrary();
    }
    std::string Path(const char *name) { return testkit::TempDir() + "/" + name; }
    void Create(const char *name, const std::vector<FieldDescriptor> &fields) {
        OpenOptions o{};
        TableHandle *t = nullptr;
        ASSERT_EQ(XCreateTable(driver_, nullptr, Path(name).c_str(), static_cast<int32_t>(fields.size()), fields.data(),
                               &t, &o),
                  0);
        XCloseTable(t);
    }

    int32_t driver_ = -1;
    std::vector<FieldDescriptor> customers_, orders_;
    AJoin *join_ = nullptr;
};

TEST_F(HostOpenTest, DefinitionsOpenThroughTheirDriver) {
    const TableID c =
        JoinAddTableDefinition(join_, Path("cust.dbf").c_str(), "", driver_, kKindDbase, customers_.data(), 2);
    std::vector<FieldDescriptor> stale = orders_;
    std::strcpy(stale[2].name, "AMOUNT");
    const TableID o = JoinAddTableDefinition(join_, Path("ord.dbf").c_str(), "", driver_, kKindDbase, stale.data(), 3);
    ASSERT_EQ(c, 1);
    ASSERT_EQ(o, 2);
    EXPECT_EQ(JoinGetTable(join_, 1)->handle, nullptr);
    JoinGetField(join_, MakeFieldID(1, 2))->mapping = 42; // the join's own part survives the open
    ASSERT_EQ(SetFieldPictureOptions(join_, MakeFieldID(1, 2), "upper"), 0);
    ASSERT_EQ(SetFieldPictureOptions(join_, MakeFieldID(2, 3), "gone"), 0); // AMOUNT: not in the file
    static int released = 0;
    released = 0;
    JoinSetFieldOptionReleaser([](AFieldEntry *) { ++released; });
    static int record = 0;
    JoinGetField(join_, MakeFieldID(1, 1))->validation = &record;

    bool differ = true;
    ASSERT_EQ(JoinOpenTable(join_, 1, 0, &differ), 0);
    EXPECT_FALSE(differ);
    const ATableDescriptor *t = JoinGetTable(join_, 1);
    ASSERT_NE(t->handle, nullptr);
    EXPECT_EQ(t->fieldCount, 2);
    EXPECT_EQ(t->recordCount, 0);
    EXPECT_NE(t->buffer, nullptr);
    EXPECT_EQ(JoinGetField(join_, MakeFieldID(1, 2))->mapping, 42u);
    EXPECT_STREQ(GetFieldPictureOptions(join_, MakeFieldID(1, 2)), "upper");
    EXPECT_EQ(JoinGetField(join_, MakeFieldID(1, 1))->validation, &record);
    EXPECT_EQ(released, 0);
    EXPECT_EQ(JoinOpenTable(join_, 1, 0, &differ), 0); // open already

    EXPECT_EQ(RevalidateJoinTables(join_), kJoinFieldsDiffer);
    EXPECT_EQ(GetFieldPictureOptions(join_, MakeFieldID(2, 3)), nullptr); // its field is gone, and its text freed
    JoinGetField(join_, MakeFieldID(1, 1))->validation = nullptr;
    JoinSetFieldOptionReleaser(nullptr);
    EXPECT_STREQ(JoinGetField(join_, MakeFieldID(2, 3))->desc.name, "TOTAL");
    // Loading again by name matches every entry: nothing is appended.
    ATableDescriptor *ord = JoinGetTable(join_, 2);
    JoinGetField(join_, MakeFieldID(2, 2))->mapping = 7;
    ASSERT_EQ(JoinLoadFieldEntries(ord, 1), 1);
    EXPECT_EQ(ord->fieldCount, 3);
    EXPECT_EQ(JoinGetField(join_, MakeFieldID(2, 2))->mapping, 7u);
    EXPECT_EQ(JoinFindFieldByName(join_, "custid", 2), MakeFieldID(2, 2)); // the driver's comparison

    // A table whose file is gone stays closed.
    const TableID gone =
        JoinAddTableDefinition(join_, Path("gone.dbf").c_str(), "", driver_, kKindDbase, customers_.data(), 2);
    EXPECT_NE(JoinOpenTable(join_, gone, 0, nullptr), 0);
    EXPECT_EQ(JoinGetTable(join_, gone)->handle, nullptr);
    EXPECT_EQ(JoinOpenTable(join_, kTableCalc, 0, nullptr), kDbNotAvailable);

    // Counts of a found set without a find: the whole main table.
    AFoundSet *set = CreateFoundSet(join_, 1);
    ASSERT_NE(set, nullptr);
    int32_t n = 5;
    EXPECT_EQ(GetTableRecordCount(set, &n, 1), 1);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(GetFoundSetCount(set, &n, 0), 1);
    EXPECT_EQ(n, 0);
    FoundSetHooksTable().count = [](AFoundSet *, int32_t) -> int32_t { return 17; };
    EXPECT_EQ(GetFoundSetCount(set, &n, 1), 1);
    EXPECT_EQ(n, 17);
    FoundSetHooksTable() = FoundSetHooks{};
    FreeFoundSet(set);
    EXPECT_EQ(CreateFoundSet(join_, 9), nullptr);
    AFoundSet *closed = CreateFoundSet(join_, gone);
    EXPECT_EQ(GetTableRecordCount(closed, &n, 1), 0);
    EXPECT_EQ(n, -1);
    FreeFoundSet(closed);
}

TEST_F(HostOpenTest, LinksGetTheIndexesTheyNeed) {
    ASSERT_EQ(JoinAddTableDefinition(join_, Path("cust.dbf").c_str(), "", driver_, kKindDbase, customers_.data(), 2),
              1);
    ASSERT_EQ(JoinAddTableDefinition(join_, Path("ord.dbf").c_str(), "", driver_, kKindDbase, orders_.data(), 3), 2);
    ASSERT_EQ(RevalidateJoinTables(join_), 0);
    ASSERT_NE(JoinNewLink(join_, 1, 2, 1), nullptr);
    ASSERT_EQ(JoinLinkAddFieldPair(join_, 1, MakeFieldID(1, 1), MakeFieldID(2, 2)), 0);
    ASSERT_EQ(CreateJoinIndexes(join_), 0);
    const JoinLink *l = JoinGetLink(join_, 1);
    EXPECT_NE(l->ends[0].index, 0u);
    EXPECT_NE(l->ends[1].index, 0u);
    EXPECT_NE(l->ends[1].key, nullptr);
    EXPECT_NE(JoinLinkEndKey(join_, JoinLinkEndBetween(join_, 2, 1)), nullptr);

    // A key of two fields without a name: made, not created.
    const FieldID both[2] = {MakeFieldID(2, 2), MakeFieldID(2, 3)};
    JoinKeyRecord rec{};
    ASSERT_EQ(CreateIndexOnFields(join_, 2, &rec, both, 2, nullptr), 0);
    EXPECT_NE(rec.key, nullptr);
    EXPECT_EQ(rec.indexOut, 0u);
    const FieldID wrong[1] = {MakeFieldID(1, 1)};
    EXPECT_NE(CreateIndexOnFields(join_, 2, &rec, wrong, 1, nullptr), 0);
    EXPECT_NE(rec.key, nullptr); // the earlier key stays
    exprDelS(rec.key);
}

std::vector<std::string> g_events;

TEST_F(HostOpenTest, SetupGoesThroughTheProgramsServices) {
    g_events.clear();
    JoinHostHooks &h = JoinHooks();
    h.services.waitCursorOn = [] { g_events.push_back("wait"); };
    h.services.waitCursorOff = [] { g_events.push_back("done"); };
    h.services.progressBegin = []() -> int32_t {
        g_events.push_back("begin");
        return 0;
    };
    h.services.progressEnd = []() -> int32_t {
        g_events.push_back("end");
        return 0;
    };
    h.createTableScriptObject = [](AJoin *, TableID t) { g_events.push_back("script " + std::to_string(t)); };
    OpenOptions o{};
    TableHandle *handle = nullptr;
    ASSERT_EQ(XOpenTable(driver_, nullptr, Path("ord.dbf").c_str(), &handle, &o), 0);
    const uint32_t openInfo[2] = {0, o.word[1]};
    ASSERT_EQ(JoinSetupTable(join_, 1, Path("ord.dbf").c_str(), handle, driver_, nullptr, 0, 0, openInfo, 0), 1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"wait", "done", "script 1"}));
    const ATableDescriptor *t = JoinGetTable(join_, 1);
    EXPECT_EQ(t->driverKind, kKindDbase);
    EXPECT_EQ(t->recordCount, 0);
    EXPECT_STREQ(t->name, "ord.dbf");

    // An index on a counted table shows the program's gauge.
    g_events.clear();
    const FieldID f[1] = {MakeFieldID(1, 2)};
    JoinKeyRecord rec{};
    ASSERT_EQ(CreateIndexOnFields(join_, 1, &rec, f, 1, ""), 0);
    EXPECT_NE(rec.indexOut, 0u);
    EXPECT_EQ(g_events, (std::vector<std::string>{"wait", "begin", "end", "done"}));
    exprDelS(rec.key);

    // Without a key, the field gives one (kept with the field).
    g_events.clear();
    JoinKeyRecord byField{};
    ASSERT_EQ(JoinCreateIndex(join_, 1, &byField, MakeFieldID(1, 3), 1, 0), 0);
    EXPECT_NE(byField.indexOut, 0u);
    EXPECT_EQ(byField.key, JoinGetField(join_, MakeFieldID(1, 3))->key);
    JoinKeyRecord calcField{};
    EXPECT_EQ(JoinCreateIndex(join_, 1, &calcField, MakeFieldID(kTableCalc, 1), 1, 0), kJoinIndexNoKey);

    // A handle given for a pseudo-table is closed, not kept.
    TableHandle *other = nullptr;
    ASSERT_EQ(XOpenTable(driver_, nullptr, Path("cust.dbf").c_str(), &other, &o), 0);
    EXPECT_EQ(JoinSetupTable(join_, kTableCalc, "x", other, driver_, nullptr, 0, 0, openInfo, 0), 0);
}

} // namespace

TEST_F(HostOpenTest, ATableReplacedByAnOpenedSourceKeepsItsFieldsByName) {
    // The new source has the customers' fields in another order and one more.
    Create("cust2.dbf", {Field("PHONE", kFieldText, 12), Field("NAME", kFieldText, 20), Field("ID", kFieldNumber, 8)});
    ASSERT_EQ(JoinAddTableDefinition(join_, Path("cust.dbf").c_str(), "", driver_, kKindDbase, customers_.data(), 2),
              1);
    ASSERT_EQ(JoinAddTableDefinition(join_, Path("ord.dbf").c_str(), "", driver_, kKindDbase, orders_.data(), 3), 2);
    ASSERT_EQ(RevalidateJoinTables(join_), 0);
    ASSERT_NE(JoinAddLink(join_, MakeFieldID(1, 1), MakeFieldID(2, 2), 0, 0), nullptr);
    JoinGetField(join_, MakeFieldID(1, 2))->mapping = 77; // the join's own part of NAME
    TableHandle *const old = JoinGetTable(join_, 1)->handle;

    TableOpenSpec spec{};
    spec.driverIndex = driver_;
    std::strcpy(spec.name, Path("cust2.dbf").c_str());
    OpenOptions o{};
    ASSERT_EQ(XOpenTable(driver_, nullptr, spec.name, &spec.query, &o), 0);
    spec.openOptions = o;
    char sql[] = "SELECT * FROM cust2";
    spec.sqlText = sql;

    // Refused without change: pseudo-tables, unknown tables, no source, a
    // re-binding that maps a number field onto a text field.
    const uint16_t mapping[3] = {2, 1, 0};
    EXPECT_EQ(ReplaceJoinTables(join_, kTableCalc, 0, &spec, nullptr), kDbNotAvailable);
    EXPECT_EQ(ReplaceJoinTables(join_, 9, 0, &spec, nullptr), kDbNotAvailable);
    EXPECT_EQ(ReplaceJoinTables(join_, 1, 1, &spec, mapping), kJoinFieldsDiffer);
    TableOpenSpec none{};
    EXPECT_EQ(ReplaceJoinTables(join_, 1, 0, &none, nullptr), kDbNotAvailable);
    EXPECT_EQ(JoinGetTable(join_, 1)->handle, old);

    ASSERT_EQ(ReplaceJoinTables(join_, 1, 0, &spec, nullptr), 0);
    const ATableDescriptor *t = JoinGetTable(join_, 1);
    EXPECT_EQ(t->handle, spec.query);
    EXPECT_STREQ(t->name, "cust2.dbf");
    ASSERT_NE(t->sqlText, nullptr);
    EXPECT_STREQ(t->sqlText, sql);
    EXPECT_NE(t->sqlText, sql); // the join's own copy
    ASSERT_EQ(t->fieldCount, 3);
    EXPECT_STREQ(JoinGetField(join_, MakeFieldID(1, 1))->desc.name, "ID");
    EXPECT_STREQ(JoinGetField(join_, MakeFieldID(1, 2))->desc.name, "NAME");
    EXPECT_STREQ(JoinGetField(join_, MakeFieldID(1, 3))->desc.name, "PHONE");
    EXPECT_EQ(JoinGetField(join_, MakeFieldID(1, 2))->mapping, 77u);
    EXPECT_EQ(JoinGetDriverFieldNumber(join_, MakeFieldID(1, 1)), 2);
    EXPECT_EQ(JoinGetDriverFieldNumber(join_, MakeFieldID(1, 3)), 0);
    EXPECT_EQ(JoinLinkCount(join_), 1); // the link stays, on the same FieldIDs
    // The new source reads through the join's buffers.
    EXPECT_EQ(t->recordIdSize1 > 0, true);
    ASSERT_NE(t->buffer, nullptr);
    // The same source again changes nothing.
    EXPECT_EQ(ReplaceJoinTables(join_, 1, 0, &spec, nullptr), 0);
}
