// Handler registrations for events, commands and control notifications,
// transient registrations with their companions, state changes and
// headings.
#include <cstdio>
#include <cstring>

#include "book/engine/pump_private.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr uint32_t kIdMask = 0xFFFF;

uint32_t ChainOf(uint32_t key) { return key & (PUMP_HASH_SIZE - 1); }

uint32_t HeadingChain(uintptr_t key, LPCSTR name) {
    uint32_t h = 0;
    for (size_t i = 0; i < sizeof key; ++i)
        h ^= static_cast<uint8_t>(key >> (8 * i));
    for (const char *p = name; *p; ++p)
        h ^= static_cast<uint8_t>(*p);
    return h & (PUMP_HASH_SIZE - 1);
}

PPUMPHANDLER NewRecord(PPUMPINST inst, PumpPool pool, const STATICEVENTDATA *data, PUMPEVENTPROC handler,
                       PUMPCLEANUPPROC cleanup) {
    auto *rec = static_cast<PPUMPHANDLER>(PumpAlloc(inst, pool, sizeof(PUMPHANDLER)));
    if (!rec)
        return nullptr;
    rec->handler = handler;
    rec->cleanup = cleanup;
    if (data)
        rec->data = *data;
    return rec;
}

void LinkRecord(PumpList<PUMPHANDLER> *list, PPUMPHANDLER rec, uint8_t position) {
    if (position == PUMP_POS_END)
        PumpListInsertAfter(list, static_cast<PPUMPHANDLER>(nullptr), rec);
    else
        PumpListInsertBefore(list, static_cast<PPUMPHANDLER>(nullptr), rec);
}

// Logs a registration while a state change is open.
bool LogRegistration(PPUMPINST inst, uint8_t kind, PPUMPHANDLER rec, uint32_t key) {
    if (inst->stateDepth == 0)
        return true;
    STATECHANGETEMPLATE t{kind, rec, key};
    return PumpStateChange(inst->hwnd, &t);
}

void DropLog(PPUMPINST inst, PPUMPHANDLER rec) {
    if (!rec->log)
        return;
    PumpListUnlink(&inst->log, rec->log);
    PumpFree(inst, kPoolStateChange, rec->log);
    rec->log = nullptr;
}

// A companion's third word points at its real record, and the two records
// point at each other (partner), so that whichever is freed first clears the
// other's link and no companion ever reaches a freed record.
void FreeRecord(PPUMPINST inst, PumpPool pool, PPUMPHANDLER rec) {
    // A record a handler list is running is only marked, never freed.
    KST_ASSERT(rec->hold == 0);
    if (PPUMPHANDLER other = rec->partner) {
        if (other->data.word3 == reinterpret_cast<uintptr_t>(rec))
            other->data.word3 = 0;
        other->partner = nullptr;
    }
    PumpFree(inst, pool, rec);
}

PCOMMANDHASHLIST NewCommandEntry(PPUMPINST inst, PumpList<COMMANDHASHLIST> *table, PumpPool pool, uint32_t id) {
    auto *e = static_cast<PCOMMANDHASHLIST>(PumpAlloc(inst, pool, sizeof(COMMANDHASHLIST)));
    if (!e)
        return nullptr;
    e->id = id & kIdMask;
    PumpListInsertAfter(&table[ChainOf(e->id)], static_cast<PCOMMANDHASHLIST>(nullptr), e);
    return e;
}

// Frees an empty command or control entry; a command entry raises 13719
// first. A failing 13719 is reported as 0, the entry is freed all the same.
BOOL PurgeCommandEntry(PPUMPINST inst, PCOMMANDHASHLIST entry, bool control) {
    if (entry->handlers.first)
        return TRUE;
    PumpList<COMMANDHASHLIST> *table = control ? inst->controlHash : inst->commandHash;
    PumpListUnlink(&table[ChainOf(entry->id)], entry);
    uint32_t id = entry->id;
    PumpFree(inst, control ? kPoolControls : kPoolCommands, entry);
    PumpTrace("Purge %s %u", control ? "control" : "command", id);
    if (!control && PumpRaiseObjectEvent(inst->hwnd, PE_DISABLECOMMAND, id, 0, nullptr, nullptr) == PUMP_FAILED)
        return FALSE;
    return TRUE;
}

PPUMPHANDLER AddCommandLike(HWND window, uint32_t id, uint8_t position, const STATICEVENTDATA *data,
                            PUMPEVENTPROC handler, PUMPCLEANUPPROC cleanup, bool control) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst || !handler) {
        PlReportError(PUMP_ERR_ARGUMENT, control ? "PumpAddControlNotifyEvent" : "PumpAddCommandEvent");
        return nullptr;
    }
    InstanceUse use(inst);
    PumpList<COMMANDHASHLIST> *table = control ? inst->controlHash : inst->commandHash;
    PumpPool pool = control ? kPoolControls : kPoolCommands;
    id &= kIdMask;
    PCOMMANDHASHLIST entry = PumpFindCommand(table, id);
    bool created = false;
    if (!entry) {
        entry = NewCommandEntry(inst, table, pool, id);
        if (!entry)
            return nullptr;
        created = true;
        if (!control)
            PumpRaiseObjectEvent(window, PE_ENABLECOMMAND, id, 0, nullptr, nullptr);
        entry = PumpFindCommand(table, id); // a handler of 13718 may have taken it away again
        if (!entry)
            entry = NewCommandEntry(inst, table, pool, id);
        if (!entry)
            return nullptr;
    }
    PPUMPHANDLER rec = NewRecord(inst, pool, data, handler, cleanup);
    if (!rec) {
        if (created)
            PurgeCommandEntry(inst, entry, control);
        return nullptr;
    }
    LinkRecord(&entry->handlers, rec, position);
    if (!LogRegistration(inst, control ? PUMP_LOG_CONTROL : PUMP_LOG_COMMAND, rec, id)) {
        PumpListUnlink(&entry->handlers, rec);
        FreeRecord(inst, pool, rec);
        PurgeCommandEntry(inst, entry, control);
        return nullptr;
    }
    PumpTrace("Add %s %u %p", control ? "control" : "command", id, static_cast<void *>(rec));
    return rec;
}

BOOL RemoveCommandLike(PPUMPINST inst, uint32_t id, PPUMPHANDLER record, bool control) {
    if (!record)
        return PlReportError(PUMP_ERR_ARGUMENT, "PumpRemoveCommandEvent");
    DropLog(inst, record);
    if (record->hold > 0) {
        record->flags |= PUMP_REC_REMOVEPENDING;
        PumpTrace("Mark %s %u %p", control ? "control" : "command", id & kIdMask, static_cast<void *>(record));
        return TRUE;
    }
    PCOMMANDHASHLIST entry = PumpFindCommand(control ? inst->controlHash : inst->commandHash, id & kIdMask);
    if (!entry)
        return control ? PlReportError(PUMP_ERR_INTERNAL) : PlReportError(PUMP_ERR_ARGUMENT, "PumpRemoveCommandEvent");
    if (!PumpListUnlink(&entry->handlers, record))
        return FALSE;
    if (record->cleanup && !record->cleanup(inst->hwnd, &record->data))
        return FALSE;
    PumpTrace("Remove %s %u %p", control ? "control" : "command", id & kIdMask, static_cast<void *>(record));
    FreeRecord(inst, control ? kPoolControls : kPoolCommands, record);
    return PurgeCommandEntry(inst, entry, control);
}

// Fills the companion's words once both records exist.
void Pair(PPUMPHANDLER companion, PPUMPHANDLER real, uint32_t key) {
    companion->partner = real;
    real->partner = companion;
    companion->data.word3 = reinterpret_cast<uintptr_t>(real);
    companion->data.word4 = key;
}

int32_t Unbolt(PEVENTPARMBLOCK block, PSTATICEVENTDATA data, uint8_t realKind, bool selfIsCommand) {
    auto *real = reinterpret_cast<PPUMPHANDLER>(data->word3);
    auto key = static_cast<uint32_t>(data->word4);
    BOOL ok = TRUE;
    if (real) {
        if (realKind == PUMP_LOG_EVENT)
            ok = PumpRemoveEventEvent(block->hwnd, key, real);
        else if (realKind == PUMP_LOG_COMMAND)
            ok = PumpRemoveCommandEvent(block->hwnd, key, real);
        else
            ok = PumpRemoveControlNotifyEvent(block->hwnd, key, real);
    }
    if (!ok)
        return PUMP_FAILED;
    auto *self = static_cast<PPUMPHANDLER>(block->current);
    ok = selfIsCommand ? PumpRemoveCommandEvent(block->hwnd, static_cast<uint32_t>(block->wParam), self)
                       : PumpRemoveEventEvent(block->hwnd, block->event, self);
    return ok ? PUMP_CONTINUE : PUMP_FAILED;
}

} // namespace

PCOMMANDHASHLIST PumpFindCommand(PumpList<COMMANDHASHLIST> *table, uint32_t id) {
    id &= kIdMask;
    for (PCOMMANDHASHLIST e = table[ChainOf(id)].first; e; e = e->next)
        if (e->id == id)
            return e;
    return nullptr;
}

PPUMPHANDLER PumpAddEventEvent(HWND window, uint32_t event, uint8_t position, const STATICEVENTDATA *data,
                               PUMPEVENTPROC handler, PUMPCLEANUPPROC cleanup) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst || !handler) {
        PlReportError(PUMP_ERR_ARGUMENT, "PumpAddEventEvent");
        return nullptr;
    }
    PEVENTHASHLIST entry = PumpGetEventHash(inst, event);
    if (!entry)
        entry = PumpNewHashElement(inst, event);
    if (!entry)
        return nullptr;
    PPUMPHANDLER rec = NewRecord(inst, kPoolGeneral, data, handler, cleanup);
    if (!rec) {
        PumpPurgeHashElement(inst, entry);
        return nullptr;
    }
    LinkRecord(&entry->handlers, rec, position);
    if (!LogRegistration(inst, PUMP_LOG_EVENT, rec, event)) {
        PumpListUnlink(&entry->handlers, rec);
        FreeRecord(inst, kPoolGeneral, rec);
        PumpPurgeHashElement(inst, entry);
        return nullptr;
    }
    PumpTrace("Add event %u %p", event, static_cast<void *>(rec));
    return rec;
}

BOOL PumpRemoveEventRecord(PPUMPINST inst, uint32_t event, PPUMPHANDLER record) {
    if (record)
        DropLog(inst, record);
    PEVENTHASHLIST entry = PumpGetEventHash(inst, event);
    if (!entry)
        return PlReportError(PUMP_ERR_INTERNAL);
    if (record) {
        if (record->hold > 0) {
            record->flags |= PUMP_REC_REMOVEPENDING;
            PumpTrace("Mark event %u %p", event, static_cast<void *>(record));
            return TRUE;
        }
        if (!PumpListUnlink(&entry->handlers, record))
            return FALSE;
        if (record->cleanup && !record->cleanup(inst->hwnd, &record->data))
            return FALSE;
        PumpTrace("Remove event %u %p", event, static_cast<void *>(record));
        FreeRecord(inst, kPoolGeneral, record);
    }
    PumpPurgeHashElement(inst, entry);
    return TRUE;
}

BOOL PumpRemoveEventEvent(HWND window, uint32_t event, PPUMPHANDLER record) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst)
        return PlReportError(PUMP_ERR_ARGUMENT, "PumpRemoveEventEvent");
    InstanceUse use(inst);
    return PumpRemoveEventRecord(inst, event, record);
}

BOOL PumpRemoveCommandRecord(PPUMPINST inst, uint32_t command, PPUMPHANDLER record) {
    return RemoveCommandLike(inst, command, record, false);
}

BOOL PumpRemoveControlRecord(PPUMPINST inst, uint32_t control, PPUMPHANDLER record) {
    return RemoveCommandLike(inst, control, record, true);
}

PPUMPHANDLER PumpAddCommandEvent(HWND window, uint32_t command, uint8_t position, const STATICEVENTDATA *data,
                                 PUMPEVENTPROC handler, PUMPCLEANUPPROC cleanup) {
    return AddCommandLike(window, command, position, data, handler, cleanup, false);
}

PPUMPHANDLER PumpAddControlNotifyEvent(HWND window, uint32_t control, uint8_t position, const STATICEVENTDATA *data,
                                       PUMPEVENTPROC handler, PUMPCLEANUPPROC cleanup) {
    return AddCommandLike(window, control, position, data, handler, cleanup, true);
}

BOOL PumpRemoveCommandEvent(HWND window, uint32_t command, PPUMPHANDLER record) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst)
        return PlReportError(PUMP_ERR_ARGUMENT, "PumpRemoveCommandEvent");
    InstanceUse use(inst);
    return PumpRemoveCommandRecord(inst, command, record);
}

BOOL PumpRemoveControlNotifyEvent(HWND window, uint32_t control, PPUMPHANDLER record) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst)
        return PlReportError(PUMP_ERR_ARGUMENT, "PumpRemoveControlNotifyEvent");
    InstanceUse use(inst);
    return PumpRemoveControlRecord(inst, control, record);
}

BOOL PumpIsCommandEnabled(HWND window, uint32_t command) {
    PPUMPINST inst = PumpFindInstance(window);
    return inst && PumpFindCommand(inst->commandHash, command) ? TRUE : FALSE;
}

BOOL PumpAddTransientEventEvent(HWND window, uint32_t event, uint8_t position, const STATICEVENTDATA *data,
                                PUMPEVENTPROC handler, PUMPCLEANUPPROC cleanup, uint32_t endEvent) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst)
        return PlReportError(PUMP_ERR_ARGUMENT, "PumpAddTransientEventEvent");
    InstanceUse use(inst);
    PPUMPHANDLER companion = nullptr, real = nullptr;
    if (event == endEvent && position == PUMP_POS_FRONT) {
        // Companion first, then the real handler in front of it: the real
        // handler runs once and the companion right after it.
        companion = PumpAddEventEvent(window, endEvent, PUMP_POS_FRONT, nullptr, PumpFMUnboltAndSelfDestruct, nullptr);
        if (companion)
            real = PumpAddEventEvent(window, event, PUMP_POS_FRONT, data, handler, cleanup);
    } else {
        real = PumpAddEventEvent(window, event, position, data, handler, cleanup);
        if (real)
            companion =
                PumpAddEventEvent(window, endEvent, PUMP_POS_END, nullptr, PumpFMUnboltAndSelfDestruct, nullptr);
    }
    if (!real || !companion) {
        if (companion)
            PumpRemoveEventRecord(inst, endEvent, companion);
        if (real)
            PumpRemoveEventRecord(inst, event, real);
        return FALSE;
    }
    Pair(companion, real, event);
    return TRUE;
}

BOOL PumpAddTransientCommandEvent(HWND window, uint32_t command, uint8_t position, const STATICEVENTDATA *data,
                                  PUMPEVENTPROC handler, PUMPCLEANUPPROC cleanup, uint32_t endCommand) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst)
        return PlReportError(PUMP_ERR_ARGUMENT, "PumpAddTransientCommandEvent");
    InstanceUse use(inst);
    PPUMPHANDLER companion = nullptr, real = nullptr;
    if ((command & kIdMask) == (endCommand & kIdMask) && position == PUMP_POS_FRONT) {
        companion = PumpAddCommandEvent(window, endCommand, PUMP_POS_FRONT, nullptr, PumpFMUnboltCommandAndSelfDestruct,
                                        nullptr);
        if (companion)
            real = PumpAddCommandEvent(window, command, PUMP_POS_FRONT, data, handler, cleanup);
    } else {
        real = PumpAddCommandEvent(window, command, position, data, handler, cleanup);
        if (real)
            companion = PumpAddCommandEvent(window, endCommand, PUMP_POS_END, nullptr,
                                            PumpFMUnboltCommandAndSelfDestruct, nullptr);
    }
    if (!real || !companion) {
        if (companion)
            PumpRemoveCommandRecord(inst, endCommand, companion);
        if (real)
            PumpRemoveCommandRecord(inst, command, real);
        return FALSE;
    }
    Pair(companion, real, command & kIdMask);
    return TRUE;
}

static BOOL AddEventTransient(HWND window, uint32_t id, uint8_t position, const STATICEVENTDATA *data,
                              PUMPEVENTPROC handler, PUMPCLEANUPPROC cleanup, uint32_t endEvent, bool control) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst)
        return PlReportError(PUMP_ERR_ARGUMENT, "PumpAddEventTransientCommandEvent");
    InstanceUse use(inst);
    PPUMPHANDLER real = AddCommandLike(window, id, position, data, handler, cleanup, control);
    PPUMPHANDLER companion = real ? PumpAddEventEvent(window, endEvent, PUMP_POS_END, nullptr,
                                                      control ? PumpFMUnboltControlNotifyAndSelfDestructEvent
                                                              : PumpFMUnboltCommandAndSelfDestructEvent,
                                                      nullptr)
                                  : nullptr;
    if (!real || !companion) {
        if (companion)
            PumpRemoveEventRecord(inst, endEvent, companion);
        if (real)
            RemoveCommandLike(inst, id, real, control);
        return FALSE;
    }
    Pair(companion, real, id & kIdMask);
    return TRUE;
}

BOOL PumpAddEventTransientCommandEvent(HWND window, uint32_t command, uint8_t position, const STATICEVENTDATA *data,
                                       PUMPEVENTPROC handler, PUMPCLEANUPPROC cleanup, uint32_t endEvent) {
    return AddEventTransient(window, command, position, data, handler, cleanup, endEvent, false);
}

BOOL PumpAddEventTransientControlNotifyEvent(HWND window, uint32_t control, uint8_t position,
                                             const STATICEVENTDATA *data, PUMPEVENTPROC handler,
                                             PUMPCLEANUPPROC cleanup, uint32_t endEvent) {
    return AddEventTransient(window, control, position, data, handler, cleanup, endEvent, true);
}

int32_t CALLBACK PumpFMUnboltAndSelfDestruct(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    return Unbolt(block, data, PUMP_LOG_EVENT, false);
}

int32_t CALLBACK PumpFMUnboltCommandAndSelfDestruct(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    return Unbolt(block, data, PUMP_LOG_COMMAND, true);
}

int32_t CALLBACK PumpFMUnboltCommandAndSelfDestructEvent(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    return Unbolt(block, data, PUMP_LOG_COMMAND, false);
}

int32_t CALLBACK PumpFMUnboltControlNotifyAndSelfDestructEvent(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    return Unbolt(block, data, PUMP_LOG_CONTROL, false);
}

BOOL PumpPrepareForStateChange(HWND window) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst)
        return PlReportError(PUMP_ERR_ARGUMENT, "PumpPrepareForStateChange");
    ++inst->stateDepth;
    return TRUE;
}

BOOL PumpStateChange(HWND window, const STATECHANGETEMPLATE *entry) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst || !entry || !entry->record)
        return PlReportError(PUMP_ERR_ARGUMENT, "PumpStateChange");
    if (entry->kind > PUMP_LOG_CONTROL)
        return PlReportError(PUMP_ERR_ARGUMENT, "PumpStateChange: kind");
    auto *e = static_cast<PSTATECHANGELOG>(PumpAlloc(inst, kPoolStateChange, sizeof(STATECHANGELOG)));
    if (!e)
        return FALSE;
    e->kind = entry->kind;
    e->record = entry->record;
    e->key = entry->key;
    e->level = inst->stateDepth;
    entry->record->log = e;
    PumpListInsertBefore(&inst->log, static_cast<PSTATECHANGELOG>(nullptr), e);
    return TRUE;
}

void PumpFinishedStateChange(HWND window, BOOL success) {
    static const char *const kClean[] = {"Clean PIT_EVENTEVENT %p %p", "Clean PIT_COMMANDEVENT %p %p",
                                         "Clean PIT_CONTROLNOTIFYEVENT %p %p"};
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst || inst->stateDepth == 0) {
        PlReportError(PUMP_ERR_ARGUMENT, "PumpFinishedStateChange");
        return;
    }
    InstanceUse use(inst);
    while (PSTATECHANGELOG e = inst->log.first) {
        if (e->level < inst->stateDepth)
            break;
        if (e->kind > PUMP_LOG_CONTROL) {
            PlReportError(PUMP_ERR_INTERNAL);
            break;
        }
        PumpTrace(kClean[e->kind], static_cast<void *>(e), static_cast<void *>(e->record));
        PPUMPHANDLER rec = e->record;
        uint8_t kind = e->kind;
        uint32_t key = e->key;
        rec->log = nullptr;
        PumpListUnlink(&inst->log, e);
        PumpFree(inst, kPoolStateChange, e);
        if (!success) {
            if (kind == PUMP_LOG_EVENT)
                PumpRemoveEventRecord(inst, key, rec);
            else if (kind == PUMP_LOG_COMMAND)
                PumpRemoveCommandRecord(inst, key, rec);
            else
                PumpRemoveControlRecord(inst, key, rec);
        }
    }
    --inst->stateDepth;
}

PHEADING PumpAddHeadingTo(PPUMPINST inst, uintptr_t key, LPCSTR name) {
    if (!name)
        name = "";
    PumpList<HEADING> *chain = &inst->headingHash[HeadingChain(key, name)];
    for (PHEADING h = chain->first; h; h = h->next) {
        if (h->key == key && std::strcmp(h->name, name) == 0) {
            ++h->refs;
            return h;
        }
    }
    auto *h = static_cast<PHEADING>(PumpAlloc(inst, kPoolHeadings, sizeof(HEADING)));
    size_t size = std::strlen(name) + 1;
    char *copy = h ? static_cast<char *>(PumpAlloc(inst, kPoolHeadings, size)) : nullptr;
    if (!copy) {
        PumpFree(inst, kPoolHeadings, h);
        return nullptr;
    }
    std::memcpy(copy, name, size);
    h->key = key;
    h->name = copy;
    h->refs = 1;
    PumpListInsertAfter(chain, static_cast<PHEADING>(nullptr), h);
    return h;
}

void PumpReleaseHeading(PPUMPINST inst, PHEADING heading) {
    if (!heading || --heading->refs > 0)
        return;
    PumpListUnlink(&inst->headingHash[HeadingChain(heading->key, heading->name)], heading);
    PumpFree(inst, kPoolHeadings, heading->name);
    PumpFree(inst, kPoolHeadings, heading);
}

void PumpFreeHeadings(PPUMPINST inst) {
    for (uint32_t i = 0; i < PUMP_HASH_SIZE; ++i) {
        while (PHEADING h = inst->headingHash[i].first) {
            PumpListUnlink(&inst->headingHash[i], h);
            PumpFree(inst, kPoolHeadings, h->name);
            PumpFree(inst, kPoolHeadings, h);
        }
    }
}

PHEADING PumpAddHeading(HWND window, uintptr_t key, LPCSTR name) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst) {
        PlReportError(PUMP_ERR_ARGUMENT, "PumpAddHeading");
        return nullptr;
    }
    return PumpAddHeadingTo(inst, key, name);
}

BOOL PumpBumpHeadingReferenceCount(HWND, PHEADING heading) {
    if (heading)
        ++heading->refs;
    return TRUE;
}

BOOL PumpRemoveHeading(HWND window, PHEADING heading) {
    PPUMPINST inst = PumpFindInstance(window);
    if (inst)
        PumpReleaseHeading(inst, heading);
    return TRUE;
}

BOOL PumpGetHeadingInfo(HWND, PHEADING heading, uintptr_t *key, LPCSTR *name) {
    if (!heading)
        return FALSE;
    if (key)
        *key = heading->key;
    if (name)
        *name = heading->name;
    return TRUE;
}

void PumpDefaultHeadingName(uintptr_t record, char *out) {
    if (record)
        std::snprintf(out, PUMP_RECORD_NAME_SIZE, "%lu", static_cast<unsigned long>(record));
    else
        std::snprintf(out, PUMP_RECORD_NAME_SIZE, "1");
}
