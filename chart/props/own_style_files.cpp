// The style files of the chart's style directory (property 0xAF05): the
// n-th one picked as the chart's style file, and the place of the current
// one among them.
#include <cstring>

#include "chart/core/engine.h"
#include "chart/core/instance.h"
#include "chart/props/object_text_props.h"
#include "chart/props/own_props.h"
#include "platform/base/lstr.h"
#include "platform/kernel/file.h"
#include "platform/kernel/registry.h"

namespace {

constexpr uint32_t kPatternString = 353;

bool Append(char *buffer, size_t size, const char *text) {
    const size_t used = std::strlen(buffer), more = std::strlen(text);
    if (used + more + 1 > size)
        return false;
    std::memcpy(buffer + used, text, more + 1);
    return true;
}

// The style directory, ending in its separator: the chart's own, else the
// user's default from the registry. False when there is none.
bool Directory(const ChtInstance *chart, char *buffer, size_t size) {
    if (chStyleDirectory(chart, buffer, size))
        return true;
    if (!chReadRegistryString(HKEY_CURRENT_USER, CHT_STYLE_KEY, CHT_STYLE_DIRECTORY_VALUE, buffer, uint32_t(size)) ||
        !buffer[0])
        return false;
    const char last = buffer[std::strlen(buffer) - 1];
    return last == '\\' || last == '/' || Append(buffer, size, "\\");
}

// Visits the directory's style files in the order the search gives them;
// visit answers true to stop. The number of files visited.
template <typename Visit> int32_t EachStyleFile(const char *directory, Visit visit) {
    char pattern[CHT_STYLE_PATH_BYTES] = "";
    char text[64] = "";
    chLoadResString(kPatternString, text, sizeof text);
    if (!Append(pattern, sizeof pattern, directory) || !Append(pattern, sizeof pattern, text))
        return 0;
    WIN32_FIND_DATAA found = {};
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    int32_t n = 0;
    do {
        ++n;
        if (visit(found.cFileName))
            break;
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return n;
}

const char *NameOf(const char *path) {
    const char *slash = std::strrchr(path, '\\');
    const char *other = std::strrchr(path, '/');
    if (!slash || (other && other > slash))
        slash = other;
    return slash ? slash + 1 : path;
}

} // namespace

ChtPropStatus chPickStyleFile(ChtInstance *chart, int32_t n) {
    char directory[CHT_STYLE_PATH_BYTES] = "";
    if (n < 0 || !Directory(chart, directory, sizeof directory))
        return CHT_PROP_NOT_MINE;
    char name[MAX_PATH] = "";
    int32_t seen = 0;
    EachStyleFile(directory, [&](const char *file) {
        if (seen++ < n)
            return false;
        std::strncpy(name, file, sizeof name - 1);
        return true;
    });
    if (!name[0])
        return CHT_PROP_DONE;
    char path[CHT_STYLE_PATH_BYTES] = "";
    if (Append(path, sizeof path, directory) && Append(path, sizeof path, name))
        std::memcpy(chart->style_settings.file_path, path, sizeof path);
    return CHT_PROP_DONE;
}

int32_t chStyleFilePosition(ChtInstance *chart) {
    char directory[CHT_STYLE_PATH_BYTES] = "";
    if (!Directory(chart, directory, sizeof directory))
        return 0;
    char *path = chart->style_settings.file_path;
    if (!path[0]) {
        // The user's default style, in the style directory.
        char style[CHT_STYLE_PATH_BYTES] = "", extension[16] = "";
        if (chReadRegistryString(HKEY_CURRENT_USER, CHT_STYLE_KEY, CHT_DEFAULT_STYLE_VALUE, style, sizeof style) &&
            style[0]) {
            chLoadResString(CHT_STR_STYLE_EXTENSION, extension, sizeof extension);
            char built[CHT_STYLE_PATH_BYTES] = "";
            if (Append(built, sizeof built, directory) && Append(built, sizeof built, style) &&
                (std::strchr(style, '.') || Append(built, sizeof built, extension)))
                std::memcpy(path, built, sizeof built);
        }
    }
    const char *current = NameOf(path);
    char first[MAX_PATH] = "";
    int32_t position = 0, at = 0;
    EachStyleFile(directory, [&](const char *file) {
        ++at;
        if (!first[0])
            std::strncpy(first, file, sizeof first - 1);
        if (current[0] && lstrcmpiA(file, current) == 0) {
            position = at;
            return true;
        }
        return false;
    });
    if (!position && first[0]) {
        char rebuilt[CHT_STYLE_PATH_BYTES] = "";
        if (Append(rebuilt, sizeof rebuilt, directory) && Append(rebuilt, sizeof rebuilt, first))
            std::memcpy(path, rebuilt, sizeof rebuilt);
    }
    return position;
}

void chEachStyleFile(ChtInstance *chart, const std::function<bool(const char *)> &visit) {
    char directory[CHT_STYLE_PATH_BYTES] = "";
    if (Directory(chart, directory, sizeof directory))
        EachStyleFile(directory, visit);
}
