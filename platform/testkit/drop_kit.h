// Files dropped on a window, as the desktop would drop them (a part of the
// window test kit, user_kit.h, kept apart so that few tests include it).
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

namespace testkit {

// Posts WM_DROPFILES to the window with a drop handle of the names (the
// receiver frees it with DragFinish). False, and nothing posted, when the
// window does not accept dropped files.
bool DropFiles(HWND window, const std::vector<std::string> &names, POINT point = POINT{10, 10});

} // namespace testkit
