// The common message handling of form view windows (ViewWindowDispatch):
// painting, sizing, the cursor, scrolling, commands, erasing the margin a
// resize uncovers. It answers whether it handled the message; the caller
// returns the result then, or goes on with its own handling.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// A view window given a new client size: its document made current, its
// scroll bars laid out, and their ranges set when it is the current view.
void LayOutResizedView(HWND view, int32_t width, int32_t height);
int ViewWindowDispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result);
// The main frame's palette (its window word 8) selected into dc as a
// foreground palette and realised: the palette dc had, to be selected back
// (null when the frame has no palette).
HPALETTE SelectFramePalette(HDC dc);
// Paints the view window (its page frame, areas and objects); while a
// paint runs or painting is suspended, only collects the update area.
void PaintViewWindow(HWND window);
// Invalidates what lies in the window's client but not in the view's
// usable client rectangle (and the reverse).
void InvalidateUncoveredMargin(HWND window);
// 1 while a view window paints.
int ViewWindowPainting();
