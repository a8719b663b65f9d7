// What the menu, accelerator and clipboard parts of the window system share
// among themselves: they hear of destroyed windows through the one set of
// menu hooks the window system offers (user_hooks.h).
#pragma once

#include "platform/base/types.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"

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
// A top-level window is being created: its bar is the given menu or the
// one its class names.
HMENU MenuWindowCreating(HWND hwnd, HMENU given, HINSTANCE inst, LPCSTR class_menu);
// WM_SYSCOMMAND SC_KEYMENU / SC_MOUSEMENU: the menu loop of the bar.
void MenuBarCommand(HWND hwnd, WPARAM cmd, LPARAM lp);
// CreateWindowExA with WS_EX_MDICHILD.
bool MdiCreateChild(const CREATESTRUCTA *cs, HWND *out);
// Registers "MDICLIENT".
void MdiRegisterClasses(ATOM (*add)(const WNDCLASSEXA *wc));

} // namespace kst::user
