// The wait cursor: WaitCursorOn and WaitCursorOff bracket long operations
// and nest (the depth is AppState word 380). A message box drops the
// hourglass while it is shown and restores the depth after it. A count in
// a property of the main frame (property atom 34, entry 33) suppresses the
// hourglass while another program's rendering request is served; a progress
// gauge on screen takes the hourglass's place.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int kWaitSuppressAtomEntry = 33; // entry of the property-atom table
constexpr UINT kCursorHitClient = 2;       // HTCLIENT
constexpr UINT kCursorMouseMove = 0x200;   // WM_MOUSEMOVE

HCURSOR WaitCursorOn(); // the previous cursor, or the suppression count
void WaitCursorOff();
int32_t SetWaitCursorDepth(int32_t depth); // the previous depth
BOOL ShouldShowWaitCursor();
HCURSOR ApplyWaitCursor(HCURSOR cursor);
void RefreshCursor();
int SuppressWaitCursor();
int EndSuppressWaitCursor(); // 1 when the count reached 0
