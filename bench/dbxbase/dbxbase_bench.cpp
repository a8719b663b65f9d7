// Reading every record of a one-million-record dBASE-style table through the
// X* calls (opening it, then batches of ReadFirst/ReadNext into record
// buffers), against sqlite3 opening a file database of the same rows and
// fetching every column of every row, and python3-dbfread over the same
// ".DBF" (run as /usr/bin/python3, one run, its record count checked).
// Median of three runs for ours and sqlite3; both sides' amounts (in
// hundredths, in record order: count, sum, order hash) are compared, and a
// difference fails the run. Prints each time, the ratio (ours / peer's,
// below 1 is faster) and our throughput over the data file.
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bench/common/dbf.h"
#include "bench/common/measure.h"
#include "platform/base/byteio.h"
#include "zvsqry01/xapi.h"

namespace {

constexpr int kRecords = 1000000;
constexpr int kBatch = 1000;

struct Row {
    std::string name;
    double amount;
    int year, month, day;
    bool ok;
    int code;
};

// The table in the dBASE III layout: NAME C 20, AMOUNT N 12.2, BORN D 8,
// OK L 1, CODE N 8; language byte 0x57 (code page 1252).
bool WriteDbf(const std::string &path, const std::vector<Row> &rows) {
    return bench::WriteDbf(
        path, {{"NAME", 'C', 20}, {"AMOUNT", 'N', 12, 2}, {"BORN", 'D', 8}, {"OK", 'L', 1}, {"CODE", 'N', 8}},
        rows.size(), [&rows](size_t i, char *r) {
            const Row &row = rows[i];
            char text[64];
            std::memcpy(r, row.name.data(), row.name.size());
            std::snprintf(text, sizeof text, "%12.2f", row.amount);
            std::memcpy(r + 20, text, 12);
            std::snprintf(text, sizeof text, "%04d%02d%02d", row.year, row.month, row.day);
            std::memcpy(r + 32, text, 8);
            r[40] = row.ok ? 'T' : 'F';
            std::snprintf(text, sizeof text, "%8d", row.code);
            std::memcpy(r + 41, text, 8);
        });
}

uint64_t Hundredths(double v) { return static_cast<uint64_t>(std::llround(v * 100.0)); }

volatile size_t g_touched; // keeps sqlite3's column reads from being optimised away

} // namespace

int main() {
    const std::string dir = std::string(P_tmpdir) + "/kst_dbxbase_bench_" + std::to_string(getpid());
    const std::string settings = dir + "/settings";
    mkdir(dir.c_str(), 0700);
    mkdir(settings.c_str(), 0700);
    setenv("TMPDIR", dir.c_str(), 1);
    setenv("KESTRANE_TEMP_DIR", dir.c_str(), 1);
    setenv("KESTRANE_SETTINGS_DIR", settings.c_str(), 1);
    setenv("KESTRANE_PROGRAM_DIR", KESTRANE_BENCH_BIN_DIR, 1);

    std::mt19937 rng(2024);
    std::vector<Row> rows(kRecords);
    for (Row &row : rows) {
        int len = 6 + static_cast<int>(rng() % 14);
        for (int k = 0; k < len; ++k)
            row.name.push_back(static_cast<char>('a' + rng() % 26));
        row.amount = static_cast<double>(static_cast<int64_t>(rng() % 100000000) - 50000000) / 100.0;
        row.year = 1950 + static_cast<int>(rng() % 70);
        row.month = 1 + static_cast<int>(rng() % 12);
        row.day = 1 + static_cast<int>(rng() % 28);
        row.ok = rng() % 2;
        row.code = static_cast<int>(rng() % 10000000);
    }
    const std::string dbf = dir + "/bench.dbf";
    if (!WriteDbf(dbf, rows)) {
        std::fprintf(stderr, "cannot write %s\n", dbf.c_str());
        return 1;
    }
    struct stat st {};
    stat(dbf.c_str(), &st);
    const double megabytes = static_cast<double>(st.st_size) / 1e6;

    // Ours: every record through ReadFirst/ReadNext, the amount of each summed.
    const int32_t driver = bench::StartDbase();
    if (driver < 0) {
        std::fprintf(stderr, "no DBXBASE driver\n");
        return 1;
    }
    const auto oursRead = [&]() {
        bench::Check c;
        OpenOptions options{};
        TableHandle *t = nullptr;
        if (XOpenTable(driver, nullptr, dbf.c_str(), &t, &options) != 0)
            return c;
        const uint32_t size = t->recordSize;
        const uint32_t idOffset = 9 + 4 * t->fieldCount;
        std::vector<uint8_t> area(static_cast<size_t>(size) * kBatch);
        int32_t n = kBatch;
        int32_t rc = XReadFirst(t, 0, &n, static_cast<uint32_t>(area.size()), area.data());
        while (rc == 0 && n > 0) {
            // Record buffers follow one another by their used sizes.
            size_t at = 0, lastAt = 0;
            for (int32_t i = 0; i < n; ++i) {
                const uint8_t *buf = area.data() + at;
                const void *v = DataBuffGetValuePtr(&t->fields[1], buf);
                c.Add(Hundredths(v ? std::bit_cast<double>(kst::LoadLE64(static_cast<const uint8_t *>(v))) : 0));
                lastAt = at;
                at += kst::LoadLE32(buf);
            }
            uint8_t last[4];
            std::memcpy(last, area.data() + lastAt + idOffset, 4);
            n = kBatch;
            rc = XReadNext(t, 0, nullptr, last, &n, static_cast<uint32_t>(area.size()), area.data());
        }
        XCloseTable(t);
        if (rc != 0)
            c.count = -1;
        return c;
    };

    // sqlite3: the same rows, every column of every row fetched.
    sqlite3 *db = nullptr;
    if (sqlite3_open((dir + "/peer.db").c_str(), &db) != SQLITE_OK)
        return 1;
    sqlite3_exec(db,
                 "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; "
                 "CREATE TABLE t(name TEXT, amount REAL, born TEXT, ok INTEGER, code INTEGER); BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?, ?, ?, ?, ?)", -1, &s, nullptr);
    char date[16];
    for (const Row &row : rows) {
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", row.year, row.month, row.day);
        sqlite3_bind_text(s, 1, row.name.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_double(s, 2, row.amount);
        sqlite3_bind_text(s, 3, date, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 4, row.ok);
        sqlite3_bind_int(s, 5, row.code);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const auto peerRead = [&]() {
        bench::Check c;
        sqlite3 *peer = nullptr;
        sqlite3_stmt *q = nullptr;
        sqlite3_open((dir + "/peer.db").c_str(), &peer);
        sqlite3_prepare_v2(peer, "SELECT name, amount, born, ok, code FROM t", -1, &q, nullptr);
        size_t touched = 0;
        while (sqlite3_step(q) == SQLITE_ROW) {
            touched += static_cast<size_t>(sqlite3_column_bytes(q, 0)) + sqlite3_column_bytes(q, 2);
            touched += reinterpret_cast<const char *>(sqlite3_column_text(q, 0))[0] != 0;
            touched += reinterpret_cast<const char *>(sqlite3_column_text(q, 2))[0] != 0;
            touched += static_cast<size_t>(sqlite3_column_int(q, 3) + sqlite3_column_int(q, 4));
            c.Add(Hundredths(sqlite3_column_double(q, 1)));
        }
        sqlite3_finalize(q);
        sqlite3_close(peer);
        g_touched = g_touched + touched;
        return c;
    };
    std::printf("table: %d records, %.1f MB\n", kRecords, megabytes);
    bench::Header("s");
    const bench::Timed ours = bench::Median(oursRead), sqlite = bench::Median(peerRead);
    bench::Line("full read, 1,000,000 records, sqlite3", ours, sqlite);
    XExit();
    bench::Check expected;
    for (const Row &row : rows)
        expected.Add(Hundredths(row.amount));
    if (!(ours.check == expected)) {
        std::printf("    the amounts read are not the ones written\n");
        ++bench::Failures();
    }

    // python3-dbfread: every record parsed, in a child process.
    const std::string command = "/usr/bin/python3 -c 'import sys\nfrom dbfread import DBF\nn = 0\n"
                                "for r in DBF(sys.argv[1], encoding=\"cp1252\"):\n    n += 1\nprint(n)' '" +
                                dbf + "'";
    const auto t0 = std::chrono::steady_clock::now();
    FILE *p = popen(command.c_str(), "r");
    long pyRows = 0;
    if (p == nullptr || std::fscanf(p, "%ld", &pyRows) != 1)
        pyRows = -1;
    if (p)
        pclose(p);
    const double pyTime = bench::Seconds(t0);
    if (pyRows == kRecords) {
        std::printf("%-46s %11.4f %11.4f %8.3f  %s\n", "full read, 1,000,000 records, python3-dbfread", ours.seconds,
                    pyTime, ours.seconds / pyTime, "count same");
    } else {
        std::printf("python3-dbfread did not run (read %ld records)\n", pyRows);
    }
    std::printf("throughput, ours: %.1f MB/s\n", megabytes / ours.seconds);

    unlink(dbf.c_str());
    unlink((dir + "/peer.db").c_str());
    std::string rm = "rm -rf '" + dir + "'";
    if (std::system(rm.c_str()) != 0)
        std::fprintf(stderr, "dbxbase_bench: %s was left behind\n", dir.c_str());
    return bench::ExitStatus();
}
