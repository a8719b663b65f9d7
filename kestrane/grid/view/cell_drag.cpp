// Dragging a worksheet's selected cells.
#include "kestrane/grid/view/cell_drag.h"

#include "kestrane/grid/panes/grid_pane.h"
#include "kestrane/grid/view/grid_drop.h"
#include "kestrane/grid/view/view_render.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/containers.h"
#include "platform/ole/com_object.h"
#include "platform/ole/drag_drop.h"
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

namespace {

// The cell drag's source: Escape cancels, letting the left button go drops;
// the drag loop's own cursors show the effect.
class CellDragSource final : public kst::ole::ComObject<IDropSource, &IID_IDropSource> {
  public:
    HRESULT QueryContinueDrag(BOOL escape, DWORD keys) override {
        if (escape)
            return DRAGDROP_S_CANCEL;
        return (keys & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

} // namespace

int32_t DragSelectedCells(mmViewWin *view) {
    HWND window = view ? view->HostWindow() : HWND();
    if (!window || !view->HasParts() || !view->selection->corners.startX)
        return 0;
    // The block's text, as a copy of it renders.
    HWND renderWindow = AppState().currentViewWindow ? AppState().currentViewWindow : window;
    SetPropA(renderWindow, "CopyViewRender", HANDLE::FromValue(1));
    HGLOBAL text = RenderGridText(view, CF_TEXT);
    RemovePropA(renderWindow, "CopyViewRender");
    IDataObject *data = CreateBlockDataObject(CF_TEXT, text);
    if (!data)
        return 0;
    auto *source = new CellDragSource;
    DWORD effect = DROPEFFECT_NONE;
    // Every document window of the program that takes text is a target.
    const HRESULT hr = DoDragDrop(data, source, DROPEFFECT_COPY, &effect);
    source->Release();
    data->Release();
    return hr == DRAGDROP_S_DROP && effect != DROPEFFECT_NONE ? 1 : 0;
}
