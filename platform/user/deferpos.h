// Deferred window positions: moves and sizes collected for several windows
// and applied together, so that a bar or a frame that rearranges its
// children does it in one step.
#pragma once

#include "platform/base/api.h"
#include "platform/base/types.h"

// A collection of pending positions; an ordinary handle, so that callers may
// keep it in a HANDLE.
typedef HANDLE HDWP;

// Starts a collection with room for nNumWindows (a hint; it grows). Fails
// (null, ERROR_INVALID_PARAMETER) for a negative count.
KST_API HDWP BeginDeferWindowPos(int nNumWindows);
// Records a position for hWnd, with SetWindowPos's arguments; a second entry
// for the same window merges into the first (the later move, size and
// z-order win). Answers the handle to use from then on, or null on failure:
// an invalid collection (ERROR_INVALID_HANDLE), or an invalid window
// (ERROR_INVALID_WINDOW_HANDLE), which also frees the collection.
KST_API HDWP DeferWindowPos(HDWP hWinPosInfo, HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy,
                            UINT uFlags);
// Applies every recorded position in order (each as SetWindowPos), skipping
// windows destroyed meanwhile, and frees the collection. FALSE for an
// invalid handle or when some SetWindowPos failed.
KST_API BOOL EndDeferWindowPos(HDWP hWinPosInfo);
