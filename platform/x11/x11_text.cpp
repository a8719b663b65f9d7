// Text conversions of the X11 clipboard.
#include "platform/x11/x11_text.h"

#include <cstdint>
#include <vector>

#include "platform/base/codepage.h"

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at p (n bytes left, n > 0); *len is how many
// bytes it took. Overlong forms, surrogates and values past U+10FFFF are
// malformed and take one byte.
uint32_t DecodeOne(const unsigned char *p, size_t n, size_t *len) {
    unsigned char b = p[0];
    *len = 1;
    if (b < 0x80)
        return b;
    int more;
    uint32_t cp, min;
    if ((b & 0xE0) == 0xC0) {
        more = 1;
        cp = b & 0x1F;
        min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        more = 2;
        cp = b & 0x0F;
        min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        more = 3;
        cp = b & 0x07;
        min = 0x10000;
    } else {
        return kReplacement;
    }
    if (n < static_cast<size_t>(more) + 1)
        return kReplacement;
    for (int i = 1; i <= more; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return kReplacement;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return kReplacement;
    *len = static_cast<size_t>(more) + 1;
    return cp;
}

void AppendUtf8(std::string *out, uint32_t cp) {
    if (cp < 0x80) {
        out->push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

size_t UpToNul(const char *s, size_t size) {
    size_t n = 0;
    while (n < size && s[n])
        ++n;
    return n;
}

// Code page 1252 to UTF-16, one unit per byte (every byte has a value).
std::vector<WCHAR> Wide(const char *ansi, size_t n) {
    std::vector<WCHAR> w(n);
    if (n &&
        MultiByteToWideChar(1252, 0, ansi, static_cast<int>(n), w.data(), static_cast<int>(n)) != static_cast<int>(n))
        w.assign(n, static_cast<WCHAR>('?'));
    return w;
}

} // namespace

std::string KstX11TextFromUtf8(const char *bytes, size_t size) {
    if (!bytes)
        return std::string();
    const auto *p = reinterpret_cast<const unsigned char *>(bytes);
    std::vector<WCHAR> wide;
    wide.reserve(size);
    size_t i = 0;
    while (i < size && p[i]) {
        size_t len;
        uint32_t cp = DecodeOne(p + i, size - i, &len);
        i += len;
        if (cp == '\r') {
            wide.push_back('\r');
            wide.push_back('\n');
            if (i < size && p[i] == '\n')
                ++i;
        } else if (cp == '\n') {
            wide.push_back('\r');
            wide.push_back('\n');
        } else if (cp == kReplacement || cp > 0xFFFF) {
            wide.push_back('?');
        } else {
            wide.push_back(static_cast<WCHAR>(cp));
        }
    }
    if (wide.empty())
        return std::string();
    std::string out(wide.size(), '\0');
    int n = WideCharToMultiByte(1252, 0, wide.data(), static_cast<int>(wide.size()), out.data(),
                                static_cast<int>(out.size()), nullptr, nullptr);
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

std::string KstX11TextToUtf8(const char *ansi, size_t size) {
    if (!ansi)
        return std::string();
    size_t n = UpToNul(ansi, size);
    std::vector<WCHAR> w = Wide(ansi, n);
    std::string out;
    out.reserve(n + n / 4);
    for (size_t i = 0; i < w.size(); ++i) {
        if (w[i] == '\r' && i + 1 < w.size() && w[i + 1] == '\n')
            continue; // the "\n" follows
        AppendUtf8(&out, w[i]);
    }
    return out;
}

std::string KstX11TextToLatin1(const char *ansi, size_t size) {
    if (!ansi)
        return std::string();
    size_t n = UpToNul(ansi, size);
    std::string out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        auto c = static_cast<unsigned char>(ansi[i]);
        if (c == '\r' && i + 1 < n && ansi[i + 1] == '\n')
            continue;
        out.push_back((c >= 0x80 && c <= 0x9F) ? '?' : static_cast<char>(c));
    }
    return out;
}
