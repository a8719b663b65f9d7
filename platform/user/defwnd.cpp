// DefWindowProcA: what a window does with the messages its procedure
// passes on.
#include <algorithm>
#include <cstring>

#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "platform/user/dialog.h"
#include "platform/user/user_private.h"

using namespace kst::user;

namespace {

// Alt went down with no other key since: its release selects the menu bar.
thread_local bool t_alt_alone = false;

LRESULT SetCursorDefault(HWND h, WPARAM wp, LPARAM lp) {
    int ht = static_cast<SHORT>(LOWORD(lp));
    HWND parent;
    HCURSOR cls_cursor;
    {
        Lock lock = Locked();
        auto w = W(h);
        if (!w)
            return FALSE;
        parent = (w->style & WS_CHILD) ? w->parent : HWND();
        cls_cursor = w->cls->cursor;
    }
    if (parent && SendMessageA(parent, WM_SETCURSOR, wp, lp))
        return TRUE;
    LPCSTR id = IDC_ARROW;
    switch (ht) {
    case HTCLIENT:
        if (!cls_cursor)
            return FALSE;
        SetCursor(cls_cursor);
        return TRUE;
    case HTERROR: {
        UINT mouse = HIWORD(lp);
        if (mouse == WM_LBUTTONDOWN || mouse == WM_RBUTTONDOWN || mouse == WM_MBUTTONDOWN)
            MessageBeep(0);
        break;
    }
    case HTLEFT:
    case HTRIGHT:
        id = IDC_SIZEWE;
        break;
    case HTTOP:
    case HTBOTTOM:
        id = IDC_SIZENS;
        break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        id = IDC_SIZENWSE;
        break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        id = IDC_SIZENESW;
        break;
    }
    SetCursor(LoadCursorA(HINSTANCE(), id));
    return TRUE;
}

void ClampToMinMax(HWND h, WINDOWPOS *wp) {
    bool resizable;
    {
        Lock lock = Locked();
        auto w = W(h);
        resizable = w && !(w->style & WS_CHILD) && (w->style & (WS_THICKFRAME | WS_CAPTION)) &&
                    !(w->style & (WS_MINIMIZE | WS_MAXIMIZE));
    }
    if (!resizable || (wp->flags & SWP_NOSIZE))
        return;
    MINMAXINFO mm{};
    mm.ptMaxSize = POINT{KstDisplayWidth(), KstDisplayHeight()};
    mm.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mm.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    SendMessageA(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mm));
    if (mm.ptMinTrackSize.x <= mm.ptMaxTrackSize.x)
        wp->cx = std::clamp<int>(wp->cx, mm.ptMinTrackSize.x, mm.ptMaxTrackSize.x);
    if (mm.ptMinTrackSize.y <= mm.ptMaxTrackSize.y)
        wp->cy = std::clamp<int>(wp->cy, mm.ptMinTrackSize.y, mm.ptMaxTrackSize.y);
}

LRESULT NcButtonDown(HWND h, WPARAM ht, LPARAM lp) {
    POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    if (ht == HTVSCROLL || ht == HTHSCROLL) {
        RECT v, hz, sz;
        POINT o;
        {
            Lock lock = Locked();
            auto w = W(h);
            if (!w)
                return 0;
            ScrollBarRects(*w, &v, &hz, &sz);
            o = WindowOrigin(*w);
        }
        RECT bar = RectOffset(ht == HTVSCROLL ? v : hz, o.x, o.y);
        ScrollBarClick(h, ht == HTVSCROLL ? SB_VERT : SB_HORZ, h, bar, pt);
    } else if (ht == HTCLOSE) {
        // The close box acts when the button comes up over it.
        SetCapture(h);
        MSG m;
        bool close = false;
        while (GetCapture() == h && GetMessageA(&m, HWND(), 0, 0)) {
            if (m.message == WM_LBUTTONUP) {
                close = SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(m.pt.x, m.pt.y)) == HTCLOSE;
                break;
            }
            if (m.message != WM_MOUSEMOVE) {
                TranslateMessage(&m);
                DispatchMessageA(&m);
            }
        }
        if (m.message == WM_QUIT)
            PostQuitMessage(static_cast<int>(m.wParam));
        if (GetCapture() == h)
            ReleaseCapture();
        if (close)
            SendMessageA(h, WM_SYSCOMMAND, SC_CLOSE, MAKELPARAM(m.pt.x, m.pt.y));
    } else if (ht == HTMENU) {
        SendMessageA(h, WM_SYSCOMMAND, SC_MOUSEMENU + HTMENU, lp);
    } else if (ht == HTCAPTION) {
        SendMessageA(h, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, lp);
    } else if (ht >= HTLEFT && ht <= HTBOTTOMRIGHT) {
        if (GetWindowLongA(h, GWL_STYLE) & WS_THICKFRAME)
            SendMessageA(h, WM_SYSCOMMAND, SC_SIZE + (ht - HTLEFT + 1), lp);
    }
    return 0;
}

// Moving or sizing with the mouse: a loop of its own until the button comes
// up; the window follows the pointer (its contents are shown while dragged).
// Escape puts it back.
void SizeMoveLoop(HWND h, WPARAM cmd, POINT start) {
    bool move = (cmd & 0xFFF0) == SC_MOVE;
    int edge = move ? 0 : static_cast<int>(cmd & 0x0F);
    RECT orig;
    if (!GetWindowRect(h, &orig) || IsZoomed(h))
        return;
    HWND parent = (GetWindowLongA(h, GWL_STYLE) & WS_CHILD) ? GetParent(h) : HWND();
    SendMessageA(h, WM_ENTERSIZEMOVE, 0, 0);
    SetCapture(h);
    auto place = [&](RECT r) {
        POINT o{r.left, r.top};
        if (parent)
            ScreenToClient(parent, &o);
        SetWindowPos(h, HWND(), o.x, o.y, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE | (move ? SWP_NOSIZE : 0));
    };
    MSG m;
    for (;;) {
        if (!GetMessageA(&m, HWND(), 0, 0)) {
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        if (m.message == WM_MOUSEMOVE || m.message == WM_LBUTTONUP) {
            int dx = m.pt.x - start.x, dy = m.pt.y - start.y;
            RECT r = orig;
            if (move) {
                OffsetRect(&r, dx, dy);
                SendMessageA(h, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
            } else {
                if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT)
                    r.left = std::min<LONG>(r.left + dx, r.right);
                if (edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT)
                    r.right = std::max<LONG>(r.right + dx, r.left);
                if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT)
                    r.top = std::min<LONG>(r.top + dy, r.bottom);
                if (edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT)
                    r.bottom = std::max<LONG>(r.bottom + dy, r.top);
                SendMessageA(h, WM_SIZING, static_cast<WPARAM>(edge), reinterpret_cast<LPARAM>(&r));
            }
            place(r);
            if (m.message == WM_LBUTTONUP)
                break;
        } else if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
            place(orig);
            break;
        } else {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        if (GetCapture() != h || !IsWindow(h))
            break;
    }
    if (GetCapture() == h)
        ReleaseCapture();
    if (IsWindow(h))
        SendMessageA(h, WM_EXITSIZEMOVE, 0, 0);
}

} // namespace

LRESULT DefWindowProcA(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_NCCREATE: {
        auto cs = reinterpret_cast<const CREATESTRUCTA *>(lp);
        Lock lock = Locked();
        if (auto w = W(h); w && cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName))
            w->text = cs->lpszName;
        return TRUE;
    }
    case WM_NCCALCSIZE:
        if (!lp)
            return 0;
        if (wp)
            NcCalcSize(h, &reinterpret_cast<NCCALCSIZE_PARAMS *>(lp)->rgrc[0]);
        else
            NcCalcSize(h, reinterpret_cast<RECT *>(lp));
        return 0;
    case WM_NCHITTEST:
        return NcHitTest(h, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
    case WM_NCPAINT:
        NcPaint(h);
        return 0;
    case WM_NCACTIVATE: {
        {
            Lock lock = Locked();
            auto w = W(h);
            if (!w)
                return TRUE;
            w->nc_active = wp != 0;
        }
        NcPaint(h);
        return TRUE;
    }
    case WM_ERASEBKGND: {
        HBRUSH brush;
        {
            Lock lock = Locked();
            auto w = W(h);
            if (!w)
                return 0;
            brush = w->cls->background;
        }
        brush = BackgroundBrush(brush);
        if (!brush)
            return 0;
        RECT rc;
        GetClientRect(h, &rc);
        FillRect(HDC::FromValue(static_cast<uint32_t>(wp)), &rc, brush);
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_SETTEXT: {
        bool caption;
        {
            Lock lock = Locked();
            auto w = W(h);
            if (!w)
                return FALSE;
            w->text = lp ? reinterpret_cast<LPCSTR>(lp) : "";
            caption = (w->style & WS_CAPTION) == WS_CAPTION;
        }
        if (caption)
            NcPaint(h);
        return TRUE;
    }
    case WM_GETTEXT: {
        auto buf = reinterpret_cast<LPSTR>(lp);
        if (!buf || wp == 0)
            return 0;
        Lock lock = Locked();
        auto w = W(h);
        if (!w)
            return 0;
        size_t n = std::min<size_t>(w->text.size(), wp - 1);
        std::memcpy(buf, w->text.data(), n);
        buf[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: {
        Lock lock = Locked();
        auto w = W(h);
        return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    case WM_CLOSE:
        DestroyWindow(h);
        return 0;
    case WM_WINDOWPOSCHANGING:
        ClampToMinMax(h, reinterpret_cast<WINDOWPOS *>(lp));
        return 0;
    case WM_WINDOWPOSCHANGED: {
        auto pos = reinterpret_cast<const WINDOWPOS *>(lp);
        RECT cr;
        DWORD style;
        {
            Lock lock = Locked();
            auto w = W(h);
            if (!w || !pos)
                return 0;
            cr = w->cr;
            style = w->style;
        }
        if (!(pos->flags & SWP_NOSIZE) || ((pos->flags & SWP_FRAMECHANGED) && !(pos->flags & SWP_NOCLIENTSIZE))) {
            WPARAM type = (style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                          : (style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                                  : SIZE_RESTORED;
            SendMessageA(h, WM_SIZE, type, MAKELPARAM(cr.right - cr.left, cr.bottom - cr.top));
        }
        if (!(pos->flags & SWP_NOMOVE))
            SendMessageA(h, WM_MOVE, 0, MAKELPARAM(cr.left, cr.top));
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wp) != WA_INACTIVE && !HIWORD(wp))
            SetFocus(h);
        return 0;
    case WM_SETCURSOR:
        return SetCursorDefault(h, wp, lp);
    case WM_MOUSEACTIVATE: {
        HWND parent = (GetWindowLongA(h, GWL_STYLE) & WS_CHILD) ? GetParent(h) : HWND();
        if (parent) {
            LRESULT r = SendMessageA(parent, WM_MOUSEACTIVATE, wp, lp);
            if (r)
                return r;
        }
        return MA_ACTIVATE;
    }
    case WM_NCLBUTTONDOWN:
        return NcButtonDown(h, wp, lp);
    case WM_NCLBUTTONDBLCLK:
        // A double click on the caption maximizes or restores; elsewhere it is a second press.
        if (wp != HTCAPTION)
            return NcButtonDown(h, wp, lp);
        if ((GetWindowLongA(h, GWL_STYLE) & WS_MAXIMIZEBOX) && !(GetWindowLongA(h, GWL_STYLE) & WS_CHILD))
            SendMessageA(h, WM_SYSCOMMAND, IsZoomed(h) ? SC_RESTORE : SC_MAXIMIZE, lp);
        return 0;
    case WM_SYSCOMMAND:
        switch (wp & 0xFFF0) {
        case SC_CLOSE:
            SendMessageA(h, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(h, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(h, SW_MAXIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(h, SW_RESTORE);
            break;
        case SC_KEYMENU:
        case SC_MOUSEMENU:
            if (S().menu_hooks.menu_command)
                S().menu_hooks.menu_command(h, wp, lp);
            break;
        case SC_MOVE:
        case SC_SIZE:
            if (lp)
                SizeMoveLoop(h, wp, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
            break;
        }
        return 0;
    case WM_SYSKEYDOWN:
        // Alt pressed and released alone, or F10, selects the menu bar.
        t_alt_alone = wp == VK_MENU && !(lp & (1L << 30));
        if (wp == VK_F4 && (lp & (1L << 29)))
            SendMessageA(TopLevelOf(h), WM_SYSCOMMAND, SC_CLOSE, 0);
        else if (wp == VK_F10 && !(lp & (1L << 30)))
            SendMessageA(TopLevelOf(h), WM_SYSCOMMAND, SC_KEYMENU, 0);
        return 0;
    case WM_SYSKEYUP:
        if (wp == VK_MENU && t_alt_alone) {
            t_alt_alone = false;
            SendMessageA(TopLevelOf(h), WM_SYSCOMMAND, SC_KEYMENU, 0);
        }
        return 0;
    case WM_SYSCHAR:
        // Alt+letter opens the bar item with that mnemonic.
        t_alt_alone = false;
        if (wp != VK_RETURN && wp != VK_ESCAPE && wp != VK_TAB)
            SendMessageA(TopLevelOf(h), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wp & 0xFF));
        return 0;
    case WM_KEYDOWN:
        t_alt_alone = false;
        // F1 asks for help on the window with the focus.
        if (wp == VK_F1 && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0) {
            HELPINFO hi{};
            hi.cbSize = sizeof hi;
            hi.iContextType = HELPINFO_WINDOW;
            hi.iCtrlId = GetDlgCtrlID(h);
            hi.hItemHandle = HANDLE::FromValue(h.Value());
            hi.dwContextId = GetWindowContextHelpId(h);
            GetCursorPos(&hi.MousePos);
            SendMessageA(h, WM_HELP, 0, reinterpret_cast<LPARAM>(&hi));
        }
        return 0;
    case WM_HELP: {
        // Passed up: a child's to its parent, a top-level window's to its owner.
        HWND up = (GetWindowLongA(h, GWL_STYLE) & WS_CHILD) ? GetParent(h) : GetWindow(h, GW_OWNER);
        return up ? SendMessageA(up, WM_HELP, wp, lp) : 0;
    }
    case WM_RBUTTONUP: {
        POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        ClientToScreen(h, &pt);
        SendMessageA(h, WM_CONTEXTMENU, static_cast<WPARAM>(h.Value()), MAKELPARAM(pt.x, pt.y));
        return 0;
    }
    case WM_CONTEXTMENU:
        if (GetWindowLongA(h, GWL_STYLE) & WS_CHILD)
            SendMessageA(GetParent(h), WM_CONTEXTMENU, wp, lp);
        return 0;
    case WM_SETREDRAW: {
        // Only the flag changes: nothing is shown or hidden on the screen.
        Lock lock = Locked();
        if (auto w = W(h))
            w->style = wp ? (w->style | WS_VISIBLE) : (w->style & ~WS_VISIBLE);
        return 0;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        HDC dc = HDC::FromValue(static_cast<uint32_t>(wp));
        bool field = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(field ? COLOR_WINDOW : COLOR_BTNFACE));
        return static_cast<LRESULT>(GetSysColorBrush(field ? COLOR_WINDOW : COLOR_BTNFACE).Value());
    }
    case WM_CANCELMODE:
        if (GetCapture() == h)
            ReleaseCapture();
        return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
        return TRUE;
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
        return -1;
    }
    return 0;
}
