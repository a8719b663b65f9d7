// The non-client area: frame sizes, hit testing and drawing of borders,
// caption and the standard scroll bars, drawn by the window system itself
// so that windows look the same on every backend (the classic look).
#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_hooks.h"
#include "platform/user/user_private.h"

namespace kst::user {

namespace {

bool HasCaption(const Wnd &w) { return (w.style & WS_CAPTION) == WS_CAPTION; }

int FrameWidth(const Wnd &w) {
    if (w.style & WS_THICKFRAME)
        return GetSystemMetrics(SM_CXFRAME);
    if ((w.style & WS_DLGFRAME) || (w.exstyle & WS_EX_DLGMODALFRAME))
        return GetSystemMetrics(SM_CXDLGFRAME);
    if (w.style & WS_BORDER)
        return GetSystemMetrics(SM_CXBORDER);
    return 0;
}

int EdgeWidth(const Wnd &w) {
    return ((w.exstyle & WS_EX_CLIENTEDGE) ? 2 : 0) + ((w.exstyle & WS_EX_STATICEDGE) ? 1 : 0);
}

int MenuHeight(const Wnd &w) { return (w.style & WS_CHILD) ? 0 : w.menu_height; }

HFONT CaptionFont() {
    static HFONT font = CreateFontA(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    return font;
}

void Fill(HDC dc, RECT rc, int color) { FillRect(dc, &rc, GetSysColorBrush(color)); }

// Window-coordinate rectangles of the parts of the frame.
struct NcLayout {
    RECT frame_inner; // inside the border
    RECT caption;     // empty when none
    RECT close_btn;
    RECT menu;
    RECT edge_outer; // where the client edge is drawn
};

NcLayout Layout(const Wnd &w) {
    NcLayout l{};
    int ww = w.wr.right - w.wr.left, wh = w.wr.bottom - w.wr.top;
    int b = FrameWidth(w);
    RECT r{b, b, ww - b, wh - b};
    l.frame_inner = r;
    if (HasCaption(w)) {
        int ch = GetSystemMetrics(SM_CYCAPTION);
        l.caption = RECT{r.left, r.top, r.right, r.top + ch - 1};
        if (w.style & WS_SYSMENU) {
            int bw = GetSystemMetrics(SM_CXSIZE) - 2, bh = ch - 5;
            l.close_btn =
                RECT{l.caption.right - 2 - bw, l.caption.top + 2, l.caption.right - 2, l.caption.top + 2 + bh};
        }
        r.top += ch;
    }
    int mh = MenuHeight(w);
    if (mh > 0) {
        l.menu = RECT{r.left, r.top, r.right, r.top + mh};
        r.top += mh;
    }
    l.edge_outer = r;
    return l;
}

bool In(const RECT &r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

} // namespace

void NcInsets(const Wnd &w, RECT *in) {
    int b = FrameWidth(w);
    *in = RECT{b, b, b, b};
    if (HasCaption(w))
        in->top += GetSystemMetrics(SM_CYCAPTION);
    in->top += MenuHeight(w);
    int e = EdgeWidth(w);
    in->left += e;
    in->top += e;
    in->right += e;
    in->bottom += e;
    if (w.style & WS_VSCROLL)
        in->right += GetSystemMetrics(SM_CXVSCROLL);
    if (w.style & WS_HSCROLL)
        in->bottom += GetSystemMetrics(SM_CYHSCROLL);
}

void NcCalcSize(HWND h, RECT *rc) {
    Lock lock = Locked();
    auto w = W(h);
    if (!w || (w->style & WS_MINIMIZE)) {
        if (rc && w)
            *rc = RECT{rc->left, rc->top, rc->left, rc->top};
        return;
    }
    RECT in;
    Wnd probe = *w;
    probe.wr = *rc;
    NcInsets(probe, &in);
    rc->left += in.left;
    rc->top += in.top;
    rc->right -= in.right;
    rc->bottom -= in.bottom;
    if (rc->right < rc->left)
        rc->right = rc->left;
    if (rc->bottom < rc->top)
        rc->bottom = rc->top;
}

bool ScrollBarVisible(const Wnd &w, int bar) {
    if (bar == SB_VERT)
        return (w.style & WS_VSCROLL) != 0;
    if (bar == SB_HORZ)
        return (w.style & WS_HSCROLL) != 0;
    return true;
}

void ScrollBarRects(const Wnd &w, RECT *vert, RECT *horz, RECT *sizebox) {
    RECT c = RectOffset(w.cr, -w.wr.left, -w.wr.top);
    int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
    *vert = *horz = *sizebox = RECT{0, 0, 0, 0};
    if (w.style & WS_VSCROLL)
        *vert = RECT{c.right, c.top, c.right + cx, c.bottom};
    if (w.style & WS_HSCROLL)
        *horz = RECT{c.left, c.bottom, c.right, c.bottom + cy};
    if ((w.style & WS_VSCROLL) && (w.style & WS_HSCROLL))
        *sizebox = RECT{c.right, c.bottom, c.right + cx, c.bottom + cy};
}

LRESULT NcHitTest(HWND h, POINT pt) {
    Lock lock = Locked();
    auto w = W(h);
    if (!w)
        return HTNOWHERE;
    RECT wr = ScreenWindowRect(*w);
    if (!In(wr, pt))
        return HTNOWHERE;
    if (In(ScreenClientRect(*w), pt))
        return HTCLIENT;
    POINT p{pt.x - wr.left, pt.y - wr.top};
    if (w->style & WS_MINIMIZE)
        return HTCAPTION;
    NcLayout l = Layout(*w);
    if (!In(l.frame_inner, p)) {
        if (!(w->style & WS_THICKFRAME))
            return HTBORDER;
        int corner = GetSystemMetrics(SM_CYCAPTION);
        int ww = wr.right - wr.left, wh = wr.bottom - wr.top;
        bool left = p.x < l.frame_inner.left, right = p.x >= l.frame_inner.right;
        bool top = p.y < l.frame_inner.top, bottom = p.y >= l.frame_inner.bottom;
        bool near_left = p.x < corner, near_right = p.x >= ww - corner;
        bool near_top = p.y < corner, near_bottom = p.y >= wh - corner;
        if ((top && near_left) || (left && near_top))
            return HTTOPLEFT;
        if ((top && near_right) || (right && near_top))
            return HTTOPRIGHT;
        if ((bottom && near_left) || (left && near_bottom))
            return HTBOTTOMLEFT;
        if ((bottom && near_right) || (right && near_bottom))
            return HTBOTTOMRIGHT;
        return top ? HTTOP : bottom ? HTBOTTOM : left ? HTLEFT : HTRIGHT;
    }
    if (In(l.caption, p))
        return In(l.close_btn, p) ? HTCLOSE : HTCAPTION;
    if (In(l.menu, p))
        return HTMENU;
    RECT v, hz, sz;
    ScrollBarRects(*w, &v, &hz, &sz);
    if (In(v, p))
        return HTVSCROLL;
    if (In(hz, p))
        return HTHSCROLL;
    if (In(sz, p))
        return (w->style & WS_THICKFRAME) ? HTBOTTOMRIGHT : HTGROWBOX;
    return HTBORDER;
}

void NcPaint(HWND h) {
    NcLayout l;
    RECT all, vert, horz, sizebox;
    std::string text;
    DWORD style, exstyle;
    bool active;
    {
        Lock lock = Locked();
        auto w = W(h);
        if (!w || !ReallyVisible(*w))
            return;
        l = Layout(*w);
        all = RECT{0, 0, w->wr.right - w->wr.left, w->wr.bottom - w->wr.top};
        ScrollBarRects(*w, &vert, &horz, &sizebox);
        text = w->text;
        style = w->style;
        exstyle = w->exstyle;
        active = w->nc_active;
    }
    HDC dc = KstGdiCreateWindowDC(h, DCF_NOCLIENT);
    if (!dc)
        return;
    int b = l.frame_inner.left;
    RECT r = all;
    if ((style & (WS_THICKFRAME | WS_DLGFRAME)) || (exstyle & WS_EX_DLGMODALFRAME)) {
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
        int color = (style & WS_THICKFRAME) ? (active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER) : COLOR_BTNFACE;
        for (int i = 2; i < b; ++i) {
            FrameRect(dc, &r, GetSysColorBrush(color));
            InflateRect(&r, -1, -1);
        }
    } else if (style & WS_BORDER) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    }
    if (!RectEmpty(l.caption)) {
        Fill(dc, l.caption, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        Fill(dc, RECT{l.caption.left, l.caption.bottom, l.caption.right, l.caption.bottom + 1}, COLOR_BTNFACE);
        RECT tr = l.caption;
        tr.left += 3;
        if (!RectEmpty(l.close_btn))
            tr.right = l.close_btn.left - 2;
        HGDIOBJ old_font = SelectObject(dc, CaptionFont());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        DrawTextA(dc, text.c_str(), static_cast<INT>(text.size()), &tr,
                  DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
        SelectObject(dc, old_font);
        if (!RectEmpty(l.close_btn)) {
            RECT cb = l.close_btn;
            DrawEdge(dc, &cb, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
            // The cross: two strokes two pixels wide.
            HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
            HGDIOBJ old_pen = SelectObject(dc, pen);
            int cx = (l.close_btn.left + l.close_btn.right) / 2, cy = (l.close_btn.top + l.close_btn.bottom) / 2;
            for (int d = 0; d < 2; ++d) {
                MoveToEx(dc, cx - 4 + d, cy - 3, nullptr);
                LineTo(dc, cx + 3 + d, cy + 4);
                MoveToEx(dc, cx + 2 + d, cy - 3, nullptr);
                LineTo(dc, cx - 5 + d, cy + 4);
            }
            SelectObject(dc, old_pen);
            DeleteObject(pen);
        }
    }
    if (!RectEmpty(l.menu) && S().menu_hooks.draw_bar)
        S().menu_hooks.draw_bar(h, dc, l.menu);
    RECT e = l.edge_outer;
    if (exstyle & WS_EX_CLIENTEDGE)
        DrawEdge(dc, &e, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    if (exstyle & WS_EX_STATICEDGE)
        DrawEdge(dc, &e, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    if (!RectEmpty(vert))
        DrawScrollBar(h, dc, SB_VERT, vert);
    if (!RectEmpty(horz))
        DrawScrollBar(h, dc, SB_HORZ, horz);
    if (!RectEmpty(sizebox))
        Fill(dc, sizebox, COLOR_BTNFACE);
    DeleteDC(dc);
}

} // namespace kst::user

bool KstUserMenuBarRect(HWND hwnd, RECT *screen) {
    using namespace kst::user;
    Lock lock = Locked();
    auto w = W(hwnd);
    if (!w || !screen || (w->style & WS_CHILD) || w->menu_height <= 0)
        return false;
    NcLayout l = Layout(*w);
    if (RectEmpty(l.menu))
        return false;
    POINT o = WindowOrigin(*w);
    *screen = RectOffset(l.menu, o.x, o.y);
    return true;
}

bool KstUserCaptionRect(HWND hwnd, RECT *screen) {
    using namespace kst::user;
    Lock lock = Locked();
    auto w = W(hwnd);
    if (!w || !screen || (w->style & WS_CHILD))
        return false;
    NcLayout l = Layout(*w);
    if (RectEmpty(l.caption))
        return false;
    POINT o = WindowOrigin(*w);
    *screen = RectOffset(l.caption, o.x, o.y);
    return true;
}
