// A headless book window for the common services' tests: the book's window
// class (window words for the instance handle) and a top-level window of it.
#pragma once

#include "alm32b/book.h"
#include "alm32b/globals.h"
#include "platform/user/window.h"

inline void RegisterBookTestClass() {
    static char name[] = "VoDoza";
    g.pszWindowClass = name;
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = name;
    wc.cbWndExtra = BOOK_WINDOW_EXTRA_BYTES;
    RegisterClassA(&wc); // a second registration is refused and changes nothing
}

inline HWND CreateBookTestWindow(DWORD style, int width, int height) {
    RegisterBookTestClass();
    return CreateWindowExA(0, g.pszWindowClass, "", style, 0, 0, width, height, HWND(), HMENU(), HINSTANCE(), nullptr);
}
