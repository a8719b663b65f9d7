// Text helpers: bounded formatting, the scanner, numbers from text, tidying,
// comparing and trimming.
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

#include "outside/vyiso32/state.h"

using namespace vyiso;

namespace {

constexpr uint32_t kNoWidth = UINT32_MAX;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Reads an optional sign and decimal digits at *p (after blanks); false when
// there are no digits or the number leaves [lo, hi].
bool ReadNumber(const char **p, uint32_t width, int64_t lo, int64_t hi, int64_t *out) {
    const char *s = *p;
    uint32_t used = 0;
    bool negative = false;
    if (used < width && (*s == '-' || *s == '+')) {
        negative = *s == '-';
        ++s, ++used;
    }
    int64_t v = 0;
    uint32_t digits = 0;
    while (used < width && isdigit(static_cast<unsigned char>(*s))) {
        v = v * 10 + (*s++ - '0');
        ++used, ++digits;
        if (v > hi - lo + 1) // no number in range can be this long; stop before overflow
            return false;
    }
    if (!digits)
        return false;
    if (negative)
        v = -v;
    if (v < lo || v > hi)
        return false;
    *p = s;
    *out = v;
    return true;
}

} // namespace

int32_t PlFormatTextN(LPSTR buffer, uint32_t size, LPCSTR format, va_list args) {
    if (!buffer || !format || size == 0)
        return PlReportError(PL_ERROR_INTERNAL), -1;
    va_list copy;
    va_copy(copy, args);
    int need = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (need < 0 || static_cast<uint32_t>(need) >= size) {
        buffer[0] = 0;
        PlReportError(PL_ERROR_TOO_LONG, size);
        return -1;
    }
    vsnprintf(buffer, size, format, args);
    return need;
}

int32_t PlFormatText(LPSTR buffer, uint32_t size, LPCSTR format, ...) {
    va_list args;
    va_start(args, format);
    int32_t n = PlFormatTextN(buffer, size, format, args);
    va_end(args);
    return n;
}

int32_t PlScanText(LPCSTR text, uint32_t *position, LPCSTR format, ...) {
    if (!text || !format)
        return PlReportError(PL_ERROR_INTERNAL), -1;
    size_t length = strlen(text);
    size_t start = position ? *position : 0;
    if (start > length)
        return PlReportError(PL_ERROR_INTERNAL), -1;
    const char *s = text + start;
    const char *f = format;
    int32_t done = 0;
    va_list args;
    va_start(args, format);
    while (*f) {
        if (IsBlank(*f)) {
            while (IsBlank(*f))
                ++f;
            while (IsBlank(*s))
                ++s;
            continue;
        }
        if (*f != '%' || f[1] == '%') {
            if (*f == '%')
                ++f;
            if (*s != *f)
                break;
            ++s, ++f;
            continue;
        }
        ++f;
        uint32_t width = kNoWidth;
        if (isdigit(static_cast<unsigned char>(*f))) {
            width = 0;
            while (isdigit(static_cast<unsigned char>(*f)) && width < kNoWidth / 10)
                width = width * 10 + static_cast<uint32_t>(*f++ - '0');
        }
        while (*f == 'f' || *f == 'l' || *f == 'h')
            ++f; // size letters: every number is 32-bit
        char conv = *f ? *f++ : 0;
        if (conv == 's') {
            char *out = va_arg(args, char *);
            uint32_t size = va_arg(args, uint32_t);
            // A word: up to a blank or the literal that follows the conversion.
            char stop = (*f && !IsBlank(*f) && *f != '%') ? *f : 0;
            const char *w = s;
            uint32_t n = 0;
            while (*w && !IsBlank(*w) && *w != stop && n < width)
                ++w, ++n;
            if (n == 0)
                break;
            if (!out || n >= size) {
                va_end(args);
                PlReportError(PL_ERROR_TOO_LONG, size);
                return -1;
            }
            memcpy(out, s, n);
            out[n] = 0;
            s = w;
        } else if (conv == 'd' || conv == 'i' || conv == 'u') {
            void *out = va_arg(args, void *);
            int64_t v;
            bool isUnsigned = conv == 'u';
            if (!ReadNumber(&s, width, isUnsigned ? 0 : INT32_MIN, isUnsigned ? UINT32_MAX : INT32_MAX, &v))
                break;
            if (isUnsigned)
                *static_cast<uint32_t *>(out) = static_cast<uint32_t>(v);
            else
                *static_cast<int32_t *>(out) = static_cast<int32_t>(v);
        } else {
            break; // a conversion the scanner does not know ends the scan
        }
        ++done;
    }
    va_end(args);
    if (position)
        *position = static_cast<uint32_t>(s - text);
    return done;
}

BOOL PlTextToLong(LPCSTR text, int32_t *value) {
    if (!text || !value)
        return FALSE;
    const char *p = PlSkipBlanks(text);
    int64_t v;
    if (!ReadNumber(&p, kNoWidth, INT32_MIN, INT32_MAX, &v))
        return FALSE;
    *value = static_cast<int32_t>(v);
    return TRUE;
}

BOOL PlTextToUnsigned(LPCSTR text, uint32_t *value) {
    if (!text || !value)
        return FALSE;
    const char *p = PlSkipBlanks(text);
    int64_t v;
    if (!ReadNumber(&p, kNoWidth, 0, UINT32_MAX, &v))
        return FALSE;
    *value = static_cast<uint32_t>(v);
    return TRUE;
}

BOOL PlTextToByte(LPCSTR text, uint8_t *value) {
    uint32_t v;
    if (!value || !PlTextToUnsigned(text, &v) || v > UINT8_MAX)
        return FALSE;
    *value = static_cast<uint8_t>(v);
    return TRUE;
}

BOOL PlParseNumber(LPCSTR text, int16_t *value) {
    if (!text || !value)
        return FALSE;
    const char *p = PlSkipBlanks(text);
    int64_t v;
    if (!ReadNumber(&p, kNoWidth, INT16_MIN, INT16_MAX, &v))
        return FALSE;
    *value = static_cast<int16_t>(v);
    return TRUE;
}

int32_t PlNumberToText(int32_t number, LPSTR buffer, uint32_t size) {
    return PlFormatText(buffer, size, "%d", static_cast<int>(number));
}

int32_t PlTidyText(LPSTR text) {
    if (!text)
        return 0;
    for (char *p = text; *p; ++p)
        if (static_cast<unsigned char>(*p) < ' ')
            *p = ' ';
    const char *from = PlSkipBlanks(text);
    size_t n = strlen(from);
    memmove(text, from, n + 1);
    return PlTrimRight(text);
}

int32_t PlMatchText(LPCSTR a, LPCSTR b, uint32_t n) {
    if (!a || !b)
        return a == b ? 0 : 1;
    for (uint32_t i = 0; i < n; ++i) {
        int ca = tolower(static_cast<unsigned char>(a[i])), cb = tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (!ca)
            break;
    }
    return 0;
}

int32_t PlComparePrefix(LPCSTR a, LPCSTR b, uint32_t n) {
    if (!a || !b)
        return a == b ? 0 : 1;
    int r = strncmp(a, b, n);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

LPCSTR PlSkipBlanks(LPCSTR text) {
    if (!text)
        return text;
    while (IsBlank(*text))
        ++text;
    return text;
}

int32_t PlTrimRight(LPSTR text) {
    if (!text)
        return 0;
    size_t n = strlen(text);
    while (n && IsBlank(text[n - 1]))
        text[--n] = 0;
    return static_cast<int32_t>(n);
}

void PlCopyBytes(void *to, const void *from, uint32_t count) {
    if (to && from && count)
        memmove(to, from, count);
}
