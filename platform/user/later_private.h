// What the menu, accelerator and clipboard parts of the window system share
// among themselves: they hear of destroyed windows through the one set of
// menu hooks the window system offers (user_hooks.h).
#pragma once

#include "platform/base/types.h"

namespace kst::user {

// A window is gone: the clipboard forgets it as owner, opener and viewer.
void ClipboardWindowGone(HWND hwnd);

} // namespace kst::user
