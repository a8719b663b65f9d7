// The "ListBox" control (and "ComboLBox", the list of a combo box): single,
// multiple and extended selection, sorting, owner-drawn fixed and variable
// items, tab stops, several columns, LB_DIR, item data and the LBN_*
// notifications.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/base/collate.h"
#include "platform/base/lstr.h"
#include "platform/kernel/file.h"
#include "platform/user/controls/control_common.h"
#include "platform/user/controls/listbox_private.h"

namespace kst::user::ctl {
namespace {

struct Item {
    std::string text;
    ULONG_PTR data = 0;
    bool selected = false;
    int height = 0; // owner-drawn variable items
};

struct ListBox {
    std::vector<Item> items;
    int cur = -1;    // the selection of a single-selection list
    int caret = -1;  // the item with the focus rectangle
    int anchor = -1; // where an extended selection started
    int top = 0;
    int item_height = 0;
    int column_width = 0;
    int h_extent = 0;
    std::vector<int> tabs;
    HFONT font;
    bool focused = false;
    bool tracking = false;
    bool redraw = true;
    HWND combo; // the combo box this list belongs to
};

PerWindow<ListBox> g_lists;

DWORD Style(HWND h) { return StyleOf(h); }
bool OwnerDraw(HWND h) { return (Style(h) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
bool HasStrings(HWND h) { return !OwnerDraw(h) || (Style(h) & LBS_HASSTRINGS); }
bool MultiSel(HWND h) { return (Style(h) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
int Count(const ListBox &l) { return static_cast<int>(l.items.size()); }

// Where owner-draw messages and notifications go, and as whom.
HWND Owner(HWND h, const ListBox &l) { return l.combo ? GetParent(l.combo) : GetParent(h); }
UINT CtlType(const ListBox &l) { return l.combo ? ODT_COMBOBOX : ODT_LISTBOX; }
UINT CtlId(HWND h, const ListBox &l) { return static_cast<UINT>(GetDlgCtrlID(l.combo ? l.combo : h)); }
HWND Self(HWND h, const ListBox &l) { return l.combo ? l.combo : h; }

void NotifyLb(HWND h, const ListBox &l, int code) {
    if (l.combo) {
        SendMessageA(l.combo, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(h), code), L(h));
        return;
    }
    if (Style(h) & LBS_NOTIFY)
        Notify(h, code);
}

int FontHeight(HWND h, const ListBox &l) {
    HDC dc = GetDC(h);
    HGDIOBJ old = UseFont(dc, l.font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(h, dc);
    return tm.tmHeight > 0 ? tm.tmHeight : 1;
}

int Measure(HWND h, ListBox &l, int index, ULONG_PTR data) {
    MEASUREITEMSTRUCT mi{};
    mi.CtlType = CtlType(l);
    mi.CtlID = CtlId(h, l);
    mi.itemID = static_cast<UINT>(index);
    RECT rc;
    GetClientRect(h, &rc);
    mi.itemWidth = static_cast<UINT>(rc.right - rc.left);
    mi.itemHeight = static_cast<UINT>(l.item_height ? l.item_height : FontHeight(h, l));
    mi.itemData = data;
    SendMessageA(Owner(h, l), WM_MEASUREITEM, mi.CtlID, reinterpret_cast<LPARAM>(&mi));
    return static_cast<int>(mi.itemHeight);
}

int HeightOf(HWND h, const ListBox &l, int i) {
    if ((Style(h) & LBS_OWNERDRAWVARIABLE) && i >= 0 && i < Count(l))
        return std::max(1, l.items[static_cast<size_t>(i)].height);
    return std::max(1, l.item_height);
}

int Columns(HWND h, const ListBox &l) {
    if (!(Style(h) & LBS_MULTICOLUMN))
        return 1;
    RECT rc;
    GetClientRect(h, &rc);
    int cw = l.column_width > 0 ? l.column_width : 120;
    return std::max(1, (rc.right - rc.left) / cw);
}

int RowsShown(HWND h, const ListBox &l) {
    RECT rc;
    GetClientRect(h, &rc);
    return std::max(1, (rc.bottom - rc.top) / std::max(1, l.item_height));
}

// The rectangle of item i in client coordinates (it may lie outside).
RECT ItemRect(HWND h, const ListBox &l, int i) {
    RECT rc;
    GetClientRect(h, &rc);
    if (Style(h) & LBS_MULTICOLUMN) {
        int rows = RowsShown(h, l);
        int cw = l.column_width > 0 ? l.column_width : 120;
        int col = (i - l.top) >= 0 ? (i - l.top) / rows : -1 - (l.top - i - 1) / rows;
        int row = ((i - l.top) % rows + rows) % rows;
        return RECT{col * cw, row * l.item_height, col * cw + cw, (row + 1) * l.item_height};
    }
    int y = 0;
    if (i >= l.top)
        for (int k = l.top; k < i; ++k)
            y += HeightOf(h, l, k);
    else
        for (int k = i; k < l.top; ++k)
            y -= HeightOf(h, l, k);
    return RECT{rc.left - 0, y, rc.right, y + HeightOf(h, l, i)};
}

int ItemAt(HWND h, const ListBox &l, POINT p, bool *outside) {
    RECT rc;
    GetClientRect(h, &rc);
    *outside = !PtInRect(&rc, p);
    if (Count(l) == 0)
        return -1;
    if (Style(h) & LBS_MULTICOLUMN) {
        int rows = RowsShown(h, l);
        int cw = l.column_width > 0 ? l.column_width : 120;
        int i = l.top + std::max(0, p.x / cw) * rows + std::clamp(p.y / std::max(1, l.item_height), 0, rows - 1);
        return std::clamp(i, 0, Count(l) - 1);
    }
    int y = 0;
    if (p.y < 0)
        return std::max(0, l.top - 1);
    for (int i = l.top; i < Count(l); ++i) {
        y += HeightOf(h, l, i);
        if (p.y < y)
            return i;
    }
    *outside = true;
    return Count(l) - 1;
}

// How many items from top fit on the page.
int PageItems(HWND h, const ListBox &l) {
    if (Style(h) & LBS_MULTICOLUMN)
        return RowsShown(h, l) * Columns(h, l);
    RECT rc;
    GetClientRect(h, &rc);
    int y = 0, n = 0;
    for (int i = l.top; i < Count(l); ++i) {
        y += HeightOf(h, l, i);
        if (y > rc.bottom - rc.top)
            break;
        ++n;
    }
    return std::max(1, n);
}

void Redraw(HWND h, const ListBox &l) {
    if (l.redraw)
        InvalidateRect(h, nullptr, TRUE);
}

void UpdateScroll(HWND h, ListBox &l) {
    if (Style(h) & LBS_MULTICOLUMN) {
        if (Style(h) & WS_HSCROLL) {
            int rows = RowsShown(h, l);
            SCROLLINFO si{sizeof si,
                          SIF_RANGE | SIF_PAGE | SIF_POS,
                          0,
                          (Count(l) + rows - 1) / rows - 1,
                          static_cast<UINT>(Columns(h, l)),
                          l.top / rows,
                          0};
            SetScrollInfo(h, SB_HORZ, &si, l.redraw);
        }
        return;
    }
    if (Style(h) & WS_VSCROLL) {
        SCROLLINFO si{sizeof si,
                      SIF_RANGE | SIF_PAGE | SIF_POS,
                      0,
                      std::max(0, Count(l) - 1),
                      static_cast<UINT>(PageItems(h, l)),
                      l.top,
                      0};
        if (Style(h) & LBS_DISABLENOSCROLL)
            si.fMask |= SIF_DISABLENOSCROLL;
        SetScrollInfo(h, SB_VERT, &si, l.redraw);
    }
}

void SetTop(HWND h, ListBox &l, int top) {
    int max_top = Count(l) - 1;
    if (!(Style(h) & LBS_MULTICOLUMN)) {
        // The last page is full where it can be.
        RECT rc;
        GetClientRect(h, &rc);
        int y = 0, k = Count(l);
        while (k > 0 && y + HeightOf(h, l, k - 1) <= rc.bottom - rc.top)
            y += HeightOf(h, l, --k);
        max_top = std::min(max_top, k);
    } else {
        int rows = RowsShown(h, l);
        top = top / rows * rows;
    }
    top = std::clamp(top, 0, std::max(0, max_top));
    if (top != l.top) {
        l.top = top;
        Redraw(h, l);
    }
    UpdateScroll(h, l);
}

void ShowItem(HWND h, ListBox &l, int i) {
    if (i < 0 || i >= Count(l))
        return;
    if (Style(h) & LBS_MULTICOLUMN) {
        int rows = RowsShown(h, l), page = rows * Columns(h, l);
        if (i < l.top)
            SetTop(h, l, i);
        else if (i >= l.top + page)
            SetTop(h, l, i - page + rows);
        return;
    }
    if (i < l.top) {
        SetTop(h, l, i);
        return;
    }
    RECT rc;
    GetClientRect(h, &rc);
    int top = l.top;
    while (top < i && ItemRect(h, l, i).bottom > rc.bottom) {
        ++l.top;
        ++top;
    }
    l.top = top;
    SetTop(h, l, top);
    Redraw(h, l);
}

int Compare(HWND h, ListBox &l, const Item &a, int ia, const Item &b, int ib) {
    if (HasStrings(h))
        return lstrcmpiA(a.text.c_str(), b.text.c_str());
    COMPAREITEMSTRUCT ci{};
    ci.CtlType = CtlType(l);
    ci.CtlID = CtlId(h, l);
    ci.hwndItem = Self(h, l);
    ci.itemID1 = static_cast<UINT>(ia);
    ci.itemData1 = a.data;
    ci.itemID2 = static_cast<UINT>(ib);
    ci.itemData2 = b.data;
    return static_cast<int>(SendMessageA(Owner(h, l), WM_COMPAREITEM, ci.CtlID, reinterpret_cast<LPARAM>(&ci)));
}

int Insert(HWND h, ListBox &l, int at, LPARAM lp, bool sorted) {
    Item it;
    if (HasStrings(h)) {
        const char *s = reinterpret_cast<const char *>(lp);
        it.text = s ? s : "";
    } else {
        it.data = static_cast<ULONG_PTR>(lp);
    }
    if (sorted) {
        at = 0;
        while (at < Count(l) && Compare(h, l, l.items[static_cast<size_t>(at)], at, it, -1) <= 0)
            ++at;
    } else if (at < 0 || at > Count(l)) {
        if (at != -1)
            return LB_ERR;
        at = Count(l);
    }
    if (Style(h) & LBS_OWNERDRAWVARIABLE)
        it.height = Measure(h, l, at, HasStrings(h) ? static_cast<ULONG_PTR>(lp) : it.data);
    l.items.insert(l.items.begin() + at, std::move(it));
    if (l.cur >= at)
        ++l.cur;
    if (l.caret >= at)
        ++l.caret;
    if (l.anchor >= at)
        ++l.anchor;
    Redraw(h, l);
    UpdateScroll(h, l);
    return at;
}

void DeleteNotify(HWND h, ListBox &l, int i) {
    const Item &it = l.items[static_cast<size_t>(i)];
    if (!OwnerDraw(h) && !it.data)
        return;
    DELETEITEMSTRUCT di{};
    di.CtlType = CtlType(l);
    di.CtlID = CtlId(h, l);
    di.itemID = static_cast<UINT>(i);
    di.hwndItem = Self(h, l);
    di.itemData = it.data;
    SendMessageA(Owner(h, l), WM_DELETEITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
}

int Delete(HWND h, ListBox &l, int i) {
    if (i < 0 || i >= Count(l))
        return LB_ERR;
    DeleteNotify(h, l, i);
    l.items.erase(l.items.begin() + i);
    auto fix = [&](int &v) {
        if (v == i)
            v = -1;
        else if (v > i)
            --v;
    };
    fix(l.cur);
    fix(l.anchor);
    if (l.caret >= Count(l))
        l.caret = Count(l) - 1;
    SetTop(h, l, l.top);
    Redraw(h, l);
    return Count(l);
}

void Reset(HWND h, ListBox &l) {
    for (int i = Count(l) - 1; i >= 0; --i)
        DeleteNotify(h, l, i);
    l.items.clear();
    l.cur = l.caret = l.anchor = -1;
    l.top = 0;
    Redraw(h, l);
    UpdateScroll(h, l);
}

int Find(HWND h, ListBox &l, int after, const char *s, bool exact) {
    int n = Count(l);
    if (n == 0)
        return LB_ERR;
    int start = (after < -1 || after >= n) ? 0 : after + 1;
    for (int k = 0; k < n; ++k) {
        int i = (start + k) % n;
        const Item &it = l.items[static_cast<size_t>(i)];
        if (!HasStrings(h)) {
            if (it.data == reinterpret_cast<ULONG_PTR>(s))
                return i;
            continue;
        }
        size_t len = std::strlen(s);
        if (exact ? lstrcmpiA(it.text.c_str(), s) == 0
                  : (it.text.size() >= len && CompareStringA(0, NORM_IGNORECASE, it.text.c_str(), static_cast<int>(len),
                                                             s, static_cast<int>(len)) == 2))
            return i;
    }
    return LB_ERR;
}

void SetCaret(HWND h, ListBox &l, int i) {
    if (l.caret == i)
        return;
    l.caret = i;
    Redraw(h, l);
}

bool SelectOnly(HWND h, ListBox &l, int i) {
    bool changed = false;
    if (MultiSel(h)) {
        for (int k = 0; k < Count(l); ++k) {
            bool want = k == i;
            if (l.items[static_cast<size_t>(k)].selected != want) {
                l.items[static_cast<size_t>(k)].selected = want;
                changed = true;
            }
        }
    } else if (l.cur != i) {
        l.cur = i;
        changed = true;
    }
    if (changed)
        Redraw(h, l);
    return changed;
}

void SelectRange(HWND h, ListBox &l, int a, int b, bool on) {
    if (a > b)
        std::swap(a, b);
    for (int k = std::max(0, a); k <= b && k < Count(l); ++k)
        l.items[static_cast<size_t>(k)].selected = on;
    Redraw(h, l);
}

bool IsSelected(HWND h, const ListBox &l, int i) {
    return MultiSel(h) ? (i >= 0 && i < Count(l) && l.items[static_cast<size_t>(i)].selected) : i == l.cur;
}

// The user moved to item i (keys or mouse) with the given modifiers.
void UserSelect(HWND h, ListBox &l, int i, bool shift, bool ctrl, bool toggle) {
    if (i < 0 || i >= Count(l) || (Style(h) & LBS_NOSEL))
        return;
    bool changed = false;
    DWORD s = Style(h);
    if (s & LBS_MULTIPLESEL) {
        if (toggle) {
            l.items[static_cast<size_t>(i)].selected = !l.items[static_cast<size_t>(i)].selected;
            changed = true;
        }
    } else if (s & LBS_EXTENDEDSEL) {
        if (shift && l.anchor >= 0) {
            if (!ctrl)
                for (auto &it : l.items)
                    it.selected = false;
            SelectRange(h, l, l.anchor, i, true);
            changed = true;
        } else if (ctrl) {
            if (toggle) {
                l.items[static_cast<size_t>(i)].selected = !l.items[static_cast<size_t>(i)].selected;
                changed = true;
            }
            l.anchor = i;
        } else {
            changed = SelectOnly(h, l, i);
            l.anchor = i;
        }
    } else {
        changed = SelectOnly(h, l, i);
    }
    SetCaret(h, l, i);
    ShowItem(h, l, i);
    Redraw(h, l);
    if (changed)
        NotifyLb(h, l, LBN_SELCHANGE);
}

void DrawItem(HWND h, ListBox &l, HDC dc, int i, const RECT &rc) {
    bool sel = IsSelected(h, l, i);
    bool focus = l.focused && l.caret == i;
    if (OwnerDraw(h)) {
        DRAWITEMSTRUCT di{};
        di.CtlType = CtlType(l);
        di.CtlID = CtlId(h, l);
        di.itemID = static_cast<UINT>(i);
        di.itemAction = ODA_DRAWENTIRE;
        di.itemState = (sel ? ODS_SELECTED : 0) | (focus ? ODS_FOCUS : 0) | (IsWindowEnabled(h) ? 0 : ODS_DISABLED);
        di.hwndItem = Self(h, l);
        di.hDC = dc;
        di.rcItem = rc;
        di.itemData = i >= 0 && i < Count(l) ? l.items[static_cast<size_t>(i)].data : 0;
        SendMessageA(Owner(h, l), WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
        return;
    }
    const Item &it = l.items[static_cast<size_t>(i)];
    COLORREF text = GetTextColor(dc);
    if (sel) {
        FillRect(dc, &rc, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    SetBkMode(dc, TRANSPARENT);
    if (Style(h) & LBS_USETABSTOPS) {
        std::vector<INT> tabs(l.tabs.begin(), l.tabs.end());
        LONG base = GetDialogBaseUnits();
        for (INT &t : tabs)
            t = t * LOWORD(base) / 4;
        if (tabs.empty())
            tabs.push_back(2 * 4 * LOWORD(base)); // every 8 characters
        TabbedTextOutA(dc, rc.left + 1, rc.top, it.text.c_str(), static_cast<int>(it.text.size()),
                       static_cast<int>(tabs.size()), tabs.data(), rc.left + 1);
    } else {
        RECT r = rc;
        r.left += 1;
        DrawTextA(dc, it.text.c_str(), static_cast<int>(it.text.size()), &r, DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
    }
    SetTextColor(dc, text);
    if (focus)
        DrawFocusRect(dc, &rc);
}

void Paint(HWND h, ListBox &l, HDC dc) {
    RECT rc;
    GetClientRect(h, &rc);
    HBRUSH br = CtlColor(l.combo ? l.combo : h, dc, WM_CTLCOLORLISTBOX);
    FillRect(dc, &rc, br ? br : GetSysColorBrush(COLOR_WINDOW));
    if (!IsWindowEnabled(h))
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    HGDIOBJ old = UseFont(dc, l.font);
    for (int i = l.top; i < Count(l); ++i) {
        RECT r = ItemRect(h, l, i);
        if (r.top >= rc.bottom || r.left >= rc.right)
            break;
        DrawItem(h, l, dc, i, r);
    }
    if (Count(l) == 0 && OwnerDraw(h) && l.focused) {
        // An empty owner-drawn list is asked to draw its focus.
        DRAWITEMSTRUCT di{};
        di.CtlType = CtlType(l);
        di.CtlID = CtlId(h, l);
        di.itemID = static_cast<UINT>(-1);
        di.itemAction = ODA_FOCUS;
        di.itemState = ODS_FOCUS;
        di.hwndItem = Self(h, l);
        di.hDC = dc;
        di.rcItem = RECT{rc.left, rc.top, rc.right, rc.top + l.item_height};
        SendMessageA(Owner(h, l), WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
    }
    SelectObject(dc, old);
}

int Dir(HWND h, ListBox &l, UINT attr, const char *spec) {
    if (!spec)
        return LB_ERR;
    WIN32_FIND_DATAA fd;
    HANDLE f = FindFirstFileA(spec, &fd);
    int last = LB_ERR;
    auto add = [&](const std::string &s) {
        int at = Insert(h, l, -1, reinterpret_cast<LPARAM>(s.c_str()), (Style(h) & LBS_SORT) != 0);
        last = std::max(last, at);
    };
    if (f.Value() != 0 && f != INVALID_HANDLE_VALUE) {
        do {
            bool dir = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            if (dir && std::strcmp(fd.cFileName, ".") == 0)
                continue;
            if (dir) {
                if (attr & DDL_DIRECTORY)
                    add("[" + std::string(fd.cFileName) + "]");
                continue;
            }
            if (attr & DDL_EXCLUSIVE) {
                // Only files with one of the attributes asked for.
                if (!(fd.dwFileAttributes & attr & (DDL_READONLY | DDL_HIDDEN | DDL_SYSTEM | DDL_ARCHIVE)))
                    continue;
            }
            add(fd.cFileName);
        } while (FindNextFileA(f, &fd));
        FindClose(f);
    }
    return last;
}

bool KeyDown(HWND h, ListBox &l, WPARAM vk) {
    int n = Count(l);
    if (n == 0)
        return false;
    bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    int from = l.caret >= 0 ? l.caret : (MultiSel(h) ? 0 : l.cur);
    int to = from;
    int page = std::max(1, PageItems(h, l) - 1);
    bool multicol = (Style(h) & LBS_MULTICOLUMN) != 0;
    int rows = multicol ? RowsShown(h, l) : 1;
    switch (vk) {
    case VK_UP:
        to = from - 1;
        break;
    case VK_DOWN:
        to = from + 1;
        break;
    case VK_LEFT:
        to = multicol ? from - rows : from - 1;
        break;
    case VK_RIGHT:
        to = multicol ? from + rows : from + 1;
        break;
    case VK_PRIOR:
        to = from - page;
        break;
    case VK_NEXT:
        to = from + page;
        break;
    case VK_HOME:
        to = 0;
        break;
    case VK_END:
        to = n - 1;
        break;
    case VK_SPACE:
        if (Style(h) & LBS_MULTIPLESEL)
            UserSelect(h, l, from < 0 ? 0 : from, false, false, true);
        else if ((Style(h) & LBS_EXTENDEDSEL) && from >= 0)
            UserSelect(h, l, from, shift, true, true);
        return true;
    default:
        return false;
    }
    // Without a current item a moving key starts at the first; End and
    // Home still go where they say.
    if (from < 0 && vk != VK_END && vk != VK_HOME)
        to = 0;
    to = std::clamp(to, 0, n - 1);
    if (Style(h) & LBS_MULTIPLESEL) {
        SetCaret(h, l, to);
        ShowItem(h, l, to);
    } else {
        UserSelect(h, l, to, shift && (Style(h) & LBS_EXTENDEDSEL), ctrl && (Style(h) & LBS_EXTENDEDSEL), false);
    }
    return true;
}

} // namespace

LRESULT ListBoxMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool in_combo) {
    if (msg == WM_NCCREATE) {
        auto nl = g_lists.Make(h);
        if (in_combo) {
            auto *cs = reinterpret_cast<CREATESTRUCTA *>(lp);
            nl->combo = HWND::FromValue(static_cast<uint32_t>(reinterpret_cast<ULONG_PTR>(cs->lpCreateParams)));
        }
    }
    auto held = g_lists.Get(h);
    ListBox *lb = held.get();
    if (!lb)
        return DefWindowProcA(h, msg, wp, lp);
    ListBox &l = *lb;
    switch (msg) {
    case WM_CREATE:
        l.item_height = FontHeight(h, l);
        if (Style(h) & LBS_OWNERDRAWFIXED)
            l.item_height = Measure(h, l, 0, 0);
        if (Style(h) & LBS_MULTICOLUMN)
            l.column_width = 120;
        UpdateScroll(h, l);
        return 0;
    case WM_NCDESTROY: {
        Reset(h, l);
        LRESULT r = DefWindowProcA(h, msg, wp, lp);
        g_lists.Drop(h);
        return r;
    }
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
        l.font = HFONT::FromValue(static_cast<uint32_t>(wp));
        if (!OwnerDraw(h))
            l.item_height = FontHeight(h, l);
        UpdateScroll(h, l);
        if (LOWORD(lp))
            InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return static_cast<LRESULT>(l.font.Value());
    case WM_SETREDRAW:
        l.redraw = wp != 0;
        if (l.redraw) {
            UpdateScroll(h, l);
            InvalidateRect(h, nullptr, TRUE);
        }
        return 0;
    case WM_SIZE:
        SetTop(h, l, l.top);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        Paint(h, l, dc);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_ENABLE:
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_SETFOCUS:
        l.focused = true;
        if (l.caret < 0 && Count(l) > 0)
            l.caret = MultiSel(h) ? 0 : std::max(0, l.cur);
        Redraw(h, l);
        NotifyLb(h, l, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        l.focused = false;
        Redraw(h, l);
        NotifyLb(h, l, LBN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        bool outside;
        int i = ItemAt(h, l, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}, &outside);
        if (l.combo && outside && (GetWindowLongA(h, GWL_STYLE) & WS_POPUP)) {
            // A click outside a dropped list closes it.
            SendMessageA(l.combo, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(h), KST_LBN_COMBO_CANCEL), L(h));
            return 0;
        }
        if (!l.combo && GetFocus() != h)
            SetFocus(h);
        // The capture is taken before the owner hears of the selection: an
        // owner that runs a modal loop meanwhile (a message box) takes it
        // away, and the list never holds it after the button went up there.
        if (!l.combo) {
            SetCapture(h);
            l.tracking = true;
        }
        if (i >= 0 && !outside) {
            UserSelect(h, l, i, (wp & MK_SHIFT) != 0, (wp & MK_CONTROL) != 0, true);
            if (msg == WM_LBUTTONDBLCLK)
                NotifyLb(h, l, LBN_DBLCLK);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        if (l.tracking || (l.combo && (wp & MK_LBUTTON))) {
            bool outside;
            int i = ItemAt(h, l, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}, &outside);
            if (i >= 0 && !(Style(h) & LBS_MULTIPLESEL) && !IsSelected(h, l, i))
                UserSelect(h, l, i, (Style(h) & LBS_EXTENDEDSEL) != 0, false, false);
        }
        return 0;
    case WM_LBUTTONUP:
        if (l.tracking) {
            l.tracking = false;
            ReleaseCapture();
        }
        if (l.combo && (GetWindowLongA(h, GWL_STYLE) & WS_POPUP)) {
            RECT rc;
            GetClientRect(h, &rc);
            if (PtInRect(&rc, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}))
                SendMessageA(l.combo, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(h), KST_LBN_COMBO_CHOSEN), L(h));
        }
        return 0;
    case WM_CAPTURECHANGED:
        l.tracking = false;
        return 0;
    case WM_KEYDOWN: {
        if ((Style(h) & LBS_WANTKEYBOARDINPUT) && !l.combo) {
            LRESULT r = SendMessageA(GetParent(h), WM_VKEYTOITEM, MAKEWPARAM(wp, l.caret), L(h));
            if (r == -2)
                return 0;
            if (r >= 0) {
                UserSelect(h, l, static_cast<int>(r), false, false, false);
                return 0;
            }
        }
        return KeyDown(h, l, wp) ? 0 : DefWindowProcA(h, msg, wp, lp);
    }
    case WM_CHAR: {
        if ((Style(h) & LBS_WANTKEYBOARDINPUT) && !l.combo && !HasStrings(h)) {
            LRESULT r = SendMessageA(GetParent(h), WM_CHARTOITEM, MAKEWPARAM(wp, l.caret), L(h));
            if (r >= 0)
                UserSelect(h, l, static_cast<int>(r), false, false, false);
            return 0;
        }
        if (!HasStrings(h) || wp < 0x20)
            return 0;
        char s[2] = {static_cast<char>(wp), 0};
        int i = Find(h, l, l.caret, s, false);
        if (i >= 0)
            UserSelect(h, l, i, false, false, false);
        return 0;
    }
    case WM_VSCROLL:
    case WM_HSCROLL: {
        int step = (Style(h) & LBS_MULTICOLUMN) ? RowsShown(h, l) : 1;
        int page = PageItems(h, l);
        switch (LOWORD(wp)) {
        case SB_LINEUP:
            SetTop(h, l, l.top - step);
            break;
        case SB_LINEDOWN:
            SetTop(h, l, l.top + step);
            break;
        case SB_PAGEUP:
            SetTop(h, l, l.top - page);
            break;
        case SB_PAGEDOWN:
            SetTop(h, l, l.top + page);
            break;
        case SB_TOP:
            SetTop(h, l, 0);
            break;
        case SB_BOTTOM:
            SetTop(h, l, Count(l));
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            SetTop(h, l, static_cast<int>(HIWORD(wp)) * step);
            break;
        default:
            break;
        }
        return 0;
    }
    case LB_ADDSTRING:
        return Insert(h, l, -1, lp, (Style(h) & LBS_SORT) != 0);
    case LB_INSERTSTRING:
        return Insert(h, l, static_cast<int>(wp), lp, false);
    case LB_DELETESTRING:
        return Delete(h, l, static_cast<int>(wp));
    case LB_RESETCONTENT:
        Reset(h, l);
        return 0;
    case LB_GETCOUNT:
        return Count(l);
    case LB_GETTEXT: {
        int i = static_cast<int>(wp);
        if (i < 0 || i >= Count(l) || !lp)
            return LB_ERR;
        const Item &it = l.items[static_cast<size_t>(i)];
        if (!HasStrings(h)) {
            std::memcpy(reinterpret_cast<void *>(lp), &it.data, sizeof it.data);
            return sizeof it.data;
        }
        std::memcpy(reinterpret_cast<char *>(lp), it.text.c_str(), it.text.size() + 1);
        return static_cast<LRESULT>(it.text.size());
    }
    case LB_GETTEXTLEN: {
        int i = static_cast<int>(wp);
        if (i < 0 || i >= Count(l))
            return LB_ERR;
        return HasStrings(h) ? static_cast<LRESULT>(l.items[static_cast<size_t>(i)].text.size())
                             : static_cast<LRESULT>(sizeof(ULONG_PTR));
    }
    case LB_GETITEMDATA: {
        int i = static_cast<int>(wp);
        if (i < 0 || i >= Count(l))
            return LB_ERR;
        return static_cast<LRESULT>(l.items[static_cast<size_t>(i)].data);
    }
    case LB_SETITEMDATA: {
        int i = static_cast<int>(wp);
        if (i < 0 || i >= Count(l))
            return LB_ERR;
        l.items[static_cast<size_t>(i)].data = static_cast<ULONG_PTR>(lp);
        return TRUE;
    }
    case LB_SETCURSEL: {
        if (MultiSel(h))
            return LB_ERR;
        int i = static_cast<int>(wp);
        if (i < -1 || i >= Count(l)) {
            SelectOnly(h, l, -1);
            return LB_ERR;
        }
        SelectOnly(h, l, i);
        if (i >= 0) {
            l.caret = i;
            ShowItem(h, l, i);
        }
        return i;
    }
    case LB_GETCURSEL:
        return MultiSel(h) ? l.caret : l.cur;
    case LB_SETSEL: {
        if (!MultiSel(h))
            return LB_ERR;
        int i = static_cast<int>(lp);
        if (i == -1) {
            SelectRange(h, l, 0, Count(l) - 1, wp != 0);
            return 0;
        }
        if (i < 0 || i >= Count(l))
            return LB_ERR;
        l.items[static_cast<size_t>(i)].selected = wp != 0;
        Redraw(h, l);
        return 0;
    }
    case LB_GETSEL: {
        int i = static_cast<int>(wp);
        if (i < 0 || i >= Count(l))
            return LB_ERR;
        return IsSelected(h, l, i) ? 1 : 0;
    }
    case LB_GETSELCOUNT: {
        if (!MultiSel(h))
            return LB_ERR;
        return std::count_if(l.items.begin(), l.items.end(), [](const Item &it) { return it.selected; });
    }
    case LB_GETSELITEMS: {
        if (!MultiSel(h))
            return LB_ERR;
        INT *out = reinterpret_cast<INT *>(lp);
        int n = 0;
        for (int i = 0; i < Count(l) && n < static_cast<int>(wp); ++i)
            if (l.items[static_cast<size_t>(i)].selected)
                out[n++] = i;
        return n;
    }
    case LB_SELITEMRANGE:
        if (!MultiSel(h))
            return LB_ERR;
        SelectRange(h, l, LOWORD(lp), HIWORD(lp), wp != 0);
        return 0;
    case LB_SELITEMRANGEEX: {
        if (!MultiSel(h))
            return LB_ERR;
        int a = static_cast<int>(wp), b = static_cast<int>(lp);
        if (a <= b)
            SelectRange(h, l, a, b, true);
        else
            SelectRange(h, l, b, a, false);
        return 0;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        return Find(h, l, static_cast<int>(wp), reinterpret_cast<const char *>(lp), msg == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
        int i = Find(h, l, static_cast<int>(wp), reinterpret_cast<const char *>(lp), false);
        if (i < 0 || MultiSel(h))
            return i < 0 ? LB_ERR : i;
        SelectOnly(h, l, i);
        l.caret = i;
        ShowItem(h, l, i);
        return i;
    }
    case LB_GETTOPINDEX:
        return l.top;
    case LB_SETTOPINDEX:
        if (static_cast<int>(wp) < 0 || static_cast<int>(wp) >= std::max(1, Count(l)))
            return LB_ERR;
        SetTop(h, l, static_cast<int>(wp));
        return 0;
    case LB_GETITEMRECT: {
        int i = static_cast<int>(wp);
        if (i < 0 || (i >= Count(l) && i != 0) || !lp)
            return LB_ERR;
        *reinterpret_cast<RECT *>(lp) = ItemRect(h, l, i);
        return 1;
    }
    case LB_GETITEMHEIGHT:
        if ((Style(h) & LBS_OWNERDRAWVARIABLE) && static_cast<int>(wp) < Count(l))
            return HeightOf(h, l, static_cast<int>(wp));
        return l.item_height;
    case LB_SETITEMHEIGHT: {
        int hgt = LOWORD(lp);
        if (hgt <= 0 || hgt > 255)
            return LB_ERR;
        if (Style(h) & LBS_OWNERDRAWVARIABLE) {
            int i = static_cast<int>(wp);
            if (i < 0 || i >= Count(l))
                return LB_ERR;
            l.items[static_cast<size_t>(i)].height = hgt;
        } else {
            l.item_height = hgt;
        }
        Redraw(h, l);
        UpdateScroll(h, l);
        return 0;
    }
    case LB_SETCARETINDEX:
        if (static_cast<int>(wp) < 0 || static_cast<int>(wp) >= Count(l))
            return LB_ERR;
        SetCaret(h, l, static_cast<int>(wp));
        if (!LOWORD(lp))
            ShowItem(h, l, l.caret);
        return 0;
    case LB_GETCARETINDEX:
        return l.caret;
    case LB_SETANCHORINDEX:
        if (static_cast<int>(wp) < 0 || static_cast<int>(wp) >= Count(l))
            return LB_ERR;
        l.anchor = static_cast<int>(wp);
        return 0;
    case LB_GETANCHORINDEX:
        return l.anchor;
    case LB_SETTABSTOPS:
        l.tabs.clear();
        if (wp && lp)
            l.tabs.assign(reinterpret_cast<const INT *>(lp), reinterpret_cast<const INT *>(lp) + wp);
        Redraw(h, l);
        return TRUE;
    case LB_SETCOLUMNWIDTH:
        l.column_width = static_cast<int>(wp);
        Redraw(h, l);
        return 0;
    case LB_GETHORIZONTALEXTENT:
        return l.h_extent;
    case LB_SETHORIZONTALEXTENT:
        l.h_extent = static_cast<int>(wp);
        return 0;
    case LB_ITEMFROMPOINT: {
        bool outside;
        int i = ItemAt(h, l, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}, &outside);
        return MAKELRESULT(std::max(i, 0), outside ? 1 : 0);
    }
    case LB_INITSTORAGE:
        l.items.reserve(l.items.size() + std::min<size_t>(static_cast<size_t>(wp), 100000));
        return Count(l);
    case LB_DIR:
        return Dir(h, l, static_cast<UINT>(wp), reinterpret_cast<const char *>(lp));
    case LB_ADDFILE:
        return Insert(h, l, -1, lp, (Style(h) & LBS_SORT) != 0);
    default:
        return DefWindowProcA(h, msg, wp, lp);
    }
}

LRESULT CALLBACK ListBoxProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return ListBoxMessage(h, msg, wp, lp, false); }

} // namespace kst::user::ctl
