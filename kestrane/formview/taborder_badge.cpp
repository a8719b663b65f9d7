// The tab-order badge window (see taborder.h).
#include <cstdio>
#include <cstring>

#include "kestrane/formview/objtable.h"
#include "kestrane/formview/taborder.h"
#include "kestrane/objects/object.h"
#include "kestrane/res/kestrane_commands.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

namespace {

// The badge's extra bytes: its object's index, then the open edit's handle.
constexpr int kBadgeWordObject = 0, kBadgeLongEdit = 2;
constexpr int kBadgeTextAt = 5;
constexpr int kNumberEditId = 11111;
constexpr DWORD kEditStyle = WS_CHILD | WS_VISIBLE | 0x0080 /* automatic horizontal scroll */ | 0x0004 /* lines */;
constexpr uint32_t kBadgeAppend = 0x01;

uint16_t BadgeObject(HWND w) { return GetWindowWord(w, kBadgeWordObject); }
HWND BadgeEdit(HWND w) { return HWND::FromValue(uint32_t(GetWindowLongA(w, kBadgeLongEdit))); }
void SetBadgeEdit(HWND w, HWND edit) { SetWindowLongA(w, kBadgeLongEdit, LONG(edit.Value())); }

// The open edit's number becomes the object's place; the edit goes unless
// keep is set.
void FinishEdit(HWND w, bool keep) {
    const HWND edit = BadgeEdit(w);
    if (!edit)
        return;
    SetBadgeEdit(w, HWND());
    char text[32] = "";
    GetWindowTextA(edit, text, int(sizeof text));
    int n = 0;
    if (std::sscanf(text, "%d", &n) == 1 && n > 0 && n <= 0xFFFF) {
        SetTabOrderNumber(BadgeObject(w), uint16_t(n));
        RedrawTabBadges(false);
    }
    if (!keep)
        DestroyWindow(edit);
    NoteTabOrderChanged();
}

void Paint(HWND w) {
    RECT update{};
    if (!GetUpdateRect(w, &update, FALSE))
        return;
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(w, &ps);
    RECT r{};
    GetClientRect(w, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    const uint16_t number = GetTabOrderNumber(BadgeObject(w));
    char text[16] = "";
    if (number) {
        std::snprintf(text, sizeof text, "%d", number);
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        TextOutA(dc, kBadgeTextAt, kBadgeTextAt, text, int(std::strlen(text)));
    }
    const HGDIOBJ brush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, brush);
    EndPaint(w, &ps);
    if (const HWND edit = BadgeEdit(w)) {
        if (number) {
            SetWindowTextA(edit, text);
        } else {
            SetBadgeEdit(w, HWND());
            DestroyWindow(edit);
        }
    }
}

// A press: a numbered badge opens its number edit under the pointer, an
// unnumbered one appends its object.
void Press(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (BadgeEdit(w))
        return;
    CommitTabBadgeEdits();
    const uint16_t index = BadgeObject(w);
    const uint16_t number = GetTabOrderNumber(index);
    if (!number) {
        if (DesignObject *o = ObjectAt(index); o && o->proc && SendObjectMessage(o, ObjMsgTabStop, 0, index))
            SendObjectMessage(o, ObjMsgTabOrder, kBadgeAppend, index);
        InvalidateRect(w, nullptr, TRUE);
        return;
    }
    SIZE size{1, 1};
    if (HDC dc = GetDC(w)) {
        if (!GetTextExtentPoint32A(dc, "000", 3, &size) || size.cx <= 0 || size.cy <= 0)
            size = SIZE{1, 1};
        ReleaseDC(w, dc);
    }
    const HWND edit = CreateWindowExA(0, "FSFld", "", kEditStyle, kBadgeTextAt, kBadgeTextAt, size.cx, size.cy, w,
                                      HMENU::FromValue(uint32_t(kNumberEditId)), HINSTANCE(), nullptr);
    if (!edit)
        return;
    SetFocus(edit);
    SetBadgeEdit(w, edit);
    char text[16];
    std::snprintf(text, sizeof text, "%d", number);
    SetWindowTextA(edit, text);
    POINT p{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
    MapWindowPoints(w, edit, &p, 1);
    SendMessageA(edit, message, wParam, LPARAM(uint32_t(uint16_t(p.x)) | uint32_t(uint16_t(p.y)) << 16));
}

} // namespace

LRESULT CALLBACK TabBadgeWindowProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        const auto *cs = reinterpret_cast<const CREATESTRUCTA *>(lParam);
        SetWindowWord(w, kBadgeWordObject, WORD(cs ? uintptr_t(cs->lpCreateParams) : 0));
        SetBadgeEdit(w, HWND());
        return 0;
    }
    case WM_DESTROY:
        SendMessageA(w, WM_COMMAND, IDM_ENTER_RECORD, 1);
        return 0;
    case WM_PAINT:
        Paint(w);
        return 0;
    case WM_CTLCOLOR: {
        HDC dc = HDC::FromValue(uint32_t(wParam));
        SelectObject(dc, GetStockObject(BLACK_PEN));
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return LRESULT(GetStockObject(LTGRAY_BRUSH).Value());
    }
    case WM_CHAR:
        if (wParam == '\t' || wParam == '\r' || wParam == 27)
            SendMessageA(w, WM_COMMAND, IDM_ENTER_RECORD, 0);
        break;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDM_ENTER_RECORD) {
            FinishEdit(w, lParam != 0);
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        Press(w, message, wParam, lParam);
        return 0;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        ClearTabOrder();
        return 0;
    default:
        break;
    }
    return DefWindowProcA(w, message, wParam, lParam);
}
