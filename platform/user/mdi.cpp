// MDI: the client window ("MDICLIENT") and its children, the frame's and the
// children's default procedures, and the MDI keys. Built on the public
// window calls only; the client's records are kept here by client window.
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/error.h"
#include "platform/user/later_private.h"
#include "platform/user/user.h"
#include "platform/user/user_hooks.h"

namespace {

// Window-menu entries: at most this many children are listed.
constexpr int kMaxListed = 9;

struct Client {
    HWND frame;
    HMENU window_menu;
    UINT first_id = 0;
    std::vector<HWND> children; // in creation order
    HWND active;
    // What the window menu holds of ours: a separator and entries.
    HMENU listed_in;
    bool separator = false;
    int listed = 0;
    bool all_styles = false;
    int cascade = 0; // next default position
    // A maximized active child's system menu stands first in the frame's bar.
    HMENU merged_in, merged_sys;
};

std::recursive_mutex &Mu() {
    static auto *m = new std::recursive_mutex;
    return *m;
}
std::map<uint32_t, Client> &Clients() {
    static auto *m = new std::map<uint32_t, Client>;
    return *m;
}

// A copy of the client's record with children that are gone left out.
bool Get(HWND client, Client *out) {
    std::lock_guard<std::recursive_mutex> lock(Mu());
    auto it = Clients().find(client.Value());
    if (it == Clients().end())
        return false;
    auto &kids = it->second.children;
    kids.erase(std::remove_if(kids.begin(), kids.end(), [](HWND h) { return !IsWindow(h); }), kids.end());
    if (it->second.active && !IsWindow(it->second.active))
        it->second.active = HWND();
    *out = it->second;
    return true;
}

template <typename F> void Update(HWND client, F f) {
    std::lock_guard<std::recursive_mutex> lock(Mu());
    auto it = Clients().find(client.Value());
    if (it != Clients().end())
        f(it->second);
}

bool IsClient(HWND h) {
    std::lock_guard<std::recursive_mutex> lock(Mu());
    return Clients().count(h.Value()) != 0;
}

HWND ClientOf(HWND child) {
    HWND p = GetParent(child);
    return (p && IsClient(p)) ? p : HWND();
}

// The window menu lists the children, the active one checked.
void RefreshWindowMenu(HWND client) {
    Client c;
    if (!Get(client, &c))
        return;
    // Take out what was put in before.
    if (c.listed_in && IsMenu(c.listed_in)) {
        for (int i = 0; i < c.listed; ++i)
            DeleteMenu(c.listed_in, c.first_id + static_cast<UINT>(i), MF_BYCOMMAND);
        if (c.separator) {
            int n = GetMenuItemCount(c.listed_in);
            if (n > 0 && (GetMenuState(c.listed_in, static_cast<UINT>(n - 1), MF_BYPOSITION) & MF_SEPARATOR))
                DeleteMenu(c.listed_in, static_cast<UINT>(n - 1), MF_BYPOSITION);
        }
    }
    int listed = 0;
    bool separator = false;
    if (c.window_menu && IsMenu(c.window_menu) && !c.children.empty()) {
        if (GetMenuItemCount(c.window_menu) > 0) {
            AppendMenuA(c.window_menu, MF_SEPARATOR, 0, nullptr);
            separator = true;
        }
        for (HWND child : c.children) {
            if (listed >= kMaxListed)
                break;
            char title[256];
            GetWindowTextA(child, title, sizeof title);
            std::string label = "&" + std::to_string(listed + 1) + " " + title;
            UINT flags = MF_STRING | (child == c.active ? MF_CHECKED : 0);
            AppendMenuA(c.window_menu, flags, c.first_id + static_cast<UINT>(listed), label.c_str());
            ++listed;
        }
    }
    Update(client, [&](Client &r) {
        r.listed_in = c.window_menu;
        r.separator = separator;
        r.listed = listed;
    });
}

// While the active child is maximized, its system menu is the first item of
// the frame's menu bar; otherwise the bar is as the application made it.
void SyncMaxMenu(HWND client) {
    Client c;
    if (!Get(client, &c) || !c.frame)
        return;
    HMENU bar = GetMenu(c.frame);
    HMENU want = (bar && c.active && IsZoomed(c.active)) ? GetSystemMenu(c.active, FALSE) : HMENU();
    HMENU want_in = want ? bar : HMENU();
    if (c.merged_sys == want && c.merged_in == want_in)
        return;
    if (c.merged_in && c.merged_sys && IsMenu(c.merged_in) && GetSubMenu(c.merged_in, 0) == c.merged_sys)
        RemoveMenu(c.merged_in, 0, MF_BYPOSITION);
    if (want)
        InsertMenuA(bar, 0, MF_BYPOSITION | MF_POPUP | MF_BITMAP, want.Value(), nullptr);
    Update(client, [&](Client &r) {
        r.merged_in = want_in;
        r.merged_sys = want;
    });
    DrawMenuBar(c.frame);
}

// Ids of the children follow their order, from first_id on.
void Renumber(HWND client) {
    Client c;
    if (!Get(client, &c))
        return;
    for (size_t i = 0; i < c.children.size(); ++i)
        SetWindowLongA(c.children[i], GWL_ID, static_cast<LONG>(c.first_id + i));
}

void Activate(HWND client, HWND child) {
    Client c;
    if (!Get(client, &c))
        return;
    if (child && std::find(c.children.begin(), c.children.end(), child) == c.children.end())
        return;
    HWND prev = c.active;
    if (prev == child)
        return;
    bool was_max = prev && IsZoomed(prev);
    Update(client, [&](Client &r) { r.active = child; });
    if (prev && IsWindow(prev)) {
        SendMessageA(prev, WM_NCACTIVATE, FALSE, 0);
        SendMessageA(prev, WM_MDIACTIVATE, static_cast<WPARAM>(prev.Value()), static_cast<LPARAM>(child.Value()));
    }
    if (child) {
        if (was_max && !IsZoomed(child)) {
            ShowWindow(prev, SW_RESTORE);
            ShowWindow(child, SW_MAXIMIZE);
        }
        SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SendMessageA(child, WM_NCACTIVATE, TRUE, 0);
        SendMessageA(child, WM_MDIACTIVATE, static_cast<WPARAM>(prev.Value()), static_cast<LPARAM>(child.Value()));
        HWND focus = GetFocus();
        if (!focus || !IsChild(child, focus))
            if (focus == client || (focus && IsChild(client, focus)) || GetActiveWindow() == GetParent(client))
                SetFocus(child);
    }
    RefreshWindowMenu(client);
    SyncMaxMenu(client);
}

// The child after (or before) child in the client's order, skipping hidden
// and disabled ones.
HWND Neighbour(const Client &c, HWND child, bool previous) {
    size_t n = c.children.size();
    auto it = std::find(c.children.begin(), c.children.end(), child);
    if (it == c.children.end() || n < 2)
        return HWND();
    size_t i = static_cast<size_t>(it - c.children.begin());
    for (size_t k = 1; k < n; ++k) {
        HWND h = c.children[(previous ? i + n - k : i + k) % n];
        if (IsWindowVisible(h) && IsWindowEnabled(h))
            return h;
    }
    return HWND();
}

HWND CreateChild(HWND client, const MDICREATESTRUCTA *mcs);

thread_local int t_creating = 0; // inside the client's own CreateWindowExA

void Destroy(HWND client, HWND child) {
    Client c;
    if (!Get(client, &c) || std::find(c.children.begin(), c.children.end(), child) == c.children.end())
        return;
    if (c.active == child) {
        HWND next = Neighbour(c, child, true);
        if (next)
            Activate(client, next);
        else
            Update(client, [&](Client &r) { r.active = HWND(); });
    }
    Update(client, [&](Client &r) {
        r.children.erase(std::remove(r.children.begin(), r.children.end(), child), r.children.end());
    });
    SyncMaxMenu(client); // before the child's system menu goes with it
    DestroyWindow(child);
    Renumber(client);
    RefreshWindowMenu(client);
}

// Children that take part in tiling and cascading.
std::vector<HWND> Arranged(const Client &c, bool skip_disabled) {
    std::vector<HWND> out;
    for (HWND h : c.children)
        if (IsWindowVisible(h) && !IsIconic(h) && (!skip_disabled || IsWindowEnabled(h)))
            out.push_back(h);
    return out;
}

void RestoreMaximized(const Client &c) {
    if (c.active && IsZoomed(c.active))
        ShowWindow(c.active, SW_RESTORE);
}

// Room for the children: the client area less a row for minimized ones.
RECT Room(HWND client, const Client &c) {
    RECT rc;
    GetClientRect(client, &rc);
    for (HWND h : c.children)
        if (IsIconic(h) && IsWindowVisible(h)) {
            rc.bottom -= GetSystemMetrics(SM_CYMINIMIZED);
            break;
        }
    if (rc.bottom < rc.top)
        rc.bottom = rc.top;
    return rc;
}

void Tile(HWND client, WPARAM how) {
    Client c;
    if (!Get(client, &c))
        return;
    RestoreMaximized(c);
    std::vector<HWND> wins = Arranged(c, (how & MDITILE_SKIPDISABLED) != 0);
    if (wins.empty())
        return;
    RECT rc = Room(client, c);
    int n = static_cast<int>(wins.size());
    // A grid of about square shape; vertical tiling fills columns side by
    // side, horizontal tiling rows one under the other.
    int major = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    if (n <= 3)
        major = n;
    bool horizontal = (how & MDITILE_HORIZONTAL) != 0;
    int lines = major; // columns (vertical) or rows (horizontal)
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    int placed = 0;
    for (int line = 0; line < lines; ++line) {
        // Spread what is left evenly over the lines left.
        int in_line = (n - placed) / (lines - line);
        for (int k = 0; k < in_line; ++k) {
            HWND win = wins[static_cast<size_t>(placed + k)];
            int x, y, cx, cy;
            if (horizontal) {
                x = rc.left + w * k / in_line;
                cx = rc.left + w * (k + 1) / in_line - x;
                y = rc.top + h * line / lines;
                cy = rc.top + h * (line + 1) / lines - y;
            } else {
                x = rc.left + w * line / lines;
                cx = rc.left + w * (line + 1) / lines - x;
                y = rc.top + h * k / in_line;
                cy = rc.top + h * (k + 1) / in_line - y;
            }
            SetWindowPos(win, HWND(), x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
        }
        placed += in_line;
    }
}

int CascadeStep() { return GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME); }

void Cascade(HWND client, WPARAM how) {
    Client c;
    if (!Get(client, &c))
        return;
    RestoreMaximized(c);
    std::vector<HWND> wins = Arranged(c, (how & MDITILE_SKIPDISABLED) != 0);
    if (wins.empty())
        return;
    // The active child ends on top, at the last position.
    auto act = std::find(wins.begin(), wins.end(), c.active);
    if (act != wins.end())
        std::rotate(act, act + 1, wins.end());
    RECT rc = Room(client, c);
    int step = CascadeStep();
    int w = (rc.right - rc.left) * 3 / 4, h = (rc.bottom - rc.top) * 3 / 4;
    int fit = std::max(1, std::min((rc.right - rc.left - w) / step, (rc.bottom - rc.top - h) / step) + 1);
    for (size_t i = 0; i < wins.size(); ++i) {
        int k = static_cast<int>(i) % fit;
        SetWindowPos(wins[i], HWND_TOP, rc.left + k * step, rc.top + k * step, w, h, SWP_NOACTIVATE);
    }
}

void ArrangeIcons(HWND client) {
    Client c;
    if (!Get(client, &c))
        return;
    RECT rc;
    GetClientRect(client, &rc);
    int cx = GetSystemMetrics(SM_CXMINIMIZED), cy = GetSystemMetrics(SM_CYMINIMIZED);
    int x = rc.left, y = rc.bottom - cy;
    for (HWND h : c.children) {
        if (!IsIconic(h) || !IsWindowVisible(h))
            continue;
        SetWindowPos(h, HWND(), x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
        x += cx;
        if (x + cx > rc.right && x > rc.left) {
            x = rc.left;
            y -= cy;
        }
    }
}

HMENU SetMenus(HWND client, HMENU frame_menu, HMENU window_menu) {
    Client c;
    if (!Get(client, &c))
        return HMENU();
    HMENU old = GetMenu(c.frame);
    if (window_menu && window_menu != c.window_menu) {
        // The list leaves the old window menu for the new one.
        Update(client, [&](Client &r) { r.window_menu = HMENU(); });
        RefreshWindowMenu(client);
        Update(client, [&](Client &r) { r.window_menu = window_menu; });
    }
    if (frame_menu && c.frame)
        SetMenu(c.frame, frame_menu);
    RefreshWindowMenu(client);
    SyncMaxMenu(client); // the system menu moves to the new bar
    return old;
}

LRESULT CALLBACK ClientProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE: {
        auto cs = reinterpret_cast<const CREATESTRUCTA *>(lp);
        auto ccs = cs ? static_cast<const CLIENTCREATESTRUCT *>(cs->lpCreateParams) : nullptr;
        Client c;
        c.frame = GetParent(h);
        if (ccs) {
            c.window_menu = ccs->hWindowMenu;
            c.first_id = ccs->idFirstChild;
        }
        c.all_styles = cs && (cs->style & MDIS_ALLCHILDSTYLES);
        std::lock_guard<std::recursive_mutex> lock(Mu());
        Clients()[h.Value()] = c;
        return 0;
    }
    case WM_NCDESTROY: {
        {
            std::lock_guard<std::recursive_mutex> lock(Mu());
            Clients().erase(h.Value());
        }
        break;
    }
    case WM_MDICREATE:
        return static_cast<LRESULT>(CreateChild(h, reinterpret_cast<const MDICREATESTRUCTA *>(lp)).Value());
    case WM_MDIDESTROY:
        Destroy(h, HWND::FromValue(static_cast<uint32_t>(wp)));
        return 0;
    case WM_MDIACTIVATE: {
        HWND child = HWND::FromValue(static_cast<uint32_t>(wp));
        if (IsIconic(child))
            ShowWindow(child, SW_RESTORE);
        Activate(h, child);
        return 0;
    }
    case WM_MDIGETACTIVE: {
        Client c;
        if (!Get(h, &c))
            return 0;
        if (lp)
            *reinterpret_cast<BOOL *>(lp) = c.active && IsZoomed(c.active);
        return static_cast<LRESULT>(c.active.Value());
    }
    case WM_MDINEXT: {
        Client c;
        if (!Get(h, &c))
            return 0;
        HWND from = wp ? HWND::FromValue(static_cast<uint32_t>(wp)) : c.active;
        if (HWND next = Neighbour(c, from, lp != 0))
            Activate(h, next);
        return 0;
    }
    case WM_MDIMAXIMIZE:
        ShowWindow(HWND::FromValue(static_cast<uint32_t>(wp)), SW_MAXIMIZE);
        SyncMaxMenu(h);
        return 0;
    case WM_MDIRESTORE:
        ShowWindow(HWND::FromValue(static_cast<uint32_t>(wp)), SW_RESTORE);
        SyncMaxMenu(h);
        return 0;
    case WM_MDITILE:
        Tile(h, wp);
        return TRUE;
    case WM_MDICASCADE:
        Cascade(h, wp);
        return TRUE;
    case WM_MDIICONARRANGE:
        ArrangeIcons(h);
        return 0;
    case WM_MDISETMENU:
        return static_cast<LRESULT>(
            SetMenus(h, HMENU::FromValue(static_cast<uint32_t>(wp)), HMENU::FromValue(static_cast<uint32_t>(lp)))
                .Value());
    case WM_MDIREFRESHMENU: {
        RefreshWindowMenu(h);
        Client c;
        return Get(h, &c) ? static_cast<LRESULT>(GetMenu(c.frame).Value()) : 0;
    }
    case WM_SIZE: {
        // A maximized child keeps filling the client.
        Client c;
        if (Get(h, &c) && c.active && IsZoomed(c.active))
            SetWindowPos(c.active, HWND(), 0, 0, LOWORD(lp), HIWORD(lp), SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    }
    case WM_SETFOCUS: {
        Client c;
        if (Get(h, &c) && c.active && !IsIconic(c.active))
            SetFocus(c.active);
        return 0;
    }
    case WM_PARENTNOTIFY:
        if (LOWORD(wp) == WM_DESTROY) {
            // A child destroyed directly: it leaves the list.
            HWND gone = HWND::FromValue(static_cast<uint32_t>(lp));
            Client c;
            if (Get(h, &c) && std::find(c.children.begin(), c.children.end(), gone) != c.children.end()) {
                if (c.active == gone) {
                    HWND next = Neighbour(c, gone, true);
                    Update(h, [&](Client &r) { r.active = HWND(); });
                    if (next)
                        Activate(h, next);
                }
                Update(h, [&](Client &r) {
                    r.children.erase(std::remove(r.children.begin(), r.children.end(), gone), r.children.end());
                });
                RefreshWindowMenu(h);
                SyncMaxMenu(h);
            }
        }
        return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

HWND CreateChild(HWND client, const MDICREATESTRUCTA *mcs) {
    Client c;
    if (!mcs || !Get(client, &c)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HWND();
    }
    constexpr DWORD kChildStyles = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_SYSMENU | WS_CAPTION |
                                   WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    // Without MDIS_ALLCHILDSTYLES a child always has a caption and frame and is shown.
    DWORD style = c.all_styles ? (mcs->style | WS_CHILD | WS_CLIPSIBLINGS) : (mcs->style | kChildStyles | WS_VISIBLE);
    RECT rc;
    GetClientRect(client, &rc);
    int x = mcs->x, y = mcs->y, cx = mcs->cx, cy = mcs->cy;
    if (x == CW_USEDEFAULT) {
        int step = CascadeStep();
        int n = c.cascade;
        Update(client, [](Client &r) { r.cascade++; });
        int room = std::max(1, std::min(rc.right / 4, rc.bottom / 4) / std::max(1, step));
        x = y = (n % (room + 1)) * step;
    }
    if (cx == CW_USEDEFAULT || cy == CW_USEDEFAULT) {
        cx = rc.right * 3 / 4;
        cy = rc.bottom * 3 / 4;
    }
    bool visible = (style & WS_VISIBLE) != 0;
    bool maximize = (style & WS_MAXIMIZE) != 0 || (c.active && IsZoomed(c.active));
    UINT id = c.first_id + static_cast<UINT>(c.children.size());
    MDICREATESTRUCTA copy = *mcs;
    ++t_creating;
    HWND child =
        CreateWindowExA(WS_EX_MDICHILD, mcs->szClass, mcs->szTitle, style & ~(WS_VISIBLE | WS_MAXIMIZE), x, y, cx, cy,
                        client, HMENU::FromValue(id), HINSTANCE::FromValue(mcs->hOwner.Value()), &copy);
    --t_creating;
    if (!child)
        return HWND();
    Update(client, [&](Client &r) { r.children.push_back(child); });
    if (visible) {
        ShowWindow(child, maximize ? SW_MAXIMIZE : SW_SHOW);
        Activate(client, child);
    } else {
        RefreshWindowMenu(client);
    }
    return child;
}

} // namespace

namespace kst::user {

bool MdiCreateChild(const CREATESTRUCTA *cs, HWND *out) {
    if (t_creating || !cs || !IsClient(cs->hwndParent))
        return false;
    MDICREATESTRUCTA mcs{};
    mcs.szClass = cs->lpszClass;
    mcs.szTitle = cs->lpszName;
    mcs.hOwner = HANDLE::FromValue(cs->hInstance.Value());
    mcs.x = cs->x;
    mcs.y = cs->y;
    mcs.cx = cs->cx;
    mcs.cy = cs->cy;
    mcs.style = static_cast<DWORD>(cs->style);
    mcs.lParam = reinterpret_cast<LPARAM>(cs->lpCreateParams);
    *out = HWND::FromValue(
        static_cast<uint32_t>(SendMessageA(cs->hwndParent, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs))));
    return true;
}

void MdiRegisterClasses(ATOM (*add)(const WNDCLASSEXA *wc)) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ClientProc;
    wc.hbrBackground = HBRUSH::FromValue(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = "MDICLIENT";
    add(&wc);
}

} // namespace kst::user

LRESULT DefFrameProcA(HWND h, HWND client, UINT msg, WPARAM wp, LPARAM lp) {
    if (client && IsClient(client)) {
        switch (msg) {
        case WM_COMMAND: {
            // A child chosen from the window menu is activated.
            Client c;
            if (HIWORD(wp) == 0 && Get(client, &c) && LOWORD(wp) >= c.first_id &&
                LOWORD(wp) < c.first_id + static_cast<UINT>(std::min<size_t>(c.children.size(), kMaxListed))) {
                HWND child = c.children[LOWORD(wp) - c.first_id];
                SendMessageA(client, WM_MDIACTIVATE, static_cast<WPARAM>(child.Value()), 0);
                return 0;
            }
            break;
        }
        case WM_SIZE: {
            RECT rc;
            GetClientRect(h, &rc);
            MoveWindow(client, 0, 0, rc.right, rc.bottom, TRUE);
            return 0;
        }
        case WM_SETFOCUS:
            SetFocus(client);
            return 0;
        case WM_SYSCOMMAND:
            // The keyboard menu of the frame stays the frame's; the others
            // go to the window procedure's default.
            break;
        }
    }
    return DefWindowProcA(h, msg, wp, lp);
}

LRESULT DefMDIChildProcA(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    HWND client = ClientOf(h);
    if (!client)
        return DefWindowProcA(h, msg, wp, lp);
    switch (msg) {
    case WM_CLOSE:
        SendMessageA(client, WM_MDIDESTROY, static_cast<WPARAM>(h.Value()), 0);
        return 0;
    case WM_CHILDACTIVATE:
    case WM_SETFOCUS: {
        Client c;
        if (Get(client, &c) && c.active != h)
            Activate(client, h);
        break;
    }
    case WM_SYSCOMMAND:
        switch (wp & 0xFFF0) {
        case SC_NEXTWINDOW:
            SendMessageA(client, WM_MDINEXT, static_cast<WPARAM>(h.Value()), 0);
            return 0;
        case SC_PREVWINDOW:
            SendMessageA(client, WM_MDINEXT, static_cast<WPARAM>(h.Value()), 1);
            return 0;
        case SC_MAXIMIZE:
            SendMessageA(client, WM_MDIMAXIMIZE, static_cast<WPARAM>(h.Value()), 0);
            return 0;
        case SC_RESTORE:
            SendMessageA(client, WM_MDIRESTORE, static_cast<WPARAM>(h.Value()), 0);
            return 0;
        case SC_KEYMENU:
        case SC_MOUSEMENU: {
            // The menu keys reach the frame's bar.
            Client c;
            if (Get(client, &c) && c.frame)
                return SendMessageA(c.frame, msg, wp, lp);
            return 0;
        }
        }
        break;
    case WM_SETTEXT: {
        LRESULT r = DefWindowProcA(h, msg, wp, lp);
        RefreshWindowMenu(client);
        return r;
    }
    case WM_SIZE: {
        // Maximized or restored: the frame's bar follows.
        LRESULT r = DefWindowProcA(h, msg, wp, lp);
        SyncMaxMenu(client);
        return r;
    }
    }
    return DefWindowProcA(h, msg, wp, lp);
}

BOOL TranslateMDISysAccel(HWND client, LPMSG m) {
    if (!m || (m->message != WM_KEYDOWN && m->message != WM_SYSKEYDOWN) || !IsClient(client))
        return FALSE;
    if (GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0)
        return FALSE;
    Client c;
    if (!Get(client, &c) || !c.active || !IsWindowEnabled(c.active))
        return FALSE;
    WPARAM cmd;
    switch (m->wParam) {
    case VK_F4:
        cmd = SC_CLOSE;
        break;
    case VK_F6:
    case VK_TAB:
        cmd = GetKeyState(VK_SHIFT) < 0 ? SC_PREVWINDOW : SC_NEXTWINDOW;
        break;
    default:
        return FALSE;
    }
    SendMessageA(c.active, WM_SYSCOMMAND, cmd, 0);
    return TRUE;
}
