// ShellExecuteA's "open": the text goes as one argument to the desktop
// opener, started without a shell.
#include "platform/kernel/shell_open.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "platform/kernel/path.h"

extern char **environ;

namespace {

constexpr char kOpenerVariable[] = "KESTRANE_OPENER";
constexpr char kDefaultOpener[] = "xdg-open";
constexpr char kOpen[] = "open";
constexpr uint32_t kOutOfResources = 0;

struct ShellOpenState {
    std::mutex lock;
    KSTSHELLOPENRECORDER recorder = nullptr;
    void *context = nullptr;
};

ShellOpenState &S() {
    static ShellOpenState s;
    return s;
}

HINSTANCE Result(uint32_t value) { return HINSTANCE::FromValue(value); }

// "scheme:" of two or more letters, digits, '+', '-' or '.' after a letter.
bool HasScheme(const char *text) {
    if (!std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    size_t n = 1;
    while (std::isalnum(static_cast<unsigned char>(text[n])) || text[n] == '+' || text[n] == '-' || text[n] == '.')
        ++n;
    return n >= 2 && text[n] == ':';
}

bool IsOpen(LPCSTR operation) {
    if (!operation)
        return true;
    size_t i = 0;
    for (; kOpen[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(operation[i])) != kOpen[i])
            return false;
    return operation[i] == 0;
}

// The opener is not waited for; a thread of ours reaps it so that it never
// lingers as a zombie.
void Reap(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

KST_API HINSTANCE ShellExecuteA(HWND, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR, INT) {
    if (!IsOpen(lpOperation) || (lpParameters && *lpParameters))
        return Result(SE_ERR_NOASSOC);
    if (!lpFile || !*lpFile)
        return Result(ERROR_FILE_NOT_FOUND);
    std::string argument = HasScheme(lpFile) ? KstAnsiToUtf8(lpFile) : KstMapPath(lpFile);
    {
        std::lock_guard<std::mutex> lock(S().lock);
        if (S().recorder) {
            S().recorder(argument.c_str(), S().context);
            return Result(KST_SHELL_OPEN_STARTED);
        }
    }
    const char *named = std::getenv(kOpenerVariable);
    std::string opener = named && *named ? named : kDefaultOpener;
    char *argv[] = {opener.data(), argument.data(), nullptr};
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return Result(kOutOfResources);
    int rc = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = 0;
    if (rc == 0)
        rc = posix_spawnp(&pid, opener.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    switch (rc) {
    case 0:
        break;
    case ENOENT:
        return Result(ERROR_FILE_NOT_FOUND);
    case EACCES:
    case EPERM:
    case ENOEXEC:
        return Result(SE_ERR_ACCESSDENIED);
    default:
        return Result(kOutOfResources);
    }
    std::thread(Reap, pid).detach();
    return Result(KST_SHELL_OPEN_STARTED);
}

KST_EXPORT void KstSetShellOpenRecorder(KSTSHELLOPENRECORDER recorder, void *context) {
    std::lock_guard<std::mutex> lock(S().lock);
    S().recorder = recorder;
    S().context = context;
}
