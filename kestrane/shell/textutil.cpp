#include "kestrane/shell/textutil.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "kestrane/res/kestrane_ids.h"
#include "zvsqry01/driverinfo.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/containers.h"
#include "kestrane/shell/heap.h"
#include "kestrane/shell/intl.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "platform/base/codepage.h"
#include "platform/base/lstr.h"
#include "platform/kernel/file.h"
#include "platform/kernel/module.h"
#include "platform/kernel/version.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }
constexpr size_t kPathCapacity = 260;

} // namespace

char *TrimBlanks(char *text) {
    if (!text)
        return nullptr;
    size_t start = 0;
    while (IsBlank(text[start]))
        ++start;
    size_t len = std::strlen(text + start);
    while (len > 0 && IsBlank(text[start + len - 1]))
        --len;
    std::memmove(text, text + start, len);
    text[len] = 0;
    return text;
}

int DoubleCharInString(char *text, size_t capacity, char ch) {
    if (!text || capacity == 0)
        return -1;
    size_t len = strnlen(text, capacity);
    if (len == capacity) // not terminated inside its buffer
        return -1;
    size_t extra = ch ? static_cast<size_t>(std::count(text, text + len, ch)) : 0;
    if (len + extra + 1 > capacity)
        return -1;
    // Work from the end so each character moves once.
    size_t out = len + extra;
    text[out] = 0;
    for (size_t in = len; in-- > 0;) {
        text[--out] = text[in];
        if (text[in] == ch)
            text[--out] = ch;
    }
    return static_cast<int>(len + extra);
}

int RemoveDoubledChar(char ch, char *text) {
    if (!text)
        return 0;
    size_t out = 0;
    for (size_t in = 0; text[in]; ++in) {
        text[out++] = text[in];
        if (text[in] == ch && text[in + 1] == ch)
            ++in;
    }
    text[out] = 0;
    return static_cast<int>(out);
}

char *ReplaceCharInString(char *text, char from, char to) {
    if (!text || !from)
        return text;
    for (char *p = text; *p; ++p) {
        if (*p == from)
            *p = to;
    }
    return text;
}

const char *SplitAtChar(const char *text, char *buffer, size_t size, char ch) {
    if (!text)
        return nullptr;
    const char *at = std::strchr(text, ch);
    if (!at || !ch)
        return nullptr;
    if (buffer && size > 0) {
        size_t n = static_cast<size_t>(at - text);
        if (n > size - 1)
            n = size - 1;
        std::memcpy(buffer, text, n);
        buffer[n] = 0;
    }
    return at + 1;
}

const char *FindCharDbcs(const char *text, char ch) {
    if (!text)
        return nullptr;
    for (const char *p = text; *p; ++p) {
        if (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1]) {
            ++p;
            continue;
        }
        if (*p == ch)
            return p;
    }
    return nullptr;
}

const char *FindLastCharDbcs(const char *text, char ch) {
    if (!text)
        return nullptr;
    const char *last = nullptr;
    for (const char *p = text; *p; ++p) {
        if (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1]) {
            ++p;
            continue;
        }
        if (*p == ch)
            last = p;
    }
    return last;
}

const char *FindCharOutsideQuotes(const char *text, char ch) {
    if (!text)
        return nullptr;
    bool quoted = false;
    for (const char *p = text; *p; ++p) {
        if (*p == '"')
            quoted = !quoted;
        else if (!quoted && *p == ch)
            return p;
    }
    return nullptr;
}

size_t SpanCharsInSet(const char *text, const char *set) {
    if (!text || !set)
        return 0;
    return std::strspn(text, set);
}

void CopyStringBounded(char *dest, const char *text, size_t size) {
    if (!dest || size == 0)
        return;
    size_t n = text ? strnlen(text, size - 1) : 0;
    if (n)
        std::memcpy(dest, text, n);
    std::memset(dest + n, 0, size - n);
}

int CompareBytes(const void *a, const void *b, size_t n) {
    int r = std::memcmp(a, b, n);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

int32_t ParseLeadingDigits(const char *text) {
    if (!text)
        return 0;
    int64_t v = 0;
    for (const char *p = text; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        if (v > INT32_MAX)
            return INT32_MAX;
    }
    return static_cast<int32_t>(v);
}

int ExtensionInList(const char *list, const char *text) {
    if (!list || !text)
        return 0;
    const char *p = list;
    while (true) {
        const char *end = std::strchr(p, ';');
        size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
        if (n <= 79) {
            char item[80];
            std::memcpy(item, p, n);
            item[n] = 0;
            if (n > 0 && lstrcmpiA(item, text) == 0)
                return 1;
        }
        if (!end)
            return 0;
        p = end + 1;
    }
}

void CopyFirstListItem(const char *list, char *out, size_t size) {
    if (!out || size == 0)
        return;
    out[0] = 0;
    if (!list)
        return;
    const char *end = std::strchr(list, ';');
    size_t n = end ? static_cast<size_t>(end - list) : std::strlen(list);
    if (n > size - 1)
        n = size - 1;
    std::memcpy(out, list, n);
    out[n] = 0;
}

bool ContainsClass40Char(const char *text) { return text && std::strchr(text, ' ') != nullptr; }

void ShortenPathText(char *text, size_t maxLength) {
    if (!text)
        return;
    size_t len = std::strlen(text);
    if (len <= maxLength)
        return;
    const char *name = GetFileNamePart(text);
    size_t nameLen = std::strlen(name);
    // Keep the root ("C:\" or the first component) when there is room.
    std::string root;
    const char *firstSep = std::strpbrk(text, "\\/");
    if (firstSep && firstSep < name)
        root.assign(text, static_cast<size_t>(firstSep - text) + 1);
    std::string shortened;
    const std::string dots = "...\\";
    if (root.size() + dots.size() + nameLen <= maxLength)
        shortened = root + dots + name;
    else if (dots.size() + nameLen <= maxLength)
        shortened = dots + name;
    else
        shortened.assign(name, nameLen < maxLength ? nameLen : maxLength);
    std::memcpy(text, shortened.c_str(), shortened.size() + 1);
}

char *JoinWordList(int count, const char *const *texts, uint32_t flags) {
    std::string out;
    const char separator[3] = {IntlListSeparator(), ' ', 0};
    std::string lastJoin;
    if (flags & 4) {
        lastJoin = separator;
    } else {
        char word[64];
        if (LoadTextQuiet((flags & 1) ? IDS_LIST_LAST_AND : IDS_LIST_LAST_OR, word, sizeof word) > 0)
            lastJoin = std::string(" ") + word + " ";
        else
            lastJoin = separator;
    }
    const char *quote = (flags & 2) ? "\"" : (flags & 8) ? "'" : "";
    for (int i = 0; texts && i < count; ++i) {
        if (i > 0)
            out += (i == count - 1) ? lastJoin : std::string(separator);
        out += quote;
        out += texts[i] ? texts[i] : "";
        out += quote;
    }
    char *block = static_cast<char *>(AllocZeroedHeapBlock(out.size() + 1));
    if (block)
        std::memcpy(block, out.c_str(), out.size() + 1);
    return block;
}

const char *GetFileNamePart(const char *path) {
    if (!path)
        return nullptr;
    const char *name = path;
    for (const char *p = path; *p; ++p) {
        if (IsSeparator(*p))
            name = p + 1;
    }
    return name;
}

char *GetFullPathPart(char *buffer) {
    if (!buffer)
        return nullptr;
    char full[kPathCapacity];
    LPSTR filePart = nullptr;
    DWORD n = GetFullPathNameA(buffer, sizeof full, full, &filePart);
    if (n > 0 && n < sizeof full)
        std::memcpy(buffer, full, n + 1);
    return const_cast<char *>(GetFileNamePart(buffer));
}

const char *FindFileExtension(const char *path) {
    const char *name = GetFileNamePart(path);
    return name ? std::strrchr(name, '.') : nullptr;
}

void GetFileBaseName(AString *out, const char *path) {
    if (!out)
        return;
    const char *name = GetFileNamePart(path);
    if (!name) {
        *out = "";
        return;
    }
    const char *dot = std::strrchr(name, '.');
    std::string base = dot ? std::string(name, static_cast<size_t>(dot - name)) : std::string(name);
    *out = base.c_str();
}

int IsSameFile(const char *a, const char *b) {
    if (!a || !b)
        return 0;
    char fa[kPathCapacity], fb[kPathCapacity];
    DWORD na = GetFullPathNameA(a, sizeof fa, fa, nullptr);
    DWORD nb = GetFullPathNameA(b, sizeof fb, fb, nullptr);
    if (na == 0 || na >= sizeof fa || nb == 0 || nb >= sizeof fb)
        return 0;
    for (char *p : {fa, fb})
        ReplaceCharInString(p, '/', '\\');
    return lstrcmpiA(fa, fb) == 0;
}

void GetProgramDirectory(char *buffer, size_t size) {
    if (!buffer || size == 0)
        return;
    buffer[0] = 0;
    char path[kPathCapacity];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    if (n == 0 || n >= sizeof path)
        return;
    const char *name = GetFileNamePart(path);
    size_t dirLen = static_cast<size_t>(name - path);
    if (dirLen == 0 || dirLen + 1 > size)
        return;
    std::memcpy(buffer, path, dirLen);
    buffer[dirLen] = 0;
}

namespace {

// Two words of a driver description that only the host reads: the
// connection flags (offset 240: bit 0 server driver with a server list, bit 1
// file-location driver, bit 2 database-file driver, bit 3 names split into
// location and table) and the server-kind word (offset 252: bit 3 the driver
// lists categories itself).
uint32_t DriverConnectionFlags(const DriverInfo &d) { return d.options; }
uint32_t DriverServerKind(const DriverInfo &d) { return d.hostWords[2]; }

} // namespace

char *TablePartOfName(char *name, int32_t driver) {
    if (!name)
        return nullptr;
    const AppStateBlock &state = AppState();
    if (state.driverTable && driver >= 0 && driver < state.driverCount) {
        const DriverInfo &d = state.driverTable[driver];
        if ((DriverConnectionFlags(d) & 0x2) == 0 && DriverServerKind(d) != 0)
            return name;
    }
    return GetFullPathPart(name);
}

bool IsNewerSystemVersion() {
    const DWORD v = GetVersion();
    const DWORD majorMinor = ((v & 0xFF) << 8) | ((v >> 8) & 0xFF);
    return majorMinor > 777;
}

int32_t FieldTypeToStringId(int32_t type) {
    static const int32_t ids[] = {IDS_TYPE_NUMBER, IDS_TYPE_TEXT,    IDS_TYPE_DATE,   IDS_TYPE_TIME,
                                  IDS_TYPE_MEMO,   IDS_TYPE_BOOLEAN, IDS_TYPE_PICTURE};
    return type >= 0 && type <= 6 ? ids[type] : -3;
}

int32_t TypeIdToFieldType(int32_t id) {
    for (int32_t t = 0; t <= 6; ++t) {
        if (FieldTypeToStringId(t) == id)
            return t;
    }
    return -3;
}

int32_t StringIdToFieldType(int32_t id, uint16_t *type, uint32_t *flags) {
    if (id < IDS_TYPE_NUMBER || id > IDS_TYPE_VARIABLE)
        return -3;
    if (flags)
        *flags = 0;
    if (id != IDS_TYPE_FORMULA && id != IDS_TYPE_VARIABLE && type)
        *type = static_cast<uint16_t>(TypeIdToFieldType(id));
    return 0;
}

int32_t GetFieldTypeStringId(bool isFormula, bool isVariable, int32_t type) {
    if (isFormula)
        return IDS_TYPE_FORMULA;
    if (isVariable)
        return IDS_TYPE_VARIABLE;
    return FieldTypeToStringId(type);
}
