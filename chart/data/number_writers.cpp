// The engine's writers of numbers as text and the small text conversions
// (number_text.h). Every writer takes its buffer's size and cuts to fit.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "chart/data/data_sheet.h"
#include "chart/data/number_text.h"
#include "chart/data/number_text_internal.h"
#include "platform/kernel/profile.h"

namespace {

constexpr int kSignificant = 15;
constexpr int kMaxExponentValue = 99;
constexpr uint32_t kHexLimit = 128;
constexpr uint32_t kLongLimit = 127;

void Put(const std::string &text, char *buffer, uint32_t size) {
    if (!buffer || size == 0)
        return;
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

} // namespace

char chCurrentDecimalSeparator() {
    char text[8];
    if (GetProfileStringA("intl", "sDecimal", ".", text, sizeof text) > 0 && text[0])
        return text[0];
    return '.';
}

ChtDigits chSignificantDigits(double value, int digits) {
    ChtDigits d;
    d.negative = std::signbit(value) && value != 0.0;
    if (digits < 1)
        digits = 1;
    if (digits > kSignificant)
        digits = kSignificant;
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", digits - 1, std::fabs(value));
    // "d.ddde+XX": the digits without the point, the exponent after "e".
    int n = 0;
    const char *p = text;
    for (; *p && *p != 'e'; ++p)
        if (IsDigit(*p) && n < kSignificant)
            d.digits[n++] = *p;
    d.digits[n] = 0;
    d.point = (*p == 'e' ? std::atoi(p + 1) : 0) + 1;
    if (value == 0.0)
        d.point = 1;
    return d;
}

std::string chFixedText(const char *digits, int32_t point, bool negative, bool drop_trailing_zeros, char separator) {
    std::string out;
    if (negative)
        out += '-';
    const int32_t count = int32_t(std::strlen(digits));
    if (point <= 0) {
        out += '0';
        std::string fraction(size_t(-point), '0');
        fraction += digits;
        if (drop_trailing_zeros)
            while (!fraction.empty() && fraction.back() == '0')
                fraction.pop_back();
        if (!fraction.empty())
            out += separator + fraction;
    } else {
        for (int32_t i = 0; i < point && out.size() < CHT_FIXED_LIMIT; ++i)
            out += i < count ? digits[i] : '0';
        std::string fraction = point < count ? std::string(digits + point) : std::string();
        if (drop_trailing_zeros)
            while (!fraction.empty() && fraction.back() == '0')
                fraction.pop_back();
        if (!fraction.empty())
            out += separator + fraction;
    }
    if (out.size() > CHT_FIXED_LIMIT)
        out.resize(CHT_FIXED_LIMIT);
    return out;
}

std::string chScientificText(double value, uint32_t decimals, char separator) {
    if (decimals > kSignificant - 1)
        decimals = kSignificant - 1;
    const ChtDigits d = chSignificantDigits(value, int(decimals) + 1);
    std::string out;
    if (d.negative)
        out += '-';
    out += d.digits[0];
    if (decimals > 0) {
        out += separator;
        out.append(d.digits + 1, decimals);
    }
    const int exponent = value == 0.0 ? 0 : d.point - 1;
    out += 'E';
    out += exponent < 0 ? '-' : '+';
    out += std::to_string(exponent < 0 ? -exponent : exponent);
    return out;
}

std::string chGeneralText(double value, uint32_t width, char separator) {
    if (value == CHT_NO_NUMBER || !std::isfinite(value))
        return std::string();
    const ChtDigits d = chSignificantDigits(value, kSignificant);
    const int32_t sign = d.negative ? 1 : 0;
    const int32_t w = int32_t(width);
    if (d.point > w - sign || d.point < sign - w + 2)
        return chScientificText(value, 1, separator);
    return chFixedText(d.digits, d.point, d.negative, true, separator);
}

void chNumberToText(double value, char *buffer, uint32_t size, uint32_t width) {
    Put(chGeneralText(value, width, chCurrentDecimalSeparator()), buffer, size);
}

void chNumberToScientific(double value, uint32_t decimals, char *buffer, uint32_t size) {
    if (value == CHT_NO_NUMBER || !std::isfinite(value)) {
        Put(std::string(), buffer, size);
        return;
    }
    Put(chScientificText(value, decimals, chCurrentDecimalSeparator()), buffer, size);
}

void chNumberToFixed(double value, uint32_t decimals, char *buffer, uint32_t size) {
    if (value == CHT_NO_NUMBER || !std::isfinite(value)) {
        Put(std::string(), buffer, size);
        return;
    }
    // Beyond the 15 significant digits the runtime's digits are noise; they
    // are written as the runtime gives them, within the fixed limit.
    constexpr uint32_t kMaxDecimals = 60;
    char text[512];
    std::snprintf(text, sizeof text, "%.*f", int(decimals > kMaxDecimals ? kMaxDecimals : decimals), value);
    std::string out(text);
    const char separator = chCurrentDecimalSeparator();
    for (char &c : out)
        if (c == '.')
            c = separator;
    Put(out, buffer, size);
}

void chDigitsToFixed(const char *digits, int32_t point_position, bool negative, bool drop_trailing_zeros, char *buffer,
                     uint32_t size) {
    Put(chFixedText(digits ? digits : "", point_position, negative, drop_trailing_zeros, chCurrentDecimalSeparator()),
        buffer, size);
}

namespace {

// Digits with an optional sign of their own; the count of digits read.
int ReadDigits(const char *&p, long *value) {
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    int n = 0;
    long v = 0;
    while (IsDigit(*p)) {
        if (v < 1000000)
            v = v * 10 + (*p - '0');
        ++p;
        ++n;
    }
    if (value)
        *value = negative ? -v : v;
    return n;
}

} // namespace

int32_t chIsNumberText(const char *text, char decimal_separator) {
    if (!text)
        return 0;
    const char *p = text;
    while (IsBlank(*p))
        ++p;
    if ((*p == '+' || *p == '-') && p[1] == 0)
        return 0;
    int before = ReadDigits(p, nullptr);
    int after = 0;
    if (*p == decimal_separator) {
        ++p;
        while (IsDigit(*p)) {
            ++p;
            ++after;
        }
    }
    if (before + after == 0)
        return 0;
    if (*p == 'e' || *p == 'E') {
        ++p;
        long exponent = 0;
        if (ReadDigits(p, &exponent) == 0 || exponent < -kMaxExponentValue || exponent > kMaxExponentValue)
            return 0;
    }
    while (IsBlank(*p))
        ++p;
    return *p == 0 ? 1 : 0;
}

int32_t chTextToNumber(const char *text, double *out) {
    const char separator = chCurrentDecimalSeparator();
    if (!chIsNumberText(text, separator))
        return 0;
    // The runtime reads "."; a copy stands in for replacing and restoring
    // the separator in the caller's text.
    std::string plain(text);
    for (char &c : plain)
        if (c == separator)
            c = '.';
    if (out)
        *out = std::strtod(plain.c_str(), nullptr);
    return 1;
}

uint32_t chHexTextToNumber(const char *text, const char **end) {
    uint32_t value = 0;
    const char *p = text ? text : "";
    for (uint32_t n = 0; n < kHexLimit && *p; ++n, ++p) {
        const char c = *p;
        uint32_t digit;
        if (IsDigit(c))
            digit = uint32_t(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = uint32_t(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = uint32_t(c - 'A' + 10);
        else
            break;
        value = value * 16 + digit;
    }
    if (end)
        *end = p;
    return value;
}

char *chUnsignedToText(uint32_t value, char *buffer) {
    char reversed[12];
    int n = 0;
    do {
        reversed[n++] = char('0' + value % 10);
        value /= 10;
    } while (value);
    char *p = buffer;
    while (n)
        *p++ = reversed[--n];
    *p = 0;
    return p;
}

int32_t chTextToLong(const char *text) {
    if (!text)
        return 0;
    const std::string cut(text, strnlen(text, kLongLimit));
    return int32_t(std::strtol(cut.c_str(), nullptr, 10));
}

void chDoubleAmpersands(const char *text, char *buffer, uint32_t size) {
    std::string out;
    for (const char *p = text ? text : ""; *p; ++p) {
        out += *p;
        if (*p == '&')
            out += '&';
    }
    // Never leave half of a doubled "&" at the cut.
    if (size > 0 && out.size() > size - 1) {
        out.resize(size - 1);
        size_t amps = 0;
        for (size_t i = out.size(); i > 0 && out[i - 1] == '&'; --i)
            ++amps;
        if (amps % 2)
            out.pop_back();
    }
    Put(out, buffer, size);
}
