// The library's load and unload entries. The loader calls _DLL_InitTerm
// (flag 0 after loading, 1 before unloading); it holds the language runtime
// module "ZVPLR30" while the library is loaded and calls DllMain.
#include "alm32b/shell.h"
#include "platform/pm/module.h"

namespace {

constexpr uint32_t kLoad = 0, kUnload = 1;
constexpr DWORD kAttach = 1, kDetach = 0;

struct DllState {
    HMODULE runtime{};
};

DllState &D() {
    static DllState s;
    return s;
}

} // namespace

// Floating-point exceptions stay masked: that is the Linux default, and the
// book never unmasks them, so the entry leaves the control word as it is.
BOOK_API uint32_t _DLL_InitTerm(HMODULE module, uint32_t flag) {
    if (flag == kLoad) {
        HMODULE runtime{};
        if (DosLoadModule(nullptr, 0, KST_PM_RUNTIME_MODULE, &runtime) != NO_ERROR)
            return 0;
        D().runtime = runtime;
        KstWin32RegisterModule(module, 0);
        return DllMain(module, kAttach, nullptr) ? 1 : 0;
    }
    if (flag == kUnload) {
        BOOL result = DllMain(module, kDetach, nullptr);
        if (result && D().runtime) {
            KstWin32DeregisterModule(module, 0);
            DosFreeModule(D().runtime);
            D().runtime = HMODULE();
        }
        return result ? 1 : 0;
    }
    return 0;
}

BOOK_API BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
