// The object tree: creation and removal (deferred while any node of the
// subtree is held), positional dispatch, dispatch to one object, and lookups
// by id and heading.
#include <cstring>
#include <vector>

#include "book/engine/pump_private.h"
#include "platform/user/input.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

bool Marked(POBJECTTREE node) { return node->nodeFlags & (NODE_REMOVEPENDING | NODE_DYING); }

bool SubtreeHeld(POBJECTTREE node) {
    if (node->hold > 0)
        return true;
    for (POBJECTTREE c = node->firstChild; c; c = c->next)
        if (SubtreeHeld(c))
            return true;
    return false;
}

void MarkDying(POBJECTTREE node) {
    node->nodeFlags |= NODE_DYING;
    for (POBJECTTREE c = node->firstChild; c; c = c->next)
        MarkDying(c);
}

void UnlinkChild(POBJECTTREE node) {
    POBJECTTREE parent = node->parent;
    if (!parent)
        return;
    KST_ASSERT(node->prev ? node->prev->next == node : parent->firstChild == node);
    KST_ASSERT(node->next ? node->next->prev == node : parent->lastChild == node);
    if (node->prev)
        node->prev->next = node->next;
    else
        parent->firstChild = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        parent->lastChild = node->prev;
    node->prev = node->next = nullptr;
}

void ObjectBlock(PPUMPINST inst, PEVENTPARMBLOCK block, uint32_t event, POBJECTTREE node) {
    *block = EVENTPARMBLOCK{};
    PumpFillBlock(inst, block, event, 0, 0);
    block->x = node->data->rect.left;
    block->y = node->data->rect.top;
}

// Runs list A or B of a node for the block's event.
int32_t RunObjectList(PPUMPINST inst, POBJECTTREE node, PumpList<PUMPOBJHANDLER> *list, PEVENTPARMBLOCK block) {
    PPUMPOBJHANDLER rec = list->first;
    while (rec) {
        PPUMPOBJHANDLER next = rec->next;
        int32_t r = PUMP_CONTINUE;
        if (rec->event == block->event && !(rec->flags & PUMP_REC_REMOVEPENDING)) {
            KST_ASSERT(rec->handler != nullptr);
            ++rec->hold;
            r = rec->handler(block, node, node->data);
            --rec->hold;
            next = rec->next;
            if (rec->hold == 0 && (rec->flags & PUMP_REC_REMOVEPENDING)) {
                PumpListUnlink(list, rec);
                if (PEVENTHASHLIST e = PumpCountObjectEvent(inst, rec->event, -1))
                    PumpPurgeHashElement(inst, e);
                PumpFree(inst, kPoolObjectHandlers, rec);
            }
        }
        if (r != PUMP_CONTINUE && r != PUMP_FAILED && r != PUMP_HANDLED && r != PUMP_NO_CHILDREN)
            r = PUMP_CONTINUE;
        if (r != PUMP_CONTINUE)
            return r;
        rec = next;
    }
    return PUMP_CONTINUE;
}

void DestroySubtree(PPUMPINST inst, POBJECTTREE node) {
    EVENTPARMBLOCK block;
    ObjectBlock(inst, &block, PE_OBJECTPURGE, node);
    RunObjectList(inst, node, &node->listA, &block);
    PumpDropObjectHandlers(inst, node, &node->listA);
    ObjectBlock(inst, &block, PE_OBJECTPURGE, node);
    PumpRunClassHandlers(inst, node->data->dwClass, node, &block);
    while (POBJECTTREE child = node->firstChild) {
        UnlinkChild(child);
        child->parent = nullptr;
        DestroySubtree(inst, child);
    }
    ObjectBlock(inst, &block, PE_OBJECTPURGE, node);
    RunObjectList(inst, node, &node->listB, &block);
    PumpDropObjectHandlers(inst, node, &node->listB);
    if (inst->focusedObject == node) {
        inst->focusedObject = nullptr;
        PumpRaise(inst, PE_FOCUSCHANGED);
    }
    if (node->data->heading) {
        PumpReleaseHeading(inst, node->data->heading);
        node->data->heading = nullptr;
    }
    if (node->data->flags & OBJ_SELECTED)
        PumpForgetSelectedNode(inst, node);
    // Nothing holds a node that goes (a held one is only marked), and its
    // data is the second half of its own block.
    auto *whole = reinterpret_cast<PumpObjectBlock *>(node);
    KST_ASSERT(node->hold == 0 && node->data == &whole->data);
    PumpTrace("Free object %p", static_cast<void *>(node));
    PumpFree(inst, kPoolObjects, whole);
}

// Centre of a rectangle, halves truncated toward zero.
void Centre(const RECT &r, int32_t *x, int32_t *y) {
    *x = r.left + (r.right - r.left) / 2;
    *y = r.top + (r.bottom - r.top) / 2;
}

bool Contains(const RECT &r, int32_t x, int32_t y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Creation steps 4 to 7 of an appended node; false fails the creation.
bool FinishCreation(PPUMPINST inst, POBJECTTREE node) {
    POBJECTDATA data = node->data;
    EVENTPARMBLOCK block;
    ObjectBlock(inst, &block, PE_OBJECTCREATED, node);
    if (PumpRunClassHandlers(inst, data->dwClass, node, &block) == PUMP_FAILED || Marked(node))
        return false;
    if ((data->flags & OBJ_HEADINGBOUND) && !data->heading) {
        ObjectBlock(inst, &block, PE_QUERYHEADING, node);
        if (PumpRunClassHandlers(inst, data->dwClass, node, &block) == PUMP_FAILED || Marked(node))
            return false;
        if (!data->heading) {
            char name[PUMP_RECORD_NAME_SIZE];
            PumpDefaultHeadingName(data->record, name);
            data->heading = PumpAddHeadingTo(inst, data->headingKey, name);
            if (!data->heading)
                return false;
        }
    }
    if (!PumpNodeVisible(node))
        return true;
    if (!(node->parent->nodeFlags & NODE_NEVERPAINTED))
        PumpShow(inst, node);
    if (node->fastPaint && !(data->flags & OBJ_SHAPED))
        PumpRestoreFocusAndSelection(inst, node);
    return !Marked(node);
}

// The first live object that matches, among these siblings before any of
// their descendants.
template <typename Match> POBJECTTREE FindWhere(POBJECTTREE first, const Match &match) {
    for (POBJECTTREE n = first; n; n = n->next)
        if (!Marked(n) && match(n))
            return n;
    for (POBJECTTREE n = first; n; n = n->next)
        if (!Marked(n))
            if (POBJECTTREE found = FindWhere(n->firstChild, match))
                return found;
    return nullptr;
}

POBJECTTREE FindById(POBJECTTREE first, uint32_t id) {
    return FindWhere(first, [id](POBJECTTREE n) { return n->data->id == id; });
}

POBJECTTREE FindByHeading(POBJECTTREE first, PHEADING heading) {
    return FindWhere(first, [heading](POBJECTTREE n) { return n->data->heading == heading; });
}

} // namespace

POBJECTTREE PumpCreateRoot(PPUMPINST inst) {
    auto *block = static_cast<PumpObjectBlock *>(PumpAlloc(inst, kPoolObjects, sizeof(PumpObjectBlock)));
    if (!block)
        return nullptr;
    POBJECTTREE root = &block->node;
    root->data = &block->data;
    root->nodeFlags = NODE_NEVERPAINTED;
    root->data->flags = OBJ_CUTCHILDREN;
    GetClientRect(inst->hwnd, &root->data->rect);
    root->data->cursor = LoadCursorA(HINSTANCE(), IDC_ARROW);
    PumpTrace("Allocate object %p", static_cast<void *>(root));
    return root;
}

void PumpHoldNode(POBJECTTREE node) { ++node->hold; }

void PumpReleaseNode(PPUMPINST inst, POBJECTTREE node) {
    KST_ASSERT(node->hold > 0);
    if (--node->hold > 0)
        return;
    POBJECTTREE top = nullptr;
    for (POBJECTTREE p = node; p; p = p->parent) {
        if (p->nodeFlags & NODE_DYING)
            return;
        if (p->nodeFlags & NODE_REMOVEPENDING)
            top = p;
    }
    if (top && !SubtreeHeld(top))
        PumpRemoveTree(inst, top);
}

BOOL PumpRemoveTree(PPUMPINST inst, POBJECTTREE node) {
    if (!node || (node->nodeFlags & NODE_DYING))
        return TRUE;
    if (SubtreeHeld(node)) {
        node->nodeFlags |= NODE_REMOVEPENDING;
        PumpTrace("Mark object %p", static_cast<void *>(node));
        return TRUE;
    }
    if (PumpNodeVisible(node))
        PumpHide(inst, node);
    if (node == inst->root)
        inst->root = nullptr;
    UnlinkChild(node);
    node->parent = nullptr;
    MarkDying(node);
    DestroySubtree(inst, node);
    return TRUE;
}

BOOL PumpRemoveObjectTree(HWND window, POBJECTTREE node) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst)
        return PlReportError(PUMP_ERR_ARGUMENT, "PumpRemoveObjectTree");
    InstanceUse use(inst);
    return PumpRemoveTree(inst, node);
}

// Removes the children of a node that match (all when all is set), not
// looking inside removed ones. Each child is held from before its turn until
// its next sibling is held; a child to remove is marked and goes at its
// release, or later when something else still holds it.
static void RemoveChildren(PPUMPINST inst, POBJECTTREE parent, bool all, uint32_t dwClass) {
    POBJECTTREE c = parent->firstChild;
    if (c)
        PumpHoldNode(c);
    while (c) {
        if (!Marked(c)) {
            if (all || c->data->dwClass == dwClass)
                c->nodeFlags |= NODE_REMOVEPENDING;
            else
                RemoveChildren(inst, c, false, dwClass);
        }
        POBJECTTREE next = c->next;
        if (next)
            PumpHoldNode(next);
        PumpReleaseNode(inst, c);
        c = next;
    }
}

BOOL PumpRemoveObjectChildren(HWND window, POBJECTTREE node) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst || !node)
        return TRUE;
    InstanceUse use(inst);
    RemoveChildren(inst, node, true, 0);
    return TRUE;
}

BOOL PumpRemoveObjectsOfClass(HWND window, POBJECTTREE node, uint32_t dwClass) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst || !node)
        return PlReportError(PUMP_ERR_ARGUMENT, "PumpRemoveObjectsOfClass");
    InstanceUse use(inst);
    RemoveChildren(inst, node, false, dwClass);
    return TRUE;
}

BOOL PumpIsObjectPendingDelete(POBJECTTREE node) {
    for (POBJECTTREE p = node; p; p = p->parent)
        if (Marked(p))
            return TRUE;
    return FALSE;
}

int32_t PumpRunClassHandlers(PPUMPINST inst, uint32_t dwClass, POBJECTTREE node, PEVENTPARMBLOCK block) {
    int32_t result = PUMP_CONTINUE;
    // Derivation has no cycles (PumpDeriveClass refuses them).
    for (PCLASSHASHLIST entry = PumpGetClassEventHash(inst, dwClass); entry;) {
        uint32_t cls = entry->dwClass;
        uint32_t base = entry->base;
        PPUMPOBJHANDLER rec = entry->handlers.first;
        result = PUMP_CONTINUE;
        while (rec) {
            PPUMPOBJHANDLER next = rec->next;
            int32_t r = PUMP_CONTINUE;
            if (rec->event == block->event && !(rec->flags & PUMP_REC_REMOVEPENDING)) {
                KST_ASSERT(rec->handler != nullptr);
                ++rec->hold;
                r = rec->handler(block, node, node->data);
                --rec->hold;
                next = rec->next;
                if (rec->hold == 0 && (rec->flags & PUMP_REC_REMOVEPENDING))
                    PumpRemoveClassRecord(inst, cls, rec);
            }
            if (r == PUMP_FAILED || r == PUMP_HANDLED || r == PUMP_NO_CHILDREN) {
                result = r;
                break;
            }
            rec = next;
        }
        if (result != PUMP_CONTINUE || !base)
            break;
        entry = PumpGetClassEventHash(inst, base);
    }
    return result;
}

int32_t PumpDispatchToObject(PPUMPINST inst, POBJECTTREE node, PEVENTPARMBLOCK block, BOOL descend) {
    int32_t r = RunObjectList(inst, node, &node->listA, block);
    if (r == PUMP_FAILED || r == PUMP_HANDLED)
        return r;
    bool keepFromChildren = r == PUMP_NO_CHILDREN;
    r = PumpRunClassHandlers(inst, node->data->dwClass, node, block);
    if (r == PUMP_FAILED || r == PUMP_HANDLED)
        return r;
    keepFromChildren = keepFromChildren || r == PUMP_NO_CHILDREN;
    if (descend && node->lastChild && !keepFromChildren) {
        r = PumpRunObjectTree(inst, node->lastChild, block, TRUE);
        if (r == PUMP_FAILED || r == PUMP_HANDLED)
            return r;
    }
    r = RunObjectList(inst, node, &node->listB, block);
    if (r == PUMP_FAILED || r == PUMP_HANDLED)
        return r;
    return PUMP_CONTINUE;
}

int32_t PumpRunObjectTree(PPUMPINST inst, POBJECTTREE node, PEVENTPARMBLOCK block, BOOL descend) {
    if (!inst || !node || !block)
        return PUMP_CONTINUE;
    InstanceUse use(inst);
    // Each node is held from before its turn until its lower sibling is
    // held, so no handler can free the node the walk goes on from.
    PumpHoldNode(node);
    for (POBJECTTREE n = node; n;) {
        int32_t r = PUMP_CONTINUE;
        bool everywhere = block->x == -1 && block->y == -1;
        if (!(n->data->flags & OBJ_NOHIT) && !Marked(n) && (everywhere || Contains(n->data->rect, block->x, block->y)))
            r = PumpDispatchToObject(inst, n, block, descend);
        POBJECTTREE prev = n->prev;
        if (prev)
            PumpHoldNode(prev);
        PumpReleaseNode(inst, n);
        if (r == PUMP_FAILED || r == PUMP_HANDLED) {
            if (prev)
                PumpReleaseNode(inst, prev);
            return r;
        }
        n = prev;
    }
    return PUMP_CONTINUE;
}

int32_t PumpPerform(PPUMPINST inst, uint32_t event, WPARAM wParam, LPARAM lParam, POBJECTTREE node,
                    PEVENTPARMBLOCK block) {
    EVENTPARMBLOCK local{};
    PEVENTPARMBLOCK b = block ? block : &local;
    b->result = 0;
    if (b->x == 0 && b->y == 0)
        Centre(node->data->rect, &b->x, &b->y);
    PumpFillBlock(inst, b, event, wParam, lParam);
    PEVENTHASHLIST entry = PumpGetEventHash(inst, event);
    if (!entry || entry->objectCount == 0)
        return PUMP_CONTINUE;
    std::vector<POBJECTTREE> chain;
    for (POBJECTTREE p = node; p; p = p->parent) {
        PumpHoldNode(p);
        chain.push_back(p);
    }
    int32_t r = PumpDispatchToObject(inst, node, b, FALSE);
    // From the top down: a marked node is removed only when its whole
    // subtree is let go, which is at the last release.
    for (size_t i = chain.size(); i-- > 0;)
        PumpReleaseNode(inst, chain[i]);
    return r == PUMP_FAILED || r == PUMP_HANDLED ? r : PUMP_CONTINUE;
}

int32_t PumpPerformObjectEvent(HWND window, uint32_t event, WPARAM wParam, LPARAM lParam, POBJECTTREE node,
                               PEVENTPARMBLOCK block) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst || !node)
        return PlReportError(PUMP_ERR_ARGUMENT, "PumpPerformObjectEvent");
    InstanceUse use(inst);
    return PumpPerform(inst, event, wParam, lParam, node, block);
}

POBJECTTREE PumpAppendChildObject(HWND window, POBJECTTREE parent, POBJECTDATA data, PUMPPAINTPROC paint,
                                  PUMPFASTPAINTPROC fastPaint) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst || !parent || !data || Marked(parent)) {
        PlReportError(PUMP_ERR_ARGUMENT, "PumpAppendChildObject");
        return nullptr;
    }
    InstanceUse use(inst);
    RECT &rc = data->rect;
    if (rc.left > rc.right)
        std::swap(rc.left, rc.right);
    if (rc.top > rc.bottom)
        std::swap(rc.top, rc.bottom);
    if (data->flags & OBJ_SELECTBYRECORD)
        data->flags |= OBJ_FOCUSABLE;
    else if (data->flags & OBJ_FOCUSABLE)
        data->flags |= OBJ_HEADINGBOUND;

    auto *block = static_cast<PumpObjectBlock *>(PumpAlloc(inst, kPoolObjects, sizeof(PumpObjectBlock)));
    if (!block)
        return nullptr;
    POBJECTTREE node = &block->node;
    block->data = *data;
    node->data = &block->data;
    node->nodeFlags = NODE_NEVERPAINTED;
    node->paint = paint;
    node->fastPaint = fastPaint;
    node->parent = parent;
    node->prev = parent->lastChild;
    if (parent->lastChild)
        parent->lastChild->next = node;
    else
        parent->firstChild = node;
    parent->lastChild = node;
    PumpTrace("Allocate object %p", static_cast<void *>(node));

    // Held while the creation handlers run: one of them removing the node
    // fails the creation instead of freeing it under us.
    PumpHoldNode(node);
    PumpHoldNode(parent);
    bool ok = FinishCreation(inst, node);
    if (!ok)
        node->nodeFlags |= NODE_REMOVEPENDING;
    PumpReleaseNode(inst, node);
    PumpReleaseNode(inst, parent);
    return ok ? node : nullptr;
}

bool PumpNodeVisible(POBJECTTREE node) {
    for (POBJECTTREE p = node; p; p = p->parent)
        if (p->data->flags & OBJ_HIDDEN)
            return false;
    return true;
}

bool PumpVisibleRect(POBJECTTREE node, RECT *rect) {
    RECT r = node->data->rect;
    for (POBJECTTREE p = node->parent; p; p = p->parent) {
        const RECT &q = p->data->rect;
        r.left = std::max(r.left, q.left);
        r.top = std::max(r.top, q.top);
        r.right = std::min(r.right, q.right);
        r.bottom = std::min(r.bottom, q.bottom);
    }
    if (r.left >= r.right || r.top >= r.bottom) {
        *rect = RECT{};
        return false;
    }
    *rect = r;
    return true;
}

BOOL PumpIsObjectVisible(POBJECTTREE node) { return node && PumpNodeVisible(node) ? TRUE : FALSE; }

BOOL PumpGetLargestBoundingRect(HWND, POBJECTTREE node, RECT *rect) {
    if (!node || !rect)
        return FALSE;
    PumpVisibleRect(node, rect);
    return TRUE;
}

POBJECTTREE PumpObjectFromID(PPUMPINST, POBJECTTREE first, uint32_t id) { return FindById(first, id); }

POBJECTTREE PumpObjectFromHID(PPUMPINST, POBJECTTREE first, PHEADING heading) { return FindByHeading(first, heading); }

POBJECTTREE PumpGetObjectFromID(HWND window, uint32_t id) {
    PPUMPINST inst = PumpFindInstance(window);
    return inst ? FindById(inst->root, id) : nullptr;
}

POBJECTTREE PumpGetObjectFromHID(HWND window, PHEADING heading) {
    PPUMPINST inst = PumpFindInstance(window);
    return inst ? FindByHeading(inst->root, heading) : nullptr;
}

BOOL PumpGetObjectRect(HWND window, uint32_t id, RECT *rect) {
    POBJECTTREE node = PumpGetObjectFromID(window, id);
    if (!node || !rect)
        return FALSE;
    *rect = node->data->rect;
    return TRUE;
}

POBJECTTREE PumpGetRootObject(HWND window) {
    PPUMPINST inst = PumpFindInstance(window);
    return inst ? inst->root : nullptr;
}
