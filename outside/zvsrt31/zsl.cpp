// The script library reader (zsl.h).
#include "outside/zvsrt31/zsl.h"

#include <cstdlib>
#include <string_view>

#include "platform/base/lstr.h"
#include "zscript/engine.h"

namespace zvsrt31 {

namespace {

constexpr char kExtensionWord[] = "EXTENSION";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool IsNameChar(char c) { return IsCharAlphaNumericA(c) || c == '_'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string Upper(std::string_view s) {
    std::string u(s);
    if (!u.empty())
        CharUpperBuffA(u.data(), static_cast<DWORD>(u.size()));
    return u;
}

// "text" with "" for one quote, and nothing after it.
bool ParseText(std::string_view v, std::string *out) {
    if (v.size() < 2 || v.front() != '"')
        return false;
    out->clear();
    for (size_t i = 1; i < v.size(); ++i) {
        if (v[i] != '"') {
            out->push_back(v[i]);
            continue;
        }
        if (i + 1 < v.size() && v[i + 1] == '"') {
            out->push_back('"');
            ++i;
            continue;
        }
        return i + 1 == v.size();
    }
    return false;
}

bool ParseNumber(std::string_view v, int32_t *out) {
    size_t i = 0;
    bool negative = false;
    if (i < v.size() && (v[i] == '-' || v[i] == '+'))
        negative = v[i++] == '-';
    if (i == v.size())
        return false;
    int64_t n = 0;
    for (; i < v.size(); ++i) {
        if (v[i] < '0' || v[i] > '9')
            return false;
        n = n * 10 + (v[i] - '0');
        if (n > 2147483648LL)
            return false;
    }
    n = negative ? -n : n;
    if (n > 2147483647LL)
        return false;
    *out = static_cast<int32_t>(n);
    return true;
}

bool ParseLine(std::string_view line, ZslLibrary *out) {
    size_t n = 0;
    while (n < line.size() && IsNameChar(line[n]))
        ++n;
    if (n == 0 || n > ZS_NAME_LENGTH)
        return false;
    std::string_view name = line.substr(0, n);
    std::string_view rest = Trim(line.substr(n));
    if (Upper(name) == kExtensionWord && !rest.empty() && rest.front() != '=') {
        out->extensions.emplace_back(rest);
        return true;
    }
    if (rest.empty() || rest.front() != '=')
        return false;
    std::string_view value = Trim(rest.substr(1));
    ZslConstant c;
    c.name.assign(name);
    if (!value.empty() && value.front() == '"') {
        c.is_text = true;
        if (!ParseText(value, &c.text))
            return false;
    } else if (!ParseNumber(value, &c.number)) {
        return false;
    }
    out->constants.push_back(std::move(c));
    return true;
}

} // namespace

void ZslParse(const char *data, size_t size, ZslLibrary *out) {
    *out = ZslLibrary{};
    std::string_view all(data ? data : "", data ? size : 0);
    while (!all.empty()) {
        size_t end = all.find('\n');
        std::string_view line = Trim(all.substr(0, end));
        all.remove_prefix(end == std::string_view::npos ? all.size() : end + 1);
        if (line.empty() || line.front() == '\'')
            continue;
        if (out->constants.size() + out->extensions.size() >= kZslMaxEntries || !ParseLine(line, out))
            ++out->bad_lines;
    }
}

} // namespace zvsrt31
