// The menu loop: popup menus (TrackPopupMenu) and menu bars (WM_SYSCOMMAND
// SC_KEYMENU and SC_MOUSEMENU), with submenus cascading from popups. Each
// open popup is a window of class "#32768".
//
// Keys: up and down move within a popup; right opens the selected submenu,
// or on a bar moves to the next bar item; left closes a submenu, or moves to
// the previous bar item; return chooses (or opens a submenu); escape closes
// the innermost popup (the bar stays selected until a second escape); alt
// or F10 ends the loop; a mnemonic chooses its item or opens its submenu.
// In a popup of several columns (MF_MENUBREAK) right, unless it opens a
// submenu, and left move to the nearest item of the column beside first.
// The mouse chooses the item released on, opens submenus it passes over and
// switches between bar items while a popup is open; a button pressed outside
// the menus ends the loop.
#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/error.h"
#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/later_private.h"
#include "platform/user/menu_private.h"
#include "platform/user/user.h"
#include "platform/user/user_hooks.h"

namespace {

using kst::user::MenuItem;

constexpr int kPadX = 8, kSeparatorHeight = 8, kMinItemHeight = 18;

// One open popup.
struct Level {
    HMENU menu;
    HWND popup;
    std::vector<MenuItem> items;
    std::vector<RECT> rects; // client coordinates of the popup
    int sel = -1;
};

struct Loop {
    HWND owner;
    // The bar, when the loop runs on a window's menu bar.
    HMENU bar;
    std::vector<MenuItem> bar_items;
    std::vector<RECT> bar_rects; // screen coordinates
    int bar_sel = -1;
    std::vector<Level> levels; // open popups, outermost first
    bool done = false;
    bool chosen = false;
    UINT choice = 0;
    HMENU choice_menu; // the menu the choice is in
};

// The loop of this thread (one at a time: a menu loop is modal).
thread_local Loop *g_loop = nullptr;

bool Selectable(const MenuItem &it) { return !(it.flags & MF_SEPARATOR); }
bool Enabled(const MenuItem &it) { return !(it.flags & (MF_GRAYED | MF_DISABLED)); }

bool In(const RECT &r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

void SendSelect(Loop &l, HMENU menu, const MenuItem &it, int index) {
    UINT flags = (it.flags & 0xFFFF & ~static_cast<UINT>(MF_HILITE)) | MF_HILITE;
    if (kst::user::SystemMenuOwner(menu))
        flags |= MF_SYSMENU;
    WPARAM item = (it.flags & MF_POPUP) ? static_cast<WPARAM>(index) : it.id;
    SendMessageA(l.owner, WM_MENUSELECT, MAKEWPARAM(item, flags), static_cast<LPARAM>(menu.Value()));
}

// ---------------------------------------------------------------- popups

void Paint(Level &lv, HWND h) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT client;
    GetClientRect(h, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
    SetBkMode(dc, TRANSPARENT);
    HWND owner = g_loop ? g_loop->owner : HWND();
    for (size_t i = 0; i < lv.items.size(); ++i) {
        const MenuItem &it = lv.items[i];
        RECT r = lv.rects[i];
        bool selected = static_cast<int>(i) == lv.sel;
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
            dis.hwndItem = HWND::FromValue(lv.menu.Value());
            dis.hDC = dc;
            dis.rcItem = r;
            dis.itemData = it.data;
            SendMessageA(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
            continue;
        }
        if (selected)
            FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(!Enabled(it) ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
        std::string label = kst::user::MenuLabel(it.text);
        SIZE sz{};
        GetTextExtentPoint32A(dc, "M", 1, &sz);
        int y = r.top + (r.bottom - r.top - sz.cy) / 2;
        if (it.flags & MF_CHECKED)
            TextOutA(dc, r.left + 2, y, "v", 1);
        TextOutA(dc, r.left + 2 * kPadX, y, label.c_str(), static_cast<INT>(label.size()));
        if (it.flags & MF_POPUP) {
            TextOutA(dc, r.right - kPadX - sz.cx / 2, y, ">", 1);
            continue;
        }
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
        if (g_loop)
            for (Level &lv : g_loop->levels)
                if (lv.popup == h) {
                    Paint(lv, h);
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

// Sizes of the items: owner-drawn ones ask the owner. An item with
// MF_MENUBREAK or MF_MENUBARBREAK starts a new column to the right; each
// column is as wide as its widest item, and the popup as high as its
// highest column.
SIZE Layout(HWND owner, Level &lv) {
    HDC dc = GetDC(HWND());
    std::vector<SIZE> sizes;
    for (const MenuItem &it : lv.items) {
        SIZE s{0, kMinItemHeight};
        if (it.flags & MF_SEPARATOR) {
            s.cy = kSeparatorHeight;
        } else if (it.flags & MF_OWNERDRAW) {
            MEASUREITEMSTRUCT mis{ODT_MENU, 0, it.id, 0, 0, it.data};
            SendMessageA(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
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
            if (it.flags & MF_POPUP)
                s.cx += 2 * kPadX;
            s.cy = std::max<LONG>(kMinItemHeight, ts.cy + 4);
        }
        sizes.push_back(s);
    }
    ReleaseDC(HWND(), dc);
    // Columns: [first item, end) and their widths. A menu break starts a
    // column; so does an item that would run past the bottom of the
    // display, so that every item of a long menu can be seen and reached.
    const int room = KstDisplayHeight() - 2 * GetSystemMetrics(SM_CYBORDER);
    std::vector<size_t> starts{0};
    int columnHeight = lv.items.empty() ? 0 : sizes[0].cy;
    for (size_t i = 1; i < lv.items.size(); ++i) {
        if ((lv.items[i].flags & (MF_MENUBREAK | MF_MENUBARBREAK)) || columnHeight + sizes[i].cy > room) {
            starts.push_back(i);
            columnHeight = 0;
        }
        columnHeight += sizes[i].cy;
    }
    int x = 0, height = 0;
    lv.rects.resize(lv.items.size());
    for (size_t c = 0; c < starts.size(); ++c) {
        size_t end = c + 1 < starts.size() ? starts[c + 1] : lv.items.size();
        int width = 0, y = 0;
        for (size_t i = starts[c]; i < end; ++i)
            width = std::max<int>(width, sizes[i].cx);
        for (size_t i = starts[c]; i < end; ++i) {
            lv.rects[i] = RECT{x, y, x + width, y + sizes[i].cy};
            y += sizes[i].cy;
        }
        x += width;
        height = std::max(height, y);
    }
    return SIZE{x, height};
}

// The selectable item of the column beside the selected one (dir 1 right,
// -1 left) nearest to the selected item's height; -1 when there is none.
int BesideColumn(const Level &lv, int dir) {
    if (lv.sel < 0)
        return -1;
    const RECT &from = lv.rects[static_cast<size_t>(lv.sel)];
    int column = -1, best = -1, bestDistance = 0;
    for (size_t i = 0; i < lv.items.size(); ++i) {
        const RECT &r = lv.rects[i];
        bool beside = dir > 0 ? r.left >= from.right : r.right <= from.left;
        if (!beside || !Selectable(lv.items[i]))
            continue;
        // The nearest column first, then the nearest row in it.
        if (column >= 0 && (dir > 0 ? r.left > column : r.left < column))
            continue;
        if (column != r.left)
            best = -1;
        column = r.left;
        int distance = std::abs(r.top - from.top);
        if (best < 0 || distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}

// Opens a popup for menu (index: its position in the menu it hangs from).
// (x, y) is its top-left corner unless flags align it otherwise; alt_x is
// where it goes when it would leave the screen on the right (-1: pushed in).
bool OpenPopup(Loop &l, HMENU menu, int index, int x, int y, UINT flags, int alt_x) {
    BOOL sys = kst::user::SystemMenuOwner(menu) ? TRUE : FALSE;
    SendMessageA(l.owner, WM_INITMENUPOPUP, static_cast<WPARAM>(menu.Value()), MAKELPARAM(index, sys));
    Level lv;
    lv.menu = menu;
    {
        std::lock_guard<std::recursive_mutex> lock(kst::user::MenuMutex());
        auto m = kst::user::GetMenuObj(menu);
        if (!m)
            return false;
        lv.items = m->items;
    }
    SIZE size = Layout(l.owner, lv);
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
    int sw = KstDisplayWidth(), sh = KstDisplayHeight();
    if (x + w > sw)
        x = alt_x >= 0 ? alt_x - w : sw - w;
    if (y + h > sh)
        y = sh - h;
    x = std::max(x, 0);
    y = std::max(y, 0);
    lv.popup = CreateWindowExA(WS_EX_TOPMOST, "#32768", "", WS_POPUP | WS_BORDER, x, y, w, h, l.owner, HMENU(),
                               HINSTANCE(), nullptr);
    if (!lv.popup)
        return false;
    l.levels.push_back(std::move(lv));
    ShowWindow(l.levels.back().popup, SW_SHOWNOACTIVATE);
    return true;
}

// Closes the popups from depth on.
void CloseFrom(Loop &l, size_t depth) {
    while (l.levels.size() > depth) {
        HWND p = l.levels.back().popup;
        l.levels.pop_back();
        if (IsWindow(p))
            DestroyWindow(p);
    }
}

int Step(const std::vector<MenuItem> &items, int sel, int dir) {
    int n = static_cast<int>(items.size());
    int i = sel;
    for (int k = 0; k < n; ++k) {
        i = (i < 0) ? (dir > 0 ? 0 : n - 1) : (i + dir + n) % n;
        if (Selectable(items[static_cast<size_t>(i)]))
            return i;
    }
    return sel;
}

// Opens the submenu of the selected item of level depth, beside it.
bool OpenCascade(Loop &l, size_t depth) {
    Level &lv = l.levels[depth];
    if (lv.sel < 0)
        return false;
    const MenuItem &it = lv.items[static_cast<size_t>(lv.sel)];
    if (!(it.flags & MF_POPUP) || !Enabled(it))
        return false;
    RECT pr;
    GetWindowRect(lv.popup, &pr);
    RECT ir = lv.rects[static_cast<size_t>(lv.sel)];
    int bw = GetSystemMetrics(SM_CXBORDER);
    HMENU sub = it.sub;
    int index = lv.sel;
    return OpenPopup(l, sub, index, pr.right - bw, pr.top + ir.top, 0, pr.left + bw);
}

// Selects item index of level depth; popups below it close. With open, a
// submenu item opens its submenu.
void SelectIn(Loop &l, size_t depth, int index, bool open) {
    if (depth >= l.levels.size())
        return;
    Level &lv = l.levels[depth];
    bool changed = index != lv.sel;
    if (changed || l.levels.size() > depth + 1)
        CloseFrom(l, depth + 1);
    if (changed) {
        l.levels[depth].sel = index;
        InvalidateRect(l.levels[depth].popup, nullptr, TRUE);
        if (index >= 0)
            SendSelect(l, l.levels[depth].menu, l.levels[depth].items[static_cast<size_t>(index)], index);
    }
    if (open && index >= 0 && l.levels.size() == depth + 1)
        OpenCascade(l, depth);
}

// ---------------------------------------------------------------- the bar

void SetBarHilite(Loop &l, int index, bool on) {
    if (index < 0)
        return;
    std::lock_guard<std::recursive_mutex> lock(kst::user::MenuMutex());
    auto m = kst::user::GetMenuObj(l.bar);
    if (!m || static_cast<size_t>(index) >= m->items.size())
        return;
    UINT &f = m->items[static_cast<size_t>(index)].flags;
    f = on ? (f | MF_HILITE) : (f & ~static_cast<UINT>(MF_HILITE));
}

void RedrawBar(Loop &l) {
    if (IsWindow(l.owner))
        SendMessageA(l.owner, WM_NCPAINT, 1, 0);
}

// Selects bar item index; with open its popup opens below it (the first
// item selected when first is set), or a plain item is chosen when choose.
void SelectBar(Loop &l, int index, bool open, bool first) {
    if (index != l.bar_sel || !l.levels.empty())
        CloseFrom(l, 0);
    if (index != l.bar_sel) {
        SetBarHilite(l, l.bar_sel, false);
        SetBarHilite(l, index, true);
        l.bar_sel = index;
        RedrawBar(l);
        if (index >= 0)
            SendSelect(l, l.bar, l.bar_items[static_cast<size_t>(index)], index);
    }
    if (!open || index < 0)
        return;
    const MenuItem &it = l.bar_items[static_cast<size_t>(index)];
    if (!(it.flags & MF_POPUP) || !Enabled(it))
        return;
    const RECT &r = l.bar_rects[static_cast<size_t>(index)];
    if (OpenPopup(l, it.sub, index, r.left, r.bottom, 0, -1) && first)
        SelectIn(l, 0, Step(l.levels[0].items, -1, 1), false);
}

int BarStep(const Loop &l, int dir) { return Step(l.bar_items, l.bar_sel, dir); }

// ---------------------------------------------------------------- choosing

void Choose(Loop &l, HMENU menu, const MenuItem &it) {
    if (!Selectable(it) || !Enabled(it) || (it.flags & MF_POPUP))
        return;
    l.chosen = true;
    l.choice = it.id;
    l.choice_menu = menu;
    l.done = true;
}

// A mnemonic typed: the matching item of the innermost popup (or of the bar
// when none is open) is chosen, or its submenu opened.
void Mnemonic(Loop &l, char c) {
    if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    const std::vector<MenuItem> &items = l.levels.empty() ? l.bar_items : l.levels.back().items;
    for (size_t i = 0; i < items.size(); ++i) {
        if ((items[i].flags & (MF_SEPARATOR | MF_OWNERDRAW)) || kst::user::MenuMnemonic(items[i].text) != c)
            continue;
        int index = static_cast<int>(i);
        if (l.levels.empty()) {
            SelectBar(l, index, true, true);
            if (l.levels.empty())
                Choose(l, l.bar, l.bar_items[i]);
            return;
        }
        size_t depth = l.levels.size() - 1;
        SelectIn(l, depth, index, true);
        if (l.levels.size() > depth + 1)
            SelectIn(l, depth + 1, Step(l.levels[depth + 1].items, -1, 1), false);
        else
            Choose(l, l.levels[depth].menu, l.levels[depth].items[i]);
        return;
    }
    MessageBeep(0);
}

void Key(Loop &l, WPARAM vk) {
    bool bar = static_cast<bool>(l.bar);
    switch (vk) {
    case VK_DOWN:
    case VK_UP: {
        int dir = vk == VK_DOWN ? 1 : -1;
        if (l.levels.empty()) {
            if (bar)
                SelectBar(l, l.bar_sel, true, false);
            if (!l.levels.empty())
                SelectIn(l, 0, Step(l.levels[0].items, -1, dir), false);
            return;
        }
        size_t d = l.levels.size() - 1;
        SelectIn(l, d, Step(l.levels[d].items, l.levels[d].sel, dir), false);
        return;
    }
    case VK_RIGHT:
        if (!l.levels.empty()) {
            size_t d = l.levels.size() - 1;
            if (OpenCascade(l, d)) {
                SelectIn(l, d + 1, Step(l.levels[d + 1].items, -1, 1), false);
                return;
            }
            int beside = BesideColumn(l.levels[d], 1);
            if (beside >= 0) {
                SelectIn(l, d, beside, false);
                return;
            }
        }
        if (bar)
            SelectBar(l, BarStep(l, 1), !l.levels.empty(), true);
        return;
    case VK_LEFT:
        if (!l.levels.empty()) {
            int beside = BesideColumn(l.levels.back(), -1);
            if (beside >= 0) {
                SelectIn(l, l.levels.size() - 1, beside, false);
                return;
            }
        }
        if (l.levels.size() > 1) {
            CloseFrom(l, l.levels.size() - 1);
            return;
        }
        if (bar)
            SelectBar(l, BarStep(l, -1), !l.levels.empty(), true);
        return;
    case VK_RETURN:
        if (l.levels.empty()) {
            if (bar && l.bar_sel >= 0) {
                SelectBar(l, l.bar_sel, true, true);
                if (l.levels.empty())
                    Choose(l, l.bar, l.bar_items[static_cast<size_t>(l.bar_sel)]);
            }
            return;
        }
        {
            size_t d = l.levels.size() - 1;
            Level &lv = l.levels[d];
            if (lv.sel < 0)
                return;
            if (OpenCascade(l, d))
                SelectIn(l, d + 1, Step(l.levels[d + 1].items, -1, 1), false);
            else
                Choose(l, l.levels[d].menu, l.levels[d].items[static_cast<size_t>(l.levels[d].sel)]);
        }
        return;
    case VK_ESCAPE:
        if (!l.levels.empty()) {
            CloseFrom(l, l.levels.size() - 1);
            if (l.levels.empty() && !bar)
                l.done = true;
            return;
        }
        l.done = true;
        return;
    case VK_MENU:
    case VK_F10:
        l.done = true;
        return;
    }
}

// Where a screen point falls: the innermost popup under it (*depth, *item),
// or the bar (*depth = -1, *item), or nothing (false).
bool HitTest(const Loop &l, POINT pt, int *depth, int *item) {
    for (size_t d = l.levels.size(); d-- > 0;) {
        RECT wr;
        if (!GetWindowRect(l.levels[d].popup, &wr) || !In(wr, pt))
            continue;
        POINT c = pt;
        ScreenToClient(l.levels[d].popup, &c);
        *depth = static_cast<int>(d);
        *item = -1;
        for (size_t i = 0; i < l.levels[d].rects.size(); ++i)
            if (In(l.levels[d].rects[i], c))
                *item = static_cast<int>(i);
        return true;
    }
    for (size_t i = 0; i < l.bar_rects.size(); ++i)
        if (In(l.bar_rects[i], pt) && !(l.bar_items[i].flags & MF_SEPARATOR)) {
            *depth = -1;
            *item = static_cast<int>(i);
            return true;
        }
    return false;
}

void Mouse(Loop &l, const MSG &m) {
    UINT msg = m.message;
    bool move = msg == WM_MOUSEMOVE || msg == WM_NCMOUSEMOVE;
    bool down = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_NCLBUTTONDOWN || msg == WM_NCRBUTTONDOWN;
    bool up = msg == WM_LBUTTONUP || msg == WM_RBUTTONUP || msg == WM_NCLBUTTONUP || msg == WM_NCRBUTTONUP;
    int depth = 0, item = -1;
    POINT pt{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)}; // screen coordinates, as the filter left them
    if (!HitTest(l, pt, &depth, &item)) {
        if (down)
            l.done = true; // pressed outside: dismissed
        return;
    }
    if (depth < 0) { // on the bar
        if (down) {
            if (item == l.bar_sel && !l.levels.empty())
                CloseFrom(l, 0); // a second press on an open item closes it
            else
                SelectBar(l, item, true, false);
        } else if (move) {
            if (item != l.bar_sel && !l.levels.empty())
                SelectBar(l, item, true, false);
        } else if (up && l.levels.empty() && item == l.bar_sel) {
            Choose(l, l.bar, l.bar_items[static_cast<size_t>(item)]);
        }
        return;
    }
    size_t d = static_cast<size_t>(depth);
    if (item >= 0 && Selectable(l.levels[d].items[static_cast<size_t>(item)]))
        SelectIn(l, d, item, true);
    if (up && item >= 0)
        Choose(l, l.levels[d].menu, l.levels[d].items[static_cast<size_t>(item)]);
}

void Handle(Loop &l, const MSG &m) {
    switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        switch (m.wParam) {
        case VK_DOWN:
        case VK_UP:
        case VK_LEFT:
        case VK_RIGHT:
        case VK_RETURN:
        case VK_ESCAPE:
        case VK_MENU:
        case VK_F10:
            Key(l, m.wParam);
            return;
        }
        TranslateMessage(&m);
        return;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        return;
    case WM_CHAR:
    case WM_SYSCHAR:
        Mnemonic(l, static_cast<char>(m.wParam));
        return;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDBLCLK: {
        MSG as = m;
        if (m.message == WM_LBUTTONDBLCLK || m.message == WM_NCLBUTTONDBLCLK)
            as.message = WM_LBUTTONDOWN;
        else if (m.message == WM_RBUTTONDBLCLK || m.message == WM_NCRBUTTONDBLCLK)
            as.message = WM_RBUTTONDOWN;
        Mouse(l, as);
        return;
    }
    }
    DispatchMessageA(&m);
}

// Runs the loop until a choice or a dismissal. Every message passes through
// CallMsgFilterA with MSGF_MENU first. Returns false when WM_QUIT ended it
// (the quit is posted again for the caller's loop).
void Run(Loop &l) {
    bool quit = false;
    WPARAM quit_code = 0;
    while (!l.done) {
        MSG m;
        // About to wait: the owner hears that the menu is idle.
        if (!PeekMessageA(&m, HWND(), 0, 0, PM_NOREMOVE) && IsWindow(l.owner))
            SendMessageA(l.owner, WM_ENTERIDLE, MSGF_MENU,
                         static_cast<LPARAM>(l.levels.empty() ? 0 : l.levels.back().popup.Value()));
        if (l.done)
            break;
        if (GetMessageA(&m, HWND(), 0, 0) <= 0) {
            quit = true; // WM_QUIT ends the menu and stays for the caller's loop
            quit_code = m.wParam;
            break;
        }
        // Mouse positions are given in screen coordinates while a menu is
        // tracked, whichever window is under the pointer.
        if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST)
            m.lParam = MAKELPARAM(m.pt.x, m.pt.y);
        if (CallMsgFilterA(&m, MSGF_MENU))
            continue; // the filter took it
        Handle(l, m);
        if (!IsWindow(l.owner))
            break;
        if (!l.bar && l.levels.empty())
            break; // the popup was closed
    }
    CloseFrom(l, 0);
    if (l.bar) {
        SetBarHilite(l, l.bar_sel, false);
        RedrawBar(l);
    }
    if (IsWindow(l.owner))
        SendMessageA(l.owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    if (quit)
        PostQuitMessage(static_cast<int>(quit_code));
}

} // namespace

namespace kst::user {

namespace {

// The choice of a loop: a system menu's item reaches its window as
// WM_SYSCOMMAND, any other the loop's window as WM_COMMAND.
void PostChoice(const Loop &l) {
    if (!l.chosen)
        return;
    if (HWND sys = SystemMenuOwner(l.choice_menu)) {
        if (IsWindow(sys))
            PostMessageA(sys, WM_SYSCOMMAND, l.choice, 0);
    } else if (IsWindow(l.owner)) {
        PostMessageA(l.owner, WM_COMMAND, MAKEWPARAM(l.choice, 0), 0);
    }
}

// Alt+Space: the window's system menu, below the corner of its caption.
void SystemMenuLoop(HWND hwnd) {
    if (!(GetWindowLongA(hwnd, GWL_STYLE) & WS_SYSMENU) || g_loop)
        return;
    HMENU sys = GetSystemMenu(hwnd, FALSE);
    RECT wr;
    if (!sys || !GetWindowRect(hwnd, &wr))
        return;
    RegisterPopupClass();
    Loop l;
    l.owner = hwnd;
    g_loop = &l;
    SendMessageA(hwnd, WM_ENTERMENULOOP, FALSE, 0);
    SendMessageA(hwnd, WM_INITMENU, static_cast<WPARAM>(sys.Value()), 0);
    int top = wr.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION);
    if (OpenPopup(l, sys, 0, wr.left + GetSystemMetrics(SM_CXFRAME), top, 0, -1)) {
        SelectIn(l, 0, Step(l.levels[0].items, -1, 1), false);
        Run(l);
    }
    g_loop = nullptr;
    if (IsWindow(hwnd))
        SendMessageA(hwnd, WM_EXITMENULOOP, FALSE, 0);
    PostChoice(l);
}

} // namespace

void MenuBarCommand(HWND hwnd, WPARAM cmd, LPARAM lp) {
    if ((cmd & 0xFFF0) == SC_KEYMENU && lp == ' ') {
        SystemMenuLoop(hwnd);
        return;
    }
    HMENU bar = GetMenu(hwnd);
    RECT bar_rc;
    if (!bar || g_loop || !KstUserMenuBarRect(hwnd, &bar_rc))
        return;
    RegisterPopupClass();
    Loop l;
    l.owner = hwnd;
    l.bar = bar;
    SendMessageA(hwnd, WM_ENTERMENULOOP, FALSE, 0);
    SendMessageA(hwnd, WM_INITMENU, static_cast<WPARAM>(bar.Value()), 0);
    {
        std::lock_guard<std::recursive_mutex> lock(MenuMutex());
        if (auto m = GetMenuObj(bar))
            l.bar_items = m->items;
    }
    if (l.bar_items.empty() || !IsWindow(hwnd)) { // emptied or destroyed meanwhile
        if (IsWindow(hwnd))
            SendMessageA(hwnd, WM_EXITMENULOOP, FALSE, 0);
        return;
    }
    HDC dc = GetDC(HWND());
    l.bar_rects = BarItemRects(hwnd, dc, bar_rc, l.bar_items);
    ReleaseDC(HWND(), dc);
    g_loop = &l;
    if ((cmd & 0xFFF0) == SC_MOUSEMENU) {
        int depth = 0, item = -1;
        if (HitTest(l, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}, &depth, &item) && depth < 0)
            SelectBar(l, item, true, false);
        else
            l.done = true;
    } else if (lp) {
        // Alt+letter: the bar item with that mnemonic opens.
        char c = static_cast<char>(lp);
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        int found = -1;
        for (size_t i = 0; i < l.bar_items.size() && found < 0; ++i)
            if (!(l.bar_items[i].flags & (MF_SEPARATOR | MF_OWNERDRAW)) && MenuMnemonic(l.bar_items[i].text) == c)
                found = static_cast<int>(i);
        if (found < 0) {
            MessageBeep(0);
            l.done = true;
        } else {
            SelectBar(l, found, true, true);
            if (l.levels.empty())
                Choose(l, l.bar, l.bar_items[static_cast<size_t>(found)]);
        }
    } else {
        SelectBar(l, Step(l.bar_items, -1, 1), false, false); // alt or F10: the bar is selected
    }
    Run(l);
    g_loop = nullptr;
    if (IsWindow(hwnd))
        SendMessageA(hwnd, WM_EXITMENULOOP, FALSE, 0);
    PostChoice(l);
}

} // namespace kst::user

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT *) {
    if (!kst::user::GetMenuObj(menu)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    if (!IsWindow(owner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (g_loop) { // a menu is already being tracked
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RegisterPopupClass();
    Loop l;
    l.owner = owner;
    g_loop = &l;
    if (!OpenPopup(l, menu, 0, x, y, flags, -1)) {
        g_loop = nullptr;
        return FALSE;
    }
    Run(l);
    g_loop = nullptr;
    if (flags & TPM_RETURNCMD)
        return l.chosen ? static_cast<BOOL>(l.choice) : 0;
    if (l.chosen && !(flags & TPM_NONOTIFY))
        PostMessageA(owner, WM_COMMAND, MAKEWPARAM(l.choice, 0), 0);
    return TRUE;
}
