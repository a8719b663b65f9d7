// Aligning the selection, its stacking order and Select All.
#include "kestrane/formview/design_arrange.h"

#include <algorithm>
#include <vector>

#include "kestrane/formview/design_paste.h"
#include "kestrane/formview/design_select.h"
#include "kestrane/formview/design_track.h"
#include "kestrane/formview/design_undo.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/pagemetrics.h"
#include "kestrane/formview/taborder.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "platform/user/user.h"

namespace {

constexpr uint32_t kArrangeInvalidate = 0x100;
constexpr uint32_t kAlignSetRect = 0x900;
constexpr uint16_t kAlignVerticalBits = 0x1F00;
constexpr uint16_t kAlignByLeft = 0x40;
constexpr uint16_t kAlignNoHorizontalGap = 0x80, kAlignNoVerticalGap = 0x1000;

void SaveUndo() { SetUndoState(CopyObjectsToClipboard(kCopySelection, false), 0); }

void AfterArrange() {
    const ViewServiceHooks &h = ViewServices();
    if (h.requestCommandStateUpdate)
        h.requestCommandStateUpdate();
    if (h.markJoinChanged)
        h.markJoinChanged();
}

void Invalidate(uint16_t index) {
    if (DesignObject *o = ObjectAt(index)) {
        SetAreaOriginFromRef(o->area);
        SendObjectMessage(o, ObjMsgInvalidate, kArrangeInvalidate, 0);
    }
}

// The selected objects' indexes in drawing order, back to front.
std::vector<uint16_t> SelectedInOrder() {
    std::vector<uint16_t> out;
    ObjectTableDescriptor *t = CurrentObjectTable();
    for (uint16_t i = t ? t->firstObject : 0, guard = 0; i && guard <= (t ? t->highestIndex : 0); ++guard) {
        DesignObject *o = ObjectAt(i);
        if (!o)
            break;
        if (o->proc && o->selected)
            out.push_back(i);
        i = o->nextObject;
    }
    return out;
}

} // namespace

uint16_t AlignFlagsOfCommand(unsigned command) {
    static const uint16_t kFlags[] = {0x009, 0x011, 0x021, 0x101, 0x201, 0x401};
    return command >= IDM_ALIGN_LEFT && command <= IDM_ALIGN_BOTTOM ? kFlags[command - IDM_ALIGN_LEFT] : 0;
}

void AlignSelection(uint16_t flags) {
    ViewData *v = View();
    DocumentData *d = Doc();
    if (!v || !d || !v->selectionCount)
        return;
    AfterArrange();
    SaveUndo();
    RECT bounds{};
    int32_t extent[2] = {0, 0};
    const uint16_t n = GetSelectionBounds(&bounds, extent, 0, nullptr);
    if (!n)
        return;
    const int32_t divisor = std::max<int32_t>(n - 1, 1);
    int32_t gapX = (bounds.right - bounds.left - extent[0]) / divisor;
    int32_t gapY = (bounds.bottom - bounds.top - extent[1]) / divisor;
    if (gapX < 0 || (flags & kAlignNoHorizontalGap))
        gapX = 0;
    if (gapY < 0 || (flags & kAlignNoVerticalGap))
        gapY = 0;
    // By left edges, or by top edges for a vertical alignment; equal keys
    // keep the drawing order.
    const bool byTop = (flags & kAlignVerticalBits) && !(flags & kAlignByLeft);
    std::vector<std::pair<uint16_t, int32_t>> order;
    for (uint16_t i : SelectedInOrder()) {
        DesignObject *o = ObjectAt(i);
        SetAreaOriginFromRef(o->area);
        const RECT r = GetObjectRect(o);
        order.emplace_back(i, byTop ? r.top : r.left);
    }
    std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
    const uint16_t savedState = d->stateFlags;
    AlignRequest q{};
    q.refRect = bounds;
    q.alignWord = flags;
    q.gapX = gapX;
    q.gapY = gapY;
    for (const auto &[index, key] : order) {
        DesignObject *o = ObjectAt(index);
        SetAreaOriginFromRef(o->area);
        SendObjectMessage(o, ObjMsgDrawHandles, 0, 0);
        SendObjectMessage(o, ObjMsgInvalidate, kArrangeInvalidate, 0);
        // The rectangles are asked and set as the layout alone shows them.
        d->stateFlags = uint16_t(d->stateFlags | kStateDesignDrawing);
        if (SendObjectMessage(o, ObjMsgAlign, 0, reinterpret_cast<uintptr_t>(&q))) {
            const RECT to = q.outRect;
            const POINT centre{to.left + (to.right - to.left) / 2, to.top + (to.bottom - to.top) / 2};
            AreaRef area = o->area;
            const uint16_t found = HitTestViewAreasPreferring(centre, &area);
            if (found && (area.container || (area.code != kAreaBody && area.code != kAreaRowBlock))) {
                SendObjectMessage(o, ObjMsgAreaRef, kMsgSet, reinterpret_cast<uintptr_t>(&area));
                o->area = area;
                SetAreaOriginFromRef(area);
                SendObjectMessage(o, ObjMsgSetRect, kAlignSetRect, reinterpret_cast<uintptr_t>(&to));
            }
        }
        ++q.runIndex;
        d->stateFlags = savedState;
        SendObjectMessage(o, ObjMsgInvalidate, kArrangeInvalidate, 0);
        SendObjectMessage(o, ObjMsgDrawHandles, 0, 0);
    }
    d->stateFlags = savedState;
    if (!(d->stateFlags & kStateDesignDrawing) && ViewServices().refreshViewDisplay)
        ViewServices().refreshViewDisplay();
}

namespace {

// Each selected object to the back (walking from the front) or to the
// front (walking from the back); the first object moved marks the end of
// the walk, so the selection keeps its own order.
void StackSelection(bool toFront) {
    ObjectTableDescriptor *t = CurrentObjectTable();
    if (!t || !View() || !View()->selectionCount)
        return;
    SaveUndo();
    uint16_t firstMoved = 0;
    for (uint16_t i = toFront ? t->firstObject : t->lastObject, guard = 0;
         i && i != firstMoved && guard <= t->highestIndex; ++guard) {
        const DesignObject *o = ObjectAt(i);
        const uint16_t following = toFront ? o->nextObject : o->prevObject;
        if (o->selected) {
            if (toFront)
                BringObjectToFront(i);
            else
                SendObjectToBack(i);
            Invalidate(i);
            if (!firstMoved)
                firstMoved = i;
        }
        i = following;
    }
    AfterArrange();
}

} // namespace

void SendSelectionToBack() { StackSelection(false); }

void BringSelectionToFront() { StackSelection(true); }

void MoveSelectionBackward() {
    ObjectTableDescriptor *t = CurrentObjectTable();
    if (!t || !View() || !View()->selectionCount)
        return;
    SaveUndo();
    for (uint16_t i : SelectedInOrder()) {
        const uint16_t prev = ObjectAt(i)->prevObject;
        if (prev && !ObjectAt(prev)->selected) {
            MoveObjectBackward(i);
            Invalidate(i);
        }
    }
    AfterArrange();
}

void MoveSelectionForward() {
    ObjectTableDescriptor *t = CurrentObjectTable();
    if (!t || !View() || !View()->selectionCount)
        return;
    SaveUndo();
    std::vector<uint16_t> selected = SelectedInOrder();
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        const uint16_t next = ObjectAt(*it)->nextObject;
        if (next && !ObjectAt(next)->selected) {
            MoveObjectForward(*it);
            Invalidate(*it);
        }
    }
    AfterArrange();
}

void GroupSelection() {
    ObjectTableDescriptor *t = CurrentObjectTable();
    ViewData *v = View();
    if (!t || !v || !v->selectionCount)
        return;
    SaveUndo();
    RedrawSelectionHandles(1);
    RECT bounds{};
    // The group takes the selected objects out of the drawing order as it
    // is made, so it is made only when the page has a slot left for it: a
    // full page keeps the selection as it stands.
    if (GetSelectionBounds(&bounds, nullptr, 0, nullptr) < 2 || !HasRoomForObject()) {
        RedrawSelectionHandles(1);
        return;
    }
    AreaRef area{};
    HitTestViewAreas(POINT{bounds.left, bounds.top}, &area);
    SetAreaOriginFromRef(area);
    DesignObject templ{};
    templ.proc = ObjectKindProc(ObjGroup);
    templ.prevTab = kNotInTabOrder;
    templ.area = area;
    CreateRecord record = ProcessCreateRecord();
    record.rect = bounds;
    if (!SendObjectMessage(&templ, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(&record))) {
        RedrawSelectionHandles(1);
        return;
    }
    uint16_t index = AddDesignObject(templ, kAddNoTabByKind, area);
    v->selectionCount = 0;
    if (DesignObject *g = ObjectAt(index)) {
        g->selected = 1;
        v->selectionCount = 1;
        SendObjectMessage(g, ObjMsgInvalidate, kArrangeInvalidate, 0);
    }
    RedrawSelectionHandles(1);
    AfterArrange();
}

void UngroupSelection() {
    ViewData *v = View();
    if (!CurrentObjectTable() || !v || !v->selectionCount)
        return;
    SaveUndo();
    RedrawSelectionHandles(1);
    for (uint16_t i : SelectedInOrder()) {
        DesignObject *o = ObjectAt(i);
        if (SendObjectMessage(o, ObjMsgGetKind, 0, 0) != ObjGroup)
            continue;
        ObjectResult answer = SendObjectMessage(o, ObjMsgEnterPage, 0, i);
        int32_t members = int32_t(answer >> 16);
        if (members > 0)
            v->selectionCount += members - 1;
        else if (v->selectionCount)
            --v->selectionCount; // an empty group went
    }
    if (FormViewServices().rebuildSlideList)
        FormViewServices().rebuildSlideList();
    RedrawSelectionHandles(1);
    AfterArrange();
}

void SelectAllCommand() {
    ObjectTableDescriptor *t = CurrentObjectTable();
    if (!t)
        return;
    DeselectAllObjects();
    const uint16_t kind = GetToolObjectKind(0);
    for (uint16_t i = t->firstObject, guard = 0; i && guard <= t->highestIndex; ++guard) {
        DesignObject *o = ObjectAt(i);
        if (!o)
            break;
        const uint16_t next = o->nextObject;
        if (o->proc && !o->selected &&
            (kind == ObjSelection || SendObjectMessage(o, ObjMsgGetKind, 0, 0) == ObjectResult(kind)))
            SelectDesignObject(i, kSelectToggle);
        i = next;
    }
    ClearUndoState();
    if (ViewServices().requestMenuBarRebuild)
        ViewServices().requestMenuBarRebuild();
}

void ToggleTabOrderDisplay() {
    DeselectAllObjects();
    ClearUndoState();
    const HWND window = AppState().currentViewWindow;
    if (TabOrderShown()) {
        DropTabOrderList(window);
        HideTabOrder();
    } else {
        SaveTabOrderList(window);
        ShowTabOrder();
    }
}

namespace {
// The body container's flag word: its objects flow in columns.
constexpr uint32_t kBodyFlows = 0x4000;
} // namespace

void ToggleDesignDrawing() {
    DocumentData *d = Doc();
    ViewData *v = View();
    if (!d || !v)
        return;
    DesignObject *edited = d->editState.editObjectIndex ? ObjectAt(d->editState.editObjectIndex) : nullptr;
    const bool editingText = edited && edited->proc && SendObjectMessage(edited, ObjMsgGetKind, 0, 0) == ObjText;
    if (v->selectedArea || (v->viewFlags & kViewKindMask) == kViewKindChart || editingText)
        DeselectAllObjects();
    const bool shown = TabOrderShown();
    if (shown)
        HideTabOrder();
    if (LayoutDrawnAlone()) {
        SetLayoutDrawnAlone(false);
        if (const auto *body = static_cast<const PanelContainer *>(v->rootContainer);
            body && (body->layout & kBodyFlows))
            d->stateFlags |= kStateFlowLayout;
        // The mode again, now loading and showing the record's data.
        SetDocumentViewMode(d->modeWord, 1);
    } else {
        SetLayoutDrawnAlone(true);
        d->displayFlags &= uint16_t(~(kDisplayTemporaryTables | kDisplayRootContainerData));
        ApplySelectionScrollRatio(v);
        if (ViewServices().leaveCurrentRecord)
            ViewServices().leaveCurrentRecord();
        d->modeWord &= uint16_t(~(kModeRecordsShown | kModePreview));
        if (HWND w = AppState().currentViewWindow)
            InvalidateRect(w, nullptr, TRUE);
    }
    if (shown)
        ShowTabOrder();
    if (ViewServices().selectIconSet)
        ViewServices().selectIconSet(d->modeWord);
    if (ViewServices().requestCommandStateUpdate)
        ViewServices().requestCommandStateUpdate();
    if (ViewData *now = View())
        RecomputeViewLayout(now);
}
