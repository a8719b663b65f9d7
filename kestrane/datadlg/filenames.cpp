// The rules that tie file names to drivers: the driver of a file name, valid
// table file names, document file names made from source names, spreadsheet
// range names and the data directory.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/datadlg/tablesource.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/settings.h"
#include "kestrane/shell/textutil.h"
#include "platform/base/lstr.h"
#include "platform/kernel/file.h"
#include "zvsqry01/driverinfo.h"

namespace {

constexpr size_t kMaxExtension = 3;
constexpr uint32_t kDriverTypeDbase = 7;
constexpr uint32_t kDriverTypeText = 4;
constexpr uint32_t kJoinQuotedItems = 2;
const char kSlot[] = "?*";
const char kDocumentExtension[] = "KSR";
const char kBadCharacters[] = "*+=[]:;?|/<> \"\t\\";
const char *const kReservedNames[] = {"CON",  "AUX",  "PRN",  "NUL",  "COM1", "COM2",
                                      "COM3", "COM4", "LPT1", "LPT2", "LPT3"};
const char *const kRangeExtensions[] = {".CLX", ".CL4", ".CL3", ".CL1", ".CLW"};

struct DataDirectoryState {
    char path[kSourceNameLength + 1] = {};
    TableSourceHooks hooks{};
};
DataDirectoryState &State() {
    static DataDirectoryState state;
    return state;
}

bool IsSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

// The start of the file-name part.
size_t FileNameStart(const std::string &s) {
    size_t i = s.size();
    while (i > 0 && !IsSeparator(s[i - 1]))
        --i;
    return i;
}

bool SameIgnoringCase(const char *a, const char *b) { return lstrcmpiA(a, b) == 0; }

// The extension list of a driver, when it has one.
const char *ExtensionListOf(int32_t driverIndex) {
    const AppStateBlock &app = AppState();
    if (!app.driverTable || driverIndex < 0 || driverIndex >= app.driverCount)
        return nullptr;
    const char *list = app.driverTable[driverIndex].extensionList;
    return list && list[0] ? list : nullptr;
}

// The kind flags a driver is matched by when a file extension is looked up.
uint32_t DriverKindFlags(const DriverInfo &d) { return d.hostWords[0]; }

} // namespace

TableSourceHooks &TableSourceServices() { return State().hooks; }

int32_t DriverForFileName(const char *name, int32_t driverCount, const DriverInfo *drivers, const OwnFileKind *ownKinds,
                          uint32_t kindMask) {
    if (!name)
        return 0;
    std::string s(name);
    size_t start = FileNameStart(s);
    size_t dot = s.rfind('.');
    if (dot == std::string::npos || dot < start || dot + 1 >= s.size())
        return 0;
    std::string ext = s.substr(dot + 1);
    if (!drivers)
        driverCount = 0;
    auto firstOfType = [&](uint32_t type) -> int32_t {
        for (int32_t i = 0; i < driverCount; ++i)
            if (drivers[i].kind == type)
                return i + 1;
        return 0;
    };
    if (SameIgnoringCase(ext.c_str(), "DBF"))
        return firstOfType(kDriverTypeDbase);
    if (SameIgnoringCase(ext.c_str(), "TXT"))
        return firstOfType(kDriverTypeText);
    for (int32_t i = driverCount - 1; i >= 0; --i) {
        const DriverInfo &d = drivers[i];
        if ((DriverKindFlags(d) & kindMask) && d.extensionList && ExtensionInList(d.extensionList, ext.c_str()))
            return i + 1;
    }
    for (int32_t k = 0; ownKinds && ownKinds[k].extensions; ++k)
        if (ExtensionInList(ownKinds[k].extensions, ext.c_str()))
            return -(k + 1);
    return 0;
}

char *FormatExtensionList(const char *list) {
    std::vector<std::string> items;
    std::string all(list ? list : "");
    size_t from = 0;
    while (from <= all.size()) {
        size_t end = all.find(';', from);
        if (end == std::string::npos)
            end = all.size();
        if (end > from)
            items.push_back(all.substr(from, end - from));
        from = end + 1;
    }
    std::vector<const char *> texts;
    for (const std::string &item : items)
        texts.push_back(item.c_str());
    return JoinWordList(static_cast<int>(texts.size()), texts.data(), kJoinQuotedItems);
}

int32_t MatchWildcardTokens(int32_t count, char **tokens, const char *text) {
    if (!tokens || !text)
        return 0;
    size_t at = 0;
    size_t length = std::strlen(text);
    char *pending = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        char *token = tokens[i];
        if (!token)
            return 0;
        if (std::strcmp(token, kSlot) == 0) {
            if (pending)
                return 0;
            pending = token;
            continue;
        }
        const char *found = std::strstr(text + at, token);
        if (!found)
            return 0;
        size_t pos = static_cast<size_t>(found - text);
        if (pending) {
            size_t n = pos - at;
            if (n > kSourceNameLength)
                return 0;
            std::memcpy(pending, text + at, n);
            pending[n] = 0;
            pending = nullptr;
        } else if (pos != at) {
            return 0;
        }
        at = pos + std::strlen(token);
    }
    if (pending) {
        size_t n = length - at;
        if (n > kSourceNameLength)
            return 0;
        std::memcpy(pending, text + at, n);
        pending[n] = 0;
    }
    return 1;
}

int32_t ParseSpreadsheetRangeName(const char *name, char *fileOut, char *rangeOut) {
    if (!fileOut || !rangeOut)
        return 0;
    std::strcpy(fileOut, kSlot);
    std::strcpy(rangeOut, kSlot);
    if (!name)
        return 0;
    std::string upper(name);
    for (char &c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const char *ext : kRangeExtensions) {
        char bang[] = "!";
        char range[] = ":RANGE";
        std::string extension(ext);
        char *tokens[5] = {fileOut, extension.data(), bang, rangeOut, range};
        std::strcpy(fileOut, kSlot);
        std::strcpy(rangeOut, kSlot);
        if (MatchWildcardTokens(5, tokens, upper.c_str())) {
            if (std::strlen(fileOut) + extension.size() > kSourceNameLength)
                return 0;
            std::strcat(fileOut, ext);
            return 1;
        }
    }
    std::strcpy(fileOut, kSlot);
    std::strcpy(rangeOut, kSlot);
    return 0;
}

namespace {

// Trims leading and trailing blanks and double quotes in place.
void TrimNameInPlace(char *name) {
    size_t length = std::strlen(name);
    size_t lead = 0;
    while (lead < length && (name[lead] == ' ' || name[lead] == '"'))
        ++lead;
    std::memmove(name, name + lead, length - lead + 1);
    length -= lead;
    while (length > 0 && (name[length - 1] == ' ' || name[length - 1] == '"'))
        name[--length] = 0;
}

} // namespace

int32_t CheckTableFileName(char *name, int32_t, int32_t driverIndex) {
    if (!name)
        return kNameEmpty;
    TrimNameInPlace(name);
    if (!name[0])
        return kNameEmpty;
    std::string s(name);
    size_t start = FileNameStart(s);
    size_t dot = s.rfind('.');
    std::string base = s;
    if (dot == std::string::npos || dot < start) {
        if (s.size() > kSourceNameLength)
            return kNameTooLong;
    } else {
        std::string ext = s.substr(dot + 1);
        base = s.substr(0, dot);
        if (base.size() > kSourceNameLength)
            return kNameTooLong;
        if (ext.size() > kMaxExtension)
            return kNameExtensionTooLong;
        if (ext.find('.') != std::string::npos)
            return kNameExtensionDot;
        const char *list = driverIndex > 0 ? ExtensionListOf(driverIndex) : nullptr;
        if (list && !ExtensionInList(list, ext.c_str()))
            return kNameExtensionNotListed;
    }
    for (const char *reserved : kReservedNames)
        if (SameIgnoringCase(base.c_str(), reserved))
            return kNameReservedDevice;
    if (s.find_first_of(kBadCharacters) != std::string::npos)
        return kNameBadCharacter;
    return kNameValid;
}

namespace {

// Changes characters of a derived name to "_" until it passes the check.
void MendDerivedName(std::string &name, int32_t driverIndex) {
    std::vector<char> check(kSourceNameLength + 2);
    auto passes = [&](const std::string &text) {
        CopyStringBounded(check.data(), text.c_str(), check.size());
        return CheckTableFileName(check.data(), 0, driverIndex) == kNameValid;
    };
    if (passes(name))
        return;
    for (size_t i = 1; i <= name.size(); ++i) {
        std::string prefix = name.substr(0, i);
        CopyStringBounded(check.data(), prefix.c_str(), check.size());
        bool rejected = CheckTableFileName(check.data(), 0, driverIndex) != kNameValid;
        if (rejected || std::strlen(check.data()) < i) {
            name[i - 1] = '_';
            if (passes(name))
                return;
        }
    }
}

} // namespace

int32_t MakeDocumentFileName(char *path, const char *name, int32_t derive, int32_t driverIndex) {
    if (!path)
        return -1;
    path[0] = 0;
    if (!name)
        return -1;
    std::string result;
    if (!derive) {
        result = name;
    } else {
        std::vector<char> copy(std::max(std::strlen(name), kSourceNameLength) + 1);
        CopyStringBounded(copy.data(), name, copy.size());
        std::string s(TablePartOfName(copy.data(), driverIndex));
        size_t dots = s.find("..");
        if (dots != std::string::npos)
            s.replace(dots, 2, "_");
        size_t slash = s.find_last_of("\\/");
        if (slash != std::string::npos)
            s = s.substr(slash + 1);
        size_t dot = s.rfind('.');
        if (dot != std::string::npos)
            s = s.substr(dot + 1);
        if (s.size() > kSourceNameLength - 1)
            s.resize(kSourceNameLength - 1);
        MendDerivedName(s, driverIndex);
        result = s;
    }
    if (result.empty() || result.size() > kSourceNameLength)
        return -1;

    // A name relative to a directory that is one of the program's registered
    // names resolves in the work directory instead.
    char current[kSourceNameLength + 1] = {};
    GetCurrentDirectoryA(sizeof current, current);
    bool moved = false;
    TableSourceHooks &hooks = State().hooks;
    if (hooks.isNameRegistered && hooks.isNameRegistered(current)) {
        char work[kSourceNameLength + 1] = {};
        GetWorkDirectory(work, sizeof work);
        moved = work[0] && SetCurrentDirectoryA(work);
    }
    char full[kSourceNameLength + 1] = {};
    DWORD n = GetFullPathNameA(result.c_str(), sizeof full, full, nullptr);
    if (moved)
        SetCurrentDirectoryA(current);
    if (n == 0 || n >= sizeof full)
        return -1;
    std::string out(full);
    size_t start = FileNameStart(out);
    size_t dot = out.rfind('.');
    if (dot == std::string::npos || dot < start)
        out += '.';
    else
        out.resize(dot + 1);
    out += kDocumentExtension;
    // A name that no longer fits is refused, never cut into another name.
    if (out.size() > kSourceNameLength)
        return -1;
    std::memcpy(path, out.c_str(), out.size() + 1);
    return 0;
}

char *FindLastDot(char *text) {
    if (!text)
        return nullptr;
    return std::strrchr(text, '.');
}

void TemplateNameToDocumentName(const char *name, char *out, size_t size) {
    if (!out || size == 0)
        return;
    CopyStringBounded(out, name ? name : "", size);
    char *dot = FindLastDot(out);
    if (dot && (SameIgnoringCase(dot + 1, "kst") || SameIgnoringCase(dot + 1, "vew")))
        std::memcpy(dot + 1, "ksr", 3);
}

void GetDataDirectory(char *buffer, size_t size) {
    if (!buffer || size == 0)
        return;
    DataDirectoryState &s = State();
    if (!s.path[0]) {
        char current[kSourceNameLength + 1] = {};
        DWORD n = GetCurrentDirectoryA(sizeof current, current);
        if (n > 0 && n < sizeof current)
            std::memcpy(s.path, current, n + 1);
    }
    CopyStringBounded(buffer, s.path, size);
}

void SetDataDirectory(const char *path) { CopyStringBounded(State().path, path ? path : "", sizeof State().path); }
