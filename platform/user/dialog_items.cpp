// The dialog-item calls: controls by id, their texts and numbers, buttons.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/base/error.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog_private.h"

HWND GetDlgItem(HWND dlg, int id) {
    for (HWND h = GetWindow(dlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        if (GetDlgCtrlID(h) == id)
            return h;
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return HWND();
}

BOOL SetDlgItemTextA(HWND dlg, int id, LPCSTR text) {
    HWND h = GetDlgItem(dlg, id);
    return h ? static_cast<BOOL>(SendMessageA(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""))) : FALSE;
}

UINT GetDlgItemTextA(HWND dlg, int id, LPSTR buf, int max) {
    HWND h = GetDlgItem(dlg, id);
    if (!h) {
        if (buf && max > 0)
            buf[0] = 0;
        return 0;
    }
    return static_cast<UINT>(SendMessageA(h, WM_GETTEXT, static_cast<WPARAM>(max), reinterpret_cast<LPARAM>(buf)));
}

BOOL SetDlgItemInt(HWND dlg, int id, UINT value, BOOL is_signed) {
    char buf[16];
    if (is_signed)
        std::snprintf(buf, sizeof buf, "%d", static_cast<int>(value));
    else
        std::snprintf(buf, sizeof buf, "%u", value);
    return SetDlgItemTextA(dlg, id, buf);
}

UINT GetDlgItemInt(HWND dlg, int id, BOOL *ok, BOOL is_signed) {
    if (ok)
        *ok = FALSE;
    char buf[64];
    HWND h = GetDlgItem(dlg, id);
    if (!h)
        return 0;
    int n = static_cast<int>(SendMessageA(h, WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf)));
    // Leading and trailing blanks are allowed; anything else that is not a
    // digit (or a sign where signed) makes the text no number.
    int i = 0;
    while (i < n && buf[i] == ' ')
        ++i;
    bool neg = false;
    if (is_signed && i < n && (buf[i] == '-' || buf[i] == '+'))
        neg = buf[i++] == '-';
    if (i >= n || buf[i] < '0' || buf[i] > '9')
        return 0;
    uint64_t v = 0;
    for (; i < n && buf[i] >= '0' && buf[i] <= '9'; ++i) {
        v = v * 10 + static_cast<uint64_t>(buf[i] - '0');
        if (v > 0xFFFFFFFFull)
            return 0;
    }
    while (i < n && buf[i] == ' ')
        ++i;
    if (i != n)
        return 0;
    if (is_signed && (neg ? v > 0x80000000ull : v > 0x7FFFFFFFull))
        return 0;
    if (ok)
        *ok = TRUE;
    return neg ? static_cast<UINT>(0u - static_cast<uint32_t>(v)) : static_cast<UINT>(v);
}

BOOL CheckDlgButton(HWND dlg, int id, UINT check) {
    HWND h = GetDlgItem(dlg, id);
    if (!h)
        return FALSE;
    SendMessageA(h, BM_SETCHECK, check, 0);
    return TRUE;
}

BOOL CheckRadioButton(HWND dlg, int first, int last, int check) {
    bool found = false;
    for (HWND h = GetWindow(dlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        int id = GetDlgCtrlID(h);
        if (id < first || id > last)
            continue;
        SendMessageA(h, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
        found = found || id == check;
    }
    return found;
}

UINT IsDlgButtonChecked(HWND dlg, int id) {
    HWND h = GetDlgItem(dlg, id);
    return h ? static_cast<UINT>(SendMessageA(h, BM_GETCHECK, 0, 0)) : 0;
}

LRESULT SendDlgItemMessageA(HWND dlg, int id, UINT msg, WPARAM wp, LPARAM lp) {
    HWND h = GetDlgItem(dlg, id);
    return h ? SendMessageA(h, msg, wp, lp) : 0;
}

namespace {
// Kept as a property (the id fits its 32-bit handle).
const char kHelpIdProp[] = "KstContextHelpId";
} // namespace

BOOL SetWindowContextHelpId(HWND h, DWORD id) {
    if (!IsWindow(h))
        return FALSE;
    if (!id) {
        RemovePropA(h, kHelpIdProp);
        return TRUE;
    }
    return SetPropA(h, kHelpIdProp, HANDLE::FromValue(id));
}

DWORD GetWindowContextHelpId(HWND h) { return IsWindow(h) ? GetPropA(h, kHelpIdProp).Value() : 0; }
