// The X11 backend: the window system's top-level windows shown as X windows.
//
// Each visible top-level window becomes an X window at the same place and of
// the same size, showing the framebuffer's pixels of that rectangle; the
// window system keeps drawing frames, captions and menus itself, so the
// pixels are those the headless backend keeps. Input from X goes through the
// same path as synthesised input (KstUserInjectMouse, KstUserInjectKey); the
// window manager's moves, sizes, minimising and closing arrive as WM_MOVE,
// WM_SIZE and WM_SYSCOMMAND (SC_MINIMIZE, SC_RESTORE, SC_CLOSE, which
// DefWindowProcA turns into WM_CLOSE). The CLIPBOARD selection exchanges
// text with other X clients: UTF-8 with "\n" outside, code page 1252 with
// "\r\n" inside.
//
// One thread of the backend owns the X connection. It turns X events into
// queued input, which wakes GetMessageA as any input does, and every few
// milliseconds brings the X windows in line with the window system. The
// framebuffer's changes reach it through KstDisplayBackend::Present.
#pragma once

#include "platform/base/api.h"
#include "platform/base/types.h"

// Chooses the backend at start: X11 when DISPLAY is set and KESTRANE_DISPLAY
// is not "headless" (and the display can be opened), else headless. Returns
// the name of the backend in use ("x11" or "headless").
KST_EXPORT const char *KstDisplayStart();

// Starts the X11 backend on a display (null: $DISPLAY); the framebuffer takes
// the X screen's size. False, with the reason on stderr, when the display
// cannot be opened or has no 24-bit true-colour visual; headless stays.
KST_EXPORT bool KstDisplayX11Start(const char *display_name);
// Goes back to headless: the X windows are destroyed and the connection
// closed. Nothing happens when the backend is not running.
KST_EXPORT void KstDisplayX11Stop();
KST_EXPORT bool KstDisplayX11Running();

// Waits until what was drawn before the call is on the X server and the X
// events the server had queued are fed to the window system. False when
// the backend is not running or timeout_ms passed first.
KST_EXPORT bool KstDisplayX11Sync(int timeout_ms);

// The X window that shows a top-level window (0: none yet, or gone).
KST_EXPORT unsigned long KstDisplayX11WindowOf(HWND hwnd);

// The X window carrying the display's overlay (0: none shown).
KST_EXPORT unsigned long KstDisplayX11OverlayWindow();
