// The layer's tab control (class PL_TAB_CLASS) and its pages. A page's
// controls come from a dialog template and are made children of the dialog
// that holds the tab control, placed in the control's area below the tabs:
// the dialog finds them by id and hears from them directly, as if they were
// its own. Selecting a tab shows its page's controls and hides the others'.
#include <map>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr int kTabHeight = 20, kTabPad = 12, kPageInset = 4;

struct Page {
    int32_t number = 0;
    std::string caption;
    std::vector<HWND> controls;
    RECT tab{};
};

struct TabState {
    std::vector<Page> pages;
    int32_t current = -1; // a page number
};

std::map<HWND, TabState> &Tabs() {
    static std::map<HWND, TabState> tabs;
    return tabs;
}

TabState *StateOf(HWND tab) {
    auto it = Tabs().find(tab);
    return it == Tabs().end() ? nullptr : &it->second;
}

Page *PageOf(TabState *s, int32_t number) {
    for (Page &p : s->pages)
        if (p.number == number)
            return &p;
    return nullptr;
}

// The tabs' rectangles, side by side from the left, as wide as their text.
void LayoutTabs(HWND tab, TabState *s) {
    HDC dc = GetDC(tab);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    int x = 0;
    for (Page &p : s->pages) {
        SIZE size{};
        GetTextExtentPoint32A(dc, p.caption.c_str(), int(p.caption.size()), &size);
        p.tab = RECT{x, 0, x + size.cx + 2 * kTabPad, kTabHeight};
        x = p.tab.right;
    }
    SelectObject(dc, old);
    ReleaseDC(tab, dc);
}

void ShowPage(TabState *s, int32_t number) {
    for (Page &p : s->pages)
        for (HWND c : p.controls)
            if (IsWindow(c))
                ShowWindow(c, p.number == number ? SW_SHOW : SW_HIDE);
    s->current = number;
}

void Paint(HWND tab) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(tab, &ps);
    TabState *s = StateOf(tab);
    RECT all;
    GetClientRect(tab, &all);
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    RECT body{all.left, kTabHeight - 1, all.right, all.bottom};
    DrawEdge(dc, &body, EDGE_RAISED, BF_RECT);
    if (s) {
        HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        for (Page &p : s->pages) {
            RECT r = p.tab;
            if (p.number != s->current)
                r.top += 2;
            DrawEdge(dc, &r, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
            DrawTextA(dc, p.caption.c_str(), int(p.caption.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        SelectObject(dc, old);
    }
    EndPaint(tab, &ps);
}

// A click on a tab selects its page; the parent hears of the change.
void Click(HWND tab, LPARAM lParam) {
    TabState *s = StateOf(tab);
    if (!s)
        return;
    const POINT pt{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
    for (Page &p : s->pages)
        if (pt.x >= p.tab.left && pt.x < p.tab.right && pt.y >= p.tab.top && pt.y < p.tab.bottom) {
            if (p.number == s->current)
                return;
            ShowPage(s, p.number);
            InvalidateRect(tab, nullptr, TRUE);
            SendMessageA(GetParent(tab), WM_COMMAND, MAKEWPARAM(UINT(GetDlgCtrlID(tab)), PL_TN_SELCHANGE),
                         LPARAM(tab.Value()));
            return;
        }
}

LRESULT CALLBACK TabProc(HWND tab, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        Tabs()[tab] = TabState{};
        return 0;
    case WM_DESTROY:
        Tabs().erase(tab);
        return 0;
    case WM_PAINT:
        Paint(tab);
        return 0;
    case WM_LBUTTONDOWN:
        Click(tab, lParam);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_KEYDOWN:
        if (TabState *s = StateOf(tab); s && (wParam == VK_LEFT || wParam == VK_RIGHT) && !s->pages.empty()) {
            size_t at = 0;
            for (size_t i = 0; i < s->pages.size(); ++i)
                if (s->pages[i].number == s->current)
                    at = i;
            at = wParam == VK_LEFT ? (at + s->pages.size() - 1) % s->pages.size() : (at + 1) % s->pages.size();
            const RECT &r = s->pages[at].tab;
            Click(tab, MAKELPARAM(r.left + 1, r.top + kTabHeight / 2));
        }
        return 0;
    default:
        return DefWindowProcA(tab, message, wParam, lParam);
    }
}

INT_PTR CALLBACK PageTemplateProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

} // namespace

BOOL PlRegisterTabControl(void) {
    WNDCLASSA wc{};
    if (GetClassInfoA(HINSTANCE(), PL_TAB_CLASS, &wc))
        return TRUE;
    wc.lpfnWndProc = TabProc;
    wc.lpszClassName = PL_TAB_CLASS;
    wc.style = CS_GLOBALCLASS;
    wc.hCursor = LoadCursorA(HINSTANCE(), IDC_ARROW);
    return RegisterClassA(&wc) != 0;
}

BOOL PlAddTab(HWND tab, LPCSTR caption, int32_t page) {
    TabState *s = StateOf(tab);
    if (!s || PageOf(s, page))
        return PlReportError(PL_ERROR_PLATFORM, "tab") != 0;
    Page p;
    p.number = page;
    p.caption = caption ? caption : "";
    s->pages.push_back(p);
    LayoutTabs(tab, s);
    if (s->current < 0)
        s->current = page;
    InvalidateRect(tab, nullptr, TRUE);
    return TRUE;
}

BOOL PlAddTabPage(HWND tab, LPCSTR caption, int32_t page, HINSTANCE module, LPCSTR templateName) {
    if (!PlAddTab(tab, caption, page))
        return FALSE;
    TabState *s = StateOf(tab);
    HWND dialog = GetParent(tab);
    // The template's controls are made in a page of its own, then handed to
    // the dialog, moved into the tab control's area below the tabs.
    HWND made = CreateDialogParamA(module, templateName, dialog, PageTemplateProc, 0);
    if (!made) {
        PlRemoveTab(tab, page);
        return PlReportError(PL_ERROR_PLATFORM, templateName) != 0;
    }
    RECT area{};
    GetWindowRect(tab, &area);
    POINT origin{area.left + kPageInset, area.top + kTabHeight + kPageInset};
    ScreenToClient(dialog, &origin);
    std::vector<HWND> children;
    for (HWND c = GetWindow(made, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        children.push_back(c);
    Page *p = PageOf(s, page);
    for (HWND c : children) {
        RECT r{};
        GetWindowRect(c, &r);
        POINT at{r.left, r.top};
        ScreenToClient(made, &at);
        SetParent(c, dialog);
        MoveWindow(c, origin.x + at.x, origin.y + at.y, r.right - r.left, r.bottom - r.top, FALSE);
        ShowWindow(c, s->current == page ? SW_SHOW : SW_HIDE);
        p->controls.push_back(c);
    }
    DestroyWindow(made);
    return TRUE;
}

BOOL PlRemoveTab(HWND tab, int32_t page) {
    TabState *s = StateOf(tab);
    if (!s)
        return FALSE;
    for (size_t i = 0; i < s->pages.size(); ++i)
        if (s->pages[i].number == page) {
            for (HWND c : s->pages[i].controls)
                if (IsWindow(c))
                    DestroyWindow(c);
            s->pages.erase(s->pages.begin() + ptrdiff_t(i));
            if (s->current == page)
                s->current = s->pages.empty() ? -1 : s->pages.front().number;
            if (s->current >= 0)
                ShowPage(s, s->current);
            LayoutTabs(tab, s);
            InvalidateRect(tab, nullptr, TRUE);
            return TRUE;
        }
    return FALSE;
}

BOOL PlSelectTab(HWND tab, int32_t page) {
    TabState *s = StateOf(tab);
    if (!s || !PageOf(s, page))
        return FALSE;
    ShowPage(s, page);
    InvalidateRect(tab, nullptr, TRUE);
    return TRUE;
}

int32_t PlGetCurrentTab(HWND tab) {
    TabState *s = StateOf(tab);
    return s ? s->current : -1;
}
