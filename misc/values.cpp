// Values and value conversion: calendar and clock arithmetic, text to and from
// date, time, number and true/false by the locale's conventions, and the
// general converter ConvertVal between stored field values.
//
// The parsing routines never write into the caller's text (the interface lets
// them, but they need no terminator of their own) and never read past its
// terminating zero byte.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "misc/exprplat.h"
#include "platform/base/check.h"
#include "misc/exprstate.h"
#include "misc/values.h"

namespace kx {

namespace {

constexpr uint32_t kDaysBeforeMonth[14] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a run of digits at *p, saturating far above any useful value.
uint64_t ReadDigits(const char *&p) {
    uint64_t v = 0;
    while (IsDigit(*p)) {
        if (v < 100000000000000ull)
            v = v * 10 + static_cast<uint64_t>(*p - '0');
        ++p;
    }
    return v;
}

int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

} // namespace

bool IsLeapYear(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int64_t DaysBeforeYear(int64_t y) {
    int64_t p = y - 1;
    return 365 * p + FloorDiv(p, 4) - FloorDiv(p, 100) + FloorDiv(p, 400);
}

uint32_t DaysInMonth(uint32_t year, uint32_t month) {
    uint32_t d = kDaysBeforeMonth[month + 1] - kDaysBeforeMonth[month];
    return (month == 2 && IsLeapYear(year)) ? d + 1 : d;
}

uint32_t MakeDate(uint32_t year, uint32_t month, uint32_t day) {
    if (year == 0 || month == 0 || month > 12 || day == 0 || day > DaysInMonth(year, month))
        return EXPR_BLANK_DATE;
    int64_t n = DaysBeforeYear(year) + kDaysBeforeMonth[month] + day + ((month > 2 && IsLeapYear(year)) ? 1 : 0);
    if (n >= static_cast<int64_t>(EXPR_BLANK_DATE))
        return EXPR_BLANK_DATE;
    return static_cast<uint32_t>(n);
}

int32_t SplitDate(uint32_t date, uint32_t *year, uint32_t *month, uint32_t *day) {
    if (date == EXPR_BLANK_DATE || date == 0)
        return -1;
    int64_t y = static_cast<int64_t>(std::floor(date / 365.2425)) + 1;
    int64_t r = static_cast<int64_t>(date) - DaysBeforeYear(y);
    if (r <= 0) {
        --y;
        r = static_cast<int64_t>(date) - DaysBeforeYear(y);
    }
    int64_t len = IsLeapYear(y) ? 366 : 365;
    if (r > len) {
        r -= len;
        ++y;
    }
    int64_t a = (IsLeapYear(y) && r > 59) ? 1 : 0;
    uint32_t m = 1;
    while (m < 12 && r > static_cast<int64_t>(kDaysBeforeMonth[m + 1]) + a)
        ++m;
    int64_t d = r - kDaysBeforeMonth[m] - (m > 2 ? a : 0);
    if (year)
        *year = static_cast<uint32_t>(y > 9999 ? 9999 : y);
    if (month)
        *month = m;
    if (day)
        *day = static_cast<uint32_t>(d);
    return 0;
}

uint32_t ParseDate(const char *text, int32_t *error) {
    *error = 0;
    if (!text || !*text) {
        *error = 1;
        return 0;
    }
    uint32_t cy, cm, cd;
    LocalDate(&cy, &cm, &cd);

    uint64_t n[3] = {0, 0, 0};
    int count = 0;
    bool asWritten = false;
    const char *p = text;
    while (*p && count < 3) {
        while (*p && !IsDigit(*p))
            ++p;
        if (!*p)
            break;
        if (count == 2)
            asWritten = std::strlen(p) > 2;
        n[count++] = ReadDigits(p);
    }
    if (count == 0)
        count = 1; // a text without digits counts as one number 0

    // What each number may be: bit 1 year, 2 month, 4 day.
    auto cls = [](uint64_t v) { return v <= 12 ? 7 : v <= 31 ? 5 : 1; };
    int c0 = cls(n[0]), c1 = cls(n[1]), c2 = cls(n[2]);
    bool mdy = (c0 & 2) && (c1 & 4) && (c2 & 1);
    bool dmy = (c0 & 4) && (c1 & 2) && (c2 & 1);
    bool ymd = (c0 & 1) && (c1 & 2) && (c2 & 4);
    int32_t locale = Loc().dateOrder;
    int order;
    if (mdy && !dmy && !ymd)
        order = 0;
    else if (locale == 0 && mdy)
        order = 0;
    else if (dmy && !mdy && !ymd)
        order = 1;
    else if (locale == 1 && dmy)
        order = 1;
    else if (ymd && !mdy && !dmy)
        order = 2;
    else if (locale == 2 && ymd)
        order = 2;
    else if (mdy)
        order = 0;
    else if (dmy)
        order = 1;
    else
        order = locale;

    uint64_t month = n[0], day = n[1], year = n[2];
    if (order == 1 && count != 1) {
        month = n[1];
        day = n[0];
    } else if (order == 2 && count == 3) {
        year = n[0];
        month = n[1];
        day = n[2];
    }
    if (count == 1) {
        day = n[0];
        month = cm;
        year = cy;
    } else if (count == 2) {
        year = cy;
    }
    if (count == 3 && !asWritten && year < 100) {
        int64_t base = static_cast<int64_t>(cy) - YearWindow();
        int64_t y = 100 * FloorDiv(base, 100) + static_cast<int64_t>(year);
        if (y < base)
            y += 100;
        year = y < 0 ? 0 : static_cast<uint64_t>(y);
    }
    if (year > 0xFFFFFFFFu || month > 12 || day > 31) {
        *error = 1;
        return EXPR_BLANK_DATE;
    }
    uint32_t r = MakeDate(static_cast<uint32_t>(year), static_cast<uint32_t>(month), static_cast<uint32_t>(day));
    if (r == EXPR_BLANK_DATE)
        *error = 1;
    return r;
}

namespace {

// Appends v with at least `width` digits.
char *PutNumber(char *out, uint32_t v, int width) {
    char digits[12];
    KST_ASSERT(width >= 0 && width <= int(sizeof digits));
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    while (n < width)
        digits[n++] = '0';
    while (n)
        *out++ = digits[--n];
    return out;
}

} // namespace

void FormatDate(uint32_t date, int32_t size, char *out, int32_t *error, int32_t fourDigitYear) {
    *error = 0;
    uint32_t y, m, d;
    if (size < 10 || SplitDate(date, &y, &m, &d) != 0) {
        *error = 1;
        if (size > 0 && out)
            out[0] = 0;
        return;
    }
    const ExprLocale &l = Loc();
    char dayText[4], monthText[4], yearText[6];
    *PutNumber(dayText, d, (d > 9 || l.dayLeadingZero) ? 2 : 1) = 0;
    *PutNumber(monthText, m, (m > 9 || l.monthLeadingZero) ? 2 : 1) = 0;
    if (l.yearFlag || fourDigitYear)
        *PutNumber(yearText, y, 4) = 0;
    else
        *PutNumber(yearText, y % 100, 2) = 0;
    const char *parts[3];
    if (l.dateOrder == 0) {
        parts[0] = monthText, parts[1] = dayText, parts[2] = yearText;
    } else if (l.dateOrder == 1) {
        parts[0] = dayText, parts[1] = monthText, parts[2] = yearText;
    } else {
        parts[0] = yearText, parts[1] = monthText, parts[2] = dayText;
    }
    char *o = out;
    for (int i = 0; i < 3; ++i) {
        if (i)
            *o++ = l.dateSeparator;
        for (const char *s = parts[i]; *s; ++s)
            *o++ = *s;
    }
    *o = 0;
}

uint32_t ParseTime(const char *text, int32_t *error) {
    *error = 0;
    uint64_t n[4] = {0, 0, 0, 0};
    int count = 0;
    const char *p = text ? text : "";
    const char *afterLast = p;
    while (*p && count < 4) {
        while (*p && !IsDigit(*p))
            ++p;
        if (!*p)
            break;
        if (count == 3) {
            // hundredths from the first two digits only
            uint64_t v = static_cast<uint64_t>(*p++ - '0');
            if (IsDigit(*p))
                v = v * 10 + static_cast<uint64_t>(*p++ - '0');
            else
                v *= 10;
            while (IsDigit(*p))
                ++p;
            n[count++] = v;
        } else {
            n[count++] = ReadDigits(p);
        }
        afterLast = p;
    }
    if (count == 0) {
        *error = 1;
        return 0;
    }
    const ExprLocale &l = Loc();
    if (!l.time24Hour) {
        // The suffix: what follows the last number, without leading blanks
        // and tabs and without trailing blanks.
        const char *s = afterLast;
        while (*s == ' ' || *s == '\t')
            ++s;
        size_t len = std::strlen(s);
        while (len && s[len - 1] == ' ')
            --len;
        std::string suffix(s, len);
        if (n[0] == 12 && CompareNoCase(suffix.c_str(), l.amText) == 0)
            n[0] = 0;
        else if (n[0] >= 1 && n[0] <= 11 && CompareNoCase(suffix.c_str(), l.pmText) == 0)
            n[0] += 12;
    }
    uint64_t t = n[0] * 360000 + n[1] * 6000 + n[2] * 100 + n[3];
    return static_cast<uint32_t>(t % EXPR_DAY_TICKS);
}

void FormatTime(uint32_t time, int32_t size, int32_t detail, char *out, int32_t *error) {
    *error = 0;
    if (size < 3 || detail < 0 || detail > 3) {
        *error = 1;
        if (size > 0 && out)
            out[0] = 0;
        return;
    }
    const ExprLocale &l = Loc();
    uint32_t h, m, s, hs;
    SplitTime(time, &h, &m, &s, &hs);
    const char *suffix;
    if (l.time24Hour) {
        suffix = l.pmText;
    } else if (h == 0) {
        h = 12;
        suffix = l.amText;
    } else if (h < 12) {
        suffix = l.amText;
    } else if (h == 12) {
        suffix = l.pmText;
    } else {
        h -= 12;
        suffix = l.pmText;
    }
    size_t suffixLen = strnlen(suffix, 8);
    int32_t room = size;
    char *o = out;
    if (h > 9 || l.hourLeadingZero) {
        o = PutNumber(o, h, 2);
        room -= 3;
    } else {
        o = PutNumber(o, h, 1);
        room -= 2;
    }
    if (suffixLen) {
        if (static_cast<int32_t>(suffixLen) + 1 > room) {
            *error = 1;
            *o = 0;
            return;
        }
        room -= static_cast<int32_t>(suffixLen) + 1;
    }
    char sep = l.timeSeparator;
    if (detail == 3 && hs != 0 && room >= 9) {
        *o++ = sep;
        o = PutNumber(o, m, 2);
        *o++ = sep;
        o = PutNumber(o, s, 2);
        *o++ = l.decimalSeparator;
        o = PutNumber(o, hs, 2);
    } else if (detail >= 2 && s != 0 && room >= 6) {
        *o++ = sep;
        o = PutNumber(o, m, 2);
        *o++ = sep;
        o = PutNumber(o, s, 2);
    } else if (detail >= 1 && room >= 3) {
        *o++ = sep;
        o = PutNumber(o, m, 2);
    }
    if (suffixLen) {
        *o++ = ' ';
        std::memcpy(o, suffix, suffixLen);
        o += suffixLen;
    }
    *o = 0;
}

uint32_t SplitTime(uint32_t time, uint32_t *hours, uint32_t *minutes, uint32_t *seconds, uint32_t *hundredths) {
    uint32_t h = time / 360000;
    if (h > 23)
        h = 23;
    if (hours)
        *hours = h;
    if (minutes)
        *minutes = (time / 6000) % 60;
    if (seconds)
        *seconds = (time / 100) % 60;
    if (hundredths)
        *hundredths = time % 100;
    return h;
}

namespace {

// The fixed-point conversion of the runtime (fcvt): the digits of |v| rounded
// to `decimals` places, without leading zeros, and the decimal exponent.
void FixedDigits(double v, int decimals, std::string *digits, int *decpt) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(v));
    std::string intPart, frac;
    const char *dot = std::strchr(buf, '.');
    intPart.assign(buf, dot ? static_cast<size_t>(dot - buf) : std::strlen(buf));
    if (dot)
        frac = dot + 1;
    size_t lead = intPart.find_first_not_of('0');
    if (lead == std::string::npos) {
        size_t z = frac.find_first_not_of('0');
        if (z == std::string::npos) {
            digits->clear();
            *decpt = 0;
            return;
        }
        *decpt = -static_cast<int>(z);
        *digits = frac.substr(z);
        return;
    }
    *decpt = static_cast<int>(intPart.size() - lead);
    *digits = intPart.substr(lead) + frac;
}

void FillStars(char *out, int32_t size) {
    std::memset(out, '*', static_cast<size_t>(size - 1));
    out[size - 1] = 0;
}

void PutText(char *out, int32_t size, const std::string &s) {
    if (static_cast<int32_t>(s.size()) + 1 > size) {
        FillStars(out, size);
        return;
    }
    std::memcpy(out, s.c_str(), s.size() + 1);
}

} // namespace

void FormatNumber(double value, int32_t size, char *out) {
    if (size <= 0 || !out)
        return;
    if (!std::isfinite(value)) {
        PutText(out, size, "[OVERFLOW]");
        return;
    }
    std::string digits;
    int decpt;
    FixedDigits(value, 0, &digits, &decpt);
    int L = decpt > 0 ? decpt : 0;
    int decimals = 15 - L;
    if (decimals < 0)
        decimals = 0;
    FixedDigits(value, decimals, &digits, &decpt);
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    if (decpt < -10 || digits.empty()) {
        PutText(out, size, "0");
        return;
    }
    if (decpt > 128) {
        PutText(out, size, "[OVERFLOW]");
        return;
    }
    const char sep = Loc().decimalSeparator;
    std::string whole = value < 0 ? "-" : "";
    std::string fraction;
    if (decpt <= 0) {
        whole += "0";
        fraction.assign(static_cast<size_t>(-decpt), '0');
        fraction += digits;
    } else {
        for (int i = 0; i < decpt; ++i)
            whole += i < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(i)] : '0';
        if (static_cast<int>(digits.size()) > decpt)
            fraction = digits.substr(static_cast<size_t>(decpt));
    }
    std::string full = whole;
    if (!fraction.empty())
        full += sep + fraction;
    if (static_cast<int32_t>(full.size()) + 1 <= size) {
        PutText(out, size, full);
        return;
    }
    if (decpt <= 0) {
        // below 1: cut the fraction, or just "0" when "0" and the separator
        // do not fit
        int32_t room = size - 1 - static_cast<int32_t>(whole.size());
        if (room < 2) {
            PutText(out, size, "0");
            return;
        }
        PutText(out, size, whole + sep + fraction.substr(0, static_cast<size_t>(room - 1)));
        return;
    }
    if (static_cast<int32_t>(whole.size()) + 1 > size) {
        FillStars(out, size);
        return;
    }
    int32_t room = size - 1 - static_cast<int32_t>(whole.size());
    if (room < 2)
        PutText(out, size, whole);
    else
        PutText(out, size, whole + sep + fraction.substr(0, static_cast<size_t>(room - 1)));
}

namespace {

// The prefix and suffix scan of a number text: blanks, one "%", one "-",
// one "(", one currency symbol; a ")" only in the suffix and only after "(".
struct SignScan {
    bool percent = false;
    bool minus = false;
    bool open = false;
    bool close = false;
    bool currency = false;
};

// Returns false when a mark appears twice (or ")" where it may not).
bool ScanMarks(const char *&p, SignScan &st, bool suffix) {
    const char *cur = Loc().currencySymbol;
    size_t curLen = strnlen(cur, sizeof Loc().currencySymbol);
    for (;;) {
        char c = *p;
        if (c == ' ' || c == '\t') {
            ++p;
        } else if (c == '%') {
            if (st.percent)
                return false;
            st.percent = true;
            ++p;
        } else if (c == '-') {
            if (st.minus)
                return false;
            st.minus = true;
            ++p;
        } else if (c == '(') {
            if (st.open)
                return false;
            st.open = true;
            ++p;
        } else if (c == ')') {
            if (!suffix || !st.open || st.close)
                return false;
            st.close = true;
            ++p;
        } else if (curLen && !st.currency &&
                   CompareNoCaseN(p, static_cast<int32_t>(strnlen(p, curLen)), cur, static_cast<int32_t>(curLen)) ==
                       0) {
            st.currency = true;
            p += curLen;
        } else if (curLen && st.currency &&
                   CompareNoCaseN(p, static_cast<int32_t>(strnlen(p, curLen)), cur, static_cast<int32_t>(curLen)) ==
                       0) {
            return false;
        } else {
            return true;
        }
    }
}

} // namespace

double ParseNumber(const char *text, int32_t size, int32_t decimals, int32_t *error) {
    *error = 0;
    const ExprLocale &l = Loc();
    const int32_t givenDecimals = decimals;
    int64_t budget;
    if (decimals < 0) {
        budget = 80;
        decimals = 15;
    } else if (decimals > 0) {
        budget = static_cast<int64_t>(size) + decimals + 1;
    } else {
        budget = size;
    }
    const char *p = text ? text : "";
    SignScan prefix;
    prefix.percent = std::strchr(p, '%') != nullptr;
    const bool percent = prefix.percent;
    if (!ScanMarks(p, prefix, false)) {
        *error = 1;
        return 0.0;
    }
    bool negative = false;
    if (prefix.minus) {
        negative = true;
    } else if (prefix.open) {
        if (!std::strchr(p, ')')) {
            *error = 1;
            return 0.0;
        }
        negative = true;
    } else if (std::strchr(p, '-')) {
        negative = true;
    }
    if (negative)
        --budget;

    const char dec = l.decimalSeparator;
    const char thou = l.thousandsSeparator;
    // Integer part.
    double number = 0.0;
    bool zeroSeen = false;
    while (*p && *p != dec && !(*p >= '1' && *p <= '9')) {
        if (*p == '0') {
            zeroSeen = true;
        } else if (budget <= 0) {
            break;
        } else {
            --budget;
        }
        ++p;
    }
    if (*p >= '1' && *p <= '9' && budget > 0) {
        while (budget > 0) {
            if (IsDigit(*p)) {
                number = number * 10 + (*p - '0');
                --budget;
                ++p;
            } else if (*p == thou && thou && IsDigit(p[1])) {
                --budget;
                ++p;
            } else {
                break;
            }
        }
        while (IsDigit(*p) || (*p == thou && thou && IsDigit(p[1])))
            ++p; // digits beyond the budget are ignored
    } else if (*p >= '1' && *p <= '9') {
        *error = zeroSeen ? 0 : 1;
        return 0.0;
    } else if (*p != dec) {
        *error = zeroSeen ? 0 : 1;
        return 0.0;
    }
    // Anything between the digits and the decimal separator.
    const char *sepAt = std::strchr(p, dec);
    if (dec && sepAt) {
        p = sepAt + 1;
        double scale = 0.1;
        int32_t decimalsLeft = decimals;
        while (*p && !(*p >= '1' && *p <= '9')) {
            if (*p == '0') {
                scale /= 10;
                --decimalsLeft;
            } else if (*p == '-') {
                negative = true;
            } else {
                --budget;
            }
            ++p;
        }
        int64_t take = decimalsLeft;
        if (budget + 1 < take)
            take = budget + 1;
        while (take > 0 && IsDigit(*p)) {
            number += (*p - '0') * scale;
            scale /= 10;
            --take;
            ++p;
        }
        while (IsDigit(*p))
            ++p;
    }
    // The suffix: a trailing "%", ")", currency symbol or blanks.
    SignScan suffix;
    suffix.open = prefix.open;
    while (*p && !(*p == ')' || *p == '%' || *p == ' ' || *p == '\t'))
        ++p;
    ScanMarks(p, suffix, true);
    if (percent) {
        if (givenDecimals < 0 || givenDecimals == 64) {
            number /= 100;
        } else {
            number =
                std::floor(number * std::pow(10.0, givenDecimals - 2) + 0.5 + 1e-10) / std::pow(10.0, givenDecimals);
        }
    }
    if (negative || (prefix.open && (prefix.close || suffix.close)))
        number = -number;
    return number;
}

int32_t ParseBool(const char *text) {
    const ExprLocale &l = Loc();
    const char *t = text ? text : "";
    int32_t len = static_cast<int32_t>(std::strlen(t));
    int32_t falseLen = l.falseTextLength;
    if (falseLen < 0 || falseLen > 13)
        falseLen = static_cast<int32_t>(strnlen(l.falseText, 13));
    int32_t n = len < falseLen ? len : falseLen;
    int32_t cmp = CompareNoCaseN(t, n, l.falseText, n);
    if (cmp == 0 || std::strcmp(t, "0") == 0)
        return 0;
    return cmp;
}

uint32_t ReadDigitRun(const char *text, int32_t length) {
    uint32_t v = 0;
    int32_t i = 0;
    while (i < length && text[i] && !IsDigit(text[i]))
        ++i;
    while (i < length && IsDigit(text[i])) {
        v = v * 10 + static_cast<uint32_t>(text[i] - '0');
        ++i;
    }
    return v;
}

namespace {

// Writes a text to a text or long-text target: the long text whole, the text
// cut to size characters with the rest of the size zero-filled.
void StoreText(const ValueDesc &t, const char *s, char *out) {
    if (t.type == EXPR_LONGTEXT) {
        std::memcpy(out, s, std::strlen(s) + 1);
        return;
    }
    size_t n = strnlen(s, static_cast<size_t>(t.size));
    std::memcpy(out, s, n);
    std::memset(out + n, 0, static_cast<size_t>(t.size) - n + 1);
}

} // namespace

int32_t Convert(const ValueDesc *src, int32_t srcBlank, const void *srcValue, const ValueDesc *dst, int32_t *error,
                void *dstValue) {
    *error = 0;
    if (srcBlank) {
        *error = 1;
        return 0;
    }
    const int32_t st = src->type, dt = dst->type;
    auto isText = [](int32_t t) { return t == EXPR_TEXT || t == EXPR_LONGTEXT; };
    if (st < 0 || st > 5 || dt < 0 || dt > 5 || (isText(dt) && dst->size < 0)) {
        *error = 1;
        return 0;
    }
    double num = 0;
    uint32_t u = 0;
    uint16_t b = 0;
    const char *text = nullptr;
    switch (st) {
    case EXPR_NUMBER:
        std::memcpy(&num, srcValue, 8);
        break;
    case EXPR_DATE:
    case EXPR_TIME:
        std::memcpy(&u, srcValue, 4);
        break;
    case EXPR_BOOL:
        std::memcpy(&b, srcValue, 2);
        break;
    default:
        text = static_cast<const char *>(srcValue);
        break;
    }

    if (dt == EXPR_NUMBER) {
        double r;
        switch (st) {
        case EXPR_NUMBER:
            r = num;
            break;
        case EXPR_DATE:
        case EXPR_TIME:
            r = u;
            break;
        case EXPR_BOOL:
            r = b ? 1.0 : 0.0;
            break;
        default:
            r = ParseNumber(text, dst->size, dst->decimals, error);
            break;
        }
        if (!*error)
            std::memcpy(dstValue, &r, 8);
        return 0;
    }
    if (isText(dt)) {
        char buf[160];
        char *out = static_cast<char *>(dstValue);
        switch (st) {
        case EXPR_NUMBER: {
            int32_t room = dt == EXPR_LONGTEXT ? 128 : dst->size + 1;
            if (room <= static_cast<int32_t>(sizeof buf)) {
                FormatNumber(num, room, buf);
                StoreText(*dst, buf, out);
            } else {
                FormatNumber(num, room, out);
            }
            return 0;
        }
        case EXPR_DATE:
            FormatDate(u, dt == EXPR_LONGTEXT ? 10 : dst->size, buf, error, 1);
            if (!*error)
                StoreText(*dst, buf, out);
            return 0;
        case EXPR_TIME: {
            int32_t room = dt == EXPR_LONGTEXT ? 24 : dst->size;
            if (room > 24)
                room = 24;
            FormatTime(u, room, 3, buf, error);
            if (!*error)
                StoreText(*dst, buf, out);
            return 0;
        }
        case EXPR_BOOL:
            if (dt == EXPR_TEXT && dst->size == 0) {
                *error = 1;
                return 0;
            }
            {
                const ExprLocale &l = Loc();
                StoreText(*dst, b ? l.trueText : l.falseText, out);
            }
            return 0;
        default:
            StoreText(*dst, text, out);
            return 0;
        }
    }
    if (dt == EXPR_DATE || dt == EXPR_TIME) {
        uint32_t r = 0;
        if (st == EXPR_NUMBER) {
            if (std::isnan(num)) {
                *error = 1;
                return 0;
            }
            double limit = dt == EXPR_DATE ? 3000000.0 : 8639999.0;
            double t = std::trunc(num);
            if (t > limit)
                t = limit;
            if (t < -2147483648.0)
                t = -2147483648.0;
            r = static_cast<uint32_t>(static_cast<int64_t>(t));
        } else if (isText(st)) {
            r = dt == EXPR_DATE ? ParseDate(text, error) : ParseTime(text, error);
        } else if (st == dt) {
            r = u;
        } else {
            *error = 1;
            return 0;
        }
        if (!*error)
            std::memcpy(dstValue, &r, 4);
        return 0;
    }
    // true/false
    uint16_t r;
    switch (st) {
    case EXPR_NUMBER:
        r = (num > 1e-10 || num < -1e-10) ? 1 : 0;
        break;
    case EXPR_DATE:
    case EXPR_TIME:
        r = u != 0;
        break;
    case EXPR_BOOL:
        r = b;
        break;
    default:
        r = ParseBool(text) != 0;
        break;
    }
    std::memcpy(dstValue, &r, 2);
    return 0;
}

} // namespace kx

// ---------------------------------------------------------------------------
// Exports.

using namespace kx;

KSTREXPR_API uint32_t toDate(uint32_t year, uint32_t month, uint32_t day) { return MakeDate(year, month, day); }

KSTREXPR_API int32_t convDate(uint32_t date, uint32_t *year, uint32_t *month, uint32_t *day) {
    return SplitDate(date, year, month, day);
}

KSTREXPR_API uint32_t toTime(uint32_t hours, uint32_t minutes, uint32_t seconds, uint32_t hundredths) {
    if (hours > 23 || minutes > 59 || seconds > 59 || hundredths > 99)
        return 0xFFFFFFFFu;
    return hours * 360000 + minutes * 6000 + seconds * 100 + hundredths;
}

KSTREXPR_API uint32_t convTime(uint32_t time, uint32_t *hours, uint32_t *minutes, uint32_t *seconds,
                               uint32_t *hundredths) {
    return SplitTime(time, hours, minutes, seconds, hundredths);
}

KSTREXPR_API uint32_t atodate(char *text, int32_t *error) { return ParseDate(text, error); }

KSTREXPR_API void datetoa(uint32_t date, int32_t size, char *out, int32_t *error, int32_t fourDigitYear) {
    FormatDate(date, size, out, error, fourDigitYear);
}

KSTREXPR_API uint32_t atotime(char *text, int32_t *error) { return ParseTime(text, error); }

KSTREXPR_API void timetoa(uint32_t time, int32_t size, int32_t detail, char *out, int32_t *error) {
    FormatTime(time, size, detail, out, error);
}

KSTREXPR_API double atodouble(char *text, int32_t size, int32_t decimals, int32_t *error) {
    return ParseNumber(text, size, decimals, error);
}

KSTREXPR_API void doubletoa(double value, int32_t size, char *out) { FormatNumber(value, size, out); }

KSTREXPR_API int32_t atobool(char *text) { return ParseBool(text); }

KSTREXPR_API char *booltoa(int32_t value, char *out, int32_t size) {
    if (!out || size < 0)
        return out;
    const ExprLocale &l = Loc();
    const char *s = value ? l.trueText : l.falseText;
    size_t n = strnlen(s, static_cast<size_t>(size));
    std::memcpy(out, s, n);
    out[n] = 0;
    return out;
}

KSTREXPR_API uint32_t atoword(const char *text, int32_t length) { return ReadDigitRun(text, length); }
KSTREXPR_API uint32_t atodword(const char *text, int32_t length) { return ReadDigitRun(text, length); }

KSTREXPR_API int32_t ConvertVal(const ValueDesc *source, int32_t sourceBlank, const void *sourceValue,
                                const ValueDesc *target, int32_t *error, void *targetValue) {
    return Convert(source, sourceBlank, sourceValue, target, error, targetValue);
}

KSTREXPR_API int32_t InitConvert(void) {
    int32_t window = 0;
    bool opened = false;
    int32_t status = ReadYearRange(&window, &opened);
    if (!opened)
        return status;
    SetYearWindow(status == 0 ? window : 80);
    return status;
}

KSTREXPR_API int32_t exprGetValue(int32_t kind, ExprBoolTexts *out) {
    if (kind != 1 || !out)
        return EXPR_ERR_NOTOFFERED;
    const ExprLocale &l = Loc();
    out->trueText = l.trueText;
    out->falseText = l.falseText;
    out->trueTextLength = l.trueTextLength;
    out->falseTextLength = l.falseTextLength;
    return 0;
}
