// The frame that marks the current record in page views (see
// report_scroll.h).
#include <algorithm>

#include "kestrane/formview/report_scroll.h"
#include "kestrane/formview/recordview.h"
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

PanelContainer *RootOf(const ViewData *v) { return v ? static_cast<PanelContainer *>(v->rootContainer) : nullptr; }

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

RECT CurrentRecordFrameRect(AJoinRecord *record, const PagePosition *placement, PanelContainer *container) {
    DocumentData *d = Doc();
    ViewData *v = View();
    RECT none{0, 0, 0, 0};
    if (!d || !v || (v->viewFlags & kViewKindForm))
        return none;
    PanelContainer *root = RootOf(v);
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
    const int32_t line = std::max<int32_t>(DocUnitsToDevice(AppState().defaultLineWidth), 1);
    RECT device = DocRectToDevice(doc);
    InflateRect(&device, line, line);
    return device;
}

void ToggleCurrentRecordFrame(AJoinRecord *record, const PagePosition *placement, PanelContainer *container) {
    const RECT r = CurrentRecordFrameRect(record, placement, container);
    const HWND window = AppState().currentViewWindow;
    if (r.right <= r.left || !window)
        return;
    HDC dc = AppState().viewDC;
    const bool own = !dc;
    if (own && !(dc = GetDC(window)))
        return;
    const int saved = SaveDC(dc);
    RECT client{};
    GetClientRect(window, &client);
    IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
    const int32_t line = std::max<int32_t>(DocUnitsToDevice(AppState().defaultLineWidth), 1);
    HPEN pen = CreatePen(PS_INSIDEFRAME, 2 * line, RGB(0, 0, 255));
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
    if (own)
        ReleaseDC(window, dc);
}
