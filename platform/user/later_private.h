// What the menu, accelerator and clipboard parts of the window system share
// among themselves: they hear of destroyed windows through the one set of
// menu hooks the window system offers (user_hooks.h).
#pragma once

#include "platform/base/types.h"

namespace kst::user {

// A window is about to be destroyed: an owner with formats it promised but
// has not rendered gets WM_RENDERALLFORMATS.
void ClipboardWindowDestroying(HWND hwnd);
// A window is gone: the clipboard forgets it as owner, opener and viewer.
void ClipboardWindowGone(HWND hwnd);
// A window is gone: its menu bar is destroyed.
void MenuWindowGone(HWND hwnd);
// Draws a window's menu bar into rc of its window DC.
void DrawMenuBarInto(HWND hwnd, HDC dc, const RECT &rc);

} // namespace kst::user
