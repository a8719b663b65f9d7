// The help viewer's stand-in: requests kept, nothing shown.
#include "platform/user/help.h"

#include <mutex>

namespace {

struct HelpState {
    std::mutex lock;
    KstHelpRequest last;
    int count = 0;
};

HelpState &State() {
    static HelpState state;
    return state;
}

} // namespace

KST_API BOOL WinHelpA(HWND hWndMain, LPCSTR lpszHelp, UINT uCommand, ULONG_PTR dwData) {
    if (!lpszHelp || !lpszHelp[0])
        return FALSE;
    HelpState &s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    s.last.window = hWndMain;
    s.last.file = lpszHelp;
    s.last.command = uCommand;
    s.last.data = dwData;
    ++s.count;
    return TRUE;
}

KST_EXPORT KstHelpRequest KstLastHelpRequest(void) {
    HelpState &s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    return s.last;
}

KST_EXPORT int KstHelpRequestCount(void) {
    HelpState &s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    return s.count;
}
