// Window process queries and child enumerations.
#include "platform/pm/window.h"

#include <map>
#include <unistd.h>
#include <vector>

#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"

namespace {

struct Enumeration {
    std::vector<HWND> windows;
    size_t next = 0;
};

struct PmWindowState {
    std::map<HENUM, Enumeration> enumerations;
    HENUM last = 0;
};

PmWindowState &PmWindows() {
    static PmWindowState state;
    return state;
}

} // namespace

KST_API BOOL WinQueryWindowProcess(HWND hwnd, PID *ppid, TID *ptid) {
    if (!hwnd || !IsWindow(hwnd))
        return FALSE;
    DWORD pid = 0;
    DWORD tid = GetWindowThreadProcessId(hwnd, &pid);
    if (ppid)
        *ppid = pid ? pid : static_cast<PID>(getpid());
    if (ptid)
        *ptid = tid;
    return TRUE;
}

KST_API HENUM WinBeginEnumWindows(HWND parent) {
    PmWindowState &s = PmWindows();
    HENUM h = ++s.last;
    if (h == 0)
        h = ++s.last;
    Enumeration &e = s.enumerations[h];
    for (HWND w = GetWindow(parent ? parent : GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        e.windows.push_back(w);
    return h;
}

KST_API HWND WinGetNextWindow(HENUM henum) {
    auto &all = PmWindows().enumerations;
    auto it = all.find(henum);
    if (it == all.end() || it->second.next >= it->second.windows.size())
        return nullptr;
    return it->second.windows[it->second.next++];
}

KST_API BOOL WinEndEnumWindows(HENUM henum) { return PmWindows().enumerations.erase(henum) ? TRUE : FALSE; }

KST_API HWND WinWindowFromID(HWND parent, ULONG id) {
    return parent && IsWindow(parent) ? GetDlgItem(parent, static_cast<int>(id)) : HWND();
}

KST_API BOOL WinEnableWindow(HWND hwnd, BOOL enable) {
    if (!hwnd || !IsWindow(hwnd))
        return FALSE;
    EnableWindow(hwnd, enable);
    return TRUE;
}

KST_API MRESULT WinSendMsg(HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2) {
    if (!hwnd || !IsWindow(hwnd))
        return 0;
    return static_cast<MRESULT>(SendMessageA(hwnd, message, mp1, static_cast<LPARAM>(mp2)));
}
