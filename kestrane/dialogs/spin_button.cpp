#include "kestrane/dialogs/spin_button.h"

#include <cstdio>
#include <new>

#include "kestrane/shell/appstate.h"
#include "platform/gdi/gdi.h"
#include "platform/user/icon.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/user.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kLightGrey = 0xC0C0C0;

HBITMAP LoadImageId(int id) {
    return id ? LoadBitmapA(HINSTANCE(AppState().languageModule), MAKEINTRESOURCEA(id)) : HBITMAP();
}

// Copies bitmap to the upper-left corner of the client area, or to its
// lower-right corner; only when it fits the button.
void CopyImage(HDC dc, HBITMAP bitmap, const RECT &client, bool lowerRight, int shift) {
    if (!bitmap)
        return;
    BITMAP info{};
    if (!GetObjectA(bitmap, sizeof info, &info))
        return;
    const int width = client.right - client.left, height = client.bottom - client.top;
    if (info.bmWidth > width || info.bmHeight > height)
        return;
    HDC source = CreateCompatibleDC(dc);
    if (!source)
        return;
    HGDIOBJ old = SelectObject(source, bitmap);
    const int x = (lowerRight ? client.right - info.bmWidth : client.left) + shift;
    const int y = (lowerRight ? client.bottom - info.bmHeight : client.top) + shift;
    BitBlt(dc, x, y, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
}

void Line(HDC dc, HPEN pen, int x0, int y0, int x1, int y1) {
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, old);
}

} // namespace

SpinBitmapButton::~SpinBitmapButton() {
    if (timer_ && GetSafeHwnd())
        KillTimer(GetSafeHwnd(), timer_);
    ReleaseImages();
}

void SpinBitmapButton::ReleaseImages() {
    for (HBITMAP *bitmap : {&normal_, &first_, &second_})
        if (*bitmap) {
            DeleteObject(*bitmap);
            *bitmap = HBITMAP();
        }
}

bool SpinBitmapButton::LoadSpinButtonImages(int normal, int first, int second) {
    normalId_ = normal;
    firstId_ = first;
    secondId_ = second;
    shown_ = normal;
    ReleaseImages();
    normal_ = LoadImageId(normal);
    if (!normal_) {
        std::printf("Failed to load bitmap for normal image\n");
        return false;
    }
    bool ok = true;
    if (first) {
        first_ = LoadImageId(first);
        if (!first_) {
            std::printf("Failed to load bitmap for hi image\n");
            ok = false;
        }
    }
    if (second) {
        second_ = LoadImageId(second);
        if (!second_) {
            std::printf("Failed to load bitmap for hi image\n");
            return false;
        }
    }
    return ok;
}

void SpinBitmapButton::Paint(HDC dc) {
    RECT client{};
    GetClientRect(&client);
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(dc, &client, face);
    DeleteObject(face);
    CopyImage(dc, first_, client, false, shown_ == firstId_ && firstId_ ? 1 : 0);
    CopyImage(dc, second_, client, true, shown_ == secondId_ && secondId_ ? 1 : 0);

    HPEN white = CreatePen(PS_SOLID, 1, kWhite);
    HPEN black = CreatePen(PS_SOLID, 1, kBlack);
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HPEN facePen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
    HBRUSH grey = CreateSolidBrush(kLightGrey);
    HGDIOBJ oldBrush = SelectObject(dc, grey);
    const int l = client.left, t = client.top, r = client.right - 1, b = client.bottom - 1;
    // Each half: its two outer edges and the diagonal. Raised: light edges
    // upper left, shadow lower right; the pressed half the other way round.
    const bool firstDown = shown_ == firstId_ && firstId_;
    const bool secondDown = shown_ == secondId_ && secondId_;
    HPEN light = firstDown ? shadow : white;
    HPEN dark = firstDown ? white : shadow;
    Line(dc, light, l, b, l, t);
    Line(dc, light, l, t, r, t);
    Line(dc, dark, r, t, l, b);
    light = secondDown ? shadow : white;
    dark = secondDown ? white : shadow;
    Line(dc, light, r - 1, t + 1, l + 1, b - 1);
    Line(dc, dark, r, t, r, b);
    Line(dc, dark, r, b, l, b);
    // The lower-right frame in black, inside it the shadow of a raised
    // second half; the face colour closes the pressed half's corner.
    Line(dc, black, r, t, r, b + 1);
    Line(dc, black, l, b, r, b);
    Line(dc, secondDown ? facePen : shadow, r - 1, t + 1, r - 1, b - 1);
    SelectObject(dc, oldBrush);
    for (HGDIOBJ o : {HGDIOBJ(white), HGDIOBJ(black), HGDIOBJ(shadow), HGDIOBJ(facePen), HGDIOBJ(grey)})
        DeleteObject(o);
}

void SpinBitmapButton::DrawItem(DRAWITEMSTRUCT *item) {
    if (item && item->hDC)
        Paint(item->hDC);
}

LRESULT SpinBitmapButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND self = GetSafeHwnd();
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        HDC dc = BeginPaint(self, &ps);
        Paint(dc);
        EndPaint(self, &ps);
        return 0;
    }
    case WM_TIMER:
        if (wParam == kSpinTimerId && timer_) {
            ::SendMessageA(::GetParent(self), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), 0), LPARAM(self.Value()));
            if (interval_ > kSpinIntervalStep && timer_) {
                interval_ -= kSpinIntervalStep;
                timer_ = SetTimer(self, kSpinTimerId, interval_, nullptr);
            }
            return 0;
        }
        break;
    case WM_LBUTTONDOWN: {
        RECT client{};
        GetClientRect(&client);
        // Below the diagonal (x + y past the right edge) is the second half.
        pressed_ = client.right < GET_X_LPARAM(lParam) + GET_Y_LPARAM(lParam) ? secondId_ : firstId_;
        shown_ = pressed_;
        const LRESULT result = FwWnd::WindowProc(message, wParam, lParam);
        Invalidate(FALSE);
        if (!timer_) {
            interval_ = kSpinFirstInterval;
            timer_ = SetTimer(self, kSpinTimerId, interval_, nullptr);
        }
        return result;
    }
    case WM_LBUTTONUP: {
        if (timer_) {
            KillTimer(self, timer_);
            timer_ = 0;
        }
        shown_ = normalId_;
        const LRESULT result = FwWnd::WindowProc(message, wParam, lParam);
        if (::IsWindow(self))
            Invalidate(FALSE);
        return result;
    }
    default:
        break;
    }
    return FwWnd::WindowProc(message, wParam, lParam);
}

SpinBitmapButton *CreateSpinButton(HWND parent, const RECT &rect, int id, int normal, int first, int second) {
    auto *button = new (std::nothrow) SpinBitmapButton;
    if (!button)
        return nullptr;
    if (!button->Create("BUTTON", "", kSpinButtonStyle, rect, FwWnd::FromHandle(parent), UINT(id)) ||
        !button->LoadSpinButtonImages(normal, first, second)) {
        DestroySpinButton(button);
        return nullptr;
    }
    return button;
}

SpinBitmapButton *AttachSpinButton(int id, HWND dialog, int normal, int first, int second) {
    FwWnd *parent = FwWnd::FromHandle(dialog);
    if (!parent)
        return nullptr;
    auto *button = new (std::nothrow) SpinBitmapButton;
    if (!button)
        return nullptr;
    if (!button->SubclassDlgItem(UINT(id), parent) || !button->LoadSpinButtonImages(normal, first, second)) {
        DestroySpinButton(button);
        return nullptr;
    }
    return button;
}

int GetSpinButtonPart(const SpinBitmapButton *button) { return button ? button->PressedPart() : 0; }

int DestroySpinButton(SpinBitmapButton *button) {
    if (!button)
        return 0;
    button->DestroyWindow();
    delete button;
    return 0;
}
