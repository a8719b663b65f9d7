// ZVBUBR12, the bubble-help module (optional module 8 of the program), as a
// stand-in. A window registers itself; a bubble is a small popup next to
// the point given (the window's client coordinates) showing one line of
// text, until it is ended or another bubble is asked for. Every entry
// answers 1 for success (0 for a window that was never registered).
#pragma once

#include <cstdint>

#include "platform/base/api.h"
#include "platform/base/types.h"

namespace zvbubr12 {

// The entries' types, by name.
typedef int32_t (*BubbleRegisterFn)(HWND window);   // "BubbleRegister"
typedef int32_t (*BubbleUnregisterFn)(HWND window); // "BubbleUnregister"
// (window, text, reserved 0, x, y, mode, reserved 0) "BubbleHelp"
typedef int32_t (*BubbleHelpFn)(HWND window, const char *text, int32_t zero, int32_t x, int32_t y, int32_t mode,
                                int32_t zero2);
typedef int32_t (*BubbleEndFn)(HWND window);                         // "BubbleEnd"
typedef int32_t (*BubbleSetFontFn)(HWND window, HFONT font);         // "BubbleSetFont"
typedef HFONT (*BubbleGetFontFn)(HWND window);                       // "BubbleGetFont"
typedef int32_t (*BubbleSetTextColorFn)(HWND window, COLORREF text); // "BubbleSetTextColor"

} // namespace zvbubr12

// The environment variable ZVBUBR12_TEST_FILE names a file that receives
// the text of each bubble shown (emptied when it ends).
//
// Test entry (by name): the text of the bubble the window shows now ("" for
// none).
extern "C" {
KST_API const char *BubbleTestShownText(HWND window);
}
