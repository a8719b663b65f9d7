// CreateProcessA over posix_spawn, and the exit code of the started process.
#include "platform/kernel/process_start.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/dirs.h"
#include "platform/kernel/path.h"
#include "platform/kernel/sync_private.h"

extern char **environ;

namespace {

// A process started here. A thread of ours reaps it, records its exit code
// and wakes the waits; so it never lingers as a zombie and its pid is never
// mistaken for a later process's.
class StartedProcess final : public kst::sync::Waitable {
  public:
    bool Signalled(DWORD) const override { return finished; }

    // Under the sync lock.
    bool finished = false;
    DWORD exit_code = STILL_ACTIVE;
};

void Reap(pid_t pid, std::shared_ptr<StartedProcess> process) {
    int status = 0;
    pid_t r;
    do {
        r = waitpid(pid, &status, 0);
    } while (r < 0 && errno == EINTR);
    DWORD code = 0;
    if (r == pid && WIFEXITED(status))
        code = static_cast<DWORD>(WEXITSTATUS(status));
    else if (r == pid && WIFSIGNALED(status))
        code = 128u + static_cast<DWORD>(WTERMSIG(status));
    std::lock_guard<std::mutex> lock(kst::sync::Lock());
    process->exit_code = code;
    process->finished = true;
    kst::sync::Changed().notify_all();
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The first word of a command line: up to the first blank, or the quoted
// text when it starts with a double quote. *rest is set past it.
std::string FirstWord(const char *line, const char **rest) {
    const char *p = line;
    while (IsBlank(*p))
        ++p;
    std::string word;
    if (*p == '"') {
        ++p;
        while (*p && *p != '"')
            word += *p++;
        if (*p == '"')
            ++p;
    } else {
        while (*p && !IsBlank(*p))
            word += *p++;
    }
    *rest = p;
    return word;
}

// The arguments after the first word, split by the C runtime's rules.
std::vector<std::string> SplitArguments(const char *p) {
    std::vector<std::string> args;
    for (;;) {
        while (IsBlank(*p))
            ++p;
        if (!*p)
            return args;
        std::string arg;
        bool quoted = false;
        while (*p && (quoted || !IsBlank(*p))) {
            if (*p == '\\') {
                size_t n = 0;
                while (*p == '\\')
                    ++n, ++p;
                if (*p == '"') {
                    arg.append(n / 2, '\\');
                    if (n % 2) {
                        arg += '"';
                        ++p;
                    }
                } else {
                    arg.append(n, '\\');
                }
            } else if (*p == '"') {
                quoted = !quoted;
                ++p;
            } else {
                arg += *p++;
            }
        }
        args.push_back(arg);
    }
}

bool EndsWithNoCase(const std::string &s, const char *tail) {
    size_t n = std::char_traits<char>::length(tail);
    return s.size() >= n && KstAnsiEqualNoCase(std::string_view(s).substr(s.size() - n), tail);
}

// The Linux executable a program name stands for, or "" with *error set.
std::string FindProgram(const std::string &name, DWORD *error) {
    size_t cut = name.find_last_of("\\/:");
    std::string dir = cut == std::string::npos ? std::string() : name.substr(0, cut + 1);
    std::string file = cut == std::string::npos ? name : name.substr(cut + 1);
    if (file.empty()) {
        *error = ERROR_FILE_NOT_FOUND;
        return std::string();
    }
    // The names to try in a directory: "HELPER.EXE" is "helper" or
    // "helper.exe"; "helper" is also "helper.exe".
    std::vector<std::string> names;
    if (EndsWithNoCase(file, ".exe") && file.size() > 4) {
        names.push_back(file.substr(0, file.size() - 4));
        names.push_back(file);
    } else {
        names.push_back(file);
        if (file.find('.') == std::string::npos)
            names.push_back(file + ".exe");
    }
    std::vector<std::string> candidates;
    for (const std::string &n : names) {
        // A bare name is never looked for in the current directory: a
        // folder a document or download came from must not supply the
        // program that a name stands for.
        candidates.push_back(dir.empty() ? KstMapPathFrom(KstProgramDir(), n.c_str()) : KstMapPath((dir + n).c_str()));
    }
    *error = ERROR_FILE_NOT_FOUND;
    for (const std::string &path : candidates) {
        struct stat st;
        if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (access(path.c_str(), X_OK) == 0)
            return path;
        *error = ERROR_ACCESS_DENIED;
    }
    return std::string();
}

DWORD SpawnError(int err) {
    switch (err) {
    case ENOEXEC:
        return ERROR_BAD_EXE_FORMAT;
    case EACCES:
    case EPERM:
        return ERROR_ACCESS_DENIED;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOMEM:
    case EAGAIN:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return KstErrnoToError(err);
    }
}

} // namespace

KST_API BOOL CreateProcessA(LPCSTR lpApplicationName, LPSTR lpCommandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                            BOOL, DWORD dwCreationFlags, LPVOID lpEnvironment, LPCSTR lpCurrentDirectory,
                            LPSTARTUPINFOA, LPPROCESS_INFORMATION lpProcessInformation) {
    if (!lpProcessInformation || (!lpApplicationName && !lpCommandLine)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (lpEnvironment || (dwCreationFlags & CREATE_SUSPENDED)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    // The command line's first word is the program's own name; the program
    // to run is lpApplicationName when given, else that word.
    const char *rest = "";
    std::string first;
    if (lpCommandLine)
        first = FirstWord(lpCommandLine, &rest);
    std::string name = lpApplicationName ? std::string(lpApplicationName) : first;
    if (name.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD error = 0;
    std::string program = FindProgram(name, &error);
    if (program.empty()) {
        SetLastError(error);
        return FALSE;
    }

    // A directory the caller names must exist. This layer's current
    // directory may have been removed since it was set; the program then
    // starts where this process runs.
    const bool named = lpCurrentDirectory && *lpCurrentDirectory;
    std::string cwd = named ? KstMapPath(lpCurrentDirectory) : KstCurrentDirectory();
    struct stat st;
    if (stat(cwd.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        if (named) {
            SetLastError(ERROR_DIRECTORY);
            return FALSE;
        }
        cwd.clear();
    }

    std::vector<std::string> args;
    args.push_back(program);
    for (const std::string &a : SplitArguments(rest))
        args.push_back(KstAnsiToUtf8(a));
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    int rc = cwd.empty() ? 0 : posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    if (rc == 0)
        rc = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = 0;
    if (rc == 0)
        rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        SetLastError(SpawnError(rc));
        return FALSE;
    }

    auto process = std::make_shared<StartedProcess>();
    std::thread(Reap, pid, process).detach();
    HANDLE hp = KernelHandleAdd(process);
    HANDLE ht = hp ? KernelHandleAdd(process) : nullptr;
    if (!ht) {
        // The process runs on; only its handles could not be made.
        if (hp)
            CloseHandle(hp);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    lpProcessInformation->hProcess = hp;
    lpProcessInformation->hThread = ht;
    lpProcessInformation->dwProcessId = static_cast<DWORD>(pid);
    lpProcessInformation->dwThreadId = static_cast<DWORD>(pid);
    return TRUE;
}

KST_API BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
    std::shared_ptr<StartedProcess> process = KernelHandleGet<StartedProcess>(hProcess);
    if (!process)
        return FALSE;
    if (!lpExitCode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(kst::sync::Lock());
    *lpExitCode = process->exit_code;
    return TRUE;
}
