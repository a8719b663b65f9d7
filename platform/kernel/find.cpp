// Directory searches: FindFirstFileA, FindNextFileA, FindClose.
//
// A search reads its whole directory when it starts and hands out the
// matching entries in name order, so that what a caller sees does not depend
// on the order of the directory or on files made while it walks.
#include "platform/kernel/file.h"

#include "platform/kernel/dirs.h"
#include "platform/kernel/file_private.h"
#include "platform/kernel/module.h"
#include "platform/kernel/path.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

class FindObject : public KernelObject {
  public:
    std::vector<WIN32_FIND_DATAA> entries;
    size_t next = 0;
};

// Wildcard match of a code-page-1252 name, without regard to case: "*" any
// run of characters, "?" exactly one.
bool Match(const char *pat, const char *name) {
    const char *star = nullptr, *resume = nullptr;
    while (*name) {
        if (*pat == '*') {
            star = pat++;
            resume = name;
        } else if (*pat == '?' || (*pat && KstAnsiFoldCase(static_cast<unsigned char>(*pat)) ==
                                               KstAnsiFoldCase(static_cast<unsigned char>(*name)))) {
            ++pat;
            ++name;
        } else if (star) {
            pat = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pat == '*')
        ++pat;
    return *pat == '\0';
}

bool MatchName(const std::string &pattern, const std::string &name) {
    if (Match(pattern.c_str(), name.c_str()))
        return true;
    // "NAME.*" also finds "NAME" (and "*.*" every name).
    if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 && name.find('.') == std::string::npos)
        return Match(pattern.substr(0, pattern.size() - 2).c_str(), name.c_str());
    return false;
}

bool SameDirectory(const std::string &a, const std::string &b) {
    struct stat sa, sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

WIN32_FIND_DATAA Describe(const std::string &name, const struct stat &st) {
    WIN32_FIND_DATAA d;
    std::memset(&d, 0, sizeof d);
    if (S_ISDIR(st.st_mode))
        d.dwFileAttributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (!(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)))
        d.dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
    if (name[0] == '.' && name != "." && name != "..")
        d.dwFileAttributes |= FILE_ATTRIBUTE_HIDDEN;
    if (!d.dwFileAttributes)
        d.dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
    d.ftCreationTime = kst::files::ToFileTime(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
    d.ftLastAccessTime = kst::files::ToFileTime(st.st_atim.tv_sec, st.st_atim.tv_nsec);
    d.ftLastWriteTime = kst::files::ToFileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    d.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    d.nFileSizeLow = static_cast<DWORD>(size);
    name.copy(d.cFileName, sizeof d.cFileName - 1);
    return d;
}

} // namespace

KST_API HANDLE FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData) {
    if (!lpFileName || !lpFindFileData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string spec(lpFileName);
    size_t cut = spec.find_last_of("\\/");
    std::string dir_part, pattern;
    if (cut != std::string::npos) {
        dir_part = spec.substr(0, cut + 1);
        pattern = spec.substr(cut + 1);
    } else if (spec.size() >= 2 && spec[1] == ':') {
        dir_part = spec.substr(0, 2) + "\\";
        pattern = spec.substr(2);
    } else {
        pattern = spec;
    }
    if (pattern.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::string dir = KstMapPath(dir_part.c_str());
    DIR *d = opendir(dir.c_str());
    if (!d) {
        DWORD err = KstErrnoToError(errno, dir);
        SetLastError(err == ERROR_FILE_NOT_FOUND || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : err);
        return INVALID_HANDLE_VALUE;
    }
    bool program_dir = SameDirectory(dir, KstProgramDir());

    // Sorted by the name reported; a module present as both code and
    // resource file is listed once, as its code file.
    std::map<std::string, WIN32_FIND_DATAA> found;
    while (dirent *e = readdir(d)) {
        std::string ansi;
        if (!KstUtf8ToAnsi(e->d_name, &ansi) || ansi.size() >= MAX_PATH)
            continue;
        struct stat st;
        std::string full = (dir == "/" ? "" : dir) + "/" + e->d_name;
        if (stat(full.c_str(), &st) != 0)
            continue; // a dangling link or a file that just went
        std::string shown = ansi;
        bool is_module = false;
        if (program_dir && !S_ISDIR(st.st_mode)) {
            std::string module = KstModuleNameOfFile(ansi);
            if (!module.empty()) {
                shown = module;
                is_module = true;
            }
        }
        if (!MatchName(pattern, shown))
            continue;
        auto it = found.find(shown);
        bool code_file = ansi.size() > 3 && KstAnsiEqualNoCase(ansi.substr(ansi.size() - 3), ".so");
        if (it != found.end() && !(is_module && code_file))
            continue;
        found[shown] = Describe(shown, st);
    }
    closedir(d);
    if (found.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    auto search = std::make_shared<FindObject>();
    for (auto &kv : found)
        search->entries.push_back(kv.second);
    *lpFindFileData = search->entries[0];
    search->next = 1;
    HANDLE h = KernelHandleAdd(search);
    if (!h)
        return INVALID_HANDLE_VALUE;
    SetLastError(ERROR_SUCCESS);
    return h;
}

KST_API BOOL FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData) {
    auto search = KernelHandleGet<FindObject>(hFindFile);
    if (!search)
        return FALSE;
    if (!lpFindFileData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (search->next >= search->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *lpFindFileData = search->entries[search->next++];
    return TRUE;
}

KST_API BOOL FindClose(HANDLE hFindFile) {
    if (!KernelHandleGet<FindObject>(hFindFile))
        return FALSE;
    return CloseHandle(hFindFile);
}
