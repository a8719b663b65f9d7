// Program, settings and temporary directories.
#include "platform/kernel/dirs.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The value of an environment variable, or "" when unset or empty.
std::string Env(const char *name) {
    const char *v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string Tidy(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    if (!dir.empty() && dir.front() != '/') {
        std::error_code ec;
        fs::path abs = fs::absolute(dir, ec);
        if (!ec)
            dir = abs.lexically_normal().string();
        while (dir.size() > 1 && dir.back() == '/')
            dir.pop_back();
    }
    return dir;
}

std::string HomeDir() {
    std::string home = Env("HOME");
    if (!home.empty())
        return home;
    if (const passwd *pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/tmp";
}

// Whether dir is a real directory (not a link) of this user that nobody
// else may write.
bool OwnDirectory(const std::string &dir) {
    struct stat st {};
    return lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Makes dir (its parent must exist) a directory open to this user alone:
// made with mode 0700 when missing, an existing one of ours narrowed to
// 0700; false for a link, a file or a directory of another user.
bool MakePrivateDirectory(const std::string &dir) {
    if (mkdir(dir.c_str(), S_IRWXU) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
        return false;
    return (st.st_mode & 07777) == S_IRWXU || chmod(dir.c_str(), S_IRWXU) == 0;
}

} // namespace

std::string KstProgramDir() {
    std::string dir = Env("KESTRANE_PROGRAM_DIR");
    if (!dir.empty())
        return Tidy(dir);
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return Tidy(fs::current_path(ec).string());
    return Tidy(exe.parent_path().string());
}

std::string KstSettingsDir() {
    std::string dir = Env("KESTRANE_SETTINGS_DIR");
    if (dir.empty()) {
        std::string config = Env("XDG_CONFIG_HOME");
        if (config.empty() || config.front() != '/')
            config = HomeDir() + "/.config";
        dir = config + "/kestrane";
    }
    dir = Tidy(dir);
    std::error_code ec;
    fs::create_directories(dir, ec); // a failure shows when the caller opens a file there
    return dir;
}

std::string KstDataDir() {
    std::string dir = Env("KESTRANE_DATA_DIR");
    if (dir.empty()) {
        std::string data = Env("XDG_DATA_HOME");
        if (data.empty() || data.front() != '/')
            data = HomeDir() + "/.local/share";
        dir = data + "/kestrane";
    }
    dir = Tidy(dir);
    std::error_code ec;
    fs::create_directories(dir, ec); // a failure shows when the caller opens a file there
    return dir;
}

std::string KstTempDir() {
    std::string dir = Env("KESTRANE_TEMP_DIR");
    if (dir.empty())
        dir = Env("TMPDIR");
    if (dir.empty())
        dir = "/tmp";
    return Tidy(dir);
}

std::string KstPrintoutDir() {
    std::string runtime = Env("XDG_RUNTIME_DIR");
    if (!runtime.empty() && runtime.front() == '/' && OwnDirectory(Tidy(runtime))) {
        std::string dir = Tidy(runtime) + "/kestrane";
        if (MakePrivateDirectory(dir))
            return dir;
    }
    std::string cache = Env("XDG_CACHE_HOME");
    if (cache.empty() || cache.front() != '/')
        cache = HomeDir() + "/.cache";
    std::string parent = Tidy(cache) + "/kestrane";
    std::error_code ec;
    fs::create_directories(parent, ec);
    std::string dir = parent + "/printouts";
    return MakePrivateDirectory(dir) ? dir : std::string();
}
