// Selecting, hit-testing, painting and deleting design objects.
//
// Outside the design-drawing state the record display shows the objects;
// their handles and hit tests still go through the objects' own messages,
// with the drawing service placing them over the shown record.
#include "kestrane/formview/design_select.h"

#include <algorithm>

#include "kestrane/dbcore/join_changes.h"
#include "kestrane/formview/design_grid.h"
#include "kestrane/formview/design_flow.h"
#include "kestrane/formview/design_paste.h"
#include "kestrane/formview/design_track.h"
#include "kestrane/formview/design_undo.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/view_hooks.h"
#include "kestrane/formview/viewhit.h"
#include "kestrane/formview/viewpages.h"
#include "kestrane/formview/viewwalk.h"
#include "kestrane/objects/area_paint.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace {

constexpr uint32_t kHitPoint = 0, kHitTouch = 1, kHitInside = 2;
constexpr uint16_t kDisplayNoDataPaint = 0x02; // DocumentData::displayFlags: objects painted as without data
constexpr uint16_t kViewFlagsNoSelection = 0x0800 | 0x1000;
constexpr uint32_t kFieldRefQuery = 0x4000;
constexpr uint16_t kDisplayBandNames = kDisplaySetting319; // reports show their band names

ObjectTableDescriptor *Table() { return CurrentObjectTable(); }

uintptr_t Packed(int32_t x, int32_t y) { return uintptr_t(uint16_t(x)) | uintptr_t(uint16_t(y)) << 16; }

void MakeAreaCurrent(const DesignObject *o) { SetAreaOriginFromRef(o->area); }

// Every object from the front (last) to the back; stops when visit says.
template <typename Visit> uint16_t FrontToBack(Visit visit) {
    ObjectTableDescriptor *t = Table();
    if (!t)
        return 0;
    uint16_t guard = 0;
    for (uint16_t i = t->lastObject; i && guard <= t->highestIndex; ++guard) {
        DesignObject *o = ObjectAt(i);
        if (!o)
            break;
        const uint16_t prev = o->prevObject;
        if (o->proc && visit(i, o))
            return i;
        i = prev;
    }
    return 0;
}

template <typename Visit> void BackToFront(Visit visit) {
    ObjectTableDescriptor *t = Table();
    if (!t)
        return;
    uint16_t guard = 0;
    for (uint16_t i = t->firstObject; i && guard <= t->highestIndex; ++guard) {
        DesignObject *o = ObjectAt(i);
        if (!o)
            break;
        const uint16_t next = o->nextObject;
        if (o->proc)
            visit(i, o);
        i = next;
    }
}

// The handles of one object, inverted.
void DrawHandlesOf(uint16_t index, DesignObject *o, bool direct) {
    MakeAreaCurrent(o);
    if (direct)
        SendObjectMessage(o, ObjMsgDrawHandles, 0, 0);
    else
        SendObjectDrawMessage(index, ObjMsgDrawHandles, 0, 0);
}

bool IsChart(DesignObject *o) { return SendObjectMessage(o, ObjMsgGetKind, 0, 0) == ObjChart; }

// Objects of the body container move with a drag while record data is
// shown: the body's own space, its row blocks and its panels.
bool InBodyContainer(const AreaRef &area) {
    return area.code == kAreaContainerBody || area.code == kAreaRowBlock || (area.code & kPanelCodeBit);
}

// How far the tracked drag has taken the selection so far (record data
// shown); 0, 0 when no drag is under way.
POINT DragDisplacement() {
    const DesignTrack &t = DesignTracking();
    if (DesignDrawingState() || (t.operation != kOpMoveOne && t.operation != kOpMoveSeveral))
        return POINT{};
    const CreateRecord &record = ProcessCreateRecord();
    if (record.phase != kTrackMove)
        return POINT{};
    const RECT &start = t.operation == kOpMoveSeveral ? t.groupStart : t.selectionBounds;
    return POINT{record.rect.left - start.left, record.rect.top - start.top};
}

// The near-point hit: the first selected instance whose handle lies under
// the point.
struct NearHit {
    POINT point{};
    uint16_t object = 0;
    int handle = 0;
    Placement placement{};
};
NearHit &NearHitState() {
    static NearHit hit;
    return hit;
}

int NearHandleCallback(uint16_t index, RecordInstance *visit) {
    NearHit &h = NearHitState();
    DesignObject *o = ObjectAt(index);
    if (!o || !o->proc || !o->selected)
        return 1;
    SetAreaOriginFromRef(o->area);
    const int handle = int(SendObjectMessage(o, ObjMsgHitHandle, 0, Packed(h.point.x, h.point.y)));
    if (!handle || h.object)
        return 1;
    h.object = index;
    h.handle = handle;
    if (visit)
        h.placement = visit->placement;
    return 1;
}

// Every object of a container and of the containers inside it.
void DeleteObjectsOfContainerTree(PanelContainer *c) {
    if (!c)
        return;
    for (uint16_t i = 0; i < c->childCount; ++i)
        DeleteObjectsOfContainerTree(c->children[i]);
    DeleteObjectsOfArea(nullptr, c);
}

bool FlowLayoutOn() {
    const DocumentData *d = Doc();
    return d && (d->stateFlags & kStateFlowLayout);
}

// The reach of a band's right edge beyond the handle size (device units),
// and the handle a drag there takes.
constexpr int32_t kBandEdgeReach = 40;
constexpr int kBandEdgeHandle = 5;

bool AreaHasHeight(const AreaRef &area) {
    const RECT r = GetAreaRect(area);
    return r.bottom != r.top;
}

} // namespace

bool DesignDrawingState() {
    const DocumentData *d = Doc();
    return d && (d->stateFlags & kStateDesignDrawing);
}

bool LayoutDrawnAlone() {
    const DocumentData *d = Doc();
    return d && ((d->stateFlags & kStateDesignDrawing) || (d->displayFlags & kDisplayDesignWithoutData));
}

void SetLayoutDrawnAlone(bool alone) {
    DocumentData *d = Doc();
    if (!d)
        return;
    if (alone) {
        d->stateFlags |= kStateDesignDrawing;
        d->displayFlags |= kDisplayDesignWithoutData;
    } else {
        d->stateFlags &= uint16_t(~kStateDesignDrawing);
        d->displayFlags &= uint16_t(~kDisplayDesignWithoutData);
    }
}

namespace {

// A click on a column of a flowing body selects the column band: every
// flow object within the band's edges (640 units either way), the band
// being the object's extent, or with add / toggle the selection's left
// edge to the object's right edge.
int SelectFlowBand(uint16_t index, uint32_t flags) {
    ViewData *v = View();
    DesignObject *o = ObjectAt(index);
    if (flags & kSelectQuietly) {
        DeselectAllObjects();
        if ((o = ObjectAt(index)) != nullptr) {
            o->selected = 1;
            v->selectionCount = 1;
        }
        return 1;
    }
    const bool extend = flags & (kSelectAdd | kSelectToggle);
    if (o->selected && v->selectionCount == 1 && !extend)
        return 1;
    RECT selection{};
    const AreaRef space{kAreaContainerBody, static_cast<PanelContainer *>(v->rootContainer)};
    const bool hasSelection = GetSelectionBounds(&selection, nullptr, 0, &space) != 0;
    FlowList *list = BuildFlowList(nullptr, false);
    if (!list)
        return 0;
    MakeAreaCurrent(o);
    const RECT r = GetObjectRect(o);
    int32_t bandLeft = r.left, bandRight = r.right;
    if (!extend || !hasSelection || r.left < selection.left) {
        DeselectAllObjects();
    } else if (r.right == selection.right) {
        FreeFlowList(list);
        return 1;
    } else {
        bandLeft = selection.left;
    }
    for (const FlowEntry &e : list->entries) {
        DesignObject *member = ObjectAt(e.index);
        if (!member || !member->proc)
            continue;
        const bool in =
            e.rect.left >= bandLeft - kFlowColumnTolerance && e.rect.right <= bandRight + kFlowColumnTolerance;
        if (in == (member->selected != 0))
            continue;
        member->selected = in ? 1 : 0;
        if (in)
            ++v->selectionCount;
        else if (v->selectionCount)
            --v->selectionCount;
        DrawHandlesOf(e.index, member, false);
    }
    FreeFlowList(list);
    return 1;
}

} // namespace

int SelectDesignObject(uint16_t index, uint32_t flags) {
    ViewData *v = View();
    DesignObject *o = ObjectAt(index);
    if (!v || !o || !o->proc)
        return 0;
    if (FlowLayoutActive() && IsContainerFlowObject(index) && !(o->area.code & kPanelCodeBit))
        return SelectFlowBand(index, flags);
    const bool was = o->selected != 0;
    const bool chart = IsChart(o);
    bool now;
    if (flags & (kSelectAdd | kSelectToggle)) {
        now = !was;
    } else {
        if (was && v->selectionCount == 1)
            return 1;
        DeselectAllObjects();
        o = ObjectAt(index);
        if (!o)
            return 0;
        now = true;
    }
    if (now == (o->selected != 0))
        return now ? 1 : 0;
    o->selected = now ? 1 : 0;
    DrawHandlesOf(index, o, false);
    if (now)
        ++v->selectionCount;
    else if (v->selectionCount)
        --v->selectionCount;
    if (chart)
        AppState().chartSelected = now ? 1 : 0;
    return now ? 1 : 0;
}

void DeselectAllObjects() {
    ViewData *v = View();
    if (!v || (v->viewFlags & kViewFlagsNoSelection))
        return;
    EndActiveObjectEdit();
    RedrawSelectionHandles(0);
    BackToFront([](uint16_t, DesignObject *o) { o->selected = 0; });
    v->selectionCount = 0;
    if (v->selectedArea)
        SelectViewAreaEntry(v, v->selectedArea, 0);
    AppState().chartSelected = 0;
}

void RedrawSelectionHandles(int direct) {
    ViewData *v = View();
    if (!v || !v->selectionCount)
        return;
    if (!DesignDrawingState() && direct) {
        RedrawMarkedObjects(0);
        return;
    }
    FrontToBack([direct](uint16_t i, DesignObject *o) {
        if (o->selected)
            DrawHandlesOf(i, o, direct != 0);
        return false;
    });
}

uint16_t GetSelectionBounds(RECT *out, int32_t *extent, uint32_t flags, const AreaRef *filter) {
    ViewData *v = View();
    RECT all{};
    int32_t sum = 0;
    uint16_t n = 0;
    const bool every = flags & kBoundsAllObjects;
    const POINT shift = DragDisplacement();
    if (v && (every || v->selectionCount)) {
        BackToFront([&](uint16_t, DesignObject *o) {
            if (!every && !o->selected)
                return;
            if (filter && o->area.code != filter->code)
                return;
            MakeAreaCurrent(o);
            RECT r{};
            SendObjectMessage(o, ObjMsgGetBounds, flags & ~kBoundsAllObjects, reinterpret_cast<uintptr_t>(&r));
            if (InBodyContainer(o->area))
                OffsetRect(&r, shift.x, shift.y);
            sum += (r.right - r.left) + (r.bottom - r.top);
            if (n++ == 0) {
                all = r;
            } else {
                all.left = std::min(all.left, r.left);
                all.top = std::min(all.top, r.top);
                all.right = std::max(all.right, r.right);
                all.bottom = std::max(all.bottom, r.bottom);
            }
        });
    }
    if (out)
        *out = all;
    if (extent)
        *extent = sum;
    return n;
}

bool GetSelectionAreaRef(AreaRef *out) {
    AreaRef found{};
    bool any = false, one = true;
    BackToFront([&](uint16_t, DesignObject *o) {
        if (!o->selected)
            return;
        if (!any) {
            found = o->area;
            any = true;
        } else if (o->area.code != found.code || o->area.container != found.container) {
            one = false;
        }
    });
    const bool same = any && one;
    if (out)
        *out = same ? found : AreaRef{};
    return same;
}

void SelectObjectsInRect(const RECT &rect) {
    if (!DesignDrawingState()) {
        MarkObjectsInRect(rect);
        return;
    }
    FrontToBack([&rect](uint16_t i, DesignObject *o) {
        MakeAreaCurrent(o);
        if (!o->selected && SendObjectMessage(o, ObjMsgHitTest, kHitInside, reinterpret_cast<uintptr_t>(&rect)))
            SelectDesignObject(i, kSelectAdd);
        return false;
    });
}

void MarkObjectsInRect(const RECT &rect) {
    ViewData *v = View();
    if (!v)
        return;
    bool any = false;
    FrontToBack([&](uint16_t, DesignObject *o) {
        MakeAreaCurrent(o);
        if (!o->selected && SendObjectMessage(o, ObjMsgHitTest, kHitInside, reinterpret_cast<uintptr_t>(&rect))) {
            o->selected = 1;
            ++v->selectionCount;
            if (IsChart(o))
                AppState().chartSelected = 1;
            any = true;
        }
        return false;
    });
    if (any)
        RedrawMarkedObjects(0);
}

void RedrawMarkedObjects(uint16_t object) {
    const bool flow = FlowLayoutOn();
    if (flow)
        HighlightBodyBand(object, nullptr, nullptr);
    auto draw = [flow](DesignObject *o) {
        if (!o || !o->proc || (flow && o->area.code == kAreaContainerBody))
            return;
        MakeAreaCurrent(o);
        SendObjectMessage(o, ObjMsgDrawHandles, 0, 0);
    };
    if (object) {
        draw(ObjectAt(object));
        return;
    }
    BackToFront([&](uint16_t, DesignObject *o) {
        if (o->selected)
            draw(o);
    });
}

bool HighlightBodyBand(uint16_t object, const POINT *point, RECT *band) {
    ViewData *v = View();
    if (!v)
        return false;
    RECT r{};
    if (object) {
        DesignObject *o = ObjectAt(object);
        if (!o || !o->proc || o->area.code != kAreaContainerBody)
            return false;
        MakeAreaCurrent(o);
        r = GetObjectRect(o);
    } else {
        const AreaRef space{kAreaContainerBody, static_cast<PanelContainer *>(v->rootContainer)};
        if (!GetSelectionBounds(&r, nullptr, 0, &space))
            return false;
    }
    r = DocToViewOrigin(r);
    const RECT body = GetAreaRect(AreaRef{kAreaContainerBody, static_cast<PanelContainer *>(v->rootContainer)});
    if (body.bottom > body.top) {
        r.top = std::min(r.top, body.top);
        r.bottom = std::max(r.bottom, body.bottom);
    }
    if (point) {
        if (point->y < r.top || point->y > r.bottom)
            return false;
        if (band)
            *band = r;
        return true;
    }
    if (band)
        *band = r;
    if (HDC dc = AppState().viewDC) {
        const RECT device = DocRectToDevice(r);
        InvertRect(dc, &device);
    }
    return true;
}

uint16_t HitTestSelectionHandles(int32_t x, int32_t y, int *handle) {
    if (!DesignDrawingState()) {
        RECT band{};
        const POINT at = DevicePointToDoc(x, y);
        if (FlowLayoutOn() && HighlightBodyBand(0, &at, &band)) {
            // The band's right edge sizes the selected objects of the body's
            // own space together: the one reaching furthest right answers.
            const RECT device = DocRectToDevice(band);
            const int32_t reach = AppState().selectionHandle.right - AppState().selectionHandle.left + kBandEdgeReach;
            if (x >= device.right - reach && x <= device.right + reach) {
                uint16_t widest = 0;
                int32_t right = 0;
                BackToFront([&](uint16_t i, DesignObject *o) {
                    if (!o->selected || o->area.code != kAreaContainerBody)
                        return;
                    MakeAreaCurrent(o);
                    RECT r{};
                    SendObjectMessage(o, ObjMsgGetBounds, 0, reinterpret_cast<uintptr_t>(&r));
                    if (!widest || r.right > right) {
                        widest = i;
                        right = r.right;
                    }
                });
                if (widest) {
                    if (handle)
                        *handle = kBandEdgeHandle;
                    return widest;
                }
            }
        }
        return HitTestNearPoint(x, y, handle);
    }
    int found = 0;
    const uint16_t index = FrontToBack([&](uint16_t, DesignObject *o) {
        if (!o->selected)
            return false;
        MakeAreaCurrent(o);
        found = int(SendObjectMessage(o, ObjMsgHitHandle, 0, Packed(x, y)));
        return found != 0;
    });
    if (handle)
        *handle = index ? found : 0;
    return index;
}

uint16_t HitTestNearPoint(int32_t x, int32_t y, int *handle) {
    NearHit &h = NearHitState();
    h = NearHit{};
    h.point = POINT{x, y};
    const int32_t reach = 3 * std::max<int32_t>(AppState().selectionHandle.right - AppState().selectionHandle.left, 1);
    const RECT around{x - reach, y - reach, x + reach, y + reach};
    PaintViewObjects(around, NearHandleCallback, kWalkNoHitTest, 0);
    // The kept placement counts from the top page, as the tracker's do.
    const DocumentData *d = Doc();
    const ViewData *v = View();
    if (h.object && d && v)
        h.placement.y += (int32_t(h.placement.page) - int32_t(d->currentPage)) * v->pageHeight;
    if (handle)
        *handle = h.handle;
    return h.object;
}

uint16_t HitTestObjectAt(int32_t x, int32_t y) {
    if (!DesignDrawingState()) {
        if (const uint16_t top = HitTestTopObjectAt(x, y))
            return top;
        RECT band{};
        const POINT at = DevicePointToDoc(x, y);
        if (!FlowLayoutOn() || !HighlightBodyBand(0, &at, &band) || at.x < band.left || at.x > band.right)
            return 0;
        // Between the objects of a selected band: its front-most object.
        return FrontToBack([](uint16_t, DesignObject *o) { return o->selected && o->area.code == kAreaContainerBody; });
    }
    AreaRef area{};
    if (!HitTestViewAreas(DevicePointToDoc(x, y), &area))
        return 0;
    return FrontToBack([&](uint16_t, DesignObject *o) {
        if (!AreaHasHeight(o->area))
            return false;
        MakeAreaCurrent(o);
        return SendObjectMessage(o, ObjMsgHitTest, kHitPoint, Packed(x, y)) != 0;
    });
}

bool IsCalcFieldObject(uint16_t index) {
    DesignObject *o = ObjectAt(index);
    const ViewData *v = View();
    if (DesignDrawingState() || !o || !o->proc || !v)
        return false;
    int32_t field = 0;
    if (!SendObjectMessage(o, ObjMsgFieldRef, kFieldRefQuery, reinterpret_cast<uintptr_t>(&field)) || !field)
        return false;
    return CheckCalcFieldReference(v->join, FieldID(field), &o->area) == 0;
}

void PaintObjectsInRect(const RECT &rect, uint32_t paintFlags) {
    BackToFront([&](uint16_t, DesignObject *o) {
        if (!AreaHasHeight(o->area))
            return;
        MakeAreaCurrent(o);
        if (SendObjectMessage(o, ObjMsgHitTest, kHitTouch, reinterpret_cast<uintptr_t>(&rect)))
            SendObjectMessage(o, ObjMsgPaint, paintFlags, 0);
    });
}

void PaintDesignView(const PAINTSTRUCT &paint) {
    const DocumentData *d = Doc();
    ViewData *v = View();
    if (!d || !v)
        return;
    AppStateBlock &st = AppState();
    const HDC kept = st.viewDC;
    if (paint.hdc)
        st.viewDC = paint.hdc;
    RECT clip = paint.rcPaint;
    if (st.viewDC)
        DPtoLP(st.viewDC, reinterpret_cast<POINT *>(&clip), 2);
    if (d->stateFlags & kStateGridShown)
        DrawDesignGrid(st.viewDC, v->bodyRect, clip);
    const RECT docClip = DeviceRectToDoc(clip);
    PaintObjectsInRect(docClip, (d->displayFlags & kDisplayNoDataPaint) ? kPaintDesign | kPaintOutput : kPaintDesign);
    if (!(d->displayFlags & kDisplayNoDataPaint))
        DrawAreaOutlines();
    if ((d->displayFlags & kDisplayBandNames) && (v->viewFlags & kViewKindMask) == kViewKindReport)
        DrawAreaNameTags(st.viewDC, nullptr, nullptr);
    RedrawSelectionHandles(1);
    DrawSelectionMarks();
    st.viewDC = kept;
}

HGLOBAL DeleteSelectedObjects(int snapshot) {
    ViewData *v = View();
    if (!v || !v->selectionCount)
        return HGLOBAL();
    HGLOBAL former = snapshot ? CopyObjectsToClipboard(kCopySelection, false) : HGLOBAL();
    // A flowing body: the column's heading goes along, the columns to its
    // right close the gap.
    if (FlowList *flow = BuildFlowList(nullptr, false)) {
        FlowLayoutChange(flow, kFlowMarkCarried, 0, nullptr, nullptr);
        FlowLayoutChange(flow, kFlowCloseGap, 0, nullptr, nullptr);
        FreeFlowList(flow);
    }
    FrontToBack([](uint16_t i, DesignObject *o) {
        if (o->selected) {
            o->selected = 0;
            DrawHandlesOf(i, o, false);
            DeleteDesignObject(i, 1, 1);
        }
        return false;
    });
    v = View();
    if (v)
        v->selectionCount = 0;
    return former;
}

namespace {

// The script objects of a container and of the containers in it go before
// the containers do, so that no script keeps a part that is freed.
void ReleaseContainerScriptObjects(ViewData *view, PanelContainer *container) {
    for (uint16_t i = 0; i < container->childCount && i < kContainerChildMax; ++i)
        if (container->children[i])
            ReleaseContainerScriptObjects(view, container->children[i]);
    if (ViewLifeServices().releaseAreaScriptObjects)
        ViewLifeServices().releaseAreaScriptObjects(view, AreaRef{kAreaContainerBody, container});
}

} // namespace

void NewPanelScriptObject() {
    if (ViewLifeServices().createViewPartScriptObjects && AppState().currentViewDataHandle)
        ViewLifeServices().createViewPartScriptObjects(AppState().currentViewDataHandle);
}

int AddContainerPanel(AreaRef *ref, const PanelEntry *entry) {
    if (!InsertContainerPanel(ref, entry))
        return 0;
    NewPanelScriptObject();
    return 1;
}

bool DeleteSelectedArea(ViewData *view, const AreaRef &area) {
    if (!view || view != View() || area.code == kAreaBody)
        return false;
    const ViewServiceHooks &h = ViewServices();
    if ((area.code & kPanelCodeBit) && area.container) {
        if (!FindContainerPanel(area.container, area.code))
            return false;
        DeselectAllObjects();
        SelectViewAreaEntry(view, 0, 0);
        // The summaries placed on the panel lose their placement.
        if (const auto update = ObjectServices().updateCalcFieldOwnerRefs)
            update(AppState().currentViewDataHandle.Value(), area.container, area.code, 0);
        DeleteObjectsOfArea(&area, nullptr);
        // The panel's script object goes before the panel does.
        if (ViewLifeServices().releaseAreaScriptObjects)
            ViewLifeServices().releaseAreaScriptObjects(view, area);
        RemoveContainerPanel(&area);
    } else if ((area.code == kAreaContainerBody || area.code == kAreaRowBlock) && area.container &&
               area.container->parent) {
        DeselectAllObjects();
        SelectViewAreaEntry(view, 0, 0);
        DeleteObjectsOfContainerTree(area.container);
        ReleaseContainerScriptObjects(view, area.container);
        DestroyContainer(area.container);
    } else if (area.code >= 1 && area.code <= 4) {
        DeselectAllObjects();
        if ((view->viewFlags & kViewKindMask) == kViewKindReport)
            DeleteObjectsOfArea(&area, nullptr);
        // The strip keeps its outer edge: the top of a top strip, the
        // bottom of a bottom one.
        RECT r = GetAreaRect(area);
        if (area.code == 1 || area.code == 3)
            r.bottom = r.top;
        else
            r.top = r.bottom;
        SetAreaRect(area, r);
    } else {
        return false;
    }
    RecomputeViewLayout(view);
    if (HWND window = AppState().currentViewWindow)
        InvalidateRect(window, nullptr, TRUE);
    if (h.requestCommandStateUpdate)
        h.requestCommandStateUpdate();
    if (h.markJoinChanged)
        h.markJoinChanged();
    if (!DesignDrawingState() && h.refreshViewDisplay)
        h.refreshViewDisplay();
    return true;
}

void ClearSelection() {
    HWND window = AppState().currentViewWindow;
    if (window && GetCapture() == window)
        return;
    ViewData *v = View();
    if (v && v->selectedArea)
        DeleteSelectedArea(v, GetSelectedAreaRef());
    else
        SetUndoState(DeleteSelectedObjects(1), 0);
    const ViewServiceHooks &h = ViewServices();
    if (h.requestMenuBarRebuild)
        h.requestMenuBarRebuild();
    if (FormViewServices().rebuildSlideList)
        FormViewServices().rebuildSlideList();
}

int CollectSelectedFieldIDs(int32_t *ids, int capacity) {
    int n = 0;
    if (!ids || capacity <= 0)
        return 0;
    FrontToBack([&](uint16_t, DesignObject *o) {
        if (!o->selected)
            return false;
        int32_t id = 0;
        if (SendObjectMessage(o, ObjMsgFieldRef, kFieldRefQuery, reinterpret_cast<uintptr_t>(&id)) && id)
            ids[n++] = id;
        return n >= capacity;
    });
    return n;
}

bool NoSelectedObjectHas(uint16_t message) {
    return FrontToBack([message](uint16_t, DesignObject *o) {
               return o->selected && SendObjectMessage(o, message, kMsgQuery, 0) != 0;
           }) == 0;
}

void ToggleSelectionProperty(uint16_t message) {
    const uintptr_t value = NoSelectedObjectHas(message) ? 1 : 0;
    BackToFront([&](uint16_t, DesignObject *o) {
        if (!o->selected)
            return;
        SendObjectMessage(o, message, kMsgSet, value);
        MakeAreaCurrent(o);
        SendObjectMessage(o, ObjMsgInvalidate, kInvalidateOuter, 0);
    });
}

void VisitSelectedObjects(const std::function<void(uint16_t, DesignObject *)> &visit) {
    BackToFront([&visit](uint16_t i, DesignObject *o) {
        if (!o->selected)
            return;
        MakeAreaCurrent(o);
        visit(i, o);
    });
}

uint16_t SingleSelectedObject() {
    ViewData *v = View();
    if (!v || v->selectionCount != 1)
        return 0;
    return FrontToBack([](uint16_t, DesignObject *o) { return o->selected != 0; });
}

void InstallDesignSelectionServices() {
    ViewLifeHooks &h = ViewLifeServices();
    h.deselectAllObjects = DeselectAllObjects;
    h.selectionBounds = [](uint32_t mode, RECT *out) { return GetSelectionBounds(out, nullptr, mode, nullptr) != 0; };
    h.drawDesignGrid = DrawDesignGrid;
    ObjectServices().deselectAllObjects = DeselectAllObjects;
}
