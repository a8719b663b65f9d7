// Number and date format pictures: formatting values through stored picture
// codes, compiling typed pictures into codes, and turning codes back into the
// characters users type.
//
// Pictures come from stored code and documents: every routine here works on
// a counted picture and a growing output text, so no picture, however made,
// writes past a buffer.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kstrexpr/code.h"
#include "kstrexpr/text.h"
#include "misc/exprcode.h"
#include "misc/exprplat.h"
#include "misc/funcs.h"
#include "misc/values.h"

namespace kx {

// Index of the next byte equal to code in [from, end), or end.
size_t FindCode(const uint8_t *p, size_t from, size_t end, uint8_t code) {
    while (from < end && p[from] != code)
        ++from;
    return from;
}

namespace {

constexpr double kTolerance = 1e-10;

bool IsPlaceholder(uint8_t c) { return c >= NPIC_ZERO && c <= NPIC_DIGIT_LEFT; }
bool IsCondition(uint8_t c) { return c >= NPIC_IF_EQUAL && c <= NPIC_IF_MORE; }

// Whether |value| passes the condition code c with N integer digits.
bool ConditionHolds(uint8_t c, uint8_t n, double v) {
    switch (c) {
    case NPIC_IF_EQUAL:
        return v >= std::pow(10.0, n - 1) - kTolerance && v < std::pow(10.0, n) - kTolerance;
    case NPIC_IF_LESS:
        return v < std::pow(10.0, n - 1) - kTolerance;
    default:
        return v >= std::pow(10.0, n) - kTolerance;
    }
}

// The digits of v rounded to `decimals` places: integer digits without
// leading zeros, then exactly `decimals` fraction digits.
void FixedDigits(double v, int32_t decimals, std::string *intDigits, std::string *fracDigits) {
    if (decimals > 340)
        decimals = 340;
    const int n = std::snprintf(nullptr, 0, "%.*f", decimals, v);
    std::vector<char> buf(static_cast<size_t>(n > 0 ? n : 0) + 1, 0);
    if (n > 0 && std::snprintf(buf.data(), buf.size(), "%.*f", decimals, v) != n)
        buf[0] = 0;
    const std::string s(buf.data());
    size_t dot = s.find('.');
    std::string ip = s.substr(0, dot);
    *fracDigits = dot == std::string::npos ? std::string() : s.substr(dot + 1);
    size_t nz = ip.find_first_not_of('0');
    *intDigits = nz == std::string::npos ? std::string() : ip.substr(nz);
}

// Reverse-building output: bytes are pushed right to left.
struct Reverse {
    std::string out;
    void Put(char c) { out += c; }
};

// Copies the literal that ends (from the right) at the code 12 at index i,
// moving i to its opening code 12. Returns false when it is not closed.
bool CopyLiteralLeftwards(const uint8_t *p, size_t begin, size_t *i, Reverse *r) {
    size_t k = *i;
    while (k > begin) {
        --k;
        if (p[k] == NPIC_QUOTE) {
            *i = k;
            return true;
        }
        r->Put(static_cast<char>(p[k]));
    }
    *i = begin;
    return false;
}

} // namespace

std::string FormatNumberPicture(const uint8_t *pic, size_t length, double value) {
    const ExprLocale &l = Loc();
    if (std::isnan(value))
        value = 0;
    length = strnlen(reinterpret_cast<const char *>(pic), length);
    const bool negative = value < -kTolerance;
    double v = std::fabs(value);

    // Section choice.
    size_t s = 0;
    while (s < length && pic[s] == ' ')
        ++s;
    while (s < length && IsCondition(pic[s])) {
        const uint8_t n = s + 1 < length ? pic[s + 1] : 0;
        if (ConditionHolds(pic[s], n, v)) {
            s += 2;
            while (s < length && pic[s] == ' ')
                ++s;
            break;
        }
        size_t bar = FindCode(pic, s + 2 < length ? s + 2 : length, length, NPIC_SECTION);
        if (bar == length)
            return std::string();
        s = bar + 1;
        while (s < length && pic[s] == ' ')
            ++s;
    }
    size_t e = FindCode(pic, s, length, NPIC_SECTION);
    // Positive part up to code 1; a negative value uses the part after it.
    bool minus = negative;
    size_t semi = FindCode(pic, s, e, NPIC_NEGATIVE);
    if (negative && semi < e) {
        s = semi + 1;
        e = FindCode(pic, s, e, NPIC_NEGATIVE);
        minus = false;
    } else {
        e = semi;
    }

    // Scan: percent, exponent, grouping, decimal point, literals.
    bool sci = false, grouping = false;
    size_t point = e, expAt = e;
    for (size_t i = s; i < e; ++i) {
        const uint8_t c = pic[i];
        if (c == NPIC_PERCENT) {
            v *= 100;
        } else if ((c == NPIC_EXP_UPPER || c == NPIC_EXP_LOWER) && !sci) {
            sci = true;
            expAt = i;
        } else if (c == NPIC_GROUP) {
            grouping = true;
        } else if (c == NPIC_POINT || c == NPIC_POINT_LEFT) {
            if (!sci)
                point = i;
        } else if (c == NPIC_QUOTE) {
            size_t close = FindCode(pic, i + 1, e, NPIC_QUOTE);
            if (close == e)
                return std::string();
            i = close;
        }
    }
    int32_t exponent = 0;
    if (sci && v != 0 && std::isfinite(v)) {
        while (v >= 10) {
            v /= 10;
            ++exponent;
        }
        while (v < 1) {
            v *= 10;
            --exponent;
        }
    }
    const size_t mantEnd = sci ? expAt : e;
    int32_t decimals = 0;
    if (point < mantEnd) {
        for (size_t i = point + 1; i < mantEnd; ++i) {
            if (pic[i] == NPIC_QUOTE) {
                i = FindCode(pic, i + 1, mantEnd, NPIC_QUOTE);
                continue;
            }
            if (IsPlaceholder(pic[i]))
                ++decimals;
        }
    }
    std::string intDigits, fracDigits;
    FixedDigits(v, decimals, &intDigits, &fracDigits);

    Reverse r;
    // Exponent part first (right of the exponent letter).
    if (sci) {
        std::string ed = std::to_string(exponent < 0 ? -exponent : exponent);
        int32_t left = static_cast<int32_t>(ed.size());
        bool plus = false;
        for (size_t i = expAt + 1; i < e; ++i)
            plus = plus || pic[i] == NPIC_PLUS;
        size_t i = e;
        while (i > expAt + 1) {
            --i;
            const uint8_t c = pic[i];
            if (IsPlaceholder(c)) {
                const bool leftmost = c == NPIC_ZERO_LEFT || c == NPIC_DIGIT_LEFT;
                const bool zero = c == NPIC_ZERO || c == NPIC_ZERO_LEFT;
                if (left == 0) {
                    if (zero)
                        r.Put('0');
                } else if (leftmost) {
                    while (left > 0)
                        r.Put(ed[static_cast<size_t>(--left)]);
                } else {
                    r.Put(ed[static_cast<size_t>(--left)]);
                }
            } else if (c == NPIC_PERCENT) {
                r.Put('%');
            } else if (c == NPIC_GROUP) {
                r.Put(l.thousandsSeparator);
            } else if (c == NPIC_POINT || c == NPIC_POINT_LEFT) {
                r.Put(l.decimalSeparator);
            } else if (c == NPIC_QUOTE) {
                CopyLiteralLeftwards(pic, expAt + 1, &i, &r);
            } else if (c == NPIC_PLUS || c == NPIC_MINUS) {
                // sign codes write nothing here
            } else {
                r.Put(static_cast<char>(c));
            }
        }
        if (exponent < 0)
            r.Put('-');
        else if (exponent > 0 && plus)
            r.Put('+');
        r.Put(pic[expAt] == NPIC_EXP_UPPER ? 'E' : 'e');
    }

    // Mantissa, walking leftwards.
    bool inFraction = point < mantEnd;
    int32_t fracLeft = static_cast<int32_t>(fracDigits.size());
    int32_t intLeft = static_cast<int32_t>(intDigits.size());
    bool dropping = true;    // trailing zeros under "#" are dropped
    bool wroteDigit = false; // a digit stands right of the current place
    int32_t intCount = 0;    // integer digits written, for grouping
    auto putInt = [&](char d) {
        if (grouping && intCount > 0 && intCount % 3 == 0)
            r.Put(l.thousandsSeparator);
        r.Put(d);
        ++intCount;
        wroteDigit = true;
    };
    size_t i = mantEnd;
    while (i > s) {
        --i;
        const uint8_t c = pic[i];
        if (IsPlaceholder(c)) {
            const bool zero = c == NPIC_ZERO || c == NPIC_ZERO_LEFT;
            const bool leftmost = c == NPIC_ZERO_LEFT || c == NPIC_DIGIT_LEFT;
            if (inFraction) {
                if (fracLeft > 0) {
                    char d = fracDigits[static_cast<size_t>(--fracLeft)];
                    if (!zero && dropping && d == '0')
                        continue;
                    dropping = false;
                    r.Put(d);
                    wroteDigit = true;
                } else if (zero || !dropping) {
                    r.Put('0');
                    wroteDigit = true;
                }
                continue;
            }
            if (intLeft > 0) {
                putInt(intDigits[static_cast<size_t>(--intLeft)]);
                if (leftmost)
                    while (intLeft > 0)
                        putInt(intDigits[static_cast<size_t>(--intLeft)]);
            } else if (zero) {
                putInt('0');
            }
        } else if (c == NPIC_POINT || c == NPIC_POINT_LEFT) {
            if (inFraction && i == point) {
                if (wroteDigit)
                    r.Put(l.decimalSeparator);
                inFraction = false;
                if (c == NPIC_POINT_LEFT)
                    while (intLeft > 0)
                        putInt(intDigits[static_cast<size_t>(--intLeft)]);
            } else {
                r.Put(l.decimalSeparator);
            }
        } else if (c == NPIC_PERCENT) {
            r.Put('%');
        } else if (c == NPIC_GROUP || c == NPIC_PLUS || c == NPIC_MINUS) {
            // no output
        } else if (c == NPIC_QUOTE) {
            CopyLiteralLeftwards(pic, s, &i, &r);
        } else {
            r.Put(static_cast<char>(c));
        }
    }
    if (minus)
        r.Put('-');
    std::reverse(r.out.begin(), r.out.end());
    return r.out;
}

// ---------------------------------------------------------------------------
// Date pictures.

int32_t FormatDatePicture(const uint8_t *pic, size_t length, uint32_t date, size_t size, std::string *out) {
    out->clear();
    uint32_t y, m, d;
    if (SplitDate(date, &y, &m, &d) != 0)
        return EXPR_ERR_MALFORMED;
    if (size == 0)
        return EXPR_ERR_FULL;
    const size_t room = size - 1;
    const ExprLocale &l = Loc();
    auto put = [&](const std::string &t) {
        if (out->size() + t.size() > room)
            return false;
        *out += t;
        return true;
    };
    auto name = [](const char *n) { return std::string(n ? n : ""); };
    char buf[32];
    size_t i = 0;
    while (i < length && pic[i] != 0) {
        const uint8_t c = pic[i];
        if (c >= 1 && c <= 6) {
            size_t n = 1;
            while (i + n < length && pic[i + n] == c)
                ++n;
            i += n;
            std::string t;
            switch (c) {
            case 1:
                if (n <= 2) {
                    std::snprintf(buf, sizeof buf, n == 1 ? "%u" : "%02u", m);
                    t = buf;
                } else {
                    t = name(n == 3 ? l.monthShortNames[m - 1] : l.monthNames[m - 1]);
                }
                break;
            case 2:
                if (n <= 2) {
                    std::snprintf(buf, sizeof buf, n == 1 ? "%u" : "%02u", d);
                    t = buf;
                } else {
                    t = name(n == 3 ? l.dayShortNames[date % 7] : l.dayNames[date % 7]);
                }
                break;
            case 3:
                if (n != 2 && room - out->size() < 6)
                    return EXPR_ERR_FULL;
                std::snprintf(buf, sizeof buf, n == 1 ? "%u" : n == 2 ? "%02u" : "%04u", n == 2 ? y % 100 : y);
                t = buf;
                break;
            default: {
                const uint32_t part = c == 4 ? (m - 1) / 3 : c == 5 ? (m - 1) / 4 : (m - 1) / 6;
                if (n == 1) {
                    std::snprintf(buf, sizeof buf, "%u", part + 1);
                    t = buf;
                } else {
                    t = name(n == 2 ? l.ordinalTexts[part] : l.ordinalShortTexts[part]);
                }
                break;
            }
            }
            if (!put(t))
                return EXPR_ERR_FULL;
            continue;
        }
        if (c == 7 || c == 8) {
            ++i;
            std::string lit;
            while (i < length && pic[i] != 0 && pic[i] != 7 && pic[i] != 8) {
                if (pic[i] != 9)
                    lit += static_cast<char>(pic[i]);
                ++i;
            }
            if (i < length && (pic[i] == 7 || pic[i] == 8))
                ++i;
            if (!put(lit))
                return EXPR_ERR_FULL;
            continue;
        }
        if (!put(std::string(1, static_cast<char>(c))))
            return EXPR_ERR_FULL;
        ++i;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Compiling typed pictures (in place, same length).

namespace {

// An optional condition at p[i]: "<", "=" or ">", blanks, a number, blanks.
void CompileCondition(uint8_t *p, size_t n, size_t i) {
    while (i < n && p[i] == ' ')
        ++i;
    if (i >= n || (p[i] != '<' && p[i] != '=' && p[i] != '>'))
        return;
    const size_t sign = i;
    size_t k = i + 1;
    while (k < n && p[k] == ' ')
        ++k;
    if (k >= n || p[k] < '0' || p[k] > '9')
        return;
    uint32_t value = 0;
    while (k < n && p[k] >= '0' && p[k] <= '9') {
        value = value * 10 + (p[k] - '0');
        if (value > 1000)
            value = 1000;
        ++k;
    }
    while (k < n && p[k] == ' ')
        ++k;
    const bool ok = p[sign] == '<' ? value > 1 : value != 0;
    if (!ok || value > 255) // N must fit its one byte
        return;
    p[sign] = p[sign] == '<' ? NPIC_IF_LESS : p[sign] == '=' ? NPIC_IF_EQUAL : NPIC_IF_MORE;
    p[sign + 1] = static_cast<uint8_t>(value);
    for (size_t j = sign + 2; j < k; ++j)
        p[j] = ' ';
}

} // namespace

int32_t CompileNumberPicture(uint8_t *p, size_t n) {
    const ExprLocale &l = Loc();
    CompileCondition(p, n, 0);
    bool expSeen = false, signAllowed = false, firstPending = true;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t c = p[i];
        if (IsCondition(c)) { // compiled condition: its count byte and blanks
            ++i;
            continue;
        }
        if (c == '"') {
            if (i + 1 < n && p[i + 1] == '"') {
                ++i;
                continue;
            }
            size_t k = i + 1;
            for (;; ++k) {
                if (k >= n)
                    return EXPR_ERR_SYNTAX;
                if (p[k] == '"') {
                    if (k + 1 < n && p[k + 1] == '"') {
                        ++k;
                        continue;
                    }
                    break;
                }
            }
            p[i] = NPIC_QUOTE;
            p[k] = NPIC_QUOTE;
            i = k;
        } else if (c == '#' || c == '0') {
            if (firstPending) {
                p[i] = c == '#' ? NPIC_DIGIT_LEFT : NPIC_ZERO_LEFT;
                firstPending = false;
            } else {
                p[i] = c == '#' ? NPIC_DIGIT : NPIC_ZERO;
            }
        } else if (c == '%') {
            p[i] = NPIC_PERCENT;
        } else if ((c == 'E' || c == 'e') && !expSeen) {
            p[i] = c == 'E' ? NPIC_EXP_UPPER : NPIC_EXP_LOWER;
            expSeen = true;
            signAllowed = true;
            firstPending = true;
        } else if ((c == '+' || c == '-') && signAllowed) {
            p[i] = c == '+' ? NPIC_PLUS : NPIC_MINUS;
            signAllowed = false;
        } else if (c == ';') {
            p[i] = NPIC_NEGATIVE;
            expSeen = signAllowed = false;
            firstPending = true;
        } else if (c == '|') {
            p[i] = NPIC_SECTION;
            expSeen = signAllowed = false;
            firstPending = true;
            CompileCondition(p, n, i + 1);
        } else if (c == static_cast<uint8_t>(l.decimalSeparator)) {
            // "No placeholder yet in the section" is what firstPending says
            // outside an exponent.
            p[i] = firstPending && !expSeen ? NPIC_POINT_LEFT : NPIC_POINT;
        } else if (c == static_cast<uint8_t>(l.thousandsSeparator)) {
            p[i] = NPIC_GROUP;
        }
    }
    return 0;
}

void CompileDatePicture(uint8_t *p, size_t n, const char *letters) {
    auto upper = [](uint8_t c) {
        char x = static_cast<char>(c);
        UpperBuffer(&x, 1); // single characters through the locale
        return static_cast<uint8_t>(x);
    };
    for (size_t i = 0; i < n; ++i) {
        const uint8_t c = p[i];
        int32_t code = 0;
        for (int32_t k = 0; k < 19 && !code; ++k) {
            const uint8_t letter = static_cast<uint8_t>(letters[k]);
            if (letter && upper(letter) == upper(c))
                code = k + 1;
        }
        if (!code)
            continue;
        p[i] = static_cast<uint8_t>(code);
        if (code != 7 && code != 8)
            continue;
        // A literal up to the next same character; a doubled one inside keeps
        // its first copy and marks the second with 9.
        size_t k = i + 1;
        for (; k < n; ++k) {
            if (p[k] != c)
                continue;
            if (k + 1 < n && p[k + 1] == c) {
                p[k + 1] = 9;
                ++k;
                continue;
            }
            p[k] = static_cast<uint8_t>(code);
            break;
        }
        i = k;
    }
}

namespace {

// The picture compiler of exprParse: the text constant at `at` becomes
// opcode 23 or 26 with its text compiled in place.
int32_t CompileConstantPicture(int32_t function, uint8_t *at) {
    const size_t n = at[1];
    if (function == 84) {
        int32_t st = CompileNumberPicture(at + 2, n);
        if (st != 0)
            return st;
        at[0] = kOpNumPicture;
    } else {
        // Without letters from the host no character is a picture letter;
        // the compiler always reads all 19 places.
        static const char kNoLetters[19] = {};
        CompileDatePicture(at + 2, n, Loc().pictureLetters ? Loc().pictureLetters : kNoLetters);
        at[0] = kOpDatePicture;
    }
    return 0;
}

const bool kRegistered = [] {
    gPictureCompiler = CompileConstantPicture;
    return true;
}();

} // namespace

} // namespace kx

// ---------------------------------------------------------------------------
// Exports.

KSTREXPR_API uint32_t NumFormatN(const char *picture, double value, char *out, uint32_t size) {
    const char *p = picture ? picture : "";
    std::string s = kx::FormatNumberPicture(reinterpret_cast<const uint8_t *>(p), std::strlen(p), value);
    if (out && size) {
        size_t n = std::min<size_t>(s.size(), size - 1);
        std::memcpy(out, s.data(), n);
        out[n] = 0;
    }
    return static_cast<uint32_t>(s.size() + 1);
}

KSTREXPR_API uint16_t NumFormat(char *picture, double value, char *out) {
    const char *p = picture ? picture : "";
    std::string s = kx::FormatNumberPicture(reinterpret_cast<const uint8_t *>(p), std::strlen(p), value);
    std::memcpy(out, s.c_str(), s.size() + 1);
    return static_cast<uint16_t>(s.size() + 1);
}

KSTREXPR_API char *NumFmtMaxDigit(char *picture, int32_t *length) {
    if (!picture) {
        if (length)
            *length = 0;
        return picture;
    }
    auto *p = reinterpret_cast<uint8_t *>(picture);
    const size_t n = std::strlen(picture);
    size_t chosen = n, chosenEnd = n;
    uint8_t chosenKind = 0, chosenN = 0;
    bool any = false;
    size_t s = 0;
    while (s <= n) {
        size_t k = s;
        while (k < n && p[k] == ' ')
            ++k;
        const bool conditional = k < n && p[k] >= NPIC_IF_EQUAL && p[k] <= NPIC_IF_MORE;
        size_t end = kx::FindCode(p, conditional ? std::min(k + 2, n) : k, n, NPIC_SECTION);
        if (conditional) {
            const uint8_t kind = p[k], cnt = k + 1 < n ? p[k + 1] : 0;
            size_t body = k + 2;
            while (body < end && p[body] == ' ')
                ++body;
            bool take;
            if (kind == NPIC_IF_MORE)
                take = chosenKind != NPIC_IF_MORE || chosenN < cnt;
            else
                take = !any || (chosenKind == NPIC_IF_EQUAL && chosenN < cnt) ||
                       (chosenKind == NPIC_IF_LESS && chosenN <= cnt);
            if (take) {
                chosen = body, chosenEnd = end, chosenKind = kind, chosenN = cnt, any = true;
            }
        } else {
            if (chosenKind != NPIC_IF_MORE) {
                chosen = k, chosenEnd = n, any = true;
                if (s == 0)
                    chosen = 0;
            }
            break;
        }
        if (end >= n)
            break;
        s = end + 1;
    }
    if (!any) {
        chosen = 0;
        chosenEnd = n;
    }
    if (length)
        *length = static_cast<int32_t>(chosenEnd - chosen);
    return picture + chosen;
}

KSTREXPR_API int32_t DateFormat(const char *picture, uint32_t date, int32_t size, char *out) {
    const char *p = picture ? picture : "";
    std::string s;
    int32_t st = kx::FormatDatePicture(reinterpret_cast<const uint8_t *>(p), std::strlen(p), date,
                                       size > 0 ? static_cast<size_t>(size) : 0, &s);
    if (out && size > 0) {
        std::memcpy(out, s.c_str(), s.size() + 1);
    }
    return st;
}

KSTREXPR_API void ConvNumFmtFrm(char *picture) {
    if (!picture)
        return;
    const ExprLocale &l = kx::Loc();
    std::string out;
    auto *p = reinterpret_cast<uint8_t *>(picture);
    const size_t n = std::strlen(picture);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t c = p[i];
        switch (c) {
        case NPIC_NEGATIVE:
            out += ';';
            break;
        case NPIC_PERCENT:
            out += '%';
            break;
        case NPIC_EXP_UPPER:
            out += 'E';
            break;
        case NPIC_EXP_LOWER:
            out += 'e';
            break;
        case NPIC_GROUP:
            out += l.thousandsSeparator;
            break;
        case NPIC_POINT:
        case NPIC_POINT_LEFT:
            out += l.decimalSeparator;
            break;
        case NPIC_ZERO:
        case NPIC_ZERO_LEFT:
            out += '0';
            break;
        case NPIC_DIGIT:
        case NPIC_DIGIT_LEFT:
            out += '#';
            break;
        case NPIC_QUOTE:
            out += '"';
            break;
        case NPIC_PLUS:
            out += '+';
            break;
        case NPIC_MINUS:
            out += '-';
            break;
        case NPIC_SECTION:
            out += '|';
            break;
        case NPIC_IF_EQUAL:
        case NPIC_IF_LESS:
        case NPIC_IF_MORE: {
            out += c == NPIC_IF_EQUAL ? '=' : c == NPIC_IF_LESS ? '<' : '>';
            if (i + 1 < n) {
                // The count in decimal over its byte and the blanks after it.
                std::string digits = std::to_string(p[i + 1]);
                size_t room = 1;
                while (i + 1 + room < n && p[i + 1 + room] == ' ')
                    ++room;
                out += digits.substr(0, std::max(room, digits.size()));
                i += room;
            }
            break;
        }
        default:
            out += static_cast<char>(c);
            break;
        }
    }
    // The text never grows: every code stands for one character, and the
    // count byte with its reserved blanks holds its digits.
    std::memcpy(picture, out.data(), std::min(out.size(), n));
    picture[std::min(out.size(), n)] = 0;
}

KSTREXPR_API int32_t ConvDateFmtFrm(char *picture) {
    if (!picture)
        return 0;
    const char *letters = kx::Loc().pictureLetters ? kx::Loc().pictureLetters : "";
    auto letterOf = [letters](uint8_t code) -> char {
        if (code < 1 || code > 19 || !letters[0])
            return 0;
        char c = letters[code - 1];
        if (!c && code == 8)
            c = letters[6];
        return c;
    };
    auto *p = reinterpret_cast<uint8_t *>(picture);
    const size_t n = std::strlen(picture);
    std::string out;
    int32_t removed = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t c = p[i];
        if (c == 7 || c == 8) {
            const char delim = letterOf(c);
            out += delim ? delim : static_cast<char>(c);
            size_t k = i + 1;
            for (; k < n && p[k] != c; ++k) {
                if (p[k] == 9) {
                    if (k > i + 1 && static_cast<char>(p[k - 1]) == delim)
                        out += delim;
                    else
                        ++removed;
                    continue;
                }
                out += static_cast<char>(p[k]);
            }
            if (k < n)
                out += delim ? delim : static_cast<char>(c);
            i = k;
            continue;
        }
        const char letter = c >= 1 && c <= 19 ? letterOf(c) : 0;
        out += letter ? letter : static_cast<char>(c);
    }
    std::memcpy(picture, out.data(), out.size());
    picture[out.size()] = 0;
    return removed;
}

KSTREXPR_API int32_t ConvNumFmtTo(char *picture) {
    if (!picture)
        return 0;
    return kx::CompileNumberPicture(reinterpret_cast<uint8_t *>(picture), std::strlen(picture));
}

KSTREXPR_API int32_t ConvDateFmtTo(char *picture, const char *letters19) {
    if (!picture || !letters19)
        return 0;
    kx::CompileDatePicture(reinterpret_cast<uint8_t *>(picture), std::strlen(picture), letters19);
    return 0;
}

KSTREXPR_API int32_t cmpLikeJpn(void) { return 0; }
