// The user's layouts folder, where layout files and paper files live, and
// the names allowed inside it. Names come from the settings, which are
// outside input: only a plain file name (no separator, no drive, not "."
// or "..") is ever joined to the folder, so that no setting can lead a read
// or a write elsewhere.
#include <cstring>

#include "alm32b/tables.h"
#include "book/print/layoutsdir.h"
#include "platform/base/lstr.h"
#include "platform/kernel/file.h"

bool IsPlainFileName(LPCSTR name) {
    if (!name || !name[0] || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        return false;
    return std::strpbrk(name, "\\/:") == nullptr;
}

bool LayoutsFolder(HWND window, LPSTR folder) {
    folder[0] = 0;
    return UserSetup_GetLayoutsPath(window, folder) && folder[0];
}

bool JoinFolder(LPCSTR folder, LPCSTR file, LPSTR path, size_t size) {
    size_t n = std::strlen(folder);
    bool separator = file[0] && n && folder[n - 1] != '\\' && folder[n - 1] != '/';
    if (n + (separator ? 1 : 0) + std::strlen(file) + 1 > size)
        return false;
    std::memcpy(path, folder, n);
    if (separator)
        path[n++] = '\\';
    std::strcpy(path + n, file);
    return true;
}

bool MakeFolder(LPCSTR folder) {
    DWORD attributes = GetFileAttributesA(folder);
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return CreateDirectoryA(folder, nullptr) != 0;
}
