// The checked formatter (checked_format.h).
#include "outside/vyiso32/checked_format.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace vyiso {
namespace {

constexpr size_t kMaxSpec = 32;

bool IsFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }

} // namespace

size_t FormatChecked(const char *text, const FormatArg *args, size_t count, char *out, size_t size) {
    std::string result;
    size_t next = 0;
    const char *p = text ? text : "";
    while (*p) {
        if (*p != '%') {
            result += *p++;
            continue;
        }
        if (p[1] == '%') {
            result += '%';
            p += 2;
            continue;
        }
        // Collect the conversion: flags, width, precision, length letters.
        const char *start = p++;
        std::string spec = "%";
        while (IsFlag(*p))
            spec += *p++;
        while (*p >= '0' && *p <= '9')
            spec += *p++;
        if (*p == '.') {
            spec += *p++;
            while (*p >= '0' && *p <= '9')
                spec += *p++;
        }
        while (*p == 'h' || *p == 'l')
            ++p; // the argument's width is ours: every integer is 64-bit
        char conv = *p;
        if (conv == 0) {
            result.append(start);
            break;
        }
        ++p;
        bool integer = strchr("diuxXoc", conv) != nullptr;
        bool textual = conv == 's';
        const FormatArg *arg = next < count ? &args[next] : nullptr;
        if (spec.size() > kMaxSpec || (!integer && !textual) || !arg || (integer && arg->kind != FormatArg::kInt) ||
            (textual && arg->kind != FormatArg::kText)) {
            result.append(start, static_cast<size_t>(p - start));
            if (arg && (integer || textual))
                ++next;
            continue;
        }
        ++next;
        char piece[512];
        int n;
        if (textual) {
            n = snprintf(piece, sizeof piece, (spec + 's').c_str(), arg->s ? arg->s : "");
        } else if (conv == 'c') {
            n = snprintf(piece, sizeof piece, (spec + 'c').c_str(), static_cast<int>(arg->i & 0xff));
        } else if (conv == 'd' || conv == 'i') {
            n = snprintf(piece, sizeof piece, (spec + "ll" + conv).c_str(), static_cast<long long>(arg->i));
        } else {
            n = snprintf(piece, sizeof piece, (spec + "ll" + conv).c_str(),
                         static_cast<unsigned long long>(static_cast<uint32_t>(arg->i)));
        }
        if (n > 0)
            result.append(piece, strnlen(piece, sizeof piece));
    }
    if (size == 0)
        return 0;
    size_t len = result.size() < size - 1 ? result.size() : size - 1;
    memcpy(out, result.data(), len);
    out[len] = 0;
    return len;
}

} // namespace vyiso
