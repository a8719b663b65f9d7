// Finds over a one-million-record dBASE-style table through the find engine
// (FndExecStart / FndExecMore over the DBXBASE driver), against sqlite3
// finding the same rows in the same table (a file database, default
// settings, prepared statements):
//   (a) a sequential find (an expression find, no index) against
//       SELECT rowid ... WHERE without an index;
//   (b) finds of 100 names, each on one indexed field (the bitmap
//       strategy), against sqlite3 with an index on that column;
//   (c) an AND of two indexed fields, a name's first letter and a quantity,
//       for each of the eight letters, against sqlite3 with both indexes
//       and a range on the name it can use;
//   (d) a three-table find, items <- orders <- shops linked by indexed key
//       fields, with criteria on items and on shops, against the same join
//       in sqlite3 with the same indexes.
// Median of three runs a side; the record IDs found (count, sum, order
// hash, in record order) are compared, and a difference fails the run.
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <sqlite3.h>
#include <unistd.h>

#include "bench/common/dbf.h"
#include "bench/common/measure.h"
#include "zvsqry01/find.h"
#include "zvsqry01/find_execution.h"
#include "zvsqry01/join.h"
#include "zvsqry01/sort.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/byteio.h"
#include "zvsqry01/xapi.h"

namespace {

constexpr int kRecords = 1000000;

struct Row {
    char name[4];
    int qty, code;
};

int32_t Collect(const uint8_t *recordRef, const uint8_t **key, void *userData) {
    static_cast<std::vector<uint32_t> *>(userData)->push_back(kst::LoadLE32(recordRef));
    *key = recordRef;
    return 0;
}

// The record IDs of a statement's rows (its first column), added to c.
void SqlIds(sqlite3_stmt *q, std::vector<uint32_t> *ids) {
    while (sqlite3_step(q) == SQLITE_ROW)
        ids->push_back(static_cast<uint32_t>(sqlite3_column_int64(q, 0)));
    sqlite3_reset(q);
}

sqlite3_stmt *Prepare(sqlite3 *db, const std::string &text) {
    sqlite3_stmt *q = nullptr;
    if (sqlite3_prepare_v2(db, text.c_str(), -1, &q, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "find_bench: %s: %s\n", text.c_str(), sqlite3_errmsg(db));
        std::exit(1);
    }
    return q;
}

// IDs found, in record order, as a check.
bench::Check Ids(std::vector<uint32_t> ids) {
    std::sort(ids.begin(), ids.end());
    bench::Check c;
    for (uint32_t id : ids)
        c.Add(id);
    return c;
}

// Runs a find, adding the IDs of the records found to ids (a found set
// handed to the execution is read with FndExecMore); false on failure. The
// sort area that receives the found records goes when the find is done, as
// a host lets it go.
bool Find(uint8_t **block, AJoin *join, std::vector<uint32_t> *ids) {
    FindExecution *x = nullptr;
    int32_t area = 0, strategy = -1;
    if (FndExecStart(block, &x, Collect, ids, 1, &area, nullptr, nullptr, nullptr, &strategy, 1, join) != 0)
        return false;
    int32_t more = 0;
    while (FndExecKind(x) == 1 && FndExecMore(x, Collect, ids, &more, 0, nullptr, join) == 0) {
    }
    FndResultFree(x);
    if (area)
        CloseSort(area);
    return true;
}

// Adds one request's criteria on one table (fields from 0, joined by AND)
// to a find block; the table's column ends there.
bool Column(uint8_t **b, AJoin *join, uint16_t table, const std::vector<std::pair<uint16_t, const char *>> &fields) {
    int32_t first = -1, last = -1;
    for (const auto &[field, text] : fields) {
        int32_t f = -1;
        if (FndParse(text, b, table, field, &f, join) != 0)
            return false;
        if (last >= 0)
            kst::StoreLE16(*b + 276 + 32 * last + 2, 2);
        if (first < 0)
            first = f;
        last = kst::LoadLE16(*b + 252) - 1;
    }
    if (FndAddTblPtr(b, 0, table, first) != 0)
        return false;
    kst::StoreLE16(*b + 276 + 32 * last + 2, 0x81);
    return true;
}

uint8_t *Criteria(AJoin *join, const std::vector<std::pair<uint16_t, const char *>> &fields) {
    uint8_t *b = FndAlloc(1, 1);
    if (!Column(&b, join, 1, fields)) {
        FndFree(b);
        return nullptr;
    }
    return b;
}

// Criteria on NAME and, when not empty, QTY.
struct Criterion {
    std::string name, qty;
};

// One find for each criterion in turn; the IDs of all of them together.
bench::Check FindEach(AJoin *join, const std::vector<Criterion> &criteria) {
    std::vector<uint32_t> ids;
    for (const Criterion &c : criteria) {
        std::vector<std::pair<uint16_t, const char *>> fields = {{0, c.name.c_str()}};
        if (!c.qty.empty())
            fields.push_back({1, c.qty.c_str()});
        uint8_t *find = Criteria(join, fields);
        if (!find || !Find(&find, join, &ids))
            ids.push_back(0);
        FndFree(find);
    }
    return Ids(ids);
}

// One prepared statement run with each list of text parameters in turn; the
// IDs of all of them together.
bench::Check QueryEach(sqlite3 *db, const char *sql, const std::vector<std::vector<std::string>> &parameters) {
    std::vector<uint32_t> ids;
    sqlite3_stmt *q = Prepare(db, sql);
    for (const std::vector<std::string> &list : parameters) {
        for (size_t i = 0; i < list.size(); ++i)
            sqlite3_bind_text(q, static_cast<int>(i + 1), list[i].c_str(), static_cast<int>(list[i].size()),
                              SQLITE_TRANSIENT);
        SqlIds(q, &ids);
    }
    sqlite3_finalize(q);
    return Ids(ids);
}

// A one-part ascending key over a field (from 0) of a driver table.
int32_t OneField(const char *, const char *, uint32_t *id, int32_t *type, int32_t *size, int32_t *cs, void *context) {
    const auto *d = static_cast<const std::pair<int32_t, const FieldDescriptor *> *>(context);
    *id = static_cast<uint32_t>(d->first);
    *type = static_cast<int32_t>(d->second->type);
    *size = d->second->type == kFieldText ? d->second->width : 8;
    *cs = 0;
    return 0;
}

// Has the driver index a field; returns the index handle, 0 on failure.
uint32_t IndexOn(TableHandle *t, int32_t field) {
    const FieldDescriptor &fd = t->fields[field];
    std::pair<int32_t, const FieldDescriptor *> d{field, &fd};
    uint8_t code[64];
    int32_t length = sizeof code, parsed = 0;
    KeyExpression *k = nullptr;
    if (exprParse("F", &length, code, OneField, nullptr, &parsed, &d) != 0 || exprCreateS(&k) != 0)
        return 0;
    const int32_t size = fd.type == kFieldText ? fd.width + 1 : 8;
    uint8_t handle[4] = {};
    const bool ok =
        exprAddS(code, length, static_cast<int32_t>(fd.type), size, 1, &k) == 0 && XIndex(t, k, handle, 0, 0) == 0;
    exprDelS(k);
    return ok ? kst::LoadLE32(handle) : 0;
}

// (d) Items(ID, QTY) <- Orders(ITEMID, SHOP) <- Shops(SHOP, REGION): the
// items with QTY < 100 that have an order from a shop of region "E".
constexpr int kItems = 100000, kOrders = 200000, kShops = 500;

bool ThreeTables(const std::string &dir, int32_t dbase, sqlite3 *db) {
    std::mt19937 rng(7);
    std::vector<int> qty(kItems), orderItem(kOrders), orderShop(kOrders);
    std::vector<char> region(kShops);
    for (int &q : qty)
        q = static_cast<int>(rng() % 1000);
    for (int i = 0; i < kOrders; ++i) {
        orderItem[i] = 1 + static_cast<int>(rng() % kItems);
        orderShop[i] = static_cast<int>(rng() % kShops);
    }
    for (char &c : region)
        c = "NESW"[rng() % 4];
    // Shop numbers stay below 1000, so a name is "S" and three digits.
    const auto shopName = [](int s, char *out) { std::snprintf(out, 5, "S%03u", static_cast<unsigned>(s) % 1000u); };
    const std::string items = dir + "/items3.dbf", orders = dir + "/orders3.dbf", shops = dir + "/shops3.dbf";
    const bool written = bench::WriteDbf(items, {{"ID", 'N', 7}, {"QTY", 'N', 4}}, kItems,
                                         [&](size_t i, char *r) {
                                             bench::PutNumber(r, 7, static_cast<long>(i + 1));
                                             bench::PutNumber(r + 7, 4, qty[i]);
                                         }) &&
                         bench::WriteDbf(orders, {{"ITEMID", 'N', 7}, {"SHOP", 'C', 4}}, kOrders,
                                         [&](size_t i, char *r) {
                                             bench::PutNumber(r, 7, orderItem[i]);
                                             char name[8];
                                             shopName(orderShop[i], name);
                                             std::memcpy(r + 7, name, 4);
                                         }) &&
                         bench::WriteDbf(shops, {{"SHOP", 'C', 4}, {"REGION", 'C', 1}}, kShops, [&](size_t i, char *r) {
                             char name[8];
                             shopName(static_cast<int>(i), name);
                             std::memcpy(r, name, 4);
                             r[4] = region[i];
                         });
    if (!written)
        return false;

    sqlite3_exec(db,
                 "CREATE TABLE items(id INTEGER, qty INTEGER); CREATE TABLE orders(itemid INTEGER, shop TEXT);"
                 "CREATE TABLE shops(shop TEXT, region TEXT); BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO items VALUES (?, ?)", -1, &ins, nullptr);
    for (int i = 0; i < kItems; ++i) {
        sqlite3_bind_int(ins, 1, i + 1);
        sqlite3_bind_int(ins, 2, qty[i]);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    char name[8];
    sqlite3_prepare_v2(db, "INSERT INTO orders VALUES (?, ?)", -1, &ins, nullptr);
    for (int i = 0; i < kOrders; ++i) {
        shopName(orderShop[i], name);
        sqlite3_bind_int(ins, 1, orderItem[i]);
        sqlite3_bind_text(ins, 2, name, 4, SQLITE_TRANSIENT);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_prepare_v2(db, "INSERT INTO shops VALUES (?, ?)", -1, &ins, nullptr);
    for (int i = 0; i < kShops; ++i) {
        shopName(i, name);
        sqlite3_bind_text(ins, 1, name, 4, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 2, &region[i], 1, SQLITE_TRANSIENT);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db,
                 "COMMIT; CREATE INDEX ii ON items(id); CREATE INDEX iq ON items(qty);"
                 "CREATE INDEX oi ON orders(itemid); CREATE INDEX os ON orders(shop);"
                 "CREATE INDEX ss ON shops(shop); CREATE INDEX sr ON shops(region); ANALYZE",
                 nullptr, nullptr, nullptr);

    OpenOptions o{};
    TableHandle *t[3] = {};
    const std::string *paths[3] = {&items, &orders, &shops};
    for (int i = 0; i < 3; ++i)
        if (XOpenTable(dbase, nullptr, paths[i]->c_str(), &t[i], &o) != 0)
            return false;
    // The link indexes, built before the timing (the criteria's own indexes
    // are built by the first find, which is not timed either).
    const uint32_t itemsById = IndexOn(t[0], 0), ordersByItem = IndexOn(t[1], 0);
    const uint32_t ordersByShop = IndexOn(t[1], 1), shopsByName = IndexOn(t[2], 0);
    if (!itemsById || !ordersByItem || !ordersByShop || !shopsByName)
        return false;
    AJoin *join = JoinCreate("bench3", 0);
    const uint32_t openInfo[2] = {0, bench::kKindDbase};
    for (TableID i = 1; i <= 3; ++i) {
        if (i > JoinGetTableCount(join) && GrowJoinTableArray(join) != i)
            return false;
        if (JoinSetupTable(join, i, paths[i - 1]->c_str(), t[i - 1], dbase, nullptr, 0, 0, openInfo, 0) != 1)
            return false;
    }
    if (!JoinAddLink(join, MakeFieldID(1, 1), MakeFieldID(2, 1), itemsById, ordersByItem) ||
        !JoinAddLink(join, MakeFieldID(2, 2), MakeFieldID(3, 1), ordersByShop, shopsByName) ||
        JoinBuildPathTable(join) != 0)
        return false;
    const auto block = [join]() {
        uint8_t *b = FndAlloc(1, 3);
        if (!Column(&b, join, 1, {{1, "<100"}}) || !Column(&b, join, 3, {{1, "=E"}})) {
            FndFree(b);
            return static_cast<uint8_t *>(nullptr);
        }
        return b;
    };
    std::vector<uint32_t> warm;
    uint8_t *find = block();
    const bool started = find && Find(&find, join, &warm); // builds the criteria's indexes
    FndFree(find);
    if (!started)
        return false;
    bench::Compare(
        "(d) three tables, criteria on two",
        [&] {
            std::vector<uint32_t> ids;
            uint8_t *b = block();
            if (!b || !Find(&b, join, &ids))
                ids.assign(1, 0);
            FndFree(b);
            return Ids(ids);
        },
        [&] {
            std::vector<uint32_t> ids;
            sqlite3_stmt *q = Prepare(db, "SELECT DISTINCT items.rowid FROM items JOIN orders ON orders.itemid = "
                                          "items.id JOIN shops ON shops.shop = orders.shop WHERE items.qty < 100 "
                                          "AND shops.region = 'E'");
            SqlIds(q, &ids);
            sqlite3_finalize(q);
            return Ids(ids);
        });
    JoinFree(join, 1);
    return true;
}

} // namespace

int main() {
    const std::string dir = "/tmp/kestrane-find-bench-" + std::to_string(getpid());
    const std::string mk = "mkdir -p " + dir;
    if (std::system(mk.c_str()) != 0)
        return 1;
    setenv("KESTRANE_PROGRAM_DIR", KESTRANE_BENCH_BIN_DIR, 1);
    setenv("KESTRANE_SETTINGS_DIR", dir.c_str(), 1);
    setenv("KESTRANE_TEMP_DIR", dir.c_str(), 1);
    setenv("TMPDIR", dir.c_str(), 1);

    std::mt19937 rng(42);
    std::vector<Row> rows(kRecords);
    for (Row &r : rows) {
        for (int i = 0; i < 3; ++i)
            r.name[i] = static_cast<char>('A' + rng() % 8);
        r.name[3] = 0;
        r.qty = static_cast<int>(rng() % 1000);
        r.code = static_cast<int>(rng() % 100000);
    }
    const std::string path = dir + "/items.dbf";
    const auto fillItem = [&rows](size_t i, char *r) {
        std::memcpy(r, rows[i].name, 3);
        bench::PutNumber(r + 3, 6, rows[i].qty);
        bench::PutNumber(r + 9, 6, rows[i].code);
    };
    if (!bench::WriteDbf(path, {{"NAME", 'C', 3}, {"QTY", 'N', 6}, {"CODE", 'N', 6}}, rows.size(), fillItem)) {
        std::fprintf(stderr, "find_bench: cannot write %s\n", path.c_str());
        return 1;
    }

    sqlite3 *db = nullptr;
    if (sqlite3_open((dir + "/peer.db").c_str(), &db) != SQLITE_OK)
        return 1;
    sqlite3_exec(db, "CREATE TABLE t(name TEXT, qty INTEGER, code INTEGER)", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?, ?)", -1, &ins, nullptr);
    for (const Row &r : rows) {
        sqlite3_bind_text(ins, 1, r.name, 3, SQLITE_STATIC);
        sqlite3_bind_int(ins, 2, r.qty);
        sqlite3_bind_int(ins, 3, r.code);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);

    const int32_t dbase = bench::StartDbase();
    OpenOptions o{};
    TableHandle *table = nullptr;
    if (dbase < 0 || XOpenTable(dbase, nullptr, path.c_str(), &table, &o) != 0) {
        std::fprintf(stderr, "find_bench: the DBXBASE driver or the table is missing\n");
        return 1;
    }
    AJoin *join = JoinCreate("bench", 0);
    const uint32_t openInfo[2] = {0, bench::kKindDbase};
    JoinSetupTable(join, 1, path.c_str(), table, dbase, nullptr, 0, 0, openInfo, 0);

    bench::Header("s");
    // (a) Sequential: an expression find has no index to use.
    bench::Compare(
        "(a) sequential find, no index",
        [&] {
            std::vector<uint32_t> ids;
            CompiledExpressionRecord *rec = nullptr;
            JoinCompileExpression(join, "QTY > 900 AND CODE < 50000", 1, 0, &rec);
            uint8_t *find = rec ? FndAllocExpr(rec->code, rec->codeLength, nullptr) : nullptr;
            FreeCompiledExpression(rec);
            if (!find || !Find(&find, join, &ids))
                ids.assign(1, 0);
            FndFree(find);
            return Ids(ids);
        },
        [&] {
            std::vector<uint32_t> ids;
            sqlite3_stmt *q = Prepare(db, "SELECT rowid FROM t WHERE qty > 900 AND code < 50000");
            SqlIds(q, &ids);
            sqlite3_finalize(q);
            return Ids(ids);
        });
    // Indexes on both sides, built outside the timings.
    {
        std::vector<uint32_t> ignored;
        uint8_t *warm = Criteria(join, {{0, "=ABC"}, {1, "<1"}});
        Find(&warm, join, &ignored);
        FndFree(warm);
        sqlite3_exec(db, "CREATE INDEX tn ON t(name); CREATE INDEX tq ON t(qty); ANALYZE", nullptr, nullptr, nullptr);
    }
    // (b) One indexed field, 100 names (about 2,000 records each).
    std::vector<std::string> names;
    for (int i = 0; i < 100; ++i) {
        const int n = (i * 37) % 512;
        names.push_back(
            {static_cast<char>('A' + n / 64), static_cast<char>('A' + n / 8 % 8), static_cast<char>('A' + n % 8)});
    }
    std::vector<Criterion> byName;
    std::vector<std::vector<std::string>> nameParameters;
    for (const std::string &name : names) {
        byName.push_back({"=" + name, ""});
        nameParameters.push_back({name});
    }
    bench::Compare(
        "(b) indexed field (bitmap strategy), 100 names", [&] { return FindEach(join, byName); },
        [&] { return QueryEach(db, "SELECT rowid FROM t WHERE name = ?", nameParameters); });
    // (c) Two indexed fields: names beginning with a letter (a range of the
    // index on both sides), quantities below 100.
    std::vector<Criterion> byLetter;
    std::vector<std::vector<std::string>> letterParameters;
    for (char letter = 'A'; letter <= 'H'; ++letter) {
        byLetter.push_back({std::string(1, letter), "<100"});
        letterParameters.push_back({std::string(1, letter), std::string(1, static_cast<char>(letter + 1))});
    }
    bench::Compare(
        "(c) AND of two indexed fields, 8 letters", [&] { return FindEach(join, byLetter); },
        [&] {
            return QueryEach(db, "SELECT rowid FROM t WHERE name >= ? AND name < ? AND qty < 100", letterParameters);
        });
    JoinFree(join, 1);
    if (!ThreeTables(dir, dbase, db)) {
        std::fprintf(stderr, "find_bench: the three-table find could not be set up\n");
        ++bench::Failures();
    }
    XExit();
    sqlite3_close(db);
    const std::string rm = "rm -rf " + dir;
    if (std::system(rm.c_str()) != 0)
        std::fprintf(stderr, "find_bench: %s was left behind\n", dir.c_str());
    return bench::ExitStatus();
}
