// Common message handling of form view windows.
#include "kestrane/formview/viewdispatch.h"

#include <cstring>

#include "kestrane/formview/design_select.h"
#include "kestrane/formview/fieldboxedit.h"
#include "kestrane/formview/focusfield.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/report_scroll.h"
#include "kestrane/formview/tabmove.h"
#include "kestrane/formview/view_hooks.h"
#include "kestrane/formview/viewpages.h"
#include "kestrane/formview/viewscroll.h"
#include "kestrane/formview/viewmouse.h"
#include "kestrane/formview/viewwalk.h"
#include "kestrane/formview/viewwindow.h"
#include "kestrane/objects/area_paint.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/viewsvc/native_windows.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/childframe.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docclose.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/scrolling.h"
#include "kestrane/viewsvc/waitcursor.h"
#include "kestrane/viewsvc/zoom.h"
#include "outside/kstrdax/palette.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"
#include "platform/user/user.h"

namespace {

constexpr int kClassNameMax = 64;
constexpr WPARAM kKeyLineFeed = 10;

// The process-wide state of the view windows' dispatch.
struct DispatchState {
    int painting = 0;
    HCURSOR arrow, wait;
};
DispatchState &State() {
    static DispatchState state;
    return state;
}

// Tab, Enter and Space act only at 100 % and outside preview (find mode
// excepted).
bool KeysActive() {
    const auto *d = static_cast<const DocumentData *>(AppState().currentDocumentData);
    return d && d->zoomDivisor == kZoomHundredPercent &&
           (!((d->stateFlags & kStatePreview) || (d->modeWord & kModePreview)) || (d->modeWord & kModeFind));
}

// Tab and Shift+Tab (or WM_NEXTDLGCTL): the focus moves along the tab
// order; the palette, menus and icon bar follow.
void MoveFocusByTab(bool backward) {
    if (backward)
        TabToPreviousField();
    else
        TabToNextField();
    RequestViewRefreshes();
    if (ViewServices().requestCommandStateUpdate)
        ViewServices().requestCommandStateUpdate();
}

// After the objects are painted the focus field shows its edit control
// again at its object's place.
void ShowFocusEditAgain(DocumentData *d) {
    if (!d || !d->focusObject || d->pendingHit)
        return;
    DesignObject *o = FocusTarget(d->focusObject);
    if (!o)
        return;
    SendObjectMessage(o, ObjMsgEdit, kEditShowAfterPaint, reinterpret_cast<uintptr_t>(d->editState.record));
}

bool IsViewClass(HWND window) {
    char name[kClassNameMax] = "";
    GetClassNameA(window, name, sizeof name);
    return std::strcmp(name, kViewWindowClass) == 0;
}

int SetViewCursor(HWND window, WPARAM wParam, LPARAM lParam) {
    if (HWND::FromValue(uint32_t(wParam)) != window || LOWORD(lParam) != HTCLIENT)
        return 0;
    DispatchState &s = State();
    if (!s.arrow)
        s.arrow = LoadCursorA(HINSTANCE(), IDC_ARROW);
    if (!s.wait)
        s.wait = LoadCursorA(HINSTANCE(), IDC_WAIT);
    SetCursor(ShouldShowWaitCursor() ? s.wait : s.arrow);
    return 1;
}

void SizeView(HWND window, int32_t width, int32_t height) {
    if (IsViewClass(window))
        LayOutResizedView(window, width, height);
}

} // namespace

void LayOutResizedView(HWND view, int32_t width, int32_t height) {
    if (GetWindowDocumentData(view))
        ActivateDocumentWindow(view);
    LayoutViewScrollBars(view, width, height);
    if (Doc() && AppState().currentViewData && AppState().currentViewWindow == view)
        UpdateViewScrollBars(1);
}

int ViewWindowPainting() { return State().painting; }

void PaintViewWindow(HWND window) {
    HGLOBAL handle = GetWindowDocumentData(window);
    bool suspended = false;
    if (auto *d = handle ? static_cast<DocumentData *>(GlobalLock(handle)) : nullptr) {
        suspended = d->displayFlags & kDisplayRedrawSuspended;
        GlobalUnlock(handle);
    }
    if (State().painting || suspended) {
        AccumulateUpdateArea(window);
        ValidateRect(window, nullptr);
        return;
    }
    PAINTSTRUCT ps{};
    BeginPaint(window, &ps);
    BroadcastObjectsLeave(1);
    ActivateDocumentWindow(window);
    HDC dc = AppState().viewDC;
    DocumentData *d = Doc();
    if (dc && d && AppState().currentViewData && AppState().currentViewWindow == window) {
        State().painting = 1;
        const HPALETTE previous = SelectFramePalette(dc);
        RECT r = ps.rcPaint;
        DPtoLP(dc, reinterpret_cast<POINT *>(&r), 2);
        PaintViewObjects(r, PaintObjectCallback, kWalkPaint, (d->modeWord & kModeDesign) ? 0 : 1);
        d = Doc();
        if (d && !(d->modeWord & kModeDesign))
            ShowFocusEditAgain(d);
        d = Doc();
        if (d && (d->modeWord & kModeDesign)) {
            DrawSelectionMarks();
            // The handles were painted over: drawn again inside the paint.
            RedrawSelectionHandles(1);
        }
        if (previous)
            RP_SelectPalette(dc, previous, FALSE);
        State().painting = 0;
    }
    EndPaint(window, &ps);
    if (AppState().currentViewWindow == window)
        DropStrayFieldListBoxes(window);
    d = Doc();
    if (d && d->pendingUpdateRgn && !(d->displayFlags & kDisplayRedrawSuspended))
        PostMessageA(window, kMsgRedraw, 1, 0);
}

void InvalidateUncoveredMargin(HWND window) {
    if (!Doc() || AppState().currentViewWindow != window)
        return;
    RECT client{};
    GetClientRect(window, &client);
    RECT usable{};
    GetViewClientRect(&usable);
    if (HDC dc = AppState().viewDC)
        LPtoDP(dc, reinterpret_cast<POINT *>(&usable), 2);
    if (EqualRect(&client, &usable))
        return;
    HRGN a = CreateRectRgnIndirect(&client), b = CreateRectRgnIndirect(&usable), x = CreateRectRgn(0, 0, 0, 0);
    if (CombineRgn(x, a, b, RGN_XOR) != NULLREGION)
        InvalidateRgn(window, x, TRUE);
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(x);
}

HPALETTE SelectFramePalette(HDC dc) {
    HWND main = AppState().mainFrame;
    const HPALETTE palette =
        main ? HPALETTE::FromValue(uint32_t(GetWindowLongPtrA(main, kMainFramePaletteWord))) : HPALETTE();
    if (!dc || !palette)
        return HPALETTE();
    const HPALETTE previous = RP_SelectPalette(dc, palette, FALSE);
    RP_RealizePalette(dc);
    return previous;
}

int ViewWindowDispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result) {
    *result = 0;
    BroadcastObjectsLeave(1);
    switch (message) {
    case WM_SIZE:
        SizeView(window, LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_PAINT:
        PaintViewWindow(window);
        return 1;
    case WM_SETCURSOR:
        if (SetViewCursor(window, wParam, lParam)) {
            *result = 1;
            return 1;
        }
        return 0;
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
        if (const auto *pos = reinterpret_cast<const WINDOWPOS *>(lParam); pos && !(pos->flags & SWP_NOSIZE))
            InvalidateUncoveredMargin(window);
        return 0;
    case WM_GETDLGCODE:
        return 1;
    case kNextDialogControl:
        if (LOWORD(lParam) == 0)
            MoveFocusByTab(wParam != 0);
        return 1;
    case WM_KEYDOWN:
        // Page Down and Page Up turn a report's pages.
        if ((wParam == VK_NEXT || wParam == VK_PRIOR) && GetKeyState(VK_CONTROL) >= 0 && ReportPagesShown()) {
            ScrollReportPages(wParam == VK_NEXT ? SB_PAGEDOWN : SB_PAGEUP, 0);
            return 1;
        }
        return 0;
    case WM_CHAR:
        if (wParam == VK_ESCAPE) {
            CancelRecordEdit(window);
            return 0; // the view window tells the frame too
        }
        if (wParam == VK_TAB && KeysActive()) {
            MoveFocusByTab(GetKeyState(VK_SHIFT) < 0);
            return 1;
        }
        if ((wParam == kKeyLineFeed || wParam == VK_RETURN) && KeysActive()) {
            ViewEnterKey(window, lParam);
            return 1;
        }
        return 0;
    case WM_COMMAND:
        if (ViewLifeServices().viewCommand)
            return ViewLifeServices().viewCommand(window, LOWORD(wParam), HWND::FromValue(uint32_t(lParam)),
                                                  HIWORD(wParam), result);
        return 0;
    case WM_HSCROLL:
        HorizontalScrollView(LOWORD(wParam), int16_t(HIWORD(wParam)));
        return 0;
    case WM_VSCROLL:
        VerticalScrollView(HWND::FromValue(uint32_t(lParam)), LOWORD(wParam), int16_t(HIWORD(wParam)));
        return 0;
    case WM_LBUTTONDOWN:
        ViewButtonDown(window, int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam)), 0, wParam);
        return 0;
    case WM_LBUTTONUP:
        ViewButtonUp(window, int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam)), wParam);
        return 0;
    case WM_MOUSEMOVE:
        ViewMouseMove(window, int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam)), wParam);
        return 0;
    case WM_LBUTTONDBLCLK:
        DoubleClickEvent(window, int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam)), wParam);
        return 0;
    case WM_DROPFILES:
        DropFileOnField(window, HDROP::FromValue(uint32_t(wParam)));
        return 1;
    case WM_RBUTTONDOWN:
        PreviewZoomOut(window, int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam)));
        return 0;
    case kMsgRedraw:
        EnableDocumentRedraw(window, int(wParam));
        return 1;
    case kMsgCanDropFileAt:
        *result = CanDropFileAt(window, HDROP::FromValue(uint32_t(wParam)));
        return 1;
    default:
        return 0;
    }
}
