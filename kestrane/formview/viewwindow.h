// The procedures of a document's view frame and view child window (the
// form view's part of CChild): the common pre-dispatch that makes the
// window's document current and hands the message to the mode's dispatch,
// and the view commands of the range 4209-4799: modes, zoom, pages, views.
#pragma once

#include <cstdint>

#include "kestrane/formview/viewwalk.h"
#include "platform/base/types.h"

constexpr UINT kNextDialogControl = 0x0028; // WM_NEXTDLGCTL

int ViewChildWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result);
int ChildFrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result);
// A view command on the view window: non-zero when handled.
int ViewWindowCommand(HWND window, UINT id, LPARAM obj, LRESULT *result);
// Zoom in (4326), to a level (4327, 4350-4355) or out (4328).
void ZoomCommand(UINT id);
// Scrolls the view to origin at the current zoom (document units).
void ApplyZoomScroll(POINT origin);
int PrepareViewSwitch(int mode, int a, int b);
int EraseViewBackground(HWND window, HDC dc);
