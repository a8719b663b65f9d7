// Window utilities of the editor's dialogs (window_utils.h).
#include "ide/dialog/frame/window_utils.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "platform/kernel/thread.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace zsdo {

void centreWindow(HWND window) {
    RECT r{};
    if (!GetWindowRect(window, &r))
        return;
    const int32_t w = r.right - r.left, h = r.bottom - r.top;
    const int32_t x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - h) / 3;
    SetWindowPos(window, HWND(), x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int32_t formattedMessageBox(uint32_t style, const char *caption, const char *format, ...) {
    char text[kMessageBoxTextBytes];
    va_list args;
    va_start(args, format);
    text[0] = '\0';
    if (format)
        std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return MessageBoxA(HWND(), text, caption, style);
}

namespace {

BOOL CALLBACK Collect(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<HWND> *>(list)->push_back(window);
    return TRUE;
}

} // namespace

ModalDisabler::ModalDisabler(HWND window) {
    if (HWND focus = GetFocus())
        SendMessageA(focus, WM_CANCELMODE, 0, 0);
    std::vector<HWND> windows;
    EnumThreadWindows(GetWindowThreadProcessId(window, nullptr), &Collect, reinterpret_cast<LPARAM>(&windows));
    for (HWND w : windows) {
        saved_.push_back(Saved{w, IsWindowEnabled(w) != FALSE});
        EnableWindow(w, FALSE);
    }
}

ModalDisabler::~ModalDisabler() {
    for (const Saved &s : saved_) {
        if (IsWindow(s.window))
            EnableWindow(s.window, s.enabled ? TRUE : FALSE);
    }
}

namespace {

void PutWord(std::vector<uint8_t> *b, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        b->push_back(static_cast<uint8_t>(u >> (8 * i)));
}

} // namespace

void packNumericItem(std::vector<uint8_t> *buffer, const int32_t values[9]) {
    for (int i = 0; i < 9; ++i)
        PutWord(buffer, values[i]);
}

size_t textItemBytes(const char *text) { return text ? std::strlen(text) * 2 + 22 : 21; }

void packTextItem(std::vector<uint8_t> *buffer, const char *text, const int32_t values[5]) {
    if (!text) {
        buffer->push_back(0);
    } else {
        // Each byte widened (zero-extended), then the terminator.
        for (const char *p = text; *p; ++p) {
            buffer->push_back(static_cast<uint8_t>(*p));
            buffer->push_back(0);
        }
        buffer->push_back(0);
        buffer->push_back(0);
    }
    for (int i = 0; i < 5; ++i)
        PutWord(buffer, values[i]);
}

size_t growArray(int32_t **array, int32_t *count, int32_t n) {
    const int64_t wanted = static_cast<int64_t>(*count) + n;
    if (wanted < 0 || wanted > INT32_MAX / 4)
        return 0;
    const size_t bytes = static_cast<size_t>(wanted) * sizeof(int32_t);
    void *grown = *count == 0 || !*array ? std::malloc(bytes ? bytes : 1) : std::realloc(*array, bytes ? bytes : 1);
    if (!grown)
        return 0;
    auto *entries = static_cast<int32_t *>(grown);
    for (int64_t i = *count; i < wanted; ++i)
        entries[i] = 0;
    *array = entries;
    *count = static_cast<int32_t>(wanted);
    return bytes;
}

void freeArray(int32_t *array) { std::free(array); }

} // namespace zsdo
