// Keyboard navigation of AModelessModalDialog and its subclasses: Tab
// across nested pages, Enter on a focused button, mnemonics, Escape left to
// the host.
#include <cctype>
#include <cstring>

#include "kestrane/dialogs/dialog_classes.h"
#include "kestrane/dialogs/dialogs_private.h"
#include "platform/base/lstr.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

void SendCtrlTabToTabBox(HWND tabBox); // dialog_procs.cpp

namespace {

constexpr int kClassNameRoom = 255;
constexpr int kTextRoom = 256;
// The platform's entry-field class (the original system's "WC_ENTRYFIELD").
constexpr const char *kEntryFieldClass = "Edit";
constexpr UINT kStaticNoPrefix = 0x80;

bool ClassIs(HWND window, const char *name) {
    char buffer[kClassNameRoom] = {};
    GetClassNameA(window, buffer, sizeof buffer);
    return lstrcmpiA(buffer, name) == 0;
}

bool IsKind(HWND window, const FwRuntimeClass *cls) {
    BaseDialog *object = DialogObjectOfWindow(window);
    return object && object->IsKindOf(cls);
}

bool Usable(HWND w) { return IsWindowVisible(w) && IsWindowEnabled(w); }

HWND Next(HWND w, bool backward) { return GetWindow(w, backward ? GW_HWNDPREV : GW_HWNDNEXT); }
HWND FirstChild(HWND w, bool backward) {
    HWND first = GetWindow(w, GW_CHILD);
    return backward && first ? GetWindow(first, GW_HWNDLAST) : first;
}

// The next tab stop from start across nested pages, or null.
HWND FindTabTarget(HWND start, bool backward) {
    HWND cur = start;
    HWND cand = Next(start, backward);
    if (cand == start)
        return HWND();
    // Each window is passed at most once per direction; the bound keeps a
    // damaged tree from looping.
    for (int guard = 0; guard < 100000; ++guard) {
        while (!cand) {
            HWND p = GetParent(cur);
            if (!p)
                return HWND();
            if (IsKind(p, FW_RUNTIME_CLASS(ASuperDialog))) {
                cand = backward ? GetWindow(cur, GW_HWNDLAST) : GetWindow(cur, GW_HWNDFIRST);
            } else {
                cur = p;
                cand = Next(p, backward);
            }
        }
        if (Usable(cand) && (GetWindowLongA(cand, GWL_STYLE) & WS_TABSTOP))
            return cand;
        cur = cand;
        cand = IsKind(cand, FW_RUNTIME_CLASS(AModelessModalDialog)) ? FirstChild(cand, backward) : Next(cand, backward);
        if (cand == start)
            return HWND();
    }
    return HWND();
}

// The mnemonic of a label: the character after the last "&" that is not
// part of a "&&" pair, scanning from the end; 0 when none.
char Mnemonic(const char *upper) {
    int i = int(std::strlen(upper)) - 1;
    while (i >= 0) {
        if (upper[i] == '&') {
            if (i > 0 && upper[i - 1] == '&') {
                i -= 2; // a pair is skipped as a whole
                continue;
            }
            return upper[i + 1];
        }
        --i;
    }
    return 0;
}

} // namespace

bool AModelessModalDialog::PreTranslateMessage(MSG *m) {
    HWND dialog = window;
    if (!dialog || !m)
        return false;
    auto dialogTest = [&] { return IsDialogMessageA(dialog, m) != 0; };
    bool isSuper = IsKindOf(FW_RUNTIME_CLASS(ASuperDialog));

    // 1. The first usable page is asked first.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!Usable(child))
            continue;
        BaseDialog *page = DialogObjectOfWindow(child);
        if (page && page->IsKindOf(FW_RUNTIME_CLASS(ASubDialog))) {
            if (page->PreTranslateMessage(m))
                return true;
            break;
        }
    }
    HWND f = GetFocus();
    if (!f)
        return dialogTest();
    LRESULT code = SendMessageA(f, WM_GETDLGCODE, 0, LPARAM(m));
    UINT key = UINT(m->wParam);
    if ((code & DLGC_WANTARROWS) && m->message >= WM_KEYFIRST && m->message <= WM_KEYLAST && key >= VK_LEFT &&
        key <= VK_DOWN)
        return dialogTest();
    if (code & DLGC_WANTALLKEYS)
        return dialogTest();
    if (m->message != WM_KEYDOWN && m->message != WM_SYSKEYDOWN)
        return dialogTest();

    // 7. Tab from an entry field across pages.
    HWND c = f;
    while (c && GetParent(c) != dialog)
        c = GetParent(c);
    if (c && ClassIs(c, kEntryFieldClass) && !(code & DLGC_WANTTAB) && m->message == WM_KEYDOWN && key == VK_TAB) {
        bool backward = GetKeyState(VK_SHIFT) < 0;
        if (HWND target = FindTabTarget(c, backward)) {
            HWND tabBox = GetKeyState(VK_CONTROL) < 0 ? GetTabBox() : HWND();
            if (tabBox)
                SendCtrlTabToTabBox(tabBox);
            else
                SendMessageA(GetParent(target), WM_NEXTDLGCTL, WPARAM(target.Value()), 1);
            return true;
        }
    }

    // 8. Escape, Enter, mnemonics.
    if (m->message == WM_KEYDOWN && key == VK_ESCAPE)
        return isSuper ? dialogTest() : false;
    if (m->message == WM_KEYDOWN && key == VK_RETURN) {
        LRESULT d = SendMessageA(dialog, DM_GETDEFID, 0, 0);
        HWND focus = GetFocus();
        if (focus && IsWindowEnabled(focus) && ClassIs(focus, "BUTTON")) {
            PostMessageA(GetParent(focus), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(focus), 0), LPARAM(focus.Value()));
            return true;
        }
        HWND item = HIWORD(d) == DC_HASDEFID ? GetDlgItem(dialog, LOWORD(d)) : HWND();
        if (item && IsWindowEnabled(item)) {
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(LOWORD(d), 0), LPARAM(item.Value()));
            return true;
        }
        return isSuper ? dialogTest() : false;
    }
    bool character = ((code & DLGC_WANTCHARS) == 0 && m->message == WM_KEYDOWN) || m->message == WM_SYSKEYDOWN;
    if (character && ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))) {
        for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if (!Usable(child))
                continue;
            bool button = ClassIs(child, "BUTTON");
            bool label = !button && ClassIs(child, "STATIC") && !(GetWindowLongA(child, GWL_STYLE) & kStaticNoPrefix);
            if (!button && !label)
                continue;
            char text[kTextRoom] = {};
            GetWindowTextA(child, text, kTextRoom);
            CharUpperA(text);
            char mnemonic = Mnemonic(text);
            if (!mnemonic || UINT(static_cast<unsigned char>(mnemonic)) != key)
                continue;
            HWND parentWindow = GetParent(child);
            SendMessageA(parentWindow, WM_NEXTDLGCTL, WPARAM(child.Value()), 1);
            if (button) {
                SendMessageA(child, WM_LBUTTONDOWN, 0, 0);
                SendMessageA(child, WM_LBUTTONUP, 0, 0);
            } else {
                SendMessageA(parentWindow, WM_NEXTDLGCTL, 0, 0);
            }
            return true;
        }
        return isSuper ? dialogTest() : false;
    }
    return dialogTest();
}
