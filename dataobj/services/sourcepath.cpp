// Splitting a data source's path into its location (directory, server,
// database or category) and its table, by the kind of driver.
#include <cstring>
#include <string>

#include "dataobj/drivertable/drivers.h"
#include "dataobj/services/strsearch.h"
#include "zvsqry01/services.h"
#include "platform/base/codepage.h"
#include "platform/base/lstr.h"
#include "zvsqry01/xapi.h"

namespace {

constexpr int32_t kPropertyKeepBlanks = 20;

// Length of a text in characters, a double-byte character counting 2 (that
// is, its byte length).
size_t CharLength(const char *text) { return std::strlen(text); }

bool IsSpreadsheetPath(const char *p) {
    const char *start = p[0] == '"' ? p + 1 : p;
    bool rooted = std::strncmp(start, "\\\\", 2) == 0 || (start[0] && start[1] == ':') ||
                  (start[0] && start[1] && start[2] == ':');
    if (!rooted)
        return false;
    static const char *const kMarks[] = {".Cellix", ".wk", ".Wk", ".wK", ".WK"};
    for (const char *m : kMarks)
        if (std::strstr(p, m))
            return true;
    return false;
}

void SplitGroupware(const char *p, std::string *location, std::string *table) {
    const char *open = std::strstr(p, "<<");
    const char *close = open ? std::strstr(open + 2, ">>") : nullptr;
    if (open && close) {
        location->assign(open + 2, close);
        const char *rest = close + 2;
        if (*rest == '\\')
            ++rest;
        const char *quote = dataobj::StrFindLastOf(rest, '"');
        table->assign(rest, quote ? quote : rest + std::strlen(rest));
        return;
    }
    if (IsSpreadsheetPath(p)) {
        std::string plain;
        for (const char *q = p; *q; ++q)
            if (*q != '"')
                plain += *q;
        const char *s = plain.c_str();
        if (s[0] == '\\' && s[1] != '\\')
            ++s;
        const char *slash = dataobj::StrFindLastOf(s, '\\');
        if (slash) {
            location->assign(s, slash);
            table->assign(slash + 1);
        } else {
            table->assign(s);
        }
        return;
    }
    if (*p == '\\')
        ++p;
    table->assign(p);
}

void SplitCategory(const char *p, const char *category, std::string *location, std::string *table) {
    if (category[0] != 0) {
        *location = category;
        // The last occurrence of the category name, ignoring case.
        const char *found = nullptr;
        for (const char *q = dataobj::StrFindNoCase(p, category); q && *q; q = dataobj::StrFindNoCase(q + 1, category))
            found = q;
        if (found == nullptr) {
            table->assign(p);
            return;
        }
        const char *rest = found + CharLength(category);
        if (*rest == '\\')
            ++rest;
        table->assign(rest);
        return;
    }
    const char *ext = std::strstr(p, ".qkf");
    if (ext == nullptr)
        ext = std::strstr(p, ".QKF");
    if (ext == nullptr) {
        table->assign(p);
        return;
    }
    const char *end = ext + 4;
    location->assign(p, end);
    if (*end == '\\')
        table->assign(end + 1);
}

void SplitFile(const char *p, std::string *location, std::string *table) {
    if (*p == 0)
        return;
    bool leading = *p == '\\';
    if (leading)
        ++p;
    const char *slash = dataobj::StrFindLastOutsideQuotes(p, '\\');
    if (slash) {
        location->assign(p, slash);
        table->assign(slash + 1);
    } else if (leading) {
        location->assign(p);
    } else {
        table->assign(p);
    }
}

} // namespace

KST_API int32_t opsav_ParsePath(int32_t driver, const char *path, char *spare, char *location, char *table,
                                uint32_t size) {
    if (!path || !location || !table || size == 0)
        return kDbNotAvailable;
    std::string category(location, strnlen(location, size));
    std::string loc, tab;
    if (spare)
        spare[0] = 0;
    location[0] = 0;
    table[0] = 0;

    int32_t keepBlanks = 0;
    if (XGetPKProperty(driver, 0, kPropertyKeepBlanks, &keepBlanks) != 0)
        keepBlanks = 0;
    const char *p = path;
    if (keepBlanks == 0)
        while (*p == ' ')
            ++p;

    uint32_t kind = 0;
    dataobj::DriverKind(driver, &kind);
    if (kind == kDriverKindGroupware)
        SplitGroupware(p, &loc, &tab);
    else if (kind >= 17 && kind <= 19)
        SplitCategory(p, category.c_str(), &loc, &tab);
    else if (kind == 299)
        tab = p;
    else
        SplitFile(p, &loc, &tab);
    if (loc.size() >= size || tab.size() >= size)
        return kDbNotAvailable;
    std::memcpy(location, loc.c_str(), loc.size() + 1);
    std::memcpy(table, tab.c_str(), tab.size() + 1);
    return 0;
}
