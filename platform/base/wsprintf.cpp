// wsprintfA / wvsprintfA: the documented format subset, at most 1024 bytes.
#include <cstring>

#include "platform/base/codepage.h"
#include "platform/base/lstr.h"

namespace {

// Output that silently stops one byte short of the limit, keeping room
// for the NUL.
struct Sink {
    char *out;
    size_t used = 0;
    static constexpr size_t kRoom = WSPRINTF_MAX - 1;

    void Put(char c) {
        if (used < kRoom)
            out[used++] = c;
    }
    void Repeat(char c, int n) {
        for (int i = 0; i < n; ++i)
            Put(c);
    }
};

struct Spec {
    bool left = false;
    bool alt = false;
    bool zero = false;
    int width = 0;
    int precision = -1;
    char size = 0; // 'h', 'l' or 0
};

// Pads a finished field of `len` bytes to the width.
void Field(Sink &s, const Spec &spec, const char *prefix, const char *body, size_t len, bool numeric) {
    size_t plen = std::strlen(prefix);
    int pad = spec.width - static_cast<int>(plen + len);
    if (pad < 0)
        pad = 0;
    if (!spec.left && !(spec.zero && numeric))
        s.Repeat(' ', pad);
    for (size_t i = 0; i < plen; ++i)
        s.Put(prefix[i]);
    if (!spec.left && spec.zero && numeric)
        s.Repeat('0', pad);
    for (size_t i = 0; i < len; ++i)
        s.Put(body[i]);
    if (spec.left)
        s.Repeat(' ', pad);
}

void Number(Sink &s, const Spec &spec, char type, uint32_t bits) {
    bool negative = false;
    uint32_t magnitude = bits;
    if (type == 'd' || type == 'i') {
        int32_t v = static_cast<int32_t>(bits);
        if (v < 0) {
            negative = true;
            magnitude = static_cast<uint32_t>(0) - bits;
        }
    }
    const unsigned base = (type == 'x' || type == 'X') ? 16 : 10;
    const char *digits = type == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    char buf[48];
    size_t n = 0;
    do {
        buf[n++] = digits[magnitude % base];
        magnitude /= base;
    } while (magnitude);
    // Precision: at least that many digits (capped to the buffer).
    int want = spec.precision > 40 ? 40 : spec.precision;
    while (static_cast<int>(n) < want)
        buf[n++] = '0';
    char body[48];
    for (size_t i = 0; i < n; ++i)
        body[i] = buf[n - 1 - i];
    const char *prefix = negative ? "-" : "";
    if (spec.alt && base == 16 && bits != 0)
        prefix = type == 'X' ? "0X" : "0x";
    Field(s, spec, prefix, body, n, true);
}

void Text(Sink &s, const Spec &spec, const char *text) {
    if (!text)
        text = "(null)";
    size_t len = 0;
    while (text[len] && (spec.precision < 0 || len < static_cast<size_t>(spec.precision)))
        ++len;
    Field(s, spec, "", text, len, false);
}

char WideToAnsi(WCHAR w) {
    char c = '?';
    WideCharToMultiByte(CP_ACP, 0, &w, 1, &c, 1, nullptr, nullptr);
    return c;
}

void WideText(Sink &s, const Spec &spec, const WCHAR *text) {
    if (!text) {
        Text(s, spec, nullptr);
        return;
    }
    size_t len = 0;
    while (text[len] && (spec.precision < 0 || len < static_cast<size_t>(spec.precision)))
        ++len;
    // Converted in pieces so that no field needs more than a small buffer.
    int pad = spec.width - static_cast<int>(len);
    if (pad < 0)
        pad = 0;
    if (!spec.left)
        s.Repeat(' ', pad);
    for (size_t i = 0; i < len; ++i)
        s.Put(WideToAnsi(text[i]));
    if (spec.left)
        s.Repeat(' ', pad);
}

} // namespace

KST_API int wvsprintfA(LPSTR lpOut, LPCSTR lpFmt, va_list arglist) {
    if (!lpOut)
        return 0;
    Sink s{lpOut};
    if (!lpFmt) {
        lpOut[0] = '\0';
        return 0;
    }
    va_list ap;
    va_copy(ap, arglist);
    for (const char *f = lpFmt; *f; ++f) {
        if (*f != '%') {
            s.Put(*f);
            continue;
        }
        const char *start = f;
        ++f;
        if (*f == '%') {
            s.Put('%');
            continue;
        }
        Spec spec;
        for (;; ++f) {
            if (*f == '-')
                spec.left = true;
            else if (*f == '#')
                spec.alt = true;
            else if (*f == '0')
                spec.zero = true;
            else
                break;
        }
        while (*f >= '0' && *f <= '9') {
            if (spec.width < WSPRINTF_MAX)
                spec.width = spec.width * 10 + (*f - '0');
            ++f;
        }
        if (*f == '.') {
            ++f;
            spec.precision = 0;
            while (*f >= '0' && *f <= '9') {
                if (spec.precision < WSPRINTF_MAX)
                    spec.precision = spec.precision * 10 + (*f - '0');
                ++f;
            }
        }
        if (*f == 'h' || *f == 'l') {
            spec.size = *f;
            ++f;
        }
        switch (*f) {
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X': {
            uint32_t bits = static_cast<uint32_t>(va_arg(ap, int));
            if (spec.size == 'h')
                bits = (*f == 'd' || *f == 'i')
                           ? static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(bits)))
                           : (bits & 0xFFFF);
            Number(s, spec, *f, bits);
            break;
        }
        case 'c':
        case 'C': {
            int v = va_arg(ap, int);
            bool wide = (*f == 'C') ? spec.size != 'h' : spec.size == 'l';
            char c = wide ? WideToAnsi(static_cast<WCHAR>(v)) : static_cast<char>(v);
            Spec one = spec;
            one.precision = -1;
            char buf[2] = {c, 0};
            Field(s, one, "", buf, 1, false);
            break;
        }
        case 's':
        case 'S': {
            bool wide = (*f == 'S') ? spec.size != 'h' : spec.size == 'l';
            if (wide)
                WideText(s, spec, va_arg(ap, const WCHAR *));
            else
                Text(s, spec, va_arg(ap, const char *));
            break;
        }
        case '\0':
            // A lone '%' at the end: copy what was there.
            for (const char *p = start; p < f; ++p)
                s.Put(*p);
            --f;
            break;
        default:
            s.Put(*f);
            break;
        }
    }
    va_end(ap);
    lpOut[s.used] = '\0';
    return static_cast<int>(s.used);
}

KST_API int wsprintfA(LPSTR lpOut, LPCSTR lpFmt, ...) {
    va_list ap;
    va_start(ap, lpFmt);
    int n = wvsprintfA(lpOut, lpFmt, ap);
    va_end(ap);
    return n;
}
