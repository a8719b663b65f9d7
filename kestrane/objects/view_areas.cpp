// The view's area list: building, look-ups, selection, hit tests, origins
// and the content rectangles.
#include "kestrane/objects/view_areas.h"

#include "kestrane/objects/page_cache.h"

#include <new>

#include "kestrane/objects/containers.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/panel_layout.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/zoom.h"

namespace {

uint16_t Mode() { return Doc() ? Doc()->modeWord : 0; }
uint16_t Display() { return Doc() ? Doc()->displayFlags : 0; }

PanelContainer *Root(const ViewData *view) { return static_cast<PanelContainer *>(view->rootContainer); }

std::vector<ViewAreaEntry> *Entries(ViewData *view) {
    if (!view->areaList)
        view->areaList = new (std::nothrow) ViewAreaList;
    return view->areaList ? &view->areaList->entries : nullptr;
}

bool Contains(const RECT &r, POINT p) { return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom; }

// An entry of a container lying on another form page (the root's body
// shows on every page).
bool OnOtherPage(const ViewAreaEntry &e) {
    if (!e.container || !Doc())
        return false;
    if (e.code == kAreaContainerBody && !e.container->parent)
        return false;
    return e.container->pageNumber != Doc()->currentFormPage;
}

// A hit: the area's rectangle becomes the hit-area (limit) rectangle.
uint16_t ReportHit(const ViewData *view, uint16_t index, AreaRef *out) {
    const ViewAreaEntry &e = view->areaList->entries[index];
    AreaTracking().limitRect = e.rect;
    if (out)
        *out = AreaRef{e.code, e.container};
    return uint16_t(index + 1);
}

RECT ContainerAreaRect(const AreaRef &ref) {
    RECT r = ref.container->rect;
    GetPanelRect(ref.container, ref.code, kDesignRowMask, &r);
    return r;
}

void AppendStrips(ViewData *view, bool all) {
    const uint16_t mode = Mode();
    if (all || (view->viewFlags & kViewStripPair2) ||
        ((mode & kModeRecordsShown) && (view->viewFlags & kViewStripPair1))) {
        AppendViewAreaEntry(view, view->areaRect[2], kEdgeBottom, 3);
        AppendViewAreaEntry(view, view->areaRect[3], kEdgeTop, 4);
    }
    if (all || (mode & kModeRecordsShown) || !(view->viewFlags & kViewStripPair2)) {
        AppendViewAreaEntry(view, view->areaRect[0], kEdgeBottom, 1);
        AppendViewAreaEntry(view, view->areaRect[1], kEdgeTop, 2);
    }
}

void Recompute(ViewData *view, bool allStrips) {
    if (!view)
        view = View();
    if (!view)
        return;
    const bool current = view == View();
    AreaRef remembered{};
    const bool keep = current && view->selectedArea;
    if (keep)
        GetOrSelectCurrentArea(&remembered, 0);
    if (std::vector<ViewAreaEntry> *entries = Entries(view))
        entries->clear();
    view->areaCount = 0;
    AppendViewAreaEntry(view, view->bodyRect, kEdgesAll, kAreaBody);
    if (!(view->viewFlags & kViewNoStrips))
        AppendStrips(view, false);
    AppendContainerAreas(view, Root(view));
    if (allStrips && !(view->viewFlags & kViewNoStrips)) {
        // The strips the mode hides, after what is listed.
        const uint16_t listed = view->areaCount;
        AppendStrips(view, true);
        std::vector<ViewAreaEntry> &entries = view->areaList->entries;
        for (size_t i = listed; i < entries.size();) {
            bool dup = false;
            for (size_t j = 0; j < listed; j++)
                dup = dup || (entries[j].code == entries[i].code && !entries[j].container);
            if (dup)
                entries.erase(entries.begin() + long(i));
            else
                i++;
        }
        view->areaCount = uint16_t(entries.size());
    }
    if (keep)
        view->selectedArea = uint16_t(FindCurrentViewAreaEntry(remembered) + 1);
}

} // namespace

int AppendViewAreaEntry(ViewData *view, const RECT &rect, uint16_t edges, uint16_t code) {
    std::vector<ViewAreaEntry> *entries = Entries(view);
    if (!entries || entries->size() >= UINT16_MAX)
        return 0;
    try {
        entries->push_back(ViewAreaEntry{rect, edges, code, nullptr});
    } catch (const std::bad_alloc &) {
        return 0;
    }
    view->areaCount = uint16_t(entries->size());
    return 1;
}

void AppendContainerAreas(ViewData *view, PanelContainer *c) {
    if (!c)
        return;
    const bool root = c == Root(view);
    auto append = [&](const RECT &r, uint16_t edges, uint16_t code) {
        if (AppendViewAreaEntry(view, r, edges, code))
            view->areaList->entries.back().container = c;
    };
    if (c->layout & kLayoutRepeating)
        append(c->rect, 0, kAreaRowBlock);
    RECT r = c->rect;
    GetPanelRect(c, kAreaContainerBody, kDesignRowMask, &r);
    append(r, (!root || (view->viewFlags & kViewNoStrips)) ? kEdgesAll : kEdgeBottom, kAreaContainerBody);
    for (uint16_t i = 0; i < c->panelCount; i++) {
        const PanelEntry &p = c->panels[i];
        r = c->rect;
        GetPanelRect(c, p.code, kDesignRowMask, &r);
        uint16_t edges = 0;
        if (p.flags & kPanelTop)
            edges = root ? kEdgeBottom : kEdgeTop | kEdgeBottom;
        else if (p.flags & kPanelLeft)
            edges = root ? kEdgeRight : kEdgeLeft | kEdgeRight;
        else if (p.flags & kPanelRight)
            edges = root ? kEdgeLeft : kEdgeLeft | kEdgeRight;
        else if (p.flags & kPanelBottom)
            edges = (Doc() && (Mode() & kModeRecordsShown)) ? kEdgeBottom : kEdgeTop | kEdgeBottom;
        append(r, edges, p.code);
    }
    for (uint16_t i = 0; i < c->childCount; i++)
        AppendContainerAreas(view, c->children[i]);
}

void RecomputeViewLayout(ViewData *view) { Recompute(view, false); }
void RecomputeViewLayoutAllStrips(ViewData *view) { Recompute(view, true); }

const ViewAreaEntry *ViewAreaAt(const ViewData *view, uint16_t position) {
    if (!view || !view->areaList || position >= view->areaList->entries.size())
        return nullptr;
    return &view->areaList->entries[position];
}

void FreeViewAreaList(ViewData *view) {
    if (!view)
        return;
    delete view->areaList;
    view->areaList = nullptr;
    view->areaCount = 0;
    view->selectedArea = 0;
}

uint16_t FindViewAreaEntry(const ViewData *view, const AreaRef &ref) {
    if (!view || !view->areaList)
        return 0;
    const std::vector<ViewAreaEntry> &entries = view->areaList->entries;
    for (size_t i = entries.size(); i-- > 0;)
        if (entries[i].code == ref.code && entries[i].container == ref.container)
            return uint16_t(i);
    return 0;
}

uint16_t FindCurrentViewAreaEntry(const AreaRef &ref) { return FindViewAreaEntry(View(), ref); }

AreaRef GetSelectedAreaRef() {
    const ViewData *view = View();
    if (!view)
        return AreaRef{0, nullptr};
    if (const ViewAreaEntry *e = view->selectedArea ? ViewAreaAt(view, uint16_t(view->selectedArea - 1)) : nullptr)
        return AreaRef{e->code, e->container};
    AreaRef body{kAreaContainerBody, Root(view)};
    const ViewAreaEntry *at = ViewAreaAt(view, FindViewAreaEntry(view, body));
    if (!at || at->code != kAreaContainerBody || at->container != body.container)
        body.code = kPanelNumberFirst;
    return body;
}

uint16_t GetOrSelectCurrentArea(AreaRef *out, int select) {
    ViewData *view = View();
    if (!view)
        return 0;
    if (!view->selectedArea && select) {
        AreaRef ref = GetSelectedAreaRef();
        SelectViewAreaEntry(view, FindViewAreaEntry(view, ref), 1);
    }
    const ViewAreaEntry *e = view->selectedArea ? ViewAreaAt(view, uint16_t(view->selectedArea - 1)) : nullptr;
    if (!e)
        return 0;
    if (out)
        *out = AreaRef{e->code, e->container};
    return view->selectedArea;
}

uint16_t GetSelectedAreaFitFlags() {
    AreaRef ref{};
    if (!GetOrSelectCurrentArea(&ref, 0))
        return 0;
    return GetAreaFitFlags(&ref);
}

void SelectViewAreaEntry(ViewData *view, uint16_t n, int select) {
    if (!view)
        return;
    // The selection marks are drawn by the area painter; here the selection
    // itself changes.
    if (select) {
        if (view->selectedArea == n + 1 || !ViewAreaAt(view, n))
            return;
        view->selectedArea = uint16_t(n + 1);
        if (!(Display() & kDisplayDesignWithoutData)) {
            view->selectionOrigin = TrackingOrigin();
            if (DocumentData *doc = Doc()) {
                view->selectionPlacement[0] = doc->currentPage;
                view->selectionPlacement[1] = doc->pageOffsetX;
                view->selectionPlacement[2] = doc->pageOffsetY;
            }
        }
        return;
    }
    if (view->selectedArea) {
        view->selectedArea = 0;
        view->selectionOrigin = POINT{0, 0};
        view->selectionPlacement[0] = view->selectionPlacement[1] = view->selectionPlacement[2] = 0;
    }
}

void SelectCurrentViewAreaEntry(uint16_t n, int select) { SelectViewAreaEntry(View(), n, select); }

uint16_t HitTestViewAreasPreferring(POINT point, AreaRef *ref) {
    const ViewData *view = View();
    if (!view || !view->areaList || !ref)
        return 0;
    const std::vector<ViewAreaEntry> &entries = view->areaList->entries;
    const bool strip = ref->code >= 1 && ref->code <= 4;
    long fallback = -1;
    for (size_t i = entries.size(); i-- > 0;) {
        if (!Contains(entries[i].rect, point))
            continue;
        if (!strip || entries[i].code == ref->code)
            return ReportHit(view, uint16_t(i), ref);
        fallback = long(i);
    }
    return fallback >= 0 ? ReportHit(view, uint16_t(fallback), ref) : 0;
}

uint16_t HitTestViewAreas(POINT point, AreaRef *out) {
    const ViewData *view = View();
    if (!view || !view->areaList)
        return 0;
    if ((view->viewFlags & kViewNoAreas) || (Mode() & kModeListLayout))
        return 0;
    if ((view->viewFlags & kViewStripPair1) && (Mode() & kModeRecordsShown)) {
        AreaRef ref = out ? *out : AreaRef{};
        uint16_t hit = HitTestViewAreasPreferring(point, &ref);
        if (hit && out)
            *out = ref;
        return hit;
    }
    const std::vector<ViewAreaEntry> &entries = view->areaList->entries;
    for (size_t i = entries.size(); i-- > 0;)
        if (!OnOtherPage(entries[i]) && Contains(entries[i].rect, point))
            return ReportHit(view, uint16_t(i), out);
    return 0;
}

uint16_t HitTestViewAreasFrom(POINT point, AreaRef *out, uint16_t start) {
    const ViewData *view = View();
    if (!view || !view->areaList)
        return 0;
    const std::vector<ViewAreaEntry> &entries = view->areaList->entries;
    size_t from = (start <= 1 || start > entries.size()) ? entries.size() : size_t(start - 1);
    for (size_t i = from; i-- > 0;) {
        const ViewAreaEntry &e = entries[i];
        if (!PointNearRectBorder(e.rect, point.x, point.y))
            continue;
        if (e.code == kAreaRowBlock || (e.container && e.container->parent))
            return 0;
        return ReportHit(view, uint16_t(i), out);
    }
    return 0;
}

namespace {

const ViewAreaEntry *BodyEntryOf(const ViewData *view, const PanelContainer *c) {
    for (const ViewAreaEntry &e : view->areaList->entries)
        if (e.container == c && e.code == kAreaContainerBody)
            return &e;
    return nullptr;
}

} // namespace

uint16_t FindContainerBodyEntry(const ViewAreaEntry *entry, RECT *outRect) {
    const ViewData *view = View();
    if (!view || !view->areaList || !(view->viewFlags & kViewNoStrips))
        return 0;
    if (!entry && view->selectedArea)
        entry = ViewAreaAt(view, uint16_t(view->selectedArea - 1));
    if (!entry || !entry->container)
        return 0;
    const uint16_t page = entry->container->pageNumber;
    if (page && Doc() && page != Doc()->currentFormPage)
        return 0;
    const ViewAreaEntry *body = BodyEntryOf(view, entry->container);
    if (!body)
        return 0;
    if (outRect)
        *outRect = body->rect;
    return 1;
}

uint16_t HitTestContainerFrame(POINT devicePoint, AreaRef *out) {
    const ViewData *view = View();
    if (!view || !view->areaList || (Display() & kDisplayDesignWithoutData))
        return 0;
    const POINT p = DevicePointToDoc(devicePoint.x, devicePoint.y);
    AreaRef selected{};
    const bool hasSelection = GetOrSelectCurrentArea(&selected, 0) != 0;
    if (hasSelection)
        AreaTracking().trackedArea = selected;
    const std::vector<ViewAreaEntry> &entries = view->areaList->entries;
    for (size_t i = entries.size(); i-- > 0;) {
        const ViewAreaEntry &e = entries[i];
        if (!e.container || OnOtherPage(e) || !Contains(e.rect, p))
            continue;
        const bool isSelected = hasSelection && e.code == selected.code && e.container == selected.container &&
                                (e.container->parent || (e.code & kPanelCodeBit));
        if (e.code != kAreaRowBlock && !isSelected)
            continue;
        const ViewAreaEntry *body = BodyEntryOf(view, e.container);
        if (body && !Contains(body->rect, p))
            return ReportHit(view, uint16_t(i), out) ? 1 : 0;
    }
    return 0;
}

RECT GetAreaRect(const AreaRef &ref) {
    const ViewData *view = View();
    if (!view)
        return RECT{};
    if (ref.code >= 1 && ref.code <= 4)
        return view->areaRect[ref.code - 1];
    if (ref.code == kAreaBody || !ref.container)
        return view->bodyRect;
    return ContainerAreaRect(ref);
}

namespace {
AreaRowShift g_rowShift{nullptr, 0};

// The related row the focus field stands in, counted from the panel's
// first shown row, in document units (0 outside a repeating panel).
int32_t FocusRowShift(const PanelContainer *container) {
    const DocumentData *d = Doc();
    if (!d || !d->focusObject || d->focusContainer != container || !container || !container->parent ||
        !(container->layout & kLayoutRepeating))
        return 0;
    const PanelContainer *parent = container->parent;
    for (uint16_t i = 0; i < parent->childCount && i < kContainerChildMax; ++i)
        if (parent->children[i] == container)
            return (int32_t(d->focusRow) - int32_t(d->panelRows[i].topRow)) * ContainerRowHeight(container);
    return 0;
}
} // namespace

AreaRowShift SetAreaRowShift(AreaRowShift shift) {
    const AreaRowShift kept = g_rowShift;
    g_rowShift = shift;
    return kept;
}

int32_t AreaRowShiftOf(const PanelContainer *container) {
    if (!container)
        return 0;
    if (g_rowShift.container)
        return g_rowShift.container == container ? g_rowShift.dy : 0;
    return FocusRowShift(container);
}

void SetAreaOriginFromRef(const AreaRef &ref) {
    const ViewData *view = View();
    if (!view)
        return;
    // While an area is tracked, every area's origin is the tracking origin.
    const ObjectServiceHooks &h = ObjectServices();
    if (h.trackingMode && h.trackingMode() != 0 && !(Display() & kDisplayDesignWithoutData)) {
        const POINT origin = TrackingOrigin();
        SetAreaOrigin(&origin);
        return;
    }
    const uint16_t mode = Mode();
    if (ref.code >= 1 && ref.code <= 4) {
        const bool pair2 = view->viewFlags & kViewStripPair2;
        const bool hidden = !(mode & kModeRecordsShown) && (ref.code <= 2 ? pair2 : !pair2);
        if (hidden) {
            SetAreaOrigin(nullptr);
            return;
        }
    }
    RECT r = GetAreaRect(ref);
    POINT origin{r.left, r.top};
    if (ref.code == kAreaContainerBody && ref.container)
        origin.y += AreaRowShiftOf(ref.container);
    SetAreaOrigin(&origin);
}

void SetAreaOriginScrolled(const AreaRef &ref) {
    SetAreaOriginFromRef(ref);
    DocumentData *d = Doc();
    if (!d || !IsAreaOriginSet())
        return;
    POINT origin = *GetAreaOrigin();
    origin.x -= d->scrollOriginX;
    origin.y -= d->scrollOriginY;
    SetAreaOrigin(&origin);
}

void ComputeViewContentRect(const ViewData *view, int selector, RECT *out) {
    if (!view || !out)
        return;
    const uint16_t mode = Mode();
    const bool tempTables = (Display() & kDisplayTemporaryTables) && !(mode & kModeFind);
    // Records shown in browse run on as one long page; pages (the preview
    // and what prints from it) keep their strips above and below the rows.
    const bool pages = mode & kModePreview;
    if ((mode & kModeRecordsShown) && !pages && !tempTables && !(view->viewFlags & kViewWholePageMask)) {
        *out = RECT{view->pageRect.left, 0, view->browsePageWidth, view->pageHeight};
        return;
    }
    out->left = view->bodyRect.left;
    out->right = view->bodyRect.right;
    out->top = view->areaRect[0].bottom;
    out->bottom = view->areaRect[1].top;
    if ((selector == 0 && (view->viewFlags & kViewStripPair2)) ||
        (selector == 1 && (view->viewFlags & kViewStripPair1))) {
        out->top = view->areaRect[2].bottom;
        out->bottom = view->areaRect[3].top;
    }
}

void GetViewContentRect(int selector, RECT *out) { ComputeViewContentRect(View(), selector, out); }

void ComputeViewContentSpan(const ViewData *view, int selector, RECT *out) {
    if (!view || !out)
        return;
    ComputeViewContentRect(view, selector, out);
    out->right = out->left + (out->right - out->left) * (view->columnCount + 1);
    if (view->columnLines)
        out->right = view->columnStarts[1];
    if (selector == 0) {
        RECT pair{};
        ComputeViewContentRect(view, 2, &pair);
        out->bottom = out->top + (pair.bottom - pair.top);
    }
}

void GetViewContentSpan(int selector, RECT *out) { ComputeViewContentSpan(View(), selector, out); }

int SetViewColumns(ViewData *view, uint16_t lines) {
    if (!view)
        view = View();
    if (!view || lines > kColumnLinesMax)
        return 0;
    view->columnLines = lines;
    RECT content{};
    ComputeViewContentRect(view, 0, &content);
    const int32_t step = (content.right - content.left) / (lines + 1);
    for (uint16_t i = 0; i <= lines; i++)
        view->columnStarts[i] = content.left + i * step;
    return 1;
}

namespace {

// The record whose style part an area uses: the container for its body and
// row block, the panel for a panel, the strip's own container for 1-4.
AreaStyle *StylePart(const AreaRef &ref, uint16_t **frameSides) {
    PanelContainer *c = ref.container;
    if (ref.code >= 1 && ref.code <= 4)
        c = StripContainer(View(), ref.code);
    if (ref.code & kPanelCodeBit) {
        PanelEntry *p = FindContainerPanel(ref.container, ref.code);
        if (frameSides && p)
            *frameSides = &p->frameSides;
        return p ? &p->style : nullptr;
    }
    bool styled = (ref.code >= 1 && ref.code <= 4) || ref.code == kAreaContainerBody || ref.code == kAreaRowBlock;
    return styled && c ? &c->style : nullptr;
}

} // namespace

int GetSelectedAreaStyle(AreaStyle *out) {
    AreaRef ref{};
    if (!GetOrSelectCurrentArea(&ref, 0))
        return 1;
    const AreaStyle *style = StylePart(ref, nullptr);
    if (!style)
        return 0;
    if (out)
        *out = *style;
    return 1;
}

int GetSelectedAreaAttributes(PanelContainer *out) {
    AreaRef ref{};
    if (!GetOrSelectCurrentArea(&ref, 0))
        return 0;
    return GetAreaAttributes(&ref, out);
}

void ApplyStyleToSelectedAreas(const ObjectDrawStyle &style, uint16_t mask) {
    AreaRef ref{};
    if (!GetOrSelectCurrentArea(&ref, 0))
        return;
    AreaStyle *part = StylePart(ref, nullptr);
    if (!part)
        return;
    ObjectDrawStyle copy{};
    copy.lineColour = part->lineColour;
    copy.fillColour = part->fillColour;
    copy.textColour = part->textColour;
    copy.shadowColour = part->shadowColour;
    copy.lineWidth = part->lineWidth;
    copy.lineStyle = part->lineStyle;
    CopyStyleAttributes(&copy, style, mask);
    *part =
        AreaStyle{copy.lineColour, copy.fillColour, copy.textColour, copy.shadowColour, copy.lineWidth, copy.lineStyle};
    // Repainting the area goes through the area painter's hook.
    if (ObjectServices().invalidateArea)
        ObjectServices().invalidateArea(ref);
}

namespace {

int32_t AreaStyleRefOf(const AreaRef &ref) {
    if (ref.code & kPanelCodeBit) {
        const PanelEntry *p = FindContainerPanel(ref.container, ref.code);
        return p ? p->styleRef : kNoStyleRef;
    }
    return ref.container ? ref.container->styleRef : kNoStyleRef;
}

bool CurrentContentRect(RECT *out) {
    if (!View())
        return false;
    GetViewContentRect(0, out);
    return true;
}

} // namespace

void InstallViewAreaServices() {
    ObjectServiceHooks &hooks = ObjectServices();
    hooks.hitTestViewAreas = HitTestViewAreas;
    hooks.setAreaOriginFromRef = SetAreaOriginFromRef;
    hooks.areaStyleRef = AreaStyleRefOf;
    hooks.viewContentRect = CurrentContentRect;
    hooks.keepObjectsInsidePanels = [] { KeepObjectsInsidePanels(); };
    ViewServices().freeRecordPages = DiscardRecordCache;
}
