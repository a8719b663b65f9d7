// ZVEDR31 stand-in (zvedr31.h): the platform's edit control under a class of
// its own. Its text is held in the platform control as ANSI text of the
// current code page; UTF-16 texts are converted on the way in and out, so a
// character the code page lacks comes back as the code page's default
// character.
#include "outside/zvedr31/zvedr31.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/kernel/module.h"
#include "platform/user/controls/controls.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"

namespace {

constexpr int kMostCharacters = 0x7FFF;
constexpr const char *kAlignmentProperty = "ZsedAlignment";
WNDPROC g_edit_proc = nullptr;

// The characters of a UTF-16 text before its terminator (at most the limit).
int Length(const uint16_t *text) {
    int n = 0;
    while (n < kMostCharacters && text[n])
        ++n;
    return n;
}

LRESULT SetWide(HWND window, const uint16_t *text) {
    std::vector<char> ansi(1, 0);
    if (text) {
        const int n = Length(text);
        const auto *wide = reinterpret_cast<LPCWSTR>(text);
        const int bytes = WideCharToMultiByte(CP_ACP, 0, wide, n, nullptr, 0, nullptr, nullptr);
        ansi.assign(size_t(bytes > 0 ? bytes : 0) + 1, 0);
        if (bytes > 0)
            WideCharToMultiByte(CP_ACP, 0, wide, n, ansi.data(), bytes, nullptr, nullptr);
    }
    return CallWindowProcA(g_edit_proc, window, WM_SETTEXT, 0, LPARAM(ansi.data()));
}

LRESULT GetWide(HWND window, WPARAM bytes, uint16_t *buffer) {
    const size_t room = size_t(bytes) / 2;
    if (!buffer || room == 0)
        return 0;
    const LRESULT length = CallWindowProcA(g_edit_proc, window, WM_GETTEXTLENGTH, 0, 0);
    std::vector<char> ansi(size_t(length > 0 ? length : 0) + 1, 0);
    CallWindowProcA(g_edit_proc, window, WM_GETTEXT, WPARAM(ansi.size()), LPARAM(ansi.data()));
    const int n = int(std::strlen(ansi.data()));
    std::vector<uint16_t> wide(size_t(n) + 1, 0);
    const int made = n ? MultiByteToWideChar(CP_ACP, 0, ansi.data(), n, reinterpret_cast<LPWSTR>(wide.data()), n) : 0;
    const size_t count = std::min(size_t(made > 0 ? made : 0), room - 1);
    std::memcpy(buffer, wide.data(), count * 2);
    buffer[count] = 0;
    return LRESULT(count);
}

LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
    case ZSED_SETTEXT:
        return SetWide(window, reinterpret_cast<const uint16_t *>(lp));
    case ZSED_GETTEXT:
        return GetWide(window, wp, reinterpret_cast<uint16_t *>(lp));
    case ZSED_GETLENGTH: {
        std::vector<uint16_t> text(size_t(kMostCharacters) + 1);
        return GetWide(window, WPARAM(text.size() * 2), text.data());
    }
    case ZSED_ALIGNMENT: {
        const LRESULT before = LRESULT(uintptr_t(GetPropA(window, kAlignmentProperty).Value()));
        SetPropA(window, kAlignmentProperty, HANDLE::FromValue(uint32_t(wp)));
        return before;
    }
    case ZSED_SETSEL:
        // Start and end packed into the second parameter; a caller of the
        // platform's convention (start, end) passes on as it is.
        if (wp == 0 && lp > 0 && lp <= LPARAM(0xFFFFFFFF) && HIWORD(uint32_t(lp)) != 0)
            return CallWindowProcA(g_edit_proc, window, EM_SETSEL, WPARAM(LOWORD(uint32_t(lp))),
                                   LPARAM(HIWORD(uint32_t(lp))));
        return CallWindowProcA(g_edit_proc, window, EM_SETSEL, wp, lp);
    default:
        return CallWindowProcA(g_edit_proc, window, message, wp, lp);
    }
}

} // namespace

KST_API BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        WNDCLASSA wc{};
        if (!GetClassInfoA(HINSTANCE(), "Edit", &wc))
            return FALSE;
        g_edit_proc = wc.lpfnWndProc;
        wc.lpfnWndProc = &EditProc;
        wc.hInstance = instance;
        wc.lpszClassName = ZSED_CLASS;
        wc.style |= CS_GLOBALCLASS;
        return RegisterClassA(&wc) ? TRUE : FALSE;
    }
    if (reason == DLL_PROCESS_DETACH)
        UnregisterClassA(ZSED_CLASS, instance);
    return TRUE;
}
