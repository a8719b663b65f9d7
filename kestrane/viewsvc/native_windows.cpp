// Window services for the native window system.
#include "kestrane/viewsvc/native_windows.h"

#include "platform/user/dialog.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/user.h"

namespace {

// The process-wide state of these services: the insert flag.
struct NativeState {
    int insertMode = 1;
};
NativeState &State() {
    static NativeState state;
    return state;
}

bool Shown(HWND window) { return window && IsWindowVisible(window); }

} // namespace

void LayoutViewScrollBars(HWND parent, int32_t width, int32_t height) {
    if (!parent)
        return;
    HWND vertical = GetDlgItem(parent, kViewVerticalBarId);
    HWND horizontal = GetDlgItem(parent, kViewHorizontalBarId);
    HWND box = GetDlgItem(parent, kViewSizeBoxId);
    const int32_t barHeight = Shown(horizontal) ? GetSystemMetrics(SM_CYHSCROLL) : 0;
    const int32_t barWidth = Shown(vertical) ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    constexpr UINT kKeepOrder = SWP_NOZORDER | SWP_NOACTIVATE;
    if (horizontal)
        SetWindowPos(horizontal, HWND(), 0, height - barHeight, width - barWidth, barHeight, kKeepOrder);
    if (vertical)
        SetWindowPos(vertical, HWND(), width - barWidth, 0, barWidth, height - barHeight, kKeepOrder);
    if (box) {
        if (barHeight > 0 && barWidth > 0) {
            SetWindowPos(box, HWND(), width - barWidth, height - barHeight, 0, 0, kKeepOrder | SWP_NOSIZE);
            ShowWindow(box, SW_SHOW);
        } else {
            ShowWindow(box, SW_HIDE);
        }
    }
}

HWND GetChildWindowById(HWND parent, int id) { return parent ? GetDlgItem(parent, id) : HWND(); }

int SetInsertMode(int value) {
    int previous = State().insertMode;
    State().insertMode = value ? 1 : 0;
    return previous;
}

int GetInsertMode() { return State().insertMode; }

LRESULT SendPackedPairMessage(HWND window, int32_t high, int32_t low) {
    const uint32_t packed = (uint32_t(high) << 16) | (uint32_t(low) & 0xFFFFu);
    return SendMessageA(window, kPackedPairMessage, WPARAM(packed), 0);
}
