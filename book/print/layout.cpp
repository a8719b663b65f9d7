// The settings section that lists a section type's layouts
// (GetReportTypeString): string 1995 of the language module, a key path
// with one %s for the section type's name. A book started for another
// language ("/L") reads the language's own list when that key exists.
#include <cstring>
#include <string>

#include "alm32b/globals.h"
#include "alm32b/print.h"
#include "alm32b/shell.h"
#include "book/print/print_private.h"
#include "platform/kernel/registry.h"

namespace {

constexpr UINT kStrReportType = 1995;
constexpr char kReports[] = "Reports";

LPSTR Copy(const std::string &text) {
    auto *copy = static_cast<LPSTR>(PrintAlloc(text.size() + 1));
    if (copy)
        std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

} // namespace

LPSTR GetReportTypeString(void) {
    LPSTR loaded = BookLoadString(g.hResources, kStrReportType);
    if (!loaded)
        return nullptr;
    std::string pattern = loaded;
    BookFreeString(loaded);
    char code[4] = "";
    size_t at = pattern.find(kReports);
    if (at == std::string::npos || !OSTest2CharacterLanguageString(nullptr) || !PlGetLanguageCode(code, sizeof code) ||
        !code[0])
        return Copy(pattern);
    std::string head = pattern.substr(0, at);
    std::string probe = head + code + "\\" + kReports;
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, probe.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return Copy(pattern);
    RegCloseKey(key);
    return Copy(head + code + "\\" + pattern.substr(at));
}
