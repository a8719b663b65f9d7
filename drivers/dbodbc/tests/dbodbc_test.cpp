// The ODBC driver module against a private PostgreSQL server and a SQLite
// database: browsing with the server's types, finds and sorts run on the
// server, edits read back by the server's own client, tables without a key,
// changes by another user, hostile text, refused logins and lost
// connections.
#include <algorithm>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <set>

#include "server_fixture.h"
#include "kstrexpr/key.h"
#include "zvsqry01/find.h"
#include "zvsqry01/find_execution.h"
#include "zvsqry01/join.h"
#include "zvsqry01/connect.h"
#include "zvsqry01/sort.h"
#include "zvsqry01/sql.h"

namespace dbotest {
namespace {

enum { kId = 0, kName = 1, kTown = 2, kTotal = 3, kJoined = 4 };

class DbodbcTest : public ServerTest {
  protected:
    void TearDown() override {
        if (join_)
            JoinFree(join_, 1);
        join_ = nullptr;
        ServerTest::TearDown();
    }

    // The table at position 1 of a query context.
    void Attach(const char *path, TableHandle *t) {
        join_ = JoinCreate("server finds", 0);
        ASSERT_NE(join_, nullptr);
        const uint32_t openInfo[2] = {0, GetParam().kind};
        ASSERT_EQ(JoinSetupTable(join_, 1, path, t, driver_, nullptr, 0, 0, openInfo, 0), 1);
    }

    // The criteria of one field, as the find form writes them.
    void Criteria(uint8_t **block, uint16_t field, const char *text) {
        int32_t first = -1;
        ASSERT_EQ(FndParse(text, block, 1, field, &first, join_), 0) << text;
        ASSERT_EQ(FndAddTblPtr(block, 0, 1, first), 0);
        kst::StoreLE16(*block + 276 + 32 * (kst::LoadLE16(*block + 252) - 1) + 2, 0x81);
    }

    static int32_t Collect(const uint8_t *recordRef, const uint8_t **key, void *) {
        *key = recordRef;
        return 0;
    }

    // Runs a find (or, with no criteria, a sort by sortText) and gives the
    // names of the records in the order delivered; *strategy the strategy.
    std::vector<std::string> Run(TableHandle *t, const char *criteria, const char *sortText, int32_t *strategy) {
        uint8_t *block = nullptr;
        if (criteria) {
            block = FndAlloc(1, 1);
            Criteria(&block, kName, criteria);
        }
        KeyExpression *sortKey = nullptr;
        if (sortText) {
            JoinResolver r{join_, 1, 0};
            uint8_t code[256];
            int32_t length = sizeof code, parsed = 0, type = 0, size = 0;
            EXPECT_EQ(exprParse(sortText, &length, code, JoinResolveFieldName, nullptr, &parsed, &r), 0);
            EXPECT_EQ(exprType(code, &type, &size), 0);
            EXPECT_EQ(exprCreateS(&sortKey), 0);
            EXPECT_EQ(exprAddS(code, length, type, type == EXPR_TEXT ? size + 1 : size, 0, &sortKey), 0);
        }
        FindExecution *x = nullptr;
        int32_t area = 0;
        std::vector<std::string> names;
        int32_t rc = FndExecStart(block ? &block : nullptr, &x, Collect, nullptr, 1, &area, sortKey, nullptr, nullptr,
                                  strategy, 1, join_);
        EXPECT_EQ(rc, 0);
        std::vector<uint8_t> buffer(8 * t->recordSize);
        while (rc == 0 && x && FndExecKind(x) == kFndExecDriver) {
            int32_t n = 8;
            rc = FndExecMore(x, Collect, nullptr, &n, static_cast<uint32_t>(buffer.size()), buffer.data(), join_);
            size_t at = 0;
            for (int32_t i = 0; rc == 0 && i < n; ++i) {
                names.push_back(TextOf(t->fields[kName], buffer.data() + at));
                at += RecordBufferUsed(buffer.data() + at);
            }
        }
        EXPECT_TRUE(rc == 0 || rc == kDbNoMore) << rc;
        FndResultFree(x);
        if (block)
            FndFree(block);
        if (sortKey)
            exprDelS(sortKey);
        CloseSort(area);
        dsortFree(area);
        return names;
    }

    // The record of ID id, read for an edit.
    std::vector<uint8_t> ReadForEdit(TableHandle *t, uint32_t id, int32_t *status = nullptr) {
        std::vector<uint8_t> record(t->recordSize);
        uint8_t rid[4];
        kst::StoreLE32(rid, id);
        int32_t n = 1;
        const int32_t r = XReadRecord(t, &n, rid, t->recordSize, record.data(), 1);
        if (status)
            *status = r;
        else
            EXPECT_EQ(r, 0);
        return record;
    }

    AJoin *join_ = nullptr; // closes the table attached to it
};

TEST_P(DbodbcTest, BrowsesTheTableInKeyOrderWithItsTypes) {
    MakeCustomers();
    TableHandle *t = Open(Login(), "customers");
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->fieldCount, 5u);
    EXPECT_EQ(t->fields[kId].type, static_cast<uint32_t>(kFieldNumber));
    EXPECT_EQ(t->fields[kId].decimals, 0);
    EXPECT_EQ(t->fields[kName].type, static_cast<uint32_t>(kFieldText));
    EXPECT_EQ(t->fields[kName].width, 30);
    EXPECT_EQ(t->fields[kTotal].type, static_cast<uint32_t>(kFieldNumber));
    if (Postgres()) // SQLite keeps no scale
        EXPECT_EQ(t->fields[kTotal].decimals, 2);
    EXPECT_EQ(t->fields[kJoined].type, static_cast<uint32_t>(kFieldDate));
    EXPECT_EQ(XIsKeyField(t, kId), 1);
    EXPECT_EQ(XIsKeyField(t, kName), 0);
    const auto rows = ReadAll(t);
    ASSERT_EQ(rows.size(), 5u);
    const char *names[] = {"Smith", "Jones", "Smythe", "asmith", "Smalley"};
    const double totals[] = {120.5, 80, 42.25, -1, 7};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(NumberOf(t->fields[kId], rows[i].data()), static_cast<double>(i + 1));
        EXPECT_EQ(TextOf(t->fields[kName], rows[i].data()), names[i]);
        EXPECT_EQ(NumberOf(t->fields[kTotal], rows[i].data()), totals[i]);
    }
    EXPECT_EQ(TextOf(t->fields[kTown], rows[4].data()), "");
    // Dates are the expression library's day numbers; a blank stays blank.
    const void *joined = DataBuffGetValuePtr(&t->fields[kJoined], rows[4].data());
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(kst::LoadLE32(static_cast<const uint8_t *>(joined)), toDate(2024, 2, 29));
    EXPECT_EQ(DataBuffGetValuePtr(&t->fields[kJoined], rows[1].data()), nullptr);
    int32_t count = 0;
    EXPECT_EQ(XRecordCount(t, &count, 1), 0);
    EXPECT_EQ(count, 5);
    // Backward from the end, in batches of two.
    std::vector<std::string> backward;
    std::vector<uint8_t> batch(2 * t->recordSize);
    int32_t n = 2;
    int32_t r = XReadLast(t, 0, &n, static_cast<uint32_t>(batch.size()), batch.data());
    while (r == 0 && n > 0) {
        size_t at = 0;
        uint8_t last[4] = {};
        for (int32_t i = 0; i < n; ++i) {
            backward.push_back(TextOf(t->fields[kName], batch.data() + at));
            std::memcpy(last, RecordBufferRecordId(batch.data() + at, t->fieldCount), 4);
            at += RecordBufferUsed(batch.data() + at);
        }
        n = 2;
        r = XReadPrev(t, 0, nullptr, last, &n, static_cast<uint32_t>(batch.size()), batch.data());
    }
    EXPECT_EQ(r, 0);
    EXPECT_EQ(backward, (std::vector<std::string>{"Smalley", "asmith", "Smythe", "Jones", "Smith"}));
    XCloseTable(t);
}

// NAME = "Sm*" from the find form goes to the server as LIKE 'Sm%' (text
// without case, as the library compares it), and a sort as ORDER BY.
TEST_P(DbodbcTest, FindsAndSortsRunOnTheServer) {
    MakeCustomers();
    TableHandle *t = Open(Login(), "customers");
    ASSERT_NE(t, nullptr);
    Attach("customers", t);
    int32_t strategy = -1;
    std::vector<std::string> found = Run(t, "Sm*", nullptr, &strategy);
    EXPECT_EQ(strategy, kFndStrategyDriver);
    std::multiset<std::string> got(found.begin(), found.end());
    EXPECT_EQ(got, (std::multiset<std::string>{"Smith", "Smythe", "Smalley"}));
    if (Postgres()) {
        const std::string log = PgCluster::Get().Log();
        EXPECT_NE(log.find("LIKE UPPER($1) ESCAPE '!'"), std::string::npos);
        EXPECT_NE(log.find("$1 = 'Sm%'"), std::string::npos);
    }
    // Descending by name, without case.
    found = Run(t, nullptr, "NAME", &strategy);
    EXPECT_EQ(strategy, kFndStrategySortAll);
    EXPECT_EQ(found, (std::vector<std::string>{"Smythe", "Smith", "Smalley", "Jones", "asmith"}));
    if (Postgres())
        EXPECT_NE(PgCluster::Get().Log().find("ORDER BY UPPER(COALESCE(\"name\", '')) DESC"), std::string::npos);
    // A find whose criteria the server cannot be given is run here.
    found = Run(t, "<>Jones", nullptr, &strategy);
    EXPECT_EQ(found.size(), 4u);
}

// Total and Count by TOWN: the server groups and sums; each row carries the
// group's first record, the town and the two aggregates.
TEST_P(DbodbcTest, SummariesByGroupAreComputedByTheServer) {
    MakeCustomers();
    TableHandle *t = Open(Login(), "customers");
    ASSERT_NE(t, nullptr);
    Attach("customers", t);
    int32_t property = 0;
    EXPECT_EQ(XGetTableProperty(t, kTablePropDriverSummaries, &property), 0);
    EXPECT_EQ(property, 1);
    auto compile = [&](std::initializer_list<const char *> texts) {
        KeyExpression *k = nullptr;
        EXPECT_EQ(exprCreateS(&k), 0);
        for (const char *text : texts) {
            JoinResolver r{join_, 1, 0};
            uint8_t code[256];
            int32_t length = sizeof code, parsed = 0, summary = 0, type = 0, size = 0;
            EXPECT_EQ(exprParse(text, &length, code, JoinResolveFieldName, &summary, &parsed, &r), 0) << text;
            EXPECT_EQ(exprType(code, &type, &size), 0);
            EXPECT_EQ(exprAddS(code, length, type, type == EXPR_TEXT ? size + 1 : size, 1, &k), 0);
        }
        return k;
    };
    KeyExpression *town = compile({"TOWN"});
    KeyExpression *sums = compile({"SSum(TOTAL)", "SCount(1)"});
    FindExecution *x = nullptr;
    int32_t area = 0, strategy = -1;
    ASSERT_EQ(FndExecStart(nullptr, &x, Collect, nullptr, 1, &area, town, town, sums, &strategy, 1, join_), 0);
    EXPECT_EQ(strategy, kFndStrategySortAll);
    const uint32_t townSize = static_cast<uint32_t>(exprSizeS(town));
    const uint32_t stride = t->recordSize + townSize + static_cast<uint32_t>(exprSizeS(sums));
    std::vector<uint8_t> rows(8 * stride);
    int32_t n = 8;
    ASSERT_EQ(FndExecMore(x, Collect, nullptr, &n, static_cast<uint32_t>(rows.size()), rows.data(), join_), 0);
    ASSERT_EQ(n, 4);
    struct Want {
        const char *town, *first;
        double total, count;
    } want[] = {
        {"", "Smalley", 7, 1}, {"Hull", "asmith", -1, 1}, {"Leeds", "Smith", 162.75, 2}, {"York", "Jones", 80, 1}};
    for (int i = 0; i < n; ++i) {
        const uint8_t *row = rows.data() + static_cast<size_t>(i) * stride;
        const uint8_t *groupValue = row + t->recordSize;
        const uint8_t *aggregates = groupValue + townSize;
        EXPECT_EQ(TextOf(t->fields[kName], row), want[i].first) << i;
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(groupValue + 1)), want[i].town) << i;
        EXPECT_EQ((groupValue[0] & KEY_BLANK_FLAG) != 0, *want[i].town == 0) << i;
        const bool totalBlank = (aggregates[0] & KEY_BLANK_FLAG) != 0;
        EXPECT_EQ(totalBlank ? -1 : kst::LoadLEDouble(aggregates + 1), want[i].total) << i;
        EXPECT_EQ(kst::LoadLEDouble(aggregates + 10), want[i].count) << i;
    }
    n = 8;
    EXPECT_EQ(FndExecMore(x, Collect, nullptr, &n, static_cast<uint32_t>(rows.size()), rows.data(), join_), kDbNoMore);
    if (Postgres()) {
        const std::string log = PgCluster::Get().Log();
        EXPECT_NE(log.find("SUM(\"total\"), COUNT(*)"), std::string::npos);
        EXPECT_NE(log.find("GROUP BY COALESCE(\"town\", '')"), std::string::npos);
    }
    FndResultFree(x);
    exprDelS(town);
    exprDelS(sums);
    CloseSort(area);
    dsortFree(area);
}

TEST_P(DbodbcTest, EditsAddsAndDeletesReachTheServer) {
    MakeCustomers();
    // A decimal no double holds exactly: the old value's check must still
    // meet it.
    Sql("UPDATE customers SET total = 841.06 WHERE id = 3");
    TableHandle *t = Open(Login(), "customers");
    ASSERT_NE(t, nullptr);
    const auto rows = ReadAll(t);
    ASSERT_EQ(rows.size(), 5u);
    std::vector<uint8_t> exact = ReadForEdit(t, RecordId(t, rows[2].data()));
    SetNumber(t, kTotal, exact.data(), 842.07);
    EXPECT_EQ(XModifyRecord(t, exact.data(), 0), 0);
    // A name the code page cannot show stays as it is when another field
    // of the record is edited.
    Sql("UPDATE customers SET name = '\xCE\xA9mega \xE6\x9D\xB1' WHERE id = 5");
    std::vector<uint8_t> foreign = ReadForEdit(t, RecordId(t, rows[4].data()));
    SetText(t, kTown, foreign.data(), "Ely");
    EXPECT_EQ(XModifyRecord(t, foreign.data(), 0), 0);
    // Edit: Jones moves to Bath and spends more.
    std::vector<uint8_t> record = ReadForEdit(t, RecordId(t, rows[1].data()));
    SetText(t, kTown, record.data(), "Bath");
    SetNumber(t, kTotal, record.data(), 99.75);
    EXPECT_EQ(XModifyRecord(t, record.data(), 0), 0);
    EXPECT_EQ(XUnlockRecord(t), 0);
    // Add.
    std::vector<uint8_t> added(t->recordSize);
    DataBuffInit(static_cast<int32_t>(t->fieldCount), t->recordIdSize, added.data());
    SetNumber(t, kId, added.data(), 6);
    SetText(t, kName, added.data(), "Nguyen");
    SetText(t, kTown, added.data(), "Ripon");
    EXPECT_EQ(XInsertRecord(t, added.data(), 0), 0);
    const uint32_t addedId = RecordId(t, added.data());
    // Delete.
    uint8_t gone[4];
    kst::StoreLE32(gone, RecordId(t, rows[3].data()));
    EXPECT_EQ(XDeleteRecord(t, 1, gone), 0);
    EXPECT_EQ(Sql("SELECT id, name, town, total FROM customers ORDER BY id"),
              "1|Smith|Leeds|120.5" + std::string(Postgres() ? "0" : "") +
                  "\n2|Jones|Bath|99.75\n3|Smythe|Leeds|842.07\n5|\xCE\xA9mega \xE6\x9D\xB1|Ely|7" +
                  (Postgres() ? ".00" : "") + "\n6|Nguyen|Ripon|");
    // The new record is found again by its ID.
    std::vector<uint8_t> again = ReadForEdit(t, addedId);
    EXPECT_EQ(TextOf(t->fields[kName], again.data()), "Nguyen");
    int32_t status = 0;
    ReadForEdit(t, RecordId(t, rows[3].data()), &status);
    EXPECT_EQ(status, kDbNoRecord);
    XCloseTable(t);
}

// A long text is a memo: read whole through its reference, written by a
// new memo and the record that names it.
TEST_P(DbodbcTest, LongTextIsAMemoReadAndWritten) {
    const std::string text = std::string(3000, 'x') + " end";
    Sql("CREATE TABLE letters (id integer PRIMARY KEY, body text); INSERT INTO letters VALUES (1, '" + text + "')");
    TableHandle *t = Open(Login(), "letters");
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->fields[1].type, static_cast<uint32_t>(kFieldMemo));
    const auto rows = ReadAll(t);
    ASSERT_EQ(rows.size(), 1u);
    uint8_t rid[4];
    kst::StoreLE32(rid, RecordId(t, rows[0].data()));
    const void *value = DataBuffGetValuePtr(&t->fields[1], rows[0].data());
    ASSERT_NE(value, nullptr);
    uint32_t reference = kst::LoadLE32(static_cast<const uint8_t *>(value)), room = 5000, length = 0, info = 1;
    std::vector<char> block(room);
    ASSERT_EQ(XReadMemo(t, rid, 1, &reference, &room, block.data(), &length, &info), 0);
    EXPECT_EQ(std::string(block.data(), length), text);
    // The record's own text when no reference is given.
    uint32_t none = 0;
    length = 0;
    ASSERT_EQ(XReadMemo(t, rid, 1, &none, &room, block.data(), &length, &info), 0);
    EXPECT_EQ(length, text.size());
    std::vector<uint8_t> record = ReadForEdit(t, RecordId(t, rows[0].data()));
    const char *written = "Dear O'Brien, \xE9t\xE9";
    uint32_t fresh = 0;
    ASSERT_EQ(XWriteMemo(t, rid, 1, &fresh, written, static_cast<uint32_t>(std::strlen(written))), 0);
    uint8_t raw[4];
    kst::StoreLE32(raw, fresh);
    EXPECT_EQ(DataBuffSetValue(&t->fields[1], record.data(), t->recordSize, raw), 0u);
    EXPECT_EQ(XModifyRecord(t, record.data(), 0), 0);
    EXPECT_EQ(Sql("SELECT body FROM letters"), "Dear O'Brien, \xC3\xA9t\xC3\xA9");
    XCloseTable(t);
}

// A statement of the query assistant's goes to the server as it stands
// (SQLOpen over a login of the connection list) and its rows are read.
TEST_P(DbodbcTest, AStatementRunsOnTheServerThroughSQLOpen) {
    MakeCustomers();
    ConnectionRecord *c = nullptr;
    ASSERT_EQ(MakeConnection(GetParam().kind, Source().c_str(), nullptr, Postgres() ? kUser : "", 0,
                             Postgres() ? kPassword : "", 0, &c),
              0);
    ASSERT_NE(c, nullptr);
    const char *text = "SELECT name, total FROM customers WHERE total > 50 ORDER BY name";
    TableHandle *t = nullptr;
    OpenOptions info{};
    ASSERT_EQ(SQLOpen(c, driver_, text, &t, &info), 0);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->fieldCount, 2u);
    std::vector<std::string> names;
    for (const auto &row : ReadAll(t))
        names.push_back(TextOf(t->fields[0], row.data()));
    EXPECT_EQ(names, (std::vector<std::string>{"Jones", "Smith"}));
    if (Postgres())
        EXPECT_NE(PgCluster::Get().Log().find(text), std::string::npos);
    XCloseTable(t);
}

// A statement without rows runs through SQLOpen and says so (-7016); one
// the server refuses is an error.
TEST_P(DbodbcTest, AStatementWithoutRowsRunsAndSaysSo) {
    MakeCustomers();
    ConnectionRecord *c = nullptr;
    ASSERT_EQ(MakeConnection(GetParam().kind, Source().c_str(), nullptr, Postgres() ? kUser : "", 0,
                             Postgres() ? kPassword : "", 0, &c),
              0);
    TableHandle *t = nullptr;
    OpenOptions info{};
    EXPECT_EQ(SQLOpen(c, driver_, "UPDATE customers SET town = 'Ripon' WHERE id = 2", &t, &info), -7016);
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(Sql("SELECT town FROM customers WHERE id = 2"), "Ripon");
    EXPECT_NE(SQLOpen(c, driver_, "UPDATE no_such_table SET a = 1", &t, &info), 0);
    EXPECT_NE(SQLOpen(c, driver_, "UPDATE no_such_table SET a = 1", &t, &info), -7016);
    EXPECT_EQ(t, nullptr);
}

// With auto-commit off (connection property 1), changes wait in the login's
// transaction: the peer's client sees them after a commit, never after a
// roll-back.
TEST_P(DbodbcTest, TransactionsCommitAndRollBack) {
    MakeCustomers();
    void *login = Login();
    ASSERT_NE(login, nullptr);
    const DrvArg l = reinterpret_cast<DrvArg>(login);
    int32_t autoCommit = -1;
    EXPECT_EQ(XGetConnectionProperty(driver_, l, 1, reinterpret_cast<DrvArg>(&autoCommit)), 0);
    EXPECT_EQ(autoCommit, 1);
    ASSERT_EQ(XSetConnectionProperty(driver_, l, 1, 0), 0);
    EXPECT_EQ(XGetConnectionProperty(driver_, l, 1, reinterpret_cast<DrvArg>(&autoCommit)), 0);
    EXPECT_EQ(autoCommit, 0);
    EXPECT_EQ(XSetConnectionProperty(driver_, l, 2, 0), kDbNotOffered);
    EXPECT_EQ(XTransaction(driver_, l, 3), kDbSyntax);
    TableHandle *t = Open(login, "customers");
    ASSERT_NE(t, nullptr);
    const uint32_t jones = RecordId(t, ReadAll(t)[1].data());
    auto setTown = [&](const char *town) {
        std::vector<uint8_t> record = ReadForEdit(t, jones);
        SetText(t, kTown, record.data(), town);
        EXPECT_EQ(XModifyRecord(t, record.data(), 0), 0) << town;
        EXPECT_EQ(XUnlockRecord(t), 0);
    };
    setTown("Rolled");
    EXPECT_EQ(Sql("SELECT town FROM customers WHERE id = 2"), "York") << "not committed yet";
    EXPECT_EQ(XTransaction(driver_, l, 2), 0);
    EXPECT_EQ(TextOf(t->fields[kTown], ReadForEdit(t, jones).data()), "York");
    setTown("Kept");
    EXPECT_EQ(XTransaction(driver_, l, 1), 0);
    EXPECT_EQ(Sql("SELECT town FROM customers WHERE id = 2"), "Kept");
    // Back to auto-commit: each change is on the server at once.
    EXPECT_EQ(XSetConnectionProperty(driver_, l, 1, 1), 0);
    setTown("Straight");
    EXPECT_EQ(Sql("SELECT town FROM customers WHERE id = 2"), "Straight");
    XCloseTable(t);
}

TEST_P(DbodbcTest, ATableWithoutAKeyOpensReadOnly) {
    Sql("CREATE TABLE notes (line varchar(40)); INSERT INTO notes VALUES ('one'); INSERT INTO notes VALUES ('two')");
    OpenOptions o{};
    TableHandle *t = Open(Login(), "notes", &o);
    ASSERT_NE(t, nullptr);
    EXPECT_NE(o.word[0] & kOpenReadOnly, 0u);
    const auto rows = ReadAll(t);
    ASSERT_EQ(rows.size(), 2u);
    std::vector<uint8_t> record = rows[0];
    SetText(t, 0, record.data(), "changed");
    EXPECT_EQ(XModifyRecord(t, record.data(), 0), kOdbcReadOnly);
    EXPECT_EQ(XInsertRecord(t, record.data(), 0), kOdbcReadOnly);
    uint8_t id[4];
    kst::StoreLE32(id, 1);
    EXPECT_EQ(XDeleteRecord(t, 1, id), kOdbcReadOnly);
    EXPECT_EQ(Sql("SELECT line FROM notes ORDER BY line"), "one\ntwo");
    XCloseTable(t);
    // On the server a unique index of not-null columns names the rows
    // instead; one of a column that may be null does not. (The SQLite ODBC
    // driver reports every result column as nullable: there a primary key
    // is needed.)
    if (!Postgres())
        return;
    Sql("CREATE TABLE codes (code varchar(8) NOT NULL, label varchar(20), alt varchar(8));"
        "CREATE UNIQUE INDEX codes_alt ON codes (alt); CREATE UNIQUE INDEX codes_code ON codes (code);"
        "INSERT INTO codes VALUES ('A1', 'first', NULL); INSERT INTO codes VALUES ('B2', 'second', NULL)");
    OpenOptions unique{};
    t = Open(Login(), "codes", &unique);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(unique.word[0] & kOpenReadOnly, 0u);
    std::vector<uint8_t> b2 = ReadForEdit(t, RecordId(t, ReadAll(t)[1].data()));
    SetText(t, 1, b2.data(), "changed");
    EXPECT_EQ(XModifyRecord(t, b2.data(), 0), 0);
    EXPECT_EQ(Sql("SELECT label FROM codes ORDER BY code"), "first\nchanged");
    XCloseTable(t);
}

// Two users edit the same record: the second write finds the fields it
// changes changed and is refused; after reading again it goes through.
TEST_P(DbodbcTest, AChangeByAnotherUserIsReportedAndNothingIsLost) {
    MakeCustomers();
    TableHandle *a = Open(Login(), "customers");
    TableHandle *b = Open(Login(), "customers");
    ASSERT_TRUE(a && b);
    const uint32_t ida = RecordId(a, ReadAll(a)[0].data()), idb = RecordId(b, ReadAll(b)[0].data());
    std::vector<uint8_t> ra = ReadForEdit(a, ida), rb = ReadForEdit(b, idb);
    SetNumber(a, kTotal, ra.data(), NumberOf(a->fields[kTotal], ra.data()) + 1);
    SetNumber(b, kTotal, rb.data(), NumberOf(b->fields[kTotal], rb.data()) + 10);
    EXPECT_EQ(XModifyRecord(a, ra.data(), 0), 0);
    EXPECT_EQ(XModifyRecord(b, rb.data(), 0), kOdbcChanged);
    // A field the other user did not touch is written without a conflict.
    rb = ReadForEdit(b, idb);
    EXPECT_EQ(NumberOf(b->fields[kTotal], rb.data()), 121.5);
    SetNumber(b, kTotal, rb.data(), NumberOf(b->fields[kTotal], rb.data()) + 10);
    EXPECT_EQ(XModifyRecord(b, rb.data(), 0), 0);
    ra = ReadForEdit(a, ida);
    SetText(a, kTown, ra.data(), "Selby");
    EXPECT_EQ(XModifyRecord(a, ra.data(), 0), 0);
    EXPECT_EQ(Sql("SELECT town, total FROM customers WHERE id = 1"), Postgres() ? "Selby|131.50" : "Selby|131.5");
    // A record deleted by the other user.
    rb = ReadForEdit(b, idb);
    Sql("DELETE FROM customers WHERE id = 1");
    SetText(b, kTown, rb.data(), "Ely");
    EXPECT_EQ(XModifyRecord(b, rb.data(), 0), kOdbcChanged);
    XCloseTable(a);
    XCloseTable(b);
}

// Quotes, backslashes and SQL in values and names are data.
TEST_P(DbodbcTest, HostileTextRoundTripsAsData) {
    Sql("CREATE TABLE x (k integer PRIMARY KEY); CREATE TABLE \"odd\"\"name\" (id integer PRIMARY KEY, "
        "\"we\"\"ird\" varchar(60))");
    TableHandle *t = Open(Login(), "\"odd\"\"name\"");
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->fields[1].name, "we\"ird");
    const char *hostile = "O'Brien \\ \"q\" '; DROP TABLE x; --";
    std::vector<uint8_t> added(t->recordSize);
    DataBuffInit(static_cast<int32_t>(t->fieldCount), t->recordIdSize, added.data());
    SetNumber(t, 0, added.data(), 1);
    SetText(t, 1, added.data(), hostile);
    ASSERT_EQ(XInsertRecord(t, added.data(), 0), 0);
    const auto rows = ReadAll(t);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(TextOf(t->fields[1], rows[0].data()), hostile);
    EXPECT_EQ(Sql("SELECT \"we\"\"ird\" FROM \"odd\"\"name\""), hostile);
    EXPECT_EQ(Sql("SELECT count(*) FROM x"), "0");
    // Text of the system's code page reaches the server as its own text.
    std::vector<uint8_t> held = ReadForEdit(t, RecordId(t, rows[0].data()));
    SetText(t, 1, held.data(), "Zo\xEB Caf\xE9 \x80 5");
    EXPECT_EQ(XModifyRecord(t, held.data(), 0), 0);
    EXPECT_EQ(Sql("SELECT \"we\"\"ird\" FROM \"odd\"\"name\""), "Zo\xC3\xAB Caf\xC3\xA9 \xE2\x82\xAC 5");
    EXPECT_EQ(TextOf(t->fields[1], ReadAll(t)[0].data()), "Zo\xEB Caf\xE9 \x80 5");
    SetText(t, 1, held.data(), hostile);
    EXPECT_EQ(XModifyRecord(t, held.data(), 0), 0);
    // And as a find's value.
    Attach("odd", t);
    int32_t strategy = -1;
    uint8_t *block = FndAlloc(1, 1);
    Criteria(&block, 1, "O''B*"); // a quote is doubled in criteria
    FindExecution *x = nullptr;
    int32_t area = 0;
    EXPECT_EQ(FndExecStart(&block, &x, Collect, nullptr, 1, &area, nullptr, nullptr, nullptr, &strategy, 1, join_), 0);
    int32_t count = -1;
    EXPECT_EQ(FndExecCount(nullptr, x, &count), 0);
    EXPECT_EQ(count, 1);
    FndResultFree(x);
    FndFree(block);
    CloseSort(area);
    dsortFree(area);
    EXPECT_EQ(Sql("SELECT count(*) FROM x"), "0");
}

// What the open dialog lists: the data sources of the program's ODBC.INI
// of the driver's kind (a login to one by its name alone), and a login's
// tables.
TEST_P(DbodbcTest, DataSourcesAndTablesAreListed) {
    MakeCustomers();
    Sql("CREATE TABLE orders (id integer PRIMARY KEY)");
    // The program's ODBC.INI (outside/odbc settles where) is named anew for
    // this test: unixODBC reads the name at every call.
    const std::string ini = testkit::TempDir() + "/ODBC.INI";
    setenv("ODBCINI", ini.c_str(), 1);
    const std::string source = Source();
    {
        // The source's keywords as a data source of the settings.
        std::ofstream f(ini, std::ios::app);
        f << "[kst " << GetParam().name << "]\n";
        size_t at = 0;
        while (at < source.size()) {
            const size_t end = source.find(';', at);
            f << source.substr(at, end - at) << "\n";
            at = end == std::string::npos ? source.size() : end + 1;
        }
    }
    struct Listed {
        static int32_t Add(const char *name, void *record) {
            static_cast<std::vector<std::string> *>(record)->push_back(name);
            return 0;
        }
    };
    std::vector<std::string> servers;
    EXPECT_EQ(XGetServers(driver_, reinterpret_cast<DrvArg>(&Listed::Add), reinterpret_cast<DrvArg>(&servers)), 0);
    const std::string mine = std::string("kst ") + GetParam().name;
    EXPECT_NE(std::find(servers.begin(), servers.end(), mine), servers.end());
    // The open dialog offers the kind as a server list of its own (no
    // categories: a chosen source connects through the login dialog), and
    // Configure lists the same sources again.
    const DriverInfo &info = drivers_[driver_];
    EXPECT_EQ(info.options & 0x3u, 0x1u);
    EXPECT_EQ(info.hostWords[0], 2u);
    EXPECT_EQ(info.hostWords[2] & 0x8u, 0u);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(info.filter)), std::string(info.displayName) + "|*.*|");
    const struct { int32_t property, value; } kProperties[] = {{11, 1}, {12, 1}, {14, 1}, {28, 0}};
    for (const auto &p : kProperties) {
        int32_t value = -1;
        EXPECT_EQ(XGetPKProperty(driver_, 0, p.property, &value), 0) << p.property;
        EXPECT_EQ(value, p.value) << p.property;
    }
    struct Request {
        int32_t (*add)(const char *, void *);
        std::vector<std::string> names;
    } configured{[](const char *name, void *r) {
                     static_cast<Request *>(r)->names.push_back(name);
                     return 0;
                 },
                 {}};
    EXPECT_EQ(XConfigure(driver_, 0, reinterpret_cast<DrvArg>(&configured)), 0);
    EXPECT_EQ(configured.names, servers);
    void *login = nullptr;
    ASSERT_EQ(XDBLogin(driver_, Postgres() ? kUser : "", Postgres() ? kPassword : "", mine.c_str(), "test", &login), 0);
    logins_.push_back(login);
    Request request{[](const char *name, void *r) {
                        static_cast<Request *>(r)->names.push_back(name);
                        return 0;
                    },
                    {}};
    EXPECT_EQ(XGetTables(driver_, reinterpret_cast<DrvArg>(login), reinterpret_cast<DrvArg>("*"),
                         reinterpret_cast<DrvArg>(&request)),
              0);
    std::sort(request.names.begin(), request.names.end());
    EXPECT_EQ(request.names, (std::vector<std::string>{"customers", "orders"}));
    request.names.clear();
    EXPECT_EQ(XGetTables(driver_, reinterpret_cast<DrvArg>(login), reinterpret_cast<DrvArg>("ord*"),
                         reinterpret_cast<DrvArg>(&request)),
              0);
    EXPECT_EQ(request.names, std::vector<std::string>{"orders"});
}

// What only a server has: logins and sessions.
class DbodbcServerTest : public DbodbcTest {};

// The host's login is tried first (DoConnectDlg), and a connection of the
// same source and user (case aside) is shared: one session on the server.
TEST_P(DbodbcServerTest, TheHostsLoginConnectsAndConnectionsAreShared) {
    std::strcpy(user_, kUser);
    std::strcpy(pass_, kPassword);
    ConnectionRecord base{};
    base.kind = GetParam().kind;
    std::strncpy(base.source, Source().c_str(), sizeof base.source - 1);
    ConnectionRecord *record = &base;
    ASSERT_EQ(DoConnectDlg(&record, driver_), 0);
    ASSERT_NE(record, nullptr);
    EXPECT_NE(record->login, nullptr);
    ConnectionRecord *again = nullptr;
    EXPECT_EQ(MakeConnection(GetParam().kind, Source().c_str(), nullptr, "CLERK", 0, kPassword, 0, &again), 0);
    EXPECT_EQ(again, record);
    EXPECT_EQ(Sql("SELECT count(*) FROM pg_stat_activity WHERE usename = 'clerk' AND pid <> pg_backend_pid()"), "1");
    TableHandle *t = nullptr;
    OpenOptions o{};
    Sql("CREATE TABLE t (id integer PRIMARY KEY)");
    EXPECT_EQ(XOpenTable(driver_, record->login, "t", &t, &o), 0);
    XCloseTable(t);
    // A host password the server refuses: tried once more without it, then
    // the refusal is the answer.
    std::strcpy(pass_, "not-it");
    ConnectionRecord other{};
    other.kind = GetParam().kind;
    std::strncpy(other.source, (Source() + ";Database=postgres").c_str(), sizeof other.source - 1);
    record = &other;
    EXPECT_EQ(DoConnectDlg(&record, driver_), kOdbcLoginFailed);
    EXPECT_EQ(record, nullptr);
}

TEST_P(DbodbcServerTest, ARefusedLoginReportsAndLeavesNoPasswordBehind) {
    void *login = nullptr;
    EXPECT_EQ(XDBLogin(driver_, kUser, "wrong-horse", Source().c_str(), "test", &login), kOdbcLoginFailed);
    EXPECT_EQ(login, nullptr);
    // A user name cannot smuggle keywords into the connection string.
    EXPECT_EQ(XDBLogin(driver_, "clerk};PWD={x", kPassword, Source().c_str(), "test", &login), kOdbcLoginFailed);
    EXPECT_EQ(PgCluster::Get().Log().find(kPassword), std::string::npos);
    EXPECT_EQ(PgCluster::Get().Log().find("wrong-horse"), std::string::npos);
}

// The server ends the session: reads and writes fail with the library's
// errors, the handle still closes.
TEST_P(DbodbcServerTest, ALostConnectionFailsTheCallAndLeavesTheHandleUsable) {
    MakeCustomers();
    TableHandle *t = Open(Login(), "customers");
    ASSERT_NE(t, nullptr);
    std::vector<uint8_t> record = ReadForEdit(t, RecordId(t, ReadAll(t)[0].data()));
    Sql("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = 'clerk' AND pid <> pg_backend_pid()");
    SetText(t, kTown, record.data(), "Lost");
    EXPECT_EQ(XModifyRecord(t, record.data(), 0), kDbWriteFailed);
    std::vector<uint8_t> batch(t->recordSize);
    int32_t n = 1;
    EXPECT_EQ(XReadFirst(t, 0, &n, t->recordSize, batch.data()), kDbReadFailed);
    EXPECT_EQ(Sql("SELECT town FROM customers WHERE id = 1"), "Leeds");
    EXPECT_EQ(XCloseTable(t), 0);
}

INSTANTIATE_TEST_SUITE_P(Servers, DbodbcTest, ::testing::ValuesIn(kBothBackends), BackendName);
INSTANTIATE_TEST_SUITE_P(Servers, DbodbcServerTest, ::testing::ValuesIn(kServerOnly), BackendName);

} // namespace
} // namespace dbotest
