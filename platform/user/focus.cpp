// Activation, keyboard focus and mouse capture.
//
// One window of the process is active (a top-level window); the focus is in
// it or one of its descendants; the capture window, while set, gets every
// mouse message.
#include "platform/base/error.h"
#include "platform/user/user_private.h"

namespace kst::user {

namespace {

void SendActivateApp(HWND any_of_thread, BOOL active, DWORD other_tid) {
    DWORD tid;
    {
        Lock lock = Locked();
        auto w = W(any_of_thread);
        if (!w)
            return;
        tid = w->tid;
    }
    std::vector<HWND> top;
    {
        HWND d = GetDesktopWindow();
        Lock lock = Locked();
        for (HWND k : W(d)->children)
            if (auto w = W(k); w && w->tid == tid)
                top.push_back(k);
    }
    for (HWND k : top)
        if (W(k))
            SendMessageA(k, WM_ACTIVATEAPP, static_cast<WPARAM>(active), static_cast<LPARAM>(other_tid));
}

} // namespace

void Activate(HWND h, bool by_click) {
    State &s = S();
    HWND old;
    {
        Lock lock(s.mu);
        old = s.active;
        if (old == h)
            return;
    }
    if (old && W(old)) {
        SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
        SendMessageA(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0), static_cast<LPARAM>(h.Value()));
    }
    {
        Lock lock(s.mu);
        s.active = W(h) ? h : HWND();
    }
    if (!h || !W(h)) {
        if (old && W(old))
            SendActivateApp(old, FALSE, 0);
        HWND focus = GetFocus();
        if (focus && W(focus)) {
            {
                Lock lock(s.mu);
                s.focus = HWND();
            }
            SendMessageA(focus, WM_KILLFOCUS, 0, 0);
        }
        return;
    }
    if (!old || !W(old))
        SendActivateApp(h, TRUE, 0);
    ZOrderTop(h);
    SendMessageA(h, WM_NCACTIVATE, TRUE, 0);
    SendMessageA(h, WM_ACTIVATE, MAKEWPARAM(by_click ? WA_CLICKACTIVE : WA_ACTIVE, IsIconic(h) ? 1 : 0),
                 static_cast<LPARAM>(old.Value()));
    // A procedure that did not take the focus itself leaves none behind in
    // the window that lost the activation.
    HWND focus = GetFocus();
    if (focus && old && IsDescendant(old, focus) && !IsDescendant(h, focus)) {
        {
            Lock lock(s.mu);
            s.focus = HWND();
        }
        SendMessageA(focus, WM_KILLFOCUS, 0, 0);
    }
}

void ActivateOtherThan(HWND h) {
    HWND next;
    {
        HWND d = GetDesktopWindow();
        Lock lock = Locked();
        auto gone = W(h);
        HWND owner = gone ? gone->owner : HWND();
        // The owner first, then the topmost other visible, enabled top-level window.
        if (auto o = W(owner); o && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED))
            next = owner;
        for (HWND k : W(d)->children) {
            if (next)
                break;
            auto w = W(k);
            if (k != h && w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) && !w->destroying)
                next = k;
        }
    }
    Activate(next, false);
}

} // namespace kst::user

using namespace kst::user;

HWND GetActiveWindow(void) {
    Lock lock = Locked();
    return S().active;
}

HWND SetActiveWindow(HWND h) {
    HWND old = GetActiveWindow();
    if (h) {
        auto w = W(h);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return HWND();
        }
        if (w->style & WS_CHILD)
            h = TopLevelOf(h);
    }
    Activate(h, false);
    return old;
}

BOOL SetForegroundWindow(HWND h) {
    if (!W(h))
        return FALSE;
    Activate(TopLevelOf(h), false);
    return TRUE;
}

HWND GetForegroundWindow(void) { return GetActiveWindow(); }

HWND GetFocus(void) {
    Lock lock = Locked();
    return S().focus;
}

HWND SetFocus(HWND h) {
    State &s = S();
    HWND old = GetFocus();
    if (h) {
        if (!W(h)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return HWND();
        }
        if (h == old)
            return old;
        HWND top = TopLevelOf(h);
        if (top != GetActiveWindow()) {
            Activate(top, false);
            if (!W(h))
                return HWND();
        }
    }
    HWND cur = GetFocus();
    if (cur == h)
        return old;
    {
        Lock lock(s.mu);
        s.focus = h;
    }
    if (cur && W(cur))
        SendMessageA(cur, WM_KILLFOCUS, static_cast<WPARAM>(h.Value()), 0);
    if (h && W(h) && GetFocus() == h)
        SendMessageA(h, WM_SETFOCUS, static_cast<WPARAM>(cur.Value()), 0);
    return old;
}

HWND GetCapture(void) {
    Lock lock = Locked();
    return S().capture;
}

HWND SetCapture(HWND h) {
    HWND old;
    {
        Lock lock = Locked();
        if (!W(h))
            return HWND();
        old = S().capture;
        S().capture = h;
    }
    if (old && old != h && W(old))
        SendMessageA(old, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(h.Value()));
    return old;
}

BOOL ReleaseCapture(void) {
    HWND old;
    {
        Lock lock = Locked();
        old = S().capture;
        S().capture = HWND();
    }
    if (old && W(old))
        SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}
