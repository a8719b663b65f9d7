// The layer's text-and-value control: a drop-down list whose items pair a
// text with a value; the user picks an item or types a text of their own.
// The control is a frame around its inner control (a combo box with an edit
// part), which callers fill with CB_ADDSTRING and CB_SETITEMDATA.
#include <string>

#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr int kInnerId = 1;
constexpr int kListHeight = 120; // the drop-down's height below the field

HWND InnerOf(HWND control) { return GetDlgItem(control, kInnerId); }

std::string FieldText(HWND window) {
    int length = GetWindowTextLengthA(window);
    std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    GetWindowTextA(window, text.data(), static_cast<int>(text.size()));
    text.resize(std::char_traits<char>::length(text.c_str()));
    return text;
}

LRESULT CALLBACK TextValueProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        RECT r{};
        GetClientRect(control, &r);
        HWND inner = CreateWindowExA(0, "ComboBox", "",
                                     WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL,
                                     0, 0, r.right, r.bottom + kListHeight, control,
                                     HMENU::FromValue(static_cast<uint32_t>(kInnerId)), HINSTANCE(), nullptr);
        return inner ? 0 : -1;
    }
    case WM_SIZE:
        if (HWND inner = InnerOf(control))
            MoveWindow(inner, 0, 0, LOWORD(lParam), HIWORD(lParam) + kListHeight, TRUE);
        return 0;
    case WM_SETFOCUS:
        if (HWND inner = InnerOf(control))
            SetFocus(inner);
        return 0;
    case WM_COMMAND: // the inner control's notifications, as the control's own
        if (HWND parent = GetParent(control))
            return SendMessageA(parent, WM_COMMAND,
                                MAKEWPARAM(static_cast<UINT>(GetDlgCtrlID(control)), HIWORD(wParam)),
                                static_cast<LPARAM>(control.Value()));
        return 0;
    case PL_TV_SETKIND:
        return wParam >= PL_TV_KIND_FIRST && wParam <= PL_TV_KIND_LAST ? 1 : -1;
    case PL_TV_GETINNER:
        return static_cast<LRESULT>(InnerOf(control).Value());
    case PL_TV_GETEDIT: {
        HWND inner = InnerOf(control);
        HWND edit = inner ? GetWindow(inner, GW_CHILD) : HWND();
        return static_cast<LRESULT>((edit ? edit : inner).Value());
    }
    case PL_TV_GETLENGTH:
        return GetWindowTextLengthA(InnerOf(control));
    case PL_TV_GETTEXT: {
        auto *buffer = reinterpret_cast<LPSTR>(lParam);
        if (!buffer || wParam == 0)
            return 0;
        return GetWindowTextA(InnerOf(control), buffer, static_cast<int>(wParam));
    }
    default:
        return DefWindowProcA(control, message, wParam, lParam);
    }
}

} // namespace

BOOL PlRegisterTextValueControl(void) {
    WNDCLASSA wc{};
    if (GetClassInfoA(HINSTANCE(), PL_TEXTVALUE_CLASS, &wc))
        return TRUE;
    wc.lpfnWndProc = TextValueProc;
    wc.hInstance = HINSTANCE();
    wc.lpszClassName = PL_TEXTVALUE_CLASS;
    wc.style = CS_GLOBALCLASS;
    return RegisterClassA(&wc) != 0;
}

uintptr_t PlGetControlValue(HWND inner) {
    if (!IsWindow(inner))
        return 0;
    // The item whose text is the field's (case ignored), else the selection.
    std::string text = FieldText(inner);
    LRESULT item =
        SendMessageA(inner, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
    if (item == CB_ERR)
        item = SendMessageA(inner, CB_GETCURSEL, 0, 0);
    if (item == CB_ERR)
        return 0;
    LRESULT value = SendMessageA(inner, CB_GETITEMDATA, static_cast<WPARAM>(item), 0);
    return value == CB_ERR ? 0 : static_cast<uintptr_t>(value);
}
