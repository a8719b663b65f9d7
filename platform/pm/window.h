// The window queries of the native window system that the script dialog
// extension makes: the process of a window and the enumeration of a
// window's children, over the Win32 layer's windows. All windows of this
// layer belong to the one process.
#pragma once

#include <cstdint>

#include "platform/base/api.h"
#include "platform/base/types.h"

typedef ULONG PID;
typedef ULONG TID;
typedef ULONG HENUM; // 0: no enumeration

// The process and thread of a window; FALSE for a handle that is no window.
KST_API BOOL WinQueryWindowProcess(HWND hwnd, PID *ppid, TID *ptid);
// An enumeration of the immediate children of parent in z-order, taken when
// it begins (windows made later are not in it).
KST_API HENUM WinBeginEnumWindows(HWND parent);
// The next child, or null at the end (and for an unknown enumeration).
KST_API HWND WinGetNextWindow(HENUM henum);
KST_API BOOL WinEndEnumWindows(HENUM henum);

typedef ULONG MPARAM; // a message parameter of the native window system
typedef ULONG MRESULT;

// The child of parent with the control id; null when there is none.
KST_API HWND WinWindowFromID(HWND parent, ULONG id);
// Enables or disables a window; FALSE for a handle that is no window.
KST_API BOOL WinEnableWindow(HWND hwnd, BOOL enable);
// Sends a message to a window and answers its result (0 for no window).
KST_API MRESULT WinSendMsg(HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2);
