// The frame that marks the current record in page views (see
// report_scroll.h).
#include <algorithm>
#include <cstdlib>

#include "kestrane/formview/report_scroll.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/viewwalk.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/object.h"
#include "kestrane/objects/page_cache.h"
#include "kestrane/objects/panel_layout.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/scrolling.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace {

// The view's DC (its mapping turns the zoomed document units into the
// window's pixels), else the window's own; release with ReleaseFrameDC.
HDC FrameDC(HWND window) { return AppState().viewDC ? AppState().viewDC : (window ? GetDC(window) : HDC()); }
void ReleaseFrameDC(HWND window, HDC dc) {
    if (dc && dc != AppState().viewDC)
        ReleaseDC(window, dc);
}

// The record's rectangle on its page, document units: its row of the page
// when it is laid out there, else the container's body moved to the
// placement.
RECT FrameRect(DocumentData *d, AJoinRecord *record, const PagePosition &placement, PanelContainer *container,
               PanelContainer *root) {
    if (container == root && record)
        if (const PageRow *row = RowOfRecord(d, placement.page, record))
            return row->rect;
    RECT body{0, 0, 0, 0};
    if (container)
        GetPanelRect(container, kAreaContainerBody, kDesignRowMask, &body);
    const int32_t width = std::max<int32_t>(body.right - body.left, 0);
    const int32_t height = std::max<int32_t>(body.bottom - body.top, 0);
    return RECT{placement.x, placement.y, placement.x + width, placement.y + height};
}

} // namespace

int32_t PixelInUnits(HDC dc) {
    POINT p[2] = {{0, 0}, {1, 1}};
    if (dc)
        DPtoLP(dc, p, 2);
    return std::max<int32_t>(std::abs(p[1].x - p[0].x), 1);
}

RECT CurrentRecordFrameRect(AJoinRecord *record, const PagePosition *placement, PanelContainer *container) {
    DocumentData *d = Doc();
    ViewData *v = View();
    RECT none{0, 0, 0, 0};
    if (!d || !v || (v->viewFlags & kViewKindForm))
        return none;
    PanelContainer *root = ViewRootContainer(v);
    if (!record)
        record = CurrentRecord();
    if (!placement)
        placement = &d->instancePlacement;
    if (!container)
        container = d->focusContainer ? d->focusContainer : root;
    // One page fills the view: the frame shows on the page shown.
    if (!record || !container || placement->page != std::max<uint16_t>(d->currentPage, 1))
        return none;
    const RECT doc = FrameRect(d, record, *placement, container, root);
    if (doc.right <= doc.left || doc.bottom <= doc.top)
        return none;
    // Widened by a line of one pixel.
    const HWND window = AppState().currentViewWindow;
    HDC dc = FrameDC(window);
    const int32_t line = PixelInUnits(dc);
    ReleaseFrameDC(window, dc);
    RECT device = DocRectToDevice(doc);
    InflateRect(&device, line, line);
    return device;
}

RECT CurrentRecordFrameClientRect() {
    RECT r = CurrentRecordFrameRect(nullptr, nullptr, nullptr);
    if (HDC dc = AppState().viewDC)
        LPtoDP(dc, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

namespace {

// The frame drawn inverted at r (view-DC units), within the client area
// and, when clip is given, within it.
void DrawFrame(const RECT &r, const RECT *clip) {
    const HWND window = AppState().currentViewWindow;
    if (r.right <= r.left || !window)
        return;
    HDC dc = FrameDC(window);
    if (!dc)
        return;
    const int saved = SaveDC(dc);
    RECT client{};
    GetClientRect(window, &client);
    DPtoLP(dc, reinterpret_cast<POINT *>(&client), 2);
    IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
    if (clip)
        IntersectClipRect(dc, clip->left, clip->top, clip->right, clip->bottom);
    HPEN pen = CreatePen(PS_INSIDEFRAME, 2 * PixelInUnits(dc), RGB(0, 0, 255));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    SetBkMode(dc, TRANSPARENT);
    const int oldMix = SetROP2(dc, R2_NOTXORPEN);
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SetROP2(dc, oldMix);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    RestoreDC(dc, saved);
    ReleaseFrameDC(window, dc);
}

} // namespace

void ToggleCurrentRecordFrame(AJoinRecord *record, const PagePosition *placement, PanelContainer *container) {
    // The current record's frame is on or off for the repaints: they draw it
    // again where they painted over it.
    if (!record && !placement && !container)
        if (DocumentData *d = Doc())
            d->stateFlags ^= kStateRecordFrameShown;
    DrawFrame(CurrentRecordFrameRect(record, placement, container), nullptr);
}

void ShowCurrentRecordFrame(bool shown) {
    DocumentData *d = Doc();
    if (d && ((d->stateFlags & kStateRecordFrameShown) != 0) != shown)
        ToggleCurrentRecordFrame(nullptr, nullptr, nullptr);
}

void ForgetCurrentRecordFrame() {
    if (DocumentData *d = Doc())
        d->stateFlags &= uint16_t(~kStateRecordFrameShown);
}

void RedrawCurrentRecordFrame(const RECT &painted) {
    DocumentData *d = Doc();
    if (d && (d->stateFlags & kStateRecordFrameShown))
        DrawFrame(CurrentRecordFrameRect(nullptr, nullptr, nullptr), &painted);
}

void RedrawMarkedRecordFrames(uint32_t page, const RECT &painted) {
    DocumentData *d = Doc();
    PanelContainer *root = ViewRootContainer(View());
    if (!d || !d->markedRecords || !root)
        return;
    // The current record's own frame is drawn apart (and inverted twice
    // would vanish).
    AJoinRecord *current = (d->stateFlags & kStateRecordFrameShown) ? CurrentRecord() : nullptr;
    const TableID main = ViewMainTable();
    VisitReportPageRows(page, [&](const PageRow &row, AJoinRecord *record) {
        if (IsRecordMarked(nullptr, record) && !(current && JoinRecordsEqual(current, record, main))) {
            const PagePosition at{uint16_t(page), 1, row.rect.left, row.rect.top};
            DrawFrame(CurrentRecordFrameRect(record, &at, root), &painted);
        }
        return true;
    });
}
