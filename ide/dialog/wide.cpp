// Wide strings and the wide formatter (wide.h).
#include "ide/dialog/wide.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace zsdo {

namespace {

constexpr wchar16 kBasicLimit = 127;
// The narrow formatter's result buffer: one conversion's text is cut to it.
constexpr size_t kNarrowResultBytes = 264;
// The narrow text a wide string becomes for the class library.
constexpr size_t kLibraryTextBytes = 516;
constexpr wchar16 kFullWidthFirstLower = 0xFF41, kFullWidthLastLower = 0xFF5A;
constexpr wchar16 kFullWidthFirstUpper = 0xFF21, kFullWidthLastUpper = 0xFF3A;
constexpr wchar16 kFullWidthShift = 32;

enum : uint32_t {
    kFlagLeft = 1,
    kFlagPlus = 2,
    kFlagSpace = 4,
    kFlagAlternate = 8,
    kSizeShort = 0x10,
    kSizeLong = 0x20,
};

struct Services {
    IdeTextConverter *converter = nullptr;
    int32_t charset = 0;
    bool in_use = false;
};
Services &TheServices() {
    static Services s;
    return s;
}

// Sets the "in use" mark for one call of the converter and restores it.
class InUse {
  public:
    InUse() : saved_(TheServices().in_use) { TheServices().in_use = true; }
    ~InUse() { TheServices().in_use = saved_; }
    InUse(const InUse &) = delete;
    InUse &operator=(const InUse &) = delete;

  private:
    bool saved_;
};

int32_t Sign(int32_t d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

bool IsConversion(wchar16 u) { return u < 128 && std::strchr("diouxXeEfgGcsnp", static_cast<char>(u)) && u != 0; }
bool IsFloating(wchar16 u) { return u == 'e' || u == 'E' || u == 'f' || u == 'g' || u == 'G'; }

// The formatter's parse of one conversion after its "%".
struct Spec {
    uint32_t flags = 0;
    int32_t width = -1;
    int32_t precision = -1;
    wchar16 conversion = 0;
};

// Parses at format (just after the "%"); the unit after the conversion, or
// null when the conversion is malformed.
const wchar16 *Parse(const wchar16 *f, Spec *spec) {
    for (;; ++f) {
        if (*f == 0)
            return nullptr;
        if (*f == '-')
            spec->flags |= kFlagLeft;
        else if (*f == '+')
            spec->flags |= kFlagPlus;
        else if (*f == ' ')
            spec->flags |= kFlagSpace;
        else if (*f == '#')
            spec->flags |= kFlagAlternate;
        else
            break;
    }
    // Widths and precisions stop growing at a bound no buffer reaches.
    constexpr int32_t kMaxField = 100000;
    if (wideIsDigit(*f)) {
        spec->width = 0;
        for (; wideIsDigit(*f); ++f)
            spec->width = std::min(kMaxField, spec->width * 10 + (*f - '0'));
    }
    if (*f == '.') {
        ++f;
        if (wideIsDigit(*f)) {
            spec->precision = 0;
            for (; wideIsDigit(*f); ++f)
                spec->precision = std::min(kMaxField, spec->precision * 10 + (*f - '0'));
        }
    }
    if (*f == 'h') {
        spec->flags |= kSizeShort;
        ++f;
    } else if (*f == 'l' || *f == 'L') {
        spec->flags |= kSizeLong;
        ++f;
    }
    if (*f == 0 || !IsConversion(*f))
        return nullptr;
    spec->conversion = *f;
    return f + 1;
}

// The narrow form of a conversion the runtime's sprintf formats
// (its size letter left out: the argument is passed at the width it has).
std::string NarrowSpec(const Spec &s) {
    std::string out = "%";
    if (s.flags & kFlagLeft)
        out += '-';
    if (s.flags & kFlagPlus)
        out += '+';
    if (s.flags & kFlagSpace)
        out += ' ';
    if (s.flags & kFlagAlternate)
        out += '#';
    if (s.width >= 0)
        out += std::to_string(s.width);
    if (s.precision >= 0)
        out += "." + std::to_string(s.precision);
    out += static_cast<char>(s.conversion);
    return out;
}

} // namespace

uint32_t wideCharClass(wchar16 u) {
    if (u >= kBasicLimit)
        return 0;
    if (u >= '0' && u <= '9')
        return kCharDigit;
    if (u >= 'A' && u <= 'Z')
        return kCharLetter | kCharUpper;
    if (u >= 'a' && u <= 'z')
        return kCharLetter | kCharLower;
    if (u == 0 || u == 9 || u == 10 || u == 13 || u >= 32)
        return kCharSpaceOrPunct;
    return 0;
}

bool wideIsBasic(wchar16 u) { return u < kBasicLimit && wideCharClass(u) != 0; }

size_t wideLength(const wchar16 *s) {
    size_t n = 0;
    while (s[n])
        ++n;
    return n;
}

size_t wideByteLength(const wchar16 *s) { return 2 * wideLength(s); }

wchar16 *wideCopy(wchar16 *dst, const wchar16 *src) {
    wideCopyEnd(dst, src);
    return dst;
}

wchar16 *wideCopyEnd(wchar16 *dst, const wchar16 *src) {
    size_t i = 0;
    for (; src[i]; ++i)
        dst[i] = src[i];
    dst[i] = 0;
    return dst + i;
}

wchar16 *wideCopyLimited(wchar16 *dst, const wchar16 *src, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        dst[i] = src[i];
        if (!src[i])
            break;
    }
    return dst;
}

wchar16 *wideFromNarrow(wchar16 *dst, const char *src) {
    size_t i = 0;
    for (; src[i]; ++i)
        dst[i] = static_cast<uint8_t>(src[i]);
    dst[i] = 0;
    return dst;
}

wchar16 *wideFromNarrowLimited(wchar16 *dst, const char *src, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        dst[i] = static_cast<uint8_t>(src[i]);
        if (!src[i])
            break;
    }
    return dst;
}

int32_t wideFromNarrowStatus(const char *src, wchar16 *dst) {
    wideFromNarrow(dst, src);
    return 0;
}

wchar16 *wideAppend(wchar16 *dst, const wchar16 *src) {
    wideAppendEnd(dst, src);
    return dst;
}

wchar16 *wideAppendEnd(wchar16 *dst, const wchar16 *src) { return wideCopyEnd(dst + wideLength(dst), src); }

wchar16 *wideAppendNarrow(wchar16 *dst, const char *src) {
    wchar16 *end = dst + wideLength(dst);
    wideFromNarrow(end, src);
    return end + std::strlen(src);
}

wchar16 *wideAppendLimited(wchar16 *dst, const wchar16 *src, size_t n) {
    wideCopyLimited(dst + wideLength(dst), src, n);
    return dst;
}

wchar16 *wideFill(wchar16 *s, wchar16 unit, size_t n) {
    for (size_t i = 0; i < n; ++i)
        s[i] = unit;
    return s;
}

int32_t wideCompare(const wchar16 *a, const wchar16 *b) {
    for (;; ++a, ++b) {
        if (*a != *b)
            return *a < *b ? -1 : 1;
        if (!*a)
            return 0;
    }
}

int32_t wideCompareLimited(const wchar16 *a, const wchar16 *b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

int32_t wideCompareBasic(const wchar16 *a, const wchar16 *b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (!wideIsBasic(a[i]) || !wideIsBasic(b[i]))
            return 1;
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

const wchar16 *wideFind(const wchar16 *s, wchar16 unit) {
    if (!unit)
        return nullptr;
    for (; *s; ++s) {
        if (*s == unit)
            return s;
    }
    return nullptr;
}

const wchar16 *wideFindLast(const wchar16 *s, wchar16 unit) {
    const wchar16 *found = nullptr;
    for (; *s; ++s) {
        if (*s == unit)
            found = s;
    }
    return found;
}

const wchar16 *wideFindAny(const wchar16 *s, const wchar16 *set) {
    for (; *s; ++s) {
        if (wideFind(set, *s))
            return s;
    }
    return nullptr;
}

const wchar16 *wideFindSubstring(const wchar16 *s, const wchar16 *t) {
    if (!*s)
        return nullptr;
    if (!*t)
        return s;
    const size_t n = wideLength(t);
    for (; *s; ++s) {
        if (wideCompareLimited(s, t, n) == 0)
            return s;
    }
    return nullptr;
}

size_t wideSpan(const wchar16 *s, const wchar16 *set) {
    if (!*set)
        return 0;
    size_t n = 0;
    while (s[n] && wideFind(set, s[n]))
        ++n;
    return n;
}

size_t wideSpanNot(const wchar16 *s, const wchar16 *set) {
    size_t n = 0;
    while (s[n] && !wideFind(set, s[n]))
        ++n;
    return n;
}

wchar16 *wideFirstToken(wchar16 *s, const wchar16 *delimiters) {
    if (!*delimiters)
        return s;
    s += wideSpan(s, delimiters);
    if (!*s)
        return nullptr;
    wchar16 *end = s + wideSpanNot(s, delimiters);
    if (*end)
        *end = 0;
    return s;
}

bool wideIsDigit(wchar16 unit) { return unit >= '0' && unit <= '9'; }

int32_t widePrintf(wchar16 *dst, const wchar16 *format, ...) {
    va_list args;
    va_start(args, format);
    const int32_t status = wideVPrintf(dst, format, args);
    va_end(args);
    return status;
}

int32_t wideVPrintf(wchar16 *dst, const wchar16 *format, va_list args) {
    if (!dst || !format)
        return kWideFormatEmpty;
    size_t out = 0;
    auto put = [&](wchar16 u) { dst[out++] = u; };
    const wchar16 *f = format;
    while (*f) {
        if (*f != '%') {
            put(*f++);
            continue;
        }
        if (f[1] == '%') {
            put('%');
            f += 2;
            continue;
        }
        if (f[1] == 0) {
            put(*f++);
            continue;
        }
        Spec spec;
        const wchar16 *next = Parse(f + 1, &spec);
        if (!next) {
            put(*f++);
            continue;
        }
        f = next;
        if (spec.conversion == 's' || spec.conversion == 'c') {
            wchar16 one[2] = {0, 0};
            const wchar16 *text;
            if (spec.conversion == 'c') {
                one[0] = static_cast<wchar16>(va_arg(args, uint32_t) & 0xFFFF);
                text = one;
            } else {
                text = va_arg(args, const wchar16 *);
            }
            const size_t length = text ? wideLength(text) : 0;
            if (spec.width < 0 && spec.precision < 0) {
                for (size_t i = 0; i < length; ++i)
                    put(text[i]);
            } else if (spec.flags & kFlagLeft) {
                size_t n = spec.precision < 0 ? length : std::min(length, static_cast<size_t>(spec.precision));
                for (size_t i = 0; i < n; ++i)
                    put(text[i]);
                for (size_t i = n; spec.width >= 0 && i < static_cast<size_t>(spec.width); ++i)
                    put(' ');
            } else {
                size_t n = spec.precision < 0 ? length : std::min(length, static_cast<size_t>(spec.precision));
                for (size_t i = n; spec.width >= 0 && i < static_cast<size_t>(spec.width); ++i)
                    put(' ');
                for (size_t i = 0; i < n; ++i)
                    put(text[i]);
            }
            continue;
        }
        char narrow[kNarrowResultBytes] = {};
        const std::string ns = NarrowSpec(spec);
        int written = 0;
        if (IsFloating(spec.conversion)) {
            written = std::snprintf(narrow, sizeof narrow, ns.c_str(), va_arg(args, double));
        } else if (spec.conversion == 'n') {
            // The length of this one conversion's narrow result: nothing.
            if (auto *where = va_arg(args, int32_t *))
                *where = 0;
        } else if (spec.conversion == 'p') {
            written = std::snprintf(narrow, sizeof narrow, ns.c_str(), va_arg(args, void *));
        } else {
            uint32_t slot = va_arg(args, uint32_t);
            if (spec.flags & kSizeShort)
                slot = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(slot & 0xFFFF)));
            written = std::snprintf(narrow, sizeof narrow, ns.c_str(), slot);
        }
        (void)written;
        for (const char *c = narrow; *c; ++c)
            put(static_cast<uint8_t>(*c));
    }
    if (out == 0)
        return kWideFormatEmpty;
    dst[out] = 0;
    return 0;
}

// ---- Through the converter ----------------------------------------------------------------

void setWideServices(IdeTextConverter *converter, int32_t charset) {
    TheServices().converter = converter;
    TheServices().charset = charset;
}

bool wideServicesInUse() { return TheServices().in_use; }

int32_t wideCollate(const wchar16 *a, const wchar16 *b) {
    IdeTextConverter *c = TheServices().converter;
    if (!c || !c->ops->compare)
        return wideCompare(a, b);
    InUse mark;
    return Sign(c->ops->compare(c, a, b));
}

namespace {

IdeTextConverter *Converter() { return TheServices().converter; }

int32_t Bytewise(const std::string &a, const std::string &b) {
    const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    if (c != 0)
        return c < 0 ? -1 : 1;
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// n units of s (fewer at a terminator) as the converter's narrow text.
std::string NarrowRest(const wchar16 *s, size_t n) {
    std::vector<wchar16> rest(s, s + n);
    rest.push_back(0);
    IdeTextConverter *c = Converter();
    std::vector<char> out(2 * n + 2, '\0');
    if (c && c->ops->toTextLimited) {
        InUse mark;
        c->ops->toTextLimited(c, rest.data(), out.data(), static_cast<uint32_t>(out.size()), 1, TheServices().charset);
    }
    out.back() = '\0';
    return out.data();
}

void FullWidthShift(wchar16 *s, size_t n, bool upper) {
    for (size_t i = 0; i < n; ++i) {
        if (upper && s[i] >= kFullWidthFirstLower && s[i] <= kFullWidthLastLower)
            s[i] = static_cast<wchar16>(s[i] - kFullWidthShift);
        else if (!upper && s[i] >= kFullWidthFirstUpper && s[i] <= kFullWidthLastUpper)
            s[i] = static_cast<wchar16>(s[i] + kFullWidthShift);
    }
}

// Changes case: basic letters here, and from the first other unit on the
// converter does the rest.
void ChangeCase(wchar16 *s, bool upper) {
    for (; *s; ++s) {
        if (!wideIsBasic(*s)) {
            IdeTextConverter *c = TheServices().converter;
            auto op = c ? (upper ? c->ops->upper : c->ops->lower) : nullptr;
            if (op) {
                InUse mark;
                op(c, s);
            }
            return;
        }
        const uint32_t cls = wideCharClass(*s);
        if (upper && (cls & kCharLower))
            *s = static_cast<wchar16>(*s - 32);
        else if (!upper && (cls & kCharUpper))
            *s = static_cast<wchar16>(*s + 32);
    }
}

wchar16 ChangeCharCase(wchar16 u, uint32_t flags, bool upper) {
    if (wideIsBasic(u)) {
        wchar16 s[2] = {u, 0};
        ChangeCase(s, upper);
        return s[0];
    }
    if (flags & kFullWidthFlag) {
        if (upper && u >= kFullWidthFirstLower && u <= kFullWidthLastLower)
            return static_cast<wchar16>(u - kFullWidthShift);
        if (!upper && u >= kFullWidthFirstUpper && u <= kFullWidthLastUpper)
            return static_cast<wchar16>(u + kFullWidthShift);
    }
    wchar16 s[2] = {u, 0};
    IdeTextConverter *c = TheServices().converter;
    auto op = c ? (upper ? c->ops->upper : c->ops->lower) : nullptr;
    if (op) {
        InUse mark;
        op(c, s);
    }
    return s[0];
}

} // namespace

int32_t wideCollateLimited(const wchar16 *a, const wchar16 *b, size_t n) {
    size_t i = 0;
    for (; i < n; ++i) {
        if (!wideIsBasic(a[i]) || !wideIsBasic(b[i]))
            break;
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
        if (!a[i])
            return 0;
    }
    if (i == n)
        return 0;
    if (!Converter() || !Converter()->ops->toTextLimited) {
        for (; i < n; ++i) {
            if (a[i] != b[i])
                return a[i] < b[i] ? -1 : 1;
            if (!a[i])
                return 0;
        }
        return 0;
    }
    size_t la = i, lb = i;
    while (la < n && a[la])
        ++la;
    while (lb < n && b[lb])
        ++lb;
    return Bytewise(NarrowRest(a + i, la - i), NarrowRest(b + i, lb - i));
}

int32_t wideToNarrowLimited(char *dst, const wchar16 *src, size_t n) {
    size_t i = 0;
    for (; i < n; ++i) {
        if (!wideIsBasic(src[i]))
            break;
        dst[i] = static_cast<char>(src[i]);
        if (!src[i])
            return 0;
    }
    if (i == n)
        return 0;
    IdeTextConverter *c = Converter();
    if (c && c->ops->toTextLimited) {
        size_t rest = i;
        while (rest < n && src[rest])
            ++rest;
        std::vector<wchar16> part(src + i, src + rest);
        part.push_back(0);
        InUse mark;
        return c->ops->toTextLimited(c, part.data(), dst + i, static_cast<uint32_t>(n - i + 1), 1,
                                     TheServices().charset);
    }
    for (; i < n && src[i]; ++i)
        dst[i] = static_cast<char>(src[i] < 256 ? src[i] : '?');
    if (i < n)
        dst[i] = 0;
    return 1;
}

int32_t wideToNarrow(char *dst, const wchar16 *src) { return wideToNarrowLimited(dst, src, wideLength(src) + 1); }

int32_t narrowToWideLimited(wchar16 *dst, const char *src, size_t n) {
    size_t i = 0;
    for (; i < n; ++i) {
        const auto b = static_cast<uint8_t>(src[i]);
        if (!wideIsBasic(b))
            break;
        dst[i] = b;
        if (!b)
            return 0;
    }
    if (i == n)
        return 0;
    IdeTextConverter *c = Converter();
    if (c && c->ops->fromText) {
        InUse mark;
        return c->ops->fromText(c, src + i, dst + i, static_cast<uint32_t>(n - i), TheServices().charset) ? 0 : 1;
    }
    for (; i < n && src[i]; ++i)
        dst[i] = static_cast<uint8_t>(src[i]);
    if (i < n)
        dst[i] = 0;
    return 1;
}

int32_t narrowToWide(wchar16 *dst, const char *src) { return narrowToWideLimited(dst, src, std::strlen(src) + 1); }

namespace {

void ChangeCaseLimited(wchar16 *s, size_t n, bool upper) {
    FullWidthShift(s, n, upper);
    IdeTextConverter *c = Converter();
    auto op = c ? (upper ? c->ops->upper : c->ops->lower) : nullptr;
    for (size_t at = 0; at < n;) {
        size_t end = at;
        while (end < n && s[end])
            ++end;
        std::vector<wchar16> segment(s + at, s + end);
        segment.push_back(0);
        if (op) {
            InUse mark;
            op(c, segment.data());
        } else {
            ChangeCase(segment.data(), upper);
        }
        std::copy(segment.begin(), segment.end() - 1, s + at);
        at = end + 1;
    }
}

} // namespace

void wideUpperLimited(wchar16 *s, size_t n) { ChangeCaseLimited(s, n, true); }
void wideLowerLimited(wchar16 *s, size_t n) { ChangeCaseLimited(s, n, false); }

size_t wideByteLengthOrServices(const wchar16 *s, int32_t mode) {
    IdeTextConverter *c = Converter();
    if (mode == 1 || !c || !c->ops->textLength)
        return wideByteLength(s);
    InUse mark;
    return c->ops->textLength(c, s);
}

wchar16 *wideFromNumber(wchar16 *dst, double value) {
    char digits[kNarrowResultBytes] = {};
    std::snprintf(digits, sizeof digits, "%f", value);
    return wideFromNarrow(dst, digits);
}

void wideUpper(wchar16 *s) { ChangeCase(s, true); }
void wideLower(wchar16 *s) { ChangeCase(s, false); }
wchar16 wideCharUpper(wchar16 unit, uint32_t flags) { return ChangeCharCase(unit, flags, true); }
wchar16 wideCharLower(wchar16 unit, uint32_t flags) { return ChangeCharCase(unit, flags, false); }

std::string libraryStringFromWide(const wchar16 *s) {
    if (!s)
        return std::string();
    bool basic = true;
    for (const wchar16 *p = s; *p; ++p)
        basic = basic && wideIsBasic(*p);
    IdeTextConverter *c = TheServices().converter;
    if (!basic && c && c->ops->toTextLimited) {
        std::vector<char> buffer(kLibraryTextBytes, '\0');
        InUse mark;
        c->ops->toTextLimited(c, s, buffer.data(), kLibraryTextBytes - 1, 1, TheServices().charset);
        buffer.back() = '\0';
        return buffer.data();
    }
    std::string out;
    for (const wchar16 *p = s; *p && out.size() + 1 < kLibraryTextBytes; ++p)
        out += static_cast<char>(*p < 256 ? *p : '?');
    return out;
}

wchar16 *wideFromLibraryString(const std::string &s) {
    auto *out = new (std::nothrow) wchar16[s.size() + 1];
    if (!out)
        return nullptr;
    wideFromNarrow(out, s.c_str());
    return out;
}

std::u16string wideText(const char *narrow) {
    std::u16string out;
    for (const char *c = narrow ? narrow : ""; *c; ++c)
        out += static_cast<char16_t>(static_cast<uint8_t>(*c));
    return out;
}

} // namespace zsdo
