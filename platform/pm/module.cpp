// DosLoadModule and DosFreeModule over the kernel loader; the runtime
// pseudo-module; the Win32 layer's registration calls.
#include "platform/pm/module.h"

#include <cstring>
#include <mutex>
#include <string>

#include "platform/kernel/module.h"
#include "platform/kernel/module_search.h"

namespace {

// The pm layer's process-wide state.
struct PmState {
    std::mutex mu;
    uint32_t runtime_uses = 0; // uses of the runtime pseudo-module
};

PmState &State() {
    // A plain static: this library can be unloaded with the last module that
    // linked it (a launcher that loads the book by name does not link it), and
    // a heap copy would then be left unreachable.
    static PmState state;
    return state;
}

bool IsRuntimeModule(const char *name) { return KstModuleFileStem(name) == KstModuleFileStem(KST_PM_RUNTIME_MODULE); }

// Copies the failing module's name into the caller's buffer, cut to fit.
void ReportFailedName(PSZ buffer, ULONG size, const char *name) {
    if (!buffer || size == 0)
        return;
    size_t n = name ? std::strlen(name) : 0;
    if (n > size - 1)
        n = size - 1;
    if (n)
        std::memcpy(buffer, name, n);
    buffer[n] = '\0';
}

} // namespace

KST_API APIRET DosLoadModule(PSZ pszName, ULONG cbName, PCSZ pszModname, PHMODULE phmod) {
    if (!phmod || !pszModname || !*pszModname) {
        if (phmod)
            *phmod = nullptr;
        ReportFailedName(pszName, cbName, pszModname);
        return ERROR_INVALID_PARAMETER;
    }
    *phmod = nullptr;
    if (IsRuntimeModule(pszModname)) {
        PmState &s = State();
        std::lock_guard<std::mutex> lock(s.mu);
        ++s.runtime_uses;
        *phmod = HMODULE::FromValue(KST_PM_RUNTIME_HANDLE);
        return NO_ERROR;
    }
    HMODULE h = LoadLibraryA(pszModname);
    if (!h) {
        DWORD err = GetLastError();
        ReportFailedName(pszName, cbName, pszModname);
        return err ? err : ERROR_FILE_NOT_FOUND;
    }
    *phmod = h;
    return NO_ERROR;
}

KST_API APIRET DosFreeModule(HMODULE hmod) {
    if (hmod.Value() == KST_PM_RUNTIME_HANDLE) {
        PmState &s = State();
        std::lock_guard<std::mutex> lock(s.mu);
        if (s.runtime_uses == 0)
            return ERROR_INVALID_HANDLE;
        --s.runtime_uses;
        return NO_ERROR;
    }
    if (!hmod || !FreeLibrary(hmod))
        return ERROR_INVALID_HANDLE;
    return NO_ERROR;
}

KST_API APIRET SetBeginLibpath(PSZ path, ULONG size) {
    if (!path || size == 0)
        return ERROR_INVALID_PARAMETER;
    const size_t limit = size < KST_PM_LIBPATH_MAX ? size : KST_PM_LIBPATH_MAX;
    const size_t n = strnlen(path, limit);
    if (n == limit)
        return ERROR_FILENAME_EXCED_RANGE;
    PmState &s = State();
    std::lock_guard<std::mutex> lock(s.mu); // the swap is one step for every caller of this layer
    const std::string previous = KstModuleSearchPrefix();
    if (previous.size() >= size)
        return ERROR_BUFFER_OVERFLOW;
    KstSetModuleSearchPrefix(std::string(path, n).c_str());
    std::memcpy(path, previous.c_str(), previous.size() + 1);
    return NO_ERROR;
}

KST_API BOOL KstWin32RegisterModule(HMODULE, ULONG) { return TRUE; }

KST_API BOOL KstWin32DeregisterModule(HMODULE, ULONG) { return TRUE; }
