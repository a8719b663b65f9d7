// Window services that the view windows and the field controls call for the
// native window system: laying out a view window's own scroll bars, finding
// a child by its id, the keyboard insert mode and the packed-pair message
// through which a scroll bar takes its thumb proportion. They keep no state
// but the insert flag.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Children of a view window: its own bars and the box between them.
constexpr int kViewVerticalBarId = 667;
constexpr int kViewHorizontalBarId = 668;
constexpr int kViewSizeBoxId = 669;
// The message through which a view's scroll bar takes (high, low): the
// scale (1000) and the thumb's share of the bar in thousandths.
constexpr UINT kPackedPairMessage = 422;

// Places children 668 (along the bottom), 667 (along the right) and 669 (the
// corner, shown only when both bars take room) of parent for a client of
// width x height device pixels. A bar takes room only while it is visible.
void LayoutViewScrollBars(HWND parent, int32_t width, int32_t height);
// The child of parent with that id (null when none).
HWND GetChildWindowById(HWND parent, int id);
// The keyboard insert mode: a process-wide flag (1 insert, 0 overtype);
// the previous value.
int SetInsertMode(int value);
int GetInsertMode();
// Sends kPackedPairMessage with high << 16 | (low & 0xFFFF) and 0.
LRESULT SendPackedPairMessage(HWND window, int32_t high, int32_t low);
