// The "ComboBox" control: simple, drop-down and drop-down-list combo boxes,
// owner-drawn ones, and the edit part. The list is a "ComboLBox" (a list
// box that reports to its combo box): a child of a simple combo box, a
// popup under the others while dropped.
#include <algorithm>
#include <cstring>

#include "platform/user/controls/control_common.h"
#include "platform/user/controls/listbox_private.h"

namespace kst::user::ctl {
namespace {

constexpr int kEditId = 1001;
constexpr int kListId = 1000;

struct Combo {
    HWND list;
    HWND edit;
    WNDPROC edit_proc = nullptr; // the edit's own procedure, under our subclass
    HFONT font;
    bool dropped = false;
    bool focused = false;
    bool extended_ui = false;
    int field_height = 0; // the selection field (and edit) height
    int drop_height = 0;  // field and list: the height asked for at creation or by a taller resize
    int drop_width = 0;
    bool quiet_edit = false; // the edit's text is being set from the list: no CBN_EDIT*
};

PerWindow<Combo> g_combos;

UINT Kind(HWND h) { return StyleOf(h) & 3; }
bool HasEdit(HWND h) { return Kind(h) == CBS_SIMPLE || Kind(h) == CBS_DROPDOWN; }
bool OwnerDraw(HWND h) { return (StyleOf(h) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }
bool HasStrings(HWND h) { return !OwnerDraw(h) || (StyleOf(h) & CBS_HASSTRINGS); }

void NotifyCb(HWND h, int code) { Notify(h, code); }

int ButtonWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

RECT ButtonRect(HWND h) {
    RECT rc;
    GetClientRect(h, &rc);
    rc.left = rc.right - ButtonWidth();
    return rc;
}

int CurSel(const Combo &c) { return static_cast<int>(SendMessageA(c.list, LB_GETCURSEL, 0, 0)); }

std::string ItemText(const Combo &c, int i) {
    LRESULT n = SendMessageA(c.list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    if (n < 0)
        return "";
    std::string s(static_cast<size_t>(n) + sizeof(ULONG_PTR) + 1, '\0');
    SendMessageA(c.list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<size_t>(n));
    return s;
}

// The edit (or the field) shows the selected item.
void ShowSelection(HWND h, Combo &c) {
    int i = CurSel(c);
    if (c.edit && HasStrings(h)) {
        std::string s = i >= 0 ? ItemText(c, i) : std::string();
        c.quiet_edit = true;
        SendMessageA(c.edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s.c_str()));
        c.quiet_edit = false;
        if (c.focused)
            SendMessageA(c.edit, EM_SETSEL, 0, -1);
    }
    InvalidateRect(h, nullptr, TRUE);
}

void Layout(HWND h, Combo &c) {
    RECT rc;
    GetClientRect(h, &rc);
    if (Kind(h) == CBS_SIMPLE) {
        if (c.edit)
            MoveWindow(c.edit, 0, 0, rc.right, c.field_height, TRUE);
        MoveWindow(c.list, 0, c.field_height, rc.right, std::max(0L, static_cast<long>(rc.bottom - c.field_height)),
                   TRUE);
        return;
    }
    if (c.edit)
        MoveWindow(c.edit, 2, 2, std::max(0, rc.right - ButtonWidth() - 3), c.field_height - 4, TRUE);
}

void ListRect(HWND h, Combo &c, RECT *out) {
    RECT wr;
    GetWindowRect(h, &wr);
    int width = std::max<int>(c.drop_width, wr.right - wr.left);
    int height = std::max(c.drop_height - c.field_height, c.field_height);
    *out = RECT{wr.left, wr.bottom, wr.left + width, wr.bottom + height};
}

void Drop(HWND h, Combo &c) {
    if (c.dropped || Kind(h) == CBS_SIMPLE)
        return;
    NotifyCb(h, CBN_DROPDOWN);
    if (!IsWindow(h))
        return;
    c.dropped = true;
    RECT r;
    ListRect(h, c, &r);
    // While dropped the list lies above every window, a topmost one too (a
    // combo in a topmost tool window opens its list over that window).
    SetWindowPos(c.list, HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    int i = CurSel(c);
    if (i >= 0)
        SendMessageA(c.list, LB_SETTOPINDEX, static_cast<WPARAM>(i), 0);
    SetCapture(c.list);
    InvalidateRect(h, nullptr, TRUE);
}

// Closes the dropped list; ok: an item was chosen (CBN_SELENDOK), else
// CBN_SELENDCANCEL; then CBN_CLOSEUP.
void RollUp(HWND h, Combo &c, bool ok) {
    if (!c.dropped)
        return;
    c.dropped = false;
    NotifyCb(h, ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
    if (GetCapture() == c.list)
        ReleaseCapture();
    ShowWindow(c.list, SW_HIDE);
    // Hidden, it is an ordinary window again, below the others.
    SetWindowPos(c.list, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    InvalidateRect(h, nullptr, TRUE);
    NotifyCb(h, CBN_CLOSEUP);
}

// A key the combo box itself handles (from itself or its edit). True when used.
bool Key(HWND h, Combo &c, UINT msg, WPARAM vk) {
    bool alt = msg == WM_SYSKEYDOWN;
    if ((alt && (vk == VK_DOWN || vk == VK_UP)) || (!alt && vk == VK_F4) ||
        (!alt && c.extended_ui && vk == VK_DOWN && !c.dropped)) {
        if (c.dropped)
            RollUp(h, c, true);
        else
            Drop(h, c);
        return true;
    }
    if (alt)
        return false;
    if (c.dropped && (vk == VK_RETURN || vk == VK_ESCAPE)) {
        RollUp(h, c, vk == VK_RETURN);
        return true;
    }
    if (vk == VK_UP || vk == VK_DOWN || vk == VK_PRIOR || vk == VK_NEXT ||
        (Kind(h) == CBS_DROPDOWNLIST && (vk == VK_HOME || vk == VK_END))) {
        // The list moves its selection and reports it (LBN_SELCHANGE, which
        // becomes CBN_SELCHANGE); with nothing selected the first item is.
        if (CurSel(c) < 0 && (vk == VK_DOWN || vk == VK_UP)) {
            if (SendMessageA(c.list, LB_GETCOUNT, 0, 0) > 0) {
                SendMessageA(c.list, LB_SETCURSEL, 0, 0);
                ShowSelection(h, c);
                NotifyCb(h, CBN_SELCHANGE);
            }
        } else {
            SendMessageA(c.list, WM_KEYDOWN, vk, 0);
        }
        return true;
    }
    return false;
}

LRESULT CALLBACK EditSubclass(HWND e, UINT msg, WPARAM wp, LPARAM lp) {
    HWND h = GetParent(e);
    auto held = g_combos.Get(h);
    Combo *c = held.get();
    WNDPROC proc = c ? c->edit_proc : nullptr;
    if (!c || !proc)
        return DefWindowProcA(e, msg, wp, lp);
    switch (msg) {
    case WM_GETDLGCODE: {
        LRESULT code = CallWindowProcA(proc, e, msg, wp, lp);
        auto *m = reinterpret_cast<const MSG *>(lp);
        if (c->dropped && m && m->message == WM_KEYDOWN && (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE))
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (Key(h, *c, msg, wp))
            return 0;
        break;
    case WM_CHAR:
        if (c->dropped && (wp == '\r' || wp == 0x1B))
            return 0;
        break;
    default:
        break;
    }
    return CallWindowProcA(proc, e, msg, wp, lp);
}

void PaintField(HWND h, Combo &c, HDC dc) {
    RECT rc;
    GetClientRect(h, &rc);
    FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
    RECT frame = rc;
    DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT);
    RECT b = ButtonRect(h);
    InflateRect(&b, -2, -2);
    b.left += 2;
    FillRect(dc, &b, GetSysColorBrush(COLOR_BTNFACE));
    RECT be = b;
    DrawEdge(dc, &be, c.dropped ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    // The arrow.
    int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
    POINT tri[3] = {{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}};
    HGDIOBJ ob = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    HGDIOBJ op = SelectObject(dc, GetStockObject(BLACK_PEN));
    Polygon(dc, tri, 3);
    SelectObject(dc, op);
    SelectObject(dc, ob);
    if (Kind(h) != CBS_DROPDOWNLIST)
        return;
    RECT field{rc.left + 2, rc.top + 2, b.left - 1, rc.bottom - 2};
    int i = CurSel(c);
    bool focus = c.focused && !c.dropped;
    HGDIOBJ old = UseFont(dc, c.font);
    if (OwnerDraw(h)) {
        DRAWITEMSTRUCT di{};
        di.CtlType = ODT_COMBOBOX;
        di.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
        di.itemID = static_cast<UINT>(i);
        di.itemAction = ODA_DRAWENTIRE;
        di.itemState =
            ODS_COMBOBOXEDIT | (focus ? ODS_SELECTED | ODS_FOCUS : 0) | (IsWindowEnabled(h) ? 0 : ODS_DISABLED);
        di.hwndItem = h;
        di.hDC = dc;
        di.rcItem = field;
        di.itemData =
            i >= 0 ? static_cast<ULONG_PTR>(SendMessageA(c.list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)) : 0;
        SendMessageA(GetParent(h), WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
    } else {
        CtlColor(h, dc, WM_CTLCOLOREDIT);
        if (focus) {
            FillRect(dc, &field, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        }
        if (!IsWindowEnabled(h))
            SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        SetBkMode(dc, TRANSPARENT);
        std::string s = i >= 0 ? ItemText(c, i) : std::string();
        RECT t = field;
        t.left += 2;
        DrawTextA(dc, s.c_str(), static_cast<int>(s.size()), &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        if (focus)
            DrawFocusRect(dc, &field);
    }
    SelectObject(dc, old);
}

int FontHeight(HWND h, HFONT font) {
    HDC dc = GetDC(h);
    HGDIOBJ old = UseFont(dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(h, dc);
    return tm.tmHeight > 0 ? tm.tmHeight : 1;
}

void Create(HWND h, Combo &c, const CREATESTRUCTA *cs) {
    DWORD s = StyleOf(h);
    c.drop_height = cs->cy;
    int item = FontHeight(h, c.font);
    if (OwnerDraw(h)) {
        // The owner measures the selection field as item -1.
        MEASUREITEMSTRUCT mi{};
        mi.CtlType = ODT_COMBOBOX;
        mi.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
        mi.itemID = static_cast<UINT>(-1);
        mi.itemWidth = static_cast<UINT>(cs->cx);
        mi.itemHeight = static_cast<UINT>(item);
        SendMessageA(GetParent(h), WM_MEASUREITEM, mi.CtlID, reinterpret_cast<LPARAM>(&mi));
        item = static_cast<int>(mi.itemHeight);
    }
    c.field_height = item + 6;
    DWORD ls = WS_VSCROLL | LBS_NOTIFY;
    if (s & CBS_SORT)
        ls |= LBS_SORT;
    if (s & CBS_OWNERDRAWFIXED)
        ls |= LBS_OWNERDRAWFIXED;
    if (s & CBS_OWNERDRAWVARIABLE)
        ls |= LBS_OWNERDRAWVARIABLE;
    if (s & CBS_HASSTRINGS)
        ls |= LBS_HASSTRINGS;
    if (s & CBS_NOINTEGRALHEIGHT)
        ls |= LBS_NOINTEGRALHEIGHT;
    if (s & CBS_DISABLENOSCROLL)
        ls |= LBS_DISABLENOSCROLL;
    LPVOID me = reinterpret_cast<LPVOID>(static_cast<ULONG_PTR>(h.Value()));
    if (Kind(h) == CBS_SIMPLE)
        c.list = CreateWindowExA(WS_EX_CLIENTEDGE, "ComboLBox", "", ls | WS_CHILD | WS_VISIBLE | WS_BORDER, 0,
                                 c.field_height, cs->cx, std::max(0, cs->cy - c.field_height), h,
                                 HMENU::FromValue(kListId), cs->hInstance, me);
    else
        c.list = CreateWindowExA(WS_EX_TOOLWINDOW, "ComboLBox", "", ls | WS_POPUP | WS_BORDER, 0, 0, cs->cx,
                                 std::max(c.field_height, cs->cy - c.field_height), h, HMENU(), cs->hInstance, me);
    if (HasEdit(h)) {
        DWORD es = WS_CHILD | WS_VISIBLE | ES_LEFT | ES_NOHIDESEL | ((s & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0);
        if (Kind(h) == CBS_SIMPLE)
            es |= WS_BORDER;
        c.edit = CreateWindowExA(0, "Edit", cs->lpszName ? cs->lpszName : "", es, 0, 0, cs->cx, c.field_height, h,
                                 HMENU::FromValue(kEditId), cs->hInstance, nullptr);
        if (c.edit)
            c.edit_proc = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrA(c.edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&EditSubclass)));
    }
    if (Kind(h) != CBS_SIMPLE)
        SetWindowPos(h, HWND(), 0, 0, cs->cx, c.field_height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Layout(h, c);
}

// The combo box's messages that go on to its list as LB_* messages.
UINT ListMessage(UINT msg) {
    switch (msg) {
    case CB_ADDSTRING:
        return LB_ADDSTRING;
    case CB_INSERTSTRING:
        return LB_INSERTSTRING;
    case CB_DELETESTRING:
        return LB_DELETESTRING;
    case CB_GETCOUNT:
        return LB_GETCOUNT;
    case CB_GETLBTEXT:
        return LB_GETTEXT;
    case CB_GETLBTEXTLEN:
        return LB_GETTEXTLEN;
    case CB_FINDSTRING:
        return LB_FINDSTRING;
    case CB_FINDSTRINGEXACT:
        return LB_FINDSTRINGEXACT;
    case CB_GETITEMDATA:
        return LB_GETITEMDATA;
    case CB_SETITEMDATA:
        return LB_SETITEMDATA;
    case CB_GETTOPINDEX:
        return LB_GETTOPINDEX;
    case CB_SETTOPINDEX:
        return LB_SETTOPINDEX;
    case CB_INITSTORAGE:
        return LB_INITSTORAGE;
    case CB_GETHORIZONTALEXTENT:
        return LB_GETHORIZONTALEXTENT;
    case CB_SETHORIZONTALEXTENT:
        return LB_SETHORIZONTALEXTENT;
    case CB_DIR:
        return LB_DIR;
    default:
        return 0;
    }
}

} // namespace

LRESULT CALLBACK ComboListProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_MOUSEACTIVATE)
        return MA_NOACTIVATE;
    return ListBoxMessage(h, msg, wp, lp, true);
}

LRESULT CALLBACK ComboBoxProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        g_combos.Make(h);
        // Scroll bars are the list's: the combo box itself has none.
        DWORD s = StyleOf(h);
        if (s & (WS_VSCROLL | WS_HSCROLL))
            SetWindowLongA(h, GWL_STYLE, static_cast<LONG>(s & ~static_cast<DWORD>(WS_VSCROLL | WS_HSCROLL)));
    }
    auto held = g_combos.Get(h);
    Combo *cp = held.get();
    if (!cp)
        return DefWindowProcA(h, msg, wp, lp);
    Combo &c = *cp;
    if (UINT lm = ListMessage(msg)) {
        LRESULT r = SendMessageA(c.list, lm, wp, lp);
        if (msg == CB_DELETESTRING || msg == CB_SETITEMDATA)
            InvalidateRect(h, nullptr, TRUE);
        return r;
    }
    switch (msg) {
    case WM_CREATE:
        Create(h, c, reinterpret_cast<const CREATESTRUCTA *>(lp));
        return 0;
    case WM_DESTROY:
        if (c.list && IsWindow(c.list))
            DestroyWindow(c.list);
        return 0;
    case WM_NCDESTROY: {
        LRESULT r = DefWindowProcA(h, msg, wp, lp);
        g_combos.Drop(h);
        return r;
    }
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
        auto *m = reinterpret_cast<const MSG *>(lp);
        if (c.dropped && m && m->message == WM_KEYDOWN && (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE))
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_SIZE:
        Layout(h, c);
        return 0;
    case WM_WINDOWPOSCHANGING: {
        // A drop-down combo box is as tall as its selection field; a taller
        // size asked for is the height of field and list when dropped.
        auto *pos = reinterpret_cast<WINDOWPOS *>(lp);
        if (pos && Kind(h) != CBS_SIMPLE && !(pos->flags & SWP_NOSIZE) && c.field_height > 0) {
            if (pos->cy > c.field_height)
                c.drop_height = pos->cy;
            pos->cy = c.field_height;
        }
        return DefWindowProcA(h, msg, wp, lp);
    }
    case WM_SETFONT:
        c.font = HFONT::FromValue(static_cast<uint32_t>(wp));
        if (c.edit)
            SendMessageA(c.edit, WM_SETFONT, wp, lp);
        SendMessageA(c.list, WM_SETFONT, wp, lp);
        if (!OwnerDraw(h)) {
            c.field_height = FontHeight(h, c.font) + 6;
            if (Kind(h) != CBS_SIMPLE) {
                RECT wr;
                GetWindowRect(h, &wr);
                SetWindowPos(h, HWND(), 0, 0, wr.right - wr.left, c.field_height,
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
            Layout(h, c);
        }
        if (LOWORD(lp))
            InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return static_cast<LRESULT>(c.font.Value());
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        if (Kind(h) == CBS_SIMPLE) {
            RECT rc;
            GetClientRect(h, &rc);
            FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
        } else {
            PaintField(h, c, dc);
        }
        EndPaint(h, &ps);
        return 0;
    }
    case WM_ENABLE:
        if (c.edit)
            EnableWindow(c.edit, static_cast<BOOL>(wp));
        EnableWindow(c.list, static_cast<BOOL>(wp));
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_SETTEXT:
        if (c.edit)
            return SendMessageA(c.edit, WM_SETTEXT, wp, lp);
        {
            LRESULT i = SendMessageA(c.list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lp);
            if (i < 0)
                return CB_ERR;
            SendMessageA(c.list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
            InvalidateRect(h, nullptr, TRUE);
            return TRUE;
        }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        if (c.edit)
            return SendMessageA(c.edit, msg, wp, lp);
        int i = CurSel(c);
        std::string s = i >= 0 && HasStrings(h) ? ItemText(c, i) : std::string();
        if (msg == WM_GETTEXTLENGTH)
            return static_cast<LRESULT>(s.size());
        if (!lp || wp == 0)
            return 0;
        size_t n = std::min(s.size(), static_cast<size_t>(wp) - 1);
        std::memcpy(reinterpret_cast<char *>(lp), s.data(), n);
        reinterpret_cast<char *>(lp)[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_SETFOCUS:
        if (c.edit) {
            SetFocus(c.edit);
            return 0;
        }
        if (!c.focused) {
            c.focused = true;
            InvalidateRect(h, nullptr, TRUE);
            NotifyCb(h, CBN_SETFOCUS);
        }
        return 0;
    case WM_KILLFOCUS: {
        HWND to = HWND::FromValue(static_cast<uint32_t>(wp));
        if (to == c.edit || to == c.list)
            return 0;
        RollUp(h, c, false);
        if (c.focused) {
            c.focused = false;
            InvalidateRect(h, nullptr, TRUE);
            NotifyCb(h, CBN_KILLFOCUS);
        }
        return 0;
    }
    case WM_COMMAND: {
        HWND from = HWND::FromValue(static_cast<uint32_t>(lp));
        int code = HIWORD(wp);
        if (from == c.edit && c.edit) {
            switch (code) {
            case EN_SETFOCUS:
                if (!c.focused) {
                    c.focused = true;
                    SendMessageA(c.edit, EM_SETSEL, 0, -1);
                    NotifyCb(h, CBN_SETFOCUS);
                }
                break;
            case EN_KILLFOCUS: {
                HWND f = GetFocus();
                if (f != h && f != c.list) {
                    RollUp(h, c, false);
                    c.focused = false;
                    NotifyCb(h, CBN_KILLFOCUS);
                }
                break;
            }
            case EN_CHANGE: {
                if (c.quiet_edit)
                    break;
                if (c.dropped) {
                    // The list follows what is typed.
                    std::string s = TextOf(c.edit);
                    LRESULT i = SendMessageA(c.list, LB_FINDSTRING, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>(s.c_str()));
                    SendMessageA(c.list, LB_SETCURSEL, static_cast<WPARAM>(i >= 0 ? i : -1), 0);
                }
                NotifyCb(h, CBN_EDITCHANGE);
                break;
            }
            case EN_UPDATE:
                if (!c.quiet_edit)
                    NotifyCb(h, CBN_EDITUPDATE);
                break;
            default:
                break;
            }
            return 0;
        }
        if (from == c.list) {
            switch (code) {
            case LBN_SELCHANGE:
                ShowSelection(h, c);
                NotifyCb(h, CBN_SELCHANGE);
                break;
            case LBN_DBLCLK:
                NotifyCb(h, CBN_DBLCLK);
                break;
            case KST_LBN_COMBO_CHOSEN:
                if (c.dropped) {
                    RollUp(h, c, true);
                    if (c.edit)
                        SetFocus(c.edit);
                }
                break;
            case KST_LBN_COMBO_CANCEL:
                RollUp(h, c, false);
                break;
            default:
                break;
            }
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (Kind(h) == CBS_SIMPLE)
            return 0;
        POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        RECT b = ButtonRect(h);
        if (Kind(h) == CBS_DROPDOWN && !PtInRect(&b, p))
            return 0;
        if (GetFocus() != h && GetFocus() != c.edit)
            SetFocus(c.edit ? c.edit : h);
        if (c.dropped)
            RollUp(h, c, true);
        else
            Drop(h, c);
        return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (Key(h, c, msg, wp))
            return 0;
        return DefWindowProcA(h, msg, wp, lp);
    case WM_CHAR:
        if (Kind(h) == CBS_DROPDOWNLIST && wp >= 0x20) {
            SendMessageA(c.list, WM_CHAR, wp, lp); // reports through LBN_SELCHANGE
        }
        return 0;
    case CB_GETCURSEL:
        return CurSel(c);
    case CB_SETCURSEL: {
        LRESULT r = SendMessageA(c.list, LB_SETCURSEL, wp, 0);
        ShowSelection(h, c);
        return r;
    }
    case CB_SELECTSTRING: {
        LRESULT r = SendMessageA(c.list, LB_SELECTSTRING, wp, lp);
        if (r >= 0)
            ShowSelection(h, c);
        return r;
    }
    case CB_RESETCONTENT:
        SendMessageA(c.list, LB_RESETCONTENT, 0, 0);
        if (c.edit)
            SendMessageA(c.edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
        InvalidateRect(h, nullptr, TRUE);
        return CB_OKAY;
    case CB_SHOWDROPDOWN:
        if (wp)
            Drop(h, c);
        else
            RollUp(h, c, false);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return c.dropped;
    case CB_GETCOMBOBOXINFO: {
        auto *info = reinterpret_cast<COMBOBOXINFO *>(lp);
        if (!info || info->cbSize != sizeof(COMBOBOXINFO))
            return FALSE;
        RECT rc;
        GetClientRect(h, &rc);
        rc.bottom = c.field_height;
        info->rcButton = Kind(h) == CBS_SIMPLE ? RECT{} : ButtonRect(h);
        info->rcButton.bottom = c.field_height;
        info->rcItem = RECT{2, 2, Kind(h) == CBS_SIMPLE ? rc.right - 2 : info->rcButton.left - 1, rc.bottom - 2};
        info->stateButton = c.dropped ? STATE_SYSTEM_PRESSED : 0;
        info->hwndCombo = h;
        info->hwndItem = c.edit;
        info->hwndList = c.list;
        return TRUE;
    }
    case CB_GETDROPPEDCONTROLRECT: {
        if (!lp)
            return CB_ERR;
        RECT r, wr;
        ListRect(h, c, &r);
        GetWindowRect(h, &wr);
        *reinterpret_cast<RECT *>(lp) = RECT{wr.left, wr.top, r.right, r.bottom};
        return CB_OKAY;
    }
    case CB_SETDROPPEDWIDTH:
        c.drop_width = static_cast<int>(wp);
        return c.drop_width;
    case CB_GETDROPPEDWIDTH: {
        RECT wr;
        GetWindowRect(h, &wr);
        return std::max<int>(c.drop_width, wr.right - wr.left);
    }
    case CB_LIMITTEXT:
        if (!c.edit)
            return CB_ERR;
        SendMessageA(c.edit, EM_LIMITTEXT, wp, 0);
        return TRUE;
    case CB_GETEDITSEL:
        if (!c.edit)
            return CB_ERR;
        return SendMessageA(c.edit, EM_GETSEL, wp, lp);
    case CB_SETEDITSEL:
        if (!c.edit)
            return CB_ERR;
        SendMessageA(c.edit, EM_SETSEL, static_cast<WPARAM>(static_cast<int16_t>(LOWORD(lp))),
                     static_cast<LPARAM>(static_cast<int16_t>(HIWORD(lp))));
        return TRUE;
    case CB_GETITEMHEIGHT:
        if (static_cast<int>(wp) == -1)
            return c.field_height - 6;
        return SendMessageA(c.list, LB_GETITEMHEIGHT, wp, 0);
    case CB_SETITEMHEIGHT:
        if (static_cast<int>(wp) == -1) {
            c.field_height = static_cast<int>(lp) + 6;
            if (Kind(h) != CBS_SIMPLE) {
                RECT wr;
                GetWindowRect(h, &wr);
                SetWindowPos(h, HWND(), 0, 0, wr.right - wr.left, c.field_height,
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
            Layout(h, c);
            return CB_OKAY;
        }
        return SendMessageA(c.list, LB_SETITEMHEIGHT, wp, lp);
    case CB_SETEXTENDEDUI:
        c.extended_ui = wp != 0;
        return CB_OKAY;
    case CB_GETEXTENDEDUI:
        return c.extended_ui;
    default:
        return DefWindowProcA(h, msg, wp, lp);
    }
}

} // namespace kst::user::ctl
