// The fixed collation of code page 1252 (the order is described in collate.h).
#include "platform/base/collate.h"

#include <array>
#include <cstring>

#include "platform/base/chartype.h"
#include "platform/base/codepage.h"
#include "platform/base/error.h"

namespace {

// Groups that share one primary weight, in ascending order after the
// punctuation. The first byte of a letter group is its base capital.
constexpr const char *kDigitGroups[] = {
    "0", "1\xB9", "2\xB2", "3\xB3", "4", "5", "6", "7", "8", "9",
};
constexpr const char *kLetterGroups[] = {
    "Aa\xAA\xC0\xC1\xC2\xC3\xC4\xC5\xE0\xE1\xE2\xE3\xE4\xE5",
    "\xC6\xE6",
    "Bb",
    "Cc\xC7\xE7",
    "Dd",
    "\xD0\xF0",
    "Ee\xC8\xC9\xCA\xCB\xE8\xE9\xEA\xEB",
    "Ff\x83",
    "Gg",
    "Hh",
    "Ii\xCC\xCD\xCE\xCF\xEC\xED\xEE\xEF",
    "Jj",
    "Kk",
    "Ll",
    "Mm",
    "Nn\xD1\xF1",
    "Oo\xBA\xD2\xD3\xD4\xD5\xD6\xD8\xF2\xF3\xF4\xF5\xF6\xF8",
    "\x8C\x9C",
    "Pp",
    "Qq",
    "Rr",
    "Ss\x8A\x9A",
    "\xDF",
    "Tt",
    "\xDE\xFE",
    "Uu\xD9\xDA\xDB\xDC\xF9\xFA\xFB\xFC",
    "Vv",
    "Ww",
    "Xx",
    "Yy\x9F\xDD\xFD\xFF",
    "Zz\x8E\x9E",
    "\xB5",
};

struct Tables {
    std::array<uint16_t, 256> primary{};
    std::array<uint8_t, 256> base{}; // the unaccented letter of the same case
};

constexpr bool InGroups(const char *const *groups, size_t count, int c) {
    for (size_t g = 0; g < count; ++g)
        for (const char *p = groups[g]; *p; ++p)
            if (static_cast<uint8_t>(*p) == c)
                return true;
    return false;
}

Tables Build() {
    Tables t;
    constexpr size_t kDigits = sizeof(kDigitGroups) / sizeof(kDigitGroups[0]);
    constexpr size_t kLetters = sizeof(kLetterGroups) / sizeof(kLetterGroups[0]);
    for (int c = 0; c < 256; ++c)
        t.base[c] = static_cast<uint8_t>(c);
    uint16_t w = 1;
    for (int c = 0; c < 256; ++c) {
        if (InGroups(kDigitGroups, kDigits, c) || InGroups(kLetterGroups, kLetters, c))
            continue;
        if (c == 0xA0)
            continue; // weighed with the space
        t.primary[c] = w;
        if (c == ' ')
            t.primary[0xA0] = w;
        ++w;
    }
    auto group = [&t, &w](const char *g, bool letters) {
        uint8_t capital = static_cast<uint8_t>(g[0]);
        for (const char *p = g; *p; ++p) {
            uint8_t c = static_cast<uint8_t>(*p);
            t.primary[c] = w;
            if (letters)
                t.base[c] =
                    (kst::chartype::Flags(c) & kst::chartype::kLower) ? kst::chartype::ToLower(capital) : capital;
            else
                t.base[c] = capital;
        }
        ++w;
    };
    for (const char *g : kDigitGroups)
        group(g, false);
    for (const char *g : kLetterGroups)
        group(g, true);
    return t;
}

// chartype's tables are not constexpr across files, so build once at first use.
const Tables &Get() {
    static const Tables tables = Build();
    return tables;
}

constexpr DWORD kKnownFlags = NORM_IGNORECASE | NORM_IGNORENONSPACE | NORM_IGNORESYMBOLS | SORT_STRINGSORT |
                              NORM_IGNOREKANATYPE | NORM_IGNOREWIDTH;

// One string as the levels see it: bytes left out under NORM_IGNORESYMBOLS
// are skipped by Next().
struct Cursor {
    const uint8_t *p;
    const uint8_t *end;
    bool skip_symbols;

    Cursor(const char *s, size_t n, bool skip)
        : p(reinterpret_cast<const uint8_t *>(s)), end(reinterpret_cast<const uint8_t *>(s) + n), skip_symbols(skip) {
        Settle();
    }
    void Settle() {
        while (skip_symbols && p < end && !(kst::chartype::Flags(*p) & (kst::chartype::kAlpha | kst::chartype::kDigit)))
            ++p;
    }
    bool Done() const { return p >= end; }
    uint8_t Take() {
        uint8_t c = *p++;
        Settle();
        return c;
    }
};

template <typename Key> int CompareLevel(const char *a, size_t na, const char *b, size_t nb, bool skip, Key key) {
    Cursor x(a, na, skip), y(b, nb, skip);
    while (!x.Done() && !y.Done()) {
        int kx = key(x.Take());
        int ky = key(y.Take());
        if (kx != ky)
            return kx < ky ? -1 : 1;
    }
    if (x.Done() && y.Done())
        return 0;
    return x.Done() ? -1 : 1;
}

} // namespace

namespace kst {

int CollatePrimary(BYTE c) { return Get().primary[c]; }

int CollateCompare(const char *a, size_t na, const char *b, size_t nb, DWORD flags) {
    const Tables &t = Get();
    const bool skip = (flags & NORM_IGNORESYMBOLS) != 0;
    const bool ignore_case = (flags & NORM_IGNORECASE) != 0;
    const bool ignore_accents = (flags & NORM_IGNORENONSPACE) != 0;

    int r = CompareLevel(a, na, b, nb, skip, [&t](uint8_t c) { return static_cast<int>(t.primary[c]); });
    if (r != 0)
        return r;
    if (!ignore_case) {
        r = CompareLevel(a, na, b, nb, skip, [](uint8_t c) { return (chartype::Flags(c) & chartype::kUpper) ? 1 : 0; });
        if (r != 0)
            return r;
    }
    return CompareLevel(a, na, b, nb, skip, [&t, ignore_case, ignore_accents](uint8_t c) {
        if (ignore_accents)
            c = t.base[c];
        if (ignore_case)
            c = chartype::ToUpper(c);
        return static_cast<int>(c);
    });
}

} // namespace kst

KST_API int CompareStringA(LCID, DWORD dwCmpFlags, LPCSTR lpString1, int cchCount1, LPCSTR lpString2, int cchCount2) {
    if (!lpString1 || !lpString2 || cchCount1 < -1 || cchCount2 < -1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (dwCmpFlags & ~kKnownFlags) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    size_t n1 = cchCount1 == -1 ? std::strlen(lpString1) : static_cast<size_t>(cchCount1);
    size_t n2 = cchCount2 == -1 ? std::strlen(lpString2) : static_cast<size_t>(cchCount2);
    return kst::CollateCompare(lpString1, n1, lpString2, n2, dwCmpFlags) + 2;
}
