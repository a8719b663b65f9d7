// The layouts folder of the print engine's files (layoutsdir.cpp).
#pragma once

#include <cstddef>

#include "platform/base/types.h"

// A name that may be joined to the layouts folder: not empty, no "\", "/"
// or ":", not "." or "..".
bool IsPlainFileName(LPCSTR name);
// The user's layouts folder into folder (MAX_PATH bytes); false when none.
bool LayoutsFolder(HWND window, LPSTR folder);
// folder, a backslash unless it ends in a separator or file is empty, and
// file into path (size bytes); false when it does not fit.
bool JoinFolder(LPCSTR folder, LPCSTR file, LPSTR path, size_t size);
// Makes the folder when it does not exist (its parent must); true when it
// is there.
bool MakeFolder(LPCSTR folder);
