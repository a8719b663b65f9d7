// Date literals, the relative-date expressions of SQL and the find formulas.
#include "kestrane/query/date_literals.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "kestrane/shell/resources.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/kernel/module.h"
#include "platform/kernel/time.h"
#include "platform/res/resource.h"

namespace {

// Strings of the expression library's language module.
enum : int32_t { kExprMonthName = 100, kExprTodayName = 120, kExprYearName = 126, kExprAndName = 189 };
constexpr int kExprNameRoom = 21; // at most 20 characters of a name
constexpr const char *kFallbackToday = "@Today()";
constexpr const char *kFallbackMonthTemplate = "if ((Month(%s)=%d)and(Year(%s)=%d))";

struct FindDateTexts {
    bool read = false;
    std::string today, todayPlusOne, todayMinusOne, monthTemplate;
};

FindDateTexts &Texts() {
    static FindDateTexts texts;
    return texts;
}

// Replaces each "%s" of format with x (the makers take one expression).
std::string WithExpression(const char *format, const std::string &x) {
    std::string out;
    for (const char *p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            out += x;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

bool LoadName(HMODULE module, int32_t id, std::string &into) {
    char name[kExprNameRoom] = {};
    if (!module || LoadStringA(module, UINT(id), name, sizeof name) <= 0)
        return false;
    into = name;
    return true;
}

void ReadTexts() {
    FindDateTexts &t = Texts();
    if (t.read)
        return;
    t.read = true;
    std::string module = std::string("expres") + ProgramLanguageCode();
    HMODULE library = LoadLibraryA(module.c_str());
    if (!library)
        library = LoadLibraryA("expresen");
    std::string today, month, year, andWord;
    t.today = LoadName(library, kExprTodayName, today) ? "@" + today + "()" : kFallbackToday;
    if (LoadName(library, kExprMonthName, month) && LoadName(library, kExprYearName, year) &&
        LoadName(library, kExprAndName, andWord)) {
        // Inserts of the names' own percent signs would upset the formula.
        if (month.find('%') == std::string::npos && year.find('%') == std::string::npos &&
            andWord.find('%') == std::string::npos)
            t.monthTemplate = "if ((" + month + "(%s)=%d)" + andWord + "(" + year + "(%s)=%d))";
    }
    if (t.monthTemplate.empty())
        t.monthTemplate = kFallbackMonthTemplate;
    if (library)
        FreeLibrary(library);
    t.todayPlusOne = SqlPlusOne(t.today);
    t.todayMinusOne = SqlMinusOne(t.today);
}

std::string MonthFormula(const std::string &n, int monthShift) {
    ReadTexts();
    SYSTEMTIME now{};
    GetLocalTime(&now);
    int month = now.wMonth + monthShift, year = now.wYear;
    if (month > 12) {
        month = 1;
        ++year;
    } else if (month < 1) {
        month = 12;
        --year;
    }
    const std::string &format = Texts().monthTemplate;
    std::vector<char> out(format.size() + 2 * n.size() + 32);
    std::snprintf(out.data(), out.size(), format.c_str(), n.c_str(), month, n.c_str(), year);
    return out.data();
}

} // namespace

std::string SqlDateLiteral(const char *text) {
    if (!text || !*text)
        return {};
    std::string copy = text; // the reader writes into the text while it works
    int32_t error = 0;
    const uint32_t day = atodate(copy.data(), &error);
    uint32_t y = 0, m = 0, d = 0;
    if (error != 0 || convDate(day, &y, &m, &d) != 0 || m < 1 || m > 12 || d < 1 || d > 31 || y > 9999)
        return {};
    char out[32];
    std::snprintf(out, sizeof out, "{d '%04u-%02u-%02u'}", y, m, d);
    return out;
}

std::string SqlTimeLiteral(const char *text) {
    if (!text || !*text)
        return {};
    std::string copy = text;
    int32_t error = 0;
    const uint32_t time = atotime(copy.data(), &error);
    uint32_t h = 0, m = 0, s = 0, hundredths = 0;
    if (error != 0)
        return {};
    convTime(time, &h, &m, &s, &hundredths);
    if (h > 23 || m > 59 || s > 59)
        return {};
    char out[32];
    std::snprintf(out, sizeof out, "{t '%02u:%02u:%02u'}", h, m, s);
    return out;
}

std::string SqlCurrentDate() { return "{fn CURDATE()}"; }
std::string SqlMonth(const std::string &x) { return WithExpression("{fn MONTH(%s)}", x); }
std::string SqlYear(const std::string &x) { return WithExpression("{fn YEAR(%s)}", x); }
std::string SqlDayOfWeek(const std::string &x) { return WithExpression("{fn DAYOFWEEK(%s)}", x); }
std::string SqlNextMonthNumber(const std::string &x) { return WithExpression("{fn MOD(%s,12)}+1", x); }
std::string SqlPreviousMonthNumber(const std::string &x) { return WithExpression("{fn MOD(%s+10,12)}+1", x); }
std::string SqlPlusOne(const std::string &x) { return WithExpression("%s+1", x); }
std::string SqlMinusOne(const std::string &x) { return WithExpression("%s-1", x); }

std::string SqlYearOfNextMonth() {
    // m - MOD(m,12) is 12 in December and 0 otherwise: the division is exact.
    const std::string m = SqlMonth(SqlCurrentDate());
    return SqlYear(SqlCurrentDate()) + "+(" + m + "-{fn MOD(" + m + ",12)})/12";
}

std::string SqlYearOfLastMonth() {
    // k = 13 - m is 12 in January only; k - MOD(k,12) is then 12, else 0.
    const std::string k = "(13-" + SqlMonth(SqlCurrentDate()) + ")";
    return SqlYear(SqlCurrentDate()) + "-(" + k + "-{fn MOD(" + k + ",12)})/12";
}

const std::string &TodayFunctionText() {
    ReadTexts();
    return Texts().today;
}

const std::string &TodayPlusOneText() {
    ReadTexts();
    return Texts().todayPlusOne;
}

const std::string &TodayMinusOneText() {
    ReadTexts();
    return Texts().todayMinusOne;
}

std::string FindThisMonthFormula(const std::string &n) { return MonthFormula(n, 0); }
std::string FindNextMonthFormula(const std::string &n) { return MonthFormula(n, 1); }
std::string FindLastMonthFormula(const std::string &n) { return MonthFormula(n, -1); }

void ResetFindDateTexts() { Texts() = FindDateTexts{}; }
