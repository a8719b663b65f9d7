// Scrolling the current view window: the view's own bars (WM_VSCROLL and
// WM_HSCROLL) move the document's top placement, a placement is scrolled
// into sight, and the view zooms about a point. A repeating panel's own
// bar moves its rows (panelrows.h).
#pragma once

#include <cstdint>

#include "kestrane/formview/viewwalk.h"
#include "platform/base/types.h"

constexpr int32_t kScrollMargin = 960; // kept above a placement scrolled into sight
constexpr int32_t kLineFraction = 6;   // a line is a sixth of the visible extent

int VerticalScrollView(HWND bar, int code, int32_t position);
int HorizontalScrollView(int code, int32_t position);
// Scrolls so that the placement is the window's top, kept inside a form's
// page or the known pages (mode -1: redraw everything).
void ScrollViewTo(const Placement &placement, int mode);
// 0 when nothing had to move.
int ScrollViewToPlacement(const Placement &placement, const Placement *point, int mode, int force);
int EnsureXVisible(int32_t x);
// Zooms to divisor with the view point (view-DC units) in the middle.
void ZoomAtPoint(int32_t divisor, POINT point);
