// Number and date formats (number_format.h). Every text is built whole and
// then copied into the caller's capacity, so nothing is ever written past
// it: a longer text is cut, a fixed number that cannot fit shows
// asterisks, and thousands separators go in only while room remains.
#include "chart/store/number_format.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "chart/core/engine.h"
#include "chart/core/numeric.h"
#include "platform/base/byteio.h"

namespace {

constexpr uint32_t kSerialCycle = 73050;
constexpr uint32_t kFourYears = 1461;
constexpr uint32_t kLeapDay = 60;
constexpr int32_t kMonthStart[12] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
constexpr double kSecondsPerDay = 86400;
constexpr double kLargestWhole = 2147483647.0;
constexpr double kNegativeTimeShift = 1.0000000001;
constexpr double kValidDate = 35430;      // 31 December 1996
constexpr double kValidTime = 0.99998843; // 23:59:59
constexpr int32_t kResultNumber = 5;
constexpr uint16_t kEuroSymbolId = 505;
constexpr const char *kNoDate = "*********";
constexpr int32_t kLastNamedCurrency = 44;
constexpr int32_t kMaxDecimals = 30;

const ChtCurrency kCurrencies[CHT_CURRENCY_COUNT] = {
    {0, 0, 0, 0, 411},       {455, 11101, 0, 2, 412}, {456, 11102, 0, 2, 413}, {457, 11103, 1, 2, 414},
    {458, 11104, 1, 2, 415}, {469, 11105, 0, 2, 416}, {460, 11106, 0, 2, 417}, {461, 11107, 0, 2, 418},
    {462, 11108, 0, 2, 419}, {463, 11109, 1, 2, 420}, {464, 11110, 0, 2, 421}, {465, 11111, 1, 2, 504},
    {505, 11145, 0, 2, 422}, {466, 11112, 1, 2, 423}, {467, 11113, 1, 2, 424}, {468, 11114, 1, 2, 425},
    {479, 11115, 1, 0, 426}, {470, 11116, 0, 2, 427}, {471, 11117, 1, 2, 428}, {472, 11118, 0, 2, 429},
    {473, 11119, 0, 2, 430}, {474, 11120, 0, 2, 431}, {475, 11121, 0, 0, 432}, {476, 11122, 0, 0, 433},
    {477, 11123, 1, 2, 434}, {478, 11124, 0, 2, 435}, {489, 11125, 0, 2, 436}, {480, 11126, 0, 2, 437},
    {481, 11127, 0, 2, 438}, {482, 11128, 0, 2, 439}, {483, 11129, 1, 2, 440}, {484, 11130, 1, 2, 441},
    {485, 11131, 1, 2, 442}, {486, 11132, 1, 2, 443}, {487, 11133, 0, 2, 444}, {488, 11134, 1, 2, 445},
    {499, 11135, 0, 2, 446}, {490, 11136, 0, 2, 447}, {491, 11137, 0, 2, 448}, {492, 11138, 1, 0, 449},
    {493, 11139, 1, 2, 450}, {494, 11140, 0, 2, 451}, {495, 11141, 0, 2, 452}, {496, 11142, 1, 2, 453},
    {497, 11143, 0, 2, 454}, {498, 11144, 0, 2, 0},
};

struct Era {
    int32_t year, month, day;
    const char *letter;
};
constexpr Era kEras[] = {{1989, 1, 8, "H"}, {1926, 12, 25, "S"}, {1912, 7, 30, "T"}, {1868, 9, 8, "M"}};

void Put(const std::string &text, char *out, uint32_t capacity) {
    if (!out || capacity == 0)
        return;
    const size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}

std::string Printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char *format, ...) {
    char text[128];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// The general form's trailing zeros behind the point.
void TrimZeros(std::string &t) {
    if (t.find_first_of("eE") != std::string::npos)
        return;
    const size_t point = t.find('.');
    if (point == std::string::npos)
        return;
    for (size_t i = point + 1; i < t.size(); ++i)
        if (t[i] < '0' || t[i] > '9')
            return;
    size_t end = t.size();
    while (end > point + 1 && t[end - 1] == '0')
        --end;
    t.resize(end == point + 1 ? point : end);
}

// The digits text with its exponent tidied, the decimal separator put in
// and, when wanted, thousands separators (at most room characters more).
std::string Separate(std::string t, bool thousands, const char *decimal, const char *separator, size_t room) {
    size_t start = 0;
    while (start < t.size() && (t[start] == '-' || t[start] == ' '))
        ++start;
    const size_t e = t.find_first_of("eE", start);
    const bool exponent = e != std::string::npos;
    if (exponent && t.size() > 5) {
        t[e] = 'E';
        size_t digits = e + 1;
        if (digits < t.size() && (t[digits] == '+' || t[digits] == '-'))
            ++digits;
        for (int dropped = 0; dropped < 2 && digits + 1 < t.size() && t[digits] == '0'; ++dropped)
            t.erase(digits, 1);
    }
    const size_t point = t.find('.', start);
    const size_t integer_end = point == std::string::npos ? (exponent ? t.find('E', start) : t.size()) : point;
    if (point != std::string::npos)
        t.replace(point, 1, decimal);
    const std::string sep = separator;
    if (thousands && !exponent && t.size() - start >= 4 && !sep.empty()) {
        for (size_t at = integer_end; at > start + 3 && room >= sep.size(); room -= sep.size()) {
            at -= 3;
            t.insert(at, sep);
        }
    }
    return t;
}

std::string CurrencyText(int32_t index, bool code_form) {
    char text[64];
    chCurrencyText(index, code_form, text, sizeof text);
    return text;
}

std::string Number(double value, const ChtNumberFormat &f, uint32_t capacity) {
    const int32_t currency = f.sub;
    const bool has_currency = currency != 0 && currency > -CHT_CURRENCY_COUNT && currency < CHT_CURRENCY_COUNT;
    const bool negative = value < 0.0;
    const bool paren_sign = f.thousands || has_currency;
    if (negative && paren_sign)
        value = -value;
    if (f.percent)
        value *= 100;
    const int32_t absolute = currency < 0 ? -currency : currency;
    const bool after = has_currency && chCurrency(absolute).after;
    std::string prefix, suffix;
    if (f.parentheses)
        prefix += '(';
    if (has_currency) {
        if (negative)
            prefix += '(';
        if (currency < 0)
            prefix += CurrencyText(absolute, true);
        else if (!after)
            prefix += CurrencyText(currency, false);
        if (currency > 0 && after)
            suffix += CurrencyText(currency, false);
        if (negative)
            suffix += ')';
    } else if (negative && paren_sign) {
        prefix += '(';
        suffix += ')';
    }
    if (f.percent)
        suffix += '%';
    if (f.parentheses)
        suffix += ')';

    const int decimals = f.decimals < 0 ? 0 : (f.decimals > kMaxDecimals ? kMaxDecimals : f.decimals);
    char digits[512];
    std::snprintf(digits, sizeof digits, f.scientific ? "%.*e" : "%.*f", decimals, value);
    const size_t fixed = prefix.size() + std::strlen(digits) + suffix.size();
    if (capacity > 0 && fixed > capacity - 1)
        return std::string(capacity - 1, '*');
    const char *decimal = chIntlText(has_currency ? CHT_INTL_MONEY_DECIMAL : CHT_INTL_DECIMAL);
    const char *separator = chIntlText(has_currency ? CHT_INTL_MONEY_THOUSANDS : CHT_INTL_THOUSANDS);
    const size_t room = capacity > 0 ? capacity - 1 - fixed : 0;
    return prefix + Separate(digits, paren_sign, decimal, separator, room) + suffix;
}

std::string General(double value, const ChtNumberFormat &f) {
    std::string prefix, suffix;
    if (f.parentheses)
        prefix += '(';
    if (f.parentheses)
        suffix += ')';
    std::string t = Printf("%.12g", value);
    TrimZeros(t);
    const size_t point = t.find('.');
    if (point != std::string::npos)
        t.replace(point, 1, chIntlText(CHT_INTL_DECIMAL));
    return prefix + t + suffix;
}

const Era *EraOf(const ChtDate &d) {
    const int32_t year = d.year + 1900;
    for (const Era &e : kEras)
        if (year > e.year || (year == e.year && (d.month > e.month || (d.month == e.month && d.day >= e.day))))
            return &e;
    return nullptr;
}

bool Japanese() { return chIntlWord(CHT_INTL_LOCALE) == CHT_LOCALE_JAPANESE; }

bool DateText(double serial, int32_t sub, std::string *out) {
    const ChtDate d = chSerialToDate(serial);
    const int32_t yy = d.year % 100, yyyy = d.year + 1900;
    const char *mon = chMonthName(d.month);
    const char sep = chIntlText(CHT_INTL_DATE_SEPARATOR)[0] ? chIntlText(CHT_INTL_DATE_SEPARATOR)[0] : '/';
    const bool day_first = chIntlWord(CHT_INTL_DATE_ORDER) != 0;
    const int32_t first = day_first ? d.day : d.month, second = day_first ? d.month : d.day;
    if (Japanese()) {
        const bool old = yyyy < 2000;
        switch (sub) {
        case 0:
            *out = old ? Printf("%02d/%02d/%02d", yy, d.month, d.day) : Printf("%04d/%02d/%02d", yyyy, d.month, d.day);
            return true;
        case 1:
            *out = old ? Printf("%02d/%02d", yy, d.month) : Printf("%04d/%02d", yyyy, d.month);
            return true;
        case 2:
            *out = Printf("%02d/%02d", d.month, d.day);
            return true;
        case 3: {
            // Before the first era there is no era letter: the year shows
            // as it is.
            const Era *e = EraOf(d);
            *out = Printf("%s%.2d.%.2d.%.2d", e ? e->letter : "", e ? yyyy - e->year + 1 : yyyy, d.month, d.day);
            return true;
        }
        case 4:
            *out = Printf("%02d.%02d", d.month, d.day);
            return true;
        case 5:
            *out = old ? Printf("%02d/%02d/%02d", d.day, d.month, yy) : Printf("%02d/%02d/%04d", d.day, d.month, yyyy);
            return true;
        default:
            return false;
        }
    }
    switch (sub) {
    case 0:
        *out = Printf("%02d%c%s%c%02d", d.day, '-', mon, '-', yy);
        return true;
    case 1:
        *out = Printf("%02d%c%s", d.day, '-', mon);
        return true;
    case 2:
        *out = Printf("%s%c%02d", mon, '-', yy);
        return true;
    case 3:
        *out = Printf("%02d%c%02d%c%02d", first, sep, second, sep, yy);
        return true;
    case 4:
        *out = Printf("%02d%c%02d", first, sep, second);
        return true;
    case 5:
        *out = Printf("%02d%c%s%c%04d", d.day, '-', mon, '-', yyyy);
        return true;
    case 6:
        *out = Printf("%s%c%04d", mon, '-', yyyy);
        return true;
    case 7:
        *out = Printf("%02d%c%02d%c%04d", first, sep, second, sep, yyyy);
        return true;
    default:
        return false;
    }
}

bool TimeText(double value, int32_t sub, std::string *out) {
    if (sub < 0 || sub > 3)
        return false;
    if (value < 0)
        value += kNegativeTimeShift;
    if (value > kLargestWhole)
        value -= std::floor(value);
    const double fraction = value - double(chDoubleToInteger(value));
    const int64_t total = chDoubleToInteger(fraction * kSecondsPerDay);
    int32_t hours = int32_t(total / 3600), minutes = int32_t(total / 60 % 60), seconds = int32_t(total % 60);
    std::string designator;
    if (sub <= 1) {
        if (hours < 12) {
            designator = std::string(" ") + chIntlText(CHT_INTL_MORNING);
            if (hours == 0)
                hours = 12;
        } else {
            designator = std::string(" ") + chIntlText(CHT_INTL_AFTERNOON);
            if (hours > 12)
                hours -= 12;
        }
    }
    const char sep = chIntlText(CHT_INTL_TIME_SEPARATOR)[0] ? chIntlText(CHT_INTL_TIME_SEPARATOR)[0] : ':';
    const bool zero = chIntlWord(CHT_INTL_HOUR_ZERO) != 0;
    const bool with_seconds = sub == 0 || sub == 2;
    if (with_seconds)
        *out = zero ? Printf("%02d%c%02d%c%02d%s", hours, sep, minutes, sep, seconds, designator.c_str())
                    : Printf("%d%c%02d%c%02d%s", hours, sep, minutes, sep, seconds, designator.c_str());
    else
        *out = zero ? Printf("%02d%c%02d%s", hours, sep, minutes, designator.c_str())
                    : Printf("%d%c%02d%s", hours, sep, minutes, designator.c_str());
    return true;
}

} // namespace

const ChtCurrency &chCurrency(int32_t index) {
    return kCurrencies[index >= 0 && index < CHT_CURRENCY_COUNT ? index : 0];
}

void chCurrencyText(int32_t index, bool code_form, char *buffer, uint32_t size) {
    if (!buffer || size == 0)
        return;
    buffer[0] = 0;
    const ChtCurrency &c = chCurrency(index);
    const uint16_t id = code_form ? c.code_id : c.symbol_id;
    if (id == kEuroSymbolId) {
        // The euro of this code page and a space.
        Put("\x80 ", buffer, size);
        return;
    }
    if (id)
        chLoadResString(id, buffer, int32_t(size));
}

ChtDate chSerialToDate(double serial) {
    const uint32_t v = uint32_t(chDoubleToInteger(std::fabs(serial)));
    const uint32_t a = (v - 1u) % kSerialCycle;
    const uint32_t r = a % kFourYears;
    const uint32_t shifted = a + 3 * (a / kFourYears) + (r > kLeapDay ? (r - kLeapDay) / 365 : 0);
    ChtDate d;
    d.year = int32_t(shifted / 366);
    const int32_t day = int32_t(shifted % 366);
    int32_t m = 0;
    for (int32_t i = 0; i < 12; ++i)
        if (kMonthStart[i] <= day)
            m = i;
    d.month = m + 1;
    d.day = day - kMonthStart[m] + 1;
    return d;
}

bool chFormatDate(double serial, int32_t sub, char *out, uint32_t capacity) {
    std::string text;
    if (!DateText(serial, sub, &text))
        return false;
    Put(text, out, capacity);
    return true;
}

bool chFormatTime(double value, int32_t sub, char *out, uint32_t capacity) {
    std::string text;
    if (!TimeText(value, sub, &text))
        return false;
    Put(text, out, capacity);
    return true;
}

int32_t chFormatNumber(double value, const ChtNumberFormat &f, char *out, uint32_t capacity) {
    if (!out || capacity == 0)
        return 0;
    out[0] = 0;
    std::string text;
    switch (f.kind) {
    case CHT_NF_GENERAL:
        text = General(value, f);
        break;
    case CHT_NF_NUMBER:
        Put(Number(value, f, capacity), out, capacity);
        return kResultNumber;
    case CHT_NF_DATE:
        // Serials below 1 (and no number) have no date: asterisks.
        if (value >= 1.0) {
            std::string date;
            DateText(value, f.sub, &date);
            text = (f.parentheses ? "(" : "") + date + (f.parentheses ? ")" : "");
        } else {
            text = kNoDate;
        }
        break;
    case CHT_NF_TIME: {
        std::string time;
        TimeText(value, f.sub, &time);
        text = (f.parentheses ? "(" : "") + time + (f.parentheses ? ")" : "");
        break;
    }
    default:
        break;
    }
    Put(text, out, capacity);
    return 0;
}

int32_t chFormatValid(uint8_t kind, int32_t sub) {
    std::string text;
    switch (kind) {
    case CHT_NF_NUMBER:
        return sub >= 0 && sub <= kLastNamedCurrency ? kCurrencies[sub].name_id : 0;
    case CHT_NF_DATE:
        return DateText(kValidDate, sub, &text) ? 1 : 0;
    case CHT_NF_TIME:
        return TimeText(kValidTime, sub, &text) ? 1 : 0;
    default:
        return 0;
    }
}

void chEncodeNumberFormat(const ChtNumberFormat &f, uint8_t out[CHT_NF_RECORD_BYTES]) {
    out[0] = f.kind;
    kst::StoreLE16(out + 1, uint16_t(f.sub));
    kst::StoreLE32(out + 3, uint32_t(f.thousands));
    kst::StoreLE32(out + 7, uint32_t(f.parentheses));
    kst::StoreLE32(out + 11, uint32_t(f.scientific));
    kst::StoreLE32(out + 15, uint32_t(f.percent));
    kst::StoreLE16(out + 19, uint16_t(f.decimals));
}

bool chDecodeNumberFormat(const uint8_t *bytes, uint32_t size, ChtNumberFormat *f) {
    if (!bytes || !f || size < CHT_NF_RECORD_BYTES)
        return false;
    f->kind = bytes[0];
    f->sub = f->kind == CHT_NF_CUSTOM ? 0 : int16_t(kst::LoadLE16(bytes + 1));
    f->thousands = int32_t(kst::LoadLE32(bytes + 3));
    f->parentheses = int32_t(kst::LoadLE32(bytes + 7));
    f->scientific = int32_t(kst::LoadLE32(bytes + 11));
    f->percent = int32_t(kst::LoadLE32(bytes + 15));
    f->decimals = int16_t(kst::LoadLE16(bytes + 19));
    return true;
}
