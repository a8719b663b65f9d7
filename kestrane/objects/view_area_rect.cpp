// Setting an area's rectangle: strips, the body, containers and panels.
#include "kestrane/objects/containers.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/panel_layout.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/user/user.h"

namespace {

int32_t Height(const RECT &r) { return r.bottom - r.top; }

void SetBody(ViewData *view, const RECT &rect, const RECT &previousSpan) {
    view->bodyRect = rect;
    // Areas 1 and 3 sit on the body's top, 2 and 4 under its bottom; each
    // keeps its height.
    for (int k : {0, 2}) {
        RECT &a = view->areaRect[k];
        const int32_t h = Height(a);
        a = RECT{rect.left, rect.top - h, rect.right, rect.top};
    }
    for (int k : {1, 3}) {
        RECT &a = view->areaRect[k];
        const int32_t h = Height(a);
        a = RECT{rect.left, rect.bottom, rect.right, rect.bottom + h};
    }
    view->columnCount = 0;
    if (ObjectServices().applySelectionScrollRatio)
        ObjectServices().applySelectionScrollRatio(view);
    SetViewColumns(view, view->columnLines);
    ScalePanelsToFit(previousSpan);
}

// A container's body (or its row block during an edge drag): the new
// rectangle is one row; the container's edges move by the body's change.
void SetContainerBody(PanelContainer *c, const RECT &rect) {
    RECT row = rect;
    RECT body = c->rect;
    GetPanelRect(c, kAreaContainerBody, kDesignRowMask, &body);
    if (c->layout & kLayoutRepeating) {
        const int32_t rows = int32_t(c->layout & kLayoutRowMask) ? int32_t(c->layout & kLayoutRowMask) : 1;
        row.bottom = row.top + Height(row) * rows;
        body.bottom = body.top + Height(body) * rows;
    }
    c->rect.left += row.left - body.left;
    c->rect.top += row.top - body.top;
    c->rect.right += row.right - body.right;
    c->rect.bottom += row.bottom - body.bottom;
    MeasureContainerPanels(c, nullptr);
}

void SetPanel(PanelContainer *c, PanelEntry *p, const RECT &rect) {
    if (p->flags & (kPanelTop | kPanelBottom)) {
        RECT current = c->rect;
        GetPanelRect(c, p->code, kDesignRowMask, &current);
        p->size = Height(rect);
        if (rect.top == current.top)
            c->rect.bottom += rect.bottom - current.bottom;
    } else {
        p->size = rect.right - rect.left;
    }
}

} // namespace

void SetAreaRect(const AreaRef &ref, const RECT &rect) {
    ViewData *view = View();
    if (!view)
        return;
    const ObjectServiceHooks &h = ObjectServices();
    RECT previousSpan{};
    GetViewContentSpan(0, &previousSpan);
    if (h.showObjectSelection)
        h.showObjectSelection(false);
    const bool edgeDrag = h.trackingMode && h.trackingMode() == kTrackEdgeDrag;
    PanelContainer *c = ref.container;
    if (ref.code >= 1 && ref.code <= 4) {
        view->areaRect[ref.code - 1] = rect;
        ScalePanelsToFit(previousSpan);
    } else if (ref.code == kAreaBody) {
        SetBody(view, rect, previousSpan);
    } else if (ref.code == kAreaRowBlock && c && !edgeDrag) {
        c->rect = RECT{rect.left, rect.top, rect.left + (c->rect.right - c->rect.left), rect.top + Height(c->rect)};
    } else if ((ref.code == kAreaContainerBody || ref.code == kAreaRowBlock) && c) {
        SetContainerBody(c, rect);
    } else if ((ref.code & kPanelCodeBit) && c) {
        if (PanelEntry *p = FindContainerPanel(c, ref.code))
            SetPanel(c, p, rect);
    }
    if (h.showObjectSelection)
        h.showObjectSelection(true);
    RecomputeViewLayout(view);

    DocumentData *d = Doc();
    const uint16_t mode = d ? d->modeWord : 0;
    const uint16_t display = d ? d->displayFlags : 0;
    const bool design = (mode & kModeDesign) && !(display & kDisplayDesignWithoutData);
    HWND window = AppState().currentViewWindow;
    if (design && (view->viewFlags & (kViewRedrawOnResize1 | kViewRedrawOnResize2))) {
        if (window)
            SendMessageA(window, WM_SETREDRAW, 0, 0);
        if (h.deselectAllObjects)
            h.deselectAllObjects();
        if (window)
            SendMessageA(window, WM_SETREDRAW, 1, 0);
    } else if (h.redrawAreaMarks) {
        h.redrawAreaMarks(ref);
    }
    if (rect.top != rect.bottom && h.keepObjectsInsidePanels)
        h.keepObjectsInsidePanels();
    if (window) {
        const bool erase = ref.code == kAreaRowBlock || (c && c->parent) || (display & kDisplayDesignWithoutData);
        InvalidateRect(window, nullptr, erase ? TRUE : FALSE);
    }
    if (design && ref.code != kAreaRowBlock && h.leaveRecordAndRefresh) {
        const uint16_t page = d->currentPage;
        h.leaveRecordAndRefresh();
        d->currentPage = page;
    }
}
