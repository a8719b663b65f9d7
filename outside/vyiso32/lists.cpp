// Lists and trees of caller records that begin with PLLISTLINK. Misuse (an
// item linked twice, a position not in the list) is refused with error 69
// and leaves the list as it was.
#include "outside/vyiso32/state.h"

namespace {

bool Linked(const PLLISTLINK *item) { return item->next || item->prev || item->parent; }

bool InSiblings(const PLLISTLINK *first, const PLLISTLINK *item) {
    for (const PLLISTLINK *p = first; p; p = p->next)
        if (p == item)
            return true;
    return false;
}

BOOL Walk(PLLISTLINK *item, uint32_t flags, PLLISTWALKPROC callback, void *data) {
    while (item) {
        PLLISTLINK *next = item->next; // the callback may detach the item
        PLLISTLINK *child = item->child;
        if (!callback(item, data))
            return FALSE;
        if ((flags & 1) && child && !Walk(child, flags, callback, data))
            return FALSE;
        item = next;
    }
    return TRUE;
}

} // namespace

BOOL PlListInsertAfter(PLLISTLINK **root, PLLISTLINK *after, PLLISTLINK *item) {
    if (!root || !item || Linked(item) || item == *root || (after && !InSiblings(*root, after)))
        return PlReportError(PL_ERROR_LIST);
    if (!after) {
        item->next = *root;
        if (*root)
            (*root)->prev = item;
        *root = item;
        return TRUE;
    }
    item->prev = after;
    item->next = after->next;
    if (after->next)
        after->next->prev = item;
    after->next = item;
    return TRUE;
}

BOOL PlListAddChild(PLLISTLINK *parent, PLLISTLINK *after, PLLISTLINK *child) {
    if (!parent || !child || child == parent || Linked(child) || parent->child == child ||
        (after && (after->parent != parent || !InSiblings(parent->child, after))))
        return PlReportError(PL_ERROR_LIST);
    if (!after) {
        after = parent->child;
        while (after && after->next)
            after = after->next;
    }
    child->parent = parent;
    if (!after) {
        parent->child = child;
        return TRUE;
    }
    child->prev = after;
    child->next = after->next;
    if (after->next)
        after->next->prev = child;
    after->next = child;
    return TRUE;
}

BOOL PlListDetach(PLLISTLINK **root, PLLISTLINK *item) {
    if (!item)
        return PlReportError(PL_ERROR_LIST);
    PLLISTLINK **head = item->parent ? &item->parent->child : root;
    if (!item->prev && (!head || *head != item))
        return PlReportError(PL_ERROR_LIST);
    if (item->prev)
        item->prev->next = item->next;
    else
        *head = item->next;
    if (item->next)
        item->next->prev = item->prev;
    item->next = item->prev = item->parent = nullptr;
    return TRUE;
}

BOOL PlListWalk(PLLISTLINK *root, uint32_t flags, PLLISTWALKPROC callback, void *data) {
    if (!callback)
        return PlReportError(PL_ERROR_LIST);
    return Walk(root, flags, callback, data);
}
