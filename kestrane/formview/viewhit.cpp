// Hit-testing, area redraw and column mapping (see viewhit.h).
#include "kestrane/formview/viewhit.h"

#include <algorithm>
#include <vector>

#include "kestrane/formview/objtable.h"
#include "kestrane/formview/pagemetrics.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/panel_layout.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/scrolling.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace {

// Design and preview show the columns a gap apart: three body margins.
constexpr int32_t kColumnGapMargins = 3;
constexpr uint16_t kStateLabelsShown = 0x0040;
constexpr int32_t kHitHalfSize = 1; // the 3 by 3 rectangle around a point

// List and multi-column views: an area search stops at its first hit in a
// container's own space, a panel or strip 1 or 2.
constexpr uint16_t kListOrColumnViews = 0x0060;
constexpr uint16_t kTopStrip = 1, kSecondStrip = 2;

struct HitState {
    RecordInstance instance{};
    uint16_t object = 0;
    int pointMapping = 0;
    // The record of the last area found (the document's hit record).
    void *hitRecord = nullptr;
    // The area search under way: its point (none: the first instance of
    // area) and the area-list entry kept (1-based; 0 none).
    const POINT *point = nullptr;
    AreaRef area{};
    bool stopAtFirst = false;
    uint16_t entry = 0;
};
HitState &State() {
    static HitState state;
    return state;
}

// The geometry of the columns: body left and width, the column step and
// the layout's right limit. false for a view of one column.
struct Columns {
    int32_t left, width, pitch, limit;
};
// The step from one shown column to the next: the body width, plus the
// gap in design and preview.
int32_t ColumnStep(const ViewData &v) {
    const DocumentData *d = Doc();
    const uint16_t mode = d ? d->modeWord : 0;
    const int32_t width = v.bodyRect.right - v.bodyRect.left;
    return width + ((mode & (kModeDesign | kModePreview)) ? kColumnGapMargins * v.bodyRect.left : 0);
}

bool ColumnGeometry(Columns *c) {
    const ViewData *v = View();
    if (!v || v->columnCount <= 0)
        return false;
    c->left = v->bodyRect.left;
    c->width = v->bodyRect.right - v->bodyRect.left;
    if (c->width <= 0)
        return false;
    c->pitch = ColumnStep(*v);
    if (c->pitch <= 0)
        return false;
    c->limit = c->left + c->width * (v->columnCount + 1);
    return true;
}

int32_t ShownToLayout(int32_t x, const Columns &c) {
    if (x < 0)
        return x;
    int32_t column = x / c.pitch;
    int32_t within = x % c.pitch;
    if (column > 0 && within < c.left) {
        // Between two columns: the previous column's right edge.
        --column;
        within = c.left + c.width;
    }
    const int32_t mapped = within + c.width * column;
    return mapped > c.limit ? c.limit : mapped;
}

int32_t LayoutToShown(int32_t x, const Columns &c) {
    if (x < c.left)
        return x;
    const int32_t column = (x - c.left) / c.width;
    return x + column * (c.pitch - c.width);
}

void MapDocRect(RECT *rect) {
    if (rect)
        *rect = ColumnsToView(*rect);
}

void MapObjectRect(RECT *rect, ObjectResult) {
    if (rect)
        *rect = DocToViewOrigin(*rect);
}

int TopObjectCallback(uint16_t index, RecordInstance *visit) {
    // The walk goes back to front: the last object met is the topmost.
    State().object = index;
    State().instance = *visit;
    return 1;
}

bool OfContainer(uint16_t code) {
    return code == kAreaContainerBody || code == kAreaRowBlock || (code & kPanelCodeBit);
}

int64_t Extent(const RECT &r) { return int64_t(r.right - r.left) * int64_t(r.bottom - r.top); }

void KeepAreaInstance(const RecordInstance &visit, const ViewAreaEntry &e, size_t index) {
    HitState &s = State();
    s.instance = visit;
    s.instance.objectIndex = 0;
    s.instance.fieldId = 0;
    s.instance.container = e.container;
    s.instance.areaCode = e.code;
    s.instance.placement.x = e.rect.left;
    s.instance.placement.y = e.rect.top;
    s.instance.device = DocRectToDevice(e.rect);
    s.entry = uint16_t(index + 1);
}

const std::vector<ViewAreaEntry> *AreaEntries() {
    const ViewData *v = View();
    return v && v->areaList ? &v->areaList->entries : nullptr;
}

int AreaAtPointCallback(uint16_t, RecordInstance *visit) {
    HitState &s = State();
    const std::vector<ViewAreaEntry> *entries = AreaEntries();
    if (!entries || !s.point)
        return 0;
    const POINT p = *s.point;
    for (size_t i = 0; i < entries->size(); ++i) {
        const ViewAreaEntry &e = (*entries)[i];
        if (p.x < e.rect.left || p.x > e.rect.right || p.y < e.rect.top || p.y > e.rect.bottom)
            continue;
        if (s.entry && Extent(e.rect) > Extent((*entries)[s.entry - 1].rect))
            continue;
        KeepAreaInstance(*visit, e, i);
        if (s.stopAtFirst && (OfContainer(e.code) || e.code == kTopStrip || e.code == kSecondStrip))
            return 0;
    }
    return 1;
}

int FirstAreaInstanceCallback(uint16_t, RecordInstance *visit) {
    HitState &s = State();
    const std::vector<ViewAreaEntry> *entries = AreaEntries();
    if (!entries)
        return 0;
    const bool ofContainer = OfContainer(s.area.code);
    if (ofContainer && s.hitRecord && visit->record != s.hitRecord)
        return 1;
    for (size_t i = 0; i < entries->size(); ++i) {
        const ViewAreaEntry &e = (*entries)[i];
        if (e.code == s.area.code && (!ofContainer || e.container == s.area.container)) {
            KeepAreaInstance(*visit, e, i);
            return 0;
        }
    }
    return 1;
}

} // namespace

int SetColumnMapping(int on) {
    HitState &s = State();
    const int old = s.pointMapping;
    const DocumentData *d = Doc();
    if (!d || !(d->modeWord & kModeDesign) || (d->stateFlags & kStateLabelsShown))
        return old;
    s.pointMapping = on ? 1 : 0;
    AppState().columnMapping = reinterpret_cast<void *>(uintptr_t(on ? 1 : 0));
    return old;
}

RECT ColumnsToView(const RECT &rect) {
    Columns c{};
    if (!ColumnGeometry(&c))
        return rect;
    return RECT{ShownToLayout(rect.left, c), rect.top, ShownToLayout(rect.right, c), rect.bottom};
}

POINT ViewToColumns(POINT point) {
    Columns c{};
    if (!ColumnGeometry(&c))
        return point;
    if (point.x < c.left)
        point.x = c.left;
    point.x = LayoutToShown(point.x, c);
    return point;
}

RECT DocToViewOrigin(const RECT &rect) {
    Columns c{};
    if (!ColumnGeometry(&c))
        return rect;
    return RECT{LayoutToShown(rect.left, c), rect.top, LayoutToShown(rect.right, c), rect.bottom};
}

RECT DragLimitRect(int kind, int handle, DesignObject *object) {
    const ViewData *v = View();
    if (!v)
        return RECT{};
    RECT r = v->bodyRect;
    if (IsFormView(v))
        return r;
    const DocumentData *d = Doc();
    const bool labels = d && (d->stateFlags & kStateLabelsShown);
    const int32_t columns = std::max(v->columnCount, 0) + 2;
    if (kind == kDragLimitMove) {
        if (labels) {
            r.right = (r.right - r.left) * columns;
        } else {
            r.right = ColumnStep(*v) * columns;
            r.top = r.bottom = 0;
        }
    } else if (kind == kDragLimitSize && object) {
        SetAreaOriginFromRef(object->area);
        const RECT o = GetObjectRect(object);
        const bool leftHandle = handle == kHandleTopLeft || handle == kHandleBottomLeft;
        const int32_t dx = leftHandle ? o.right - r.right : o.left - r.left;
        r.left += dx;
        r.right += dx;
        if (!labels)
            r.top = r.bottom = 0;
    }
    return r;
}

void InstallColumnMapping() {
    ViewServices().mapDocRectToColumns = MapDocRect;
    ObjectServices().mapObjectRectToColumns = MapObjectRect;
}

uint16_t HitTestTopObjectAt(int32_t x, int32_t y) {
    HitState &s = State();
    s.object = 0;
    s.instance = RecordInstance{};
    const RECT around{x - kHitHalfSize, y - kHitHalfSize, x + kHitHalfSize + 1, y + kHitHalfSize + 1};
    PaintViewObjects(around, TopObjectCallback, 0, 0);
    return s.object;
}

const RecordInstance &GetHitInstance() { return State().instance; }

const Placement &GetHitInstancePlacement() { return State().instance.placement; }

uint16_t HitTestViewPoint(const POINT *point, AreaRef *area) {
    HitState &s = State();
    s.instance = RecordInstance{};
    s.object = 0;
    s.entry = 0;
    ViewData *v = View();
    if (!v || !area)
        return 0;
    s.point = point;
    s.area = *area;
    s.stopAtFirst = point && (v->viewFlags & kListOrColumnViews);
    RECT client{};
    GetViewClientRect(&client);
    PaintViewObjects(client, point ? AreaAtPointCallback : FirstAreaInstanceCallback, kWalkPerRecord, 0);
    s.point = nullptr;
    if (!s.entry)
        return 0;
    if (!point) {
        const Placement &p = s.instance.placement;
        v->selectionPlacement[0] = p.page;
        v->selectionPlacement[1] = p.x;
        v->selectionPlacement[2] = p.y;
        return 0;
    }
    s.hitRecord = s.instance.record;
    *area = AreaRef{s.instance.areaCode, s.instance.container};
    return s.entry;
}

uint16_t HitTestViewPointFresh(const POINT *point, AreaRef *area) {
    State().hitRecord = nullptr;
    return HitTestViewPoint(point, area);
}

void RedrawViewArea(const AreaRef &area) {
    HWND window = AppState().currentViewWindow;
    ViewData *v = View();
    if (!window || !v)
        return;
    const uint16_t code = area.code == kAreaRowBlock ? kAreaContainerBody : area.code;
    RECT r{};
    GetViewContentRect(0, &r);
    auto *container = area.container ? area.container : static_cast<PanelContainer *>(v->rootContainer);
    GetPanelRect(container, code, kDesignRowMask, &r);
    RECT device = DocRectToDevice(r);
    if (HDC dc = AppState().viewDC)
        LPtoDP(dc, reinterpret_cast<POINT *>(&device), 2);
    InvalidateRect(window, &device, TRUE);
}
