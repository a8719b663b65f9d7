// Helpers shared by the file, lock, find and profile tests.
#pragma once

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/testkit/testkit.h"

namespace filetest {

inline std::string Slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline bool Exists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }

// Runs body in a child process and returns its exit status (-1 when it did
// not exit normally). The child ends with _exit so that nothing of the test
// program's shutdown runs twice.
inline int InChild(const std::function<int()> &body) {
    pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Restores this layer's current directory when a test changed it.
class CurrentDirectoryGuard {
  public:
    CurrentDirectoryGuard();
    ~CurrentDirectoryGuard();

  private:
    std::string saved_;
};

} // namespace filetest
