// Extension libraries, listed under "Software\\Zorva\\Almerind\\Extension"
// (local machine): loaded at the end of the deferred start with the
// extension API library "almapi32.dll"; each gets a command in the File
// menu's Extensions submenu (1301 + n), an entry in the Help menu (9101 + n,
// when it names a help file, text and bubble) and hears of the book files
// opened and about to close.
#pragma once

#include "platform/base/types.h"

#ifndef BOOK_API
#define BOOK_API KST_API
#endif

// 1 done (also without extensions: the Extensions item 1300 then goes), 0
// failure (an extension whose API instance could not be made, a menu that
// could not be made).
BOOK_API BOOL Extend_Init(HWND window);
