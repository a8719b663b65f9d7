// Window process queries and child enumerations.
#include "platform/pm/window.h"

#include <map>
#include <unistd.h>
#include <vector>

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
