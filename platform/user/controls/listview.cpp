// The list-view control: rows of items (report and list views; the icon
// views are laid out as a list too), columns with a header line in the
// report view, selection by mouse and keys, owner-drawn items, image lists
// kept for their module, and the WM_NOTIFY notifications.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/user/controls/commctrl.h"
#include "platform/base/lstr.h"
#include "platform/user/controls/control_common.h"

namespace kst::user::ctl {
namespace {

struct LvItem {
    std::vector<std::string> text; // by sub-item
    int image = 0;
    UINT state = 0;
    LPARAM param = 0;
    int indent = 0;
};

struct LvColumn {
    std::string text;
    int cx = 100;
    int fmt = LVCFMT_LEFT;
};

struct ListView {
    std::vector<LvItem> items;
    std::vector<LvColumn> columns;
    HIMAGELIST images[3] = {};
    HFONT font;
    int top = 0;
    int item_height = 0;
    int anchor = -1;
    bool focused = false;
    DWORD ex_style = 0;
    COLORREF bk = CLR_INVALID_LV, text = CLR_INVALID_LV, text_bk = CLR_INVALID_LV;
    static constexpr COLORREF CLR_INVALID_LV = 0xFFFFFFFF;
};

PerWindow<ListView> g_views;

const KstImageListHooks *g_image_hooks = nullptr;

DWORD Style(HWND h) { return StyleOf(h); }
bool Report(HWND h) { return (Style(h) & LVS_TYPEMASK) == LVS_REPORT; }
int Count(const ListView &v) { return static_cast<int>(v.items.size()); }

int HeaderHeight(HWND h, const ListView &v) {
    return Report(h) && !(Style(h) & LVS_NOCOLUMNHEADER) ? v.item_height + 4 : 0;
}

int PerPage(HWND h, const ListView &v) {
    RECT rc;
    GetClientRect(h, &rc);
    return std::max(1, (rc.bottom - rc.top - HeaderHeight(h, v)) / std::max(1, v.item_height));
}

RECT RowRect(HWND h, const ListView &v, int i) {
    RECT rc;
    GetClientRect(h, &rc);
    int y = HeaderHeight(h, v) + (i - v.top) * v.item_height;
    int width = rc.right;
    if (Report(h)) {
        int w = 0;
        for (const LvColumn &c : v.columns)
            w += c.cx;
        width = std::max(w, 1);
    }
    return RECT{0, y, width, y + v.item_height};
}

LRESULT Notify(HWND h, NMHDR *hdr, UINT code) {
    hdr->hwndFrom = h;
    hdr->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(h));
    hdr->code = code;
    HWND parent = GetParent(h);
    return parent ? SendMessageA(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr)) : 0;
}

LRESULT NotifyItem(HWND h, UINT code, int item, UINT new_state, UINT old_state, UINT changed, LPARAM param) {
    NMLISTVIEW n{};
    n.iItem = item;
    n.uNewState = new_state;
    n.uOldState = old_state;
    n.uChanged = changed;
    n.lParam = param;
    return Notify(h, &n.hdr, code);
}

void Redraw(HWND h) { InvalidateRect(h, nullptr, TRUE); }

void UpdateScroll(HWND h, ListView &v) {
    if (Style(h) & LVS_NOSCROLL)
        return;
    SCROLLINFO si{sizeof si,
                  SIF_RANGE | SIF_PAGE | SIF_POS,
                  0,
                  std::max(0, Count(v) - 1),
                  static_cast<UINT>(PerPage(h, v)),
                  v.top,
                  0};
    if (Count(v) > PerPage(h, v) || v.top > 0)
        SetScrollInfo(h, SB_VERT, &si, TRUE);
}

void EnsureVisible(HWND h, ListView &v, int i) {
    if (i < 0 || i >= Count(v))
        return;
    if (i < v.top)
        v.top = i;
    else if (i >= v.top + PerPage(h, v))
        v.top = i - PerPage(h, v) + 1;
    UpdateScroll(h, v);
    Redraw(h);
}

// Changes the state bits of mask on item i (-1: every item) with the
// LVN_ITEMCHANGING / LVN_ITEMCHANGED pair. False when the parent refused.
bool SetState(HWND h, ListView &v, int i, UINT state, UINT mask) {
    if (i == -1) {
        for (int k = 0; k < Count(v); ++k)
            SetState(h, v, k, state, mask);
        return true;
    }
    if (i < 0 || i >= Count(v))
        return false;
    LvItem &it = v.items[static_cast<size_t>(i)];
    UINT now = (it.state & ~mask) | (state & mask);
    if (now == it.state)
        return true;
    if (NotifyItem(h, LVN_ITEMCHANGING, i, now, it.state, LVIF_STATE, it.param))
        return false;
    // One item has the focus.
    if ((now & LVIS_FOCUSED) && !(it.state & LVIS_FOCUSED))
        for (int k = 0; k < Count(v); ++k)
            if (k != i && (v.items[static_cast<size_t>(k)].state & LVIS_FOCUSED))
                SetState(h, v, k, 0, LVIS_FOCUSED);
    UINT old = it.state;
    it.state = now;
    Redraw(h);
    NotifyItem(h, LVN_ITEMCHANGED, i, now, old, LVIF_STATE, it.param);
    return true;
}

int Focused(const ListView &v) {
    for (int k = 0; k < Count(v); ++k)
        if (v.items[static_cast<size_t>(k)].state & LVIS_FOCUSED)
            return k;
    return -1;
}

void SelectOnly(HWND h, ListView &v, int i) {
    for (int k = 0; k < Count(v); ++k)
        if (k != i)
            SetState(h, v, k, 0, LVIS_SELECTED);
    if (i >= 0)
        SetState(h, v, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void UserSelect(HWND h, ListView &v, int i, bool shift, bool ctrl) {
    if (i < 0 || i >= Count(v))
        return;
    bool single = (Style(h) & LVS_SINGLESEL) != 0;
    if (single || (!shift && !ctrl)) {
        SelectOnly(h, v, i);
        v.anchor = i;
    } else if (ctrl) {
        UINT sel = v.items[static_cast<size_t>(i)].state & LVIS_SELECTED;
        SetState(h, v, i, (sel ? 0 : LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        v.anchor = i;
    } else {
        int a = v.anchor < 0 ? i : v.anchor;
        for (int k = 0; k < Count(v); ++k)
            SetState(h, v, k, (k >= std::min(a, i) && k <= std::max(a, i)) ? LVIS_SELECTED : 0, LVIS_SELECTED);
        SetState(h, v, i, LVIS_FOCUSED, LVIS_FOCUSED);
    }
    EnsureVisible(h, v, i);
}

int ItemAt(HWND h, const ListView &v, POINT p, UINT *flags) {
    RECT rc;
    GetClientRect(h, &rc);
    int head = HeaderHeight(h, v);
    if (p.y < head) {
        *flags = p.y < 0 ? LVHT_ABOVE : LVHT_NOWHERE;
        return -1;
    }
    int i = v.top + (p.y - head) / std::max(1, v.item_height);
    if (i >= Count(v) || p.x < 0 || p.x >= RowRect(h, v, i).right) {
        *flags = p.y >= rc.bottom ? LVHT_BELOW : LVHT_NOWHERE;
        return -1;
    }
    // An owner-drawn report row is drawn by its owner: the list cannot tell
    // its icon from its label, so a hit anywhere on it reports every part.
    *flags = (Style(h) & LVS_OWNERDRAWFIXED) && Report(h) ? LVHT_ONITEM : LVHT_ONITEMLABEL;
    return i;
}

int ImageWidth(const ListView &v, int list) {
    int cx = 0, cy = 0;
    if (v.images[list] && g_image_hooks && g_image_hooks->size && g_image_hooks->size(v.images[list], &cx, &cy))
        return cx;
    return 0;
}

void Paint(HWND h, ListView &v, HDC dc) {
    RECT rc;
    GetClientRect(h, &rc);
    COLORREF bk = v.bk != ListView::CLR_INVALID_LV ? v.bk : GetSysColor(COLOR_WINDOW);
    HBRUSH br = CreateSolidBrush(bk);
    FillRect(dc, &rc, br);
    DeleteObject(br);
    HGDIOBJ old = UseFont(dc, v.font);
    SetBkMode(dc, TRANSPARENT);
    int head = HeaderHeight(h, v);
    if (head) {
        int x = 0;
        for (const LvColumn &c : v.columns) {
            RECT cell{x, 0, x + c.cx, head};
            FillRect(dc, &cell, GetSysColorBrush(COLOR_BTNFACE));
            DrawEdge(dc, &cell, EDGE_RAISED, BF_RECT);
            RECT t{cell.left + 4, cell.top, cell.right - 4, cell.bottom};
            SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
            DrawTextA(dc, c.text.c_str(), static_cast<int>(c.text.size()), &t,
                      DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            x += c.cx;
        }
    }
    bool owner = (Style(h) & LVS_OWNERDRAWFIXED) && Report(h);
    for (int i = v.top; i < Count(v); ++i) {
        RECT row = RowRect(h, v, i);
        if (row.top >= rc.bottom)
            break;
        const LvItem &it = v.items[static_cast<size_t>(i)];
        bool sel = (it.state & LVIS_SELECTED) && (v.focused || (Style(h) & LVS_SHOWSELALWAYS));
        if (owner) {
            DRAWITEMSTRUCT di{};
            di.CtlType = ODT_LISTVIEW;
            di.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
            di.itemID = static_cast<UINT>(i);
            di.itemAction = ODA_DRAWENTIRE;
            di.itemState = ((it.state & LVIS_SELECTED) ? ODS_SELECTED : 0) |
                           ((v.focused && (it.state & LVIS_FOCUSED)) ? ODS_FOCUS : 0) |
                           (IsWindowEnabled(h) ? 0 : ODS_DISABLED);
            di.hwndItem = h;
            di.hDC = dc;
            di.rcItem = row;
            di.itemData = static_cast<ULONG_PTR>(it.param);
            SendMessageA(GetParent(h), WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
            continue;
        }
        int x = 2 + it.indent * 16;
        int iw = ImageWidth(v, LVSIL_SMALL);
        if (iw) {
            g_image_hooks->draw(v.images[LVSIL_SMALL], it.image, dc, x, row.top, sel ? 2 : 0);
            x += iw + 1;
        }
        size_t columns = Report(h) ? std::max<size_t>(1, v.columns.size()) : 1;
        int cx = 0;
        for (size_t c = 0; c < columns; ++c) {
            int width = Report(h) && c < v.columns.size() ? v.columns[c].cx : row.right;
            RECT cell{c == 0 ? x : cx + 4, row.top, cx + width - 2, row.bottom};
            const std::string &s = c < it.text.size() ? it.text[c] : std::string();
            if (c == 0 && sel) {
                RECT hl = cell;
                SIZE sz{};
                GetTextExtentPoint32A(dc, s.c_str(), static_cast<int>(s.size()), &sz);
                hl.right = std::min<LONG>(cell.right, cell.left + sz.cx + 4);
                FillRect(dc, &hl, GetSysColorBrush(COLOR_HIGHLIGHT));
                SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            } else {
                SetTextColor(dc, v.text != ListView::CLR_INVALID_LV ? v.text : GetSysColor(COLOR_WINDOWTEXT));
            }
            RECT t = cell;
            t.left += 2;
            DrawTextA(dc, s.c_str(), static_cast<int>(s.size()), &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            cx += width;
        }
        if (v.focused && (it.state & LVIS_FOCUSED))
            DrawFocusRect(dc, &row);
    }
    SelectObject(dc, old);
}

int TextWidth(HWND h, const ListView &v, const std::string &s) {
    HDC dc = GetDC(h);
    HGDIOBJ old = UseFont(dc, v.font);
    SIZE sz{};
    GetTextExtentPoint32A(dc, s.c_str(), static_cast<int>(s.size()), &sz);
    SelectObject(dc, old);
    ReleaseDC(h, dc);
    return sz.cx;
}

// The width a column needs for its contents: the widest cell text (with
// the small image in column 0), or also the header text when asked.
int AutoWidth(HWND h, const ListView &v, size_t col, bool header) {
    const int pad = 12;
    int w = 0;
    for (const auto &it : v.items) {
        const std::string &s = col < it.text.size() ? it.text[col] : std::string();
        w = std::max(w, TextWidth(h, v, s) + pad);
    }
    if (col == 0) {
        int iw = ImageWidth(v, LVSIL_SMALL);
        if (iw)
            w += iw + 1;
    }
    if (header && col < v.columns.size())
        w = std::max(w, TextWidth(h, v, v.columns[col].text) + pad);
    return w;
}

void CopyOut(const std::string &s, LPSTR buf, int max) {
    if (!buf || max <= 0)
        return;
    size_t n = std::min(s.size(), static_cast<size_t>(max) - 1);
    std::memcpy(buf, s.data(), n);
    buf[n] = 0;
}

BOOL GetItem(ListView &v, LVITEMA *it) {
    if (!it || it->iItem < 0 || it->iItem >= Count(v) || it->iSubItem < 0)
        return FALSE;
    const LvItem &src = v.items[static_cast<size_t>(it->iItem)];
    if (it->mask & LVIF_TEXT)
        CopyOut(static_cast<size_t>(it->iSubItem) < src.text.size() ? src.text[static_cast<size_t>(it->iSubItem)]
                                                                    : std::string(),
                it->pszText, it->cchTextMax);
    if (it->mask & LVIF_IMAGE)
        it->iImage = src.image;
    if (it->mask & LVIF_PARAM)
        it->lParam = src.param;
    if (it->mask & LVIF_STATE)
        it->state = src.state & it->stateMask;
    if (it->mask & LVIF_INDENT)
        it->iIndent = src.indent;
    return TRUE;
}

BOOL SetItem(HWND h, ListView &v, const LVITEMA *it) {
    if (!it || it->iItem < 0 || it->iItem >= Count(v) || it->iSubItem < 0 || it->iSubItem > 255)
        return FALSE;
    LvItem &dst = v.items[static_cast<size_t>(it->iItem)];
    if (it->mask & LVIF_TEXT) {
        if (dst.text.size() <= static_cast<size_t>(it->iSubItem))
            dst.text.resize(static_cast<size_t>(it->iSubItem) + 1);
        dst.text[static_cast<size_t>(it->iSubItem)] = it->pszText ? it->pszText : "";
    }
    if (it->iSubItem == 0) {
        if (it->mask & LVIF_IMAGE)
            dst.image = it->iImage;
        if (it->mask & LVIF_PARAM)
            dst.param = it->lParam;
        if (it->mask & LVIF_INDENT)
            dst.indent = it->iIndent;
        if (it->mask & LVIF_STATE)
            SetState(h, v, it->iItem, it->state, it->stateMask);
    }
    Redraw(h);
    return TRUE;
}

int Insert(HWND h, ListView &v, const LVITEMA *it) {
    if (!it || it->iSubItem != 0)
        return -1;
    LvItem n;
    if (it->mask & LVIF_TEXT)
        n.text.push_back(it->pszText ? it->pszText : "");
    if (it->mask & LVIF_IMAGE)
        n.image = it->iImage;
    if (it->mask & LVIF_PARAM)
        n.param = it->lParam;
    if (it->mask & LVIF_INDENT)
        n.indent = it->iIndent;
    int at = std::clamp(it->iItem, 0, Count(v));
    DWORD s = Style(h);
    if (s & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
        const std::string key = n.text.empty() ? std::string() : n.text[0];
        at = 0;
        while (at < Count(v)) {
            const auto &t = v.items[static_cast<size_t>(at)].text;
            int c = lstrcmpiA(t.empty() ? "" : t[0].c_str(), key.c_str());
            if ((s & LVS_SORTASCENDING) ? c > 0 : c < 0)
                break;
            ++at;
        }
    }
    v.items.insert(v.items.begin() + at, std::move(n));
    if (v.anchor >= at)
        ++v.anchor;
    if ((it->mask & LVIF_STATE) && it->stateMask)
        v.items[static_cast<size_t>(at)].state = it->state & it->stateMask;
    NotifyItem(h, LVN_INSERTITEM, at, 0, 0, 0, v.items[static_cast<size_t>(at)].param);
    UpdateScroll(h, v);
    Redraw(h);
    return at;
}

BOOL Delete(HWND h, ListView &v, int i) {
    if (i < 0 || i >= Count(v))
        return FALSE;
    NotifyItem(h, LVN_DELETEITEM, i, 0, 0, 0, v.items[static_cast<size_t>(i)].param);
    v.items.erase(v.items.begin() + i);
    if (v.anchor == i)
        v.anchor = -1;
    else if (v.anchor > i)
        --v.anchor;
    v.top = std::max(0, std::min(v.top, Count(v) - 1));
    UpdateScroll(h, v);
    Redraw(h);
    return TRUE;
}

} // namespace

LRESULT CALLBACK ListViewProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE)
        g_views.Make(h);
    auto held = g_views.Get(h);
    ListView *vp = held.get();
    if (!vp)
        return DefWindowProcA(h, msg, wp, lp);
    ListView &v = *vp;
    switch (msg) {
    case WM_CREATE: {
        HDC dc = GetDC(h);
        HGDIOBJ old = UseFont(dc, v.font);
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        SelectObject(dc, old);
        ReleaseDC(h, dc);
        v.item_height = std::max<int>(tm.tmHeight + 2, 16);
        if ((Style(h) & LVS_OWNERDRAWFIXED) && Report(h)) {
            MEASUREITEMSTRUCT mi{};
            mi.CtlType = ODT_LISTVIEW;
            mi.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
            mi.itemHeight = static_cast<UINT>(v.item_height);
            SendMessageA(GetParent(h), WM_MEASUREITEM, mi.CtlID, reinterpret_cast<LPARAM>(&mi));
            v.item_height = std::max(1, static_cast<int>(mi.itemHeight));
        }
        return 0;
    }
    case WM_NCDESTROY: {
        NMHDR hdr{};
        if (!v.items.empty())
            Notify(h, &hdr, LVN_DELETEALLITEMS);
        LRESULT r = DefWindowProcA(h, msg, wp, lp);
        g_views.Drop(h);
        return r;
    }
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
        v.font = HFONT::FromValue(static_cast<uint32_t>(wp));
        if (!(Style(h) & LVS_OWNERDRAWFIXED)) {
            HDC dc = GetDC(h);
            HGDIOBJ old = UseFont(dc, v.font);
            TEXTMETRICA tm{};
            GetTextMetricsA(dc, &tm);
            SelectObject(dc, old);
            ReleaseDC(h, dc);
            v.item_height = std::max<int>(tm.tmHeight + 2, 16);
        }
        if (LOWORD(lp))
            Redraw(h);
        return 0;
    case WM_GETFONT:
        return static_cast<LRESULT>(v.font.Value());
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        Paint(h, v, dc);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_SETFOCUS: {
        v.focused = true;
        Redraw(h);
        NMHDR hdr{};
        Notify(h, &hdr, NM_SETFOCUS);
        return 0;
    }
    case WM_KILLFOCUS: {
        v.focused = false;
        Redraw(h);
        NMHDR hdr{};
        Notify(h, &hdr, NM_KILLFOCUS);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: {
        if (GetFocus() != h)
            SetFocus(h);
        POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        UINT flags = 0;
        int i = ItemAt(h, v, p, &flags);
        if (HeaderHeight(h, v) && p.y >= 0 && p.y < HeaderHeight(h, v) && msg == WM_LBUTTONDOWN) {
            int x = 0;
            for (size_t c = 0; c < v.columns.size(); ++c) {
                if (p.x >= x && p.x < x + v.columns[c].cx) {
                    NMLISTVIEW n{};
                    n.iItem = -1;
                    n.iSubItem = static_cast<int>(c);
                    Notify(h, &n.hdr, LVN_COLUMNCLICK);
                    break;
                }
                x += v.columns[c].cx;
            }
            return 0;
        }
        if (i >= 0)
            UserSelect(h, v, i, (wp & MK_SHIFT) != 0, (wp & MK_CONTROL) != 0);
        else if (!(wp & (MK_SHIFT | MK_CONTROL)))
            SelectOnly(h, v, -1);
        NMHDR hdr{};
        Notify(h, &hdr, msg == WM_RBUTTONDOWN ? NM_RCLICK : msg == WM_LBUTTONDBLCLK ? NM_DBLCLK : NM_CLICK);
        return 0;
    }
    case WM_KEYDOWN: {
        NMLVKEYDOWN k{};
        k.wVKey = static_cast<WORD>(wp);
        Notify(h, &k.hdr, LVN_KEYDOWN);
        int f = Focused(v), to = f;
        switch (wp) {
        case VK_UP:
            to = f - 1;
            break;
        case VK_DOWN:
            to = f + 1;
            break;
        case VK_HOME:
            to = 0;
            break;
        case VK_END:
            to = Count(v) - 1;
            break;
        case VK_PRIOR:
            to = f - PerPage(h, v);
            break;
        case VK_NEXT:
            to = f + PerPage(h, v);
            break;
        case VK_RETURN: {
            NMHDR hdr{};
            Notify(h, &hdr, NM_RETURN);
            return 0;
        }
        default:
            return DefWindowProcA(h, msg, wp, lp);
        }
        if (Count(v) == 0)
            return 0;
        if (f < 0)
            to = 0;
        UserSelect(h, v, std::clamp(to, 0, Count(v) - 1), GetKeyState(VK_SHIFT) < 0, false);
        return 0;
    }
    case WM_VSCROLL: {
        int page = PerPage(h, v), top = v.top;
        switch (LOWORD(wp)) {
        case SB_LINEUP:
            --top;
            break;
        case SB_LINEDOWN:
            ++top;
            break;
        case SB_PAGEUP:
            top -= page;
            break;
        case SB_PAGEDOWN:
            top += page;
            break;
        case SB_TOP:
            top = 0;
            break;
        case SB_BOTTOM:
            top = Count(v);
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            top = HIWORD(wp);
            break;
        default:
            break;
        }
        v.top = std::clamp(top, 0, std::max(0, Count(v) - page));
        UpdateScroll(h, v);
        Redraw(h);
        return 0;
    }
    case LVM_GETBKCOLOR:
        return v.bk != ListView::CLR_INVALID_LV ? v.bk : GetSysColor(COLOR_WINDOW);
    case LVM_SETBKCOLOR:
        v.bk = static_cast<COLORREF>(lp);
        Redraw(h);
        return TRUE;
    case LVM_GETTEXTCOLOR:
        return v.text != ListView::CLR_INVALID_LV ? v.text : GetSysColor(COLOR_WINDOWTEXT);
    case LVM_SETTEXTCOLOR:
        v.text = static_cast<COLORREF>(lp);
        Redraw(h);
        return TRUE;
    case LVM_GETTEXTBKCOLOR:
        return v.text_bk;
    case LVM_SETTEXTBKCOLOR:
        v.text_bk = static_cast<COLORREF>(lp);
        Redraw(h);
        return TRUE;
    case LVM_GETIMAGELIST:
        return wp <= LVSIL_STATE ? reinterpret_cast<LRESULT>(v.images[wp]) : 0;
    case LVM_SETIMAGELIST: {
        if (wp > LVSIL_STATE)
            return 0;
        HIMAGELIST old = v.images[wp];
        v.images[wp] = reinterpret_cast<HIMAGELIST>(lp);
        Redraw(h);
        return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETITEMCOUNT:
        return Count(v);
    case LVM_GETITEMA:
        return GetItem(v, reinterpret_cast<LVITEMA *>(lp));
    case LVM_SETITEMA:
        return SetItem(h, v, reinterpret_cast<const LVITEMA *>(lp));
    case LVM_INSERTITEMA:
        return Insert(h, v, reinterpret_cast<const LVITEMA *>(lp));
    case LVM_DELETEITEM:
        return Delete(h, v, static_cast<int>(wp));
    case LVM_DELETEALLITEMS: {
        NMHDR hdr{};
        // A nonzero answer asks for no LVN_DELETEITEM per item.
        bool quiet = Count(v) > 0 && Notify(h, &hdr, LVN_DELETEALLITEMS) != 0;
        if (!quiet)
            for (int i = 0; i < Count(v); ++i)
                NotifyItem(h, LVN_DELETEITEM, i, 0, 0, 0, v.items[static_cast<size_t>(i)].param);
        v.items.clear();
        v.top = 0;
        v.anchor = -1;
        UpdateScroll(h, v);
        Redraw(h);
        return TRUE;
    }
    case LVM_GETNEXTITEM: {
        int start = static_cast<int>(wp);
        UINT flags = LOWORD(lp);
        UINT want = (flags & LVNI_FOCUSED ? LVIS_FOCUSED : 0) | (flags & LVNI_SELECTED ? LVIS_SELECTED : 0);
        int step = (flags & LVNI_ABOVE) ? -1 : 1;
        for (int i = start + step; i >= 0 && i < Count(v); i += step)
            if ((v.items[static_cast<size_t>(i)].state & want) == want)
                return i;
        return -1;
    }
    case LVM_GETITEMRECT: {
        RECT *r = reinterpret_cast<RECT *>(lp);
        int i = static_cast<int>(wp);
        if (!r || i < 0 || i >= Count(v))
            return FALSE;
        UINT code = static_cast<UINT>(r->left);
        *r = RowRect(h, v, i);
        int iw = ImageWidth(v, LVSIL_SMALL);
        if (code == LVIR_ICON)
            r->right = r->left + iw + 2;
        else if (code == LVIR_LABEL)
            r->left += iw + 2;
        return TRUE;
    }
    case LVM_HITTEST: {
        auto *hi = reinterpret_cast<LVHITTESTINFO *>(lp);
        if (!hi)
            return -1;
        hi->iItem = ItemAt(h, v, hi->pt, &hi->flags);
        hi->iSubItem = 0;
        return hi->iItem;
    }
    case LVM_ENSUREVISIBLE:
        EnsureVisible(h, v, static_cast<int>(wp));
        return TRUE;
    case LVM_INSERTCOLUMNA: {
        auto *c = reinterpret_cast<const LVCOLUMNA *>(lp);
        if (!c)
            return -1;
        LvColumn col;
        if (c->mask & LVCF_TEXT)
            col.text = c->pszText ? c->pszText : "";
        if (c->mask & LVCF_WIDTH)
            col.cx = c->cx;
        if (c->mask & LVCF_FMT)
            col.fmt = c->fmt;
        int at = std::clamp(static_cast<int>(wp), 0, static_cast<int>(v.columns.size()));
        v.columns.insert(v.columns.begin() + at, col);
        Redraw(h);
        return at;
    }
    case LVM_DELETECOLUMN: {
        size_t c = wp;
        if (c >= v.columns.size())
            return FALSE;
        v.columns.erase(v.columns.begin() + static_cast<std::ptrdiff_t>(c));
        for (LvItem &it : v.items)
            if (c < it.text.size() && c > 0)
                it.text.erase(it.text.begin() + static_cast<std::ptrdiff_t>(c));
        Redraw(h);
        return TRUE;
    }
    case LVM_GETCOLUMNA: {
        auto *c = reinterpret_cast<LVCOLUMNA *>(lp);
        if (!c || wp >= v.columns.size())
            return FALSE;
        const LvColumn &col = v.columns[wp];
        if (c->mask & LVCF_TEXT)
            CopyOut(col.text, c->pszText, c->cchTextMax);
        if (c->mask & LVCF_WIDTH)
            c->cx = col.cx;
        if (c->mask & LVCF_FMT)
            c->fmt = col.fmt;
        return TRUE;
    }
    case LVM_SETCOLUMNA: {
        auto *c = reinterpret_cast<const LVCOLUMNA *>(lp);
        if (!c || wp >= v.columns.size())
            return FALSE;
        LvColumn &col = v.columns[wp];
        if (c->mask & LVCF_TEXT)
            col.text = c->pszText ? c->pszText : "";
        if (c->mask & LVCF_WIDTH)
            col.cx = c->cx;
        if (c->mask & LVCF_FMT)
            col.fmt = c->fmt;
        Redraw(h);
        return TRUE;
    }
    case LVM_GETCOLUMNWIDTH: {
        if (!Report(h)) {
            RECT rc;
            GetClientRect(h, &rc);
            return rc.right;
        }
        return wp < v.columns.size() ? v.columns[wp].cx : 0;
    }
    case LVM_SETCOLUMNWIDTH:
        if (wp >= v.columns.size())
            return FALSE;
        {
            int cx = static_cast<int16_t>(LOWORD(lp));
            if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER)
                cx = AutoWidth(h, v, wp, cx == LVSCW_AUTOSIZE_USEHEADER);
            v.columns[wp].cx = std::max(0, cx);
        }
        Redraw(h);
        return TRUE;
    case LVM_GETTOPINDEX:
        return v.top;
    case LVM_GETCOUNTPERPAGE:
        return PerPage(h, v);
    case LVM_SETITEMSTATE: {
        auto *it = reinterpret_cast<const LVITEMA *>(lp);
        return it ? SetState(h, v, static_cast<int>(wp), it->state, it->stateMask) : FALSE;
    }
    case LVM_GETITEMSTATE: {
        int i = static_cast<int>(wp);
        return i >= 0 && i < Count(v) ? v.items[static_cast<size_t>(i)].state & static_cast<UINT>(lp) : 0;
    }
    case LVM_GETITEMTEXTA: {
        auto *it = reinterpret_cast<LVITEMA *>(lp);
        int i = static_cast<int>(wp);
        if (!it || i < 0 || i >= Count(v))
            return 0;
        const auto &t = v.items[static_cast<size_t>(i)].text;
        std::string s = it->iSubItem >= 0 && static_cast<size_t>(it->iSubItem) < t.size()
                            ? t[static_cast<size_t>(it->iSubItem)]
                            : "";
        CopyOut(s, it->pszText, it->cchTextMax);
        return static_cast<LRESULT>(
            std::min<size_t>(s.size(), it->cchTextMax > 0 ? static_cast<size_t>(it->cchTextMax) - 1 : 0));
    }
    case LVM_SETITEMTEXTA: {
        auto *it = reinterpret_cast<const LVITEMA *>(lp);
        if (!it)
            return FALSE;
        LVITEMA copy = *it;
        copy.iItem = static_cast<int>(wp);
        copy.mask = LVIF_TEXT;
        return SetItem(h, v, &copy);
    }
    case LVM_GETSELECTEDCOUNT:
        return std::count_if(v.items.begin(), v.items.end(),
                             [](const LvItem &it) { return (it.state & LVIS_SELECTED) != 0; });
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        DWORD old = v.ex_style;
        DWORD mask = wp ? static_cast<DWORD>(wp) : 0xFFFFFFFFu;
        v.ex_style = (v.ex_style & ~mask) | (static_cast<DWORD>(lp) & mask);
        Redraw(h);
        return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return v.ex_style;
    case LVM_GETSTRINGWIDTHA: {
        auto *s = reinterpret_cast<LPCSTR>(lp);
        return s ? TextWidth(h, v, s) : 0;
    }
    case LVM_GETLISTSTYLE:
        return static_cast<LRESULT>(Style(h));
    default:
        return DefWindowProcA(h, msg, wp, lp);
    }
}

} // namespace kst::user::ctl

void InitCommonControls(void) {}

void KstUserSetImageListHooks(const KstImageListHooks *hooks) { kst::user::ctl::g_image_hooks = hooks; }
