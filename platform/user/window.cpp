// Windows: creation and destruction, longs and extra bytes, text, enabling,
// and the tree calls.
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/base/atom.h"
#include "platform/base/error.h"
#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user_private.h"

#define ERROR_TLW_WITH_WSCHILD 1406L
#define ERROR_CANNOT_FIND_WND_CLASS 1407L
#define ERROR_INVALID_INDEX 1413L

namespace kst::user {

namespace {

HWND Desktop() {
    static std::once_flag once;
    std::call_once(once, [] {
        EnsureSystemClasses();
        auto d = std::make_shared<Wnd>();
        d->cls = FindClass("#32769");
        d->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
        d->desktop = true;
        d->proc = d->cls->proc;
        d->cls->windows++;
        uint32_t id = S().wnds.Add(d);
        d->self = HWND::FromValue(id);
        S().desktop = d->self;
        InstallDcProvider();
    });
    State &s = S();
    auto d = s.wnds.Get(s.desktop.Value());
    Lock lock(s.mu);
    d->wr = d->cr = RECT{0, 0, KstDisplayWidth(), KstDisplayHeight()};
    return s.desktop;
}

// Sends WM_PARENTNOTIFY up the chain of parents, as long as each one wants it.
void NotifyParents(HWND h, UINT event) {
    HWND cur = h;
    for (;;) {
        HWND parent;
        LONG_PTR id;
        {
            Lock lock = Locked();
            auto w = W(cur);
            if (!w || !(w->style & WS_CHILD) || (w->exstyle & WS_EX_NOPARENTNOTIFY))
                return;
            parent = w->parent;
            id = w->id;
        }
        SendMessageA(parent, WM_PARENTNOTIFY, MAKEWPARAM(event, static_cast<WORD>(id)), static_cast<LPARAM>(h.Value()));
        cur = parent;
    }
}

void Unlink(Wnd &w) {
    if (auto p = WAny(w.parent)) {
        auto &c = p->children;
        c.erase(std::remove(c.begin(), c.end(), w.self), c.end());
    }
}

// Sends WM_DESTROY to h and then to each of its children, top down.
void SendDestroy(HWND h) {
    if (S().menu_hooks.window_destroying)
        S().menu_hooks.window_destroying(h);
    SendMessageA(h, WM_DESTROY, 0, 0);
    std::vector<HWND> kids;
    {
        Lock lock = Locked();
        if (auto w = W(h))
            kids = w->children;
    }
    for (HWND k : kids)
        if (W(k))
            SendDestroy(k);
}

// Children first, then h: WM_NCDESTROY, then the window's belongings go.
void FreeWindow(HWND h) {
    std::vector<HWND> kids;
    {
        Lock lock = Locked();
        auto w = W(h);
        if (!w)
            return;
        w->destroying = true;
        kids = w->children;
    }
    for (HWND k : kids)
        FreeWindow(k);
    SendMessageA(h, WM_NCDESTROY, 0, 0);
    std::shared_ptr<Wnd> w;
    {
        Lock lock = Locked();
        w = W(h);
        if (!w)
            return;
        w->dead = true;
        State &s = S();
        if (s.focus == h)
            s.focus = HWND();
        if (s.active == h)
            s.active = HWND();
        if (s.capture == h)
            s.capture = HWND();
        if (s.lock_update == h)
            s.lock_update = HWND();
        for (const Prop &p : w->props)
            if (p.owns_atom)
                GlobalDeleteAtom(p.atom);
        w->props.clear();
        Unlink(*w);
        w->cls->windows--;
        if (auto q = QueueOf(w->tid, false)) {
            auto drop = [&](std::deque<QMsg> &d) {
                d.erase(std::remove_if(d.begin(), d.end(), [&](const QMsg &m) { return m.msg.hwnd == h; }), d.end());
            };
            drop(q->posted);
            // Input still queued for the window is not delivered, but the key
            // state it carries holds: a key released as its dialog closed
            // would otherwise read as held until the next key came in. Input
            // that stays brings its own state when it is read.
            const bool all_gone =
                std::all_of(q->input.begin(), q->input.end(), [&](const QMsg &m) { return m.msg.hwnd == h; });
            if (all_gone && !q->input.empty())
                std::memcpy(q->keys, q->input.back().keys, sizeof q->keys);
            drop(q->input);
        }
    }
    if (S().menu_hooks.window_destroyed)
        S().menu_hooks.window_destroyed(h);
    TimersWindowGone(h);
    CaretWindowGone(h);
    ForgetWindowDCs(*w);
    S().wnds.Remove(h.Value());
}

LONG_PTR GetLongLocked(Wnd &w, int index, bool *ok) {
    *ok = true;
    switch (index) {
    case GWL_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w.proc);
    case GWL_HINSTANCE:
        return w.inst.Value();
    case GWL_HWNDPARENT:
        return (w.style & WS_CHILD) ? w.parent.Value() : w.owner.Value();
    case GWL_ID:
        return w.id;
    case GWL_STYLE:
        return static_cast<LONG>(w.style);
    case GWL_EXSTYLE:
        return static_cast<LONG>(w.exstyle);
    case GWL_USERDATA:
        return w.userdata;
    }
    if (index >= 0 && static_cast<size_t>(index) + 4 <= w.extra.size()) {
        LONG v;
        std::memcpy(&v, &w.extra[static_cast<size_t>(index)], 4);
        return v;
    }
    *ok = false;
    return 0;
}

} // namespace

bool IsTopLevel(const Wnd &w) { return !w.desktop && !(w.style & WS_CHILD); }

HWND TopLevelOf(HWND h) {
    Lock lock = Locked();
    auto w = W(h);
    while (w && (w->style & WS_CHILD)) {
        auto p = W(w->parent);
        if (!p || p->desktop)
            break;
        w = p;
    }
    return w ? w->self : HWND();
}

bool IsDescendant(HWND ancestor, HWND h) {
    Lock lock = Locked();
    for (auto w = W(h); w; w = W(w->parent)) {
        if (w->self == ancestor)
            return true;
        if (w->desktop)
            break;
    }
    return false;
}

} // namespace kst::user

using namespace kst::user;

HWND GetDesktopWindow(void) { return Desktop(); }

BOOL IsWindow(HWND h) { return W(h) ? TRUE : FALSE; }

HWND CreateWindowExA(DWORD exstyle, LPCSTR class_name, LPCSTR window_name, DWORD style, int x, int y, int cx, int cy,
                     HWND parent, HMENU menu, HINSTANCE inst, LPVOID param) {
    HWND desktop = Desktop();
    static std::once_flag desktop_painted;
    std::call_once(desktop_painted, [] { PaintDesktopArea(RECT{0, 0, KstDisplayWidth(), KstDisplayHeight()}); });
    auto cls = FindClass(class_name);
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return HWND();
    }
    if ((exstyle & WS_EX_MDICHILD) && S().menu_hooks.create_mdi_child) {
        // An MDI child is made through its client, which places, activates
        // and lists it.
        CREATESTRUCTA mdi{param,       inst,       menu,   parent, cy, cx, y, x, static_cast<LONG>(style),
                          window_name, class_name, exstyle};
        HWND made;
        if (S().menu_hooks.create_mdi_child(&mdi, &made))
            return made;
    }
    auto w = std::make_shared<Wnd>();
    {
        Lock lock = Locked();
        if (style & WS_CHILD) {
            auto p = W(parent);
            if (!p) {
                SetLastError(ERROR_TLW_WITH_WSCHILD);
                return HWND();
            }
            w->parent = p->self;
        } else {
            w->parent = desktop;
            if (parent) {
                if (!W(parent)) {
                    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                    return HWND();
                }
                w->owner = TopLevelOf(parent);
            }
            if (!(style & WS_POPUP))
                style |= WS_CAPTION | WS_CLIPSIBLINGS; // overlapped windows always have a caption
            style |= WS_CLIPSIBLINGS;
        }
        if ((style & WS_CHILD) && x == CW_USEDEFAULT)
            x = y = 0;
        if ((style & WS_CHILD) && cx == CW_USEDEFAULT)
            cx = cy = 0;
        if (x == CW_USEDEFAULT) {
            int n = S().cascade++ % 8;
            x = y = 26 * n + 26;
        }
        if (cx == CW_USEDEFAULT) {
            cx = KstDisplayWidth() * 3 / 4;
            cy = KstDisplayHeight() * 3 / 4;
        }
        if (cx < 0)
            cx = 0;
        if (cy < 0)
            cy = 0;
        w->cls = cls;
        cls->windows++;
        w->style = style & ~WS_VISIBLE & ~(WS_MINIMIZE | WS_MAXIMIZE);
        w->exstyle = exstyle;
        w->proc = cls->proc;
        w->inst = inst;
        w->id = static_cast<LONG_PTR>(menu.Value());
        if (!(style & WS_CHILD) && !menu && (cls->menu_id || !cls->menu_name.empty()))
            w->id = 0; // the menu part loads the class menu
        w->extra.assign(static_cast<size_t>(cls->wnd_extra), 0);
        w->tid = ThisThread();
        w->wr = w->cr = RECT{x, y, x + cx, y + cy};
        w->normal = w->wr;
        InitScrollBars(*w);
        uint32_t id = S().wnds.Add(w);
        if (!id) {
            cls->windows--;
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return HWND();
        }
        w->self = HWND::FromValue(id);
        auto p = W(w->parent);
        size_t at = 0;
        if (!(w->exstyle & WS_EX_TOPMOST) || (style & WS_CHILD))
            while (at < p->children.size()) {
                auto sib = W(p->children[at]);
                if (!sib || !(sib->exstyle & WS_EX_TOPMOST) || (sib->style & WS_CHILD))
                    break;
                ++at;
            }
        p->children.insert(p->children.begin() + static_cast<std::ptrdiff_t>(at), w->self);
        MyQueue();
    }
    HWND h = w->self;
    CREATESTRUCTA cs{};
    cs.lpCreateParams = param;
    cs.hInstance = inst;
    cs.hMenu = menu;
    cs.hwndParent = (style & WS_CHILD) ? parent : w->owner;
    cs.cx = cx;
    cs.cy = cy;
    cs.x = x;
    cs.y = y;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = window_name;
    cs.lpszClass = class_name;
    cs.dwExStyle = exstyle;

    if (!(style & WS_CHILD) && (style & (WS_THICKFRAME | WS_CAPTION))) {
        MINMAXINFO mm{};
        mm.ptMaxSize = POINT{KstDisplayWidth(), KstDisplayHeight()};
        mm.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
        mm.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
        SendMessageA(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mm));
        Lock lock = Locked();
        int ncx = std::min<int>(cx, mm.ptMaxTrackSize.x), ncy = std::min<int>(cy, mm.ptMaxTrackSize.y);
        cs.cx = ncx;
        cs.cy = ncy;
        w->wr.right = w->wr.left + ncx;
        w->wr.bottom = w->wr.top + ncy;
        w->cr = w->wr;
    }
    if (!(style & WS_CHILD) && S().menu_hooks.window_creating) {
        // The menu bar is in place before the frame is first laid out.
        LPCSTR class_menu = cls->menu_id ? reinterpret_cast<LPCSTR>(cls->menu_id)
                                         : (cls->menu_name.empty() ? nullptr : cls->menu_name.c_str());
        HMENU bar = S().menu_hooks.window_creating(h, menu, inst, class_menu);
        cs.hMenu = bar;
        Lock lock = Locked();
        w->id = static_cast<LONG_PTR>(bar.Value());
        w->menu_height = bar ? GetSystemMetrics(SM_CYMENU) : 0;
    }
    if (!SendMessageA(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        FreeWindow(h);
        return HWND();
    }
    {
        RECT rc;
        {
            Lock lock = Locked();
            rc = w->wr;
        }
        SendMessageA(h, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&rc));
        Lock lock = Locked();
        w->cr = rc;
    }
    if (SendMessageA(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(h);
        return HWND();
    }
    if (!W(h))
        return HWND();
    {
        RECT cr;
        {
            Lock lock = Locked();
            cr = w->cr;
        }
        SendMessageA(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cr.right - cr.left, cr.bottom - cr.top));
        SendMessageA(h, WM_MOVE, 0, MAKELPARAM(cr.left, cr.top));
    }
    NotifyParents(h, WM_CREATE);
    if (!W(h))
        return HWND();
    if (style & WS_MINIMIZE)
        ShowWindow(h, (style & WS_VISIBLE) ? SW_SHOWMINIMIZED : SW_MINIMIZE);
    else if (style & WS_MAXIMIZE)
        ShowWindow(h, SW_SHOWMAXIMIZED);
    else if (style & WS_VISIBLE)
        ShowWindow(h, SW_SHOW);
    return W(h) ? h : HWND();
}

BOOL DestroyWindow(HWND h) {
    std::vector<HWND> owned;
    {
        Lock lock = Locked();
        auto w = W(h);
        if (!w || w->desktop) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (w->tid != ThisThread()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        if (w->destroying)
            return TRUE;
        w->destroying = true;
        if (auto d = W(S().desktop))
            for (HWND t : d->children)
                if (auto tw = W(t); tw && tw->owner == h)
                    owned.push_back(t);
    }
    NotifyParents(h, WM_DESTROY);
    for (HWND o : owned)
        DestroyWindow(o);
    bool visible;
    {
        Lock lock = Locked();
        auto w = W(h);
        visible = w && (w->style & WS_VISIBLE);
    }
    if (visible)
        DoSetWindowPos(h, HWND(), 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
                           (GetActiveWindow() == h ? 0 : SWP_NOACTIVATE));
    else if (GetActiveWindow() == h)
        ActivateOtherThan(h);
    {
        State &s = S();
        HWND capture, focus;
        {
            Lock lock = Locked();
            capture = s.capture;
            focus = s.focus;
        }
        if (capture && IsDescendant(h, capture))
            ReleaseCapture();
        if (focus && IsDescendant(h, focus)) {
            Lock lock = Locked();
            s.focus = HWND();
        }
    }
    if (!W(h))
        return TRUE;
    SendDestroy(h);
    FreeWindow(h);
    return TRUE;
}

// ---------------------------------------------------------------- longs

LONG_PTR GetWindowLongPtrA(HWND h, int index) {
    auto w = W(h);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    Lock lock = Locked();
    bool ok;
    LONG_PTR v = GetLongLocked(*w, index, &ok);
    if (!ok)
        SetLastError(ERROR_INVALID_INDEX);
    return v;
}

LONG GetWindowLongA(HWND h, int index) {
    if (index == GWL_WNDPROC) {
        auto w = W(h);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        return ProcId(w->proc);
    }
    return static_cast<LONG>(GetWindowLongPtrA(h, index));
}

LONG_PTR SetWindowLongPtrA(HWND h, int index, LONG_PTR value) {
    auto w = W(h);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (index == GWL_STYLE || index == GWL_EXSTYLE) {
        STYLESTRUCT ss{};
        {
            Lock lock = Locked();
            ss.styleOld = index == GWL_STYLE ? w->style : w->exstyle;
        }
        ss.styleNew = static_cast<DWORD>(value);
        SendMessageA(h, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
        {
            Lock lock = Locked();
            if (index == GWL_STYLE) {
                // A window stays child or top-level; WS_VISIBLE changes as a flag only, nothing is redrawn.
                DWORD keep = WS_CHILD;
                w->style = (ss.styleNew & ~keep) | (w->style & keep);
            } else {
                w->exstyle = ss.styleNew;
            }
        }
        SendMessageA(h, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
        return static_cast<LONG>(ss.styleOld);
    }
    Lock lock = Locked();
    bool ok;
    LONG_PTR old = GetLongLocked(*w, index, &ok);
    switch (index) {
    case GWL_WNDPROC: {
        WNDPROC p = ResolveProc(value);
        if (!p) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        w->proc = p;
        return old;
    }
    case GWL_HINSTANCE:
        w->inst = HINSTANCE::FromValue(static_cast<uint32_t>(value));
        return old;
    case GWL_HWNDPARENT:
        if (!(w->style & WS_CHILD))
            w->owner = HWND::FromValue(static_cast<uint32_t>(value));
        return old;
    case GWL_ID:
        w->id = value;
        return old;
    case GWL_USERDATA:
        w->userdata = value;
        return old;
    }
    if (index >= 0 && static_cast<size_t>(index) + 4 <= w->extra.size()) {
        // The extra bytes hold 32-bit longs: a value that does not fit (an
        // address) is refused rather than cut.
        LONG v = static_cast<LONG>(value);
        if (static_cast<LONG_PTR>(v) != value && static_cast<LONG_PTR>(static_cast<DWORD>(v)) != value) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        std::memcpy(&w->extra[static_cast<size_t>(index)], &v, 4);
        return old;
    }
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
}

LONG SetWindowLongA(HWND h, int index, LONG value) {
    if (index == GWL_WNDPROC) {
        auto w = W(h);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        LONG old = ProcId(w->proc);
        WNDPROC p = ResolveProc(value);
        if (!p) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        Lock lock = Locked();
        w->proc = p;
        return old;
    }
    return static_cast<LONG>(SetWindowLongPtrA(h, index, value));
}

WORD GetWindowWord(HWND h, int index) {
    auto w = W(h);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    Lock lock = Locked();
    if (index < 0 || static_cast<size_t>(index) + 2 > w->extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    WORD v;
    std::memcpy(&v, &w->extra[static_cast<size_t>(index)], 2);
    return v;
}

WORD SetWindowWord(HWND h, int index, WORD value) {
    auto w = W(h);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    Lock lock = Locked();
    if (index < 0 || static_cast<size_t>(index) + 2 > w->extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    WORD old;
    std::memcpy(&old, &w->extra[static_cast<size_t>(index)], 2);
    std::memcpy(&w->extra[static_cast<size_t>(index)], &value, 2);
    return old;
}

int GetDlgCtrlID(HWND h) {
    auto w = W(h);
    if (!w || !(w->style & WS_CHILD))
        return 0;
    return static_cast<int>(w->id);
}

// ---------------------------------------------------------------- text

BOOL SetWindowTextA(HWND h, LPCSTR text) {
    if (!W(h)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return SendMessageA(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextA(HWND h, LPSTR buf, int max) {
    if (!buf || max <= 0)
        return 0;
    buf[0] = 0;
    if (!W(h)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return static_cast<int>(SendMessageA(h, WM_GETTEXT, static_cast<WPARAM>(max), reinterpret_cast<LPARAM>(buf)));
}

int GetWindowTextLengthA(HWND h) {
    if (!W(h)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return static_cast<int>(SendMessageA(h, WM_GETTEXTLENGTH, 0, 0));
}

// ---------------------------------------------------------------- state

BOOL EnableWindow(HWND h, BOOL enable) {
    bool was_disabled;
    {
        Lock lock = Locked();
        auto w = W(h);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        was_disabled = (w->style & WS_DISABLED) != 0;
        if (was_disabled == !enable)
            return was_disabled;
        if (enable)
            w->style &= ~WS_DISABLED;
        else
            w->style |= WS_DISABLED;
    }
    if (!enable) {
        if (GetFocus() && IsDescendant(h, GetFocus()))
            SetFocus(HWND());
        if (GetCapture() && IsDescendant(h, GetCapture()))
            ReleaseCapture();
    }
    SendMessageA(h, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return was_disabled;
}

BOOL IsWindowEnabled(HWND h) {
    auto w = W(h);
    return w && !(w->style & WS_DISABLED);
}

bool kst::user::ReallyVisible(const Wnd &w) {
    const Wnd *cur = &w;
    std::shared_ptr<Wnd> hold;
    while (cur) {
        if (!(cur->style & WS_VISIBLE))
            return false;
        if (cur->desktop)
            return true;
        hold = W(cur->parent);
        cur = hold.get();
    }
    return false;
}

BOOL IsWindowVisible(HWND h) {
    Lock lock = Locked();
    auto w = W(h);
    return w && ReallyVisible(*w);
}

BOOL IsIconic(HWND h) {
    auto w = W(h);
    return w && (w->style & WS_MINIMIZE);
}

BOOL IsZoomed(HWND h) {
    auto w = W(h);
    return w && (w->style & WS_MAXIMIZE);
}

// ---------------------------------------------------------------- trees

HWND GetParent(HWND h) {
    Lock lock = Locked();
    auto w = W(h);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return HWND();
    }
    if (w->style & WS_CHILD)
        return w->parent;
    if (w->style & WS_POPUP)
        return w->owner;
    return HWND();
}

HWND SetParent(HWND h, HWND parent) {
    HWND desktop = Desktop();
    if (!parent)
        parent = desktop;
    HWND old;
    bool visible;
    {
        Lock lock = Locked();
        auto w = W(h);
        auto p = W(parent);
        if (!w || !p || w->desktop || IsDescendant(h, parent)) {
            SetLastError(!w || !p ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
            return HWND();
        }
        old = w->parent;
        visible = (w->style & WS_VISIBLE) != 0;
    }
    if (visible)
        ShowWindow(h, SW_HIDE);
    {
        Lock lock = Locked();
        auto w = W(h);
        auto p = W(parent);
        if (!w || !p)
            return HWND();
        // The window keeps its position relative to its parent's client area.
        Unlink(*w);
        w->parent = parent;
        p->children.insert(p->children.begin(), h);
        if (p->desktop)
            w->style &= ~WS_CHILD;
    }
    if (visible)
        ShowWindow(h, SW_SHOWNA);
    return old == desktop ? desktop : old;
}

BOOL IsChild(HWND parent, HWND h) {
    Lock lock = Locked();
    auto w = W(h);
    while (w && (w->style & WS_CHILD)) {
        if (w->parent == parent)
            return TRUE;
        w = W(w->parent);
    }
    return FALSE;
}

HWND GetWindow(HWND h, UINT cmd) {
    Lock lock = Locked();
    auto w = W(h);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return HWND();
    }
    if (cmd == GW_OWNER)
        return w->owner;
    if (cmd == GW_CHILD)
        return w->children.empty() ? HWND() : w->children.front();
    auto p = W(w->parent);
    if (!p)
        return HWND();
    const auto &sib = p->children;
    auto it = std::find(sib.begin(), sib.end(), h);
    switch (cmd) {
    case GW_HWNDFIRST:
        return sib.empty() ? HWND() : sib.front();
    case GW_HWNDLAST:
        return sib.empty() ? HWND() : sib.back();
    case GW_HWNDNEXT:
        return (it == sib.end() || it + 1 == sib.end()) ? HWND() : *(it + 1);
    case GW_HWNDPREV:
        return (it == sib.end() || it == sib.begin()) ? HWND() : *(it - 1);
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return HWND();
}

HWND GetTopWindow(HWND h) { return GetWindow(h ? h : Desktop(), GW_CHILD); }

namespace {

void Collect(HWND h, std::vector<HWND> *out) {
    auto w = W(h);
    if (!w)
        return;
    for (HWND k : w->children) {
        out->push_back(k);
        Collect(k, out);
    }
}

} // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC fn, LPARAM lp) {
    std::vector<HWND> all;
    {
        Lock lock = Locked();
        Collect(parent ? parent : Desktop(), &all);
    }
    for (HWND k : all)
        if (W(k) && !fn(k, lp))
            break;
    return TRUE;
}

BOOL EnumWindows(WNDENUMPROC fn, LPARAM lp) {
    std::vector<HWND> top;
    {
        HWND d = Desktop();
        Lock lock = Locked();
        top = W(d)->children;
    }
    for (HWND k : top)
        if (W(k) && !fn(k, lp))
            return FALSE;
    return TRUE;
}

BOOL EnumThreadWindows(DWORD tid, WNDENUMPROC fn, LPARAM lp) {
    std::vector<HWND> top;
    {
        HWND d = Desktop();
        Lock lock = Locked();
        for (HWND k : W(d)->children)
            if (auto w = W(k); w && w->tid == tid)
                top.push_back(k);
    }
    for (HWND k : top)
        if (W(k) && !fn(k, lp))
            return FALSE;
    return TRUE;
}

HWND FindWindowExA(HWND parent, HWND after, LPCSTR cls, LPCSTR title) {
    Lock lock = Locked();
    auto p = W(parent ? parent : Desktop());
    if (!p)
        return HWND();
    std::shared_ptr<WndClass> c;
    if (cls) {
        c = FindClass(cls);
        if (!c)
            return HWND();
    }
    bool started = !after;
    for (HWND k : p->children) {
        if (!started) {
            started = k == after;
            continue;
        }
        auto w = W(k);
        if (!w || (c && w->cls != c))
            continue;
        if (title && std::strcmp(w->text.c_str(), title) != 0)
            continue;
        return k;
    }
    return HWND();
}

HWND FindWindowA(LPCSTR cls, LPCSTR title) { return FindWindowExA(HWND(), HWND(), cls, title); }

DWORD GetWindowThreadProcessId(HWND h, LPDWORD pid) {
    auto w = W(h);
    if (!w)
        return 0;
    if (pid)
        *pid = static_cast<DWORD>(getpid());
    return w->tid;
}
