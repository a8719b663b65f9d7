// The native window system's keyboard state table, mapped onto the calling
// thread's key state of the Win32 layer.
//
// The table has one byte per virtual key (256), as GetKeyboardState gives
// it: bit 0x80 down, bit 0x01 toggled. Writing it changes what GetKeyState
// answers on this thread until the next input message, which is how a
// caller makes a key read as it was before the message being handled.
#pragma once

#include "platform/base/api.h"
#include "platform/base/types.h"

#include "platform/user/window.h"

// Bytes in the keyboard state table.
constexpr ULONG kKstPmKeyTableSize = 256;

// Reads the thread's key state into table (fSet FALSE) or writes the table
// over it (fSet TRUE). The window is the desktop (HWND_DESKTOP); the table
// is the thread's whatever window is given. FALSE for a null table, else TRUE.
KST_API BOOL WinSetKeyboardStateTable(HWND hwndDesktop, BYTE *pKeyStateTable, BOOL fSet);

// The physical state of a key now, whatever messages are still queued: 0x8000
// when it is down, else 0. The key is named by its code as the book's
// callers give it: 17 (KST_PM_KEY_CTRL) the Ctrl key, 27 (KST_PM_KEY_ESC)
// the Escape key; any other code reads as up.
#define KST_PM_KEY_CTRL 17
#define KST_PM_KEY_ESC 27
KST_API SHORT WinGetPhysKeyState(HWND hwndDesktop, LONG sc);
