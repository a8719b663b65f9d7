// Starting programs: name mapping, argument vectors without a shell, the
// working directory, exit codes and errors.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/kernel/dirs.h"
#include "platform/kernel/kobject.h"
#include "platform/kernel/path.h"
#include "platform/kernel/process_start.h"
#include "platform/kernel/thread.h"

namespace {

// Links the test program into dir under name.
void PlaceProgram(const std::string &dir, const std::string &name) {
    mkdir(dir.c_str(), 0755);
    ASSERT_EQ(symlink(KST_ARGECHO_PATH, (dir + "/" + name).c_str()), 0) << name;
}

// Starts a program, waits for it, and gives back what it wrote: its working
// directory, then its arguments.
std::vector<std::string> RunAndRead(const char *app, const char *line, const char *cwd = nullptr,
                                    DWORD *exitCode = nullptr) {
    std::string out = KstTempDir() + "/argecho.out";
    unlink(out.c_str());
    setenv("KST_ARGECHO_OUT", out.c_str(), 1);
    std::string copy = line ? line : "";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    BOOL ok = CreateProcessA(app, line ? copy.data() : nullptr, nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr,
                             cwd, &si, &pi);
    EXPECT_TRUE(ok) << GetLastError();
    if (!ok)
        return {};
    EXPECT_NE(pi.dwProcessId, 0u);
    EXPECT_EQ(WaitForSingleObject(pi.hThread, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 0), WAIT_OBJECT_0);
    DWORD code = 12345;
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    if (exitCode)
        *exitCode = code;
    EXPECT_TRUE(CloseHandle(pi.hThread));
    EXPECT_TRUE(CloseHandle(pi.hProcess));
    std::vector<std::string> lines;
    std::ifstream in(out);
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

TEST(ProcessStart, ArgumentsReachTheProgramAsWordsWithoutAShell) {
    std::string dir = KstTempDir() + "/tools";
    PlaceProgram(dir, "helper");
    // Quotes group, backslashes before quotes halve, shell syntax is text.
    std::vector<std::string> got =
        RunAndRead((dir + "\\HELPER.EXE").c_str(),
                   "HELPER.EXE /lENU \"b c\" d\\\"e \\\\\"f g\\\\\" a\\b ; $(touch x) `id` > out", dir.c_str());
    std::vector<std::string> want = {dir, dir + "/helper", "/lENU", "b c",  "d\"e", "\\f g\\", "a\\b",
                                     ";", "$(touch",       "x)",    "`id`", ">",    "out"};
    EXPECT_EQ(got, want);
    EXPECT_NE(access((dir + "/out").c_str(), F_OK), 0);
}

TEST(ProcessStart, NameFromTheCommandLineAndDefaultDirectory) {
    std::string dir = KstTempDir() + "/my tools";
    PlaceProgram(dir, "helper.exe");
    std::string here = KstTempDir() + "/here";
    mkdir(here.c_str(), 0755);
    std::string saved = KstCurrentDirectory();
    KstSetCurrentDirectory(here);
    std::string line = "  \"" + dir + "/Helper\"  one";
    std::vector<std::string> got = RunAndRead(nullptr, line.c_str());
    KstSetCurrentDirectory(saved);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], here); // this layer's current directory
    EXPECT_EQ(got[1], dir + "/helper.exe");
    EXPECT_EQ(got[2], "one");
}

TEST(ProcessStart, BareNameIsFoundInTheProgramDirectoryAndExitCodeKept) {
    PlaceProgram(KstProgramDir(), "tool");
    setenv("KST_ARGECHO_EXIT", "7", 1);
    DWORD code = 0;
    std::vector<std::string> got = RunAndRead("TOOL.EXE", nullptr, nullptr, &code);
    unsetenv("KST_ARGECHO_EXIT");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1], KstProgramDir() + "/tool");
    EXPECT_EQ(code, 7u);
    // A program of that bare name in the current directory is never taken.
    std::string here = KstTempDir() + "/cwd";
    PlaceProgram(here, "planted");
    std::string saved = KstCurrentDirectory();
    KstSetCurrentDirectory(here);
    PROCESS_INFORMATION pi = {};
    EXPECT_FALSE(CreateProcessA("planted", nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    KstSetCurrentDirectory(saved);
}

TEST(ProcessStart, Errors) {
    std::string dir = KstTempDir() + "/bad";
    mkdir(dir.c_str(), 0755);
    std::ofstream(dir + "/plain") << "not a program\n";
    std::ofstream(dir + "/script") << "not a program either\n";
    chmod((dir + "/script").c_str(), 0755);
    PlaceProgram(dir, "good");
    std::string missing = dir + "/MISSING.EXE", plain = dir + "/PLAIN.EXE", script = dir + "/script",
                good = dir + "/good";
    char env[] = "A=B\0";
    struct Case {
        const char *app;
        const char *cwd;
        DWORD flags;
        void *environment;
        DWORD error;
    } cases[] = {
        {missing.c_str(), nullptr, 0, nullptr, ERROR_FILE_NOT_FOUND},
        {plain.c_str(), nullptr, 0, nullptr, ERROR_ACCESS_DENIED},
        {script.c_str(), nullptr, 0, nullptr, ERROR_BAD_EXE_FORMAT},
        {good.c_str(), missing.c_str(), 0, nullptr, ERROR_DIRECTORY},
        {good.c_str(), nullptr, CREATE_SUSPENDED, nullptr, ERROR_NOT_SUPPORTED},
        {good.c_str(), nullptr, 0, env, ERROR_NOT_SUPPORTED},
        {nullptr, nullptr, 0, nullptr, ERROR_INVALID_PARAMETER},
        {"", nullptr, 0, nullptr, ERROR_INVALID_PARAMETER},
    };
    for (const Case &c : cases) {
        PROCESS_INFORMATION pi = {};
        SetLastError(0);
        EXPECT_FALSE(
            CreateProcessA(c.app, nullptr, nullptr, nullptr, FALSE, c.flags, c.environment, c.cwd, nullptr, &pi))
            << (c.app ? c.app : "(null)");
        EXPECT_EQ(GetLastError(), c.error) << (c.app ? c.app : "(null)");
        EXPECT_EQ(pi.hProcess, nullptr);
    }
    DWORD code = 0;
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    EXPECT_FALSE(GetExitCodeProcess(event, &code));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    CloseHandle(event);
}

} // namespace
