// The module's load and unload routine: the language runtime, the window
// class "dwClass", and the optional measurement of the engine's stack use
// (CHARTCHECKSTACK, written to "stack.log" at unload).
//
// Stack measurement. At load the engine fills a region of the loading
// thread's stack just below its own frame with a pattern, and at unload
// finds how much of it was overwritten. The region is bounded: at most
// kStackCheckLimit bytes and never more than the loading thread's stack has
// below the frame (less a reserve for the frames of the fill itself), however
// large a number the variable holds. The fill and the scan are kept out of
// the address sanitizer's checks (they touch stack that no live frame owns);
// the sanitizer's own records live in its shadow memory, which they never
// touch.
#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "chart/core/engine.h"
#include "chart/data/datawin_dialog.h"
#include "chart/data/file_dialog.h"
#include "chart/draw/element_walk.h"
#include "chart/host/module_start.h"
#include "chart/host/upper_hooks.h"
#include "chart/props/prop_dispatch.h"
#include "platform/kernel/environment.h"
#include "platform/kernel/file.h"
#include "platform/kernel/kobject.h"
#include "platform/kernel/module.h"
#include "platform/pm/module.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"

namespace {

constexpr const char *kWindowClass = "dwClass";
constexpr UINT kWindowClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS; // 11
constexpr int kWindowExtraBytes = 4;
constexpr uint32_t kStackPattern = 0x7A7A7A7A;
constexpr uint32_t kStackCheckLimit = 1024 * 1024;
constexpr uintptr_t kStackReserve = 64 * 1024;
constexpr const char *kStackVariable = "CHARTCHECKSTACK";
constexpr const char *kStackLog = "stack.log";
constexpr int kNumberBytes = 32;
constexpr uint16_t kFpMaskAll = 0x3F;

LRESULT CALLBACK ChartWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    (void)GetWindowLongA(window, 0);
    return DefWindowProcA(window, message, wparam, lparam);
}

// The bytes of the calling thread's stack below this frame, less the
// reserve; 0 when the stack's bounds are unknown.
__attribute__((noinline)) uint32_t StackRoom() {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0)
        return 0;
    void *lowest = nullptr;
    size_t size = 0;
    const bool known = pthread_attr_getstack(&attr, &lowest, &size) == 0;
    pthread_attr_destroy(&attr);
    const uintptr_t floor = reinterpret_cast<uintptr_t>(lowest) + kStackReserve;
    const uintptr_t frame = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (!known || frame <= floor)
        return 0;
    return uint32_t(std::min<uintptr_t>(frame - floor, kStackCheckLimit));
}

// The requested byte count, 0 when unset, not a number or 0; at most what
// the stack has room for.
uint32_t StackCheckBytes() {
    char value[kNumberBytes] = "";
    const DWORD n = GetEnvironmentVariableA(kStackVariable, value, sizeof value);
    if (n == 0 || n >= sizeof value)
        return 0;
    const long bytes = std::strtol(value, nullptr, 10);
    if (bytes <= 0)
        return 0;
    return uint32_t(std::min<long>(bytes, StackRoom()));
}

void WriteStackLog(uint32_t used) {
    HANDLE file = CreateFileA(kStackLog, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, HANDLE());
    if (file == INVALID_HANDLE_VALUE)
        return;
    SetFilePointer(file, 0, nullptr, FILE_END);
    char line[64];
    const int n = std::snprintf(line, sizeof line, "Engine stack used: %ld\n", static_cast<long>(used));
    DWORD written = 0;
    WriteFile(file, line, DWORD(n), &written, nullptr);
    CloseHandle(file);
}

// Floating-point exceptions stay masked: that is the Linux default, and the
// engine never unmasks them, so there is nothing to set here.
void MaskFloatingPoint() { (void)kFpMaskAll; }

} // namespace

// Fills bytes (whole words) of stack below the caller's frame with the
// pattern and returns the address just above them. The words are this
// function's own dynamic allocation, so that nothing the compiler keeps in
// its frame (saved registers, spilled values such as the loop's bound) lies
// among them; they stay behind when it returns, for the frames that later
// run there to overwrite.
__attribute__((noinline, no_sanitize("address"))) uint8_t *chStackFill(uint32_t bytes) {
    const uint32_t words = (bytes + 3) / 4;
    volatile uint32_t *p = static_cast<volatile uint32_t *>(__builtin_alloca(size_t(words) * 4));
    for (uint32_t i = 0; i < words; ++i)
        p[i] = kStackPattern;
    // Through an integer the compiler cannot follow: the address of a
    // function's own allocation may not leave it as a pointer.
    uintptr_t top = reinterpret_cast<uintptr_t>(p + words);
    __asm__("" : "+r"(top));
    return reinterpret_cast<uint8_t *>(top);
}

// The bytes used of a filled region: from the lowest word upwards, the words
// still holding the pattern are skipped; the rest counts.
__attribute__((noinline, no_sanitize("address"))) uint32_t chStackScan(uint8_t *start, uint32_t bytes) {
    const uint32_t words = (bytes + 3) / 4;
    volatile uint32_t *p = reinterpret_cast<volatile uint32_t *>(start);
    uint32_t untouched = 0;
    for (uint32_t i = words; i >= 1; --i) {
        if (p[-int64_t(i)] != kStackPattern)
            break;
        ++untouched;
    }
    return (words - untouched) * 4;
}

KST_API BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    ChtModuleState &m = chModule();
    BOOL result = FALSE;
    if (reason == DLL_PROCESS_ATTACH) {
        HMODULE runtime{};
        if (DosLoadModule(nullptr, 0, KST_PM_RUNTIME_MODULE, &runtime) == NO_ERROR) {
            m.runtime_module = runtime;
            KstWin32RegisterModule(instance, 0);
            m.stack_check_bytes = StackCheckBytes();
            if (m.stack_check_bytes)
                m.stack_fill_start = chStackFill(m.stack_check_bytes);
            m.own_module = instance;
            m.window_owner = instance;
            WNDCLASSA wc = {};
            wc.style = kWindowClassStyle;
            wc.lpfnWndProc = &ChartWindowProc;
            wc.cbWndExtra = kWindowExtraBytes;
            wc.hInstance = instance;
            wc.hCursor = LoadCursorA(HINSTANCE(), IDC_ARROW);
            wc.lpszClassName = kWindowClass;
            m.window_class_atom = RegisterClassA(&wc);
            result = m.window_class_atom != 0;
            if (result) {
                chWalkInit();
                chInitPropHandlers();
                chInstallUpperHooks();
            }
        }
    } else if (reason == DLL_PROCESS_DETACH) {
        if (m.stack_check_bytes && m.stack_fill_start)
            WriteStackLog(chStackScan(m.stack_fill_start, m.stack_check_bytes));
        UnregisterClassA(kWindowClass, instance);
        dw_unregister_classes(instance);
        fv_release();
        UnregisterClassA(CHT_PREVIEW_GRID_CLASS, instance);
        chWalkFree();
        chFreeSharedServices();
        if (m.runtime_module) {
            KstWin32DeregisterModule(instance, 0);
            DosFreeModule(m.runtime_module);
            m.runtime_module = HMODULE();
        }
        result = TRUE;
    }
    MaskFloatingPoint();
    return result;
}

// The picture-state record of the picture objects: first word 1, the next
// three 0.
ChtPictureState *chResetPictureState(ChtPictureState *state) {
    if (!state)
        return nullptr;
    state->words[0] = 1;
    state->words[1] = state->words[2] = state->words[3] = 0;
    return state;
}
