// The "FSChk" window: the editor of a check box or radio button while the
// user edits it in browse or find mode. It stands over the box, keeps the
// state in its window words until the edit ends and hands Tab, Enter and
// Escape to the window that moves the focus.
#include <algorithm>

#include "kestrane/formview/checkbox.h"
#include "kestrane/formview/fieldboxedit.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/viewmouse.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/gdi/gdi.h"
#include "platform/base/lstr.h"
#include "platform/user/user.h"

namespace {

// Window words.
enum : int {
    kChkWordLeft = 0,
    kChkWordTop = 2,
    kChkWordRight = 4,
    kChkWordBottom = 6,
    kChkWordLineWidth = 16,
    kChkWordChecked = 18,
    kChkWordIsCheckBox = 20,
    kChkWordFlags = 22,
    kChkWordTextColour = 24,
    kChkWordObject = 28, // the object's index in the page's table (0: not in it)
};
// Bits of the flags word.
enum : WORD { kChkPressed = 0x0001, kChkChanged = 0x0002 };
constexpr char kTabClass[] = "FSTab";

WORD ChkFlags(HWND w) { return GetWindowWord(w, kChkWordFlags); }
void ChkSetFlag(HWND w, WORD bit, bool on) {
    SetWindowWord(w, kChkWordFlags, WORD(on ? ChkFlags(w) | bit : ChkFlags(w) & ~bit));
}

void ChkToggle(HWND w, bool isCheckBox) {
    const WORD checked = GetWindowWord(w, kChkWordChecked);
    SetWindowWord(w, kChkWordChecked, WORD(isCheckBox ? !checked : 1));
    ChkSetFlag(w, kChkChanged, true);
}

void ChkPaint(HWND w) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(w, &ps);
    CheckBoxWindowParams p{};
    ReadCheckBoxWindow(w, &p);
    RECT box = p.boxRect;
    const SIZE doc = CheckBoxPixelsToDoc(box.right - box.left, box.bottom - box.top);
    const RECT inDoc{0, 0, doc.cx, doc.cy};
    SIZE size{};
    const int lines = GetCheckBoxSize(&size, &inDoc);
    if (lines || !p.object) {
        HPEN pen = CreatePen(PS_SOLID, std::max<int32_t>(p.lineWidth, 1), p.textColour);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
        const int32_t half = p.lineWidth / 2;
        if (p.isCheckBox) {
            Rectangle(dc, box.left, box.top, box.right, box.bottom);
            if (p.checked) {
                MoveToEx(dc, box.left + half, box.top + half, nullptr);
                LineTo(dc, box.right - half, box.bottom - half);
                MoveToEx(dc, box.right - half, box.top + half, nullptr);
                LineTo(dc, box.left + half, box.bottom - half);
            }
        } else {
            Ellipse(dc, box.left, box.top, box.right, box.bottom);
            if (p.checked) {
                const int32_t dx = (box.right - box.left) / 5, dy = (box.bottom - box.top) / 5;
                HBRUSH dot = CreateSolidBrush(p.textColour);
                SelectObject(dc, dot);
                SelectObject(dc, GetStockObject(NULL_PEN));
                Ellipse(dc, box.left + dx, box.top + dy, box.right - dx, box.bottom - dy);
                SelectObject(dc, GetStockObject(WHITE_BRUSH));
                DeleteObject(dot);
            }
        }
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    } else {
        // The face in the window's own pixels: the view's DC stands aside.
        const HDC saved = AppState().viewDC;
        AppState().viewDC = dc;
        const COLORREF oldText = SetTextColor(dc, p.textColour);
        DrawCheckBoxFace(p.object, box, p.checked != 0, (ChkFlags(w) & kChkPressed) != 0, !p.isCheckBox);
        SetTextColor(dc, oldText);
        AppState().viewDC = saved;
    }
    EndPaint(w, &ps);
}

} // namespace

bool IsFocusMover(HWND p) {
    char name[64] = "";
    GetClassNameA(p, name, sizeof name);
    return lstrcmpiA(name, kTabClass) == 0 || p == AppState().mainFrame || p == AppState().currentViewWindow;
}

HWND FocusMover(HWND w) {
    for (HWND p = GetParent(w); p; p = GetParent(p))
        if (IsFocusMover(p))
            return p;
    return HWND();
}

void ReadCheckBoxWindow(HWND window, CheckBoxWindowParams *out) {
    if (!out)
        return;
    *out = CheckBoxWindowParams{};
    if (!window)
        return;
    out->boxRect = RECT{int16_t(GetWindowWord(window, kChkWordLeft)), int16_t(GetWindowWord(window, kChkWordTop)),
                        int16_t(GetWindowWord(window, kChkWordRight)), int16_t(GetWindowWord(window, kChkWordBottom))};
    out->lineWidth = int16_t(GetWindowWord(window, kChkWordLineWidth));
    out->checked = GetWindowWord(window, kChkWordChecked);
    out->isCheckBox = GetWindowWord(window, kChkWordIsCheckBox);
    out->reserved = (ChkFlags(window) & kChkChanged) ? 1 : 0;
    out->textColour = COLORREF(uint32_t(GetWindowLongA(window, kChkWordTextColour)));
    const auto index = uint16_t(GetWindowLongA(window, kChkWordObject));
    out->object = index ? ObjectAt(index) : nullptr;
}

LRESULT CALLBACK CheckBoxWindowProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        const auto *create = reinterpret_cast<const CREATESTRUCTA *>(lParam);
        const auto *p = create ? static_cast<const CheckBoxWindowParams *>(create->lpCreateParams) : nullptr;
        if (p) {
            SetWindowWord(w, kChkWordLeft, WORD(p->boxRect.left));
            SetWindowWord(w, kChkWordTop, WORD(p->boxRect.top));
            SetWindowWord(w, kChkWordRight, WORD(p->boxRect.right));
            SetWindowWord(w, kChkWordBottom, WORD(p->boxRect.bottom));
            SetWindowWord(w, kChkWordLineWidth, WORD(p->lineWidth));
            SetWindowWord(w, kChkWordChecked, WORD(p->checked ? 1 : 0));
            SetWindowWord(w, kChkWordIsCheckBox, WORD(p->isCheckBox ? 1 : 0));
            SetWindowWord(w, kChkWordFlags, 0);
            SetWindowLongA(w, kChkWordTextColour, LONG(p->textColour));
            SetWindowLongA(w, kChkWordObject, LONG(ObjectIndexOf(p->object)));
        }
        SetFocus(w);
        break;
    }
    case WM_PAINT:
        ChkPaint(w);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_CHAR: {
        const bool isCheckBox = GetWindowWord(w, kChkWordIsCheckBox) != 0;
        if (wParam == VK_SPACE) {
            ChkToggle(w, isCheckBox);
            InvalidateRect(w, nullptr, FALSE);
            if (isCheckBox)
                return 0;
            wParam = VK_TAB; // a radio button, once chosen, moves on
        }
        if (wParam == VK_TAB || wParam == VK_RETURN || wParam == VK_ESCAPE) {
            HWND mover = FocusMover(w);
            return mover ? SendMessageA(mover, WM_CHAR, wParam, lParam) : 0;
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetCapture(w);
        ChkSetFlag(w, kChkPressed, true);
        InvalidateRect(w, nullptr, FALSE);
        return 0;
    case WM_MOUSEMOVE:
        if ((wParam & MK_LBUTTON) && GetCapture() == w) {
            CheckBoxWindowParams p{};
            ReadCheckBoxWindow(w, &p);
            const POINT at{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
            const bool inside = PtInRect(&p.boxRect, at) != 0;
            if (inside != ((ChkFlags(w) & kChkPressed) != 0)) {
                ChkSetFlag(w, kChkPressed, inside);
                InvalidateRect(w, nullptr, FALSE);
            }
        }
        return 0;
    case WM_LBUTTONUP: {
        if (GetCapture() == w)
            ReleaseCapture();
        if (ChkFlags(w) & kChkPressed) {
            ChkSetFlag(w, kChkPressed, false);
            ChkToggle(w, GetWindowWord(w, kChkWordIsCheckBox) != 0);
            InvalidateRect(w, nullptr, FALSE);
            // The object's script hears the release and the click, with the
            // point as the view window sees it.
            if (const auto index = uint16_t(GetWindowLongA(w, kChkWordObject)); index && GetParent(w)) {
                POINT at{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
                MapWindowPoints(w, GetParent(w), &at, 1);
                RaiseObjectMouseEvent(index, kObjectEventMouseUp, at.x, at.y, wParam);
                if (IsWindow(w))
                    RaiseObjectMouseEvent(index, kObjectEventClick, at.x, at.y, wParam);
            }
            if (!IsWindow(w))
                return 0;
            for (HWND p = GetParent(w); p; p = GetParent(p))
                if (IsFocusMover(p))
                    SendMessageA(p, WM_COMMAND, kCheckBoxClickedCommand, 0);
        }
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcA(w, message, wParam, lParam);
}

bool RegisterCheckBoxWindowClass(HINSTANCE instance) {
    WNDCLASSA wc{};
    if (GetClassInfoA(instance, kCheckBoxWindowClass, &wc))
        return true;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = CheckBoxWindowProc;
    wc.cbWndExtra = kCheckBoxWindowBytes;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(HINSTANCE(), IDC_ARROW);
    wc.lpszClassName = kCheckBoxWindowClass;
    return RegisterClassA(&wc) != 0;
}
