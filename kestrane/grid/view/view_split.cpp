// The grid view window: dragging the split bars with the mouse. A press on
// a split box or bar starts the drag, the bars follow the pointer as a
// checkered inversion, and the release splits the panes there (or removes
// the split when the bar is dropped against a band or a scroll bar). The
// right button outside the panes shows the view's context menu. An open
// cell editor follows its cell into the new layout.
#include "kestrane/grid/panes/header_pane.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/viewwin/cell_editor.h"
#include "kestrane/winmgr/frame.h"
#include "platform/gdi/gdi.h"
#include "platform/user/input.h"
#include "platform/user/user.h"

namespace {

constexpr uint16_t kDragSplit = 1;
// A bar dropped this close to a band or a scroll bar removes the split.
constexpr int32_t kSplitMargin = 2;

POINT PointOf(const MessageRecord &record) {
    return POINT{int16_t(record.lParam & 0xFFFF), int16_t(record.lParam >> 16)};
}

// The cursor over the split boxes and bars: sizing arrows across a bar,
// the moving cursor where both cross.
HCURSOR SplitCursor(int32_t bars) {
    if (bars == 3)
        return GridCursor(kCursorDrag);
    return LoadCursorA(HINSTANCE(), bars == 1 ? IDC_SIZEWE : IDC_SIZENS);
}

RECT GeometryOf(const mmBaseWin *object) { return object ? object->Geometry() : RECT{}; }

} // namespace

void DrawSplitFeedback(mmViewWin *view, HDC dc, POINT point, int32_t bars) {
    if (!view || !dc)
        return;
    static const WORD kRows[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, kRows);
    HBRUSH brush = CreatePatternBrush(pattern);
    HGDIOBJ old = SelectObject(dc, brush);
    for (int32_t vertical : {1, 0}) {
        if (!(bars & (vertical ? 1 : 2)))
            continue;
        int32_t &split = vertical ? view->splitX : view->splitY;
        const int32_t kept = split;
        split = vertical ? point.x : point.y;
        const RECT r = GetSplitRect(view, vertical, 2);
        split = kept;
        POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
        DPtoLP(dc, corners, 2);
        PatBlt(dc, corners[0].x, corners[0].y, corners[1].x - corners[0].x, corners[1].y - corners[0].y, PATINVERT);
    }
    SelectObject(dc, old);
    DeleteObject(brush);
    DeleteObject(pattern);
}

int32_t mmViewWin::OnButtonDown(MessageRecord &record) {
    // The right button outside the panes: a left click there, then the
    // view's context menu (not in a stand-alone grid, nor during a drag).
    if (record.message == WM_RBUTTONDOWN) {
        if (IsStandaloneView() || dragMode)
            return 1;
        MessageRecord left = record;
        left.message = WM_LBUTTONDOWN;
        OnButtonDown(left);
        left.message = WM_LBUTTONUP;
        OnButtonUp(left);
        if (GridViewServices().showContextMenu)
            GridViewServices().showContextMenu();
        return 1;
    }
    if (record.message != WM_LBUTTONDOWN || dragMode)
        return 0;
    const POINT p = PointOf(record);
    const int32_t bars = HitTestSplit(this, p);
    if (!bars)
        return 0;
    dragMode = kDragSplit;
    dragBars = uint16_t(bars);
    dragPoint = p;
    bool taken = false;
    HDC dc = TakeViewDC(&taken);
    DrawSplitFeedback(this, dc, dragPoint, dragBars);
    GiveViewDC(dc, taken);
    TakeMouseCapture(this);
    return bars;
}

int32_t mmViewWin::OnMouseMove(MessageRecord &record) {
    // A command's prompt in the frame's title bar goes once the pointer is
    // back over the view.
    if (FrameHooks().clearCommandPrompt)
        FrameHooks().clearCommandPrompt();
    const POINT p = PointOf(record);
    if (dragMode == kDragSplit) {
        bool taken = false;
        HDC dc = TakeViewDC(&taken);
        DrawSplitFeedback(this, dc, dragPoint, dragBars);
        dragPoint = p;
        DrawSplitFeedback(this, dc, dragPoint, dragBars);
        GiveViewDC(dc, taken);
    }
    if (!(dragMode & 0x0002)) {
        SetCursorHandle(nullptr);
        if (const int32_t bars = dragMode == kDragSplit ? dragBars : HitTestSplit(this, p)) {
            SetCursorHandle(SplitCursor(bars));
            SetCursor(CursorHandle());
        }
    }
    return dragMode == kDragSplit ? 1 : 0;
}

int32_t mmViewWin::OnButtonUp(MessageRecord &record) {
    if (record.message == WM_RBUTTONUP)
        return 1;
    if (dragMode != kDragSplit)
        return 0;
    bool taken = false;
    HDC dc = TakeViewDC(&taken);
    DrawSplitFeedback(this, dc, dragPoint, dragBars);
    GiveViewDC(dc, taken);
    const POINT p = PointOf(record);
    const int32_t box = showScrollBars ? splitBoxSize : 0;
    if (dragBars & 1) {
        const bool wasSplit = splitX != 0;
        splitX = p.x;
        if (p.x <= GeometryOf(rowHeaders[0]).right + kSplitMargin ||
            (scrollBars[2] && p.x >= GeometryOf(scrollBars[2]).left - box - kSplitMargin))
            splitX = 0;
        if (!wasSplit && splitX && columnHeaders[0] && columnHeaders[1])
            columnHeaders[1]->SetAllPositions(columnHeaders[0]->firstPosition.get());
    }
    if (dragBars & 2) {
        const bool wasSplit = splitY != 0;
        splitY = p.y;
        if (p.y <= GeometryOf(columnHeaders[0]).bottom + kSplitMargin ||
            (scrollBars[0] && p.y > GeometryOf(scrollBars[0]).top - box - kSplitMargin))
            splitY = 0;
        if (!wasSplit && splitY && rowHeaders[0] && rowHeaders[1])
            rowHeaders[1]->SetAllPositions(rowHeaders[0]->firstPosition.get());
    }
    LayoutViewWindow(this);
    if (HWND host = HostWindow())
        InvalidateRect(host, nullptr, FALSE);
    ReleaseMouseCapture();
    dragMode = 0;
    dragBars = 0;
    // The panes moved: the editor is laid out over its cell again and shown
    // there, or hidden when its cell no longer shows in its pane (a pane
    // the split took away).
    if (cellEditor) {
        RECT cell{};
        if (cellEditor->site && cellEditor->site->EditSiteCellRect(&cell)) {
            cellEditor->Layout();
            cellEditor->Place(1);
        } else {
            cellEditor->Hide();
        }
    }
    return 1;
}
