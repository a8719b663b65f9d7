// Presentation parameters kept per window.
#include "platform/pm/presparam.h"

#include <map>
#include <mutex>
#include <utility>

#include "platform/gdi/gdi.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/window.h"

namespace {

// A window's parameters by id.
struct WindowParams {
    std::map<ULONG, std::string> values;
};

struct PresParamState {
    std::mutex lock;
    std::map<uint32_t, WindowParams> windows;
};

PresParamState &S() {
    static PresParamState s;
    return s;
}

// Drops the parameters of windows that are gone (under the lock).
void Sweep(PresParamState &s) {
    for (auto it = s.windows.begin(); it != s.windows.end();)
        it = IsWindow(HWND::FromValue(it->first)) ? std::next(it) : s.windows.erase(it);
}

} // namespace

KST_API BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, const void *pbParam) {
    if (!IsWindow(hwnd) || !pbParam || !cbParam)
        return FALSE;
    PresParamState &s = S();
    std::lock_guard<std::mutex> lock(s.lock);
    Sweep(s);
    s.windows[hwnd.Value()].values[id].assign(static_cast<const char *>(pbParam), cbParam);
    return TRUE;
}

KST_API BOOL WinRemovePresParam(HWND hwnd, ULONG id) {
    PresParamState &s = S();
    std::lock_guard<std::mutex> lock(s.lock);
    Sweep(s);
    auto w = s.windows.find(hwnd.Value());
    return w != s.windows.end() && w->second.values.erase(id) == 1 ? TRUE : FALSE;
}

KST_API LONG WinQuerySysColor(HWND, LONG clr, LONG) {
    static const struct {
        LONG index;
        int sysColor;
    } kColors[] = {
        {SYSCLR_INACTIVETITLE, COLOR_INACTIVECAPTION},
        {SYSCLR_ACTIVETITLE, COLOR_ACTIVECAPTION},
        {SYSCLR_ACTIVETITLETEXT, COLOR_CAPTIONTEXT},
        {SYSCLR_INACTIVETITLETEXT, COLOR_INACTIVECAPTIONTEXT},
        {SYSCLR_ACTIVETITLETEXTBGND, COLOR_ACTIVECAPTION},
        {SYSCLR_INACTIVETITLETEXTBGND, COLOR_INACTIVECAPTION},
        {SYSCLR_ENTRYFIELD, COLOR_WINDOW},
    };
    for (const auto &c : kColors) {
        if (c.index != clr)
            continue;
        const COLORREF v = GetSysColor(c.sysColor);
        return LONG(GetRValue(v)) << 16 | LONG(GetGValue(v)) << 8 | LONG(GetBValue(v));
    }
    return CLR_ERROR;
}

KST_EXPORT std::string KstPmPresParam(HWND hwnd, ULONG id) {
    PresParamState &s = S();
    std::lock_guard<std::mutex> lock(s.lock);
    Sweep(s);
    auto w = s.windows.find(hwnd.Value());
    if (w == s.windows.end())
        return std::string();
    auto v = w->second.values.find(id);
    return v == w->second.values.end() ? std::string() : v->second;
}
