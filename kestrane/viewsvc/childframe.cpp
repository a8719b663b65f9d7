// The document child frame and its view window.
#include "kestrane/viewsvc/childframe.h"

#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

FW_IMPLEMENT_RUNTIME_CLASS(CChild, FwMDIChildWnd, 0xFFFF, FW_CREATABLE(CChild))

namespace {

LRESULT CALLBACK ViewWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

bool RegisterViewWindowClass() {
    WNDCLASSA existing{};
    if (GetClassInfoA(HINSTANCE(), kViewWindowClass, &existing))
        return true;
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ViewWindowProc;
    wc.hCursor = LoadCursorA(HINSTANCE(), IDC_ARROW);
    wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kViewWindowClass;
    return RegisterClassA(&wc) != 0;
}

LRESULT CChild::OnMessage(UINT message, WPARAM wParam, FwMsgRecord *record) {
    switch (message) {
    case WM_CREATE: {
        RegisterViewWindowClass();
        RECT client{};
        ::GetClientRect(GetSafeHwnd(), &client);
        view_ = CreateWindowExA(0, kViewWindowClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, client.right,
                                client.bottom, GetSafeHwnd(), HMENU(kViewWindowId), HINSTANCE(), nullptr);
        if (view_)
            SetPropA(GetSafeHwnd(), kViewWindowProperty, HANDLE(view_.Value()));
        break;
    }
    case WM_SIZE:
        if (view_ && IsWindow(view_))
            ::MoveWindow(view_, 0, 0, LOWORD(record->lParam), HIWORD(record->lParam), TRUE);
        break;
    case WM_DESTROY: {
        HWND frame = GetSafeHwnd();
        HGLOBAL data = GetWindowDocumentData(frame);
        AJoin *join = nullptr;
        if (data) {
            if (auto *d = static_cast<DocumentData *>(GlobalLock(data))) {
                join = d->join;
                GlobalUnlock(data);
            }
            FreeDocumentData(data);
        }
        RemovePropA(frame, kViewWindowProperty);
        if (ViewServices().documentWindowClosed)
            ViewServices().documentWindowClosed(frame, join);
        break;
    }
    default:
        break;
    }
    return FwMDIChildWnd::OnMessage(message, wParam, record);
}
