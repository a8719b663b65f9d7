// Other processes, as far as waiting for their end goes.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/kernel/sync_private.h"

namespace {

// The start time (clock ticks after boot) of a live process, or 0 when the
// process is gone or a zombie. Together with the pid it names one process even
// after the pid is reused.
unsigned long long StartTimeOf(DWORD pid) {
    std::string path = "/proc/" + std::to_string(pid) + "/stat";
    FILE *f = std::fopen(path.c_str(), "r");
    if (!f)
        return 0;
    char buf[1024];
    size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = '\0';
    // "pid (name) state ..." where the name may hold anything: parse after the
    // last ')'.
    std::string text(buf, n);
    size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    char state = 0;
    unsigned long long start = 0;
    // Fields after the name: state (3), then 4..21, then starttime (22).
    if (std::sscanf(text.c_str() + close + 1,
                    " %c %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %llu", &state,
                    &start) != 2)
        return 0;
    if (state == 'Z' || state == 'X' || state == 'x')
        return 0;
    return start ? start : 1;
}

class ProcessObject final : public kst::sync::Waitable {
  public:
    bool Signalled(DWORD) const override { return StartTimeOf(pid) != start; }
    bool Polled() const override { return true; }
    DWORD pid = 0;
    unsigned long long start = 0;
};

} // namespace

KST_API HANDLE OpenProcess(DWORD, BOOL, DWORD dwProcessId) {
    unsigned long long start = dwProcessId ? StartTimeOf(dwProcessId) : 0;
    if (!start) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto p = std::make_shared<ProcessObject>();
    p->pid = dwProcessId;
    p->start = start;
    return KernelHandleAdd(p);
}
