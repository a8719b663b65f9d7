// Scroll bars: the standard ones in the frame and the "ScrollBar" control,
// their state, drawing and clicks.
#include <algorithm>

#include "platform/base/error.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user_private.h"

namespace kst::user {

namespace {

struct Parts {
    RECT arrow1, arrow2, track, thumb; // thumb empty when there is none
    bool vertical;
};

Parts Layout(const RECT &rc, bool vertical, const ScrollBar &sb, bool enabled) {
    Parts p{};
    p.vertical = vertical;
    int len = vertical ? rc.bottom - rc.top : rc.right - rc.left;
    int thick = vertical ? rc.right - rc.left : rc.bottom - rc.top;
    int arrow = std::min(thick, len / 2);
    if (vertical) {
        p.arrow1 = RECT{rc.left, rc.top, rc.right, rc.top + arrow};
        p.arrow2 = RECT{rc.left, rc.bottom - arrow, rc.right, rc.bottom};
        p.track = RECT{rc.left, rc.top + arrow, rc.right, rc.bottom - arrow};
    } else {
        p.arrow1 = RECT{rc.left, rc.top, rc.left + arrow, rc.bottom};
        p.arrow2 = RECT{rc.right - arrow, rc.top, rc.right, rc.bottom};
        p.track = RECT{rc.left + arrow, rc.top, rc.right - arrow, rc.bottom};
    }
    int track = len - 2 * arrow;
    int range = sb.max - sb.min;
    if (!enabled || range <= 0 || sb.disabled == ESB_DISABLE_BOTH || track < 8)
        return p;
    int size = sb.page ? static_cast<int>(static_cast<int64_t>(track) * sb.page / (range + 1)) : thick;
    size = std::clamp(size, 8, track);
    int span = range - std::max<int>(static_cast<int>(sb.page) - 1, 0);
    int at = span > 0 ? static_cast<int>(static_cast<int64_t>(track - size) * (sb.pos - sb.min) / span) : 0;
    if (vertical)
        p.thumb = RECT{rc.left, p.track.top + at, rc.right, p.track.top + at + size};
    else
        p.thumb = RECT{p.track.left + at, rc.top, p.track.left + at + size, rc.bottom};
    return p;
}

void Arrow(HDC dc, RECT r, bool vertical, bool first, bool enabled) {
    RECT box = r;
    DrawEdge(dc, &box, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    POINT pts[3];
    if (vertical) {
        int d = first ? -1 : 1;
        pts[0] = POINT{cx - 3, cy - d * 1};
        pts[1] = POINT{cx + 3, cy - d * 1};
        pts[2] = POINT{cx, cy + d * 2};
    } else {
        int d = first ? -1 : 1;
        pts[0] = POINT{cx - d * 1, cy - 3};
        pts[1] = POINT{cx - d * 1, cy + 3};
        pts[2] = POINT{cx + d * 2, cy};
    }
    int color = enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT;
    HGDIOBJ old_brush = SelectObject(dc, GetSysColorBrush(color));
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(color));
    HGDIOBJ old_pen = SelectObject(dc, pen);
    Polygon(dc, pts, 3);
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
    DeleteObject(pen);
}

bool IsVertical(const Wnd &w, int bar) { return bar == SB_VERT || (bar == SB_CTL && (w.style & SBS_VERT)); }

int BarIndex(int bar) { return bar == SB_HORZ ? 0 : bar == SB_VERT ? 1 : 2; }

void RedrawBar(HWND h, int bar) {
    if (bar == SB_CTL)
        InvalidateRect(h, nullptr, TRUE);
    else
        NcPaint(h);
}

// Shows or hides a standard bar as its range asks (true when the frame changed).
bool AutoShow(HWND h, int bar, bool keep) {
    bool change;
    DWORD flag = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    {
        Lock lock = Locked();
        auto w = W(h);
        if (!w)
            return false;
        const ScrollBar &sb = w->sb[BarIndex(bar)];
        bool want = keep || (sb.max > sb.min && (sb.page == 0 || static_cast<int>(sb.page) <= sb.max - sb.min));
        bool has = (w->style & flag) != 0;
        change = want != has;
        if (change)
            w->style = want ? (w->style | flag) : (w->style & ~flag);
    }
    if (change)
        SetWindowPos(h, HWND(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return change;
}

void SetTracking(HWND h, int bar, bool on, int pos) {
    Lock lock = Locked();
    if (auto w = W(h)) {
        ScrollBar &sb = w->sb[BarIndex(bar)];
        sb.tracking = on;
        sb.track = pos;
    }
}

// Drags the thumb: a loop of its own until the button comes up, sending
// SB_THUMBTRACK as the position changes and SB_THUMBPOSITION at the end.
void TrackThumb(HWND h, int bar, HWND notify, const Parts &p, const ScrollBar &sb, POINT start) {
    bool vertical = p.vertical;
    UINT msg = vertical ? WM_VSCROLL : WM_HSCROLL;
    LPARAM ctl = bar == SB_CTL ? static_cast<LPARAM>(h.Value()) : 0;
    int track_start = vertical ? p.track.top : p.track.left;
    int track_len = vertical ? p.track.bottom - p.track.top : p.track.right - p.track.left;
    int size = vertical ? p.thumb.bottom - p.thumb.top : p.thumb.right - p.thumb.left;
    int grab = vertical ? start.y - p.thumb.top : start.x - p.thumb.left;
    int span = sb.max - sb.min - std::max<int>(static_cast<int>(sb.page) - 1, 0);
    int pos = sb.pos;
    SetTracking(h, bar, true, pos);
    SetCapture(h);
    MSG m;
    for (;;) {
        if (!GetMessageA(&m, HWND(), 0, 0)) {
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        if (CallMsgFilterA(&m, MSGF_SCROLLBAR))
            continue;
        if (m.message == WM_MOUSEMOVE || m.message == WM_LBUTTONUP) {
            POINT at = m.pt; // frame bars are laid out in screen coordinates, a control in its own
            if (bar == SB_CTL)
                ScreenToClient(h, &at);
            int off = (vertical ? at.y : at.x) - grab - track_start;
            int room = track_len - size;
            int now = room > 0 && span > 0
                          ? sb.min + static_cast<int>((static_cast<int64_t>(off) * span + room / 2) / room)
                          : sb.min;
            now = std::clamp(now, sb.min, sb.min + std::max(span, 0));
            if (now != pos && m.message == WM_MOUSEMOVE) {
                pos = now;
                SetTracking(h, bar, true, pos);
                SendMessageA(notify, msg, MAKEWPARAM(SB_THUMBTRACK, static_cast<WORD>(pos)), ctl);
            }
            if (m.message == WM_LBUTTONUP) {
                pos = now;
                SendMessageA(notify, msg, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(pos)), ctl);
                break;
            }
        } else if (m.message == WM_CAPTURECHANGED || (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE)) {
            break;
        } else {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        if (GetCapture() != h)
            break;
    }
    SetTracking(h, bar, false, pos);
    if (GetCapture() == h)
        ReleaseCapture();
}

} // namespace

void InitScrollBars(Wnd &w) {
    for (int i = 0; i < 2; ++i)
        w.sb[i] = ScrollBar{};
    if (w.style & WS_HSCROLL)
        w.sb[0].max = 100;
    if (w.style & WS_VSCROLL)
        w.sb[1].max = 100;
}

void DrawScrollBar(HWND h, HDC dc, int bar, const RECT &rc) {
    ScrollBar sb;
    bool vertical, enabled;
    {
        Lock lock = Locked();
        auto w = W(h);
        if (!w)
            return;
        sb = w->sb[BarIndex(bar)];
        vertical = IsVertical(*w, bar);
        enabled = !(w->style & WS_DISABLED) || bar != SB_CTL;
    }
    Parts p = Layout(rc, vertical, sb, enabled);
    Arrow(dc, p.arrow1, vertical, true, enabled && !(sb.disabled & ESB_DISABLE_LTUP) && sb.max > sb.min);
    Arrow(dc, p.arrow2, vertical, false, enabled && !(sb.disabled & ESB_DISABLE_RTDN) && sb.max > sb.min);
    FillRect(dc, &p.track, GetSysColorBrush(COLOR_SCROLLBAR));
    if (!RectEmpty(p.thumb)) {
        RECT t = p.thumb;
        DrawEdge(dc, &t, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    }
}

void ScrollBarClick(HWND h, int bar, HWND notify, const RECT &bar_rc, POINT pt) {
    ScrollBar sb;
    bool vertical;
    {
        Lock lock = Locked();
        auto w = W(h);
        if (!w)
            return;
        sb = w->sb[BarIndex(bar)];
        vertical = IsVertical(*w, bar);
    }
    Parts p = Layout(bar_rc, vertical, sb, true);
    auto in = [&](const RECT &r) { return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom; };
    int code;
    if (in(p.arrow1))
        code = SB_LINEUP;
    else if (in(p.arrow2))
        code = SB_LINEDOWN;
    else if (RectEmpty(p.thumb))
        return;
    else if (in(p.thumb))
        code = SB_THUMBPOSITION;
    else if (vertical ? pt.y < p.thumb.top : pt.x < p.thumb.left)
        code = SB_PAGEUP;
    else
        code = SB_PAGEDOWN;
    UINT msg = vertical ? WM_VSCROLL : WM_HSCROLL;
    LPARAM ctl = bar == SB_CTL ? static_cast<LPARAM>(h.Value()) : 0;
    if (code == SB_THUMBPOSITION) {
        TrackThumb(h, bar, notify, p, sb, pt);
    } else {
        SendMessageA(notify, msg, static_cast<WPARAM>(code), ctl);
    }
    SendMessageA(notify, msg, SB_ENDSCROLL, ctl);
}

LRESULT CALLBACK ScrollBarProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT rc;
        GetClientRect(h, &rc);
        if (dc)
            DrawScrollBar(h, dc, SB_CTL, rc);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        RECT rc;
        GetClientRect(h, &rc);
        POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        HWND parent = GetParent(h);
        ScrollBarClick(h, SB_CTL, parent ? parent : h, rc, pt);
        return 0;
    }
    case WM_ENABLE:
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

} // namespace kst::user

using namespace kst::user;

int SetScrollInfo(HWND h, int bar, LPCSCROLLINFO si, BOOL redraw) {
    if (!si || bar < SB_HORZ || bar > SB_CTL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int pos;
    {
        Lock lock = Locked();
        auto w = W(h);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        ScrollBar &sb = w->sb[BarIndex(bar)];
        if (si->fMask & SIF_RANGE) {
            sb.min = si->nMin;
            sb.max = std::max(si->nMax, si->nMin);
        }
        if (si->fMask & SIF_PAGE)
            sb.page = si->nPage;
        if (si->fMask & SIF_POS)
            sb.pos = si->nPos;
        int64_t range = static_cast<int64_t>(sb.max) - sb.min + 1;
        if (static_cast<int64_t>(sb.page) > range)
            sb.page = static_cast<UINT>(range);
        int top = sb.max - std::max<int>(static_cast<int>(sb.page) - 1, 0);
        sb.pos = std::clamp(sb.pos, sb.min, std::max(top, sb.min));
        pos = sb.pos;
    }
    bool frame = false;
    if (bar != SB_CTL && (si->fMask & (SIF_RANGE | SIF_PAGE)))
        frame = AutoShow(h, bar, (si->fMask & SIF_DISABLENOSCROLL) != 0);
    if (redraw && !frame)
        RedrawBar(h, bar);
    return pos;
}

BOOL GetScrollInfo(HWND h, int bar, LPSCROLLINFO si) {
    if (!si || bar < SB_HORZ || bar > SB_CTL)
        return FALSE;
    Lock lock = Locked();
    auto w = W(h);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const ScrollBar &sb = w->sb[BarIndex(bar)];
    if (si->fMask & SIF_RANGE) {
        si->nMin = sb.min;
        si->nMax = sb.max;
    }
    if (si->fMask & SIF_PAGE)
        si->nPage = sb.page;
    if (si->fMask & SIF_POS)
        si->nPos = sb.pos;
    if (si->fMask & SIF_TRACKPOS)
        si->nTrackPos = sb.tracking ? sb.track : sb.pos;
    return TRUE;
}

int SetScrollPos(HWND h, int bar, int pos, BOOL redraw) {
    int old = GetScrollPos(h, bar);
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, pos, 0};
    SetScrollInfo(h, bar, &si, redraw);
    return old;
}

int GetScrollPos(HWND h, int bar) {
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
    return GetScrollInfo(h, bar, &si) ? si.nPos : 0;
}

BOOL SetScrollRange(HWND h, int bar, int lo, int hi, BOOL redraw) {
    if (!W(h))
        return FALSE;
    SCROLLINFO si{sizeof si, SIF_RANGE, lo, hi, 0, 0, 0};
    SetScrollInfo(h, bar, &si, redraw);
    return TRUE;
}

BOOL GetScrollRange(HWND h, int bar, LPINT lo, LPINT hi) {
    SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
    if (!lo || !hi || !GetScrollInfo(h, bar, &si))
        return FALSE;
    *lo = si.nMin;
    *hi = si.nMax;
    return TRUE;
}

BOOL ShowScrollBar(HWND h, int bar, BOOL show) {
    if (bar == SB_CTL)
        return ShowWindow(h, show ? SW_SHOW : SW_HIDE), TRUE;
    DWORD flags = bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL | WS_VSCROLL;
    bool change;
    {
        Lock lock = Locked();
        auto w = W(h);
        if (!w)
            return FALSE;
        DWORD old = w->style;
        w->style = show ? (w->style | flags) : (w->style & ~flags);
        change = old != w->style;
    }
    if (change)
        SetWindowPos(h, HWND(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

BOOL EnableScrollBar(HWND h, UINT bar, UINT arrows) {
    {
        Lock lock = Locked();
        auto w = W(h);
        if (!w)
            return FALSE;
        if (bar == SB_BOTH) {
            w->sb[0].disabled = w->sb[1].disabled = arrows;
        } else if (bar <= SB_CTL) {
            w->sb[BarIndex(static_cast<int>(bar))].disabled = arrows;
        }
    }
    if (bar == SB_CTL)
        EnableWindow(h, arrows != ESB_DISABLE_BOTH);
    RedrawBar(h, bar == SB_CTL ? SB_CTL : SB_VERT);
    return TRUE;
}
