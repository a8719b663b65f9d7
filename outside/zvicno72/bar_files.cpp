// The readers of the icon-bar manager's two bar files: a button table and an
// icon-set file (bounded lines and counts; what does not parse is skipped).
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "outside/zvicno72/zvicno72.h"

using namespace zvicno72;

namespace {

// The lines of a text, each cut at kMaxLineLength (the rest of a longer line
// is skipped), "#" lines and blank lines left out.
template <class Fn> void ForEachLine(const char *text, size_t size, Fn fn) {
    size_t at = 0;
    while (text && at < size) {
        size_t end = at;
        while (end < size && text[end] != '\n')
            ++end;
        std::string line(text + at, std::min<size_t>(end - at, kMaxLineLength));
        at = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        if (!fn(line.substr(first)))
            break;
    }
}

// The decimal numbers of a line; false when something else stands in it.
bool Numbers(const std::string &line, std::vector<long> *out) {
    const char *p = line.c_str();
    while (*p) {
        if (*p == ' ' || *p == '\t') {
            ++p;
            continue;
        }
        char *end = nullptr;
        errno = 0;
        const long v = std::strtol(p, &end, 10);
        if (end == p || errno || (*end && *end != ' ' && *end != '\t'))
            return false;
        out->push_back(v);
        p = end;
    }
    return true;
}

bool IsCommand(long v) { return v >= 1 && v <= 0xFFFF; }

} // namespace

namespace zvicno72 {

int32_t ReadButtonTable(const char *text, size_t size, ButtonLine *out, int32_t capacity) {
    int32_t count = 0;
    ForEachLine(text, size, [&](const std::string &line) {
        if (count >= capacity || count >= kMaxButtons)
            return false;
        std::vector<long> v;
        if (!Numbers(line, &v) || v.size() != 4 || !IsCommand(v[0]) || v[1] < 0 || v[1] > 0xFFFF || v[2] < 0 ||
            v[2] > 27 || v[3] < 0 || v[3] > 0xFFFF)
            return true;
        out[count++] = ButtonLine{uint16_t(v[0]), int32_t(v[1]), int32_t(v[2]), uint32_t(v[3])};
        return true;
    });
    return count;
}

int32_t ReadIconSet(const char *text, size_t size, DefinitionLine *out, int32_t capacity) {
    int32_t count = 0;
    DefinitionLine *current = nullptr;
    ForEachLine(text, size, [&](const std::string &line) {
        if (line[0] == '[') {
            const size_t close = line.find(']');
            current = nullptr;
            if (close == std::string::npos || close == 1 || close - 1 > size_t(kMaxNameLength))
                return true;
            if (count >= capacity || count >= kMaxDefinitions)
                return false;
            current = &out[count++];
            *current = DefinitionLine{};
            std::memcpy(current->name, line.c_str() + 1, close - 1);
            return true;
        }
        std::vector<long> v;
        if (!current || !Numbers(line, &v))
            return true;
        for (long c : v) {
            if (current->count >= kMaxDefinitionButtons)
                break;
            if (c == 0 || IsCommand(c))
                current->commands[current->count++] = uint16_t(c);
        }
        return true;
    });
    return count;
}

} // namespace zvicno72
