// Random criteria over 10,000 records (100,000 with KESTRANE_LONG_TESTS=1):
// the sequential scan, the bitmap strategy, index lists, the driver-side
// query and the multi-table find (here and on the driver) each find exactly
// the records sqlite3 finds for the same condition on the same rows.
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <set>

#include "dataobj/tests/mem_tables.h"
#include "zvsqry01/find_execution.h"
#include "zvsqry01/sort.h"

using namespace memtest;

namespace {

const int kRecords = std::getenv("KESTRANE_LONG_TESTS") && *std::getenv("KESTRANE_LONG_TESTS") == '1' ? 100000 : 10000;

int32_t Collect(const uint8_t *recordRef, const uint8_t **key, void *userData) {
    static_cast<std::set<uint32_t> *>(userData)->insert(kst::LoadLE32(recordRef));
    *key = recordRef;
    return 0;
}

std::string RandomWord(std::mt19937 &rng, int minLength) {
    static const char kLetters[] = "abcde";
    std::string s;
    const int n = minLength + static_cast<int>(rng() % 3);
    for (int i = 0; i < n; ++i)
        s.push_back(kLetters[rng() % 5]);
    return s;
}

// One field's criteria text and the same condition in SQL; mixed when an
// AND follows an OR.
struct Criterion {
    std::string text, sql;
    bool mixed = false;
};

// One to four criteria joined by random connectors (with mix, "A; B & C" or
// "A & B; C & D"). The record test joins them from left to right, so the SQL
// nests them the same way.
Criterion QtyCriterion(std::mt19937 &rng, bool mix = false) {
    Criterion c;
    const int terms = mix ? 3 + static_cast<int>(rng() % 2) : 1 + static_cast<int>(rng() % 4);
    bool orSeen = false;
    for (int i = 0; i < terms; ++i) {
        static const char *const kOps[] = {"=", ">", ">=", "<", "<=", "<>", ".."};
        const std::string op = kOps[rng() % 7];
        const int a = static_cast<int>(rng() % 1000), b = a + static_cast<int>(rng() % 300);
        std::string t, q;
        if (op == "..") {
            t = std::to_string(a) + ".." + std::to_string(b);
            q = "(qty BETWEEN " + std::to_string(a) + " AND " + std::to_string(b) + ")";
        } else {
            t = op + std::to_string(a);
            q = "(qty " + op + " " + std::to_string(a) + ")";
        }
        if (i == 0) {
            c.text = t;
            c.sql = q;
            continue;
        }
        const bool both = mix ? (terms == 3 ? i == 2 : i != 2) : rng() % 2 != 0;
        c.mixed = c.mixed || (both && orSeen);
        orSeen = orSeen || !both;
        c.text += (both ? " & " : "; ") + t;
        c.sql = "(" + c.sql + (both ? " AND " : " OR ") + q + ")";
    }
    return c;
}

Criterion NameCriterion(std::mt19937 &rng) {
    Criterion c;
    const int groups = 1 + static_cast<int>(rng() % 2);
    for (int g = 0; g < groups; ++g) {
        const std::string w = RandomWord(rng, 1), v = RandomWord(rng, 2);
        std::string t, q;
        switch (rng() % 4) {
        case 0:
            t = w, q = "name LIKE '" + w + "%'";
            break;
        case 1:
            t = "=" + v, q = "name = '" + v + "'";
            break;
        case 2:
            t = ">" + v, q = "name > '" + v + "'";
            break;
        default: {
            std::string lo = w, hi = v;
            if (hi < lo)
                std::swap(lo, hi);
            t = lo + ".." + hi;
            q = "name BETWEEN '" + lo + "' AND '" + hi + "'";
            break;
        }
        }
        c.text += (g ? "; " : "") + t;
        c.sql += (g ? " OR " : "") + ("(" + q + ")");
    }
    c.sql = "(" + c.sql + ")";
    return c;
}

class SqlCompareTest : public MemTest {
  protected:
    void SetUp() override {
        MemTest::SetUp();
        items_ = Create("items", {Field("Id", kFieldNumber), Field("Name", kFieldText, 8), Field("Qty", kFieldNumber)});
        ASSERT_NE(items_, nullptr);
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db_, "CREATE TABLE items(id INTEGER PRIMARY KEY, name TEXT, qty INTEGER)", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *insert = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db_, "INSERT INTO items VALUES (?, ?, ?)", -1, &insert, nullptr), SQLITE_OK);
        std::mt19937 rng(2024);
        for (int i = 1; i <= kRecords; ++i) {
            const std::string name = RandomWord(rng, 1);
            const int qty = static_cast<int>(rng() % 1300);
            Insert(items_, {i, name.c_str(), qty});
            sqlite3_bind_int(insert, 1, i);
            sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 3, qty);
            ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        Attach(1, "items", items_);
    }
    void TearDown() override {
        sqlite3_close(db_);
        MemTest::TearDown();
    }
    std::set<uint32_t> Sql(const std::string &where) {
        std::set<uint32_t> out;
        sqlite3_stmt *q = nullptr;
        const std::string text = "SELECT rowid FROM items WHERE " + where;
        EXPECT_EQ(sqlite3_prepare_v2(db_, text.c_str(), -1, &q, nullptr), SQLITE_OK) << text;
        while (q && sqlite3_step(q) == SQLITE_ROW)
            out.insert(static_cast<uint32_t>(sqlite3_column_int(q, 0)));
        sqlite3_finalize(q);
        return out;
    }
    std::set<uint32_t> Find(uint8_t **block, int32_t *strategy) {
        std::set<uint32_t> found;
        FindExecution *x = nullptr;
        int32_t area = 0;
        EXPECT_EQ(FndExecStart(block, &x, Collect, &found, 1, &area, nullptr, nullptr, nullptr, strategy, 1, join_), 0);
        int32_t n = 0;
        while ((FndExecKind(x) == 1 || FndExecKind(x) == 3) &&
               FndExecMore(x, Collect, &found, &n, 0, nullptr, join_) == 0) {
        }
        FndResultFree(x);
        EXPECT_EQ(dsortCount(area), static_cast<int32_t>(found.size()));
        CloseSort(area);
        dsortFree(area);
        return found;
    }

    TableHandle *items_ = nullptr;
    sqlite3 *db_ = nullptr;
};

TEST_F(SqlCompareTest, EveryStrategyFindsWhatSqliteFinds) {
    std::mt19937 rng(77);
    struct Mode {
        const char *name;
        int32_t numbered, noIndex, queries;
    } modes[] = {{"sequential scan", 1, 1, 0}, {"bitmap", 1, 0, 0}, {"index list", 0, 0, 0}, {"driver", 0, 0, 1}};
    std::set<int32_t> strategies;
    std::set<size_t> sizes;
    bool driverAnswered = false, mixedOnDriver = false;
    for (int round = 0; round < 6; ++round) {
        // One or two requests, each with criteria on one or both fields.
        const int requests = 1 + static_cast<int>(rng() % 2);
        std::vector<CellText> cells(static_cast<size_t>(requests));
        std::vector<std::string> keep; // the texts the cells point at
        keep.reserve(8);
        std::string where;
        bool mixed = false;
        for (int q = 0; q < requests; ++q) {
            // 1 name, 2 qty, 3 both; the first rounds mix AND and OR in qty.
            const int which = round < 2 && q == 0 ? 2 + round : 1 + static_cast<int>(rng() % 3);
            std::string cond;
            if (which & 1) {
                const Criterion c = NameCriterion(rng);
                keep.push_back(c.text);
                cells[static_cast<size_t>(q)].push_back({1, keep.back().c_str()});
                cond = c.sql;
            }
            if (which & 2) {
                // Read from left to right, round 0's criteria find far fewer
                // records than AND before OR would.
                const Criterion c =
                    round == 0 && q == 0
                        ? Criterion{"<100; 900..1200 & >1100",
                                    "(((qty < 100) OR (qty BETWEEN 900 AND 1200)) AND (qty > 1100))", true}
                        : QtyCriterion(rng, round < 2 && q == 0);
                keep.push_back(c.text);
                cells[static_cast<size_t>(q)].push_back({2, keep.back().c_str()});
                cond += (cond.empty() ? "" : " AND ") + c.sql;
                mixed = mixed || c.mixed;
            }
            where += (q ? " OR " : "") + ("(" + cond + ")");
        }
        const std::set<uint32_t> want = Sql(where);
        sizes.insert(want.size());
        for (const Mode &m : modes) {
            SCOPED_TRACE(std::string(m.name) + ": " + where);
            ASSERT_EQ(XSetTableProperty(items_, kTablePropRecordNumbers, m.numbered), 0);
            ASSERT_EQ(XSetTableProperty(items_, kPropNoIndex, m.noIndex), 0);
            ASSERT_EQ(XSetTableProperty(items_, kTablePropDriverQueries, m.queries), 0);
            uint8_t *block = FndAlloc(requests, 1);
            Column(&block, 1, cells);
            int32_t strategy = -1;
            EXPECT_EQ(Find(&block, &strategy), want);
            strategies.insert(strategy);
            if (m.noIndex) {
                EXPECT_EQ(strategy, 4);
            }
            if (m.queries && strategy == 0) {
                driverAnswered = true;
                mixedOnDriver = mixedOnDriver || mixed;
            }
            FndFree(block);
        }
    }
    EXPECT_TRUE(strategies.count(2)); // the index answered some of them
    EXPECT_TRUE(driverAnswered);
    EXPECT_TRUE(mixedOnDriver);     // the driver tested a field's criteria with an AND after an OR
    EXPECT_GT(*sizes.rbegin(), 0u); // the conditions found something ...
    EXPECT_LT(*sizes.begin(), static_cast<size_t>(kRecords)); // ... and not everything
}

// Items joined to orders(ItemId, Shop): each request holds criteria on items,
// on orders, or on both; a record is found when it passes its items criteria
// and some order of it passes the orders criteria.
TEST_F(SqlCompareTest, MultiTableFindsWhatSqliteFinds) {
    TableHandle *orders = Create("orders", {Field("ItemId", kFieldNumber), Field("Shop", kFieldText, 8)});
    ASSERT_NE(orders, nullptr);
    ASSERT_EQ(sqlite3_exec(db_, "CREATE TABLE orders(itemid INTEGER, shop TEXT); BEGIN", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_stmt *insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db_, "INSERT INTO orders VALUES (?, ?)", -1, &insert, nullptr), SQLITE_OK);
    std::mt19937 rng(4242);
    for (int i = 0; i < kRecords; ++i) {
        const int item = 1 + static_cast<int>(rng() % static_cast<uint32_t>(kRecords + kRecords / 10));
        const std::string shop = RandomWord(rng, 2);
        Insert(orders, {item, shop.c_str()});
        sqlite3_bind_int(insert, 1, item);
        sqlite3_bind_text(insert, 2, shop.c_str(), -1, SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    ASSERT_EQ(sqlite3_exec(db_, "COMMIT; CREATE INDEX orders_item ON orders(itemid)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    const uint32_t itemsById = IndexOn(items_, 0), ordersByItem = IndexOn(orders, 0);
    Attach(2, "orders", orders);
    ASSERT_NE(JoinAddLink(join_, MakeFieldID(1, 1), MakeFieldID(2, 1), itemsById, ordersByItem), nullptr);
    ASSERT_EQ(JoinBuildPathTable(join_), 0);
    struct Mode {
        const char *name;
        int32_t numbered, queries;
    } modes[] = {{"index lists", 0, 0}, {"bitmaps", 1, 0}, {"driver", 0, 1}};
    std::set<size_t> sizes;
    for (int round = 0; round < 3; ++round) {
        const int requests = 1 + static_cast<int>(rng() % 2);
        std::vector<CellText> itemCells(static_cast<size_t>(requests)), orderCells(static_cast<size_t>(requests));
        std::vector<std::string> keep;
        keep.reserve(8);
        std::string where;
        for (int q = 0; q < requests; ++q) {
            // Orders criteria always (the find spans both tables), items' sometimes.
            const int shopKind = static_cast<int>(rng() % 3);
            const std::string w = RandomWord(rng, 2), v = RandomWord(rng, 1);
            std::string text, sql;
            if (shopKind == 0)
                text = "=" + w, sql = "o.shop = '" + w + "'";
            else if (shopKind == 1)
                text = v, sql = "o.shop LIKE '" + v + "%'";
            else
                text = ">" + w, sql = "o.shop > '" + w + "'";
            keep.push_back(text);
            orderCells[static_cast<size_t>(q)].push_back({1, keep.back().c_str()});
            std::string cond = "EXISTS (SELECT 1 FROM orders o WHERE o.itemid = items.id AND " + sql + ")";
            if (rng() % 2) {
                const Criterion c = QtyCriterion(rng);
                keep.push_back(c.text);
                itemCells[static_cast<size_t>(q)].push_back({2, keep.back().c_str()});
                cond = c.sql + " AND " + cond;
            }
            where += (q ? " OR " : "") + ("(" + cond + ")");
        }
        const std::set<uint32_t> want = Sql(where);
        sizes.insert(want.size());
        for (const Mode &m : modes) {
            SCOPED_TRACE(std::string(m.name) + ": " + where);
            for (TableHandle *t : {items_, orders}) {
                ASSERT_EQ(XSetTableProperty(t, kTablePropRecordNumbers, m.numbered), 0);
                ASSERT_EQ(XSetTableProperty(t, kTablePropDriverQueries, m.queries), 0);
            }
            uint8_t *block = FndAlloc(requests, 2);
            Column(&block, 1, itemCells);
            Column(&block, 2, orderCells);
            int32_t strategy = -1;
            EXPECT_EQ(Find(&block, &strategy), want);
            EXPECT_EQ(strategy, 5);
            FndFree(block);
        }
    }
    EXPECT_GT(*sizes.rbegin(), 0u);
}

} // namespace
