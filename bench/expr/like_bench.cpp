// Wildcard matching with adversarial patterns: 10,000 texts of 1,000
// characters, each with a pattern of many stars that almost matches, matched
// through the calls a host makes (cmpLike, as finds use it, and a compiled
// Like formula over two fields) and by sqlite3's GLOB and LIKE over the same
// rows in one run. Each time is the median of three runs; the match counts
// of both sides are compared, a difference failing the run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "kstrexpr/kstrexpr.h"
#include "kstrexpr/text.h"
#include "misc/exprcode.h"
#include "misc/exprstate.h"

namespace {

constexpr int kRows = 10000;
constexpr size_t kTextLength = 1000;
constexpr int kRuns = 3;
constexpr uint32_t kTextField = 1, kPatternField = 2;
constexpr uint16_t kLikeFunction = 27;

struct Row {
    std::string text;
    std::string glob; // "*" and "?"
    std::string like; // the same pattern with "%" and "_"
};

// Texts of "a" with a "b" near the end of most of them. Half the patterns
// are 5 to 34 "*a" pieces ending in "*b" or "?b", so that every star has
// many places to try; the other half are one star and a run of 10 to 59 "a"
// before the "b", which almost matches at every text position. Most rows
// fail only at the very end.
std::vector<Row> MakeRows() {
    std::vector<Row> rows(kRows);
    uint32_t seed = 2024;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (Row &r : rows) {
        r.text.assign(kTextLength, 'a');
        if (next() % 4 != 0)
            r.text[kTextLength - 1 - next() % 8] = 'b';
        if (next() % 2) {
            const int pieces = 5 + static_cast<int>(next() % 30);
            for (int i = 0; i < pieces; ++i)
                r.glob += "*a";
            r.glob += next() % 2 ? "*b" : "?b";
        } else {
            r.glob = "*" + std::string(10 + next() % 50, 'a') + (next() % 2 ? "b" : "?b");
        }
        if (next() % 3 == 0)
            r.glob += "*";
        r.like = r.glob;
        std::replace(r.like.begin(), r.like.end(), '*', '%');
        std::replace(r.like.begin(), r.like.end(), '?', '_');
    }
    return rows;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Runs f kRuns times; returns the median time and f's last count.
template <typename F> double Median(F f, long *count) {
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        *count = f();
        times.push_back(Seconds(t0));
    }
    std::sort(times.begin(), times.end());
    return times[kRuns / 2];
}

struct Current {
    const Row *row = nullptr;
};

// The two text fields of the formula: a field's value is its text with its
// NUL, as the evaluator expects.
int32_t FieldValue(uint32_t fieldId, void **value, int32_t *blank, void *context) {
    const Row &r = *static_cast<Current *>(context)->row;
    const std::string &s = fieldId == kTextField ? r.text : r.glob;
    *value = const_cast<char *>(s.c_str());
    *blank = 0;
    return 0;
}

// The compiled code of Like(Text, Pattern), as the compiler emits it.
std::vector<uint8_t> LikeCode() {
    using kx::Instr;
    std::vector<Instr> in(6);
    in[0].op = kx::kCaseSensitive;
    for (int i : {1, 2}) {
        in[i].op = kx::kOpField;
        in[i].fieldType = EXPR_TEXT;
        in[i].fieldId = i == 1 ? kTextField : kPatternField;
        in[i].fieldSize = static_cast<uint16_t>(kTextLength);
    }
    in[3].op = kx::kOpArgSep;
    in[4].op = kx::kOpCall;
    in[4].function = kLikeFunction;
    in[4].argCount = 2;
    in[5].op = kx::kOpEnd;
    std::vector<uint8_t> bytes;
    kx::EncodeCode(in, &bytes);
    return bytes;
}

long SqliteCount(sqlite3 *db, const char *sql) {
    sqlite3_stmt *q = nullptr;
    long n = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW)
        n = sqlite3_column_int64(q, 0);
    sqlite3_finalize(q);
    return n;
}

} // namespace

int main() {
    if (kx::InitScratch() != 0) {
        std::fprintf(stderr, "expression library scratch areas unavailable\n");
        return 1;
    }
    const std::vector<Row> rows = MakeRows();

    long findMatches = 0, formulaMatches = 0, globMatches = 0, likeMatches = 0;
    const double findTime = Median(
        [&rows] {
            long n = 0;
            for (const Row &r : rows) {
                std::string t = r.text, p = r.glob;
                n += cmpLike(t.data(), p.data(), 0, 1);
            }
            return n;
        },
        &findMatches);

    const std::vector<uint8_t> code = LikeCode();
    uint32_t codeLength = 0;
    if (exprCheckCode(code.data(), static_cast<uint32_t>(code.size()), &codeLength) != 0) {
        std::fprintf(stderr, "bad code\n");
        return 1;
    }
    const double formulaTime = Median(
        [&rows, &code] {
            long n = 0;
            Current cur;
            for (const Row &r : rows) {
                cur.row = &r;
                ExprResult res{};
                uint16_t yes = 0;
                if (exprEval(code.data(), &res, FieldValue, nullptr, &cur) == 0 && !res.blank)
                    std::memcpy(&yes, res.value, sizeof yes);
                n += yes != 0;
            }
            return n;
        },
        &formulaMatches);

    // sqlite3 over the same rows (loading is not timed).
    sqlite3 *db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK)
        return 1;
    sqlite3_exec(db, "CREATE TABLE t(text TEXT, glob TEXT, pat TEXT)", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?, ?, ?)", -1, &ins, nullptr);
    for (const Row &r : rows) {
        sqlite3_bind_text(ins, 1, r.text.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(ins, 2, r.glob.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(ins, 3, r.like.c_str(), -1, SQLITE_STATIC);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double globTime =
        Median([db] { return SqliteCount(db, "SELECT count(*) FROM t WHERE text GLOB glob"); }, &globMatches);
    const double likeTime =
        Median([db] { return SqliteCount(db, "SELECT count(*) FROM t WHERE text LIKE pat"); }, &likeMatches);
    sqlite3_close(db);

    std::printf("rows: %d of %zu characters, median of %d runs\n", kRows, kTextLength, kRuns);
    std::printf("cmpLike (finds):        %.3f s, %ld matches\n", findTime, findMatches);
    std::printf("Like formula (exprEval): %.3f s, %ld matches\n", formulaTime, formulaMatches);
    std::printf("sqlite3 GLOB:           %.3f s, %ld matches\n", globTime, globMatches);
    std::printf("sqlite3 LIKE:           %.3f s, %ld matches\n", likeTime, likeMatches);
    std::printf("ratio cmpLike/GLOB: %.2f\n", findTime / globTime);
    std::printf("ratio Like formula/LIKE: %.2f\n", formulaTime / likeTime);
    if (findMatches != globMatches || formulaMatches != likeMatches) {
        std::printf("DIFFERENT: the match counts differ\n");
        return 1;
    }
    std::printf("match counts: same\n");
    return 0;
}
