// The per-test directories: made when a test starts, removed when it ends.
#include "platform/testkit/testkit.h"
#include "platform/testkit/testkit_private.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace testkit {
namespace {

struct DirState {
    std::string root; // one per test process
    std::string program;
    std::string settings;
    std::string temp;
    std::string data;
    std::string run;
    unsigned serial = 0;
};

DirState &State() {
    static DirState state;
    return state;
}

std::string MakeRoot() {
    const char *base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/kst-test-XXXXXX";
    if (!mkdtemp(tmpl.data()))
        std::abort();
    return tmpl;
}

} // namespace

void BeginTestDirs() {
    DirState &s = State();
    if (s.root.empty())
        s.root = MakeRoot();
    fs::path test_root = fs::path(s.root) / std::to_string(++s.serial);
    s.program = (test_root / "program").string();
    s.settings = (test_root / "settings").string();
    s.temp = (test_root / "temp").string();
    s.data = (test_root / "data").string();
    s.run = (test_root / "run").string();
    for (const std::string *dir : {&s.program, &s.settings, &s.temp, &s.data, &s.run})
        fs::create_directories(*dir);
    fs::permissions(s.run, fs::perms::owner_all, fs::perm_options::replace);
    setenv("KESTRANE_PROGRAM_DIR", s.program.c_str(), 1);
    setenv("KESTRANE_SETTINGS_DIR", s.settings.c_str(), 1);
    setenv("KESTRANE_TEMP_DIR", s.temp.c_str(), 1);
    setenv("KESTRANE_DATA_DIR", s.data.c_str(), 1);
    setenv("TMPDIR", s.temp.c_str(), 1);
    // The user's own runtime and cache places (printouts go there).
    setenv("XDG_RUNTIME_DIR", s.run.c_str(), 1);
    setenv("XDG_CACHE_HOME", (test_root / "cache").string().c_str(), 1);
}

void EndTestDirs() {
    DirState &s = State();
    if (std::getenv("KESTRANE_KEEP_TEST_DIRS"))
        return;
    std::error_code ec;
    fs::remove_all(fs::path(s.program).parent_path(), ec);
}

void RemoveTestRoot() {
    DirState &s = State();
    if (s.root.empty() || std::getenv("KESTRANE_KEEP_TEST_DIRS"))
        return;
    std::error_code ec;
    fs::remove_all(s.root, ec);
}

const std::string &ProgramDir() { return State().program; }
const std::string &SettingsDir() { return State().settings; }
const std::string &TempDir() { return State().temp; }

const std::string &BuildBinDir() {
    static const std::string dir = KESTRANE_BUILD_BIN_DIR;
    return dir;
}

bool CopyFromBuild(const std::string &file_name) {
    std::error_code ec;
    fs::copy_file(fs::path(BuildBinDir()) / file_name, fs::path(ProgramDir()) / file_name,
                  fs::copy_options::overwrite_existing, ec);
    return !ec;
}

bool WriteFile(const std::string &path, const std::string &contents) {
    std::error_code ec;
    fs::path p(path);
    if (p.has_parent_path())
        fs::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    return static_cast<bool>(out);
}

unsigned TestsStarted() { return State().serial; }

} // namespace testkit
