// The layer's date control: a superclass of the edit box that holds one
// date in the locale's short form and answers the date messages.
#include <string>

#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

WNDPROC g_editProc = nullptr;

std::string Text(HWND control) {
    int length = GetWindowTextLengthA(control);
    std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    GetWindowTextA(control, text.data(), static_cast<int>(text.size()));
    text.resize(std::char_traits<char>::length(text.c_str()));
    return text;
}

LRESULT CALLBACK DateProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case PL_DM_SETKIND:
        return wParam != 0;
    case PL_DM_SETDATE: {
        const auto *date = reinterpret_cast<const DATETIME *>(lParam);
        if (!date)
            return -1;
        char text[64] = "";
        if (PlIsDateValid(date) && !PlFormatDate(date, text, nullptr, PL_FORMAT_SHORT_DATE, sizeof text))
            return -1;
        SetWindowTextA(control, text);
        return 1;
    }
    case PL_DM_GETINNER:
        if (auto *date = reinterpret_cast<DATETIME *>(lParam))
            if (!PlParseDate(Text(control).c_str(), date, PL_PARSE_DATE_ONLY))
                return -1;
        return static_cast<LRESULT>(control.Value());
    case PL_DM_SETWIDTH: {
        RECT r{};
        GetWindowRect(control, &r);
        SetWindowPos(control, HWND(), 0, 0, static_cast<int>(wParam), r.bottom - r.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 1;
    }
    case PL_DM_GETLENGTH:
        return GetWindowTextLengthA(control);
    case PL_DM_REFRESH:
        InvalidateRect(control, nullptr, TRUE);
        return 1;
    case PL_DM_SETTEXT:
        SetWindowTextA(control, lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
        return 1;
    case WM_KILLFOCUS: {
        LRESULT result = CallWindowProcA(g_editProc, control, message, wParam, lParam);
        std::string text = Text(control);
        DATETIME date{};
        if (!text.empty() && !PlParseDate(text.c_str(), &date, PL_PARSE_DATE_ONLY)) {
            PlReportError(PL_ERROR_BAD_DATE, text.c_str());
            SendMessageA(GetParent(control), WM_COMMAND,
                         MAKEWPARAM(static_cast<UINT>(GetDlgCtrlID(control)), PL_DN_INVALID),
                         static_cast<LPARAM>(control.Value()));
        }
        return result;
    }
    default:
        return CallWindowProcA(g_editProc, control, message, wParam, lParam);
    }
}

} // namespace

BOOL PlRegisterDateControl(void) {
    WNDCLASSA wc{};
    if (GetClassInfoA(HINSTANCE(), PL_DATE_CLASS, &wc))
        return TRUE;
    if (!GetClassInfoA(HINSTANCE(), "Edit", &wc))
        return FALSE;
    g_editProc = wc.lpfnWndProc;
    wc.lpfnWndProc = DateProc;
    wc.hInstance = HINSTANCE();
    wc.lpszClassName = PL_DATE_CLASS;
    wc.style |= CS_GLOBALCLASS;
    return RegisterClassA(&wc) != 0;
}
