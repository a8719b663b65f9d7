// The desktop-shell worker (ovrkswkr): tells the desktop which documents an
// application window has open and whether the window takes dropped files.
//
// This stand-in has no desktop shell to talk to: it keeps the workers that
// are running and a journal of the calls made, which tests read. Every call
// answers success (the callers depend on none of the results).
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/api.h"
#include "platform/base/types.h"

// Starts a worker for window, named by the application's four-letter code
// (as a 32-bit word) and a worker class name. Its handle (nonzero), or 0
// without a window.
KST_API uint32_t StartWPCWorker(uint32_t application, LPCSTR workerClass, HWND window);
// Lets the desktop drop documents on the window. TRUE.
KST_API BOOL WPCEnableDragDrop(HWND window);
// Ends the window's worker (worker 0: none was started). TRUE.
KST_API BOOL StopWPCWorker(HWND window, uint32_t worker);
// The window opened, or closed, the document named.
KST_API BOOL WPCWorkerNotifyOpen(HWND window, LPCSTR document);
KST_API BOOL WPCWorkerNotifyClose(HWND window, LPCSTR document);

// ---- For tests ---------------------------------------------------------------

// The calls since the last clear, one a line: "start ALM4 OverrideAlWorkerEx",
// "dragdrop", "stop", "open NAME", "close NAME". Process-wide.
KST_EXPORT std::string WPCWorkerJournal();
KST_EXPORT void WPCWorkerClearJournal();
