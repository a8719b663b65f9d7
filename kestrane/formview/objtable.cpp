// The object table of a view page.
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/viewwalk.h"

#include <new>

#include "kestrane/formview/kinds.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/heap.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/base/check.h"

namespace {

constexpr uint32_t kPaintFlags = kPaintDesign;
constexpr uint32_t kPaintFlagsOutput = kPaintDesign | kPaintOutput;
constexpr uint16_t kDisplayOutputLook = 0x02;
constexpr uint32_t kTabAppend = 1, kTabRemove = 4;
constexpr uint16_t kCalculatedTable = 0x7FFF, kAliasTable = 0x7FFD;

struct FormViewState {
    FormViewHooks hooks{};
};
FormViewState &State() {
    static FormViewState state;
    return state;
}

ObjectTableDescriptor *Table() { return CurrentObjectTable(); }

DesignObject *At(ObjectTableDescriptor *t, uint16_t i) {
    return t && i && i < t->records.size() ? &t->records[i] : nullptr;
}

// Grows the records by 199 (one spare record always lies beyond the highest
// index); false leaves the table whole.
bool Grow(ObjectTableDescriptor *t) {
    const void *old = t->records.data();
    size_t oldSize = t->records.size() * sizeof(DesignObject);
    try {
        t->records.resize(size_t(t->highestIndex) + kObjectTableGrowth + 2);
    } catch (const std::bad_alloc &) {
        return false;
    }
    if (t->records.data() != old && State().hooks.recordsMoved)
        State().hooks.recordsMoved(old, t->records.data(), oldSize);
    t->highestIndex = uint16_t(t->highestIndex + kObjectTableGrowth);
    KST_ASSERT(t->records.size() > size_t{t->highestIndex} + 1); // the spare record beyond the highest
    return true;
}

void Unlink(ObjectTableDescriptor *t, uint16_t i) {
    DesignObject *o = At(t, i);
    KST_ASSERT(o != nullptr);
    // The list is doubly linked: each neighbour of a record points back at it.
    KST_ASSERT(!At(t, o->prevObject) || At(t, o->prevObject)->nextObject == i);
    KST_ASSERT(!At(t, o->nextObject) || At(t, o->nextObject)->prevObject == i);
    if (DesignObject *prev = At(t, o->prevObject))
        prev->nextObject = o->nextObject;
    else
        t->firstObject = o->nextObject;
    if (DesignObject *next = At(t, o->nextObject))
        next->prevObject = o->prevObject;
    else
        t->lastObject = o->prevObject;
    o->nextObject = o->prevObject = 0;
}

void LinkAfterLast(ObjectTableDescriptor *t, uint16_t i) {
    DesignObject *o = At(t, i);
    KST_ASSERT(o != nullptr);       // callers link a record of the table
    KST_ASSERT(t->lastObject != i); // an unlinked record, never already the last
    o->prevObject = t->lastObject;
    o->nextObject = 0;
    if (DesignObject *last = At(t, t->lastObject))
        last->nextObject = i;
    else
        t->firstObject = i;
    t->lastObject = i;
}

// Links unlinked record i in directly after record after.
void LinkAfter(ObjectTableDescriptor *t, uint16_t i, uint16_t after) {
    DesignObject *o = At(t, i);
    DesignObject *a = At(t, after);
    KST_ASSERT(o && a && i != after); // a record never follows itself
    o->prevObject = after;
    o->nextObject = a->nextObject;
    if (DesignObject *next = At(t, a->nextObject))
        next->prevObject = i;
    else
        t->lastObject = i;
    a->nextObject = i;
}

void LinkBeforeFirst(ObjectTableDescriptor *t, uint16_t i) {
    DesignObject *o = At(t, i);
    KST_ASSERT(o != nullptr);
    KST_ASSERT(t->firstObject != i); // an unlinked record, never already the first
    o->nextObject = t->firstObject;
    o->prevObject = 0;
    if (DesignObject *first = At(t, t->firstObject))
        first->prevObject = i;
    else
        t->lastObject = i;
    t->firstObject = i;
}

void AfterChange() {
    const FormViewHooks &h = State().hooks;
    if (h.requestCommandStateUpdate)
        h.requestCommandStateUpdate();
    if (h.markJoinChanged)
        h.markJoinChanged();
}

bool EntersTabOrderByKind(DesignObject *o) {
    switch (SendObjectMessage(o, ObjMsgGetKind, 0, 0)) {
    case ObjCheckBox:
    case ObjPictPlus:
    case ObjButton:
    case ObjRadioTool:
        return true;
    case ObjField: {
        auto ref = uint32_t(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0));
        uint16_t table = uint16_t(ref >> 16) & 0x7FFF;
        return ref != 0 && table != kCalculatedTable && table != kAliasTable;
    }
    default:
        return false;
    }
}

} // namespace

FormViewHooks &FormViewServices() { return State().hooks; }

ObjectTableDescriptor *CreateObjectTable(uint16_t count) {
    auto *t = new (std::nothrow) ObjectTableDescriptor;
    if (!t)
        return nullptr;
    if (count < 2)
        count = 2;
    t->records.resize(count);
    t->highestIndex = uint16_t(count - 1);
    return t;
}

void FreeObjectTable(ObjectTableDescriptor *t) {
    if (!t)
        return;
    for (size_t i = 1; i < t->records.size(); ++i)
        if (t->records[i].proc)
            SendObjectMessage(&t->records[i], ObjMsgDestroy, kMsgClear, 0);
    delete t;
}

ObjectTableDescriptor *CurrentObjectTable() {
    auto *view = View();
    return view ? view->objectTable : nullptr;
}

DesignObject *ObjectAt(uint16_t index) { return At(Table(), index); }

uint16_t FindFreeObjectSlot() {
    ObjectTableDescriptor *t = Table();
    if (!t || t->freeHint == 0)
        return 0;
    // Every index up to the highest has its record (a growth keeps one more).
    KST_ASSERT(t->records.size() > t->highestIndex);
    uint16_t i = t->freeHint;
    if (!(i < t->records.size() && !t->records[i].proc)) {
        for (;;) {
            if (i >= kMaxObjectsPerPage)
                return 0;
            if (i >= t->highestIndex && !Grow(t))
                return 0;
            ++i;
            KST_ASSERT(i < t->records.size());
            if (!t->records[i].proc)
                break;
        }
    }
    t->freeHint = i;
    while (t->freeHint <= t->highestIndex && t->records[t->freeHint].proc)
        ++t->freeHint;
    return i;
}

uint16_t ClaimObjectSlot(uint16_t wanted) {
    ObjectTableDescriptor *t = Table();
    if (!t)
        return 0;
    if (wanted == 0)
        return FindFreeObjectSlot();
    if (wanted > t->highestIndex || t->records[wanted].proc)
        return 0;
    // The search for free slots starts over: this one is about to be taken.
    if (t->freeHint == wanted)
        t->freeHint = 1;
    return wanted;
}

int NextViewObjectIndex(uint16_t *index) {
    ObjectTableDescriptor *t = Table();
    if (!t || !index)
        return 0;
    if (uint32_t(*index) + 1 >= t->highestIndex && !Grow(t))
        return 0;
    ++*index;
    return 1;
}

namespace {
void ReportPageFull() { ShowMessageById(IDS_PAGE_FULL, MB_OK | MB_ICONEXCLAMATION, int(kMaxObjectsPerPage)); }
} // namespace

bool HasRoomForObject() {
    if (!Table())
        return false;
    if (FindFreeObjectSlot())
        return true;
    ReportPageFull();
    return false;
}

uint16_t AddDesignObject(const DesignObject &templ, uint32_t flags, const AreaRef &area) {
    ObjectTableDescriptor *t = Table();
    uint16_t i = FindFreeObjectSlot();
    if (!i) {
        if (t)
            ReportPageFull();
        return 0;
    }
    KST_ASSERT(i < t->records.size());
    DesignObject &o = t->records[i];
    o = DesignObject{};
    t->recordedTabLinks.erase(i);
    o.proc = templ.proc;
    o.kindData = templ.kindData;
    o.rect = templ.rect;
    o.style = templ.style;
    o.flags = templ.flags;
    o.flags2 = templ.flags2;
    for (int k = 0; k < 3; ++k)
        o.macroSlot[k] = templ.macroSlot[k];
    o.name = templ.name;
    o.styleRef = templ.styleRef;
    for (int k = 0; k < 8; ++k)
        o.kindWords[k] = templ.kindWords[k];
    o.prevTab = kNotInTabOrder;
    LinkAfterLast(t, i);
    o.selected = 0;
    o.area = area;

    if (flags & kAddTabByObject) {
        if (!(o.flags2 & kObj2NoTabOrder))
            SendObjectMessage(&t->records[i], ObjMsgTabOrder, kTabAppend, i);
    } else if (!(flags & kAddNoTabByKind) && EntersTabOrderByKind(&t->records[i])) {
        SendObjectMessage(&t->records[i], ObjMsgTabOrder, kTabAppend, i);
    }
    const FormViewHooks &h = State().hooks;
    if (flags & kAddPaint) {
        if (ObjectServices().setAreaOriginFromRef)
            ObjectServices().setAreaOriginFromRef(area);
        auto *doc = Doc();
        uint32_t paint = doc && (doc->displayFlags & kDisplayOutputLook) ? kPaintFlagsOutput : kPaintFlags;
        SendObjectMessage(&t->records[i], ObjMsgPaint, paint, 0);
    }
    if (h.createScriptObject)
        h.createScriptObject(i);
    AfterChange();
    if (h.rebuildSlideList && !(h.isDesignDrawing && h.isDesignDrawing()))
        h.rebuildSlideList();
    return i;
}

namespace {

// A destroyed record's slot made free (a kind that kept its slot still
// frees it), its name with it.
void ReleaseObjectSlot(ObjectTableDescriptor *t, uint16_t index) {
    DesignObject *o = t ? At(t, index) : nullptr;
    if (!o)
        return;
    KST_ASSERT(t->firstObject != index && t->lastObject != index); // unlinked before its slot is freed
    t->recordedTabLinks.erase(index);
    FreeHeapBlock(o->name);
    o->proc = nullptr;
    o->name = nullptr;
    o->area = AreaRef{};
    if (t->freeHint == 0 || t->freeHint > index)
        t->freeHint = index;
}

} // namespace

void DeleteDesignObject(uint16_t index, int redraw, int destroy) {
    ObjectTableDescriptor *t = Table();
    DesignObject *o = At(t, index);
    if (!o || !o->proc)
        return;
    const FormViewHooks &h = State().hooks;
    if (SendObjectMessage(o, ObjMsgGetKind, 0, 0) == ObjChart && h.isChartLocked && h.isChartLocked(o)) {
        AfterChange();
        return;
    }
    if (destroy)
        SendObjectMessage(o, ObjMsgTabOrder, kTabRemove, index);
    if (redraw) {
        if (ObjectServices().setAreaOriginFromRef)
            ObjectServices().setAreaOriginFromRef(o->area);
        SendObjectMessage(o, ObjMsgInvalidate, kInvalidateOuter, 0);
    }
    Unlink(t, index);
    RemoveFromTabOrder(index);
    if (destroy) {
        if (h.releaseScriptObject)
            h.releaseScriptObject(index);
        SendObjectMessage(o, ObjMsgDestroy, kMsgClear, 0);
        ReleaseObjectSlot(t, index);
    }
    if (h.rebuildSlideList && !(h.isDesignDrawing && h.isDesignDrawing()))
        h.rebuildSlideList();
    AfterChange();
}

void DeleteObjectsOfArea(const AreaRef *area, PanelContainer *container) {
    ObjectTableDescriptor *t = Table();
    if (!t)
        return;
    for (uint16_t i = t->firstObject; i;) {
        DesignObject *o = At(t, i);
        KST_ASSERT(o != nullptr); // the list links only records of the table
        uint16_t next = o->nextObject;
        bool match = area ? (o->area.code == area->code && o->area.container == area->container)
                          : o->area.container == container;
        if (match)
            DeleteDesignObject(i, 0, 1);
        i = next;
    }
}

int BringObjectToFront(uint16_t index) {
    ObjectTableDescriptor *t = Table();
    if (!At(t, index) || t->lastObject == index)
        return 0;
    Unlink(t, index);
    LinkAfterLast(t, index);
    return 1;
}

int SendObjectToBack(uint16_t index) {
    ObjectTableDescriptor *t = Table();
    if (!At(t, index) || t->firstObject == index)
        return 0;
    Unlink(t, index);
    LinkBeforeFirst(t, index);
    return 1;
}

int MoveObjectForward(uint16_t index) {
    ObjectTableDescriptor *t = Table();
    DesignObject *o = At(t, index);
    if (!o || t->lastObject == index)
        return 0;
    uint16_t next = o->nextObject;
    KST_ASSERT(At(t, next) != nullptr); // a record that is not the last has a next one
    Unlink(t, index);
    // Insert after the old next neighbour.
    LinkAfter(t, index, next);
    return 1;
}

int InsertObjectAfter(uint16_t index, uint16_t after) {
    ObjectTableDescriptor *t = Table();
    DesignObject *o = At(t, index);
    if (!o || !o->proc || index == after || !At(t, after) || !At(t, after)->proc || o->prevObject == after)
        return 0;
    Unlink(t, index);
    LinkAfter(t, index, after);
    return 1;
}

int MoveObjectBackward(uint16_t index) {
    ObjectTableDescriptor *t = Table();
    DesignObject *o = At(t, index);
    if (!o || t->firstObject == index)
        return 0;
    uint16_t prev = o->prevObject;
    Unlink(t, index);
    DesignObject *p = At(t, prev);
    KST_ASSERT(p != nullptr); // a record that is not the first has a previous one
    o->nextObject = prev;
    o->prevObject = p->prevObject;
    if (DesignObject *before = At(t, p->prevObject))
        before->nextObject = index;
    else
        t->firstObject = index;
    p->prevObject = index;
    return 1;
}

bool IsContainerFlowObject(uint16_t index) {
    DesignObject *o = ObjectAt(index);
    return o && ((o->areaWord & kFlowObjectBit) || o->area.code == kAreaContainerBody);
}

void AppendToTabOrder(uint16_t index) {
    ObjectTableDescriptor *t = Table();
    DesignObject *o = At(t, index);
    if (!o || o->prevTab != kNotInTabOrder)
        return;
    o->prevTab = t->tabLast;
    o->nextTab = 0;
    if (DesignObject *last = At(t, t->tabLast))
        last->nextTab = index;
    else
        t->tabFirst = index;
    t->tabLast = index;
}

void RemoveFromTabOrder(uint16_t index) {
    ObjectTableDescriptor *t = Table();
    DesignObject *o = At(t, index);
    if (!o || o->prevTab == kNotInTabOrder)
        return;
    t->recordedTabLinks[index] = {o->prevTab, o->nextTab};
    if (DesignObject *prev = At(t, o->prevTab))
        prev->nextTab = o->nextTab;
    else
        t->tabFirst = o->nextTab;
    if (DesignObject *next = At(t, o->nextTab))
        next->prevTab = o->prevTab;
    else
        t->tabLast = o->prevTab;
    o->nextTab = 0;
    o->prevTab = kNotInTabOrder;
}

void InstallObjectTableServices() {
    ObjectServiceHooks &h = ObjectServices();
    h.objectAt = ObjectAt;
    h.inCurrentTable = [](const DesignObject *o) {
        ObjectTableDescriptor *t = CurrentObjectTable();
        return t && !t->records.empty() && o > &t->records[0] && o < t->records.data() + t->records.size();
    };
    h.kindProc = ObjectKindProc;
    h.laidOutRecordRect = LaidOutRecordRect;
    h.appendToTabOrder = AppendToTabOrder;
    h.removeFromTabOrder = RemoveFromTabOrder;
    h.firstViewObject = [] {
        ObjectTableDescriptor *t = CurrentObjectTable();
        return t ? t->firstObject : uint16_t(0);
    };
    h.deleteDesignObject = DeleteDesignObject;
    h.releaseObjectSlot = [](uint16_t index) { ReleaseObjectSlot(CurrentObjectTable(), index); };
    h.setLastViewObject = [](uint16_t index) {
        if (ObjectTableDescriptor *t = CurrentObjectTable())
            t->lastObject = index;
    };
    h.nextLoadSlot = NextViewObjectIndex;
    h.claimObjectSlot = ClaimObjectSlot;
    h.createScriptObject = [](uint16_t index) {
        if (State().hooks.createScriptObject)
            State().hooks.createScriptObject(index);
    };
}
