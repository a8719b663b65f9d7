// The engine instance, the window registry, the event hash and the dispatch
// of window messages and raised events to handler lists.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "book/engine/pump_private.h"
#include "platform/kernel/memory.h"
#include "platform/user/input.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr size_t kTraceLineSize = 256;
constexpr const char kMciCloseSound[] = "close wav1";

uint32_t ChainOf(uint32_t key) { return key & (PUMP_HASH_SIZE - 1); }

// Counts a raise's nesting for as long as it runs.
class RaiseDepth {
  public:
    RaiseDepth() { ++PumpGlobals().raiseDepth; }
    ~RaiseDepth() { --PumpGlobals().raiseDepth; }
    RaiseDepth(const RaiseDepth &) = delete;
    RaiseDepth &operator=(const RaiseDepth &) = delete;
};

void RemoveRegistryEntry(PPUMPINST inst) {
    for (PPUMPWINDOW w = g.windowRegistry; w; w = w->next) {
        if (w->inst != inst)
            continue;
        if (w->prev)
            w->prev->next = w->next;
        else
            g.windowRegistry = w->next;
        if (w->next)
            w->next->prev = w->prev;
        std::free(w);
        return;
    }
}

void FreeInstanceBlock(PPUMPINST inst) {
    HGLOBAL block = inst->ownBlock;
    RemoveRegistryEntry(inst);
    GlobalUnlock(block);
    GlobalFree(block);
}

uintptr_t NewPool() { return ++PumpGlobals().nextPool; }

// Empties one command or control table, first handler of each first entry
// first; false when a removal failed or was only marked (a handler runs).
enum class EmptyResult { kDone, kFailed, kStuck };
EmptyResult EmptyCommandTable(PPUMPINST inst, PumpList<COMMANDHASHLIST> *table, bool controls) {
    for (uint32_t i = 0; i < PUMP_HASH_SIZE; ++i) {
        while (PCOMMANDHASHLIST entry = table[i].first) {
            PPUMPHANDLER rec = entry->handlers.first;
            if (!rec) { // cannot stay empty; drop it
                PumpListUnlink(&table[i], entry);
                PumpFree(inst, controls ? kPoolControls : kPoolCommands, entry);
                continue;
            }
            uint32_t id = entry->id;
            BOOL ok = controls ? PumpRemoveControlRecord(inst, id, rec) : PumpRemoveCommandRecord(inst, id, rec);
            if (!ok)
                return EmptyResult::kFailed;
            if (table[i].first == entry && entry->handlers.first == rec)
                return EmptyResult::kStuck;
        }
    }
    return EmptyResult::kDone;
}

// Steps 2 to 4 of a destruction: stacks, tree, registrations.
EmptyResult TearDown(PPUMPINST inst) {
    while (inst->stacks.first)
        PumpDestroyStack(inst, inst->stacks.first);
    inst->currentStack = nullptr;
    if (inst->root)
        PumpRemoveTree(inst, inst->root);
    for (uint32_t i = 0; i < PUMP_HASH_SIZE; ++i) {
        while (PCLASSHASHLIST entry = inst->classHash[i].first) {
            PPUMPOBJHANDLER rec = entry->handlers.first;
            if (!PumpRemoveClassRecord(inst, entry->dwClass, rec))
                return EmptyResult::kFailed;
            if (rec && inst->classHash[i].first == entry && entry->handlers.first == rec)
                return EmptyResult::kStuck;
        }
    }
    for (uint32_t i = 0; i < PUMP_HASH_SIZE; ++i) {
        while (PEVENTHASHLIST entry = inst->eventHash[i].first) {
            PPUMPHANDLER rec = entry->handlers.first;
            if (!rec) {
                entry->objectCount = 0;
                PumpPurgeHashElement(inst, entry);
                continue;
            }
            if (!PumpRemoveEventRecord(inst, entry->event, rec))
                return EmptyResult::kFailed;
            if (inst->eventHash[i].first == entry && entry->handlers.first == rec)
                return EmptyResult::kStuck;
        }
    }
    EmptyResult r = EmptyCommandTable(inst, inst->commandHash, false);
    if (r != EmptyResult::kDone)
        return r;
    return EmptyCommandTable(inst, inst->controlHash, true);
}

BOOL DestroyInstance(PPUMPINST inst) {
    ++inst->uses; // handlers run below; a nested PumpDestroy must not free
    EmptyResult r = TearDown(inst);
    --inst->uses;
    if (r == EmptyResult::kFailed)
        return FALSE;
    if (r == EmptyResult::kStuck || inst->uses > 0) {
        // A handler is still running: the last exported call to return
        // finishes the destruction (InstanceUse).
        inst->destroyPending = inst->uses > 0;
        return TRUE;
    }
    KST_ASSERT(inst->uses == 0);
    PumpReleaseFocus(inst);
    PumpFreeHeadings(inst);
    while (PSTATECHANGELOG e = inst->log.first) {
        PumpListUnlink(&inst->log, e);
        if (e->record)
            e->record->log = nullptr;
        PumpFree(inst, kPoolStateChange, e);
    }
    FreeInstanceBlock(inst);
    return TRUE;
}

// The cursor position of the message being handled, in client coordinates.
void MessagePoint(HWND window, PEVENTPARMBLOCK block) {
    DWORD pos = GetMessagePos();
    POINT pt{static_cast<int16_t>(LOWORD(pos)), static_cast<int16_t>(HIWORD(pos))};
    ScreenToClient(window, &pt);
    block->x = pt.x;
    block->y = pt.y;
}

void FillMessageBlock(PPUMPINST inst, PEVENTPARMBLOCK block, uint32_t message, WPARAM wParam, LPARAM lParam) {
    PumpFillBlock(inst, block, message, wParam, lParam);
    MessagePoint(inst->hwnd, block);
    block->result = 0;
    block->callDefault = 0;
}

bool IsCommandMessage(uint32_t message) { return message == WM_COMMAND || message == PUMP_MSG_COMMAND2; }

// Stages 3a to 3c of the window procedure; the block holds the answer.
void DispatchMessage(PPUMPINST inst, PEVENTPARMBLOCK block, uint32_t *message, WPARAM *wParam, LPARAM *lParam) {
    HWND window = inst->hwnd;
    if (PEVENTHASHLIST entry = PumpGetEventHash(inst, *message)) {
        FillMessageBlock(inst, block, *message, *wParam, *lParam);
        if (entry->handlers.first) {
            int32_t r = PumpRunHandlerList(inst, &entry->handlers, block, PUMP_LOG_EVENT, *message);
            if (r == PUMP_FAILED) {
                PlShowPendingError(window);
                return;
            }
            if (r == PUMP_HANDLED) {
                block->callDefault = 0;
                return;
            }
            entry = PumpGetEventHash(inst, *message);
            if (!entry)
                return;
        }
        if (entry->objectCount > 0 && inst->root) {
            int32_t r = PumpRunObjectTree(inst, inst->root, block, TRUE);
            if (r == PUMP_FAILED) {
                PlShowPendingError(window);
                return;
            }
            if (r == PUMP_HANDLED) {
                block->callDefault = 0;
                return;
            }
        }
        *message = block->event;
        *wParam = block->wParam;
        *lParam = block->lParam;
    }
    PCOMMANDHASHLIST entry = nullptr;
    uint8_t kind = PUMP_LOG_COMMAND;
    WPARAM blockWParam = *wParam;
    if (IsCommandMessage(*message) && *lParam == 0) {
        entry = PumpFindCommand(inst->commandHash, LOWORD(*wParam));
        blockWParam = LOWORD(*wParam);
    } else if (IsCommandMessage(*message) || *message == WM_NOTIFY) {
        entry = PumpFindCommand(inst->controlHash, LOWORD(*wParam));
        kind = PUMP_LOG_CONTROL;
    }
    if (!entry)
        return;
    FillMessageBlock(inst, block, *message, blockWParam, *lParam);
    int32_t r = PumpRunHandlerList(inst, &entry->handlers, block, kind, LOWORD(*wParam));
    if (r == PUMP_FAILED)
        PlShowPendingError(window);
    else if (r == PUMP_HANDLED)
        block->callDefault = 0;
}

} // namespace

PumpState &PumpGlobals() {
    static PumpState state;
    return state;
}

InstanceUse::InstanceUse(PPUMPINST inst) : inst_(inst) {
    if (inst_)
        ++inst_->uses;
}

InstanceUse::~InstanceUse() {
    if (!inst_)
        return;
    KST_ASSERT(inst_->uses > 0);
    if (--inst_->uses > 0 || !inst_->destroyPending)
        return;
    inst_->destroyPending = 0;
    DestroyInstance(inst_);
}

bool PumpLinkCheck(const void *item, const void *neighbour) {
    if (item && item != neighbour)
        return true;
    PlReportError(PUMP_ERR_LIST);
    return false;
}

PPUMPINST PumpFindInstance(HWND window) {
    if (!window)
        return nullptr;
    for (PPUMPWINDOW w = g.windowRegistry; w; w = w->next)
        if (w->hwnd == window)
            return w->inst;
    return nullptr;
}

void *PumpAlloc(PPUMPINST, PumpPool, size_t size) {
    void *block = std::calloc(1, size);
    if (!block)
        PlReportError(PUMP_ERR_NO_MEMORY, static_cast<uint32_t>(size));
    return block;
}

void PumpFree(PPUMPINST, PumpPool, void *block) { std::free(block); }

void PumpTrace(const char *format, ...) {
    PUMPTRACEPROC sink = PumpGlobals().trace;
    if (!sink)
        return;
    char line[kTraceLineSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    sink(line);
}

void PumpFillBlock(PPUMPINST inst, PEVENTPARMBLOCK block, uint32_t event, WPARAM wParam, LPARAM lParam) {
    block->hwnd = inst->hwnd;
    block->event = event;
    block->wParam = wParam;
    block->lParam = lParam;
    block->appData = inst->appData;
}

int32_t PumpRaise(PPUMPINST inst, uint32_t event) {
    if (event == PE_SELCHANGED && PumpGlobals().deferSelChange > 0)
        return PUMP_CONTINUE;
    return PumpRaiseObjectEvent(inst->hwnd, event, 0, 0, nullptr, nullptr);
}

int32_t PumpRunHandlerList(PPUMPINST inst, PumpList<PUMPHANDLER> *list, PEVENTPARMBLOCK block, uint8_t kind,
                           uint32_t key) {
    PPUMPHANDLER rec = list->first;
    while (rec) {
        PPUMPHANDLER next = rec->next;
        int32_t r = PUMP_CONTINUE;
        if (!(rec->flags & PUMP_REC_REMOVEPENDING)) {
            // The registrations refuse a record without a handler.
            KST_ASSERT(rec->handler != nullptr);
            block->current = rec;
            ++rec->hold;
            r = rec->handler(block, &rec->data);
            --rec->hold;
            // The handler may have unlinked this record's neighbours; the
            // record itself stays linked while it is held.
            next = rec->next;
            if (rec->hold == 0 && (rec->flags & PUMP_REC_REMOVEPENDING)) {
                PumpTrace("Deferred removal %p", static_cast<void *>(rec));
                if (kind == PUMP_LOG_EVENT)
                    PumpRemoveEventRecord(inst, key, rec);
                else if (kind == PUMP_LOG_COMMAND)
                    PumpRemoveCommandRecord(inst, key, rec);
                else
                    PumpRemoveControlRecord(inst, key, rec);
            }
        }
        if (r == PUMP_FAILED || r == PUMP_HANDLED)
            return r;
        rec = next;
    }
    return PUMP_CONTINUE;
}

BOOL PumpCreate(HWND window, uint32_t flags) {
    if (!window || PumpFindInstance(window))
        return PlReportError(PUMP_ERR_ARGUMENT, "PumpCreate");
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(PUMPINST));
    PPUMPINST inst = block ? static_cast<PPUMPINST>(GlobalLock(block)) : nullptr;
    if (!inst) {
        if (block)
            GlobalFree(block);
        return PlReportError(PUMP_ERR_NO_GLOBAL, static_cast<uint32_t>(sizeof(PUMPINST)));
    }
    auto *entry = static_cast<PPUMPWINDOW>(PumpAlloc(inst, kPoolGeneral, sizeof(PUMPWINDOW)));
    if (!entry) {
        GlobalUnlock(block);
        GlobalFree(block);
        return FALSE;
    }
    entry->hwnd = window;
    entry->inst = inst;
    PPUMPWINDOW *tail = &g.windowRegistry;
    PPUMPWINDOW last = nullptr;
    while (*tail) {
        last = *tail;
        tail = &(*tail)->next;
    }
    entry->prev = last;
    *tail = entry;

    inst->hwnd = window;
    inst->hInstance = HINSTANCE::FromValue(static_cast<uint32_t>(GetWindowLongA(window, GWL_HINSTANCE)));
    inst->flags = flags;
    inst->ownBlock = block;
    inst->appData = nullptr; // the portability layer keeps no application record
    inst->pools[kPoolGeneral] = NewPool();
    for (uint32_t i = 1; i < PUMP_POOL_COUNT; ++i)
        inst->pools[i] = (flags & PUMP_CREATE_SEPARATE_POOLS) ? NewPool() : inst->pools[kPoolGeneral];

    inst->root = PumpCreateRoot(inst);
    if (!inst->root) {
        FreeInstanceBlock(inst);
        return FALSE;
    }
    if (flags & PUMP_CREATE_SELECT_STACK) {
        inst->currentStack = PumpNewStack(inst);
        if (!inst->currentStack) {
            PumpRemoveTree(inst, inst->root);
            FreeInstanceBlock(inst);
            return FALSE;
        }
    }
    if (!PumpAddFoundationEvents(window, flags)) {
        PumpDestroy(window);
        return FALSE;
    }
    return TRUE;
}

BOOL PumpEngage(HWND window) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst)
        return PlReportError(PUMP_ERR_ARGUMENT, "PumpEngage");
    inst->prevProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PumpWndProc)));
    return TRUE;
}

BOOL PumpDisengage(HWND window) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst)
        return PlReportError(PUMP_ERR_ARGUMENT, "PumpDisengage");
    if (inst->prevProc) {
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(inst->prevProc));
        inst->prevProc = nullptr;
    }
    return TRUE;
}

BOOL PumpDestroy(HWND window) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst)
        return TRUE;
    return DestroyInstance(inst);
}

PPUMPINST PumpGetInstance(HWND window) { return PumpFindInstance(window); }

LRESULT CALLBACK PumpWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == PUMP_MSG_MCINOTIFY) {
        if (g.mciSendString)
            g.mciSendString(kMciCloseSound, nullptr, 0, HWND(), 0);
        return 0;
    }
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst) // the engine went before the window: nothing to pass on to
        return DefWindowProcA(window, message, wParam, lParam);
    if (message == WM_DESTROY) {
        PumpDisengage(window);
        LRESULT answer = SendMessageA(window, WM_DESTROY, wParam, lParam);
        PlClearError();
        return answer;
    }
    InstanceUse use(inst);
    EVENTPARMBLOCK block{};
    block.callDefault = 1;
    uint32_t msg = message;
    DispatchMessage(inst, &block, &msg, &wParam, &lParam);
    if (msg == WM_SETCURSOR || !block.callDefault)
        return block.result;
    if (!inst->prevProc)
        return DefWindowProcA(window, msg, wParam, lParam);
    return CallWindowProcA(inst->prevProc, window, msg, wParam, lParam);
}

int32_t PumpRaiseObjectEvent(HWND window, uint32_t event, WPARAM wParam, LPARAM lParam, const POINT *point,
                             PEVENTPARMBLOCK block) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst)
        return PlReportError(PUMP_ERR_ARGUMENT, "PumpRaiseObjectEvent");
    if (PumpGlobals().raiseDepth >= PUMP_MAX_RAISE_DEPTH)
        return PlReportError(PUMP_ERR_ARGUMENT, "PumpRaiseObjectEvent: nested too deep");
    RaiseDepth depth;
    InstanceUse use(inst);
    EVENTPARMBLOCK local{};
    PEVENTPARMBLOCK b = block ? block : &local;
    b->result = 0;
    PumpFillBlock(inst, b, event, wParam, lParam);
    if (point) {
        b->x = point->x;
        b->y = point->y;
    }
    if (PEVENTHASHLIST entry = PumpGetEventHash(inst, event)) {
        if (entry->handlers.first) {
            int32_t r = PumpRunHandlerList(inst, &entry->handlers, b, PUMP_LOG_EVENT, event);
            if (r == PUMP_FAILED || r == PUMP_HANDLED)
                return r;
            entry = PumpGetEventHash(inst, event);
            if (!entry)
                return PUMP_CONTINUE;
        }
        if (entry->objectCount > 0 && inst->root) {
            int32_t r = PumpRunObjectTree(inst, inst->root, b, TRUE);
            if (r == PUMP_FAILED || r == PUMP_HANDLED)
                return r;
        }
        event = b->event;
        wParam = b->wParam;
        lParam = b->lParam;
    }
    if (!IsCommandMessage(event))
        return PUMP_CONTINUE;
    PCOMMANDHASHLIST entry = PumpFindCommand(lParam ? inst->controlHash : inst->commandHash, LOWORD(wParam));
    if (!entry)
        return PUMP_CONTINUE;
    PumpFillBlock(inst, b, event, wParam, lParam);
    int32_t r =
        PumpRunHandlerList(inst, &entry->handlers, b, lParam ? PUMP_LOG_CONTROL : PUMP_LOG_COMMAND, LOWORD(wParam));
    return r == PUMP_FAILED || r == PUMP_HANDLED ? r : PUMP_CONTINUE;
}

BOOL PumpIsDebugOn(void) { return FALSE; }

void PumpSetTraceProc(PUMPTRACEPROC proc) { PumpGlobals().trace = proc; }

PEVENTHASHLIST PumpGetEventHash(PPUMPINST inst, uint32_t event) {
    for (PEVENTHASHLIST e = inst->eventHash[ChainOf(event)].first; e; e = e->next)
        if (e->event == event)
            return e;
    return nullptr;
}

PEVENTHASHLIST PumpNewHashElement(PPUMPINST inst, uint32_t event) {
    auto *e = static_cast<PEVENTHASHLIST>(PumpAlloc(inst, kPoolGeneral, sizeof(EVENTHASHLIST)));
    if (!e)
        return nullptr;
    e->event = event;
    PumpListInsertAfter(&inst->eventHash[ChainOf(event)], static_cast<PEVENTHASHLIST>(nullptr), e);
    return e;
}

BOOL PumpPurgeHashElement(PPUMPINST inst, PEVENTHASHLIST entry) {
    if (!entry || entry->handlers.first || entry->objectCount > 0)
        return TRUE;
    PumpTrace("Purge event %u", entry->event);
    PumpListUnlink(&inst->eventHash[ChainOf(entry->event)], entry);
    PumpFree(inst, kPoolGeneral, entry);
    return TRUE;
}
