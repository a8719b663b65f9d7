// The wait cursor.
#include "kestrane/viewsvc/waitcursor.h"

#include "kestrane/shell/appstate.h"
#include "kestrane/shell/propatoms.h"
#include "kestrane/viewsvc/hooks.h"
#include "platform/user/user.h"

namespace {

// The suppression property's key: the integer atom of entry 33.
LPCSTR SuppressKey() { return MAKEINTRESOURCEA(PropertyAtom(kWaitSuppressAtomEntry)); }

HWND MainFrame() {
    HWND frame = AppState().mainFrame;
    return frame && IsWindow(frame) ? frame : HWND();
}

uintptr_t SuppressCount(HWND frame) {
    if (!frame || !PropertyAtom(kWaitSuppressAtomEntry))
        return 0;
    return GetPropA(frame, SuppressKey()).Value();
}

HWND GaugeWindow() {
    HWND gauge = ViewServices().progressGaugeWindow ? ViewServices().progressGaugeWindow() : HWND();
    return gauge && IsWindow(gauge) ? gauge : HWND();
}

} // namespace

HCURSOR WaitCursorOn() {
    AppStateBlock &st = AppState();
    ++st.waitCursorDepth;
    HWND frame = MainFrame();
    if (uintptr_t count = SuppressCount(frame))
        return HCURSOR::FromValue(uint32_t(count));
    return SetCursor(LoadCursorA(HINSTANCE(), IDC_WAIT));
}

void WaitCursorOff() {
    AppStateBlock &st = AppState();
    if (st.waitCursorDepth > 0)
        --st.waitCursorDepth;
    if (SuppressCount(MainFrame()))
        return;
    RefreshCursor();
}

int32_t SetWaitCursorDepth(int32_t depth) {
    AppStateBlock &st = AppState();
    int32_t previous = st.waitCursorDepth;
    st.waitCursorDepth = depth < 0 ? 0 : depth;
    if (st.waitCursorDepth && !SuppressCount(MainFrame()))
        SetCursor(LoadCursorA(HINSTANCE(), IDC_WAIT));
    else
        RefreshCursor();
    return previous;
}

BOOL ShouldShowWaitCursor() {
    HWND gauge = GaugeWindow();
    if (!gauge)
        return AppState().waitCursorDepth != 0;
    RECT gaugeRect{}, desktop{}, overlap{};
    GetWindowRect(gauge, &gaugeRect);
    GetWindowRect(GetDesktopWindow(), &desktop);
    return IntersectRect(&overlap, &gaugeRect, &desktop) ? FALSE : TRUE;
}

HCURSOR ApplyWaitCursor(HCURSOR cursor) {
    if (AppState().waitCursorDepth == 0)
        return cursor;
    return SetCursor(LoadCursorA(HINSTANCE(), IDC_WAIT));
}

void RefreshCursor() {
    HWND target = GaugeWindow();
    if (!target)
        target = MainFrame();
    if (!target) {
        // Without a main frame the cursor is set directly.
        SetCursor(LoadCursorA(HINSTANCE(), AppState().waitCursorDepth ? IDC_WAIT : IDC_ARROW));
        return;
    }
    SendMessageA(target, WM_SETCURSOR, WPARAM(target.Value()), MAKELPARAM(kCursorHitClient, kCursorMouseMove));
}

int SuppressWaitCursor() {
    HWND frame = MainFrame();
    if (!frame || !PropertyAtom(kWaitSuppressAtomEntry))
        return 0;
    SetPropA(frame, SuppressKey(), HANDLE::FromValue(uint32_t(SuppressCount(frame) + 1)));
    return 1;
}

int EndSuppressWaitCursor() {
    HWND frame = MainFrame();
    uintptr_t count = SuppressCount(frame);
    if (count == 0)
        return 1;
    --count;
    if (count == 0)
        RemovePropA(frame, SuppressKey());
    else
        SetPropA(frame, SuppressKey(), HANDLE::FromValue(uint32_t(count)));
    return count == 0 ? 1 : 0;
}
