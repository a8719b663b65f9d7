// TrackPopupMenu: the popup window (class "#32768") and its modal loop.
// Keys: up and down move the selection, return chooses, escape dismisses, a
// mnemonic chooses its item. The mouse chooses the item released on; a
// button pressed outside the popup dismisses it.
#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/error.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/menu_private.h"
#include "platform/user/user.h"
#include "platform/user/user_hooks.h"

namespace {

using kst::user::MenuItem;

constexpr int kPadX = 8, kSeparatorHeight = 8, kMinItemHeight = 18;

struct Track {
    HMENU menu;
    HWND owner;
    HWND popup;
    std::vector<MenuItem> items;
    std::vector<RECT> rects; // client coordinates of the popup
    int sel = -1;
    bool done = false;
    bool chosen = false;
    UINT choice = 0;
};

// The popup being tracked (one at a time: a popup menu is modal).
Track *g_track = nullptr;

bool Selectable(const MenuItem &it) { return !(it.flags & MF_SEPARATOR); }
bool Enabled(const MenuItem &it) { return !(it.flags & (MF_GRAYED | MF_DISABLED)); }

void Select(Track &t, int index) {
    if (index == t.sel)
        return;
    t.sel = index;
    InvalidateRect(t.popup, nullptr, TRUE);
    if (index < 0)
        return;
    const MenuItem &it = t.items[static_cast<size_t>(index)];
    UINT flags = (it.flags & 0xFFFF) | MF_HILITE;
    WPARAM item = (it.flags & MF_POPUP) ? static_cast<WPARAM>(index) : it.id;
    SendMessageA(t.owner, WM_MENUSELECT, MAKEWPARAM(item, flags), static_cast<LPARAM>(t.menu.Value()));
}

void Choose(Track &t, int index) {
    if (index < 0)
        return;
    const MenuItem &it = t.items[static_cast<size_t>(index)];
    if (!Selectable(it) || !Enabled(it) || (it.flags & MF_POPUP))
        return;
    t.chosen = true;
    t.choice = it.id;
    t.done = true;
}

void Paint(Track &t, HWND h) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT client;
    GetClientRect(h, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < t.items.size(); ++i) {
        const MenuItem &it = t.items[i];
        RECT r = t.rects[i];
        bool selected = static_cast<int>(i) == t.sel;
        if (it.flags & MF_SEPARATOR) {
            RECT line{r.left + 2, (r.top + r.bottom) / 2, r.right - 2, (r.top + r.bottom) / 2 + 1};
            FillRect(dc, &line, GetSysColorBrush(COLOR_GRAYTEXT));
            continue;
        }
        if (it.flags & MF_OWNERDRAW) {
            DRAWITEMSTRUCT dis{};
            dis.CtlType = ODT_MENU;
            dis.itemID = it.id;
            dis.itemAction = ODA_DRAWENTIRE;
            dis.itemState = (selected ? ODS_SELECTED : 0) | ((it.flags & MF_GRAYED) ? ODS_GRAYED : 0) |
                            ((it.flags & MF_DISABLED) ? ODS_DISABLED : 0) | ((it.flags & MF_CHECKED) ? ODS_CHECKED : 0);
            dis.hwndItem = HWND::FromValue(t.menu.Value());
            dis.hDC = dc;
            dis.rcItem = r;
            dis.itemData = it.data;
            SendMessageA(t.owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
            continue;
        }
        if (selected)
            FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(!Enabled(it) ? COLOR_GRAYTEXT
                                                  : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
        std::string label = kst::user::MenuLabel(it.text);
        SIZE sz{};
        GetTextExtentPoint32A(dc, "M", 1, &sz);
        int y = r.top + (r.bottom - r.top - sz.cy) / 2;
        if (it.flags & MF_CHECKED)
            TextOutA(dc, r.left + 2, y, "v", 1);
        TextOutA(dc, r.left + 2 * kPadX, y, label.c_str(), static_cast<INT>(label.size()));
        size_t tab = it.text.find('\t');
        if (tab != std::string::npos) {
            std::string acc = it.text.substr(tab + 1);
            SIZE as{};
            GetTextExtentPoint32A(dc, acc.c_str(), static_cast<INT>(acc.size()), &as);
            TextOutA(dc, r.right - kPadX - as.cx, y, acc.c_str(), static_cast<INT>(acc.size()));
        }
    }
    EndPaint(h, &ps);
}

LRESULT CALLBACK PopupProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT:
        if (g_track && g_track->popup == h) {
            Paint(*g_track, h);
            return 0;
        }
        break;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

void RegisterPopupClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_SAVEBITS;
        wc.lpfnWndProc = PopupProc;
        wc.lpszClassName = "#32768";
        KstUserRegisterSystemClass(&wc);
    });
}

// Sizes of the items: owner-drawn ones ask the owner.
void Layout(Track &t, SIZE *total) {
    HDC dc = GetDC(HWND());
    std::vector<SIZE> sizes;
    int width = 0;
    for (const MenuItem &it : t.items) {
        SIZE s{0, kMinItemHeight};
        if (it.flags & MF_SEPARATOR) {
            s.cy = kSeparatorHeight;
        } else if (it.flags & MF_OWNERDRAW) {
            MEASUREITEMSTRUCT mis{ODT_MENU, 0, it.id, 0, 0, it.data};
            SendMessageA(t.owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
            s.cx = static_cast<LONG>(mis.itemWidth);
            s.cy = static_cast<LONG>(mis.itemHeight);
        } else {
            std::string label = kst::user::MenuLabel(it.text);
            SIZE ts{};
            GetTextExtentPoint32A(dc, label.c_str(), static_cast<INT>(label.size()), &ts);
            s.cx = ts.cx + 4 * kPadX;
            size_t tab = it.text.find('\t');
            if (tab != std::string::npos) {
                std::string acc = it.text.substr(tab + 1);
                GetTextExtentPoint32A(dc, acc.c_str(), static_cast<INT>(acc.size()), &ts);
                s.cx += ts.cx + 2 * kPadX;
            }
            s.cy = std::max<LONG>(kMinItemHeight, ts.cy + 4);
        }
        width = std::max<int>(width, s.cx);
        sizes.push_back(s);
    }
    ReleaseDC(HWND(), dc);
    int y = 0;
    for (const SIZE &s : sizes) {
        t.rects.push_back(RECT{0, y, width, y + s.cy});
        y += s.cy;
    }
    *total = SIZE{width, y};
}

int ItemAt(const Track &t, POINT p) {
    for (size_t i = 0; i < t.rects.size(); ++i) {
        const RECT &r = t.rects[i];
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom)
            return static_cast<int>(i);
    }
    return -1;
}

int Step(const Track &t, int dir) {
    int n = static_cast<int>(t.items.size());
    int i = t.sel;
    for (int k = 0; k < n; ++k) {
        i = (i < 0) ? (dir > 0 ? 0 : n - 1) : (i + dir + n) % n;
        if (Selectable(t.items[static_cast<size_t>(i)]))
            return i;
    }
    return t.sel;
}

void Handle(Track &t, const MSG &m) {
    switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        switch (m.wParam) {
        case VK_DOWN: Select(t, Step(t, 1)); return;
        case VK_UP: Select(t, Step(t, -1)); return;
        case VK_RETURN: Choose(t, t.sel); return;
        case VK_ESCAPE:
        case VK_MENU: t.done = true; return;
        }
        TranslateMessage(&m);
        return;
    case WM_CHAR:
    case WM_SYSCHAR: {
        char c = static_cast<char>(m.wParam);
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        for (size_t i = 0; i < t.items.size(); ++i)
            if (!(t.items[i].flags & (MF_SEPARATOR | MF_OWNERDRAW)) && kst::user::MenuMnemonic(t.items[i].text) == c) {
                Select(t, static_cast<int>(i));
                Choose(t, static_cast<int>(i));
                return;
            }
        return;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
        if (m.hwnd != t.popup) {
            if (m.message == WM_LBUTTONDOWN || m.message == WM_RBUTTONDOWN)
                t.done = true; // pressed outside: dismissed
            return;
        }
        POINT p{static_cast<SHORT>(LOWORD(m.lParam)), static_cast<SHORT>(HIWORD(m.lParam))};
        int i = ItemAt(t, p);
        if (i >= 0 && Selectable(t.items[static_cast<size_t>(i)]))
            Select(t, i);
        if (m.message == WM_LBUTTONUP || m.message == WM_RBUTTONUP)
            Choose(t, i);
        return;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
        if (m.hwnd != t.popup)
            t.done = true;
        return;
    }
    DispatchMessageA(&m);
}

} // namespace

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT *) {
    if (!kst::user::GetMenuObj(menu)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    if (!IsWindow(owner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (g_track) { // a popup menu is already being tracked
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RegisterPopupClass();
    Track t;
    t.menu = menu;
    t.owner = owner;
    g_track = &t;
    SendMessageA(owner, WM_INITMENUPOPUP, static_cast<WPARAM>(menu.Value()), MAKELPARAM(0, FALSE));
    {
        std::lock_guard<std::recursive_mutex> lock(kst::user::MenuMutex());
        if (auto m = kst::user::GetMenuObj(menu))
            t.items = m->items;
    }
    SIZE size;
    Layout(t, &size);
    int bw = GetSystemMetrics(SM_CXBORDER), bh = GetSystemMetrics(SM_CYBORDER);
    int w = size.cx + 2 * bw, h = size.cy + 2 * bh;
    if (flags & TPM_RIGHTALIGN)
        x -= w;
    else if (flags & TPM_CENTERALIGN)
        x -= w / 2;
    if (flags & TPM_BOTTOMALIGN)
        y -= h;
    else if (flags & TPM_VCENTERALIGN)
        y -= h / 2;
    t.popup = CreateWindowExA(WS_EX_TOPMOST, "#32768", "", WS_POPUP | WS_BORDER, x, y, w, h, owner, HMENU(),
                              HINSTANCE(), nullptr);
    if (!t.popup) {
        g_track = nullptr;
        return FALSE;
    }
    ShowWindow(t.popup, SW_SHOWNOACTIVATE);
    bool quit = false;
    WPARAM quit_code = 0;
    while (!t.done) {
        MSG m;
        if (GetMessageA(&m, HWND(), 0, 0) <= 0) {
            quit = true; // WM_QUIT ends the menu and stays for the caller's loop
            quit_code = m.wParam;
            break;
        }
        if (CallMsgFilterA(&m, MSGF_MENU))
            continue;
        Handle(t, m);
        if (!IsWindow(t.popup) || !IsWindow(owner))
            break;
    }
    if (IsWindow(t.popup))
        DestroyWindow(t.popup);
    g_track = nullptr;
    if (IsWindow(owner))
        SendMessageA(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    if (quit)
        PostQuitMessage(static_cast<int>(quit_code));
    if (flags & TPM_RETURNCMD)
        return t.chosen ? static_cast<BOOL>(t.choice) : 0;
    if (t.chosen && !(flags & TPM_NONOTIFY))
        PostMessageA(owner, WM_COMMAND, MAKEWPARAM(t.choice, 0), 0);
    return TRUE;
}
