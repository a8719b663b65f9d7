// The "Static" control: text, icons, bitmaps, rectangles and frames, and
// owner-drawn statics.
#include "platform/user/controls/control_common.h"
#include "platform/user/icon.h"

namespace kst::user::ctl {
namespace {

struct Static {
    HFONT font;
    HANDLE image; // icon or bitmap
};

PerWindow<Static> g_statics;

UINT Type(HWND h) { return StyleOf(h) & SS_TYPEMASK; }

// "#123" names icon 123 (so that the system icons are found through a null
// module); other text is the icon's name.
LPCSTR IconName(LPCSTR text) {
    if (text[0] != '#' || !text[1])
        return text;
    unsigned long v = 0;
    for (const char *p = text + 1; *p; ++p) {
        if (*p < '0' || *p > '9' || v > 0xFFFF)
            return text;
        v = v * 10 + static_cast<unsigned long>(*p - '0');
    }
    return v >= 1 && v <= 0xFFFF ? MAKEINTRESOURCEA(v) : text;
}

void Paint(HWND h, Static &s, HDC dc) {
    RECT rc;
    GetClientRect(h, &rc);
    DWORD style = StyleOf(h);
    UINT t = Type(h);
    switch (t) {
    case SS_BLACKRECT:
        FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME));
        return;
    case SS_GRAYRECT:
        FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNSHADOW));
        return;
    case SS_WHITERECT:
        FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
        return;
    case SS_BLACKFRAME:
        FrameRect(dc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME));
        return;
    case SS_GRAYFRAME:
        FrameRect(dc, &rc, GetSysColorBrush(COLOR_BTNSHADOW));
        return;
    case SS_WHITEFRAME:
        FrameRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
        return;
    case SS_ETCHEDHORZ:
        DrawEdge(dc, &rc, EDGE_ETCHED, BF_TOP);
        return;
    case SS_ETCHEDVERT:
        DrawEdge(dc, &rc, EDGE_ETCHED, BF_LEFT);
        return;
    case SS_ETCHEDFRAME:
        DrawEdge(dc, &rc, EDGE_ETCHED, BF_RECT);
        return;
    case SS_OWNERDRAW: {
        DRAWITEMSTRUCT di{};
        di.CtlType = ODT_STATIC;
        di.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
        di.itemAction = ODA_DRAWENTIRE;
        di.itemState = IsWindowEnabled(h) ? 0 : ODS_DISABLED;
        di.hwndItem = h;
        di.hDC = dc;
        di.rcItem = rc;
        SendMessageA(GetParent(h), WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
        return;
    }
    default:
        break;
    }
    HBRUSH br = CtlColor(h, dc, WM_CTLCOLORSTATIC);
    if (br)
        FillRect(dc, &rc, br);
    if (t == SS_BITMAP || t == SS_ICON) {
        DrawControlImage(dc, s.image, t == SS_ICON ? IMAGE_ICON : IMAGE_BITMAP, rc, (style & SS_CENTERIMAGE) != 0);
        return;
    }
    std::string text = TextOf(h);
    UINT format = DT_EXPANDTABS;
    switch (t) {
    case SS_CENTER:
        format |= DT_CENTER | DT_WORDBREAK;
        break;
    case SS_RIGHT:
        format |= DT_RIGHT | DT_WORDBREAK;
        break;
    case SS_SIMPLE:
        format |= DT_SINGLELINE;
        break;
    case SS_LEFTNOWORDWRAP:
        break;
    default:
        format |= DT_WORDBREAK;
        break;
    }
    if (style & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    if (style & SS_CENTERIMAGE)
        format = (format & ~static_cast<UINT>(DT_WORDBREAK)) | DT_SINGLELINE | DT_VCENTER;
    HGDIOBJ old = UseFont(dc, s.font);
    SetBkMode(dc, TRANSPARENT);
    if (!IsWindowEnabled(h))
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rc, format);
    SelectObject(dc, old);
}

} // namespace

LRESULT CALLBACK StaticProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE)
        g_statics.Make(h);
    auto held = g_statics.Get(h);
    Static *s = held.get();
    if (!s)
        return DefWindowProcA(h, msg, wp, lp);
    switch (msg) {
    case WM_CREATE: {
        auto *cs = reinterpret_cast<CREATESTRUCTA *>(lp);
        UINT t = Type(h);
        if ((t == SS_ICON || t == SS_BITMAP) && cs->lpszName && cs->lpszName[0]) {
            // The text names the resource ("#12" for an ordinal).
            if (t == SS_ICON) {
                // Not in the module: the system's icon of that id (a message
                // box names the stock icons by their ids).
                HICON icon = LoadIconA(cs->hInstance, IconName(cs->lpszName));
                if (!icon && cs->hInstance)
                    icon = LoadIconA(HINSTANCE(), IconName(cs->lpszName));
                s->image = HANDLE::FromValue(icon.Value());
            } else
                s->image = HANDLE::FromValue(LoadBitmapA(cs->hInstance, cs->lpszName).Value());
        }
        return 0;
    }
    case WM_NCDESTROY: {
        LRESULT r = DefWindowProcA(h, msg, wp, lp);
        g_statics.Drop(h);
        return r;
    }
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        return (StyleOf(h) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
        if (StyleOf(h) & SS_NOTIFY)
            Notify(h, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (StyleOf(h) & SS_NOTIFY)
            Notify(h, STN_DBLCLK);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        Paint(h, *s, dc);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_SETFONT:
        s->font = HFONT::FromValue(static_cast<uint32_t>(wp));
        if (LOWORD(lp))
            InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return static_cast<LRESULT>(s->font.Value());
    case WM_SETTEXT:
    case WM_ENABLE: {
        LRESULT r = DefWindowProcA(h, msg, wp, lp);
        InvalidateRect(h, nullptr, TRUE);
        return r;
    }
    case STM_SETICON:
    case STM_SETIMAGE: {
        HANDLE old = s->image;
        s->image = HANDLE::FromValue(static_cast<uint32_t>(msg == STM_SETICON ? wp : static_cast<WPARAM>(lp)));
        InvalidateRect(h, nullptr, TRUE);
        return static_cast<LRESULT>(old.Value());
    }
    case STM_GETICON:
    case STM_GETIMAGE:
        return static_cast<LRESULT>(s->image.Value());
    default:
        return DefWindowProcA(h, msg, wp, lp);
    }
}

} // namespace kst::user::ctl
