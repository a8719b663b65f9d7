// The splash screen the book shows while it starts.
#pragma once

#include "alm32b/book.h"

// Shows the splash; its window, or null (a failing splash reports nothing).
BOOK_API HWND SplashStart(HINSTANCE instance, HINSTANCE previous);
// Removes the splash; safe when there is none. Always 1.
BOOK_API int32_t SplashClear(void);
BOOK_API LRESULT CALLBACK SplashScreenWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
