// The join module in the data-access library: query contexts with
// tables given by field lists, name checks and resolution, calculated and
// variable fields, links and the path table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "zvsqry01/join.h"
#include "dataobj/tests/library_fixture.h"
#include "platform/testkit/testkit.h"
#include "kstrexpr/key.h"
#include "zvsqry01/xapi.h"

namespace {

using zvsqry01_test::Field;

class JoinTest : public zvsqry01_test::LibraryTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartLibrary());
        join_ = JoinCreate("test", 0);
        ASSERT_NE(join_, nullptr);
        // Table 1 exists from the start: Customers; then Orders.
        AddTable(1, "C:\\data\\Customers",
                 {Field("Id", kFieldNumber), Field("Name", kFieldText, 20), Field("City", kFieldText, 20)});
        AddTable(GrowJoinTableArray(join_), "/data/Orders",
                 {Field("Id", kFieldNumber), Field("CustId", kFieldNumber), Field("Total", kFieldNumber)});
    }
    void TearDown() override {
        JoinFree(join_, 1);
        StopLibrary();
    }
    void AddTable(TableID id, const char *path, const std::vector<FieldDescriptor> &fields) {
        ATableDescriptor *t = JoinGetTable(join_, id);
        ASSERT_NE(t, nullptr);
        std::strcpy(t->path, path);
        JoinMakeTableName(join_, id);
        ASSERT_EQ(JoinSetTableFields(t, fields.data(), static_cast<int32_t>(fields.size())), 1);
        ASSERT_EQ(JoinAllocRecordBuffers(t), 1);
    }
    int32_t Resolve(const char *table, const char *field, uint32_t *id, TableID def = 1, int32_t mode = 0) {
        JoinResolver r{join_, def, mode};
        int32_t type = -1, size = -1, caseFlag = -1;
        return JoinResolveFieldName(table, field, id, &type, &size, &caseFlag, &r);
    }

    AJoin *join_ = nullptr;
};

TEST_F(JoinTest, NewContextHasOneTableAndBothPseudoTables) {
    AJoin *j = JoinCreate("fresh", 0);
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(JoinGetTableCount(j), 1);
    EXPECT_EQ(j->createdWord, 1);
    ASSERT_NE(JoinGetTable(j, 1), nullptr);
    EXPECT_EQ(JoinGetTable(j, 1)->id, 1);
    EXPECT_EQ(JoinGetTable(j, kTableCalc)->id, kTableCalc);
    EXPECT_EQ(JoinGetTable(j, kTableAlias), JoinGetTable(j, kTableCalc));
    EXPECT_EQ(JoinGetTable(j, kTableVars)->id, kTableVars);
    EXPECT_EQ(JoinGetTable(j, 0), nullptr);
    EXPECT_EQ(JoinGetTable(j, kTableNone), nullptr);
    EXPECT_EQ(JoinGetTable(j, 2), nullptr);
    EXPECT_EQ(JoinFree(j, 1), 1);
}

TEST_F(JoinTest, FieldLookupsAndTableNames) {
    EXPECT_STREQ(JoinGetTable(join_, 1)->name, "Customers");
    EXPECT_STREQ(JoinGetTable(join_, 2)->name, "Orders");
    EXPECT_EQ(JoinFindTableByName(join_, "Orders"), 2);
    EXPECT_EQ(JoinFindTableByName(join_, "D:\\elsewhere\\Orders"), 2); // compared as the join names tables
    EXPECT_EQ(JoinFindTableByName(join_, "orders"), 0);                // then exactly
    EXPECT_STREQ(JoinGetField(join_, MakeFieldID(2, 3))->desc.name, "Total");
    EXPECT_EQ(JoinGetField(join_, MakeFieldID(2, 0)), nullptr);
    EXPECT_EQ(JoinGetField(join_, MakeFieldID(2, 4)), nullptr);
    EXPECT_EQ(JoinGetFieldType(join_, MakeFieldID(1, 2)), kFieldText);
    EXPECT_EQ(JoinGetFieldType(join_, MakeFieldID(9, 1)), 0xFFFF);
    EXPECT_EQ(JoinGetField(join_, MakeFieldID(1, 2))->valueSize, 21u);

    // A second table of the same file name gets a number.
    TableID t3 = GrowJoinTableArray(join_);
    AddTable(t3, "/other/Orders", {Field("X", kFieldNumber)});
    EXPECT_STREQ(JoinGetTable(join_, t3)->name, "Orders2");
}

TEST_F(JoinTest, PseudoTableRecordLayout) {
    // Three variables of sizes 8, 255 and 4.
    ASSERT_NE(JoinAddVariableField(join_, "Rate", kFieldNumber), 0u);
    ASSERT_NE(JoinAddVariableField(join_, "Label", kFieldText), 0u);
    FieldID due = JoinAddVariableField(join_, "Due", kFieldDate);
    ASSERT_EQ(due, MakeFieldID(kTableVars, 3));
    const ATableDescriptor *v = JoinGetTable(join_, kTableVars);
    EXPECT_EQ(v->recordSize, 4u * 3 + 9 + 9 + 256 + 5);
    EXPECT_EQ(v->totalSize, v->recordSize + 28u * 3);
    EXPECT_EQ(v->buffer[8 + 4 * 3], 2);

    // A variable's value, as itself and as text.
    const uint32_t day = 738000;
    ASSERT_EQ(SetVariableFieldValue(join_, due, &day), 0);
    uint8_t rec[300];
    ASSERT_EQ(GetFieldValueAsText(join_, due, rec, sizeof rec, kFieldDate), 0);
    uint32_t back = 0;
    std::memcpy(&back, rec + 1, 4);
    EXPECT_EQ(back, day);
    ASSERT_EQ(GetFieldValueAsText(join_, due, rec, sizeof rec, kFieldText), 0);
    EXPECT_GT(std::strlen(reinterpret_cast<char *>(rec + 1)), 0u);
    EXPECT_EQ(GetFieldValueAsText(join_, MakeFieldID(kTableVars, 1), rec, sizeof rec, kFieldNumber), -1);
    EXPECT_EQ(rec[0] & 0x80, 0x80); // never set: blank
    EXPECT_EQ(GetFieldValueAsText(join_, MakeFieldID(1, 1), rec, sizeof rec, kFieldNumber), -1);
}

TEST_F(JoinTest, ResolvesNames) {
    uint32_t id = 0;
    // "Id" is in both tables: ambiguous without the table.
    EXPECT_EQ(Resolve(nullptr, "Id", &id), -2);
    EXPECT_EQ(Resolve("Orders", "Id", &id), 0);
    EXPECT_EQ(id, MakeFieldID(2, 1));
    EXPECT_EQ(Resolve("Nowhere", "Id", &id), -3);
    EXPECT_EQ(Resolve(nullptr, "Missing", &id), -2);
    EXPECT_EQ(Resolve(nullptr, "city", &id), 0); // names compare without case
    EXPECT_EQ(id, MakeFieldID(1, 3));
    EXPECT_EQ(Resolve(nullptr, "\"Total\"", &id), 0); // quoted as the compiler hands it on
    EXPECT_EQ(id, MakeFieldID(2, 3));

    // The "none" field.
    JoinResolver r{join_, 1, 0};
    int32_t type = -1, size = -1, caseFlag = -1;
    ASSERT_EQ(JoinResolveFieldName(nullptr, "none", &id, &type, &size, &caseFlag, &r), 0);
    EXPECT_EQ(id, kFieldNone);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(size, 1);

    // Mode 1: only the default table, answering the driver field number.
    EXPECT_EQ(Resolve(nullptr, "Total", &id, 1, 1), -2);
    EXPECT_EQ(Resolve(nullptr, "Total", &id, 2, 1), 0);
    EXPECT_EQ(id, 2u);
    EXPECT_EQ(Resolve("Customers", "Name", &id, 2, 1), -2);

    // A calculated field shadows the tables' fields of its name.
    CompiledExpressionRecord *rec = nullptr;
    ASSERT_EQ(JoinCompileExpression(join_, "Total * 2", 2, 0, &rec), 0);
    FieldID calc = JoinAddCalculatedField(join_, "City", rec, 0, 0);
    ASSERT_EQ(calc, MakeFieldID(kTableCalc, 1));
    EXPECT_EQ(Resolve(nullptr, "City", &id), 0);
    EXPECT_EQ(id, calc);
    EXPECT_EQ(JoinGetCalcFieldInfo(join_, calc), rec);
    EXPECT_EQ(JoinGetCalcFieldInfo(join_, MakeFieldID(1, 1)), nullptr);
    EXPECT_EQ(Resolve("Customers", "City", &id), 0);
    EXPECT_EQ(id, MakeFieldID(1, 3));
}

TEST_F(JoinTest, ExprNamesResolveBack) {
    CompiledExpressionRecord *rec = nullptr;
    ASSERT_EQ(JoinCompileExpression(join_, "Total + 1", 2, 0, &rec), 0);
    ASSERT_NE(JoinAddCalculatedField(join_, "Net Total", rec, 0, 0), 0u);
    const FieldID fields[] = {MakeFieldID(1, 1), MakeFieldID(2, 1),          MakeFieldID(1, 2),
                              MakeFieldID(2, 3), MakeFieldID(kTableCalc, 1), kFieldNone};
    for (FieldID f : fields) {
        JoinResolver r{join_, 1, 0};
        char name[100];
        int32_t size = sizeof name;
        ASSERT_EQ(JoinFieldExprName(f, &size, name, &r), 0) << f;
        // Through the compiler, as a formula would.
        CompiledExpressionRecord *back = nullptr;
        ASSERT_EQ(JoinCompileExpression(join_, name, 1, 0, &back), 0) << name;
        // The code is a case byte, then the field reference (opcode 21, type,
        // FieldID).
        uint32_t id = 0;
        ASSERT_EQ(back->code[1], 21) << name;
        std::memcpy(&id, back->code + 3, 4);
        EXPECT_EQ(id, f) << name;
        FreeCompiledExpression(back);
    }
    JoinResolver r{join_, 1, 0};
    char small[4];
    int32_t size = sizeof small;
    EXPECT_EQ(JoinFieldExprName(MakeFieldID(2, 3), &size, small, &r), -1);
}

TEST_F(JoinTest, CheckFieldName) {
    struct Case {
        const char *in;
        int32_t longNames;
        int32_t result;
        const char *out;
    } cases[] = {
        {"Name", 0, 0, "Name"},
        {"\"First Name\"", 0, 0, "First Name"},
        {"\"Open", 0, -5013, "\"Open"},
        {"\"", 0, -5013, "\""},
        {"\"\"", 0, -5011, "\"\""},
        {"\"a\"b\"", 0, -5014, "\"a\"b\""},
        {"", 0, -5011, ""},
        {"abcdefghijabcdefghijabcdefghijab", 0, 0, "abcdefghijabcdefghijabcdefghijab"},
        {"abcdefghijabcdefghijabcdefghijabc", 0, -5012, nullptr},
        {"abcdefghijabcdefghijabcdefghijabc", 1, 0, nullptr},
        {"\"abcdefghijabcdefghijabcdefghijabc\"", 0, -5012, "abcdefghijabcdefghijabcdefghijabc\""},
        {"a.b", 0, -5014, nullptr},
        {"a b", 0, 0, nullptr},
        {"it's", 0, -5014, nullptr},
        {"x<y", 0, -5014, nullptr},
        {"tab\there", 0, -5014, nullptr},
        {"a-b", 0, -5014, nullptr},
        {"(a)", 0, -5014, nullptr},
        {"a,b", 0, -5014, nullptr},
    };
    for (const Case &c : cases) {
        char buf[300];
        std::strcpy(buf, c.in);
        EXPECT_EQ(JoinCheckFieldName(buf, c.longNames), c.result) << c.in;
        if (c.out) {
            EXPECT_STREQ(buf, c.out) << c.in;
        }
    }
    std::string longName(260, 'x');
    std::string quoted = "\"" + std::string(261, 'y') + "\"";
    std::vector<char> b1(longName.begin(), longName.end()), b2(quoted.begin(), quoted.end());
    b1.push_back(0);
    b2.push_back(0);
    EXPECT_EQ(JoinCheckFieldName(b1.data(), 1), 0);
    EXPECT_EQ(JoinCheckFieldName(b2.data(), 1), -5012);
}

TEST_F(JoinTest, LinksAndPathTable) {
    TableID t3 = GrowJoinTableArray(join_);
    AddTable(t3, "Items", {Field("OrderId", kFieldNumber), Field("Qty", kFieldNumber)});
    TableID t4 = GrowJoinTableArray(join_);
    AddTable(t4, "Loose", {Field("Z", kFieldNumber)});
    ASSERT_NE(JoinAddLink(join_, MakeFieldID(1, 1), MakeFieldID(2, 2), 1, 2), nullptr);
    ASSERT_NE(JoinAddLink(join_, MakeFieldID(3, 1), MakeFieldID(2, 1), 0, 7), nullptr);
    EXPECT_EQ(JoinAddLink(join_, MakeFieldID(2, 1), MakeFieldID(1, 1), 0, 0), nullptr); // already linked
    EXPECT_EQ(join_->linkCount, 2);
    EXPECT_EQ(JoinFindLink(join_, 2, 3), 2);
    EXPECT_EQ(JoinFindLink(join_, 1, 3), 0);
    JoinLinkEnd *end = JoinLinkEndBetween(join_, 2, 1);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->table, 2);
    EXPECT_EQ(end->field, MakeFieldID(2, 2));
    EXPECT_EQ(end->index, 2u);
    EXPECT_EQ(JoinLinkEndBetween(join_, 3, 2)->index, 0u);
    EXPECT_EQ(JoinLinkEndBetween(join_, 4, 1), nullptr);

    ASSERT_EQ(JoinBuildPathTable(join_), 0);
    // Toward table 1: 3 goes through 2, 2 goes to 1, 4 is unreachable.
    EXPECT_EQ(JoinNextTableOnPath(join_, 1, 3), 2);
    EXPECT_EQ(JoinNextTableOnPath(join_, 1, 2), 1);
    EXPECT_EQ(JoinNextTableOnPath(join_, 1, 1), 1);
    EXPECT_EQ(JoinNextTableOnPath(join_, 1, 4), 0);
    EXPECT_EQ(JoinNextTableOnPath(join_, 3, 1), 2);
    EXPECT_EQ(JoinNextTableOnPath(join_, 1, 0), 0);
    EXPECT_EQ(JoinNextTableOnPath(join_, 1, 300), 300);
}

} // namespace

namespace {

// A cache table of the test work-table plug-in set up as a join's table.
struct Rows {
    int closed = 0;
};
int32_t NoRows(TableHandle *, void *, uint32_t, void *) { return 1000; }
int32_t CloseRows(int32_t, void *context) {
    ++static_cast<Rows *>(context)->closed;
    return 0;
}

TEST(JoinSetup, DriverTableBecomesJoinTable) {
    ASSERT_TRUE(testkit::CopyFromBuild("zvqr1cen.res"));
    ASSERT_TRUE(testkit::CopyFromBuild("expresen.res"));
    ASSERT_TRUE(testkit::CopyFromBuild("dbtcache.so"));
    DriverInfo *drivers = nullptr;
    int32_t count = 0;
    HostServices host{};
    char user[8] = "", pass[8] = "";
    ASSERT_EQ(XInit(&drivers, &count, nullptr, nullptr, &host, nullptr, nullptr, "EN", user, pass), 0);
    FieldDescriptor field{};
    field.type = kFieldText;
    field.width = 10;
    std::strcpy(field.name, "Word");
    Rows rows;
    CacheSource source{};
    source.context = &rows;
    source.readOnly = 1;
    source.readNext = NoRows;
    source.close = CloseRows;
    source.flag = 1;
    TableHandle *cache = nullptr;
    OpenOptions info{};
    ASSERT_EQ(XCreateCache(1, &field, &source, &cache, &info), 0);
    AJoin *join = JoinCreate("setup", 0);
    ASSERT_NE(join, nullptr);
    const uint32_t openInfo[2] = {info.word[0], info.word[1]};
    ASSERT_EQ(JoinSetupTable(join, 1, "C:\\tmp\\cache", cache, 0, nullptr, 0, 0, openInfo, 4), 1);
    const ATableDescriptor *t = JoinGetTable(join, 1);
    EXPECT_EQ(t->handle, cache);
    EXPECT_STREQ(t->name, "cache");
    EXPECT_EQ(t->tableKind, 16);
    EXPECT_EQ(t->recordCount, -1); // options bit 2: not counted
    ASSERT_EQ(t->fieldCount, 1);
    EXPECT_STREQ(t->fields[0].desc.name, "Word");
    EXPECT_EQ(t->fields[0].valueSize, 11u);
    EXPECT_EQ(t->fields[0].driverFieldNumber, 0);
    EXPECT_NE(t->buffer, nullptr);
    EXPECT_EQ(t->totalSize, t->recordSize + 28u);
    EXPECT_EQ(JoinFindTableByName(join, "cache"), 1);
    JoinFree(join, 1);
    EXPECT_EQ(rows.closed, 1); // freeing the join closed the driver table
    XExit();
}

// A document's join takes the steps its hooks give; a query context, made
// in the same process, never does.
std::vector<std::string> g_steps;
const HostServices *StepServices() {
    static HostServices none{};
    g_steps.push_back("services");
    return &none;
}
const JoinDocumentHooks kStepHooks = {
    [](AJoin *) {
        g_steps.push_back("created");
        return true;
    },
    [](AJoin *) { g_steps.push_back("freeing"); },
    [](AJoin *, TableID t) { g_steps.push_back("set up " + std::to_string(t)); },
    [](ATableDescriptor *t) { g_steps.push_back("closing " + std::to_string(t->id)); },
    [](void *c) { g_steps.push_back(std::string("closed ") + static_cast<const char *>(c)); },
    [](AJoin *) { g_steps.push_back("marks"); },
    [](int32_t) -> uint16_t { return 77; },
    StepServices,
};

TEST(JoinSetup, OnlyADocumentsJoinTakesItsSteps) {
    ASSERT_TRUE(testkit::CopyFromBuild("zvqr1cen.res"));
    ASSERT_TRUE(testkit::CopyFromBuild("expresen.res"));
    ASSERT_TRUE(testkit::CopyFromBuild("dbtcache.so"));
    DriverInfo *drivers = nullptr;
    int32_t count = 0;
    HostServices host{};
    char user[8] = "", pass[8] = "";
    ASSERT_EQ(XInit(&drivers, &count, nullptr, nullptr, &host, nullptr, nullptr, "EN", user, pass), 0);
    FieldDescriptor field{};
    field.type = kFieldText;
    field.width = 10;
    std::strcpy(field.name, "Word");
    Rows rows;
    char connection[] = "server";
    auto setUp = [&](AJoin *join) {
        CacheSource source{};
        source.context = &rows;
        source.readOnly = 1;
        source.readNext = NoRows;
        source.close = CloseRows;
        source.flag = 1;
        TableHandle *cache = nullptr;
        OpenOptions info{};
        ASSERT_EQ(XCreateCache(1, &field, &source, &cache, &info), 0);
        const uint32_t openInfo[2] = {info.word[0], info.word[1]};
        ASSERT_EQ(JoinSetupTable(join, 1, "cache", cache, 0, connection, 0, 0, openInfo, 4), 1);
    };

    g_steps.clear();
    AJoin *query = JoinCreate("query", 0);
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->documentHooks, nullptr);
    ASSERT_NO_FATAL_FAILURE(setUp(query));
    ResetTableEditMarks(query);
    JoinFree(query, 1);
    EXPECT_TRUE(g_steps.empty()) << g_steps.size() << " steps";

    AJoin *doc = JoinCreateDocument("doc", 0, &kStepHooks);
    ASSERT_NE(doc, nullptr);
    ASSERT_NO_FATAL_FAILURE(setUp(doc));
    EXPECT_EQ(JoinGetTable(doc, 1)->driverKind, 77);
    ResetTableEditMarks(doc);
    const std::vector<std::string> made = {"created", "services", "set up 1", "marks"};
    EXPECT_EQ(g_steps, made);

    // A copy of a document is a document; its tables are not open.
    g_steps.clear();
    AJoin *copy = JoinClone(doc, 1, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->documentHooks, &kStepHooks);
    JoinFree(copy, 1);
    EXPECT_EQ(g_steps.front(), "created");
    EXPECT_EQ(std::count(g_steps.begin(), g_steps.end(), "freeing"), 1);

    // Closing the open table hands its connection back once.
    g_steps.clear();
    JoinFree(doc, 1);
    const std::vector<std::string> freed = {"freeing", "closing 1", "closed server", "closing 32767", "closing 32766"};
    EXPECT_EQ(g_steps, freed);
    EXPECT_EQ(rows.closed, 2);
    XExit();
}

} // namespace

namespace {

std::vector<std::string> g_progress;
int32_t Begin() {
    g_progress.push_back("begin");
    return 0;
}
int32_t End() {
    g_progress.push_back("end");
    return 0;
}
int32_t Range(int32_t n) {
    g_progress.push_back("range " + std::to_string(n));
    return 0;
}
int32_t Message(int32_t kind) {
    g_progress.push_back("message " + std::to_string(kind));
    return 0;
}
void WaitOn() { g_progress.push_back("wait"); }
void WaitOff() { g_progress.push_back("done"); }

TEST(JoinSetup, IndexBuildShowsProgressForCountedTables) {
    ASSERT_TRUE(testkit::CopyFromBuild("zvqr1cen.res"));
    ASSERT_TRUE(testkit::CopyFromBuild("expresen.res"));
    ASSERT_TRUE(testkit::CopyFromBuild("dbtbusy.so"));
    DriverInfo *drivers = nullptr;
    int32_t count = 0;
    HostServices host{};
    host.progressBegin = Begin;
    host.progressEnd = End;
    host.progressRange = Range;
    host.progressMessage = Message;
    host.waitCursorOn = WaitOn;
    host.waitCursorOff = WaitOff;
    char user[8] = "", pass[8] = "";
    ASSERT_EQ(XInit(&drivers, &count, nullptr, nullptr, &host, nullptr, nullptr, "EN", user, pass), 0);
    TableHandle *t = nullptr;
    OpenOptions options{};
    ASSERT_EQ(XOpenTable(0, nullptr, "orders", &t, &options), 0);
    AJoin *join = JoinCreate("index", 0);
    ASSERT_NE(join, nullptr);
    const uint32_t openInfo[2] = {1, 0};
    g_progress.clear();
    ASSERT_EQ(JoinSetupTable(join, 1, "orders", t, 0, nullptr, 0, 0, openInfo, 0), 1);
    // Counting: the wait cursor around it; the driver cannot count.
    EXPECT_EQ(g_progress, (std::vector<std::string>{"wait", "done"}));
    ATableDescriptor *d = JoinGetTable(join, 1);
    EXPECT_EQ(d->recordCount, -1);
    EXPECT_TRUE(d->readOnly);
    EXPECT_EQ(d->flagByte, 0x80);

    JoinKeyRecord none{};
    EXPECT_EQ(JoinCreateIndex(join, 1, &none, 0, 0, 0), 0x8001);

    KeyExpression *key = nullptr;
    ASSERT_EQ(exprCreateS(&key), 0);
    struct Case {
        int32_t records;
        std::vector<std::string> calls;
    } cases[] = {
        {1000, {"wait", "begin", "range 100", "message 5", "done"}},
        {10, {"wait", "begin", "range 10", "message 5", "done"}},
        {-1, {"wait", "done"}},
    };
    for (const Case &c : cases) {
        d->recordCount = c.records;
        g_progress.clear();
        JoinKeyRecord rec{key, 0, 0};
        EXPECT_EQ(JoinCreateIndex(join, 1, &rec, 0, 1, 0), 0);
        std::vector<std::string> want = c.calls;
        if (c.records != -1)
            want.insert(want.end() - 1, "end");
        EXPECT_EQ(g_progress, want) << c.records;
    }
    exprDelS(key);
    JoinFree(join, 1);
    XExit();
}

} // namespace
