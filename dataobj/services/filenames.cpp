// File names: fresh temporary names next to a path, the file-name part of a
// path, and extension replacement.
#include <cstdio>
#include <cstring>

#include "zvsqry01/services.h"
#include "zvsqry01/types.h"
#include "platform/base/error.h"
#include "platform/base/lstr.h"
#include "platform/kernel/file.h"
#include "platform/kernel/kobject.h"
#include "platform/kernel/time.h"

namespace {

constexpr int kMaxNameTries = 500;

// Restores the error mode on every way out.
class ErrorModeScope {
  public:
    ErrorModeScope() : old_(SetErrorMode(SEM_FAILCRITICALERRORS)) {}
    ~ErrorModeScope() { SetErrorMode(old_); }

  private:
    UINT old_;
};

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The file-name part of a path by its text: after the last separator or a
// drive colon.
const char *NamePart(const char *path) {
    const char *name = path;
    for (const char *p = path; *p; p = CharNextA(p))
        if (IsSeparator(*p) || *p == ':')
            name = p + 1;
    return name;
}

} // namespace

KST_API char *dfind_fname(char *path) {
    char full[MAX_PATH];
    char *part = nullptr;
    DWORD n = GetFullPathNameA(path, sizeof full, full, &part);
    size_t length = std::strlen(path);
    if (n == 0 || n >= sizeof full || part == nullptr) {
        // No full path (too long, or nothing to name): split by the text.
        if (n == 0)
            return path;
        return const_cast<char *>(NamePart(path));
    }
    size_t partLength = std::strlen(part);
    if (partLength > length)
        return path;
    return path + (length - partLength);
}

KST_API int32_t dtempName(char *path, uint32_t pathSize, const char *prefix, const char *extension) {
    ErrorModeScope errorMode;
    if (!path || pathSize == 0 || !prefix || !extension || std::strlen(path) >= pathSize)
        return kDbNoNames;
    char *name = dfind_fname(path);
    size_t room = pathSize - static_cast<size_t>(name - path);
    SYSTEMTIME t;
    GetLocalTime(&t);
    uint16_t number = static_cast<uint16_t>(t.wMinute * 29 + t.wMilliseconds * 113 + t.wSecond * 3 + t.wHour);
    for (int tries = 0;;) {
        int written = std::snprintf(name, room, "%s%X.%s", prefix, static_cast<unsigned>(number), extension);
        if (written < 0 || static_cast<size_t>(written) >= room)
            return kDbNoNames; // the name does not fit the path buffer
        HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            return 0;
        }
        switch (GetLastError()) {
        case ERROR_TOO_MANY_OPEN_FILES:
            return kDbTooManyFiles;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return kDbNoMemory;
        case ERROR_WRITE_PROTECT:
            return kDbNoAccess;
        case ERROR_HANDLE_DISK_FULL:
            return kDbDiskFull;
        case ERROR_SHARING_VIOLATION:
        case ERROR_FILE_EXISTS:
            break;
        case ERROR_ACCESS_DENIED:
            return kDbNoAccess;
        default:
            // Any other failure ends the attempt: the same name would fail again.
            return kDbNoNames;
        }
        if (++tries >= kMaxNameTries)
            return kDbNoNames;
        GetLocalTime(&t);
        uint32_t sum = static_cast<uint16_t>(number + t.wHour + t.wSecond * 3 + t.wMinute * 29);
        sum += static_cast<uint32_t>(t.wMilliseconds) * (sum % 113 + 1);
        number = static_cast<uint16_t>(sum);
    }
}

KST_API void dname_full(char *out, const char *name, const char *extension) {
    lstrcpynA(out, name, MAX_PATH);
    char *part = const_cast<char *>(NamePart(out));
    char *dot = nullptr;
    for (char *p = part; *p; p = CharNextA(p))
        if (*p == '.')
            dot = p;
    char *end = dot ? dot : out + std::strlen(out);
    size_t room = MAX_PATH - static_cast<size_t>(end - out);
    lstrcpynA(end, extension, static_cast<int>(room));
}
