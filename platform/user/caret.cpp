// The caret: one per process, owned by a window, drawn by inverting its
// rectangle (so drawing it twice removes it). It does not blink: a steady
// caret keeps screenshots repeatable.
#include "platform/base/error.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user_private.h"

using namespace kst::user;

namespace {

bool g_hidden_for_paint = false;

void Toggle() {
    Caret c;
    {
        Lock lock = Locked();
        c = S().caret;
        S().caret.drawn = !S().caret.drawn;
    }
    HDC dc = GetDCEx(c.hwnd, HRGN(), DCX_CACHE);
    if (dc) {
        PatBlt(dc, c.pos.x, c.pos.y, c.width, c.height, DSTINVERT);
        ReleaseDC(c.hwnd, dc);
    }
}

bool Drawn() {
    Lock lock = Locked();
    return S().caret.hwnd && S().caret.drawn;
}

} // namespace

void kst::user::CaretWindowGone(HWND h) {
    Lock lock = Locked();
    if (S().caret.hwnd == h)
        S().caret = Caret{};
}

void kst::user::CaretHideForPaint(HWND h) {
    {
        Lock lock = Locked();
        if (!S().caret.hwnd || !IsDescendant(h, S().caret.hwnd))
            return;
    }
    if (Drawn()) {
        Toggle();
        g_hidden_for_paint = true;
    }
}

void kst::user::CaretShowAfterPaint(HWND h) {
    {
        Lock lock = Locked();
        const Caret &c = S().caret;
        if (!g_hidden_for_paint || !c.hwnd || !IsDescendant(h, c.hwnd) || c.hidden > 0 || c.drawn)
            return;
        g_hidden_for_paint = false;
    }
    Toggle();
}

BOOL CreateCaret(HWND h, HBITMAP, int width, int height) {
    if (!W(h)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    DestroyCaret();
    Lock lock = Locked();
    Caret &c = S().caret;
    c = Caret{};
    c.hwnd = h;
    c.width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
    c.height = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
    return TRUE;
}

BOOL DestroyCaret(void) {
    if (Drawn())
        Toggle();
    Lock lock = Locked();
    if (!S().caret.hwnd)
        return FALSE;
    S().caret = Caret{};
    return TRUE;
}

BOOL ShowCaret(HWND h) {
    {
        Lock lock = Locked();
        Caret &c = S().caret;
        if (!c.hwnd || (h && h != c.hwnd) || c.hidden == 0)
            return FALSE;
        if (--c.hidden > 0 || c.drawn)
            return TRUE;
    }
    Toggle();
    return TRUE;
}

BOOL HideCaret(HWND h) {
    {
        Lock lock = Locked();
        Caret &c = S().caret;
        if (!c.hwnd || (h && h != c.hwnd))
            return FALSE;
        c.hidden++;
    }
    if (Drawn())
        Toggle();
    return TRUE;
}

BOOL SetCaretPos(int x, int y) {
    bool drawn = Drawn();
    {
        Lock lock = Locked();
        if (!S().caret.hwnd)
            return FALSE;
    }
    if (drawn)
        Toggle();
    {
        Lock lock = Locked();
        S().caret.pos = POINT{x, y};
    }
    if (drawn)
        Toggle();
    return TRUE;
}

BOOL GetCaretPos(LPPOINT pt) {
    Lock lock = Locked();
    if (!pt || !S().caret.hwnd)
        return FALSE;
    *pt = S().caret.pos;
    return TRUE;
}

UINT GetCaretBlinkTime(void) {
    Lock lock = Locked();
    return S().blink_ms;
}

BOOL SetCaretBlinkTime(UINT ms) {
    Lock lock = Locked();
    S().blink_ms = ms;
    return TRUE;
}
