// The formatted-text control's library and the shared measuring control.
#include "kestrane/viewsvc/textbinding.h"

#include <cctype>
#include <cstring>
#include <new>
#include <string>

#include "kestrane/shell/appstate.h"
#include "kestrane/shell/textutil.h"
#include "kstrchtx/kstrchtx.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/module.h"
#include "platform/kernel/thread.h"
#include "platform/user/window.h"

namespace {

constexpr int32_t kLayoutWidthNumerator = 3200000, kLayoutWidthDenominator = 144000;
constexpr int32_t kFallbackDpi = 96;
constexpr uint32_t kSharedControlOptions = 65;

struct TextControlBinding {
    HMODULE module;
    TX_CreateTextControlFn create;
    TX_GetErrorCodeFn errorCode;
};

// The binding's lock: its section (usable zero-filled, before start-up
// initialises it) and the thread holding it, -1 when none does.
struct TextControlLock {
    int64_t owner = -1;
    CRITICAL_SECTION section{};
};
TextControlLock g_lock;

class BindingHold {
  public:
    BindingHold() {
        EnterCriticalSection(&g_lock.section);
        g_lock.owner = int64_t(GetCurrentThreadId());
    }
    ~BindingHold() {
        g_lock.owner = -1;
        LeaveCriticalSection(&g_lock.section);
    }
    BindingHold(const BindingHold &) = delete;
    BindingHold &operator=(const BindingHold &) = delete;
};

TextControlBinding *g_binding = nullptr;

// The shared measuring control and the class procedure remembered when it
// was made.
struct SharedTextControl {
    HWND window;
    WNDPROC classProc;
};
SharedTextControl g_shared{};

TextControlBinding CurrentBinding() {
    BindingHold hold;
    return g_binding ? *g_binding : TextControlBinding{};
}

} // namespace

std::string TextControlLibraryFile() {
    // The control is a shared library of this build: "KSTRCHTX.DLL" is the
    // file "libkstrchtx.so" beside the program.
    std::string stem(kTextControlLibraryName, std::strchr(kTextControlLibraryName, '.'));
    for (char &c : stem)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return "lib" + stem + ".so";
}

int32_t TextLayoutWidth(HDC dc) {
    int32_t dpi = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 0;
    if (dpi <= 0)
        dpi = kFallbackDpi;
    return int32_t(int64_t(kLayoutWidthNumerator) * dpi / kLayoutWidthDenominator);
}

void InitTextControlLock() {
    // A start-up that runs again (a new main frame) makes the lock afresh.
    DeleteCriticalSection(&g_lock.section);
    g_lock.owner = -1;
    InitializeCriticalSection(&g_lock.section);
}

void DeleteTextControlLock() { DeleteCriticalSection(&g_lock.section); }

int BindTextControlLibrary() {
    BindingHold hold;
    if (g_binding)
        return 0;
    char dir[MAX_PATH] = {};
    GetProgramDirectory(dir, sizeof dir);
    if (!dir[0])
        return 0;
    std::string path(dir);
    if (path.back() != '/' && path.back() != '\\')
        path += '/';
    path += TextControlLibraryFile();
    HMODULE module = LoadLibraryA(path.c_str());
    if (!module)
        return 0;
    auto create = reinterpret_cast<TX_CreateTextControlFn>(GetProcAddress(module, "CreateTextControl"));
    auto errorCode = reinterpret_cast<TX_GetErrorCodeFn>(GetProcAddress(module, "GetErrorCode"));
    if (!create || !errorCode) {
        FreeLibrary(module);
        return 0;
    }
    g_binding = new (std::nothrow) TextControlBinding{module, create, errorCode};
    if (!g_binding)
        FreeLibrary(module);
    return 0;
}

int IsTextControlLibraryBound() {
    BindingHold hold;
    return g_binding ? 1 : 0;
}

void UnbindTextControlLibrary() {
    if (g_shared.window && IsWindow(g_shared.window))
        DestroyWindow(g_shared.window);
    g_shared.window = nullptr;
    BindingHold hold;
    if (!g_binding)
        return;
    FreeLibrary(g_binding->module);
    delete g_binding;
    g_binding = nullptr;
}

uint32_t GetTextControlError() {
    const TextControlBinding b = CurrentBinding();
    return b.errorCode ? b.errorCode() : 0;
}

void EnsureTextControlLibrary() {
    if (!g_shared.window && !IsTextControlLibraryBound())
        BindTextControlLibrary();
}

HWND CreateTextControlWindow(HWND parent, uint16_t id, const RECT &rect) {
    EnsureTextControlLibrary();
    const TextControlBinding b = CurrentBinding();
    if (!b.create)
        return nullptr;
    HWND control = b.create(parent, id, &rect, nullptr, nullptr);
    if (!control) {
        b.errorCode();
        control = b.create(parent, id, &rect, nullptr, nullptr);
    }
    return control;
}

HWND CreateSharedTextControl() {
    HWND frame = AppState().mainFrame;
    if (g_shared.window) {
        SetWindowTextA(g_shared.window, "");
        HDC dc = GetDC(frame);
        SetWindowPos(g_shared.window, nullptr, 0, 0, TextLayoutWidth(dc), kTextLayoutHeight,
                     SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
        ReleaseDC(frame, dc);
        return g_shared.window;
    }
    if (!IsTextControlLibraryBound())
        return nullptr;
    HDC dc = GetDC(frame);
    const RECT screen{0, 0, dc ? GetDeviceCaps(dc, HORZRES) : 0, dc ? GetDeviceCaps(dc, VERTRES) : 0};
    ReleaseDC(frame, dc);
    HWND window = CreateTextControlWindow(frame, kTextControlId, screen);
    if (!window) {
        GetTextControlError();
        return nullptr;
    }
    ShowWindow(window, SW_HIDE);
    g_shared.window = window;
    g_shared.classProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
    SendMessageA(window, TXM_SETOPTIONS, WPARAM(kSharedControlOptions), 0);
    return window;
}

HWND GetSharedTextControl(bool bind, bool create) {
    if (g_shared.window && !IsWindow(g_shared.window))
        g_shared.window = nullptr;
    if (bind && !IsTextControlLibraryBound())
        BindTextControlLibrary();
    return create ? CreateSharedTextControl() : g_shared.window;
}

WNDPROC TextControlClassProc() { return g_shared.classProc; }
