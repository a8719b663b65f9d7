// System metrics and colours with the classic values, the rectangle
// helpers, the three-dimensional edges, and the beep.
#include <algorithm>
#include <mutex>

#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user_private.h"

using namespace kst::user;

namespace {

// The classic ("Windows Standard") scheme.
COLORREF g_colors[KST_COLOR_COUNT] = {
    RGB(192, 192, 192), // COLOR_SCROLLBAR
    RGB(0, 128, 128),   // COLOR_BACKGROUND
    RGB(0, 0, 128),     // COLOR_ACTIVECAPTION
    RGB(128, 128, 128), // COLOR_INACTIVECAPTION
    RGB(192, 192, 192), // COLOR_MENU
    RGB(255, 255, 255), // COLOR_WINDOW
    RGB(0, 0, 0),       // COLOR_WINDOWFRAME
    RGB(0, 0, 0),       // COLOR_MENUTEXT
    RGB(0, 0, 0),       // COLOR_WINDOWTEXT
    RGB(255, 255, 255), // COLOR_CAPTIONTEXT
    RGB(192, 192, 192), // COLOR_ACTIVEBORDER
    RGB(192, 192, 192), // COLOR_INACTIVEBORDER
    RGB(128, 128, 128), // COLOR_APPWORKSPACE
    RGB(0, 0, 128),     // COLOR_HIGHLIGHT
    RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192), // COLOR_BTNFACE
    RGB(128, 128, 128), // COLOR_BTNSHADOW
    RGB(128, 128, 128), // COLOR_GRAYTEXT
    RGB(0, 0, 0),       // COLOR_BTNTEXT
    RGB(192, 192, 192), // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255), // COLOR_BTNHIGHLIGHT
    RGB(0, 0, 0),       // COLOR_3DDKSHADOW
    RGB(192, 192, 192), // COLOR_3DLIGHT
    RGB(0, 0, 0),       // COLOR_INFOTEXT
    RGB(255, 255, 225), // COLOR_INFOBK
    RGB(0, 0, 0),       // (unused)
    RGB(0, 0, 255),     // COLOR_HOTLIGHT
    RGB(16, 132, 208),  // COLOR_GRADIENTACTIVECAPTION
    RGB(181, 181, 181), // COLOR_GRADIENTINACTIVECAPTION
};
HBRUSH g_brushes[KST_COLOR_COUNT];
// Guards the colours and brushes. Not the window system's lock: GDI calls
// the window-DC provider (which takes that lock) under its own lock, so GDI
// must never be called with the window system's lock held.
std::mutex g_color_mu;

} // namespace

int GetSystemMetrics(int index) {
    int w = KstDisplayWidth(), h = KstDisplayHeight();
    switch (index) {
    case SM_CXSCREEN:
        return w;
    case SM_CYSCREEN:
        return h;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return 16;
    case SM_CYCAPTION:
        return 19;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CYMENU:
        return 19;
    case SM_CXFULLSCREEN:
        return w;
    case SM_CYFULLSCREEN:
        return h - 19;
    case SM_MOUSEPRESENT:
        return 1;
    case SM_CXMIN:
        return 112;
    case SM_CYMIN:
        return 27;
    case SM_CXSIZE:
    case SM_CYSIZE:
        return 18;
    case SM_CXMINTRACK:
        return 112;
    case SM_CYMINTRACK:
        return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING:
        return 75;
    case SM_CMOUSEBUTTONS:
        return 3;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CYSMCAPTION:
        return 15;
    case SM_CXMENUSIZE:
    case SM_CYMENUSIZE:
        return 18;
    case SM_CXMINIMIZED:
        return 160;
    case SM_CYMINIMIZED:
        return 24;
    case SM_CXMAXTRACK:
        return w + 12;
    case SM_CYMAXTRACK:
        return h + 12;
    case SM_CXMAXIMIZED:
        return w + 8;
    case SM_CYMAXIMIZED:
        return h + 8;
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
        return 13;
    case SM_CMONITORS:
        return 1;
    }
    return 0;
}

// The Presentation Manager's entry-field background, which the program asks
// for by its negative system-colour index: the window colour here.
constexpr int kEntryFieldColor = -47;

DWORD GetSysColor(int index) {
    if (index == kEntryFieldColor)
        index = COLOR_WINDOW;
    if (index < 0 || index >= KST_COLOR_COUNT)
        return 0;
    std::lock_guard<std::mutex> lock(g_color_mu);
    return g_colors[index];
}

HBRUSH GetSysColorBrush(int index) {
    if (index == kEntryFieldColor)
        index = COLOR_WINDOW;
    if (index < 0 || index >= KST_COLOR_COUNT)
        return HBRUSH();
    std::lock_guard<std::mutex> lock(g_color_mu);
    HBRUSH &b = g_brushes[index];
    if (!b || GetObjectType(b) != OBJ_BRUSH) // made again if someone deleted it
        b = CreateSolidBrush(g_colors[index]);
    return b;
}

BOOL SetSysColors(int count, const INT *which, const COLORREF *values) {
    if (count < 0 || (count > 0 && (!which || !values)))
        return FALSE;
    {
        std::lock_guard<std::mutex> lock(g_color_mu);
        for (int i = 0; i < count; ++i) {
            int idx = which[i];
            if (idx < 0 || idx >= KST_COLOR_COUNT)
                continue;
            g_colors[idx] = values[i] & 0x00FFFFFF;
            if (g_brushes[idx])
                DeleteObject(g_brushes[idx]);
            g_brushes[idx] = HBRUSH();
        }
    }
    SendMessageA(HWND::FromValue(0xFFFFu), WM_SYSCOLORCHANGE, 0, 0);
    InvalidateRect(HWND(), nullptr, TRUE);
    return TRUE;
}

BOOL SystemParametersInfoA(UINT action, UINT, PVOID param, UINT) {
    switch (action) {
    case SPI_GETWORKAREA:
        if (!param)
            return FALSE;
        *static_cast<RECT *>(param) = RECT{0, 0, KstDisplayWidth(), KstDisplayHeight()};
        return TRUE;
    case SPI_GETBORDER:
        if (!param)
            return FALSE;
        *static_cast<int *>(param) = 1;
        return TRUE;
    }
    return FALSE;
}

BOOL MessageBeep(UINT type) {
    Lock lock = Locked();
    S().beeps++;
    S().last_beep = type;
    return TRUE;
}

int KstUserBeeps(UINT *last_type) {
    Lock lock = Locked();
    if (last_type)
        *last_type = S().last_beep;
    return S().beeps;
}

HKL GetKeyboardLayout(DWORD) {
    Lock lock = Locked();
    return S().keyboard_layout;
}

HKL KstUserSetKeyboardLayout(HKL layout) {
    Lock lock = Locked();
    HKL old = S().keyboard_layout;
    S().keyboard_layout = layout;
    return old;
}

// ---------------------------------------------------------------- rectangles

BOOL SetRect(LPRECT r, int l, int t, int rt, int b) {
    if (!r)
        return FALSE;
    *r = RECT{l, t, rt, b};
    return TRUE;
}

BOOL SetRectEmpty(LPRECT r) { return SetRect(r, 0, 0, 0, 0); }

BOOL CopyRect(LPRECT dst, const RECT *src) {
    if (!dst || !src)
        return FALSE;
    *dst = *src;
    return TRUE;
}

BOOL InflateRect(LPRECT r, int dx, int dy) {
    if (!r)
        return FALSE;
    r->left -= dx;
    r->top -= dy;
    r->right += dx;
    r->bottom += dy;
    return TRUE;
}

BOOL OffsetRect(LPRECT r, int dx, int dy) {
    if (!r)
        return FALSE;
    *r = RectOffset(*r, dx, dy);
    return TRUE;
}

BOOL IsRectEmpty(const RECT *r) { return !r || RectEmpty(*r); }

BOOL IntersectRect(LPRECT dst, const RECT *a, const RECT *b) {
    if (!dst || !a || !b)
        return FALSE;
    *dst = RectIntersect(*a, *b);
    return RectEmpty(*dst) ? FALSE : TRUE;
}

BOOL UnionRect(LPRECT dst, const RECT *a, const RECT *b) {
    if (!dst || !a || !b)
        return FALSE;
    if (RectEmpty(*a))
        *dst = RectEmpty(*b) ? RECT{0, 0, 0, 0} : *b;
    else if (RectEmpty(*b))
        *dst = *a;
    else
        *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                    std::max(a->bottom, b->bottom)};
    return RectEmpty(*dst) ? FALSE : TRUE;
}

BOOL SubtractRect(LPRECT dst, const RECT *a, const RECT *b) {
    if (!dst || !a || !b)
        return FALSE;
    RECT r = *a;
    RECT i = RectIntersect(*a, *b);
    if (!RectEmpty(i)) {
        // Only a cut that leaves a rectangle changes it.
        if (i.top == r.top && i.bottom == r.bottom) {
            if (i.left == r.left)
                r.left = std::min(i.right, r.right);
            else if (i.right == r.right)
                r.right = i.left;
        } else if (i.left == r.left && i.right == r.right) {
            if (i.top == r.top)
                r.top = std::min(i.bottom, r.bottom);
            else if (i.bottom == r.bottom)
                r.bottom = i.top;
        }
    }
    *dst = RectEmpty(r) ? RECT{0, 0, 0, 0} : r;
    return RectEmpty(r) ? FALSE : TRUE;
}

BOOL EqualRect(const RECT *a, const RECT *b) {
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

BOOL PtInRect(const RECT *r, POINT p) {
    return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}

// ---------------------------------------------------------------- edges

namespace {

void Line(HDC dc, int x1, int y1, int x2, int y2, int color) {
    RECT r{x1, y1, x2, y2};
    FillRect(dc, &r, GetSysColorBrush(color));
}

// One ring of an edge: top-left in one colour, bottom-right in another.
void Ring(HDC dc, RECT &r, int tl, int br, UINT flags) {
    if (flags & BF_TOP)
        Line(dc, r.left, r.top, r.right, r.top + 1, tl);
    if (flags & BF_LEFT)
        Line(dc, r.left, r.top, r.left + 1, r.bottom, tl);
    if (flags & BF_BOTTOM)
        Line(dc, r.left, r.bottom - 1, r.right, r.bottom, br);
    if (flags & BF_RIGHT)
        Line(dc, r.right - 1, r.top, r.right, r.bottom, br);
    if (flags & BF_LEFT)
        r.left++;
    if (flags & BF_TOP)
        r.top++;
    if (flags & BF_RIGHT)
        r.right--;
    if (flags & BF_BOTTOM)
        r.bottom--;
}

} // namespace

BOOL DrawEdge(HDC dc, LPRECT rc, UINT edge, UINT flags) {
    if (!rc)
        return FALSE;
    RECT r = *rc;
    if (edge & BDR_RAISEDOUTER)
        Ring(dc, r, COLOR_3DLIGHT, COLOR_3DDKSHADOW, flags);
    else if (edge & BDR_SUNKENOUTER)
        Ring(dc, r, COLOR_3DSHADOW, COLOR_3DHILIGHT, flags);
    if (edge & BDR_RAISEDINNER)
        Ring(dc, r, COLOR_3DHILIGHT, COLOR_3DSHADOW, flags);
    else if (edge & BDR_SUNKENINNER)
        Ring(dc, r, COLOR_3DDKSHADOW, COLOR_3DLIGHT, flags);
    if ((flags & BF_MIDDLE) && !RectEmpty(r))
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    if (flags & BF_ADJUST)
        *rc = r;
    return TRUE;
}
