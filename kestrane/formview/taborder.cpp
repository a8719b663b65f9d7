// The tab order of the current view page (see taborder.h).
#include "kestrane/formview/taborder.h"

#include <strings.h>

#include <vector>

#include "kestrane/formview/design_select.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/viewpages.h"
#include "kestrane/objects/object.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "platform/base/byteio.h"
#include "platform/kernel/memory.h"
#include "platform/user/user.h"

namespace {

constexpr uint32_t kTabAppendFlag = 0x01;
constexpr uint16_t kAreaCodePanelBit = 0x0100;

// An object of a container's own space or of a panel (not a strip).
bool InContainerSpace(const DesignObject *o) {
    return o && (o->area.code == kAreaContainerBody || (o->area.code & kAreaCodePanelBit));
}

// Object message 44 (the badge): create, destroy, redraw (with erase
// 0x1000), move to the object and show (0x1000; with 0x2000 hide), finish
// an open number edit (0x2000 alone).
constexpr uint32_t kBadgeCreate = 0x01, kBadgeDestroy = 0x04, kBadgeRedraw = 0x80, kBadgePlace = 0x1000,
                   kBadgeCommit = 0x2000;
// Object message 111: the cached mark, 0 out of the order, 1 in it.
constexpr uint32_t kMarkOut = 0, kMarkIn = 1;

// DocumentData::formViewWord4 keeps, while the order is shown, whether the
// view was drawn as the layout alone before (1) or not (0).
constexpr uint16_t kSavedDrawingState = 1;

void ToObject(uint16_t index, uint32_t flags) {
    DesignObject *o = ObjectAt(index);
    if (!o || !o->proc)
        return;
    SetAreaOriginFromRef(o->area);
    SendObjectMessage(o, ObjMsgTabStop, flags, index);
}

// Message 44 with flags to every object of a container or panel, in
// drawing order.
void ToContainerObjects(uint32_t flags) {
    ObjectTableDescriptor *t = CurrentObjectTable();
    if (!t)
        return;
    for (uint16_t i = t->firstObject, steps = 0; i && steps++ <= t->highestIndex;) {
        const DesignObject *o = ObjectAt(i);
        if (!o)
            break;
        const uint16_t next = o->nextObject;
        if (o->proc && InContainerSpace(o))
            ToObject(i, flags);
        i = next;
    }
}

// The objects of the order, first to last.
std::vector<uint16_t> OrderedObjects() {
    std::vector<uint16_t> order;
    ObjectTableDescriptor *t = CurrentObjectTable();
    if (!t)
        return order;
    for (uint16_t i = t->tabFirst, steps = 0; i && steps++ <= t->highestIndex;) {
        const DesignObject *o = ObjectAt(i);
        if (!o)
            break;
        order.push_back(i);
        if (i == t->tabLast)
            break;
        i = o->nextTab;
    }
    return order;
}

void IconBar(const DocumentData *d) {
    if (ViewServices().selectIconSet)
        ViewServices().selectIconSet(d->modeWord);
}

// The view is drawn again with its area list rebuilt.
void RelayOutView() {
    if (ViewData *v = View())
        RecomputeViewLayout(v);
    if (HWND w = AppState().currentViewWindow) {
        InvalidateRect(w, nullptr, TRUE);
        UpdateWindow(w);
    }
}

// The badges standing on the view window, whichever page they were made
// for.
std::vector<HWND> BadgeWindows(HWND view) {
    constexpr const char *kBadgeClass = "FSTab";
    std::vector<HWND> badges;
    char name[16];
    for (HWND child = view ? GetWindow(view, GW_CHILD) : HWND(); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetClassNameA(child, name, int(sizeof name)) > 0 && strcasecmp(name, kBadgeClass) == 0)
            badges.push_back(child);
    return badges;
}

// The kept order's block: a header, then one entry per object.
constexpr size_t kSavedHeaderSize = 6, kSavedEntrySize = 6, kSavedRoomExtra = 20;

} // namespace

bool IsInTabOrder(uint16_t index) {
    ObjectTableDescriptor *t = CurrentObjectTable();
    if (!t || index == 0)
        return false;
    uint16_t steps = 0;
    for (uint16_t i = t->tabFirst; i && steps <= t->highestIndex; ++steps) {
        if (i == index)
            return true;
        const DesignObject *o = ObjectAt(i);
        i = o ? o->nextTab : 0;
    }
    return false;
}

uint16_t GetTabOrderNumber(uint16_t index) {
    DesignObject *o = ObjectAt(index);
    if (!o || !o->proc || !SendObjectMessage(o, ObjMsgTabStop, 0, index) || !IsInTabOrder(index))
        return 0;
    ObjectTableDescriptor *t = CurrentObjectTable();
    uint16_t n = 0, steps = 0;
    for (uint16_t i = index; i && steps <= t->highestIndex; ++steps) {
        const DesignObject *at = ObjectAt(i);
        if (!at)
            break;
        if (InContainerSpace(at))
            ++n;
        i = at->prevTab == kNotInTabOrder ? 0 : at->prevTab;
    }
    return n;
}

void SetTabOrderNumber(uint16_t index, uint16_t n) {
    ObjectTableDescriptor *t = CurrentObjectTable();
    DesignObject *o = ObjectAt(index);
    if (!t || !o || !o->proc || n == 0)
        return;
    if (IsInTabOrder(index))
        RemoveFromTabOrder(index);
    // The object that number n stands at now: n - 1 numbered steps on.
    uint16_t at = t->tabFirst, counted = 1, steps = 0;
    while (at && counted < n && steps++ <= t->highestIndex) {
        const DesignObject *here = ObjectAt(at);
        if (!here)
            break;
        if (InContainerSpace(here))
            ++counted;
        at = here->nextTab;
    }
    DesignObject *before = ObjectAt(at);
    if (!InContainerSpace(o) || !before) {
        AppendToTabOrder(index); // a strip's object, or beyond the end
        return;
    }
    o->nextTab = at;
    o->prevTab = before->prevTab;
    if (DesignObject *prev = ObjectAt(before->prevTab))
        prev->nextTab = index;
    else
        t->tabFirst = index;
    before->prevTab = index;
}

namespace {

constexpr uint32_t kNoRecordedLink = 0xFFFFFFFFu;

// The neighbour an object had on one side when it left the order (0 for
// an end); kNoRecordedLink when it never left it or was never placed.
uint32_t RecordedLink(const ObjectTableDescriptor *t, uint16_t index, bool previous) {
    const auto kept = t->recordedTabLinks.find(index);
    if (kept == t->recordedTabLinks.end())
        return kNoRecordedLink;
    return previous ? kept->second.prev : kept->second.next;
}

// A text of the top or bottom strip of a report takes no part in the order.
bool StripTextOfReport(const DesignObject *o) {
    const ViewData *v = View();
    return v && (v->viewFlags & kViewKindReport) && (o->area.code == 1 || o->area.code == 2) &&
           SendObjectMessage(const_cast<DesignObject *>(o), ObjMsgGetKind, 0, 0) == ObjText;
}

// Links the object between prev and next (0: an end) when they are the
// neighbours they should be: prev is in the order (or 0 with next the
// first), next too (or 0 with prev the last), and nothing stands between.
bool LinkBetween(ObjectTableDescriptor *t, uint16_t index, uint16_t prev, uint16_t next) {
    DesignObject *o = ObjectAt(index), *before = ObjectAt(prev), *after = ObjectAt(next);
    const bool prevHolds = prev ? before && IsInTabOrder(prev) && before->nextTab == next : t->tabFirst == next;
    const bool nextHolds = next ? after && IsInTabOrder(next) && after->prevTab == prev : t->tabLast == prev;
    if (!o || !prevHolds || !nextHolds)
        return false;
    o->prevTab = prev;
    o->nextTab = next;
    (before ? before->nextTab : t->tabFirst) = index;
    (after ? after->prevTab : t->tabLast) = index;
    t->recordedTabLinks.erase(index);
    return true;
}

// From a recorded neighbour to the nearest one still in the order, along
// the recorded links on one side; every object is met at most once.
bool WalkToPlaced(const ObjectTableDescriptor *t, uint32_t *link, bool previous) {
    for (uint16_t steps = 0; *link != 0 && !IsInTabOrder(uint16_t(*link)); ++steps) {
        *link = RecordedLink(t, uint16_t(*link), previous);
        if (*link == 0 || *link == kNoRecordedLink || steps > t->highestIndex)
            return false;
    }
    return true;
}

// A removed object's own place or the one RestoreTabOrderPosition finds.
bool PutBack(uint16_t index, bool walk) {
    ObjectTableDescriptor *t = CurrentObjectTable();
    const DesignObject *o = ObjectAt(index);
    if (!t || !o || !o->proc || IsInTabOrder(index) || StripTextOfReport(o))
        return false;
    RefreshTabOrderMarks();
    uint32_t prev = RecordedLink(t, index, true), next = RecordedLink(t, index, false);
    if (prev == kNoRecordedLink || next == kNoRecordedLink)
        return false;
    if (walk) {
        // Past the neighbours that left the order too, along the links
        // they had then (an object recorded at an end stays there; the walk
        // fails when it comes to an end or to an object never placed).
        if (!WalkToPlaced(t, &prev, true) || !WalkToPlaced(t, &next, false))
            return false;
    }
    return LinkBetween(t, index, uint16_t(prev), uint16_t(next));
}

// Every object leaves the order, a strip's as well as a container's (links
// left on one would keep it from being appended again), and no recorded
// place survives.
void UnlinkWholeOrder(ObjectTableDescriptor *t) {
    for (uint16_t i = 1; i <= t->highestIndex; ++i)
        if (DesignObject *o = ObjectAt(i); o && o->proc) {
            o->nextTab = 0;
            o->prevTab = kNotInTabOrder;
        }
    t->tabFirst = t->tabLast = 0;
    t->recordedTabLinks.clear();
}

} // namespace

bool RelinkAtRecordedPlace(uint16_t index) { return PutBack(index, false); }

bool RestoreTabOrderPosition(uint16_t index) { return PutBack(index, true); }

void ClearTabOrder() {
    ObjectTableDescriptor *t = CurrentObjectTable();
    if (!t)
        return;
    UnlinkWholeOrder(t);
    RedrawTabBadges(true);
    NoteTabOrderChanged();
}

void RebuildTabOrder() {
    ObjectTableDescriptor *t = CurrentObjectTable();
    if (!t)
        return;
    UnlinkWholeOrder(t);
    for (uint16_t i = t->firstObject; i;) {
        DesignObject *o = ObjectAt(i);
        if (!o)
            break;
        const uint16_t next = o->nextObject;
        if (o->proc && InContainerSpace(o))
            SendObjectMessage(o, ObjMsgTabOrder, kTabAppendFlag, i);
        i = next;
    }
}

int SaveTabOrderList(HWND window) {
    ObjectTableDescriptor *t = CurrentObjectTable();
    if (!t || !window)
        return 0;
    std::vector<uint16_t> order;
    try {
        order = OrderedObjects();
    } catch (...) {
        return 0;
    }
    // count, first, last, then per object its index and links (16-bit).
    const size_t size = order.size() * kSavedEntrySize + kSavedRoomExtra;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    auto *p = static_cast<uint8_t *>(GlobalLock(block));
    if (!p) {
        if (block)
            GlobalFree(block);
        return 0;
    }
    kst::StoreLE16(p, uint16_t(order.size()));
    kst::StoreLE16(p + 2, t->tabFirst);
    kst::StoreLE16(p + 4, t->tabLast);
    uint8_t *e = p + kSavedHeaderSize;
    for (uint16_t i : order) {
        const DesignObject *o = ObjectAt(i);
        kst::StoreLE16(e, i);
        kst::StoreLE16(e + 2, o->prevTab);
        kst::StoreLE16(e + 4, o->nextTab);
        e += kSavedEntrySize;
    }
    GlobalUnlock(block);
    DropTabOrderList(window);
    if (!SetPropA(window, kTabOrderListProperty, HANDLE::FromValue(block.Value()))) {
        GlobalFree(block);
        return 0;
    }
    return 1;
}

uint16_t RestoreTabOrderList(HWND window) {
    ObjectTableDescriptor *t = CurrentObjectTable();
    if (!t || !window)
        return 0;
    const HGLOBAL block = HGLOBAL::FromValue(GetPropA(window, kTabOrderListProperty).Value());
    const auto *p = static_cast<const uint8_t *>(GlobalLock(block));
    if (!p)
        return 0;
    const uint16_t count = kst::LoadLE16(p);
    if (GlobalSize(block) >= size_t(count) * kSavedEntrySize + kSavedHeaderSize) {
        t->tabFirst = kst::LoadLE16(p + 2);
        t->tabLast = kst::LoadLE16(p + 4);
        const uint8_t *e = p + kSavedHeaderSize;
        for (uint16_t k = 0; k < count; ++k, e += kSavedEntrySize)
            if (DesignObject *o = ObjectAt(kst::LoadLE16(e))) {
                o->prevTab = kst::LoadLE16(e + 2);
                o->nextTab = kst::LoadLE16(e + 4);
            }
    }
    GlobalUnlock(block);
    return count;
}

void DropTabOrderList(HWND window) {
    if (!window)
        return;
    const HANDLE h = RemovePropA(window, kTabOrderListProperty);
    if (h.Value())
        GlobalFree(HGLOBAL::FromValue(h.Value()));
}

bool TabOrderShown() {
    const DocumentData *d = Doc();
    return d && (d->modeWord & kModeTabOrder);
}

void RefreshTabOrderMarks() {
    ObjectTableDescriptor *t = CurrentObjectTable();
    if (!t)
        return;
    for (uint16_t i = 1; i <= t->highestIndex; ++i)
        if (DesignObject *o = ObjectAt(i); o && o->proc)
            SendObjectMessage(o, ObjMsgTabExclusion, kMarkOut, i);
    for (uint16_t i : OrderedObjects())
        if (DesignObject *o = ObjectAt(i); o && o->proc)
            SendObjectMessage(o, ObjMsgTabExclusion, kMarkIn, i);
}

void ShowTabOrder() {
    DocumentData *d = Doc();
    if (!d || !CurrentObjectTable())
        return;
    RefreshTabOrderMarks();
    const bool wasShown = d->modeWord & kModeTabOrder;
    if (!wasShown) {
        const bool drawing = LayoutDrawnAlone();
        d->formViewWord4 = drawing ? kSavedDrawingState : 0;
        if (!drawing) {
            SetLayoutDrawnAlone(true);
            d->modeWord &= uint16_t(~kModeRecordsShown);
            RelayOutView();
        }
        for (uint16_t i : OrderedObjects())
            ToObject(i, kBadgeCreate);
    }
    d->modeWord |= kModeTabOrder;
    IconBar(d);
}

void HideTabOrder() {
    DocumentData *d = Doc();
    ObjectTableDescriptor *t = CurrentObjectTable();
    if (!d || !(d->modeWord & kModeTabOrder))
        return;
    if (t) {
        ToContainerObjects(kBadgeDestroy);
        // A strip's object in the order was given a badge too.
        for (uint16_t i : OrderedObjects())
            if (!InContainerSpace(ObjectAt(i)))
                ToObject(i, kBadgeDestroy);
        BroadcastObjectsLeave(0);
        // An object that takes part in the order but was never placed ends it.
        for (uint16_t i = t->firstObject, steps = 0; i && steps++ <= t->highestIndex;) {
            DesignObject *o = ObjectAt(i);
            if (!o)
                break;
            const uint16_t next = o->nextObject;
            if (o->proc && InContainerSpace(o) && SendObjectMessage(o, ObjMsgTabStop, 0, i) &&
                o->prevTab == kNotInTabOrder && o->nextTab == 0)
                SendObjectMessage(o, ObjMsgTabOrder, kTabAppendFlag, i);
            i = next;
        }
        BroadcastObjectsEnter(0);
    }
    if (d->formViewWord4 != kSavedDrawingState) {
        SetLayoutDrawnAlone(false);
        d->modeWord |= kModeRecordsShown;
        RelayOutView();
    }
    d->formViewWord4 = 0;
    d->modeWord &= uint16_t(~kModeTabOrder);
    IconBar(d);
}

void RefreshObjectWindowsForMode() {
    const DocumentData *d = Doc();
    const HWND view = AppState().currentViewWindow;
    if (!d || !view)
        return;
    // Each badge finishes its open number edit as it goes, on the page it
    // was made for while that page is still the current one.
    for (HWND badge : BadgeWindows(view))
        DestroyWindow(badge);
    constexpr uint16_t kShownInDesign = kModeDesign | kModeTabOrder;
    if ((d->modeWord & kShownInDesign) == kShownInDesign && CurrentObjectTable())
        for (uint16_t i : OrderedObjects())
            ToObject(i, kBadgeCreate);
}

void RepositionTabBadges(bool show) {
    if (TabOrderShown())
        ToContainerObjects(show ? kBadgePlace : kBadgePlace | kBadgeCommit);
}

void RedrawTabBadges(bool erase) {
    if (TabOrderShown())
        ToContainerObjects(erase ? kBadgeRedraw | kBadgePlace : kBadgeRedraw);
}

void CommitTabBadgeEdits() {
    if (TabOrderShown())
        ToContainerObjects(kBadgeCommit);
}

void NoteTabOrderChanged() {
    const FormViewHooks &h = FormViewServices();
    if (h.requestCommandStateUpdate)
        h.requestCommandStateUpdate();
    if (h.markJoinChanged)
        h.markJoinChanged();
}
