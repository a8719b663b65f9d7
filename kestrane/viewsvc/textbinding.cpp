// The formatted-text control's library and the shared measuring control.
#include "kestrane/viewsvc/textbinding.h"

#include <cctype>
#include <cstring>
#include <mutex>
#include <string>

#include "kestrane/shell/appstate.h"
#include "kestrane/shell/textutil.h"
#include "kstrchtx/kstrchtx.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/module.h"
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

std::mutex &BindingLock() {
    static std::mutex lock;
    return lock;
}
TextControlBinding *g_binding = nullptr;
HWND g_shared = nullptr;
WNDPROC g_classProc = nullptr;

TextControlBinding CurrentBinding() {
    std::lock_guard<std::mutex> hold(BindingLock());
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

int BindTextControlLibrary() {
    std::lock_guard<std::mutex> hold(BindingLock());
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
    std::lock_guard<std::mutex> hold(BindingLock());
    return g_binding ? 1 : 0;
}

void UnbindTextControlLibrary() {
    if (g_shared && IsWindow(g_shared))
        DestroyWindow(g_shared);
    g_shared = nullptr;
    std::lock_guard<std::mutex> hold(BindingLock());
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

HWND CreateTextControlWindow(HWND parent, uint16_t id, const RECT &rect) {
    if (!IsTextControlLibraryBound())
        BindTextControlLibrary();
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

HWND GetSharedTextControl(bool bind, bool create) {
    if (g_shared && !IsWindow(g_shared))
        g_shared = nullptr;
    if (bind && !IsTextControlLibraryBound())
        BindTextControlLibrary();
    if (!create)
        return g_shared;
    HWND frame = AppState().mainFrame;
    if (g_shared) {
        SetWindowTextA(g_shared, "");
        HDC dc = GetDC(frame);
        SetWindowPos(g_shared, nullptr, 0, 0, TextLayoutWidth(dc), kTextLayoutHeight,
                     SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
        ReleaseDC(frame, dc);
        return g_shared;
    }
    if (!IsTextControlLibraryBound())
        return nullptr;
    HDC dc = GetDC(frame);
    const RECT screen{0, 0, dc ? GetDeviceCaps(dc, HORZRES) : 0, dc ? GetDeviceCaps(dc, VERTRES) : 0};
    ReleaseDC(frame, dc);
    g_shared = CreateTextControlWindow(frame, kTextControlId, screen);
    if (!g_shared) {
        GetTextControlError();
        return nullptr;
    }
    ShowWindow(g_shared, SW_HIDE);
    g_classProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(g_shared, GWLP_WNDPROC));
    SendMessageA(g_shared, TXM_SETOPTIONS, WPARAM(kSharedControlOptions), 0);
    return g_shared;
}

WNDPROC TextControlClassProc() { return g_classProc; }
