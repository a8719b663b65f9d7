// A calculated field, Round(Price * Qty * 1.08 - 5, 2), evaluated over one
// million records by the expression library and by sqlite3 over the same rows
// in one run; prints both times and their ratio.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include <sqlite3.h>

#include "kstrexpr/kstrexpr.h"
#include "misc/exprcode.h"
#include "misc/exprstate.h"

namespace {

constexpr int kRecords = 1000000;
constexpr uint32_t kPrice = 0x00010001, kQty = 0x00010002;

struct Rows {
    std::vector<double> price, qty;
    int current = 0;
};

int32_t FieldValue(uint32_t fieldId, void **value, int32_t *blank, void *context) {
    const Rows &r = *static_cast<const Rows *>(context);
    const double v = fieldId == kPrice ? r.price[r.current] : r.qty[r.current];
    std::memcpy(*value, &v, sizeof v);
    *blank = 0;
    return 0;
}

// The compiled code of the formula, as the compiler emits it.
std::vector<uint8_t> Code() {
    using kx::Instr;
    std::vector<Instr> in;
    auto op = [&](uint8_t o) {
        Instr i;
        i.op = o;
        in.push_back(i);
    };
    auto field = [&](uint32_t id) {
        Instr i;
        i.op = kx::kOpField;
        i.fieldType = EXPR_NUMBER;
        i.fieldId = id;
        i.fieldSize = 8;
        in.push_back(i);
    };
    auto number = [&](double d) {
        Instr i;
        i.op = kx::kOpNumber;
        i.number = d;
        in.push_back(i);
    };
    op(kx::kCaseInsensitive);
    field(kPrice);
    field(kQty);
    op(kx::kOpMul);
    number(1.08);
    op(kx::kOpMul);
    number(5);
    op(kx::kOpSub);
    number(2);
    op(kx::kOpArgSep);
    Instr call;
    call.op = kx::kOpCall;
    call.function = 45; // Round
    call.argCount = 2;
    in.push_back(call);
    op(kx::kOpEnd);
    std::vector<uint8_t> bytes;
    kx::EncodeCode(in, &bytes);
    return bytes;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

} // namespace

int main() {
    if (kx::InitScratch() != 0) {
        std::fprintf(stderr, "expression library scratch areas unavailable\n");
        return 1;
    }
    Rows rows;
    rows.price.resize(kRecords);
    rows.qty.resize(kRecords);
    uint32_t seed = 12345;
    for (int i = 0; i < kRecords; ++i) {
        seed = seed * 1103515245u + 12345u;
        rows.price[i] = (seed >> 8) % 100000 / 100.0;
        seed = seed * 1103515245u + 12345u;
        rows.qty[i] = (seed >> 8) % 50 + 1;
    }
    std::vector<uint8_t> code = Code();
    uint32_t len = 0;
    if (exprCheckCode(code.data(), static_cast<uint32_t>(code.size()), &len) != 0) {
        std::fprintf(stderr, "bad code\n");
        return 1;
    }

    // The expression library.
    auto t0 = std::chrono::steady_clock::now();
    double ours = 0;
    for (int i = 0; i < kRecords; ++i) {
        rows.current = i;
        ExprResult r{};
        if (exprEval(code.data(), &r, FieldValue, nullptr, &rows) != 0 || r.blank) {
            std::fprintf(stderr, "evaluation failed at record %d\n", i);
            return 1;
        }
        double d;
        std::memcpy(&d, r.value, sizeof d);
        ours += d;
    }
    const double ourTime = Seconds(t0);

    // sqlite3 over the same rows (loading is not timed).
    sqlite3 *db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK)
        return 1;
    sqlite3_exec(db, "CREATE TABLE t(price REAL, qty REAL)", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?, ?)", -1, &ins, nullptr);
    for (int i = 0; i < kRecords; ++i) {
        sqlite3_bind_double(ins, 1, rows.price[i]);
        sqlite3_bind_double(ins, 2, rows.qty[i]);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_stmt *q = nullptr;
    sqlite3_prepare_v2(db, "SELECT round(price * qty * 1.08 - 5, 2) FROM t", -1, &q, nullptr);
    auto t1 = std::chrono::steady_clock::now();
    double theirs = 0;
    while (sqlite3_step(q) == SQLITE_ROW)
        theirs += sqlite3_column_double(q, 0);
    const double sqliteTime = Seconds(t1);
    sqlite3_finalize(q);
    sqlite3_close(db);

    std::printf("records: %d\n", kRecords);
    std::printf("kstrexpr: %.3f s (sum %.2f)\n", ourTime, ours);
    std::printf("sqlite3:  %.3f s (sum %.2f)\n", sqliteTime, theirs);
    std::printf("ratio kstrexpr/sqlite3: %.2f\n", ourTime / sqliteTime);
    if (std::fabs(ours - theirs) > 1e-6 * std::fabs(theirs) + 1)
        std::printf("note: the sums differ\n");
    return 0;
}
