// Selection stacks (the selection held by record, one entry per record
// listing the objects that show it) and the focus (an object plus its
// record and heading, so that both survive a rebuild of the objects).
#include "book/engine/pump_private.h"
#include "platform/gdi/gdi.h"
#include "platform/user/paint.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr uint32_t kNoFeedback = OBJ_HIDDEN | OBJ_NOHIT;

bool Marked(POBJECTTREE node) { return node->nodeFlags & (NODE_REMOVEPENDING | NODE_DYING); }

bool ValidRecord(MEMREC *r) { return r && r != RS_FAILED_RECORD; }

// Two handles of one stored record are the same record. Records without an
// identity (never written, or deleted) are only themselves.
bool SameRecord(MEMREC *a, MEMREC *b) {
    return a == b || (a && b && RsIsRecordStored(a) && RsIsRecordStored(b) && RsCompareIds(a, b) == 0);
}

// The record an object shows; heading-bound objects keep a number there.
MEMREC *RecordOf(POBJECTTREE node) {
    if (node->data->flags & OBJ_HEADINGBOUND)
        return nullptr;
    return reinterpret_cast<MEMREC *>(node->data->record);
}

void Feedback(PPUMPINST inst, PSELECTSTACK stack, POBJECTTREE node) {
    if (!stack->frozen && !(node->data->flags & kNoFeedback))
        PumpFastSelect(inst, node, OBJ_SELECTED);
}

PSELECTENTRY EntryOfRecord(PSELECTSTACK stack, MEMREC *record) {
    if (!record)
        return nullptr;
    for (PSELECTENTRY e = stack->entries.first; e; e = e->next)
        if (SameRecord(e->data.record, record))
            return e;
    return nullptr;
}

PSELECTENTRY EntryOfNode(PSELECTSTACK stack, POBJECTTREE node, PSELECTITEM *item) {
    for (PSELECTENTRY e = stack->entries.first; e; e = e->next)
        for (PSELECTITEM i = e->data.objects; i; i = i->next)
            if (i->node == node) {
                *item = i;
                return e;
            }
    return nullptr;
}

void PushItem(PSELECTENTRY e, PSELECTITEM item) {
    item->prev = nullptr;
    item->next = e->data.objects;
    if (item->next)
        item->next->prev = item;
    e->data.objects = item;
}

void UnlinkItem(PSELECTENTRY e, PSELECTITEM item) {
    KST_ASSERT(item->prev ? item->prev->next == item : e->data.objects == item);
    if (item->prev)
        item->prev->next = item->next;
    else
        e->data.objects = item->next;
    if (item->next)
        item->next->prev = item->prev;
}

PSELECTENTRY NewEntry(PPUMPINST inst, MEMREC *record, uintptr_t tag) {
    auto *e = static_cast<PSELECTENTRY>(PumpAlloc(inst, kPoolObjects, sizeof(SELECTENTRY)));
    if (!e)
        return nullptr;
    if (record && !RsAddRecordRef(record)) {
        PumpFree(inst, kPoolObjects, e);
        return nullptr;
    }
    e->data.record = record;
    e->data.recordTag = tag;
    PumpTrace("Open selection record %p", static_cast<void *>(record));
    return e;
}

void CloseEntry(PPUMPINST inst, PSELECTSTACK stack, PSELECTENTRY e, bool notify) {
    while (PSELECTITEM item = e->data.objects) {
        UnlinkItem(e, item);
        PumpFree(inst, kPoolObjects, item);
    }
    if (e->data.record) {
        PumpTrace("Close selection record %p", static_cast<void *>(e->data.record));
        RsReleaseRecord(e->data.record, 0);
    }
    if (stack->boundary == e)
        stack->boundary = e->next;
    if (stack->cursor == e)
        stack->cursor = nullptr;
    PumpListUnlink(&stack->entries, e);
    PumpFree(inst, kPoolObjects, e);
    if (notify)
        PumpRaise(inst, PE_SELCHANGED);
}

// Deselects an item's object and frees the item; false when 13684 failed.
bool DropItem(PPUMPINST inst, PSELECTSTACK stack, PSELECTENTRY e, PSELECTITEM item) {
    POBJECTTREE node = item->node;
    UnlinkItem(e, item);
    PumpFree(inst, kPoolObjects, item);
    node->data->flags &= ~OBJ_SELECTED;
    PumpHoldNode(node);
    bool ok = PumpPerform(inst, PE_OBJECTDESELECTED, 0, 0, node, nullptr) != PUMP_FAILED;
    if (ok)
        Feedback(inst, stack, node);
    PumpReleaseNode(inst, node);
    return ok;
}

bool SelectObjectInto(PPUMPINST inst, PSELECTSTACK stack, POBJECTTREE node) {
    MEMREC *record = RecordOf(node);
    PSELECTENTRY e = EntryOfRecord(stack, record);
    bool fresh = !e;
    if (!e) {
        e = static_cast<PSELECTENTRY>(PumpAlloc(inst, kPoolObjects, sizeof(SELECTENTRY)));
        if (!e)
            return false;
    }
    if (e->deselectPending)
        e->deselectPending = e->frozenMember = 0;
    for (PSELECTITEM i = e->data.objects; i; i = i->next)
        if (i->node == node)
            return true;
    auto *item = static_cast<PSELECTITEM>(PumpAlloc(inst, kPoolObjects, sizeof(SELECTITEM)));
    if (!item) {
        if (fresh)
            PumpFree(inst, kPoolObjects, e);
        return false;
    }
    node->data->flags |= OBJ_SELECTED;
    PumpHoldNode(node);
    bool ok = PumpPerform(inst, PE_OBJECTSELECTED, 0, 0, node, nullptr) != PUMP_FAILED && !Marked(node);
    if (ok && fresh && record && !RsAddRecordRef(record))
        ok = false;
    if (!ok) {
        node->data->flags &= ~OBJ_SELECTED;
        PumpFree(inst, kPoolObjects, item);
        if (fresh)
            PumpFree(inst, kPoolObjects, e);
        PumpReleaseNode(inst, node);
        return false;
    }
    item->node = node;
    PushItem(e, item);
    if (fresh) {
        e->data.record = record;
        e->data.recordTag = node->data->recordTag;
        PumpTrace("Open selection record %p", static_cast<void *>(record));
        PumpListInsertBefore(&stack->entries, static_cast<PSELECTENTRY>(nullptr), e);
    }
    ok = PumpRaise(inst, PE_SELCHANGED) != PUMP_FAILED;
    if (ok)
        Feedback(inst, stack, node);
    PumpReleaseNode(inst, node);
    return ok;
}

bool DeselectObjectFrom(PPUMPINST inst, PSELECTSTACK stack, POBJECTTREE node, bool closeWhenEmpty) {
    PSELECTITEM item = nullptr;
    PSELECTENTRY e = EntryOfNode(stack, node, &item);
    if (!e)
        return true;
    if (!DropItem(inst, stack, e, item))
        return false;
    if (stack->frozen && e->frozenMember)
        e->deselectPending = 1;
    else if (!e->data.objects && closeWhenEmpty)
        CloseEntry(inst, stack, e, true);
    return true;
}

bool DeselectRecordFrom(PPUMPINST inst, PSELECTSTACK stack, MEMREC *record) {
    PSELECTENTRY e = EntryOfRecord(stack, record);
    if (!e)
        return true;
    while (PSELECTITEM item = e->data.objects)
        if (!DropItem(inst, stack, e, item))
            return false;
    if (stack->frozen && e->frozenMember)
        e->deselectPending = 1;
    else
        CloseEntry(inst, stack, e, true);
    return true;
}

enum class Walk { kSelect, kDeselect, kDetach };

// Selects (or deselects) every object showing the record, not looking
// inside the objects it handles; handled tells whether any did.
bool TreeWalk(PPUMPINST inst, PSELECTSTACK stack, POBJECTTREE first, MEMREC *record, Walk what, bool *handled) {
    POBJECTTREE n = first;
    if (n)
        PumpHoldNode(n);
    bool ok = true;
    while (n && ok) {
        if (!Marked(n)) {
            if ((n->data->flags & OBJ_SELECTBYRECORD) && RecordOf(n) && SameRecord(RecordOf(n), record)) {
                *handled = true;
                ok = what == Walk::kSelect ? SelectObjectInto(inst, stack, n)
                                           : DeselectObjectFrom(inst, stack, n, what == Walk::kDeselect);
            } else {
                ok = TreeWalk(inst, stack, n->firstChild, record, what, handled);
            }
        }
        POBJECTTREE next = n->next;
        if (next)
            PumpHoldNode(next);
        PumpReleaseNode(inst, n);
        n = next;
    }
    if (n)
        PumpReleaseNode(inst, n);
    return ok;
}

// Attaches (or takes off) the objects of every record of a stack.
bool AttachAll(PPUMPINST inst, PSELECTSTACK stack, bool attach) {
    bool ok = true;
    for (PSELECTENTRY e = stack->entries.first; e && ok; e = e->next) {
        bool handled = false;
        if (e->data.record)
            ok = TreeWalk(inst, stack, inst->root, e->data.record, attach ? Walk::kSelect : Walk::kDetach, &handled);
    }
    return ok;
}

bool Flush(PPUMPINST inst, PSELECTSTACK stack) {
    if (stack->frozen) {
        for (PSELECTENTRY e = stack->boundary; e; e = e->next)
            if (e->frozenMember)
                e->deselectPending = 1;
        return true;
    }
    bool ok = true;
    ++PumpGlobals().deferSelChange;
    while (PSELECTENTRY e = stack->entries.first) {
        while (PSELECTITEM item = e->data.objects)
            ok = DropItem(inst, stack, e, item) && ok;
        CloseEntry(inst, stack, e, false);
    }
    --PumpGlobals().deferSelChange;
    return ok;
}

void SetAnchor(PPUMPINST inst, MEMREC *record) {
    if (record == inst->anchorRecord)
        return;
    // The anchor is held: the caller may release its own handle at once.
    if (record)
        RsAddRecordRef(record);
    if (inst->anchorRecord)
        RsReleaseRecord(inst->anchorRecord, 0);
    inst->anchorRecord = record;
}

bool SelectRecord(PPUMPINST inst, MEMREC *record, uintptr_t tag) {
    PSELECTSTACK stack = inst->currentStack;
    if (!stack)
        return PlReportError(PUMP_ERR_ARGUMENT, "PumpSelectRecord: no selection stack");
    bool handled = false;
    bool ok = TreeWalk(inst, stack, inst->root, record, Walk::kSelect, &handled);
    if (ok && !handled) {
        if (PSELECTENTRY e = EntryOfRecord(stack, record)) {
            e->deselectPending = e->frozenMember = 0;
        } else {
            e = NewEntry(inst, record, tag);
            ok = e != nullptr;
            if (ok) {
                PumpListInsertBefore(&stack->entries, static_cast<PSELECTENTRY>(nullptr), e);
                ok = PumpRaise(inst, PE_SELCHANGED) != PUMP_FAILED;
            }
        }
    }
    if (ok)
        SetAnchor(inst, record);
    return ok;
}

bool DeselectRecord(PPUMPINST inst, MEMREC *record) {
    PSELECTSTACK stack = inst->currentStack;
    if (!stack)
        return PlReportError(PUMP_ERR_ARGUMENT, "PumpDeselectRecord: no selection stack");
    bool handled = false;
    bool ok = TreeWalk(inst, stack, inst->root, record, Walk::kDeselect, &handled);
    if (ok && !handled)
        ok = DeselectRecordFrom(inst, stack, record);
    return ok;
}

// The record's number in its table (every record counts, whatever filter
// is in force); 0 for a record never written.
int32_t NumberOf(MEMREC *record) { return RsIsRecordStored(record) ? RsGetRecordNumber(record) : 0; }

// Selects the records numbered from..to (either direction) of a table,
// passing over those the record store says a range skips (a filter hides
// them). A fetch or skip test that fails ends the range with failure.
bool SelectRange(PPUMPINST inst, MEMTABLE *table, int32_t from, int32_t to, uintptr_t tag) {
    int32_t step = from <= to ? 1 : -1;
    for (int32_t number = from;; number += step) {
        MEMREC *r = RsFetchRecordByNumber(table, number);
        if (r == RS_FAILED_RECORD)
            return false;
        if (!r)
            return true;
        int32_t skip = RsIsRecordSkipped(r);
        bool ok = skip >= 0 && (skip > 0 || SelectRecord(inst, r, tag));
        RsReleaseRecord(r, 0);
        if (!ok)
            return false;
        if (number == to)
            return true;
    }
}

bool Extend(PPUMPINST inst, POBJECTTREE node) {
    PSELECTSTACK stack = inst->currentStack;
    MEMREC *clicked = RecordOf(node);
    if (!stack || !clicked)
        return PlReportError(PUMP_ERR_ARGUMENT, "PumpExtendSelection");
    PSELECTENTRY newest = stack->entries.first;
    if (!newest)
        return SelectRecord(inst, clicked, node->data->recordTag);
    ++PumpGlobals().deferSelChange;
    MEMREC *anchor = inst->anchorRecord;
    if (anchor)
        RsAddRecordRef(anchor);
    MEMREC *n = newest->data.record;
    uintptr_t tag = newest->data.recordTag;
    bool ok = true;
    if (!n || RsGetRecordTable(n) != RsGetRecordTable(clicked)) {
        ok = SelectRecord(inst, clicked, node->data->recordTag);
    } else {
        MEMTABLE *table = RsGetRecordTable(n);
        int32_t pn = NumberOf(n), pc = NumberOf(clicked), pa = anchor ? NumberOf(anchor) : 0;
        if (pn == pc || !pn || !pc) {
        } else if (node->data->flags & OBJ_SELECTED) {
            while (ok && (newest = stack->entries.first) && !SameRecord(newest->data.record, clicked)) {
                MEMREC *r = newest->data.record;
                if (!r)
                    break;
                RsAddRecordRef(r);
                ok = DeselectRecord(inst, r);
                RsReleaseRecord(r, 0);
            }
        } else {
            int32_t from = pn;
            if (pa && ((pc > pn && pn < pa) || (pc < pn && pa < pn))) {
                ok = Flush(inst, stack);
                from = pa;
            }
            if (ok)
                ok = SelectRange(inst, table, from, pc, tag);
        }
    }
    SetAnchor(inst, anchor);
    if (anchor)
        RsReleaseRecord(anchor, 0);
    --PumpGlobals().deferSelChange;
    return PumpRaise(inst, PE_SELCHANGED) != PUMP_FAILED && ok;
}

PSELECTSTACK StackOf(PPUMPINST inst, PSELECTSTACK stack) { return stack ? stack : inst->currentStack; }

PSELECTDATA DataOf(PSELECTENTRY e) { return e ? &e->data : nullptr; }

} // namespace

PSELECTSTACK PumpNewStack(PPUMPINST inst) {
    auto *s = static_cast<PSELECTSTACK>(PumpAlloc(inst, kPoolObjects, sizeof(SELECTSTACK)));
    if (!s)
        return nullptr;
    s->pool = ++PumpGlobals().nextPool;
    PumpListInsertBefore(&inst->stacks, static_cast<PSELECTSTACK>(nullptr), s);
    return s;
}

BOOL PumpDestroyStack(PPUMPINST inst, PSELECTSTACK stack) {
    PumpListUnlink(&inst->stacks, stack);
    if (inst->currentStack == stack)
        inst->currentStack = nullptr;
    // A frozen stack would only mark its entries; a stack going away lets
    // go of them all.
    stack->frozen = 0;
    stack->boundary = nullptr;
    bool ok = Flush(inst, stack);
    PumpFree(inst, kPoolObjects, stack);
    return ok;
}

void PumpForgetSelectedNode(PPUMPINST inst, POBJECTTREE node) {
    for (PSELECTSTACK s = inst->stacks.first; s; s = s->next) {
        PSELECTITEM item = nullptr;
        while (PSELECTENTRY e = EntryOfNode(s, node, &item)) {
            UnlinkItem(e, item);
            PumpFree(inst, kPoolObjects, item);
        }
    }
}

void PumpReleaseFocus(PPUMPINST inst) {
    if (inst->focusedRecord)
        RsReleaseRecord(inst->focusedRecord, 0);
    inst->focusedRecord = nullptr;
    if (inst->focusedHeading)
        PumpReleaseHeading(inst, inst->focusedHeading);
    inst->focusedHeading = nullptr;
    SetAnchor(inst, nullptr);
}

BOOL PumpRestoreFocusAndSelection(PPUMPINST inst, POBJECTTREE node) {
    POBJECTDATA d = node->data;
    if ((!inst->focusedObject || PumpIsObjectPendingDelete(inst->focusedObject)) && (d->flags & OBJ_FOCUSABLE)) {
        bool match = (d->flags & OBJ_HEADINGBOUND) ? d->heading && d->heading == inst->focusedHeading
                                                   : RecordOf(node) && SameRecord(RecordOf(node), inst->focusedRecord);
        if (match) {
            d->flags |= OBJ_FOCUSED;
            inst->focusedObject = node;
            PumpRaise(inst, PE_FOCUSCHANGED);
        }
    }
    PSELECTSTACK stack = inst->currentStack;
    if (stack && (d->flags & OBJ_SELECTBYRECORD) && RecordOf(node)) {
        if (PSELECTENTRY e = EntryOfRecord(stack, RecordOf(node))) {
            auto *item = static_cast<PSELECTITEM>(PumpAlloc(inst, kPoolObjects, sizeof(SELECTITEM)));
            if (!item)
                return FALSE;
            d->flags |= OBJ_SELECTED;
            item->node = node;
            PushItem(e, item);
        }
    }
    return TRUE;
}

BOOL PumpFastSelect(PPUMPINST inst, POBJECTTREE node, uint32_t state) {
    if (!node->fastPaint || (node->nodeFlags & NODE_NEVERPAINTED))
        return TRUE;
    HDC dc = GetDC(inst->hwnd);
    if (!dc)
        return PlReportError(PUMP_ERR_NO_DC);
    int saved = SaveDC(dc);
    if (node->data->flags & OBJ_TRANSPARENT)
        SetBkMode(dc, TRANSPARENT);
    BOOL ok = PumpIntersectObjectRect(inst, dc, node, HRGN(), HRGN());
    if (ok && !node->fastPaint(inst->hwnd, dc, node, node->data, state))
        PlShowPendingError(inst->hwnd);
    RestoreDC(dc, saved);
    ReleaseDC(inst->hwnd, dc);
    return ok;
}

PSELECTSTACK PumpCreateObjectStack(HWND window) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst) {
        PlReportError(PUMP_ERR_ARGUMENT, "PumpCreateObjectStack");
        return nullptr;
    }
    return PumpNewStack(inst);
}

BOOL PumpDestroyObjectStack(HWND window, PSELECTSTACK stack) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst || !stack)
        return PlReportError(PUMP_ERR_ARGUMENT, "PumpDestroyObjectStack");
    InstanceUse use(inst);
    return PumpDestroyStack(inst, stack);
}

PSELECTSTACK PumpSwapCurrentSelectStack(HWND window, PSELECTSTACK stack) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst) {
        PlReportError(PUMP_ERR_ARGUMENT, "PumpSwapCurrentSelectStack");
        return nullptr;
    }
    InstanceUse use(inst);
    PSELECTSTACK old = inst->currentStack;
    if (old)
        AttachAll(inst, old, false);
    inst->currentStack = stack;
    ++PumpGlobals().deferSelChange;
    bool ok = !stack || AttachAll(inst, stack, true);
    --PumpGlobals().deferSelChange;
    if (ok)
        ok = PumpRaise(inst, PE_SELCHANGED) != PUMP_FAILED;
    if (ok)
        return old;
    if (stack)
        AttachAll(inst, stack, false);
    inst->currentStack = old;
    ++PumpGlobals().deferSelChange;
    if (old)
        AttachAll(inst, old, true);
    --PumpGlobals().deferSelChange;
    return nullptr;
}

BOOL PumpSelectRecord(HWND window, MEMREC *record, uintptr_t recordTag) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst)
        return PlReportError(PUMP_ERR_ARGUMENT, "PumpSelectRecord");
    if (!ValidRecord(record))
        return TRUE;
    InstanceUse use(inst);
    return SelectRecord(inst, record, recordTag);
}

BOOL PumpDeselectRecord(HWND window, MEMREC *record) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst || !ValidRecord(record))
        return PlReportError(PUMP_ERR_ARGUMENT, "PumpDeselectRecord");
    InstanceUse use(inst);
    return DeselectRecord(inst, record);
}

BOOL PumpExtendSelection(HWND window, POBJECTTREE node) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst || !node)
        return PlReportError(PUMP_ERR_ARGUMENT, "PumpExtendSelection");
    InstanceUse use(inst);
    PumpHoldNode(node);
    BOOL ok = Extend(inst, node);
    PumpReleaseNode(inst, node);
    return ok;
}

BOOL PumpObjectSelectFlush(HWND window, PSELECTSTACK stack) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst || !StackOf(inst, stack))
        return PlReportError(PUMP_ERR_ARGUMENT, "PumpObjectSelectFlush");
    InstanceUse use(inst);
    PSELECTSTACK s = StackOf(inst, stack);
    bool frozen = s->frozen;
    bool ok = Flush(inst, s);
    if (!stack && !frozen)
        PumpRaise(inst, PE_SELCHANGED);
    return ok;
}

BOOL PumpFreezeObjectSelectStack(HWND window, PSELECTSTACK stack) {
    PPUMPINST inst = PumpFindInstance(window);
    PSELECTSTACK s = inst ? StackOf(inst, stack) : nullptr;
    if (!s)
        return PlReportError(PUMP_ERR_ARGUMENT, "PumpFreezeObjectSelectStack");
    s->frozen = 1;
    s->boundary = s->entries.first;
    for (PSELECTENTRY e = s->entries.first; e; e = e->next)
        e->frozenMember = 1;
    return TRUE;
}

BOOL PumpThawObjectSelectStack(HWND window, PSELECTSTACK stack) {
    PPUMPINST inst = PumpFindInstance(window);
    PSELECTSTACK s = inst ? StackOf(inst, stack) : nullptr;
    if (!s)
        return PlReportError(PUMP_ERR_ARGUMENT, "PumpThawObjectSelectStack");
    InstanceUse use(inst);
    s->frozen = 0;
    s->boundary = nullptr;
    bool ok = true;
    for (PSELECTENTRY e = s->entries.first, next; e; e = next) {
        next = e->next;
        if (!e->deselectPending) {
            e->frozenMember = 0;
            continue;
        }
        while (PSELECTITEM item = e->data.objects)
            ok = DropItem(inst, s, e, item) && ok;
        CloseEntry(inst, s, e, true);
    }
    if (!stack)
        return PumpRaise(inst, PE_SELCHANGED) != PUMP_FAILED && ok;
    return TRUE;
}

BOOL PumpIsRecordSelected(HWND window, MEMREC *record) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst || !inst->currentStack)
        return FALSE;
    PSELECTENTRY e = EntryOfRecord(inst->currentStack, record);
    return e && !e->deselectPending;
}

int32_t PumpCountSelectedObjects(HWND window) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst || !inst->currentStack)
        return 0;
    int32_t n = 0;
    for (PSELECTENTRY e = inst->currentStack->entries.first; e; e = e->next)
        n += e->deselectPending ? 0 : 1;
    return n;
}

PSELECTDATA PumpQueryObjectSelectFirstEx(HWND window, PSELECTSTACK stack, PSELECTENTRY *cursor) {
    PPUMPINST inst = PumpFindInstance(window);
    PSELECTSTACK s = inst ? StackOf(inst, stack) : nullptr;
    if (!s || !cursor)
        return nullptr;
    *cursor = s->entries.first;
    return DataOf(*cursor);
}

PSELECTDATA PumpQueryObjectSelectLastEx(HWND window, PSELECTSTACK stack, PSELECTENTRY *cursor) {
    PPUMPINST inst = PumpFindInstance(window);
    PSELECTSTACK s = inst ? StackOf(inst, stack) : nullptr;
    if (!s || !cursor)
        return nullptr;
    *cursor = s->entries.last;
    return DataOf(*cursor);
}

PSELECTDATA PumpQueryObjectSelectNextEx(HWND, PSELECTSTACK, PSELECTENTRY *cursor) {
    if (!cursor || !*cursor)
        return nullptr;
    *cursor = (*cursor)->next;
    return DataOf(*cursor);
}

PSELECTDATA PumpQueryObjectSelectPrevEx(HWND window, PSELECTSTACK stack, PSELECTENTRY *cursor) {
    PPUMPINST inst = PumpFindInstance(window);
    PSELECTSTACK s = inst ? StackOf(inst, stack) : nullptr;
    if (!cursor || !*cursor || (s && *cursor == s->boundary))
        return nullptr;
    *cursor = (*cursor)->prev;
    return DataOf(*cursor);
}

PSELECTDATA PumpQueryObjectSelectFirst(HWND window, PSELECTSTACK stack) {
    PPUMPINST inst = PumpFindInstance(window);
    PSELECTSTACK s = inst ? StackOf(inst, stack) : nullptr;
    return s ? PumpQueryObjectSelectFirstEx(window, s, &s->cursor) : nullptr;
}

PSELECTDATA PumpQueryObjectSelectLast(HWND window, PSELECTSTACK stack) {
    PPUMPINST inst = PumpFindInstance(window);
    PSELECTSTACK s = inst ? StackOf(inst, stack) : nullptr;
    return s ? PumpQueryObjectSelectLastEx(window, s, &s->cursor) : nullptr;
}

PSELECTDATA PumpQueryObjectSelectNext(HWND window, PSELECTSTACK stack) {
    PPUMPINST inst = PumpFindInstance(window);
    PSELECTSTACK s = inst ? StackOf(inst, stack) : nullptr;
    return s ? PumpQueryObjectSelectNextEx(window, s, &s->cursor) : nullptr;
}

PSELECTDATA PumpQueryObjectSelectPrev(HWND window, PSELECTSTACK stack) {
    PPUMPINST inst = PumpFindInstance(window);
    PSELECTSTACK s = inst ? StackOf(inst, stack) : nullptr;
    return s ? PumpQueryObjectSelectPrevEx(window, s, &s->cursor) : nullptr;
}

POBJECTTREE PumpMouseInSelectedObject(HWND window, int32_t x, int32_t y) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst || !inst->currentStack)
        return nullptr;
    for (PSELECTENTRY e = inst->currentStack->entries.first; e; e = e->next)
        for (PSELECTITEM i = e->data.objects; i; i = i->next) {
            RECT r;
            if (PumpVisibleRect(i->node, &r) && x >= r.left && x < r.right && y >= r.top && y < r.bottom)
                return i->node;
        }
    return nullptr;
}

// Takes the focus off the focused object (feedback, flag, 13682).
static bool Unfocus(PPUMPINST inst) {
    POBJECTTREE f = inst->focusedObject;
    if (!f)
        return true;
    PumpHoldNode(f);
    if (!(f->data->flags & kNoFeedback))
        PumpFastSelect(inst, f, OBJ_FOCUSED);
    f->data->flags &= ~OBJ_FOCUSED;
    bool ok = PumpPerform(inst, PE_OBJECTUNFOCUSED, 0, 0, f, nullptr) != PUMP_FAILED;
    PumpReleaseNode(inst, f);
    return ok;
}

BOOL PumpFocusObject(HWND window, POBJECTTREE node) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst)
        return PlReportError(PUMP_ERR_ARGUMENT, "PumpFocusObject");
    InstanceUse use(inst);
    if (node)
        PumpHoldNode(node);
    bool ok = Unfocus(inst);
    if (ok) {
        MEMREC *oldRecord = inst->focusedRecord;
        PHEADING oldHeading = inst->focusedHeading;
        inst->focusedRecord = nullptr;
        inst->focusedHeading = nullptr;
        inst->focusedObject = nullptr;
        if (node && !(node->data->flags & OBJ_FOCUSABLE)) {
            ok = PlReportError(PUMP_ERR_ARGUMENT, "PumpFocusObject: not focusable");
        } else if (node) {
            MEMREC *record = RecordOf(node);
            ok = !record || RsAddRecordRef(record);
            if (ok) {
                inst->focusedObject = node;
                inst->focusedRecord = record;
                if ((inst->focusedHeading = node->data->heading))
                    ++inst->focusedHeading->refs;
                if (!(node->data->flags & kNoFeedback))
                    PumpFastSelect(inst, node, OBJ_FOCUSED);
                node->data->flags |= OBJ_FOCUSED;
                ok = PumpPerform(inst, PE_OBJECTFOCUSED, 0, 0, node, nullptr) != PUMP_FAILED;
            }
        }
        if (oldRecord)
            RsReleaseRecord(oldRecord, 0);
        if (oldHeading)
            PumpReleaseHeading(inst, oldHeading);
        if (ok)
            ok = PumpRaise(inst, PE_FOCUSCHANGED) != PUMP_FAILED;
    }
    if (node)
        PumpReleaseNode(inst, node);
    return ok;
}

BOOL PumpFocusRecord(HWND window, MEMREC *record) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst)
        return PlReportError(PUMP_ERR_ARGUMENT, "PumpFocusRecord");
    InstanceUse use(inst);
    if (!Unfocus(inst))
        return FALSE;
    if (record && !RsAddRecordRef(record))
        return FALSE;
    if (inst->focusedRecord)
        RsReleaseRecord(inst->focusedRecord, 0);
    if (inst->focusedHeading)
        PumpReleaseHeading(inst, inst->focusedHeading);
    inst->focusedObject = nullptr;
    inst->focusedHeading = nullptr;
    inst->focusedRecord = record;
    return PumpRaise(inst, PE_FOCUSCHANGED) != PUMP_FAILED;
}

PPUMPFOCUS PumpGetFocusObject(HWND window) {
    PUMPFOCUS &answer = PumpGlobals().focusAnswer;
    answer = PUMPFOCUS{};
    if (PPUMPINST inst = PumpFindInstance(window))
        answer = PUMPFOCUS{inst->focusedObject, inst->focusedRecord, inst->focusedHeading};
    return &answer;
}

BOOL PumpSetDeferSelChangeMessage(HWND, BOOL flag) {
    if (flag)
        ++PumpGlobals().deferSelChange;
    else
        --PumpGlobals().deferSelChange;
    return TRUE;
}

BOOL PumpObjectFastSelect(HWND window, POBJECTTREE node, uint32_t state) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst || !node)
        return PlReportError(PUMP_ERR_ARGUMENT, "PumpObjectFastSelect");
    InstanceUse use(inst);
    return PumpFastSelect(inst, node, state);
}

BOOL PumpInspRegisterEventName(void) { return TRUE; }

BOOL PumpStartInspector(void) { return TRUE; }
