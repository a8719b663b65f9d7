// "ZVSSNDKY": types a key text into the program's own focus window.
#pragma once

#include <cstdint>

#include "platform/base/api.h"
#include "platform/base/types.h"

// Types keys (syntax: README.md) into the calling thread's focus window:
// each key as WM_KEYDOWN, the character it makes (WM_CHAR) and WM_KEYUP,
// sent at once; a key-down that accelerators (may be null) turn into a
// command goes to the focus window's top-level window as that command
// instead. reserved must be 0. The number of keys typed, or -1 when the
// text is malformed (nothing is typed then) or there is no focus window.
KST_API int32_t SendKeys(const char *keys, HINSTANCE instance, int32_t reserved, HACCEL accelerators);
