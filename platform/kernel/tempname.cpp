// Temporary names: GetTempPathA and GetTempFileNameA.
#include "platform/kernel/file.h"

#include "platform/kernel/dirs.h"
#include "platform/kernel/file_private.h"
#include "platform/kernel/path.h"

#include <atomic>
#include <cstdlib>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kst::files;

namespace {

// Where the search for a free number starts: it moves on with every name
// handed out, so that consecutive calls do not probe the same names again.
std::atomic<uint32_t> g_next_unique{0};

uint32_t NextCandidate() {
    uint32_t expected = g_next_unique.load();
    if (expected == 0) {
        uint32_t seed = static_cast<uint32_t>(getpid()) * 2654435761u ^ static_cast<uint32_t>(time(nullptr));
        g_next_unique.compare_exchange_strong(expected, (seed & 0xFFFF) | 0x10000);
    }
    return g_next_unique.fetch_add(1) & 0xFFFF;
}

} // namespace

KST_API DWORD GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer) {
    std::string dir = KstTempDir();
    std::string ansi;
    if (!KstUtf8ToAnsi(dir, &ansi))
        ansi = dir;
    if (ansi.empty() || ansi.back() != '/')
        ansi += '/';
    return CopyOutText(ansi, nBufferLength, lpBuffer);
}

KST_API UINT GetTempFileNameA(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName) {
    if (!lpPathName || !lpTempFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string dir(lpPathName);
    if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') {
        // The separator the path already uses last ("/" when it has none).
        size_t last = dir.find_last_of("\\/");
        dir += (last != std::string::npos && dir[last] == '\\') ? '\\' : '/';
    }
    std::string prefix = lpPrefixString ? std::string(lpPrefixString).substr(0, 3) : std::string();
    auto build = [&](uint32_t number) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%04X", number & 0xFFFF);
        return dir + prefix + digits + ".TMP";
    };
    if (build(0).size() >= MAX_PATH) {
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return 0;
    }
    if (uUnique != 0) {
        std::string name = build(uUnique);
        name.copy(lpTempFileName, name.size());
        lpTempFileName[name.size()] = '\0';
        SetLastError(ERROR_SUCCESS);
        return uUnique & 0xFFFF;
    }

    std::string linux_dir = KstMapPath(dir.empty() ? "." : dir.c_str());
    struct stat st;
    if (stat(linux_dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return 0;
    }
    for (uint32_t tries = 0; tries < 0x10000; ++tries) {
        uint32_t number = NextCandidate();
        if (number == 0)
            continue;
        std::string name = build(number);
        std::string path = KstMapPath(name.c_str());
        // Readable by its owner only: what a caller puts into a temporary
        // file (a document being saved) is nobody else's business.
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            SetLastError(KstErrnoToError(errno, path));
            return 0;
        }
        close(fd);
        name.copy(lpTempFileName, name.size());
        lpTempFileName[name.size()] = '\0';
        SetLastError(ERROR_SUCCESS);
        return number;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}

KST_API DWORD KstCreateTempDirectory(LPCSTR lpPrefixString, LPSTR lpBuffer, DWORD nBufferLength) {
    if (!lpBuffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string dir = KstTempDir();
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    std::string pattern = dir + (lpPrefixString ? lpPrefixString : "") + "XXXXXX";
    if (!mkdtemp(pattern.data())) {
        SetLastError(KstErrnoToError(errno, pattern));
        return 0;
    }
    std::string ansi;
    if (!KstUtf8ToAnsi(pattern, &ansi))
        ansi = pattern;
    if (ansi.size() + 1 > nBufferLength) {
        rmdir(pattern.c_str());
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return 0;
    }
    ansi.copy(lpBuffer, ansi.size());
    lpBuffer[ansi.size()] = '\0';
    SetLastError(ERROR_SUCCESS);
    return DWORD(ansi.size());
}
