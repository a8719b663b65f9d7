// The caption controls of the step pages.
#include "kestrane/assist/captions.h"

#include <algorithm>
#include <cstring>

#include "kestrane/shell/propatoms.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

FW_IMPLEMENT_RUNTIME_CLASS(AFramedText, FwWnd, 0xFFFF, FW_NOT_CREATABLE)
FW_IMPLEMENT_RUNTIME_CLASS(AButtonText, AFramedText, 0xFFFF, FW_NOT_CREATABLE)

namespace {

constexpr int kSelectedButtonEntry = 9; // the parent's selected-button property
constexpr COLORREF kSelectedFill = 0xFF0000;
constexpr LONG kStyleLook = 0x0F, kLookSelected = 4, kLookPlain = 6;

ATOM SelectedButtonAtom() { return PropertyAtom(kSelectedButtonEntry); }

} // namespace

LRESULT AFramedText::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETTEXT:
        text_ = lParam ? reinterpret_cast<const char *>(lParam) : "";
        ::InvalidateRect(GetSafeHwnd(), nullptr, TRUE);
        return TRUE;
    case WM_GETTEXT: {
        if (wParam == 0 || !lParam)
            return 0;
        const size_t n = std::min(text_.size(), size_t(wParam) - 1);
        std::memcpy(reinterpret_cast<char *>(lParam), text_.data(), n);
        reinterpret_cast<char *>(lParam)[n] = '\0';
        return LRESULT(n);
    }
    case WM_GETTEXTLENGTH:
        return LRESULT(text_.size());
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        if (HDC dc = ::BeginPaint(GetSafeHwnd(), &ps)) {
            Paint(dc);
            ::EndPaint(GetSafeHwnd(), &ps);
        }
        return 0;
    }
    case kMsgGetUserValue:
        return LRESULT(userValue_);
    case kMsgSetUserValue:
        userValue_ = uint32_t(lParam);
        return 0;
    default:
        return FwWnd::WindowProc(message, wParam, lParam);
    }
}

void AFramedText::Paint(HDC dc) {
    HWND window = GetSafeHwnd();
    HGDIOBJ oldFont{};
    if (HFONT font = HFONT::FromValue(uint32_t(::SendMessageA(::GetParent(window), WM_GETFONT, 0, 0))))
        oldFont = SelectObject(dc, font);
    RECT area{};
    ::GetClientRect(window, &area);
    InflateRect(&area, -2, -2);
    RECT measured = area;
    DrawTextA(dc, text_.c_str(), int(text_.size()), &measured, DT_CALCRECT | DT_VCENTER);
    measured.right = std::min(measured.right, area.right);
    const int32_t height = measured.bottom - measured.top;
    measured.top = area.top + ((area.bottom - area.top) - height) / 2;
    measured.bottom = measured.top + height;
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    // The face around the text, then the text on it.
    RECT band{area.left, area.top, area.right, measured.top};
    FillRect(dc, &band, face);
    band = RECT{area.left, measured.bottom, area.right, area.bottom};
    FillRect(dc, &band, face);
    band = RECT{measured.right, measured.top, area.right, measured.bottom};
    FillRect(dc, &band, face);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    SetBkMode(dc, OPAQUE);
    DrawTextA(dc, text_.c_str(), int(text_.size()), &measured, DT_VCENTER);
    if (oldFont)
        SelectObject(dc, oldFont);
}

bool AButtonText::Inside(LPARAM lParam) const {
    RECT r{};
    ::GetClientRect(GetSafeHwnd(), &r);
    const POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

void AButtonText::Notify(UINT code) {
    HWND window = GetSafeHwnd();
    ::SendMessageA(::GetParent(window), kMsgButtonTextNotify, MAKEWPARAM(::GetDlgCtrlID(window), code),
                   LPARAM(window.Value()));
}

void AButtonText::SetSelection(bool selected) {
    if (selected == selected_)
        return;
    selected_ = selected;
    HWND window = GetSafeHwnd();
    HWND parent = ::GetParent(window);
    const ATOM atom = SelectedButtonAtom();
    if (selected) {
        if (atom) {
            HWND other = HWND::FromValue(::GetPropA(parent, MAKEINTATOM(atom)).Value());
            if (other && other != window && ::IsWindow(other))
                ::SendMessageA(other, kMsgSetSelection, 0, 0);
            ::SetPropA(parent, MAKEINTATOM(atom), HANDLE::FromValue(window.Value()));
        }
        Notify(kButtonSelected);
    } else {
        Notify(kButtonDeselected);
    }
    const LONG style = ::GetWindowLongA(window, GWL_STYLE);
    const LONG look = selected ? kLookSelected : kLookPlain;
    if ((style & kStyleLook) == look)
        return;
    ::SetWindowLongA(window, GWL_STYLE, (style & ~kStyleLook) | look);
    ::InvalidateRect(window, nullptr, TRUE);
    // The first selected slot of the parent is announced as chosen.
    for (int id = kFirstSlotId; id <= kLastScannedSlotId; ++id) {
        HWND slot = ::GetDlgItem(parent, id);
        if (slot && ::SendMessageA(slot, kMsgGetSelection, 0, 0)) {
            ::SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, kButtonSelected), LPARAM(slot.Value()));
            break;
        }
    }
}

LRESULT AButtonText::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = GetSafeHwnd();
    switch (message) {
    case WM_NCHITTEST: {
        RECT r{};
        ::GetWindowRect(window, &r);
        const POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom)
            return HTCLIENT;
        break;
    }
    case WM_LBUTTONDOWN:
        ::SetCapture(window);
        captured_ = pressed_ = true;
        ::InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_MOUSEMOVE:
        if (captured_ && !selected_ && pressed_ != Inside(lParam)) {
            pressed_ = Inside(lParam);
            ::InvalidateRect(window, nullptr, TRUE);
        }
        return 0;
    case WM_LBUTTONDBLCLK:
        // The second press of a double click: pressed again, and marked.
        if (Inside(lParam))
            doubleClick_ = true;
        ::SetCapture(window);
        captured_ = pressed_ = true;
        ::InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_LBUTTONUP: {
        if (!captured_)
            return 0;
        captured_ = pressed_ = false;
        if (Inside(lParam)) {
            SetSelection(true);
            const UINT code = doubleClick_ ? kButtonDoubleClicked : kButtonClicked;
            doubleClick_ = false;
            Notify(code);
        }
        ::InvalidateRect(window, nullptr, TRUE);
        ::ReleaseCapture();
        return 0;
    }
    case kMsgGetSelection:
        return selected_ ? 1 : 0;
    case kMsgSetSelection:
        SetSelection(wParam != 0);
        return 0;
    case WM_DESTROY:
        if (const ATOM atom = SelectedButtonAtom()) {
            HWND parent = ::GetParent(window);
            if (::GetPropA(parent, MAKEINTATOM(atom)).Value() == window.Value())
                ::RemovePropA(parent, MAKEINTATOM(atom));
        }
        break;
    default:
        break;
    }
    return AFramedText::WindowProc(message, wParam, lParam);
}

void AButtonText::Paint(HDC dc) {
    HWND window = GetSafeHwnd();
    RECT r{};
    ::GetClientRect(window, &r);
    const bool lit = selected_ || pressed_;
    HBRUSH fill = lit ? CreateSolidBrush(kSelectedFill) : GetSysColorBrush(COLOR_BTNFACE);
    FillRect(dc, &r, fill);
    if (lit)
        DeleteObject(fill);
    HGDIOBJ oldFont{};
    if (HFONT font = HFONT::FromValue(uint32_t(::SendMessageA(::GetParent(window), WM_GETFONT, 0, 0))))
        oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(lit ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
    RECT text = r;
    InflateRect(&text, -2, -2);
    DrawTextA(dc, Text().c_str(), int(Text().size()), &text, DT_VCENTER);
    if (oldFont)
        SelectObject(dc, oldFont);
    // A one-pixel 3-D border: light above and left, dark below and right.
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(lit ? BLACK_PEN : WHITE_PEN));
    MoveToEx(dc, r.left, r.bottom - 1, nullptr);
    LineTo(dc, r.left, r.top);
    LineTo(dc, r.right - 1, r.top);
    SelectObject(dc, GetStockObject(lit ? WHITE_PEN : BLACK_PEN));
    LineTo(dc, r.right - 1, r.bottom - 1);
    LineTo(dc, r.left, r.bottom - 1);
    SelectObject(dc, oldPen);
}
