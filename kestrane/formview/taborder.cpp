// The tab order of the current view page (see taborder.h).
#include "kestrane/formview/taborder.h"

#include <vector>

#include "kestrane/formview/objtable.h"
#include "kestrane/objects/object.h"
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

void ChangesMade() {
    const FormViewHooks &h = FormViewServices();
    if (h.requestCommandStateUpdate)
        h.requestCommandStateUpdate();
    if (h.markJoinChanged)
        h.markJoinChanged();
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

void ClearTabOrder() {
    ObjectTableDescriptor *t = CurrentObjectTable();
    if (!t)
        return;
    for (uint16_t i = 1; i <= t->highestIndex; ++i)
        if (DesignObject *o = ObjectAt(i); o && o->proc && InContainerSpace(o)) {
            o->nextTab = 0;
            o->prevTab = kNotInTabOrder;
        }
    t->tabFirst = t->tabLast = 0;
    ChangesMade();
}

void RebuildTabOrder() {
    ObjectTableDescriptor *t = CurrentObjectTable();
    if (!t)
        return;
    for (uint16_t i = 1; i <= t->highestIndex; ++i)
        if (DesignObject *o = ObjectAt(i); o && o->proc) {
            o->nextTab = 0;
            o->prevTab = kNotInTabOrder;
        }
    t->tabFirst = t->tabLast = 0;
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
    uint16_t steps = 0;
    try {
        for (uint16_t i = t->tabFirst; i && steps++ <= t->highestIndex;) {
            const DesignObject *o = ObjectAt(i);
            if (!o)
                break;
            order.push_back(i);
            if (i == t->tabLast)
                break;
            i = o->nextTab;
        }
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
