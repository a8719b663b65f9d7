// Dragging a worksheet's selected cells.
#include "kestrane/grid/view/cell_drag.h"

#include "kestrane/grid/panes/grid_pane.h"
#include "kestrane/grid/view/grid_drop.h"
#include "kestrane/grid/view/view_render.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/containers.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/user.h"

namespace {

// The one pending drag of the program (at most one button is pressed).
struct DragPending {
    bool pending = false;
    POINT press{};
    HWND window = HWND(); // whose timer runs
};
DragPending &Pending() {
    static DragPending state;
    return state;
}

POINT MessagePoint(const MSG &m) { return POINT{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)}; }

} // namespace

UINT_PTR BeginDragPending(POINT point, int32_t delayFactor, HWND window) {
    DragPending &s = Pending();
    // A drag left pending by a window that has gone since is over.
    if (s.pending && !IsWindow(s.window))
        s.pending = false;
    if (s.pending || !window)
        return 0;
    s.pending = true;
    s.press = point;
    s.window = window;
    const uint32_t factor = delayFactor > 0 ? uint32_t(delayFactor) : 1;
    return SetTimer(window, kDragPendingTimer, factor * kDragDelay, nullptr);
}

bool IsDragPending() { return Pending().pending; }

bool IsBeyondDragThreshold(POINT point) {
    const POINT &press = Pending().press;
    const int32_t dx = point.x - press.x, dy = point.y - press.y;
    return dx > kDragThreshold || dx < -kDragThreshold || dy > kDragThreshold || dy < -kDragThreshold;
}

int32_t CancelDragPending(HWND window) {
    DragPending &s = Pending();
    if (s.pending && window)
        KillTimer(window, kDragPendingTimer);
    s.pending = false;
    return 1;
}

int32_t OnDragPendingTimer(mmViewWin *view, HWND window) {
    if (!IsDragPending()) {
        KillTimer(window, kDragPendingTimer);
        return 1;
    }
    CancelDragPending(window);
    // Only while the press goes on: a data pane of the view holds the mouse.
    auto *pane = dynamic_cast<AGridPane *>(CaptureObject());
    if (!view || !view->HasParts() || !pane || pane->view != view)
        return 1;
    pane->EndSelecting(window);
    DragSelectedCells(view);
    return 1;
}

int32_t DragSelectedCells(mmViewWin *view) {
    HWND window = view ? view->HostWindow() : HWND();
    if (!window || !view->HasParts() || !view->selection->corners.startX)
        return 0;
    // The block's text, as a copy of it renders.
    DragDataObject data;
    data.format = CF_TEXT;
    HWND renderWindow = AppState().currentViewWindow ? AppState().currentViewWindow : window;
    SetPropA(renderWindow, "CopyViewRender", HANDLE::FromValue(1));
    data.block = RenderGridText(view, CF_TEXT);
    RemovePropA(renderWindow, "CopyViewRender");
    if (!data.block)
        return 0;
    SetCapture(window);
    GridDropRecord drop;
    drop.dataObject = &data;
    drop.target = window;
    bool inside = false, dropped = false;
    auto leave = [&] {
        if (inside) {
            drop.step = kDropStepLeave;
            GridDropStep(view, &drop);
        }
        inside = false;
        drop.table.reset();
    };
    MSG m{};
    for (;;) {
        const BOOL got = GetMessageA(&m, HWND(), 0, 0);
        if (got <= 0) {
            leave();
            if (got == 0)
                PostQuitMessage(int(m.wParam));
            break;
        }
        if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
            leave();
            break;
        }
        if (m.message != WM_MOUSEMOVE && m.message != WM_LBUTTONUP) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
            continue;
        }
        POINT screen = MessagePoint(m);
        ClientToScreen(m.hwnd ? m.hwnd : window, &screen);
        drop.point = screen;
        const bool over = WindowFromPoint(screen) == window;
        if (over && !inside) {
            drop.step = kDropStepEnter;
            inside = GridDropStep(view, &drop) == 1;
        } else if (!over) {
            leave();
        }
        if (m.message == WM_LBUTTONUP) {
            if (inside) {
                drop.step = kDropStepDrop;
                dropped = GridDropStep(view, &drop) == 1;
                if (!dropped)
                    leave();
            }
            break;
        }
        if (inside) {
            drop.step = kDropStepOver;
            GridDropStep(view, &drop);
        }
    }
    if (GetCapture() == window)
        ReleaseCapture();
    return dropped ? 1 : 0;
}
