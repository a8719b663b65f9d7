// Temporary files of the sort engine and the sort work areas.
#include "dataobj/index/sort_temp.h"

#include "zvsqry01/types.h"
#include "platform/base/error.h"
#include "platform/kernel/file.h"
#include "platform/kernel/kobject.h"

namespace dataobj {

namespace {

constexpr const char *kPrefix = "KSR";

bool NameOf(int32_t number, char *name) {
    char dir[260];
    DWORD n = GetTempPathA(sizeof dir, dir);
    if (n == 0 || n >= sizeof dir)
        return false;
    return GetTempFileNameA(dir, kPrefix, static_cast<UINT>(number), name) != 0;
}

int32_t MapCreateError() {
    DWORD e = GetLastError();
    if (e == ERROR_TOO_MANY_OPEN_FILES)
        return kDbTooManyFiles;
    if (e == ERROR_ACCESS_DENIED)
        return kDbNoAccess;
    return -1016;
}

} // namespace

int32_t CreateSortTemp(HANDLE *file, int32_t *number) {
    char dir[260], name[260];
    DWORD n = GetTempPathA(sizeof dir, dir);
    if (n == 0 || n >= sizeof dir)
        return -1016;
    UINT unique = GetTempFileNameA(dir, kPrefix, 0, name);
    if (unique == 0)
        return MapCreateError();
    HANDLE h =
        CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_TEMPORARY, HANDLE{});
    if (h == INVALID_HANDLE_VALUE) {
        int32_t r = MapCreateError();
        DeleteFileA(name);
        return r;
    }
    *file = h;
    *number = static_cast<int32_t>(unique);
    return 0;
}

int32_t ReopenSortTemp(int32_t number, HANDLE *file) {
    char name[260];
    if (!NameOf(number, name))
        return -1016;
    HANDLE h = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_TEMPORARY, HANDLE{});
    if (h == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_TOO_MANY_OPEN_FILES ? kDbTooManyFiles : -1016;
    *file = h;
    return 0;
}

void DeleteSortTemp(int32_t number) {
    char name[260];
    if (number != -1 && NameOf(number, name))
        DeleteFileA(name);
}

} // namespace dataobj
