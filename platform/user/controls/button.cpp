// The "Button" control: push buttons, check boxes, radio buttons, group
// boxes and owner-drawn buttons.
#include "platform/user/controls/control_common.h"
#include "platform/user/icon.h"

namespace kst::user::ctl {
namespace {

struct Button {
    UINT check = BST_UNCHECKED;
    bool pushed = false;
    bool focused = false;
    bool tracking = false;
    HFONT font;
    HANDLE image;
    UINT image_type = IMAGE_BITMAP;
};

PerWindow<Button> g_buttons;

UINT Type(HWND h) { return StyleOf(h) & BS_TYPEMASK; }

bool IsCheckType(UINT t) {
    return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE || t == BS_RADIOBUTTON ||
           t == BS_AUTORADIOBUTTON;
}
bool IsRadio(UINT t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }
bool IsPush(UINT t) { return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON; }

void SetCheck(HWND h, Button &b, UINT check) {
    UINT t = Type(h);
    if (!IsCheckType(t))
        return;
    if (check > BST_INDETERMINATE || (check == BST_INDETERMINATE && t != BS_3STATE && t != BS_AUTO3STATE))
        check = BST_CHECKED;
    if (b.check != check) {
        b.check = check;
        InvalidateRect(h, nullptr, TRUE);
    }
    // A checked radio button is the one its group's Tab stops at.
    if (IsRadio(t)) {
        DWORD s = StyleOf(h);
        DWORD n = check ? (s | WS_TABSTOP) : (s & ~WS_TABSTOP);
        if (n != s)
            SetWindowLongA(h, GWL_STYLE, static_cast<LONG>(n));
    }
}

// An automatic radio button unchecks the others of its group.
void UncheckGroup(HWND h) {
    HWND parent = GetParent(h);
    if (!parent)
        return;
    HWND n = h;
    for (int guard = 0; guard < 10000; ++guard) {
        n = GetNextDlgGroupItem(parent, n, FALSE);
        if (!n || n == h)
            break;
        if (Type(n) == BS_AUTORADIOBUTTON)
            SendMessageA(n, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

// An automatic button changes its own check through BM_SETCHECK, so that a
// procedure subclassing it sees every change.
void Clicked(HWND h, Button &b) {
    switch (Type(h)) {
    case BS_AUTOCHECKBOX:
        SendMessageA(h, BM_SETCHECK, b.check ? BST_UNCHECKED : BST_CHECKED, 0);
        break;
    case BS_AUTO3STATE:
        SendMessageA(h, BM_SETCHECK, (b.check + 1) % 3, 0);
        break;
    case BS_AUTORADIOBUTTON:
        SendMessageA(h, BM_SETCHECK, BST_CHECKED, 0);
        UncheckGroup(h);
        break;
    default:
        break;
    }
    Notify(h, BN_CLICKED);
}

void PaintOwner(HWND h, Button &b, HDC dc, RECT rc, UINT action);

// A change of the pressed or focus state. An owner-drawn button is drawn at
// once with the change as its action (ODA_SELECT, ODA_FOCUS), so that its
// owner can tell the pressed face from a plain repaint; others repaint.
void Redraw(HWND h, Button &b, UINT action) {
    if (Type(h) != BS_OWNERDRAW || !IsWindowVisible(h)) {
        InvalidateRect(h, nullptr, TRUE);
        return;
    }
    HDC dc = GetDC(h);
    RECT rc;
    GetClientRect(h, &rc);
    HGDIOBJ old = UseFont(dc, b.font);
    PaintOwner(h, b, dc, rc, action);
    SelectObject(dc, old);
    ReleaseDC(h, dc);
}

void SetPushed(HWND h, Button &b, bool on) {
    if (b.pushed == on)
        return;
    b.pushed = on;
    Redraw(h, b, ODA_SELECT);
}

void DrawLabel(HDC dc, HWND h, const Button &b, RECT rc, UINT format) {
    // BS_ICON and BS_BITMAP show the image of their kind in place of the text.
    DWORD style = StyleOf(h);
    UINT want = (style & BS_ICON) ? IMAGE_ICON : (style & BS_BITMAP) ? IMAGE_BITMAP : 2u;
    if (want == b.image_type && DrawControlImage(dc, b.image, want, rc, true))
        return;
    std::string text = TextOf(h);
    if (!IsWindowEnabled(h))
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rc, format);
}

void PaintPush(HWND h, Button &b, HDC dc, RECT rc) {
    HBRUSH br = CtlColor(h, dc, WM_CTLCOLORBTN);
    FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
    (void)br;
    if (Type(h) == BS_DEFPUSHBUTTON) {
        FrameRect(dc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&rc, -1, -1);
    }
    RECT edge = rc;
    DrawEdge(dc, &edge, b.pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    RECT text = rc;
    if (b.pushed)
        OffsetRect(&text, 1, 1);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawLabel(dc, h, b, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (b.focused) {
        RECT f = rc;
        InflateRect(&f, -3, -3);
        DrawFocusRect(dc, &f);
    }
}

void PaintCheck(HWND h, Button &b, HDC dc, RECT rc) {
    HBRUSH br = CtlColor(h, dc, WM_CTLCOLORBTN);
    FillRect(dc, &rc, br ? br : GetSysColorBrush(COLOR_BTNFACE));
    const int box = 13;
    bool left_text = (StyleOf(h) & BS_LEFTTEXT) != 0;
    int top = rc.top + (rc.bottom - rc.top - box) / 2;
    int left = left_text ? rc.right - box : rc.left;
    RECT bx{left, top, left + box, top + box};
    HBRUSH field = GetSysColorBrush(b.pushed || !IsWindowEnabled(h) ? COLOR_BTNFACE : COLOR_WINDOW);
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
    HGDIOBJ old_pen = SelectObject(dc, pen);
    if (IsRadio(Type(h))) {
        HGDIOBJ old_br = SelectObject(dc, field);
        Ellipse(dc, bx.left, bx.top, bx.right, bx.bottom);
        if (b.check) {
            SelectObject(dc, GetStockObject(BLACK_BRUSH));
            Ellipse(dc, bx.left + 4, bx.top + 4, bx.right - 4, bx.bottom - 4);
        }
        SelectObject(dc, old_br);
    } else {
        RECT e = bx;
        FillRect(dc, &e, field);
        DrawEdge(dc, &e, EDGE_SUNKEN, BF_RECT);
        if (b.check) {
            if (b.check == BST_INDETERMINATE) {
                DeleteObject(SelectObject(dc, CreatePen(PS_SOLID, 1, GetSysColor(COLOR_GRAYTEXT))));
            }
            for (int i = 0; i < 3; ++i) { // a tick three pixels thick
                MoveToEx(dc, bx.left + 3, bx.top + 5 + i, nullptr);
                LineTo(dc, bx.left + 5, bx.top + 7 + i);
                LineTo(dc, bx.left + 10, bx.top + 2 + i);
            }
        }
    }
    DeleteObject(SelectObject(dc, old_pen));
    RECT text = rc;
    if (left_text)
        text.right = bx.left - 4;
    else
        text.left = bx.right + 4;
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    UINT format = DT_VCENTER | DT_SINGLELINE | (left_text ? DT_RIGHT : DT_LEFT);
    DrawLabel(dc, h, b, text, format);
    if (b.focused) {
        RECT f = text;
        std::string s = TextOf(h);
        DrawTextA(dc, s.c_str(), static_cast<int>(s.size()), &f, DT_CALCRECT | DT_SINGLELINE);
        int hgt = f.bottom - f.top;
        f.top = text.top + (text.bottom - text.top - hgt) / 2 - 1;
        f.bottom = f.top + hgt + 2;
        f.left -= 1;
        f.right += 1;
        DrawFocusRect(dc, &f);
    }
}

void PaintGroup(HWND h, const Button &b, HDC dc, RECT rc) {
    CtlColor(h, dc, WM_CTLCOLORSTATIC);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    RECT frame = rc;
    frame.top += tm.tmHeight / 2;
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    std::string s = TextOf(h);
    if (s.empty())
        return;
    RECT t{rc.left + 8, rc.top, rc.right - 8, rc.top + tm.tmHeight};
    RECT size = t;
    DrawTextA(dc, s.c_str(), static_cast<int>(s.size()), &size, DT_CALCRECT | DT_SINGLELINE);
    t.right = std::min(t.right, size.right + 2);
    FillRect(dc, &t, GetSysColorBrush(COLOR_BTNFACE));
    t.left += 1;
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawLabel(dc, h, b, t, DT_LEFT | DT_SINGLELINE | DT_TOP);
}

void PaintOwner(HWND h, Button &b, HDC dc, RECT rc, UINT action) {
    DRAWITEMSTRUCT di{};
    di.CtlType = ODT_BUTTON;
    di.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
    di.itemAction = action;
    di.itemState =
        (b.pushed ? ODS_SELECTED : 0) | (b.focused ? ODS_FOCUS : 0) | (IsWindowEnabled(h) ? 0 : ODS_DISABLED);
    di.hwndItem = h;
    di.hDC = dc;
    di.rcItem = rc;
    CtlColor(h, dc, WM_CTLCOLORBTN);
    SendMessageA(GetParent(h), WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
}

void Paint(HWND h, Button &b, HDC dc) {
    RECT rc;
    GetClientRect(h, &rc);
    HGDIOBJ old = UseFont(dc, b.font);
    UINT t = Type(h);
    if (IsPush(t) || t == BS_USERBUTTON)
        PaintPush(h, b, dc, rc);
    else if (IsCheckType(t))
        PaintCheck(h, b, dc, rc);
    else if (t == BS_GROUPBOX)
        PaintGroup(h, b, dc, rc);
    else if (t == BS_OWNERDRAW)
        PaintOwner(h, b, dc, rc, ODA_DRAWENTIRE);
    SelectObject(dc, old);
}

} // namespace

LRESULT CALLBACK ButtonProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE)
        g_buttons.Make(h);
    auto held = g_buttons.Get(h);
    Button *b = held.get();
    if (!b)
        return DefWindowProcA(h, msg, wp, lp);
    UINT t = Type(h);
    switch (msg) {
    case WM_NCDESTROY: {
        LRESULT r = DefWindowProcA(h, msg, wp, lp);
        g_buttons.Drop(h);
        return r;
    }
    case WM_GETDLGCODE:
        switch (t) {
        case BS_PUSHBUTTON:
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_DEFPUSHBUTTON:
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX:
            return DLGC_STATIC;
        default:
            return DLGC_BUTTON;
        }
    case WM_NCHITTEST:
        if (t == BS_GROUPBOX)
            return HTTRANSPARENT;
        return DefWindowProcA(h, msg, wp, lp);
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        Paint(h, *b, dc);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_SETFONT:
        b->font = HFONT::FromValue(static_cast<uint32_t>(wp));
        if (LOWORD(lp))
            InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return static_cast<LRESULT>(b->font.Value());
    case WM_SETTEXT:
    case WM_ENABLE: {
        LRESULT r = DefWindowProcA(h, msg, wp, lp);
        InvalidateRect(h, nullptr, TRUE);
        return r;
    }
    case BM_GETCHECK:
        return IsCheckType(t) ? b->check : 0;
    case BM_SETCHECK:
        SetCheck(h, *b, static_cast<UINT>(wp));
        return 0;
    case BM_GETSTATE:
        return (IsCheckType(t) ? b->check : 0) | (b->pushed ? BST_PUSHED : 0) | (b->focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
        SetPushed(h, *b, wp != 0);
        return 0;
    case BM_SETSTYLE: {
        DWORD s = (StyleOf(h) & ~static_cast<DWORD>(BS_TYPEMASK)) | (static_cast<DWORD>(wp) & BS_TYPEMASK);
        SetWindowLongA(h, GWL_STYLE, static_cast<LONG>(s));
        if (LOWORD(lp))
            InvalidateRect(h, nullptr, TRUE);
        return 0;
    }
    case BM_GETIMAGE:
        return wp == b->image_type ? static_cast<LRESULT>(b->image.Value()) : 0;
    case BM_SETIMAGE: {
        if (wp != IMAGE_BITMAP && wp != IMAGE_ICON)
            return 0;
        HANDLE old = b->image;
        b->image = HANDLE::FromValue(static_cast<uint32_t>(lp));
        b->image_type = static_cast<UINT>(wp);
        InvalidateRect(h, nullptr, TRUE);
        return static_cast<LRESULT>(old.Value());
    }
    case BM_CLICK:
        if (IsWindowEnabled(h) && IsWindowVisible(h)) {
            SetPushed(h, *b, true);
            SetPushed(h, *b, false);
            Clicked(h, *b);
        }
        return 0;
    case WM_LBUTTONDBLCLK:
        if ((t == BS_OWNERDRAW || IsRadio(t)) || (StyleOf(h) & BS_NOTIFY)) {
            if (t == BS_OWNERDRAW || IsRadio(t) || (StyleOf(h) & BS_NOTIFY)) {
                Notify(h, BN_DOUBLECLICKED);
                if (IsRadio(t) || t == BS_OWNERDRAW)
                    return 0;
            }
        }
        [[fallthrough]];
    case WM_LBUTTONDOWN:
        if (t == BS_GROUPBOX)
            return 0;
        if (GetFocus() != h)
            SetFocus(h);
        SetCapture(h);
        b->tracking = true;
        SetPushed(h, *b, true);
        return 0;
    case WM_MOUSEMOVE:
        if (b->tracking) {
            RECT rc;
            GetClientRect(h, &rc);
            SetPushed(h, *b, PtInRect(&rc, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}));
        }
        return 0;
    case WM_LBUTTONUP:
        if (b->tracking) {
            b->tracking = false;
            bool was = b->pushed;
            SetPushed(h, *b, false);
            ReleaseCapture();
            if (was)
                Clicked(h, *b);
        }
        return 0;
    case WM_CAPTURECHANGED:
        if (b->tracking) {
            b->tracking = false;
            SetPushed(h, *b, false);
        }
        return 0;
    case WM_KEYDOWN:
        if (wp != VK_SPACE)
            return DefWindowProcA(h, msg, wp, lp);
        if (!(lp & (1L << 30)))
            SetPushed(h, *b, true);
        return 0;
    case WM_KEYUP:
        if (wp == VK_SPACE && b->pushed) {
            SetPushed(h, *b, false);
            Clicked(h, *b);
        }
        return 0;
    case WM_CHAR:
        return 0;
    case WM_SETFOCUS:
        b->focused = true;
        Redraw(h, *b, ODA_FOCUS);
        if (StyleOf(h) & BS_NOTIFY)
            Notify(h, BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        b->focused = false;
        if (b->pushed && !b->tracking)
            SetPushed(h, *b, false);
        Redraw(h, *b, ODA_FOCUS);
        if (StyleOf(h) & BS_NOTIFY)
            Notify(h, BN_KILLFOCUS);
        return 0;
    default:
        return DefWindowProcA(h, msg, wp, lp);
    }
}

} // namespace kst::user::ctl
