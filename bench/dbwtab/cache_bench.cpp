// Cache tables over one inner dBASE-style table: 1,000 deletes through one
// cache while a sibling cache holds all rows (each delete is mirrored into
// the sibling, which finds the record by its inner record ID), and 1,000
// searches whose results the cache finds in its copy by inner record ID,
// at 25,000, 50,000 and 100,000 rows. The time per operation should stay
// flat as the table grows. The peer is sqlite3 doing the same deletes by
// rowid and searches by an indexed key on the same rows. Both sides keep
// an index on the name through the deletes. The deletes come in two halves
// of like durability: 500 each on its own (ours reach the inner table's
// files one by one, unsynced; sqlite3 commits each in a transaction of its
// own, unsynced), then 500 made durable together (ours a batch the inner
// table declares, ended and then flushed, which syncs its table and index
// files; sqlite3's are one transaction whose commit syncs its journal and
// database). Median of three runs a side, each on fresh tables; both sides'
// results are compared (the rows left, read through the sibling, and the
// names found), a difference failing the run. Prints each time per
// operation in microseconds, the ratio (ours / peer's) and the growth from
// the smallest size.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <sqlite3.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bench/common/measure.h"
#include "kstrexpr/key.h"
#include "platform/base/byteio.h"
#include "zvsqry01/xapi.h"

namespace {

constexpr uint32_t kKindDbase = 7;
constexpr int kOperations = 1000;
constexpr int kNameWidth = 20;
const int kSizes[] = {25000, 50000, 100000};

using bench::Seconds;

std::string NameOf(int row) { return "row" + std::to_string(row); }

uint64_t NameHash(const char *name, size_t room) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < room && name[i] && name[i] != ' '; ++i)
        h = (h ^ static_cast<uint8_t>(name[i])) * 1099511628211ull;
    return h;
}

uint64_t NameOfRecord(const TableHandle *t, const uint8_t *rec) {
    const auto *name = static_cast<const char *>(DataBuffGetValuePtr(&t->fields[0], rec));
    return name ? NameHash(name, kNameWidth) : 0;
}

// The table in the dBASE III layout: NAME C 20, code page 1252.
bool WriteDbf(const std::string &path, int rows) {
    const uint16_t headerLength = 32 + 32 + 1, recordLength = 1 + kNameWidth;
    std::vector<uint8_t> out(headerLength + static_cast<size_t>(recordLength) * rows + 1, ' ');
    std::memset(out.data(), 0, headerLength);
    out[0] = 0x03, out[1] = 124, out[2] = 1, out[3] = 1;
    kst::StoreLE32(&out[4], static_cast<uint32_t>(rows));
    kst::StoreLE16(&out[8], headerLength);
    kst::StoreLE16(&out[10], recordLength);
    out[29] = 0x57;
    std::memcpy(&out[32], "NAME", 4);
    out[32 + 11] = 'C';
    out[32 + 16] = kNameWidth;
    out[headerLength - 1] = 0x0D;
    for (int i = 0; i < rows; ++i) {
        const std::string n = NameOf(i);
        std::memcpy(&out[headerLength + static_cast<size_t>(i) * recordLength + 1], n.data(), n.size());
    }
    out.back() = 0x1A;
    FILE *f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && ok;
}

int32_t FieldNames(const char *, const char *field, uint32_t *fieldId, int32_t *type, int32_t *size, int32_t *caseFlag,
                   void *) {
    if (strcasecmp(field, "NAME") != 0)
        return -1;
    *fieldId = 0, *type = EXPR_TEXT, *size = kNameWidth, *caseFlag = 0;
    return 0;
}

int32_t NameValue(uint32_t, void **value, int32_t *blank, void *context) {
    *blank = 0;
    *value = context;
    return 0;
}

KeyExpression *ByName() {
    KeyExpression *k = nullptr;
    std::vector<uint8_t> code(256);
    int32_t length = static_cast<int32_t>(code.size()), parsed = 0, type = 0, size = 0;
    if (exprCreateS(&k) != 0 || exprParse("NAME", &length, code.data(), FieldNames, nullptr, &parsed, nullptr) != 0 ||
        exprType(code.data(), &type, &size) != 0 || exprAddS(code.data(), length, type, size + 1, 1, &k) != 0)
        return nullptr;
    return k;
}

// Every record of a cache read once (which loads it), with the record IDs.
bool ReadAll(TableHandle *cache, std::vector<std::vector<uint8_t>> *rids, bench::Check *names = nullptr) {
    std::vector<uint8_t> batch(500 * static_cast<size_t>(cache->recordSize));
    int32_t count = 500;
    if (XReadFirst(cache, 0, &count, static_cast<uint32_t>(batch.size()), batch.data()) != 0)
        return false;
    const uint32_t n = cache->fieldCount;
    std::vector<uint8_t> last;
    while (count > 0) {
        size_t at = 0;
        for (int32_t i = 0; i < count; ++i) {
            const uint8_t *rec = batch.data() + at;
            const uint8_t *rid = RecordBufferRecordId(const_cast<uint8_t *>(rec), n);
            last.assign(rid, rid + cache->recordIdSize);
            if (rids)
                rids->push_back(last);
            if (names)
                names->Add(NameOfRecord(cache, rec));
            at += kst::LoadLE32(rec);
        }
        count = 500;
        if (XReadNext(cache, 0, nullptr, last.data(), &count, static_cast<uint32_t>(batch.size()), batch.data()) != 0)
            return false;
    }
    return true;
}

struct Times {
    double each = 0, durable = 0, searches = 0; // seconds per operation
    bench::Check left, found;                   // the rows after the deletes; the names found
};

// The deletes: the first half each on its own, the second made durable.
struct Victims {
    std::vector<int> each, durable;
};

bool Ours(int32_t driver, const std::string &dbf, int rows, const Victims &victims, const std::vector<int> &sought,
          Times *out) {
    // The inner table's index on the name exists before the deletes, as the
    // peer's does, so that the deletes keep it current on both sides.
    OpenOptions o{};
    {
        TableHandle *table = nullptr;
        KeyExpression *byName = ByName();
        uint8_t number[4] = {};
        const bool made = byName != nullptr && XOpenTable(driver, nullptr, dbf.c_str(), &table, &o) == 0 &&
                          XIndex(table, byName, number, 1, 0) == 0;
        exprDelS(byName);
        if (table != nullptr && XCloseTable(table) != 0)
            return false;
        if (!made)
            return false;
    }
    // Each cache owns (and closes) its inner table: two handles of the file.
    TableHandle *innerA = nullptr, *innerB = nullptr, *a = nullptr, *b = nullptr;
    if (XOpenTable(driver, nullptr, dbf.c_str(), &innerA, &o) != 0 ||
        XOpenTable(driver, nullptr, dbf.c_str(), &innerB, &o) != 0)
        return false;
    CacheSource source{};
    source.recordIdSize = innerA->recordIdSize;
    source.directTable = 1;
    source.table = innerA;
    if (XCreateCache(1, innerA->fields, &source, &a, nullptr) != 0)
        return false;
    source.table = innerB;
    if (XCreateCache(1, innerB->fields, &source, &b, nullptr) != 0)
        return false;
    std::vector<std::vector<uint8_t>> rids;
    if (!ReadAll(a, &rids) || !ReadAll(b, nullptr) || static_cast<int>(rids.size()) != rows)
        return false;
    auto start = std::chrono::steady_clock::now();
    for (int v : victims.each)
        if (XDeleteRecord(a, 1, rids[static_cast<size_t>(v)].data()) != 0)
            return false;
    out->each = Seconds(start) / static_cast<double>(victims.each.size());
    // Declared as a batch of the inner table, as the peer's are one
    // transaction: they reach its files together at the batch's end.
    start = std::chrono::steady_clock::now();
    if (XBeginInsert(innerA) != 0)
        return false;
    for (int v : victims.durable)
        if (XDeleteRecord(a, 1, rids[static_cast<size_t>(v)].data()) != 0)
            return false;
    if (XEndInsert(innerA) != 0 || XFlush(innerA, 0) != 0)
        return false;
    out->durable = Seconds(start) / static_cast<double>(victims.durable.size());
    if (!ReadAll(b, nullptr, &out->left))
        return false;

    KeyExpression *byName = ByName();
    uint8_t handle[4] = {};
    if (byName == nullptr || XIndex(b, byName, handle, 1, 0) != 0)
        return false;
    std::vector<uint8_t> buffer(b->recordSize);
    start = std::chrono::steady_clock::now();
    for (int s : sought) {
        std::string name = NameOf(s);
        uint8_t *key = nullptr;
        if (exprEvalS(byName, NameValue, name.data(), &key) != 0)
            return false;
        int32_t count = 1;
        if (XSearch(b, reinterpret_cast<void *>(static_cast<uintptr_t>(kst::LoadLE32(handle))), key, 18, &count,
                    static_cast<uint32_t>(buffer.size()), buffer.data()) != 0)
            return false;
        if (count == 1)
            out->found.Add(NameOfRecord(b, buffer.data()));
    }
    out->searches = Seconds(start) / static_cast<double>(sought.size());
    exprDelS(byName);
    return XCloseTable(a) == 0 && XCloseTable(b) == 0;
}

bool Peer(const std::string &path, int rows, const Victims &victims, const std::vector<int> &sought, Times *out) {
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
        return false;
    sqlite3_exec(db, "CREATE TABLE t(name TEXT); CREATE INDEX byname ON t(name); BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *ins = nullptr, *del = nullptr, *find = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t(rowid, name) VALUES(?, ?)", -1, &ins, nullptr);
    for (int i = 0; i < rows; ++i) {
        const std::string n = NameOf(i);
        sqlite3_bind_int(ins, 1, i + 1);
        sqlite3_bind_text(ins, 2, n.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db, "DELETE FROM t WHERE rowid = ?", -1, &del, nullptr);
    const auto remove = [&](const std::vector<int> &which) {
        for (int v : which) {
            sqlite3_bind_int(del, 1, v + 1);
            if (sqlite3_step(del) != SQLITE_DONE || sqlite3_changes(db) != 1)
                return false;
            sqlite3_reset(del);
        }
        return true;
    };
    if (sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    auto start = std::chrono::steady_clock::now();
    if (!remove(victims.each))
        return false;
    out->each = Seconds(start) / static_cast<double>(victims.each.size());
    if (sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    start = std::chrono::steady_clock::now();
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK || !remove(victims.durable) ||
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    out->durable = Seconds(start) / static_cast<double>(victims.durable.size());
    sqlite3_finalize(del);
    sqlite3_stmt *all = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM t ORDER BY rowid", -1, &all, nullptr);
    while (sqlite3_step(all) == SQLITE_ROW)
        out->left.Add(NameHash(reinterpret_cast<const char *>(sqlite3_column_text(all, 0)),
                               static_cast<size_t>(sqlite3_column_bytes(all, 0))));
    sqlite3_finalize(all);
    sqlite3_prepare_v2(db, "SELECT name FROM t WHERE name = ?", -1, &find, nullptr);
    start = std::chrono::steady_clock::now();
    for (int s : sought) {
        const std::string n = NameOf(s);
        sqlite3_bind_text(find, 1, n.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(find) == SQLITE_ROW)
            out->found.Add(NameHash(reinterpret_cast<const char *>(sqlite3_column_text(find, 0)),
                                    static_cast<size_t>(sqlite3_column_bytes(find, 0))));
        sqlite3_reset(find);
    }
    out->searches = Seconds(start) / static_cast<double>(sought.size());
    sqlite3_finalize(find);
    sqlite3_close(db);
    unlink(path.c_str());
    return true;
}

} // namespace

int main() {
    const std::string dir = std::string(P_tmpdir) + "/kst_cache_bench_" + std::to_string(getpid());
    const std::string settings = dir + "/settings";
    mkdir(dir.c_str(), 0700);
    mkdir(settings.c_str(), 0700);
    setenv("TMPDIR", dir.c_str(), 1);
    setenv("KESTRANE_TEMP_DIR", dir.c_str(), 1);
    setenv("KESTRANE_SETTINGS_DIR", settings.c_str(), 1);
    // A program directory of its own with only the modules used here: the
    // build's directory also holds test plug-ins that answer for caches.
    const std::string program = dir + "/program";
    mkdir(program.c_str(), 0700);
    for (const char *module : {"dbxbase.so", "dbwtab.so", "zvqr1cen.res", "expresen.res"}) {
        const std::string from = std::string(KESTRANE_BENCH_BIN_DIR) + "/" + module, to = program + "/" + module;
        if (symlink(from.c_str(), to.c_str()) != 0) {
            std::fprintf(stderr, "cannot link %s\n", from.c_str());
            return 1;
        }
    }
    setenv("KESTRANE_PROGRAM_DIR", program.c_str(), 1);

    HostServices host{};
    DriverInfo *drivers = nullptr;
    int32_t count = 0, driver = -1;
    uint8_t *intl = nullptr;
    ExprLocale *locale = nullptr;
    char user[64] = {}, password[64] = {};
    if (XInit(&drivers, &count, nullptr, nullptr, &host, &intl, &locale, "EN", user, password) != 0) {
        std::fprintf(stderr, "XInit failed\n");
        return 1;
    }
    for (int32_t i = 0; i < count; ++i)
        if (drivers[i].kind == kKindDbase)
            driver = i;
    if (driver < 0) {
        std::fprintf(stderr, "no DBXBASE driver\n");
        return 1;
    }
    Times first{}, last{};
    for (int rows : kSizes) {
        std::mt19937 rng(static_cast<uint32_t>(rows));
        std::vector<int> all(static_cast<size_t>(rows));
        for (int i = 0; i < rows; ++i)
            all[static_cast<size_t>(i)] = i;
        std::shuffle(all.begin(), all.end(), rng);
        const Victims victims{{all.begin(), all.begin() + kOperations / 2},
                              {all.begin() + kOperations / 2, all.begin() + kOperations}};
        const std::vector<int> sought(all.begin() + kOperations, all.begin() + 2 * kOperations);
        const std::string dbf = dir + "/cache" + std::to_string(rows) + ".dbf";
        std::vector<Times> ours(bench::kRuns), peer(bench::kRuns);
        for (int run = 0; run < bench::kRuns; ++run) {
            // Fresh tables each run: the deletes change them, and the index
            // file of the run before would describe other records.
            unlink((dir + "/cache" + std::to_string(rows) + ".kdx").c_str());
            if (!WriteDbf(dbf, rows) || !Ours(driver, dbf, rows, victims, sought, &ours[static_cast<size_t>(run)])) {
                std::fprintf(stderr, "the cache run failed at %d rows\n", rows);
                return 1;
            }
            if (!Peer(dir + "/peer.db", rows, victims, sought, &peer[static_cast<size_t>(run)])) {
                std::fprintf(stderr, "the sqlite3 run failed at %d rows\n", rows);
                return 1;
            }
        }
        const auto timed = [](const std::vector<Times> &side, double Times::*time, bench::Check Times::*check) {
            std::vector<double> times;
            std::vector<bench::Check> checks;
            for (const Times &t : side) {
                times.push_back(t.*time);
                checks.push_back(t.*check);
            }
            return bench::FromRuns(times, checks);
        };
        std::printf("%d rows, microseconds per operation\n", rows);
        bench::Header("us");
        const bench::Timed each = timed(ours, &Times::each, &Times::left);
        const bench::Timed durable = timed(ours, &Times::durable, &Times::left);
        const bench::Timed searches = timed(ours, &Times::searches, &Times::found);
        bench::Line("500 deletes mirrored, each on its own", each, timed(peer, &Times::each, &Times::left), 1e6);
        bench::Line("500 deletes mirrored, then made durable", durable, timed(peer, &Times::durable, &Times::left),
                    1e6);
        bench::Line("1,000 searches by an indexed name", searches, timed(peer, &Times::searches, &Times::found), 1e6);
        if (rows == kSizes[0])
            first = {each.seconds, durable.seconds, searches.seconds, {}, {}};
        last = {each.seconds, durable.seconds, searches.seconds, {}, {}};
    }
    std::printf("per-operation growth from %d to %d rows: deletes x%.2f each on its own, x%.2f made durable, "
                "searches x%.2f (flat: about 1)\n",
                kSizes[0], kSizes[2], last.each / first.each, last.durable / first.durable,
                last.searches / first.searches);
    XExit();
    std::string cleanup = "rm -rf '" + dir + "'";
    if (std::system(cleanup.c_str()) != 0)
        std::fprintf(stderr, "cache_bench: %s was left behind\n", dir.c_str());
    return bench::ExitStatus();
}
