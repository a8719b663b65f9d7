// Object attributes, geometry, invalidation, z-order, enumeration, and the
// registration of per-object and per-class handlers.
#include <climits>
#include <cstdlib>

#include "book/engine/pump_private.h"
#include "platform/user/paint.h"
#include "vyiso32/vyiso32.h"

namespace {

uint32_t ChainOf(uint32_t key) { return key & (PUMP_HASH_SIZE - 1); }

bool Marked(POBJECTTREE node) { return node->nodeFlags & (NODE_REMOVEPENDING | NODE_DYING); }

void InvalidateVisible(PPUMPINST inst, POBJECTTREE node) {
    RECT r;
    if (PumpVisibleRect(node, &r))
        InvalidateRect(inst->hwnd, &r, FALSE);
}

void MoveOne(PPUMPINST inst, POBJECTTREE node, int32_t dx, int32_t dy, bool visible, bool invalidate) {
    POBJECTDATA d = node->data;
    bool focused = d->flags & OBJ_FOCUSED;
    if (visible && focused) {
        // Take the feedback away at the old place.
        uint32_t bits = d->flags & (OBJ_FOCUSED | OBJ_SELECTED);
        d->flags &= ~bits;
        PumpFastSelect(inst, node, bits);
        d->flags |= bits;
    }
    if (visible && invalidate)
        InvalidateVisible(inst, node);
    d->rect.left += dx;
    d->rect.right += dx;
    d->rect.top += dy;
    d->rect.bottom += dy;
    if (visible && (focused || invalidate))
        InvalidateVisible(inst, node);
}

void MoveDescendants(PPUMPINST inst, POBJECTTREE node, int32_t dx, int32_t dy, bool visible, bool invalidate) {
    for (POBJECTTREE c = node->firstChild; c; c = c->next) {
        MoveOne(inst, c, dx, dy, visible, invalidate);
        MoveDescendants(inst, c, dx, dy, visible, invalidate);
    }
}

// Walks the children of parent (last to first when back), calling back for
// each unmarked child of the class (any class when ofClass is false), then
// descending into it. The child is held for the callback and its subtree;
// the next child is taken after that, while the child still holds its
// place, so a callback may remove its child or a neighbour.
BOOL EnumWalk(PPUMPINST inst, POBJECTTREE parent, bool back, bool ofClass, uint32_t dwClass, PUMPENUMPROC callback,
              void *user) {
    POBJECTTREE c = back ? parent->lastChild : parent->firstChild;
    if (c)
        PumpHoldNode(c);
    while (c) {
        BOOL ok = TRUE;
        if (!Marked(c)) {
            if (!ofClass || c->data->dwClass == dwClass)
                ok = callback(inst->hwnd, c, user);
            if (ok && !Marked(c))
                ok = EnumWalk(inst, c, back, ofClass, dwClass, callback, user);
        }
        POBJECTTREE next = back ? c->prev : c->next;
        if (next)
            PumpHoldNode(next);
        PumpReleaseNode(inst, c);
        if (!ok) {
            if (next)
                PumpReleaseNode(inst, next);
            return FALSE;
        }
        c = next;
    }
    return TRUE;
}

BOOL Enumerate(HWND window, POBJECTTREE node, bool back, bool ofClass, uint32_t dwClass, PUMPENUMPROC callback,
               void *user) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst || !callback)
        return PlReportError(PUMP_ERR_ARGUMENT, "PumpEnumerateObjectChildren");
    InstanceUse use(inst);
    if (!node)
        node = inst->root;
    if (!node)
        return TRUE;
    PumpHoldNode(node);
    BOOL ok = EnumWalk(inst, node, back, ofClass, dwClass, callback, user);
    PumpReleaseNode(inst, node);
    return ok;
}

PCLASSHASHLIST NewClassEntry(PPUMPINST inst, uint32_t dwClass) {
    auto *e = static_cast<PCLASSHASHLIST>(PumpAlloc(inst, kPoolObjectHandlers, sizeof(CLASSHASHLIST)));
    if (!e)
        return nullptr;
    e->dwClass = dwClass;
    PumpListInsertAfter(&inst->classHash[ChainOf(dwClass)], static_cast<PCLASSHASHLIST>(nullptr), e);
    return e;
}

void DropClassEntry(PPUMPINST inst, PCLASSHASHLIST entry) {
    if (entry->handlers.first)
        return;
    PumpTrace("Purge class %u", entry->dwClass);
    PumpListUnlink(&inst->classHash[ChainOf(entry->dwClass)], entry);
    PumpFree(inst, kPoolObjectHandlers, entry);
}

PPUMPOBJHANDLER NewObjectRecord(PPUMPINST inst, uint32_t event, PUMPOBJEVENTPROC handler) {
    auto *rec = static_cast<PPUMPOBJHANDLER>(PumpAlloc(inst, kPoolObjectHandlers, sizeof(PUMPOBJHANDLER)));
    if (!rec)
        return nullptr;
    if (!PumpCountObjectEvent(inst, event, +1)) {
        PumpFree(inst, kPoolObjectHandlers, rec);
        return nullptr;
    }
    rec->event = event;
    rec->handler = handler;
    return rec;
}

void LinkObjectRecord(PumpList<PUMPOBJHANDLER> *list, PPUMPOBJHANDLER rec, uint8_t position) {
    if (position == PUMP_POS_END)
        PumpListInsertAfter(list, static_cast<PPUMPOBJHANDLER>(nullptr), rec);
    else
        PumpListInsertBefore(list, static_cast<PPUMPOBJHANDLER>(nullptr), rec);
}

} // namespace

PEVENTHASHLIST PumpCountObjectEvent(PPUMPINST inst, uint32_t event, int delta) {
    PEVENTHASHLIST e = PumpGetEventHash(inst, event);
    if (!e && delta > 0)
        e = PumpNewHashElement(inst, event);
    if (!e)
        return nullptr;
    if (delta > 0)
        ++e->objectCount;
    else if (e->objectCount > 0)
        --e->objectCount;
    PumpTrace("Object events %u: %u", event, e->objectCount);
    return e;
}

void PumpDropObjectHandlers(PPUMPINST inst, POBJECTTREE, PumpList<PUMPOBJHANDLER> *list) {
    while (PPUMPOBJHANDLER rec = list->first) {
        // Only a node that goes drops its lists, after its last handler ran.
        KST_ASSERT(rec->hold == 0);
        PumpListUnlink(list, rec);
        // During a destruction the event entry may be gone already.
        if (PEVENTHASHLIST e = PumpCountObjectEvent(inst, rec->event, -1))
            PumpPurgeHashElement(inst, e);
        PumpFree(inst, kPoolObjectHandlers, rec);
    }
}

BOOL PumpRemoveClassRecord(PPUMPINST inst, uint32_t dwClass, PPUMPOBJHANDLER record) {
    PCLASSHASHLIST entry = PumpGetClassEventHash(inst, dwClass);
    if (!entry)
        return PlReportError(PUMP_ERR_INTERNAL);
    if (!record) {
        DropClassEntry(inst, entry);
        return TRUE;
    }
    if (record->hold > 0) {
        record->flags |= PUMP_REC_REMOVEPENDING;
        return TRUE;
    }
    if (!PumpListUnlink(&entry->handlers, record))
        return FALSE;
    DropClassEntry(inst, entry);
    if (PEVENTHASHLIST e = PumpCountObjectEvent(inst, record->event, -1))
        PumpPurgeHashElement(inst, e);
    PumpFree(inst, kPoolObjectHandlers, record);
    return TRUE;
}

BOOL PumpInvalidate(PPUMPINST inst, POBJECTTREE node) {
    for (POBJECTTREE p = node; p; p = p->parent)
        if (p->nodeFlags & NODE_INVALIDPENDING)
            return TRUE;
    if (!PumpNodeVisible(node))
        return TRUE;
    node->nodeFlags |= NODE_INVALIDPENDING;
    InvalidateVisible(inst, node);
    return TRUE;
}

BOOL PumpShow(PPUMPINST inst, POBJECTTREE node) {
    node->data->flags &= ~OBJ_HIDDEN;
    return PumpInvalidate(inst, node);
}

BOOL PumpHide(PPUMPINST inst, POBJECTTREE node) {
    PumpInvalidate(inst, node);
    node->data->flags |= OBJ_HIDDEN;
    return TRUE;
}

POBJECTDATA PumpObjectAttributes(POBJECTTREE node) { return node ? node->data : nullptr; }

BOOL PumpSetObjectPaintProc(HWND, POBJECTTREE node, PUMPPAINTPROC paint) {
    if (!node)
        return FALSE;
    node->paint = paint;
    return TRUE;
}

POBJECTTREE PumpGetObjectParent(HWND, POBJECTTREE node) { return node ? node->parent : nullptr; }

POBJECTTREE PumpGetChildObjectFromID(HWND, POBJECTTREE parent, uint32_t id) {
    return parent ? PumpObjectFromID(nullptr, parent->firstChild, id) : nullptr;
}

POBJECTTREE PumpGetObject(HWND, POBJECTTREE node, uint32_t relation) {
    if (!node)
        return nullptr;
    POBJECTTREE n = nullptr;
    bool forward = true;
    switch (relation) {
    case PUMP_REL_FIRSTCHILD:
        n = node->firstChild;
        break;
    case PUMP_REL_LASTCHILD:
        n = node->lastChild;
        forward = false;
        break;
    case PUMP_REL_NEXT:
    case PUMP_REL_NEXT2:
        n = node->next;
        break;
    case PUMP_REL_PREV:
    case PUMP_REL_PREV2:
        n = node->prev;
        forward = false;
        break;
    default:
        return nullptr;
    }
    while (n && Marked(n))
        n = forward ? n->next : n->prev;
    return n;
}

static POBJECTTREE FromRecord(POBJECTTREE first, uintptr_t record, uint32_t required, uint32_t excluded) {
    for (POBJECTTREE n = first; n; n = n->next) {
        if (Marked(n))
            continue;
        uint32_t f = n->data->flags;
        if (n->data->record == record && (f & required) == required && (!excluded || (f & excluded) != excluded))
            return n;
        if (POBJECTTREE found = FromRecord(n->firstChild, record, required, excluded))
            return found;
    }
    return nullptr;
}

POBJECTTREE PumpGetObjectFromRecord(HWND window, uintptr_t record, uint32_t required, uint32_t excluded) {
    PPUMPINST inst = PumpFindInstance(window);
    return inst ? FromRecord(inst->root, record, required, excluded) : nullptr;
}

// The first descendant containing the point (absolute coordinates), a
// containing grandchild before its containing parent.
static POBJECTTREE Containing(POBJECTTREE node, int32_t x, int32_t y, uint32_t required) {
    for (POBJECTTREE c = node->firstChild; c; c = c->next) {
        if (POBJECTTREE found = Containing(c, x, y, required))
            return found;
        const RECT &r = c->data->rect;
        if ((c->data->flags & required) == required && x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return c;
    }
    return nullptr;
}

POBJECTTREE PumpLocateChildFromPoint(HWND, POBJECTTREE node, int32_t x, int32_t y, BOOL vertical, uint32_t required) {
    if (!node)
        return nullptr;
    x += node->data->rect.left;
    y += node->data->rect.top;
    if (POBJECTTREE found = Containing(node, x, y, required))
        return found;
    // Nothing contains the point: the nearest child by its centre, along
    // one axis; ties keep the earlier child.
    POBJECTTREE best = nullptr;
    int64_t bestDistance = INT32_MAX;
    for (POBJECTTREE c = node->firstChild; c; c = c->next) {
        if ((c->data->flags & required) != required)
            continue;
        const RECT &r = c->data->rect;
        int64_t d = vertical ? std::llabs(r.top + (r.bottom - r.top) / 2 - int64_t{y})
                             : std::llabs(r.left + (r.right - r.left) / 2 - int64_t{x});
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

BOOL PumpMoveObjectTree(HWND window, POBJECTTREE node, int32_t dx, int32_t dy, BOOL invalidate) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst || !node)
        return PlReportError(PUMP_ERR_ARGUMENT, "PumpMoveObjectTree");
    InstanceUse use(inst);
    bool visible = PumpNodeVisible(node);
    MoveOne(inst, node, dx, dy, visible, invalidate);
    MoveDescendants(inst, node, dx, dy, visible, invalidate);
    return TRUE;
}

BOOL PumpMoveObjectChildren(HWND window, POBJECTTREE node, int32_t dx, int32_t dy, BOOL invalidate) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst || !node)
        return PlReportError(PUMP_ERR_ARGUMENT, "PumpMoveObjectChildren");
    InstanceUse use(inst);
    MoveDescendants(inst, node, dx, dy, PumpNodeVisible(node), invalidate);
    return TRUE;
}

int32_t PumpChangeObjectSize(HWND window, POBJECTTREE node, const RECT *rect, PEVENTPARMBLOCK block) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst || !node)
        return PlReportError(PUMP_ERR_ARGUMENT, "PumpChangeObjectSize");
    InstanceUse use(inst);
    if (rect)
        node->data->rect = *rect;
    EVENTPARMBLOCK local{};
    PEVENTPARMBLOCK b = block ? block : &local;
    b->x = -1;
    b->y = -1;
    return PumpPerform(inst, PE_OBJECTSIZED, b->wParam, b->lParam, node, b);
}

BOOL PumpInvalidateObject(HWND window, POBJECTTREE node) {
    PPUMPINST inst = PumpFindInstance(window);
    return inst && node ? PumpInvalidate(inst, node) : FALSE;
}

BOOL PumpValidateObject(HWND, POBJECTTREE node) {
    if (node)
        node->nodeFlags &= ~NODE_INVALIDPENDING;
    return TRUE;
}

BOOL PumpShowObject(HWND window, POBJECTTREE node) {
    PPUMPINST inst = PumpFindInstance(window);
    return inst && node ? PumpShow(inst, node) : FALSE;
}

BOOL PumpHideObject(HWND window, POBJECTTREE node) {
    PPUMPINST inst = PumpFindInstance(window);
    return inst && node ? PumpHide(inst, node) : FALSE;
}

BOOL PumpBringObjectToTop(HWND window, POBJECTTREE node) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst || !node || !node->parent)
        return FALSE;
    if (!node->prev)
        return TRUE;
    POBJECTTREE parent = node->parent;
    PumpInvalidate(inst, node);
    if (parent->lastChild == node)
        parent->lastChild = node->prev;
    node->prev->next = node->next;
    if (node->next)
        node->next->prev = node->prev;
    node->prev = nullptr;
    node->next = parent->firstChild;
    parent->firstChild->prev = node;
    parent->firstChild = node;
    PumpInvalidate(inst, node);
    return TRUE;
}

static BOOL SendToBottom(HWND window, POBJECTTREE node, bool paint) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst || !node || !node->parent)
        return FALSE;
    if (!node->next)
        return TRUE;
    POBJECTTREE parent = node->parent;
    POBJECTTREE formerLast = parent->lastChild;
    if (paint)
        PumpInvalidate(inst, node);
    if (node->prev)
        node->prev->next = node->next;
    else
        parent->firstChild = node->next;
    node->next->prev = node->prev;
    node->prev = formerLast;
    node->next = nullptr;
    formerLast->next = node;
    parent->lastChild = node;
    if (paint)
        PumpInvalidate(inst, formerLast);
    return TRUE;
}

BOOL PumpSendObjectToBottom(HWND window, POBJECTTREE node) { return SendToBottom(window, node, true); }

BOOL PumpSendObjectToBottomNoPaint(HWND window, POBJECTTREE node) { return SendToBottom(window, node, false); }

BOOL PumpEnumerateObjectChildren(HWND window, POBJECTTREE node, PUMPENUMPROC callback, void *user) {
    return Enumerate(window, node, false, false, 0, callback, user);
}

BOOL PumpEnumObjectChildrenBack(HWND window, POBJECTTREE node, PUMPENUMPROC callback, void *user) {
    return Enumerate(window, node, true, false, 0, callback, user);
}

BOOL PumpEnumerateObjectsOfClass(HWND window, POBJECTTREE node, uint32_t dwClass, PUMPENUMPROC callback, void *user) {
    return Enumerate(window, node, false, true, dwClass, callback, user);
}

PPUMPOBJHANDLER PumpAddObjectEvent(HWND window, POBJECTTREE node, uint32_t list, uint8_t position, uint32_t event,
                                   PUMPOBJEVENTPROC handler) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst || !node || !handler) {
        PlReportError(PUMP_ERR_ARGUMENT, "PumpAddObjectEvent");
        return nullptr;
    }
    PPUMPOBJHANDLER rec = NewObjectRecord(inst, event, handler);
    if (rec)
        LinkObjectRecord(list == PUMP_LIST_A ? &node->listA : &node->listB, rec, position);
    return rec;
}

BOOL PumpRemoveObjectEvent(HWND window, POBJECTTREE node, uint32_t list, PPUMPOBJHANDLER record) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst || !node || !record)
        return PlReportError(PUMP_ERR_ARGUMENT, "PumpRemoveObjectEvent");
    if (record->hold > 0) {
        record->flags |= PUMP_REC_REMOVEPENDING;
        return TRUE;
    }
    if (!PumpListUnlink(list == PUMP_LIST_A ? &node->listA : &node->listB, record))
        return FALSE;
    PEVENTHASHLIST e = PumpCountObjectEvent(inst, record->event, -1);
    PumpFree(inst, kPoolObjectHandlers, record);
    if (!e)
        return PlReportError(PUMP_ERR_INTERNAL);
    return PumpPurgeHashElement(inst, e);
}

PPUMPOBJHANDLER PumpAddObjectClassEvent(HWND window, uint32_t dwClass, uint8_t position, uint32_t event,
                                        PUMPOBJEVENTPROC handler) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst || !handler) {
        PlReportError(PUMP_ERR_ARGUMENT, "PumpAddObjectClassEvent");
        return nullptr;
    }
    PCLASSHASHLIST entry = PumpGetClassEventHash(inst, dwClass);
    if (!entry)
        entry = NewClassEntry(inst, dwClass);
    if (!entry)
        return nullptr;
    PPUMPOBJHANDLER rec = NewObjectRecord(inst, event, handler);
    if (!rec) {
        DropClassEntry(inst, entry);
        return nullptr;
    }
    LinkObjectRecord(&entry->handlers, rec, position);
    return rec;
}

BOOL PumpRemoveObjectClassEvent(HWND window, uint32_t dwClass, PPUMPOBJHANDLER record) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst)
        return PlReportError(PUMP_ERR_ARGUMENT, "PumpRemoveObjectClassEvent");
    return PumpRemoveClassRecord(inst, dwClass, record);
}

BOOL PumpDeriveClass(HWND window, uint32_t base, uint32_t dwClass) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst)
        return PlReportError(PUMP_ERR_ARGUMENT, "PumpDeriveClass");
    // A class may not end up among its own bases.
    for (uint32_t c = base; c;) {
        if (c == dwClass)
            return PlReportError(PUMP_ERR_ARGUMENT, "PumpDeriveClass: circular derivation");
        PCLASSHASHLIST e = PumpGetClassEventHash(inst, c);
        c = e ? e->base : 0;
    }
    PCLASSHASHLIST entry = PumpGetClassEventHash(inst, dwClass);
    if (!entry)
        entry = NewClassEntry(inst, dwClass);
    if (!entry)
        return FALSE;
    entry->base = base;
    return TRUE;
}

uint32_t PumpGetBaseClass(HWND window, uint32_t dwClass) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst)
        return dwClass;
    for (;;) {
        PCLASSHASHLIST e = PumpGetClassEventHash(inst, dwClass);
        if (!e || !e->base)
            return dwClass;
        dwClass = e->base;
    }
}

PCLASSHASHLIST PumpGetClassEventHash(PPUMPINST inst, uint32_t dwClass) {
    for (PCLASSHASHLIST e = inst->classHash[ChainOf(dwClass)].first; e; e = e->next)
        if (e->dwClass == dwClass)
            return e;
    return nullptr;
}
