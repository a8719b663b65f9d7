// The number-text reader (number_text.h).
#include "chart/data/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "chart/data/data_sheet.h"
#include "chart/data/error_queue.h"
#include "chart/data/number_text_internal.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/profile.h"

namespace {

constexpr uint32_t kExponentTail = 10; // an exponent is read only this close to the end
constexpr uint32_t kExponentWidth = 15;
constexpr int kSeparatorBytes = 8;
constexpr int kMaxExponent = 400;

struct Separators {
    char decimal = '.';
    char thousands = ',';
    char currency[kSeparatorBytes] = "$";
};

Separators ReadSeparators() {
    Separators s;
    char text[kSeparatorBytes];
    if (GetProfileStringA("intl", "sDecimal", ".", text, sizeof text) > 0 && text[0])
        s.decimal = text[0];
    if (GetProfileStringA("intl", "sThousand", ",", text, sizeof text) > 0 && text[0])
        s.thousands = text[0];
    GetProfileStringA("intl", "sCurrency", "$", s.currency, sizeof s.currency);
    return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

} // namespace

int32_t chReadNumberText(const char *input, char *plain, uint32_t plain_size) {
    if (plain && plain_size > 0)
        plain[0] = 0;
    if (!input)
        return 0;
    const std::string text(input, strnlen(input, CHT_NUMBER_TEXT_LIMIT));
    const Separators sep = ReadSeparators();
    const size_t currency_length = std::strlen(sep.currency);

    std::string collected;
    bool negative = false, percent = false, decimal_seen = false, thousands_seen = false;
    bool counting = true;
    int digits = 0, group = 0;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (currency_length && text.compare(i, currency_length, sep.currency) == 0) {
            i += currency_length;
            continue;
        }
        if ((c == 'e' || c == 'E') && text.size() - i < kExponentTail) {
            const size_t after = i + 1;
            if (after < text.size() && (text[after] == '+' || text[after] == '-' || IsDigit(text[after]))) {
                const bool divide = text[after] == '-';
                const size_t start = IsDigit(text[after]) ? after : after + 1;
                int k = 0;
                for (size_t j = start; j < text.size(); ++j) {
                    if (!IsDigit(text[j]))
                        return 0;
                    k = k * 10 + (text[j] - '0');
                    if (k > kMaxExponent)
                        return 0;
                }
                double v = std::strtod(collected.c_str(), nullptr);
                v = divide ? v / std::pow(10.0, k) : v * std::pow(10.0, k);
                collected = chGeneralText(v, kExponentWidth, '.');
                if (collected.empty() || collected.find('E') != std::string::npos)
                    return 0;
                if (collected[0] == '-') {
                    negative = !negative;
                    collected.erase(0, 1);
                }
                if (!digits)
                    digits = 1;
                break;
            }
            ++i;
            continue;
        }
        if (IsLetter(c))
            return 0;
        if (c == '-') {
            if (negative)
                return 0;
            if (digits && i + 1 < text.size()) {
                counting = false;
                digits = 0;
            } else {
                negative = true;
            }
        } else if (c == '(' || c == ' ') {
        } else if (c == ')') {
            negative = true;
        } else if (c == '%') {
            percent = true;
        } else if (c == '/' || c == '\\') {
            return 0;
        } else if (c == sep.decimal) {
            if (decimal_seen)
                return 0;
            if (thousands_seen && group != 3)
                return 0;
            decimal_seen = true;
            thousands_seen = false;
            collected += '.';
        } else if (c == sep.thousands) {
            if (decimal_seen)
                return 0;
            if (thousands_seen && group != 3)
                return 0;
            thousands_seen = true;
            group = 0;
        } else if (IsDigit(c)) {
            collected += c;
            if (counting)
                ++digits;
            if (thousands_seen && !decimal_seen)
                ++group;
        } else {
            return 0;
        }
        ++i;
    }
    if (!digits) {
        for (char c : text)
            if (c != ' ')
                return 0;
    }
    if (thousands_seen && group != 3)
        return 0;
    std::string result = (negative ? "-" : "") + collected;
    if (percent && digits) {
        result = chGeneralText(std::strtod(result.c_str(), nullptr) * 0.01, CHT_NUMBER_TEXT_LIMIT, '.');
    }
    if (plain && plain_size > 0)
        std::snprintf(plain, plain_size, "%s", result.c_str());
    return 1;
}

double chTextNumber(const char *text) {
    char plain[CHT_NUMBER_PLAIN_BYTES];
    if (!chReadNumberText(text, plain, sizeof plain) || !plain[0] || std::strcmp(plain, "-") == 0)
        return CHT_NO_NUMBER;
    return std::strtod(plain, nullptr);
}

int32_t chTextToSheet(const char *text, ChtSheetRange *out) {
    constexpr uint16_t kErrorNoMemory = 1;
    if (out)
        *out = ChtSheetRange{};
    ChtDataSheet *sheet = nullptr;
    if (!chSheetCreate(&sheet))
        return chErrorQueue(0, kErrorNoMemory);
    const std::string t = text ? text : "";
    // The first line's field count.
    uint32_t fields = 1;
    for (size_t p = 0; p < t.size() && t[p] != '\r' && t[p] != '\f'; ++p)
        if (t[p] == '\t')
            ++fields;

    uint32_t line = 0, field = 1, line_ends = 0;
    size_t i = 0;
    bool ended_after_field = false;
    while (i < t.size()) {
        // One field: up to a tab, a carriage return, a form feed or the limit.
        const size_t start = i;
        while (i < t.size() && t[i] != '\t' && t[i] != '\r' && t[i] != '\f' && i - start < CHT_PASTE_FIELD_LIMIT)
            ++i;
        if (line < CHT_SHEET_MAX_INDEX && field < CHT_SHEET_MAX_INDEX)
            chSheetSetGridText(sheet, uint16_t(field), uint16_t(line), t.substr(start, i - start).c_str());
        if (i >= t.size()) {
            ended_after_field = true;
            break;
        }
        if (t[i] == '\t') {
            ++field;
            ++i;
            // A tab at the very end leaves an empty last field.
            ended_after_field = i >= t.size();
            continue;
        }
        // A line end, and what it skips.
        ++line_ends;
        ++line;
        field = 1;
        if (t.compare(i, 3, "\r\n\f") == 0) {
            i += 3;
            if (t.compare(i, 2, "\r\n") == 0 || t.compare(i, 2, "\n\r") == 0)
                i += 2;
        } else if (t.compare(i, 2, "\r\n") == 0 || t.compare(i, 2, "\n\r") == 0) {
            i += 2;
        } else {
            i += 1;
        }
    }
    uint32_t end_row = line_ends + (ended_after_field ? 1 : 0);
    if (t.empty() || t.back() == '\t')
        end_row += 1;
    if (out) {
        out->sheet = sheet;
        out->first_column = 1;
        out->first_row = 0;
        out->end_column = uint16_t(fields + 1 > UINT16_MAX ? UINT16_MAX : fields + 1);
        out->end_row = uint16_t(end_row > UINT16_MAX ? UINT16_MAX : end_row);
        out->zero = 0;
        out->flag = 1;
    } else {
        chSheetRelease(sheet);
    }
    return 0;
}

uint32_t chSheetRangeToText(const ChtSheetRange *range) {
    if (!range || !range->sheet)
        return 0;
    std::string text;
    char cell[CHT_PASTE_FIELD_LIMIT * 2 + 2];
    for (uint32_t row = range->first_row; row < range->end_row; ++row) {
        for (uint32_t column = range->first_column; column < range->end_column; ++column) {
            if (column != range->first_column)
                text += '\t';
            chSheetGetGridText(range->sheet, uint16_t(column), uint16_t(row), cell, sizeof cell);
            text += cell;
        }
        text += "\r\n";
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1);
    if (!block)
        return 0;
    char *p = static_cast<char *>(GlobalLock(block));
    if (!p) {
        GlobalFree(block);
        return 0;
    }
    std::memcpy(p, text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    return block.Value();
}
