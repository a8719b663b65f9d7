// The process environment and the debugger output log (environment.h).
#include "platform/kernel/environment.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

struct DebugOutputState {
    std::mutex lock;
    std::string text;
};

DebugOutputState &DebugOutput() {
    static DebugOutputState state;
    return state;
}

bool EchoToStderr() {
    const char *echo = std::getenv("KESTRANE_DEBUG_OUTPUT");
    return echo && std::strcmp(echo, "stderr") == 0;
}

} // namespace

KST_API DWORD GetEnvironmentVariableA(LPCSTR lpName, LPSTR lpBuffer, DWORD nSize) {
    if (!lpName || !*lpName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const char *value = std::getenv(lpName);
    if (!value) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    const size_t length = std::strlen(value);
    if (!lpBuffer || length + 1 > nSize) {
        SetLastError(ERROR_SUCCESS);
        return DWORD(length + 1);
    }
    std::memcpy(lpBuffer, value, length + 1);
    SetLastError(ERROR_SUCCESS);
    return DWORD(length);
}

KST_API void OutputDebugStringA(LPCSTR lpOutputString) {
    if (!lpOutputString)
        return;
    DebugOutputState &state = DebugOutput();
    {
        std::lock_guard<std::mutex> guard(state.lock);
        state.text += lpOutputString;
        if (state.text.size() > kKstDebugOutputLimit)
            state.text.erase(0, state.text.size() - kKstDebugOutputLimit);
    }
    if (EchoToStderr())
        std::fputs(lpOutputString, stderr);
}

KST_EXPORT std::string KstDebugOutputText() {
    DebugOutputState &state = DebugOutput();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.text;
}

KST_EXPORT void KstDebugOutputClear() {
    DebugOutputState &state = DebugOutput();
    std::lock_guard<std::mutex> guard(state.lock);
    state.text.clear();
}
