// ZVCAPO10, the caption library: its one operation gives a window the
// product's caption text. This stand-in draws nothing (the window's own title
// bar shows its title); it records the last call so that tests can see it.
#pragma once

#include <cstdint>

#include "platform/base/api.h"
#include "platform/base/types.h"

// Gives window the caption text. 1 with a window and a text, else 0.
KST_API int32_t CaptionInstall(HWND window, LPCSTR caption);

// ---- For tests ---------------------------------------------------------------

// The window and the text of the last successful call (null and "" before).
KST_API HWND CaptionLastWindow(void);
KST_API LPCSTR CaptionLastText(void);
