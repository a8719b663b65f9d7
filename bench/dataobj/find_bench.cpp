// Finds over a one-million-record dBASE-style table through the find engine
// (FndExecStart over the DBXBASE driver), against sqlite3 finding the same
// rows in the same table; prints each time and the ratio (ours / sqlite3,
// below 1 is faster):
//   (a) a sequential find (an expression find, no index) against
//       SELECT rowid ... WHERE without an index;
//   (b) a find on one indexed field (the bitmap strategy) against sqlite3
//       with an index on that column;
//   (c) an AND of two indexed fields, against sqlite3 with both indexes.
// The counts of both sides are compared; a difference is reported.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <sqlite3.h>
#include <unistd.h>

#include "dataobj_find.h"
#include "dataobj_fndexec.h"
#include "kestrane/dbcore/join.h"
#include "platform/base/byteio.h"
#include "xapi.h"

namespace {

constexpr int kRecords = 1000000;
constexpr uint32_t kKindDbase = 7;

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void Report(const char *what, double ours, double theirs, int64_t ourCount, int64_t theirCount) {
    std::printf("%-44s ours %8.3f s  sqlite3 %8.3f s  ratio %.2f%s\n", what, ours, theirs, ours / theirs,
                ourCount == theirCount ? "" : "  (counts differ!)");
}

struct Row {
    char name[4];
    int qty, code;
};

// NAME C 3, QTY N 6, CODE N 6 in the dBASE III layout, code page 1252.
bool WriteDbf(const std::string &path, const std::vector<Row> &rows) {
    const uint16_t headerLength = 32 + 32 * 3 + 1, recordLength = 1 + 3 + 6 + 6;
    std::vector<uint8_t> out(headerLength + static_cast<size_t>(recordLength) * rows.size() + 1, 0);
    out[0] = 0x03;
    out[1] = 124, out[2] = 1, out[3] = 1;
    kst::StoreLE32(&out[4], static_cast<uint32_t>(rows.size()));
    kst::StoreLE16(&out[8], headerLength);
    kst::StoreLE16(&out[10], recordLength);
    out[29] = 0x57;
    const struct {
        const char *name;
        char type;
        uint8_t width;
    } fields[] = {{"NAME", 'C', 3}, {"QTY", 'N', 6}, {"CODE", 'N', 6}};
    for (int i = 0; i < 3; ++i) {
        uint8_t *d = &out[32 + 32 * i];
        std::memcpy(d, fields[i].name, std::strlen(fields[i].name));
        d[11] = static_cast<uint8_t>(fields[i].type);
        d[16] = fields[i].width;
    }
    out[headerLength - 1] = 0x0D;
    uint8_t *r = &out[headerLength];
    char text[16];
    for (const Row &row : rows) {
        std::memset(r, ' ', recordLength);
        std::memcpy(r + 1, row.name, 3);
        std::snprintf(text, sizeof text, "%6d", row.qty);
        std::memcpy(r + 4, text, 6);
        std::snprintf(text, sizeof text, "%6d", row.code);
        std::memcpy(r + 10, text, 6);
        r += recordLength;
    }
    out.back() = 0x1A;
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && ok;
}

int32_t Count(const uint8_t *recordRef, const uint8_t **key, void *userData) {
    ++*static_cast<int64_t *>(userData);
    *key = recordRef;
    return 0;
}

int64_t SqlCount(sqlite3 *db, const char *where, double *seconds) {
    const std::string text = std::string("SELECT rowid FROM t WHERE ") + where;
    sqlite3_stmt *q = nullptr;
    const auto t0 = std::chrono::steady_clock::now();
    sqlite3_prepare_v2(db, text.c_str(), -1, &q, nullptr);
    int64_t n = 0;
    while (sqlite3_step(q) == SQLITE_ROW)
        n += sqlite3_column_int64(q, 0) > 0;
    sqlite3_finalize(q);
    *seconds = Seconds(t0);
    return n;
}

// Runs a find; the records found are counted through the record callback
// (a found set handed to the execution is read with FndExecMore into a sort
// area).
int64_t Find(uint8_t **block, AJoin *join, double *seconds, int32_t *strategy) {
    int64_t n = 0;
    FindExecution *x = nullptr;
    int32_t area = 0;
    const auto t0 = std::chrono::steady_clock::now();
    if (FndExecStart(block, &x, Count, &n, 1, &area, nullptr, nullptr, nullptr, strategy, 1, join) != 0)
        return -1;
    int32_t more = 0;
    while (FndExecKind(x) == 1 && FndExecMore(x, Count, &n, &more, 0, nullptr, join) == 0) {
    }
    *seconds = Seconds(t0);
    FndResultFree(x);
    return n;
}

uint8_t *Criteria(AJoin *join, const std::vector<std::pair<uint16_t, const char *>> &fields) {
    uint8_t *b = FndAlloc(1, 1);
    int32_t first = -1, last = -1;
    for (const auto &[field, text] : fields) {
        int32_t f = -1;
        if (FndParse(text, &b, 1, field, &f, join) != 0)
            return nullptr;
        if (last >= 0)
            kst::StoreLE16(b + 276 + 32 * last + 2, 2);
        if (first < 0)
            first = f;
        last = kst::LoadLE16(b + 252) - 1;
    }
    FndAddTblPtr(&b, 0, 1, first);
    kst::StoreLE16(b + 276 + 32 * last + 2, 0x81);
    return b;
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
    if (!WriteDbf(path, rows)) {
        std::fprintf(stderr, "find_bench: cannot write %s\n", path.c_str());
        return 1;
    }

    sqlite3 *db = nullptr;
    sqlite3_open(":memory:", &db);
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

    DriverInfo *drivers = nullptr;
    int32_t count = 0, dbase = -1;
    HostServices host{};
    uint8_t *intl = nullptr;
    ExprLocale *locale = nullptr;
    char user[64] = "", password[64] = "";
    if (XInit(&drivers, &count, nullptr, nullptr, &host, &intl, &locale, "EN", user, password) != 0)
        return 1;
    for (int32_t i = 0; i < count; ++i)
        if (drivers[i].kind == kKindDbase)
            dbase = i;
    OpenOptions o{};
    TableHandle *table = nullptr;
    if (dbase < 0 || XOpenTable(dbase, nullptr, path.c_str(), &table, &o) != 0) {
        std::fprintf(stderr, "find_bench: the DBXBASE driver or the table is missing\n");
        return 1;
    }
    AJoin *join = JoinCreate("bench", 0);
    const uint32_t openInfo[2] = {0, kKindDbase};
    JoinSetupTable(join, 1, path.c_str(), table, dbase, nullptr, 0, 0, openInfo, 0);

    double ours = 0, theirs = 0;
    int32_t strategy = -1;
    // (a) Sequential: an expression find has no index to use.
    {
        CompiledExpressionRecord *rec = nullptr;
        JoinCompileExpression(join, "QTY > 900 AND CODE < 50000", 1, 0, &rec);
        uint8_t *find = rec ? FndAllocExpr(rec->code, rec->codeLength, nullptr) : nullptr;
        FreeCompiledExpression(rec);
        const int64_t n = find ? Find(&find, join, &ours, &strategy) : -1;
        const int64_t m = SqlCount(db, "qty > 900 AND code < 50000", &theirs);
        Report("(a) sequential find, no index", ours, theirs, n, m);
        FndFree(find);
    }
    // Indexes on both sides, built outside the timings.
    {
        uint8_t *warm = Criteria(join, {{0, "=ABC"}, {1, "<1"}});
        double ignored = 0;
        Find(&warm, join, &ignored, &strategy);
        FndFree(warm);
        sqlite3_exec(db, "CREATE INDEX tn ON t(name); CREATE INDEX tq ON t(qty)", nullptr, nullptr, nullptr);
    }
    // (b) One indexed field.
    {
        uint8_t *find = Criteria(join, {{0, "=CDE"}});
        const int64_t n = Find(&find, join, &ours, &strategy);
        const int64_t m = SqlCount(db, "name = 'CDE'", &theirs);
        Report("(b) indexed field (bitmap strategy)", ours, theirs, n, m);
        FndFree(find);
    }
    // (c) Two indexed fields.
    {
        uint8_t *find = Criteria(join, {{0, "B"}, {1, "<100"}});
        const int64_t n = Find(&find, join, &ours, &strategy);
        const int64_t m = SqlCount(db, "name LIKE 'B%' AND qty < 100", &theirs);
        Report("(c) AND of two indexed fields", ours, theirs, n, m);
        FndFree(find);
    }
    JoinFree(join, 1);
    XExit();
    sqlite3_close(db);
    const std::string rm = "rm -rf " + dir;
    return std::system(rm.c_str()) == 0 ? 0 : 1;
}
