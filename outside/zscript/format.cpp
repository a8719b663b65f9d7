// Format (format.h).
//
// Number patterns: "0" a digit always shown, "#" a digit shown when
// significant, "." the decimal point, "," (among the integer digits) groups
// of three, "%" multiplies by 100; other characters stand as they are, and
// "\" or "..." quote them. Date patterns: yyyy yy mm m dd d hh h nn n ss s
// (m after h is still the month: minutes are n). Named formats: "General
// Number", "Fixed", "Standard", "Percent", "Short Date", "Long Time",
// "Short Time".
#include "outside/zscript/format.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "outside/zscript/convert.h"
#include "outside/zscript/datetime.h"
#include "zscript/engine.h"

namespace zs {

namespace {

bool SameText(std::string_view a, const char *b) {
    size_t n = 0;
    for (; b[n]; ++n) {
        if (n >= a.size() ||
            std::tolower(static_cast<unsigned char>(a[n])) != std::tolower(static_cast<unsigned char>(b[n])))
            return false;
    }
    return n == a.size();
}

bool IsDateToken(char c) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c == 'y' || c == 'm' || c == 'd' || c == 'h' || c == 'n' || c == 's';
}

std::string FormatDatePattern(double date, std::string_view pattern) {
    CivilDate c = CivilOf(date);
    std::string out;
    char buf[16];
    for (size_t i = 0; i < pattern.size();) {
        char ch = pattern[i];
        if (ch == '\\' && i + 1 < pattern.size()) {
            out.push_back(pattern[i + 1]);
            i += 2;
            continue;
        }
        if (ch == '"') {
            size_t end = pattern.find('"', i + 1);
            if (end == std::string_view::npos)
                end = pattern.size();
            out.append(pattern.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        if (!IsDateToken(ch)) {
            out.push_back(ch);
            ++i;
            continue;
        }
        char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        size_t run = 1;
        while (i + run < pattern.size() && std::tolower(static_cast<unsigned char>(pattern[i + run])) == lower)
            ++run;
        i += run;
        int value = 0;
        switch (lower) {
        case 'y':
            if (run >= 4) {
                std::snprintf(buf, sizeof buf, "%04d", c.year);
                out += buf;
                continue;
            }
            value = c.year % 100;
            run = 2;
            break;
        case 'm':
            value = c.month;
            break;
        case 'd':
            value = c.day;
            break;
        case 'h':
            value = c.hour;
            break;
        case 'n':
            value = c.minute;
            break;
        default:
            value = c.second;
            break;
        }
        std::snprintf(buf, sizeof buf, run >= 2 ? "%02d" : "%d", value);
        out += buf;
    }
    return out;
}

std::string FormatNumberPattern(double d, std::string_view pattern) {
    // Split into the text before the digits, the digit pattern, and after.
    size_t first = pattern.find_first_of("0#.");
    if (first == std::string_view::npos)
        return std::string(pattern);
    size_t last = pattern.find_last_of("0#.,");
    std::string_view prefix = pattern.substr(0, first);
    std::string_view digits = pattern.substr(first, last - first + 1);
    std::string_view suffix = pattern.substr(last + 1);
    if (pattern.find('%') != std::string_view::npos)
        d *= 100;
    size_t point = digits.find('.');
    std::string_view int_part = digits.substr(0, point);
    std::string_view frac_part = point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);
    int min_int = 0, decimals = 0, required_decimals = 0;
    bool group = int_part.find(',') != std::string_view::npos;
    for (char c : int_part)
        min_int += c == '0';
    for (char c : frac_part) {
        if (c == '0' || c == '#')
            ++decimals;
        if (c == '0')
            required_decimals = decimals;
    }
    bool negative = d < 0;
    // Beyond this many the digits are only noise of the binary fraction.
    constexpr int kMaxDecimals = 30;
    if (decimals > kMaxDecimals)
        decimals = kMaxDecimals;
    if (required_decimals > decimals)
        required_decimals = decimals;
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(d));
    std::string number = buf;
    size_t dot = number.find('.');
    std::string whole = number.substr(0, dot);
    std::string frac = dot == std::string::npos ? std::string() : number.substr(dot + 1);
    while (static_cast<int>(frac.size()) > required_decimals && !frac.empty() && frac.back() == '0')
        frac.pop_back();
    bool zero = whole.find_first_not_of('0') == std::string::npos && frac.find_first_not_of('0') == std::string::npos;
    if (whole == "0" && min_int == 0)
        whole.clear();
    if (static_cast<int>(whole.size()) < min_int)
        whole.insert(0, static_cast<size_t>(min_int) - whole.size(), '0');
    if (group && whole.size() > 3) {
        std::string grouped;
        grouped.reserve(whole.size() + whole.size() / 3);
        size_t lead = whole.size() % 3 ? whole.size() % 3 : 3;
        grouped.append(whole, 0, lead);
        for (size_t at = lead; at < whole.size(); at += 3) {
            grouped.push_back(',');
            grouped.append(whole, at, 3);
        }
        whole = std::move(grouped);
    }
    std::string out = negative && !zero ? "-" : "";
    out += prefix;
    out += whole;
    if (!frac.empty())
        out += "." + frac;
    out += suffix;
    return out;
}

} // namespace

int32_t FormatValue(const Value &v, std::string_view pattern, std::string *out) {
    if (pattern.empty() || v.type == ZS_TYPE_NULL || v.type == ZS_TYPE_EMPTY) {
        if (v.type == ZS_TYPE_NULL) {
            out->clear();
            return 0;
        }
        return ToStdString(v, out);
    }
    if (SameText(pattern, "General Number")) {
        double d = 0;
        if (int32_t e = ToDouble(v, &d))
            return e;
        *out = FormatNumber(d);
        return 0;
    }
    const char *named = SameText(pattern, "Fixed")        ? "0.00"
                        : SameText(pattern, "Standard")   ? "#,##0.00"
                        : SameText(pattern, "Percent")    ? "0.00%"
                        : SameText(pattern, "Short Date") ? "yyyy-mm-dd"
                        : SameText(pattern, "Long Time")  ? "hh:nn:ss"
                        : SameText(pattern, "Short Time") ? "hh:nn"
                                                          : nullptr;
    if (named)
        pattern = named;
    bool has_digits = pattern.find_first_of("0#") != std::string_view::npos;
    double d = 0;
    if (int32_t e = ToDouble(v, &d))
        return e;
    if (!has_digits && pattern.find_first_of("yYmMdDhHnNsS") != std::string_view::npos) {
        if (!DateInRange(d))
            return ZS_ERR_OVERFLOW;
        *out = FormatDatePattern(d, pattern);
        return 0;
    }
    if (std::fabs(d) > 1e300)
        return ZS_ERR_OVERFLOW;
    *out = FormatNumberPattern(d, pattern);
    return 0;
}

} // namespace zs
