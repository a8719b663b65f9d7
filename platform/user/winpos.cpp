// Window positions: rectangles, SetWindowPos with its messages, z-order,
// showing, minimizing and maximizing, and point mapping.
#include <algorithm>

#include "platform/base/error.h"
#include "platform/user/user_private.h"

namespace kst::user {

POINT ClientOrigin(const Wnd &w) {
    if (w.desktop)
        return POINT{0, 0};
    POINT p{w.cr.left, w.cr.top};
    if (auto parent = W(w.parent)) {
        POINT o = ClientOrigin(*parent);
        p.x += o.x;
        p.y += o.y;
    }
    return p;
}

POINT WindowOrigin(const Wnd &w) {
    if (w.desktop)
        return POINT{0, 0};
    POINT p{w.wr.left, w.wr.top};
    if (auto parent = W(w.parent)) {
        POINT o = ClientOrigin(*parent);
        p.x += o.x;
        p.y += o.y;
    }
    return p;
}

RECT ScreenWindowRect(const Wnd &w) {
    POINT o = WindowOrigin(w);
    return RECT{o.x, o.y, o.x + (w.wr.right - w.wr.left), o.y + (w.wr.bottom - w.wr.top)};
}

RECT ScreenClientRect(const Wnd &w) {
    POINT o = ClientOrigin(w);
    return RECT{o.x, o.y, o.x + (w.cr.right - w.cr.left), o.y + (w.cr.bottom - w.cr.top)};
}

namespace {

bool Topmost(HWND h) {
    auto w = W(h);
    return w && (w->exstyle & WS_EX_TOPMOST) && IsTopLevel(*w);
}

// Puts h into its parent's list at index (top first), but never above a
// topmost window unless it is topmost itself, nor a topmost one below a
// window that is not.
void InsertAt(std::vector<HWND> &c, HWND h, size_t index) {
    size_t first_plain = 0;
    while (first_plain < c.size() && Topmost(c[first_plain]))
        ++first_plain;
    index = Topmost(h) ? std::min(index, first_plain) : std::max(index, first_plain);
    c.insert(c.begin() + static_cast<std::ptrdiff_t>(std::min(index, c.size())), h);
}

} // namespace

void ZOrderTop(HWND h) {
    Lock lock = Locked();
    auto w = W(h);
    if (!w)
        return;
    auto p = W(w->parent);
    if (!p)
        return;
    auto &c = p->children;
    std::vector<HWND> before = c;
    c.erase(std::remove(c.begin(), c.end(), h), c.end());
    InsertAt(c, h, 0);
    if (c != before && (w->style & WS_VISIBLE)) {
        lock.unlock();
        InvalidateWhole(h, true);
    }
}

namespace {

// Moves h in its parent's list; true when the order changed.
bool Reorder(Wnd &w, HWND after) {
    auto p = W(w.parent);
    if (!p)
        return false;
    auto &c = p->children;
    std::vector<HWND> before = c;
    c.erase(std::remove(c.begin(), c.end(), w.self), c.end());
    uint32_t v = after.Value();
    if (IsTopLevel(w)) {
        if (v == 0xFFFFFFFFu)
            w.exstyle |= WS_EX_TOPMOST;
        else if (v == 0xFFFFFFFEu || v == 1)
            w.exstyle &= ~WS_EX_TOPMOST;
    }
    if (v == 0 || v == 0xFFFFFFFFu || v == 0xFFFFFFFEu) {
        InsertAt(c, w.self, 0);
    } else if (v == 1) {
        InsertAt(c, w.self, c.size());
    } else {
        auto it = std::find(c.begin(), c.end(), after);
        InsertAt(c, w.self, it == c.end() ? 0 : static_cast<size_t>(it - c.begin()) + 1);
    }
    return c != before;
}

void SetMinMaxRect(HWND h, int cmd) {
    RECT target{};
    DWORD add = 0, remove = 0;
    {
        Lock lock = Locked();
        auto w = W(h);
        if (!w)
            return;
        if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE)))
            w->normal = w->wr;
        auto p = W(w->parent);
        RECT pc = p ? RECT{0, 0, p->cr.right - p->cr.left, p->cr.bottom - p->cr.top} : RECT{};
        if (cmd == SW_MINIMIZE) {
            int cx = GetSystemMetrics(SM_CXMINIMIZED), cy = GetSystemMetrics(SM_CYMINIMIZED);
            target = RECT{0, pc.bottom - cy, cx, pc.bottom};
            add = WS_MINIMIZE;
            remove = WS_MAXIMIZE;
        } else if (cmd == SW_MAXIMIZE) {
            RECT in;
            NcInsets(*w, &in);
            target = RECT{pc.left - in.left, pc.top - in.top, pc.right + in.right, pc.bottom + in.bottom};
            if (w->style & WS_CHILD)
                target = pc;
            add = WS_MAXIMIZE;
            remove = WS_MINIMIZE;
        } else {
            target = w->normal;
            remove = WS_MINIMIZE | WS_MAXIMIZE;
        }
        w->style = (w->style & ~remove) | add;
    }
    DoSetWindowPos(h, HWND(), target.left, target.top, target.right - target.left, target.bottom - target.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

} // namespace

bool DoSetWindowPos(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags) {
    RECT old_wr, old_cr, old_screen;
    bool was_visible, top;
    HWND parent;
    {
        Lock lock = Locked();
        auto w = W(h);
        if (!w || w->desktop) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return false;
        }
        old_wr = w->wr;
        old_cr = w->cr;
        old_screen = ScreenWindowRect(*w);
        was_visible = (w->style & WS_VISIBLE) != 0;
        top = IsTopLevel(*w);
        parent = w->parent;
        if (flags & SWP_NOMOVE) {
            x = old_wr.left;
            y = old_wr.top;
        }
        if (flags & SWP_NOSIZE) {
            cx = old_wr.right - old_wr.left;
            cy = old_wr.bottom - old_wr.top;
        }
        if ((flags & SWP_SHOWWINDOW) && was_visible)
            flags &= ~SWP_SHOWWINDOW;
        if ((flags & SWP_HIDEWINDOW) && !was_visible)
            flags &= ~SWP_HIDEWINDOW;
    }
    WINDOWPOS wp{h, after, x, y, std::max(cx, 0), std::max(cy, 0), flags};
    if (!(flags & SWP_NOSENDCHANGING))
        SendMessageA(h, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!W(h))
        return false;
    flags = wp.flags;
    RECT new_wr{wp.x, wp.y, wp.x + std::max(wp.cx, 0), wp.y + std::max(wp.cy, 0)};
    bool moved = new_wr.left != old_wr.left || new_wr.top != old_wr.top;
    bool sized = (new_wr.right - new_wr.left) != (old_wr.right - old_wr.left) ||
                 (new_wr.bottom - new_wr.top) != (old_wr.bottom - old_wr.top);
    if (moved || sized || (flags & SWP_FRAMECHANGED)) {
        NCCALCSIZE_PARAMS p{};
        p.rgrc[0] = new_wr;
        p.rgrc[1] = old_wr;
        p.rgrc[2] = old_cr;
        p.lppos = &wp;
        {
            Lock lock = Locked();
            W(h)->wr = new_wr;
        }
        SendMessageA(h, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&p));
        Lock lock = Locked();
        auto w = W(h);
        if (!w)
            return false;
        w->cr = p.rgrc[0];
    }
    bool clientSized;
    {
        Lock lock = Locked();
        auto w = W(h);
        if (!w)
            return false;
        clientSized = (w->cr.right - w->cr.left) != (old_cr.right - old_cr.left) ||
                      (w->cr.bottom - w->cr.top) != (old_cr.bottom - old_cr.top);
    }
    bool zchanged = false, now_visible;
    UINT cls_style;
    {
        Lock lock = Locked();
        auto w = W(h);
        if (!w)
            return false;
        if (!(flags & SWP_NOZORDER))
            zchanged = Reorder(*w, wp.hwndInsertAfter);
        if (flags & SWP_SHOWWINDOW)
            w->style |= WS_VISIBLE;
        if (flags & SWP_HIDEWINDOW)
            w->style &= ~WS_VISIBLE;
        now_visible = (w->style & WS_VISIBLE) != 0;
        cls_style = w->cls->style;
    }
    if (!(flags & SWP_NOREDRAW)) {
        bool changed = moved || sized || zchanged || (flags & (SWP_FRAMECHANGED | SWP_SHOWWINDOW | SWP_HIDEWINDOW));
        if (was_visible && changed)
            InvalidateScreenArea(parent, old_screen, true);
        if (now_visible && changed) {
            (void)cls_style; // the whole window is redrawn after any change, so CS_HREDRAW/CS_VREDRAW hold
            InvalidateWhole(h, true);
        }
    }
    if (moved || sized)
        RefreshOwnDCs();
    if (top && now_visible && !(flags & SWP_NOACTIVATE) && ((flags & SWP_SHOWWINDOW) || !(flags & SWP_NOZORDER)))
        Activate(h, false);
    if (top && (flags & SWP_HIDEWINDOW) && GetActiveWindow() == h)
        ActivateOtherThan(h);
    if (!W(h))
        return false;
    // A frame change that leaves the client area as it was (a menu bar
    // redrawn) is no size change for the window's contents.
    const bool askedNoSize = (flags & SWP_NOSIZE) != 0;
    wp.flags = flags | (moved ? 0 : SWP_NOMOVE) | (sized ? 0 : SWP_NOSIZE) |
               (askedNoSize && !clientSized ? SWP_NOCLIENTSIZE : 0);
    wp.x = new_wr.left;
    wp.y = new_wr.top;
    wp.cx = new_wr.right - new_wr.left;
    wp.cy = new_wr.bottom - new_wr.top;
    SendMessageA(h, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    return true;
}

} // namespace kst::user

using namespace kst::user;

BOOL SetWindowPos(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags) {
    return DoSetWindowPos(h, after, x, y, cx, cy, flags) ? TRUE : FALSE;
}

BOOL MoveWindow(HWND h, int x, int y, int cx, int cy, BOOL repaint) {
    return SetWindowPos(h, HWND(), x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND h) { return SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL GetWindowRect(HWND h, LPRECT rc) {
    Lock lock = Locked();
    auto w = W(h);
    if (!w || !rc) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rc = ScreenWindowRect(*w);
    return TRUE;
}

BOOL GetClientRect(HWND h, LPRECT rc) {
    Lock lock = Locked();
    auto w = W(h);
    if (!w || !rc) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rc = RECT{0, 0, w->cr.right - w->cr.left, w->cr.bottom - w->cr.top};
    return TRUE;
}

BOOL AdjustWindowRectEx(LPRECT rc, DWORD style, BOOL menu, DWORD exstyle) {
    if (!rc)
        return FALSE;
    Wnd probe;
    probe.style = style & ~(WS_HSCROLL | WS_VSCROLL);
    probe.exstyle = exstyle;
    RECT in;
    NcInsets(probe, &in);
    rc->left -= in.left;
    rc->top -= in.top + (menu ? GetSystemMetrics(SM_CYMENU) : 0);
    rc->right += in.right;
    rc->bottom += in.bottom;
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT rc, DWORD style, BOOL menu) { return AdjustWindowRectEx(rc, style, menu, 0); }

int MapWindowPoints(HWND from, HWND to, LPPOINT pts, UINT count) {
    Lock lock = Locked();
    POINT a{0, 0}, b{0, 0};
    if (from) {
        auto w = W(from);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        a = ClientOrigin(*w);
    }
    if (to) {
        auto w = W(to);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        b = ClientOrigin(*w);
    }
    int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; pts && i < count; ++i) {
        pts[i].x += dx;
        pts[i].y += dy;
    }
    return MAKELONG(dx, dy);
}

BOOL ScreenToClient(HWND h, LPPOINT pt) {
    if (!W(h) || !pt)
        return FALSE;
    MapWindowPoints(HWND(), h, pt, 1);
    return TRUE;
}

BOOL ClientToScreen(HWND h, LPPOINT pt) {
    if (!W(h) || !pt)
        return FALSE;
    MapWindowPoints(h, HWND(), pt, 1);
    return TRUE;
}

namespace {

bool Contains(const RECT &r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The deepest visible, enabled window at a screen point inside w's client
// area (w itself when no child is there). The transparent style changes
// only the order of painting: such a window takes the mouse like any other.
HWND DeepestAt(const Wnd &w, POINT pt) {
    if (!Contains(ScreenClientRect(w), pt))
        return w.self;
    for (HWND k : w.children) {
        auto c = W(k);
        if (!c || !(c->style & WS_VISIBLE))
            continue;
        if (!Contains(ScreenWindowRect(*c), pt))
            continue;
        if (c->style & WS_DISABLED)
            return w.self;
        return DeepestAt(*c, pt);
    }
    return w.self;
}

} // namespace

HWND WindowFromPoint(POINT pt) {
    HWND d = GetDesktopWindow();
    Lock lock = Locked();
    for (HWND k : W(d)->children) {
        auto c = W(k);
        if (!c || !(c->style & WS_VISIBLE))
            continue;
        if (Contains(ScreenWindowRect(*c), pt))
            return DeepestAt(*c, pt);
    }
    return d;
}

HWND ChildWindowFromPointEx(HWND parent, POINT pt, UINT flags) {
    Lock lock = Locked();
    auto p = W(parent);
    if (!p)
        return HWND();
    RECT client{0, 0, p->cr.right - p->cr.left, p->cr.bottom - p->cr.top};
    if (p->desktop)
        client = p->cr;
    if (!Contains(client, pt))
        return HWND();
    for (HWND k : p->children) {
        auto c = W(k);
        if (!c)
            continue;
        if ((flags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE))
            continue;
        if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED))
            continue;
        if ((flags & CWP_SKIPTRANSPARENT) && (c->exstyle & WS_EX_TRANSPARENT))
            continue;
        if (Contains(c->wr, pt))
            return k;
    }
    return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT pt) { return ChildWindowFromPointEx(parent, pt, CWP_ALL); }

BOOL GetWindowPlacement(HWND h, WINDOWPLACEMENT *wp) {
    Lock lock = Locked();
    auto w = W(h);
    if (!w || !wp)
        return FALSE;
    wp->flags = 0;
    wp->showCmd = (w->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                  : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                  : (w->style & WS_VISIBLE)  ? SW_SHOWNORMAL
                                             : SW_HIDE;
    wp->ptMinPosition = POINT{-1, -1};
    wp->ptMaxPosition = POINT{-1, -1};
    wp->rcNormalPosition = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->normal : w->wr;
    return TRUE;
}

BOOL ShowWindow(HWND h, int cmd) {
    bool was_visible, child, minmax;
    {
        Lock lock = Locked();
        auto w = W(h);
        if (!w || w->desktop) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        was_visible = (w->style & WS_VISIBLE) != 0;
        child = (w->style & WS_CHILD) != 0;
        minmax = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) != 0;
    }
    bool activate = true;
    switch (cmd) {
    case SW_HIDE:
        if (!was_visible)
            return FALSE;
        SendMessageA(h, WM_SHOWWINDOW, FALSE, 0);
        DoSetWindowPos(h, HWND(), 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | (child ? SWP_NOACTIVATE : 0));
        return TRUE;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        if (!IsIconic(h))
            SetMinMaxRect(h, SW_MINIMIZE);
        activate = cmd == SW_SHOWMINIMIZED;
        break;
    case SW_SHOWMAXIMIZED:
        if (!IsZoomed(h))
            SetMinMaxRect(h, SW_MAXIMIZE);
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
        if (minmax)
            SetMinMaxRect(h, SW_RESTORE);
        break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
        activate = false;
        break;
    case SW_SHOW:
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!W(h))
        return FALSE;
    if (!was_visible) {
        SendMessageA(h, WM_SHOWWINDOW, TRUE, 0);
        UINT flags = SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE;
        if (!activate || child)
            flags |= SWP_NOACTIVATE | SWP_NOZORDER;
        DoSetWindowPos(h, HWND_TOP, 0, 0, 0, 0, flags);
    } else if (activate && !child) {
        Activate(h, false);
    }
    return was_visible;
}

BOOL CloseWindow(HWND h) {
    if (!W(h))
        return FALSE;
    ShowWindow(h, SW_MINIMIZE);
    return TRUE;
}

BOOL OpenIcon(HWND h) {
    if (!W(h))
        return FALSE;
    ShowWindow(h, SW_RESTORE);
    return TRUE;
}
