// Keyboard navigation in dialogs: IsDialogMessageA (Tab and arrow keys,
// mnemonics, Enter and Escape) and the tab and group orders.
#include <cctype>
#include <string>

#include "platform/user/controls/controls.h"
#include "platform/user/dialog_private.h"

using namespace kst::user;

namespace {

DWORD StyleOf(HWND h) { return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)); }

// By the control's own styles: a dialog not shown yet has its order too.
bool Usable(HWND h) { return (StyleOf(h) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE; }

// The direct child of dlg that holds h (h itself for a control).
HWND ControlOf(HWND dlg, HWND h) {
    while (h && GetParent(h) != dlg)
        h = GetParent(h);
    return h;
}

HWND Step(HWND dlg, HWND h, bool previous) {
    HWND n = GetWindow(h, previous ? GW_HWNDPREV : GW_HWNDNEXT);
    if (!n)
        n = GetWindow(GetWindow(dlg, GW_CHILD), previous ? GW_HWNDLAST : GW_HWNDFIRST);
    return n;
}

// The mnemonic of a control's text: the character after a single '&'.
char Mnemonic(HWND h) {
    char buf[256];
    int n = GetWindowTextA(h, buf, sizeof buf);
    for (int i = 0; i + 1 < n; ++i) {
        if (buf[i] != '&')
            continue;
        if (buf[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<char>(std::toupper(static_cast<unsigned char>(buf[i + 1])));
    }
    return 0;
}

// The control whose mnemonic is ch, searched from the one after the focus
// round to it; then what choosing it does. True when one was found.
bool DoMnemonic(HWND dlg, char ch) {
    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    HWND first = GetWindow(dlg, GW_CHILD);
    if (!first || !ch)
        return false;
    HWND start = ControlOf(dlg, GetFocus());
    HWND h = start ? Step(dlg, start, false) : first;
    HWND stop = h;
    do {
        LRESULT code = SendMessageA(h, WM_GETDLGCODE, 0, 0);
        bool labelled =
            (code & (DLGC_STATIC | DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_RADIOBUTTON)) != 0;
        if (labelled && (StyleOf(h) & WS_VISIBLE) && Mnemonic(h) == ch &&
            !((code & DLGC_STATIC) && (StyleOf(h) & SS_NOPREFIX))) {
            bool group_box =
                (code & DLGC_STATIC) || ((code & DLGC_BUTTON) && (StyleOf(h) & BS_TYPEMASK) == BS_GROUPBOX);
            if (group_box) {
                // A label or a group box: the next control that takes the
                // focus gets it.
                HWND n = h;
                for (int guard = 0; guard < 10000; ++guard) {
                    n = Step(dlg, n, false);
                    if (n == h)
                        return true;
                    LRESULT c = SendMessageA(n, WM_GETDLGCODE, 0, 0);
                    if (!(c & DLGC_STATIC) && Usable(n) &&
                        !((c & DLGC_BUTTON) && (StyleOf(n) & BS_TYPEMASK) == BS_GROUPBOX)) {
                        DialogSetFocus(dlg, n);
                        return true;
                    }
                }
                return true;
            }
            if (!IsWindowEnabled(h))
                return true;
            if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
                SendMessageA(h, BM_CLICK, 0, 0);
            } else {
                DialogSetFocus(dlg, h);
                SendMessageA(h, BM_CLICK, 0, 0);
            }
            return true;
        }
        h = Step(dlg, h, false);
    } while (h && h != stop);
    return false;
}

// Enter: the focused push button, else the dialog's default id.
void DoEnter(HWND dlg) {
    HWND f = ControlOf(dlg, GetFocus());
    LRESULT code = f ? SendMessageA(f, WM_GETDLGCODE, 0, 0) : 0;
    UINT id;
    HWND b;
    if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
        b = f;
        id = static_cast<UINT>(GetDlgCtrlID(f));
    } else {
        LRESULT def = SendMessageA(dlg, DM_GETDEFID, 0, 0);
        id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
        b = GetDlgItem(dlg, static_cast<int>(id));
    }
    if (b && !IsWindowEnabled(b)) {
        MessageBeep(0);
        return;
    }
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), static_cast<LPARAM>(b.Value()));
}

} // namespace

HWND GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous) {
    HWND first = GetWindow(dlg, GW_CHILD);
    if (!first)
        return HWND();
    HWND from = ctl ? ControlOf(dlg, ctl) : HWND();
    HWND h = from ? Step(dlg, from, previous) : (previous ? GetWindow(first, GW_HWNDLAST) : first);
    HWND start = h;
    do {
        if ((StyleOf(h) & WS_TABSTOP) && Usable(h))
            return h;
        h = Step(dlg, h, previous);
    } while (h && h != start);
    return from ? from : HWND();
}

HWND GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous) {
    HWND first = GetWindow(dlg, GW_CHILD);
    HWND c = ctl ? ControlOf(dlg, ctl) : first;
    if (!c)
        return HWND();
    // The group: from the nearest WS_GROUP control at or before c up to the
    // next WS_GROUP control.
    HWND start = c;
    while (!(StyleOf(start) & WS_GROUP)) {
        HWND p = GetWindow(start, GW_HWNDPREV);
        if (!p)
            break;
        start = p;
    }
    auto next_in_group = [&](HWND h) {
        if (previous) {
            if (h == start || (StyleOf(h) & WS_GROUP)) {
                // Round to the group's last control.
                HWND last = start;
                for (HWND n = GetWindow(start, GW_HWNDNEXT); n && !(StyleOf(n) & WS_GROUP);
                     n = GetWindow(n, GW_HWNDNEXT))
                    last = n;
                return last;
            }
            return GetWindow(h, GW_HWNDPREV);
        }
        HWND n = GetWindow(h, GW_HWNDNEXT);
        if (!n || (StyleOf(n) & WS_GROUP))
            return start;
        return n;
    };
    HWND h = next_in_group(c);
    for (int guard = 0; guard < 10000 && h != c; ++guard) {
        if (Usable(h))
            return h;
        h = next_in_group(h);
    }
    return c;
}

BOOL IsDialogMessageA(HWND dlg, LPMSG m) {
    if (!m || !dlg || !(m->hwnd == dlg || IsChild(dlg, m->hwnd)))
        return FALSE;
    // What the control wants of this message: DLGC_WANTMESSAGE (also
    // DLGC_WANTALLKEYS) keeps every key for it, Tab and the arrows too;
    // otherwise Tab and the arrows have their own flags.
    LRESULT code = SendMessageA(m->hwnd, WM_GETDLGCODE, m->wParam, reinterpret_cast<LPARAM>(m));
    switch (m->message) {
    case WM_KEYDOWN:
        if (code & DLGC_WANTMESSAGE)
            break;
        switch (m->wParam) {
        case VK_TAB:
            if (code & DLGC_WANTTAB)
                break;
            SendMessageA(dlg, WM_NEXTDLGCTL, GetKeyState(VK_SHIFT) < 0, 0);
            return TRUE;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN: {
            if (code & DLGC_WANTARROWS)
                break;
            bool prev = m->wParam == VK_LEFT || m->wParam == VK_UP;
            HWND n = GetNextDlgGroupItem(dlg, GetFocus(), prev);
            if (n && n != ControlOf(dlg, GetFocus())) {
                SendMessageA(dlg, WM_NEXTDLGCTL, static_cast<WPARAM>(n.Value()), TRUE);
                LRESULT nc = SendMessageA(n, WM_GETDLGCODE, 0, 0);
                if ((nc & DLGC_RADIOBUTTON) && (StyleOf(n) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                    SendMessageA(n, BM_CLICK, 0, 0);
            }
            return TRUE;
        }
        case VK_RETURN:
            if (code & DLGC_WANTALLKEYS)
                break;
            DoEnter(dlg);
            return TRUE;
        case VK_ESCAPE:
            if (code & DLGC_WANTALLKEYS)
                break;
            SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                         static_cast<LPARAM>(GetDlgItem(dlg, IDCANCEL).Value()));
            return TRUE;
        default:
            break;
        }
        break;
    case WM_CHAR:
        if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS))
            break;
        if (m->wParam == '\t' || m->wParam == '\r' || m->wParam == 0x1B)
            return TRUE;
        if (DoMnemonic(dlg, static_cast<char>(m->wParam)))
            return TRUE;
        break;
    case WM_SYSCHAR:
        if (DoMnemonic(dlg, static_cast<char>(m->wParam)))
            return TRUE;
        break;
    default:
        break;
    }
    TranslateMessage(m);
    DispatchMessageA(m);
    return TRUE;
}
