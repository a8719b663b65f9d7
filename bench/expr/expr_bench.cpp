// A calculated field, Round(PRICE * QTY * 1.08 - 5, 2), over the records of
// a one-million-record dBASE-style table: our side compiles the formula
// with exprParse and evaluates it over each record read through the X*
// calls (XReadFirst / XReadNext in batches), as a host computes a
// calculated field; sqlite3 evaluates the same expression scanning the same
// rows of a file database. Median of three runs a side; both sides' values
// (in hundredths: count, sum, order hash) are compared, and a difference
// fails the run.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include <sqlite3.h>
#include <unistd.h>

#include "bench/common/dbf.h"
#include "bench/common/measure.h"
#include "kstrexpr/kstrexpr.h"

namespace {

constexpr int kRecords = 1000000;
constexpr int32_t kReadBatch = 1000;
constexpr const char *kFormula = "Round(PRICE * QTY * 1.08 - 5, 2)";

// The record under evaluation: its table and its record buffer.
struct Current {
    const TableHandle *table;
    const uint8_t *buffer = nullptr;
};

int32_t FieldName(const char *, const char *field, uint32_t *fieldId, int32_t *type, int32_t *size, int32_t *caseFlag,
                  void *context) {
    const auto *t = static_cast<const Current *>(context)->table;
    for (uint32_t i = 0; i < t->fieldCount; ++i)
        if (strcasecmp(t->fields[i].name, field) == 0) {
            *fieldId = i;
            *type = static_cast<int32_t>(t->fields[i].type);
            *size = static_cast<int32_t>(exprFixedSize(*type));
            *caseFlag = 0;
            return 0;
        }
    return -1;
}

int32_t FieldValue(uint32_t fieldId, void **value, int32_t *blank, void *context) {
    const auto *c = static_cast<const Current *>(context);
    const FieldDescriptor &f = c->table->fields[fieldId];
    const void *data = DataBuffGetValuePtr(&f, c->buffer);
    *blank = data == nullptr;
    return exprPutFieldValue(static_cast<int32_t>(f.type), data, value) ? 0 : -1;
}

uint64_t Hundredths(double v) { return static_cast<uint64_t>(std::llround(v * 100.0)); }

uint32_t IdOf(const TableHandle *t, const uint8_t *buf) { return kst::LoadLE32(buf + 9 + 4 * t->fieldCount); }

// Every record in table order, the formula's value of each into the check.
bench::Check Ours(TableHandle *t, const uint8_t *code) {
    Current current{t};
    std::vector<uint8_t> area(static_cast<size_t>(t->recordSize) * kReadBatch);
    bench::Check c;
    int32_t n = kReadBatch;
    int32_t rc = XReadFirst(t, 0, &n, static_cast<uint32_t>(area.size()), area.data());
    while (rc == 0 && n > 0) {
        size_t at = 0, lastAt = 0;
        for (int32_t i = 0; i < n; ++i) {
            current.buffer = area.data() + at;
            ExprResult r{};
            if (exprEval(code, &r, FieldValue, nullptr, &current) != 0 || r.blank)
                return bench::Check{};
            double d;
            std::memcpy(&d, r.value, sizeof d);
            c.Add(Hundredths(d));
            lastAt = at;
            at += kst::LoadLE32(area.data() + at);
        }
        uint8_t last[4];
        kst::StoreLE32(last, IdOf(t, area.data() + lastAt));
        n = kReadBatch;
        rc = XReadNext(t, 0, nullptr, last, &n, static_cast<uint32_t>(area.size()), area.data());
    }
    return rc == 0 ? c : bench::Check{};
}

bench::Check Peer(sqlite3 *db) {
    sqlite3_stmt *q = nullptr;
    sqlite3_prepare_v2(db, "SELECT round(price * qty * 1.08 - 5, 2) FROM t", -1, &q, nullptr);
    bench::Check c;
    while (sqlite3_step(q) == SQLITE_ROW)
        c.Add(Hundredths(sqlite3_column_double(q, 0)));
    sqlite3_finalize(q);
    return c;
}

} // namespace

int main() {
    const std::string dir = std::string(P_tmpdir) + "/kst_expr_bench_" + std::to_string(getpid());
    const std::string mk = "mkdir -p '" + dir + "'";
    if (std::system(mk.c_str()) != 0)
        return 1;
    setenv("KESTRANE_PROGRAM_DIR", KESTRANE_BENCH_BIN_DIR, 1);
    setenv("KESTRANE_SETTINGS_DIR", dir.c_str(), 1);
    setenv("KESTRANE_TEMP_DIR", dir.c_str(), 1);
    setenv("TMPDIR", dir.c_str(), 1);

    std::vector<long> cents(kRecords), qty(kRecords);
    uint32_t seed = 12345;
    for (int i = 0; i < kRecords; ++i) {
        seed = seed * 1103515245u + 12345u;
        cents[static_cast<size_t>(i)] = (seed >> 8) % 100000;
        seed = seed * 1103515245u + 12345u;
        qty[static_cast<size_t>(i)] = (seed >> 8) % 50 + 1;
    }
    const std::string path = dir + "/prices.dbf";
    const bool written =
        bench::WriteDbf(path, {{"PRICE", 'N', 10, 2}, {"QTY", 'N', 4}}, kRecords, [&](size_t i, char *r) {
            char text[32];
            std::snprintf(text, sizeof text, "%ld.%02ld", cents[i] / 100, cents[i] % 100);
            bench::PutRight(r, 10, text);
            bench::PutNumber(r + 10, 4, qty[i]);
        });
    sqlite3 *db = nullptr;
    if (!written || sqlite3_open((dir + "/peer.db").c_str(), &db) != SQLITE_OK)
        return 1;
    sqlite3_exec(db, "CREATE TABLE t(price REAL, qty REAL); BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?, ?)", -1, &ins, nullptr);
    for (size_t i = 0; i < cents.size(); ++i) {
        sqlite3_bind_double(ins, 1, static_cast<double>(cents[i]) / 100.0);
        sqlite3_bind_double(ins, 2, static_cast<double>(qty[i]));
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);

    const int32_t dbase = bench::StartDbase();
    OpenOptions o{};
    TableHandle *table = nullptr;
    if (dbase < 0 || XOpenTable(dbase, nullptr, path.c_str(), &table, &o) != 0) {
        std::fprintf(stderr, "expr_bench: the DBXBASE driver or the table is missing\n");
        return 1;
    }
    Current resolving{table};
    uint8_t code[512];
    int32_t length = sizeof code, parsed = 0;
    if (exprParse(kFormula, &length, code, FieldName, nullptr, &parsed, &resolving) != 0) {
        std::fprintf(stderr, "expr_bench: %s does not compile\n", kFormula);
        return 1;
    }
    std::printf("%d records, %s\n", kRecords, kFormula);
    bench::Header("s");
    bench::Compare(
        "calculated field over every record", [&] { return Ours(table, code); }, [&] { return Peer(db); });
    XCloseTable(table);
    XExit();
    sqlite3_close(db);
    const std::string rm = "rm -rf '" + dir + "'";
    if (std::system(rm.c_str()) != 0)
        std::fprintf(stderr, "expr_bench: %s was left behind\n", dir.c_str());
    return bench::ExitStatus();
}
