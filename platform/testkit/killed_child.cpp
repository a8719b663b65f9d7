// A writer process killed after one of its reports (see killed_child.h).
#include "platform/testkit/killed_child.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace testkit {

KilledWriter RunAndKill(const std::function<void(int fd)> &writer, size_t killAfter, unsigned delayMicroseconds) {
    KilledWriter run;
    int fds[2];
    if (pipe(fds) != 0) {
        run.status = -1;
        return run;
    }
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        run.status = -1;
        return run;
    }
    if (child == 0) {
        close(fds[0]);
        writer(fds[1]);
        _exit(1);
    }
    close(fds[1]);
    std::string pending;
    bool sent = false;
    char chunk[512];
    for (;;) {
        const ssize_t n = read(fds[0], chunk, sizeof chunk);
        if (n <= 0)
            break;
        pending.append(chunk, static_cast<size_t>(n));
        for (size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
            run.lines.push_back(pending.substr(0, eol));
            pending.erase(0, eol + 1);
            if (!sent && run.lines.size() >= killAfter) {
                if (delayMicroseconds != 0)
                    usleep(delayMicroseconds);
                kill(child, SIGKILL);
                sent = true;
            }
        }
    }
    close(fds[0]);
    if (!sent)
        kill(child, SIGKILL); // the pipe closed first: the writer is ending by itself
    while (waitpid(child, &run.status, 0) < 0 && errno == EINTR) {
    }
    run.killed = WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL && sent;
    return run;
}

void ReportLine(int fd, const std::string &line) {
    const std::string text = line + "\n";
    if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        _exit(3);
}

} // namespace testkit
