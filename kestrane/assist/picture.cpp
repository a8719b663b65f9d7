// The layout picture on control 200 of an assistant dialog.
#include "kestrane/assist/picture.h"

#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/user.h"

namespace {

constexpr COLORREF kZonePen = 0xFF0000; // blue
constexpr int kPictureId = 200;

} // namespace

bool AAssistantPicture::Attach(HWND control) {
    Detach();
    if (!control || !IsWindow(control))
        return false;
    control_ = control;
    SetWindowLongPtrA(control, GWL_USERDATA, LONG_PTR(this));
    previous_ = WNDPROC(SetWindowLongPtrA(control, GWLP_WNDPROC, LONG_PTR(&AAssistantPicture::Proc)));
    return true;
}

void AAssistantPicture::Detach() {
    if (control_ && IsWindow(control_) && previous_) {
        SetWindowLongPtrA(control_, GWLP_WNDPROC, LONG_PTR(previous_));
        SetWindowLongPtrA(control_, GWL_USERDATA, 0);
    }
    control_ = HWND();
    previous_ = nullptr;
    zones_.clear();
}

RECT AAssistantPicture::SampleRect() const {
    RECT r{};
    if (control_)
        GetClientRect(control_, &r);
    return r;
}

void AAssistantPicture::AddZone(const RECT &rect, int32_t tag, bool shown) {
    zones_.push_back(Zone{rect, tag, shown});
    if (control_)
        InvalidateRect(control_, nullptr, TRUE);
}

void AAssistantPicture::DeleteZones() {
    zones_.clear();
    if (control_)
        InvalidateRect(control_, nullptr, TRUE);
}

void AAssistantPicture::ShowZoneOf(int32_t tag) {
    for (Zone &z : zones_)
        z.shown = z.tag == tag;
    if (control_)
        InvalidateRect(control_, nullptr, TRUE);
}

int32_t AAssistantPicture::HitTest(POINT p) const {
    for (const Zone &z : zones_)
        if (z.shown && p.x >= z.rect.left && p.x < z.rect.right && p.y >= z.rect.top && p.y < z.rect.bottom)
            return z.tag;
    return -1;
}

void AAssistantPicture::Paint() {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(control_, &ps);
    if (!dc)
        return;
    const RECT all = SampleRect();
    FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
    HPEN pen = CreatePen(PS_SOLID, 1, kZonePen);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    for (const Zone &z : zones_) {
        if (!z.shown)
            continue;
        const int32_t w = z.rect.right - z.rect.left, h = z.rect.bottom - z.rect.top;
        const int32_t corner = (std::max(w, h) + 3) / 6;
        RoundRect(dc, z.rect.left, z.rect.top, z.rect.right, z.rect.bottom, corner, corner);
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    EndPaint(control_, &ps);
}

LRESULT CALLBACK AAssistantPicture::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto *self = reinterpret_cast<AAssistantPicture *>(GetWindowLongPtrA(window, GWL_USERDATA));
    if (!self || self->control_ != window)
        return DefWindowProcA(window, message, wParam, lParam);
    const WNDPROC previous = self->previous_;
    switch (message) {
    case WM_PAINT:
        self->Paint();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_NCHITTEST:
        return HTCLIENT;
    case WM_LBUTTONDOWN: {
        const int32_t tag = self->HitTest(POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
        if (tag >= 0)
            SendMessageA(GetParent(window), WM_COMMAND, MAKEWPARAM(kPictureId, tag), LPARAM(window.Value()));
        return 0;
    }
    case WM_NCDESTROY:
        self->control_ = HWND();
        self->previous_ = nullptr;
        break;
    default:
        break;
    }
    return previous ? CallWindowProcA(previous, window, message, wParam, lParam)
                    : DefWindowProcA(window, message, wParam, lParam);
}
