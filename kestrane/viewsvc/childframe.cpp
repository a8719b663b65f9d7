// The document child frame and its view window.
#include "kestrane/viewsvc/childframe.h"

#include "kestrane/res/kestrane_messages.h"
#include "kestrane/viewsvc/native_windows.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docclose.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/rulers.h"
#include "kestrane/viewsvc/scrolling.h"
#include "kestrane/viewsvc/waitcursor.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/scroll.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/dropfiles.h"
#include "platform/user/user.h"

FW_IMPLEMENT_RUNTIME_CLASS(CChild, FwMDIChildWnd, 0xFFFF, FW_CREATABLE(CChild))

namespace {

constexpr DWORD kViewWindowStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
constexpr int kStartSize = 10;

// The platform's own procedure of scroll-bar controls, behind ours.
WNDPROC &BarClassProc() {
    static WNDPROC proc = nullptr;
    return proc;
}

// A view's scroll bar takes its thumb share through the packed-pair
// message; the platform's bar shows it as its page.
LRESULT CALLBACK ViewBarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC previous = BarClassProc();
    if (message == kPackedPairMessage) {
        const int32_t scale = int32_t(uint32_t(wParam) >> 16);
        const int32_t share = int32_t(uint32_t(wParam) & 0xFFFFu);
        SetBarThumbShare(bar, scale, share);
        return 1;
    }
    if (message == WM_NCDESTROY)
        RemoveBarEnd(bar);
    return previous ? CallWindowProcA(previous, bar, message, wParam, lParam)
                    : DefWindowProcA(bar, message, wParam, lParam);
}

HWND MakeBar(HWND view, DWORD style, int id) {
    HWND bar = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | style, 0, 0, kStartSize, kStartSize, view,
                               HMENU(uintptr_t(id)), HINSTANCE(), nullptr);
    if (bar) {
        auto previous = WNDPROC(SetWindowLongPtrA(bar, GWLP_WNDPROC, LONG_PTR(ViewBarProc)));
        if (!BarClassProc())
            BarClassProc() = previous;
    }
    return bar;
}

LRESULT CALLBACK ViewWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        MakeBar(window, kScrollBarVertical | kScrollBarRightAlign, kViewVerticalBarId);
        MakeBar(window, kScrollBarHorizontal | kScrollBarBottomAlign, kViewHorizontalBarId);
        CreateWindowExA(0, "STATIC", "", WS_CHILD | SS_WHITERECT, 0, 0, GetSystemMetrics(SM_CXVSCROLL),
                        GetSystemMetrics(SM_CYHSCROLL), window, HMENU(uintptr_t(kViewSizeBoxId)), HINSTANCE(), nullptr);
        return 0;
    }
    if (ViewServices().viewChildProc) {
        LRESULT result = 0;
        if (ViewServices().viewChildProc(window, message, wParam, lParam, &result))
            return result;
    } else if (message == WM_SIZE) {
        LayoutViewScrollBars(window, LOWORD(lParam), HIWORD(lParam));
    }
    if (message == WM_ERASEBKGND) {
        // The own DC is mapped: the background is filled in pixels.
        HDC dc = HDC::FromValue(uint32_t(wParam));
        RECT client{};
        GetClientRect(window, &client);
        const int saved = SaveDC(dc);
        SetMapMode(dc, MM_TEXT);
        SetWindowOrgEx(dc, 0, 0, nullptr);
        SetViewportOrgEx(dc, 0, 0, nullptr);
        FillRect(dc, &client, HBRUSH(GetStockObject(WHITE_BRUSH)));
        RestoreDC(dc, saved);
        return 1;
    }
    if (message == WM_DESTROY) {
        CloseDocumentWindow(window);
        LRESULT r = DefWindowProcA(window, message, wParam, lParam);
        RemovePropA(window, kViewWindowProperty);
        return r;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

DocumentData *LockData(HGLOBAL handle) { return handle ? static_cast<DocumentData *>(GlobalLock(handle)) : nullptr; }

} // namespace

bool RegisterViewWindowClass() {
    WNDCLASSA existing{};
    if (GetClassInfoA(HINSTANCE(), kViewWindowClass, &existing))
        return true;
    WNDCLASSA wc{};
    // The window keeps its DC and with it the view mapping (1440 logical
    // units to the inch) that every drawing of the view relies on.
    wc.style = CS_DBLCLKS | CS_OWNDC;
    wc.lpfnWndProc = ViewWindowProc;
    wc.hCursor = LoadCursorA(HINSTANCE(), IDC_ARROW);
    wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kViewWindowClass;
    return RegisterClassA(&wc) != 0;
}

HWND GetActiveChild() {
    HWND client = AppState().mdiClient;
    if (!client)
        return HWND();
    // The platform answers the active child to WM_MDIGETACTIVE.
    return HWND::FromValue(uint32_t(SendMessageA(client, WM_MDIGETACTIVE, 0, 0)));
}

HWND FrameOfViewWindow(HWND window) {
    if (!window)
        return HWND();
    if (GetDlgItem(window, kViewWindowId))
        return window;
    return HWND(GetPropA(window, kViewWindowProperty));
}

void LayoutViewInFrame(HWND frame, HWND view) {
    if (!frame || !view)
        return;
    const HWND saved = AppState().currentViewWindow;
    HGLOBAL handle = GetWindowDocumentData(view);
    if (handle)
        ActivateDocumentWindow(view);
    if (ViewServices().inPlaceContainerWindow && ViewServices().inPlaceContainerWindow(view))
        return;
    if (handle && ViewServices().layoutViewBar)
        ViewServices().layoutViewBar(TRUE);
    RECT client{};
    GetClientRect(frame, &client);
    int32_t bar = 0;
    if (HWND tabs = GetDlgItem(frame, kTabBarId); tabs && IsWindowVisible(tabs)) {
        RECT t{};
        GetWindowRect(tabs, &t);
        bar = t.bottom - t.top;
    }
    bool rulers = false;
    if (DocumentData *d = LockData(handle)) {
        rulers = (d->modeWord & (kModeDesign | kModeListLayout)) == kModeDesign && (d->displayFlags & kDisplayRulers);
        GlobalUnlock(handle);
    }
    PositionRulers(frame, bar, rulers);
    if (rulers) {
        client.top += kRulerTop;
        client.left += kRulerLeft;
    }
    client.top += bar;
    MoveWindow(view, client.left, client.top, client.right - client.left, client.bottom - client.top, TRUE);
    if (saved && saved != AppState().currentViewWindow && IsWindow(saved))
        ActivateDocumentWindow(saved);
}

void ClearFrameProperties(HWND window) {
    if (HWND next = HWND(GetPropA(window, kNextFocusProperty))) {
        if (IsWindow(next)) {
            SetActiveWindow(next);
            SetFocus(next);
        }
        RemovePropA(window, kNextFocusProperty);
    }
    RemovePropA(window, kFlowProperty);
    RemovePropA(window, kSneakPreviewProperty);
    RemovePropA(window, kHiddenWindowProperty);
}

void CChild::OnCreate() {
    RegisterViewWindowClass();
    view_ = CreateWindowExA(0, kViewWindowClass, "", kViewWindowStyle, 0, 0, kStartSize, kStartSize, GetSafeHwnd(),
                            HMENU(kViewWindowId), HINSTANCE(), nullptr);
    if (!view_)
        return;
    SetPropA(view_, kViewWindowProperty, HANDLE(GetSafeHwnd().Value()));
    DragAcceptFiles(view_, TRUE); // a picture file dropped on a picture field
    SetPropA(GetSafeHwnd(), kViewWindowProperty, HANDLE(view_.Value()));
    if (ViewServices().createViewBar)
        ViewServices().createViewBar(GetSafeHwnd());
    CreateRulers(GetSafeHwnd());
    LayoutViewInFrame(GetSafeHwnd(), view_);
}

LRESULT CChild::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_CREATE && message != WM_NCCREATE && ViewServices().frameProc) {
        LRESULT result = 0;
        if (ViewServices().frameProc(GetSafeHwnd(), message, wParam, lParam, &result))
            return result;
    }
    return FwMDIChildWnd::WindowProc(message, wParam, lParam);
}

void CChild::OnMDIActivate(BOOL activate, HWND activated, HWND deactivated) {
    activationFlag_ = 0;
    HWND main = AppState().mainFrame;
    if (activate) {
        if (main)
            ::SendMessageA(main, kMsgChildActivated, WPARAM(activated.Value()), 0);
        if (ViewServices().requestPaletteRefresh)
            ViewServices().requestPaletteRefresh();
    } else if (auto *d = Doc(); d && (d->modeWord & kModeDesign) && !(d->stateFlags & kStateGridShown)) {
        if (ViewServices().endActiveObjectEdit)
            ViewServices().endActiveObjectEdit();
        if (main)
            ::SendMessageA(main, kMsgChildActivated, 0, 0);
    }
    FwMDIChildWnd::OnMDIActivate(activate, activated, deactivated);
}

LRESULT CChild::OnMessage(UINT message, WPARAM wParam, FwMsgRecord *record) {
    switch (message) {
    case WM_CREATE:
        OnCreate();
        break;
    case WM_SETCURSOR:
        if (HWND::FromValue(uint32_t(wParam)) == GetSafeHwnd() && ShouldShowWaitCursor()) {
            SetCursor(LoadCursorA(HINSTANCE(), IDC_WAIT));
            record->handled = TRUE;
            record->result = 1;
            return 1;
        }
        break;
    case WM_SIZE:
        if (view_ && IsWindow(view_))
            LayoutViewInFrame(GetSafeHwnd(), view_);
        if (wParam == 0 && record->lParam == 0) {
            record->handled = TRUE;
            record->result = 0;
            return 0;
        }
        break;
    case WM_CLOSE:
        if ((ViewServices().documentCloseRefused && ViewServices().documentCloseRefused()) ||
            !QueryCloseDocumentWindow(GetSafeHwnd())) {
            record->handled = TRUE;
            record->result = 0;
            return 0;
        }
        if (ViewServices().viewChildClosing)
            ViewServices().viewChildClosing(view_ ? view_ : GetSafeHwnd());
        break;
    case WM_DESTROY:
        ClearFrameProperties(GetSafeHwnd());
        RemovePropA(GetSafeHwnd(), kViewWindowProperty);
        break;
    default:
        break;
    }
    return FwMDIChildWnd::OnMessage(message, wParam, record);
}
