// Validation of number texts typed for a number field (XValidNum and its
// companions): separators of the expression library's locale, the currency
// symbol of the driver settings, sign, parentheses and percent sign, checked
// against the field's width and decimals.
#include <cstring>
#include <string>

#include "dataobj/state/expr_link.h"
#include "dataobj/state/state.h"
#include "zvsqry01/xapi.h"

namespace {

struct Separators {
    char thousands;
    char decimal;
};

Separators CurrentSeparators() {
    const ExprLocale *loc = dataobj::State().locale;
    if (loc != nullptr)
        return {loc->thousandsSeparator, loc->decimalSeparator};
    return {',', '.'};
}

const char *CurrencySymbol() {
    const dataobj::LibraryState &s = dataobj::State();
    return s.intl.currency[0] ? s.intl.currency : "$";
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool EqualNoCase(const char *a, const char *b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 32);
        if (x != y || x == 0)
            return false;
    }
    return true;
}

// Significant digits of the integer part of the number at text: leading
// characters that are no digit, or are "0", are skipped; then the digits of
// the rest of the integer part are counted (thousands separators inside it
// are passed over, not counted). *fraction receives the character after the
// decimal separator, or null when there is none.
int32_t IntegerDigits(const char *text, const char **fraction) {
    Separators sep = CurrentSeparators();
    const char *p = text;
    *fraction = nullptr;
    while (*p && *p != sep.decimal && (!IsDigit(*p) || *p == '0'))
        ++p;
    int32_t count = 0;
    for (; *p && *p != sep.decimal; ++p) {
        if (IsDigit(*p))
            ++count;
        else if (*p != sep.thousands)
            break;
    }
    if (*p == sep.decimal)
        *fraction = p + 1;
    else {
        // A run stopped early: look for the separator further on.
        const char *q = std::strchr(p, sep.decimal);
        *fraction = q ? q + 1 : nullptr;
    }
    return count;
}

} // namespace

KST_API int32_t XValidNumXtra(const char **cursor, int32_t *currencySeen, int32_t *percentSeen, int32_t *openSeen,
                              int32_t *closeSeen, int32_t *minusSeen, int32_t currencyLength) {
    const char *p = *cursor;
    const char *currency = CurrencySymbol();
    int32_t ok = 1;
    for (;;) {
        char c = *p;
        int32_t *flag = nullptr;
        size_t len = 1;
        if (c == ' ' || c == '\t') {
            ++p;
            continue;
        }
        if (c == '%')
            flag = percentSeen;
        else if (c == '-')
            flag = minusSeen;
        else if (c == '(')
            flag = openSeen;
        else if (c == ')') {
            if (!*openSeen) {
                ok = 0;
                break;
            }
            flag = closeSeen;
        } else if (currencyLength > 0 && c != 0 && EqualNoCase(p, currency, static_cast<size_t>(currencyLength))) {
            flag = currencySeen;
            len = static_cast<size_t>(currencyLength);
        }
        if (flag == nullptr)
            break;
        if (*flag) {
            ok = 0;
            break;
        }
        *flag = 1;
        p += len;
    }
    *cursor = p;
    return ok;
}

KST_API int32_t XvalidFixed(int32_t width, int32_t decimals, const char *digits, int32_t negative) {
    (void)decimals;
    const char *fraction;
    int32_t count = IntegerDigits(digits, &fraction);
    return count + (negative ? 1 : 0) <= width ? 1 : 0;
}

KST_API int32_t XvalidPrec(int32_t precision, const char *digits) {
    const char *fraction;
    int32_t count = IntegerDigits(digits, &fraction);
    if (count > precision)
        return 0;
    if (precision > 0)
        return 1;
    if (count == 0 && fraction != nullptr) {
        int32_t zeros = 0;
        const char *p = fraction;
        while (*p == '0')
            ++zeros, ++p;
        if (IsDigit(*p) && zeros < -precision)
            return 0;
    }
    return 1;
}

KST_API int32_t XValidNum(const FieldDescriptor *desc, const char *text, double *value, int32_t *status) {
    Separators sep = CurrentSeparators();
    int32_t currencyLength = static_cast<int32_t>(std::strlen(CurrencySymbol()));
    int32_t currency = 0, percent = 0, open = 0, close = 0, minus = 0;
    const char *p = text;

    if (!XValidNumXtra(&p, &currency, &percent, &open, &close, &minus, currencyLength) || close)
        return 0;
    const char *number = p;
    while (IsDigit(*p) || (*p == sep.thousands && *p != 0))
        ++p;
    if (*p == sep.decimal && *p != 0) {
        ++p;
        while (IsDigit(*p) || (*p == sep.thousands && *p != 0))
            ++p;
    }
    std::string digits(number, p);
    if (!XValidNumXtra(&p, &currency, &percent, &open, &close, &minus, currencyLength))
        return 0;
    if ((open && !close) || *p != 0)
        return 0;
    int32_t negative = (minus || (open && close)) ? 1 : 0;

    int32_t w = desc->width, d = desc->decimals;
    int32_t error = 0;
    if (d == -1) {
        if (w != 0 && !XvalidPrec(w, digits.c_str()))
            return 0;
        *value = dataobj::ConvertNumberText(text, 64, 64, &error);
    } else if (d == -2) {
        *value = dataobj::ConvertNumberText(text, 64, 64, &error);
        if (error == 0 && w == 15 && (*value < -32767.0 || *value > 32767.0)) {
            *status = error;
            return 0;
        }
    } else {
        if (!XvalidFixed(w, d, digits.c_str(), negative))
            return 0;
        *value = dataobj::ConvertNumberText(text, 64, d, &error);
    }
    *status = error;
    return 1;
}
