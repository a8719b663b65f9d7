// The library's start and end: the window class, the clipboard formats, the
// decimal separator, and the entry the module loader calls.
#include "platform/kernel/profile.h"
#include "platform/pm/module.h"
#include "textctl/txprivate.h"

namespace tx {

namespace {
constexpr UINT kClassStyle = CS_GLOBALCLASS | CS_DBLCLKS;
constexpr int kWindowExtra = 4;
} // namespace

bool TxLibraryAttach() {
    TxLibState &s = TxState();
    if (s.attached)
        return true;
    WNDCLASSA wc{};
    wc.style = kClassStyle;
    wc.lpfnWndProc = TX_WndProc;
    wc.cbWndExtra = kWindowExtra;
    wc.hInstance = s.module;
    wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    wc.lpszClassName = TX_CLASS_NAME;
    if (!RegisterClassA(&wc))
        return false;
    s.cfNative = RegisterClipboardFormatA(TX_CLIPFORMAT_NATIVE);
    s.cfRtf = RegisterClipboardFormatA(TX_CLIPFORMAT_RTF);
    if (!s.cfNative || !s.cfRtf) {
        UnregisterClassA(TX_CLASS_NAME, s.module);
        return false;
    }
    char sep[2] = {};
    GetProfileStringA("intl", "sDecimal", ",", sep, sizeof sep);
    s.decimalSeparator = sep[0] ? sep[0] : ',';
    s.attached = true;
    return true;
}

bool TxLibraryDetach() {
    TxLibState &s = TxState();
    if (!s.attached)
        return true;
    UnregisterClassA(TX_CLASS_NAME, s.module);
    TxDeleteReferenceContext();
    if (s.fontModule)
        FreeLibrary(s.fontModule);
    s.fontModule = nullptr;
    s.fontEntry = nullptr;
    s.attached = false;
    return true;
}

// Flag 0 on load, 1 on unload. The runtime module is held by name while the
// library is loaded. The floating-point exceptions stay masked: unmasking
// them all would make any inexact result trap.
BOOL TxLibraryInitTerm(HMODULE module, int flag) {
    TxLibState &s = TxState();
    s.module = module;
    if (flag == 0) {
        if (!s.runtimeModule) {
            HMODULE runtime;
            if (DosLoadModule(nullptr, 0, KST_PM_RUNTIME_MODULE, &runtime) != NO_ERROR)
                return FALSE;
            s.runtimeModule = runtime;
        }
        KstWin32RegisterModule(module, 0);
        return TxLibraryAttach() ? TRUE : FALSE;
    }
    if (!TxLibraryDetach())
        return FALSE;
    if (s.runtimeModule) {
        KstWin32DeregisterModule(module, 0);
        DosFreeModule(s.runtimeModule);
        s.runtimeModule = nullptr;
    }
    return TRUE;
}

} // namespace tx

KST_API BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH)
        return tx::TxLibraryInitTerm(instance, 0);
    if (reason == DLL_PROCESS_DETACH)
        return tx::TxLibraryInitTerm(instance, 1);
    return TRUE;
}
