// Canonical value texts and exact decimal arithmetic (values.h).
#include "outside/odbctext/values.h"

#include <cstdio>

namespace odbctext {
namespace {

// Exponents beyond this cannot come from a field of a file the driver reads
// or writes; refusing them keeps the plain text of a number short.
constexpr int32_t kMaxExponent = 400;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Exactly n digits at text[*pos], as a number.
bool TakeDigits(std::string_view text, size_t *pos, size_t n, int *out) {
    if (*pos + n > text.size())
        return false;
    int value = 0;
    for (size_t i = 0; i < n; ++i) {
        char c = text[*pos + i];
        if (!IsDigit(c))
            return false;
        value = value * 10 + (c - '0');
    }
    *pos += n;
    *out = value;
    return true;
}

bool TakeChar(std::string_view text, size_t *pos, char c) {
    if (*pos >= text.size() || text[*pos] != c)
        return false;
    ++*pos;
    return true;
}

bool ParseDatePart(std::string_view text, size_t *pos, DateTime *out) {
    return TakeDigits(text, pos, 4, &out->year) && TakeChar(text, pos, '-') && TakeDigits(text, pos, 2, &out->month) &&
           TakeChar(text, pos, '-') && TakeDigits(text, pos, 2, &out->day) &&
           ValidDate(out->year, out->month, out->day);
}

// Removes leading and trailing zero digits, moving the exponent with the
// trailing ones.
void Normalise(Decimal *d) {
    size_t lead = d->digits.find_first_not_of('0');
    if (lead == std::string::npos) {
        d->digits.clear();
        d->exponent = 0;
        d->negative = false;
        return;
    }
    d->digits.erase(0, lead);
    size_t last = d->digits.find_last_not_of('0');
    d->exponent += static_cast<int32_t>(d->digits.size() - 1 - last);
    d->digits.erase(last + 1);
}

} // namespace

bool ValidDate(int year, int month, int day) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool ParseDate(std::string_view text, DateTime *out) {
    DateTime value;
    size_t pos = 0;
    if (!ParseDatePart(text, &pos, &value) || pos != text.size())
        return false;
    *out = value;
    return true;
}

bool ParseTimestamp(std::string_view text, DateTime *out) {
    DateTime value;
    size_t pos = 0;
    if (!ParseDatePart(text, &pos, &value))
        return false;
    if (pos < text.size()) {
        if (!TakeChar(text, &pos, ' ') || !TakeDigits(text, &pos, 2, &value.hour) || !TakeChar(text, &pos, ':') ||
            !TakeDigits(text, &pos, 2, &value.minute) || !TakeChar(text, &pos, ':') ||
            !TakeDigits(text, &pos, 2, &value.second))
            return false;
        if (value.hour > 23 || value.minute > 59 || value.second > 59)
            return false;
        if (TakeChar(text, &pos, '.')) {
            size_t digits = 0;
            uint32_t scale = 1000000000;
            while (pos < text.size() && IsDigit(text[pos]) && digits < 9) {
                scale /= 10;
                value.fraction += static_cast<uint32_t>(text[pos] - '0') * scale;
                ++pos;
                ++digits;
            }
            if (digits == 0)
                return false;
        }
        if (pos != text.size())
            return false;
    }
    *out = value;
    return true;
}

std::string FormatDate(const DateTime &value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", value.year, value.month, value.day);
    return buffer;
}

std::string FormatTimestamp(const DateTime &value) {
    char buffer[40];
    int n = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", value.year, value.month, value.day,
                          value.hour, value.minute, value.second);
    std::string text(buffer, static_cast<size_t>(n));
    if (value.fraction) {
        std::snprintf(buffer, sizeof buffer, ".%09u", static_cast<unsigned>(value.fraction % 1000000000u));
        std::string fraction(buffer);
        fraction.erase(fraction.find_last_not_of('0') + 1);
        text += fraction;
    }
    return text;
}

bool ParseDecimal(std::string_view text, Decimal *out) {
    size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    size_t end = text.size();
    while (end > pos && text[end - 1] == ' ')
        --end;
    Decimal d;
    if (pos < end && (text[pos] == '+' || text[pos] == '-'))
        d.negative = text[pos++] == '-';
    bool any = false;
    while (pos < end && IsDigit(text[pos])) {
        d.digits += text[pos++];
        any = true;
    }
    if (pos < end && text[pos] == '.') {
        ++pos;
        while (pos < end && IsDigit(text[pos])) {
            d.digits += text[pos++];
            --d.exponent;
            any = true;
        }
    }
    if (!any)
        return false;
    if (pos < end && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        bool negative = false;
        if (pos < end && (text[pos] == '+' || text[pos] == '-'))
            negative = text[pos++] == '-';
        if (pos == end)
            return false;
        int32_t e = 0;
        while (pos < end && IsDigit(text[pos])) {
            e = e * 10 + (text[pos++] - '0');
            if (e > kMaxExponent * 2)
                return false;
        }
        d.exponent += negative ? -e : e;
    }
    if (pos != end)
        return false;
    Normalise(&d);
    if (!d.digits.empty() && (d.exponent > kMaxExponent || d.exponent < -kMaxExponent))
        return false;
    *out = d;
    return true;
}

std::string FormatDecimal(const Decimal &value) {
    if (value.digits.empty())
        return "0";
    std::string text = value.negative ? "-" : "";
    const int32_t n = static_cast<int32_t>(value.digits.size());
    if (value.exponent >= 0)
        return text + value.digits + std::string(static_cast<size_t>(value.exponent), '0');
    const int32_t point = n + value.exponent; // digits before the point
    if (point > 0)
        return text + value.digits.substr(0, static_cast<size_t>(point)) + "." +
               value.digits.substr(static_cast<size_t>(point));
    return text + "0." + std::string(static_cast<size_t>(-point), '0') + value.digits;
}

std::string FixedText(const Decimal &value, int decimals, bool *rounded) {
    *rounded = false;
    // Digits of value × 10^decimals, with the integer part only.
    std::string scaled = value.digits;
    int32_t shift = value.exponent + decimals;
    if (shift >= 0) {
        scaled.append(static_cast<size_t>(shift), '0');
    } else {
        size_t keep = scaled.size() > static_cast<size_t>(-shift) ? scaled.size() - static_cast<size_t>(-shift) : 0;
        std::string dropped = scaled.substr(keep);
        scaled.erase(keep);
        // The dropped digits are right after the kept ones only when no zero
        // digits stand between them.
        bool adjacent = value.digits.size() >= static_cast<size_t>(-shift);
        if (!dropped.empty())
            *rounded = true;
        if (adjacent && !dropped.empty() && dropped[0] >= '5') {
            int i = static_cast<int>(scaled.size()) - 1;
            while (i >= 0 && scaled[static_cast<size_t>(i)] == '9')
                scaled[static_cast<size_t>(i--)] = '0';
            if (i < 0)
                scaled.insert(scaled.begin(), '1');
            else
                ++scaled[static_cast<size_t>(i)];
        }
    }
    if (scaled.size() < static_cast<size_t>(decimals) + 1)
        scaled.insert(0, static_cast<size_t>(decimals) + 1 - scaled.size(), '0');
    size_t lead = scaled.find_first_not_of('0');
    bool zero = lead == std::string::npos;
    std::string text = value.negative && !zero ? "-" : "";
    text += scaled.substr(0, scaled.size() - static_cast<size_t>(decimals));
    if (decimals > 0)
        text += "." + scaled.substr(scaled.size() - static_cast<size_t>(decimals));
    return text;
}

bool DecimalToInt64(const Decimal &value, int64_t *out, bool *dropped) {
    *dropped = false;
    std::string whole = value.digits;
    if (value.exponent >= 0) {
        whole.append(static_cast<size_t>(value.exponent), '0');
    } else {
        size_t cut = static_cast<size_t>(-value.exponent);
        *dropped = true; // normalised digits never end in zero: the fraction is not zero
        whole = whole.size() > cut ? whole.substr(0, whole.size() - cut) : std::string();
    }
    if (whole.size() > 19)
        return false;
    uint64_t magnitude = 0;
    for (char c : whole)
        magnitude = magnitude * 10 + static_cast<uint64_t>(c - '0');
    const uint64_t limit = value.negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    if (magnitude > limit)
        return false;
    *out = value.negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

} // namespace odbctext
