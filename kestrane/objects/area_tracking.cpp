// The area trackers: edges and whole moves of strips, bodies, containers
// and panels.
#include "kestrane/objects/area_tracking.h"

#include <algorithm>
#include <cstring>

#include "kestrane/objects/area_paint.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/panel_layout.h"
#include "kestrane/objects/tracking.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/user/user.h"

namespace {

constexpr int32_t kHandlePixels = 4;

bool WithoutData() {
    const DocumentData *d = Doc();
    return d && (d->displayFlags & kDisplayDesignWithoutData);
}

int32_t HandleSize() {
    const int32_t u = PixelTwips();
    return PixelsToDocUnits(kHandlePixels * u);
}

// The outline, inverted: twice is nothing.
void InvertOutline(const RECT &rect) {
    const RECT d = DocRectToDevice(rect);
    DrawAreaMarks(&d, kMarksTrackOutline);
}

bool IsPanel(const AreaRef &ref) { return (ref.code & kPanelCodeBit) && ref.container; }

RECT ContainerBody(const PanelContainer *c) {
    RECT r = c ? c->rect : RECT{};
    if (c)
        GetPanelRect(c, kAreaContainerBody, kDesignRowMask, &r);
    return r;
}

RECT ParentBody(const PanelContainer *c) {
    if (c && c->parent)
        return ContainerBody(c->parent);
    RECT span{};
    GetViewContentSpan(0, &span);
    return span;
}

RECT CurrentRect(const AreaRef &ref) {
    if (IsPanel(ref) || ref.code == kAreaContainerBody || ref.code == kAreaRowBlock) {
        RECT r = ref.container->rect;
        GetPanelRect(ref.container, ref.code == kAreaRowBlock ? kAreaContainerBody : ref.code, kDesignRowMask, &r);
        if (ref.code == kAreaRowBlock)
            r = ref.container->rect;
        return r;
    }
    return GetAreaRect(ref);
}

PanelEntry *PanelOf(const AreaRef &ref, uint16_t *position) {
    if (!IsPanel(ref))
        return nullptr;
    PanelContainer *c = ref.container;
    for (uint16_t i = 0; i < c->panelCount && i < kContainerPanelMax; ++i) {
        if (c->panels[i].code != ref.code)
            continue;
        if (position)
            *position = i;
        return &c->panels[i];
    }
    return nullptr;
}

RECT PanelRectAt(const PanelContainer *c, uint16_t code) {
    RECT r = c->rect;
    GetPanelRect(c, code, kDesignRowMask, &r);
    return r;
}

// Where a panel moved whole may go: its own rectangle widened on its
// docking side over the panels between the container's edge and the body.
RECT PanelMoveLimits(const AreaRef &ref) {
    const PanelEntry *panel = PanelOf(ref, nullptr);
    RECT limit = CurrentRect(ref);
    if (!panel)
        return limit;
    const RECT outer = ref.container->rect;
    const RECT body = ContainerBody(ref.container);
    const uint16_t kind = panel->flags & kPanelKindMask;
    if (kind == kPanelTop) {
        limit.top = outer.top;
        limit.bottom = body.top;
    } else if (kind == kPanelBottom) {
        limit.top = body.bottom;
        limit.bottom = outer.bottom;
    } else if (kind == kPanelLeft) {
        limit.left = outer.left;
        limit.right = body.left;
    } else if (kind == kPanelRight) {
        limit.left = body.right;
        limit.right = outer.right;
    }
    // With record data shown a band's rows repeat down the page: it is not
    // held vertically.
    if (!WithoutData() && (kind == kPanelTop || kind == kPanelBottom))
        limit.top = limit.bottom = 0;
    return limit;
}

// The auto-scroll step of both trackers: with the pointer p (document
// units) outside the view's client area on an allowed axis, the view
// scrolls one line towards it (the outline taken away first) and *moved
// is the distance the document's origin went. false: nothing scrolled.
bool AutoScrollView(const POINT &p, bool horizontal, bool vertical, POINT *moved) {
    HWND window = AppState().currentViewWindow;
    const DocumentData *d = Doc();
    const ViewData *v = View();
    if (!window || !d || !v)
        return false;
    RECT client{};
    GetClientRect(window, &client);
    InflateRect(&client, -2, -2);
    if (HDC dc = AppState().viewDC)
        DPtoLP(dc, reinterpret_cast<POINT *>(&client), 2);
    const RECT c = DeviceRectToDoc(client);
    const RECT &rect = ProcessCreateRecord().rect;
    const RECT &limit = AreaTracking().limitRect;
    // A limit near the page's edge (within a third of the window) reaches
    // out to it.
    RECT wide = limit;
    const RECT &page = v->pageRect;
    if (wide.left - page.left < d->clientWidth / 3)
        wide.left = page.left;
    if (page.right - wide.right < d->clientWidth / 3)
        wide.right = page.right;
    if (wide.top - page.top < d->clientHeight / 3)
        wide.top = page.top;
    if (page.bottom - wide.bottom < d->clientHeight / 3)
        wide.bottom = page.bottom;
    int across = -1, down = -1;
    if (horizontal && p.x < c.left && (rect.left != limit.left || rect.left < c.left || wide.left < c.left))
        across = SB_LINEUP;
    else if (horizontal && p.x > c.right && (rect.right != limit.right || rect.right > c.right || wide.right > c.right))
        across = SB_LINEDOWN;
    if (vertical && p.y < c.top && (rect.top != limit.top || rect.top < c.top || wide.top < c.top))
        down = SB_LINEUP;
    else if (vertical && p.y > c.bottom &&
             (rect.bottom != limit.bottom || rect.bottom > c.bottom || wide.bottom > c.bottom))
        down = SB_LINEDOWN;
    if (across < 0 && down < 0)
        return false;
    const POINT before{d->scrollOriginX, d->scrollOriginY};
    InvertOutline(rect);
    if (across >= 0)
        SendMessageA(window, WM_HSCROLL, WPARAM(across), 0);
    if (down >= 0)
        SendMessageA(window, WM_VSCROLL, WPARAM(down), 0);
    UpdateWindow(window);
    *moved = POINT{d->scrollOriginX - before.x, d->scrollOriginY - before.y};
    return true;
}

} // namespace

void GetAreaDragLimits(const AreaRef &ref, RECT *out) {
    const ViewData *v = View();
    if (!v || !out)
        return;
    RECT r = v->bodyRect;
    switch (ref.code) {
    case kAreaBody:
        r = v->pageRect;
        break;
    case 1:
        r.bottom = v->areaRect[1].top;
        break;
    case 2:
        r.top = v->areaRect[0].bottom;
        break;
    case 3:
        r.bottom = v->areaRect[3].top;
        break;
    case 4:
        r.top = v->areaRect[2].bottom;
        break;
    case kAreaContainerBody:
    case kAreaRowBlock:
        r = ParentBody(ref.container);
        break;
    default:
        if (IsPanel(ref)) {
            r = ContainerBody(ref.container);
            const RECT outer = ParentBody(ref.container);
            // The panel may reach out to its container on its own side.
            const RECT own = CurrentRect(ref);
            if (own.bottom <= r.top) {
                r.top = outer.top;
                r.bottom = outer.bottom;
            } else if (own.top >= r.bottom) {
                r.bottom = outer.bottom;
            } else if (own.right <= r.left) {
                r.left = outer.left;
            } else if (own.left >= r.right) {
                r.right = outer.right;
            }
        } else {
            GetViewContentRect(0, &r);
        }
        break;
    }
    *out = r;
}

int32_t ClampTrackedEdge(POINT point) {
    RECT &rect = ProcessCreateRecord().rect;
    const RECT &limit = AreaTracking().limitRect;
    POINT snapped = point;
    SnapPointToGrid(nullptr, &snapped);
    if (point.x > limit.left && point.x < limit.right)
        point.x = snapped.x;
    if (point.y > limit.top && point.y < limit.bottom)
        point.y = snapped.y;
    const int edge = TrackedAreaEdge();
    auto clampTo = [](int32_t v, int32_t lo, int32_t hi) { return lo <= hi ? std::clamp(v, lo, hi) : v; };
    switch (edge) {
    case kEdgeTop:
        return rect.top = clampTo(point.y, limit.top, limit.bottom);
    case kEdgeBottom:
        return rect.bottom = clampTo(point.y, limit.top, limit.bottom);
    case kEdgeLeft:
        return rect.left = clampTo(point.x, limit.left, limit.right);
    case kEdgeRight:
        return rect.right = clampTo(point.x, limit.left, limit.right);
    default:
        return 0;
    }
}

const RECT *TrackAreaEdge(const AreaRef &ref, POINT devicePoint, uint32_t phase) {
    CreateRecord &record = ProcessCreateRecord();
    AreaTrackingRecord &tracking = AreaTracking();
    const POINT p = DevicePointToDoc(devicePoint.x, devicePoint.y);
    const int edge = TrackedAreaEdge();
    switch (phase) {
    case kAreaTrackBegin: {
        tracking.trackedArea = ref;
        record.rect = CurrentRect(ref);
        RECT limit = record.rect;
        RECT outer{};
        GetAreaDragLimits(ref, &outer);
        // The area's own rectangle (the one its hit test found) widened by
        // its drag limits.
        limit.left = std::min(limit.left, outer.left);
        limit.top = std::min(limit.top, outer.top);
        limit.right = std::max(limit.right, outer.right);
        limit.bottom = std::max(limit.bottom, outer.bottom);
        const ViewData *v = View();
        if (ref.code == kAreaBody && v && !(v->viewFlags & kViewNoStrips) && v->rootContainer) {
            // The body never gets lower than its root container.
            const auto *root = static_cast<const PanelContainer *>(v->rootContainer);
            const int32_t h = root->rect.bottom - root->rect.top;
            if (edge == kEdgeTop)
                limit.bottom = std::min(limit.bottom, record.rect.bottom - h);
            if (edge == kEdgeBottom)
                limit.top = std::max(limit.top, record.rect.top + h);
        }
        if (ref.code == kAreaRowBlock) {
            // Its edges stay two handle sizes apart.
            const int32_t gap = 2 * HandleSize();
            if (edge == kEdgeTop)
                limit.bottom = std::min(limit.bottom, record.rect.bottom - gap);
            if (edge == kEdgeBottom)
                limit.top = std::max(limit.top, record.rect.top + gap);
            if (edge == kEdgeLeft)
                limit.right = std::min(limit.right, record.rect.right - gap);
            if (edge == kEdgeRight)
                limit.left = std::max(limit.left, record.rect.left + gap);
        }
        tracking.limitRect = limit;
        record.anchor = p;
        record.phase = int32_t(kAreaTrackBegin);
        InvertOutline(record.rect);
        return nullptr;
    }
    case kAreaTrackMove: {
        const RECT before = record.rect;
        ClampTrackedEdge(p);
        if (std::memcmp(&before, &record.rect, sizeof before) != 0) {
            InvertOutline(before);
            InvertOutline(record.rect);
        }
        record.anchor = p;
        record.phase = int32_t(kAreaTrackMove);
        return nullptr;
    }
    case kAreaTrackAutoScroll: {
        // Only along the dragged edge's axis; the edge follows the pointer
        // over the scrolled view.
        const bool across = edge == kEdgeLeft || edge == kEdgeRight;
        POINT moved{};
        if (!AutoScrollView(p, across, !across, &moved))
            return nullptr;
        ClampTrackedEdge(DevicePointToDoc(devicePoint.x, devicePoint.y));
        InvertOutline(record.rect);
        return nullptr;
    }
    case kAreaTrackEnd: {
        InvertOutline(record.rect);
        ClampTrackedEdge(p);
        record.phase = int32_t(kAreaTrackEnd);
        if (!WithoutData()) {
            // With record data shown the area keeps a height a record can use.
            const RECT real = ref.code == kAreaRowBlock ? ContainerBody(ref.container) : CurrentRect(ref);
            const int32_t width = record.rect.right - record.rect.left;
            const int32_t height = std::max(record.rect.bottom - record.rect.top, kAreaMinimumHeight);
            RECT r = real;
            switch (edge) {
            case kEdgeTop:
                r.top = r.bottom - height;
                break;
            case kEdgeBottom:
                r.bottom = r.top + height;
                break;
            case kEdgeLeft:
                r.left = r.right - width;
                break;
            case kEdgeRight:
                r.right = r.left + width;
                break;
            default:
                break;
            }
            record.rect = r;
        }
        return &record.rect;
    }
    default:
        return nullptr;
    }
}

const RECT *TrackAreaMove(const AreaRef &ref, POINT devicePoint, uint32_t phase) {
    CreateRecord &record = ProcessCreateRecord();
    AreaTrackingRecord &tracking = AreaTracking();
    const POINT p = DevicePointToDoc(devicePoint.x, devicePoint.y);
    switch (phase) {
    case kAreaTrackBegin:
        tracking.trackedArea = ref;
        if (IsPanel(ref))
            tracking.limitRect = PanelMoveLimits(ref);
        else
            GetAreaDragLimits(ref, &tracking.limitRect);
        record.anchor = p;
        record.rect = CurrentRect(ref);
        record.phase = int32_t(kAreaTrackBegin);
        InvertOutline(record.rect);
        return nullptr;
    case kAreaTrackMove:
    case kAreaTrackEnd: {
        const RECT before = record.rect;
        RECT moved = before;
        ConstrainMoveOffset(&moved, p.x - record.anchor.x, p.y - record.anchor.y, &tracking.limitRect);
        const int32_t dx = moved.left - before.left, dy = moved.top - before.top;
        if (phase == kAreaTrackEnd) {
            InvertOutline(before);
            record.rect = moved;
            record.phase = int32_t(kAreaTrackEnd);
            return &record.rect;
        }
        if (dx || dy) {
            InvertOutline(before);
            InvertOutline(moved);
            record.rect = moved;
            record.anchor.x += dx;
            record.anchor.y += dy;
        }
        record.phase = int32_t(kAreaTrackMove);
        return nullptr;
    }
    case kAreaTrackAutoScroll: {
        POINT moved{};
        if (!AutoScrollView(p, true, true, &moved))
            return nullptr;
        // The rectangle goes with the view, within its limit.
        RECT r = record.rect;
        ConstrainMoveOffset(&r, moved.x, moved.y, &tracking.limitRect);
        record.anchor.x += r.left - record.rect.left;
        record.anchor.y += r.top - record.rect.top;
        record.rect = r;
        InvertOutline(r);
        return nullptr;
    }
    default:
        return nullptr;
    }
}

int MovePanelInList(const AreaRef &ref, const RECT &rect, int step) {
    uint16_t from = 0;
    const PanelEntry *panel = PanelOf(ref, &from);
    if (!panel)
        return 0;
    PanelContainer *c = ref.container;
    const uint16_t kind = panel->flags & kPanelKindMask;
    const bool band = kind == kPanelTop || kind == kPanelBottom;
    RECT r = rect;
    if (step) {
        r = PanelRectAt(c, ref.code);
        if (band) {
            const int32_t height = r.bottom - r.top;
            OffsetRect(&r, 0, step < 0 ? -height : height);
        } else {
            r.left = rect.left;
            r.right = rect.right;
        }
    }
    const uint16_t count = std::min<uint16_t>(c->panelCount, kContainerPanelMax);
    int target = -1;
    for (uint16_t i = 0; i < count && target < 0; ++i) {
        if (i == from || (c->panels[i].flags & kPanelKindMask) != kind)
            continue;
        const RECT other = PanelRectAt(c, c->panels[i].code);
        const bool meets =
            band ? (other.top == r.top || other.bottom == r.bottom) : (other.left == r.left || other.right == r.right);
        if (meets)
            target = i;
    }
    for (uint16_t i = 0; i < count && target < 0 && !step; ++i) {
        if ((c->panels[i].flags & kPanelKindMask) != kind)
            continue;
        const RECT other = PanelRectAt(c, c->panels[i].code);
        if (r.left >= other.left && r.left < other.right && r.top >= other.top && r.top < other.bottom)
            target = i;
    }
    if (target < 0)
        return 0;
    if (target != from) {
        const RECT limit = DocRectToDevice(PanelMoveLimits(ref));
        // The panels between shift one place towards the old one.
        PanelEntry *list = c->panels;
        if (target > from)
            std::rotate(list + from, list + from + 1, list + target + 1);
        else
            std::rotate(list + target, list + from, list + from + 1);
        RecomputeViewLayout(nullptr);
        if (HWND window = AppState().currentViewWindow)
            InvalidateRect(window, &limit, TRUE);
    }
    DrawSelectionMarks();
    return 1;
}

POINT PagePointToViewPoint(int32_t page, int32_t x, int32_t y) {
    const DocumentData *d = Doc();
    const ViewData *v = View();
    const int32_t top = d ? d->currentPage : 1;
    return POINT{x, y + (page - top) * (v ? v->pageHeight : 0)};
}

void MoveRectToSelectionPlacement(RECT *rect) {
    const ViewData *v = View();
    if (!rect || !v || WithoutData())
        return;
    const POINT to = PagePointToViewPoint(v->selectionPlacement[0], v->selectionPlacement[1], v->selectionPlacement[2]);
    OffsetRect(rect, to.x - rect->left, to.y - rect->top);
}

void MoveRectToSelectedArea(RECT *rect) {
    const ViewData *v = View();
    const ViewAreaEntry *entry = v && v->selectedArea ? ViewAreaAt(v, uint16_t(v->selectedArea - 1)) : nullptr;
    if (!rect || !entry)
        return;
    OffsetRect(rect, entry->rect.left - rect->left, entry->rect.top - rect->top);
}
