// Directories and names: attributes, full paths, the current directory,
// making and removing directories, and the process's error mode.
#include "platform/kernel/file.h"

#include "platform/kernel/file_private.h"
#include "platform/kernel/path.h"

#include <atomic>
#include <string_view>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace kst::files;

namespace {

std::atomic<UINT> g_error_mode{0};

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// The text the system sees for a Linux path; names code page 1252 cannot
// spell keep their bytes.
std::string ToAnsi(const std::string &linux_path) {
    std::string ansi;
    return KstUtf8ToAnsi(linux_path, &ansi) ? ansi : linux_path;
}

} // namespace

namespace {

// The attributes GetFileAttributesA reports for a file that stat found.
DWORD AttributesOf(const std::string &path, const struct stat &st) {
    DWORD attr = 0;
    if (S_ISDIR(st.st_mode))
        attr |= FILE_ATTRIBUTE_DIRECTORY;
    if (access(path.c_str(), W_OK) != 0)
        attr |= FILE_ATTRIBUTE_READONLY;
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash + 1 < path.size() && path[slash + 1] == '.')
        attr |= FILE_ATTRIBUTE_HIDDEN;
    return attr ? attr : FILE_ATTRIBUTE_NORMAL;
}

} // namespace

KST_API DWORD GetFileAttributesA(LPCSTR lpFileName) {
    if (!lpFileName || !*lpFileName) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    std::string path = KstMapPath(lpFileName);
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        SetLastError(KstErrnoToError(errno, path));
        return INVALID_FILE_ATTRIBUTES;
    }
    return AttributesOf(path, st);
}

KST_API BOOL SetFileAttributesA(LPCSTR lpFileName, DWORD dwFileAttributes) {
    if (!lpFileName || !*lpFileName)
        return Fail(ERROR_PATH_NOT_FOUND);
    std::string path = KstMapPath(lpFileName);
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return Fail(KstErrnoToError(errno, path));
    mode_t mode = st.st_mode & 07777;
    if (dwFileAttributes & FILE_ATTRIBUTE_READONLY)
        mode &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
    else
        mode |= S_IWUSR;
    if (chmod(path.c_str(), mode) != 0)
        return Fail(KstErrnoToError(errno, path));
    return TRUE;
}

KST_API BOOL GetFileAttributesExA(LPCSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId, LPVOID lpFileInformation) {
    if (fInfoLevelId != GetFileExInfoStandard || !lpFileInformation)
        return Fail(ERROR_INVALID_PARAMETER);
    if (!lpFileName || !*lpFileName)
        return Fail(ERROR_PATH_NOT_FOUND);
    std::string path = KstMapPath(lpFileName);
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return Fail(KstErrnoToError(errno, path));
    auto *data = static_cast<WIN32_FILE_ATTRIBUTE_DATA *>(lpFileInformation);
    data->dwFileAttributes = AttributesOf(path, st);
    data->ftCreationTime = ToFileTime(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
    data->ftLastAccessTime = ToFileTime(st.st_atim.tv_sec, st.st_atim.tv_nsec);
    data->ftLastWriteTime = ToFileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    const uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size);
    return TRUE;
}

KST_API DWORD GetFullPathNameA(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer, LPSTR *lpFilePart) {
    if (lpFilePart)
        *lpFilePart = nullptr;
    if (!lpFileName || !*lpFileName) {
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    std::string full = ToAnsi(KstAbsolutePath(lpFileName));
    // A trailing separator in the request means there is no file part.
    size_t len = std::char_traits<char>::length(lpFileName);
    bool dir_only = lpFileName[len - 1] == '\\' || lpFileName[len - 1] == '/';
    if (dir_only && full.back() != '/')
        full += '/';
    DWORD n = CopyOutText(full, nBufferLength, lpBuffer);
    if (n == full.size() && lpFilePart && !dir_only) {
        size_t slash = full.rfind('/');
        if (slash + 1 < full.size())
            *lpFilePart = lpBuffer + slash + 1;
    }
    return n;
}

KST_API DWORD GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer) {
    return CopyOutText(ToAnsi(KstCurrentDirectory()), nBufferLength, lpBuffer);
}

KST_API BOOL SetCurrentDirectoryA(LPCSTR lpPathName) {
    if (!lpPathName || !*lpPathName)
        return Fail(ERROR_PATH_NOT_FOUND);
    std::string path = KstMapPath(lpPathName);
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return Fail(KstErrnoToError(errno, path));
    if (!S_ISDIR(st.st_mode))
        return Fail(ERROR_DIRECTORY);
    KstSetCurrentDirectory(path);
    return TRUE;
}

KST_API UINT GetDriveTypeA(LPCSTR lpRootPathName) {
    if (!lpRootPathName)
        return DRIVE_FIXED;
    const std::string_view text(lpRootPathName);
    auto separator = [](char c) { return c == '\\' || c == '/'; };
    bool root = false;
    if (text.size() == 1)
        root = separator(text[0]);
    else if ((text.size() == 2 || text.size() == 3) && text[1] == ':')
        root = ((text[0] | 0x20) >= 'a' && (text[0] | 0x20) <= 'z') && (text.size() == 2 || separator(text[2]));
    if (!root)
        return DRIVE_NO_ROOT_DIR;
    struct stat st;
    const std::string path = KstMapPath(lpRootPathName);
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? DRIVE_FIXED : DRIVE_NO_ROOT_DIR;
}

KST_API BOOL CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES /*lpSecurityAttributes*/) {
    if (!lpPathName || !*lpPathName)
        return Fail(ERROR_PATH_NOT_FOUND);
    std::string path = KstMapPath(lpPathName);
    if (mkdir(path.c_str(), 0777) != 0)
        return Fail(errno == EEXIST ? ERROR_ALREADY_EXISTS
                                    : (errno == ENOENT ? ERROR_PATH_NOT_FOUND : KstErrnoToError(errno, path)));
    return TRUE;
}

KST_API BOOL RemoveDirectoryA(LPCSTR lpPathName) {
    if (!lpPathName || !*lpPathName)
        return Fail(ERROR_PATH_NOT_FOUND);
    std::string path = KstMapPath(lpPathName);
    if (rmdir(path.c_str()) != 0)
        return Fail(errno == EEXIST ? ERROR_DIR_NOT_EMPTY
                                    : (errno == ENOTDIR ? ERROR_DIRECTORY : KstErrnoToError(errno, path)));
    return TRUE;
}

KST_API UINT SetErrorMode(UINT uMode) { return g_error_mode.exchange(uMode); }

KST_API UINT SetHandleCount(UINT uNumber) { return uNumber; }
