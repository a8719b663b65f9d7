// The tab-order badge's window class as the program registers it, for tests
// that show the badges without the program.
#pragma once

#include "kestrane/formview/taborder.h"
#include "platform/user/user.h"

namespace formview_test {

inline void RegisterTabBadgeClass() {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = TabBadgeWindowProc;
    wc.cbWndExtra = 6; // the object's index, then the open number edit
    wc.lpszClassName = "FSTab";
    RegisterClassA(&wc); // once per process: a second call changes nothing
}

} // namespace formview_test
