// SQL statements as result tables and finds. Local statements run over a
// DBTMEM table and are compared with sqlite3 running the same statement on
// the same rows; pass-through statements go to DBTSQL's "Statement Server".
// Result tables are cache tables of the work-table driver DBWTAB.
#include <sqlite3.h>

#include <set>

#include "dataobj/tests/mem_tables.h"
#include "zvsqry01/connect.h"
#include "zvsqry01/find_execution.h"
#include "zvsqry01/sql.h"
#include "platform/kernel/module.h"

using namespace memtest;

namespace {

constexpr int kRows = 40;

// One row of a result, every value as text ("-" for no value).
using Row = std::vector<std::string>;

std::string NumberText(double d) {
    char b[64];
    std::snprintf(b, sizeof b, "%.4f", d);
    return b;
}

class SqlOpenTest : public MemTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("dbwtab.so"));
        ASSERT_TRUE(testkit::CopyFromBuild("dbtsql.so"));
        MemTest::SetUp();
        for (int32_t i = 0; i < count_; ++i)
            if (drivers_[i].kind == 302)
                server_ = i;
        ASSERT_GE(server_, 0);
        // EMP: Name, Age, Dept (blank in every seventh row), and the same rows
        // in sqlite3.
        emp_ =
            Create("EMP", {Field("Name", kFieldText, 20), Field("Age", kFieldNumber), Field("Dept", kFieldText, 10)});
        ASSERT_NE(emp_, nullptr);
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db_, "CREATE TABLE emp(Name TEXT, Age REAL, Dept TEXT)", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        static const char *const kDepts[] = {"Sales", "Ops", "Dev"};
        for (int i = 0; i < kRows; ++i) {
            const std::string name = "n" + std::to_string(100 + (i * 17) % kRows);
            const int age = 18 + (i * 37) % 47;
            const bool blank = i % 7 == 3;
            Insert(emp_, {name.c_str(), age, blank ? Cell() : Cell(kDepts[i % 3])});
            const std::string sql = "INSERT INTO emp VALUES('" + name + "'," + std::to_string(age) + "," +
                                    (blank ? std::string("NULL") : "'" + std::string(kDepts[i % 3]) + "'") + ")";
            ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        }
    }
    void TearDown() override {
        if (emp_)
            XCloseTable(emp_);
        sqlite3_close(db_);
        MemTest::TearDown();
    }

    std::vector<Row> Sqlite(const char *sql) {
        std::vector<Row> rows;
        sqlite3_stmt *st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql, -1, &st, nullptr), SQLITE_OK) << sql;
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            Row r;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_NULL:
                    r.push_back("-");
                    break;
                case SQLITE_TEXT:
                    r.push_back(reinterpret_cast<const char *>(sqlite3_column_text(st, c)));
                    break;
                default:
                    r.push_back(NumberText(sqlite3_column_double(st, c)));
                    break;
                }
            }
            rows.push_back(r);
        }
        sqlite3_finalize(st);
        return rows;
    }

    // Every row of a result table, read through the cache.
    static std::vector<Row> ReadAll(TableHandle *t) {
        std::vector<Row> rows;
        std::vector<uint8_t> batch(t->recordSize * 64);
        std::vector<uint8_t> last;
        for (;;) {
            int32_t count = 64;
            const int32_t rc =
                last.empty()
                    ? XReadFirst(t, 0, &count, static_cast<uint32_t>(batch.size()), batch.data())
                    : XReadNext(t, 0, nullptr, last.data(), &count, static_cast<uint32_t>(batch.size()), batch.data());
            EXPECT_EQ(rc, 0);
            if (rc != 0 || count == 0)
                break;
            const uint8_t *rec = batch.data();
            for (int32_t i = 0; i < count; ++i) {
                Row r;
                for (uint32_t f = 0; f < t->fieldCount; ++f) {
                    const void *v = DataBuffGetValuePtr(&t->fields[f], rec);
                    if (!v)
                        r.push_back("-");
                    else if (t->fields[f].type == kFieldText)
                        r.push_back(static_cast<const char *>(v));
                    else
                        r.push_back(NumberText(std::bit_cast<double>(kst::LoadLE64(static_cast<const uint8_t *>(v)))));
                }
                rows.push_back(r);
                const uint8_t *id = RecordBufferRecordId(const_cast<uint8_t *>(rec), t->fieldCount);
                last.assign(id, id + t->recordIdSize);
                rec += kst::LoadLE32(rec);
            }
        }
        return rows;
    }

    int32_t OpenSql(const char *sql, TableHandle **t, int32_t driver = -1) {
        OpenOptions info{};
        return SQLOpen(nullptr, driver < 0 ? driver_ : driver, sql, t, &info);
    }

    TableHandle *emp_ = nullptr;
    sqlite3 *db_ = nullptr;
    int32_t server_ = -1;
};

TEST_F(SqlOpenTest, ComputedColumnWhereAndOrderByPositionMatchSqlite) {
    const char *sql = "SELECT Name, Age*2, Dept FROM emp WHERE Age > 30 ORDER BY 2 DESC, 1";
    TableHandle *t = nullptr;
    ASSERT_EQ(OpenSql(sql, &t), 0);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->fieldCount, 3u);
    struct Expect {
        const char *name;
        uint32_t type;
        int32_t width, flags;
    } columns[] = {{"Name", kFieldText, 20, 0}, {"Age*2", kFieldNumber, 0, 1}, {"Dept", kFieldText, 10, 0}};
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_STREQ(t->fields[i].name, columns[i].name);
        EXPECT_EQ(t->fields[i].type, columns[i].type) << i;
        EXPECT_EQ(t->fields[i].width, columns[i].width) << i;
        EXPECT_EQ(t->fields[i].flags, columns[i].flags) << i;
    }
    const std::vector<Row> expected = Sqlite(sql);
    ASSERT_GT(expected.size(), 5u);
    EXPECT_EQ(ReadAll(t), expected);
    int32_t n = 0;
    ASSERT_EQ(XRecordCount(t, &n, 1), 0);
    EXPECT_EQ(n, static_cast<int32_t>(expected.size()));
    EXPECT_EQ(XCloseTable(t), 0);
}

TEST_F(SqlOpenTest, ResultsMatchSqlite) {
    for (const char *sql : {
             "SELECT * FROM emp",                       // table order, no find
             "SELECT Name FROM emp",                    // one column
             "SELECT Name FROM emp ORDER BY Age, Name", // a sort without a condition
             "SELECT Name FROM emp WHERE Age > 0",
             "SELECT Dept, Name FROM emp WHERE Dept = 'Ops' ORDER BY 2 DESC",
             "SELECT Age - 1, Name FROM emp WHERE Age BETWEEN 20 AND 40 AND Name <> 'n105' ORDER BY Name",
         }) {
        TableHandle *t = nullptr;
        ASSERT_EQ(OpenSql(sql, &t), 0) << sql;
        EXPECT_EQ(ReadAll(t), Sqlite(sql)) << sql;
        EXPECT_EQ(XCloseTable(t), 0);
    }
}

TEST_F(SqlOpenTest, ColumnNames) {
    TableHandle *t = nullptr;
    ASSERT_EQ(OpenSql("SELECT Age, Age, age, Age  +\r\n\t 1, emp.* FROM emp", &t), 0);
    const char *names[] = {"Age", "A_2", "A_3", "Age + 1", "Name", "A_4", "Dept"};
    ASSERT_EQ(t->fieldCount, 7u);
    for (uint32_t i = 0; i < 7; ++i)
        EXPECT_STREQ(t->fields[i].name, names[i]) << i;
    EXPECT_EQ(XCloseTable(t), 0);
    // A one-letter name gets its suffix appended.
    TableHandle *a = Create("T1", {Field("a", kFieldNumber)});
    Insert(a, {5});
    ASSERT_EQ(OpenSql("SELECT a, a FROM t1", &t), 0);
    EXPECT_STREQ(t->fields[1].name, "a_2");
    EXPECT_EQ(ReadAll(t), (std::vector<Row>{{NumberText(5), NumberText(5)}}));
    EXPECT_EQ(XCloseTable(t), 0);
    XCloseTable(a);
}

TEST_F(SqlOpenTest, Errors) {
    struct Case {
        const char *sql;
        int32_t status;
    } cases[] = {
        {"SELECT Name FROM emp ORDER BY 2", kSqlSortColumnRange},
        {"SELECT Name FROM emp ORDER BY 0", kSqlSortColumnRange},
        {"SELECT * FROM emp, emp2", kDbSyntax}, // two tables
        {"SELECT x.Name FROM emp", kDbSyntax},  // a table known only from a qualifier
        {"SELECT Nope FROM emp", -2},           // no such field
        {"SELECT Name FROM emp WHERE", kDbSyntax},
        {"SELECT Name FROM nosuch", kDbNoNames}, // the driver's open error
    };
    for (const Case &c : cases) {
        TableHandle *t = reinterpret_cast<TableHandle *>(1);
        EXPECT_EQ(OpenSql(c.sql, &t), c.status) << c.sql;
        EXPECT_EQ(t, nullptr) << c.sql;
    }
}

// A memo column is read from the record, not evaluated, and cannot be sorted.
TEST_F(SqlOpenTest, MemoColumns) {
    TableHandle *notes = Create("NOTES", {Field("Title", kFieldText, 10), Field("Body", kFieldMemo)});
    ASSERT_NE(notes, nullptr);
    uint32_t reference = 0;
    ASSERT_EQ(XWriteMemo(notes, nullptr, 1, &reference, "hello", 5), 0);
    std::vector<uint8_t> buf(notes->recordSize);
    DataBuffInit(2, notes->recordIdSize, buf.data());
    uint8_t word[4];
    kst::StoreLE32(word, reference);
    ASSERT_EQ(DataBuffSetValue(&notes->fields[0], buf.data(), notes->recordSize, "first"), 0u);
    ASSERT_EQ(DataBuffSetValue(&notes->fields[1], buf.data(), notes->recordSize, word), 0u);
    ASSERT_EQ(XInsertRecord(notes, buf.data(), 0), 0);
    TableHandle *t = nullptr;
    ASSERT_EQ(OpenSql("SELECT Body, Title FROM notes ORDER BY 2", &t), 0);
    ASSERT_EQ(t->fieldCount, 2u);
    EXPECT_EQ(t->fields[0].type, static_cast<uint32_t>(kFieldMemo));
    EXPECT_STREQ(t->fields[0].name, "Body");
    std::vector<uint8_t> row(t->recordSize * 2);
    int32_t n = 2;
    ASSERT_EQ(XReadFirst(t, 0, &n, static_cast<uint32_t>(row.size()), row.data()), 0);
    ASSERT_EQ(n, 1);
    EXPECT_STREQ(static_cast<const char *>(DataBuffGetValuePtr(&t->fields[1], row.data())), "first");
    EXPECT_EQ(XCloseTable(t), 0);
    EXPECT_EQ(OpenSql("SELECT Body, Title FROM notes ORDER BY 1", &t), kSqlSortMemo);
    EXPECT_EQ(t, nullptr);
    XCloseTable(notes);
}

// Changes through the result table reach the main table: an insert, a
// modify of a plain column, and a delete of two rows at once.
TEST_F(SqlOpenTest, ChangesThroughTheResult) {
    TableHandle *t = nullptr;
    ASSERT_EQ(OpenSql("SELECT Name, Age + 1 FROM emp", &t), 0);
    EXPECT_EQ(t->fields[1].flags, kFieldFlagComputed);
    std::vector<uint8_t> batch(t->recordSize * 4);
    int32_t count = 3;
    ASSERT_EQ(XReadFirst(t, 0, &count, static_cast<uint32_t>(batch.size()), batch.data()), 0);
    ASSERT_EQ(count, 3);
    std::vector<const uint8_t *> rows;
    for (const uint8_t *rec = batch.data(); rows.size() < 3; rec += kst::LoadLE32(rec))
        rows.push_back(rec);
    // Modify the first row's name (record 1 of EMP).
    std::vector<uint8_t> changed(rows[0], rows[0] + kst::LoadLE32(rows[0]));
    changed.resize(t->recordSize);
    ASSERT_EQ(DataBuffSetValue(&t->fields[0], changed.data(), t->recordSize, "changed"), 0u);
    EXPECT_EQ(XModifyRecord(t, changed.data(), 0), 0);
    // Delete the second and third rows.
    std::vector<uint8_t> ids;
    for (int i = 1; i <= 2; ++i) {
        const uint8_t *id = RecordBufferRecordId(const_cast<uint8_t *>(rows[i]), t->fieldCount);
        ids.insert(ids.end(), id, id + t->recordIdSize);
    }
    EXPECT_EQ(XDeleteRecord(t, 2, ids.data()), 0);
    // Insert a row.
    std::vector<uint8_t> buf(t->recordSize);
    DataBuffInit(static_cast<int32_t>(t->fieldCount), t->recordIdSize, buf.data());
    ASSERT_EQ(DataBuffSetValue(&t->fields[0], buf.data(), t->recordSize, "zed"), 0u);
    EXPECT_EQ(XInsertRecord(t, buf.data(), 0), 0);
    EXPECT_EQ(XCloseTable(t), 0);

    int32_t n = 0;
    ASSERT_EQ(XRecordCount(emp_, &n, 1), 0);
    EXPECT_EQ(n, kRows - 2 + 1);
    std::vector<uint8_t> rec(emp_->recordSize);
    uint8_t id[4];
    kst::StoreLE32(id, 1);
    int32_t one = 1;
    ASSERT_EQ(XReadRecord(emp_, &one, id, emp_->recordSize, rec.data(), 0), 0);
    EXPECT_EQ(Text(emp_->fields[0], rec.data()), "changed");
    EXPECT_EQ(Number(emp_->fields[1], rec.data()), 18); // the computed column changed nothing
    for (uint32_t gone : {2u, 3u}) {
        kst::StoreLE32(id, gone);
        one = 1;
        EXPECT_NE(XReadRecord(emp_, &one, id, emp_->recordSize, rec.data(), 0), 0) << gone;
    }
}

TEST_F(SqlOpenTest, ToFndGivesAFindOverTheContext) {
    Attach(1, "EMP", Open("EMP"));
    uint8_t *find = nullptr;
    ASSERT_EQ(SQLToFnd(join_, "SELECT * FROM emp WHERE Age > 30 AND Dept = 'Ops'", 1, &find), 0);
    ASSERT_NE(find, nullptr);
    std::set<uint32_t> found;
    FindExecution *x = nullptr;
    auto collect = [](const uint8_t *ref, const uint8_t **key, void *data) -> int32_t {
        static_cast<std::set<uint32_t> *>(data)->insert(kst::LoadLE32(ref));
        *key = ref;
        return 0;
    };
    ASSERT_EQ(FndExecStart(&find, &x, collect, &found, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 1, join_), 0);
    FndResultFree(x);
    FndFree(find);
    std::set<uint32_t> expected;
    for (const Row &r : Sqlite("SELECT rowid FROM emp WHERE Age > 30 AND Dept = 'Ops'"))
        expected.insert(static_cast<uint32_t>(std::stod(r[0])));
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(found, expected);

    EXPECT_EQ(SQLToFnd(join_, "SELECT * FROM emp", 1, &find), 0);
    EXPECT_EQ(find, nullptr);
    EXPECT_EQ(SQLToFnd(join_, "SELECT * FROM emp WHERE Age > 1 ORDER BY 1", 1, &find), kSqlSortColumnRange);
    EXPECT_EQ(find, nullptr);
}

TEST_F(SqlOpenTest, ParseFileName) {
    char path[64];
    ASSERT_EQ(SQLParseFileName(nullptr, driver_, "SELECT * FROM dept.emp", 0, path, sizeof path), 0);
    EXPECT_STREQ(path, "DEPT.EMP");
    ASSERT_EQ(SQLParseFileName(nullptr, driver_, "SELECT * FROM emp", 1, path, sizeof path), 0);
    EXPECT_STREQ(path, "");
    char small[5];
    EXPECT_EQ(SQLParseFileName(nullptr, driver_, "SELECT * FROM dept.emp", 0, small, sizeof small), kDbNotAvailable);
    EXPECT_STREQ(small, "");
    EXPECT_EQ(SQLParseFileName(nullptr, driver_, "SELECT FROM", 0, path, sizeof path), kDbSyntax);
    // With a connection the owner is a database category when the driver
    // opens it as one (DBTSQL does, DBTMEM offers no categories).
    ConnectionRecord *server = nullptr, *memory = nullptr;
    ASSERT_EQ(MakeConnection(302, "db1", nullptr, "me", 0, "", 0, &server), 0);
    ASSERT_EQ(MakeConnection(301, "db2", nullptr, "me", 0, "", 0, &memory), 0);
    ASSERT_EQ(SQLParseFileName(server, server_, "SELECT * FROM dept.emp", 0, path, sizeof path), 0);
    EXPECT_STREQ(path, "DEPT\\EMP");
    ASSERT_EQ(SQLParseFileName(memory, driver_, "SELECT * FROM dept.emp", 0, path, sizeof path), 0);
    EXPECT_STREQ(path, "DEPT.EMP");
}

// Pass-through: the driver runs the text; what it may change follows the
// text's form.
TEST_F(SqlOpenTest, PassThroughReadOnlyFollowsTheStatement) {
    HMODULE plugin = GetModuleHandleA("DBTSQL.DLL");
    struct Case {
        const char *sql;
        int32_t readOnly;
    } cases[] = {
        {"SELECT a FROM t", 0},
        {"SELECT a FROM t x WHERE b = 1", 0},
        {"select a, b from t order by a", 0},
        {"SELECT COUNT(*) FROM t", 1},
        {"SELECT a,SUM(b) FROM t GROUP BY a", 1},
        {"SELECT DISTINCT a FROM t", 1},
        {"SELECT * FROM t1, t2", 1},
        {"SELECT * FROM t1 x , t2", 1},
        {"SELECT * FROM t LEFT OUTER JOIN u ON t.a = u.a", 1},
        {"UPDATE t SET a = 1", 1},
    };
    std::vector<Row> rows = {{"Ada", NumberText(36)}, {"Bo", NumberText(41)}, {"Cy", NumberText(29)}};
    for (const Case &c : cases) {
        TableHandle *t = nullptr;
        ASSERT_EQ(OpenSql(c.sql, &t, server_), 0) << c.sql;
        plugin = plugin ? plugin : GetModuleHandleA("DBTSQL.DLL");
        auto readOnly = reinterpret_cast<int32_t (*)()>(GetProcAddress(plugin, "TestLastReadOnly"));
        ASSERT_TRUE(readOnly);
        EXPECT_EQ(readOnly(), c.readOnly) << c.sql;
        EXPECT_EQ(ReadAll(t), rows) << c.sql;
        int32_t n = 0;
        EXPECT_EQ(XRecordCount(t, &n, 1), 0);
        EXPECT_EQ(n, static_cast<int32_t>(rows.size()));
        std::vector<uint8_t> buf(t->recordSize);
        DataBuffInit(2, t->recordIdSize, buf.data());
        DataBuffSetValue(&t->fields[0], buf.data(), t->recordSize, "Di");
        EXPECT_EQ(XInsertRecord(t, buf.data(), 0) == 0, c.readOnly == 0) << c.sql;
        if (c.readOnly == 0)
            rows.push_back({"Di", NumberText(0)});
        // A modify reaches the driver in the select's own layout.
        std::vector<uint8_t> first(t->recordSize);
        int32_t one = 1;
        ASSERT_EQ(XReadFirst(t, 0, &one, t->recordSize, first.data()), 0);
        const std::string renamed = rows[0][0] + "x";
        ASSERT_EQ(DataBuffSetValue(&t->fields[0], first.data(), t->recordSize, renamed.c_str()), 0u);
        EXPECT_EQ(XModifyRecord(t, first.data(), 0) == 0, c.readOnly == 0) << c.sql;
        if (c.readOnly == 0)
            rows[0][0] = renamed;
        EXPECT_EQ(XCloseTable(t), 0);
    }
    auto stored = reinterpret_cast<int32_t (*)()>(GetProcAddress(plugin, "TestRows"));
    auto open = reinterpret_cast<int32_t (*)()>(GetProcAddress(plugin, "TestOpenSelects"));
    EXPECT_EQ(stored(), 6); // the three updatable statements each added a row
    EXPECT_EQ(open(), 0);
    TableHandle *t = nullptr;
    EXPECT_EQ(OpenSql("SELECT REFUSE FROM t", &t, server_), kSqlOpenShare);
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(open(), 0);
}

} // namespace
