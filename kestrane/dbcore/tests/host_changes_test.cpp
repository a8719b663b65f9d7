// The program's join: record sizes computed without buffers, summary
// definitions, shared link marks, the edit-mark post, field references
// across a join change, transfer rows, calculated-field checks, server
// kinds and connections.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "zvsqry01/join.h"
#include "kestrane/dbcore/join_changes.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/join_servers.h"
#include "kestrane/dbcore/tests/library_fixture.h"
#include "platform/testkit/testkit.h"
#include "zvsqry01/xapi.h"

namespace {

using dbcore_test::Field;

AJoin *MakeJoin(const char *name, bool withPhone) {
    AJoin *join = CreateDocumentJoin(name, 0);
    if (!join)
        return nullptr;
    std::vector<FieldDescriptor> customers{Field("Id", kFieldNumber), Field("Name", kFieldText, 20),
                                           Field("City", kFieldText, 20)};
    if (withPhone)
        customers.push_back(Field("Phone", kFieldText, 12));
    const std::vector<FieldDescriptor> orders{Field("Id", kFieldNumber), Field("CustId", kFieldNumber),
                                              Field("Total", kFieldNumber)};
    if (JoinAddTableDefinition(join, "/data/Customers.dbf", "", 0, 1, customers.data(),
                               static_cast<int32_t>(customers.size())) != 1 ||
        JoinAddTableDefinition(join, "/data/Orders.dbf", "", 0, 1, orders.data(), 3) != 2) {
        JoinFree(join, 1);
        return nullptr;
    }
    return join;
}

class HostChangesTest : public dbcore_test::LibraryTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartLibrary());
        JoinHooks() = JoinHostHooks{};
        join_ = MakeJoin("/docs/Sales.ksr", false);
        ASSERT_NE(join_, nullptr);
    }
    void TearDown() override {
        JoinFree(join_, 1);
        JoinHooks() = JoinHostHooks{};
        JoinSetFieldOptionReleaser(nullptr);
        StopLibrary();
    }

    AJoin *join_ = nullptr;
};

TEST_F(HostChangesTest, RecordSizesFromTheFieldList) {
    ATableDescriptor *t = JoinGetTable(join_, 1);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->handle, nullptr);
    uint32_t values = 0;
    for (uint16_t i = 0; i < t->fieldCount; ++i) {
        t->fields[i].driverFieldNumber = 7;
        values += t->fields[i].valueSize + 1;
    }
    ASSERT_EQ(ComputeTableRecordSizes(t), 1);
    EXPECT_EQ(t->recordIdSize1, 1u);
    EXPECT_EQ(t->recordSize, 4u * 3 + 9 + values);
    EXPECT_EQ(t->totalSize, t->recordSize + 28u * 3);
    EXPECT_EQ(t->fields[2].driverFieldNumber, 2);
    EXPECT_EQ(t->buffer, nullptr); // sizes only

    // The buffers JoinAllocRecordBuffers makes have those sizes.
    ASSERT_EQ(JoinAllocRecordBuffers(t), 1);
    ASSERT_NE(t->buffer, nullptr);
    EXPECT_EQ(t->buffer[8 + 4 * 3], 2);

    // A damaged entry asking for a record no one can hold is refused and
    // leaves the sizes as they were.
    const uint32_t before = t->recordSize;
    t->fields[1].valueSize = 0x7FFFFFF0u;
    EXPECT_EQ(ComputeTableRecordSizes(t), 0);
    EXPECT_EQ(t->recordSize, before);
    t->fields[1].valueSize = 21;
    EXPECT_EQ(ComputeTableRecordSizes(nullptr), 0);
}

int g_released = 0;
void *g_lastSummary = nullptr;
void CountRelease(AFieldEntry *e) {
    ++g_released;
    g_lastSummary = e->summaryDefinition;
}

TEST_F(HostChangesTest, SummaryDefinitionsBelongToTheirOwner) {
    int chain = 0;
    AFieldEntry *e = JoinGetField(join_, MakeFieldID(2, 3));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(JoinGetSummaryDefinition(join_, MakeFieldID(2, 3)), nullptr);
    e->summaryDefinition = &chain;
    EXPECT_EQ(JoinGetSummaryDefinition(join_, MakeFieldID(2, 3)), &chain);
    EXPECT_EQ(JoinGetSummaryDefinition(join_, MakeFieldID(2, 9)), nullptr);
    EXPECT_EQ(JoinGetSummaryDefinition(nullptr, MakeFieldID(2, 3)), nullptr);

    // A clone does not share the owner's record; freeing the join hands it
    // to the owner's releaser once.
    AJoin *copy = JoinClone(join_, 1, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(JoinGetSummaryDefinition(copy, MakeFieldID(2, 3)), nullptr);
    g_released = 0;
    JoinSetFieldOptionReleaser(CountRelease);
    JoinFree(copy, 1);
    EXPECT_EQ(g_released, 0);
    JoinFree(join_, 1);
    join_ = nullptr;
    EXPECT_EQ(g_released, 1);
    EXPECT_EQ(g_lastSummary, &chain);
}

TEST_F(HostChangesTest, LinkMarksGoToTheFirstTableOfAStoredFile) {
    // Table 3 is a second use of the customers' file (an alias of table 1).
    const FieldDescriptor same[3] = {Field("Id", kFieldNumber), Field("Name", kFieldText, 20),
                                     Field("City", kFieldText, 20)};
    ASSERT_EQ(JoinAddTableDefinition(join_, "/data/Customers.dbf", "Buyers", 0, 1, same, 3), 3);
    JoinGetTable(join_, 3)->aliasWord = static_cast<uint16_t>(1 << 8);
    JoinGetField(join_, MakeFieldID(3, 3))->flagWord |= kFieldFlagLinked;
    JoinGetField(join_, MakeFieldID(1, 1))->flagWord |= kFieldFlagLinked;
    // A table naming a table that does not exist is left alone.
    JoinGetTable(join_, 2)->aliasWord = static_cast<uint16_t>(9 << 8);
    JoinGetField(join_, MakeFieldID(2, 1))->flagWord |= kFieldFlagLinked;

    JoinShareLinkMarks(join_);
    EXPECT_EQ(JoinGetField(join_, MakeFieldID(1, 3))->flagWord & kFieldFlagLinked, kFieldFlagLinked);
    EXPECT_EQ(JoinGetField(join_, MakeFieldID(1, 1))->flagWord & kFieldFlagLinked, kFieldFlagLinked); // kept
    EXPECT_EQ(JoinGetField(join_, MakeFieldID(1, 2))->flagWord & kFieldFlagLinked, 0);
    EXPECT_EQ(JoinGetField(join_, MakeFieldID(3, 1))->flagWord & kFieldFlagLinked, 0); // only toward the first
    JoinShareLinkMarks(nullptr);
}

struct Post {
    AJoin *join;
    uint32_t message;
    uintptr_t wParam;
};
std::vector<Post> g_posts;

TEST_F(HostChangesTest, ResettingEditMarksTellsTheActiveView) {
    g_posts.clear();
    JoinGetTable(join_, 1)->stateByte = 0x03;
    JoinGetTable(join_, 2)->stateByte = 0x01;
    ResetTableEditMarks(join_); // no hook: the marks still go
    EXPECT_EQ(JoinGetTable(join_, 1)->stateByte, 0x02);
    EXPECT_EQ(JoinGetTable(join_, 2)->stateByte, 0x00);

    JoinHooks().postToActiveView = [](AJoin *j, uint32_t m, uintptr_t w) { g_posts.push_back({j, m, w}); };
    ResetTableEditMarks(join_);
    ASSERT_EQ(g_posts.size(), 1u);
    EXPECT_EQ(g_posts[0].join, join_);
    EXPECT_EQ(g_posts[0].message, 1065u);
    EXPECT_EQ(g_posts[0].wParam, 27u);
    ResetTableEditMarks(nullptr);
    EXPECT_EQ(g_posts.size(), 1u);
}

TEST_F(HostChangesTest, ReferencesFollowAJoinChange) {
    // The changed join has the customers second and a new field in them.
    AJoin *changed = CreateDocumentJoin("/docs/Sales.ksr", 0);
    ASSERT_NE(changed, nullptr);
    const FieldDescriptor orders[3] = {Field("Id", kFieldNumber), Field("CustId", kFieldNumber),
                                       Field("Total", kFieldNumber)};
    const FieldDescriptor customers[4] = {Field("Phone", kFieldText, 12), Field("Id", kFieldNumber),
                                          Field("Name", kFieldText, 20), Field("City", kFieldText, 20)};
    ASSERT_EQ(JoinAddTableDefinition(changed, "/data/Orders.dbf", "", 0, 1, orders, 3), 1);
    ASSERT_EQ(JoinAddTableDefinition(changed, "/data/Customers.dbf", "", 0, 1, customers, 4), 2);
    for (TableID t = 1; t <= 2; ++t)
        for (uint16_t f = 1; f <= JoinGetFieldCount(join_, t); ++f) {
            const FieldID old = MakeFieldID(t, f);
            JoinSetFieldMapping(join_, old, MapFieldIdByName(join_, changed, old));
        }
    JoinSetFieldMapping(join_, MakeFieldID(2, 3), 0); // Total dropped

    EXPECT_EQ(MapFieldIdAfterJoinChange(join_, MakeFieldID(1, 2)), MakeFieldID(2, 3));
    EXPECT_EQ(MapFieldIdAfterJoinChange(join_, MakeFieldID(2, 2)), MakeFieldID(1, 2));
    EXPECT_EQ(MapFieldIdAfterJoinChange(join_, MakeFieldID(2, 3)), kFieldNone);
    EXPECT_EQ(MapFieldIdAfterJoinChange(join_, MakeFieldID(2, 9)), kFieldNone);
    EXPECT_EQ(MapFieldIdAfterJoinChange(join_, kFieldNone), kFieldNone);
    EXPECT_EQ(MapTableIdAfterJoinChange(join_, 1), 2);
    EXPECT_EQ(MapTableIdAfterJoinChange(join_, 2), 1);
    EXPECT_EQ(MapTableIdAfterJoinChange(join_, 7), kTableNone);
    EXPECT_EQ(MapTableIdAfterJoinChange(join_, kTableCalc), kTableCalc);

    // A stored formula is rewritten through the mapping; one naming a
    // dropped field is refused whole.
    CompiledExpressionRecord *rec = nullptr;
    ASSERT_EQ(JoinCompileExpression(join_, "Name + \"Orders.dbf\".Id", 1, 0, &rec), 0);
    ASSERT_EQ(RemapFormulaFields(rec->code, JoinChangeFieldMapper, join_), 0);
    char text[200];
    int32_t size = sizeof text;
    ASSERT_EQ(JoinExpressionToText(rec->code, changed, 0, 0, &size, text), 0);
    EXPECT_NE(std::strstr(text, "Name"), nullptr) << text;
    FreeCompiledExpression(rec);
    ASSERT_EQ(JoinCompileExpression(join_, "Total + CustId", 2, 0, &rec), 0);
    std::vector<uint8_t> before(rec->code, rec->code + rec->codeLength);
    EXPECT_EQ(RemapFormulaFields(rec->code, JoinChangeFieldMapper, join_), -1);
    EXPECT_EQ(std::memcmp(before.data(), rec->code, before.size()), 0);
    FreeCompiledExpression(rec);
    JoinFree(changed, 1);
}

TEST_F(HostChangesTest, TransferRowsFromMappings) {
    AJoin *target = MakeJoin("/docs/Target.ksr", true);
    ASSERT_NE(target, nullptr);
    JoinSetFieldMapping(target, MakeFieldID(1, 2), MakeFieldID(1, 2)); // Name <- Name
    JoinSetFieldMapping(target, MakeFieldID(2, 3), MakeFieldID(2, 3)); // Total <- Total
    JoinSetFieldMapping(target, MakeFieldID(1, 4), MakeFieldID(1, 9)); // Phone <- a field the source lacks
    JoinGetField(target, MakeFieldID(2, 2))->desc.name[0] = 0;         // a deleted field: no row

    AFieldMapEntry *rows = nullptr;
    int32_t count = 0;
    ASSERT_EQ(BuildFieldRowsFromMappings(join_, target, &rows, &count), 0);
    ASSERT_EQ(count, 6); // 4 + 3 fields, one of them deleted
    ASSERT_NE(rows, nullptr);
    struct Expect {
        FieldID target, source;
        uint32_t flags;
    } const expect[6] = {{MakeFieldID(1, 1), kFieldNone, 0}, {MakeFieldID(1, 2), MakeFieldID(1, 2), kFieldMapTransfer},
                         {MakeFieldID(1, 3), kFieldNone, 0}, {MakeFieldID(1, 4), kFieldNone, 0},
                         {MakeFieldID(2, 1), kFieldNone, 0}, {MakeFieldID(2, 3), MakeFieldID(2, 3), kFieldMapTransfer}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(rows[i].target, expect[i].target) << i;
        EXPECT_EQ(rows[i].source, expect[i].source) << i;
        EXPECT_EQ(rows[i].flags, expect[i].flags) << i;
    }
    FreeFieldRows(rows);
    EXPECT_EQ(BuildFieldRowsFromMappings(nullptr, target, &rows, &count), -1);
    EXPECT_EQ(rows, nullptr);
    EXPECT_EQ(count, 0);
    JoinFree(target, 1);
}

bool g_keepCurrent = true;
FieldID g_areaField = 0;
int g_areaAsks = 0;

TEST_F(HostChangesTest, CalculatedFieldsCheckedAgainstAnArea) {
    FieldID twice = 0, more = 0, self = 0;
    ASSERT_EQ(JoinAddCalculatedFieldText(join_, "Twice", "Total * 2", 2, 0, 0, &twice), 0);
    ASSERT_EQ(JoinAddCalculatedFieldText(join_, "More", "Twice + 1", 2, 0, 0, &more), 0);
    ASSERT_EQ(JoinAddCalculatedFieldText(join_, "Self", "Name", 1, 0, 0, &self), 0);
    // Self made to name itself, as a damaged join might.
    CompiledExpressionRecord *loop = nullptr;
    ASSERT_EQ(JoinCompileExpression(join_, "More + Self", 1, 0, &loop), 0);
    ASSERT_EQ(JoinReplaceCalcExpression(join_, self, loop), 1);

    int area = 0;
    // Without the hooks nothing is computed again.
    EXPECT_EQ(CheckCalcFieldReference(join_, more, &area), 1);

    JoinHooks().calcValuesKeptCurrent = [](AJoin *) { return g_keepCurrent; };
    JoinHooks().areaUsesField = [](AJoin *, const void *, FieldID f) {
        ++g_areaAsks;
        return f == g_areaField;
    };
    g_areaField = MakeFieldID(2, 3); // the area shows Total
    EXPECT_EQ(CheckCalcFieldReference(join_, twice, &area), 0);
    EXPECT_EQ(CheckCalcFieldReference(join_, more, &area), 0); // through Twice
    EXPECT_EQ(CheckCalcFieldReference(join_, self, &area), 0); // through More, its own loop ends
    g_areaField = MakeFieldID(1, 2);
    EXPECT_EQ(CheckCalcFieldReference(join_, twice, &area), 1);
    g_areaAsks = 0;
    g_areaField = MakeFieldID(9, 9);
    EXPECT_EQ(CheckCalcFieldReference(join_, self, &area), 1);
    EXPECT_LT(g_areaAsks, 20);
    EXPECT_EQ(CheckCalcFieldReference(join_, MakeFieldID(2, 3), &area), 1); // not calculated
    g_keepCurrent = false;
    g_areaField = MakeFieldID(2, 3);
    EXPECT_EQ(CheckCalcFieldReference(join_, twice, &area), 1);
    g_keepCurrent = true;
}

TEST_F(HostChangesTest, ServerKindsOfTablesWithoutServers) {
    // Tables without a driver table, and drivers without a server kind,
    // are neither.
    char kind[16] = "x";
    TableServerKind(JoinGetTable(join_, 1), kind, sizeof kind);
    EXPECT_STREQ(kind, "");
    EXPECT_FALSE(IsAccessTable(JoinGetTable(join_, 1)));
    EXPECT_FALSE(IsOracleOrDb2Server(JoinGetTable(join_, 1)));
    EXPECT_FALSE(IsAccessTable(nullptr));
    EXPECT_FALSE(IsOracleOrDb2Server(JoinGetTable(join_, kTableCalc)));
}

ConnectionRecord *g_dialogRecord = nullptr;
int g_dialogRuns = 0;
ConnectionRecord g_fromDialog{};

TEST_F(HostChangesTest, ConnectionsReusedLoggedInOrAskedFor) {
    // A record that is logged in is used as it is; nothing is asked.
    ConnectionRecord live{};
    int loginHandle = 0;
    live.login = &loginHandle;
    JoinHooks().connectDialog = [](ConnectionRecord *r, int32_t) {
        ++g_dialogRuns;
        g_dialogRecord = r;
        return &g_fromDialog;
    };
    g_dialogRuns = 0;
    EXPECT_EQ(OpenConnection(&live, 0), &live);
    EXPECT_EQ(g_dialogRuns, 0);

    // Stored credentials that cannot log in (no driver of the kind) lead
    // to the dialog, started from the record.
    ConnectionRecord stored{};
    stored.kind = 0xFFF0;
    std::strcpy(stored.source, "server1");
    std::strcpy(stored.user, "ann");
    EXPECT_EQ(OpenConnection(&stored, 0), &g_fromDialog);
    EXPECT_EQ(g_dialogRuns, 1);
    EXPECT_EQ(g_dialogRecord, &stored);

    // No record: the driver's last connection when it is logged in.
    std::vector<DriverInfo> table(drivers_, drivers_ + count_);
    ASSERT_GT(count_, 0);
    table[0].connection = &live;
    JoinHooks().drivers = table.data();
    JoinHooks().driverCount = count_;
    EXPECT_EQ(OpenConnection(nullptr, 0), &live);
    table[0].connection = nullptr;
    EXPECT_EQ(OpenConnection(nullptr, 0), &g_fromDialog);
    EXPECT_EQ(g_dialogRecord, nullptr);

    // Cancelled, or no dialog at all: null.
    JoinHooks().connectDialog = [](ConnectionRecord *, int32_t) -> ConnectionRecord * { return nullptr; };
    EXPECT_EQ(OpenConnection(nullptr, 0), nullptr);
    JoinHooks().connectDialog = nullptr;
    EXPECT_EQ(OpenConnection(&stored, 5), nullptr);
}

} // namespace
