// PGRICHED.DLL: loading the module registers the window class "RICHEDIT"
// for every caller of the process; unloading takes it away again.
#include "outside/pgriched/richedit_private.h"
#include "platform/kernel/module.h"

namespace pgriched {

HINSTANCE &ModuleInstance() {
    static HINSTANCE instance;
    return instance;
}

} // namespace pgriched

KST_API BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        pgriched::ModuleInstance() = instance;
        WNDCLASSA wc{};
        wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
        wc.lpfnWndProc = pgriched::RichEditProc;
        wc.hInstance = instance;
        wc.lpszClassName = RICHEDIT_CLASSA;
        return RegisterClassA(&wc) != 0;
    }
    if (reason == DLL_PROCESS_DETACH)
        UnregisterClassA(RICHEDIT_CLASSA, pgriched::ModuleInstance());
    return TRUE;
}
