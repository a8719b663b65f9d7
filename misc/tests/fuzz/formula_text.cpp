// Fuzz target: formula text as a user types it, and wildcard patterns. A
// first byte below 32 makes the rest a wildcard match (text, a newline, the
// pattern; the byte's low bits choose the mode and the case); otherwise the
// bytes are a formula that is compiled and, when it compiles, shown, turned
// into a condition tree and freed, typed and evaluated. None of it may read
// outside its buffers, recurse without bound or end the process.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kstrexpr/kstrexpr.h"
#include "kstrexpr/code.h"
#include "kstrexpr/text.h"
#include "misc/exprcode.h"
#include "misc/exprstate.h"

namespace {

// The English function names and keywords, without the resource library:
// the locale is the built-in one with names filled in.
constexpr char kNames[] = // function numbers 0 to 85
    "Abs Acos Asc Asin Atan Atan2 Avg Blank Chr Concat Cos Date Day DayName DayOfWeek "
    "DayOfYear Degrees DateToText Exp Fact Fill Hour Hundredths If IsBlank Left Length Like Ln "
    "Log Lower Mid Minute Mod Month MonthName Pi Position Pow Prefix Proper Radians Random "
    "Replace Right Round Second Sign Sin Span SpanExcluding Sqrt Tan Time Today Translate Trim "
    "Trunc Upper WeekOfYear Year SAvg SCount SSum SMin SMax SStdDev SVar SNPV Exact SoundsLike "
    "StdDev Var Pmt PV FV Term SLN Now DateText TimeText ToTime ToDate ToBool Format "
    "RecordTest";
constexpr char kSqlNames[] = "In Between SqlLike NumWords Capital"; // 106 to 110
constexpr int32_t kFirstSqlName = 106;

// Puts the blank-separated names into the locale from function number first.
void SetNames(ExprLocale *locale, const char *names, int32_t first) {
    static std::vector<std::string> kept;
    kept.reserve(128); // the names stay where they are while the locale points at them
    std::string all = names;
    for (size_t at = 0; at < all.size();) {
        size_t end = all.find(' ', at);
        if (end == std::string::npos)
            end = all.size();
        kept.push_back(all.substr(at, end - at));
        locale->functionNames[first++] = kept.back().c_str();
        at = end + 1;
    }
}

bool Started() {
    static bool ok = [] {
        if (kx::InitScratch() != 0)
            return false;
        static ExprLocale locale = kx::Loc();
        SetNames(&locale, kNames, 0);
        SetNames(&locale, kSqlNames, kFirstSqlName);
        kx::gExprLibrary.locale = &locale;
        kx::gExprLibrary.keywords[0] = "AND";
        kx::gExprLibrary.keywords[1] = "NOT";
        kx::gExprLibrary.keywords[2] = "OR";
        return true;
    }();
    return ok;
}

// Fields A (number), B (text), C (date), D (time), E (true/false); others
// are unknown.
int32_t Names(const char *, const char *name, uint32_t *id, int32_t *type, int32_t *size, int32_t *caseFlag, void *) {
    if (!name || name[0] < 'A' || name[0] > 'E' || name[1] != 0)
        return -1;
    static const int32_t kTypes[] = {EXPR_NUMBER, EXPR_TEXT, EXPR_DATE, EXPR_TIME, EXPR_BOOL};
    static const int32_t kSizes[] = {8, 20, 4, 4, 2};
    const int i = name[0] - 'A';
    *id = static_cast<uint32_t>(100 + i);
    *type = kTypes[i];
    *size = kSizes[i];
    *caseFlag = i == 1;
    return 0;
}

int32_t Shown(uint32_t id, int32_t *room, char *at, void *) {
    if (*room < 2)
        return EXPR_ERR_FULL;
    at[0] = static_cast<char>('A' + id % 5);
    at[1] = 0;
    *room -= 2;
    return 0;
}

// Every field is blank: the evaluator runs without reading a record.
int32_t Values(uint32_t, void **, int32_t *blank, void *) {
    *blank = 1;
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!Started() || size == 0)
        return 0;
    if (data[0] < 32) {
        std::string rest(reinterpret_cast<const char *>(data + 1), size - 1);
        rest.resize(std::strlen(rest.c_str()));
        const size_t cut = rest.find('\n');
        std::string text = rest.substr(0, cut), pattern = cut == std::string::npos ? "" : rest.substr(cut + 1);
        (void)cmpLike(text.data(), pattern.data(), data[0] & 1, (data[0] >> 1) & 1);
        return 0;
    }
    const std::string text(reinterpret_cast<const char *>(data), size);
    std::vector<uint8_t> code(size * 16 + 64);
    int32_t length = static_cast<int32_t>(code.size()), parsed = 0, summary = 0;
    if (exprParse(text.c_str(), &length, code.data(), Names, &summary, &parsed, nullptr) != 0)
        return 0;
    if (parsed < 0 || static_cast<size_t>(parsed) > text.size() + 1)
        __builtin_trap();
    std::vector<char> shown(4096);
    int32_t room = static_cast<int32_t>(shown.size());
    exprDisplay(code.data(), &room, shown.data(), Shown, nullptr);
    ExprTreeNode *tree = nullptr;
    if (exprCreateTree(code.data(), Shown, nullptr, &tree) == 0)
        exprDestroyTree(tree);
    int32_t type = 0, typeSize = 0;
    exprType(code.data(), &type, &typeSize);
    std::vector<uint8_t> area(static_cast<size_t>(summary) + 64, 0);
    ExprResult r{};
    exprEval(code.data(), &r, Values, area.data(), nullptr);
    return 0;
}
