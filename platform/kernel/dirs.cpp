// Program, settings and temporary directories.
#include "platform/kernel/dirs.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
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
