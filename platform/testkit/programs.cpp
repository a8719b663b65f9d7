// Checks for the installed programs that tests start.
#include "platform/testkit/programs.h"
#include "platform/testkit/testkit_private.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sstream>

extern char **environ;

namespace testkit {
namespace {

constexpr char kPython[] = "/usr/bin/python3";

bool Executable(const std::string &path) { return access(path.c_str(), X_OK) == 0; }

bool OnPath(const std::string &program) {
    if (program.find('/') != std::string::npos)
        return Executable(program);
    const char *path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && Executable(dir + "/" + program))
            return true;
    return false;
}

testing::AssertionResult Missing(const std::string &what, const std::string &package) {
    return testing::AssertionFailure() << what << " is missing: install the package " << package
                                       << " (scripts/deps installs every package the tests need)";
}

// Runs python3 -c "import <module>" without a shell, its output discarded.
bool Imports(const std::string &module) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string code = "import " + module;
    char *argv[] = {const_cast<char *>(kPython), const_cast<char *>("-c"), code.data(), nullptr};
    pid_t pid = -1;
    int rc = posix_spawn(&pid, kPython, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

testing::AssertionResult RequireProgram(const std::string &program, const std::string &package) {
    if (OnPath(program))
        return testing::AssertionSuccess();
    return Missing("the program " + program, package);
}

testing::AssertionResult RequirePythonModule(const std::string &module, const std::string &package) {
    if (!Executable(kPython))
        return Missing(std::string(kPython), "python3");
    if (Imports(module))
        return testing::AssertionSuccess();
    return Missing("the Python module " + module, package);
}

std::string RunCommand(const std::string &command, int *status) {
    std::string out;
    FILE *p = popen(command.c_str(), "r");
    if (!p) {
        *status = -1;
        return out;
    }
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    const int rc = pclose(p);
    *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

bool RanInFreshProcess() {
    const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
    // The only test of a process finds it as it was at start and leaves
    // it to no other.
    if (!test || (TestsStarted() <= 1 && testing::UnitTest::GetInstance()->test_to_run_count() <= 1))
        return false;
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        ADD_FAILURE() << "the test program's own path is not known";
        return true;
    }
    self[n] = 0;
    // Test names are identifiers: single quotes are enough.
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    int status = -1;
    const std::string out =
        RunCommand(std::string("'") + self + "' --gtest_filter='" + name + "' --gtest_color=no 2>&1", &status);
    EXPECT_EQ(status, 0) << name << " failed when run alone in a new process:\n" << out;
    return true;
}

} // namespace testkit
